#pragma once
// A rising number for each sale: a label (an IntTextView made from
// _intViewTemplate) appears at _spawnPosition, rises by _animationHeight in
// the first half of _animationTime, shrinks away in the second half, and
// goes back into the pool. New labels are made only while every label is
// busy.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Strova {
class IntTextView;
}

namespace Orvane {

class GemSellText : public Engine::Component {
public:
    static constexpr int kPoolCapacity = 50;

    GemSellText() { _pool.reserve(kPoolCapacity); }

    void Spawn(int value);
    // Back into the pool at once, if the object carries an IntTextView; its
    // animation stops, and a label already pooled is not pooled twice.
    void Release(Engine::SceneObject* object);

    // Labels made from the template so far, and those idle in the pool.
    int labelsMade() const { return labelsMade_; }
    int pooled() const { return static_cast<int>(_pool.size()); }

    Engine::Ref<Engine::Template> _intViewTemplate;
    Engine::Ref<Engine::Transform> _parent;
    Engine::Ref<Engine::Transform> _spawnPosition;
    float _animationTime = 0.5f;
    float _animationHeight = 0.5f;

private:
    Strova::IntTextView* Take();
    void Put(Strova::IntTextView& view);

    std::vector<Engine::Ref<Strova::IntTextView>> _pool;
    int labelsMade_ = 0;
};

}  // namespace Orvane
