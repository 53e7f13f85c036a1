/*
 * Checks the data side of the opponent's attack sequences: how an attack type maps to an animation
 * trigger, and how sequences written in a level's JSON arrive in the components. The second test
 * builds one object from inline text, attaches it to the scene and reads its fields back, so it
 * covers references, enum values and defaults together.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "src/match/EnemyAiAttackSequence.h"
#include "tests/support/EngineTest.h"

namespace {

using Type = EnemyAiAttackSequence::AttackAnimType;

class AttackSequence : public Engine::Testing::EngineTest {};

// The result is an optional: a value outside the enum, here 4 or -1, gives nullopt rather than
// some trigger name.
TEST_F(AttackSequence, TypesNameTheirTriggersAndStrayValuesNone) {
    struct Case {
        Type type;
        std::optional<std::string> trigger;
    };
    for (const Case& c :
         {Case{Type::None, "Idle"}, Case{Type::Attack1, "HitFront"}, Case{Type::Attack2, "HitFromLeft"},
          Case{Type::Attack3, "HitFromRight"}, Case{static_cast<Type>(4), std::nullopt},
          Case{static_cast<Type>(-1), std::nullopt}})
        EXPECT_EQ(EnemyAiAttackSequence::TriggerFromTheEnum(c.type), c.trigger) << static_cast<int>(c.type);
}

// The enum is read both by name, as Attack2, and by number, as 3. The anim references point back
// at the object being built. Fields left out keep their defaults: 0 for delayAfter and -1 for
// unitIndex.
TEST_F(AttackSequence, LevelsAuthorSequencesAsListsAndAsComponents) {
    NewScene();
    auto staged = Engine::BuildObjects(scene(), nlohmann::json::parse(R"([
        {"id": "hand", "components": [{"type": "Animator"},
            {"type": "EnemyAiAttackSequence", "anim": {"ref": "hand", "component": "Animator"}, "attackSeqUnitsList": [
                {"delayBefore": 0.5, "attackAnimType": "Attack2", "delayAfter": 1},
                {"attackAnimType": 3}]},
            {"type": "AttackSeqAnim", "unitIndex": 0, "anim": {"ref": "hand", "component": "Animator"}},
            {"type": "AttackSeqDelay", "unitIndex": 1, "delay": 2.5},
            {"type": "AttackSeqUnit"}]}
    ])"),
                                       "inline", app->Assets());
    scene().Attach(staged.roots);
    auto* hand = dynamic_cast<Engine::SceneObject*>(staged.ids.at("hand"));
    auto* seq = hand->GetComponent<EnemyAiAttackSequence>();
    ASSERT_EQ(seq->attackSeqUnitsList.size(), 2u);
    EXPECT_FLOAT_EQ(seq->attackSeqUnitsList[0].delayBefore, 0.5f);
    EXPECT_EQ(seq->attackSeqUnitsList[0].attackAnimType, Type::Attack2);
    EXPECT_EQ(seq->attackSeqUnitsList[1].attackAnimType, Type::Attack3);
    EXPECT_FLOAT_EQ(seq->attackSeqUnitsList[1].delayAfter, 0);
    EXPECT_EQ(seq->anim.Get(), hand->GetComponent<Engine::Animator>());

    // Asking for the base type also returns the derived components, in the order of the JSON list,
    // which is why the second one can be cast to the delay.
    auto units = hand->GetComponents<AttackSeqUnit>();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0]->unitIndex, 0);
    EXPECT_FLOAT_EQ(dynamic_cast<AttackSeqDelay*>(units[1])->delay, 2.5f);
    EXPECT_EQ(units[2]->unitIndex, -1);
    for (auto* u : units) u->SeqHappen();  // does nothing, on every kind
}

}  // namespace
