// Readers for every field kind, and the binding reader. Every message says
// what was expected and what was found, at the JSON path of the value.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Suggest.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name. The "?" after it is reached only by a value outside the listed enumerators, such
// as one made by a cast.
const char* ToString(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "integer";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Enum: return "enum";
        case ValueKind::Vector2: return "vector2";
        case ValueKind::Vector3: return "vector3";
        case ValueKind::Vector4: return "vector4";
        case ValueKind::Vector2Int: return "vector2int";
        case ValueKind::Vector3Int: return "vector3int";
        case ValueKind::Quaternion: return "quaternion";
        case ValueKind::Color: return "color";
        case ValueKind::LayerMask: return "layer mask";
        case ValueKind::Curve: return "curve";
        case ValueKind::Record: return "record";
        case ValueKind::List: return "list";
        case ValueKind::Array: return "array";
        case ValueKind::Reference: return "reference";
        case ValueKind::Event: return "event";
    }
    return "?";
}

// These words end up in messages: DescribeArg falls back to them for the plain kinds, while enums
// and references are described by their type instead.
const char* ToString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Enum: return "enum";
        case ArgKind::Reference: return "reference";
        case ArgKind::Unsupported: return "unsupported";
    }
    return "?";
}

// ---------------------------------------------------------------- context

void ReadContext::Push(std::string_view key) {
    // The length before the new segment is recorded first, so the path can be cut back to this
    // point. It has to be taken before the slash is added, or the slash would stay behind.
    starts_.push_back(path_.size());
    path_ += '/';
    // Keys rarely hold '~' or '/': the plain start is appended whole.
    size_t plain = 0;
    while (plain < key.size() && key[plain] != '~' && key[plain] != '/') ++plain;
    path_.append(key.data(), plain);
    // The rest is escaped as in a JSON Pointer, where '/' separates segments and '~' starts an
    // escape. The key "a/b~c" has the plain start "a" and ends up as "/a~1b~0c".
    for (size_t i = plain; i < key.size(); ++i) {
        if (key[i] == '~') path_ += "~0";
        else if (key[i] == '/') path_ += "~1";
        else path_ += key[i];
    }
}

void ReadContext::Push(size_t index) {
    starts_.push_back(path_.size());
    // Room for the slash and the 20 digits of the largest 64-bit index. std::to_chars writes no
    // terminator, so the append below goes by the distance to the returned end.
    char digits[24];
    digits[0] = '/';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, index).ptr;
    path_.append(digits, static_cast<size_t>(end - digits));
}

std::string ReadContext::Path() const { return path_; }

void ReadContext::Error(std::string message) { errors_.push_back({Path(), std::move(message)}); }
// Marks the entry with an extra true that Error leaves out. Float uses it for a value of the right
// JSON kind whose size does not fit the field.
void ReadContext::ValueError(std::string message) { errors_.push_back({Path(), std::move(message), true}); }

namespace {

// Keeps at most 40 bytes, so a long text pasted into the wrong field cannot swamp the message. A
// 50-byte string shows its first 40 bytes and then "...", inside the quotes.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    const size_t n = std::min<size_t>(s.size(), 40);
    out.append(s.substr(0, n));
    if (n < s.size()) out += "...";
    return out + "\"";
}

// Gives the "got ..." half of a message. Scalars show their value, but an array shows only its
// length and an object nothing of its content, which keeps the message on one short line however
// large the value is.
std::string Found(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("a boolean (") + (j.get<bool>() ? "true" : "false") + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "the integer " + j.dump();
        case Json::value_t::number_float: return "the number " + j.dump();
        case Json::value_t::string: return "a string " + Quote(j.get_ref<const std::string&>());
        case Json::value_t::array: return "an array of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

// Prefers the registered name and falls back to the demangled C++ name, so a message can name a
// type that was never registered.
std::string TypeLabel(const TypeRegistry& r, const std::type_info& type) {
    const TypeInfo* t = r.Find(type);
    return t ? t->name() : Demangle(type.name());
}

}  // namespace

void ReadContext::Expected(std::string_view what, const Json& found) {
    Error("expected " + std::string(what) + ", got " + Found(found));
}

// ---------------------------------------------------------------- plain kinds

