/*
 * Checks that applying a level's duel settings multiplies the joint springs and dampers of the
 * opponent's thumb by the drive, and does so a single time.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/LevelDuelSettings.h"
#include "tests/support/EngineTest.h"

namespace {

class LevelDuelSettingsTest : public Engine::Testing::EngineTest {};

// The drive scales the springs of the opponent's thumb (found through the referee's boxes), once,
// however often the level's settings are applied; the player's joints are left alone.
TEST_F(LevelDuelSettingsTest, TheOpponentsDriveScalesItsThumbsSpringsOnce) {
    auto* referee = Make("Referee")->AddComponent<EnemyFightSystem>();
    // Makes a bone whose two angular drives start at spring 100 and damper 10, and returns the box
    // for the referee's list with the joint to check.
    auto joint = [&](const char* name) {
        Engine::SceneObject* bone = Make(name);
        bone->AddComponent<Engine::Rigidbody>();
        auto* box = bone->AddComponent<Engine::BoxCollider>();
        auto* j = bone->AddComponent<Engine::ConfigurableJoint>();
        Engine::JointDrive d;
        d.positionSpring = 100;
        d.positionDamper = 10;
        j->SetAngularXDrive(d);
        j->SetAngularYZDrive(d);
        return std::pair{box, j};
    };
    auto [box1, enemy1] = joint("Enemy Thumb1");
    auto [box2, enemy2] = joint("Enemy Thumb2");
    auto [playerBox, player] = joint("Player Thumb");
    // The player's box is left out; this list is what marks a joint as the opponent's.
    referee->enemyColliders = {box1, box2};

    auto* settings = Make("Level")->AddComponent<LevelDuelSettings>();
    settings->opponentDrive = 1.5f;
    settings->Apply();
    // Once gives 100 * 1.5 = 150; scaling again would give 225.
    settings->Apply();
    for (auto* j : {enemy1, enemy2}) {
        EXPECT_FLOAT_EQ(j->AngularXDrive().positionSpring, 150);
        EXPECT_FLOAT_EQ(j->AngularYZDrive().positionSpring, 150);
        EXPECT_FLOAT_EQ(j->AngularXDrive().positionDamper, 15);
    }
    EXPECT_FLOAT_EQ(player->AngularXDrive().positionSpring, 100);
}

}  // namespace
