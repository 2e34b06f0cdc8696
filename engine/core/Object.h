#pragma once
// Base of everything the engine owns and can destroy, and the non-owning
// Ref<T> that components, assets and events hold to such objects.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/TypeName.h"

namespace Engine {

// Slot index 0 is never handed out, so a zeroed handle is null.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

class Object;

// Outside ObjectSlots: its static members below need this type complete.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Generation-checked table of live objects. A slot's generation moves on when
// its object dies, so every handle to it fails the liveness test from then on.
// Main thread only, like the rest of the object model.
class ObjectSlots {
public:
    static ObjectHandle Acquire(Object* object);
    static void Release(ObjectHandle handle);
    static bool IsAlive(ObjectHandle h) {
        return h.index != 0 && h.index < slots_->size() && (*slots_)[h.index].generation == h.generation;
    }
    static Object* Get(ObjectHandle h) { return IsAlive(h) ? (*slots_)[h.index].object : nullptr; }
    static size_t LiveCount() { return live_; }

private:
    using Slot = ObjectSlot;
    // Never freed: objects in static storage may die after other statics.
    static inline std::vector<Slot>* slots_ = new std::vector<Slot>(1);
    static inline std::vector<uint32_t>* free_ = new std::vector<uint32_t>();
    static inline size_t live_ = 0;
};

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Unique for the run; positive for objects made by the engine.
    int32_t GetInstanceID() const { return instanceId_; }
    ObjectHandle handle() const { return handle_; }
    // The registered type name when the registry knows it, else the C++ name.
    virtual std::string TypeName() const;
    // The type registry installs this so messages use registered names.
    using TypeNameLookup = const std::string* (*)(const std::type_info& type);
    static void SetTypeNameLookup(TypeNameLookup lookup) { typeNameLookup_ = lookup; }

    // True once Destroy was asked for (the object still lives until the end of
    // the frame) or the object is being torn down.
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Lifecycle;
    bool destroying_ = false;     // Destroy was asked for it or an ancestor
    bool destroyRequested_ = false;  // Destroy was asked for it
    bool destroyingNow_ = false;  // its destroy hooks are running

private:
    static inline TypeNameLookup typeNameLookup_ = nullptr;
    std::string name_;
    int32_t instanceId_;
    ObjectHandle handle_;
};

// Thrown when a missing reference is dereferenced; the engine's guard logs it
// and ends only the current step.
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& typeName);
    const std::string& typeName() const { return typeName_; }

private:
    std::string typeName_;
};

// Non-owning reference. A destroyed target makes the Ref compare equal to
// null; dereferencing a null Ref throws MissingReferenceError.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), handle_(target ? static_cast<const Object*>(target)->handle() : ObjectHandle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ObjectSlots::IsAlive(handle_) ? ptr_ : nullptr; }
    bool IsAlive() const { return ObjectSlots::IsAlive(handle_); }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        if (!IsAlive()) throw MissingReferenceError(TypeNameOf<T>());
        return *ptr_;
    }
    // Even when the target died: for remapping and diagnostics only.
    ObjectHandle handle() const { return handle_; }
    bool WasAssigned() const { return handle_.index != 0; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }
    friend bool operator==(const Ref& a, const Ref& b) {
        const bool la = a.IsAlive(), lb = b.IsAlive();
        return la == lb && (!la || a.ptr_ == b.ptr_);
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    ObjectHandle handle_{};
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace Engine