namespace Reading {

// Only a JSON boolean will do: 0, 1 and "true" are refused. On failure out keeps what it held,
// which is also how Number, Float and String behave.
bool Bool(const Json& j, ReadContext& ctx, bool& out) {
    if (!j.is_boolean()) {
        ctx.Expected("true or false", j);
        return false;
    }
    out = j.get<bool>();
    return true;
}

// Reads one integer for both signed and unsigned fields. The lower bound is signed and the upper
// one unsigned, so one call can span from a negative minimum to the largest uint64_t. Both outputs
// are set on success and the caller takes the one that matches its field; on failure neither is
// touched.
bool Integer(const Json& j, ReadContext& ctx, int64_t min, uint64_t max, int64_t& sOut, uint64_t& uOut) {
    const auto range = [&] {
        return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    };
    // The unsigned case must come first, because is_number_integer is also true for unsigned
    // values. Read as int64_t, a number above the signed maximum would turn negative and be
    // compared wrongly.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        // min is cast to unsigned only when it is above zero. A negative min would become a huge
        // number and refuse every value, while against an unsigned value it sets no limit anyway.
        if (v > max || (min > 0 && v < static_cast<uint64_t>(min))) {
            ctx.Expected(range(), j);
            return false;
        }
        uOut = v;
        sOut = static_cast<int64_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // Here too the sign is tested before the cast: with a max of 31, -1 would otherwise become
        // the largest uint64_t. For a negative v that passes, only sOut carries the meaning, since
        // uOut wraps.
        if (v < min || (v >= 0 && static_cast<uint64_t>(v) > max)) {
            ctx.Expected(range(), j);
            return false;
        }
        sOut = v;
        uOut = static_cast<uint64_t>(v);
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 is an integer written by a tool that only knows doubles.
        const double d = j.get<double>();
        // floor(d) == d lets 3.0 through and stops 3.5. A value that fails here, be it fractional
        // or outside the range, drops to the general message at the end, so 40.0 for a layer
        // number is reported as not an integer instead of with the range.
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
            sOut = static_cast<int64_t>(d);
            uOut = static_cast<uint64_t>(d < 0 ? 0 : d);
            return true;
        }
    }
    ctx.Expected("an integer", j);
    return false;
}

bool Number(const Json& j, ReadContext& ctx, double& out) {
    // 1e999 parses to infinity, which no field wants.
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        ctx.Expected("a number", j);
        return false;
    }
    out = j.get<double>();
    return true;
}

bool Float(const Json& j, ReadContext& ctx, float& out) {
    double d;
    if (!Number(j, ctx, d)) return false;
    // The test is made on the double, before narrowing, because converting a double beyond the
    // float range is undefined. 1e39 is refused here, while a number with too many digits is
    // simply rounded.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.ValueError("the number " + j.dump() + " is beyond the range of a float (about 3.4e38)");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool String(const Json& j, ReadContext& ctx, std::string& out) {
    if (!j.is_string()) {
        ctx.Expected("a string", j);
        return false;
    }
    out = j.get_ref<const std::string&>();
    return true;
}

namespace {
template <class E>
bool Components(const Json& j, ReadContext& ctx, const char* names, int count, E* out) {
    // Only built for a message: this runs for every vector in a scene.
    const auto what = [&] {
        return std::string("an array of ") + std::to_string(count) +
               (std::is_same_v<E, float> ? " numbers" : " integers") + " or an object with " + names;
    };
    // Zeroing first gives the components an object leaves out their value: {"y": 2} reads as 0, 2,
    // 0. It also means out is overwritten even when the read fails, so callers that need the old
    // value must pass a temporary.
    for (int i = 0; i < count; ++i) out[i] = 0;
    auto one = [&](const Json& v, E& dst) {
        if constexpr (std::is_same_v<E, float>) {
            if (!Float(v, ctx, dst)) return false;
        } else {
            int64_t s;
            uint64_t u;
            if (!Integer(v, ctx, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), s, u)) return false;
            dst = static_cast<int>(s);
        }
        return true;
    };
    bool ok = true;
    if (j.is_array()) {
        if (j.size() != static_cast<size_t>(count)) {
            ctx.Expected(what(), j);
            return false;
        }
        for (int i = 0; i < count; ++i) {
            PathScope at(ctx, static_cast<size_t>(i));
            // The call stands to the left of && so that it runs even after an earlier failure.
            // Written the other way round, the first bad component would hide the errors of the
            // rest. The same order is used in the other loops of these readers.
            ok = one(j[static_cast<size_t>(i)], out[i]) && ok;
        }
        return ok;
    }
    if (j.is_object()) {
        for (const auto& [key, v] : j.items()) {
            const std::string_view k = key;
            // Only one-letter keys are looked up. strchr also finds the terminating zero of names,
            // so a key made of a single zero character would give a pointer one past the last
            // component; the k[0] == 0 test below rejects it before it can index out.
            const char* p = k.size() == 1 ? std::strchr(names, k[0]) : nullptr;
            PathScope at(ctx, k);
            if (!p || k[0] == 0) {
                ctx.Error("unknown component '" + key + "' (expected " + names + ")");
                ok = false;
                continue;
            }
            ok = one(v, out[p - names]) && ok;
        }
        return ok;
    }
    ctx.Expected(what(), j);
    return false;
}
}  // namespace

bool Floats(const Json& j, ReadContext& ctx, const char* names, int count, float* out) {
    return Components(j, ctx, names, count, out);
}

bool Ints(const Json& j, ReadContext& ctx, const char* names, int count, int* out) {
    return Components(j, ctx, names, count, out);
}

