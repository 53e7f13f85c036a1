/*
 * Drives EmotionChanger frame by frame and checks the two face weights, the blend shapes they are
 * written to and the emoji that a change of expression spawns. The fixture builds a player face
 * and an enemy face from the same parts, so that one can be set against the other. A call to
 * Angry, Sad or Neutral sets the emotion and deals with the emoji at once, while the weights move
 * only in the frames run afterwards. A mask has to be found in one frame before a later frame can
 * blend on it, and the order of calls in the tests follows from that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/BlendShapeMesh.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "src/match/EmotionChanger.h"
#include "tests/support/EngineTest.h"

namespace {

using Emotion = EmotionChanger::Emotion;

class Faces : public Engine::Testing::EngineTest {
protected:
    // The seed fixes the random emoji picks, so a run repeats. The zero-length frame uses up the
    // mask lookup; without it the first timed frame of a test would find the mask and leave the
    // weights at 0.
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Random::InitState(77);
        player = MakeFace("Player", true);
        enemy = MakeFace("Enemy", false);
        Frame(0);  // Start: the masks are looked up
    }
    EmotionChanger* MakeFace(const std::string& name, bool isPlayer) {
        auto* face = Make(name + "Face")->AddComponent<EmotionChanger>();
        face->isPlayer = isPlayer;
        face->maskSocket = &Make(name + "MaskSocket")->GetTransform();
        AddMask(*face, 3);
        face->emojiSocket = &Make(name + "EmojiSocket")->GetTransform();
        face->aboveEnemyEmojis = {Template("Grin"), Template("Smirk")};
        face->underEnemyEmojis = {Template("Tear")};
        return face;
    }
    // Hangs the mask under the socket, which is where Mask() reads it. With three shapes the
    // indices run from 0 to 2, and index 1 belongs to no expression.
    Engine::BlendShapeMesh* AddMask(EmotionChanger& face, int shapes) {
        auto* mask = Make("Mask", &face.maskSocket->GameObject())->AddComponent<Engine::BlendShapeMesh>();
        for (int i = 0; i < shapes; ++i) mask->blendShapes.push_back("shape" + std::to_string(i));
        return mask;
    }
    // The raised position shows up again in the spawned emoji: (0, 2, 0) plus an offset of (1, 0,
    // -1) gives the expected (1, 2, -1).
    Engine::Object* Template(const std::string& name) {
        Engine::SceneObject* t = Make(name);
        t->GetTransform().SetLocalPosition({0, 2, 0});
        return t;
    }
    // Takes the first child unchecked, so the socket must hold a mask, and an old one has to be
    // gone before a new one is reached.
    static Engine::BlendShapeMesh& Mask(EmotionChanger& face) {
        return *face.maskSocket->GetChild(0)->GameObject().GetComponent<Engine::BlendShapeMesh>();
    }
    static std::vector<std::string> Emojis(EmotionChanger& face) {
        std::vector<std::string> names;
        for (auto* child : face.emojiSocket->Children()) names.push_back(child->GameObject().Name());
        return names;
    }

    EmotionChanger* player = nullptr;
    EmotionChanger* enemy = nullptr;
};

// A frame covers speed * dt of the remaining distance, held between 0 and 1. From 0 towards 100
// that is 3 * 0.125 = 0.375, so 37.5; speed 10 gives 1.25, cut to 1, so 100; speed -4 gives -0.5,
// raised to 0.
TEST_F(Faces, BlendTowardsTheExpressionAtTheClampedRate) {
    struct Case {
        const char* name;
        float speed;
        float dt;
        float angryAfterOneFrame;
    };
    const std::vector<Case> cases = {
        {"default speed", 3, 0.125f, 37.5f},
        {"a fast face is clamped to the target, never past it", 10, 0.125f, 100},
        {"a still face does not move", 0, 0.125f, 0},
        {"a negative speed is clamped to standing still", -4, 0.125f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The face stays Angry from one case to the next, so putting back the weights is enough to
        // start the blend from 0 again.
        player->angry = 0;
        player->sad = 0;
        player->emotionChangeSpeed = c.speed;
        player->Angry();
        Frame(c.dt);
        EXPECT_FLOAT_EQ(player->angry, c.angryAfterOneFrame);
        EXPECT_FLOAT_EQ(player->sad, 0);
        EXPECT_FLOAT_EQ(Mask(*player).GetBlendShapeWeight(EmotionChanger::kAngryShape), c.angryAfterOneFrame);
        EXPECT_FLOAT_EQ(Mask(*player).GetBlendShapeWeight(1), 0) << "only shapes 0 and 2 are faces";
    }
}

TEST_F(Faces, DefaultSpeedIsAlmostThereAfterOneSecondAndSwitchesSmoothly) {
    enemy->Angry();
    // A frame covers 3 / 60 = 0.05 of the distance, so 60 frames reach 100 * (1 - 0.95^60), about
    // 95.4.
    Frames(60, 1.0f / 60);
    EXPECT_GT(enemy->angry, 95);
    EXPECT_LT(enemy->angry, 96);

    enemy->Sad();
    // This one frame takes angry from about 95.4 to 90.6 and sad from 0 to 5.
    Frame(1.0f / 60);
    EXPECT_LT(enemy->angry, 95) << "the angry face fades";
    EXPECT_GT(enemy->angry, 80) << "not at once";
    EXPECT_GT(enemy->sad, 0);
    EXPECT_LT(enemy->sad, 10);
    EXPECT_FLOAT_EQ(Mask(*enemy).GetBlendShapeWeight(EmotionChanger::kSadShape), enemy->sad);

    enemy->Neutral();
    Frames(300, 1.0f / 60);
    EXPECT_NEAR(enemy->angry, 0, 1e-3);
    EXPECT_NEAR(enemy->sad, 0, 1e-3);
}

TEST_F(Faces, OnlyThePlayerPopsOneEmojiPerChangeOfExpression) {
    player->Angry();
    ASSERT_EQ(player->emojiSocket->ChildCount(), 1);
    // The name can't tell a kept emoji from a new one, since a second pick could be Grin again;
    // the instance id can.
    const uint64_t spawned = player->emojiSocket->GetChild(0)->GameObject().InstanceId();
    player->Angry();
    const auto first = Emojis(*player);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(player->emojiSocket->GetChild(0)->GameObject().InstanceId(), spawned) << "no second spawn";
    EXPECT_TRUE(first[0] == "Grin" || first[0] == "Smirk") << first[0];
    EXPECT_EQ(player->emojiSocket->GetChild(0)->LocalPosition(), Engine::Vector3(1, 2, -1))
        << "template + offset";

    player->Neutral();
    EXPECT_EQ(player->emojiSocket->GetChild(0)->GameObject().InstanceId(), spawned)
        << "relaxing keeps the emoji";
    player->Sad();
    EXPECT_EQ(Emojis(*player), std::vector<std::string>{"Tear"}) << "replaced, not stacked";
    player->Angry();
    EXPECT_EQ(Emojis(*player).size(), 1u);

    enemy->Angry();
    enemy->Sad();
    EXPECT_TRUE(Emojis(*enemy).empty());
    EXPECT_EQ(enemy->emotion, Emotion::Sad);
}

TEST_F(Faces, BothAngryEmojisComeUp) {
    std::vector<std::string> seen;
    // The Sad in between makes the next Angry a change of expression and so a fresh pick. Forty
    // picks make it very unlikely that one of two templates is missing.
    for (int i = 0; i < 40; ++i) {
        player->Neutral();
        player->Sad();
        player->Angry();
        seen.push_back(Emojis(*player).at(0));
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Grin"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Smirk"), seen.end());
}

TEST_F(Faces, AnEmptyEmojiListOrMissingSocketSpawnsNothing) {
    player->underEnemyEmojis.clear();
    player->Sad();
    EXPECT_TRUE(Emojis(*player).empty());
    EXPECT_EQ(player->emotion, Emotion::Sad);
    // Emojis() reads through this pointer, so from here on only the emotion can be checked.
    player->emojiSocket = nullptr;
    player->Angry();
    EXPECT_EQ(player->emotion, Emotion::Angry);
}

TEST_F(Faces, AReplacedMaskIsLookedUpInAFrameOfItsOwn) {
    player->Angry();
    Frame(0.125f);
    ASSERT_FLOAT_EQ(player->angry, 37.5f);

    // The skin changer swaps the mask.
    Engine::DestroyImmediate(&Mask(*player).GameObject());
    Engine::BlendShapeMesh* fresh = AddMask(*player, 3);
    Frame(0.125f);
    EXPECT_EQ(player->maskMeshRenderer.Get(), fresh);
    EXPECT_FLOAT_EQ(player->angry, 37.5f) << "the lookup frame blends nothing";
    EXPECT_FLOAT_EQ(fresh->GetBlendShapeWeight(0), 0);

    Frame(0.125f);
    EXPECT_FLOAT_EQ(player->angry, 37.5f + 62.5f * 0.375f) << "blending goes on from the weights reached";
    EXPECT_FLOAT_EQ(fresh->GetBlendShapeWeight(0), player->angry);
}

// With one shape only index 0 exists, so the sad index 2 is out of range. The lookup frame comes
// before Angry(), which leaves the next frame to give the full 37.5.
TEST_F(Faces, AMaskWithoutTheSadShapeStillShowsTheAngryOne) {
    Engine::DestroyImmediate(&Mask(*player).GameObject());
    Engine::BlendShapeMesh* small = AddMask(*player, 1);
    Frame(0.125f);  // lookup
    player->Angry();
    Frame(0.125f);
    EXPECT_FLOAT_EQ(small->GetBlendShapeWeight(0), 37.5f);
}

}  // namespace
