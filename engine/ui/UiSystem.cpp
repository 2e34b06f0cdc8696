/*
 * Drives the widgets from the application's frame phases: Input lays elements out again if the
 * screen size changed, then turns the state of pointer button 0 into down, drag, up and click
 * calls. EventSystem::Raycast picks the control by finding the topmost catching element under the
 * point and climbing its parents to a Selectable. The control is remembered from press to release,
 * so a drag keeps going to it even when the pointer has left its rectangle.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/DrawOrder.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {

class UiSystem final : public FrameSystem {
public:
    Ref<Selectable> pressed;

    void Install() {
        Application* app = Application::Current();
        // Runs whenever an element is enabled, so repeats must do nothing; without an application
        // a later call joins instead.
        if (!app || app->HasSystem(this)) return;
        app->AddSystem(this);
        Input::Install();
        // Recorded here so that the first frame does not count as a resize.
        screenW_ = Screen::width();
        screenH_ = Screen::height();
    }

    uint32_t Phases() const override {
        return PhaseBit(FramePhase::Input) | PhaseBit(FramePhase::BeginGui) | PhaseBit(FramePhase::EndGui);
    }
    void OnPhase(FramePhase phase, float) override {
        switch (phase) {
            case FramePhase::Input:
                // Layout goes first, so the pointer is tested against the new rectangles.
                Relayout();
                HandlePointer();
                break;
            case FramePhase::BeginGui: Gui::BeginFrame(); break;
            case FramePhase::EndGui: Gui::EndFrame(); break;
            default: break;
        }
    }
    // After input sampling (which runs first in this phase).
    int Order() const override { return 100; }
    // This object outlives the application, so the state of the ended run is dropped; the next
    // Install reads the screen size again.
    void OnQuit() override {
        pressed = nullptr;
        screenW_ = screenH_ = 0;
        Gui::Reset();
    }

private:
    // A new screen size moves anchored elements, keeping their offsets.
    void Relayout() {
        const int w = Screen::width(), h = Screen::height();
        if (w == screenW_ && h == screenH_) return;
        screenW_ = w;
        screenH_ = h;
        // Two passes, so that every SyncFromTransform has run before the first ApplyLayout places
        // anything.
        RectTransform::all().ForEach([](RectTransform* rt) { rt->SyncFromTransform(); });
        RectTransform::all().ForEach([](RectTransform* rt) { rt->ApplyLayout(); });
    }

    void HandlePointer() {
        const InputFrame& in = Input::current();
        const ButtonState& b = in.buttons[0];
        const Vector2 at = in.pointerPosition;
        if (b.down) {
            pressed = EventSystem::Raycast(at).control;
            if (Selectable* s = pressed.Get(); s && s->IsInteractable()) s->OnPointerDown(at);
        } else if (b.held) {
            if (Selectable* s = pressed.Get(); s && s->IsInteractable()) s->OnPointerDrag(at);
        }
        // Not an else: a tap that goes down and up within one frame still gets its down, up and
        // click.
        if (b.up) {
            Selectable* s = pressed.Get();
            pressed = nullptr;
            if (!s || !s->IsInteractable()) return;
            // OnPointerUp may destroy the control, so the Ref is tested before s is touched again.
            // The click then needs the release to be over the same control.
            const Ref<Selectable> alive(s);
            s->OnPointerUp(at);
            if (alive && EventSystem::Raycast(at).control == s && s->IsInteractable()) s->OnPointerClick();
        }
    }

    int screenW_ = 0, screenH_ = 0;
};

UiSystem& System() {
    static auto* system = new UiSystem();
    return *system;
}

}  // namespace

void detail::InstallUiSystem() { System().Install(); }

UiHit EventSystem::Raycast(const Vector2& point) {
    Component* top = nullptr;
    auto consider = [&](Component* c) {
        if (!top || UiDrawsOver(c, top)) top = c;
    };
    for (UiElement* e : UiElement::all().items())
        if (e && e->CatchesPointer() && e->isActiveAndEnabled() && e->screenRect().Contains(point)) consider(e);
    UiHit hit;
    hit.element = top;
    if (!top) return hit;
    // Starts at the hit element's own object, so an image inside a button finds the button. A
    // control that is not interactable is still returned; HandlePointer does that check.
    for (const Transform* t = top->transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject()->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) {
                hit.control = s;
                return hit;
            }
    return hit;
}

bool EventSystem::IsPointerOverWidget() { return Raycast(Input::current().pointerPosition).element != nullptr; }

Selectable* EventSystem::pressedControl() { return System().pressed.Get(); }

}  // namespace Engine