// The length of the array decides the meaning: three numbers are Euler angles in degrees, four are
// a quaternion. An object is always read as a quaternion, even if it has only x, y and z, and a
// missing w then counts as 0. out is written only on success.
bool Rotation(const Json& j, ReadContext& ctx, Quaternion& out) {
    const char* what = "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    float v[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3) {
        if (!Floats(j, ctx, "xyz", 3, v)) return false;
        out = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
    }
    if ((j.is_array() && j.size() == 4) || j.is_object()) {
        if (!Floats(j, ctx, "xyzw", 4, v)) return false;
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        // The quaternion is divided by its length below, so [0, 0, 0, 2] becomes 0, 0, 0, 1. A
        // length near zero gives no direction to keep. The comparison is negated so that NaN fails
        // as well, and isfinite stops a length whose squares overflowed.
        if (!(len > 1e-6f) || !std::isfinite(len)) {
            ctx.Error(std::string("expected ") + what + ", got a quaternion of length 0");
            return false;
        }
        out = Quaternion(v[0] / len, v[1] / len, v[2] / len, v[3] / len);
        return true;
    }
    ctx.Expected(what, j);
    return false;
}

// Takes hex text, an array or an object, and fills in alpha 1 where none is given. Components are
// not clamped, so values above 1 pass through. out is assigned only after the whole value has been
// read.
bool ColorValue(const Json& j, ReadContext& ctx, Color& out) {
    const char* what = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
    if (j.is_string()) {
        if (auto c = Color::FromHex(j.get_ref<const std::string&>())) {
            out = *c;
            return true;
        }
        ctx.Expected(what, j);
        return false;
    }
    float v[4] = {0, 0, 0, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        if (!Floats(j, ctx, "rgba", static_cast<int>(j.size()), v)) return false;
        if (j.size() == 3) v[3] = 1;
    } else if (j.is_object()) {
        // Without "a" the object is read with the letters "rgb" alone and alpha is set to opaque.
        // Reading it as "rgba" would zero the missing alpha and make {"r": 1} fully transparent;
        // this way it gives 1, 0, 0, 1.
        if (!j.contains("a")) {
            if (!Floats(j, ctx, "rgb", 3, v)) return false;
            v[3] = 1;
        } else if (!Floats(j, ctx, "rgba", 4, v)) {
            return false;
        }
    } else {
        ctx.Expected(what, j);
        return false;
    }
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
}

namespace {
// Reads one layer as an index from 0 to 31, not as a mask; Layers does the shifting. layer is set
// only when the result is true.
bool LayerNumber(const Json& j, ReadContext& ctx, int& layer) {
    if (j.is_number()) {
        int64_t s;
        uint64_t u;
        if (!Integer(j, ctx, 0, 31, s, u)) return false;
        layer = static_cast<int>(s);
        return true;
    }
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        std::vector<std::string> known;
        // Unnamed slots are skipped, so an empty string never matches one of them. If two layers
        // share a name, the lower index wins. The names gathered on the way are used only in the
        // message for an unknown layer.
        if (ctx.layerNames) {
            for (int i = 0; i < 32; ++i) {
                const std::string& n = (*ctx.layerNames)[static_cast<size_t>(i)];
                if (n.empty()) continue;
                if (n == name) {
                    layer = i;
                    return true;
                }
                known.push_back(n);
            }
        }
        // Tried after the project's names, so a table that has "Default" in another slot decides
        // first. Without a table this is the only name that resolves.
        if (name == "Default") {
            layer = 0;
            return true;
        }
        if (known.empty()) known.push_back("Default");
        ctx.Error("unknown layer " + Quote(name) + " (layers: " + JoinNames(known) + ")");
        return false;
    }
    ctx.Expected("a layer name or number", j);
    return false;
}
}  // namespace

// A bare number is the mask itself, but a number inside a list is a layer index. So 3 means bits 0
// and 1, while [3] means bit 3, which is 8. A single name gives the one bit of that layer.
bool Layers(const Json& j, ReadContext& ctx, int& out) {
    if (j.is_number()) {
        int64_t s;
        uint64_t u;
        // The range joins signed and unsigned 32-bit, since a full mask may be written either way:
        // -1 and 4294967295 both pass through uint32_t to the same bits and come out as -1.
        if (!Integer(j, ctx, std::numeric_limits<int>::min(), std::numeric_limits<uint32_t>::max(), s, u)) return false;
        out = static_cast<int>(static_cast<uint32_t>(s));
        return true;
    }
    if (j.is_string()) {
        int layer;
        if (!LayerNumber(j, ctx, layer)) return false;
        // The shift is done on an unsigned 1 because layer 31 reaches the top bit, which is the
        // sign bit of an int.
        out = static_cast<int>(1u << layer);
        return true;
    }
    if (j.is_array()) {
        uint32_t bits = 0;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope at(ctx, i);
            int layer;
            if (LayerNumber(j[i], ctx, layer)) bits |= 1u << layer;
            else ok = false;
        }
        // The bits of the entries that could be read are stored even if another entry failed; the
        // return value tells the two cases apart. An empty list gives 0, no layer at all.
        out = static_cast<int>(bits);
        return ok;
    }
    ctx.Expected("a layer mask: a number or a list of layer names", j);
    return false;
}

