/*
 * Runs the game loop: each frame goes in fixed order from clocks and input through physics steps,
 * updates and GUI to destroys and a pending scene load. Frame systems join in by phase; AddSystem
 * sorts them and builds one list per phase, which Phase walks. Run starts the application if
 * needed and loops until a quit request or the frame limit. Shutdown is separate and also runs
 * from the destructor.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>

#include "engine/core/DataAsset.h"
#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace Engine {

namespace {
// Keeps a slow frame from asking for an unbounded number of steps.
constexpr int kMaxStepsPerFrame = 64;
}  // namespace

// The arguments are moved into members first, so the body reads settings_ and not the emptied
// parameter. Without a requested seed the steady clock supplies one.
Application::Application(ProjectSettings settings, ApplicationOptions options)
    : settings_(std::move(settings)), clock_(std::move(options.clock)) {
    if (current_) Log::Warning("A second Application was created; the newest one becomes current");
    current_ = this;
    if (!clock_) clock_ = std::make_unique<SimulatedClock>();
    Time::Reset();
    Time::setTargetFrameRate(settings_.targetFrameRate);
    Time::setFixedDeltaTime(settings_.physicsStepLength);
    Random::InitState(options.seeded ? options.seed
                                     : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Lifecycle::Reset();
    Scenes::SetBuildList(settings_.scenes);
}

Application::~Application() {
    Shutdown();
    // A newer Application may have become current, and its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

// Having no scenes counts as success. An empty name loads the first scene of the build list.
bool Application::Start(std::string_view firstScene) {
    started_ = true;
    if (settings_.scenes.empty()) return true;
    return firstScene.empty() ? Scenes::LoadNow(0) : Scenes::LoadNow(firstScene);
}

void Application::AddSystem(FrameSystem* system) {
    // Rebuilding the lists below would change the one Phase is walking, so the system waits until
    // the outermost phase has ended.
    if (phaseDepth_ > 0) {
        pendingSystems_.push_back(system);
        return;
    }
    systems_.push_back(system);
    // A stable sort keeps systems of equal Order in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](FrameSystem* a, FrameSystem* b) { return a->Order() < b->Order(); });
    for (int p = 0; p < kFramePhases; ++p) {
        phaseSystems_[p].clear();
        for (FrameSystem* s : systems_)
            if (s->Phases() & PhaseBit(static_cast<FramePhase>(p))) phaseSystems_[p].push_back(s);
    }
}

void Application::RemoveSystem(FrameSystem* system) {
    std::erase(pendingSystems_, system);
    std::erase(systems_, system);
    for (auto& list : phaseSystems_) std::erase(list, system);
}

bool Application::HasSystem(const FrameSystem* system) const {
    return std::find(systems_.begin(), systems_.end(), system) != systems_.end() ||
           std::find(pendingSystems_.begin(), pendingSystems_.end(), system) != pendingSystems_.end();
}

void Application::Phase(FramePhase phase, float dt) {
    ++phaseDepth_;
    const std::vector<FrameSystem*>& systems = phaseSystems_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < systems.size(); ++i) {
        FrameSystem* s = systems[i];
        Guarded(nullptr, "frame system", [&] { s->OnPhase(phase, dt); });
    }
    // Phases can nest, so only the outermost one adds the waiting systems. The depth is 0 by then,
    // and AddSystem takes them in directly.
    if (--phaseDepth_ == 0 && !pendingSystems_.empty()) {
        std::vector<FrameSystem*> pending;
        pending.swap(pendingSystems_);
        for (FrameSystem* s : pending) AddSystem(s);
    }
}

void Application::RunFrame() {
    // The destructor lowers the count even when an exception leaves the frame.
    struct InFrameScope {
        InFrameScope() { ++inFrame_; }
        ~InFrameScope() { --inFrame_; }
    } inFrame;
    // 1. Clocks.
    clock_->BeginFrame(Time::targetFrameRate());
    Time::AdvanceFrame(clock_->Now());
    RoutineScheduler::AdvanceFrameStamp();
    // 2. Input.
    Phase(FramePhase::Input, Time::deltaTime());
    // 3. Starts.
    Lifecycle::RunPendingStarts();
    // 4. Physics steps.
    accumulator_ += Time::deltaTime();
    stepsThisFrame_ = 0;
    // With 0.05 s gathered and a step of 0.02, two steps run and 0.01 carries over. The 1e-9 lets
    // a sum that rounding left a hair short still give its step.
    while (accumulator_ + 1e-9 >= Time::fixedDeltaTime() && stepsThisFrame_ < kMaxStepsPerFrame) {
        // Read once per step, so the time taken off equals the time handed to the systems even if
        // a hook changes the setting.
        const float step = Time::fixedDeltaTime();
        accumulator_ -= step;
        ++stepsThisFrame_;
        Time::BeginPhysicsStep();
        RoutineScheduler::AdvancePhysicsStamp();
        Scenes::ForEachLoaded([](Scene& s) { Lifecycle::CallFrameHook(s, kHookPhysicsStep); });
        Phase(FramePhase::PhysicsStepHooks, step);
        RoutineScheduler::ResumePhysicsStep();
        Phase(FramePhase::Simulate, step);
        Time::EndPhysicsStep();
    }
    // At the cap the rest is dropped, not carried over: after a 3 s stall, 64 steps of 0.02 cover
    // 1.28 s and the other 1.72 s never get simulated.
    if (stepsThisFrame_ == kMaxStepsPerFrame) accumulator_ = 0;
    // 5. Updates.
    Scenes::ForEachLoaded([](Scene& s) { Lifecycle::CallFrameHook(s, kHookUpdate); });
    // 6. Routines, frame tweens.
    RoutineScheduler::ResumeFrame();
    Phase(FramePhase::AfterUpdate, Time::deltaTime());
    // 7. Late updates.
    Scenes::ForEachLoaded([](Scene& s) { Lifecycle::CallFrameHook(s, kHookLateUpdate); });
    // 8. Visibility, GUI, rendering.
    Phase(FramePhase::AfterLateUpdate, Time::deltaTime());
    Phase(FramePhase::BeginGui, Time::deltaTime());
    Scenes::ForEachLoaded([](Scene& s) { Lifecycle::CallFrameHook(s, kHookGui); });
    Phase(FramePhase::EndGui, Time::deltaTime());
    // 9. Destroys, then a pending load.
    Phase(FramePhase::EndFrame, Time::deltaTime());
    // Objects queued for destruction during the frame are handled before a new scene comes in.
    Lifecycle::FlushDestroys();
    Scenes::ProcessPendingLoad();
    // No invocation runs here: snapshots replaced during the frame can go.
    CollectRetiredCallbackSnapshots();
}

int Application::Run(int maxFrames) {
    if (!started_) Start();
    int frames = 0;
    // A negative maxFrames means no limit and 0 runs no frame. A quit request is seen between
    // frames, so the current frame runs to its end.
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
        RunFrame();
        ++frames;
    }
    return frames;
}

void Application::Shutdown() {
    if (shutDown_) return;
    // Set before the work, so a call made by a quit listener, or the destructor's own after an
    // explicit Shutdown, returns at once.
    shutDown_ = true;
    Scenes::applicationQuitting().InvokeGuarded("applicationQuitting listener");
    // Systems quit while the scenes still exist; AudioSystem, for one, stops its sources here.
    for (FrameSystem* s : systems_) Guarded(nullptr, "frame system quit", [s] { s->OnQuit(); });
    Scenes::UnloadAll();
    RoutineScheduler::Clear();
    // Components may hold references to assets, so the assets go after the scenes.
    Assets::UnloadAll();
    Lifecycle::Reset();
}

}  // namespace Engine
