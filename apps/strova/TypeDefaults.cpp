/*
 * Makes a throwaway instance of a component, asset or record, reads each field back through its
 * getter and writes the value as JSON.
 */
#include "apps/strova/TypeDefaults.h"

#include <memory>

namespace StrovaCli {

std::map<std::string, nlohmann::json> FieldDefaults(const Engine::TypeRegistry& r, const Engine::TypeInfo& t) {
    std::map<std::string, nlohmann::json> out;
    try {
        std::unique_ptr<Engine::Component> component;
        std::unique_ptr<Engine::DataAsset> asset;
        // One holder for each way of making an instance; the filled one keeps owner alive through
        // the loop.
        std::shared_ptr<void> record;
        const void* owner = nullptr;
        if (t.category() == Engine::TypeCategory::Component && t.CanCreate()) {
            component = t.CreateComponent();
            // Goes by way of Object because void* keeps no type, so the address must be that of
            // the Object part.
            owner = static_cast<const Engine::Object*>(component.get());
        } else if (t.category() == Engine::TypeCategory::DataAsset && t.CanCreate()) {
            asset = t.CreateAsset();
            owner = static_cast<const Engine::Object*>(asset.get());
        } else if (t.category() == Engine::TypeCategory::Record) {
            record = t.NewRecord();
            owner = record.get();
        }
        if (!owner) return out;
        for (const Engine::FieldInfo* f : t.Fields()) {
            const std::shared_ptr<void> value = f->type->New();
            f->get(owner, value.get());
            f->type->Write(value.get(), out[f->name], r);
        }
    } catch (...) {
        // Fields already written are dropped, so a failure halfway gives no partial list.
        out.clear();
    }
    return out;
}

}  // namespace StrovaCli
