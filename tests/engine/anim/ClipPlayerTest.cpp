/*
 * Checks how animation clips drive a scene: blend shape weights, the active flag and local
 * positions, plus cross-fades between clips. The face tests load a small scene from JSON assets
 * whose player is already running, while the fade tests start clips by hand and watch one x
 * position. Clips advance as the tests step frames, and the first frame after a start shows time
 * 0. After n frames of 0.05 s the pose is therefore the one at (n - 1) * 0.05 s, which explains
 * the expected numbers below.
 */
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace Engine::Testing {
namespace {

class FaceClip : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A curve with a single key holds its value throughout, so shape 2 reads 40 from the first
        // frame. The active curve steps instead of blending: the tip stays on at 0.45 s and is off
        // at 0.5 s.
        WriteAsset("anim/angry.json", R"({"type": "AnimationClip", "length": 1, "curves": [
            {"path": "Face", "property": "blendShape.0", "keys": [[0, 0], [1, 100]]},
            {"path": "Face", "property": "blendShape.2", "keys": [[0, 40]]},
            {"path": "Thumb/Tip", "property": "active", "keys": [[0, 1], [0.5, 0]]}]})");
        // The starting weight of 7 sits at index 1, which no curve names, so a player that wrote
        // to every shape would be noticed. The clip's paths are relative to the hand, which holds
        // the player.
        WriteAsset("scenes/Duel.json", R"({"objects": [
            {"id": "hand", "name": "Hand", "components": [{"type": "ClipPlayer", "clip": {"asset": "anim/angry.json"}}]},
            {"id": "face", "name": "Face", "parent": "hand",
             "components": [{"type": "BlendShapeMesh", "mesh": "Sphere", "weights": [0, 7, 0],
                             "blendShapes": ["Angry", "Happy", "Sad"]}]},
            {"id": "thumb", "name": "Thumb", "parent": "hand"},
            {"id": "tip", "name": "Tip", "parent": "thumb"}]})");
        WriteAsset("build.json", R"({"scenes": ["scenes/Duel.json"]})");
        // The assets above must be written before this call, and the pointers below are looked up
        // in the scene it loads.
        app->LoadSceneNow("Duel");
        hand = scene().FindObject("Hand");
        player = hand->GetComponent<ClipPlayer>();
        face = BlendShapeMesh::FindInChildren(hand->GetTransform());
        tip = hand->GetTransform().Find("Thumb/Tip");
    }
    SceneObject* hand = nullptr;
    ClipPlayer* player = nullptr;
    BlendShapeMesh* face = nullptr;
    Transform* tip = nullptr;
};

TEST_F(FaceClip, ClipDrivesBlendShapeWeightsAndTheActiveFlag) {
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(player->IsPlaying());
    Frame(0.05f);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 0);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 40);
    // Ten frames in, the clip is at 0.45 s: weight 45, with the tip's switch-off key one frame
    // away.
    Frames(9, 0.05f);
    EXPECT_NEAR(face->GetBlendShapeWeight(0), 45, 1e-3f);
    EXPECT_TRUE(tip->GameObject().ActiveSelf());
    Frame(0.05f);
    EXPECT_NEAR(face->GetBlendShapeWeight(0), 50, 1e-3f);
    EXPECT_FALSE(tip->GameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 7);  // not in the clip

    // Twelve more frames would reach 1.1 s, past the clip's length of 1 s, so it ends.
    Frames(12, 0.05f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 100);  // the last pose holds
}

TEST_F(FaceClip, AReplacedMaskMeshIsFoundAgain) {
    Frames(3, 0.05f);
    // The owning object is fetched first, because face dangles once the mesh is destroyed.
    SceneObject& faceObject = face->GameObject();
    DestroyImmediate(face);
    auto* mask = faceObject.AddComponent<BlendShapeMesh>();
    mask->blendShapes = {"Angry", "Happy", "Sad"};
    Frame(0.05f);
    // This is the fourth frame, at 0.15 s, so 15 also shows that the clip's time ran on through
    // the swap.
    EXPECT_NEAR(mask->GetBlendShapeWeight(0), 15, 1e-3f);
    EXPECT_FLOAT_EQ(mask->GetBlendShapeWeight(2), 40);
}

