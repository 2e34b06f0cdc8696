#pragma once
// The persisted level number (and a tutorial flag) in the preferences store.
#include <string>

#include "engine/core/DataAsset.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

// The level store that components reference as an asset.
class LevelServiceSO : public Engine::DataAsset, public IService {
public:
    int CurrentLevel() const;
    void SetCurrentLevel(int level);
    bool DidTutorial() const;
    void SetDidTutorial(bool done);
    // Stores CurrentLevel + 1.
    void Increment();

    std::string LevelKey = "LEVEL";
    std::string TutorialKey = "TUTURIAL";
    int _starterLevel = 1;
};

// The same store with fixed keys; shares "LEVEL" with LevelServiceSO, not the tutorial flag.
class LevelService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
    static constexpr const char* Key = "LEVEL";
    static constexpr const char* TutorialKey = "TUTORIAL";

    int CurrentLevel() const;
    void SetCurrentLevel(int level);
    bool DidTutorial() const;
    void SetDidTutorial(bool done);
};

}  // namespace Strova
