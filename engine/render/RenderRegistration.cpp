#include "engine/render/RenderRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

void RegisterRenderTypes(TypeRegistry& r) {
    r.Enum<CameraClearFlags>("Engine::CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                          {"Depth", CameraClearFlags::Depth},
                                                          {"Nothing", CameraClearFlags::Nothing}});
    r.Enum<PrimitiveType>("Engine::PrimitiveType",
                          {{"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
                           {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
                           {"Plane", PrimitiveType::Plane}, {"Quad", PrimitiveType::Quad}});
    r.Enum<FogMode>("Engine::FogMode", {{"Linear", FogMode::Linear},
                                        {"Exponential", FogMode::Exponential},
                                        {"ExponentialSquared", FogMode::ExponentialSquared}});

    // A material file lists its properties by name:
    //   "colors": [{"name": "_BaseColor", "value": "#FF8000"}]
    r.Record<Material::ColorProperty>("Engine::MaterialColor")
        .Field("name", &Material::ColorProperty::name)
        .Field("value", &Material::ColorProperty::value);
    r.Record<Material::TextureProperty>("Engine::MaterialTexture")
        .Field("name", &Material::TextureProperty::name)
        .Field("texture", &Material::TextureProperty::texture)
        .Field("offset", &Material::TextureProperty::offset)
        .Field("scale", &Material::TextureProperty::scale);
    r.Record<Material::FloatProperty>("Engine::MaterialFloat")
        .Field("name", &Material::FloatProperty::name)
        .Field("value", &Material::FloatProperty::value);
    r.DataAsset<Material>("Engine::Material")
        .Field("colors", &Material::colors)
        .Field("textures", &Material::textures)
        .Field("floats", &Material::floats);

    r.Component<Camera>("Engine::Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth);

    r.Component<Renderer>("Engine::Renderer")
        .Field("sharedMaterial", &Renderer::sharedMaterial_)
        .FieldAlias("material", "sharedMaterial");
    r.Component<MeshRenderer>("Engine::MeshRenderer").Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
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

    r.Component<ParticleEffect>("Engine::ParticleEffect")
        .Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnEnable", &ParticleEffect::playOnEnable)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("startLifetime", &ParticleEffect::startLifetime)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop);
}

}  // namespace Engine
