// Lifetimes of the container's entries across scene loads.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "framework/core/Factory.h"
#include "framework/core/ServiceContainer.h"
#include "framework/feedback/UserConfig.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Testing::EngineFixture;

namespace {
// Checks how long the service container keeps what it creates: for the whole run, until a scene
// unload, or not at all. Test services carry a kServiceType that Resolve and GetService use to
// pick the lifetime, while GetSingle works without it. Releases are driven by scene notifications,
// so it matters whether the container was first used before or after a scene's load notification;
// the tests arrange both. The container is process-wide and is therefore reset around each of its
// tests. The last test covers the factory's single shared instance.
struct RunWide : IService {
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
};
struct PerScene : IService {
    static constexpr ServiceType kServiceType = ServiceType::SECTION;
    static inline int made = 0;
    // Numbers the instances in order of construction, which tells a rebuilt service from the old
    // one.
    int id = ++made;
};
struct Fresh : IService {
    static constexpr ServiceType kServiceType = ServiceType::INSTANCE;
    // Constructions minus destructions, so 0 means that no instance is held anywhere.
    static inline int alive = 0;
    Fresh() { ++alive; }
    ~Fresh() override { --alive; }
};
struct DerivedFresh : Fresh {};  // the declaration is inherited
struct Undeclared : IService {};
struct Command : ICommand {
    void Execute() override {}
};
// Its constructor already asks the container for one of its kind.
struct SelfStoringCommand : ICommand {
    static inline bool nested = false;
    SelfStoringCommand() {
        // The outer constructor sets nested and asks the container, which builds a second command;
        // that one returns here, ending the recursion. The flag is not cleared again, so this
        // happens once per process.
        if (nested) return;
        nested = true;
        ServiceContainer::Instance().GetCommandBySection<SelfStoringCommand>();
    }
    void Execute() override {}
};
struct Manager : Engine::Component {};
struct Other : Engine::Component {};
struct Failing : IService {
    Failing() { throw std::runtime_error("no"); }
};

class ServiceContainerTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceContainer::ResetForTests(); }
    void TearDown() override { ServiceContainer::ResetForTests(); }
};
}  // namespace

// The first reload keeps the section service because the container missed the load notification of
// that scene. From then on it waits for the unload, so the second reload releases the service. The
// run-wide service survives both.
TEST_F(ServiceContainerTest, SingleLivesForTheRunSectionAndCommandsPerScene) {
    EngineFixture f({{"A", nullptr}});
    auto& c = ServiceContainer::Instance();  // created after the load notification
    RunWide* single = c.GetSingle<RunWide>();
    PerScene* section = c.GetSingleBySection<PerScene>();
    // Copied while the service exists, as the second reload destroys it and leaves section
    // dangling.
    const int sectionId = section->id;
    Command* command = c.GetCommandBySection<Command>();
    EXPECT_EQ(c.GetSingle<RunWide>(), single);
    EXPECT_EQ(c.GetSingleBySection<PerScene>(), section);
    EXPECT_EQ(c.GetCommandBySection<Command>(), command);
    // Created after this scene's load: its first unload clears nothing.
    Engine::Scenes::ReloadActive();
    f.RunFrame();
    EXPECT_EQ(c.GetSingleBySection<PerScene>(), section);
    EXPECT_EQ(c.listening(), ServiceContainer::Listening::ForUnload);
    Engine::Scenes::ReloadActive();
    f.RunFrame();
    EXPECT_EQ(c.GetSingle<RunWide>(), single);
    // Compared by id: the allocator may hand out the freed address again.
    EXPECT_NE(c.GetSingleBySection<PerScene>()->id, sectionId);
    EXPECT_EQ(c.listening(), ServiceContainer::Listening::ForUnload);
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Info, "Scene unloaded: A"));
}

TEST_F(ServiceContainerTest, ResolveFollowsTheDeclaredKind) {
    EngineFixture f;
    auto& c = ServiceContainer::Instance();
    EXPECT_EQ(c.Resolve<RunWide>().get(), c.GetSingle<RunWide>());
    EXPECT_EQ(c.Resolve<PerScene>().get(), c.GetSingleBySection<PerScene>());
    EXPECT_NE(c.Resolve<Fresh>().get(), nullptr);
    {
        auto one = c.Resolve<Fresh>();
        auto other = c.Resolve<DerivedFresh>();
        // The first instance is still held here, so the new one cannot share its address.
        EXPECT_NE(one.get(), c.Resolve<Fresh>().get());
        EXPECT_NE(other.get(), c.Resolve<DerivedFresh>().get());
    }
    // The caller owns what INSTANCE gives: the container keeps none of them.
    for (int i = 0; i < 1000; ++i) ServiceContainer::GetService<Fresh>();
    EXPECT_EQ(Fresh::alive, 0);
    // Single services stay the container's.
    c.Resolve<RunWide>().reset();
    EXPECT_NE(c.GetSingle<RunWide>(), nullptr);
    // GetInstance builds a separate object even for a type declared SINGLE.
    EXPECT_NE(c.GetInstance<RunWide>().get(), c.GetSingle<RunWide>());
    // The second attempt shows that the first failure leaves nothing behind that changes the
    // answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ServiceContainer::GetService<Undeclared>();
            ADD_FAILURE() << "expected an error";
        } catch (const ServiceAttributeMissing& e) {
            EXPECT_STREQ(e.what(), "(anonymous namespace)::Undeclared do not implements ServiceAttribute");
        }
    }
    EXPECT_NE(c.GetSingle<Undeclared>(), nullptr);  // GetSingle ignores the declaration
    EXPECT_THROW(ServiceContainer::GetService<UserConfigService>(), ServiceAttributeMissing);
    EXPECT_NE(c.GetSingle<UserConfigService>(), nullptr);
    EXPECT_THROW(c.GetSingle<Failing>(), std::runtime_error);
    EXPECT_THROW(c.GetSingle<Failing>(), std::runtime_error);  // nothing was stored
}

