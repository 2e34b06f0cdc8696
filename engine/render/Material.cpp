/*
 * Stores a material's properties as three plain lists and finds entries by integer id. Names
 * become ids through one table shared by the whole process. Getters go through Find and fall back
 * to a default, while setters go through FindOrAdd, which appends a missing entry. An entry filled
 * in by name alone gets its id during the first search that reaches it, so even a const lookup may
 * write to the entry and the table.
 */
#include "engine/render/Material.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// is_transparent, with std::equal_to<> in the map, lets find take a string_view without building a
// std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct PropertyNames {
    // A name's index here is its id; ids is the reverse map, and PropertyToID extends both
    // together.
    std::vector<std::string> names;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
};

PropertyNames& Names() {
    // Never destroyed: materials in static storage may outlive it otherwise.
    static auto* names = new PropertyNames();
    return *names;
}

// Ids come from PropertyToID; anything else is a caller's bug.
bool KnownId(int id, const char* what) {
    if (!Material::PropertyName(id).empty()) return true;
    Log::Error(std::string("Material.") + what + ": property id " + std::to_string(id) +
               " is unknown; get ids from Material::PropertyToID");
    return false;
}

}  // namespace

// Any new name is added, even one that only HasProperty asks about. With two names known, a third
// gets id 2. Names are never removed, so ids stay valid.
int Material::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// The reference points into the names vector, so copy it if PropertyToID may add a name before it
// is used.
const std::string& Material::PropertyName(int id) {
    static const std::string kNone;
    const PropertyNames& n = Names();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : kNone;
}

Material::Material() : Material(std::string()) {}

Material::Material(std::string name) : DataAsset(std::move(name)) {
    colors.push_back({std::string(kMainColor), Color::white});
    textures.push_back({std::string(kMainTexture), {}, Vector2::zero, Vector2::one});
}

// Skips the constructor that adds the default entries, so the copy holds just what source holds.
Material::Material(std::string name, const Material& source) : DataAsset(std::move(name)) {
    CopyPropertiesFrom(source);
}

// Cached ids are copied too and stay right, because the id table is shared.
void Material::CopyPropertiesFrom(const Material& source) {
    colors = source.colors;
    textures = source.textures;
    floats = source.floats;
    renderMode = source.renderMode;
}

template <class P>
const P* Material::Find(const std::vector<P>& list, int id) {
    for (const P& p : list) {
        // Resolving before comparing means a negative id never matches. Among duplicate names the
        // first entry wins.
        if (p.id < 0) p.id = PropertyToID(p.name);
        if (p.id == id) return &p;
    }
    return nullptr;
}

template <class P>
P* Material::Find(std::vector<P>& list, int id) {
    return const_cast<P*>(Find(static_cast<const std::vector<P>&>(list), id));
}

template <class P>
P* Material::FindOrAdd(std::vector<P>& list, int id, const char* what) {
    if (!KnownId(id, what)) return nullptr;
    // The pointer is good only until the list grows, so callers write through it at once.
    if (P* p = Find(list, id)) return p;
    P added;
    added.name = PropertyName(id);
    added.id = id;
    list.push_back(std::move(added));
    return &list.back();
}

bool Material::HasProperty(int id) const {
    return Find(colors, id) || Find(textures, id) || Find(floats, id);
}

Color Material::GetColor(int id) const {
    const ColorProperty* p = Find(colors, id);
    return p ? p->value : Color::white;
}

void Material::SetColor(int id, const Color& value) {
    if (ColorProperty* p = FindOrAdd(colors, id, "SetColor")) p->value = value;
}

Color Material::color() const {
    static const int id = PropertyToID(kMainColor);
    return GetColor(id);
}

void Material::setColor(const Color& value) {
    static const int id = PropertyToID(kMainColor);
    SetColor(id, value);
}

Vector2 Material::GetTextureOffset(int id) const {
    const TextureProperty* p = Find(textures, id);
    return p ? p->offset : Vector2::zero;
}

void Material::SetTextureOffset(int id, const Vector2& offset) {
    if (TextureProperty* p = FindOrAdd(textures, id, "SetTextureOffset")) p->offset = offset;
}

Vector2 Material::GetTextureScale(int id) const {
    const TextureProperty* p = Find(textures, id);
    return p ? p->scale : Vector2::one;
}

void Material::SetTextureScale(int id, const Vector2& scale) {
    if (TextureProperty* p = FindOrAdd(textures, id, "SetTextureScale")) p->scale = scale;
}

Vector2 Material::mainTextureOffset() const {
    static const int id = PropertyToID(kMainTexture);
    return GetTextureOffset(id);
}

void Material::setMainTextureOffset(const Vector2& offset) {
    static const int id = PropertyToID(kMainTexture);
    SetTextureOffset(id, offset);
}

float Material::GetFloat(int id) const {
    const FloatProperty* p = Find(floats, id);
    return p ? p->value : 0.0f;
}

void Material::SetFloat(int id, float value) {
    if (FloatProperty* p = FindOrAdd(floats, id, "SetFloat")) p->value = value;
}

}  // namespace Engine
