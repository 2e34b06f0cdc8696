#include "prototypes/snake/MRSnake.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Lifecycle.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "prototypes/snake/MRCourse.h"

namespace Mirelle {

using Engine::Vector3;

namespace {
// A colour argument from a binding or a pickup may be empty: that is a
// missing reference, which ends the step, never a null dereference.
MRColorAssetSO& Required(MRColorAssetSO* c) {
    if (!c) throw Engine::MissingReferenceError("Mirelle::MRColorAssetSO");
    return *c;
}
}  // namespace

// Pieces.

void MRTailPiece::SetColor(const Engine::Color& col) {
    for (const auto& r : _renderer) r->material()->SetColor(COLOR_BASE, col);
}

void MRTailPiece::Tint(MRColorAssetSO* colorAsset) {
    SetColor(Required(colorAsset).Color());
    _color = colorAsset;
}

void MRTailPiece::Blend(MRColorAssetSO* colorAsset) {
    // From the colour the piece counts as, not the mix it may show now.
    const float t = Engine::Mathf::Clamp01(_blendFactor);
    const Engine::Color from = _color->Color();
    const Engine::Color to = Required(colorAsset).Color();
    SetColor(Engine::Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                   from.a + (to.a - from.a) * t));
    _color = colorAsset;
}

// The snake.

void MRSnake::OnCreate() {
    MRColorGate::OnCut.Add(this, &MRSnake::OnCut);
    MRObstable::OnCollide.Add(this, &MRSnake::OnCut);
}

void MRSnake::OnDestroy() {
    MRColorGate::OnCut.Remove(this, &MRSnake::OnCut);
    MRObstable::OnCollide.Remove(this, &MRSnake::OnCut);
}

void MRSnake::OnStart() {
    _tail->transform()->SetParent(nullptr, true);
    for (int i = 0; i < _initialAmount; ++i) CreatePiece();
}

void MRSnake::CreatePiece() {
    const Engine::Transform* anchor = _tailPieces.empty() ? _head->transform() : _tailPieces.back()->transform();
    Vector3 p = anchor->position() + Vector3(0, 0, -1) * _tailDistance;
    p.y = 0.5f;
    Engine::SceneObject* copy = Engine::Instantiate(*_tailPieceTemplate, p, Engine::Quaternion::identity, nullptr);
    auto* piece = copy ? copy->GetComponent<MRTailPiece>() : nullptr;
    if (!piece) {
        if (copy) Engine::DestroyImmediate(copy);
        throw std::runtime_error("MRSnake: the tail piece template '" + _tailPieceTemplate->name() +
                                 "' has no Mirelle::MRTailPiece");
    }
    _tailPieces.emplace_back(piece);
    _tail->transform()->setPosition(p + Vector3(0, 0, -1) * _tailDistance);
}

void MRSnake::Grow() {
    CreatePiece();
    // A wave down the tail; pieces still punching from an earlier wave keep
    // their punch and take no place in this one's delays.
    float delay = 0;
    for (const auto& ref : _tailPieces) {
        MRTailPiece& piece = *ref;
        if (piece.scalePunch.IsActive()) continue;
        Engine::Transform* t = piece.transform();
        piece.scalePunch = Engine::Tween::PunchScale(t, Vector3(0.5f, 0.5f, 0.5f), 0.25f, 10, 1)
                               .SetDelay(delay)
                               .OnComplete([t] { t->setLocalScale(Vector3::one); }, t);
        delay += 0.1f;
    }
}

void MRSnake::Tint(MRColorAssetSO* c) {
    Required(c);
    MRTailPiece& head = *_head;
    if (!head.Color()) {
        head.Tint(c);
        for (const auto& piece : _tailPieces) piece->Tint(c);
        _tail->Tint(c);
        return;
    }
    head.Tint(c);
    if (_tailPieces.empty()) {
        // The tip is the piece behind the head: it takes c the way a piece would.
        MRTailPiece& tip = *_tail;
        if (!tip.Color() || tip.Color() == c) tip.Tint(c);
        else tip.Blend(c);
        return;
    }
    for (size_t i = 0; i < _tailPieces.size(); ++i) {
        MRTailPiece& piece = *_tailPieces[i];
        if (piece.Color() == c) {
            piece.Tint(c);  // the pure colour replaces a mix
            continue;
        }
        if (!piece.Color()) {
            piece.Tint(c);
            return;
        }
        piece.Blend(c);
        if (i + 1 == _tailPieces.size()) _tail->Blend(piece.Color());
        return;
    }
    _tail->Tint(_tailPieces.back()->Color());
}

int MRSnake::IndexOf(const MRTailPiece* piece) const {
    for (size_t i = 0; i < _tailPieces.size(); ++i)
        if (_tailPieces[i] == piece) return static_cast<int>(i);
    return -1;
}

void MRSnake::OnCut(MRTailPiece* obj) {
    if (!obj) return;
    if (_head == obj) {
        RemovePieces(0);
        setEnabled(false);
        _onCutHead.Invoke();
        return;
    }
    const int index = IndexOf(obj);
    if (index < 0) return;  // the tip, a piece cut off before, another snake's
    if (MRColorAssetSO* headColor = _head->Color()) {
        _tail->Tint(headColor);
        if (index >= 1) _tailPieces[static_cast<size_t>(index - 1)]->Tint(headColor);
    }
    RemovePieces(index);
}

void MRSnake::RemovePieces(int index) {
    if (index < 0 || index >= static_cast<int>(_tailPieces.size())) return;
    for (size_t i = static_cast<size_t>(index); i < _tailPieces.size(); ++i) {
        if (!_tailPieces[i]) continue;  // destroyed by something else: nothing to throw
        auto* body = _tailPieces[i]->sceneObject()->AddComponent<Engine::RigidBody>();
        const Engine::Vector2 r = Engine::Random::insideUnitCircle();
        body->AddForce(Vector3(r.x * _cutForce, _cutForce, 0), Engine::ForceMode::Impulse);
    }
    _tailPieces.erase(_tailPieces.begin() + index, _tailPieces.end());
}

// Following.

void MRTailMovement::OnCreate() { _snake = GetComponent<MRSnake>(); }

void MRTailMovement::MoveAfter(Engine::Transform& current, const Engine::Transform& next, float step) const {
    const Vector3 from = current.position();
    const Vector3 to = next.position();
    const Vector3 dir = (to - from).normalized();  // zero within 1e-5
    const Vector3 target = to - dir * _snake->TailPieceDistance();
    Vector3 moved = Vector3::MoveTowards(from, target, step);
    moved.y = from.y;  // pieces keep their height
    current.SetPositionAndRotation(moved, Engine::Quaternion::LookRotation(dir));
}

void MRTailMovement::OnPhysicsStep() {
    MRSnake& snake = *_snake;
    const float step = _speed * Engine::Time::fixedDeltaTime();
    const auto& tail = snake.Tail();
    Engine::Transform& tip = *snake.TailTip()->transform();
    if (tail.empty()) {
        MoveAfter(tip, *snake.Head()->transform(), step);
        return;
    }
    // Piece 0 first, then from the back: every other piece follows where its
    // leader was in the previous step.
    MoveAfter(*tail[0]->transform(), *snake.Head()->transform(), step);
    for (size_t i = tail.size() - 1; i >= 1; --i) MoveAfter(*tail[i]->transform(), *tail[i - 1]->transform(), step);
    MoveAfter(tip, *tail.back()->transform(), step);
}

}  // namespace Mirelle
