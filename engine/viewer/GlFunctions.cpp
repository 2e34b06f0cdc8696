/*
 * Defines the function pointers that the header lists, all null at first, and fills them by name,
 * stopping at the first one the lookup cannot find.
 */
#include "engine/viewer/GlFunctions.h"

#include <string>

namespace Engine::gl {

#define STROVA_GL_DEFINE(type, name) type name = nullptr;
STROVA_GL_FUNCTIONS(STROVA_GL_DEFINE)
#undef STROVA_GL_DEFINE

bool Load(void* (*lookup)(const char* name), const char** missing) {
// Pointers set before a failure keep their values.
#define STROVA_GL_LOAD(type, name)                                  \
    name = reinterpret_cast<type>(lookup("gl" #name));              \
    if (!name) {                                                    \
        if (missing) *missing = "gl" #name;                         \
        return false;                                               \
    }
    STROVA_GL_FUNCTIONS(STROVA_GL_LOAD)
#undef STROVA_GL_LOAD
    return true;
}

}  // namespace Engine::gl
