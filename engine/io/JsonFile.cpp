/*
 * Loads JSON under a size limit and turns failures into one-line messages that begin with the file
 * name. ReadJsonFile passes the bytes it read to ParseJson; both append to the caller's error list
 * and return nullopt on failure. The remaining functions build message text, searching the JSON
 * source for a pointer when a line and column are wanted.
 */
#include "engine/io/JsonFile.h"

#include "engine/core/FileBytes.h"
#include "engine/reflect/ValueType.h"

namespace Engine {

std::string FileError(std::string_view file, std::string_view jsonPath, std::string_view message) {
    std::string s(file);
    s += ": ";
    if (!jsonPath.empty()) s.append(jsonPath).append(": ");
    s.append(message);
    return s;
}

std::string FileError(const std::filesystem::path& path, std::string_view file, const ReadError& error) {
    if (error.locate) {
        std::string text;
        std::error_code ec;
        ReadFileBytes(path, text, ec, kMaxJsonFileBytes);
        // The read status is ignored on purpose of the fallback below: a pointer that cannot be
        // located still yields a message, just without line and column.
        if (const auto at = LocateJsonPointer(text, error.path))
            return FileError(std::string(file) + ":" + LineColumn(text, *at), error.path, error.message);
    }
    return FileError(file, error.path, error.message);
}

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::vector<std::string>& errors) {
    JsonTextError error;
    if (auto doc = ParseJsonText(text, error)) return doc;
    errors.push_back(std::string(file) + ":" + LineColumn(text, error.offset) + ": " + error.message);
    return std::nullopt;
}

std::string FileAt(std::string_view file, std::string_view text, std::string_view pointer) {
    // Drops the last segment each round: "/a/b" is tried as "/a/b", "/a", then "". A non-empty
    // pointer must start with '/', or it would never get shorter.
    for (std::string_view p = pointer;; p = p.substr(0, p.rfind('/'))) {
        if (const auto at = LocateJsonPointer(text, p)) return std::string(file) + ":" + LineColumn(text, *at);
        if (p.empty()) return std::string(file);
    }
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string_view file,
                                 std::vector<std::string>& errors, std::string* textOut) {
    std::string text;
    std::error_code ec;
    switch (ReadFileBytes(path, text, ec, kMaxJsonFileBytes)) {
        case FileReadStatus::Ok: break;
        case FileReadStatus::Missing: errors.push_back(FileError(file, {}, "file not found")); return std::nullopt;
        case FileReadStatus::NotRegular:
            errors.push_back(FileError(file, {}, ec ? "cannot read the file size: " + ec.message() : "not a regular file"));
            return std::nullopt;
        case FileReadStatus::TooLarge:
            // The shift by 20 turns bytes into MiB, so the limit prints as 64.
            errors.push_back(FileError(file, {}, "larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB"));
            return std::nullopt;
        case FileReadStatus::CannotOpen:
        case FileReadStatus::ReadFailed: errors.push_back(FileError(file, {}, "cannot read the file")); return std::nullopt;
    }
    auto doc = ParseJson(text, file, errors);
    // Moved only after parsing, which still views text. Callers get the text even when parsing
    // fails, but not when reading fails.
    if (textOut) *textOut = std::move(text);
    return doc;
}

}  // namespace Engine
