/*
 * Describes the feedback classes to the engine's type registry by hand: each gets a string name,
 * then the fields and operations to expose, under strings of their own. RegisterFeedbackTypes is
 * the entry point and runs three file-local helpers, for settings, haptics and sound. The strings
 * are separate from the C++ identifiers, so renaming a class or member in code leaves them
 * unchanged.
 */
#include "framework/feedback/FeedbackRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/feedback/Haptics.h"
#include "framework/feedback/RequestReview.h"
#include "framework/feedback/Sound.h"
#include "framework/feedback/UserConfig.h"

namespace Strova {

namespace {
void RegisterSettings(Engine::TypeRegistry& r) {
    r.DataAsset<ConfigServiceSO>("Strova::ConfigServiceSO")
        .Operation("SetIsMute", &ConfigServiceSO::SetIsMute)
        .Operation("SetIsHapticsActive", &ConfigServiceSO::SetIsHapticsActive);
    r.Record<ConfigMenuView::ButtonSwitcher>("Strova::ConfigMenuView.ButtonSwitcher")
        .Field("on", &ConfigMenuView::ButtonSwitcher::on)
        .Field("off", &ConfigMenuView::ButtonSwitcher::off);
    r.Component<ConfigMenuView>("Strova::ConfigMenuView")
        .Field("haptics", &ConfigMenuView::haptics)
        .Field("sound", &ConfigMenuView::sound);
    // requestService is left out: RequestReviewManager looks it up itself, in OnCreate or at the
    // first Request.
    r.Component<RequestReviewManager>("Strova::RequestReviewManager")
        .Field("minLevel", &RequestReviewManager::minLevel)
        .Operation("Request", &RequestReviewManager::Request);
}

void RegisterHaptics(Engine::TypeRegistry& r) {
    // The enumerators are listed by hand, so a new HapticType needs an entry here as well as a
    // case in Haptics::Play.
    r.Enum<HapticType>("Strova::HapticType", {{"LIGHT", HapticType::LIGHT},
                                              {"MEDIUM", HapticType::MEDIUM},
                                              {"HEAVY", HapticType::HEAVY},
                                              {"SUCCESS", HapticType::SUCCESS},
                                              {"FAIL", HapticType::FAIL}});
    r.Component<HapticsManager>("Strova::HapticsManager")
        .Operation("Light", &HapticsManager::Light)
        .Operation("Medium", &HapticsManager::Medium)
        .Operation("Heavy", &HapticsManager::Heavy)
        .Operation("Success", &HapticsManager::Success)
        .Operation("Failure", &HapticsManager::Failure);
    // The hapticsService pointer is not listed as a field, since the asset fetches it from the
    // container when it is null.
    r.DataAsset<HapticsServiceSO>("Strova::HapticsServiceSO")
        .Operation("Light", &HapticsServiceSO::Light)
        .Operation("Medium", &HapticsServiceSO::Medium)
        .Operation("Heavy", &HapticsServiceSO::Heavy)
        .Operation("Success", &HapticsServiceSO::Success)
        .Operation("Failure", &HapticsServiceSO::Failure);
    // Execute has three overloads, so its bare address would be ambiguous; the signature in angle
    // brackets picks one for each entry. The three entries share one name and differ by signature:
    // the one without arguments plays the type field, the others take the kind as an argument.
    r.Component<HapticAction>("Strova::HapticAction")
        .Field("type", &HapticAction::type)
        .Operation<void()>("Execute", &HapticAction::Execute)
        .Operation<void(HapticType)>("Execute", &HapticAction::Execute)
        .Operation<void(int)>("Execute", &HapticAction::Execute)
        .Operation("ExecuteLight", &HapticAction::ExecuteLight)
        .Operation("ExecuteMedium", &HapticAction::ExecuteMedium)
        .Operation("ExecuteHeavy", &HapticAction::ExecuteHeavy)
        .Operation("ExecuteSuccess", &HapticAction::ExecuteSuccess)
        .Operation("ExecuteFailure", &HapticAction::ExecuteFailure);
    r.Component<SetHapticsActiveAction>("Strova::SetHapticsActiveAction")
        .Operation("Execute", &SetHapticsActiveAction::Execute);
}

void RegisterSound(Engine::TypeRegistry& r) {
    // source is absent because SoundMananger::OnCreate makes it at run time.
    r.Record<Sound>("Strova::Sound")
        .Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Field("pitch", &Sound::pitch);
    // Of the two Play overloads only the one that takes just a name is listed; the one with pitch
    // and volume, and PlayLoop, stay with C++ callers.
    r.Component<SoundMananger>("Strova::SoundMananger")
        .Field("sounds", &SoundMananger::sounds)
        .Operation<void(const std::string&)>("Play", &SoundMananger::Play)
        .Operation("PlaySound", &SoundMananger::PlaySound)
        .Operation("Stop", &SoundMananger::Stop)
        .Operation("SetMuteStatus", &SoundMananger::SetMuteStatus)
        .Operation("Mute", &SoundMananger::Mute)
        .Operation("Unmute", &SoundMananger::Unmute);
    r.DataAsset<AudioClipSO>("Strova::AudioClipSO")
        .Field("audioClip", &AudioClipSO::audioClip)
        .Field("volume", &AudioClipSO::volume);
    // Required comes right after configService because PlayClip reads the mute setting through it
    // on each play. audioSource is not listed, as the first play creates it.
    r.DataAsset<SoundServiceSO>("Strova::SoundServiceSO")
        .Field("volume", &SoundServiceSO::volume)
        .Field("pitch", &SoundServiceSO::pitch)
        .Field("configService", &SoundServiceSO::configService)
        .Required()
        .Operation("SetVolume", &SoundServiceSO::SetVolume)
        .Operation<void(Engine::AudioClip*)>("Play", &SoundServiceSO::Play)
        .Operation<void(AudioClipSO*)>("Play", &SoundServiceSO::Play);
    r.Component<PlaySoundAction>("Strova::PlaySoundAction")
        .Field("soundName", &PlaySoundAction::soundName)
        .Operation("Execute", &PlaySoundAction::Execute);
    r.Component<StopSoundAction>("Strova::StopSoundAction")
        .Field("soundName", &StopSoundAction::soundName)
        .Operation("Execute", &StopSoundAction::Execute);
    r.Component<SetSoundActiveAction>("Strova::SetSoundActiveAction")
        .Operation("Execute", &SetSoundActiveAction::Execute);
}
}  // namespace

void RegisterFeedbackTypes(Engine::TypeRegistry& r) {
    RegisterSettings(r);
    RegisterHaptics(r);
    RegisterSound(r);
}

}  // namespace Strova
