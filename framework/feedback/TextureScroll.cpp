/*
 * Scrolls a material's main texture along x, moving the offset by velocity times the frame time.
 */
#include "framework/feedback/TextureScroll.h"

#include "engine/core/Time.h"

namespace Strova {

void TextureOffsetMoving::OnUpdate() {
    // Looked up once and shared by all instances.
    static const int mainTexture = Engine::Material::PropertyToID(Engine::Material::kMainTexture);
    offset += Engine::Vector2(1, 0) * velocity * Engine::Time::deltaTime();
    material->SetTextureOffset(mainTexture, offset);
}

}  // namespace Strova
