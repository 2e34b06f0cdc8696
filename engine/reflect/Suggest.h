#pragma once
// "did you mean" for names an author mistyped: the closest known name by
// edit distance, when it is close enough to be the one meant.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class TypeRegistry;
enum class TypeCategory : uint8_t;

// Levenshtein distance, letters compared without case.
size_t EditDistance(std::string_view a, std::string_view b);

// The known name closest to wrong, or empty when none is near. Qualified
// names ("Engine::Camera") also match by their last part, so "Camra" and
// "Strova::Camra" both find it.
std::string ClosestName(std::string_view wrong, const std::vector<std::string>& known);

// "; did you mean 'X'?" or "".
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known);

class TypeInfo;
// The names of a type's operations, its bases' too, each once.
std::vector<std::string> OperationNames(const TypeInfo& type);

// Names of the registered types of one category, for DidYouMean.
std::vector<std::string> TypeNamesOf(const TypeRegistry& r, TypeCategory category);

}  // namespace Engine
