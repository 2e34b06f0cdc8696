#pragma once
// Display set-up when a scene starts: rendering quality by graphics memory,
// target frame rate, a reduced screen resolution.
#include "engine/core/Component.h"

namespace Strova {

// Lowers the quality level on devices with little graphics memory, once per run.
class QualityHelper : public Engine::Component {
public:
    void OnCreate() override;

    static inline bool QualitySetted = false;
};

class SetFramerateTarget : public Engine::Component {
public:
    void OnCreate() override;

    int frameTarget = 60;
};

struct ResolutionSet {
    bool use = false;
    // A fraction of the current size.
    float resolutionPercentage = 1.0f;
};

class SetResolution : public Engine::Component {
public:
    // Only the android set is consulted on this platform.
    void OnCreate() override;

    ResolutionSet iosResolutionSet;
    ResolutionSet androidResolutionSet;
};

}  // namespace Strova
