/*
 * Plays the levels of a runner project through the real application loop and prints what happens.
 * PlayRunner opens the project and its preferences, starts the application and runs it frame by
 * frame. LevelWatch hears scene loads, state changes and lane cues, and turns them into taps and
 * swipes queued on Autopilot, which feeds them into the input of later frames. When a person plays
 * in a window, Autopilot is not installed and the level loop is skipped. The preferences store has
 * to outlive the application, so it is detached only after the application's scope has closed.
 */
#include "apps/strova/RunnerPlay.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "apps/strova/Commands.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputProvider.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/sdk/Sdk.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventSO.h"
#include "framework/core/ServiceContainer.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Multiplier.h"
#include "framework/economy/Score.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelService.h"
#include "framework/presentation/Windows.h"

namespace StrovaCli {

namespace {
using Strova::GameState;

// The player's finger: taps on the windows' buttons and swipes across the
// screen, fed through the same input path as a real pointer. It steers by
// the lane cues that the track raises ahead of its barriers.
class Autopilot final : public Engine::InputProvider {
public:
    // Applies every event that is due, in queue order, then moves on by one. frame_ counts the
    // samples taken, not the engine's frames, so the two numbers should not be compared.
    void Sample(Engine::InputFrame& frame) override {
        while (!pending_.empty() && pending_.front().frame <= frame_) {
            frame.Apply(pending_.front().event);
            pending_.pop_front();
        }
        ++frame_;
    }
    bool Idle() const { return pending_.empty(); }

    void Tap(const Engine::Vector2& at) {
        const int start = Start();
        Push(start, Engine::InputEvent::Kind::PointerDown, at);
        Push(start, Engine::InputEvent::Kind::PointerUp, at);
    }
    // A third of the screen's width in six frames, from the middle.
    void Swipe(float direction) {
        // With a screen 1080 wide and direction 1, the finger goes down at x 540, moves 60 in each
        // of six frames to 900, and lifts there one frame later. The whole gesture covers the
        // frames start to start + 7.
        const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
        Engine::Vector2 at{w * 0.5f, h * 0.4f};
        const int start = Start();
        Push(start, Engine::InputEvent::Kind::PointerDown, at);
        for (int i = 1; i <= 6; ++i) {
            at.x += direction * w / 18.0f;
            Push(start + i, Engine::InputEvent::Kind::PointerMove, at);
        }
        Push(start + 7, Engine::InputEvent::Kind::PointerUp, at);
    }
    void SwipeLeft() { Swipe(-1.0f); }
    void SwipeRight() { Swipe(1.0f); }

private:
    struct Pending {
        int frame;
        Engine::InputEvent event;
    };
    // The next frame, or the one after the gesture queued last.
    int Start() const { return pending_.empty() ? frame_ : std::max(frame_, pending_.back().frame + 1); }
    void Push(int frame, Engine::InputEvent::Kind kind, const Engine::Vector2& at) {
        Engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        pending_.push_back({frame, e});
    }

    std::deque<Pending> pending_;
    int frame_ = 0;
};

// The centre of an active button of a window, on the screen.
bool ButtonCentre(std::string_view name, Engine::Vector2& at) {
    for (Engine::Button* b : Engine::Scenes::FindAll<Engine::Button>(false)) {
        // The name compared is that of the object carrying the Button. The first match decides,
        // and at is written only when true is returned.
        if (b->sceneObject()->name() != name) continue;
        auto* rect = b->GetComponent<Engine::RectTransform>();
        if (!rect) return false;
        at = rect->screenRect().center();
        return true;
    }
    return false;
}

// Follows the game state of whichever scene is loaded, one level per load.
class LevelWatch {
public:
    // Must be constructed before the application starts, or the first scene load goes unheard and
    // the state stays LOADING.
    LevelWatch(std::FILE* out, Autopilot& pilot) : out_(out), pilot_(pilot) {
        Engine::Scenes::sceneLoaded().Add(this, &LevelWatch::OnSceneLoaded);
    }
    ~LevelWatch() {
        Engine::Scenes::sceneLoaded().Remove(this, &LevelWatch::OnSceneLoaded);
        Listen(false);
    }

