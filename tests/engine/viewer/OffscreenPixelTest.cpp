// Draws small known scenes off-screen (SDL's off-screen driver on EGL, Mesa's
// software rasteriser) and checks the pixels. A missing driver fails here:
// the viewer's screenshots depend on it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/viewer/Viewer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/DriverLeaks.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

constexpr int kW = 160, kH = 120;

struct Pixel {
    float r, g, b;
};

// Pixels read back from a PNG the viewer wrote: rows from the bottom, so
// (x, y) is in screen pixels like the rest of the engine.
class Image {
public:
    bool Read(const std::string& path) {
        std::string why;
        return Texture2D::ReadPng(path, w_, h_, px_, why);
    }
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
        return {px_[i] / 255.0f, px_[i + 1] / 255.0f, px_[i + 2] / 255.0f};
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

float Brightness(const Pixel& p) { return p.r + p.g + p.b; }

void ExpectNear(const Pixel& p, const Color& c, float tolerance, const char* what) {
    EXPECT_NEAR(p.r, c.r, tolerance) << what;
    EXPECT_NEAR(p.g, c.g, tolerance) << what;
    EXPECT_NEAR(p.b, c.b, tolerance) << what;
}

class OffscreenPixelTest : public ::testing::Test {
protected:
    StrovaTest::DriverLeaksIgnored driverLeaks;  // first: it outlives the viewer
    EngineFixture f;
    Viewer viewer{[] {
        ViewerOptions o;
        o.offscreen = true;
        o.width = kW;
        o.height = kH;
        return o;
    }()};
    std::string path = (std::filesystem::temp_directory_path() /
                        ("strova-pixels-" + std::to_string(::getpid()) + ".png")).string();

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(viewer.Open(error)) << error;
        viewer.Begin(f.app());
    }
    void TearDown() override { std::filesystem::remove(path); }

    Image Shoot() {
        f.RunFrame();
        std::string error;
        EXPECT_TRUE(viewer.Screenshot(path, error)) << error;
        Image image;
        EXPECT_TRUE(image.Read(path));
        EXPECT_EQ(image.width(), kW);
        EXPECT_EQ(image.height(), kH);
        return image;
    }
    SceneObject* Object(const std::string& name, const Vector3& at, const Vector3& euler = Vector3::zero) {
        SceneObject* o = f.scene().CreateObject(name);
        o->transform()->setPosition(at);
        o->transform()->setRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
        return o;
    }
};

const Color kBackground{0.1f, 0.6f, 0.2f, 1};

// An immediate-mode button in the top left corner, 40 x 20 pixels.
struct CornerButton : Component {
    void OnGui() override { Gui::Button(Rect(0, 0, 40, 20), ""); }
};
const Color kFog{0.8f, 0.7f, 0.9f, 1};

