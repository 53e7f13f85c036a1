#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"

class EnemyFightSystem;
class RandomAnimAttackPlayer;

// Warns of each of the opponent's attacks before it can reach: the tip of its thumb glows, a mark
// lights up above its nail and a sound plays, `leadTime` seconds before the strike can first
// reach. A level sets the warning; the attacks' timings come from their clips.
class AttackTell : public Engine::Behaviour {
public:
    // Per attack (down, left, right, circle), in the clip's own seconds from the attack's start:
    // when the strike can first reach the player's thumb, and when it has come down on it.
    std::vector<float> attackReach;
    std::vector<float> attackDown;
    // The way out of each attack: -1 steer left, 1 steer right, 0 either way.
    std::vector<int> awayFromAttack;
    // Seconds from the cue to the first moment each strike can reach.
    std::vector<float> leadTimes;
    Engine::Color cueColor{1, 0.85f, 0.1f, 1};
    // Shown above the opponent's nail while the cue is on.
    Engine::Ref<Engine::SceneObject> mark;
    Engine::Vector3 markOffset{0, 0.35f, 0};
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::AudioClip> cueSound;

    // What a player has been shown of the attack under way.
    struct Attack {
        int index = -1;
        int away = 0;
        float cueAt = -1;    // game time of the cue
        float reachAt = -1;  // first moment the strike can reach
        float downAt = -1;   // the moment it has come down
        float lead = 0;      // seconds from cue to reach
    };
    const Attack& Current() const { return current_; }
    // The cue of the attack under way is on screen.
    bool Cued() const { return cued_; }

    Engine::Event<int> CueShown;
    Engine::Event<int> StrikeDown;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnAttack(int index);
    void ShowCue();
    void Glow(float amount);
    void Cancel();

    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Ref<RandomAnimAttackPlayer> opponent_;
    Engine::Subscription attackPlayed_;
    Attack current_;
    bool pending_ = false;
    bool cued_ = false;
    bool down_ = false;
    std::vector<Engine::Ref<Engine::MeshRenderer>> tip_;
    std::vector<Engine::Color> tipColors_;
};
