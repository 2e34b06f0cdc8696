#pragma once
// The OpenGL 3.3 core back end: draws a RenderList into the current
// context's framebuffer and nothing else. Meshes are lit by one directional
// light plus ambient and fade into linear (or exponential) fog; lines,
// particles and text are camera-facing quads built on the CPU each frame;
// the screen UI and the immediate-mode GUI go on top in pixel coordinates.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/renderlist/RenderList.h"
#include "engine/viewer/FontAtlas.h"

namespace Engine {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With a current GL 3.3 context: functions, shaders, meshes and the font.
    bool Init(void* (*lookup)(const char*), std::string& error);
    void Draw(const RenderList& list, int framebufferWidth, int framebufferHeight);
    // RGBA rows from the top, of the last frame drawn.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
    // Uploaded textures belong to one run's assets.
    void ForgetTextures();
    void Shutdown();
    const FontAtlas& font() const { return font_; }

    struct FlatVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

private:
    struct Program {
        unsigned id = 0;
        int mvp = -1, model = -1, normal = -1, color = -1, uvst = -1, texMode = -1, lit = -1, lightDir = -1,
            lightColor = -1, ambient = -1, fog = -1, fogColor = -1, fogParams = -1, camPos = -1, round = -1, tex = -1;
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
    };

    bool Compile(Program& p, const char* vs, const char* fs, std::string& error);
    void Locate(Program& p);
    void SetFog(const Program& p, const RenderList& list, const CameraDraw* camera);
    unsigned TextureOf(Texture2D* texture);
    void DrawCamera(const RenderList& list, const CameraDraw& camera);
    void DrawMeshes(const RenderList& list, const CameraDraw& camera, size_t from, size_t to);
    void BuildLines(const CameraDraw& camera);
    void BuildParticles(const CameraDraw& camera);
    void BuildWorldText(const CameraDraw& camera);
    void DrawUi(const RenderList& list, int fbw, int fbh);
    // Flat geometry: quads collected, then drawn with one texture mode.
    void Quad(const float* corners /* 4 x xyz */, const float* uv /* 4 x uv */, const Color& c);
    void Quad(const Vector3& q0, const Vector3& q1, const Vector3& q2, const Vector3& q3, const float* uv, const Color& c);
    void ScreenRect(const Rect& r, const Color& c);
    void ScreenText(std::string_view text, float fontSize, const Rect& rect, TextAnchor alignment, const Color& c, bool wrap);
    void Flush(int texMode, unsigned texture, bool round);

    Program lit_, flat_;
    Mesh meshes_[6];
    unsigned flatVao_ = 0, flatVbo_ = 0;
    size_t flatCapacity_ = 0;
    std::vector<FlatVertex> flat_vertices_;
    std::vector<GlyphQuad> glyphs_;
    unsigned white_ = 0, fontTexture_ = 0;
    FontAtlas font_;
    std::unordered_map<const Texture2D*, GpuTexture> textures_;
    bool ready_ = false;
};

}  // namespace Engine