TEST_F(OffscreenPixelTest, KnownSceneShowsBackgroundLitCubeFogBlendingAndText) {
    Camera* camera = Object("Camera", {0, 0, -4})->AddComponent<Camera>();
    camera->backgroundColor = kBackground;
    // Travelling right (and a little into the screen): the cube's left face
    // is lit, its right face only by the ambient light.
    Object("Sun", Vector3::zero)->AddComponent<Light>();
    Light::main()->transform()->setRotation(Quaternion::LookRotation(Vector3(1, 0, 0.2f)));
    RenderSettings::setAmbientLight({0.2f, 0.2f, 0.2f, 1});
    RenderSettings::setFog(true);
    RenderSettings::setFogMode(FogMode::Linear);
    RenderSettings::setFogColor(kFog);
    RenderSettings::setFogStartDistance(10);
    RenderSettings::setFogEndDistance(30);

    // A red cube turned 45 degrees, showing two faces around the centre.
    Object("Cube", Vector3::zero, {0, 45, 0})->AddComponent<MeshRenderer>()->material()->setColor(Color::red);
    // A white cube far beyond the fog's end, up and to the left.
    SceneObject* far = Object("Far", {-20, 12, 36});
    far->transform()->setLocalScale({8, 8, 8});
    far->AddComponent<MeshRenderer>();
    // A half-transparent white quad over the background, lower right.
    MeshRenderer* glass = Object("Glass", {1.6f, -1.0f, 0})->AddComponent<MeshRenderer>();
    glass->mesh = PrimitiveType::Quad;
    glass->transform()->setLocalScale({0.6f, 0.6f, 1});
    glass->material()->renderMode = MaterialRenderMode::Transparent;
    glass->material()->setColor({1, 1, 1, 0.5f});
    // A label in the lower left: x 4..64, y 4..24.
    SceneObject* label = f.scene().CreateObject("Label");
    auto* rt = label->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {60, 20};
    rt->setAnchoredPosition({4, 4});
    auto* text = label->AddComponent<Text>();
    text->text = "HIT";
    text->fontSize = 16;
    text->color = Color::white;

    const Image image = Shoot();
    ExpectNear(image.At(kW - 1, kH - 1), kBackground, 0.02f, "top right corner");

    const Pixel lit = image.At(kW / 2 - 8, kH / 2), shaded = image.At(kW / 2 + 8, kH / 2);
    for (const Pixel& p : {lit, shaded}) {
        EXPECT_GT(p.r, 0.15f);
        EXPECT_LT(p.g, 0.02f);
        EXPECT_LT(p.b, 0.02f);
    }
    EXPECT_GT(lit.r, shaded.r + 0.3f);
    EXPECT_NEAR(shaded.r, 0.2f, 0.03f);  // ambient only

    // The far cube's projected centre: fog colour, not white.
    const Vector3 farAt = camera->WorldToScreenPoint(far->transform()->position());
    ExpectNear(image.At(static_cast<int>(farAt.x), static_cast<int>(farAt.y)), kFog, 0.03f, "far cube");

    // Half the quad's lit colour over half the background. The quad faces
    // the camera; the light meets it at dot 0.2 / |(1, 0, 0.2)|.
    const float quadLight = 0.2f + 0.2f / std::sqrt(1.04f);
    const Vector3 glassAt = camera->WorldToScreenPoint(glass->transform()->position());
    const Color blended{0.5f * quadLight + 0.5f * kBackground.r, 0.5f * quadLight + 0.5f * kBackground.g,
                        0.5f * quadLight + 0.5f * kBackground.b, 1};
    ExpectNear(image.At(static_cast<int>(glassAt.x), static_cast<int>(glassAt.y)), blended, 0.03f, "glass");

    // The label's pixels: some white inside its rectangle, none outside it
    // in the corner around it.
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x) {
            const Pixel p = image.At(x, y);
            const bool ink = Brightness(p) > Brightness({kBackground.r, kBackground.g, kBackground.b}) + 0.6f;
            const bool inRect = x >= 4 && x < 64 && y >= 4 && y < 24;
            (inRect ? inside : outside) += ink ? 1 : 0;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(OffscreenPixelTest, CamerasDrawIntoTheirViewportsAndTheGuiGoesOnTop) {
    // Left half: orthographic, 1 unit each way from the centre vertically.
    Camera* left = Object("Left", {0, 0, -10})->AddComponent<Camera>();
    left->orthographic = true;
    left->orthographicSize = 1;
    left->rect = {0, 0, 0.5f, 1};
    left->backgroundColor = Color::black;
    Camera* right = Object("Right", {100, 0, -10})->AddComponent<Camera>();
    right->rect = {0.5f, 0, 0.5f, 1};
    right->backgroundColor = Color::blue;
    // No light: colours are drawn as they are.
    MeshRenderer* cube = Object("Cube", Vector3::zero)->AddComponent<MeshRenderer>();
    cube->material()->setColor(Color::white);
    f.scene().CreateObject("Gui")->AddComponent<CornerButton>();

    const Image image = Shoot();
    // The unit cube fills the middle half of the orthographic view's height.
    ExpectNear(image.At(40, kH / 2), Color::white, 0.02f, "cube centre");
    ExpectNear(image.At(40, kH / 2 + kH / 4 - 3), Color::white, 0.02f, "inside the cube's top edge");
    ExpectNear(image.At(40, kH / 2 + kH / 4 + 3), Color::black, 0.02f, "above the cube");
    ExpectNear(image.At(120, kH / 2), Color::blue, 0.02f, "the right camera sees nothing");
    // The GUI on top: the default button's grey at 90% over black.
    const GuiStyle& style = Gui::defaultSkin().button;
    const float a = style.background.a;
    ExpectNear(image.At(5, kH - 5), {style.background.r * a, style.background.g * a, style.background.b * a, 1}, 0.02f,
               "GUI button");
    ExpectNear(image.At(45, kH - 5), Color::black, 0.02f, "beside the button");
}

TEST_F(OffscreenPixelTest, LinesAndTextureOffsetsDrawWhereTheySay) {
    // Orthographic: the view is 2 units tall, 60 pixels a unit.
    Camera* camera = Object("Camera", {0, 0, -10})->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->backgroundColor = Color::black;
    // A quad 2 x 2 on the left, checkered in 2 x 2 cells: red below left.
    Texture2D* checker = Assets::Create<Texture2D>("Checker");
    checker->pattern = TexturePattern::Checker;
    checker->width = checker->height = 2;
    checker->cells = 2;
    checker->colorA = Color::red;
    checker->colorB = Color::green;
    checker->filterMode = FilterMode::Point;
    MeshRenderer* quad = Object("Quad", {-0.8f, 0, 0})->AddComponent<MeshRenderer>();
    quad->mesh = PrimitiveType::Quad;
    quad->transform()->setLocalScale({1.2f, 2, 1});
    quad->material()->textures[0].texture = "Checker";
    // A yellow line, 0.2 units (12 pixels) wide, across the right half.
    auto* line = Object("Line", Vector3::zero)->AddComponent<LineRenderer>();
    line->SetPositions(std::vector<Vector3>{{0.4f, 0, 0}, {1.2f, 0, 0}});
    line->SetWidth(0.2f);
    line->SetColor(Color::yellow);

    const auto at = [&](const Image& image, const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    Image image = Shoot();
    ExpectNear(at(image, {-1.1f, -0.5f, 0}), Color::red, 0.02f, "lower left cell");
    ExpectNear(at(image, {-0.5f, -0.5f, 0}), Color::green, 0.02f, "lower right cell");
    ExpectNear(at(image, {0.8f, 0.0f, 0}), Color::yellow, 0.02f, "on the line");
    ExpectNear(at(image, {0.8f, 0.05f, 0}), Color::yellow, 0.02f, "inside the line's width");
    ExpectNear(at(image, {0.8f, 0.2f, 0}), Color::black, 0.02f, "beyond the line's width");

    // Half a texture across: the cells swap sides.
    quad->material()->setMainTextureOffset({0.5f, 0});
    image = Shoot();
    ExpectNear(at(image, {-1.1f, -0.5f, 0}), Color::green, 0.02f, "offset lower left cell");
    ExpectNear(at(image, {-0.5f, -0.5f, 0}), Color::red, 0.02f, "offset lower right cell");
}

}  // namespace
