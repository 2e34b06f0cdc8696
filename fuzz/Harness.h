#pragma once
// One entry per kind of file a player's or developer's machine may hand the
// engine. The fuzz targets call them with libFuzzer's inputs; the regression
// test replays the corpus seeds and every input that once crashed through them.
// Each returns normally for any input; a broken promise (a round trip that
// changes data) aborts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace StrovaFuzz {

using Harness = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Harness run;
};

// scene, project, recording, remote-config, autoplay, prefs-values, json-text
const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

// Quiet logs and a scratch project copied from games/runner; once per process.
void Initialize();

}  // namespace StrovaFuzz
