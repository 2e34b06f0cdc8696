/*
 * Runs a slider that hides itself at zero and a row of step markers. FeverBarView records the
 * image's colour on start so that special mode can be undone. StepBar fills its row through Setup,
 * and Active and Select then reach a step through Step, which checks the index and the reference
 * first.
 */
#include "framework/presentation/HudBars.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace Strova {

void FeverBarView::OnStart() {
    sceneObject()->SetActive(false);
    bar->setMaxValue(1);
    bar->setValue(0);
    // Must run before ActiveSpecialMode tints the image, or the tint would be kept as the colour
    // to restore.
    orignalColor = barImage->color;
}

void FeverBarView::SetValue(float value) {
    bar->setValue(value);
    sceneObject()->SetActive(bar->value() > 0);
}

void FeverBarView::ActiveSpecialMode() { barImage->color = specialModeColor; }

void FeverBarView::DeactiveSpecialMode() { barImage->color = orignalColor; }

void StepItem::Active() {
    isActive_ = true;
    onActive.Invoke();
}

void StepItem::Select() { onSelect.Invoke(); }

void StepBar::Setup(int amount) {
    if (setup) return;
    const StepItem* item = stepTemplate->root()->GetComponent<StepItem>();
    if (!item) throw Engine::MissingReferenceError("StepBar.stepTemplate's StepItem");
    Setup(item, amount);
}

IActionable& StepBar::Step(int index) const {
    if (index < 0 || index >= static_cast<int>(steps.size()))
        throw std::out_of_range("StepBar: step " + std::to_string(index) + " of " + std::to_string(steps.size()));
    if (!stepObjects_[static_cast<size_t>(index)]) throw Engine::MissingReferenceError("StepBar step");
    return *steps[static_cast<size_t>(index)];
}

void StepBar::Active(int amount) {
    // Refused before the loop, so a too large amount activates nothing; zero or less does nothing.
    if (amount > static_cast<int>(steps.size()))
        throw std::out_of_range("StepBar.Active: " + std::to_string(amount) + " of " + std::to_string(steps.size()) +
                                " steps");
    for (int i = 0; i < amount; ++i) {
        IActionable& step = Step(i);
        if (!step.IsActive()) step.Active();
    }
}

void StepBar::Select(int index) { Step(index).Select(); }

}  // namespace Strova
