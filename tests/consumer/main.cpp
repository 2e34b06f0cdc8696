// A game's own component, built against the installed engine and framework:
// registered for files, created from a scene file, run by the frame loop.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/core/RunStats.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/core/CoreRegistration.h"
#include "framework/economy/Score.h"

namespace Consumer {
// A small program writes a project with one scene, registers its own component type, loads the
// project and runs a few frames. Each update of Ticker adds its step to a named run statistic,
// which main reads back after shutdown. The exit code is 0 only if the count and one framework
// calculation are right, so a caller needs no more than that code. Types must be registered before
// the project is opened, because the scene names them as text.
class Ticker : public Engine::Component {
public:
    int step = 1;
    void OnUpdate() override { Engine::RunStats::Add("ticks", step); }
};
}  // namespace Consumer

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // The first argument picks the folder; without one, a fixed folder under the system's
    // temporary path is used and its files are overwritten.
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "strova-consumer";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"kind": "project", "scenes": ["scenes/main.json"]})";
    std::ofstream(dir / "scenes/main.json")
        << R"({"kind": "scene", "objects": [{"id": "t", "components": [{"type": "Consumer::Ticker", "fields": {"step": 3}}]}]})";

    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    Engine::RegisterCoreTypes(r);
    Strova::RegisterCoreTypes(r);
    // The text here has to match the "type" and field key in the scene file. Through it the file's
    // 3 replaces the default step of 1.
    r.Component<Consumer::Ticker>("Consumer::Ticker").Field("step", &Consumer::Ticker::step);

    std::vector<std::string> errors;
    auto project = Engine::Project::Open(dir / "project.json", errors);
    if (!project) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    Engine::Application app(project->settings());
    if (!app.Start()) return 1;
    // Four frames with a step of 3 give 4 × 3 = 12, the total checked at the end. With the default
    // step it would be 4.
    app.Run(4);
    app.Shutdown();
    const double ticks = Engine::RunStats::Get("ticks");
    std::printf("ticks %g, product %d\n", ticks, Strova::SaturatingProduct(6, 7));
    // The statistic is a double, but small whole numbers are exact in it, so comparing with == is
    // sound.
    return ticks == 12 && Strova::SaturatingProduct(6, 7) == 42 ? 0 : 1;
}
