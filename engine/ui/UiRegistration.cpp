/*
 * Describes the UI types to the type registry, so that code knowing a type only through the
 * registry can reach its fields and operations. Enums come first, then the components, each
 * derived one after the base it names, then the GUI style record and the skin asset. Fields are
 * registered as pointers to members, so a write through one lands in the member without passing a
 * setter; whatever the setter would do has to happen elsewhere.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GuiSkin.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine {

// Slider names this function as a friend, which is what lets it take the addresses of the private
// minValue_, maxValue_, wholeNumbers_ and value_.
void RegisterUiTypes(TypeRegistry& r) {
    // FontAtlas::Layout splits an anchor's number into a column (number % 3) and a row (number /
    // 3), so the enum itself must stay in this row-by-row order.
    r.Enum<TextAnchor>("Engine::TextAnchor",
                       {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                        {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                        {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                        {"LowerRight", TextAnchor::LowerRight}});
    r.Enum<SliderDirection>("Engine::SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                        {"RightToLeft", SliderDirection::RightToLeft},
                                                        {"BottomToTop", SliderDirection::BottomToTop},
                                                        {"TopToBottom", SliderDirection::TopToBottom}});

    // The Transform is placed from these when the element is first enabled.
    r.Component<RectTransform>("Engine::RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);

    // Has no fields to register, but Graphic and Selectable name it as their base.
    r.Component<UiElement>("Engine::UiElement");
    r.Component<Graphic>("Engine::Graphic")
        .Base<UiElement>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    r.Component<Image>("Engine::Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount);
    // A write to worldSpace changes IsScreenSpace() at once, since that is computed from the field
    // on each call.
    r.Component<Text>("Engine::Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("worldSpace", &Text::worldSpace)
        .Field("characterSize", &Text::characterSize);

    r.Component<Selectable>("Engine::Selectable").Base<UiElement>().Field("interactable", &Selectable::interactable);
    r.Component<Button>("Engine::Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click);
    // Read in any order; the value is brought into the range on creation.
    r.Component<Slider>("Engine::Slider")
        .Base<Selectable>()
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::setValue)
        .Operation("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

    r.Record<GuiStyle>("Engine::GuiStyle")
        .Field("fontSize", &GuiStyle::fontSize)
        .Field("textColor", &GuiStyle::textColor)
        .Field("background", &GuiStyle::background)
        .Field("activeBackground", &GuiStyle::activeBackground)
        .Field("alignment", &GuiStyle::alignment)
        .Field("margin", &GuiStyle::margin);
    r.DataAsset<GuiSkin>("Engine::GuiSkin").Field("button", &GuiSkin::button).Field("label", &GuiSkin::label);
}

}  // namespace Engine
