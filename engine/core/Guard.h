#pragma once
// Every hook call, listener and routine step runs inside a guard: an exception
// is logged with where it happened and ends only that call.
#include <exception>
#include <string_view>
#include <utility>

namespace Engine {

class Object;

// "Strova::Foo.OnUpdate on 'Player': <what>"
void ReportGuardedException(const Object* where, std::string_view hook, std::exception_ptr error) noexcept;

template <class F>
bool Guarded(const Object* where, std::string_view hook, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        ReportGuardedException(where, hook, std::current_exception());
        return false;
    }
}

}  // namespace Engine
