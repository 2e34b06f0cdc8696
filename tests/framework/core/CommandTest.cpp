// Commands and the one-shot action, including a restart of the application
// on the same preferences file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/Preferences.h"
#include "framework/core/Commands.h"
#include "framework/core/OneShotAction.h"
#include "tests/framework/core/CoreTestKit.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using CoreTestKit::AddConfigured;
using Engine::Testing::EngineFixture;

namespace {

// Checks that a command asset runs its bindable event and that a one-shot action shows once for as
// long as its key is flagged in the preferences. The fixture points the process-wide preferences
// at an in-memory store and builds actions whose key and listener are set before they are enabled.
// The restart test cannot use that store: it forks a child for each run on one shared file and
// reads the outcome from the exit code. In both setups the store has to be installed before an
// action is enabled and uninstalled before it is destroyed.
struct OpenCommand : GameCommandSO {
    using GameCommandSO::_onExecute;
};

TEST(CommandTest, GameCommandRunsItsBindableEvent) {
    EngineFixture f;
    auto* command = Engine::Assets::Create<OpenCommand>("Command");
    int runs = 0;
    command->_onExecute.AddListener([&runs] { ++runs; });
    ICommand& asCommand = *command;
    asCommand.Execute();
    command->Execute();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(command->OnExecute.Count(), 0u) << "nothing adds to OnExecute";
}

class OneShotActionTest : public ::testing::Test {
protected:
    // SetStore takes a plain pointer and the fixture keeps ownership, so TearDown clears it before
    // the members are destroyed.
    void SetUp() override { Engine::Prefs::SetStore(store.get()); }
    void TearDown() override { Engine::Prefs::SetStore(nullptr); }

    // A Ref, so a destroyed action can be asked about safely.
    Engine::Ref<OneShotAction> Add(const char* object, const char* key, int* shows) {
        // The listener has to be attached before the first enabling, because the action shows
        // right then and a later listener would miss it.
        return AddConfigured<OneShotAction>(f.scene(), object, [&](OneShotAction& a) {
            a.key = key;
            a.onShow.AddListener([shows] { ++*shows; });
        });
    }

    std::unique_ptr<Engine::PreferencesStore> store = Engine::PreferencesStore::OpenInMemory();
    EngineFixture f;
};

TEST_F(OneShotActionTest, ShowsOnceThenRemovesItsObjectUntilTheKeyIsReset) {
    int shows = 0;
    Engine::Ref<OneShotAction> action = Add("Intro", "intro", &shows);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(store->GetInt("intro"), 1);
    f.RunFrame();
    ASSERT_TRUE(action.IsAlive());

    // Toggling runs the enabling path again on the same object. The flag is now 1, so this time
    // the action removes its object, and the next frame completes the removal.
    action->setEnabled(false);
    action->setEnabled(true);
    f.RunFrame();
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(action.IsAlive()) << "a later enabling destroys the scene object";

    int twinShows = 0;
    Engine::Ref<OneShotAction> twin = Add("Twin", "intro", &twinShows);
    f.RunFrame();
    EXPECT_EQ(twinShows, 0);
    EXPECT_FALSE(twin.IsAlive());

    int resetShows = 0;
    // It starts under an unused key so that it survives its own enabling; switching the key
    // afterwards aims ResetKey at the flag of "intro".
    Engine::Ref<OneShotAction> reset = Add("Reset", "other", &resetShows);
    reset->key = "intro";
    reset->ResetKey();
    EXPECT_EQ(store->GetInt("intro"), 0);
    int againShows = 0;
    Engine::Ref<OneShotAction> again = Add("Again", "intro", &againShows);
    f.RunFrame();
    EXPECT_EQ(againShows, 1);
    EXPECT_TRUE(again.IsAlive());
}

TEST_F(OneShotActionTest, AnActionWithoutAKeyIsRefused) {
    int shows = 0;
    Add("Nameless", "", &shows);
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(store->HasKey(""));
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "'Nameless' has no key"));
}

// One run of the application in a child process on the given preferences
// file; the exit code tells whether onShow ran (1) and whether the object
// was destroyed (2).
int RunApplicationOn(const std::string& prefsFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The result is kept outside the inner block so that the application and the store are
        // destroyed before _exit, which runs no destructors.
        int code = 0;
        {
            auto prefs = Engine::PreferencesStore::OpenFile(prefsFile, nullptr);
            // 100 lies outside the results 0 to 3, so a failed open cannot pass for one of them.
            if (!prefs) _exit(100);
            Engine::Prefs::SetStore(prefs.get());
            int shows = 0;
            Engine::Ref<OneShotAction> action;
            EngineFixture app({{"Main", [&](Engine::Scene& s) {
                                    auto* a = s.CreateObject("Intro")->AddComponent<OneShotAction>();
                                    a->key = "intro";
                                    a->onShow.AddListener([&shows] { ++shows; });
                                    action = a;
                                }}});
            app.RunFrames(2);
            const bool destroyed = !action.IsAlive();
            // Shown once and still alive gives 1 | 0 = 1; not shown and destroyed gives 0 | 2 = 2.
            code = (shows == 1 ? 1 : 0) | (destroyed ? 2 : 0);
            Engine::Prefs::SetStore(nullptr);
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code; -1 matches none of the expected results.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OneShotActionRestartTest, TheShownFlagSurvivesARestart) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("strova-oneshot-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "prefs.db").string();
    EXPECT_EQ(RunApplicationOn(file), 1) << "first run: shown, object kept";
    EXPECT_EQ(RunApplicationOn(file), 2) << "second run: not shown, object destroyed";
    EXPECT_EQ(RunApplicationOn(file), 2);
    // Only a run whose one-shot still lives can reset it; make one by hand.
    {
        auto prefs = Engine::PreferencesStore::OpenFile(file, nullptr);
        ASSERT_TRUE(prefs);
        Engine::Prefs::SetStore(prefs.get());
        EngineFixture app;
        auto* resetter = AddConfigured<OneShotAction>(app.scene(), "Settings", [](OneShotAction& a) {
            a.key = "settings";
        });
        resetter->key = "intro";
        resetter->ResetKey();
        Engine::Prefs::SetStore(nullptr);
    }
    EXPECT_EQ(RunApplicationOn(file), 1) << "after ResetKey: shown again";
    std::filesystem::remove_all(dir);
}

}  // namespace
