#pragma once
// The type registry: the one description of what an author can set. Scene,
// template and asset files, instantiation copies, `strova validate` and
// `strova types` all read it. Each library registers its types in one
// function that the app calls (no static-initialiser registration):
//
//   void RegisterEconomyTypes(Engine::TypeRegistry& r) {
//       r.Component<Multiplier>("Strova::Multiplier")
//           .Field("multipler", &Multiplier::multipler)
//           .Field("_onExecute", &Multiplier::_onExecute);
//       r.Component<AddScoreAction>("Strova::AddScoreAction")
//           .Operation("Add", &AddScoreAction::Add);
//       r.Record<FloatRange>("Strova::FloatRange").Field("min", &FloatRange::min).Field("max", &FloatRange::max);
//       r.Enum<GameState>("Strova::GameState", {{"LOADING", GameState::LOADING}, {"READY", GameState::READY}});
//   }
//
// Overloaded operations name their signature: .Operation<void(int)>("Add", &T::Add).
// A field the author must fill in: .Field("levelService", &T::levelService).Required()
// (nothing changes at run time; `strova validate` warns of a reference left empty).
// Markers that files are checked against (errors refuse the file):
//   .Range(0, 1) on a number field: the value must lie in [min, max];
//   .Tag() on a string field: the value names a tag of the project;
//   .Check(fn) on a field: fn(const V&) returns what is wrong with a value,
//     empty when nothing is (the checks a type makes when it loads);
//   .Requires<C>() on a component type: it needs a C on its object; the
//     loader adds a missing one that it can create (`strova validate` warns).
// One line for `strova types` and editors: .Description("...") describes the
// type when no field is registered yet, else the field registered last.
// Renamed types and fields stay loadable: .Alias("OldName"), .FieldAlias("old", "current").
// Registering the same type again is harmless (fields and operations already
// there are kept), so registration functions may run more than once.
#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/reflect/Argument.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/reflect/ValueType.h"

namespace Engine {

enum class TypeCategory : uint8_t {
    Component,  // attached to scene objects in scene and template files
    DataAsset,  // one per asset file
    Record,     // a value inside fields (ranges, nested records)
    Enum,
    Object,     // other engine objects that bindings may target (Engine::SceneObject)
};

const char* ToString(TypeCategory category);

class TypeInfo;

// A registered field. The owner pointer handed to address/get/set is an
// Object* for object types and a pointer to the record for records.
struct FieldInfo {
    std::string name;
    std::vector<std::string> aliases;
    const ValueType* type = nullptr;
    const TypeInfo* owner = nullptr;
    std::function<void*(void* owner)> address;  // empty for properties
    std::function<void(const void* owner, void* out)> get;
    std::function<void(void* owner, const void* in)> set;
    bool required = false;  // the author must fill it in; read by checkers only
    struct NumberRange {
        double min, max;
    };
    std::optional<NumberRange> range;  // numbers: the values a file may give
    bool tag = false;                  // strings: names a tag of the project
    // What is wrong with a value read from a file, or empty; the value is a V.
    std::function<std::string(const void* value)> check;
    std::string description;  // one line, for `strova types` and schemas
    bool IsProperty() const { return !address; }
};

// A public operation that bindings may call, with zero or one argument.
struct OperationInfo {
    std::string name;
    ArgSignature arg;  // kind None: no argument
    const TypeInfo* owner = nullptr;
    std::function<void(Object& target, const ArgValue& arg)> invoke;
    // "Add(int)", "SetActive(bool)", "Dispatch()"
    std::string Signature(const TypeRegistry& registry) const;
};

class TypeInfo {
public:
    struct EnumValue {
        std::string name;
        int64_t value;
    };

    const std::string& name() const { return name_; }
    TypeCategory category() const { return category_; }
    const std::type_info& cppType() const { return *cppType_; }
    const std::vector<std::string>& aliases() const { return aliases_; }
    bool IsObjectType() const { return category_ != TypeCategory::Record && category_ != TypeCategory::Enum; }
    const std::string& description() const { return description_; }

