#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

// Scripted attack sequences, kept as level data for the opponent; nothing plays them yet.
class EnemyAiAttackSequence : public Engine::Behaviour {
public:
    enum class AttackAnimType { None = 0, Attack1 = 1, Attack2 = 2, Attack3 = 3 };

    struct AttackSeqUnit {
        float delayBefore = 0;
        AttackAnimType attackAnimType = AttackAnimType::None;
        float delayAfter = 0;
    };

    Engine::Ref<Engine::Animator> anim;
    std::vector<AttackSeqUnit> attackSeqUnitsList;

    // The animation trigger of a type; none for a value outside the enumeration.
    static std::optional<std::string> TriggerFromTheEnum(AttackAnimType type);
};

// One step of a sequence built from components.
class AttackSeqUnit : public Engine::Behaviour {
public:
    int unitIndex = -1;
    virtual void SeqHappen() {}
};

class AttackSeqAnim : public AttackSeqUnit {
public:
    Engine::Ref<Engine::Animator> anim;
    void SeqHappen() override {}
};

class AttackSeqDelay : public AttackSeqUnit {
public:
    float delay = 0;
    void SeqHappen() override {}
};
