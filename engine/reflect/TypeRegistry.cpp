/*
 * Stores type descriptions and answers lookups by name, alias or C++ type. Builders call Add,
 * which returns either the registered TypeInfo or a detached one, and then fill it in. Inherited
 * fields, operations and requirements are not copied into a type: the queries follow base() each
 * time, so bases may be registered after the types that use them. Problems is meant to run once
 * registration is done, since until then a missing type may just be late.
 */
#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Log.h"

namespace Engine {

const char* ToString(TypeCategory category) {
    switch (category) {
        case TypeCategory::Component: return "component";
        case TypeCategory::DataAsset: return "data asset";
        case TypeCategory::Record: return "record";
        case TypeCategory::Enum: return "enum";
        case TypeCategory::Object: return "object";
    }
    return "?";
}

// Throws a null pointer of the registered C++ type, which a catch clause for a pointer to a
// public, unambiguous base can also match; pointerType names the type thrown.
void ThrowNullOf(const TypeInfo& type) { type.ThrowNull(); }
const std::type_info& CppTypeOf(const TypeInfo& type) { return type.cppType(); }
const std::type_info* PointerTypeOf(const TypeInfo& type) { return type.pointerType(); }

// An enum argument shows its registered name, as in "SetState(Strova::GameState)", or plain "enum"
// when it is not registered.
std::string OperationInfo::Signature(const TypeRegistry& registry) const {
    std::string s = name + "(";
    switch (arg.kind) {
        case ArgKind::None: break;
        case ArgKind::Enum: {
            const TypeInfo* e = arg.enumType ? registry.Find(*arg.enumType) : nullptr;
            s += e ? e->name() : "enum";
            break;
        }
        case ArgKind::Reference: s += Reading::DescribeReference(registry, arg.target); break;
        default: s += ToString(arg.kind);
    }
    return s + ")";
}

// A base named with Base<B>() wins, and there is no fallback when that one is unregistered.
// Otherwise components and data assets get the engine's root type; the typeid tests keep a root
// from becoming its own base. Until a base is found, base() comes back here on each call.
const TypeInfo* TypeInfo::FindBase() const {
    if (!registry_) return nullptr;
    const TypeInfo* b = nullptr;
    if (baseType_) b = registry_->Find(*baseType_);
    else if (category_ == TypeCategory::Component && *cppType_ != typeid(Component)) b = registry_->Find<Component>();
    else if (category_ == TypeCategory::DataAsset && *cppType_ != typeid(DataAsset)) b = registry_->Find<DataAsset>();
    // A base not registered yet may be later, so only a found one is kept.
    if (b) baseCache_.store(b, std::memory_order_relaxed);
    return b;
}

// Recurses to the root first, so base fields lead. A field redeclared under the same name in a
// derived type is listed twice.
std::vector<const FieldInfo*> TypeInfo::Fields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = base(); b && b != this) out = b->Fields();
    for (const auto& f : fields_) out.push_back(f.get());
    return out;
}

// The nearest type wins. Within one type current names are tried before aliases, but a derived
// type's alias is still found before a base field of that name.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& f : t->fields_)
            if (f->name == name) return f.get();
        for (const auto& f : t->fields_)
            for (const auto& a : f->aliases)
                if (a == name) return f.get();
        // Base<B>() accepts the type itself as B, and without this stop such a type would loop
        // forever.
        if (t->base() == t) break;
    }
    return nullptr;
}

// Own operations come first, the reverse of Fields, so a caller that takes the first match gets
// the most derived one.
std::vector<const OperationInfo*> TypeInfo::Operations() const {
    std::vector<const OperationInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& op : t->operations_) out.push_back(op.get());
        if (t->base() == t) break;
    }
    return out;
}

// Returns a list because overloads share a name and differ only in their argument.
std::vector<const OperationInfo*> TypeInfo::FindOperations(std::string_view name) const {
    std::vector<const OperationInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base()) {
        for (const auto& op : t->operations_)
            if (op->name == name) out.push_back(op.get());
        if (t->base() == t) break;
    }
    return out;
}

std::vector<const TypeInfo*> TypeInfo::Requirements() const {
    std::vector<const TypeInfo*> out;
    // Bounds the walk at 64 levels, which also ends it for a type that is its own base. Repeated
    // passes add nothing, since duplicates are dropped below.
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->base(), ++guard)
        for (const std::type_info* r : t->requires_)
            if (const TypeInfo* needed = registry_ ? registry_->Find(*r) : nullptr;
                needed && std::find(out.begin(), out.end(), needed) == out.end())
                out.push_back(needed);
    return out;
}

const TypeInfo::EnumValue* TypeInfo::FindEnumValue(std::string_view name) const {
    for (const auto& v : enumValues_)
        if (v.name == name) return &v;
    return nullptr;
}

// When two names share a value, the one registered first is returned.
const TypeInfo::EnumValue* TypeInfo::FindEnumValue(int64_t value) const {
    for (const auto& v : enumValues_)
        if (v.value == value) return &v;
    return nullptr;
}

