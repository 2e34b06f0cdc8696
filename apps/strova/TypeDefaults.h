#pragma once
// The default value of each field of a registered type, as a file writes
// it: what `strova types` and `strova schema` show.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeRegistry.h"

namespace StrovaCli {

// By field name; empty when the type cannot be made (abstract, enum, or a
// constructor that throws: its own fault, not a reason to stop listing).
std::map<std::string, nlohmann::json> FieldDefaults(const Engine::TypeRegistry& r, const Engine::TypeInfo& t);

}  // namespace StrovaCli
