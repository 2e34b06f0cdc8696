/*
 * Counts sales as they are reported and, each frame, times how long every live gem has stayed near
 * one spot. The watches run parallel to the spawner's list, one per index, and grow with it. Sales
 * and the stuck flag together decide the outcome, which is published with the counts at the end of
 * each update. The bin counts and destroys the gems that reach it.
 */
#include "prototypes/gembelt/GemBeltMonitor.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/RunStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "prototypes/gembelt/Gem.h"
#include "prototypes/gembelt/GemSellText.h"

namespace Orvane {

namespace {
// Closer than this to where it was counts as standing (a gem rocking in a
// gap between rollers still stands).
constexpr float kMoveThreshold = 0.1f;
}  // namespace

void GemBeltMonitor::CountSold(int value) {
    // Both figures change before either event fires, so a listener that reads the other one
    // already sees this sale.
    ++sold_;
    total_ += value;
    _onSoldChanged.Invoke(sold_);
    _onTotalChanged.Invoke(total_);
}

const char* GemBeltMonitor::outcome() const {
    // Sales are tested first, so a run that reaches its goal reports ALL_SOLD even if a gem stood
    // still earlier.
    if (sold_ >= _gemsToSell) return "ALL_SOLD";
    return stuck_ ? "STUCK" : "PLAYING";
}

void GemBeltMonitor::OnUpdate() {
    const auto& gems = _spawner->spawned();
    // A new watch starts absurdly far away, so the gem's first check counts as movement and
    // records its real position.
    if (watches_.size() < gems.size()) watches_.resize(gems.size(), Watch{Engine::Vector3(1e30f, 0, 0), 0});
    const float dt = Engine::Time::deltaTime();
    for (size_t i = 0; i < gems.size(); ++i) {
        const Gem* gem = gems[i].Get();
        // Destroyed or inactive gems are skipped but keep their slot, so the later indices still
        // line up.
        if (!gem || !gem->sceneObject()->activeInHierarchy()) continue;
        Watch& w = watches_[i];
        const Engine::Vector3 p = gem->transform()->position();
        // The stored position moves only when the threshold is passed, so slow drift adds up: at
        // 0.04 a frame the third frame reaches 0.12 and resets the timer. Squares are compared to
        // avoid a root.
        if ((p - w.at).sqrMagnitude() > kMoveThreshold * kMoveThreshold) {
            w.at = p;
            w.still = 0;
        } else if ((w.still += dt) >= _stuckSeconds && sold_ < _gemsToSell) {
            // Nothing clears this flag, so a gem that starts rolling again does not undo it.
            stuck_ = true;
        }
    }
    Publish();
}

void GemBeltMonitor::Publish() const {
    Engine::RunStats::SetText("outcome", outcome());
    Engine::RunStats::Set("spawned", static_cast<double>(_spawner->spawned().size()));
    Engine::RunStats::Set("sold", sold_);
    Engine::RunStats::Set("value", total_);
    if (const GemSellText* text = _sellText.Get()) Engine::RunStats::Set("labels", text->labelsMade());
    if (const Engine::Camera* camera = _camera.Get()) Engine::RunStats::Set("fov", camera->fieldOfView);
}

void GemBin::OnTriggerEnter(Engine::Collider& other) {
    Gem* gem = GemOf(other);
    // A gem already being destroyed can still enter, for instance with a second collider; without
    // this test it would be counted twice.
    if (!gem || gem->sceneObject()->IsDestroying()) return;
    ++collected_;
    Engine::Lifecycle::Destroy(gem->sceneObject());
}

}  // namespace Orvane