    // The registered base: the one named with Base<B>(), else Engine::Component
    // or Engine::DataAsset when those are registered.
    const TypeInfo* base() const {
        // Found once: loaders ask for it per field and per reference.
        if (const TypeInfo* b = baseCache_.load(std::memory_order_relaxed)) return b;
        return FindBase();
    }
    // Own fields in registration order.
    const std::vector<std::unique_ptr<FieldInfo>>& ownFields() const { return fields_; }
    // Base fields first.
    std::vector<const FieldInfo*> Fields() const;
    // The same fields in the same order, without making the list.
    template <class F>
    void ForEachField(F&& visit) const {
        if (const TypeInfo* b = base(); b && b != this) b->ForEachField(visit);
        for (const auto& f : fields_) visit(static_cast<const FieldInfo*>(f.get()));
    }
    const FieldInfo* FindField(std::string_view name) const;  // names and aliases, bases too
    std::vector<const OperationInfo*> Operations() const;       // own first, then bases
    std::vector<const OperationInfo*> FindOperations(std::string_view name) const;
    // Components: the component types it needs on its object, its bases' too
    // (those registered in this registry).
    std::vector<const TypeInfo*> Requirements() const;

    // Components and data assets: whether files may create one.
    bool CanCreate() const { return static_cast<bool>(factory_) || static_cast<bool>(assetFactory_); }
    ComponentFactory componentFactory() const { return factory_; }
    uint32_t hookMask() const { return hookMask_; }
    std::unique_ptr<Component> CreateComponent() const { return factory_ ? factory_() : nullptr; }
    std::unique_ptr<DataAsset> CreateAsset() const { return assetFactory_ ? assetFactory_() : nullptr; }
    // Records: a default-made value (its fields take the record as owner).
    std::shared_ptr<void> NewRecord() const { return newRecord_ ? newRecord_() : nullptr; }
    bool IsInstance(const Object* o) const { return isInstance_ && o && isInstance_(o); }

    // Enums.
    const std::vector<EnumValue>& enumValues() const { return enumValues_; }
    bool flags() const { return flags_; }
    const EnumValue* FindEnumValue(std::string_view name) const;
    const EnumValue* FindEnumValue(int64_t value) const;

    // Operations called name, own first, then bases', without making a list.
    template <class F>
    void ForEachOperation(std::string_view name, F&& visit) const {
        for (const TypeInfo* t = this; t; t = t->base()) {
            for (const auto& op : t->operations_)
                if (op->name == name) visit(static_cast<const OperationInfo*>(op.get()));
            if (t->base() == t) break;
        }
    }

    // The C++ type of the null pointer ThrowNull throws; null when it has none.
    const std::type_info* pointerType() const { return pointerType_; }
    [[noreturn]] void ThrowNull() const {
        if (throwNull_) throwNull_();
        throw std::logic_error("type " + name_ + " has no C++ identity");
    }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;
    friend class EnumBuilder;

    const TypeInfo* FindBase() const;

    const TypeRegistry* registry_ = nullptr;
    std::string name_;
    TypeCategory category_ = TypeCategory::Record;
    const std::type_info* cppType_ = nullptr;
    std::vector<std::string> aliases_;
    const std::type_info* baseType_ = nullptr;
    std::vector<std::unique_ptr<FieldInfo>> fields_;
    std::vector<std::unique_ptr<OperationInfo>> operations_;
    ComponentFactory factory_ = nullptr;
    uint32_t hookMask_ = kHookAllFrame;
    std::unique_ptr<DataAsset> (*assetFactory_)() = nullptr;
    bool (*isInstance_)(const Object*) = nullptr;
    void (*throwNull_)() = nullptr;
    const std::type_info* pointerType_ = nullptr;  // typeid(T*): what throwNull_ throws
    std::vector<EnumValue> enumValues_;
    bool flags_ = false;
    std::vector<const std::type_info*> requires_;
    std::string description_;
    std::shared_ptr<void> (*newRecord_)() = nullptr;
    // Set once the base is registered; registration never removes a type.
    mutable std::atomic<const TypeInfo*> baseCache_{nullptr};
};

class TypeRegistry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // A data member of T (or of a base class of T).
    template <class C, class M>
        requires(!std::is_function_v<M> && std::is_base_of_v<C, T>)
    TypeBuilder& Field(std::string name, M C::*member) {
        using V = std::remove_cv_t<M>;
        auto f = NewField(std::move(name), ValueTypeOf<V>());
        if (!f) return *this;
        f->address = [member](void* owner) -> void* { return &(Self(owner)->*member); };
        f->get = [member](const void* owner, void* out) {
            *static_cast<V*>(out) = Self(const_cast<void*>(owner))->*member;
        };
        f->set = [member](void* owner, const void* in) { Self(owner)->*member = *static_cast<const V*>(in); };
        return *this;
    }

