/*
 * Turns a JSON text into a set of typed values and converts them when they are asked for. LoadFile
 * reads a file and hands its bytes to Parse, which fills a local configuration and returns it only
 * when no known member is faulty; a fault returns a new empty one instead. Each value is stored
 * both as text and, unless it is a string, as a number. The getters look the value up with Find
 * and choose the form by its kind, using ParseNumber for strings that spell a number.
 */
#include "engine/sdk/RemoteConfig.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/JsonText.h"

namespace Engine {

namespace {

std::string KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: return "nothing";
        // Signed, unsigned and floating-point numbers all end here.
        default: return "a number";
    }
}

// JSON pointer escaping: '~' as "~0", '/' as "~1".
std::string PointerPart(const std::string& key) {
    // One pass over the key, so the '~' written for a '/' is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// "line 3, column 7" of a byte offset.
std::string TextPlace(std::string_view text, size_t offset) {
    const TextPosition p = PositionAt(text, offset);
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

}  // namespace

// Surrounding white space is dropped and one leading '+' is removed, because from_chars does not
// accept a plus sign. " +1.5 " gives 1.5; "+-1" keeps its plus and is refused.
std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // One sign only: "+-1" is not a number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so `end` must reach the end of the
    // text: "3px" is refused though 3 was read. It reports "1e999" as out of range through `ec`,
    // but reads "inf" and "nan", which only isfinite turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RemoteConfig RemoteConfig::Parse(std::string_view text, const std::string& sourceName, std::string* error) {
    // Returns a new object, so members already stored in `config` before the fault are discarded
    // with it.
    auto fail = [&](const std::string& where, const std::string& what) {
        const std::string message = sourceName + ": " + where + ": " + what + "; remote configuration is empty";
        Log::Error(message);
        if (error) *error = message;
        return RemoteConfig{};
    };
    JsonTextError parseError;
    std::optional<Json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        std::string_view what = parseError.message;
        // The prefix is 14 characters long. `what` is a view into parseError.message, so it is
        // copied to a string for `fail`.
        if (what.rfind("invalid JSON: ", 0) == 0) what.remove_prefix(14);
        return fail(TextPlace(text, parseError.offset), std::string(what));
    }
    const Json& doc = *parsed;
    if (!doc.is_object()) return fail("/", "expected an object, got " + KindName(doc));

    RemoteConfig config;
    for (const auto& [key, value] : doc.items()) {
        if (key == "abTestId" || key == "abVariantId") {
            // The key is one of two fixed names here, neither with '~' or '/', so it needs no
            // PointerPart.
            if (!value.is_string()) return fail("/" + key, "expected a string, got " + KindName(value));
            (key == "abTestId" ? config.abTestId_ : config.abVariantId_) = value.get<std::string>();
        } else if (key == "configs") {
            if (!value.is_object()) return fail("/configs", "expected an object, got " + KindName(value));
            for (const auto& [name, v] : value.items()) {
                Value entry;
                if (v.is_string()) {
                    entry.text = v.get<std::string>();
                } else if (v.is_boolean()) {
                    entry.kind = Value::Kind::Bool;
                    // `number` serves GetBool and `text` serves GetString.
                    entry.number = v.get<bool>() ? 1 : 0;
                    entry.text = v.get<bool>() ? "true" : "false";
                } else if (v.is_number()) {
                    // The way the number is written decides: 1 is an Integer and 1.0 a Float, and
                    // GetBool accepts only the first.
                    entry.kind = v.is_number_float() ? Value::Kind::Float : Value::Kind::Integer;
                    // Whole numbers beyond 2^53 are rounded here, while `text` keeps the digits:
                    // 9007199254740993 is held as 9007199254740992.
                    entry.number = v.get<double>();
                    entry.text = v.dump();
                } else {
                    return fail("/configs/" + PointerPart(name),
                                "expected a string, number or boolean, got " + KindName(v));
                }
                config.values_[name] = std::move(entry);
            }
        } else {
            // An unknown member is not a fault, so a file with additional members still loads.
            Log::Warning(sourceName + ": /" + PointerPart(key) +
                         ": unknown member ignored (expected abTestId, abVariantId or configs)");
        }
    }
    return config;
}

RemoteConfig RemoteConfig::LoadFile(const std::string& path, std::string* error) {
    std::error_code ec;
    // A missing file is no error, so *error is left untouched.
    if (!std::filesystem::exists(path, ec)) {
        Log::Info("remote configuration file '" + path + "' not found; remote configuration is empty");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file puts `text`, not `in`, into a failed state, so it passes the check below and
    // reaches Parse as an empty text.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        const std::string message = path + ": cannot be read; remote configuration is empty";
        Log::Error(message);
        if (error) *error = message;
        return {};
    }
    return Parse(text.str(), path, error);
}

const RemoteConfig::Value* RemoteConfig::Find(std::string_view key) const {
    // The map's std::less<> compares keys with a string_view directly, so no temporary string is
    // built. The pointer returned refers into the map and stays valid when other keys are set.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Every kind has a text, so the default is used only for a missing key: the number 1.5 gives "1.5"
// and true gives "true".
std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    return v ? v->text : std::string(defaultValue);
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    // A boolean is not taken as 0 or 1, although `number` holds that.
    if (!v || v->kind == Value::Kind::Bool) return defaultValue;
    if (v->kind != Value::Kind::String) return static_cast<float>(v->number);
    const auto n = ParseNumber(v->text);
    return n ? static_cast<float>(*n) : defaultValue;
}

static int GetWhole(std::optional<double> n, int defaultValue) {
    // The range is checked before the cast, since casting a double that does not fit an int is
    // undefined. NaN differs from its own floor and so gives the default too. 3.0 gives 3; 2.5 and
    // 3000000000 give the default.
    if (!n || *n != std::floor(*n) || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*n);
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    if (!v || v->kind == Value::Kind::Bool) return defaultValue;
    return GetWhole(v->kind == Value::Kind::String ? ParseNumber(v->text) : std::optional<double>(v->number),
                    defaultValue);
}

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (v->kind == Value::Kind::Bool) return v->number != 0;
    // Other integers, such as 2, are not taken as true.
    if (v->kind == Value::Kind::Integer) return v->number == 1 ? true : v->number == 0 ? false : defaultValue;
    // The match is exact: "True" and "1" give the default.
    if (v->kind == Value::Kind::String) return v->text == "true" ? true : v->text == "false" ? false : defaultValue;
    return defaultValue;
}

}  // namespace Engine