    // Clears what belongs to the previous level, so that Ended() and TapWhenReady() start afresh.
    // The manager's present state is read and printed here because the listener added below hears
    // only later changes.
    void OnSceneLoaded(Engine::Scene&) {
        firstFrame_ = Engine::Time::frameCount();
        tapped_ = false;
        level_ = 0;
        loads_++;
        state_ = GameState::LOADING;
        Listen(true);
        auto* manager = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
        // Without a manager the state stays LOADING, so the level runs to its frame limit and is
        // reported as UNFINISHED.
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
            // The number is kept from this moment, so the report still names the level that was
            // played if the service's current level changes before the line is printed.
            level_ = CurrentLevel();
            readyFrame_ = Engine::Time::frameCount();
        }
    }

    // The player's tap on the play button, the frame after the level is ready.
    void TapWhenReady() {
        // Called before each frame but acts once per scene load. If READY came in frame 40, the
        // tap is queued no earlier than frame 41.
        if (state_ != GameState::READY || tapped_ || Engine::Time::frameCount() <= readyFrame_) return;
        tapped_ = true;
        Engine::Vector2 at;
        // Falls back step by step when the named button is not found: first a direct click on
        // whichever button is found, then the start event itself.
        if (ButtonCentre("Ready Window", at)) pilot_.Tap(at);
        else if (auto* button = Engine::Scenes::FindFirst<Engine::Button>()) button->Click();
        else Strova::LevelStartAction::OnGameStarted.Invoke();
    }

    bool Ended() const { return state_ == GameState::WIN || state_ == GameState::GAME_OVER; }
    int FramesRun() const { return Engine::Time::frameCount() - firstFrame_; }
    int Loads() const { return loads_; }
    GameState state() const { return state_; }
    // 0 means that READY has not been seen since the load, so the service is asked instead.
    int level() const { return level_ ? level_ : CurrentLevel(); }

private:
    void OnSwitchLeft() { pilot_.SwipeLeft(); }
    void OnSwitchRight() { pilot_.SwipeRight(); }
    void Listen(bool on) {
        // Runs again on every scene load, and a channel asset may still hold the subscription from
        // the load before. Removing it first keeps one swipe per cue instead of two. Channels that
        // the project does not have are skipped.
        for (auto [name, call] : {std::pair{"SwitchLeft", &LevelWatch::OnSwitchLeft},
                                  std::pair{"SwitchRight", &LevelWatch::OnSwitchRight}})
            if (auto* channel = Engine::Assets::Find<Strova::EventSO>(name)) {
                channel->Unsubscribe(Strova::Action(this, call));
                if (on) channel->Subscribe(Strova::Action(this, call));
            }
    }
    static int CurrentLevel() {
        const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
        return creator && creator->levelService ? creator->levelService->CurrentLevel() : 0;
    }

    std::FILE* out_;
    Autopilot& pilot_;
    GameState state_ = GameState::LOADING;
    int firstFrame_ = 0, readyFrame_ = 0, level_ = 0, loads_ = 0;
    bool tapped_ = false;
};

std::string RecipeName() {
    const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
    const auto* recipe = creator ? dynamic_cast<const Engine::DataAsset*>(creator->CurrentLevelRecipe()) : nullptr;
    return recipe ? recipe->name() : "none";
}

int LevelCoins() {
    auto assets = Engine::Assets::FindAll<Strova::CoinServiceSO>();
    return assets.empty() ? 0 : assets.front()->Coins();
}

int Wallet() {
    auto assets = Engine::Assets::FindAll<Strova::CurrencyServiceSO>();
    return assets.empty() ? 0 : assets.front()->CurrentValue();
}

// Without the service the answer is 1, which leaves a product unchanged, while the coin and wallet
// counts above fall back to 0.
int GateMultiplier() {
    auto assets = Engine::Assets::FindAll<Strova::MultiplierServiceSO>();
    return assets.empty() ? 1 : assets.front()->Multiplier();
}
}  // namespace

