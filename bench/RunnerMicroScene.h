#pragma once
// The fixed micro scene of the runner benchmarks, the same in every engine it
// is compared with: 50 static floor slices (boxes 6 x 1 x 10 m, centres
// (0, -0.5, 5 + 10 i)), 20 coin triggers (spheres of radius 0.5 at
// (0, 1, 20 + 24 i)) counting entries, and one character capsule (radius
// 0.4, height 1.8 overall, standing at (0, 0.05, 2)) moved each physics step
// with gravity and a constant forward speed of 10 m/s, wrapped back to
// z = 2 past z = 495. It runs one physics step of 1/60 s per frame: 6,000
// frames make two laps and 40 coin entries.
#include "engine/core/Application.h"

namespace Engine {
class Scene;
}

namespace RunnerMicro {

constexpr int kFrames = 6000;
constexpr int kExpectedEntries = 40;

// Settings with one physics step per frame at 60 frames per second.
Engine::ProjectSettings Settings();
void Build(Engine::Scene& scene);
// Coin entries since the scene was built.
int Entries();

}  // namespace RunnerMicro