// A name needs the enum to be registered, a number does not. For an ordinary registered enum the
// number must belong to one of its values. Flag enums also accept a list of names, whose values
// are combined with OR.
bool Enum(const Json& j, ReadContext& ctx, const std::type_info& type, int64_t& out) {
    const TypeInfo* info = ctx.registry().Find(type);
    const auto valueNames = [&] {
        std::vector<std::string> names;
        if (info)
            for (const auto& v : info->enumValues()) names.push_back(v.name);
        return JoinNames(names);
    };
    const auto byName = [&](const Json& v, int64_t& value) {
        if (!info) {
            ctx.Error("enum type " + Demangle(type.name()) + " is not registered, so it can only be given as a number");
            return false;
        }
        if (const auto* e = info->FindEnumValue(v.get_ref<const std::string&>())) {
            value = e->value;
            return true;
        }
        ctx.Error("expected one of " + info->name() + " (" + valueNames() + "), got " + Found(v));
        return false;
    };
    if (j.is_string()) return byName(j, out);
    if (j.is_number()) {
        int64_t s;
        uint64_t u;
        if (!Integer(j, ctx, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), s, u))
            return false;
        // Flag enums skip the lookup because a combination usually has no name of its own: 3 is
        // valid for the flags 1 and 2. An unregistered enum has no list to check against, so its
        // number is taken as it is.
        if (info && !info->flags() && !info->FindEnumValue(s)) {
            ctx.Error("expected one of " + info->name() + " (" + valueNames() + "), got " + Found(j));
            return false;
        }
        out = s;
        return true;
    }
    if (j.is_array() && info && info->flags()) {
        int64_t bits = 0;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope at(ctx, i);
            int64_t v = 0;
            // byName has already reported an unknown name, so the last branch only records the
            // failure. An entry that is not a string gets its message here, because byName reads
            // its argument as a string.
            if (j[i].is_string() && byName(j[i], v)) bits |= v;
            else if (!j[i].is_string()) {
                ctx.Expected("a name of " + info->name(), j[i]);
                ok = false;
            } else {
                ok = false;
            }
        }
        out = bits;
        return ok;
    }
    ctx.Expected(info ? "a name of " + info->name() + " (" + valueNames() + ") or its number" : "an enum number", j);
    return false;
}

#ifdef STROVA_HAS_ANIMATION_CURVE
namespace {
// JSON has no literal for infinity, so an infinite tangent is written as the text "inf" or "-inf".
// Other strings fail the number check below, and finite numbers go through Float with its range
// check.
bool Tangent(const Json& j, ReadContext& ctx, float& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "-inf") {
            out = s[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
            return true;
        }
    }
    if (!j.is_number()) {
        ctx.Expected("a tangent (a number, \"inf\" or \"-inf\")", j);
        return false;
    }
    return Float(j, ctx, out);
}

bool Key(const Json& j, ReadContext& ctx, Keyframe& k) {
    // slots, names and the order of the array form must stay in step: index 2 is inTangent in all
    // three. Slots from 2 upwards are the tangents, which alone may be infinite.
    float* slots[4] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
    static const char* const names[4] = {"time", "value", "inTangent", "outTangent"};
    bool ok = true;
    const auto one = [&](const Json& v, int slot) {
        if (slot >= 2) return Tangent(v, ctx, *slots[slot]);
        return Float(v, ctx, *slots[slot]);
    };
    // Three elements are refused, since it would be unclear which tangent is missing. With two,
    // both tangents keep the values a fresh Keyframe has, as do the fields an object form leaves
    // out.
    if (j.is_array() && (j.size() == 2 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope at(ctx, i);
            ok = one(j[i], static_cast<int>(i)) && ok;
        }
        return ok;
    }
    if (j.is_object()) {
        for (const auto& [key, v] : j.items()) {
            PathScope at(ctx, key);
            int slot = -1;
            for (int i = 0; i < 4; ++i)
                if (key == names[i]) slot = i;
            if (slot < 0) {
                ctx.Error("unknown key field '" + key + "' (expected time, value, inTangent, outTangent)");
                ok = false;
                continue;
            }
            ok = one(v, slot) && ok;
        }
        return ok;
    }
    ctx.Expected("a key: [time, value], [time, value, inTangent, outTangent] or an object", j);
    return false;
}

bool WrapMode(const Json& j, ReadContext& ctx, CurveWrapMode& out) {
    static const std::pair<const char*, CurveWrapMode> modes[] = {
        {"Clamp", CurveWrapMode::Clamp}, {"Loop", CurveWrapMode::Loop}, {"PingPong", CurveWrapMode::PingPong}};
    if (j.is_string())
        for (const auto& [n, m] : modes)
            if (j.get_ref<const std::string&>() == n) {
                out = m;
                return true;
            }
    ctx.Expected("\"Clamp\", \"Loop\" or \"PingPong\"", j);
    return false;
}
}  // namespace

