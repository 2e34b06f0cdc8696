#pragma once
// The colour snake: a head piece, an ordered tail of pieces that follow it and
// a tail tip at the end. Colours are assets compared by identity; a new colour
// enters at the head and reaches one piece further with every pickup of it.
// Gates and obstacles cut the tail; pieces cut off get a rigid body and an
// impulse and tumble away, staying in the scene.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Renderer;
}

namespace Mirelle {

class MRColorAssetSO : public Engine::DataAsset {
public:
    const Engine::Color& Color() const { return _color; }
    void SetColor(const Engine::Color& c) { _color = c; }

    Engine::Color _color = Engine::Color::white;
};

class MRTailPiece : public Engine::Component {
public:
    // The material colour every piece writes; interned on first use of the type.
    static inline const int COLOR_BASE = Engine::Material::PropertyToID("_BaseColor");

    // Shows col on the own material instance of every renderer.
    void SetColor(const Engine::Color& col);
    void Tint(MRColorAssetSO* colorAsset);
    // Shows the mix from the current asset's colour towards colorAsset's and
    // takes colorAsset as the piece's colour.
    void Blend(MRColorAssetSO* colorAsset);

    MRColorAssetSO* Color() const { return _color.Get(); }
    void SetColorAsset(MRColorAssetSO* c) { _color = c; }

    std::vector<Engine::Ref<Engine::Renderer>> _renderer;
    float _blendFactor = 0.75f;
    Engine::Ref<MRColorAssetSO> _color;

    // The scale punch of the last grow wave that reached this piece.
    Engine::Tween scalePunch;
};

class MRSnake : public Engine::Component {
public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void Grow();
    void CreatePiece();
    void Tint(MRColorAssetSO* _colorAsset);
    void OnCut(MRTailPiece* obj);
    void RemovePieces(int index);

    const std::vector<Engine::Ref<MRTailPiece>>& Tail() const { return _tailPieces; }
    MRTailPiece* Head() const { return _head.Get(); }
    MRTailPiece* TailTip() const { return _tail.Get(); }
    float TailPieceDistance() const { return _tailDistance; }

    Engine::Ref<Engine::Template> _tailPieceTemplate;
    Engine::Ref<MRTailPiece> _head;
    Engine::Ref<MRTailPiece> _tail;
    int _initialAmount = 5;
    float _tailDistance = 0.5f;
    float _cutForce = 10;
    Engine::BindableEvent<> _onCutHead;

private:
    int IndexOf(const MRTailPiece* piece) const;

    // Front (next to the head) first; the pieces are scene objects of their own.
    std::vector<Engine::Ref<MRTailPiece>> _tailPieces;
};

// Each physics step the tail follows the head, piece by piece.
class MRTailMovement : public Engine::Component {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;

    float _speed = 10;

private:
    void MoveAfter(Engine::Transform& current, const Engine::Transform& next, float step) const;

    Engine::Ref<MRSnake> _snake;
};

}  // namespace Mirelle
