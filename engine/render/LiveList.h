#pragma once
// The enabled members of one kind (cameras, renderers, widgets), in the order
// they were enabled. Members join in OnEnable and leave in OnDisable; a walk
// may enable or disable members (its own included): a member that leaves
// during a walk is skipped, one that joins is visited from the next walk.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine {

template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return;
        if (walking_ > 0) {
            *it = nullptr;
            holes_ = true;
        } else {
            items_.erase(it);
        }
    }
    template <class F>
    void ForEach(F&& f) {
        ++walking_;
        struct Leave {
            LiveList* list;
            ~Leave() { list->EndWalk(); }
        } leave{this};
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* item = items_[i]) f(item);
    }
    // First member for which pred holds, in enabling order.
    template <class P>
    T* FindFirst(P&& pred) const {
        for (T* item : items_)
            if (item && pred(item)) return item;
        return nullptr;
    }
    // May hold nulls during a walk.
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    void EndWalk() {
        if (--walking_ == 0 && holes_) {
            holes_ = false;
            std::erase(items_, nullptr);
        }
    }
    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace Engine
