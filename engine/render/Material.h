#pragma once
// A material: named colour, texture (offset and scale) and number properties
// that a renderer draws with. A material loaded from an asset file is shared
// by every renderer that names it; Renderer::material() hands out a
// renderer's own copy, so changing that copy leaves the shared asset alone.
//
// Property names are interned: PropertyToID gives a number that is the same
// for the whole run, so hot code looks a name up once and then uses the id.
// A property's name is fixed once it has been looked up.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Engine {

// Opaque materials draw first, with depth writes; transparent ones after
// them, back to front, blended by their colour's alpha.
enum class MaterialRenderMode { Opaque = 0, Transparent = 1 };

class Material : public DataAsset {
public:
    static constexpr std::string_view kMainColor = "_BaseColor";
    static constexpr std::string_view kMainTexture = "_MainTex";

    struct ColorProperty {
        std::string name;
        Color value = Color::white;
        mutable int id = -1;  // resolved from name on first use
    };
    struct TextureProperty {
        std::string name;
        std::string texture;  // resource name; empty for none
        Vector2 offset;
        Vector2 scale = Vector2::one;
        mutable int id = -1;
    };
    struct FloatProperty {
        std::string name;
        float value = 0.0f;
        mutable int id = -1;
    };

    // A new material has a white "_BaseColor" and an empty "_MainTex".
    Material();
    explicit Material(std::string name);
    // A copy of every property (the name is the caller's to give).
    Material(std::string name, const Material& source);

    std::vector<ColorProperty> colors;
    std::vector<TextureProperty> textures;
    std::vector<FloatProperty> floats;
    MaterialRenderMode renderMode = MaterialRenderMode::Opaque;

    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }

    // Reading a property the material lacks gives the default (white, zero
    // offset, unit scale, 0); setting one adds it.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    void SetColor(int id, const Color& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyToID(name), value); }
    Color color() const;
    void setColor(const Color& value);

    Vector2 GetTextureOffset(int id) const;
    Vector2 GetTextureOffset(std::string_view name) const { return GetTextureOffset(PropertyToID(name)); }
    void SetTextureOffset(int id, const Vector2& offset);
    void SetTextureOffset(std::string_view name, const Vector2& offset) { SetTextureOffset(PropertyToID(name), offset); }
    Vector2 GetTextureScale(int id) const;
    Vector2 GetTextureScale(std::string_view name) const { return GetTextureScale(PropertyToID(name)); }
    void SetTextureScale(int id, const Vector2& scale);
    void SetTextureScale(std::string_view name, const Vector2& scale) { SetTextureScale(PropertyToID(name), scale); }
    Vector2 mainTextureOffset() const;
    void setMainTextureOffset(const Vector2& offset);

    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }

    // Makes this material's properties equal to source's (the name stays).
    void CopyPropertiesFrom(const Material& source);

private:
    template <class P>
    static P* Find(std::vector<P>& list, int id);
    template <class P>
    static const P* Find(const std::vector<P>& list, int id);
    // Null (with an error) for an id PropertyToID never gave.
    template <class P>
    static P* FindOrAdd(std::vector<P>& list, int id, const char* what);
};

}  // namespace Engine
