#include "engine/core/CallbackList.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace Engine {

namespace {

struct Retired {
    const void* snapshot;
    void (*destroy)(const void*);
};

// Never destroyed: lists in other statics retire snapshots at exit.
struct RetiredList {
    std::shared_mutex readers;
    std::mutex lock;
    std::vector<Retired> items;
};

RetiredList& Retirement() {
    static RetiredList* list = [] {
        auto* made = new RetiredList();
        made->items.reserve(64);  // a frame's usual changes retire without allocating
        return made;
    }();
    return *list;
}

}  // namespace

namespace Detail {

void RetireCallbackSnapshot(const void* snapshot, void (*destroy)(const void*)) {
    RetiredList& r = Retirement();
    std::lock_guard guard(r.lock);
    r.items.push_back({snapshot, destroy});
}

SnapshotReadGuard::SnapshotReadGuard() { Retirement().readers.lock_shared(); }
SnapshotReadGuard::~SnapshotReadGuard() { Retirement().readers.unlock_shared(); }

}  // namespace Detail

void CollectRetiredCallbackSnapshots() {
    RetiredList& r = Retirement();
    std::vector<Retired> doomed;
    {
        std::unique_lock readers(r.readers);
        std::lock_guard guard(r.lock);
        if (r.items.empty()) return;
        doomed.swap(r.items);
    }
    // Outside the locks: a callback's destructor may change another list.
    for (const Retired& item : doomed) item.destroy(item.snapshot);
    std::lock_guard guard(r.lock);
    // Keep the buffer for the next frame's retirements.
    if (r.items.empty()) {
        doomed.clear();
        r.items.swap(doomed);
    }
}

std::size_t RetiredCallbackSnapshotCount() {
    RetiredList& r = Retirement();
    std::lock_guard guard(r.lock);
    return r.items.size();
}

}  // namespace Engine
