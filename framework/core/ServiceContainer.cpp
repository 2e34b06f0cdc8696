/*
 * Creates the container on first use and clears its per-scene entries by alternating between two
 * scene notifications. A load arms the unload handler; the unload releases the entries and arms
 * the load handler again. Quitting and destruction share one handler that ends all the
 * subscriptions.
 */
#include "framework/core/ServiceContainer.h"

#include "engine/core/Log.h"

namespace Strova {

std::mutex ServiceContainer::_lock;
ServiceContainer* ServiceContainer::_instance = nullptr;

ServiceContainer& ServiceContainer::Instance() {
    std::lock_guard guard(_lock);  // released on a throwing constructor too
    if (!_instance) _instance = new ServiceContainer();
    return *_instance;
}

ServiceContainer::ServiceContainer() {
    Engine::Scenes::sceneLoaded().Add(this, &ServiceContainer::OnLoad);
    Engine::Scenes::applicationQuitting().Add(this, &ServiceContainer::OnQuitting);
}

ServiceContainer::~ServiceContainer() {
    // The notification lists hold this object's address, so it has to leave them before its memory
    // goes.
    OnQuitting();
}

void ServiceContainer::OnLoad(Engine::Scene&) {
    Engine::Scenes::sceneLoaded().Remove(this, &ServiceContainer::OnLoad);
    Engine::Scenes::sceneUnloaded().Add(this, &ServiceContainer::OnReload);
    listening_ = Listening::ForUnload;
}

void ServiceContainer::OnReload(Engine::Scene& scene) {
    Engine::Log::Info("Scene unloaded: " + scene.name() + " (build index " + std::to_string(scene.buildIndex()) + ")");
    Release();
    Engine::Scenes::sceneUnloaded().Remove(this, &ServiceContainer::OnReload);
    Engine::Scenes::sceneLoaded().Add(this, &ServiceContainer::OnLoad);
    listening_ = Listening::ForLoad;
}

void ServiceContainer::OnQuitting() {
    Engine::Scenes::applicationQuitting().Remove(this, &ServiceContainer::OnQuitting);
    // Either scene handler may be the subscribed one by now, depending on the last scene event, so
    // both are removed.
    Engine::Scenes::sceneLoaded().Remove(this, &ServiceContainer::OnLoad);
    Engine::Scenes::sceneUnloaded().Remove(this, &ServiceContainer::OnReload);
    listening_ = Listening::Stopped;
}

void ServiceContainer::Release() {
    // services_ and servicesTypes_ are left out, so SINGLE services and the kinds already looked
    // up outlast the scene.
    sceneObjects_.clear();
    servicesSection_.clear();
    commands_.clear();
}

void ServiceContainer::ResetForTests() {
    std::lock_guard guard(_lock);
    delete _instance;
    _instance = nullptr;
}

}  // namespace Strova
