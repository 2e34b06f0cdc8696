/*
 * Writes score, wallet, coin and level numbers into text labels, and pays a level's coins into the
 * wallet. The score views read their source when enabled and afterwards depend on calls to
 * UpdateText, while the currency view subscribes to the wallet itself and unsubscribes on
 * destruction. The coin views and the claim button all work from coins times multiplier. Updates
 * that animate go through Punch, which completes earlier tweens of the same transform first.
 */
#include "framework/presentation/HudViews.h"

#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/ServiceContainer.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Score.h"
#include "framework/utilities/ValueState.h"

namespace Strova {

namespace {
// A new bump finishes the previous one first, so the scale never drifts.
Engine::Tween Punch(Engine::Transform* target, float amount, float duration) {
    Engine::Tween::CompleteTweensOf(target);
    return Engine::Tween::PunchScale(target, Engine::Vector3(amount, amount, 0), duration, 10, 1.0f);
}

// value + offset wraps round like the int it is, instead of overflowing.
int WrappingAdd(int a, int b) {
    // Unsigned arithmetic wraps modulo 2 to the power 32: 2147483647 + 1 becomes -2147483648.
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

std::string Framed(const std::string& prefix, int value, const std::string& suffix) {
    return prefix + std::to_string(value) + suffix;
}
}  // namespace

void ScoreDisplayView::OnEnable() {
    scoreManager = ServiceContainer::Instance().GetFromScene<ScoreManager>();
    const int current = scoreManager->Current();
    textScore->text = std::to_string(current);
    if (multiplerScoreText) multiplerScoreText->text = std::to_string(scoreManager->Multiplier()) + "x";
    if (totalScoreText) totalScoreText->text = std::to_string(scoreManager->Total());
}

void ScoreDisplayView::UpdateText(int value) {
    Punch(transform(), amountPush, animationTime);
    textScore->text = std::to_string(value);
}

void BestScoreDisplayView::OnEnable() {
    scoreManager = ServiceContainer::Instance().GetSingle<ScoreService>();
    textScore->text = std::to_string(scoreManager->Best());
}

void BestScoreDisplayView::UpdateText(int value) {
    Punch(transform(), amountPush, animationTime);
    textScore->text = std::to_string(value);
}

void CurrencyDisplayView::OnStart() {
    CurrencyServiceSO& wallet = *currencyService;
    wallet.OnChange.Add(this, &CurrencyDisplayView::UpdateText);
    // Remembers the wallet actually subscribed to, so OnDestroy leaves the right one even if
    // currencyService is reassigned later.
    subscribed_ = &wallet;
    textCurrency->text = std::to_string(wallet.CurrentValue());
}

void CurrencyDisplayView::OnDestroy() {
    // The wallet asset outlives the scene; a dead view must not stay on it.
    if (subscribed_) subscribed_->OnChange.Remove(this, &CurrencyDisplayView::UpdateText);
    subscribed_ = nullptr;
}

void CurrencyDisplayView::UpdateText(CurrencyOperation operation) {
    // Copied now because the text is written later, after animationDelay; the lambda keeps this
    // number, not the operation.
    const int shown = operation.current.value;
    Punch(transform(), amountPush, animationTime)
        .SetDelay(animationDelay)
        .OnStart([this, shown] { textCurrency->text = std::to_string(shown); }, this);
}

void ClaimButton::OnCreate() {
    button = GetComponent<Engine::Button>();
    // Added in OnCreate rather than OnEnable, so disabling and enabling the view does not add a
    // second listener.
    button->onClick.AddListener(this, &ClaimButton::ClickAction);
}

void ClaimButton::OnEnable() {
    if (amount) amount->text = std::to_string(Value());
}

// Virtual, and used for both the label and the payout, so an override changes the two together: 30
// coins at multiplier 3 show and pay 90.
int ClaimButton::Value() const { return SaturatingProduct(coinService->Coins(), multiplierService->Multiplier()); }

void ClaimButton::ClickAction() {
    // Turned off before paying, so listeners run by the payment or by onClaim already find the
    // button disabled.
    button->interactable = false;
    AddToWallet(*currencyService, Value());
    onClaim.Invoke();
}

void CoinsText::OnEnable() {
    const int multiplier = _multiplierServiceSO ? _multiplierServiceSO->Multiplier() : 1;
    _textMesh->text = std::to_string(SaturatingProduct(_coinServiceSO->Coins(), multiplier));
}

void IntTextView::SetText(int value) { _text->text = Framed(_prefix, WrappingAdd(value, _offset), _suffix); }

// Null throws; otherwise the value is read once, and later changes to it are not followed.
void IntTextView::SetText(IntValueStateSO* value) {
    if (!value) throw Engine::MissingReferenceError(Engine::TypeNameOf<IntValueStateSO>());
    SetText(value->Value());
}

void CoinsTextView::OnEnable() {
    _textView->SetText(SaturatingProduct(_coinService->Coins(), _multiplierService->Multiplier()));
}

void IntTMPTextView::SetText(int value) { _text->text = Framed(_prefix, value, _suffix); }

void LevelDisplayerView::OnCreate() { textRenderer->text = "Level " + std::to_string(curretValueValue->Value()); }

}  // namespace Strova
