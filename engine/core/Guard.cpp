/*
 * Turns a caught exception into one error line holding the hook, the object it ran on while that
 * can still be read, and the exception's text.
 */
#include "engine/core/Guard.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Engine {

void ReportGuardedException(const Object* where, std::string_view hook, std::exception_ptr error,
                            bool whereDied) noexcept {
    std::string what;
    try {
        // An exception_ptr can only be looked into by throwing it again; what does not derive from
        // std::exception has no text to take.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string line;
    try {
        if (where) {
            line = where->TypeName();
            line += '.';
            line += hook;
            // A component is reported under its scene object's name; anything else falls back to
            // its own.
            const SceneObject* owner = nullptr;
            if (auto* c = dynamic_cast<const Component*>(where)) owner = c->sceneObject();
            else owner = dynamic_cast<const SceneObject*>(where);
            line += " on '";
            line += owner ? owner->name() : where->name();
            line += "': ";
        } else {
            line.append(hook).append(whereDied ? " (its object was destroyed during the call): " : ": ");
        }
        line += what;
        Log::Error(line);
    } catch (...) {
        // Out of memory while reporting: nothing sensible left to do.
    }
}

}  // namespace Engine
