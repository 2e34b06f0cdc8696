/*
 * Builds the snake that the tests run on, from code instead of a scene file. The constructor makes
 * the piece template first, then has AddSnake assemble the player, and last runs one frame in
 * which the snake creates its tail. Snakes added later share the same template and scene, and need
 * a frame of their own before Tail() is filled. Shown reads the colour on the renderer, which can
 * differ from the colour a piece counts as.
 */
#include "tests/prototypes/snake/SnakeRig.h"

#include "apps/strova/AllTypes.h"
#include "engine/reflect/TypeRegistry.h"

namespace SnakeTesting {

using namespace Engine;
using namespace Mirelle;

MRTailPiece* MakePiece(Scene& scene, const char* name, Transform* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->setLayer(kTailLayer);
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->mesh = PrimitiveType::Sphere;
    o->AddComponent<SphereCollider>()->setRadius(0.25f);
    auto* piece = o->AddComponent<MRTailPiece>();
    piece->_renderer.emplace_back(renderer);
    return piece;
}

SnakeRig::SnakeRig(int initialAmount) {
    StrovaCli::RegisterAllTypes(TypeRegistry::Global());
    // Must exist before AddSnake, which hands its raw pointer to the snake. The rig owns it for
    // all its snakes.
    pieceTemplate = std::make_unique<Template>("Piece");
    {
        SceneObject* root = pieceTemplate->root();
        root->setLayer(kTailLayer);
        auto* renderer = root->AddComponent<MeshRenderer>();
        root->AddComponent<SphereCollider>()->setRadius(0.25f);
        root->AddComponent<MRTailPiece>()->_renderer.emplace_back(renderer);
    }
    const SnakeParts parts = AddSnake({0, 0.5f, 0}, initialAmount);
    player = parts.player;
    snake = parts.snake;
    head = parts.head;
    tip = parts.tip;
    snake->_onCutHead.AddListener(this, &SnakeRig::CountHeadCut);
    movement = player->GetComponent<MRTailMovement>();
    f.RunFrame();  // OnStart: the tail is made
}

SnakeRig::~SnakeRig() = default;

SnakeParts SnakeRig::AddSnake(const Vector3& at, int initialAmount) {
    Scene& scene = f.scene();
    SnakeParts s;
    s.player = scene.CreateObject("Player");
    s.player->setTag("Player");
    s.player->transform()->setPosition(at);
    auto* body = s.player->AddComponent<RigidBody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    s.head = MakePiece(scene, "Head", s.player->transform());
    s.tip = MakePiece(scene, "TailTip", s.player->transform());
    // One spacing behind the head. The tip starts as a child of the player and is detached when
    // the snake sets up its tail.
    s.tip->transform()->setLocalPosition({0, 0, -0.5f});
    s.snake = s.player->AddComponent<MRSnake>();
    s.snake->_tailPieceTemplate = pieceTemplate.get();
    s.snake->_head = s.head;
    s.snake->_tail = s.tip;
    s.snake->_initialAmount = initialAmount;
    s.player->AddComponent<MRTailMovement>();
    return s;
}

MRColorAssetSO* SnakeRig::NewColor(const char* name, const Color& c) {
    auto* asset = Assets::Create<MRColorAssetSO>(name);
    asset->SetColor(c);
    return asset;
}

// Color::clear means the renderer has no material instance to read from. Just the first renderer
// counts, and a piece without one makes at(0) throw.
Color SnakeRig::Shown(const MRTailPiece* piece) {
    auto* r = dynamic_cast<Renderer*>(piece->_renderer.at(0).Get());
    return r && r->hasMaterialInstance() ? const_cast<Renderer*>(r)->material()->GetColor(MRTailPiece::COLOR_BASE)
                                         : Color::clear;
}

}  // namespace SnakeTesting
