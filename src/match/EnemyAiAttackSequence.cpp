/*
 * Maps attack types to animator trigger names and registers the attack sequence types with the
 * engine, so that their fields can be held as data. A sequence can be described in two ways: as a
 * list of records inside EnemyAiAttackSequence, or as separate components derived from
 * AttackSeqUnit.
 */
#include "src/match/EnemyAiAttackSequence.h"

#include "engine/data/Register.h"

std::optional<std::string> EnemyAiAttackSequence::TriggerFromTheEnum(AttackAnimType type) {
    switch (type) {
        // None still yields a trigger, "Idle"; it is not the empty result.
        case AttackAnimType::None:
            return "Idle";
        case AttackAnimType::Attack1:
            return "HitFront";
        case AttackAnimType::Attack2:
            return "HitFromLeft";
        case AttackAnimType::Attack3:
            return "HitFromRight";
    }
    // The cases cover every enumerator, so this is reached only by a number outside 0 to 3 cast to
    // the type.
    return std::nullopt;
}

ENGINE_REGISTER_ENUM(EnemyAiAttackSequence::AttackAnimType,
                     {"None", EnemyAiAttackSequence::AttackAnimType::None},
                     {"Attack1", EnemyAiAttackSequence::AttackAnimType::Attack1},
                     {"Attack2", EnemyAiAttackSequence::AttackAnimType::Attack2},
                     {"Attack3", EnemyAiAttackSequence::AttackAnimType::Attack3});

// The entry record shares its short name with the component below; it is registered first and
// renamed in this same file, so the component keeps the plain name whatever the start-up order.
ENGINE_REGISTER_RECORD(EnemyAiAttackSequence::AttackSeqUnit)
    .Name("EnemyAiAttackSequence.AttackSeqUnit")
    .Field("delayBefore", &EnemyAiAttackSequence::AttackSeqUnit::delayBefore)
    .Field("attackAnimType", &EnemyAiAttackSequence::AttackSeqUnit::attackAnimType)
    .Field("delayAfter", &EnemyAiAttackSequence::AttackSeqUnit::delayAfter);

ENGINE_REGISTER_COMPONENT(EnemyAiAttackSequence, Engine::Behaviour)
    .Field("anim", &EnemyAiAttackSequence::anim)
    .Field("attackSeqUnitsList", &EnemyAiAttackSequence::attackSeqUnitsList);

ENGINE_REGISTER_COMPONENT(AttackSeqUnit, Engine::Behaviour)
    .Field("unitIndex", &AttackSeqUnit::unitIndex)
    .Operation("SeqHappen", &AttackSeqUnit::SeqHappen);

// unitIndex and SeqHappen are listed once, on the base. SeqHappen is virtual, so a call through
// the base's member pointer reaches the override of the actual step.
ENGINE_REGISTER_COMPONENT(AttackSeqAnim, AttackSeqUnit).Field("anim", &AttackSeqAnim::anim);

ENGINE_REGISTER_COMPONENT(AttackSeqDelay, AttackSeqUnit).Field("delay", &AttackSeqDelay::delay);
