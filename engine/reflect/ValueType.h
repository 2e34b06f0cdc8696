#pragma once
// Value types: how one kind of field is read from JSON, checked, and copied
// (with references remapped) when a tree is instantiated. ValueTypeOf<V>()
// gives the one for a C++ type; a type without one fails to compile with a
// message naming it.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Instantiate.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/Argument.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/reflect/StateHash.h"

#if __has_include("engine/math/AnimationCurve.h")
#include "engine/math/AnimationCurve.h"
#define STROVA_HAS_ANIMATION_CURVE 1
#endif

namespace Engine {

using Json = nlohmann::json;

class TypeRegistry;
class TypeInfo;
class ReadContext;

enum class ValueKind : uint8_t {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Vector2Int,
    Vector3Int,
    Quaternion,
    Color,
    LayerMask,
    Curve,
    Record,
    List,   // std::vector
    Array,  // std::array, fixed length
    Reference,
    Event,
};

const char* ToString(ValueKind kind);

struct CopyContext {
    const TypeRegistry& registry;
    const InstantiateRemap& remap;
};

class ValueType {
public:
    explicit ValueType(ValueKind kind) : kind_(kind) {}
    virtual ~ValueType() = default;
    ValueKind kind() const { return kind_; }
    // For messages and `strova types`: "float", "list of Engine::Vector3" ...
    virtual std::string Describe(const TypeRegistry& registry) const = 0;
    // Reads json into dst; dst is null when the file is only being checked.
    // Errors go to ctx at its current path; dst is then left as it was.
    virtual void Read(const Json& json, void* dst, ReadContext& ctx) const = 0;
    virtual void Copy(const void* src, void* dst, const CopyContext& ctx) const = 0;
    // Feeds the value to a state hash (floats by their bits).
    virtual void Hash(const void* value, StateHasher& h) const = 0;
    // The value as a file writes it (defaults for `strova types` and schemas).
    virtual void Write(const void* value, Json& out, const TypeRegistry& registry) const = 0;
    // A scratch value, for properties read through a setter.
    virtual std::shared_ptr<void> New() const = 0;
    // Reads json into a property of owner: from its current value (so a
    // partly written record keeps the rest), set only when json had no error.
    virtual void ReadProperty(const Json& json, void* owner, const std::function<void(const void*, void*)>& get,
                              const std::function<void(void*, const void*)>& set, ReadContext& ctx) const = 0;
    virtual const ValueType* element() const { return nullptr; }
    // Events: the value they carry to their bindings.
    virtual const ArgSignature* eventValue() const { return nullptr; }
    virtual const std::type_info& cppType() const = 0;
    // Bytes of one value, for tools that read fields they know only by kind.
    virtual size_t size() const = 0;

private:
    ValueKind kind_;
};

struct ReadError {
    std::string path;  // JSON pointer, "" for the whole document
    std::string message;
    bool locate = false;  // shown with the value's line and column
};

// What a reference or binding target resolved to. While a file is only
// being checked, object stays null and type tells what it would be.
struct Resolved {
    Object* object = nullptr;
    const TypeInfo* type = nullptr;
};

// How references in a document find their targets; the file loaders
// implement it. Each call reports its own error through ctx and returns
// false when the reference cannot be resolved.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual bool ResolveObject(std::string_view id, ReadContext& ctx, Resolved& out) = 0;
    // typeName empty: the first component on the object that want accepts.
    virtual bool ResolveComponent(std::string_view id, std::string_view typeName, const RefTarget& want,
                                  ReadContext& ctx, Resolved& out) = 0;
    virtual bool ResolveAsset(std::string_view name, const RefTarget& want, ReadContext& ctx, Resolved& out) = 0;
    virtual bool ResolveTemplate(std::string_view path, ReadContext& ctx, Resolved& out) = 0;
};

// One pass over a document: the JSON path being read, the errors found so
// far, and how references resolve. In a checking pass (apply() false) the
// readers are handed null destinations and only report.
class ReadContext {
public:
    explicit ReadContext(const TypeRegistry& registry, ReferenceResolver* resolver = nullptr, bool apply = true)
        : registry_(registry), resolver_(resolver), apply_(apply) {}

    const TypeRegistry& registry() const { return registry_; }
    ReferenceResolver* resolver() const { return resolver_; }
    bool apply() const { return apply_; }

