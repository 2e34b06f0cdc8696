#pragma once
// A blaster character built in code: a kinematic body with a sphere trigger,
// its colour changer (renderer and asset), blaster and collector; items and
// collectables are added on demand, each a kinematic body with a sphere
// collider on its layer.
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "prototypes/blaster/QXBlaster.h"
#include "prototypes/blaster/QXCollector.h"
#include "prototypes/blaster/QXColor.h"
#include "tests/support/EngineFixture.h"

namespace BlasterTesting {

constexpr int kItemLayer = 10;
constexpr int kCollectableLayer = 11;
constexpr int kStationLayer = 12;

// Counts invocations of a bindable event, with the unscaled time of each.
struct Counter {
    int count = 0;
    std::vector<float> at;
    void Hit();
};

class BlasterRig {
public:
    // range: the diameter of the current upgrade entry.
    explicit BlasterRig(float range = 2, float initialDelay = 0.5f, float chainDelay = 0.25f, int capacity = 5);

    Quexa::QXColorAssetSO* NewColor(const char* name);
    // An item of colour c at p; its own neighbours are chained within radius.
    Quexa::QXBlasItem* AddItem(const Engine::Vector3& p, Quexa::QXColorAssetSO* c, float radius = 1.5f);
    Quexa::QXCollectable* AddCollectable(const Engine::Vector3& p);
    Engine::SceneObject* AddStation(const Engine::Vector3& p);
    // A "BadObject" trigger box at p.
    Engine::SceneObject* AddBadObject(const Engine::Vector3& p);
    // Moves the character's body; the move lands with the next physics step.
    void MoveTo(const Engine::Vector3& p);
    // Lets blasting begin, as leaving the start area does.
    void AllowBlasting();
    // Runs frames until the unscaled clock passed seconds more.
    void RunSeconds(float seconds);

    Engine::Testing::EngineFixture f;
    Engine::SceneObject* player = nullptr;
    Quexa::QXColorChanger* changer = nullptr;
    Quexa::QXColorBlaster* blaster = nullptr;
    Quexa::QXCollector* collector = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    Quexa::QXColorAssetSO* blue = nullptr;
    Quexa::QXColorAssetSO* red = nullptr;
    Counter started, ended;
};

}  // namespace BlasterTesting