EnumBuilder& EnumBuilder::Alias(std::string oldName) {
    // TypeInfo holds its registry as const, but adding an alias changes the name map. A detached
    // enum has no registry, so its alias is dropped.
    if (info_.registry_) const_cast<TypeRegistry*>(info_.registry_)->AddAlias(info_, std::move(oldName));
    return *this;
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Global() {
    // Never destroyed: objects in static storage may look types up late.
    static auto* registry = new TypeRegistry();
    return *registry;
}

// Either lookup can refuse the registration: the type is known under another name or category, or
// the name belongs to another type. The caller gets a usable TypeInfo in each case, so builder
// chains need no error check.
TypeInfo& TypeRegistry::Add(std::string name, TypeCategory category, const std::type_info& type) {
    auto byType = byType_.find(std::type_index(type));
    auto byName = byName_.find(name);
    if (byType != byType_.end()) {
        TypeInfo& existing = *byType->second;
        // Compares with the main name only, so registering the type again under one of its aliases
        // is refused.
        if (existing.name_ == name && existing.category_ == category) return existing;  // registered again
        Log::Error("TypeRegistry: " + Demangle(type.name()) + " is already registered as '" + existing.name_ +
                   "' (" + ToString(existing.category_) + "); '" + name + "' was ignored");
    } else if (byName != byName_.end()) {
        Log::Error("TypeRegistry: the name '" + name + "' is already taken by " +
                   Demangle(byName->second->cppType_->name()) + "; " + Demangle(type.name()) + " was not registered");
    } else {
        auto info = std::make_unique<TypeInfo>();
        info->registry_ = this;
        info->name_ = name;
        info->category_ = category;
        info->cppType_ = &type;
        // Maps and builders keep this raw pointer; it stays valid because each TypeInfo has its
        // own heap allocation, which does not move when types_ grows.
        TypeInfo* raw = info.get();
        types_.push_back(std::move(info));
        byName_.emplace(std::move(name), raw);
        byType_.emplace(std::type_index(type), raw);
        return *raw;
    }
    // Detached, so the builder calls that follow stay harmless.
    auto dummy = std::make_unique<TypeInfo>();
    // registry_ stays null here, which is what marks it as detached: base lookups find nothing and
    // aliases are not added. rejected_ owns it, so the returned reference lives as long as the
    // registry.
    dummy->name_ = std::move(name);
    dummy->category_ = category;
    dummy->cppType_ = &type;
    rejected_.push_back(std::move(dummy));
    return *rejected_.back();
}

void TypeRegistry::AddAlias(TypeInfo& info, std::string alias) {
    auto it = byName_.find(alias);
    if (it != byName_.end()) {
        // An alias that already leads to this type is accepted silently, which lets registration
        // run twice.
        if (it->second != &info)
            Log::Error("TypeRegistry: alias '" + alias + "' of '" + info.name_ + "' is already the name of '" +
                       it->second->name_ + "'");
        return;
    }
    // Keeps a detached type out of byName_, where it would become reachable through Find.
    if (info.registry_ != this) return;
    info.aliases_.push_back(alias);
    byName_.emplace(std::move(alias), &info);
}

void TypeRegistry::AddEnumValue(TypeInfo& info, std::string_view name, int64_t value) {
    // The first value registered for a name stays; a repeat with another value is ignored.
    if (info.FindEnumValue(name)) return;
    info.enumValues_.push_back({std::string(name), value});
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    // NameHash and equal_to<> are transparent, so the lookup takes the string_view without
    // building a string.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

namespace {
void CheckValueType(const TypeRegistry& r, const ValueType* type, const std::string& where,
                    std::vector<std::string>& out) {
    // Steps inward through element types, so a list of records is checked down to the record; a
    // null type ends the loop at once.
    for (; type; type = type->element()) {
        const ValueKind k = type->kind();
        if ((k == ValueKind::Record || k == ValueKind::Enum) && !r.Find(type->cppType()))
            out.push_back(where + ": " + (k == ValueKind::Record ? "record" : "enum") + " type " +
                          Demangle(type->cppType().name()) + " is not registered");
    }
}
}  // namespace

// Gathers every mistake found instead of stopping at the first; an empty list means these checks
// found none.
std::vector<std::string> TypeRegistry::Problems() const {
    std::vector<std::string> out;
    for (const auto& t : types_) {
        if (t->baseType_ && !Find(*t->baseType_))
            out.push_back(t->name_ + ": base type " + Demangle(t->baseType_->name()) + " is not registered");
        for (const auto& f : t->fields_) {
            CheckValueType(*this, f->type, t->name_ + "." + f->name, out);
            // A field with no value type counts as a record, so Range() or Tag() on it is
            // reported.
            const ValueKind kind = f->type ? f->type->kind() : ValueKind::Record;
            if (f->range && kind != ValueKind::Int && kind != ValueKind::Float)
                out.push_back(t->name_ + "." + f->name + ": Range() needs an integer or float field");
            // Equal bounds pass: Range(5, 5) allows one value, while Range(3, 1) is reported.
            if (f->range && f->range->min > f->range->max)
                out.push_back(t->name_ + "." + f->name + ": Range() has its minimum above its maximum");
            if (f->tag && kind != ValueKind::String)
                out.push_back(t->name_ + "." + f->name + ": Tag() needs a string field");
        }

        for (const auto& op : t->operations_)
            if (op->arg.kind == ArgKind::Enum && op->arg.enumType && !Find(*op->arg.enumType))
                out.push_back(t->name_ + "." + op->name + ": enum type " + Demangle(op->arg.enumType->name()) +
                              " is not registered");
    }
    return out;
}

}  // namespace Engine
