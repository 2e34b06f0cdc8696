#pragma once
// Base of data assets: loaded from asset files or made in code, named, alive
// for the whole run. Assets owns them and calls their hooks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class DataAsset : public Object {
public:
    using Object::Object;
    virtual void OnEnable() {}     // when loaded
    virtual void OnDisable() {}    // when unloaded
    virtual void OnDestroy() {}    // when unloaded, after OnDisable
    virtual void OnAfterLoad() {}  // after its fields were read from a file
    virtual void OnBeforeSave() {}
};

class Assets {
public:
    // Takes ownership and calls OnEnable (guarded).
    static DataAsset* Add(std::unique_ptr<DataAsset> asset);
    template <class T, class... A>
    static T* Create(std::string name, A&&... args) {
        auto a = std::make_unique<T>(std::forward<A>(args)...);
        a->setName(std::move(name));
        return static_cast<T*>(Add(std::move(a)));
    }
    static DataAsset* Find(std::string_view name);
    template <class T>
    static T* Find(std::string_view name) {
        return dynamic_cast<T*>(Find(name));
    }
    template <class T>
    static std::vector<T*> FindAll() {
        std::vector<T*> out;
        for (auto& a : *assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }
    static size_t Count() { return assets_->size(); }
    // OnDisable then OnDestroy for each, last loaded first, then memory.
    static void UnloadAll();

private:
    static inline std::vector<std::unique_ptr<DataAsset>>* assets_ = new std::vector<std::unique_ptr<DataAsset>>();
};

}  // namespace Engine
