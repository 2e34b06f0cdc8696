/*
 * Checks what the engine prepares for drawing: primitive meshes, the draw lists for each camera,
 * screen UI order, particles and texture pixels. The render list tests set up a scene, run a
 * frame, call Build and then read the cameras, lighting, ui and gui of the list. The particle
 * tests use the number of frames as their clock, and the texture tests read pixel bytes directly.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/renderlist/RenderList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

// Every primitive's triangles face out (the back end culls back faces) and
// its vertices fill exactly the box the renderer reports for culling.
TEST(PrimitiveMeshTest, TrianglesFaceOutAndVerticesFillTheLocalBounds) {
    // The loop runs over the enum values 0 to 5, so a primitive with a higher value is covered
    // once this bound is raised.
    for (int i = 0; i < 6; ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        SCOPED_TRACE(i);
        const MeshData& mesh = PrimitiveMesh(type);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // The box starts as a point on the first vertex. Starting it at the origin instead would
        // pull the origin into the box even for a shape that does not reach it.
        Bounds box(mesh.vertices[0].position, Vector3::zero);
        for (const MeshVertex& v : mesh.vertices) box.Encapsulate(v.position);
        const Bounds expected = LocalBoundsOf(type);
        EXPECT_NEAR((box.size() - expected.size()).magnitude(), 0, 1e-4f);
        EXPECT_NEAR((box.center - expected.center).magnitude(), 0, 1e-4f);
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
            // The cross product is twice the triangle's area long, so a zero length means a
            // degenerate triangle. Its direction depends on the index order: swapping two indices
            // turns the face around.
            const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(face.magnitude(), 0) << "degenerate triangle " << t / 3;
            // Outward: away from the shape's centre for the closed shapes.
            if (type != PrimitiveType::Plane && type != PrimitiveType::Quad) {
                // The triangle's middle, seen as a vector from the origin, stands for the outward
                // direction. That works for a closed shape around the origin, but a flat shape
                // through the origin would give a dot product of 0.
                ASSERT_GT(Vector3::Dot(face, (a.position + b.position + c.position) / 3.0f), 0) << "triangle " << t / 3;
            }
            // Ties the winding to the stored normal as well, and covers the two flat shapes that
            // skip the check above.
            ASSERT_GT(Vector3::Dot(face, a.normal), 0) << "triangle " << t / 3;
        }
    }
    // The quad faces a camera in front of it (-Z), the plane faces up.
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Quad).vertices[0].normal, Vector3::back);
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Plane).vertices[0].normal, Vector3::up);
}

class RenderListTest : public ::testing::Test {
protected:
    EngineFixture f;
    RenderList list;

    Camera* AddCamera(const std::string& name, float depth, LayerMask mask = LayerMask::Everything()) {
        auto* c = f.scene().CreateObject(name)->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    // A cube added without a layer is on layer 0, so a camera lists it when its mask has bit 0.
    MeshRenderer* AddCube(const std::string& name, const Vector3& at, int layer = 0) {
        SceneObject* o = f.scene().CreateObject(name);
        o->transform()->setPosition(at);
        o->setLayer(layer);
        return o->AddComponent<MeshRenderer>();
    }
    // Keeps the list's order, so one comparison checks both which objects got through and in what
    // sequence they are drawn.
    static std::vector<std::string> Drawn(const CameraDraw& c) {
        std::vector<std::string> out;
        for (const MeshDraw& m : c.meshes) out.push_back(m.renderer->sceneObject()->name());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(RenderListTest, EachCameraListsWhatItsFrustumAndLayerMaskLetThrough) {
    // Added first but deeper: drawn second, over the main camera.
    Camera* overlay = AddCamera("Overlay", 1, LayerMask(1u << 8));
    // The two masks share no layer: bit 8 belongs to the overlay and the rest to this camera, so
    // no cube can appear in both lists.
    Camera* main = AddCamera("Main", 0, LayerMask::Everything() & ~LayerMask(1u << 8));
    AddCube("Ahead", {0, 0, 10});
    AddCube("Behind", {0, 0, -10});
    AddCube("FarOff", {0, 0, 5000});  // beyond the far plane
    AddCube("Hud", {0, 0, 10}, 8);
    MeshRenderer* off = AddCube("Disabled", {0, 0, 12});
    off->setEnabled(false);
    f.RunFrame();

    list.Build();
    ASSERT_EQ(list.cameras().size(), 2u);
    EXPECT_EQ(list.cameras()[0].camera, main);
    EXPECT_EQ(list.cameras()[1].camera, overlay);
    EXPECT_EQ(Drawn(list.cameras()[0]), (Names{"Ahead"}));
    EXPECT_EQ(Drawn(list.cameras()[1]), (Names{"Hud"}));

    // A camera turned away sees nothing; a disabled one is left out.
    main->transform()->setRotation(Quaternion::Euler(0, 180, 0));
    overlay->setEnabled(false);
    // No frame runs between the changes and this call, so Build has to read the current rotation
    // and enabled state. Ahead drops out and Behind, at z -10, comes into view.
    list.Build();
    ASSERT_EQ(list.cameras().size(), 1u);
    EXPECT_EQ(Drawn(list.cameras()[0]), (Names{"Behind"}));
}

TEST_F(RenderListTest, OpaqueFirstThenTransparentFarToNearWithResolvedMaterials) {
    AddCamera("Main", 0);
    Material* glass = Assets::Create<Material>("Glass");
    glass->renderMode = MaterialRenderMode::Transparent;
    glass->setColor({1, 1, 1, 0.5f});
    // Created near, far, middle, so neither the creation order nor its reverse could pass for the
    // sorted order.
    for (auto [name, z] : {std::pair{"GlassNear", 5.0f}, {"GlassFar", 20.0f}, {"GlassMid", 10.0f}})
        AddCube(name, {0, 0, z})->setSharedMaterial(glass);
    MeshRenderer* wall = AddCube("Wall", {0, 0, 30});
    // material() gives the renderer its own copy, so the red and the offset do not spread to other
    // renderers.
    wall->material()->setColor(Color::red);
    wall->material()->setMainTextureOffset({0.25f, 0});
    AddCube("Plain", {0, 0, 3});
    // A renderer's own copy may turn transparent while the shared asset stays.
    MeshRenderer* ghost = AddCube("Ghost", {0, 0, 15});
    ghost->material()->renderMode = MaterialRenderMode::Transparent;
    f.RunFrame();

    list.Build();
    const CameraDraw& c = list.cameras()[0];
    // The transparent ones stand at depths 20, 15, 10 and 5, farthest first, so that each blends
    // over what is already behind it. The opaque ones, at 30 and 3, appear here in the order they
    // were created.
    EXPECT_EQ(Drawn(c), (Names{"Wall", "Plain", "GlassFar", "Ghost", "GlassMid", "GlassNear"}));
    // Meshes 0 and 1 are opaque, so the transparent part starts at index 2. The same number is the
    // count of opaque meshes.
    EXPECT_EQ(c.firstTransparent, 2u);
    EXPECT_EQ(c.meshes[0].material.color, Color::red);
    EXPECT_EQ(c.meshes[0].material.offset, Vector2(0.25f, 0));
    EXPECT_FLOAT_EQ(c.meshes[2].material.color.a, 0.5f);
    EXPECT_FLOAT_EQ(c.meshes[2].depth, 20.0f);
}

TEST_F(RenderListTest, LightFogAndViewportComeFromTheSceneAndCamera) {
    Camera* cam = AddCamera("Main", 0);
    // The rect is given in fractions of the screen, while the viewport checked below is in pixels.
    cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    cam->backgroundColor = Color::blue;
    SceneObject* sun = f.scene().CreateObject("Sun");
    sun->transform()->setRotation(Quaternion::Euler(90, 0, 0));  // straight down
    Light* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0, 1};
    light->intensity = 2;
    RenderSettings::setFog(true);
    RenderSettings::setFogColor(Color::gray);
    RenderSettings::setFogEndDistance(40);
    f.RunFrame();

    list.Build();
    const CameraDraw& c = list.cameras()[0];
    // The fractions are scaled by a screen of 1080 by 1920: 0.5 * 1080 gives both x and width 540,
    // and 0.5 * 1920 gives height 960.
    EXPECT_EQ(c.viewport, Rect(540, 0, 540, 960));
    EXPECT_EQ(c.background, Color::blue);
    EXPECT_TRUE(list.lighting.hasLight);
    EXPECT_NEAR((list.lighting.lightDirection - Vector3::down).magnitude(), 0, 1e-5f);
    // The intensity is already multiplied in: (1, 0.5, 0) times 2 is (2, 1, 0). Alpha stays 1, and
    // the colour may go above 1.
    EXPECT_EQ(list.lighting.lightColor, (Color{2, 1, 0, 1}));
    EXPECT_TRUE(list.lighting.fog);
    EXPECT_FLOAT_EQ(list.lighting.fogEnd, 40);
    // Screen points map into the camera's part of the screen.
    EXPECT_NEAR(cam->ViewportToScreenPoint({0.5f, 0.5f, 1}).x, 810, 1e-3f);
    // The way back: 480 of the viewport's 960 pixels in height is 0.5.
    EXPECT_NEAR(cam->ScreenToViewportPoint({810, 480, 1}).y, 0.5f, 1e-5f);
}

TEST_F(RenderListTest, LinesAndWorldTextFollowTheCameraToo) {
    AddCamera("Main", 0);
    SceneObject* o = f.scene().CreateObject("Path");
    o->transform()->setPosition({0, 0, 10});
    auto* line = o->AddComponent<LineRenderer>();
    // The points are now relative to the object, so the list has to carry a matrix that moves them
    // into the world.
    line->useWorldSpace = false;
    line->SetPositions(std::vector<Vector3>{{-1, 0, 0}, {1, 0, 0}});
    SceneObject* label = f.scene().CreateObject("Label");
    label->transform()->setPosition({0, 1, 10});
    auto* text = label->AddComponent<Text>();
    text->worldSpace = true;
    text->text = "x2";
    SceneObject* behind = f.scene().CreateObject("Behind");
    behind->transform()->setPosition({0, 0, -10});
    auto* hidden = behind->AddComponent<Text>();
    hidden->worldSpace = true;
    hidden->text = "hidden";
    f.RunFrame();

    list.Build();
    const CameraDraw& c = list.cameras()[0];
    ASSERT_EQ(c.lines.size(), 1u);
    // The local end point (1, 0, 0) lands at (1, 0, 10) because the object stands at z 10.
    EXPECT_EQ(c.lines[0].world.MultiplyPoint3x4({1, 0, 0}), Vector3(1, 0, 10));
    // One text and not two: the one at z -10 is behind the camera and is left out.
    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.texts[0].text, text);
    EXPECT_TRUE(list.ui().empty());  // world text is not screen UI
}

// Issues a label and then a button from OnGui. The test expects the list to hold exactly these
// two, in the order of the calls.
struct GuiPanel : Component {
    void OnGui() override {
        Gui::Label(Rect(10, 10, 100, 20), "first");
        Gui::Button(Rect(10, 40, 100, 20), "second");
    }
};

TEST_F(RenderListTest, ScreenUiDrawsParentsFirstThenChildrenAndLaterRootsWithTheGuiOnTop) {
    // A null parent leaves the object a root. The roots are drawn in the order they were created:
    // Later, Panel, Slider.
    auto element = [&](const std::string& name, SceneObject* parent, Vector2 size) {
        SceneObject* o = f.scene().CreateObject(name);
        if (parent) o->transform()->SetParent(parent->transform(), false);
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o;
    };
    // Created in an order unlike the drawing order, to show the order is the
    // hierarchy's and not the enabling order.
    SceneObject* later = element("Later", nullptr, {50, 50});
    later->AddComponent<Image>()->color = Color::green;
    SceneObject* panel = element("Panel", nullptr, {400, 300});
    SceneObject* label = element("Label", panel, {200, 40});
    label->AddComponent<Text>()->text = "Score";
    SceneObject* button = element("Button", panel, {200, 80});
    button->AddComponent<Image>()->color = Color::white;
    // Added after the images and texts of its children, so an order based on enabling would paint
    // the panel over them.
    panel->AddComponent<Image>()->color = Color::black;
    // Label starts at index 0 and Button at 1. Moving Label to 1 puts Button at 0, so Button is
    // drawn first and Label over it.
    label->transform()->SetSiblingIndex(1);  // over the button
    SceneObject* slider = element("Slider", nullptr, {200, 20});
    auto* s = slider->AddComponent<Slider>();
    s->setValue(0.25f);
    f.scene().CreateObject("Gui")->AddComponent<GuiPanel>();
    f.RunFrame();

    list.Build();
    std::vector<std::string> order;
    for (const UiDraw& d : list.ui()) order.push_back(d.element->sceneObject()->name());
    // A slider makes three draws under one name, so entries 4, 5 and 6 are its track, fill and
    // handle.
    EXPECT_EQ(order, (Names{"Later", "Panel", "Button", "Label", "Slider", "Slider", "Slider"}));
    EXPECT_EQ(list.ui()[3].kind, UiDraw::Kind::Text);
    EXPECT_EQ(*list.ui()[3].text, "Score");
    // The slider: track, fill a quarter of the way, handle at the fill's end.
    const Rect whole = slider->GetComponent<RectTransform>()->screenRect();
    // For a track 200 wide and a value of 0.25, the fill is 50 wide and the handle's centre sits
    // 50 from the left edge.
    EXPECT_EQ(list.ui()[5].rect.width, whole.width * 0.25f);
    EXPECT_EQ(list.ui()[6].rect.center().x, whole.x + whole.width * 0.25f);
    EXPECT_EQ(list.ui()[6].color, RenderList::kSliderHandle);

    ASSERT_EQ(list.gui().size(), 2u);
    EXPECT_EQ(list.gui()[0].text, "first");
    EXPECT_EQ(list.gui()[1].kind, Gui::DrawKind::Button);
}

TEST_F(RenderListTest, ASteadySceneSimulatesAndRebuildsWithoutAllocating) {
    AddCamera("Main", 0);
    for (int i = 0; i < 20; ++i) AddCube("Cube" + std::to_string(i), {0, 0, 5.0f + i});
    SceneObject* o = f.scene().CreateObject("Label");
    o->AddComponent<RectTransform>();
    o->AddComponent<Text>()->text = "steady";
    auto* sparks = f.scene().CreateObject("Sparks")->AddComponent<ParticleEffect>();
    sparks->loop = true;
    sparks->startLifetime = 0.5f;
    // One second is two particle lifetimes, so births and deaths balance and the storage has had
    // time to grow.
    f.RunFrames(60);  // the particles are at their steady count
    // This first Build lets the list reach its size before counting starts; the measured part then
    // repeats the same work.
    list.Build();
    Engine::Testing::AllocScope scope;
    f.RunFrame();
    list.Build();
    EXPECT_EQ(scope.Count(), 0u);
    // Guards the check above: an effect without living particles would also allocate nothing, but
    // would prove little.
    EXPECT_GT(sparks->particleCount(), 0);
}

// The numbers give simple counts: a rate of 30 at 60 frames per second is one particle every two
// frames, and a lifetime of 0.5 s is 30 frames. The steady count is therefore 30 * 0.5 = 15, and
// emission lasts 60 frames unless the effect loops.
class ParticleTest : public ::testing::Test {
protected:
    EngineFixture f;  // 60 frames per second
    ParticleEffect* effect = nullptr;

    void SetUp() override {
        effect = f.scene().CreateObject("Sparks")->AddComponent<ParticleEffect>();
        effect->emissionRate = 30;
        effect->startLifetime = 0.5f;
        effect->startSpeed = 2;
        effect->duration = 1;
    }
};

TEST_F(ParticleTest, CountsRiseToRateTimesLifetimeThenRunOutAfterTheDuration) {
    f.RunFrames(15);  // a quarter second: about 30 * 0.25
    // The exact product is 7.5, so the tolerance accepts 7 or 8 whichever way the emission rounds.
    EXPECT_NEAR(effect->particleCount(), 7, 1);
    f.RunFrames(30);  // steady: 30 per second living half a second
    EXPECT_NEAR(effect->particleCount(), 15, 1);
    f.RunFrames(18);  // 1.05 s: the emission stopped, the last ones still live
    // isPlaying speaks of the emission alone; it turns false while particles are still alive.
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_GT(effect->particleCount(), 0);
    // Frame 93 is 1.55 s. The last particle was born by 1 s and lives 0.5 s, so none can be left.
    f.RunFrames(30);
    EXPECT_EQ(effect->particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesAgeFallAndFadeInGameTime) {
    effect->gravityModifier = 1;
    // With no spread the particles start straight up at the full speed of 2, so any smaller upward
    // speed comes from gravity.
    effect->angle = 0;
    effect->startColor = Color::white;
    effect->endColor = Color::clear;
    f.RunFrames(6);
    ASSERT_GT(effect->particleCount(), 0);
    // A copy, so its age can still be compared after more frames have run.
    const Particle first = effect->particles()[0];
    EXPECT_LT(first.velocity.y, 2.0f);  // gravity pulled it down from straight up
    EXPECT_GT(first.position.y, 0.0f);
    // Alpha runs from 1 to 0 over the lifetime, so any age above zero gives less than 1.
    EXPECT_LT(effect->ColorAt(first).a, 1.0f);
    // Slowed game time slows the particles.
    Time::setTimeScale(0);
    f.RunFrames(5);
    // With time stopped nothing is born or dies, so index 0 is still the particle copied above.
    EXPECT_EQ(effect->particles()[0].age, first.age + 0.0f);
    // The scale is set through a static call and not on the fixture, so the test puts it back
    // itself.
    Time::setTimeScale(1);
}

TEST_F(ParticleTest, LoopingKeepsEmittingAndStopLetsTheLastOnesDie) {
    effect->loop = true;
    // Two seconds is twice the duration, so only looping can keep the effect playing here.
    f.RunFrames(120);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_NEAR(effect->particleCount(), 15, 1);
    effect->Stop();
    // One frame more than the 30 a particle lives, so even one born just before Stop is gone.
    f.RunFrames(31);
    EXPECT_EQ(effect->particleCount(), 0);
    effect->maxParticles = 3;
    effect->Play();
    f.RunFrames(20);
    // Twenty frames would emit about 10 particles, and none of them is old enough to die, so the
    // cap is what holds the count at 3.
    EXPECT_EQ(effect->particleCount(), 3);
}

// Two runs of the same scene give the same particles, whatever else draws
// random numbers.
TEST(ParticleDeterminismTest, SameRunSameParticles) {
    std::vector<Vector3> runs[2];
    for (auto& positions : runs) {
        EngineFixture f;
        auto* e = f.scene().CreateObject("Sparks")->AddComponent<ParticleEffect>();
        // A wide angle spreads the directions, so the positions depend on the random draws.
        e->angle = 60;
        f.RunFrames(20);
        for (const Particle& p : e->particles()) positions.push_back(p.position);
    }
    // Two empty runs would compare equal, so there must be particles to compare.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

namespace {

using namespace Engine;

// PNG files are read with rows from the bottom; a file that cannot be read
// or that leaves the project folder draws magenta, with an error.
TEST(TextureTest, PngRowsFromTheBottomAndBadFilesShowMagenta) {
    Engine::Testing::EngineFixture f;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("strova-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    f.app().mutableProject().projectFolder = folder.string();
    // Two pixels: red on top, blue below.
    const uint8_t topDown[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    // The image is 1 wide and 2 high with 4 channels, and a row takes 4 bytes.
    ASSERT_TRUE(stbi_write_png((folder / "two.png").c_str(), 1, 2, 4, topDown, 4));

    Texture2D* png = Assets::Create<Texture2D>("Two");
    png->file = "two.png";
    ASSERT_EQ(png->pixelWidth(), 1);
    ASSERT_EQ(png->pixelHeight(), 2);
    // Each pixel has 4 bytes, so index 2 is the blue of the first pixel and index 4 the red of the
    // second.
    EXPECT_EQ(png->pixels()[2], 255);  // bottom row first: blue
    EXPECT_EQ(png->pixels()[4], 255);  // then red

    // One file that does not exist, one path that climbs out of the folder and one absolute path.
    for (const char* bad : {"missing.png", "../two.png", "/etc/passwd"}) {
        Texture2D* t = Assets::Create<Texture2D>(bad);
        t->file = bad;
        // The replacement is 2 pixels wide and the real picture 1, so the width alone tells them
        // apart.
        ASSERT_EQ(t->pixelWidth(), 2) << bad;
        EXPECT_EQ(t->pixels()[0], 255);
        EXPECT_EQ(t->pixels()[1], 0);
        EXPECT_EQ(t->pixels()[2], 255);
        EXPECT_TRUE(f.log().Contains(std::string("Texture '") + bad + "'")) << bad;
    }
    std::filesystem::remove_all(folder);
}

TEST(TextureTest, PatternsAndTheirVersionFollowTheFields) {
    Texture2D t;
    t.pattern = TexturePattern::Checker;
    t.width = 4;
    t.height = 4;
    // Two cells across 4 pixels make each cell 2 pixels wide, so the colour changes at x = 2 and
    // again at y = 2.
    t.cells = 2;
    t.colorA = Color::white;
    t.colorB = Color::black;
    EXPECT_EQ(t.pixels()[0], 255);                  // (0, 0): A
    // The byte index is (y * width + x) * 4, here 8.
    EXPECT_EQ(t.pixels()[(0 * 4 + 2) * 4], 0);      // (2, 0): B
    EXPECT_EQ(t.pixels()[(2 * 4 + 2) * 4], 255);    // (2, 2): A
    const uint32_t before = t.version();
    t.colorA = Color::red;
    t.Invalidate();
    EXPECT_GT(t.version(), before);
    // White has green 255 and red has green 0, so this byte shows that the pixels were made anew.
    EXPECT_EQ(t.pixels()[1], 0);  // red now: no green
}

}  // namespace
