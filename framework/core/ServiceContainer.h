#pragma once
// The one place where the framework's parts find each other: run-wide
// services, per-scene services and commands it creates, and the scene
// managers it finds in the loaded scene. Per-scene entries are forgotten at
// the first scene unload after a load notification.
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/TypeName.h"

namespace Strova {

enum class ServiceType : int32_t { SINGLE = 0, INSTANCE = 1, SECTION = 2 };

// A service type declares its kind with a static member, which subclasses
// inherit:  static constexpr Strova::ServiceType kServiceType = ServiceType::SINGLE;
template <class T>
concept HasServiceAttribute = requires {
    { T::kServiceType } -> std::convertible_to<ServiceType>;
};

// Marker of everything the container creates as a service.
class IService {
public:
    virtual ~IService() = default;
};

// Services that finish their set-up over several frames.
class IInitializer {
public:
    virtual ~IInitializer() = default;
    virtual Engine::Routine Initialize() = 0;
};

// Commands kept per scene (see the command assets).
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

class ServiceAttributeMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What Resolve and GetService hand back: the container's own object for the
// SINGLE and SECTION kinds, a new one that the caller owns for INSTANCE (the
// container keeps nothing of it).
struct ServiceRelease {
    bool owned = false;
    template <class T>
    void operator()(T* service) const {
        if (owned) delete service;
    }
};
template <class T>
using Resolved = std::unique_ptr<T, ServiceRelease>;

class ServiceContainer {
public:
    static ServiceContainer& Instance();

    template <class T>
    static Resolved<T> GetService() {
        return Instance().Resolve<T>();
    }

    template <class T>
    Resolved<T> Resolve() {
        auto it = servicesTypes_.find(typeid(T));
        ServiceType kind;
        if (it != servicesTypes_.end()) {
            kind = it->second;
        } else {
            if constexpr (HasServiceAttribute<T>) {
                kind = T::kServiceType;
            } else {
                throw ServiceAttributeMissing(Engine::TypeNameOf<T>() + " do not implements ServiceAttribute");
            }
            servicesTypes_.emplace(typeid(T), kind);
        }
        switch (kind) {
            case ServiceType::SINGLE: return Resolved<T>(GetSingle<T>());
            case ServiceType::INSTANCE: return Resolved<T>(GetInstance<T>().release(), ServiceRelease{true});
            default: return Resolved<T>(GetSingleBySection<T>());
        }
    }

    template <class T>
    T* GetSingle() {
        return GetOrCreate<T>(services_);
    }
    template <class T>
    T* GetSingleBySection() {
        return GetOrCreate<T>(servicesSection_);
    }
    template <class T>
    T* GetCommandBySection() {
        static_assert(std::is_base_of_v<ICommand, T>, "GetCommandBySection needs an ICommand");
        auto it = commands_.find(typeid(T));
        if (it != commands_.end()) return static_cast<T*>(it->second.get());
        auto made = std::make_unique<T>();
        // When T's constructor already stored a T, that one stays and is returned.
        auto [pos, added] = commands_.emplace(typeid(T), std::move(made));
        (void)added;
        return static_cast<T*>(pos->second.get());
    }
    // A new T on every call, owned by the caller.
    template <class T>
    std::unique_ptr<T> GetInstance() {
        return std::make_unique<T>();
    }

    // The scene's first live T, or null; the answer (null included) is kept
    // until the next release. A T found once and since destroyed is searched
    // for again: a container that missed a release (first used after its
    // scene's load notification) must not answer with the old scene's dead one.
    template <class T>
    T* GetFromScene() {
        auto it = sceneObjects_.find(typeid(T));
        if (it != sceneObjects_.end() && (!it->second.found || it->second.component))
            return static_cast<T*>(it->second.component.Get());
        T* found = Engine::Scenes::FindFirst<T>();
        sceneObjects_[typeid(T)] = SceneEntry{Engine::Ref<Engine::Component>(found), found != nullptr};
        return found;
    }

    // State of the notification subscriptions, for diagnostics and tests.
    enum class Listening { ForLoad, ForUnload, Stopped };
    Listening listening() const { return listening_; }

    // Tests only: forget the container so the next Instance() makes a new one.
    static void ResetForTests();

private:
    ServiceContainer();
    ~ServiceContainer();
    ServiceContainer(const ServiceContainer&) = delete;

    template <class T>
    T* GetOrCreate(std::unordered_map<std::type_index, std::unique_ptr<IService>>& map) {
        static_assert(std::is_base_of_v<IService, T>, "services implement IService");
        auto it = map.find(typeid(T));
        if (it != map.end()) return static_cast<T*>(it->second.get());
        auto made = std::make_unique<T>();  // may throw: nothing is stored then
        // When T's constructor already stored a T, that one stays and is returned.
        auto [pos, added] = map.emplace(typeid(T), std::move(made));
        (void)added;
        return static_cast<T*>(pos->second.get());
    }

    void OnLoad(Engine::Scene& scene);
    void OnReload(Engine::Scene& scene);
    void OnQuitting();
    void Release();

    static std::mutex _lock;
    static ServiceContainer* _instance;
    struct SceneEntry {
        Engine::Ref<Engine::Component> component;
        bool found = false;
    };
    std::unordered_map<std::type_index, SceneEntry> sceneObjects_;
    std::unordered_map<std::type_index, std::unique_ptr<IService>> services_;
    std::unordered_map<std::type_index, std::unique_ptr<IService>> servicesSection_;
    std::unordered_map<std::type_index, ServiceType> servicesTypes_;
    std::unordered_map<std::type_index, std::unique_ptr<ICommand>> commands_;
    Listening listening_ = Listening::ForLoad;
};

}  // namespace Strova
