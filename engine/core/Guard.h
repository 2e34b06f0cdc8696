#pragma once
// Every hook call, listener and routine step runs inside a guard: an exception
// is logged with where it happened and ends only that call.
#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

// "Strova::Foo.OnUpdate on 'Player': <what>". `where` may be null; with
// whereDied the object destroyed itself during the call and is not read.
void ReportGuardedException(const Object* where, std::string_view hook, std::exception_ptr error,
                            bool whereDied = false) noexcept;

template <class F>
bool Guarded(const Object* where, std::string_view hook, F&& f) noexcept {
    // Taken first: the call may destroy `where` before it throws.
    const ObjectHandle handle = where ? where->handle() : ObjectHandle{};
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        const bool died = where && !ObjectSlots::IsAlive(handle);
        ReportGuardedException(died ? nullptr : where, hook, std::current_exception(), died);
        return false;
    }
}

}  // namespace Engine
