// Lifetimes of the container's entries across scene loads.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "framework/core/Factory.h"
#include "framework/core/ServiceContainer.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Testing::EngineFixture;

namespace {
struct RunWide : IService {
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
};
struct PerScene : IService {
    static constexpr ServiceType kServiceType = ServiceType::SECTION;
    static inline int made = 0;
    int id = ++made;
};
struct Fresh : IService {
    static constexpr ServiceType kServiceType = ServiceType::INSTANCE;
};
struct DerivedFresh : Fresh {};  // the declaration is inherited
struct Undeclared : IService {};
struct Command : ICommand {
    void Execute() override {}
};
struct Manager : Engine::Component {};
struct Failing : IService {
    Failing() { throw std::runtime_error("no"); }
};

class ServiceContainerTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceContainer::ResetForTests(); }
    void TearDown() override { ServiceContainer::ResetForTests(); }
};
}  // namespace

TEST_F(ServiceContainerTest, SingleLivesForTheRunSectionAndCommandsPerScene) {
    EngineFixture f({{"A", nullptr}});
    auto& c = ServiceContainer::Instance();  // created after the load notification
    RunWide* single = c.GetSingle<RunWide>();
    PerScene* section = c.GetSingleBySection<PerScene>();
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
    EXPECT_EQ(c.Resolve<RunWide>(), c.GetSingle<RunWide>());
    EXPECT_EQ(c.Resolve<PerScene>(), c.GetSingleBySection<PerScene>());
    EXPECT_NE(c.Resolve<Fresh>(), c.Resolve<Fresh>());
    EXPECT_NE(c.Resolve<DerivedFresh>(), c.Resolve<DerivedFresh>());
    EXPECT_NE(c.GetInstance<RunWide>().get(), c.GetSingle<RunWide>());
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ServiceContainer::GetService<Undeclared>();
            ADD_FAILURE() << "expected an error";
        } catch (const ServiceAttributeMissing& e) {
            EXPECT_STREQ(e.what(), "(anonymous namespace)::Undeclared do not implements ServiceAttribute");
        }
    }
    EXPECT_NE(c.GetSingle<Undeclared>(), nullptr);  // GetSingle ignores the declaration
    EXPECT_THROW(c.GetSingle<Failing>(), std::runtime_error);
    EXPECT_THROW(c.GetSingle<Failing>(), std::runtime_error);  // nothing was stored
}

TEST_F(ServiceContainerTest, GetFromSceneRemembersEmptyAnswersUntilTheNextScene) {
    int builds = 0;
    EngineFixture f({{"A", [&](Engine::Scene& s) {
                          // The container is first used while the scene is built.
                          ServiceContainer::Instance();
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

TEST(GenericFactory, OneInstancePerConcreteFactory) {
    EXPECT_EQ(Doubler::Create(4), 8);
    EXPECT_EQ(Doubler::Create(5), 10);
    EXPECT_EQ(&Doubler::Instance(), &Doubler::Instance());
    EXPECT_EQ(Doubler::made, 1);
}
