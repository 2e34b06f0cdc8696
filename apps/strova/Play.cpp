/*
 * Plays a game from its project file and reports how it went. Play opens the project, prepares
 * presenter, preferences and SDK, and hands over to a Session, whose Run takes the application
 * from start to shutdown. The loops in Run advance through Frame, while scene and state callbacks
 * keep track of the level; Report and Record turn a level into numbers, and Finish prints the
 * result. Statistics, preferences, input provider and service container are shared by the whole
 * process, so Run resets some at the start and Play uninstalls others at the end.
 */
#include "apps/strova/Play.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/strova/AllTypes.h"
#include "apps/strova/Games.h"
#include "apps/strova/PlayView.h"
#include "engine/core/Core.h"
#include "engine/core/RunStats.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRecorder.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/reflect/StateHash.h"
#include "engine/render/Camera.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiElement.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/ServiceContainer.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Score.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelService.h"

namespace StrovaCli {

namespace fs = std::filesystem;
using State = Strova::GameState;
using OrderedJson = nlohmann::ordered_json;

namespace {

// Created on first use and not deleted, so it stays usable while other statics are destroyed.
// Returning a reference lets SetPresenterFactory replace the value in place.
PresenterFactory& Factory() {
    static auto* factory = new PresenterFactory(&LoadViewerPresenter);
    return *factory;
}

// Ctrl-C ends the run after the current frame, so the recording and the
// summary are still written.
std::atomic<bool> gInterrupted{false};
// Sets the flag and does nothing else, since very little is allowed inside a signal handler.
// Stopped reads the flag between frames.
extern "C" void OnInterrupt(int) { gInterrupted = true; }

// Limits the SIGINT handler to one run and puts the earlier handler back. Clearing the flag first
// keeps an interrupt from a previous run in this process from stopping the new one.
class InterruptGuard {
public:
    InterruptGuard() {
        gInterrupted = false;
        previous_ = std::signal(SIGINT, OnInterrupt);
        // A run started with Ctrl-C ignored (in the background) keeps ignoring it.
        if (previous_ == SIG_IGN) std::signal(SIGINT, SIG_IGN);
    }
    // SIG_ERR reports a failed signal call and is not a handler that could be put back, so the
    // default takes its place.
    ~InterruptGuard() { std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
};

// Prints whole values without decimals or exponent: 1500000 stays "1500000", where %g alone would
// give "1.5e+06". Fractions, very large values, NaN and infinities go to %g.
std::string Number(double v) {
    char text[32];
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Whole values become JSON integers, so 7.0 is written as 7, and NaN and infinities become null
// because JSON has no form for them. The bound lies just under 2^53, up to which a double holds
// each whole number exactly.
OrderedJson JsonNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// Counts the raises of the channels a script waits for.
class ChannelWatch {
public:
    explicit ChannelWatch(Engine::DataAsset* asset) : asset_(asset) {}
    ~ChannelWatch() { Unsubscribe(); }
    ChannelWatch(const ChannelWatch&) = delete;
    ChannelWatch& operator=(const ChannelWatch&) = delete;

    // Plain events are tried first, then the typed channels through With; false means the asset is
    // neither. The listener holds this object's address, which is why copying is deleted and
    // Session keeps each watch in a unique_ptr.
    bool Subscribe() {
        if (auto* e = dynamic_cast<Strova::IEvent*>(asset_.Get())) return e->Subscribe({this, &ChannelWatch::Raised}), true;
        return With([this](auto* channel, auto method) { channel->Subscribe({this, method}); });
    }
    // Clearing asset_ at the end makes a second call, such as the destructor's, return at once.
    void Unsubscribe() {
        if (!asset_) return;
        if (auto* e = dynamic_cast<Strova::IEvent*>(asset_.Get())) e->Unsubscribe({this, &ChannelWatch::Raised});
        else With([this](auto* channel, auto method) { channel->Unsubscribe({this, method}); });
        asset_ = nullptr;
    }
    int count() const { return count_; }

private:
    // Finds the payload type by trying one cast per supported type, then calls f with the typed
    // channel and the matching RaisedWith. Subscribe and Unsubscribe both go through it, so they
    // form the same pair of object and method. A further payload type needs its own line here,
    // else its channels are refused.
    template <class F>
    bool With(F&& f) {
        Engine::DataAsset* a = asset_.Get();
        if (auto* c = dynamic_cast<Strova::IEventWithData<int>*>(a)) return f(c, &ChannelWatch::RaisedWith<int>), true;
        if (auto* c = dynamic_cast<Strova::IEventWithData<bool>*>(a)) return f(c, &ChannelWatch::RaisedWith<bool>), true;
        if (auto* c = dynamic_cast<Strova::IEventWithData<float>*>(a)) return f(c, &ChannelWatch::RaisedWith<float>), true;
        if (auto* c = dynamic_cast<Strova::IEventWithData<std::string>*>(a))
            return f(c, &ChannelWatch::RaisedWith<std::string>), true;
        if (auto* c = dynamic_cast<Strova::IEventWithData<Engine::SceneObject*>*>(a))
            return f(c, &ChannelWatch::RaisedWith<Engine::SceneObject*>), true;
        if (auto* c = dynamic_cast<Strova::IEventWithData<Strova::ILevel*>*>(a))
            return f(c, &ChannelWatch::RaisedWith<Strova::ILevel*>), true;
        return false;
    }
    void Raised() { ++count_; }
    template <class T>
    void RaisedWith(T) {
        ++count_;
    }

    Engine::Ref<Engine::DataAsset> asset_;
    int count_ = 0;
};

// The levels of a framework game: the state of each loaded scene, the
// built-in player's tap on the play button, and one report per level.
struct LevelReport {
    int level = 0;
    std::string outcome;
    int score = 0, best = 0, coins = 0, multiplier = 1, wallet = 0;
    // The has flags tell a game without coins or a wallet from one that holds 0 of them, so the
    // output can leave the item out.
    bool newBest = false, hasCoins = false, hasWallet = false;
    int frames = 0;
    double seconds = 0, realSeconds = 0;
};

// One run of one project. It keeps references to the options and the project, so both must outlive
// it. It is also the host that a scripted input provider asks about game state, channels and
// screen positions.
class Session final : public Engine::AutoplayHost {
public:
    Session(const PlayOptions& options, Engine::Project& project, std::FILE* out, std::FILE* err)
        : o_(options), project_(project), out_(out), err_(err) {}
    ~Session() override { Detach(); }

    int Run(Presenter* presenter);

    // AutoplayHost
    std::string_view GameState() override {
        return manager_ ? std::string_view(Strova::ToString(manager_->GameState())) : std::string_view();
    }
    bool WatchChannel(std::string_view name, std::string& error) override;
    int ChannelRaises(std::string_view name) override {
        auto it = channels_.find(std::string(name));
        return it == channels_.end() ? 0 : it->second->count();
    }
    bool ScreenPointOf(const Engine::SceneObject& object, Engine::Vector2& out, std::string& error) override;
    bool WorldToScreen(const Engine::Vector3& world, Engine::Vector2& out, std::string& error) override;

private:
    void OnSceneLoaded(Engine::Scene&);
    void OnState(State state);
    void Detach();
    bool LevelEnded() const { return state_ == State::WIN || state_ == State::GAME_OVER; }
    void Frame(Engine::Application& app, Presenter* presenter);
    // Tested before each frame by the loops in Run, so the frame under way is completed whatever
    // the reason to stop. The result does not say which reason it was; Run asks again afterwards.
    bool Stopped(const Engine::Application& app, Presenter* presenter) const {
        return gInterrupted || app.quitRequested() || (presenter && presenter->WantsQuit()) || scriptFailed() ||
               (script_ && script_->EndReached());
    }
    bool scriptFailed() const { return script_ && script_->scriptFailed(); }
    void TapWhenReady();
    bool SetUpInput(std::string& error);
    int FrameLimit() const;
    LevelReport Report(int frames, double seconds, double realSeconds);
    void PrintLevel(const LevelReport& r);
    int Finish(Engine::Application& app, int status, const std::string& endNote);
    std::string OutcomeLine() const;
    // JSON mode silences these lines as well as quiet does, because the output then has to be a
    // single document.
    void Say(const std::string& line) {
        if (!o_.quiet && !o_.json) std::fprintf(out_, "%s\n", line.c_str());
    }

    const PlayOptions& o_;
    Engine::Project& project_;
    std::FILE* out_;
    std::FILE* err_;

    // Not owned: SetUpInput gives the provider to Engine::Input and keeps this pointer. It stays
    // null without a script, also when a recording alone is replayed.
    Engine::ScriptedInputProvider* script_ = nullptr;
    bool builtInPlayer_ = false;
    bool interactive_ = false;  // a person plays in a window
    Engine::PointerRecorder recorder_;
    std::map<std::string, std::unique_ptr<ChannelWatch>> channels_;

    // Level games.
    bool levelGame_ = false;
    Engine::Ref<Strova::GameStateManager> manager_;
    State state_ = State::LOADING;
    // A readyFrame_ of -1 means the level has not become ready since the scene loaded. bestBefore_
    // is the best score from before the level, against which Report decides newBest.
    int levelNumber_ = 0, readyFrame_ = -1, bestBefore_ = 0;
    bool tapped_ = false;
    // Every level's report only for --json; the summary needs the tally.
    std::vector<LevelReport> levels_;
    LevelReport last_;
    int played_ = 0, won_ = 0, lost_ = 0;
    void Record(const LevelReport& r);

    int frames_ = 0;
    // loadsAtEnd_ is the value of loads_ when a level ended. Once the two differ, another scene
    // has been loaded since.
    int loads_ = 0, loadsAtEnd_ = 0;
    std::vector<std::pair<int, std::string>> hashes_;
};

// A name already watched keeps its count. An asset that is loaded already is used before the
// project is asked to load one.
bool Session::WatchChannel(std::string_view name, std::string& error) {
    const std::string key(name);
    if (channels_.count(key)) return true;
    std::vector<std::string> errors;
    Engine::DataAsset* asset = Engine::Assets::Find(name);
    if (!asset) asset = project_.LoadAsset(name, errors);
    if (!asset) {
        error = errors.empty() ? "no channel asset named '" + key + "'" : errors.front();
        return false;
    }
    auto watch = std::make_unique<ChannelWatch>(asset);
    if (!watch->Subscribe()) {
        error = "'" + key + "' is not a channel (an event asset)";
        return false;
    }
    // Stored only after subscribing worked, so a refused name leaves no entry and ChannelRaises
    // gives 0 for it.
    channels_.emplace(key, std::move(watch));
    return true;
}

// Takes the centre of a UI element's rectangle: x 100, y 20, width 40 and height 10 give (120,
// 25). An object without a UI element, or with one of no area, is placed by projecting its world
// position instead.
bool Session::ScreenPointOf(const Engine::SceneObject& object, Engine::Vector2& out, std::string& error) {
    if (auto* ui = object.GetComponent<Engine::UiElement>()) {
        const Engine::Rect r = ui->screenRect();
        if (r.width > 0 && r.height > 0) {
            out = Engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            return true;
        }
    }
    if (!WorldToScreen(object.transform()->position(), out, error)) {
        error = "'" + object.name() + "' has no UI rectangle, and " + error;
        return false;
    }
    return true;
}

bool Session::WorldToScreen(const Engine::Vector3& world, Engine::Vector2& out, std::string& error) {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        error = "the scene has no main camera to see world points";
        return false;
    }
    const Engine::Vector3 p = camera->WorldToScreenPoint(world);
    // Written as a negation so that a depth of NaN is refused too, along with 0 and negative
    // depths.
    if (!(p.z > 0)) {
        error = "the point is behind the main camera";
        return false;
    }
    out = Engine::Vector2(p.x, p.y);
    return true;
}

// Lets go of the old scene's manager, then starts tracking the new one. A load before the first
// frame does not restart the script, which is still at its beginning. A scene without a manager
// ends here with state_ unchanged, and levelGame_ stays true once it has been set.
void Session::OnSceneLoaded(Engine::Scene&) {
    ++loads_;
    Detach();
    auto* manager = Engine::Scenes::FindFirst<Strova::GameStateManager>();
    // A script plays each level from its start.
    if (script_ && frames_ > 0) script_->RestartScript();
    if (!manager) return;
    levelGame_ = true;
    manager_ = manager;
    // The listener added below hears later changes only, so the current state has to be read here.
    state_ = manager->GameState();
    tapped_ = false;
    readyFrame_ = -1;
    levelNumber_ = 0;
    manager->onChangeGameState.AddListener(this, &Session::OnState);
}

// Runs on each scene load, before shutdown and from the destructor. Repeating it is harmless
// because manager_ is null after the first time.
void Session::Detach() {
    if (auto* m = manager_.Get()) m->onChangeGameState.RemoveListener(this, &Session::OnState);
    manager_ = nullptr;
}

// READY is when the level number is read. It stays 0 without a creator or level service, and
// Report then looks once more.
void Session::OnState(State state) {
    state_ = state;
    if (state == State::READY) {
        readyFrame_ = Engine::Time::frameCount();
        const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
        levelNumber_ = creator && creator->levelService ? creator->levelService->CurrentLevel() : 0;
    }
}

// Without a script the player presses play the frame after the level is ready.
void Session::TapWhenReady() {
    // With READY seen in frame 10, the tap waits until the frame count is above 10. tapped_ allows
    // one tap per loaded level, and a scene load clears it.
    if (!builtInPlayer_ || state_ != State::READY || tapped_ || readyFrame_ < 0 ||
        Engine::Time::frameCount() <= readyFrame_)
        return;
    tapped_ = true;
    // The first button found counts as the play button. A scene without one is started by raising
    // the start action directly.
    if (auto* button = Engine::Scenes::FindFirst<Engine::Button>()) button->Click();
    else Strova::LevelStartAction::OnGameStarted.Invoke();
}

// Chooses among a script, a script with a recording, a recording alone and no provider. The input
// option goes before the project's autoplay file, which is left out when a person plays. A load
// error returns before a provider is installed.
bool Session::SetUpInput(std::string& error) {
    std::optional<Engine::AutoplayScript> script;
    std::string scriptFile = o_.input;
    if (scriptFile.empty() && !interactive_) scriptFile = project_.settings().play.autoplayFile;
    if (!scriptFile.empty()) {
        std::vector<std::string> errors;
        script.emplace();
        if (!Engine::AutoplayScript::LoadFile(scriptFile, *script, errors, &project_.registry())) {
            for (size_t i = 0; i < errors.size(); ++i) error += (i ? "\n" : "") + errors[i];
            return false;
        }
    }
    std::optional<Engine::PointerRecording> recording;
    if (!o_.replay.empty()) {
        recording.emplace();
        if (!Engine::PointerRecording::LoadFile(o_.replay, *recording, error)) return false;
    }
    std::unique_ptr<Engine::ScriptedInputProvider> provider;
    if (script) {
        provider = std::make_unique<Engine::ScriptedInputProvider>(std::move(*script), this);
        if (recording) provider->SetRecording(std::move(*recording));
        // Kept now because the provider is moved into Engine::Input below.
        script_ = provider.get();
    } else if (recording) {
        provider = std::make_unique<Engine::ScriptedInputProvider>(std::move(*recording));
    }
    // Without a script the built-in player starts levels, in replays too, so
    // a replay meets the same frames as the run it recorded.
    builtInPlayer_ = !interactive_ && (!script_ || script_->script().startLevels);
    if (provider) Engine::Input::SetProvider(std::move(provider));
    return true;
}

// A frames option of 0 or more wins, then the project's time limit, then one minute. The time
// limit rounds up: 0.55 s at 30 frames per second is 16.5, so 17 frames. Level games apply the
// limit to each level, other games to the whole run.
int Session::FrameLimit() const {
    if (o_.frames >= 0) return o_.frames;
    const double maxSeconds = project_.settings().play.maxSeconds;
    const int rate = project_.settings().targetFrameRate;
    if (maxSeconds > 0) return static_cast<int>(std::ceil(maxSeconds * rate));
    return 60 * rate;
}

// The tap comes first so that the frame about to run can act on it. The counter goes up before the
// presenter and the hash are served, so both use the number of the frame just finished.
void Session::Frame(Engine::Application& app, Presenter* presenter) {
    TapWhenReady();
    app.RunFrame();
    ++frames_;
    Engine::RunStats::Set("frames", frames_);
    if (presenter) presenter->AfterFrame(app, frames_);
    // With hashEvery 10 this hashes after frames 10, 20, 30 and so on. The pairs are kept for the
    // JSON document, where no line is printed here.
    if (o_.hashEvery > 0 && frames_ % o_.hashEvery == 0) {
        const std::string h = Engine::HashText(Engine::HashSceneState(project_.registry()));
        hashes_.emplace_back(frames_, h);
        if (!o_.json) std::fprintf(out_, "frame %d hash %s\n", frames_, h.c_str());
    }
}

// Collects the level's numbers from the scene, services and assets, and writes them back to
// RunStats. It looks up objects in the current scene, so it has to run before the next level
// replaces them.
LevelReport Session::Report(int frames, double seconds, double realSeconds) {
    LevelReport r;
    r.level = levelNumber_;
    if (!r.level) {
        const auto* creator = Engine::Scenes::FindFirst<Strova::LevelCreator>();
        r.level = creator && creator->levelService ? creator->levelService->CurrentLevel() : 0;
    }
    // An outcome the game set itself goes before the one derived from the state.
    const std::string_view set = Engine::RunStats::GetText("outcome");
    r.outcome = !set.empty() ? std::string(set) : LevelEnded() ? Strova::ToString(state_) : "UNFINISHED";
    auto& services = Strova::ServiceContainer::Instance();
    auto* scoreService = services.GetSingle<Strova::ScoreService>();
    auto* manager = Engine::Scenes::FindFirst<Strova::ScoreManager>();
    // A win is scored by the service; before or without one, the manager's running total is used,
    // or 0 when there is no manager.
    r.score = state_ == State::WIN ? scoreService->Score() : manager ? manager->Total() : 0;
    r.best = scoreService->Best();
    r.newBest = r.best > bestBefore_;
    if (auto coins = Engine::Assets::FindAll<Strova::CoinServiceSO>(); !coins.empty()) {
        r.coins = coins.front()->Coins();
        r.hasCoins = true;
    }
    // The multiplier comes from the service asset, else from the score manager, else it keeps its
    // initial 1.
    if (auto gates = Engine::Assets::FindAll<Strova::MultiplierServiceSO>(); !gates.empty())
        r.multiplier = gates.front()->Multiplier();
    else if (manager)
        r.multiplier = manager->Multiplier();
    // Without a loaded wallet asset the saved amount is used, provided that the key exists;
    // otherwise the report has no wallet.
    if (auto wallets = Engine::Assets::FindAll<Strova::CurrencyServiceSO>(); !wallets.empty()) {
        r.wallet = wallets.front()->CurrentValue();
        r.hasWallet = true;
    } else if (Engine::Prefs::HasKey(Strova::CurrencyServiceSO::CurrencyService::Key)) {
        r.wallet = Engine::Prefs::GetInt(Strova::CurrencyServiceSO::CurrencyService::Key);
        r.hasWallet = true;
    }
    r.frames = frames;
    r.seconds = seconds;
    r.realSeconds = realSeconds;
    // The level's values, for outcome lists and end rules.
    Engine::RunStats::Set("level", r.level);
    Engine::RunStats::Set("score", r.score);
    Engine::RunStats::Set("best", r.best);
    if (r.hasCoins) Engine::RunStats::Set("coins", r.coins);
    Engine::RunStats::Set("multiplier", r.multiplier);
    if (r.hasWallet) Engine::RunStats::Set("wallet", r.wallet);
    return r;
}

std::string Words(const std::string& outcome) {
    if (outcome == "WIN") return "won";
    if (outcome == "GAME_OVER") return "lost";
    if (outcome == "UNFINISHED") return "did not end";
    return outcome;
}

// Each comparison adds 1 or 0 to its tally. Other outcomes raise played_ alone. The full list is
// kept for JSON only, while last_ serves the summary and the next level's best score.
void Session::Record(const LevelReport& r) {
    if (o_.json) levels_.push_back(r);
    last_ = r;
    ++played_;
    won_ += r.outcome == "WIN";
    lost_ += r.outcome == "GAME_OVER";
    PrintLevel(r);
}

void Session::PrintLevel(const LevelReport& r) {
    std::string line = "Level " + std::to_string(r.level) + " " + Words(r.outcome) + ": score " +
                       std::to_string(r.score) + (r.newBest ? " (new best)" : ", best " + std::to_string(r.best));
    if (r.hasCoins) line += ", " + std::to_string(r.coins) + " coins";
    line += " at x" + std::to_string(r.multiplier);
    if (r.hasWallet) line += ", wallet " + std::to_string(r.wallet);
    char tail[96];
    // The frame rate uses real time, not game time: 420 frames in 2 real seconds give 210. A real
    // time of 0 prints 0 instead of dividing by it.
    std::snprintf(tail, sizeof tail, "; %.2f s played, %.0f frames per second", r.seconds,
                  r.realSeconds > 0 ? r.frames / r.realSeconds : 0.0);
    Say(line + tail);
}

// "outcome WIN, tail 7, headColour Red, frames 420": the project's list, or
// every stat that was set.
std::string Session::OutcomeLine() const {
    std::vector<std::string> names = project_.settings().play.outcome;
    if (names.empty()) {
        // The outcome goes first and the frame count last; the loop skips both names so that
        // neither is listed twice.
        names.push_back("outcome");
        for (const auto& e : Engine::RunStats::All())
            if ((e.hasValue || e.hasText) && e.name != "outcome" && e.name != "frames") names.push_back(e.name);
        names.push_back("frames");
    }
    std::string line;
    for (const auto& n : names) {
        const std::string_view text = Engine::RunStats::GetText(n);
        // Text goes before a number, and a name on the project's list that was never set shows as
        // a dash.
        std::string value = !text.empty() ? std::string(text)
                            : Engine::RunStats::Has(n) ? Number(Engine::RunStats::Get(n))
                                                       : std::string("-");
        line += (line.empty() ? "" : ", ") + n + " " + value;
    }
    return line;
}

// Settles the exit status, then prints either the JSON document or the summary. It reads the scene
// and the game clock, so it has to run before the application shuts down.
int Session::Finish(Engine::Application& app, int status, const std::string& endNote) {
    const std::string outcome(Engine::RunStats::GetText("outcome"));
    const auto& success = project_.settings().play.success;
    // The success list can turn a 0 into a 1 but does not clear an earlier failure. With WIN as
    // its one entry, an outcome of GAME_OVER gives 1. The outcome must be in RunStats by now.
    if (status == 0 && !success.empty() && std::find(success.begin(), success.end(), outcome) == success.end())
        status = 1;
    std::string hash;
    if (o_.hash) hash = Engine::HashText(Engine::HashSceneState(project_.registry()));
    const double seconds = Engine::Time::timeAsDouble();
    if (o_.json) {
        OrderedJson doc;
        doc["game"] = project_.settings().productName;
        doc["applicationId"] = project_.settings().applicationId;
        doc["seed"] = o_.seed;
        if (levelGame_) {
            OrderedJson list = OrderedJson::array();
            for (const auto& r : levels_) {
                OrderedJson l;
                l["level"] = r.level;
                l["outcome"] = r.outcome;
                l["score"] = r.score;
                l["newBest"] = r.newBest;
                l["best"] = r.best;
                if (r.hasCoins) l["coins"] = r.coins;
                l["multiplier"] = r.multiplier;
                if (r.hasWallet) l["wallet"] = r.wallet;
                l["frames"] = r.frames;
                l["seconds"] = r.seconds;
                list.push_back(std::move(l));
            }
            doc["levels"] = std::move(list);
        }
        OrderedJson stats = OrderedJson::object();
        std::vector<std::string> names = project_.settings().play.outcome;
        if (names.empty())
            for (const auto& e : Engine::RunStats::All())
                if (e.hasValue || e.hasText) names.push_back(e.name);
        // A listed stat that was never set is written as null, so its key is present either way.
        for (const auto& n : names) {
            const std::string_view text = Engine::RunStats::GetText(n);
            if (!text.empty()) stats[n] = std::string(text);
            else if (Engine::RunStats::Has(n)) stats[n] = JsonNumber(Engine::RunStats::Get(n));
            else stats[n] = nullptr;
        }
        doc["outcome"] = outcome;
        doc["stats"] = std::move(stats);
        doc["frames"] = frames_;
        doc["seconds"] = seconds;
        if (!endNote.empty()) doc["note"] = endNote;
        if (o_.hashEvery > 0) {
            OrderedJson list = OrderedJson::array();
            for (const auto& [f, h] : hashes_) list.push_back({{"frame", f}, {"hash", h}});
            doc["hashes"] = std::move(list);
        }
        if (o_.hash) doc["hash"] = hash;
        doc["exitCode"] = status;
        std::fprintf(out_, "%s\n", doc.dump(2).c_str());
    } else {
        if (levelGame_) {
            const int other = played_ - won_ - lost_;
            std::string line = "Played " + std::to_string(played_) + (played_ == 1 ? " level: " : " levels: ") +
                               std::to_string(won_) + " won, " + std::to_string(lost_) + " lost";
            if (other) line += ", " + std::to_string(other) + " unfinished";
            if (played_) {
                line += "; best score " + std::to_string(last_.best);
                if (last_.hasWallet) line += ", wallet " + std::to_string(last_.wallet);
            }
            Say(line + ".");
            // A game that names its outcome stats reports them for its last level too.
            if (!project_.settings().play.outcome.empty()) Say(OutcomeLine());
        } else {
            Say(OutcomeLine());
        }
        char time[96];
        std::snprintf(time, sizeof time, "%d frames, %.2f s of game time", frames_, seconds);
        Say(std::string(time) + (endNote.empty() ? "" : "; " + endNote));
        // Goes around Say, so a requested hash is printed even in quiet mode.
        if (o_.hash) std::fprintf(out_, "hash %s\n", hash.c_str());
    }
    (void)app;
    return status;
}

// Sets up, plays through one of three loops and winds down, returning 0 or 1. The first loop
// follows a person through the levels, the second plays the requested number of levels, and the
// third serves games where no GameStateManager has turned up by the time it starts.
int Session::Run(Presenter* presenter) {
    std::string error;
    interactive_ = presenter && presenter->Interactive();
    Engine::RunStats::Reset();
    Engine::ApplicationOptions run;
    run.seed = o_.seed;
    run.seeded = true;
    if (presenter) run.clock = presenter->MakeClock();
    Engine::Application app(project_.settings(), std::move(run));
    // A run is an application's whole life; the container of an earlier run
    // in this process (tests play many) stopped listening when it quit.
    Strova::ServiceContainer::ResetForTests();
    // The provider joins the loop of the application that exists now.
    if (!SetUpInput(error)) {
        std::fprintf(err_, "strova play: %s\n", error.c_str());
        return 1;
    }
    Strova::ServiceContainer::Instance();  // listening before the first scene loads
    // Added before the application starts, so the first scene's load is seen too; the choice of
    // loop below depends on the levelGame_ it sets.
    Engine::Scenes::sceneLoaded().Add(this, &Session::OnSceneLoaded);
    // Removes the listener on the early returns as well, else the event would keep a pointer to a
    // session that is gone. Being declared after app, it is destroyed before it.
    struct Unhook {
        Session* s;
        ~Unhook() { Engine::Scenes::sceneLoaded().Remove(s, &Session::OnSceneLoaded); }
    } unhook{this};
    InterruptGuard interrupt;

    int status = 0;
    std::string endNote;
    if (!app.Start(o_.scene)) {
        app.Shutdown();
        return 1;
    }
    if (presenter && !presenter->Begin(app, error)) {
        std::fprintf(err_, "strova play: %s\n", error.c_str());
        app.Shutdown();
        return 1;
    }
    if (!o_.record.empty()) recorder_.Start();
    const int limit = FrameLimit();

    if (interactive_) {
        // The player plays through the game's own buttons until the window closes.
        bool wasEnded = false;
        // These three mark where the current level began. They are set anew when an ended state is
        // left, so time spent on an end screen counts towards no level.
        int first = 0;
        double gameStart = 0;
        auto levelStart = std::chrono::steady_clock::now();
        while (!Stopped(app, presenter)) {
            Frame(app, presenter);
            if (!levelGame_) continue;
            // Compares with the state after the previous frame, so a level that stays in WIN for
            // 100 frames is recorded once.
            if (LevelEnded() && !wasEnded) {
                const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStart).count();
                Record(Report(frames_ - first, Engine::Time::timeAsDouble() - gameStart, real));
                bestBefore_ = last_.best;
            } else if (!LevelEnded() && wasEnded) {
                first = frames_;
                gameStart = Engine::Time::timeAsDouble();
                levelStart = std::chrono::steady_clock::now();
            }
            wasEnded = LevelEnded();
        }
        if (levelGame_ && Engine::RunStats::GetText("outcome").empty() && played_)
            Engine::RunStats::SetText("outcome", last_.outcome);
        // Still empty here when no level was recorded or the game has no levels.
        if (Engine::RunStats::GetText("outcome").empty()) Engine::RunStats::SetText("outcome", "END");
    } else if (levelGame_) {
        // Read before the first level plays, since its end may already raise the best score.
        bestBefore_ = Strova::ServiceContainer::Instance().GetSingle<Strova::ScoreService>()->Best();
        for (int played = 0; played < o_.levels; ++played) {
            if (played > 0) {
                bestBefore_ = last_.best;
                // Report prefers this text to the state, so the last level's outcome would
                // otherwise be reported for the next level too.
                Engine::RunStats::SetText("outcome", "");
                // Unless the player's taps after the last level loaded the next one.
                if (loads_ == loadsAtEnd_) {
                    // Loading the scene makes OnSceneLoaded read the new manager's state. Without
                    // that, state_ would still say the level had ended and the loop below would
                    // stop at once.
                    Engine::Scenes::ReloadActive();
                    Frame(app, presenter);  // the reload happens at the end of this frame
                }
            }
            // Taken after the reload, so its extra frame is not charged to the level.
            const int first = frames_;
            const double gameStart = Engine::Time::timeAsDouble();
            const auto levelStart = std::chrono::steady_clock::now();
            while (!LevelEnded() && frames_ - first < limit && !Stopped(app, presenter)) Frame(app, presenter);
            const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStart).count();
            const bool ended = LevelEnded();
            const bool stoppedByScript = !ended && script_ && script_->EndReached();
            // Frames are left although neither the level nor the script has ended, so something
            // else stopped the run. Such a level is not recorded.
            if (!ended && !stoppedByScript && frames_ - first < limit) break;  // interrupted or failed
            // Taken right at the end, because the frames played below may load another scene and
            // change the score. Only the wallet is read again after them.
            LevelReport report = Report(frames_ - first, Engine::Time::timeAsDouble() - gameStart, real);
            // A script goes on after the end: the win window's claim, the tap on
            // "next" that loads the next level.
            loadsAtEnd_ = loads_;
            if (ended && script_) {
                // Allows two seconds of frames at the target rate, 120 frames at 60 per second. A
                // scene load or a stop ends the wait sooner.
                const int until = frames_ + 2 * project_.settings().targetFrameRate;
                while (frames_ < until && loads_ == loadsAtEnd_ && !Stopped(app, presenter)) Frame(app, presenter);
                if (auto wallets = Engine::Assets::FindAll<Strova::CurrencyServiceSO>(); !wallets.empty()) {
                    // The script may have collected a reward since the report was made.
                    report.wallet = wallets.front()->CurrentValue();
                    Engine::RunStats::Set("wallet", report.wallet);
                }
            }
            Record(report);
            // Meeting the script's end rule is a normal finish, so the status is left alone.
            if (stoppedByScript) {
                endNote = "the input script's end rule was met";
                break;
            }
            // What remains is a level that used up its frames, which fails the run and skips the
            // levels still to come.
            if (!ended) {
                std::fprintf(err_, "strova play: level %d did not end within %d frames (state %s)\n",
                             last_.level, limit, Strova::ToString(state_));
                status = 1;
                break;
            }
        }
        // The outcome of the run: the game's own, else the last level's.
        if (Engine::RunStats::GetText("outcome").empty() && played_)
            Engine::RunStats::SetText("outcome", last_.outcome);
    } else {
        while (frames_ < limit && !Stopped(app, presenter)) Frame(app, presenter);
        // A script with an end rule has to meet it. Without such a rule, using up the frames or a
        // quit request counts as reaching the end.
        const bool hasEnd = script_ && script_->script().end.kind != Engine::AutoplayEnd::Kind::None;
        const bool reached = hasEnd ? script_->EndReached() : (frames_ >= limit || app.quitRequested());
        // An interrupt and a script failure are dealt with below, and a presenter that wants to
        // quit ends the run without this message.
        if (!reached && !gInterrupted && !scriptFailed() && !(presenter && presenter->WantsQuit())) {
            std::fprintf(err_, "strova play: the input script's end rule was not met within %d frames\n", limit);
            status = 1;
        }
        if (Engine::RunStats::GetText("outcome").empty())
            Engine::RunStats::SetText("outcome", reached ? "END" : "UNFINISHED");
    }
    if (scriptFailed()) {
        std::fprintf(err_, "strova play: %s\n", script_->failure().c_str());
        status = 1;
    }
    if (gInterrupted) {
        endNote = "interrupted";
        status = 1;
    }
    recorder_.Stop();
    // An interrupted or failed run saves its recording too, and a failed save makes the status 1.
    if (!o_.record.empty()) {
        std::string saveError;
        if (!recorder_.recording().SaveFile(o_.record, saveError)) {
            std::fprintf(err_, "strova play: %s\n", saveError.c_str());
            status = 1;
        }
    }
    // End is called whatever the status is, because the status is tested last. A false result
    // fails a run that had passed so far.
    if (presenter && !presenter->End(app) && status == 0) status = 1;
    // Finish needs the scene as it stands. Detach and clear then remove the listeners before
    // Shutdown, while the application is still up.
    status = Finish(app, status, endNote);
    Detach();
    channels_.clear();
    app.Shutdown();
    return status;
}

}  // namespace

