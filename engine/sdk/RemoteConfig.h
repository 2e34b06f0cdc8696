#pragma once
// Remote configuration as the local analytics back end serves it, read from a
// JSON file:
//
//   { "abTestId": "t1", "abVariantId": "B",
//     "configs": { "speed": 1.5, "boss": "dragon", "lives": 3, "hard": true } }
//
// Every member is optional; config values are strings, numbers or booleans.
// A missing file is an empty configuration (one info line). A broken one is
// refused as a whole, with one error naming the file and the line and column
// (or JSON path) of the fault; the configuration is then empty.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class RemoteConfig {
public:
    struct Value {
        enum class Kind { String, Integer, Float, Bool } kind = Kind::String;
        std::string text;  // as the SDK hands it out: strings as they are, numbers and booleans as JSON writes them
        double number = 0;  // Integer, Float, Bool (0 or 1)
    };

    static RemoteConfig LoadFile(const std::string& path, std::string* error = nullptr);
    // `sourceName` starts the error messages.
    static RemoteConfig Parse(std::string_view json, const std::string& sourceName, std::string* error = nullptr);

    const std::string& abTestId() const { return abTestId_; }
    const std::string& abVariantId() const { return abVariantId_; }
    bool empty() const { return values_.empty() && abTestId_.empty() && abVariantId_.empty(); }
    size_t size() const { return values_.size(); }

    const Value* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // The default when the key is missing or its value is not of the kind
    // asked for. Strings that spell a number count as numbers ("1.5", "3"),
    // "true"/"false" and the integers 0/1 as booleans. Ints take only whole
    // values in range.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;

    void Set(std::string key, Value value) { values_[std::move(key)] = std::move(value); }
    void SetAbTest(std::string id, std::string variant) {
        abTestId_ = std::move(id);
        abVariantId_ = std::move(variant);
    }

private:
    std::map<std::string, Value, std::less<>> values_;
    std::string abTestId_, abVariantId_;
};

// Parses the whole text as a number in the C locale's syntax.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace Engine
