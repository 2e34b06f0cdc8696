#pragma once
// Data assets packaged with the game, loaded by path relative to the current
// project's resources folder ("Levels/Level1" reads resources/Levels/Level1.json).
// Absolute paths, '..' segments and paths that leave the folder through
// symbolic links are refused. Each asset loads once per run.
#include <string>
#include <string_view>

#include "engine/core/DataAsset.h"

namespace Engine {

class Resources {
public:
    // Null, with the reasons logged, when the path is refused, the file is
    // missing or has errors, or the asset is not a T.
    template <class T = DataAsset>
    static T* Load(std::string_view path) {
        DataAsset* a = LoadAsset(path);
        if (!a) return nullptr;
        T* t = dynamic_cast<T*>(a);
        if (!t) WrongType(path, *a, TypeNameOf<T>());
        return t;
    }
    static DataAsset* LoadAsset(std::string_view path);

private:
    static void WrongType(std::string_view path, const DataAsset& asset, const std::string& wanted);
};

}  // namespace Engine
