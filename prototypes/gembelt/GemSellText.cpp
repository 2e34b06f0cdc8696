#include "prototypes/gembelt/GemSellText.h"

#include <stdexcept>

#include "engine/tween/Tween.h"
#include "framework/presentation/HudViews.h"

namespace Orvane {

Strova::IntTextView* GemSellText::Take() {
    // Labels destroyed while idle (a scene change, a script) are skipped.
    while (!_pool.empty()) {
        Strova::IntTextView* view = _pool.back().Get();
        _pool.pop_back();
        if (view) return view;
    }
    Engine::SceneObject* copy = Engine::Instantiate(*_intViewTemplate, _parent.Get());
    auto* view = copy ? copy->GetComponent<Strova::IntTextView>() : nullptr;
    if (!view) throw std::invalid_argument("GemSellText '" + sceneObject()->name() + "': the label template has no IntTextView");
    ++labelsMade_;
    return view;
}

void GemSellText::Put(Strova::IntTextView& view) {
    view.sceneObject()->SetActive(false);
    _pool.emplace_back(&view);
}

void GemSellText::Spawn(int value) {
    Strova::IntTextView* view = Take();
    Engine::Transform* t = view->transform();
    const Engine::Transform& at = *_spawnPosition;
    t->SetPositionAndRotation(at.position(), at.rotation());
    t->setLocalScale(Engine::Vector3::one);
    view->sceneObject()->SetActive(true);
    view->SetText(value);

    const float half = _animationTime * 0.5f;
    // The tween dies with the label's transform, so the view is alive when it completes.
    Engine::Sequence::Create()
        .Append(Engine::Tween::Move(t, Engine::Vector3(0, _animationHeight, 0), half).SetRelative())
        .Append(Engine::Tween::Scale(t, Engine::Vector3::zero, half))
        .SetTarget(t)
        .OnComplete(
            [this, view] { Put(*view); },
            this);
}

void GemSellText::Release(Engine::SceneObject* object) {
    if (!object) return;
    auto* view = object->GetComponent<Strova::IntTextView>();
    if (!view) return;
    // A label released while it rises would otherwise be pooled again when
    // its animation ends, and two later sales would share it.
    Engine::Tween::KillTweensOf(view->transform());
    for (const auto& pooled : _pool)
        if (pooled == view) return;
    Put(*view);
}

}  // namespace Orvane
