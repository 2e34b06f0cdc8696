#pragma once
// Reading a JSON document from a file or text, safely: a size limit, a
// nesting limit (the parser itself has none, and our readers recurse), and
// syntax errors and numbers beyond a double with line and column.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/JsonText.h"

namespace Engine {
constexpr size_t kMaxJsonFileBytes = 64u << 20;

// "file: message", or "file: /json/path: message".
std::string FileError(std::string_view file, std::string_view jsonPath, std::string_view message);

// file names the text in messages. Appends errors and returns nullopt when
// the text is not a document we accept.
struct ReadError;
// FileError for an error found while reading a document; the file at path
// is read again for the line and column of an error that wants them.
std::string FileError(const std::filesystem::path& path, std::string_view file, const ReadError& error);

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::vector<std::string>& errors);
// text, when given, receives what was read.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string_view file,
                                 std::vector<std::string>& errors, std::string* text = nullptr);

// "file:line:column" of the value at pointer in text, or of the nearest
// value around it that is there (a missing key's object); "file" when none is.
std::string FileAt(std::string_view file, std::string_view text, std::string_view pointer);

}  // namespace Engine
