#pragma once
// Commands: data assets that perform one action when executed, bound from
// scenes to buttons and bindable events. ICommand itself lives with the
// service container, which can keep one command per type for a scene.
#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

struct CoreTypeRegistrar;

template <class T>
class ICommandWithData {
public:
    virtual ~ICommandWithData() = default;
    virtual void Execute(T data) = 0;
};

class CommandSO : public Engine::DataAsset, public ICommand {
public:
    void Execute() override = 0;

    Engine::CallbackList<> OnExecute;

protected:
    CommandSO() = default;
};

template <class T>
class CommandWithDataSO : public Engine::DataAsset, public ICommandWithData<T> {
public:
    void Execute(T data) override = 0;

protected:
    CommandWithDataSO() = default;
};

// Runs its editor-configured bindable event.
class GameCommandSO : public CommandSO {
public:
    void Execute() override { _onExecute.Invoke(); }

protected:
    friend struct CoreTypeRegistrar;  // registers the editor-set fields
    // Editor-set.
    WiredEvent _onExecute;
};

}  // namespace Strova
