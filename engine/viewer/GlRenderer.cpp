/*
 * Turns a render list into OpenGL calls. Init loads the function pointers, builds a lit program
 * for meshes and a flat one for everything else, and uploads the primitive meshes and the font;
 * until it has succeeded, Draw, ReadPixels and Shutdown do nothing. Draw clears the framebuffer,
 * runs the cameras in list order and lays the UI on top. Flat geometry passes through one shared
 * vertex list: the Build and Screen methods append quads, and Flush uploads, draws and empties it,
 * so it must run before a change of program, matrix or texture.
 */
#include "engine/viewer/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/viewer/GlFunctions.h"

namespace Engine {

namespace {

// Init writes the attribute offsets 0, 12 and 24 as plain numbers, for position, normal and uv, so
// a change to MeshVertex must be matched there.
static_assert(sizeof(MeshVertex) == 32, "mesh vertices are uploaded as 8 floats");

// Shared by both fragment shaders. The factor f is the share of the surface colour that remains: 1
// is no fog, 0 is all fog. Modes below 1.5 are linear, below 2.5 exponential, and the rest squared
// exponential. With linear fog from 10 to 50, a point 30 away gets (50 - 30) / 40 = 0.5. The max
// keeps an equal start and end from dividing by zero.
constexpr const char* kFogSource = R"(
uniform int uFog;
uniform vec3 uFogColor;
uniform vec4 uFogParams;  // mode, start, end, density
uniform vec3 uCamPos;
vec3 applyFog(vec3 rgb, vec3 world) {
    if (uFog == 0) return rgb;
    float d = length(world - uCamPos);
    float f;
    if (uFogParams.x < 1.5) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogParams.x < 2.5) f = exp(-uFogParams.w * d);
    else { float e = uFogParams.w * d; f = exp(-e * e); }
    return mix(uFogColor, rgb, f);
}
)";

// uMvp is applied to a position already moved into the world, so it must hold projection times
// view without the model matrix; DrawMeshes sets it once for its whole range.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uUvst;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormal * aNormal;
    vUv = aUv * uUvst.xy + uUvst.zw;
    gl_Position = uMvp * w;
}
)";

// The normal is normalized again because interpolation and a scaled uNormal change its length.
// uLightDir is the way the light travels, hence the minus sign. With uLit at 0 neither light nor
// ambient is applied and the plain colour shows.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uTexMode;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
    vec4 c = uColor;
    if (uTexMode == 1) c *= texture(uTex, vUv);
    vec3 rgb = c.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
    }
    oColor = vec4(applyFog(rgb, vWorld), c.a);
}
)";

// Vertices arrive in world space for cameras and in pixels for the UI, so there is no model matrix
// and aPos also serves as the fog position.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// uRound fades a quad into a soft disc: uv 0..1 becomes -1..1 around the centre, alpha is full out
// to 0.55 and gone at 1. The corners lie at about 1.41, so they vanish. This needs uvs that span
// the whole quad.
constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform int uTexMode;  // 0 none, 1 colour texture, 2 coverage in red (font)
uniform sampler2D uTex;
uniform int uRound;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uTexMode == 1) c *= texture(uTex, vUv);
    else if (uTexMode == 2) c.a *= texture(uTex, vUv).r;
    if (uRound == 1) c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
    oColor = vec4(applyFog(c.rgb, vWorld), c.a);
}
)";

// OpenGL reads matrices column by column, so m(r, c) goes to out[c * 4 + r]; the x translation
// m(0, 3), for example, lands in out[12].
void ToGl(const Matrix4x4& m, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m(r, c);
}

// The inverse transpose of the upper 3 x 3, so normals survive non-uniform scale.
void NormalMatrix(const Matrix4x4& world, float out[9]) {
    const Matrix4x4 inv = world.inverse();
    // Reading inv(c, r) for row r and column c is what does the transpose.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(c, r);
}

