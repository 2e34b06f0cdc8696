/*
 * Tells a TypeRegistry which engine types, properties, fields and operations exist, and connects
 * that registry to object copying and type names. Registering into the global registry also
 * installs two process-wide hooks: one copies a component's registered fields, the other looks up
 * a type's registered name. Both read the global registry when they are called, not when they are
 * installed.
 */
#include "engine/core/DebugLog.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RunStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

void RegisterCoreTypes(TypeRegistry& r) {
    r.ObjectType<SceneObject>("Engine::SceneObject").Operation("SetActive", &SceneObject::SetActive);
    r.ObjectType<Template>("Engine::Template");
    r.Component<Component>("Engine::Component").Operation("SetEnabled", &Component::setEnabled);
    r.DataAsset<DataAsset>("Engine::DataAsset");
    // Files set the transform under "transform"; these are the local values.
    r.Component<Transform>("Engine::Transform")
        .Property("position", &Transform::localPosition, &Transform::setLocalPosition)
        .Property("rotation", &Transform::localRotation, &Transform::setLocalRotation)
        .Property("scale", &Transform::localScale, &Transform::setLocalScale)
        .FieldAlias("localPosition", "position")
        .FieldAlias("localRotation", "rotation")
        .FieldAlias("localScale", "scale");
    // Log is overloaded, so each explicit signature picks the member function to bind; all three
    // share one operation name and differ by argument type. Add and Set below work the same way.
    r.Component<DebugLog>("Engine::DebugLog")
        .Description("prints each call with the frame and the object's name, to see wiring at run time")
        .Field("label", &DebugLog::label)
        .Description("shown after the object's name, to tell several logs apart")
        .Operation<void(std::string)>("Log", &DebugLog::Log)
        .Operation<void(int)>("Log", &DebugLog::Log)
        .Operation<void(float)>("Log", &DebugLog::Log);
    r.Component<RunStat>("Engine::RunStat")
        .Description("publishes a run-wide value that strova play reports, for games without code")
        .Field("_name", &RunStat::_name)
        .Description("the stat's name in the outcome line and --json")
        .Operation<void(int)>("Add", &RunStat::Add)
        .Operation<void(float)>("Add", &RunStat::Add)
        .Operation<void(int)>("Set", &RunStat::Set)
        .Operation<void(float)>("Set", &RunStat::Set)
        .Operation("SetText", &RunStat::SetText)
        .Operation("Increment", &RunStat::Increment);
    r.Record<Rect>("Engine::Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    r.Record<Bounds>("Engine::Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
    // The hooks look only in the global registry, so filling another registry leaves them as they
    // are.
    if (&r == &TypeRegistry::Global()) InstallFieldCopier();
}

// Copies nothing when the source type is unregistered or the two dynamic types differ, since one
// type's field list is applied to both objects. The context carries remap along with the registry.
void CopyRegisteredFields(const Component& from, Component& to, const InstantiateRemap& remap) {
    const TypeRegistry& registry = TypeRegistry::Global();
    const TypeInfo* type = registry.TypeOf(from);
    if (!type || typeid(from) != typeid(to)) return;
    const CopyContext ctx{registry, remap};
    Reading::CopyFields(*type, static_cast<const Object*>(&from), static_cast<Object*>(&to), ctx);
}

// The name hook returns a pointer to the string the TypeInfo holds, or null for an unregistered
// type.
void InstallFieldCopier() {
    Instantiation::SetFieldCopier(&CopyRegisteredFields);
    Object::SetTypeNameLookup([](const std::type_info& type) -> const std::string* {
        const TypeInfo* t = TypeRegistry::Global().Find(type);
        return t ? &t->name() : nullptr;
    });
}

}  // namespace Engine
