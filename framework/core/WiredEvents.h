#pragma once
// The typed bindable events the framework's components expose. Thin
// subclasses rather than aliases, so that each is a type of its own in files
// and in the inspector.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/BindableEvent.h"
#include "framework/flow/ILevel.h"

namespace Strova {

// A bindable event without data.
using WiredEvent = Engine::BindableEvent<>;

class BoolWiredEvent : public Engine::BindableEvent<bool> {};
class IntWiredEvent : public Engine::BindableEvent<int> {};
class FloatWiredEvent : public Engine::BindableEvent<float> {};
class ActorWiredEvent : public Engine::BindableEvent<Engine::SceneObject*> {};
class ILevelWiredEvent : public Engine::BindableEvent<ILevel*> {};
// By reference, so that passing the text along copies nothing.
class StringWiredEvent : public Engine::BindableEvent<const std::string&> {};
// Carries an int; the score and currency managers expose it.
class IntEvent : public Engine::BindableEvent<int> {};

// Base of further bindable events carrying a T.
template <class T>
class GenericEventWithData : public Engine::BindableEvent<T> {
protected:
    GenericEventWithData() = default;
};

}  // namespace Strova
