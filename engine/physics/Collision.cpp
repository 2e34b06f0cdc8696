/*
 * Provides the lookups on collision and ray hit data that need the full collider type, each with a
 * defined answer when no collider is set.
 */
#include "engine/physics/Collision.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace Engine {

const std::string& Collision::tag() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string untagged = "Untagged";
    return collider ? collider->tag() : untagged;
}

ContactPoint Collision::GetContact(int index) const {
    // The bound is contactCount, not the array's capacity: with 2 contacts, index 2 throws
    // although the array has 4 slots.
    if (index < 0 || index >= contactCount)
        throw std::out_of_range("Collision::GetContact(" + std::to_string(index) + "): the collision has " +
                                std::to_string(contactCount) + " contacts");
    return contacts[static_cast<size_t>(index)];
}

SceneObject* RaycastHit::sceneObject() const { return collider ? collider->sceneObject() : nullptr; }

}  // namespace Engine
