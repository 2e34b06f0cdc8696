/*
 * Binds string names to the input enums, records, assets and components, along with their fields,
 * checks and operations. The engine's own input types are registered first, then the touch sample,
 * then the types that use it. The compiler checks the member pointers but not the strings, so
 * renaming a member leaves its registered name unchanged.
 */
#include "framework/input/InputRegistration.h"

#include "engine/input/InputRegistration.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/input/TouchActions.h"
#include "framework/input/TouchInputSystem.h"
#include "framework/input/TouchRecorder.h"
#include "framework/input/TouchState.h"

namespace Strova {

// The Engine:: prefix on the call inside matters: the bare name would match this function as well.
void RegisterInputTypes(Engine::TypeRegistry& r) {
    // Key codes for KeyActionBind.
    Engine::RegisterInputTypes(r);

    using State = TouchState::State;
    // A value added to the enum needs its own pair here too.
    r.Enum<State>("Strova::TouchState.State", {{"UP", State::UP},
                                                {"DOWN", State::DOWN},
                                                {"TOUCHING", State::TOUCHING},
                                                {"RELEASED", State::RELEASED}});
    r.Record<TouchState::Point2D>("Strova::TouchState.Point2D")
        .Field("x", &TouchState::Point2D::x)
        .Field("y", &TouchState::Point2D::y);
    // Both fields have types registered just above: the phase enum and the two-float point.
    r.Record<TouchState>("Strova::TouchState")
        .Field("state", &TouchState::state)
        .Field("mousePosition", &TouchState::mousePosition);

    // Only the scale is a field; the three positions and the frame state are run-time values and
    // stay out.
    r.DataAsset<TouchInputSystemSO>("Strova::TouchInputSystemSO").Field("sensibility", &TouchInputSystemSO::sensibility);
    // A different component from Strova::TouchInputManager below, hence the longer name with the
    // asset's in it.
    r.Component<TouchInputSystemSO::TouchInputManager>("Strova::TouchInputSystemSO.TouchInputManager")
        .Field("touchInputSystem", &TouchInputSystemSO::TouchInputManager::touchInputSystem);
    r.Component<TouchInputManager>("Strova::TouchInputManager")
        .Field("touchInputSystem", &TouchInputManager::touchInputSystem)
        .Required();

    r.Component<OnTouchAction>("Strova::OnTouchAction").Field("action", &OnTouchAction::action);
    r.Component<KeyActionBind>("Strova::KeyActionBind")
        .Field("keyCode", &KeyActionBind::keyCode)
        .Field("action", &KeyActionBind::action);
    r.Component<UICursor>("Strova::UICursor").Field("cursor", &UICursor::cursor);

    // The samples and the cursor are not registered, only the text made from them by Save.
    r.DataAsset<TouchInputSystemRecorder>("Strova::TouchInputSystemRecorder")
        .Field("touchJson", &TouchInputSystemRecorder::touchJson)
        .Check(&TouchInputSystemRecorder::CheckTouchJson)
        .Operation("Clear", &TouchInputSystemRecorder::Clear)
        .Operation("Reset", &TouchInputSystemRecorder::Reset)
        .Operation("Save", &TouchInputSystemRecorder::Save);
    using Mode = TouchStateRecorder::Mode;
    r.Enum<Mode>("Strova::TouchStateRecorder.Mode", {{"RECORDING", Mode::RECORDING}, {"READING", Mode::READING}});
    // The required manager is the one that feeds through Tick. Tick sets the frame state that
    // recording copies, which the manager nested in the asset does not do.
    r.Component<TouchStateRecorder>("Strova::TouchStateRecorder")
        .Requires<TouchInputManager>()
        .Field("mode", &TouchStateRecorder::mode)
        .Field("touchInputSystem", &TouchStateRecorder::touchInputSystem)
        .Required()
        .Field("touchInputSystemRecorder", &TouchStateRecorder::touchInputSystemRecorder)
        .Required()
        .Operation("SetRecordingActive", &TouchStateRecorder::SetRecordingActive)
        .Operation("SetReadingActive", &TouchStateRecorder::SetReadingActive);
}

}  // namespace Strova
