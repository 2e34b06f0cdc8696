// Loading a scene file of N objects with 3 components each: read, check and
// instantiate it (SceneLoad/Strova) beside the same file only parsed by the
// JSON library (SceneLoad/JsonParseOnly), so the ratio is the cost of
// checking every value and building the objects. Both rows read the file and
// free what they made inside the timed region.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonFile.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine;

class Mover : public Component {
public:
    float speed = 1;
    Vector3 direction = Vector3::forward;
    bool loop = false;
};

class Label : public Component {
public:
    std::string text;
    int count = 0;
    Color color = Color::white;
};

class Link : public Component {
public:
    void Hit() { ++hits; }
    Ref<Transform> target;
    BindableEvent<> onHit;
    int hits = 0;
};

void Register(TypeRegistry& r) {
    RegisterCoreTypes(r);
    r.Component<Mover>("Bench::Mover").Field("speed", &Mover::speed).Field("direction", &Mover::direction).Field("loop", &Mover::loop);
    r.Component<Label>("Bench::Label").Field("text", &Label::text).Field("count", &Label::count).Field("color", &Label::color);
    r.Component<Link>("Bench::Link").Field("target", &Link::target).Field("onHit", &Link::onHit).Operation("Hit", &Link::Hit);
}

std::string Object(int i) {
    std::ostringstream s;
    s << "{\"id\": \"o" << i << "\", \"name\": \"Object " << i << "\", \"transform\": {\"position\": [" << i
      << ", 0, 1], \"rotation\": [0, " << i % 360 << ", 0]}, \"components\": ["
      << "{\"type\": \"Bench::Mover\", \"fields\": {\"speed\": " << i * 0.5 << ", \"direction\": [0, 1, 0], \"loop\": true}}, "
      << "{\"type\": \"Bench::Label\", \"fields\": {\"text\": \"label " << i << "\", \"count\": " << i
      << ", \"color\": \"#FF8000\"}}, "
      << "{\"type\": \"Bench::Link\", \"fields\": {\"target\": {\"object\": \"o" << (i ? i - 1 : 0)
      << "\"}, \"onHit\": [{\"target\": \"o" << i << "\", \"component\": \"Bench::Link\", \"call\": \"Hit\"}]}}]";
    return s.str();
}

// Roots of ten objects each (the root and nine children); every Link points
// at the object before it.
std::string MakeScene(int n) {
    std::ostringstream s;
    s << "{\"kind\": \"scene\", \"objects\": [\n";
    for (int root = 0; root < n; root += 10) {
        s << (root ? ",\n" : "") << Object(root) << ", \"children\": [";
        for (int i = root + 1; i < std::min(n, root + 10); ++i) s << (i > root + 1 ? ",\n" : "\n") << Object(i) << "}";
        s << "]}";
    }
    s << "\n]}\n";
    return s.str();
}

struct SceneFolder {
    fs::path dir;
    explicit SceneFolder(int n) {
        std::string pattern = (fs::temp_directory_path() / "strova-bench-scene-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::ofstream(dir / "scene.json") << MakeScene(n);
    }
    ~SceneFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void JsonParseOnly(benchmark::State& state) {
    SceneFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(folder.dir / "scene.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json doc = Json::parse(text.str());
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Strova(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SceneFolder folder(n);
    Register(TypeRegistry::Global());
    LogCapture quiet;
    for (auto _ : state) {
        // A fresh project each time, so nothing parsed or checked before is reused.
        state.PauseTiming();
        auto project = Project::ForFolder(folder.dir);
        ProjectSettings settings = project->settings();
        settings.scenes = {{"scene", project->SceneFile("scene.json")}};
        auto app = std::make_unique<Application>(settings);
        state.ResumeTiming();
        if (!Scenes::LoadNow(0) || Scenes::Active()->ObjectCount() != static_cast<size_t>(n)) {
            state.SkipWithError(quiet.Lines().empty() ? "the scene did not load" : quiet.Lines().front().text.c_str());
            break;
        }
        // Freed inside the timed region, as the parsed document is in JsonParseOnly.
        app.reset();
        project.reset();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(JsonParseOnly)->Name("SceneLoad/JsonParseOnly")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Strova)->Name("SceneLoad/Strova")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
