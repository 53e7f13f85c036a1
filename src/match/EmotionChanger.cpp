/*
 * Eases a mask's angry and sad blend shapes towards the current emotion and, for the player, puts
 * up an emoji when the mood turns. Angry, Sad and Neutral only set the goal; Update moves the two
 * weights a little each frame and ShowWeights writes them to the mesh. The mesh is searched for
 * under maskSocket at the start and again whenever the reference is empty.
 */
#include "src/match/EmotionChanger.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/TransformSugar.h"

// The emotion is tested before it is set, so repeated calls while already angry add no further
// emoji. After a Neutral in between, the next call spawns one again.
void EmotionChanger::Angry() {
    if (isPlayer && emotion != Emotion::Angry) SpawnEmoji(aboveEnemyEmojis);
    emotion = Emotion::Angry;
}

void EmotionChanger::Sad() {
    if (isPlayer && emotion != Emotion::Sad) SpawnEmoji(underEnemyEmojis);
    emotion = Emotion::Sad;
}

// The last emoji stays up: relaxing is not worth a new one.
void EmotionChanger::Neutral() { emotion = Emotion::Neutral; }

// Unlike Neutral, this drops the weights to 0 at once instead of easing them, and takes the emoji
// down too.
void EmotionChanger::ResetFace() {
    emotion = Emotion::Neutral;
    angry = 0;
    sad = 0;
    ShowWeights();
    if (Engine::Transform* socket = emojiSocket.Get()) Zub::Utilities::TransformSugar::ClearChildren(*socket);
}

// Without a socket, or with no mesh below it, the reference stays empty and Update searches again
// on the next frame.
void EmotionChanger::AssignMaskMeshRenderer() {
    Engine::Transform* socket = maskSocket.Get();
    maskMeshRenderer = socket ? Engine::BlendShapeMesh::FindInChildren(*socket) : nullptr;
}

void EmotionChanger::Start() { AssignMaskMeshRenderer(); }

void EmotionChanger::Update() {
    // The skin changer may have swapped the mask; the new one is picked up and blended from the
    // next frame on, starting from the weights reached so far.
    if (!maskMeshRenderer) {
        AssignMaskMeshRenderer();
        return;
    }
    // The share of the remaining distance covered this frame. At 0.02 seconds and a speed of 5 it
    // is 0.1, so angry goes from 0 to 10, then 19, slowing as it nears 100. The cap at 1 keeps a
    // long frame from overshooting the goal.
    const float k = std::clamp(Zub::Utilities::AppOf(*this).DeltaTime() * emotionChangeSpeed, 0.0f, 1.0f);
    angry += ((emotion == Emotion::Angry ? 100.0f : 0.0f) - angry) * k;
    sad += ((emotion == Emotion::Sad ? 100.0f : 0.0f) - sad) * k;
    ShowWeights();
}

// The weights live in this component, not in the mesh, so they survive while no mask is there and
// carry over to the next one.
void EmotionChanger::ShowWeights() {
    Engine::BlendShapeMesh* mesh = maskMeshRenderer.Get();
    if (!mesh) return;
    // A mask modelled with fewer shapes just does not show the missing face.
    if (mesh->BlendShapeCount() > kAngryShape) mesh->SetBlendShapeWeight(kAngryShape, angry);
    if (mesh->BlendShapeCount() > kSadShape) mesh->SetBlendShapeWeight(kSadShape, sad);
}

void EmotionChanger::SpawnEmoji(const std::vector<Engine::Ref<Engine::Object>>& choices) {
    Engine::Transform* socket = emojiSocket.Get();
    if (!socket) return;
    // One emoji at a time: the new one replaces whatever is up.
    Zub::Utilities::TransformSugar::ClearChildren(*socket);
    // Checked after the clearing, so an empty list still removes the old emoji.
    if (choices.empty()) return;
    Engine::Object* templ =
        choices[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(choices.size())))].Get();
    // An unset entry in the list can be drawn as well; the socket then stays empty until the next
    // change of mood.
    if (!templ) return;
    Engine::SceneObject* emoji = Engine::Instantiate(*templ, socket);
    Engine::Transform& t = emoji->GetTransform();
    // The offset is added to the template's own local position: a template at height 1 with an
    // offset of 0.5 ends at 1.5 above the socket's origin.
    t.SetLocalPosition(t.LocalPosition() + emojiSpawnOffset);
}

ENGINE_REGISTER_ENUM(EmotionChanger::Emotion, {"Neutral", EmotionChanger::Emotion::Neutral},
                     {"Angry", EmotionChanger::Emotion::Angry}, {"Sad", EmotionChanger::Emotion::Sad});

ENGINE_REGISTER_COMPONENT(EmotionChanger, Engine::Behaviour)
    .Field("emotion", &EmotionChanger::emotion)
    .Field("emotionChangeSpeed", &EmotionChanger::emotionChangeSpeed)
    .Field("maskSocket", &EmotionChanger::maskSocket)
    .Field("maskMeshRenderer", &EmotionChanger::maskMeshRenderer)
    .Field("angry", &EmotionChanger::angry)
    .Field("sad", &EmotionChanger::sad)
    .Field("isPlayer", &EmotionChanger::isPlayer)
    .Field("emojiSocket", &EmotionChanger::emojiSocket)
    .Field("emojiSpawnOffset", &EmotionChanger::emojiSpawnOffset)
    .Field("underEnemyEmojis", &EmotionChanger::underEnemyEmojis)
    .Field("aboveEnemyEmojis", &EmotionChanger::aboveEnemyEmojis)
    .Operation("Angry", &EmotionChanger::Angry)
    .Operation("Sad", &EmotionChanger::Sad)
    .Operation("Neutral", &EmotionChanger::Neutral)
    .Operation("ResetFace", &EmotionChanger::ResetFace)
    .Operation("AssignMaskMeshRenderer", &EmotionChanger::AssignMaskMeshRenderer);
