#pragma once
// What the snake meets on its course: colour pickups, tail pickups, colour
// gates and obstacles. Gates and obstacles only announce the piece they
// reached through their type's callback list; every live snake hears them
// and acts on its own pieces.
#include <array>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/BindableEvent.h"

namespace Engine {
class Collider;
class Renderer;
class Transform;
struct Collision;
}  // namespace Engine

namespace Mirelle {

class MRColorAssetSO;
class MRSnake;
class MRTailPiece;

namespace detail {
// The snake on the "Player"-tagged body a collider belongs to, or null.
MRSnake* PlayerSnake(const Engine::Collider& other);
}  // namespace detail

// Tints the snake that enters it; fires on every entry.
class MRColorPiece : public Engine::Component {
public:
    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    Engine::Ref<MRColorAssetSO> _colorAsset;
    Engine::Ref<Engine::Renderer> _renderer;
    Engine::BindableEvent<> _onCollected;
};

// Grows the snake that enters it by one piece; fires on every entry.
class MRTailCollectable : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;

    Engine::BindableEvent<> _onCollected;
};

// Each frame looks for snake pieces in its box; the first of another colour
// opens it (once per enabled period) and is cut.
class MRColorGate : public Engine::Component {
public:
    static inline Engine::CallbackList<MRTailPiece*> OnCut;

    void OnUpdate() override;
    void Active(MRTailPiece* tailPiece);

    Engine::Ref<MRColorAssetSO> _color;
    Engine::LayerMask _tailMask;
    Engine::Vector3 _size;
    Engine::Ref<Engine::Transform> _startCastPoint;
    Engine::BindableEvent<> _onActive;

private:
    std::array<Engine::Collider*, 2> _colliders{};
};

// Cuts the snake at the piece that runs into it.
class MRObstable : public Engine::Component {
public:
    static inline Engine::CallbackList<MRTailPiece*> OnCollide;

    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Mirelle
