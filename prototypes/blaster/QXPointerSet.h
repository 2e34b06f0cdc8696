#pragma once
// A set of pointers that keeps its storage between uses: Clear() costs the
// number of entries, and once it has grown to the largest size seen nothing
// allocates. Membership only; callers keep their own ordered lists, so the
// addresses never decide an order.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quexa {

class QXPointerSet {
public:
    explicit QXPointerSet(size_t expected = 64) { Rehash(expected * 2); }

    // False when p was in already.
    bool Insert(const void* p) {
        if ((used_.size() + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
        size_t i = Slot(p);
        while (slots_[i]) {
            if (slots_[i] == p) return false;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = p;
        used_.push_back(i);
        return true;
    }
    bool Contains(const void* p) const {
        for (size_t i = Slot(p); slots_[i]; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i] == p) return true;
        return false;
    }
    void Clear() {
        for (size_t i : used_) slots_[i] = nullptr;
        used_.clear();
    }
    size_t size() const { return used_.size(); }

private:
    size_t Slot(const void* p) const {
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        return static_cast<size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 20) & (slots_.size() - 1);
    }
    void Rehash(size_t want) {
        size_t n = 16;
        while (n < want) n *= 2;
        std::vector<const void*> old;
        old.reserve(used_.size());
        for (size_t i : used_) old.push_back(slots_[i]);
        slots_.assign(n, nullptr);
        used_.clear();
        used_.reserve(n / 2);
        for (const void* p : old) Insert(p);
    }

    std::vector<const void*> slots_;  // power of two long; null is empty
    std::vector<size_t> used_;        // filled slots, for Clear
};

}  // namespace Quexa
