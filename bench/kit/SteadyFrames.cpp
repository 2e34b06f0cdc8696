/*
 * Starts an application on one seeded scene and drives it frame by frame for a benchmark. The
 * scene comes from a build function wrapped as a code source, or from a project file opened with
 * its own settings. Both routes end in a successful start or an exception, so Advance and Run use
 * the application without checking it. Untimed and timed frames alike go through RunFrame and move
 * the same state on.
 */
#include "bench/kit/SteadyFrames.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Scenes.h"
#include "engine/io/Project.h"

namespace StrovaBench {

// Rows are compared from interleaved repetitions of one program
// (--benchmark_enable_random_interleaving), never by dividing wall times that
// two rows took at different moments; the key only names the pair.
void ShareRawTime(benchmark::State&, const SteadyOptions&, double) {}

SteadyFrames::SteadyFrames(Builder build, uint64_t seed) : SteadyFrames(std::move(build), [] {
    Engine::ProjectSettings settings;
    settings.applicationId = "com.strova.bench";
    return settings;
}(), seed) {}

SteadyFrames::SteadyFrames(Builder build, Engine::ProjectSettings settings, uint64_t seed) {
    settings.scenes.clear();
    settings.scenes.push_back({"Bench", std::make_shared<Engine::CodeSceneSource>(std::move(build))});
    Engine::ApplicationOptions options;
    options.seed = seed;
    options.seeded = true;
    app_ = std::make_unique<Engine::Application>(std::move(settings), std::move(options));
    if (!app_->Start()) throw std::runtime_error("the bench scene did not start");
}

std::unique_ptr<SteadyFrames> SteadyFrames::FromProject(const std::filesystem::path& projectFile,
                                                        std::string_view scene, uint64_t seed) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    // The default constructor is private, so make_unique cannot call it. The object exists before
    // the project opens, so its log capture is already in place when a failed start is reported
    // below.
    std::unique_ptr<SteadyFrames> frames(new SteadyFrames());
    std::vector<std::string> errors;
    frames->project_ = Engine::Project::Open(projectFile, errors);
    if (!frames->project_)
        throw std::runtime_error(errors.empty() ? projectFile.string() + ": refused" : errors.front());
    frames->project_->MakeCurrent();
    Engine::ApplicationOptions options;
    options.seed = seed;
    options.seeded = true;
    frames->app_ = std::make_unique<Engine::Application>(frames->project_->settings(), std::move(options));
    if (!frames->app_->Start(scene)) {
        const auto& lines = frames->log_.Lines();
        throw std::runtime_error(lines.empty() ? projectFile.string() + ": did not start" : lines.front().text);
    }
    return frames;
}

// Defined here, where Engine::Project is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
SteadyFrames::~SteadyFrames() = default;

void SteadyFrames::Advance(int frames) {
    for (int i = 0; i < frames; ++i) app_->RunFrame();
}

void SteadyFrames::Run(benchmark::State& state, SteadyOptions options) {
    RunSteady(state, [this] { app_->RunFrame(); }, options);
}

}  // namespace StrovaBench
