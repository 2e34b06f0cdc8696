/*
 * Checks a list of callbacks that runs in order of addition over a fixed snapshot, so edits made
 * during a walk take effect in the next one. In most tests, listeners write their names to a
 * shared log and the order of the names is compared. Others count calls or allocations, let
 * several threads edit the list while one walks it, or destroy a target, or the list itself, in
 * the middle of a walk.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AllocCounter.h"

namespace {

using Engine::CallbackList;
using Log = std::vector<std::string>;

struct Listener {
    std::string name;
    Log* log;
    void OnCall() { log->push_back(name); }
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

// The count is a plain int. In the concurrency test the writers only edit the list and the main
// thread makes the calls, so no two threads touch it at once.
struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int v) { hits += v; }
};

class CallbackListTest : public ::testing::Test {
protected:
    Log log;
    Listener a{"A", &log}, b{"B", &log}, c{"C", &log}, d{"D", &log};
    CallbackList<> list;

    // Clears the log first, so the result shows one walk alone, and returns a copy that later
    // calls don't change.
    Log Walk() {
        log.clear();
        list.Invoke();
        return log;
    }
};

TEST_F(CallbackListTest, RunsInOrderOfAdditionOncePerPresence) {
    CallbackList<int> values;
    values.Add(&a, &Listener::OnValue);
    values.Add(&b, &Listener::OnValue);
    // The same object and method may be in the list twice; each entry gets its own call.
    values.Add(&a, &Listener::OnValue);
    values(7);
    EXPECT_EQ(log, (Log{"A7", "B7", "A7"}));
    EXPECT_EQ(values.Count(), 3u);
    EXPECT_TRUE(values.Contains({&b, &Listener::OnValue}));
    EXPECT_FALSE(values.Contains({&c, &Listener::OnValue}));
}

TEST_F(CallbackListTest, RemoveTakesTheMostRecentlyAddedEqualEntry) {
    list.Add(&a, &Listener::OnCall);
    list.Add(&b, &Listener::OnCall);
    list.Add(&a, &Listener::OnCall);

    // Taking the first A out would leave "B A".
    EXPECT_TRUE(list.Remove(&a, &Listener::OnCall));
    EXPECT_EQ(Walk(), (Log{"A", "B"}));
    EXPECT_TRUE(list.Remove(&a, &Listener::OnCall));
    EXPECT_EQ(Walk(), (Log{"B"}));

    // Removing something that isn't there returns false and leaves the other entries as they were.
    EXPECT_FALSE(list.Remove(&a, &Listener::OnCall));
    EXPECT_FALSE(list.Remove(&c, &Listener::OnCall));
    EXPECT_EQ(Walk(), (Log{"B"}));
    EXPECT_TRUE(list.Remove(&b, &Listener::OnCall));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.Remove(&b, &Listener::OnCall));
}

TEST_F(CallbackListTest, ChangesMadeDuringAWalkShowFromTheNextOne) {
    // Edits the list in three ways from inside a call: it takes out its own entry and one still to
    // come, and adds a new one.
    struct SelfRemover {
        CallbackList<>* list;
        Listener* later;
        Listener* added;
        Log* log;
        void OnCall() {
            log->push_back("self");
            list->Remove(this, &SelfRemover::OnCall);
            list->Remove(later, &Listener::OnCall);
            list->Add(added, &Listener::OnCall);
        }
    } self{&list, &c, &d, &log};

    list.Add(&a, &Listener::OnCall);
    list.Add(&self, &SelfRemover::OnCall);
    list.Add(&c, &Listener::OnCall);

    // C was removed before its turn but is still called, and D was added but is not; the second
    // walk shows both changes.
    EXPECT_EQ(Walk(), (Log{"A", "self", "C"}));
    EXPECT_EQ(Walk(), (Log{"A", "D"}));
}

// Calls on a destroyed object count in a static, so a call on freed memory
// shows without a sanitizer.
struct Mortal : Engine::Object {
    static inline int calls = 0;
    struct Part {
        void OnCall() { ++Mortal::calls; }
    } part;
    void OnCall() { ++calls; }
    void OnValue(int) { ++calls; }
};

TEST_F(CallbackListTest, AnObjectDestroyedByAnEarlierCallbackOfTheSameWalkIsNotCalled) {
    // The first pass binds a method of the object itself. The second goes through a lambda that
    // holds a bare pointer to a part of it, so the list can learn of the owner's death only from
    // OwnedBy.
    for (bool throughAPart : {false, true}) {
        SCOPED_TRACE(throughAPart);
        Mortal::calls = 0;
        auto victim = std::make_unique<Mortal>();
        CallbackList<int> values;
        // Runs first and destroys the target while the entry for it is still ahead in the same
        // snapshot.
        values.Add([&victim](int) { victim.reset(); });
        if (throughAPart) values.Add(Engine::Delegate<void(int)>([p = &victim->part](int) { p->OnCall(); }).OwnedBy(*victim));
        else values.Add(victim.get(), &Mortal::OnValue);
        values.Add(&a, &Listener::OnValue);
        values(1);
        EXPECT_EQ(Mortal::calls, 0);
        EXPECT_EQ(log, (Log{"A1"}));  // the walk goes on past it
        log.clear();
    }
    // Alive, it is called as before, also through a copy of the list.
    auto alive = std::make_unique<Mortal>();
    list.Add(alive.get(), &Mortal::OnCall);
    CallbackList<> copy = list;
    copy.Invoke();
    EXPECT_EQ(Mortal::calls, 1);
}

TEST_F(CallbackListTest, ExceptionFromACallbackStopsTheWalkAndPropagates) {
    list.Add(&a, &Listener::OnCall);
    list.Add([] { throw std::runtime_error("boom"); });
    list.Add(&c, &Listener::OnCall);

    EXPECT_THROW(list.Invoke(), std::runtime_error);
    // C comes after the throwing callback and isn't reached. The list keeps its three entries, so
    // a later walk would run into the same exception.
    EXPECT_EQ(log, Log{"A"});
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(CallbackListTest, EmptyClearAndCopy) {
    EXPECT_EQ(Walk(), Log{});
    list.Add(CallbackList<>::Callback());
    EXPECT_EQ(list.Count(), 0u) << "an empty delegate is not added";

    list.Add(&a, &Listener::OnCall);
    CallbackList<> copy = list;
    list.Add(&b, &Listener::OnCall);
    // The copy has its own entries: neither the later Add nor the Clear below reaches it.
    EXPECT_EQ(copy.Count(), 1u);

    list.Clear();
    EXPECT_EQ(Walk(), Log{});
    log.clear();
    copy.Invoke();
    EXPECT_EQ(log, Log{"A"});
}

TEST_F(CallbackListTest, ForEachWalksTheSnapshotWithoutAllocating) {
    list.Add(&a, &Listener::OnCall);
    list.Add(&b, &Listener::OnCall);
    std::vector<const void*> targets;
    // Room is reserved before counting starts, so that growth of this vector isn't taken for an
    // allocation by the list.
    targets.reserve(4);
    Engine::Testing::AllocScope scope;
    list.ForEach([&](const CallbackList<>::Callback& callback) {
        targets.push_back(callback.Target());
        // Clearing on the first callback doesn't cut the walk short: B is still visited, and the
        // list is empty afterwards.
        list.Clear();  // shows from the next walk
    });
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(targets, (std::vector<const void*>{&a, &b}));
    EXPECT_EQ(list.Count(), 0u);
}

TEST(CallbackListAllocTest, InvokeDoesNotAllocate) {
    Counter x, y, z;
    CallbackList<int> values;
    {
        Engine::Testing::AllocScope scope;
        values.Invoke(1);
        EXPECT_EQ(scope.Count(), 0u) << "empty list";
    }
    values.Add(&x, &Counter::Add);
    values.Add(&y, &Counter::Add);
    values.Add(&z, &Counter::Add);

    Engine::Testing::AllocScope scope;
    values.Invoke(2);
    values(3);
    EXPECT_EQ(scope.Count(), 0u);
    // Three counters, each given 2 and then 3.
    EXPECT_EQ(x.hits + y.hits + z.hits, 15);
}

// Eight writers add and remove at once while the main thread keeps walking
// the list; every add must survive and every removal must find its entry.
TEST(CallbackListConcurrencyTest, ConcurrentAddAndRemoveLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 250;
    std::vector<Counter> kept(kThreads * kPerThread);
    std::vector<Counter> churn(kThreads);
    CallbackList<> list;
    std::atomic<int> missedRemovals{0};
    std::atomic<int> running{kThreads};

    auto runWriters = [&](auto&& work) {
        // Holds the writers until all eight have arrived, so that their edits overlap as much as
        // possible.
        std::latch start(kThreads);
        // Set before the threads exist; otherwise the walking loop could see zero and stop before
        // any writer has begun.
        running = kThreads;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&, t] {
                start.arrive_and_wait();
                work(t);
                --running;
            });
        }
        while (running > 0) list.Invoke();
        for (auto& w : writers) w.join();
    };

    // Each thread has its own slice of kept and its own churn entry, so no thread removes
    // another's callback. A removal that finds nothing means that an edit was lost.
    runWriters([&](int t) {
        for (int i = 0; i < kPerThread; ++i) {
            list.Add(&kept[t * kPerThread + i], &Counter::Hit);
            list.Add(&churn[t], &Counter::Hit);
            if (!list.Remove(&churn[t], &Counter::Hit)) ++missedRemovals;
        }
    });
    EXPECT_EQ(missedRemovals, 0);
    ASSERT_EQ(list.Count(), static_cast<std::size_t>(kThreads * kPerThread));
    // The walks during the writing have already raised the counts, so they are reset before the
    // one walk that is checked.
    for (auto& k : kept) k.hits = 0;
    list.Invoke();
    int keptOnce = 0;
    // Exactly one hit is asked for: a lost entry would have 0 and a doubled one 2. With 8 * 250
    // entries the sum has to be 2000.
    for (const auto& k : kept) keptOnce += k.hits == 1;
    EXPECT_EQ(keptOnce, kThreads * kPerThread);

    // The second round only removes, again while the main thread walks, and has to leave the list
    // empty.
    runWriters([&](int t) {
        for (int i = 0; i < kPerThread; ++i) {
            if (!list.Remove(&kept[t * kPerThread + i], &Counter::Hit)) ++missedRemovals;
        }
    });
    EXPECT_EQ(missedRemovals, 0);
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace

// A callback may destroy the list it is called from (a channel unloaded by
// its own listener): the walk finishes on the retired snapshot, which the
// next collection frees.
TEST_F(CallbackListTest, AListDestroyedDuringItsOwnWalkFinishesTheWalk) {
    // Frees what earlier tests left behind, so the counts below belong to this list.
    Engine::CollectRetiredCallbackSnapshots();
    auto* owned = new CallbackList<>();
    struct Killer {
        // Points at the test's own pointer, so that Kill can set it to null after the delete and
        // the test can see that it ran.
        CallbackList<>** list;
        void Kill() {
            delete *list;
            *list = nullptr;
        }
    } killer{&owned};
    owned->Add(&a, &Listener::OnCall);
    owned->Add(&killer, &Killer::Kill);
    owned->Add(&b, &Listener::OnCall);
    // Kill deletes the list halfway through this call, yet B still runs, so the rest of the walk
    // can't depend on the list object.
    owned->Invoke();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(log, (Log{"A", "B"}));
    EXPECT_GT(Engine::RetiredCallbackSnapshotCount(), 0u);
    // Collected once the walk has returned, since the retired snapshot is what the walk was
    // running on.
    Engine::CollectRetiredCallbackSnapshots();
    EXPECT_EQ(Engine::RetiredCallbackSnapshotCount(), 0u);
}
