#pragma once
// Reading and writing registered fields known only by their kind, for the
// inspector: integers and enums of any width are widened to 64 bits on the
// way out and written back through the field's own reader, which keeps the
// width and refuses values out of range (or enum numbers it does not know).
#include <cstdint>
#include <memory>

#include "engine/reflect/TypeRegistry.h"

namespace Engine {

// Where a field's value is: its own storage, or a scratch copy read through
// its getter (Commit then hands the copy to its setter).
class FieldAccess {
public:
    FieldAccess(const FieldInfo& field, Object& owner);
    void* value() const { return value_; }
    bool ok() const { return value_ != nullptr; }
    void Commit() const;

private:
    const FieldInfo& field_;
    Object& owner_;
    std::shared_ptr<void> scratch_;
    void* value_ = nullptr;
};

bool ReadInteger(const ValueType& type, const void* value, int64_t& out);
bool WriteInteger(const ValueType& type, void* value, int64_t v);

}  // namespace Engine
