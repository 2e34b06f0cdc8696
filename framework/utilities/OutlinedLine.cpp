#include "framework/utilities/OutlinedLine.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Strova {

void OutlinedLine::Reset() {
    outline->setPositionCount(0);
    line->setPositionCount(0);
}

void OutlinedLine::SetPosition(int index, const Engine::Vector3& position) {
    const int count = line->positionCount();
    if (index > count) {
        // Raising the count by one would not reach index and would leave a
        // stray point at the origin.
        Engine::Log::Error("OutlinedLine.SetPosition on '" + sceneObject()->name() + "': index " +
                           std::to_string(index) + " is past the " + std::to_string(count) +
                           " points; append points one at a time");
        return;
    }
    if (index == count) {
        line->setPositionCount(count + 1);
        outline->setPositionCount(line->positionCount());
    }
    line->SetPosition(index, position);
    outline->SetPosition(index, position);
}

}  // namespace Strova
