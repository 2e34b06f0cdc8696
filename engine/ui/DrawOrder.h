#pragma once
// The order screen-space UI draws in, which is also the order the pointer
// meets it from the top: children over their parents, later siblings over
// earlier ones, later root objects over earlier ones. Components of one
// object share a place.
#include <vector>

namespace Engine {

class Component;
class UiElement;

// Whether a is drawn after (over) b.
bool UiDrawsOver(const Component* a, const Component* b);
// Sorts into drawing order (first drawn first); ties keep their order.
void SortUiDrawOrder(std::vector<UiElement*>& elements);

}  // namespace Engine