// An empty factory restores the default one, so a replacement can be undone.
void SetPresenterFactory(PresenterFactory factory) {
    Factory() = factory ? std::move(factory) : PresenterFactory(&LoadViewerPresenter);
}

// Returns 2 when the game or scene name matches nothing, 1 when something cannot be opened or set
// up, and otherwise what Run returns.
int Play(const PlayOptions& options, std::FILE* out, std::FILE* err) {
    std::string error;
    const fs::path projectFile = FindProjectFile(options.game, error);
    if (projectFile.empty()) {
        std::fprintf(err, "strova play: %s\n", error.c_str());
        return 2;
    }
    RegisterAllTypes(Engine::TypeRegistry::Global());
    std::vector<std::string> errors;
    auto project = Engine::Project::Open(projectFile, errors);
    if (!project) {
        for (const auto& e : errors) std::fprintf(err, "%s\n", e.c_str());
        return 1;
    }
    project->MakeCurrent();
    const Engine::ProjectSettings& settings = project->settings();
    // An empty scene option skips this check and is passed on to the application's start as it is.
    if (!options.scene.empty() &&
        std::none_of(settings.scenes.begin(), settings.scenes.end(),
                     [&](const Engine::SceneEntry& s) { return s.name == options.scene; })) {
        std::string names;
        for (const auto& s : settings.scenes) names += (names.empty() ? "" : ", ") + s.name;
        std::fprintf(err, "strova play: no scene '%s' in %s (scenes: %s)\n", options.scene.c_str(),
                     projectFile.generic_string().c_str(), names.c_str());
        return 2;
    }

    // FindProjectFile leaves error empty when it succeeds, so text in it now comes from the
    // factory. A null presenter without an error is a valid run that has none.
    std::unique_ptr<Presenter> presenter = Factory()(options, settings, error);
    if (!error.empty()) {
        std::fprintf(err, "strova play: %s\n", error.c_str());
        return 1;
    }
    // Without a window nobody hears it, and probing for a device only adds noise.
    if (!presenter || !presenter->Interactive()) ::setenv("STROVA_AUDIO", "null", 0);

    // The persisted state: the application's store, a given file, or a fresh one.
    const std::string& appId = settings.applicationId;
    // Prefs receives a plain pointer to this store, so the store is declared outside the session's
    // block and lives longer than the session.
    std::unique_ptr<Engine::PreferencesStore> prefs;
    Engine::Sdk::LocalOptions sdk;
    sdk.applicationId = appId;
    // A fresh run keeps its preferences in memory and skips the local SDK installation, which
    // needs the folder of a preferences file.
    if (options.fresh) {
        prefs = Engine::PreferencesStore::OpenInMemory();
    } else {
        const std::string path = options.prefs.empty() ? Engine::PreferencesStore::DefaultPath(appId) : options.prefs;
        if (path.empty()) {
            std::fprintf(err, "strova play: no preferences path for '%s' (use --prefs PATH or --fresh)\n", appId.c_str());
            return 1;
        }
        prefs = Engine::PreferencesStore::OpenFile(path, &error);
        if (!prefs) return 1;  // the store logged why
        sdk.folder = fs::path(path).parent_path().string();
        // A failed installation is reported, but the game still plays.
        if (!Engine::Sdk::InstallLocal(sdk, &error)) std::fprintf(err, "strova play: %s\n", error.c_str());
    }
    Engine::Prefs::SetStore(prefs.get());
    int status;
    {
        // The block ends the session while the project it refers to is still held here.
        Session session(options, *project, out, err);
        status = session.Run(presenter.get());
    }
    Engine::Input::SetProvider(nullptr);
    // Must happen before the function returns, since prefs frees the store then and Prefs would be
    // left pointing at it.
    Engine::Prefs::SetStore(nullptr);
    Engine::Sdk::ResetAll();
    std::fflush(out);
    // Freeing every document, tree and template takes longer than a whole
    // frame. Kept reachable, so leak checkers do not count it.
    if (options.processEnds) {
        static auto* const kept = new std::vector<std::unique_ptr<Engine::Project>>();
        kept->push_back(std::move(project));
    }
    return status;
}

}  // namespace StrovaCli
