#pragma once
// What the screen shows this frame, as plain data: for each enabled camera
// (lowest depth first) its viewport, matrices and clear colour and what it
// sees (mesh renderers with their world matrices and resolved materials,
// opaque ones first and transparent ones back to front, then lines,
// particle effects and world-space text), followed by the screen UI in its
// drawing order and the immediate-mode GUI on top. Built headless; a viewer
// back end draws it and nothing else. Rebuilding reuses the storage, so a
// steady scene builds without allocating.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class LineRenderer;
class ParticleEffect;
class Renderer;
class Text;
class Texture2D;

// A renderer's material as drawn: the "_BaseColor" and "_MainTex" values.
struct DrawMaterial {
    Color color = Color::white;
    Texture2D* texture = nullptr;  // null: untextured
    Vector2 offset;
    Vector2 scale = Vector2::one;
    MaterialRenderMode mode = MaterialRenderMode::Opaque;
    bool transparent() const { return mode == MaterialRenderMode::Transparent; }
};

struct MeshDraw {
    const MeshRenderer* renderer = nullptr;
    Matrix4x4 world;
    PrimitiveType mesh = PrimitiveType::Cube;
    DrawMaterial material;
    float depth = 0;  // distance of the bounds' centre along the camera's forward axis
};

struct LineDraw {
    const LineRenderer* line = nullptr;
    // Takes the line's points into the world (identity for world-space lines).
    Matrix4x4 world;
    DrawMaterial material;
};

struct TextDraw {
    const Text* text = nullptr;
    Matrix4x4 world;
};

struct CameraDraw {
    const Camera* camera = nullptr;
    Rect viewport;  // pixels, bottom-left origin
    Matrix4x4 view, projection;
    Vector3 position;
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color background;
    // Opaque meshes, then transparent ones from far to near.
    std::vector<MeshDraw> meshes;
    size_t firstTransparent = 0;
    std::vector<LineDraw> lines;
    std::vector<const ParticleEffect*> particles;
    std::vector<TextDraw> texts;
};

// One rectangle of the screen UI, in pixels with the origin at the bottom left.
struct UiDraw {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Rect rect;
    Color color = Color::white;
    const Component* element = nullptr;  // the Image, Text or Slider it comes from
    // Image: the sprite texture (null: flat colour).
    Texture2D* texture = nullptr;
    // Text.
    const std::string* text = nullptr;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct SceneLighting {
    bool hasLight = false;
    Vector3 lightDirection{0, 0, 1};  // the way the light travels
    Color lightColor = Color::white;  // colour times intensity
    Color ambient;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogStart = 0, fogEnd = 0, fogDensity = 0;
};

class RenderList {
public:
    // Looks of the parts of a slider the list draws for it.
    static constexpr Color kSliderTrack{0.22f, 0.22f, 0.25f, 0.9f};
    static constexpr Color kSliderFill{0.35f, 0.65f, 1.0f, 1.0f};
    static constexpr Color kSliderHandle{0.95f, 0.95f, 0.95f, 1.0f};

    void Build();

    int screenWidth = 0, screenHeight = 0;
    SceneLighting lighting;
    std::span<const CameraDraw> cameras() const { return {cameras_.data(), cameraCount_}; }
    std::span<const UiDraw> ui() const { return ui_; }
    // Rectangles from the top left, as Gui takes them.
    std::span<const Gui::DrawCommand> gui() const { return gui_; }

    // The material a renderer draws with, its texture looked up by name.
    static DrawMaterial Resolve(const Renderer& renderer);
    // A texture by name: a loaded Engine::Texture2D asset of that name, else
    // one the current project loads by that name, else a project-relative
    // ".png" file read once; null (logged once) otherwise.
    static Texture2D* FindTexture(const std::string& name);

private:
    void BuildCamera(const Camera& camera, CameraDraw& out);
    void BuildUi();

    std::vector<CameraDraw> cameras_;
    size_t cameraCount_ = 0;
    std::vector<const Camera*> sortedCameras_;
    std::vector<MeshDraw> transparent_;
    std::vector<UiDraw> ui_;
    std::vector<class UiElement*> elements_;
    std::span<const Gui::DrawCommand> gui_;
};

}  // namespace Engine