    // A value read and written through functions: member functions of T or
    // callables taking T& (getter: (const T&) -> V, setter: (T&, V)).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        auto f = NewField(std::move(name), ValueTypeOf<V>());
        if (!f) return *this;
        f->get = [getter](const void* owner, void* out) {
            *static_cast<V*>(out) = std::invoke(getter, *static_cast<const T*>(Self(const_cast<void*>(owner))));
        };
        f->set = [setter](void* owner, const void* in) { std::invoke(setter, *Self(owner), *static_cast<const V*>(in)); };
        return *this;
    }

    // One line about the type (before its fields) or the field registered last.
    TypeBuilder& Description(std::string text) {
        if (lastField_) lastField_->description = std::move(text);
        else info_.description_ = std::move(text);
        return *this;
    }

    // Marks the field or property registered last as one the author must fill in.
    TypeBuilder& Required() {
        if (lastField_) lastField_->required = true;
        return *this;
    }
    // The field registered last takes numbers in [min, max] only.
    TypeBuilder& Range(double min, double max) {
        if (lastField_) lastField_->range = FieldInfo::NumberRange{min, max};
        return *this;
    }
    // The string field registered last names a tag.
    TypeBuilder& Tag() {
        if (lastField_) lastField_->tag = true;
        return *this;
    }
    // A check of the values of the field registered last: fn(const V&) gives
    // what is wrong, or an empty text.
    template <class F>
    TypeBuilder& Check(F fn) {
        if (lastField_) lastField_->check = MakeCheck(lastField_->type, std::move(fn));
        return *this;
    }
    // Components of this type need a C on their object.
    template <class C>
    TypeBuilder& Requires() {
        static_assert(std::is_base_of_v<::Engine::Component, C>, "Requires<C>: C is a component type");
        if (std::find(info_.requires_.begin(), info_.requires_.end(), &typeid(C)) == info_.requires_.end())
            info_.requires_.push_back(&typeid(C));
        return *this;
    }

    // An older name of this type that files may still use.
    TypeBuilder& Alias(std::string oldName);
    // An older name of a field registered before.
    TypeBuilder& FieldAlias(std::string oldName, std::string_view field);

    // Fields and operations of the registered base B are inherited.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Base() {
        info_.baseType_ = &typeid(B);
        info_.baseCache_.store(nullptr, std::memory_order_relaxed);
        return *this;
    }

    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...)) {
        return AddOperation<A...>(std::move(name), [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...) const) {
        return AddOperation<A...>(std::move(name), [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }
    // Picks one overload: .Operation<void(int)>("Add", &T::Add).
    template <class Sig, class C>
        requires std::is_function_v<Sig>
    TypeBuilder& Operation(std::string name, Sig C::*fn) {
        return Operation(std::move(name), fn);
    }

    const TypeInfo& info() const { return info_; }

private:
    static T* Self(void* owner) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(owner));
        else return static_cast<T*>(owner);
    }

    FieldInfo* NewField(std::string name, const ValueType* type);

    template <class F>
    static std::function<std::string(const void*)> MakeCheck(const ValueType* type, F fn) {
        using Arg = std::remove_cvref_t<typename CallableArg<F>::type>;
        if (!type || type->cppType() != typeid(Arg))
            return [](const void*) { return std::string("registration mistake: the check takes another type than the field"); };
        return [fn = std::move(fn)](const void* value) { return std::string(fn(*static_cast<const Arg*>(value))); };
    }
    template <class M>
    struct FirstArg;
    template <class R, class C, class A>
    struct FirstArg<R (C::*)(A) const> {
        using type = A;
    };
    template <class F>
    struct CallableArg : FirstArg<decltype(&F::operator())> {};
    template <class R, class A>
    struct CallableArg<R (*)(A)> {
        using type = A;
    };
    OperationInfo* NewOperation(std::string name, const ArgSignature& arg);

    template <class... A, class Call>
    TypeBuilder& AddOperation(std::string name, Call call) {
        static_assert(std::is_base_of_v<Object, T>, "operations belong to components, data assets and objects");
        static_assert(sizeof...(A) <= 1, "operations take zero or one argument");
        ArgSignature arg;
        if constexpr (sizeof...(A) == 1) {
            arg = ArgSignature::Of<std::tuple_element_t<0, std::tuple<A...>>>();
            static_assert(((ArgOf<A>::kind != ArgKind::Unsupported) && ...),
                          "operation arguments are bool, int, float, string, a registered enum or a reference");
        }
        OperationInfo* op = NewOperation(std::move(name), arg);
        if (!op) return *this;
        op->invoke = [call](Object& target, const ArgValue& a) {
            T& self = static_cast<T&>(target);
            if constexpr (sizeof...(A) == 0) {
                (void)a;
                call(self);
            } else {
                using A0 = std::tuple_element_t<0, std::tuple<A...>>;
                call(self, ArgOf<A0>::From(a));
            }
        };
        return *this;
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
    FieldInfo* lastField_ = nullptr;
};

class EnumBuilder {
public:
    explicit EnumBuilder(TypeInfo& info) : info_(info) {}
    // Values combine as bits; files may write a list of names.
    EnumBuilder& Flags() {
        info_.flags_ = true;
        return *this;
    }
    EnumBuilder& Alias(std::string oldName);
    EnumBuilder& Description(std::string text) {
        info_.description_ = std::move(text);
        return *this;
    }
    const TypeInfo& info() const { return info_; }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The registry the engine's loaders and instantiation use by default.
    static TypeRegistry& Global();

    template <class T>
    TypeBuilder<T> Component(std::string name) {
        static_assert(std::is_base_of_v<::Engine::Component, T>, "Component<T>: T must derive from Engine::Component");
        TypeInfo& info = Add(std::move(name), TypeCategory::Component, typeid(T));
        SetObjectHooks<T>(info);
        // The bases themselves are not something a file creates.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      !std::is_same_v<T, ::Engine::Component>) {
            info.factory_ = []() -> std::unique_ptr<::Engine::Component> { return std::make_unique<T>(); };
            info.hookMask_ = HookMaskOf<T>();
        }
        return TypeBuilder<T>(*this, info);
    }

    template <class T>
    TypeBuilder<T> DataAsset(std::string name) {
        static_assert(std::is_base_of_v<::Engine::DataAsset, T>, "DataAsset<T>: T must derive from Engine::DataAsset");
        TypeInfo& info = Add(std::move(name), TypeCategory::DataAsset, typeid(T));
        SetObjectHooks<T>(info);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      !std::is_same_v<T, ::Engine::DataAsset>)
            info.assetFactory_ = []() -> std::unique_ptr<::Engine::DataAsset> { return std::make_unique<T>(); };
        return TypeBuilder<T>(*this, info);
    }

    template <class T>
    TypeBuilder<T> Record(std::string name) {
        static_assert(IsRecordType<T>::value, "Record<T>: T must be a default-constructible value type");
        TypeInfo& info = Add(std::move(name), TypeCategory::Record, typeid(T));
        info.throwNull_ = [] { throw static_cast<T*>(nullptr); };
        info.pointerType_ = &typeid(T*);
        info.newRecord_ = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        return TypeBuilder<T>(*this, info);
    }

    // Other engine objects whose operations bindings may call.
    template <class T>
    TypeBuilder<T> ObjectType(std::string name) {
        static_assert(std::is_base_of_v<::Engine::Object, T>, "ObjectType<T>: T must derive from Engine::Object");
        TypeInfo& info = Add(std::move(name), TypeCategory::Object, typeid(T));
        SetObjectHooks<T>(info);
        return TypeBuilder<T>(*this, info);
    }

    template <class E>
    EnumBuilder Enum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
        static_assert(std::is_enum_v<E>, "Enum<E>: E must be an enum");
        TypeInfo& info = Add(std::move(name), TypeCategory::Enum, typeid(E));
        info.throwNull_ = [] { throw static_cast<E*>(nullptr); };
        info.pointerType_ = &typeid(E*);
        for (const auto& [n, v] : values) AddEnumValue(info, n, static_cast<int64_t>(v));
        return EnumBuilder(info);
    }

    // By registered name or alias.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    // The registered type of an object's dynamic type (exact match).
    const TypeInfo* TypeOf(const Object& object) const { return Find(typeid(object)); }
    // In registration order.
    std::vector<const TypeInfo*> All() const;
    // Registration mistakes that only show at run time: fields whose record
    // or enum type is not registered, bases that are not registered.
    std::vector<std::string> Problems() const;

