#pragma once
// Publishes a snake's state for run reports: its tail length, the name of its
// head's colour ("none" without one) and how many times it was cut, as run
// stats under the names given. Cuts are counted once per frame in which the
// tail lost pieces or the head was cut.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Mirelle {

class MRSnake;
class MRTailPiece;

class MRSnakeStats : public Engine::Component {
public:
    void OnStart() override;
    void OnLateUpdate() override;

    Engine::Ref<MRSnake> _snake;
    std::string _tailStat = "tail";
    std::string _headColourStat = "headColour";
    std::string _cutsStat = "cuts";

private:
    void Publish();

    std::vector<const MRTailPiece*> _seen;  // the tail as last published
    bool _wasEnabled = true;
};

}  // namespace Mirelle
