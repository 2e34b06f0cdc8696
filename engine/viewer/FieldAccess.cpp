/*
 * Gives the inspector a pointer to a field's value, whether the field has storage or only a
 * getter, and moves integers and enums through int64_t. An edit is written through that pointer
 * and finished with Commit, which matters only for getter fields.
 */
#include "engine/viewer/FieldAccess.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <typeinfo>

namespace Engine {

namespace {

template <class I>
bool ReadAs(const std::type_info& t, const void* p, int64_t& out) {
    if (t != typeid(I)) return false;
    I v;
    // Copied out, because p is untyped memory.
    std::memcpy(&v, p, sizeof v);
    out = static_cast<int64_t>(v);
    return true;
}

template <class I>
bool ReadSigned(const void* p, int64_t& out) {
    I v;
    std::memcpy(&v, p, sizeof v);
    out = v;
    return true;
}

}  // namespace

FieldAccess::FieldAccess(const FieldInfo& field, Object& owner) : field_(field), owner_(owner) {
    // Object types hand their owner over as an Object*.
    void* self = static_cast<Object*>(&owner);
    // Storage wins over a getter. With neither, value_ stays null and ok() is false.
    if (field.address) {
        value_ = field.address(self);
    } else if (field.get) {
        scratch_ = field.type->New();
        field.get(self, scratch_.get());
        value_ = scratch_.get();
    }
}

void FieldAccess::Commit() const {
    // Without a scratch copy the edit is already in the field. A getter without a setter is
    // read-only: the edited copy is dropped.
    if (scratch_ && field_.set) field_.set(static_cast<Object*>(&owner_), scratch_.get());
}

bool ReadInteger(const ValueType& type, const void* p, int64_t& out) {
    const std::type_info& t = type.cppType();
    // Lists the built-in types, not the fixed-width names, since long and long long are distinct
    // types even at equal width.
    if (ReadAs<int>(t, p, out) || ReadAs<unsigned>(t, p, out) || ReadAs<long>(t, p, out) ||
        ReadAs<unsigned long>(t, p, out) || ReadAs<long long>(t, p, out) || ReadAs<unsigned long long>(t, p, out) ||
        ReadAs<short>(t, p, out) || ReadAs<unsigned short>(t, p, out) || ReadAs<signed char>(t, p, out) ||
        ReadAs<unsigned char>(t, p, out) || ReadAs<char>(t, p, out))
        return true;
    // An enum's cppType matches none of the types above, so its size picks the width.
    if (type.kind() != ValueKind::Enum) return false;
    // Enums: as wide as they are.
    switch (type.size()) {
        case 1: return ReadSigned<int8_t>(p, out);
        case 2: return ReadSigned<int16_t>(p, out);
        case 4: return ReadSigned<int32_t>(p, out);
        case 8: return ReadSigned<int64_t>(p, out);
        default: return false;
    }
}

bool WriteInteger(const ValueType& type, void* p, int64_t v) {
    ReadContext ctx(TypeRegistry::Global());
    type.Read(Json(v), p, ctx);
    return !ctx.failed();
}

}  // namespace Engine
