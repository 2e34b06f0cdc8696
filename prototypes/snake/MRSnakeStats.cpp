#include "prototypes/snake/MRSnakeStats.h"

#include "engine/core/RunStats.h"
#include "prototypes/snake/MRSnake.h"

namespace Mirelle {

void MRSnakeStats::OnStart() {
    Engine::RunStats::Set(_cutsStat, 0);
    _wasEnabled = _snake->enabled();
    Publish();
}

void MRSnakeStats::OnLateUpdate() {
    const MRSnake& snake = *_snake;
    const auto& tail = snake.Tail();
    // Pieces only leave the tail from some index to its end, and new ones
    // only join at the end: the last piece seen is gone or moved after a cut.
    const bool tailCut = !_seen.empty() && (tail.size() < _seen.size() || tail[_seen.size() - 1] != _seen.back());
    const bool headCut = _wasEnabled && !snake.enabled();
    if (tailCut || headCut) Engine::RunStats::Add(_cutsStat, 1);
    _wasEnabled = snake.enabled();
    Publish();
}

void MRSnakeStats::Publish() {
    const MRSnake& snake = *_snake;
    _seen.clear();
    for (const auto& piece : snake.Tail()) _seen.push_back(piece.Get());
    Engine::RunStats::Set(_tailStat, static_cast<double>(snake.Tail().size()));
    const MRColorAssetSO* colour = snake.Head() ? snake.Head()->Color() : nullptr;
    Engine::RunStats::SetText(_headColourStat, colour ? std::string_view(colour->name()) : std::string_view("none"));
}

}  // namespace Mirelle
