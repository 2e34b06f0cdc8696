#pragma once
// The headless application: a project's settings, the frame loop and the
// systems other modules plug into it (physics, input, tweens, rendering).
//
// One frame, in this order:
//   1. clocks advance;
//   2. input systems sample pointer and keys;
//   3. pending OnStart calls;
//   4. physics steps: the scaled frame time fills an accumulator; per step:
//      OnPhysicsStep hooks, physics-step tweens and routines, the simulation
//      step, then its notifications;
//   5. OnUpdate;
//   6. routines waiting on time or frames resume; frame tweens advance;
//   7. OnLateUpdate;
//   8. visibility, OnGui, rendering;
//   9. deferred destroys, then a pending scene load.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scenes.h"
#include "engine/core/Time.h"

namespace Engine {

enum class FramePhase {
    Input,            // 2
    PhysicsStepHooks, // 4, after OnPhysicsStep and before the simulation (tweens)
    Simulate,         // 4, the simulation step and its notifications
    AfterUpdate,      // 6, after routines: frame tweens
    AfterLateUpdate,  // 8, visibility notifications
    BeginGui,         // 8
    EndGui,           // 8, rendering
    EndFrame,         // 9, before destroys
};
constexpr int kFramePhases = 8;
constexpr uint32_t PhaseBit(FramePhase p) { return 1u << static_cast<int>(p); }

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // dt is the physics step length in physics phases, else the frame time.
    virtual void OnPhase(FramePhase phase, float dt) = 0;
    // The phases it acts in (PhaseBit of each), read when it is added: the
    // frame calls it in those only.
    virtual uint32_t Phases() const { return ~0u; }
    virtual void OnQuit() {}
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }
};

// How `strova play` runs a project: its default input script, what the one
// outcome line shows and which outcomes count as success.
struct PlaySettings {
    std::string autoplay;                 // project-relative; empty: none
    std::string autoplayFile;             // the same, resolved (set by the loader)
    std::vector<std::string> outcome;     // stat names, in order
    std::vector<std::string> success;     // outcome texts that exit 0; empty: any end does
    double maxSeconds = 0;                // of game time; 0: the player's own limit
};

struct ProjectSettings {
    std::string applicationId = "com.strova.demo";
    std::string productName = "Strova";
    std::string version = "1.0";
    std::vector<SceneEntry> scenes;
    int targetFrameRate = 60;
    float physicsStepLength = 0.02f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::array<std::string, 32> layerNames{};
    // Bit j of entry i set: layers i and j collide (all pairs by default).
    std::array<uint32_t, 32> layerCollisionMasks = [] {
        std::array<uint32_t, 32> all;
        all.fill(~0u);
        return all;
    }();
    std::vector<std::string> tags;
    std::string resourcesFolder;
    std::vector<std::string> assetFolders;
    std::string projectFolder;
    PlaySettings play;
};

struct ApplicationOptions {
    std::unique_ptr<Clock> clock;  // simulated when null
    uint64_t seed = 0;
    bool seeded = false;           // when false the seed comes from the clock
};

class Application {
public:
    explicit Application(ProjectSettings settings, ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return current_; }
    // True while a frame runs (its hooks, systems and end-of-frame work).
    static bool InFrame() { return inFrame_ > 0; }
    const ProjectSettings& project() const { return settings_; }
    ProjectSettings& mutableProject() { return settings_; }

    // Loads the first scene of the build list (or the named one) at once.
    bool Start(std::string_view firstScene = {});
    void RunFrame();
    // Runs until Quit() or maxFrames (negative: no limit); returns frames run.
    int Run(int maxFrames);
    // Ends the run after the current frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Quitting notification, scenes and assets unloaded. Runs once.
    void Shutdown();

    // A system added while a phase is running joins after that phase, so the
    // running walk neither repeats nor skips a system.
    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // Added (or waiting to join after the running phase).
    bool HasSystem(const FrameSystem* system) const;
    int physicsStepsThisFrame() const { return stepsThisFrame_; }

private:
    void Phase(FramePhase phase, float dt);

    static inline Application* current_ = nullptr;
    static inline int inFrame_ = 0;
    ProjectSettings settings_;
    std::unique_ptr<Clock> clock_;
    std::vector<FrameSystem*> systems_;
    std::array<std::vector<FrameSystem*>, kFramePhases> phaseSystems_;  // systems_ by phase
    std::vector<FrameSystem*> pendingSystems_;
    int phaseDepth_ = 0;
    double accumulator_ = 0;
    int stepsThisFrame_ = 0;
    bool started_ = false, shutDown_ = false, quitRequested_ = false;
};

}  // namespace Engine
