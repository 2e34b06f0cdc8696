/*
 * Runs the registered release hooks first, so that what they free is there for malloc_trim to hand
 * back.
 */
#include "engine/core/Memory.h"

#include <malloc.h>

#include "engine/core/Guard.h"

namespace Engine {

CallbackList<>& Memory::releaseHooks() {
    static auto* hooks = new CallbackList<>();
    return *hooks;
}

void Memory::CollectUnreferenced() {
    Guarded(nullptr, "memory release hook", [] { releaseHooks().Invoke(); });
    malloc_trim(0);
}

}  // namespace Engine
