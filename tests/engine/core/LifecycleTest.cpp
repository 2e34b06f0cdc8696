// The order of hook calls, recorded by a component that logs every hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {
// Shared by all the tests here, so each one that reads it clears it first. The clear comes before
// the fixture is built when hooks of the first scene load matter, as these already run in the
// fixture's constructor.
std::vector<std::string> gCalls;

// Records "<object name>.<hook>".
class Recorder : public Component {
public:
    // Off by default, so that running a frame doesn't add updates to logs that are about other
    // hooks.
    bool recordFrames = false;
    // Only the object's name is written, so two recorders on one object give identical entries;
    // tests can count them but not tell them apart.
    void Rec(const char* hook) { gCalls.push_back(sceneObject()->name() + "." + hook); }
    void OnCreate() override { Rec("Create"); }
    void OnEnable() override { Rec("Enable"); }
    void OnStart() override { Rec("Start"); }
    void OnUpdate() override {
        if (recordFrames) Rec("Update");
    }
    void OnDisable() override { Rec("Disable"); }
    void OnDestroy() override { Rec("Destroy"); }
};

Recorder* AddRecorder(SceneObject* o, bool frames = false) {
    auto* r = o->AddComponent<Recorder>();
    // Set after AddComponent, which may already have run Create and Enable; that does no harm, as
    // only the update hook reads it.
    r->recordFrames = frames;
    return r;
}

using Calls = std::vector<std::string>;
}  // namespace

TEST(Lifecycle, SceneLoadRunsCreateEnableInDocumentOrderThenStartNextFrame) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) {
                          auto* a = s.CreateObject("A");
                          AddRecorder(a, true);
                          AddRecorder(a);
                          auto* b = s.CreateObject("B", a->transform());
                          AddRecorder(b);
                          gCalls.push_back("built");
                      }}});
    // "built" comes first: hooks wait until the build function has returned, so a component's
    // OnCreate can find the whole scene in place. Create and Enable then run in pairs, component
    // by component.
    EXPECT_EQ(gCalls, (Calls{"built", "A.Create", "A.Enable", "A.Create", "A.Enable", "B.Create", "B.Enable"}));
    gCalls.clear();
    f.RunFrame();
    // All starts come before the first update, across objects. Only the first recorder on A logs
    // updates, hence the single entry.
    EXPECT_EQ(gCalls, (Calls{"A.Start", "A.Start", "B.Start", "A.Update"}));
}

TEST(Lifecycle, TableOfLaterChanges) {
    // One row: act changes the scene of a fresh fixture, and expected is the complete log, so an
    // extra hook fails the row as well.
    struct Case {
        const char* name;
        std::function<void(Scene&)> act;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"instantiate active",
         [](Scene& s) {
             Template t("T");
             // Recorders on a template log nothing, as its objects aren't live; the expected calls
             // all come from the copy.
             AddRecorder(t.root());
             AddRecorder(t.storage().CreateObject("child", t.root()->transform()));
             Instantiate(t);
             (void)s;
         },
         {"T.Create", "T.Enable", "child.Create", "child.Enable"}},
        {"instantiate inactive then activate",
         [](Scene&) {
             Template t("T");
             // The copy takes over the inactive state, so even Create is held back until it is
             // activated, after "copied".
             t.root()->SetActive(false);
             AddRecorder(t.root());
             SceneObject* copy = Instantiate(t);
             gCalls.push_back("copied");
             copy->SetActive(true);
         },
         {"copied", "T.Create", "T.Enable"}},
        {"disable and enable a component",
         [](Scene& s) {
             auto* r = AddRecorder(s.CreateObject("O"));
             r->setEnabled(false);
             r->setEnabled(false);  // repeat: nothing
             r->setEnabled(true);
         },
         {"O.Create", "O.Enable", "O.Disable", "O.Enable"}},
        {"disabled component still gets OnCreate",
         [](Scene& s) {
             auto* o = s.CreateObject("O");
             o->SetActive(false);
             auto* r = AddRecorder(o);
             // Create needs only an active object, while Enable also needs the component itself
             // enabled. Activating the object therefore gives Create alone, and Enable follows
             // when the component is switched on.
             r->setEnabled(false);
             o->SetActive(true);
             gCalls.push_back("active");
             r->setEnabled(true);
         },
         {"O.Create", "active", "O.Enable"}},
        {"deactivating a parent disables the children",
         [](Scene& s) {
             auto* p = s.CreateObject("P");
             auto* c = s.CreateObject("C", p->transform());
             AddRecorder(p);
             AddRecorder(c);
             p->SetActive(false);
             c->SetActive(false);  // already inactive in hierarchy: nothing
             c->SetActive(true);   // parent still inactive: nothing
             // C's own flag is true again by now, so both come back, parent first. Had it been
             // left false, C would have stayed disabled.
             p->SetActive(true);
         },
         {"P.Create", "P.Enable", "C.Create", "C.Enable", "P.Disable", "C.Disable", "P.Enable", "C.Enable"}},
        {"destroy with children: disables then destroys, children first",
         [](Scene& s) {
             auto* p = s.CreateObject("P");
             auto* c = s.CreateObject("C", p->transform());
             AddRecorder(p);
             AddRecorder(c);
             // Drops the calls of the setup, so the row describes the teardown alone.
             gCalls.clear();
             // The whole tree is disabled before anything is destroyed, so an OnDisable hook can
             // still reach the other objects in it.
             DestroyImmediate(p);
         },
         {"C.Disable", "P.Disable", "C.Destroy", "P.Destroy"}},
        {"never-created components get no OnDestroy",
         [](Scene& s) {
             auto* o = s.CreateObject("O");
             o->SetActive(false);
             AddRecorder(o);
             // The object was never active, so OnCreate didn't run, and OnDestroy is left out as
             // its counterpart.
             DestroyImmediate(o);
         },
         {}},
    };
    for (const auto& c : cases) {
        // Also removes whatever the previous fixture logged while it was torn down, which happens
        // after that row's check.
        gCalls.clear();
        EngineFixture f;
        c.act(f.scene());
        EXPECT_EQ(gCalls, c.expected) << c.name;
    }
}