private:
    template <class T>
    friend class TypeBuilder;
    friend class EnumBuilder;

    template <class T>
    static void SetObjectHooks(TypeInfo& info) {
        info.isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        info.throwNull_ = [] { throw static_cast<T*>(nullptr); };
        info.pointerType_ = &typeid(T*);
    }
    TypeInfo& Add(std::string name, TypeCategory category, const std::type_info& type);
    void AddAlias(TypeInfo& info, std::string alias);
    static void AddEnumValue(TypeInfo& info, std::string_view name, int64_t value);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    // Where a mistaken registration goes, so the builder calls after it stay harmless.
    std::vector<std::unique_ptr<TypeInfo>> rejected_;
};

template <class T>
FieldInfo* TypeBuilder<T>::NewField(std::string name, const ValueType* type) {
    for (auto& f : info_.fields_)
        if (f->name == name || std::find(f->aliases.begin(), f->aliases.end(), name) != f->aliases.end()) {
            lastField_ = f.get();  // registered again
            return nullptr;
        }
    auto f = std::make_unique<FieldInfo>();
    f->name = std::move(name);
    f->type = type;
    f->owner = &info_;
    FieldInfo* raw = f.get();
    info_.fields_.push_back(std::move(f));
    lastField_ = raw;
    return raw;
}

