/*
 * Flattens the live scene into lists of what to draw in one frame: lighting, one CameraDraw per
 * drawable camera, the screen UI and the Gui list. Build() runs the steps in turn. Cameras are
 * ordered by depth, and each gets its own meshes, lines, particles and world texts, with materials
 * resolved to plain values and a texture pointer. The entries point at live components and their
 * strings instead of owning them, so they must be used before those objects go away, and the next
 * Build() refills the lists.
 */
#include "engine/renderlist/RenderList.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

// Leaves out what is already being destroyed, whether the component itself or its whole object.
// The component must be attached to an object, which is read here without a test.
bool Drawable(const Component& c) {
    return c.isActiveAndEnabled() && !c.IsDestroying() && !c.sceneObject()->IsDestroying();
}

// Stable and allocation-free (std::stable_sort takes a buffer); the lists
// are short or nearly sorted from the last frame.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    // An element moves back only while it is strictly less than the one before it, so equal ones
    // keep their order. For 2, 0, 1 the 0 moves to the front, then 1 passes 2.
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

Texture2D* RenderList::FindTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto* t = Assets::Find<Texture2D>(name)) return t;
    // Checked after the asset lookup, so a name that failed once is still found if an asset of
    // that name turns up later. Until then, repeated frames neither load nor log again.
    static auto* failed = new std::set<std::string, std::less<>>();
    if (failed->contains(name)) return nullptr;
    if (Project* project = Project::Current(); project && !EndsWith(name, ".png")) {
        std::vector<std::string> errors;
        DataAsset* asset = project->LoadAsset(name, errors);
        // A null asset stays null through the cast, so a missing asset and one of another type
        // both reach the failure path, and the message tells them apart.
        if (auto* t = dynamic_cast<Texture2D*>(asset)) return t;
        failed->insert(name);
        Log::Error("Texture '" + name + "': " +
                   (asset ? "the asset '" + asset->name() + "' is not an Engine::Texture2D"
                          : errors.empty() ? "not found" : errors.front()));
        return nullptr;
    }
    if (EndsWith(name, ".png")) {
        // Made once; its pixels are read (and a bad path reported) on first use.
        auto* t = Assets::Create<Texture2D>(name);
        // The path serves as the asset's name too, which is what the lookup at the top searches
        // by.
        t->file = name;
        return t;
    }
    failed->insert(name);
    Log::Error("Texture '" + name + "' was not found: name an Engine::Texture2D asset or a .png file of the project");
    return nullptr;
}

DrawMaterial RenderList::Resolve(const Renderer& renderer) {
    // The property ids are looked up on the first call and kept, since Resolve runs for each drawn
    // mesh and line of each camera.
    static const int color = Material::PropertyToID(Material::kMainColor);
    static const int texture = Material::PropertyToID(Material::kMainTexture);
    DrawMaterial m;
    const Material* material = renderer.renderMaterial();
    // Without a material the DrawMaterial defaults are returned, so callers need no null case.
    if (!material) return m;
    m.color = material->GetColor(color);
    m.offset = material->GetTextureOffset(texture);
    m.scale = material->GetTextureScale(texture);
    m.mode = material->renderMode;
    for (const auto& t : material->textures)
        if (t.name == Material::kMainTexture) {
            m.texture = FindTexture(t.texture);
            break;
        }
    return m;
}

