/*
 * Checks how renderers share a material and how material properties are looked up. A renderer
 * draws with the shared asset until material() is called, which gives it a copy of its own; from
 * then on renderMaterial() returns that copy, until setSharedMaterial drops it. Properties can be
 * reached by name or by an id that is the same for all materials.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/DataAsset.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

TEST(Material, RendererInstanceChangesLeaveTheSharedAssetAlone) {
    EngineFixture f;
    auto* shared = Assets::Create<Material>("Road");
    shared->SetColor("_BaseColor", Color::red);
    shared->SetTextureOffset("_MainTex", {0.5f, 0});
    auto* a = f.scene().CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = f.scene().CreateObject("B")->AddComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    // Asking is what makes the copy, so this getter changes what the renderer draws with.
    Material* mine = a->material();
    EXPECT_NE(mine, shared);
    EXPECT_EQ(mine->name(), "Road (Instance)");
    EXPECT_EQ(mine->color(), Color::red);  // starts as a copy
    EXPECT_EQ(a->material(), mine);        // made once
    mine->SetColor("_BaseColor", Color::blue);
    mine->setMainTextureOffset({2, 3});

    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(a->renderMaterial(), mine);
    EXPECT_EQ(b->renderMaterial(), shared);
    // This call gives b a copy too, so from here on b no longer draws with the asset itself.
    EXPECT_NE(b->material(), mine);

    // Changing the asset shows on renderers without their own copy.
    shared->setColor(Color::green);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::green);
    EXPECT_EQ(a->renderMaterial()->color(), Color::blue);

    // Assigning a material drops the renderer's copy (and kills refs to it).
    const Ref<Material> copy(mine);
    // The same asset is assigned again, and even that drops the copy. The raw pointer mine must
    // not be used after this; the Ref turns null instead.
    a->setSharedMaterial(shared);
    EXPECT_FALSE(a->hasMaterialInstance());
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(a->renderMaterial(), shared);
}

TEST(Material, PropertiesByNameAndIdAgreeAndUnknownOnesGiveDefaults) {
    Material m("M");
    const int id = Material::PropertyToID("_EmissionColor");
    EXPECT_EQ(Material::PropertyToID("_EmissionColor"), id);
    EXPECT_EQ(Material::PropertyName(id), "_EmissionColor");
    // Having an id says nothing about a material: the name is known, but m holds no value for it.
    EXPECT_FALSE(m.HasProperty(id));
    EXPECT_EQ(m.GetColor(id), Color::white);
    EXPECT_EQ(m.GetTextureScale("_Detail"), Vector2::one);
    m.SetColor(id, Color::yellow);
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::yellow);
    m.SetFloat("_Glossiness", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat(Material::PropertyToID("_Glossiness")), 0.25f);

    // Properties read from a file carry only names; ids resolve on first use.
    m.colors.push_back({"_RimColor", Color::cyan});
    EXPECT_EQ(m.GetColor("_RimColor"), Color::cyan);
}

TEST(Material, AnUnknownIdIsRefusedWithAnError) {
    EngineFixture f;
    Material m("M");
    const size_t before = m.colors.size();
    // One id below the valid range and one far above it; neither may add an entry.
    m.SetColor(-3, Color::red);
    m.SetTextureOffset(1 << 30, {1, 1});
    EXPECT_EQ(m.colors.size(), before);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Material.SetColor: property id -3 is unknown"));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Material.SetTextureOffset"));
}

TEST(Material, RendererWithoutAssetHandsOutAPlainCopy) {
    EngineFixture f;
    auto* r = f.scene().CreateObject("A")->AddComponent<MeshRenderer>();
    // Neither of these getters creates anything, so they are checked before material() makes a
    // default one.
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->renderMaterial(), nullptr);
    ASSERT_NE(r->material(), nullptr);
    EXPECT_EQ(r->material()->color(), Color::white);
}

}  // namespace
