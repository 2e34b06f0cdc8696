#pragma once
// Parsing JSON text for every loader: one place that turns each failure of
// the library (syntax, numbers beyond a double, too deep) into a message
// and a byte offset, and that finds where a JSON pointer's value stands in
// the text, for errors found after parsing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::json;

constexpr int kMaxJsonDepth = 256;

struct JsonTextError {
    size_t offset = 0;    // byte offset of the fault in the text
    std::string message;  // without position, e.g. "invalid JSON: ..."
};

// Never throws.
std::optional<Json> ParseJsonText(std::string_view text, JsonTextError& error);

// Same values of the same kinds all the way down, floats by their bits and
// members in order (the library's == takes 1 and 1.0, or 1 and 1u, for equal).
bool IdenticalJson(const Json& a, const Json& b);

// 1-based line and column (in characters) of a byte offset.
struct TextPosition {
    size_t line = 1, column = 1;
};
TextPosition PositionAt(std::string_view text, size_t offset);
// "line:column"
std::string LineColumn(std::string_view text, size_t offset);

// Byte offset of the value at pointer ("" is the whole document; "/a/0")
// in text that parses; nullopt when it is not there.
std::optional<size_t> LocateJsonPointer(std::string_view text, std::string_view pointer);

}  // namespace Engine