TEST_F(FaceClip, AClipReloadedInPlaceDrivesWhatItsNewCurvesName) {
    Frames(2, 0.05f);
    // As many curves as before, on other targets: the player's cached binding must not carry over.
    WriteAsset("anim/angry.json", R"({"type": "AnimationClip", "length": 1, "curves": [
        {"path": "Thumb/Tip", "property": "localPosition.y", "keys": [[0, 2]]},
        {"path": "Face", "property": "blendShape.2", "keys": [[0, 10]]},
        {"path": "Face", "property": "blendShape.0", "keys": [[0, 30]]}]})");
    // Play is not called again, so the next frame must pick up the new curves by itself. Matched
    // by position to the old targets, the value 2 would land on blend shape 0 instead of the tip.
    app->Assets().Reload("anim/angry.json");
    Frame(0.05f);
    EXPECT_FLOAT_EQ(tip->LocalPosition().y, 2);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 30);
    EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 10);
}

TEST(BlendShapeMesh, WeightsAreClampedAndIndicesChecked) {
    Application app;
    Scene& s = app.CreateScene();
    auto* mesh = s.CreateObject("Mask")->AddComponent<BlendShapeMesh>();
    mesh->blendShapes = {"Angry", "Neutral", "Sad"};
    mesh->SetBlendShapeWeight(0, 140);
    mesh->SetBlendShapeWeight(2, -5);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(0), 100);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(2), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Sad"), 2);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Happy"), -1);
    EXPECT_THROW(mesh->SetBlendShapeWeight(3, 10), std::out_of_range);
    EXPECT_THROW(mesh->GetBlendShapeWeight(-1), std::out_of_range);
}

class ClipFade : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // Only the first element names std::pair; the list's element type is deduced from it, and
        // the bare braces convert to it.
        for (auto [name, x] : {std::pair{"a", 0.0f}, {"b", 10.0f}, {"c", -10.0f}}) {
            PoseClip(name, {{"Thumb", "localPosition.x", x}}, 2);
            clips[name] = app->Assets().Load<AnimationClip>(std::string("anim/") + name + ".json");
        }
        player = hand->AddComponent<ClipPlayer>();
    }
    float X() const { return thumb->LocalPosition().x; }
    std::map<std::string, AnimationClip*> clips;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipFade, CrossFadeTakesExactlyTheFadeTime) {
    player->Play(clips["a"]);
    Frame(0.05f);
    player->Play(clips["b"], 0.5f);
    Frame(0.05f);
    EXPECT_NEAR(X(), 0, 1e-4f);
    EXPECT_EQ(player->CurrentClip(), clips["b"]);
    // Six frames after the start the fade is at 0.25 of 0.5 s, so x is half way from 0 to 10.
    Frames(5, 0.05f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_TRUE(player->IsFading());
    Frames(5, 0.05f);
    EXPECT_NEAR(X(), 10, 1e-4f);
    EXPECT_FALSE(player->IsFading());
    EXPECT_NEAR(player->Time(), 0.5f, 1e-4f);
}

TEST_F(ClipFade, InterruptingAFadeContinuesFromTheBlend) {
    player->Play(clips["a"]);
    Frame(0.05f);
    player->Play(clips["b"], 0.5f);
    Frames(6, 0.05f);
    ASSERT_NEAR(X(), 5, 1e-3f);
    // The new fade starts from the blended 5, not from either clip's own value, so x does not jump
    // on the next frame.
    player->Play(clips["c"], 0.5f);
    Frame(0.05f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    Frames(5, 0.05f);
    EXPECT_NEAR(X(), 0.5f * -10 + 0.5f * 5, 1e-3f);
    Frames(5, 0.05f);
    EXPECT_NEAR(X(), -10, 1e-4f);
}

TEST_F(ClipFade, PlayWithoutFadeSwitchesAtOnceAndStopHoldsThePose) {
    player->Play(clips["b"]);
    Frame();
    EXPECT_NEAR(X(), 10, 1e-5f);
    player->Stop();
    // Moved by hand after the stop, the thumb would be pulled back to 10 if the player still wrote
    // its pose.
    thumb->SetLocalPosition({3, 0, 0});
    Frames(3);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(X(), 3, 1e-5f);
}

}  // namespace
}  // namespace Engine::Testing
