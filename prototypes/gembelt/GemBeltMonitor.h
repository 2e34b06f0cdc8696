#pragma once
// The run's bookkeeping, outside the belt's own rules: sales counted through
// the sell station's binding, their total, and whether a gem on the belt has
// stood still for _stuckSeconds. It publishes the outcome ("ALL_SOLD" once
// _gemsToSell gems are sold, "STUCK" when a gem stands, "PLAYING" before)
// and its counts as run stats: spawned, sold, value, labels (sale labels
// made) and fov. GemBin takes sold gems off the end of the belt.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/WiredEvents.h"

namespace Engine {
class Camera;
class Collider;
}  // namespace Engine

namespace Orvane {

class GemSellText;
class GemSpawner;

class GemBeltMonitor : public Engine::Component {
public:
    void OnStart() override { Publish(); }
    void OnUpdate() override;
    void CountSold(int value);

    int sold() const { return sold_; }
    int totalValue() const { return total_; }
    bool stuck() const { return stuck_; }
    const char* outcome() const;

    Engine::Ref<GemSpawner> _spawner;
    Engine::Ref<GemSellText> _sellText;
    Engine::Ref<Engine::Camera> _camera;
    int _gemsToSell = 10;
    float _stuckSeconds = 5;
    Strova::IntWiredEvent _onSoldChanged;
    Strova::IntWiredEvent _onTotalChanged;

private:
    struct Watch {
        Engine::Vector3 at;
        float still = 0;
    };
    void Publish() const;

    std::vector<Watch> watches_;
    int sold_ = 0;
    int total_ = 0;
    bool stuck_ = false;
};

class GemBin : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    int collected() const { return collected_; }

private:
    int collected_ = 0;
};

}  // namespace Orvane
