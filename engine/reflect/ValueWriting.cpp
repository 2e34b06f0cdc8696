// Values as files write them: the inverse of the readers, for the defaults
// that `strova types` and the schemas show.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeRegistry.h"

namespace Engine::Writing {

void Bool(bool v, Json& out) { out = v; }
void Int(int64_t v, Json& out) { out = v; }
void UInt(uint64_t v, Json& out) { out = v; }
// A file cannot hold infinity or NaN; null says there is no number to show.
void Number(double v, Json& out) { out = std::isfinite(v) ? Json(v) : Json(); }
void String(const std::string& v, Json& out) { out = v; }

void Floats(const float* v, int count, Json& out) {
    out = Json::array();
    for (int i = 0; i < count; ++i) Number(v[i], out.emplace_back());
}

void Ints(const int* v, int count, Json& out) {
    out = Json::array();
    for (int i = 0; i < count; ++i) out.push_back(v[i]);
}

void Null(Json& out) { out = nullptr; }

void Enum(int64_t v, const std::type_info& type, const TypeRegistry& r, Json& out) {
    const TypeInfo* info = r.Find(type);
    const TypeInfo::EnumValue* named = info ? info->FindEnumValue(v) : nullptr;
    if (named) out = named->name;
    else out = v;
}

#ifdef STROVA_HAS_ANIMATION_CURVE
void Curve(const AnimationCurve& c, Json& out) {
    out = Json::array();
    for (const Keyframe& k : c.keys()) {
        const float e[4] = {k.time, k.value, k.inTangent, k.outTangent};
        Floats(e, 4, out.emplace_back());
    }
}
#endif

void List(Json& out) { out = Json::array(); }

void Append(Json& list, const ValueType& element, const void* value, const TypeRegistry& r) {
    element.Write(value, list.emplace_back(), r);
}

void Record(const void* value, const std::type_info& type, const TypeRegistry& r, Json& out) {
    out = Json::object();
    const TypeInfo* info = r.Find(type);
    if (!info) return;
    for (const FieldInfo* f : info->Fields()) {
        const std::shared_ptr<void> scratch = f->type->New();
        f->get(value, scratch.get());
        f->type->Write(scratch.get(), out[f->name], r);
    }
}

// Only what a default holds: a reference set in code shows by its name.
void Reference(const Object* target, Json& out) {
    if (!target) out = nullptr;
    else out = Json{{"object", target->name()}};
}

void Bindings(const BindableEventBase& event, Json& out) {
    out = Json::array();
    for (const auto& call : event.persistentCalls()) {
        Json b = Json::object();
        if (const Object* t = call.target.Get()) b["target"] = t->name();
        if (call.operation) b["call"] = call.operation->name;
        out.push_back(std::move(b));
    }
}

}  // namespace Engine::Writing
