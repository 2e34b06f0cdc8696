#pragma once
// Shows something once per installation: the first enabling invokes onShow
// and marks key in the preferences store; every later enabling destroys the
// scene object instead, until ResetKey().
#include <string>

#include "engine/core/Component.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

class OneShotAction : public Engine::Component {
public:
    void OnEnable() override;
    void ResetKey();

    // Editor-set; key is required.
    std::string key;
    WiredEvent onShow;
};

}  // namespace Strova
