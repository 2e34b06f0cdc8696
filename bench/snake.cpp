// One physics step of a snake whose head circles the origin, at 50 and 200
// pieces. Strova: the colour snake's components in a scene at 50 frames per
// second (one step per frame), the pieces with renderers and sphere colliders
// as in the game, so the frame includes the physics world's sync of the moved
// colliders. PlainLoop: the same follow arithmetic (piece 0 after the head,
// the rest from the back, the tip last) over a vector of positions and
// rotations. Items processed = steps; allocs_per_frame must stay 0.
#include <cmath>
#include <memory>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "prototypes/snake/MRSnake.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

constexpr float kStep = 0.02f;
constexpr float kRadius = 12;
constexpr float kAngularSpeed = 0.6f;  // radians per second: ~7 m/s along the circle
constexpr float kSpacing = 0.5f;
constexpr float kFollowSpeed = 10;

Vector3 HeadAt(float t) { return {kRadius * std::cos(kAngularSpeed * t), 0.5f, kRadius * std::sin(kAngularSpeed * t)}; }

// Moves the player along the circle each step, as the runner drives would.
class Circler : public Engine::Component {
public:
    void OnPhysicsStep() override {
        t_ += kStep;
        transform()->setPosition(HeadAt(t_));
    }

private:
    float t_ = 0;
};

Mirelle::MRTailPiece* AddPiece(Engine::SceneObject* o) {
    auto* renderer = o->AddComponent<Engine::MeshRenderer>();
    renderer->mesh = Engine::PrimitiveType::Sphere;
    o->AddComponent<Engine::SphereCollider>()->setRadius(0.25f);
    auto* piece = o->AddComponent<Mirelle::MRTailPiece>();
    piece->_renderer.emplace_back(renderer);
    return piece;
}

void SnakeStepStrova(benchmark::State& state) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    const int pieces = static_cast<int>(state.range(0));
    auto pieceTemplate = std::make_unique<Engine::Template>("Piece");
    AddPiece(pieceTemplate->root());
    Engine::ProjectSettings settings;
    settings.targetFrameRate = 50;
    settings.physicsStepLength = kStep;
    StrovaBench::SteadyFrames frames(
        [&](Engine::Scene& scene) {
            Engine::SceneObject* player = scene.CreateObject("Player");
            player->setTag("Player");
            player->transform()->setPosition(HeadAt(0));
            auto* body = player->AddComponent<Engine::RigidBody>();
            body->setIsKinematic(true);
            auto* head = AddPiece(scene.CreateObject("Head", player->transform()));
            auto* tip = AddPiece(scene.CreateObject("TailTip", player->transform()));
            auto* snake = player->AddComponent<Mirelle::MRSnake>();
            snake->_tailPieceTemplate = pieceTemplate.get();
            snake->_head = head;
            snake->_tail = tip;
            snake->_initialAmount = pieces;
            snake->_tailDistance = kSpacing;
            player->AddComponent<Mirelle::MRTailMovement>()->_speed = kFollowSpeed;
            player->AddComponent<Circler>();
        },
        settings);
    frames.Run(state, StrovaBench::Compared("SnakeStep", pieces));
}

// The same rule written out over plain arrays.
struct PlainSnake {
    Vector3 head;
    std::vector<Vector3> position;  // the tail pieces, then the tip
    std::vector<Quaternion> rotation;

    void MoveAfter(size_t current, const Vector3& next) {
        const Vector3 from = position[current];
        const Vector3 dir = (next - from).normalized();
        Vector3 moved = Vector3::MoveTowards(from, next - dir * kSpacing, kFollowSpeed * kStep);
        moved.y = from.y;
        position[current] = moved;
        rotation[current] = Quaternion::LookRotation(dir);
    }
    void Step(size_t pieces) {
        MoveAfter(0, head);
        for (size_t i = pieces - 1; i >= 1; --i) MoveAfter(i, position[i - 1]);
        MoveAfter(pieces, position[pieces - 1]);
    }
};

void SnakeStepPlainLoop(benchmark::State& state) {
    const auto pieces = static_cast<size_t>(state.range(0));
    PlainSnake snake;
    snake.head = HeadAt(0);
    for (size_t i = 0; i <= pieces; ++i) {
        snake.position.push_back(snake.head - Vector3(0, 0, kSpacing * static_cast<float>(i + 1)));
        snake.rotation.push_back(Quaternion::identity);
    }
    float t = 0;
    StrovaBench::RunSteady(
        state,
        [&] {
            t += kStep;
            snake.head = HeadAt(t);
            snake.Step(pieces);
            benchmark::DoNotOptimize(snake.position.data());
        },
        StrovaBench::Raw("SnakeStep", static_cast<int64_t>(pieces)));
}

}  // namespace

BENCHMARK(SnakeStepPlainLoop)->Name("SnakeStep/PlainLoop")->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SnakeStepStrova)->Name("SnakeStep/Strova")->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
