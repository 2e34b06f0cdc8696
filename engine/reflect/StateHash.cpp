/*
 * Folds the loaded scenes, the loaded data assets and the random engine's state into one 64-bit
 * number. HashSceneState walks the scenes twice: the first pass numbers living objects and
 * components in the hasher's places map, and the second feeds their contents, so a reference can
 * be written as a number even when its target comes later. Registered fields go through Fields,
 * whose value types hash into the same StateHasher; HashRecord and HashBindings do this for nested
 * records and event bindings. Both passes must skip the same objects, and registry must be set
 * before the first field is fed.
 */
#include "engine/reflect/StateHash.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

namespace {
// Fed ahead of a reference's details so the kinds stay apart: null feeds a lone 0, while the first
// object in the walk feeds 1 and then 1.
constexpr uint64_t kNull = 0, kPlace = 1, kNamed = 2, kUnknown = 3;

// Without a registry, or for an unregistered type, the label is whatever the object's own TypeName
// gives.
std::string TypeLabel(const TypeRegistry* r, const Object& o) {
    const TypeInfo* t = r ? r->TypeOf(o) : nullptr;
    return t ? t->name() : o.TypeName();
}
}  // namespace

void StateHasher::Reference(const Object* target) {
    if (!target) {
        U64(kNull);
        return;
    }
    if (auto it = places.find(target); it != places.end()) {
        U64(kPlace);
        U64(it->second);
        return;
    }
    // Assets, templates and objects outside the walk: what they are called.
    if (dynamic_cast<const DataAsset*>(target) || dynamic_cast<const Template*>(target)) {
        U64(kNamed);
        Text(TypeLabel(registry, *target));
        Text(target->name());
        return;
    }
    // Targets that reach this point hash alike, so swapping one for another does not change the
    // result.
    U64(kUnknown);
}

void StateHasher::Fields(const TypeInfo& type, const void* owner) {
    // FieldInfo::address takes a mutable owner, hence the cast.
    void* o = const_cast<void*>(owner);
    for (const FieldInfo* f : type.Fields()) {
        if (f->address) {
            f->type->Hash(f->address(o), *this);
        } else {
            // A property has no address, so its getter fills a fresh value of the field's type and
            // that is hashed instead.
            std::shared_ptr<void> scratch = f->type->New();
            f->get(o, scratch.get());
            f->type->Hash(scratch.get(), *this);
        }
    }
}

namespace Reading {
// An unregistered record type adds nothing to the hash.
void HashRecord(const void* value, const std::type_info& type, StateHasher& h) {
    const TypeInfo* info = h.registry ? h.registry->Find(type) : nullptr;
    if (info) h.Fields(*info, value);
}

void HashBindings(const BindableEventBase& event, StateHasher& h) {
    const auto& calls = event.persistentCalls();
    // The count goes in first, so the end of one list cannot be mistaken for the start of what
    // follows.
    h.U64(calls.size());
    for (const auto& c : calls) {
        h.Reference(c.target.Get());
        h.Text(c.operation ? std::string_view(c.operation->name) : std::string_view());
        h.U64(c.passEventValue ? 1 : 0);
    }
}
}  // namespace Reading

uint64_t HashSceneState(const TypeRegistry& registry) {
    StateHasher h;
    h.registry = &registry;
    // Places first, so references forward in the walk resolve too.
    uint64_t place = 0;
    Scenes::ForEachLoaded([&](Scene& s) {
        for (const auto& o : s.objects()) {
            if (!o || o->IsDestroying()) continue;
            // Numbers start at 1 and an object comes before its components: one with two
            // components takes 1, 2 and 3, and the next object takes 4.
            h.places[o.get()] = ++place;
            for (const auto& c : o->components())
                if (c && !c->IsDestroying()) h.places[c.get()] = ++place;
        }
    });
    Scenes::ForEachLoaded([&](Scene& s) {
        h.Text(s.name());
        for (const auto& o : s.objects()) {
            if (!o || o->IsDestroying()) continue;
            h.Text(o->name());
            h.Text(o->tag());
            h.I64(o->layer());
            h.U64(o->activeSelf() ? 1 : 0);
            const Transform* parent = o->transform() ? o->transform()->parent() : nullptr;
            h.Reference(parent ? parent->sceneObject() : nullptr);
            for (const auto& c : o->components()) {
                if (!c || c->IsDestroying()) continue;
                h.Text(TypeLabel(&registry, *c));
                h.U64(c->enabled() ? 1 : 0);
                // A type's own fields and its registered bases' (Transform included).
                if (const TypeInfo* t = registry.TypeOf(*c)) h.Fields(*t, static_cast<const Object*>(c.get()));
            }
        }
    });
    std::vector<DataAsset*> assets = Assets::FindAll<DataAsset>();
    std::vector<std::pair<std::string, DataAsset*>> sorted;
    sorted.reserve(assets.size());
    for (DataAsset* a : assets) sorted.emplace_back(TypeLabel(&registry, *a) + '\n' + a->name(), a);
    // Assets with equal labels keep the order FindAll gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [label, a] : sorted) {
        h.Text(label);
        // Cast to Object first, because the field accessors turn the void pointer back into an
        // Object pointer before going down to the real type.
        if (const TypeInfo* t = registry.TypeOf(*a)) h.Fields(*t, static_cast<const Object*>(a));
    }
    // Where the random engine is: the draws still to come are state too.
    for (int i = 0; i < 4; ++i) h.U64(Random::StateWord(i));
    return h.value();
}

uint64_t HashSceneState() { return HashSceneState(TypeRegistry::Global()); }

std::string HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero; short values are padded on the left, so 255 ends in
    // "00ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace Engine
