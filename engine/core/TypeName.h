#pragma once
// Namespace-qualified type names ("Strova::ScoreService") for messages.
#include <string>
#include <typeinfo>

namespace Engine {

std::string Demangle(const char* mangled);

template <class T>
const std::string& TypeNameOf() {
    static const std::string name = Demangle(typeid(T).name());
    return name;
}

}  // namespace Engine