    void Push(std::string_view key);
    void Push(size_t index);
    void Pop() {
        path_.resize(starts_.back());
        starts_.pop_back();
    }
    std::string Path() const;

    void Error(std::string message);
    // A value that parses but cannot be held (a number beyond a float):
    // the message gives its line and column as well as its path.
    void ValueError(std::string message);
    // "expected <what>, got <a description of found>"
    void Expected(std::string_view what, const Json& found);
    const std::vector<ReadError>& errors() const { return errors_; }
    bool failed() const { return !errors_.empty(); }
    size_t errorCount() const { return errors_.size(); }

    // Layer names by number for layer masks; null: numbers and "Default" only.
    const std::array<std::string, 32>* layerNames = nullptr;

private:
    const TypeRegistry& registry_;
    ReferenceResolver* resolver_;
    bool apply_;
    // The JSON pointer as one string, with where each segment starts: a
    // scope costs no allocation once the deepest path was reached.
    std::string path_;
    std::vector<size_t> starts_;
    std::vector<ReadError> errors_;
};

class PathScope {
public:
    template <class K>
    PathScope(ReadContext& ctx, K key) : ctx_(ctx) {
        ctx.Push(key);
    }
    ~PathScope() { ctx_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};

template <class V, class = void>
struct ValueTraits {
    static_assert(sizeof(V) == 0,
                  "this field type cannot be registered: use bool, integers, float, double, std::string, a "
                  "registered enum or record, engine math types, LayerMask, AnimationCurve, std::vector / "
                  "std::array of these, Ref<T> or a BindableEvent");
};

template <class V>
const ValueType* ValueTypeOf() {
    static const auto* type = ValueTraits<V>::Make();
    return type;
}

// Typed base: scratch values and copy-assignment for plain values.
template <class V>
class TypedValueType : public ValueType {
public:
    using ValueType::ValueType;
    std::shared_ptr<void> New() const override { return std::make_shared<V>(); }
    void ReadProperty(const Json& json, void* owner, const std::function<void(const void*, void*)>& get,
                      const std::function<void(void*, const void*)>& set, ReadContext& ctx) const override;
    const std::type_info& cppType() const override { return typeid(V); }
    size_t size() const override { return sizeof(V); }
    void Copy(const void* src, void* dst, const CopyContext&) const override {
        *static_cast<V*>(dst) = *static_cast<const V*>(src);
    }
};

// The scratch value lives on the stack: every transform in a scene is set this way.
template <class V>
void TypedValueType<V>::ReadProperty(const Json& json, void* owner, const std::function<void(const void*, void*)>& get,
                                     const std::function<void(void*, const void*)>& set, ReadContext& ctx) const {
    V value{};
    get(owner, &value);
    const size_t before = ctx.errorCount();
    this->Read(json, &value, ctx);
    if (ctx.errorCount() == before) set(owner, &value);
}

// Readers for the plain kinds (ValueTypes.cpp); each reports its own errors
// and returns false on one.
namespace Reading {
bool Bool(const Json& j, ReadContext& ctx, bool& out);
bool Integer(const Json& j, ReadContext& ctx, int64_t min, uint64_t max, int64_t& sOut, uint64_t& uOut);
bool Number(const Json& j, ReadContext& ctx, double& out);
// A number that a float holds: beyond its range is an error, not infinity.
bool Float(const Json& j, ReadContext& ctx, float& out);
bool String(const Json& j, ReadContext& ctx, std::string& out);
bool Floats(const Json& j, ReadContext& ctx, const char* names, int count, float* out);
bool Ints(const Json& j, ReadContext& ctx, const char* names, int count, int* out);
bool Rotation(const Json& j, ReadContext& ctx, Quaternion& out);
bool ColorValue(const Json& j, ReadContext& ctx, Color& out);
bool Layers(const Json& j, ReadContext& ctx, int& out);
bool Enum(const Json& j, ReadContext& ctx, const std::type_info& type, int64_t& out);
#ifdef STROVA_HAS_ANIMATION_CURVE
bool Curve(const Json& j, ReadContext& ctx, AnimationCurve& out);
#endif
// j must be an array (of exactly `fixed` elements unless fixed is -1).
bool List(const Json& j, ReadContext& ctx, long fixed, size_t& size);
const Json& At(const Json& j, size_t index);
bool Record(const Json& j, void* dst, const std::type_info& type, ReadContext& ctx);
// The fields of a registered type from a JSON object; owner follows the
// FieldInfo convention (Object* for object types), null when checking.
bool Fields(const Json& j, void* owner, const TypeInfo& type, ReadContext& ctx);
void CopyFields(const TypeInfo& type, const void* srcOwner, void* dstOwner, const CopyContext& ctx);
void CopyRecord(const void* src, void* dst, const std::type_info& type, const CopyContext& ctx);
void HashRecord(const void* value, const std::type_info& type, StateHasher& h);
void HashBindings(const BindableEventBase& event, StateHasher& h);
bool Reference(const Json& j, ReadContext& ctx, const RefTarget& target, Object*& out);
bool Bindings(const Json& j, ReadContext& ctx, const ArgSignature& eventValue,
              std::vector<BindableEventBase::PersistentCall>* out);
std::string DescribeEnum(const TypeRegistry& r, const std::type_info& type);
std::string DescribeRecord(const TypeRegistry& r, const std::type_info& type);
std::string DescribeReference(const TypeRegistry& r, const RefTarget& target);
std::string DescribeEvent(const TypeRegistry& r, const ArgSignature& value);
// How a binding of an event carrying value may call an operation: with no
// argument, with a fixed "arg", and (when an operation can take it) with
// the event's own value.
std::vector<std::string> BindingForms(const TypeRegistry& r, const ArgSignature& value);
}  // namespace Reading

// Writers for each kind, the inverse of the readers (ValueTypes.cpp).
namespace Writing {
void Bool(bool v, Json& out);
void Int(int64_t v, Json& out);
void UInt(uint64_t v, Json& out);
void Number(double v, Json& out);
void String(const std::string& v, Json& out);
void Floats(const float* v, int count, Json& out);
void Ints(const int* v, int count, Json& out);
void Null(Json& out);
void Enum(int64_t v, const std::type_info& type, const TypeRegistry& r, Json& out);
#ifdef STROVA_HAS_ANIMATION_CURVE
void Curve(const AnimationCurve& c, Json& out);
#endif
// out becomes a list, then each element is appended.
void List(Json& out);
void Append(Json& list, const ValueType& element, const void* value, const TypeRegistry& r);
void Record(const void* value, const std::type_info& type, const TypeRegistry& r, Json& out);
void Reference(const Object* target, Json& out);
void Bindings(const BindableEventBase& event, Json& out);
}  // namespace Writing

template <>
struct ValueTraits<bool> {
    struct Type final : TypedValueType<bool> {
        Type() : TypedValueType(ValueKind::Bool) {}
        std::string Describe(const TypeRegistry&) const override { return "bool"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            bool v;
            if (Reading::Bool(j, ctx, v) && dst) *static_cast<bool*>(dst) = v;
        }
        void Hash(const void* v, StateHasher& h) const override { h.U64(*static_cast<const bool*>(v) ? 1 : 0); }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::Bool(*static_cast<const bool*>(v), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

template <class I>
struct ValueTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    struct Type final : TypedValueType<I> {
        Type() : TypedValueType<I>(ValueKind::Int) {}
        std::string Describe(const TypeRegistry&) const override {
            if constexpr (std::is_unsigned_v<I>) return "unsigned integer";
            else return "integer";
        }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            int64_t s = 0;
            uint64_t u = 0;
            const int64_t min = std::is_signed_v<I> ? static_cast<int64_t>(std::numeric_limits<I>::min()) : 0;
            if (!Reading::Integer(j, ctx, min, static_cast<uint64_t>(std::numeric_limits<I>::max()), s, u)) return;
            if (dst) *static_cast<I*>(dst) = std::is_signed_v<I> ? static_cast<I>(s) : static_cast<I>(u);
        }
        void Hash(const void* v, StateHasher& h) const override {
            h.I64(static_cast<int64_t>(*static_cast<const I*>(v)));
        }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            if constexpr (std::is_unsigned_v<I>) Writing::UInt(static_cast<uint64_t>(*static_cast<const I*>(v)), out);
            else Writing::Int(static_cast<int64_t>(*static_cast<const I*>(v)), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

template <class F>
struct ValueTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    struct Type final : TypedValueType<F> {
        Type() : TypedValueType<F>(ValueKind::Float) {}
        std::string Describe(const TypeRegistry&) const override {
            return std::is_same_v<F, float> ? "float" : "double";
        }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            if constexpr (std::is_same_v<F, float>) {
                float v;
                if (Reading::Float(j, ctx, v) && dst) *static_cast<F*>(dst) = v;
            } else {
                double v;
                if (Reading::Number(j, ctx, v) && dst) *static_cast<F*>(dst) = static_cast<F>(v);
            }
        }
        void Hash(const void* v, StateHasher& h) const override {
            if constexpr (std::is_same_v<F, float>) h.Float(*static_cast<const F*>(v));
            else h.Double(static_cast<double>(*static_cast<const F*>(v)));
        }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::Number(static_cast<double>(*static_cast<const F*>(v)), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

template <>
struct ValueTraits<std::string> {
    struct Type final : TypedValueType<std::string> {
        Type() : TypedValueType(ValueKind::String) {}
        std::string Describe(const TypeRegistry&) const override { return "string"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            // Into the field itself: String assigns only a value it accepts.
            std::string scratch;
            Reading::String(j, ctx, dst ? *static_cast<std::string*>(dst) : scratch);
        }
        void Hash(const void* v, StateHasher& h) const override { h.Text(*static_cast<const std::string*>(v)); }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::String(*static_cast<const std::string*>(v), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// Vectors: [x, y, z] or {"x": .., "y": .., "z": ..}.
template <class V, class Elem, int N, ValueKind K>
struct VectorValueType final : TypedValueType<V> {
    VectorValueType(const char* name, const char* names) : TypedValueType<V>(K), name_(name), names_(names) {}
    std::string Describe(const TypeRegistry&) const override { return name_; }
    void Read(const Json& j, void* dst, ReadContext& ctx) const override {
        Elem v[N];
        bool ok;
        if constexpr (std::is_same_v<Elem, float>) ok = Reading::Floats(j, ctx, names_, N, v);
        else ok = Reading::Ints(j, ctx, names_, N, v);
        if (!ok || !dst) return;
        V& out = *static_cast<V*>(dst);
        out.x = v[0];
        out.y = v[1];
        if constexpr (N > 2) out.z = v[2];
        if constexpr (N > 3) out.w = v[3];
    }
    void Hash(const void* value, StateHasher& h) const override {
        const V& v = *static_cast<const V*>(value);
        const auto put = [&h](Elem e) {
            if constexpr (std::is_same_v<Elem, float>) h.Float(e);
            else h.I64(e);
        };
        put(v.x);
        put(v.y);
        if constexpr (N > 2) put(v.z);
        if constexpr (N > 3) put(v.w);
    }
    void Write(const void* value, Json& out, const TypeRegistry&) const override {
        const V& v = *static_cast<const V*>(value);
        Elem e[N];
        e[0] = v.x;
        e[1] = v.y;
        if constexpr (N > 2) e[2] = v.z;
        if constexpr (N > 3) e[3] = v.w;
        if constexpr (std::is_same_v<Elem, float>) Writing::Floats(e, N, out);
        else Writing::Ints(e, N, out);
    }
    const char* name_;
    const char* names_;
};

template <>
struct ValueTraits<Vector2> {
    static const ValueType* Make() {
        return new VectorValueType<Vector2, float, 2, ValueKind::Vector2>("Engine::Vector2", "xy");
    }
};
template <>
struct ValueTraits<Vector3> {
    static const ValueType* Make() {
        return new VectorValueType<Vector3, float, 3, ValueKind::Vector3>("Engine::Vector3", "xyz");
    }
};
template <>
struct ValueTraits<Vector4> {
    static const ValueType* Make() {
        return new VectorValueType<Vector4, float, 4, ValueKind::Vector4>("Engine::Vector4", "xyzw");
    }
};
template <>
struct ValueTraits<Vector2Int> {
    static const ValueType* Make() {
        return new VectorValueType<Vector2Int, int, 2, ValueKind::Vector2Int>("Engine::Vector2Int", "xy");
    }
};
template <>
struct ValueTraits<Vector3Int> {
    static const ValueType* Make() {
        return new VectorValueType<Vector3Int, int, 3, ValueKind::Vector3Int>("Engine::Vector3Int", "xyz");
    }
};

// Euler degrees [x, y, z], or the components [x, y, z, w].
template <>
struct ValueTraits<Quaternion> {
    struct Type final : TypedValueType<Quaternion> {
        Type() : TypedValueType(ValueKind::Quaternion) {}
        std::string Describe(const TypeRegistry&) const override { return "Engine::Quaternion"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            Quaternion q;
            if (Reading::Rotation(j, ctx, q) && dst) *static_cast<Quaternion*>(dst) = q;
        }
        void Hash(const void* v, StateHasher& h) const override {
            const auto& q = *static_cast<const Quaternion*>(v);
            h.Float(q.x);
            h.Float(q.y);
            h.Float(q.z);
            h.Float(q.w);
        }
        // The components: Euler angles would not give the same rotation back exactly.
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            const auto& q = *static_cast<const Quaternion*>(v);
            const float e[4] = {q.x, q.y, q.z, q.w};
            Writing::Floats(e, 4, out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct ValueTraits<Color> {
    struct Type final : TypedValueType<Color> {
        Type() : TypedValueType(ValueKind::Color) {}
        std::string Describe(const TypeRegistry&) const override { return "Engine::Color"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            Color c;
            if (Reading::ColorValue(j, ctx, c) && dst) *static_cast<Color*>(dst) = c;
        }
        void Hash(const void* v, StateHasher& h) const override {
            const auto& c = *static_cast<const Color*>(v);
            h.Float(c.r);
            h.Float(c.g);
            h.Float(c.b);
            h.Float(c.a);
        }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            const auto& c = *static_cast<const Color*>(v);
            const float e[4] = {c.r, c.g, c.b, c.a};
            Writing::Floats(e, 4, out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// A number (the bits) or a list of layer names and numbers.
template <>
struct ValueTraits<LayerMask> {
    struct Type final : TypedValueType<LayerMask> {
        Type() : TypedValueType(ValueKind::LayerMask) {}
        std::string Describe(const TypeRegistry&) const override { return "Engine::LayerMask"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            int bits;
            if (Reading::Layers(j, ctx, bits) && dst) static_cast<LayerMask*>(dst)->value = bits;
        }
        void Hash(const void* v, StateHasher& h) const override { h.I64(static_cast<const LayerMask*>(v)->value); }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::Int(static_cast<const LayerMask*>(v)->value, out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

#ifdef STROVA_HAS_ANIMATION_CURVE
template <>
struct ValueTraits<AnimationCurve> {
    struct Type final : TypedValueType<AnimationCurve> {
        Type() : TypedValueType(ValueKind::Curve) {}
        std::string Describe(const TypeRegistry&) const override { return "Engine::AnimationCurve"; }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            AnimationCurve c;
            if (Reading::Curve(j, ctx, c) && dst) *static_cast<AnimationCurve*>(dst) = std::move(c);
        }
        void Hash(const void* v, StateHasher& h) const override {
            const auto& c = *static_cast<const AnimationCurve*>(v);
            h.U64(c.keys().size());
            for (const Keyframe& k : c.keys()) {
                h.Float(k.time);
                h.Float(k.value);
                h.Float(k.inTangent);
                h.Float(k.outTangent);
            }
            h.I64(static_cast<int64_t>(c.preWrapMode));
            h.I64(static_cast<int64_t>(c.postWrapMode));
        }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::Curve(*static_cast<const AnimationCurve*>(v), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};
#endif

// Enums: registered with TypeRegistry::Enum; by name or number.
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    struct Type final : TypedValueType<E> {
        Type() : TypedValueType<E>(ValueKind::Enum) {}
        std::string Describe(const TypeRegistry& r) const override { return Reading::DescribeEnum(r, typeid(E)); }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            int64_t v;
            if (Reading::Enum(j, ctx, typeid(E), v) && dst) *static_cast<E*>(dst) = static_cast<E>(v);
        }
        void Hash(const void* v, StateHasher& h) const override {
            h.I64(static_cast<int64_t>(*static_cast<const E*>(v)));
        }
        void Write(const void* v, Json& out, const TypeRegistry& r) const override {
            Writing::Enum(static_cast<int64_t>(*static_cast<const E*>(v)), typeid(E), r, out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

template <class V>
struct ValueTraits<std::vector<V>> {
    struct Type final : TypedValueType<std::vector<V>> {
        Type() : TypedValueType<std::vector<V>>(ValueKind::List) {}
        std::string Describe(const TypeRegistry& r) const override { return "list of " + element()->Describe(r); }
        const ValueType* element() const override { return ValueTypeOf<V>(); }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            size_t n = 0;
            if (!Reading::List(j, ctx, -1, n)) return;
            auto* out = static_cast<std::vector<V>*>(dst);
            if (out) out->resize(n);
            for (size_t i = 0; i < n; ++i) {
                PathScope at(ctx, i);
                if constexpr (std::is_same_v<V, bool>) {
                    bool v = false;
                    element()->Read(Reading::At(j, i), out ? &v : nullptr, ctx);
                    if (out) (*out)[i] = v;
                } else {
                    element()->Read(Reading::At(j, i), out ? &(*out)[i] : nullptr, ctx);
                }
            }
        }
        void Copy(const void* src, void* dst, const CopyContext& ctx) const override {
            const auto& s = *static_cast<const std::vector<V>*>(src);
            auto& d = *static_cast<std::vector<V>*>(dst);
            d.resize(s.size());
            if constexpr (std::is_same_v<V, bool>) {
                d = s;
            } else {
                for (size_t i = 0; i < s.size(); ++i) element()->Copy(&s[i], &d[i], ctx);
            }
        }
        void Hash(const void* value, StateHasher& h) const override {
            const auto& v = *static_cast<const std::vector<V>*>(value);
            h.U64(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                if constexpr (std::is_same_v<V, bool>) h.U64(v[i] ? 1 : 0);
                else element()->Hash(&v[i], h);
            }
        }
        void Write(const void* value, Json& out, const TypeRegistry& r) const override {
            const auto& v = *static_cast<const std::vector<V>*>(value);
            Writing::List(out);
            for (size_t i = 0; i < v.size(); ++i) {
                if constexpr (std::is_same_v<V, bool>) {
                    const bool b = v[i];
                    Writing::Append(out, *element(), &b, r);
                } else {
                    Writing::Append(out, *element(), &v[i], r);
                }
            }
        }
    };
    static const ValueType* Make() { return new Type(); }
};

template <class V, size_t N>
struct ValueTraits<std::array<V, N>> {
    struct Type final : TypedValueType<std::array<V, N>> {
        Type() : TypedValueType<std::array<V, N>>(ValueKind::Array) {}
        std::string Describe(const TypeRegistry& r) const override {
            return "array of " + std::to_string(N) + " " + element()->Describe(r);
        }
        const ValueType* element() const override { return ValueTypeOf<V>(); }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            size_t n = 0;
            if (!Reading::List(j, ctx, static_cast<long>(N), n)) return;
            auto* out = static_cast<std::array<V, N>*>(dst);
            for (size_t i = 0; i < N; ++i) {
                PathScope at(ctx, i);
                element()->Read(Reading::At(j, i), out ? &(*out)[i] : nullptr, ctx);
            }
        }
        void Copy(const void* src, void* dst, const CopyContext& ctx) const override {
            const auto& s = *static_cast<const std::array<V, N>*>(src);
            auto& d = *static_cast<std::array<V, N>*>(dst);
            for (size_t i = 0; i < N; ++i) element()->Copy(&s[i], &d[i], ctx);
        }
        void Hash(const void* value, StateHasher& h) const override {
            const auto& v = *static_cast<const std::array<V, N>*>(value);
            for (size_t i = 0; i < N; ++i) element()->Hash(&v[i], h);
        }
        void Write(const void* value, Json& out, const TypeRegistry& r) const override {
            const auto& v = *static_cast<const std::array<V, N>*>(value);
            Writing::List(out);
            for (size_t i = 0; i < N; ++i) Writing::Append(out, *element(), &v[i], r);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// References: {"object": "id"}, {"component": "id/Type"}, {"asset": "name"},
// {"template": "path"}, or null.
template <class X>
struct ValueTraits<Ref<X>> {
    struct Type final : TypedValueType<Ref<X>> {
        Type() : TypedValueType<Ref<X>>(ValueKind::Reference) {}
        std::string Describe(const TypeRegistry& r) const override {
            return Reading::DescribeReference(r, RefTargetOf<X>());
        }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            Object* target = nullptr;
            if (Reading::Reference(j, ctx, RefTargetOf<X>(), target) && dst)
                *static_cast<Ref<X>*>(dst) = Ref<X>(dynamic_cast<X*>(target));
        }
        void Copy(const void* src, void* dst, const CopyContext& ctx) const override {
            *static_cast<Ref<X>*>(dst) = Ref<X>(ctx.remap.Remap(static_cast<const Ref<X>*>(src)->Get()));
        }
        void Hash(const void* v, StateHasher& h) const override {
            const X* target = static_cast<const Ref<X>*>(v)->Get();
            h.Reference(target ? static_cast<const Object*>(target) : nullptr);
        }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            const X* target = static_cast<const Ref<X>*>(v)->Get();
            Writing::Reference(target ? static_cast<const Object*>(target) : nullptr, out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// Bindable events (and types derived from them): a list of bindings.
void CopyPersistentCalls(const BindableEventBase& src, BindableEventBase& dst, const InstantiateRemap& remap);

template <class Ev>
struct ValueTraits<Ev, std::enable_if_t<std::is_base_of_v<BindableEventBase, Ev>>> {
    struct Type final : TypedValueType<Ev> {
        Type() : TypedValueType<Ev>(ValueKind::Event) {}
        std::string Describe(const TypeRegistry& r) const override {
            return Reading::DescribeEvent(r, Ev::ValueSignature());
        }
        const ArgSignature* eventValue() const override {
            static const ArgSignature value = Ev::ValueSignature();
            return &value;
        }
        void Read(const Json& j, void* dst, ReadContext& ctx) const override {
            std::vector<BindableEventBase::PersistentCall> calls;
            if (Reading::Bindings(j, ctx, Ev::ValueSignature(), dst ? &calls : nullptr) && dst)
                static_cast<Ev*>(dst)->SetPersistentCalls(std::move(calls));
        }
        // The copy's run-time listeners start empty, as in a fresh component.
        void Copy(const void* src, void* dst, const CopyContext& ctx) const override {
            CopyPersistentCalls(*static_cast<const Ev*>(src), *static_cast<Ev*>(dst), ctx.remap);
        }
        // The bindings; run-time listeners are code, not state.
        void Hash(const void* v, StateHasher& h) const override { Reading::HashBindings(*static_cast<const Ev*>(v), h); }
        void Write(const void* v, Json& out, const TypeRegistry&) const override {
            Writing::Bindings(*static_cast<const Ev*>(v), out);
        }
    };
    static const ValueType* Make() { return new Type(); }
};

// Registered value records (TypeRegistry::Record): a JSON object of fields.
template <class V>
struct IsListLike : std::false_type {};
template <class V>
struct IsListLike<std::vector<V>> : std::true_type {};
template <class V, size_t N>
struct IsListLike<std::array<V, N>> : std::true_type {};

template <class V>
struct IsRecordType
    : std::bool_constant<std::is_class_v<V> && std::is_default_constructible_v<V> && !std::is_base_of_v<Object, V> &&
                         !std::is_base_of_v<BindableEventBase, V> && !IsListLike<V>::value && !IsRef<V>::value> {};

template <class V>
struct RecordValueType final : TypedValueType<V> {
    RecordValueType() : TypedValueType<V>(ValueKind::Record) {}
    std::string Describe(const TypeRegistry& r) const override { return Reading::DescribeRecord(r, typeid(V)); }
    void Read(const Json& j, void* dst, ReadContext& ctx) const override { Reading::Record(j, dst, typeid(V), ctx); }
    void Copy(const void* src, void* dst, const CopyContext& ctx) const override {
        if constexpr (std::is_copy_assignable_v<V>) *static_cast<V*>(dst) = *static_cast<const V*>(src);
        // Registered fields again, so references inside get remapped.
        Reading::CopyRecord(src, dst, typeid(V), ctx);
    }
    void Hash(const void* v, StateHasher& h) const override { Reading::HashRecord(v, typeid(V), h); }
    void Write(const void* v, Json& out, const TypeRegistry& r) const override { Writing::Record(v, typeid(V), r, out); }
};

// Any other class type is taken for a record; it must be registered with
// TypeRegistry::Record before a file uses it.
template <class V>
struct ValueTraits<V, std::enable_if_t<IsRecordType<V>::value && !std::is_same_v<V, std::string>>> {
    static const ValueType* Make() { return new RecordValueType<V>(); }
};

}  // namespace Engine
