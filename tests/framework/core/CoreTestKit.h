#pragma once
// Shared by the kernel tests: a call journal that editor-configured bindings
// and run-time subscribers both write to, and channels whose protected
// bindable event the tests may configure.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/reflect/TypeRegistry.h"

namespace CoreTestKit {

// The target of editor-configured bindings in these tests.
class Journal : public Engine::DataAsset {
public:
    void Note() { calls.push_back(name()); }
    void NoteInt(int v) { calls.push_back(name() + "(" + std::to_string(v) + ")"); }
    void NoteString(std::string v) { calls.push_back(name() + "(" + v + ")"); }
    void CountText(const std::string& v) { textLength += v.size(); }
    std::vector<std::string> calls;
    size_t textLength = 0;
};

inline Engine::TypeRegistry& Registry() {
    static Engine::TypeRegistry* r = [] {
        auto* reg = new Engine::TypeRegistry();
        reg->DataAsset<Journal>("CoreTestKit::Journal")
            .Operation("Note", &Journal::Note)
            .Operation("NoteInt", &Journal::NoteInt)
            .Operation("NoteString", &Journal::NoteString)
            .Operation("CountText", &Journal::CountText);
        return reg;
    }();
    return *r;
}

// An editor-configured binding to journal.operation, passing the event's value.
inline void Bind(Engine::BindableEventBase& event, Journal* journal, const char* operation) {
    Engine::BindableEventBase::PersistentCall call;
    call.target = journal;
    call.operation = Registry().Find<Journal>()->FindOperations(operation).at(0);
    call.passEventValue = true;
    event.AddPersistentCall(std::move(call));
}

// Channel types with their bindable event in reach of the tests.
template <class Channel>
struct Open : Channel {
    using Channel::onDispatch;
};

// Adds a T whose fields configure() sets before its OnCreate, as a scene
// file would.
template <class T, class F>
T* AddConfigured(Engine::Scene& scene, const char* name, F&& configure) {
    Engine::SceneObject* o = scene.CreateObject(name);
    o->SetActive(false);
    T* component = o->AddComponent<T>();
    configure(*component);
    o->SetActive(true);
    return component;
}

}  // namespace CoreTestKit
