#pragma once
// Runs one of two bindable events depending on the current level number.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"

namespace Strova {
class LevelServiceSO;
}

namespace Hollin {

class ConditionalLevelExecuter : public Engine::Component {
public:
    enum class ComparationFunction : int32_t { EQUALS = 0, LESS = 1, GREATE = 2 };

    struct ComparationSet {
        ComparationFunction function = ComparationFunction::EQUALS;
        int valueToCompare = 0;
        Engine::Ref<Strova::LevelServiceSO> levelService;
        // Whether the current level satisfies the comparison.
        bool Check() const;
    };

    void OnEnable() override {
        if (_autoTry) Run();
    }
    // _onFail at the first failing comparison, else _onExecute.
    void Run();

    std::vector<ComparationSet> _comparations;
    bool _autoTry = true;
    Engine::BindableEvent<> _onExecute;
    Engine::BindableEvent<> _onFail;
};

}  // namespace Hollin