void RenderList::Build() {
    screenWidth = Screen::width();
    screenHeight = Screen::height();

    // Starting from defaults keeps a light that has gone since the last frame from leaving its
    // direction or colour behind.
    lighting = SceneLighting();
    if (const Light* light = Light::main()) {
        lighting.hasLight = true;
        lighting.lightDirection = light->direction();
        const float i = light->intensity;
        // Intensity is multiplied in and not clamped: a red of 0.5 at intensity 3 becomes 1.5.
        // Alpha is fixed at 1.
        lighting.lightColor = {light->color.r * i, light->color.g * i, light->color.b * i, 1.0f};
    }
    lighting.ambient = RenderSettings::ambientLight();
    lighting.fog = RenderSettings::fog();
    lighting.fogMode = RenderSettings::fogMode();
    lighting.fogColor = RenderSettings::fogColor();
    lighting.fogStart = RenderSettings::fogStartDistance();
    lighting.fogEnd = RenderSettings::fogEndDistance();
    lighting.fogDensity = RenderSettings::fogDensity();

    sortedCameras_.clear();
    for (const Camera* c : Camera::all().items())
        if (c && Drawable(*c)) sortedCameras_.push_back(c);
    // Lower depth comes first, so a camera at -1 precedes one at 0; equal depths keep the order of
    // Camera::all().
    InsertionSort(sortedCameras_.begin(), sortedCameras_.end(),
                  [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Grows but never shrinks, so the lists inside each CameraDraw keep their storage between
    // frames. After a frame with fewer cameras the tail holds old entries, and cameraCount_ tells
    // how many are current.
    if (cameras_.size() < sortedCameras_.size()) cameras_.resize(sortedCameras_.size());
    cameraCount_ = sortedCameras_.size();
    for (size_t i = 0; i < cameraCount_; ++i) BuildCamera(*sortedCameras_[i], cameras_[i]);

    BuildUi();
    gui_ = Gui::drawList();
}

// Fills an entry that may have served another camera last frame, so its lists are cleared before
// anything is added. transparent_ is scratch space shared by all cameras and is cleared for the
// same reason.
void RenderList::BuildCamera(const Camera& camera, CameraDraw& out) {
    out.camera = &camera;
    out.viewport = camera.pixelRect();
    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix();
    out.position = camera.transform()->position();
    out.clear = camera.clearFlags;
    out.background = camera.backgroundColor;
    out.meshes.clear();
    out.lines.clear();
    out.particles.clear();
    out.texts.clear();
    transparent_.clear();

    const Frustum frustum = camera.frustum();
    const Vector3 forward = camera.transform()->forward();
    const LayerMask mask = camera.cullingMask;
    auto sees = [&](const Component& c) { return mask.Contains(c.sceneObject()->layer()); };

    for (const Renderer* r : Renderer::all().items()) {
        if (!r || !Drawable(*r) || !sees(*r)) continue;
        const Bounds box = r->bounds();
        if (!frustum.Intersects(box)) continue;
        // A renderer that is neither a mesh nor a line adds nothing to the lists.
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
            MeshDraw d;
            d.renderer = mesh;
            d.world = mesh->transform()->localToWorldMatrix();
            d.mesh = mesh->mesh;
            d.material = Resolve(*mesh);
            // Depth is measured along the view direction, not as straight-line distance: a box
            // centre 10 units ahead and 5 to the side has depth 10.
            d.depth = Vector3::Dot(box.center - out.position, forward);
            (d.material.transparent() ? transparent_ : out.meshes).push_back(d);
        } else if (const auto* line = dynamic_cast<const LineRenderer*>(r)) {
            LineDraw d;
            d.line = line;
            // World-space points are already placed, so the object's own transform must not move
            // them a second time.
            d.world = line->useWorldSpace ? Matrix4x4::identity : line->transform()->localToWorldMatrix();
            d.material = Resolve(*line);
            out.lines.push_back(d);
        }
    }
    // Opaque in the order they were enabled; transparent far to near.
    InsertionSort(transparent_.begin(), transparent_.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    // Taken before the append, so it splits the one list in two: with 3 opaque and 2 transparent
    // meshes it is 3, and entries 3 and 4 are the transparent ones.
    out.firstTransparent = out.meshes.size();
    out.meshes.insert(out.meshes.end(), transparent_.begin(), transparent_.end());

    // Effects are chosen by layer and particle count, with no frustum test.
    for (const ParticleEffect* e : ParticleEffect::all().items())
        if (e && Drawable(*e) && sees(*e) && e->particleCount() > 0) out.particles.push_back(e);

    for (const UiElement* e : UiElement::all().items()) {
        const auto* text = dynamic_cast<const Text*>(e);
        if (!text || !text->worldSpace || !Drawable(*text) || !sees(*text) || text->text.empty()) continue;
        // The test takes the text's position as a single point, not a box around its letters.
        if (!frustum.Contains(text->transform()->position())) continue;
        out.texts.push_back({text, text->transform()->localToWorldMatrix()});
    }
}

void RenderList::BuildUi() {
    ui_.clear();
    elements_.clear();
    for (UiElement* e : UiElement::all().items()) {
        if (!e || !Drawable(*e) || !e->rectTransform()) continue;
        if (auto* g = dynamic_cast<Graphic*>(e); g && !g->IsScreenSpace()) continue;
        if (dynamic_cast<Graphic*>(e) || dynamic_cast<Slider*>(e)) elements_.push_back(e);
    }
    // Entries are appended to ui_ in this order, so it must be settled before the loop below.
    SortUiDrawOrder(elements_);
    const Selectable* pressed = EventSystem::pressedControl();
    for (UiElement* e : elements_) {
        const Rect r = e->screenRect();
        if (auto* text = dynamic_cast<Text*>(e)) {
            if (text->text.empty()) continue;
            UiDraw d;
            d.kind = UiDraw::Kind::Text;
            d.rect = r;
            d.color = text->color;
            d.element = text;
            d.text = &text->text;
            d.fontSize = text->fontSize;
            d.alignment = text->alignment;
            ui_.push_back(d);
        } else if (auto* image = dynamic_cast<Image*>(e)) {
            UiDraw d;
            d.rect = r;
            d.color = image->color;
            // A control's own image shows when it is held down or switched off.
            if (const auto* control = image->sceneObject()->GetComponent<Selectable>()) {
                // Being switched off wins over being pressed. A disabled control's image has its
                // alpha halved; a pressed one is darkened to 78 percent with alpha unchanged, so
                // white becomes 0.78 grey.
                if (!control->IsInteractable()) d.color.a *= 0.5f;
                else if (control == pressed) d.color = {d.color.r * 0.78f, d.color.g * 0.78f, d.color.b * 0.78f, d.color.a};
            }
            d.element = image;
            d.texture = FindTexture(image->sprite);
            // Bars fill from the left.
            d.rect.width *= std::clamp(image->fillAmount, 0.0f, 1.0f);
            if (d.rect.width > 0 && d.rect.height > 0) ui_.push_back(d);
        } else if (auto* slider = dynamic_cast<Slider*>(e)) {
            // Track, fill up to the value, and a square handle at its end.
            const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            const bool horizontal = slider->direction == SliderDirection::LeftToRight ||
                                    slider->direction == SliderDirection::RightToLeft;
            const bool reversed = slider->direction == SliderDirection::RightToLeft ||
                                  slider->direction == SliderDirection::TopToBottom;
            const float thick = horizontal ? r.height : r.width;
            // A quarter is cut from both long sides, leaving the track half as thick as the
            // control: 20 pixels give an inset of 5 and a track of 10.
            const float trackInset = thick * 0.25f;
            Rect track = r, fill = r, handle = r;
            if (horizontal) {
                track.y += trackInset;
                track.height -= 2 * trackInset;
                fill = track;
                fill.width = r.width * t;
                // A reversed slider grows from the far edge. With x = 100, width 200 and t = 0.25,
                // the fill is 50 wide and starts at 250 instead of 100.
                if (reversed) fill.x = r.xMax() - fill.width;
                const float at = reversed ? r.xMax() - r.width * t : r.x + r.width * t;
                // The handle is centred on the moving end of the fill, so at either limit half of
                // it reaches past the control: thickness 20 at x = 100 puts it at 90.
                handle = {at - thick * 0.5f, r.y, thick, thick};
            } else {
                track.x += trackInset;
                track.width -= 2 * trackInset;
                fill = track;
                fill.height = r.height * t;
                // TopToBottom hangs the fill from yMax, since y counts upward here.
                if (reversed) fill.y = r.yMax() - fill.height;
                const float at = reversed ? r.yMax() - r.height * t : r.y + r.height * t;
                handle = {r.x, at - thick * 0.5f, thick, thick};
            }
            const float dim = slider->IsInteractable() ? 1.0f : 0.5f;
            // The order puts the fill over the track and the handle over both. At t = 0 the fill
            // has no size and is skipped, while the track and handle remain.
            for (auto [rect, color] : {std::pair{track, kSliderTrack}, {fill, kSliderFill}, {handle, kSliderHandle}}) {
                UiDraw d;
                d.rect = rect;
                d.color = {color.r, color.g, color.b, color.a * dim};
                d.element = slider;
                if (rect.width > 0 && rect.height > 0) ui_.push_back(d);
            }
        }
    }
}

}  // namespace Engine