int PlayRunner(const RunnerPlayOptions& options, std::FILE* out) {
    // Headless: nobody hears it, and probing for a device only adds noise.
    setenv("STROVA_AUDIO", "null", 0);
    // The types come first because the project's scenes and assets refer to them by name.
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
    // A fresh run keeps its store in memory and skips InstallLocal. Otherwise the SDK's folder is
    // the one holding the preferences file, so --prefs moves both together. A failed install is
    // only printed and the run goes on.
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
    // The global holds a plain pointer while prefs keeps ownership, so it must be cleared before
    // prefs is destroyed at the end of this function.
    Engine::Prefs::SetStore(prefs.get());

    int status = 0;
    // A failed viewer sets the status instead of returning, so the clean-up below still runs. The
    // status tests then keep the application from starting and both play loops from running.
    if (options.openViewer && !options.openViewer(project->settings())) status = 1;
    // Read only after openViewer has run, since that call is what fills the pointer.
    Engine::Viewer* viewer = options.viewer ? options.viewer->get() : nullptr;
    // In a window the player plays: no taps for them and no frame limit.
    const bool interactive = viewer && !viewer->offscreen();
    {
        Engine::ApplicationOptions run;
        run.seed = options.seed;
        run.seeded = true;
        if (viewer) run.clock = viewer->MakeClock();
        Engine::Application app(project->settings(), std::move(run));
        Strova::ServiceContainer::Instance();  // listening before the first scene loads
        auto pilot = std::make_unique<Autopilot>();
        // The reference is taken before the pointer is moved away. LevelWatch needs it in both
        // modes, and in a window the object simply stays owned here.
        Autopilot& finger = *pilot;
        // In a window the player's own mouse and fingers play.
        if (!interactive) Engine::Input::SetProvider(std::move(pilot));
        LevelWatch watch(out, finger);
        if (viewer) viewer->Begin(app);
        if (status == 0 && !app.Start()) status = 1;
        int frame = 0;
        const auto runFrame = [&] {
            app.RunFrame();
            if (viewer) viewer->AfterFrame(app, ++frame);
        };
        const auto closed = [&] { return viewer && viewer->WantsQuit(); };
        // Runs frames until `done` holds or `limit` frames have passed.
        auto runFor = [&](int limit, auto done) {
            for (int i = 0; i < limit && !done() && !app.quitRequested() && !closed(); ++i) runFrame();
        };
        // The player plays through the game's own buttons until the window closes.
        while (interactive && status == 0 && !closed() && !app.quitRequested()) runFrame();
        for (int played = 0; !interactive && status == 0 && played < options.levels; ++played) {
            while (!watch.Ended() && watch.FramesRun() < options.maxFramesPerLevel && !app.quitRequested()) {
                watch.TapWhenReady();
                runFrame();
            }
            const bool ended = watch.Ended();
            const bool won = watch.state() == GameState::WIN;
            // Read before the claim and before the next scene load, so it is the score at the
            // moment the level ended.
            const int score = Strova::ServiceContainer::Instance().GetSingle<Strova::ScoreService>()->Score();
            // The win window's claim moves the coins, times the multiplier, into the wallet.
            Engine::Vector2 at;
            if (won) {
                // The first wait gives the win window time to show its button, and the second lets
                // the claim take effect. The report comes afterwards, so its wallet includes the
                // claim and its frame count includes these 60 frames.
                runFor(30, [] { return false; });
                if (ButtonCentre("Claim Button", at)) finger.Tap(at);
                runFor(30, [] { return false; });
            }
            std::fprintf(out, "level %d recipe %s outcome %s score %d coins %d multiplier %d wallet %d frames %d\n",
                         watch.level(), RecipeName().c_str(), ended ? Strova::ToString(watch.state()) : "UNFINISHED",
                         score, LevelCoins(), GateMultiplier(), Wallet(), watch.FramesRun());
            if (!ended) {
                std::fprintf(stderr, "strova play: level %d did not end within %d frames (state %s)\n", watch.level(),
                             watch.FramesRun(), Strova::ToString(watch.state()));
                // A nonzero status also ends the loop, so no further level is tried after one that
                // did not end.
                status = 1;
            } else if (played + 1 < options.levels) {
                // The count is taken before the tap because the wait below looks for a change in
                // it. Until the new scene loads, state_ still holds the old result and Ended()
                // would be true at once for the next level.
                const int loads = watch.Loads();
                if (ButtonCentre(won ? "Next Button" : "Retry Button", at)) finger.Tap(at);
                else Engine::Scenes::ReloadActive();
                runFor(120, [&] { return watch.Loads() != loads; });
            }
        }
        // The viewer is finished while the application is still up, and its failure alone is
        // enough to turn the exit status into 1.
        if (viewer && !viewer->End(app)) status = 1;
        app.Shutdown();
    }
    Engine::Prefs::SetStore(nullptr);
    Engine::Sdk::ResetAll();
    return status;
}

}  // namespace StrovaCli
