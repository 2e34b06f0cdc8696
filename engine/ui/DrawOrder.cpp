#include "engine/ui/DrawOrder.h"

#include <algorithm>
#include <array>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiElement.h"

namespace Engine {

namespace {

constexpr int kMaxDepth = 64;

// Root first; deeper than kMaxDepth is cut (and then compares as equal).
int ChainOf(const Component* c, std::array<const Transform*, kMaxDepth>& out) {
    int n = 0;
    for (const Transform* t = c->transform(); t && n < kMaxDepth; t = t->parent()) out[n++] = t;
    std::reverse(out.begin(), out.begin() + n);
    return n;
}

}  // namespace

bool UiDrawsOver(const Component* a, const Component* b) {
    std::array<const Transform*, kMaxDepth> ca{}, cb{};
    const int na = ChainOf(a, ca), nb = ChainOf(b, cb);
    for (int i = 0; i < std::min(na, nb); ++i) {
        if (ca[i] == cb[i]) continue;
        if (i == 0) return ca[0]->sceneObject()->GetInstanceID() > cb[0]->sceneObject()->GetInstanceID();
        return ca[i]->GetSiblingIndex() > cb[i]->GetSiblingIndex();
    }
    return na > nb;
}

void SortUiDrawOrder(std::vector<UiElement*>& elements) {
    // Insertion sort: stable without the buffer std::stable_sort takes, and
    // quick on the short lists UI has.
    for (size_t i = 1; i < elements.size(); ++i)
        for (size_t j = i; j > 0 && UiDrawsOver(elements[j - 1], elements[j]); --j) std::swap(elements[j], elements[j - 1]);
}

}  // namespace Engine
