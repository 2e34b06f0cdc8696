/*
 * Tests a list of level comparisons and answers with one of two events.
 */
#include "framework/flow/ConditionalLevelExecuter.h"

#include "framework/flow/LevelService.h"

namespace Hollin {

bool ConditionalLevelExecuter::ComparationSet::Check() const {
    const int level = levelService->CurrentLevel();
    switch (function) {
        case ComparationFunction::EQUALS: return level == valueToCompare;
        case ComparationFunction::LESS: return level < valueToCompare;
        case ComparationFunction::GREATE: return level > valueToCompare;
    }
    // Reached only by a function value outside the three enumerators, which then counts as a
    // failed comparison.
    return false;
}

void ConditionalLevelExecuter::Run() {
    for (const ComparationSet& c : _comparations) {
        if (!c.Check()) {
            _onFail.Invoke();
            return;
        }
    }
    // An empty list also ends here, so having no comparisons counts as success.
    _onExecute.Invoke();
}

}  // namespace Hollin
