/*
 * Enters the time, colour-theme and display components in the type registry, tying each string
 * name to a C++ type and to the members that can be reached by that name.
 * RegisterTimeAndThemeTypes is the single entry point and makes all the entries in one pass. The
 * strings are separate from the C++ names, so renaming a member does not change what data and
 * bindings have to write.
 */
#include "framework/feedback/TimeAndThemeRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/feedback/DisplaySetup.h"
#include "framework/feedback/SlowMotionAction.h"
#include "framework/feedback/TextureScroll.h"
#include "framework/feedback/ThemeColors.h"
#include "framework/feedback/TimeManager.h"

namespace Strova {

void RegisterTimeAndThemeTypes(Engine::TypeRegistry& r) {
    // ActiveSlowMotion is overloaded, so the template argument picks the version; without it the
    // member's address would be ambiguous. The recorded normal values and isActive are run-time
    // state and have no entry.
    r.Component<TimeManager>("Strova::TimeManager")
        .Field("timeScale", &TimeManager::timeScale)
        .Field("slowdownFactor", &TimeManager::slowdownFactor)
        .Operation<void()>("ActiveSlowMotion", &TimeManager::ActiveSlowMotion)
        .Operation<void(float)>("ActiveSlowMotion", &TimeManager::ActiveSlowMotion)
        .Operation("StopSlowMotion", &TimeManager::StopSlowMotion);
    r.Component<SlowMotionAction>("Strova::SlowMotionAction")
        .Field("delayToStart", &SlowMotionAction::delayToStart)
        .Field("slowTime", &SlowMotionAction::slowTime)
        .Operation<void()>("Execute", &SlowMotionAction::Execute)
        .Operation<void(float)>("Execute", &SlowMotionAction::Execute)
        .Operation("Cancel", &SlowMotionAction::Cancel);

    // A scheme whose colours are never filled in keeps zero in all four channels of both.
    r.Record<ColorScheme>("Strova::ColorScheme")
        .Field("primary", &ColorScheme::primary)
        .Field("secundary", &ColorScheme::secundary);
    // OnCreate sets testScheme back to -1, so only a value assigned between creation and start can
    // reach ChooseIndex.
    r.Component<ColorThemeManager>("Strova::ColorThemeManager")
        .Field("camera", &ColorThemeManager::camera)
        .Field("primaries", &ColorThemeManager::primaries)
        .Field("secundaries", &ColorThemeManager::secundaries)
        .Field("randomScheme", &ColorThemeManager::randomScheme)
        .Field("schemes", &ColorThemeManager::schemes)
        .Field("testScheme", &ColorThemeManager::testScheme)
        .Field("enableFog", &ColorThemeManager::enableFog)
        .Field("_linearStartDistance", &ColorThemeManager::_linearStartDistance)
        .Field("_linearEndDistance", &ColorThemeManager::_linearEndDistance);

    // Entered by name alone, with no field or operation to bind.
    r.Component<QualityHelper>("Strova::QualityHelper");
    r.Component<SetFramerateTarget>("Strova::SetFramerateTarget").Field("frameTarget", &SetFramerateTarget::frameTarget);
    r.Record<ResolutionSet>("Strova::ResolutionSet")
        .Field("use", &ResolutionSet::use)
        .Field("resolutionPercentage", &ResolutionSet::resolutionPercentage);
    r.Component<SetResolution>("Strova::SetResolution")
        .Field("iosResolutionSet", &SetResolution::iosResolutionSet)
        .Field("androidResolutionSet", &SetResolution::androidResolutionSet);
    // At the default velocity of 0.5 the texture moves one texture unit every 2 seconds.
    r.Component<TextureOffsetMoving>("Strova::TextureOffsetMoving")
        .Field("material", &TextureOffsetMoving::material)
        .Required()
        .Field("velocity", &TextureOffsetMoving::velocity)
        .Field("offset", &TextureOffsetMoving::offset);
}

}  // namespace Strova
