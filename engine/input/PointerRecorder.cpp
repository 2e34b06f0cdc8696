#include "engine/input/PointerRecorder.h"

#include "engine/input/Input.h"

namespace Engine {

PointerRecorder::~PointerRecorder() {
    // Leaves a live application's loop; a quit one has let go already.
    if (app_ && Application::Current() == app_ && app_->HasSystem(this)) app_->RemoveSystem(this);
}

void PointerRecorder::Start() {
    recording_.frames.clear();
    active_ = true;
    Input::Install();
    Application* app = Application::Current();
    if (app && !app->HasSystem(this)) app->AddSystem(this);
    app_ = app;
}

void PointerRecorder::Stop() { active_ = false; }

void PointerRecorder::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::Input && active_) recording_.frames.push_back(Input::pointerState());
}

}  // namespace Engine
