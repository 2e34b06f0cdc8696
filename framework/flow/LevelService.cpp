/*
 * Passes the level number and tutorial flag straight to the preferences store and keeps no copy,
 * so both classes work on the same stored level while LevelKey has its default.
 */
#include "framework/flow/LevelService.h"

#include <limits>

#include "engine/io/Preferences.h"

namespace Strova {

// With nothing stored this gives _starterLevel, whereas LevelService gives 1; they agree then only
// if _starterLevel is 1.
int LevelServiceSO::CurrentLevel() const { return Engine::Prefs::GetInt(LevelKey, _starterLevel); }
void LevelServiceSO::SetCurrentLevel(int level) { Engine::Prefs::SetInt(LevelKey, level); }
bool LevelServiceSO::DidTutorial() const { return Engine::Prefs::GetInt(TutorialKey, 0) != 0; }
void LevelServiceSO::SetDidTutorial(bool done) { Engine::Prefs::SetInt(TutorialKey, done ? 1 : 0); }
// Saturates like the scores: past the last level there is no level INT_MIN.
void LevelServiceSO::Increment() {
    const int level = CurrentLevel();
    SetCurrentLevel(level == std::numeric_limits<int>::max() ? level : level + 1);
}

int LevelService::CurrentLevel() const { return Engine::Prefs::GetInt(Key, 1); }
void LevelService::SetCurrentLevel(int level) { Engine::Prefs::SetInt(Key, level); }
bool LevelService::DidTutorial() const { return Engine::Prefs::GetInt(TutorialKey, 0) != 0; }
void LevelService::SetDidTutorial(bool done) { Engine::Prefs::SetInt(TutorialKey, done ? 1 : 0); }

}  // namespace Strova
