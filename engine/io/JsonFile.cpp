#include "engine/io/JsonFile.h"

#include <fstream>
#include <sstream>

namespace Engine {

std::string FileError(std::string_view file, std::string_view jsonPath, std::string_view message) {
    std::string s(file);
    s += ": ";
    if (!jsonPath.empty()) s.append(jsonPath).append(": ");
    s.append(message);
    return s;
}

namespace {

// The parser quotes what it last read, which may be any bytes.
std::string Printable(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AtPosition(std::string_view text, size_t offset, std::string_view file) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // columns count characters, not UTF-8 continuation bytes
        }
    }
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The offset where nesting first goes deeper than the limit, or npos.
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::vector<std::string>& errors) {
    if (const size_t at = TooDeepAt(text); at != std::string_view::npos) {
        errors.push_back(AtPosition(text, at, file) + "nesting deeper than " + std::to_string(kMaxJsonDepth) +
                         " levels");
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's text is "[json.exception.parse_error.N] parse error at line L, column C: what".
        std::string what = e.what();
        if (const size_t colon = what.find(": "); what.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            what = what.substr(colon + 2);
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        errors.push_back(AtPosition(text, offset, file) + "invalid JSON: " + Printable(what));
    } catch (const std::exception& e) {
        errors.push_back(FileError(file, {}, std::string("invalid JSON: ") + e.what()));
    }
    return std::nullopt;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string_view file,
                                 std::vector<std::string>& errors) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        errors.push_back(FileError(file, {}, std::filesystem::exists(path, ec) ? "not a regular file"
                                                                               : "file not found"));
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxJsonFileBytes) {
        errors.push_back(FileError(file, {}, ec ? "cannot read the file size: " + ec.message()
                                                : "larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB"));
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        errors.push_back(FileError(file, {}, "cannot read the file"));
        return std::nullopt;
    }
    const std::string text = buffer.str();
    return ParseJson(text, file, errors);
}

}  // namespace Engine