// Accepts a bare list of keys, or an object with "keys" and the two wrap modes. Wrap modes are
// written to out as soon as they are read, whereas the keys are replaced in one step at the end
// and only if everything was valid.
bool Curve(const Json& j, ReadContext& ctx, AnimationCurve& out) {
    const Json* keys = &j;
    bool ok = true;
    if (j.is_object()) {
        keys = nullptr;
        for (const auto& [key, v] : j.items()) {
            PathScope at(ctx, key);
            if (key == "keys") keys = &v;
            else if (key == "preWrapMode") ok = WrapMode(v, ctx, out.preWrapMode) && ok;
            else if (key == "postWrapMode") ok = WrapMode(v, ctx, out.postWrapMode) && ok;
            else {
                ctx.Error("unknown curve field '" + key + "' (expected keys, preWrapMode, postWrapMode)");
                ok = false;
            }
        }
        // An object without "keys" is allowed: it can set just the wrap modes, and the curve's
        // present keys are left alone.
        if (!keys) return ok;
    }
    if (!keys->is_array()) {
        ctx.Expected("a curve: a list of keys or {\"keys\": [...]}", *keys);
        return false;
    }
    std::vector<Keyframe> frames(keys->size());
    {
        // The extra segment exists only for the object form, so the second key is reported under
        // "/keys/1" there and under "/1" for a bare list. The optional outlives the scopes in the
        // loop, so the segments are removed in reverse order.
        std::optional<PathScope> inKeys;
        if (keys != &j) inKeys.emplace(ctx, "keys");
        for (size_t i = 0; i < keys->size(); ++i) {
            PathScope at(ctx, i);
            ok = Key((*keys)[i], ctx, frames[i]) && ok;
        }
    }
    if (ok) out.SetKeys(frames);
    return ok;
}
#endif

// ---------------------------------------------------------------- lists, records

bool List(const Json& j, ReadContext& ctx, long fixed, size_t& size) {
    if (!j.is_array() || (fixed >= 0 && j.size() != static_cast<size_t>(fixed))) {
        ctx.Expected(fixed >= 0 ? "an array of " + std::to_string(fixed) : std::string("an array"), j);
        return false;
    }
    size = j.size();
    return true;
}

// index must be below the size that List reported, because operator[] on a const Json array does
// not check it.
const Json& At(const Json& j, size_t index) { return j[index]; }

namespace {
std::string FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo* f : type.Fields()) names.push_back(f->name);
    return names.empty() ? "it has none" : JoinNames(names);
}
}  // namespace

// Reads the object's keys into the matching fields of owner and leaves fields it does not mention
// as they are. A null owner turns this into a check: values are still read and errors reported,
// but nothing is stored. Unknown or bad fields do not stop the loop, so one pass reports them all.
bool Fields(const Json& j, void* owner, const TypeInfo& type, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Expected("an object with the fields of " + type.name(), j);
        return false;
    }
    const size_t before = ctx.errorCount();
    for (const auto& [key, value] : j.items()) {
        PathScope at(ctx, key);
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            ctx.Error("unknown field '" + key + "' of " + type.name() + " (fields: " + FieldNames(type) + ")");
            continue;
        }
        if (!owner) {
            f->type->Read(value, nullptr, ctx);
        } else if (f->address) {
            f->type->Read(value, f->address(owner), ctx);
        } else {
            f->type->ReadProperty(value, owner, f->get, f->set, ctx);
        }
    }
    // Success is judged by the error count, since the results of the single reads are not
    // collected. If the context held 2 errors on entry, the fields pass only if it still holds 2;
    // earlier errors elsewhere do not count against this object.
    return ctx.errorCount() == before;
}

// Looks up the type and hands over to Fields, so a null dst again means checking without storing.
// A nested record comes back through here.
bool Record(const Json& j, void* dst, const std::type_info& type, ReadContext& ctx) {
    const TypeInfo* info = ctx.registry().Find(type);
    if (!info) {
        ctx.Error("record type " + Demangle(type.name()) + " is not registered");
        return false;
    }
    return Fields(j, dst, *info, ctx);
}

void CopyFields(const TypeInfo& type, const void* srcOwner, void* dstOwner, const CopyContext& ctx) {
    // The field accessors are called with a plain void*, so the const has to go. src is used below
    // only as the source side of each copy.
    void* src = const_cast<void*>(srcOwner);
    for (const FieldInfo* f : type.Fields()) {
        if (f->address) {
            f->type->Copy(f->address(src), f->address(dstOwner), ctx);
        } else {
            // A property has no address to copy between, so its value travels through two
            // temporaries: the getter fills the first, Copy applies the context on the way to the
            // second, and the setter stores that. Handing the first straight to the setter would
            // skip whatever Copy does with the context.
            std::shared_ptr<void> from = f->type->New(), to = f->type->New();
            f->get(src, from.get());
            f->type->Copy(from.get(), to.get(), ctx);
            f->set(dstOwner, to.get());
        }
    }
}

// Without registration there is no field list, and unlike Record there is no context for errors
// here, so dst is then left unchanged and nothing is reported.
void CopyRecord(const void* src, void* dst, const std::type_info& type, const CopyContext& ctx) {
    if (const TypeInfo* info = ctx.registry.Find(type)) CopyFields(*info, src, dst, ctx);
}

// ---------------------------------------------------------------- references

std::string DescribeReference(const TypeRegistry& r, const RefTarget& target) {
    if (!target.type) return "reference";
    if (*target.type == typeid(Object)) return "reference to any object";
    if (*target.type == typeid(SceneObject)) return "reference to a scene object";
    if (*target.type == typeid(Template)) return "reference to a template";
    const std::string name = TypeLabel(r, *target.type);
    if (target.isComponent) return "reference to a " + name + " component";
    if (target.isAsset) return "reference to a " + name + " asset";
    return "reference to a " + name;
}

