/*
 * Builds the scene the blaster tests share and drives it through the engine fixture. The
 * constructor assembles the character while it is inactive, fills in the component fields, then
 * activates it and runs one frame, so a test starts with a character that is already live. Items,
 * collectables, stations and bad objects are added afterwards on the layers the blaster and
 * collector masks name. Tests then move the body and advance physics steps or frames, while
 * Counter listeners record when events fire.
 */
#include "tests/prototypes/blaster/BlasterRig.h"

#include "apps/strova/AllTypes.h"
#include "engine/reflect/TypeRegistry.h"

namespace BlasterTesting {

using namespace Engine;
using namespace Quexa;

void Counter::Hit() {
    ++count;
    at.push_back(Time::unscaledTime());
}

namespace {
// Kinematic and without gravity, so a body stays where it is put until a test moves it. The
// character is a trigger of radius 0.5; items and collectables are solid spheres of radius 0.2.
SceneObject* Body(Scene& scene, const char* name, const Vector3& p, int layer, float radius, bool trigger) {
    SceneObject* o = scene.CreateObject(name);
    o->setLayer(layer);
    o->transform()->setPosition(p);
    auto* body = o->AddComponent<RigidBody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->setRadius(radius);
    sphere->setIsTrigger(trigger);
    return o;
}
}  // namespace

BlasterRig::BlasterRig(float range, float initialDelay, float chainDelay, int capacity) {
    StrovaCli::RegisterAllTypes(TypeRegistry::Global());
    blue = NewColor("Blue");
    red = NewColor("Red");
    player = Body(f.scene(), "Player", {0, 0.5f, 0}, 8, 0.5f, true);
    player->SetActive(false);  // fields first, as from a file
    renderer = player->AddComponent<MeshRenderer>();
    changer = player->AddComponent<QXColorChanger>();
    changer->_rendererTarget = renderer;
    changer->SetMaterialColor(blue);
    blaster = player->AddComponent<QXColorBlaster>();
    blaster->_blastItemLayer = LayerMask::Of(kItemLayer);
    blaster->_initialBlastDelay = initialDelay;
    blaster->_blastChainDelay = chainDelay;
    // The upgrade set has a single entry, so its range is the current one; it has no actor to
    // show.
    blaster->_upgradeSet.push_back({range, nullptr});
    blaster->_onStartBlast.AddListener(&started, &Counter::Hit);
    blaster->_onBlast.AddListener(&ended, &Counter::Hit);
    collector = player->AddComponent<QXCollector>();
    collector->_colectableLayerMask = LayerMask::Of(kCollectableLayer);
    collector->_sellStationLayerMask = LayerMask::Of(kStationLayer);
    collector->_levels = {capacity};
    player->SetActive(true);
    f.RunFrame();
}

QXColorAssetSO* BlasterRig::NewColor(const char* name) {
    auto* asset = Assets::Create<QXColorAssetSO>(name);
    asset->_material = Assets::Create<Material>(std::string(name) + "Material");
    return asset;
}

// The collider adds 0.2 to the item's reach: a query sphere touches it when its centre is up to
// 0.2 beyond the query's radius.
QXBlasItem* BlasterRig::AddItem(const Vector3& p, QXColorAssetSO* c, float radius) {
    SceneObject* o = Body(f.scene(), "Item", p, kItemLayer, 0.2f, false);
    auto* item = o->AddComponent<QXBlasItem>();
    item->SetMaterialColor(c);
    item->_chainBlastRadius = radius;
    item->_chainLayerMask = LayerMask::Of(kItemLayer);
    return item;
}

QXCollectable* BlasterRig::AddCollectable(const Vector3& p) {
    return Body(f.scene(), "Collectable", p, kCollectableLayer, 0.2f, false)->AddComponent<QXCollectable>();
}

SceneObject* BlasterRig::AddStation(const Vector3& p) {
    SceneObject* o = f.scene().CreateObject("Station");
    o->setLayer(kStationLayer);
    o->transform()->setPosition(p);
    auto* box = o->AddComponent<BoxCollider>();
    box->setSize({4, 2, 4});
    box->setIsTrigger(true);
    return o;
}

SceneObject* BlasterRig::AddBadObject(const Vector3& p) {
    SceneObject* o = f.scene().CreateObject("Start");
    o->setTag("BadObject");
    o->transform()->setPosition(p);
    auto* box = o->AddComponent<BoxCollider>();
    box->setSize({2, 2, 2});
    box->setIsTrigger(true);
    return o;
}

void BlasterRig::MoveTo(const Vector3& p) { player->transform()->setPosition(p); }

// Blasting is allowed once a bad object has been left, so this stages an entry and an exit 50
// units away from the test's own objects. Each move needs its own physics step to register:
// without the first there is no entry, without the second no exit. The box is destroyed only after
// the exit, and the character ends where it began.
void BlasterRig::AllowBlasting() {
    const Vector3 home = player->transform()->position();
    SceneObject* bad = AddBadObject(home + Vector3(0, 0, -50));
    MoveTo(home + Vector3(0, 0, -50));
    f.RunPhysicsSteps(1);
    MoveTo(home);
    f.RunPhysicsSteps(1);
    Lifecycle::DestroyImmediate(bad);
}

// Advances by whole frames, so it may overshoot by part of a frame; tests allow for this in their
// tolerances. Zero or negative seconds run no frame.
void BlasterRig::RunSeconds(float seconds) {
    const float until = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < until) f.RunFrame();
}

}  // namespace BlasterTesting
