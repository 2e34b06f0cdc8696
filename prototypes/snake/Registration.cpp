/*
 * Describes the snake's types to the reflection registry. Each chain gives a type its public name,
 * ties field names to member pointers and, for some types, exposes methods as operations. Files
 * and bindings go by these strings, so a C++ member can be renamed freely, while changing a string
 * breaks the data that uses it.
 */
#include "prototypes/snake/Registration.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "prototypes/snake/MRCourse.h"
#include "prototypes/snake/MRSnake.h"
#include "prototypes/snake/MRSnakeStats.h"

namespace Mirelle {

void RegisterTypes(Engine::TypeRegistry& r) {
    // The public field name has no underscore, unlike the member and the other fields registered
    // here.
    r.DataAsset<MRColorAssetSO>("Mirelle::MRColorAssetSO").Field("Color", &MRColorAssetSO::_color);
    // _color is not required: a piece without a colour is a valid state, which MRSnake::Tint fills
    // in.
    r.Component<MRTailPiece>("Mirelle::MRTailPiece")
        .Field("_renderer", &MRTailPiece::_renderer)
        .Field("_blendFactor", &MRTailPiece::_blendFactor)
        .Field("_color", &MRTailPiece::_color)
        .Operation("Tint", &MRTailPiece::Tint)
        .Operation("Blend", &MRTailPiece::Blend);
    // The three required references are dereferenced unchecked when the snake starts and grows.
    r.Component<MRSnake>("Mirelle::MRSnake")
        .Field("_tailPieceTemplate", &MRSnake::_tailPieceTemplate).Required()
        .Field("_head", &MRSnake::_head).Required()
        .Field("_tail", &MRSnake::_tail).Required()
        .Field("_initialAmount", &MRSnake::_initialAmount)
        .Field("_tailDistance", &MRSnake::_tailDistance)
        .Field("_cutForce", &MRSnake::_cutForce)
        .Field("_onCutHead", &MRSnake::_onCutHead)
        .Operation("Grow", &MRSnake::Grow)
        .Operation("CreatePiece", &MRSnake::CreatePiece)
        .Operation("Tint", &MRSnake::Tint)
        .Operation("OnCut", &MRSnake::OnCut)
        .Operation("RemovePieces", &MRSnake::RemovePieces);
    // Its snake is not a field, since OnCreate takes it from the same object.
    r.Component<MRTailMovement>("Mirelle::MRTailMovement").Field("_speed", &MRTailMovement::_speed);
    r.Component<MRColorPiece>("Mirelle::MRColorPiece")
        .Field("_colorAsset", &MRColorPiece::_colorAsset).Required()
        .Field("_renderer", &MRColorPiece::_renderer).Required()
        .Field("_onCollected", &MRColorPiece::_onCollected);
    r.Component<MRTailCollectable>("Mirelle::MRTailCollectable").Field("_onCollected", &MRTailCollectable::_onCollected);
    r.Component<MRColorGate>("Mirelle::MRColorGate")
        .Field("_color", &MRColorGate::_color).Required()
        .Field("_tailMask", &MRColorGate::_tailMask)
        .Field("_size", &MRColorGate::_size)
        .Field("_startCastPoint", &MRColorGate::_startCastPoint).Required()
        .Field("_onActive", &MRColorGate::_onActive)
        .Operation("Active", &MRColorGate::Active);
    // Nothing to author: OnCollide is static and snakes subscribe to it in code.
    r.Component<MRObstable>("Mirelle::MRObstable");
    r.Component<MRSnakeStats>("Mirelle::MRSnakeStats")
        .Field("_snake", &MRSnakeStats::_snake).Required()
        .Field("_tailStat", &MRSnakeStats::_tailStat)
        .Field("_headColourStat", &MRSnakeStats::_headColourStat)
        .Field("_cutsStat", &MRSnakeStats::_cutsStat);
}

}  // namespace Mirelle
