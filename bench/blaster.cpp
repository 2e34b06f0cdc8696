// One highlight rebuild of the colour blaster with 500 items of the
// character's colour in range (a 25 x 20 grid, 0.5 m apart, every item
// within chain radius of its row and column neighbours). Strova: the
// blaster's components in a scene; the selection runs on every second
// frame, so one iteration is two frames and holds one rebuild, with the
// physics queries of the range and of each item's neighbours. BruteForce:
// the same search (range query of at most 100, neighbour lists of at most
// 10, a visited mark per item) over a vector, with a linear scan for each
// query. Items processed = rebuilds; allocs_per_frame must stay 0.
#include <array>
#include <cstdint>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "prototypes/blaster/QXBlaster.h"
#include "prototypes/blaster/QXColor.h"

namespace {

using Engine::Vector3;

constexpr int kColumns = 25, kRows = 20;
constexpr float kSpacing = 0.5f;
constexpr float kChainRadius = 0.6f;
constexpr float kRange = 40;  // diameter: the whole grid
constexpr int kItemLayer = 10;

Vector3 ItemAt(int i) {
    return {static_cast<float>(i % kColumns) * kSpacing - 6, 0.5f, static_cast<float>(i / kColumns) * kSpacing - 5};
}

void BlasterSelectStrova(benchmark::State& state) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    auto* colour = Engine::Assets::Create<Quexa::QXColorAssetSO>("BenchBlue");
    colour->_material = Engine::Assets::Create<Engine::Material>("BenchBlueMaterial");
    Engine::SceneObject* start = nullptr;
    Quexa::QXColorBlaster* blaster = nullptr;
    StrovaBench::SteadyFrames frames([&](Engine::Scene& scene) {
        Engine::SceneObject* player = scene.CreateObject("Player");
        player->SetActive(false);
        player->transform()->setPosition({0, 0.5f, 0});
        player->AddComponent<Engine::RigidBody>()->setIsKinematic(true);
        player->AddComponent<Engine::SphereCollider>()->setIsTrigger(true);
        auto* changer = player->AddComponent<Quexa::QXColorChanger>();
        changer->_rendererTarget = player->AddComponent<Engine::MeshRenderer>();
        changer->SetMaterialColor(colour);
        blaster = player->AddComponent<Quexa::QXColorBlaster>();
        blaster->_blastItemLayer = Engine::LayerMask::Of(kItemLayer);
        blaster->_upgradeSet.push_back({kRange, nullptr});
        player->SetActive(true);
        // Blasting starts once this leaves the character's trigger.
        start = scene.CreateObject("Start");
        start->setTag("BadObject");
        start->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
        for (int i = 0; i < kColumns * kRows; ++i) {
            Engine::SceneObject* o = scene.CreateObject("Item");
            o->setLayer(kItemLayer);
            o->transform()->setPosition(ItemAt(i));
            o->AddComponent<Engine::RigidBody>()->setIsKinematic(true);
            o->AddComponent<Engine::SphereCollider>()->setRadius(0.2f);
            auto* item = o->AddComponent<Quexa::QXBlasItem>();
            item->SetMaterialColor(colour);
            item->_chainBlastRadius = kChainRadius;
            item->_chainLayerMask = Engine::LayerMask::Of(kItemLayer);
        }
    });
    frames.Advance(2);
    start->SetActive(false);
    frames.Advance(2);
    if (blaster->Selected().size() != static_cast<size_t>(kColumns * kRows)) {
        state.SkipWithError("the selection does not hold the whole grid");
        return;
    }
    StrovaBench::RunSteady(
        state,
        [&] {
            frames.app().RunFrame();
            frames.app().RunFrame();
        },
        StrovaBench::Compared("BlasterSelect", kColumns * kRows));
}

// The same search written out over a vector.
struct PlainItem {
    Vector3 position;
    int colour;
};

struct PlainBlaster {
    std::vector<PlainItem> items;
    std::vector<uint8_t> visited;
    std::vector<int> selected, current, next;
    std::vector<uint8_t> inNext;
    std::array<int, 100> query{};
    std::array<int, 10> chain{};

    int Overlap(const Vector3& centre, float radius, int* out, int slots) const {
        int n = 0;
        for (int i = 0; i < static_cast<int>(items.size()) && n < slots; ++i) {
            const float reach = radius + 0.2f;
            if ((items[static_cast<size_t>(i)].position - centre).sqrMagnitude() <= reach * reach) out[n++] = i;
        }
        return n;
    }
    void Select(const Vector3& at, int colour) {
        selected.clear();
        std::fill(visited.begin(), visited.end(), 0);
        const int found = Overlap(at, kRange * 0.5f, query.data(), static_cast<int>(query.size()));
        current.assign(query.begin(), query.begin() + found);
        while (!current.empty()) {
            next.clear();
            std::fill(inNext.begin(), inNext.end(), 0);
            for (int c : current) {
                if (visited[static_cast<size_t>(c)]) continue;
                visited[static_cast<size_t>(c)] = 1;
                if (items[static_cast<size_t>(c)].colour != colour) continue;
                selected.push_back(c);
                const int n = Overlap(items[static_cast<size_t>(c)].position, kChainRadius, chain.data(),
                                      static_cast<int>(chain.size()));
                for (int j = 0; j < n; ++j) {
                    const auto k = static_cast<size_t>(chain[static_cast<size_t>(j)]);
                    if (!inNext[k]) {
                        inNext[k] = 1;
                        next.push_back(chain[static_cast<size_t>(j)]);
                    }
                }
            }
            std::swap(current, next);
        }
    }
};

void BlasterSelectBruteForce(benchmark::State& state) {
    PlainBlaster b;
    const size_t n = kColumns * kRows;
    for (size_t i = 0; i < n; ++i) b.items.push_back({ItemAt(static_cast<int>(i)), 1});
    b.visited.resize(n);
    b.inNext.resize(n);
    b.selected.reserve(n);
    b.current.reserve(n);
    b.next.reserve(n);
    b.Select({0, 0.5f, 0}, 1);
    if (b.selected.size() != n) {
        state.SkipWithError("the selection does not hold the whole grid");
        return;
    }
    StrovaBench::RunSteady(
        state,
        [&] {
            b.Select({0, 0.5f, 0}, 1);
            benchmark::DoNotOptimize(b.selected.data());
        },
        StrovaBench::Raw("BlasterSelect", static_cast<int64_t>(n)));
}

}  // namespace

BENCHMARK(BlasterSelectBruteForce)->Name("BlasterSelect/BruteForce")->Unit(benchmark::kMicrosecond);
BENCHMARK(BlasterSelectStrova)->Name("BlasterSelect/Strova")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
