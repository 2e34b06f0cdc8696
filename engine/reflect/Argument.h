#pragma once
// The one value a binding passes to an operation: a fixed argument written
// in a file, or the value the event was invoked with. ArgTraits maps C++
// parameter and event value types onto the argument kinds.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Object.h"

namespace Engine {

class TypeInfo;

enum class ArgKind : uint8_t {
    None,       // no argument
    Bool,
    Int,
    Float,
    String,
    Enum,       // by name or number; carried as an integer
    Reference,  // scene object, component or data asset
    Unsupported,  // an event value no operation can take (bind a fixed argument instead)
};

const char* ToString(ArgKind kind);

struct ArgValue {
    ArgKind kind = ArgKind::None;
    bool boolean = false;
    int64_t integer = 0;  // Int and Enum
    float number = 0;
    std::string text;
    Ref<Object> reference;

    static ArgValue Bool(bool v) { ArgValue a; a.kind = ArgKind::Bool; a.boolean = v; return a; }
    static ArgValue Int(int64_t v) { ArgValue a; a.kind = ArgKind::Int; a.integer = v; return a; }
    static ArgValue Float(float v) { ArgValue a; a.kind = ArgKind::Float; a.number = v; return a; }
    static ArgValue String(std::string v) { ArgValue a; a.kind = ArgKind::String; a.text = std::move(v); return a; }
    static ArgValue Enum(int64_t v) { ArgValue a; a.kind = ArgKind::Enum; a.integer = v; return a; }
    static ArgValue Reference(Object* v) { ArgValue a; a.kind = ArgKind::Reference; a.reference = v; return a; }
};

// Throws a null pointer of the registered C++ type, so a handler can test
// "is this type derived from X" without an instance (see AcceptsType).
[[noreturn]] void ThrowNullOf(const TypeInfo& type);

const std::type_info& CppTypeOf(const TypeInfo& type);
// typeid(T*) of the registered type T, or null.
const std::type_info* PointerTypeOf(const TypeInfo& type);

// True when the registered type is X or derives from X. Answers are cached
// per C++ type; main thread only, like the rest of the object model.
template <class X>
bool AcceptsType(const TypeInfo& type) {
    static std::unordered_map<const std::type_info*, bool> cache;
    const std::type_info* key = &CppTypeOf(type);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    bool ok = false;
#if defined(__GLIBCXX__)
    // The question a handler of X* asks of a thrown T*, asked without the
    // throw: each throw unwinds through the loader at a cost of thousands of
    // instructions, and a scene's first load meets dozens of new pairs.
    if (const std::type_info* thrown = PointerTypeOf(type)) {
        void* object = nullptr;
        ok = typeid(X*).__do_catch(thrown, &object, 1);
        cache.emplace(key, ok);
        return ok;
    }
#endif
    try {
        ThrowNullOf(type);
    } catch (X*) {
        ok = true;
    } catch (...) {
    }
    cache.emplace(key, ok);
    return ok;
}

// What a reference must point to: a C++ type and its tests.
struct RefTarget {
    const std::type_info* type = nullptr;
    bool (*acceptsType)(const TypeInfo&) = nullptr;
    bool (*acceptsObject)(const Object*) = nullptr;
    bool isSceneObject = false, isComponent = false, isAsset = false, isTemplate = false;
    bool valid() const { return type != nullptr; }
};

class SceneObject;
class Component;
class DataAsset;
class Template;

template <class X>
RefTarget RefTargetOf() {
    static_assert(std::is_base_of_v<Object, X>, "references point to engine objects (derive from Engine::Object)");
    RefTarget t;
    t.type = &typeid(X);
    t.acceptsType = &AcceptsType<X>;
    t.acceptsObject = [](const Object* o) { return dynamic_cast<const X*>(o) != nullptr; };
    t.isSceneObject = std::is_same_v<X, SceneObject> || std::is_same_v<X, Object>;
    t.isComponent = std::is_base_of_v<Component, X> || std::is_same_v<X, Object>;
    t.isAsset = std::is_base_of_v<DataAsset, X> || std::is_same_v<X, Object>;
    t.isTemplate = std::is_same_v<X, Template> || std::is_same_v<X, Object>;
    return t;
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

// ArgTraits<T>: kind, the enum or reference target, and conversions.
template <class T, class = void>
struct ArgTraits {
    static constexpr ArgKind kind = ArgKind::Unsupported;
};

template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static ArgValue To(bool v) { return ArgValue::Bool(v); }
    static bool From(const ArgValue& a) { return a.boolean; }
};

template <class T>
struct ArgTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr ArgKind kind = ArgKind::Int;
    static ArgValue To(T v) { return ArgValue::Int(static_cast<int64_t>(v)); }
    static T From(const ArgValue& a) { return static_cast<T>(a.integer); }
};

