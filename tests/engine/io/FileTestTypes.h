#pragma once
// Small component and asset types that the file tests register, and a
// fixture that opens tests/data as a project inside a running application.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/io/Project.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/reflect/TypeRegistry.h"

namespace FileTest {

class Counter : public Engine::Component {
public:
    void Add(int n) {
        total += n;
        received.push_back(n);
    }
    void Reset() { total = 0; }
    int total = 0;
    std::vector<int> received;  // run-time only, not registered
};

class Button : public Engine::Component {
public:
    void Click() { onClick.Invoke(); }
    void Send(int v) { onValue.Invoke(v); }
    Engine::BindableEvent<> onClick;
    Engine::BindableEvent<int> onValue;
};

class Settings : public Engine::DataAsset {
public:
    void OnEnable() override { log.push_back("OnEnable speed=" + std::to_string(speed)); }
    void OnAfterLoad() override { log.push_back("OnAfterLoad speed=" + std::to_string(speed)); }
    void Bump() { ++bumps; }
    std::string title;
    float speed = 1;
    Engine::Ref<Settings> next;
    Engine::Ref<Engine::SceneObject> holder;
    int bumps = 0;
    std::vector<std::string> log;
};

// Required references: counter and settings must be filled in; width too,
// but a number is never empty.
class Door : public Engine::Component {
public:
    Engine::Ref<Counter> counter;
    Engine::Ref<Settings> settings;
    Engine::Ref<Engine::SceneObject> frame;
    int width = 1;
};

class Link : public Engine::DataAsset {
public:
    Engine::Ref<Settings> target;
};

enum class Mode { Slow = 0, Fast = 1, Turbo = 4 };

struct Range {
    float min = 0, max = 1;
};

struct Slot {
    std::string label;
    Range range;
    Engine::Ref<Engine::SceneObject> anchor;
};

// Its constructor always fails.
class Fragile : public Engine::Component {
public:
    Fragile() { throw std::runtime_error("fragile"); }
};

// Overloads told apart by argument kind.
class Player : public Engine::Component {
public:
    void Play() { calls.push_back("Play()"); }
    void Play(int n) { calls.push_back("Play(int " + std::to_string(n) + ")"); }
    void Play(float x) { calls.push_back("Play(float " + std::to_string(x) + ")"); }
    void Play(const std::string& s) { calls.push_back("Play(string " + s + ")"); }
    void SetMode(Mode m) { calls.push_back("SetMode(" + std::to_string(static_cast<int>(m)) + ")"); }
    void Follow(Engine::SceneObject* o) { calls.push_back(std::string("Follow(") + (o ? o->name() : "null") + ")"); }
    Engine::BindableEvent<> onStart;
    Engine::BindableEvent<float> onLevel;
    std::vector<std::string> calls;
};

// One field of every kind.
class Everything : public Engine::Component {
public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Slow;
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Quaternion rotation = Engine::Quaternion::identity;
    Engine::Color color = Engine::Color::white;
    Engine::LayerMask mask;
    Engine::AnimationCurve curve;
    Range range;
    std::vector<Slot> slots;
    std::array<int, 3> triple{};
    std::vector<Engine::Ref<Counter>> counters;
    Engine::Ref<Engine::SceneObject> other;
    Engine::Ref<Engine::Transform> otherTransform;
    Engine::Ref<Settings> settings;
    Engine::Ref<Engine::Template> coinTemplate;
    Engine::BindableEvent<Mode> onMode;
};

void RegisterTypes(Engine::TypeRegistry& r);

// tests/data, found from this file so tests run from any folder.
std::filesystem::path DataDir();

// An application whose project is tests/data (or another project file).
class ProjectFixture {
public:
    explicit ProjectFixture(const std::filesystem::path& projectFile = DataDir() / "project.json");
    ~ProjectFixture();
    Engine::Project& project() { return *project_; }
    Engine::Application& app() { return *app_; }
    Engine::LogCapture& log() { return log_; }
    const std::vector<std::string>& openErrors() const { return openErrors_; }

private:
    Engine::LogCapture log_;
    std::vector<std::string> openErrors_;
    std::unique_ptr<Engine::Project> project_;
    std::unique_ptr<Engine::Application> app_;
};

}  // namespace FileTest

namespace FileTest {

// A copy of tests/data in a scratch folder, for tests that change files.
class ScratchData {
public:
    ScratchData();
    ~ScratchData();
    const std::filesystem::path& dir() const { return dir_; }
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path dir_;
};

}  // namespace FileTest
