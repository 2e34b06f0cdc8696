/*
 * Gives the renderer its OpenGL entry points as plain function pointers, so a call reads
 * gl::Clear(...) in place of glClear(...). One macro holds the list, and it is expanded once here
 * to declare the pointers and twice in the source file to define and to load them. Load has to
 * succeed, with a context current, before any pointer is called, since they are null until then.
 */
#pragma once
// The OpenGL 3.3 core functions the back end calls, loaded from the current
// context (SDL_GL_GetProcAddress), so the program links against no GL
// library and runs on whatever driver the context came from.
#include <GL/glcorearb.h>

// Each entry pairs a pointer type from glcorearb.h with the function's name without its gl prefix.
// X(PFNGLCLEARPROC, Clear), for example, becomes the pointer gl::Clear, which Load looks up as
// "glClear". To use another OpenGL function, add one entry here and the declaration, definition
// and loading follow. Every line but the last must end in a backslash with nothing after it.
#define STROVA_GL_FUNCTIONS(X)                                                                           \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETERRORPROC, GetError) X(PFNGLCLEARCOLORPROC, ClearColor)     \
    X(PFNGLCLEARPROC, Clear) X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLSCISSORPROC, Scissor)                    \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) \
    X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLCULLFACEPROC, CullFace)        \
    X(PFNGLFRONTFACEPROC, FrontFace) X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLPIXELSTOREIPROC, PixelStorei) \
    X(PFNGLFINISHPROC, Finish) X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                             \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLCREATEPROGRAMPROC, CreateProgram)                 \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLDELETESHADERPROC, DeleteShader)                               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM3FPROC, Uniform3f)      \
    X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)         \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData) \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLDRAWELEMENTSPROC, DrawElements)             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)

namespace Engine::gl {

// The extern matters: without it each source file that includes this header would define its own
// copy of the pointers and the program would not link.
#define STROVA_GL_DECLARE(type, name) extern type name;
STROVA_GL_FUNCTIONS(STROVA_GL_DECLARE)
#undef STROVA_GL_DECLARE

// Loads every function with the given lookup; false, naming the first one
// missing, when the context lacks any.
bool Load(void* (*lookup)(const char* name), const char** missing);

}  // namespace Engine::gl