// Returns 0 on failure, with the driver's log in error and the shader object already deleted; on
// success the caller has to delete it. The parts are joined in order into one source, and the null
// length array means each is null-terminated.
unsigned CompileShader(GLenum kind, const char* const* parts, int count, std::string& error) {
    const unsigned s = gl::CreateShader(kind);
    gl::ShaderSource(s, count, parts, nullptr);
    gl::CompileShader(s);
    int ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Compile(Program& p, const char* vs, const char* fs, std::string& error) {
    const char* vsParts[] = {vs};
    // A #version directive must come before all other code, so it is put in front of the fog
    // functions here and the fragment sources have none of their own.
    const char* fsParts[] = {"#version 330 core\n", kFogSource, fs};
    const unsigned v = CompileShader(GL_VERTEX_SHADER, vsParts, 1, error);
    // A failed vertex shader skips the fragment one, so error keeps the first message.
    const unsigned f = v ? CompileShader(GL_FRAGMENT_SHADER, fsParts, 3, error) : 0;
    if (!v || !f) return false;
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    // Deleting an attached shader only marks it; it is freed when the program is deleted.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    int ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        return false;
    }
    Locate(p);
    return true;
}

// Runs after linking, since locations exist only then. A uniform the program does not use gives
// -1, and OpenGL ignores values sent to -1, so both programs can share one struct and SetFog can
// serve either.
void GlRenderer::Locate(Program& p) {
    const auto at = [&](const char* name) { return gl::GetUniformLocation(p.id, name); };
    p.mvp = at("uMvp");
    p.model = at("uModel");
    p.normal = at("uNormal");
    p.color = at("uColor");
    p.uvst = at("uUvst");
    p.texMode = at("uTexMode");
    p.lit = at("uLit");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.ambient = at("uAmbient");
    p.fog = at("uFog");
    p.fogColor = at("uFogColor");
    p.fogParams = at("uFogParams");
    p.camPos = at("uCamPos");
    p.round = at("uRound");
    p.tex = at("uTex");
}

bool GlRenderer::Init(void* (*lookup)(const char*), std::string& error) {
    const char* missing = nullptr;
    if (!gl::Load(lookup, &missing)) {
        error = std::string("the OpenGL context lacks ") + missing + " (OpenGL 3.3 core is needed)";
        return false;
    }
    if (!Compile(lit_, kLitVertex, kLitFragment, error) || !Compile(flat_, kFlatVertex, kFlatFragment, error))
        return false;
    // The index is the PrimitiveType value, and DrawMeshes indexes meshes_ with the same cast, so
    // the order here must follow the enum.
    for (int i = 0; i < 6; ++i) {
        const MeshData& data = PrimitiveMesh(static_cast<PrimitiveType>(i));
        Mesh& m = meshes_[i];
        gl::GenVertexArrays(1, &m.vao);
        gl::BindVertexArray(m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl::GenBuffers(1, &m.ibo);
        // The vertex array remembers this binding, so DrawMeshes has to bind only the vao before
        // drawing.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        for (unsigned a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
        m.count = static_cast<int>(data.indices.size());
    }
    // The buffer gets no storage here; Flush allocates it on first use because flatCapacity_
    // starts at 0. The offsets follow FlatVertex: three position floats, two uv and four colour,
    // 36 bytes in all.
    gl::GenVertexArrays(1, &flatVao_);
    gl::BindVertexArray(flatVao_);
    gl::GenBuffers(1, &flatVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    for (unsigned a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(0));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(12));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(20));
    gl::BindVertexArray(0);

    // One white texel to bind where there is no texture; multiplying by it leaves a colour
    // unchanged. The filters must be set, since the default minifying filter expects mipmaps and
    // the texture would be incomplete without them.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (!font_.Load(FontAtlas::DefaultFontPath(), error)) return false;
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    // The atlas has one byte per texel and its rows are packed end to end. 4 is OpenGL's default
    // and is put back for later uploads.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.size(), font_.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font_.bitmap().data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Mipmaps keep small text from shimmering; the bake is sized for big text.
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ready_ = true;
    return true;
}

// Clearing ready_ at the end makes a second call do nothing.
void GlRenderer::Shutdown() {
    if (!ready_) return;
    ForgetTextures();
    for (Mesh& m : meshes_) {
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
        gl::DeleteVertexArrays(1, &m.vao);
    }
    gl::DeleteBuffers(1, &flatVbo_);
    gl::DeleteVertexArrays(1, &flatVao_);
    gl::DeleteTextures(1, &white_);
    gl::DeleteTextures(1, &fontTexture_);
    gl::DeleteProgram(lit_.id);
    gl::DeleteProgram(flat_.id);
    ready_ = false;
}

// A texture that is still drawn afterwards is uploaded again by TextureOf.
void GlRenderer::ForgetTextures() {
    for (auto& [texture, gpu] : textures_) gl::DeleteTextures(1, &gpu.id);
    textures_.clear();
}

