#include "apps/strova/RunnerPlay.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "apps/strova/Commands.h"
#include "engine/core/Core.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "framework/core/ServiceContainer.h"
#include "framework/economy/Score.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelService.h"

namespace StrovaCli {

namespace {
using Strova::GameState;

// Follows the game state of whichever scene is loaded, one level per load.
class LevelWatch {
public:
    explicit LevelWatch(std::FILE* out) : out_(out) {
        Engine::Scenes::sceneLoaded().Add(this, &LevelWatch::OnSceneLoaded);
    }
    ~LevelWatch() { Engine::Scenes::sceneLoaded().Remove(this, &LevelWatch::OnSceneLoaded); }

    void OnSceneLoaded(Engine::Scene&) {
        firstFrame_ = Engine::Time::frameCount();
        tapped_ = false;
        level_ = 0;
        state_ = GameState::LOADING;
        auto* manager = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
        if (!manager) {
            std::fprintf(out_, "frame %d: the scene has no GameStateManager\n", firstFrame_);
            return;
        }
        state_ = manager->GameState();
        std::fprintf(out_, "frame %d: %s\n", firstFrame_, Strova::ToString(state_));
        manager->onChangeGameState.AddListener(this, &LevelWatch::OnState);
    }

    void OnState(GameState state) {
        state_ = state;
        std::fprintf(out_, "frame %d: %s\n", Engine::Time::frameCount(), Strova::ToString(state));
        if (state == GameState::READY) {
            level_ = CurrentLevel();
            readyFrame_ = Engine::Time::frameCount();
        }
    }

    // The player's tap on the play button, the frame after the level is ready.
    void TapWhenReady() {
        if (state_ != GameState::READY || tapped_ || Engine::Time::frameCount() <= readyFrame_) return;
        tapped_ = true;
        if (auto* button = Engine::Scenes::FindFirst<Engine::Button>()) button->Click();
        else Strova::LevelStartAction::OnGameStarted.Invoke();
    }

    bool Ended() const { return state_ == GameState::WIN || state_ == GameState::GAME_OVER; }
    int FramesRun() const { return Engine::Time::frameCount() - firstFrame_; }
    GameState state() const { return state_; }
    int level() const { return level_ ? level_ : CurrentLevel(); }

private:
    static int CurrentLevel() {
        const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
        return creator && creator->levelService ? creator->levelService->CurrentLevel() : 0;
    }

    std::FILE* out_;
    GameState state_ = GameState::LOADING;
    int firstFrame_ = 0, readyFrame_ = 0, level_ = 0;
    bool tapped_ = false;
};

std::string RecipeName() {
    const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
    const auto* recipe = creator ? dynamic_cast<const Engine::DataAsset*>(creator->CurrentLevelRecipe()) : nullptr;
    return recipe ? recipe->name() : "none";
}

int GateMultiplier() {
    auto assets = Engine::Assets::FindAll<Strova::MultiplierServiceSO>();
    return assets.empty() ? 1 : assets.front()->Multiplier();
}
}  // namespace

int PlayRunner(const RunnerPlayOptions& options, std::FILE* out) {
    RegisterAllTypes(Engine::TypeRegistry::Global());
    std::vector<std::string> errors;
    auto project =
        Engine::Project::Open(options.project.empty() ? GamesPath("runner/project.json") : options.project, errors);
    if (!project) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    project->MakeCurrent();
    const std::string& appId = project->settings().applicationId;

    // The persisted state: the installation's store, a given file, or a fresh one.
    std::unique_ptr<Engine::PreferencesStore> prefs;
    Engine::Sdk::LocalOptions sdk;
    sdk.applicationId = appId;
    std::string error;
    if (options.fresh) {
        prefs = Engine::PreferencesStore::OpenInMemory();
    } else {
        const std::string path = options.prefsPath.empty() ? Engine::PreferencesStore::DefaultPath(appId) : options.prefsPath;
        if (path.empty()) {
            std::fprintf(stderr, "strova play: no preferences path for '%s' (use --prefs PATH or --fresh)\n", appId.c_str());
            return 1;
        }
        prefs = Engine::PreferencesStore::OpenFile(path, &error);
        if (!prefs) return 1;  // the store logged why
        sdk.folder = std::filesystem::path(path).parent_path().string();
        if (!Engine::Sdk::InstallLocal(sdk, &error)) std::fprintf(stderr, "strova play: %s\n", error.c_str());
    }
    Engine::Prefs::SetStore(prefs.get());

    int status = 0;
    {
        Engine::ApplicationOptions run;
        run.seed = options.seed;
        run.seeded = true;
        Engine::Application app(project->settings(), std::move(run));
        Strova::ServiceContainer::Instance();  // listening before the first scene loads
        LevelWatch watch(out);
        if (!app.Start()) status = 1;
        for (int played = 0; status == 0 && played < options.levels; ++played) {
            if (played > 0) {
                Engine::Scenes::ReloadActive();
                app.RunFrame();  // the reload happens at the end of this frame
            }
            while (!watch.Ended() && watch.FramesRun() < options.maxFramesPerLevel && !app.quitRequested()) {
                watch.TapWhenReady();
                app.RunFrame();
            }
            const bool ended = watch.Ended();
            const int score = Strova::ServiceContainer::Instance().GetSingle<Strova::ScoreService>()->Score();
            std::fprintf(out, "level %d recipe %s outcome %s score %d multiplier %d frames %d\n", watch.level(),
                         RecipeName().c_str(), ended ? Strova::ToString(watch.state()) : "UNFINISHED", score,
                         GateMultiplier(), watch.FramesRun());
            if (!ended) {
                std::fprintf(stderr, "strova play: level %d did not end within %d frames (state %s)\n", watch.level(),
                             watch.FramesRun(), Strova::ToString(watch.state()));
                status = 1;
            }
        }
        app.Shutdown();
    }
    Engine::Prefs::SetStore(nullptr);
    Engine::Sdk::ResetAll();
    return status;
}

}  // namespace StrovaCli
