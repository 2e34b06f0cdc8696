#pragma once
// A full collection of unreferenced memory, asked for before heavy loads:
// modules with pools or caches register a release hook, then freed heap
// memory goes back to the system.
#include "engine/core/CallbackList.h"

namespace Engine {

class Memory {
public:
    static void CollectUnreferenced();
    // Hooks run before the heap is trimmed; they free what can be rebuilt.
    static CallbackList<>& releaseHooks();
};

}  // namespace Engine