namespace {
// Lists the JSON forms a target accepts, for the error message. It must agree with the allowed
// test in Reference, or the message would suggest a form that is then refused.
std::string RefForms(const RefTarget& t) {
    std::vector<std::string> forms;
    if (t.isComponent) forms.push_back("{\"component\": \"id/Type\"}");
    if (t.isSceneObject || t.isComponent) forms.push_back("{\"object\": \"id\"}");
    if (t.isAsset) forms.push_back("{\"asset\": \"name\"}");
    if (t.isTemplate) forms.push_back("{\"template\": \"path\"}");
    forms.push_back("null");
    return JoinNames(forms);
}
}  // namespace

// Turns null or an object with exactly one string member into a pointer; the member's key says how
// the resolver should look it up. null is a valid empty reference, so success does not mean out is
// set. The text must suit the target's type before the resolver is asked.
bool Reference(const Json& j, ReadContext& ctx, const RefTarget& target, Object*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    const auto wrongForm = [&] {
        ctx.Expected("a " + DescribeReference(ctx.registry(), target) + " (" + RefForms(target) + ")", j);
        return false;
    };
    // The order matters: the value of the first member may only be looked at once the object is
    // known to have one. The size test also refuses two keys at once, which would leave the lookup
    // unclear.
    if (!j.is_object() || j.size() != 1 || !j.begin().value().is_string()) return wrongForm();
    const std::string_view key = j.begin().key();
    const std::string& text = j.begin().value().get_ref<const std::string&>();
    const bool known = key == "object" || key == "component" || key == "asset" || key == "template";
    const bool allowed = (key == "object" && (target.isSceneObject || target.isComponent)) ||
                         (key == "component" && target.isComponent) || (key == "asset" && target.isAsset) ||
                         (key == "template" && target.isTemplate);
    if (!known || !allowed) return wrongForm();
    ReferenceResolver* resolver = ctx.resolver();
    if (!resolver) {
        ctx.Error("references cannot be resolved in this document");
        return false;
    }
    Resolved r;
    PathScope at(ctx, key);
    bool ok = false;
    if (key == "object") {
        // A field that takes a component may also be given just the object. The type is then
        // passed empty, and the target tells the resolver what to look for.
        ok = target.isSceneObject ? resolver->ResolveObject(text, ctx, r)
                                  : resolver->ResolveComponent(text, {}, target, ctx, r);
    } else if (key == "component") {
        // Splits at the last slash, so the id may contain slashes itself: "ui/panel/Button" gives
        // the id "ui/panel" and the type "Button". Without a slash the whole text is the id and
        // the type is empty.
        const size_t slash = text.rfind('/');
        const std::string_view id = slash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, slash);
        const std::string_view type = slash == std::string::npos ? std::string_view() : std::string_view(text).substr(slash + 1);
        ok = resolver->ResolveComponent(id, type, target, ctx, r);
    } else if (key == "asset") {
        ok = resolver->ResolveAsset(text, target, ctx, r);
    } else {
        ok = resolver->ResolveTemplate(text, ctx, r);
    }
    // The resolver may succeed without an object, so the pointer is tested before acceptsObject
    // sees it. When the object is refused, out keeps the null it was given at the start.
    if (ok && r.object && target.acceptsObject && !target.acceptsObject(r.object)) {
        ctx.Error("expected a " + DescribeReference(ctx.registry(), target) + ", got " + r.object->TypeName() + " '" +
                  r.object->name() + "'");
        return false;
    }
    out = r.object;
    return ok;
}

// ---------------------------------------------------------------- events and bindings

std::string DescribeEnum(const TypeRegistry& r, const std::type_info& type) {
    const TypeInfo* t = r.Find(type);
    return t ? t->name() : Demangle(type.name()) + " (unregistered enum)";
}

std::string DescribeRecord(const TypeRegistry& r, const std::type_info& type) {
    const TypeInfo* t = r.Find(type);
    return t ? t->name() : Demangle(type.name()) + " (unregistered record)";
}

namespace {
std::string DescribeArg(const TypeRegistry& r, const ArgSignature& s) {
    switch (s.kind) {
        case ArgKind::Enum: return s.enumType ? TypeLabel(r, *s.enumType) : "enum";
        case ArgKind::Reference: return DescribeReference(r, s.target);
        default: return ToString(s.kind);
    }
}
}  // namespace

std::string DescribeEvent(const TypeRegistry& r, const ArgSignature& value) {
    if (value.kind == ArgKind::None) return "event";
    // Its value reaches no operation, but bindings with a fixed argument or none still wire.
    if (value.kind == ArgKind::Unsupported) return "event(a value bindings do not pass on)";
    return "event(" + DescribeArg(r, value) + ")";
}

std::vector<std::string> BindingForms(const TypeRegistry& r, const ArgSignature& value) {
    std::vector<std::string> out{"no argument", "a fixed \"arg\""};
    if (value.kind != ArgKind::None && value.kind != ArgKind::Unsupported)
        out.push_back("the event's " + DescribeArg(r, value));
    return out;
}

