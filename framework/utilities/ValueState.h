#pragma once
// A data asset holding one value that every component sharing the asset
// reads and writes at run time. `data` is the authored initial value.
#include <utility>

#include "engine/core/DataAsset.h"
#include "framework/utilities/UtilitiesRegistration.h"

namespace Strova {

template <class TData>
class ValueState : public Engine::DataAsset {
public:
    const TData& Value() const { return data; }
    void SetValue(TData value) { data = std::move(value); }

protected:
    ValueState() = default;  // abstract: only its sealed forms are made
    friend void RegisterUtilitiesTypes(Engine::TypeRegistry& registry);

    TData data{};
};

class FloatValueStateSO final : public ValueState<float> {};
class IntValueStateSO final : public ValueState<int> {};

}  // namespace Strova