template <class T>
struct ArgTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr ArgKind kind = ArgKind::Float;
    static ArgValue To(T v) { return ArgValue::Float(static_cast<float>(v)); }
    static T From(const ArgValue& a) { return static_cast<T>(a.number); }
};

template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static ArgValue To(const std::string& v) { return ArgValue::String(v); }
    static const std::string& From(const ArgValue& a) { return a.text; }
};
template <>
struct ArgTraits<std::string_view> {
    static constexpr ArgKind kind = ArgKind::String;
    static ArgValue To(std::string_view v) { return ArgValue::String(std::string(v)); }
    static std::string_view From(const ArgValue& a) { return a.text; }
};
template <>
struct ArgTraits<const char*> {
    static constexpr ArgKind kind = ArgKind::String;
    static ArgValue To(const char* v) { return ArgValue::String(v ? v : ""); }
    static const char* From(const ArgValue& a) { return a.text.c_str(); }
};

template <class E>
struct ArgTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ArgKind kind = ArgKind::Enum;
    static const std::type_info* EnumType() { return &typeid(E); }
    static ArgValue To(E v) { return ArgValue::Enum(static_cast<int64_t>(v)); }
    static E From(const ArgValue& a) { return static_cast<E>(a.integer); }
};

// Pointers to engine objects, and to interfaces that engine objects implement.
template <class X>
struct ArgTraits<X*, std::enable_if_t<std::is_class_v<X> && (std::is_base_of_v<Object, X> || std::is_polymorphic_v<X>)>> {
    static constexpr ArgKind kind = ArgKind::Reference;
    using Target = std::remove_const_t<X>;
    static RefTarget TargetInfo() {
        if constexpr (std::is_base_of_v<Object, Target>) return RefTargetOf<Target>();
        else return RefTargetOf<Object>();
    }
    static ArgValue To(X* v) {
        if constexpr (std::is_base_of_v<Object, Target>) return ArgValue::Reference(const_cast<Target*>(v));
        else return ArgValue::Reference(dynamic_cast<Object*>(const_cast<Target*>(v)));
    }
    static X* From(const ArgValue& a) { return dynamic_cast<X*>(a.reference.Get()); }
};

template <class X>
struct ArgTraits<Ref<X>> {
    static constexpr ArgKind kind = ArgKind::Reference;
    static RefTarget TargetInfo() { return RefTargetOf<X>(); }
    static ArgValue To(const Ref<X>& v) { return ArgValue::Reference(v.Get()); }
    static Ref<X> From(const ArgValue& a) { return Ref<X>(dynamic_cast<X*>(a.reference.Get())); }
};

template <class T>
using ArgOf = ArgTraits<std::remove_cvref_t<T>>;

// What an operation parameter or an event value is, for matching bindings.
struct ArgSignature {
    ArgKind kind = ArgKind::None;
    const std::type_info* enumType = nullptr;  // Enum
    RefTarget target;                          // Reference

    template <class T>
    static ArgSignature Of() {
        ArgSignature s;
        using Tr = ArgOf<T>;
        s.kind = Tr::kind;
        if constexpr (Tr::kind == ArgKind::Enum) s.enumType = Tr::EnumType();
        if constexpr (Tr::kind == ArgKind::Reference) s.target = Tr::TargetInfo();
        return s;
    }
};

}  // namespace Engine
