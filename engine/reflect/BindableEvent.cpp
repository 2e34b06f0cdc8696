#include "engine/reflect/BindableEvent.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

void BindableEventBase::InvokePersistent(const ArgValue* eventValue) const {
    static const ArgValue none;
    // By index: persistent calls are only set by loaders, never while an event runs,
    // but a listener may still reach this event again.
    for (size_t i = 0; i < persistent_.size(); ++i) {
        const PersistentCall& call = persistent_[i];
        Object* target = call.target.Get();
        if (!target || !call.operation) continue;
        const OperationInfo* op = call.operation;
        // Loaders only bind matching targets; a call made by hand might not.
        if (op->owner && !op->owner->IsInstance(target)) {
            Log::Error("BindableEvent: " + op->owner->name() + "." + op->name + " cannot be called on " +
                       target->TypeName() + " '" + target->name() + "'");
            continue;
        }
        const ArgValue& arg = call.passEventValue ? (eventValue ? *eventValue : none) : call.argument;
        Guarded(target, op->name, [&] { op->invoke(*target, arg); });
    }
}


void CopyPersistentCalls(const BindableEventBase& src, BindableEventBase& dst, const InstantiateRemap& remap) {
    std::vector<BindableEventBase::PersistentCall> calls = src.persistentCalls();
    for (auto& c : calls) {
        c.target = Ref<Object>(remap.Remap(c.target.Get()));
        if (c.argument.kind == ArgKind::Reference) c.argument.reference = Ref<Object>(remap.Remap(c.argument.reference.Get()));
    }
    dst.SetPersistentCalls(std::move(calls));
}

}  // namespace Engine