// Uploads a texture the first time it is drawn and again when its version changes, keeping the
// same id. Null gives 0, which callers replace with white_. An upload leaves the texture bound, so
// callers bind what they want afterwards.
unsigned GlRenderer::TextureOf(Texture2D* texture) {
    if (!texture) return 0;
    GpuTexture& gpu = textures_[texture];
    if (gpu.id && gpu.version == texture->version()) return gpu.id;
    const std::vector<uint8_t>& px = texture->pixels();
    if (!gpu.id) gl::GenTextures(1, &gpu.id);
    gl::BindTexture(GL_TEXTURE_2D, gpu.id);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->pixelWidth(), texture->pixelHeight(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, px.data());
    // Neither filter uses mipmaps, as none are made for these textures.
    const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Repeating lets a material scale above 1 tile the texture, since uUvst can push uv outside
    // 0..1.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gpu.version = texture->version();
    return gpu.id;
}

// Program p must be in use, as glUniform writes to the current program. A null camera turns fog
// off, which the UI relies on. fogMode is sent as a float and must keep the numbering that the
// thresholds in applyFog expect.
void GlRenderer::SetFog(const Program& p, const RenderList& list, const CameraDraw* camera) {
    const SceneLighting& l = list.lighting;
    gl::Uniform1i(p.fog, camera && l.fog ? 1 : 0);
    gl::Uniform3f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    gl::Uniform4f(p.fogParams, static_cast<float>(l.fogMode), l.fogStart, l.fogEnd, l.fogDensity);
    if (camera) gl::Uniform3f(p.camPos, camera->position.x, camera->position.y, camera->position.z);
}