TEST(Lifecycle, DeferredDestroyHappensAtFrameEndAndTwiceIsHarmless) {
    gCalls.clear();
    EngineFixture f;
    auto* o = f.scene().CreateObject("O");
    AddRecorder(o, true);
    Ref<SceneObject> ref(o);
    f.RunFrame();
    gCalls.clear();
    Destroy(o);
    // The second request is absorbed: the log below has one Disable and one Destroy. The object
    // also gets its update in that last frame.
    Destroy(o);
    EXPECT_TRUE(ref);  // still alive until the frame ends
    f.RunFrame();
    EXPECT_EQ(gCalls, (Calls{"O.Update", "O.Disable", "O.Destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    // A reference to a destroyed object compares equal to null and throws when used, so a stale
    // use can be caught instead of reading freed memory.
    EXPECT_THROW((void)ref->name(), MissingReferenceError);
    DestroyImmediate(ref.Get());  // null: no effect
}

TEST(Lifecycle, ReloadUnloadsBeforeTheNewSceneIsCreated) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) { AddRecorder(s.CreateObject("A")); }}});
    Scenes::sceneUnloaded().Add([](Scene& s) { gCalls.push_back("unloaded " + s.name()); });
    Scenes::sceneLoaded().Add([](Scene& s) { gCalls.push_back("loaded " + s.name()); });
    f.RunFrame();
    gCalls.clear();
    ASSERT_TRUE(Scenes::ReloadActive());
    EXPECT_TRUE(gCalls.empty()) << "loads wait for the end of the frame";
    f.RunFrame();
    // The old scene is fully gone, its listener included, before the first object of the new one
    // is created. The loaded listener runs after Create and Enable but before any Start, which
    // waits for the next frame.
    EXPECT_EQ(gCalls, (Calls{"A.Disable", "A.Destroy", "unloaded Level", "A.Create", "A.Enable", "loaded Level"}));
    gCalls.clear();
    f.RunFrame();
    EXPECT_EQ(gCalls, (Calls{"A.Start"}));
    // Takes off the listeners this test added, so that they don't go on writing to the shared log.
    Scenes::sceneUnloaded().Clear();
    Scenes::sceneLoaded().Clear();
}

TEST(Lifecycle, UnknownSceneIsRefusedAndNothingUnloads) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) { AddRecorder(s.CreateObject("A")); }}});
    // Removes Create and Enable of the first load, so the log shows only what follows the refused
    // requests.
    gCalls.clear();
    EXPECT_FALSE(Scenes::Load("Nope"));
    // Only one scene is registered, so index 7 is out of range; it is refused like an unknown
    // name, with false and an error in the log.
    EXPECT_FALSE(Scenes::Load(7));
    f.RunFrame();
    // A normal first frame and nothing else: had the refused loads been queued, Disable and
    // Destroy would follow.
    EXPECT_EQ(gCalls, (Calls{"A.Start"}));
    EXPECT_EQ(Scenes::Active()->name(), "Level");
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Scene 'Nope' couldn't be loaded"));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "build index 7"));
}

TEST(Lifecycle, RunWideObjectsSurviveLoads) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) {
                          auto* keep = s.CreateObject("Keep");
                          AddRecorder(keep);
                          // Marked inside the build function, which runs again on reload and makes
                          // a second object, so one kept and one new recorder are found below.
                          Scenes::KeepAcrossLoads(keep);
                      }}});
    f.RunFrame();
    gCalls.clear();
    Scenes::ReloadActive();
    f.RunFrame();
    // Only the reload's new copy is created; the kept one is untouched.
    EXPECT_EQ(gCalls, (Calls{"Keep.Create", "Keep.Enable"}));
    EXPECT_EQ(Scenes::FindAll<Recorder>().size(), 2u);
}

