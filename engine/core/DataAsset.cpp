/*
 * Holds the assets in the order they were added, which decides both name lookup and the reverse
 * order of unloading.
 */
#include "engine/core/DataAsset.h"

#include "engine/core/Guard.h"

namespace Engine {

DataAsset* Assets::Add(std::unique_ptr<DataAsset> asset) {
    if (!asset) return nullptr;
    DataAsset* raw = asset.get();
    assets_->push_back(std::move(asset));
    // The asset is already in the list here, so its OnEnable can find it.
    Guarded(raw, "OnEnable", [raw] { raw->OnEnable(); });
    return raw;
}

DataAsset* Assets::Find(std::string_view name) {
    // Among duplicate names, the earliest added wins.
    for (auto& a : *assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

void Assets::UnloadAll() {
    for (auto it = assets_->rbegin(); it != assets_->rend(); ++it) {
        DataAsset* a = it->get();
        Guarded(a, "OnDisable", [a] { a->OnDisable(); });
    }
    for (auto it = assets_->rbegin(); it != assets_->rend(); ++it) {
        DataAsset* a = it->get();
        Guarded(a, "OnDestroy", [a] { a->OnDestroy(); });
    }
    // Emptied first, so a destructor that calls Find sees no half-destroyed assets.
    std::vector<std::unique_ptr<DataAsset>> doomed;
    doomed.swap(*assets_);
    while (!doomed.empty()) doomed.pop_back();
}

}  // namespace Engine
