/*
 * Pins down the state machine's contract: which pushes it accepts, what its history answers, and
 * how it walks its subscribers. A test subscribes labels through Note(), pushes states and
 * compares the shared log with the expected order of calls. An accepted push records the state,
 * runs its Action() and then notifies the subscribers of its exact kind; a refused one does none
 * of this. Several tests put a draw between two results because a win cannot directly follow a win
 * or a loss. Table rows call Fresh() first, so that neither history, log nor settings leak from
 * row to row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/data/SceneLoader.h"
#include "engine/persist/StoreDatabase.h"
#include "src/core/_1_PushWinLoseState.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {

// Kinds of the tests' own: a subclass is a kind of its own, never its base.
class LateWin : public Core::WinState {};
class SoftLose : public Core::LoseState {};
// Records from inside Action() whether the machine already reports this state as its last one.
// Both pointers must be set before the push, as Action() uses them unchecked.
class Traced : public Core::GameState {
public:
    Lines* log = nullptr;
    Core::GameStateMachine* machine = nullptr;
    bool lastWasSelfDuringAction = false;
    void Action() override {
        log->push_back("action");
        lastWasSelfDuringAction = machine->Last().get() == this;
    }
};

namespace {

using namespace Zub::Core;
using Factory = std::function<std::shared_ptr<GameState>()>;

// Wraps creation in a factory, so that a table row holds recipes and each push gets an object of
// its own, even where a kind is listed twice.
template <class T>
Factory New() {
    return [] { return std::make_shared<T>(); };
}

class StateMachine : public CoreTest {
protected:
    // Every kind the tests push, each noted under its own name.
    void NoteEveryKind() {
        // The labels equal what ToString() returns for these kinds, which lets one expected list
        // be compared with both the log and the history. Call it after Fresh(), which drops the
        // machine and with it the subscriptions.
        Note<RunningState>("RunningState");
        Note<PauseState>("PauseState");
        Note<WinState>("WinState");
        Note<LoseState>("LoseState");
        Note<DrawState>("DrawState");
        Note<SceneLoading>("SceneLoading");
        Note<CustomStateA>("CustomStateA");
        Note<CustomStateB>("CustomStateB");
        Note<CustomStateC>("CustomStateC");
        Note<LateWin>("LateWin");
        Note<SoftLose>("SoftLose");
    }
    Lines History() {
        Lines out;
        for (auto& s : Machine().StatesForEditor()) out.push_back(s->ToString());
        return out;
    }
};

// One row of pushes and their outcome. The accepted list must not be empty, since the test takes
// its back(). The four flags describe the whole history, not the last state: win, custom A, loss
// sets both wasWin and wasLose.
struct Succession {
    const char* what;
    std::vector<Factory> pushes;
    Lines accepted;
    bool wasWin, wasLose, wasDraw, finished;
};

// The verdict depends on the last accepted state. A kind may not follow itself, except custom C; a
// win and a loss may not directly follow each other; and nothing follows scene loading, not even
// custom C. Kinds are compared exactly, so LateWin may follow WinState and SoftLose may follow
// LateWin.
TEST_F(StateMachine, AcceptsOrRefusesEachPushByTheStateBeforeIt) {
    const std::vector<Succession> cases = {
        {"the first push may be scene loading",
         {New<SceneLoading>()},
         {"SceneLoading"},
         false,
         false,
         false,
         false},
        {"the first push may be a loss", {New<LoseState>()}, {"LoseState"}, false, true, false, true},
        {"running twice in a row",
         {New<RunningState>(), New<RunningState>()},
         {"RunningState"},
         false,
         false,
         false,
         false},
        {"running, pause, running",
         {New<RunningState>(), New<PauseState>(), New<RunningState>()},
         {"RunningState", "PauseState", "RunningState"},
         false,
         false,
         false,
         false},
        {"custom C repeats",
         {New<CustomStateC>(), New<CustomStateC>(), New<CustomStateC>()},
         {"CustomStateC", "CustomStateC", "CustomStateC"},
         false,
         false,
         false,
         false},
        {"custom A does not repeat",
         {New<CustomStateA>(), New<CustomStateA>()},
         {"CustomStateA"},
         false,
         false,
         false,
         false},
        {"nothing follows scene loading",
         {New<RunningState>(), New<SceneLoading>(), New<WinState>(), New<SceneLoading>(),
          New<CustomStateC>()},
         {"RunningState", "SceneLoading"},
         false,
         false,
         false,
         false},
        {"a win after a loss", {New<LoseState>(), New<WinState>()}, {"LoseState"}, false, true, false, true},
        {"a loss after a win", {New<WinState>(), New<LoseState>()}, {"WinState"}, true, false, false, true},
        {"a draw after a win",
         {New<WinState>(), New<DrawState>()},
         {"WinState", "DrawState"},
         true,
         false,
         true,
         true},
        {"only the state just before counts",
         {New<WinState>(), New<CustomStateA>(), New<LoseState>()},
         {"WinState", "CustomStateA", "LoseState"},
         true,
         true,
         false,
         true},
        {"a subclass is not its base kind",
         {New<WinState>(), New<LateWin>(), New<SoftLose>()},
         {"WinState", "LateWin", "SoftLose"},
         true,
         false,
         false,
         true},
        {"a subclass does not finish the game", {New<LateWin>()}, {"LateWin"}, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        NoteEveryKind();
        for (auto& make : c.pushes) Machine().Push(make());
        EXPECT_EQ(History(), c.accepted);
        EXPECT_EQ(log, c.accepted) << "a refused push must notify nobody";
        EXPECT_EQ(Machine().Last()->ToString(), c.accepted.back());
        EXPECT_EQ(Machine().WasWin(), c.wasWin);
        EXPECT_EQ(Machine().WasLose(), c.wasLose);
        EXPECT_EQ(Machine().WasDraw(), c.wasDraw);
        EXPECT_EQ(Machine().IsGameFinished(), c.finished);
    }
}

TEST_F(StateMachine, HistoryAnswersByExactKind) {
    EXPECT_TRUE(Machine().IsEmpty());
    EXPECT_EQ(Machine().Last(), nullptr);
    EXPECT_EQ(Machine().GetLastOfType<WinState>(), nullptr);

    auto first = std::make_shared<WinState>();
    auto second = std::make_shared<WinState>();
    Machine().Push(first);
    Machine().Push(std::make_shared<DrawState>());
    // Accepted because a draw stands in between; directly after the first win it would be refused
    // and the count below would be 1.
    Machine().Push(second);
    Machine().Push(std::make_shared<LateWin>());
    for (int i = 0; i < 3; ++i) Push<CustomStateC>();

    EXPECT_EQ(Machine().GetLastOfType<WinState>(), second);
    EXPECT_EQ(Machine().Count<WinState>(), 2);
    EXPECT_EQ(Machine().Count<LateWin>(), 1);
    EXPECT_EQ(Machine().Count<CustomStateC>(), 3);
    // Seven states are recorded and each derives from GameState, yet the base kind counts none of
    // them, because matching ignores inheritance.
    EXPECT_EQ(Machine().Count<GameState>(), 0);
    EXPECT_FALSE(Machine().Was<GameState>());
    // The extra parentheses keep the preprocessor from splitting the macro argument at the
    // template's comma. The answer is true through LateWin alone, as no loss was pushed.
    EXPECT_TRUE((Machine().WasAny<LoseState, LateWin>()));
    EXPECT_TRUE(Machine().Last()->Is<CustomStateC>());
    EXPECT_FALSE(Machine().GetLastOfType<LateWin>()->Is<WinState>());
}

// The machine's own Push<T>() makes an object just when the history has none of that kind;
// otherwise it records the latest one again. Here the history becomes made, own, own. The
// fixture's Push<T>() differs: it creates a new object on each call.
TEST_F(StateMachine, PushOfAKindReusesTheObjectOfItsLatestPush) {
    Machine().Push<CustomStateC>();
    auto made = Machine().Last();
    ASSERT_NE(made, nullptr);
    auto own = std::make_shared<CustomStateC>();
    Machine().Push(own);
    Machine().Push<CustomStateC>();
    const auto& history = Machine().StatesForEditor();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1], own);
    EXPECT_EQ(history[2], own);
    // Counts entries, not distinct objects: own appears twice and still adds two.
    EXPECT_EQ(Machine().Count<CustomStateC>(), 3);
}

TEST_F(StateMachine, ActionRunsAfterTheStateIsRecordedAndBeforeAnySubscriber) {
    Note<Traced>("subscriber");
    auto traced = std::make_shared<Traced>();
    traced->log = &log;
    traced->machine = &Machine();
    Machine().Push(traced);
    EXPECT_EQ(log, (Lines{"action", "subscriber"}));
    EXPECT_TRUE(traced->lastWasSelfDuringAction);
}

// One Note() may cover several kinds, and its action runs once for an entry of either. The win
// gives both, win, win; the subscriptions for the base kind and for the subclass stay silent.
TEST_F(StateMachine, SubscriptionsRunInOrderOncePerEntryAndOnlyForTheirExactKind) {
    Note<WinState, LoseState>("both");
    Note<WinState>("win");
    Note<WinState>("win");  // no duplicate check
    Note<GameState>("base");
    Note<LateWin>("late");
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"both", "win", "win"}));
    log.clear();
    // Subscribed after the win, so it hears the draw but gets no replay. The draw is also what
    // lets the loss be accepted, since a loss directly after a win is refused.
    Note<DrawState>("after the draw");
    Push<DrawState>();
    Push<LoseState>();
    EXPECT_EQ(log, (Lines{"after the draw", "both"}))
        << "no replay of earlier states, no dispatch to a base kind";
}

// New subscriptions go to the end of the list, behind "last", and the walk in progress still
// reaches them. The first win therefore logs 3 + 40 = 43 lines.
TEST_F(StateMachine, SubscribersAddedDuringTheWalkRunInTheSameWalkInOrder) {
    Note<WinState>("first");
    Machine().On<WinState>([this] {
        log.push_back("adder");
        // Enough to outgrow the list's storage while it is being walked.
        for (int i = 0; i < 40; ++i) Note<WinState>("added " + std::to_string(i));
    });
    Note<WinState>("last");
    Lines expected = {"first", "adder", "last"};
    for (int i = 0; i < 40; ++i) expected.push_back("added " + std::to_string(i));
    Push<WinState>();
    EXPECT_EQ(log, expected);

    log.clear();
    // Separates the two wins; without it the second one would be refused and the log would stay
    // empty.
    Push<DrawState>();
    Push<WinState>();
    // The second walk starts with 43 subscriptions, and the adder appends 40 more, which gives 83
    // lines. The older ones come first, so the first 43 lines repeat the first walk.
    EXPECT_EQ(log.size(), 3u + 80u) << "the second win runs the added ones and adds 40 more";
    EXPECT_EQ(Lines(log.begin(), log.begin() + 43), expected);
}

// Uses custom C because it may follow itself. The outer walk logs C 1 and C 2, the inner walk then
// runs the full list, and the outer one resumes at C 3, which explains the two C 3 lines at the
// end.
TEST_F(StateMachine, RepeatablePushFromItsOwnHandlerWalksTheSameListAgainInside) {
    int pushes = 0;
    Note<CustomStateC>("C 1");
    Machine().On<CustomStateC>([this, &pushes] {
        log.push_back("C 2");
        // The counter limits the nesting to one level. A repeatable kind is not refused, so an
        // unconditional push here would recurse without end.
        if (pushes++ == 0) Push<CustomStateC>();
    });
    Note<CustomStateC>("C 3");
    Push<CustomStateC>();
    EXPECT_EQ(log, (Lines{"C 1", "C 2", "C 1", "C 2", "C 3", "C 3"}));
    EXPECT_EQ(Machine().Count<CustomStateC>(), 2);
}

// Notification goes depth first: the push of A finishes, including the push of C inside it, before
// "win 3" is heard. A later subscriber can thus find a newer state in Last() than the one it is
// being told about.
TEST_F(StateMachine, NestedPushNotifiesCompletelyBeforeTheOuterWalkGoesOn) {
    Note<WinState>("win 1");
    Machine().On<WinState>([this] {
        log.push_back("win 2 pushes A");
        Push<CustomStateA>();
    });
    Note<WinState>("win 3");
    Note<CustomStateA>("A 1");
    Machine().On<CustomStateA>([this] {
        log.push_back("A 2 pushes C");
        Push<CustomStateC>();
    });
    Note<CustomStateC>("C");
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"win 1", "win 2 pushes A", "A 1", "A 2 pushes C", "C", "win 3"}));
    EXPECT_TRUE(Machine().Last()->Is<CustomStateC>());
}

// Says which of the handlers around the failing one are heard and whether the exception reaches
// the code that pushed. With storeError set, the outcome is the same in both modes: the walk stops
// and the error propagates.
struct FailingHandlerCase {
    bool optimized;
    Lines heard;
    bool reachesPusher;
    bool storeError = false;
};

TEST_F(StateMachine, FailingHandlerIsDiscardedInTheDefaultModeAndPropagatesInTheOptimizedMode) {
    const std::vector<FailingHandlerCase> cases = {
        {false, {"before", "after"}, false},
        {true, {"before"}, true},
        // A save that failed is never a listener's failure to discard.
        {false, {"before"}, true, true},
        {true, {"before"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.optimized ? "optimized" : "default") +
                     (c.storeError ? ", store error" : ""));
        Fresh();
        SetOptimized(c.optimized);
        Note<WinState>("before");
        if (c.storeError) {
            Machine().On<WinState>(
                [] { throw Engine::StoreError("thumbduel: cannot use the save file f: full"); });
        } else {
            Machine().On<WinState>([] { throw std::runtime_error("handler failed"); });
        }
        Note<WinState>("after");
        if (c.reachesPusher) {
            // This one check covers both failures, as a StoreError is caught as a
            // std::runtime_error too.
            EXPECT_THROW(Push<WinState>(), std::runtime_error);
        } else {
            EXPECT_NO_THROW(Push<WinState>());
        }
        EXPECT_EQ(log, c.heard);
        // Recording comes before the walk, so an exception from a handler does not undo the push.
        EXPECT_TRUE(Machine().WasWin()) << "the state stays recorded";
        // The machine is still usable after a failed walk.
        log.clear();
        Note<DrawState>("draw");
        Push<DrawState>();
        EXPECT_EQ(log, (Lines{"draw"}));
    }
}

// Uses custom C so that the same list can be walked twice in a row. The empty entries stand before
// and after the real one: when the first is dropped, the real one moves into its place and must
// still be called, exactly once.
TEST_F(StateMachine, EntriesWithoutActionAreSkippedAndDroppedOnlyInOptimizedMode) {
    for (bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "optimized" : "default");
        Fresh();
        SetOptimized(optimized);
        Machine().On<CustomStateC>(nullptr);
        Note<CustomStateC>("moved into the gap");
        Machine().On<CustomStateC>(nullptr);
        Push<CustomStateC>();
        EXPECT_EQ(log, (Lines{"moved into the gap"}));
        // The default mode keeps the empty entries and steps over them, so 3 remain; the optimized
        // mode has removed both by the time the push returns, which leaves 1.
        EXPECT_EQ(Machine().SubscriberCount(typeid(CustomStateC)), optimized ? 1u : 3u);
        Push<CustomStateC>();
        EXPECT_EQ(log, (Lines{"moved into the gap", "moved into the gap"}));
    }
}

// Removal by owner covers all kinds the owner subscribed to: the win is pushed before the removal
// takes effect, and the draw afterwards no longer reaches "owned".
TEST_F(StateMachine, RemoveSubscriberDropsEveryKindOfItsOwnerInOptimizedModeOnly) {
    Engine::SceneObject* owner = Make("Owner");
    Engine::SceneObject* other = Make("Other");
    Note<WinState, DrawState>("owned", owner);
    Note<WinState, DrawState>("other", other);
    Note<WinState, DrawState>("no owner");

    Machine().RemoveSubscriber(owner);
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"owned", "other", "no owner"})) << "nothing is removed in the default mode";

    log.clear();
    SetOptimized(true);
    // A null owner must not match the subscriptions made without one, or "no owner" would vanish
    // from the log below.
    Machine().RemoveSubscriber(nullptr);
    Machine().RemoveSubscriber(owner);
    Push<DrawState>();
    EXPECT_EQ(log, (Lines{"other", "no owner"}));
}

// The remover belongs to the owner it removes, so its own entry goes while its action is running.
// Two of the five entries disappear; "b", right behind the remover, must not be skipped when the
// list closes up, and "owned later" must not run although the walk had not reached it yet.
TEST_F(StateMachine, RemovalDuringTheWalkNeitherCallsTheRemovedNorSkipsTheRest) {
    SetOptimized(true);
    Engine::SceneObject* owner = Make("Owner");
    Note<WinState>("a");
    Machine().On<WinState>(
        [this, owner] {
            log.push_back("remover");
            Machine().RemoveSubscriber(owner);
        },
        owner);
    Note<WinState>("b");
    Note<WinState>("owned later", owner);
    Note<WinState>("c");
    Push<WinState>();
    EXPECT_EQ(log, (Lines{"a", "remover", "b", "c"}));
    EXPECT_EQ(Machine().SubscriberCount(typeid(WinState)), 3u);
}

// A listener destroyed while the scene goes on keeps its default-mode subscriptions; they must be
// skipped rather than call into freed memory.
TEST_F(StateMachine, CallbacksOfADestroyedTargetAreSkipped) {
    for (bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "optimized" : "default");
        Fresh();
        SetOptimized(optimized);
        // Creates the machine before the listeners, so that it is there when they subscribe. That
        // happens as the component is added, since no frame runs before the push.
        Machine();
        Engine::SceneObject* holder = Make("Listener");
        auto* gone = holder->AddComponent<ListenerProbe>();
        gone->label = "gone";
        gone->log = &log;
        auto* kept = Make("Kept")->AddComponent<ListenerProbe>();
        kept->label = "kept";
        kept->log = &log;
        // Destroys just the component; the object that held it stays in the scene.
        Engine::DestroyImmediate(gone);
        Push<WinState>();
        // A win reaches a listener as two calls, the result first and then the finish.
        EXPECT_EQ(log, (Lines{"kept.OnGameWin", "kept.OnGameFinish"}));
    }
}

TEST_F(StateMachine, StartPushesRunningOnlyWhenAskedTo) {
    struct Case {
        CommonGameState start;
        Lines heard;
    };
    for (const Case& c :
         {Case{CommonGameState::Running, {"RunningState"}}, Case{CommonGameState::None, {}}}) {
        Fresh();
        // Must be set before the first frame, when the machine acts on it. The subscription below
        // has to be in place by then as well, because earlier states are not replayed.
        Machine()._startState = c.start;
        Note<RunningState>("RunningState");
        EXPECT_TRUE(log.empty()) << "nothing before the first frame";
        Frames(2);
        EXPECT_EQ(log, c.heard);
    }
}

// The component pushes without checking, so the machine's rules decide: the win is refused right
// after the loss, and the draw is accepted.
TEST_F(StateMachine, ResultPusherSendsItsResultsToTheScenesMachine) {
    NoteEveryKind();
    auto* pusher = Make("Match")->AddComponent<_1_PushWinLoseState>();
    pusher->PushLose();
    pusher->PushWin();
    pusher->PushDraw();
    EXPECT_EQ(log, (Lines{"LoseState", "DrawState"}));
}

// A null state raises an exception, unlike a refused push, which is ignored without a sign. The
// history must stay empty, so the check has to come before the recording.
TEST_F(StateMachine, MissingStateIsRefusedLoudly) {
    EXPECT_THROW(Machine().Push(nullptr), std::invalid_argument);
    EXPECT_TRUE(Machine().IsEmpty());
}

}  // namespace
}  // namespace Zub::Testing
