// Bloom filter Add and Contains against libbloom, the C filter a user would
// pick instead, both sized for N items at a 0.01 error rate. The Strova rows
// use the filter's own hashes; the StrovaEqualHash rows hand it a murmur pair
// through its hash-function constructor. Items are the
// same short strings for both (libbloom hashes their bytes). Add cycles
// through the N items; Contains queries a filter holding them with a mix in
// which every other item was never added. The Shuffled rows ask the same
// queries in a random order and branch on each answer, as a caller would:
// there neither the answer nor where a probe fails can be predicted.
// Counter k: bit positions per item.
#include "framework/utilities/BloomFilter.h"

#include <bloom.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kErrorRate = 0.01f;

struct Items {
    std::vector<std::string> added;
    std::vector<std::string> queries;  // even slots added, odd slots absent
    std::vector<std::string> shuffled;  // the queries in a fixed random order
};

const Items& ItemsFor(int n) {
    static std::map<int, Items> cache;
    auto [it, fresh] = cache.try_emplace(n);
    if (fresh) {
        for (int i = 0; i < n; ++i) it->second.added.push_back("user-" + std::to_string(i));
        for (int i = 0; i < n; ++i) {
            it->second.queries.push_back(i % 2 == 0 ? it->second.added[static_cast<std::size_t>(i)]
                                                    : "miss-" + std::to_string(i));
        }
        it->second.shuffled = it->second.queries;
        std::shuffle(it->second.shuffled.begin(), it->second.shuffled.end(), std::mt19937(12345));
    }
    return it->second;
}

class Libbloom {
public:
    explicit Libbloom(int n) {
        if (bloom_init(&bloom_, n, kErrorRate) != 0) throw std::runtime_error("bloom_init failed");
    }
    ~Libbloom() { bloom_free(&bloom_); }
    Libbloom(const Libbloom&) = delete;
    Libbloom& operator=(const Libbloom&) = delete;

    void Add(const std::string& s) { bloom_add(&bloom_, s.data(), static_cast<int>(s.size())); }
    bool Contains(const std::string& s) { return bloom_check(&bloom_, s.data(), static_cast<int>(s.size())) == 1; }
    int K() const { return bloom_.hashes; }

private:
    struct bloom bloom_ {};
};

// Murmur-style 32-bit hashing of bytes, the same family libbloom uses, so that
// the StrovaEqualHash rows compare the filters' cores on equal hashing.
std::uint32_t Murmur2(const std::string& s, std::uint32_t seed) {
    constexpr std::uint32_t m = 0x5bd1e995;
    const auto* data = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t len = s.size();
    std::uint32_t h = seed ^ static_cast<std::uint32_t>(len);
    while (len >= 4) {
        std::uint32_t k;
        std::memcpy(&k, data, 4);
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    switch (len) {
        case 3: h ^= static_cast<std::uint32_t>(data[2]) << 16; [[fallthrough]];
        case 2: h ^= static_cast<std::uint32_t>(data[1]) << 8; [[fallthrough]];
        case 1: h ^= data[0]; h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

struct MurmurPolicy {
    static int HashCode(const std::string& s) noexcept { return static_cast<int>(Murmur2(s, 0x9747b28c)); }
};

class StrovaEqualHash {
public:
    explicit StrovaEqualHash(int n)
        : filter_(n, kErrorRate, [](const std::string& s) { return static_cast<int>(Murmur2(s, 0x5bd1e995)); }) {}
    void Add(const std::string& s) { filter_.Add(s); }
    bool Contains(const std::string& s) const { return filter_.Contains(s); }
    int K() const { return filter_.HashFunctionCount(); }

private:
    BloomFilter::Filter<std::string, MurmurPolicy> filter_;
};

class Strova {
public:
    explicit Strova(int n) : filter_(n, kErrorRate) {}
    void Add(const std::string& s) { filter_.Add(s); }
    bool Contains(const std::string& s) const { return filter_.Contains(s); }
    int K() const { return filter_.HashFunctionCount(); }

private:
    BloomFilter::Filter<std::string> filter_;
};

template <class F>
void BloomAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto& items = ItemsFor(n).added;
    F filter(n);
    std::size_t i = 0;
    for (auto _ : state) {
        filter.Add(items[i]);
        if (++i == items.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["k"] = filter.K();
}

enum class Order { Alternating, Shuffled };

template <class F, Order order = Order::Alternating>
void BloomContains(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Items& items = ItemsFor(n);
    F filter(n);
    for (const auto& s : items.added) filter.Add(s);
    std::size_t i = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        if constexpr (order == Order::Alternating) {
            benchmark::DoNotOptimize(filter.Contains(items.queries[i]));
        } else if (filter.Contains(items.shuffled[i])) {
            benchmark::DoNotOptimize(++hits);  // a side effect keeps it a branch
        }
        if (++i == items.queries.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["k"] = filter.K();
}

BENCHMARK(BloomAdd<Strova>)->Name("BloomAdd/Strova")->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BloomAdd<Libbloom>)->Name("BloomAdd/libbloom")->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BloomContains<Strova>)->Name("BloomContains/Strova")->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BloomContains<StrovaEqualHash>)->Name("BloomContains/StrovaEqualHash")->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BloomContains<Libbloom>)->Name("BloomContains/libbloom")->Arg(10'000)->Arg(1'000'000);
BENCHMARK(BloomContains<Strova, Order::Shuffled>)->Name("BloomContainsShuffled/Strova")->Arg(1'000'000);
BENCHMARK(BloomContains<Libbloom, Order::Shuffled>)->Name("BloomContainsShuffled/libbloom")->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
