// The public operations that scenes bind, as the app's registry offers them.
#include <gtest/gtest.h>

#include <string>

#include "apps/strova/AllTypes.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

// One operation that must exist: the registered name of its type and its signature with the
// parameter types.
struct Bindable {
    const char* type;
    const char* signature;  // as `strova types` prints it
};

// Compares the whole signature text, so an overload with other parameters does not count:
// SetValue(int) is not found by asking for SetValue(float).
bool HasOperation(const Engine::TypeRegistry& r, const Engine::TypeInfo& t, const std::string& signature) {
    for (const Engine::OperationInfo* op : t.Operations())
        if (op->Signature(r) == signature) return true;
    return false;
}

// The table is a lower bound. Operations beyond it pass, while removing, renaming or retyping a
// listed one fails, as it would break the scenes that bind it.
TEST(BindableOperations, EverySwitchAndActionTheRulesNameCanBeBoundFromAScene) {
    const Engine::TypeRegistry& r = StrovaCli::AllTypes();
    // The parameter types are written as the registry prints them, not as C++ spells them: string
    // for text, and "reference to a ..." with the component's registered name.
    const Bindable cases[] = {
        {"Strova::PlayerMovementController", "SetTurnOn(bool)"},
        {"Strova::PhysicHorizontalMovement", "SetCanMove(bool)"},
        {"Strova::PhysicForwardMovement", "SetAccelerating(bool)"},
        {"Strova::PhysicForwardMovement", "SetMaxVelocity(float)"},
        {"Strova::PhysicForwardMovement", "SetAcceleration(float)"},
        {"Strova::PhysicForwardMovement", "SetMaxTimeVelocity()"},
        {"Strova::AnimatorController", "SetState(string)"},
        {"Strova::GenericPlayer", "Die()"},
        {"Strova::Runner::DirectionKinemacticRotation", "SetCanRun(bool)"},
        {"Strova::Runner::InfinityPhysicMovement", "SetCanRun(bool)"},
        {"Strova::LevelStartAction", "Execute()"},
        {"Strova::SceneLoader", "Reload()"},
        {"Strova::SceneLoaderServiceSO", "Reload()"},
        {"Strova::SceneServiceSO", "Reload()"},
        {"Strova::SceneServiceSO", "Load(int)"},
        {"Strova::LevelServiceSO", "SetCurrentLevel(int)"},
        {"Strova::LevelServiceSO", "SetDidTutorial(bool)"},
        {"Strova::WindowServiceSO", "SwitchTo(reference to a Strova::GameWindow component)"},
        {"Strova::WindowServiceSO", "Push(reference to a Strova::GameWindow component)"},
        {"Strova::WindowServiceSO", "Pop()"},
        {"Strova::TouchInputSystemRecorder", "Save()"},
        {"Strova::TouchInputSystemRecorder", "Reset()"},
        {"Strova::TouchInputSystemRecorder", "Clear()"},
        {"Strova::TransformDataSO", "SetTransform(reference to a Engine::Transform component)"},
        {"Strova::IntValueStateSO", "SetValue(int)"},
        {"Strova::FloatValueStateSO", "SetValue(float)"},
        {"Strova::TriggerListener", "SetTargetTag(string)"},
        {"Strova::Multiplier", "SetValue(int)"},
        {"Strova::Multiplier", "SetWinOnTouch(bool)"},
        {"Strova::SoundServiceSO", "SetVolume(float)"},
    };
    for (const Bindable& c : cases) {
        const Engine::TypeInfo* t = r.Find(c.type);
        // Fatal, because t is dereferenced below. An unknown type therefore ends the test and
        // leaves the later rows unchecked, while a missing operation fails only its own row.
        ASSERT_NE(t, nullptr) << c.type;
        std::string have;
        // Lists what the type does offer, so that the failure message shows whether the operation
        // is gone or only has other parameters.
        for (const Engine::OperationInfo* op : t->Operations()) have += " " + op->Signature(r);
        EXPECT_TRUE(HasOperation(r, *t, c.signature)) << c.type << "." << c.signature << "; has:" << have;
    }
}

}  // namespace
