// The game's course from its files, played with scripted swipes: through the
// left lane's blue pickups and the blue gate to the finish, or along the
// right lane into the blue gate with a red head.
#include <gtest/gtest.h>

#include "apps/strova/AllTypes.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"
#include "prototypes/snake/MRSnake.h"
#include "tests/framework/ProjectRun.h"
#include "tests/support/SourceDir.h"

namespace SnakeTesting {
namespace {

using Engine::Vector2;

struct Outcome {
    Strova::GameState state = Strova::GameState::LOADING;
    int frames = 0;
    size_t tail = 0;
    std::string headColour;
};

// A swipe across a tenth of the screen per frame for `frames` frames; the
// finger then rests while the slide carries the snake into its lane.
void Swipe(Engine::ScriptedInputProvider& s, int frame, float dx, int frames = 4) {
    Vector2 p(540, 960);
    s.PointerDown(frame, p);
    for (int i = 1; i <= frames; ++i) s.PointerMove(frame + i, p = p + Vector2(dx * 108, 0));
    s.PointerUp(frame + frames + 20, p);
}

Outcome Play(float firstSwipe, float secondSwipe) {
    Engine::LogCapture log;
    Strova::ServiceContainer::ResetForTests();  // a run per test, in one process
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->Click(5, {540, 960});  // tap to play
    Swipe(*script, 120, firstSwipe);
    if (secondSwipe != 0) Swipe(*script, 305, secondSwipe);
    Engine::Input::SetProvider(std::move(script));
    FrameworkTesting::ProjectRun run = FrameworkTesting::StartProject(StrovaTest::SourceDir() / "games/snake", log);
    Outcome out;
    if (!run.app) return out;
    auto* manager = Engine::Scenes::FindFirst<Strova::GameStateManager>();
    if (!manager) return out;
    for (; out.frames < 900; ++out.frames) {
        run.app->RunFrame();
        out.state = manager->GameState();
        if (out.state == Strova::GameState::WIN || out.state == Strova::GameState::GAME_OVER) break;
    }
    const auto* snake = Engine::Scenes::FindFirst<Mirelle::MRSnake>();
    if (!snake) snake = Engine::Scenes::FindAll<Mirelle::MRSnake>(true).front();
    out.tail = snake->Tail().size();
    out.headColour = snake->Head()->Color() ? snake->Head()->Color()->name() : "none";
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
    Engine::Input::SetProvider(nullptr);
    return out;
}

TEST(SnakeCourse, TheLeftLaneThroughTheBlueGateWins) {
    const Outcome out = Play(-1, +2);
    EXPECT_EQ(out.state, Strova::GameState::WIN) << "after " << out.frames << " frames";
    EXPECT_EQ(out.headColour, "Blue");
    EXPECT_EQ(out.tail, 4u) << "cut to two at the gate, then two grown";
}

TEST(SnakeCourse, ARedHeadInTheBlueGateEndsTheRun) {
    const Outcome out = Play(+1, 0);
    EXPECT_EQ(out.state, Strova::GameState::GAME_OVER) << "after " << out.frames << " frames";
    EXPECT_EQ(out.headColour, "Red");
    EXPECT_EQ(out.tail, 0u);
}

}  // namespace
}  // namespace SnakeTesting
