#pragma once
// A snake built in code: a kinematic "Player" body carrying the snake and its
// tail movement, a head and a tail tip with renderers and sphere colliders on
// the tail layer, and a piece template of the same kind.
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "prototypes/snake/MRCourse.h"
#include "prototypes/snake/MRSnake.h"
#include "tests/support/EngineFixture.h"

namespace SnakeTesting {

constexpr int kTailLayer = 9;

struct SnakeParts {
    Engine::SceneObject* player = nullptr;
    Mirelle::MRSnake* snake = nullptr;
    Mirelle::MRTailPiece* head = nullptr;
    Mirelle::MRTailPiece* tip = nullptr;
};

class SnakeRig {
public:
    explicit SnakeRig(int initialAmount = 3);
    ~SnakeRig();

    // Another snake in the same scene; its tail is made in the next frame.
    SnakeParts AddSnake(const Engine::Vector3& at, int initialAmount);

    Mirelle::MRColorAssetSO* NewColor(const char* name, const Engine::Color& c);
    // The colour the piece's renderer shows.
    static Engine::Color Shown(const Mirelle::MRTailPiece* piece);
    Mirelle::MRTailPiece* Piece(size_t i) const { return snake->Tail().at(i).Get(); }
    // Paints the whole snake with one colour, as a first pickup does.
    void PaintAll(Mirelle::MRColorAssetSO* c) { snake->Tint(c); }

    Engine::Testing::EngineFixture f;
    std::unique_ptr<Engine::Template> pieceTemplate;
    Engine::SceneObject* player = nullptr;
    Mirelle::MRSnake* snake = nullptr;
    Mirelle::MRTailMovement* movement = nullptr;
    Mirelle::MRTailPiece* head = nullptr;
    Mirelle::MRTailPiece* tip = nullptr;
    int headCuts = 0;
    void CountHeadCut() { ++headCuts; }
};

// A piece object: renderer, sphere collider, tail piece, on the tail layer.
Mirelle::MRTailPiece* MakePiece(Engine::Scene& scene, const char* name, Engine::Transform* parent = nullptr);

}  // namespace SnakeTesting