TEST(Lifecycle, FindFirstSkipsInactiveAndFindAllCanIncludeThem) {
    EngineFixture f;
    auto* a = f.scene().CreateObject("A");
    a->SetActive(false);
    auto* ra = AddRecorder(a);
    auto* rb = AddRecorder(f.scene().CreateObject("B"));
    // A comes first in the document but is inactive, so the search goes on to B.
    EXPECT_EQ(Scenes::FindFirst<Recorder>(), rb);
    EXPECT_EQ(Scenes::FindAll<Recorder>().size(), 1u);
    // With inactive ones included, the result keeps document order, so A's recorder leads.
    EXPECT_EQ(Scenes::FindAll<Recorder>(true), (std::vector<Recorder*>{ra, rb}));
}

TEST(Lifecycle, AChildMovedOutOfADestroyedTreeLivesOn) {
    gCalls.clear();
    EngineFixture f;
    auto* p = f.scene().CreateObject("P");
    auto* c = f.scene().CreateObject("C", p->transform());
    auto* g = f.scene().CreateObject("G", p->transform());
    AddRecorder(c);
    Ref<SceneObject> child(c), other(g);
    // Covers the children only as long as they are under P when the frame ends; moving C out below
    // takes it off the list, while G has a request of its own.
    Destroy(p);
    Destroy(g);  // asked for itself too: it goes even after leaving the tree
    c->transform()->SetParent(nullptr);
    g->transform()->SetParent(nullptr);
    EXPECT_FALSE(c->IsDestroying());
    f.RunFrame();
    EXPECT_TRUE(child);
    EXPECT_FALSE(other);
    EXPECT_EQ(Scenes::FindFirst<Recorder>(), c->GetComponent<Recorder>());
}

TEST(Lifecycle, ThrowingSceneListenersAreLoggedAndTheRestStillRun) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) { AddRecorder(s.CreateObject("A")); }}});
    auto boom = [](Scene&) { throw std::runtime_error("listener failed"); };
    auto note = [](Scene& s) { gCalls.push_back("heard " + s.name()); };
    // Kept in variables so that Remove gets the same delegates as Add: wrapping a closure again
    // would give an unequal one.
    Delegate<void(Scene&)> b1(boom), n1(note), b2(boom), n2(note);
    // The throwing listener is added ahead of the noting one, so the note is written only if the
    // exception is caught per listener.
    Scenes::sceneUnloaded().Add(b1);
    Scenes::sceneUnloaded().Add(n1);
    Scenes::sceneLoaded().Add(b2);
    Scenes::sceneLoaded().Add(n2);
    Scenes::ReloadActive();
    f.RunFrame();
    Scenes::sceneUnloaded().Remove(b1);
    Scenes::sceneUnloaded().Remove(n1);
    Scenes::sceneLoaded().Remove(b2);
    Scenes::sceneLoaded().Remove(n2);
    ASSERT_NE(Scenes::Active(), nullptr);
    EXPECT_EQ(Scenes::FindAll<Recorder>().size(), 1u);
    // Once from the unload and once from the load. The listeners were added after the fixture's
    // own first load, which therefore isn't counted.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "heard Level"), 2);
    EXPECT_EQ(f.log().Count(LogLevel::Error), 2u);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "sceneLoaded listener: listener failed"));
}

namespace {
class Reloader : public Component {
public:
    void OnUpdate() override {
        // Done at once, the load would destroy this component inside its own update; it is put off
        // instead, so the next line still runs on a live object.
        Scenes::LoadNow("Level");
        gCalls.push_back("after LoadNow");
    }
};
class SelfDestroyer : public Component {
public:
    void OnUpdate() override {
        // From here on this object is gone, so the throw below touches no member. The code that
        // catches it can't ask for the object's name either, which is why the expected message has
        // none.
        DestroyImmediate(sceneObject());
        throw std::runtime_error("after destroying itself");
    }
};
}  // namespace

TEST(Lifecycle, LoadNowDuringAFrameWaitsForItsEnd) {
    gCalls.clear();
    EngineFixture f({{"Level", [](Scene& s) {
                          AddRecorder(s.CreateObject("A"));
                          s.CreateObject("R")->AddComponent<Reloader>();
                      }}});
    gCalls.clear();
    f.RunFrame();  // starts, then the update asks for the load
    // The new A has no Start yet, as that belongs to the next frame. The new scene has a reloader
    // too, so a second frame would load again.
    EXPECT_EQ(gCalls, (Calls{"A.Start", "after LoadNow", "A.Disable", "A.Destroy", "A.Create", "A.Enable"}));
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "use Scenes::Load"));
}

TEST(Lifecycle, AHookThatDestroysItsObjectAndThrowsIsReportedSafely) {
    EngineFixture f;
    Ref<SceneObject> o(f.scene().CreateObject("Gone"));
    o->AddComponent<SelfDestroyer>();
    // The second frame shows that the loop goes on after the failure and doesn't call the
    // destroyed component again.
    f.RunFrames(2);
    EXPECT_FALSE(o);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "OnUpdate (its object was destroyed during the call): after destroying itself"));
}