void GlRenderer::Draw(const RenderList& list, int fbw, int fbh) {
    if (!ready_) return;
    // glClear obeys both the scissor and the depth mask, so state left by earlier drawing is
    // undone first; otherwise parts of the buffers could keep old contents.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, fbw, fbh);
    // Whatever no camera covers is black, as on a device.
    gl::ClearColor(0, 0, 0, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::ActiveTexture(GL_TEXTURE0);
    for (const CameraDraw& c : list.cameras()) DrawCamera(list, c);
    // DrawCamera leaves its own viewport and scissor behind, while the UI covers the whole
    // framebuffer.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, fbw, fbh);
    DrawUi(list, fbw, fbh);
}

void GlRenderer::DrawCamera(const RenderList& list, const CameraDraw& c) {
    const int x = static_cast<int>(c.viewport.x), y = static_cast<int>(c.viewport.y);
    const int w = static_cast<int>(c.viewport.width), h = static_cast<int>(c.viewport.height);
    if (w <= 0 || h <= 0) return;
    gl::Viewport(x, y, w, h);
    // glClear ignores the viewport, so the scissor is what keeps this camera's clear from wiping
    // the pixels around it.
    gl::Scissor(x, y, w, h);
    gl::Enable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    // With any other clear mode, colour and depth from earlier cameras both stay.
    if (c.clear == CameraClearFlags::SolidColor) {
        gl::ClearColor(c.background.r, c.background.g, c.background.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (c.clear == CameraClearFlags::Depth) {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // The world is left-handed: outward faces wind clockwise on the screen.
    gl::FrontFace(GL_CW);
    gl::Disable(GL_BLEND);
    // The opaque meshes go first, unblended and writing depth, so that everything blended later is
    // tested against complete depth.
    DrawMeshes(list, c, 0, c.firstTransparent);

    gl::Enable(GL_BLEND);
    // Alpha has a source factor of one so that it is not multiplied by itself: 0.5 drawn over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but no longer written, so blended things are hidden by opaque ones and
    // not by each other. Their order of drawing decides instead: lines, transparent meshes,
    // particles, text.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    float mvp[16];
    ToGl(c.projection * c.view, mvp);
    gl::UseProgram(flat_.id);
    gl::UniformMatrix4fv(flat_.mvp, 1, GL_FALSE, mvp);
    gl::Uniform1i(flat_.tex, 0);
    SetFog(flat_, list, &c);
    BuildLines(c);
    Flush(0, white_, false);

    gl::Enable(GL_CULL_FACE);
    DrawMeshes(list, c, c.firstTransparent, c.meshes.size());
    gl::Disable(GL_CULL_FACE);

    // DrawMeshes may have switched to lit_. The matrix and fog set on flat_ above stay with that
    // program, so only the program itself is selected again.
    gl::UseProgram(flat_.id);
    BuildParticles(c);
    Flush(0, white_, true);
    BuildWorldText(c);
    Flush(2, fontTexture_, false);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
}

// Draws the meshes from `from` up to but not including `to`, in list order; nothing is sorted
// here. An empty range returns before touching any state.
void GlRenderer::DrawMeshes(const RenderList& list, const CameraDraw& c, size_t from, size_t to) {
    if (from >= to) return;
    const SceneLighting& l = list.lighting;
    gl::UseProgram(lit_.id);
    float mvp[16];
    ToGl(c.projection * c.view, mvp);
    gl::UniformMatrix4fv(lit_.mvp, 1, GL_FALSE, mvp);
    gl::Uniform1i(lit_.tex, 0);
    gl::Uniform1i(lit_.lit, l.hasLight ? 1 : 0);
    // The shader uses the dot product as it is, so the direction must have length 1.
    const Vector3 d = l.lightDirection.normalized();
    gl::Uniform3f(lit_.lightDir, d.x, d.y, d.z);
    gl::Uniform3f(lit_.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
    gl::Uniform3f(lit_.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    SetFog(lit_, list, &c);
    for (size_t i = from; i < to; ++i) {
        const MeshDraw& m = c.meshes[i];
        float model[16], normal[9];
        ToGl(m.world, model);
        NormalMatrix(m.world, normal);
        gl::UniformMatrix4fv(lit_.model, 1, GL_FALSE, model);
        gl::UniformMatrix3fv(lit_.normal, 1, GL_FALSE, normal);
        const Color& col = m.material.color;
        // An opaque material is sent with alpha 1 whatever its colour says, so a stray alpha does
        // not reach the framebuffer.
        gl::Uniform4f(lit_.color, col.r, col.g, col.b, m.material.transparent() ? col.a : 1.0f);
        const unsigned tex = TextureOf(m.material.texture);
        gl::Uniform1i(lit_.texMode, tex ? 1 : 0);
        gl::BindTexture(GL_TEXTURE_2D, tex ? tex : white_);
        gl::Uniform4f(lit_.uvst, m.material.scale.x, m.material.scale.y, m.material.offset.x, m.material.offset.y);
        const Mesh& mesh = meshes_[static_cast<int>(m.mesh)];
        gl::BindVertexArray(mesh.vao);
        gl::DrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
    gl::BindVertexArray(0);
}

void GlRenderer::Quad(const Vector3& q0, const Vector3& q1, const Vector3& q2, const Vector3& q3, const float* uv,
                      const Color& c) {
    const float corners[12] = {q0.x, q0.y, q0.z, q1.x, q1.y, q1.z, q2.x, q2.y, q2.z, q3.x, q3.y, q3.z};
    Quad(corners, uv, c);
}

// Corners go around the outline, with uv in the same order. Triangles 0 1 2 and 0 2 3 share a
// diagonal and make six vertices; BuildLines depends on this order when it recolours them.
void GlRenderer::Quad(const float* p, const float* uv, const Color& c) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder)
        flat_vertices_.push_back({p[k * 3], p[k * 3 + 1], p[k * 3 + 2], uv[k * 2], uv[k * 2 + 1], c.r, c.g, c.b, c.a});
}

// flat_ must be in use, because the mode and round flags are set on the current program. With
// nothing collected it returns at once, so an extra call costs nothing.
void GlRenderer::Flush(int texMode, unsigned texture, bool round) {
    if (flat_vertices_.empty()) return;
    gl::BindVertexArray(flatVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    const size_t bytes = flat_vertices_.size() * sizeof(FlatVertex);
    // The buffer at least doubles when outgrown. A quad is 6 x 36 = 216 bytes: going from a
    // capacity of 648 to a need of 864 allocates 1296, so six quads fit before it grows again.
    if (bytes > flatCapacity_) {
        flatCapacity_ = std::max(bytes, flatCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatCapacity_), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), flat_vertices_.data());
    gl::Uniform1i(flat_.texMode, texMode);
    gl::Uniform1i(flat_.round, round ? 1 : 0);
    gl::BindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<int>(flat_vertices_.size()));
    gl::BindVertexArray(0);
    flat_vertices_.clear();
}

void GlRenderer::BuildLines(const CameraDraw& c) {
    const Vector3 camForward = c.camera->transform()->forward();
    static constexpr float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const LineDraw& d : c.lines) {
        const LineRenderer& line = *d.line;
        const int n = line.positionCount();
        if (n < 2) continue;
        // A loop has one more segment, back to the start: 3 points give 0-1, 1-2 and 2-0, with
        // point(3) wrapping to point 0. Left open they give two segments, and along runs 0, 0.5,
        // 1.
        const int segments = line.loop ? n : n - 1;
        const auto point = [&](int i) { return d.world.MultiplyPoint3x4(line.positions[static_cast<size_t>((i % n + n) % n)]); };
        const auto along = [&](int i) { return segments > 0 ? static_cast<float>(i) / static_cast<float>(segments) : 0.0f; };
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = point(s), b = point(s + 1);
            const Vector3 dir = (b - a).normalized();
            // The ribbon is widened at right angles to both the segment and the line of sight, so
            // it faces the viewer. Orthographic sight lines all run along forward; in perspective
            // the one to the segment's midpoint is used.
            const Vector3 view = c.camera->orthographic ? camForward : (a + b) * 0.5f - c.position;
            Vector3 side = Vector3::Cross(dir, view).normalized();
            // A segment pointing straight at the viewer has no such sideways direction, so the
            // camera's up is used.
            if (side.sqrMagnitude() < 1e-12f) side = c.camera->transform()->up();
            const float ta = along(s), tb = along(s + 1);
            // Half the interpolated width goes to each side: between 0.2 and 0.6, halfway along is
            // 0.4, so 0.2 each way.
            const float wa = (line.startWidth + (line.endWidth - line.startWidth) * ta) * 0.5f;
            const float wb = (line.startWidth + (line.endWidth - line.startWidth) * tb) * 0.5f;
            Color ca = Color::Lerp(line.startColor, line.endColor, ta), cb = Color::Lerp(line.startColor, line.endColor, tb);
            const Color& m = d.material.color;
            ca = {ca.r * m.r, ca.g * m.g, ca.b * m.b, ca.a * m.a};
            cb = {cb.r * m.r, cb.g * m.g, cb.b * m.b, cb.a * m.a};
            // Colours run along the line: two triangles, each corner its end's colour.
            const size_t first = flat_vertices_.size();
            Quad(a - side * wa, b - side * wb, b + side * wb, a + side * wa, kUv, ca);
            // Quad gave all six vertices the colour ca. In its order 0 1 2 0 2 3, places 1, 2 and
            // 4 hold corners 1 and 2, the ones at b.
            for (size_t k : {size_t{1}, size_t{2}, size_t{4}}) {
                FlatVertex& v = flat_vertices_[first + k];
                v.r = cb.r;
                v.g = cb.g;
                v.b = cb.b;
                v.a = cb.a;
            }
        }
    }
}

void GlRenderer::BuildParticles(const CameraDraw& c) {
    const Vector3 right = c.camera->transform()->right(), up = c.camera->transform()->up();
    static constexpr float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const ParticleEffect* e : c.particles)
        for (const Particle& p : e->particles()) {
            // Half the size goes each way from the centre, along the camera's right and up. The
            // full 0..1 uvs feed the round falloff that DrawCamera asks for in its Flush.
            const float h = e->SizeAt(p) * 0.5f;
            const Vector3 r = right * h, u = up * h;
            Quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, kUv, e->ColorAt(p));
        }
}