template <class T>
OperationInfo* TypeBuilder<T>::NewOperation(std::string name, const ArgSignature& arg) {
    for (const auto& op : info_.operations_)
        if (op->name == name && op->arg.kind == arg.kind && op->arg.enumType == arg.enumType &&
            op->arg.target.type == arg.target.type)
            return nullptr;  // registered again
    auto op = std::make_unique<OperationInfo>();
    op->name = std::move(name);
    op->arg = arg;
    op->owner = &info_;
    OperationInfo* raw = op.get();
    info_.operations_.push_back(std::move(op));
    return raw;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Alias(std::string oldName) {
    registry_.AddAlias(info_, std::move(oldName));
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::FieldAlias(std::string oldName, std::string_view field) {
    for (auto& f : info_.fields_)
        if (f->name == field) {
            f->aliases.push_back(std::move(oldName));
            return *this;
        }
    return *this;
}

// Registers the engine core's types: Engine::Transform, Engine::SceneObject,
// Engine::Component, Engine::DataAsset, and the math records. When r is the
// global registry it also installs the field copier that Instantiate uses.
void RegisterCoreTypes(TypeRegistry& r);

// Copies every registered field of `from` into `to` (same dynamic type),
// remapping references inside the copied tree. Instantiate calls it through
// Instantiation::SetFieldCopier.
void CopyRegisteredFields(const Component& from, Component& to, const InstantiateRemap& remap);
// Makes Instantiate copy registered fields and Object::TypeName answer
// registered names, both from the global registry.
void InstallFieldCopier();

}  // namespace Engine