TEST_F(ServiceContainerTest, GetFromSceneRemembersEmptyAnswersUntilTheNextScene) {
    int builds = 0;
    EngineFixture f({{"A", [&](Engine::Scene& s) {
                          // The container is first used while the scene is built.
                          ServiceContainer::Instance();
                          // The first build sees builds at 0 and adds no manager; the reload sees
                          // 1 and adds one.
                          if (builds++ > 0) s.CreateObject("M")->AddComponent<Manager>();
                      }}});
    auto& c = ServiceContainer::Instance();
    EXPECT_EQ(c.GetFromScene<Manager>(), nullptr);
    Manager* late = f.scene().CreateObject("Late")->AddComponent<Manager>();
    EXPECT_EQ(c.GetFromScene<Manager>(), nullptr) << "the empty answer is kept";
    (void)late;
    Engine::Scenes::ReloadActive();
    f.RunFrame();
    Manager* now = c.GetFromScene<Manager>();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->sceneObject()->scene(), Engine::Scenes::Active());
    EXPECT_EQ(now->sceneObject()->name(), "M");
    Engine::Scenes::ReloadActive();
    f.RunFrame();
    Manager* next = c.GetFromScene<Manager>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Engine::Ref<Manager>(next).IsAlive());
}

// The nested command is stored while the outer one is still being constructed. The getter has to
// return that stored one, so that the first caller and later callers share a single command.
TEST_F(ServiceContainerTest, ACommandWhoseConstructorStoredOneOfItsKindGivesTheStoredOne) {
    EngineFixture f;
    auto& c = ServiceContainer::Instance();
    SelfStoringCommand* first = c.GetCommandBySection<SelfStoringCommand>();
    EXPECT_EQ(first, c.GetCommandBySection<SelfStoringCommand>());
    first->Execute();
}

TEST_F(ServiceContainerTest, AContainerFirstUsedAfterTheLoadFindsTheNewScenesManagerAfterAReload) {
    EngineFixture f({{"A", [](Engine::Scene& s) { s.CreateObject("M")->AddComponent<Manager>(); }}});
    auto& c = ServiceContainer::Instance();  // after the load notification: the first unload releases nothing
    Manager* old = c.GetFromScene<Manager>();
    ASSERT_NE(old, nullptr);
    Engine::Scenes::ReloadActive();
    f.RunFrame();
    Manager* now = c.GetFromScene<Manager>();
    ASSERT_NE(now, nullptr);
    // The scene is compared instead of the address, since the new manager may be allocated where
    // the old one was.
    EXPECT_EQ(now->sceneObject()->scene(), Engine::Scenes::Active());
    // A type never found stays unfound for the scene, as before.
    EXPECT_EQ(c.GetFromScene<Other>(), nullptr);
    f.scene().CreateObject("Cam")->AddComponent<Other>();
    EXPECT_EQ(c.GetFromScene<Other>(), nullptr);
}

// Destroying the first fixture quits the application and stops the container from listening. The
// second fixture's reload therefore releases nothing, and the section service is still the same
// object.
TEST_F(ServiceContainerTest, QuittingStopsReleases) {
    int builds = 0;
    auto f = std::make_unique<EngineFixture>(
        std::vector<std::pair<std::string, EngineFixture::Builder>>{{"A", [&](Engine::Scene&) {
                                                                        ServiceContainer::Instance();
                                                                        ++builds;
                                                                    }}});
    auto& c = ServiceContainer::Instance();
    PerScene* section = c.GetSingleBySection<PerScene>();
    f.reset();  // quits
    EXPECT_EQ(c.listening(), ServiceContainer::Listening::Stopped);
    EngineFixture g({{"B", nullptr}});
    Engine::Scenes::ReloadActive();
    g.RunFrame();
    EXPECT_EQ(c.GetSingleBySection<PerScene>(), section);
}

namespace {
struct Doubler : GenericFactory<int, int, Doubler> {
    static inline int made = 0;
    Doubler() { ++made; }
    int Build(int payload) override { return payload * 2; }
};
}  // namespace

// 4 * 2 = 8 and 5 * 2 = 10 come from the same instance: two Create calls and two Instance calls
// still construct one Doubler.
TEST(GenericFactory, OneInstancePerConcreteFactory) {
    EXPECT_EQ(Doubler::Create(4), 8);
    EXPECT_EQ(Doubler::Create(5), 10);
    EXPECT_EQ(&Doubler::Instance(), &Doubler::Instance());
    EXPECT_EQ(Doubler::made, 1);
}
