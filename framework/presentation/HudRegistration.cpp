/*
 * Describes the display views, bars and claim button to the type registry: each class gets a
 * string name, its authored fields and, where it has them, operations that can be called by name.
 * Names are literals beside member pointers, so renaming a C++ member leaves its registered name
 * as it was. Required() marks the field chained just before it. Many members that the classes fill
 * themselves at run time are left out. RegisterHudTypes is the way in and runs both helpers on the
 * same registry.
 */
#include "framework/presentation/HudRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Score.h"
#include "framework/movement/TransformData.h"
#include "framework/presentation/HudBars.h"
#include "framework/presentation/HudDistanceBar.h"
#include "framework/presentation/HudViews.h"
#include "framework/utilities/ValueState.h"

namespace Strova {

namespace {
void RegisterEconomyViews(Engine::TypeRegistry& r) {
    // Only textScore is required: OnEnable tests the multiplier and total labels before writing
    // them. It also looks up scoreManager in the scene, replacing an authored one.
    r.Component<ScoreDisplayView>("Strova::ScoreDisplayView")
        .Field("textScore", &ScoreDisplayView::textScore)
        .Required()
        .Field("multiplerScoreText", &ScoreDisplayView::multiplerScoreText)
        .Field("totalScoreText", &ScoreDisplayView::totalScoreText)
        .Field("animationTime", &ScoreDisplayView::animationTime)
        .Field("amountPush", &ScoreDisplayView::amountPush)
        .Field("scoreManager", &ScoreDisplayView::scoreManager)
        .Operation("UpdateText", &ScoreDisplayView::UpdateText);
    // Its score service is taken from the container, not authored.
    r.Component<BestScoreDisplayView>("Strova::BestScoreDisplayView")
        .Field("textScore", &BestScoreDisplayView::textScore)
        .Required()
        .Field("animationTime", &BestScoreDisplayView::animationTime)
        .Field("amountPush", &BestScoreDisplayView::amountPush)
        .Operation("UpdateText", &BestScoreDisplayView::UpdateText);
    // UpdateText needs no operation here, as OnStart subscribes it to the wallet in code.
    // subscribed_ records that subscription and is not authored.
    r.Component<CurrencyDisplayView>("Strova::CurrencyDisplayView")
        .Field("textCurrency", &CurrencyDisplayView::textCurrency)
        .Required()
        .Field("animationTime", &CurrencyDisplayView::animationTime)
        .Field("amountPush", &CurrencyDisplayView::amountPush)
        .Field("animationDelay", &CurrencyDisplayView::animationDelay)
        .Field("currencyService", &CurrencyDisplayView::currencyService)
        .Required();
    // The button member is left out: OnCreate gets it with GetComponent and adds ClickAction as
    // its listener. Binding that button's click to the operation as well would run ClickAction
    // twice and pay twice.
    r.Component<ClaimButton>("Strova::ClaimButton")
        .Field("amount", &ClaimButton::amount)
        .Required()
        .Field("coinService", &ClaimButton::coinService)
        .Required()
        .Field("currencyService", &ClaimButton::currencyService)
        .Required()
        .Field("multiplierService", &ClaimButton::multiplierService)
        .Required()
        .Field("onClaim", &ClaimButton::onClaim)
        .Operation("ClickAction", &ClaimButton::ClickAction);
    // It offers no operation: the text is written in OnEnable, so later coin changes show only at
    // the next enable.
    r.Component<CoinsText>("Strova::CoinsText")
        .Field("_textMesh", &CoinsText::_textMesh)
        .Required()
        .Field("_multiplierServiceSO", &CoinsText::_multiplierServiceSO)
        .Required()
        .Field("_coinServiceSO", &CoinsText::_coinServiceSO)
        .Required();
    // Two overloads share the name SetText, and the explicit signature picks which one each entry
    // means. With _offset 1, the int overload shows 4 as 5; the other reads an IntValueStateSO and
    // forwards to it.
    r.Component<IntTextView>("Strova::IntTextView")
        .Field("_text", &IntTextView::_text)
        .Required()
        .Field("_offset", &IntTextView::_offset)
        .Field("_prefix", &IntTextView::_prefix)
        .Field("_suffix", &IntTextView::_suffix)
        .Operation<void(int)>("SetText", &IntTextView::SetText)
        .Operation<void(IntValueStateSO*)>("SetText", &IntTextView::SetText);
    // The offset, prefix and suffix of _textView apply to the product: 30 coins times 2 with an
    // offset of 5 reads 65.
    r.Component<CoinsTextView>("Strova::CoinsTextView")
        .Field("_coinService", &CoinsTextView::_coinService)
        .Required()
        .Field("_multiplierService", &CoinsTextView::_multiplierService)
        .Required()
        .Field("_textView", &CoinsTextView::_textView)
        .Required();
    r.Component<IntTMPTextView>("Strova::IntTMPTextView")
        .Field("_text", &IntTMPTextView::_text)
        .Required()
        .Field("_prefix", &IntTMPTextView::_prefix)
        .Field("_suffix", &IntTMPTextView::_suffix)
        .Operation("SetText", &IntTMPTextView::SetText);
    // Both references are used in OnCreate, so they must be set by then.
    r.Component<LevelDisplayerView>("Strova::LevelDisplayerView")
        .Field("curretValueValue", &LevelDisplayerView::curretValueValue)
        .Required()
        .Field("textRenderer", &LevelDisplayerView::textRenderer)
        .Required();
}

// Load is an operation so that a bar with _autoLoad off can be loaded by a later call; until then
// OnUpdate returns at once.
void RegisterBars(Engine::TypeRegistry& r) {
    // Its run-time state (targetPosition ...) is made by Load, not authored.
    r.Component<DistanceProgressBarView>("Strova::DistanceProgressBarView")
        .Field("slider", &DistanceProgressBarView::slider)
        .Required()
        .Field("_startPoint", &DistanceProgressBarView::_startPoint)
        .Field("_target", &DistanceProgressBarView::_target)
        .Field("_follow", &DistanceProgressBarView::_follow)
        .Field("_distanceOffset", &DistanceProgressBarView::_distanceOffset)
        .Field("_autoLoad", &DistanceProgressBarView::_autoLoad)
        .Field("_onChangeValue", &DistanceProgressBarView::_onChangeValue)
        .Operation("Load", &DistanceProgressBarView::Load);
    // orignalColor is taken from the image on start.
    r.Component<FeverBarView>("Strova::FeverBarView")
        .Field("bar", &FeverBarView::bar)
        .Required()
        .Field("barImage", &FeverBarView::barImage)
        .Required()
        .Field("specialModeColor", &FeverBarView::specialModeColor)
        .Operation("SetValue", &FeverBarView::SetValue)
        .Operation("ActiveSpecialMode", &FeverBarView::ActiveSpecialMode)
        .Operation("DeactiveSpecialMode", &FeverBarView::DeactiveSpecialMode);
    r.Component<StepItem>("Strova::StepItem")
        .Field("onActive", &StepItem::onActive)
        .Field("onSelect", &StepItem::onSelect)
        .Operation("Active", &StepItem::Active)
        .Operation("Select", &StepItem::Select);
    // The cast picks the int overload over the template one. Authoring setup as true makes Setup
    // return at once, leaving the row unbuilt.
    r.Component<StepBar>("Strova::StepBar")
        .Field("stepTemplate", &StepBar::stepTemplate)
        .Required()
        .Field("parent", &StepBar::parent)
        .Field("setup", &StepBar::setup)
        .Operation("Setup", static_cast<void (StepBar::*)(int)>(&StepBar::Setup))
        .Operation("Active", &StepBar::Active)
        .Operation("Select", &StepBar::Select);
}
}  // namespace

void RegisterHudTypes(Engine::TypeRegistry& r) {
    RegisterEconomyViews(r);
    RegisterBars(r);
}

}  // namespace Strova
