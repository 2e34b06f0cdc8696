/*
 * Gives each Object a slot in the shared table for exactly as long as it lives: the constructor
 * acquires it, the destructor releases it. Handles pair the slot index with a generation, which is
 * how a Ref notices that its target died even after the slot was reused.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must go back through free, not delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

ObjectHandle ObjectSlots::Acquire(Object* object) {
    uint32_t index;
    if (!free_->empty()) {
        index = free_->back();
        free_->pop_back();
    } else {
        index = static_cast<uint32_t>(slots_->size());
        slots_->push_back({});
    }
    (*slots_)[index].object = object;
    ++live_;
    return {index, (*slots_)[index].generation};
}

// Releasing a stale handle does nothing. Example: slot 1 at generation 1 moves to 2, so the old
// handle {1, 1} fails IsAlive while the next Acquire may hand out {1, 2}.
void ObjectSlots::Release(ObjectHandle h) {
    if (!IsAlive(h)) return;
    Slot& s = (*slots_)[h.index];
    s.object = nullptr;
    // Generation 0 is skipped so a zeroed handle can never match.
    if (++s.generation == 0) s.generation = 1;
    free_->push_back(h.index);
    --live_;
}

namespace {
int32_t NextInstanceId() {
    static int32_t next = 0;
    return ++next;
}
}  // namespace

Object::Object(std::string name) : name_(std::move(name)), instanceId_(NextInstanceId()) {
    handle_ = ObjectSlots::Acquire(this);
}

Object::~Object() { ObjectSlots::Release(handle_); }

std::string Object::TypeName() const {
    if (typeNameLookup_)
        if (const std::string* name = typeNameLookup_(typeid(*this))) return *name;
    return Demangle(typeid(*this).name());
}

MissingReferenceError::MissingReferenceError(const std::string& typeName)
    : std::runtime_error("MissingReferenceError: a reference of type '" + typeName +
                         "' is missing or its object was destroyed"),
      typeName_(typeName) {}

}  // namespace Engine
