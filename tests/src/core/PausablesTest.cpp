/*
 * Follows the shared list of pausable members through scene changes, an explicit tidy-up and a
 * restart. Adding a member makes a hub at run time when that is allowed, and the member lands in a
 * static list that outlives the scene. Dead entries stay until
 * UpdatePausablesActivityAccordingToState is called, so code that walks the list has to expect
 * them.
 */
#include <gtest/gtest.h>

#include "src/core/PausablesHub.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {
namespace {

using Core::PausablesHub;
using Core::PausablesMember;

class Pausables : public CoreTest {};

TEST_F(Pausables, MembersOfEveryScenePileUpInTheSharedListAndOnlyTidyingDropsTheGoneOnes) {
    Machine();
    Make("A")->AddComponent<PausablesMember>();
    Make("B")->AddComponent<PausablesMember>();
    auto* hub = scene().FindFirst<PausablesHub>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GameObject().Name(), "PausablesHub [created at runtime]");
    EXPECT_EQ(hub->_gameStateMachine.Get(), &Machine());
    EXPECT_EQ(PausablesHub::_pausables().size(), 2u);

    // A new scene: the first two are gone but still listed.
    NewScene();
    Make("C")->AddComponent<PausablesMember>();
    Make("D")->AddComponent<PausablesMember>();
    auto& list = PausablesHub::_pausables();
    ASSERT_EQ(list.size(), 4u);
    int gone = 0;
    // An entry whose member was destroyed with its scene tests as false, so each one adds 1: A and
    // B give 2.
    for (auto& m : list) gone += !m;
    EXPECT_EQ(gone, 2);

    // The machine never calls the tidy-up: it tells exact kinds only.
    Push<Core::RunningState>();
    EXPECT_EQ(list.size(), 4u);
    scene().FindFirst<PausablesHub>()->UpdatePausablesActivityAccordingToState();
    // The tidy-up removes the two dead entries and keeps the order of the rest, so C comes first.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GameObject().Name(), "C");
}

TEST_F(Pausables, WithoutRuntimeCreationAMemberFindsNoHubAndStaysUnlisted) {
    Settings().lazyRuntimeCreationEnabled = false;
    Make("A")->AddComponent<PausablesMember>();
    EXPECT_EQ(scene().FindFirst<PausablesHub>(), nullptr);
    EXPECT_TRUE(PausablesHub::_pausables().empty());
    // A hub placed in the scene takes members, duplicates included.
    auto* hub = Make("Hub")->AddComponent<PausablesHub>();
    auto* b = Make("B")->AddComponent<PausablesMember>();
    // B was listed once when it was added; this second call lists it again, giving 2.
    hub->AddPausable(b);
    EXPECT_EQ(PausablesHub::_pausables().size(), 2u);
}

TEST_F(Pausables, ANewLaunchStartsWithAnEmptyList) {
    Make("A")->AddComponent<PausablesMember>();
    EXPECT_EQ(PausablesHub::_pausables().size(), 1u);
    Restart();
    EXPECT_TRUE(PausablesHub::_pausables().empty());
}

}  // namespace
}  // namespace Zub::Testing
