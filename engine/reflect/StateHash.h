#pragma once
// A hash of the running state, to compare two runs bit for bit: every
// object of the loaded scenes in creation order (name, tag, layer, active
// flag, parent, then each component's type, enabled flag and every
// registered field), then every loaded data asset's registered fields,
// sorted by type and name, then the random engine's state. Floats go in by their bits; references by what
// they point at (an object's place in the walk, an asset's name), never by
// address or instance id, so runs in one process or in two agree.
//
//   const uint64_t before = Engine::HashSceneState();
//   app.RunFrame();
//   EXPECT_NE(Engine::HashSceneState(), before);
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

class Object;
class TypeRegistry;
class TypeInfo;

// FNV-1a over the bytes it is fed, plus the stable form of references.
class StateHasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    void U64(uint64_t v) { Bytes(&v, sizeof v); }
    void I64(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Double(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Text(std::string_view s) {
        U64(s.size());
        Bytes(s.data(), s.size());
    }
    // Null, a scene object or component by its place in the walk, an asset
    // or template by type and name.
    void Reference(const Object* target);
    // The registered fields of a record or object (owner as FieldInfo takes it).
    void Fields(const TypeInfo& type, const void* owner);

    uint64_t value() const { return hash_; }

    // Set by HashSceneState before it walks.
    const TypeRegistry* registry = nullptr;
    std::unordered_map<const Object*, uint64_t> places;

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

uint64_t HashSceneState(const TypeRegistry& registry);
uint64_t HashSceneState();
// 16 lower-case hex digits.
std::string HashText(uint64_t hash);

}  // namespace Engine
