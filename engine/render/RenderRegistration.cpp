/*
 * Describes the rendering types to a type registry: enums by the names of their values, then
 * records, assets and components by named fields bound to C++ members. All calls go to the
 * registry passed in, and no state is kept here. Types come before those that refer to them, so
 * the property records precede Material, and Renderer precedes the two renderers that name it as
 * their base.
 */
#include "engine/render/RenderRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace Engine {

// Each statement is one chain, and its fields and operations belong to the type at its head. The
// strings are written out separately from the C++ names, so renaming a member leaves its string
// alone, while changing a string breaks any data that uses the old one unless an alias keeps it.
void RegisterRenderTypes(TypeRegistry& r) {
    r.Enum<CameraClearFlags>("Engine::CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                          {"Depth", CameraClearFlags::Depth},
                                                          {"Nothing", CameraClearFlags::Nothing}});
    // Each name carries its own value, so the order of entries is free here, unlike the name array
    // in CreatePrimitive. A new shape needs an entry of its own, since the list is not derived
    // from the enum.
    r.Enum<PrimitiveType>("Engine::PrimitiveType",
                          {{"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
                           {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
                           {"Plane", PrimitiveType::Plane}, {"Quad", PrimitiveType::Quad}});
    r.Enum<FogMode>("Engine::FogMode", {{"Linear", FogMode::Linear},
                                        {"Exponential", FogMode::Exponential},
                                        {"ExponentialSquared", FogMode::ExponentialSquared}});

    r.Enum<MaterialRenderMode>("Engine::MaterialRenderMode", {{"Opaque", MaterialRenderMode::Opaque},
                                                              {"Transparent", MaterialRenderMode::Transparent}});
    r.Enum<LightType>("Engine::LightType", {{"Directional", LightType::Directional}});
    r.Enum<TexturePattern>("Engine::TexturePattern", {{"Solid", TexturePattern::Solid},
                                                      {"Checker", TexturePattern::Checker},
                                                      {"VerticalGradient", TexturePattern::VerticalGradient},
                                                      {"HorizontalStripes", TexturePattern::HorizontalStripes}});
    r.Enum<FilterMode>("Engine::FilterMode", {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}});

    // A material file lists its properties by name:
    //   "colors": [{"name": "_BaseColor", "value": "#FF8000"}]
    r.Record<Material::ColorProperty>("Engine::MaterialColor")
        .Field("name", &Material::ColorProperty::name)
        .Field("value", &Material::ColorProperty::value);
    // As in the colour record, id is left out. Ids are handed out in order of first lookup and may
    // differ between runs, so Material resolves them from the name instead. The texture is
    // likewise held as a name, not as a pointer.
    r.Record<Material::TextureProperty>("Engine::MaterialTexture")
        .Field("name", &Material::TextureProperty::name)
        .Field("texture", &Material::TextureProperty::texture)
        .Field("offset", &Material::TextureProperty::offset)
        .Field("scale", &Material::TextureProperty::scale);
    r.Record<Material::FloatProperty>("Engine::MaterialFloat")
        .Field("name", &Material::FloatProperty::name)
        .Field("value", &Material::FloatProperty::value);
    // These fields bind the lists themselves, so entries that arrive this way bypass SetColor and
    // its fellows. Names are not interned at that point and duplicates are not merged: of two
    // colours with the same name, lookups see the first.
    r.DataAsset<Material>("Engine::Material")
        .Field("colors", &Material::colors)
        .Field("textures", &Material::textures)
        .Field("floats", &Material::floats)
        .Field("renderMode", &Material::renderMode);
    r.DataAsset<Texture2D>("Engine::Texture2D")
        .Field("file", &Texture2D::file)
        .Field("pattern", &Texture2D::pattern)
        .Field("width", &Texture2D::width)
        .Field("height", &Texture2D::height)
        .Field("cells", &Texture2D::cells)
        .Field("colorA", &Texture2D::colorA)
        .Field("colorB", &Texture2D::colorB)
        .Field("filterMode", &Texture2D::filterMode);

    r.Component<Light>("Engine::Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity);

    r.Component<Camera>("Engine::Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect);

    // The alias leads to the shared material, not to the renderer's own copy that
    // Renderer::material() hands out.
    r.Component<Renderer>("Engine::Renderer")
        .Field("sharedMaterial", &Renderer::sharedMaterial_)
        .FieldAlias("material", "sharedMaterial");
    // The cached bounds need no field: bounds() compares the mesh it last used with the current
    // one, so a newly written mesh takes effect at the next call.
    r.Component<MeshRenderer>("Engine::MeshRenderer").Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
    // The registered "SetPositionCount" is spelt with a capital, unlike the C++ method. SetWidth
    // sets both ends in one call, where the two width fields set one end each.
    r.Component<LineRenderer>("Engine::LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Operation("SetWidth", &LineRenderer::SetWidth)
        .Operation("SetPositionCount", &LineRenderer::setPositionCount);

    // Only settings are registered; the clock, random state and live particles are not. Settings
    // are read at different moments. The seed counts at the next Play that starts afresh, and
    // playOnEnable when the component is enabled. Speed, lifetime and angle apply to particles
    // emitted from then on, whereas colours and sizes are read on each query and so change live
    // particles too. Play does nothing while the effect is playing, so a restart needs Stop or
    // Clear first.
    r.Component<ParticleEffect>("Engine::ParticleEffect")
        .Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnEnable", &ParticleEffect::playOnEnable)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("endSize", &ParticleEffect::endSize)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("startLifetime", &ParticleEffect::startLifetime)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Field("gravityModifier", &ParticleEffect::gravityModifier)
        .Field("angle", &ParticleEffect::angle)
        .Field("maxParticles", &ParticleEffect::maxParticles)
        .Field("seed", &ParticleEffect::seed)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop)
        .Operation("Clear", &ParticleEffect::Clear);
}

}  // namespace Engine
