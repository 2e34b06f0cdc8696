/*
 * Describes this folder's data types to the engine's type registry: two plain records, two value
 * assets and one component. The value assets share a helper template that registers the base with
 * its field and operation, then the sealed class on top of it.
 */
#include "framework/utilities/UtilitiesRegistration.h"

#include <string>
#include <utility>

#include "engine/reflect/TypeRegistry.h"
#include "framework/utilities/OutlinedLine.h"
#include "framework/utilities/Ranges.h"
#include "framework/utilities/ValueState.h"

namespace Strova {

namespace {

// The abstract base carries the authored field; its sealed form adds nothing.
template <class Sealed, class TData>
void RegisterValueState(Engine::TypeRegistry& r, std::string name, std::string baseName, TData ValueState<TData>::*data) {
    r.DataAsset<ValueState<TData>>(std::move(baseName))
        .Field("data", data)
        .Operation("SetValue", &ValueState<TData>::SetValue);
    // The builder's type depends on Sealed, so Base needs the template keyword to parse as a
    // member template.
    r.DataAsset<Sealed>(std::move(name)).template Base<ValueState<TData>>();
}

}  // namespace

void RegisterUtilitiesTypes(Engine::TypeRegistry& r) {
    r.Record<FloatRange>("Strova::FloatRange").Field("min", &FloatRange::min).Field("max", &FloatRange::max);
    r.Record<IntRange>("Strova::IntRange").Field("min", &IntRange::min).Field("max", &IntRange::max);
    // data is protected in ValueState. RegisterUtilitiesTypes is its friend, so the member pointer
    // has to be formed here and passed in; the helper itself has no access.
    RegisterValueState<FloatValueStateSO>(r, "Strova::FloatValueStateSO", "Strova::ValueState<float>",
                                          &ValueState<float>::data);
    RegisterValueState<IntValueStateSO>(r, "Strova::IntValueStateSO", "Strova::ValueState<int>", &ValueState<int>::data);
    r.Component<OutlinedLine>("Strova::OutlinedLine")
        .Field("line", &OutlinedLine::line)
        .Required()
        .Field("outline", &OutlinedLine::outline)
        .Required()
        .Operation("Reset", &OutlinedLine::Reset);
}

}  // namespace Strova
