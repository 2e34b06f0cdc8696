/*
 * Looks up place and tag through the owning object, and hands routines and enabled changes to
 * RoutineScheduler and Lifecycle.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {

Component::Component() = default;

// Stops the routines started on this component, since the scheduler knows them by this pointer.
Component::~Component() { RoutineScheduler::StopAll(this); }

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

// Returns a reference, so the fallback for a component without an owner has to be static.
const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return owner_ ? owner_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

// Setting the same value again does nothing; the flag is stored first, so Lifecycle already sees
// the new value.
void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Lifecycle::OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
    // A routine needs a running component, as the frame loop only resumes those.
    if (!enabledState_) {
        Log::Warning("Routine couldn't be started because the component " + TypeName() + " on '" +
                     (owner_ ? owner_->name() : name()) + "' is inactive or disabled");
        // No routine was started, so there is no id to give.
        return 0;
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

}  // namespace Engine