void GlRenderer::BuildWorldText(const CameraDraw& c) {
    const Vector3 right = c.camera->transform()->right(), up = c.camera->transform()->up();
    for (const TextDraw& d : c.texts) {
        const Text& t = *d.text;
        glyphs_.clear();
        font_.Layout(t.text, static_cast<float>(t.fontSize), Rect(), t.alignment, false, glyphs_);
        // Only the position is taken from the object's matrix; the camera gives the orientation,
        // so the object's rotation and scale do not change the glyphs. characterSize turns layout
        // pixels into world units: at 0.1, a glyph 30 pixels along sits 3 units to the right.
        const Vector3 origin = d.world.MultiplyPoint3x4(Vector3::zero);
        const float s = t.characterSize;
        for (const GlyphQuad& g : glyphs_) {
            const auto at = [&](float x, float y) { return origin + right * (x * s) + up * (y * s); };
            // v runs down the atlas while y runs up, so the bottom corners take v1 and the top
            // ones v0.
            const float uv[8] = {g.u0, g.v1, g.u1, g.v1, g.u1, g.v0, g.u0, g.v0};
            Quad(at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1), uv, t.color);
        }
    }
}

// uv 0, 0 is at the bottom left, so a texture's first pixel row shows at the bottom of the
// rectangle.
void GlRenderer::ScreenRect(const Rect& r, const Color& c) {
    const float corners[12] = {r.xMin(), r.yMin(), 0, r.xMax(), r.yMin(), 0, r.xMax(), r.yMax(), 0, r.xMin(), r.yMax(), 0};
    static constexpr float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    Quad(corners, kUv, c);
}