namespace {

// Can an operation taking `param` be called with the event's value?
bool TakesEventValue(const TypeRegistry& r, const ArgSignature& param, const ArgSignature& value) {
    if (param.kind != value.kind) return false;
    if (param.kind == ArgKind::Enum) return param.enumType && value.enumType && *param.enumType == *value.enumType;
    if (param.kind == ArgKind::Reference) {
        if (!param.target.type || !value.target.type) return false;
        if (*param.target.type == *value.target.type || *param.target.type == typeid(Object)) return true;
        const TypeInfo* v = r.Find(*value.target.type);
        return v && param.target.acceptsType && param.target.acceptsType(*v);
    }
    return true;
}

// Argument kinds a JSON value may stand for, in order of preference.
struct ArgKinds {
    std::array<ArgKind, 3> kinds{};
    size_t count = 0;
    const ArgKind* begin() const { return kinds.data(); }
    const ArgKind* end() const { return kinds.data() + count; }
};
// The order settles overloads. For 3, an operation taking an int is preferred to one taking a
// float, and that to an enum. For 2.5 float comes first; int still follows because 2.0 is a valid
// integer to Integer. An array matches no kind, so it can never be an argument.
ArgKinds KindsFor(const Json& arg) {
    switch (arg.type()) {
        case Json::value_t::boolean: return {{ArgKind::Bool}, 1};
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return {{ArgKind::Int, ArgKind::Float, ArgKind::Enum}, 3};
        case Json::value_t::number_float: return {{ArgKind::Float, ArgKind::Int}, 2};
        case Json::value_t::string: return {{ArgKind::String, ArgKind::Enum}, 2};
        case Json::value_t::object:
        case Json::value_t::null: return {{ArgKind::Reference}, 1};
        default: return {};
    }
}

std::string Signatures(const TypeRegistry& r, const std::vector<const OperationInfo*>& ops) {
    std::vector<std::string> s;
    for (const auto* op : ops) s.push_back(op->Signature(r));
    return s.empty() ? "it has none" : JoinNames(s);
}

bool ReadArg(const Json& j, const ArgSignature& sig, ReadContext& ctx, ArgValue& out) {
    out.kind = sig.kind;
    switch (sig.kind) {
        case ArgKind::Bool: return Bool(j, ctx, out.boolean);
        case ArgKind::Int: {
            uint64_t u;
            // The value lands in a 64-bit member, but the limits are those of int, so a number an
            // int cannot hold is reported here. The unsigned result is not needed.
            return Integer(j, ctx, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out.integer, u);
        }
        case ArgKind::Float: return Float(j, ctx, out.number);
        case ArgKind::String: return String(j, ctx, out.text);
        case ArgKind::Enum: return sig.enumType && Enum(j, ctx, *sig.enumType, out.integer);
        case ArgKind::Reference: {
            Object* o = nullptr;
            if (!Reference(j, ctx, sig.target, o)) return false;
            out.reference = o;
            return true;
        }
        default: return false;
    }
}

// Checks the fields of one binding, resolves its target, picks the operation and then appends the
// finished call. With a null out all of this still runs and reports errors, but nothing is stored.
// A binding that fails at any stage appends nothing.
bool Binding(const Json& b, ReadContext& ctx, const ArgSignature& eventValue,
             std::vector<BindableEventBase::PersistentCall>* out) {
    const TypeRegistry& reg = ctx.registry();
    if (!b.is_object()) {
        ctx.Expected("a binding {\"target\": \"id\", \"component\": \"Type\", \"call\": \"Operation\", \"arg\": ...}", b);
        return false;
    }
    const Json *target = nullptr, *asset = nullptr, *component = nullptr, *call = nullptr, *arg = nullptr,
               *dynamic = nullptr;
    bool ok = true;
    for (const auto& [name, v] : b.items()) {
        const std::string_view key = name;
        // Each known key selects the pointer that will remember its value, so a null pointer
        // afterwards means the field was absent. The checks further down rely on that.
        const Json** slot = key == "target"      ? &target
                            : key == "asset"     ? &asset
                            : key == "component" ? &component
                            : key == "call"      ? &call
                            : key == "arg"       ? &arg
                            : key == "dynamic"   ? &dynamic
                                                 : nullptr;
        if (!slot) {
            PathScope at(ctx, key);
            ctx.Error("unknown binding field '" + name + "' (expected target, component, asset, call, arg, dynamic)");
            ok = false;
            continue;
        }
        *slot = &v;
    }
    for (auto [name, slot] : {std::pair{"target", target}, {"asset", asset}, {"component", component}, {"call", call}}) {
        if (slot && !slot->is_string()) {
            PathScope at(ctx, name);
            ctx.Expected("a string", *slot);
            ok = false;
        }
    }
    if (dynamic && !dynamic->is_boolean()) {
        PathScope at(ctx, "dynamic");
        ctx.Expected("true or false", *dynamic);
        ok = false;
    }
    if (!call) {
        ctx.Error("a binding needs \"call\": the operation to call");
        ok = false;
    }
    // The two sides are equal when both fields are given or both are missing, so this demands
    // exactly one of them.
    if (!target == !asset) {
        ctx.Error("a binding needs either \"target\" (an object id) or \"asset\" (an asset name)");
        ok = false;
    }
    if (asset && component) {
        ctx.Error("\"component\" goes with \"target\", not with \"asset\"");
        ok = false;
    }
    // The checks above only note a failure, so a single read reports all of a binding's field
    // errors. From here on the strings may be fetched without testing, because each field present
    // is known to have the right type.
    if (!ok) return false;

    ReferenceResolver* resolver = ctx.resolver();
    if (!resolver) {
        ctx.Error("bindings cannot be resolved in this document");
        return false;
    }
    Resolved r;
    if (asset) {
        PathScope at(ctx, "asset");
        if (!resolver->ResolveAsset(asset->get_ref<const std::string&>(), RefTargetOf<DataAsset>(), ctx, r))
            return false;
    } else if (component) {
        PathScope at(ctx, "component");
        if (!resolver->ResolveComponent(target->get_ref<const std::string&>(),
                                        component->get_ref<const std::string&>(), RefTargetOf<Component>(), ctx, r))
            return false;
    } else {
        PathScope at(ctx, "target");
        if (!resolver->ResolveObject(target->get_ref<const std::string&>(), ctx, r)) return false;
        // A plain object target always offers the operations of SceneObject, so the type is set
        // here instead of being taken from the resolver.
        r.type = reg.Find<SceneObject>();
    }
    if (!r.type) {
        ctx.Error("the binding target's type is not registered, so it has no operations");
        return false;
    }

    const std::string& name = call->get_ref<const std::string&>();
    // The operations of that name are walked in place: this runs per binding.
    const auto eachOp = [&](auto&& visit) { r.type->ForEachOperation(name, visit); };
    bool any = false;
    eachOp([&](const OperationInfo*) { any = true; });
    if (!any) {
        PathScope at(ctx, "call");
        ctx.Error("unknown operation '" + name + "' of " + r.type->name() +
                  " (operations: " + Signatures(reg, r.type->Operations()) + ")" +
                  DidYouMean(name, OperationNames(*r.type)));
        return false;
    }

    BindableEventBase::PersistentCall pc;
    pc.target = r.object;
    if (arg) {
        PathScope at(ctx, "arg");
        // Kinds form the outer loop, so preference beats registration order: for the argument 3 an
        // int overload is chosen even if a float overload was registered before it.
        for (ArgKind k : KindsFor(*arg))
            eachOp([&](const OperationInfo* op) {
                if (!pc.operation && op->arg.kind == k) pc.operation = op;
            });
        if (!pc.operation) {
            ctx.Error("wrong argument for '" + name + "': " + Signatures(reg, r.type->FindOperations(name)) +
                      " cannot take " + Found(*arg));
            return false;
        }
        // A fixed argument settles the matter: the event's value and "dynamic" play no part once
        // "arg" is given. The kind has been matched by now, but the value can still fail, such as
        // 2.5 for an operation that only takes an int.
        if (!ReadArg(*arg, pc.operation->arg, ctx, pc.argument)) return false;
    } else {
        // Passing the event's value on is the default; "dynamic": false turns it off, which
        // selects the overload without an argument when both exist.
        const bool useValue = !dynamic || dynamic->get<bool>();
        if (useValue && eventValue.kind != ArgKind::None && eventValue.kind != ArgKind::Unsupported)
            eachOp([&](const OperationInfo* op) {
                if (!pc.operation && TakesEventValue(reg, op->arg, eventValue)) {
                    pc.operation = op;
                    pc.passEventValue = true;
                }
            });
        // Runs second, so an overload that takes the event's value has priority. The operation
        // without an argument is the fallback even when "dynamic" is true.
        eachOp([&](const OperationInfo* op) {
            if (!pc.operation && op->arg.kind == ArgKind::None) pc.operation = op;
        });
        if (!pc.operation) {
            PathScope at(ctx, "call");
            const std::string carried = eventValue.kind == ArgKind::None ? "the event carries no value"
                                                                         : "the event carries " + DescribeArg(reg, eventValue);
            ctx.Error("'" + name + "' needs an argument: " + Signatures(reg, r.type->FindOperations(name)) + " (" +
                      carried + "; give \"arg\")");
            return false;
        }
    }
    if (out) out->push_back(std::move(pc));
    return true;
}

}  // namespace

// null counts as an empty list. Each binding is tried even after one fails, and the good ones are
// appended regardless, so on false out may hold part of the list. Calls are added behind whatever
// out already contains.
bool Bindings(const Json& j, ReadContext& ctx, const ArgSignature& eventValue,
              std::vector<BindableEventBase::PersistentCall>* out) {
    if (j.is_null()) return true;
    if (!j.is_array()) {
        ctx.Expected("a list of bindings", j);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope at(ctx, i);
        ok = Binding(j[i], ctx, eventValue, out) && ok;
    }
    return ok;
}

}  // namespace Reading

}  // namespace Engine