// Only appends quads; the caller must already have switched to mode 2 and the font texture.
// glyphs_ is scratch space, cleared first because Layout appends.
void GlRenderer::ScreenText(std::string_view text, float fontSize, const Rect& rect, TextAnchor alignment,
                            const Color& c, bool wrap) {
    glyphs_.clear();
    font_.Layout(text, fontSize, rect, alignment, wrap, glyphs_);
    for (const GlyphQuad& g : glyphs_) {
        const float corners[12] = {g.x0, g.y0, 0, g.x1, g.y0, 0, g.x1, g.y1, 0, g.x0, g.y1, 0};
        const float uv[8] = {g.u0, g.v1, g.u1, g.v1, g.u1, g.v0, g.u0, g.v0};
        Quad(corners, uv, c);
    }
}

void GlRenderer::DrawUi(const RenderList& list, int fbw, int fbh) {
    if (list.ui().empty() && list.gui().empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(flat_.id);
    float mvp[16];
    // One unit is one framebuffer pixel, with 0, 0 at the bottom left.
    ToGl(Matrix4x4::Ortho(0, static_cast<float>(fbw), 0, static_cast<float>(fbh), -1, 1), mvp);
    gl::UniformMatrix4fv(flat_.mvp, 1, GL_FALSE, mvp);
    gl::Uniform1i(flat_.tex, 0);
    SetFog(flat_, list, nullptr);

    // Consecutive elements with the same texture go in one draw.
    int mode = 0;
    unsigned texture = white_;
    // Draws what was collected under the old mode and texture, so it must be called before the new
    // element's quads are added. Elements are not reordered, as later ones paint over earlier
    // ones: two texts in a row share a draw, but a rectangle between them makes three.
    const auto use = [&](int m, unsigned t) {
        if (m == mode && t == texture) return;
        Flush(mode, texture, false);
        mode = m;
        texture = t;
    };
    for (const UiDraw& d : list.ui()) {
        if (d.kind == UiDraw::Kind::Text) {
            use(2, fontTexture_);
            ScreenText(*d.text, static_cast<float>(d.fontSize), d.rect, d.alignment, d.color, true);
        } else {
            // An upload here may bind another texture while quads are waiting; they are
            // unaffected, since Flush binds its own.
            const unsigned t = TextureOf(d.texture);
            use(t ? 1 : 0, t ? t : white_);
            ScreenRect(d.rect, d.color);
        }
    }
    const float h = static_cast<float>(fbh);
    for (const Gui::DrawCommand& g : list.gui()) {
        // GUI rectangles count y down from the top, so they are flipped: in a 720 pixel high
        // framebuffer, y 10 with height 30 becomes a bottom edge at 680.
        const Rect r(g.rect.x, h - g.rect.y - g.rect.height, g.rect.width, g.rect.height);
        const Color& bg = g.active ? g.style.activeBackground : g.style.background;
        // Skipping an invisible background also keeps neighbouring texts in one draw.
        if (bg.a > 0) {
            use(0, white_);
            ScreenRect(r, bg);
        }
        if (!g.text.empty()) {
            use(2, fontTexture_);
            // A little padding, as controls have.
            const Rect inner(r.x + 4, r.y + 2, std::max(r.width - 8, 0.0f), std::max(r.height - 4, 0.0f));
            ScreenText(g.text, static_cast<float>(g.style.fontSize), inner, g.style.alignment, g.style.textColor, true);
        }
    }
    // The last batch has no later switch to draw it.
    Flush(mode, texture, false);
}

bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // OpenGL returns the bottom row first, so rows are copied in reverse: with height 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row, bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
    // glGetError reports an error recorded earlier too, so false does not always mean that the
    // read itself failed.
    return gl::GetError() == GL_NO_ERROR;
}

}  // namespace Engine
