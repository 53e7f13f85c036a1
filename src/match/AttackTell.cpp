/*
 * Turns every attack the opponent starts into a timed warning. OnAttack, reached through the
 * AttackPlayed subscription, fixes the cue, reach and down moments in game time; Update then
 * compares the clock with them each frame and leads the attack from waiting to cued to down, a
 * progress kept in three flags. CueShown and StrikeDown go out at those changes with the attack's
 * index. A new attack, a contact or the end of the fight ends the sequence early through Cancel,
 * which also gives the thumb its own colours back.
 */
#include "src/match/AttackTell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "src/match/EnemyFightSystem.h"
#include "src/match/RandomAnimAttackPlayer.h"
#include "src/utilities/AppOf.h"

namespace {
const std::array<const char*, 4> kAttackNames{"DownAttack", "LeftAttack", "RightAttack", "CircleAttack"};

// The timing lists are filled per level and may be shorter than the number of attacks, so a
// missing entry reads as 0. An attack without a reach time thus gets no lead and is cued the
// moment it starts.
float At(const std::vector<float>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0.0f;
}
}  // namespace

// The tip's renderers are gathered once, here. Without a nail the list stays empty, and the
// warning is left with its mark and sound.
void AttackTell::Start() {
    referee_ = GetScene().FindFirst<EnemyFightSystem>();
    opponent_ = GetScene().FindFirst<RandomAnimAttackPlayer>();
    if (RandomAnimAttackPlayer* opponent = opponent_.Get())
        attackPlayed_ = opponent->AttackPlayed.Connect([this](int index) { OnAttack(index); });
    // The glow goes on the tip of the opponent's thumb: the bone that carries its nail.
    if (EnemyFightSystem* referee = referee_.Get())
        if (Engine::SceneObject* nail = referee->enemyNail.Get())
            if (Engine::SceneObject* bone = nail->ParentObject())
                for (Engine::MeshRenderer* r : bone->GetComponentsInChildren<Engine::MeshRenderer>(true))
                    tip_.emplace_back(r);
    if (Engine::SceneObject* m = mark.Get()) m->SetActive(false);
}

// Dropping the subscription keeps the opponent's event from calling into a destroyed component.
void AttackTell::OnDestroy() { attackPlayed_.Reset(); }

void AttackTell::OnAttack(int index) {
    // This has to come first: if the last cue is still glowing, ShowCue would otherwise save the
    // glow as the tip's own colour and later restore to that.
    Cancel();
    const float now = Zub::Utilities::AppOf(*this).Time();
    float speed = 1;
    // The lists hold clip seconds, so they are divided by the hand's playback speed: a reach of
    // 0.8 at speed 2 comes after 0.4 seconds. A speed of zero or below counts as 1, which keeps
    // the division valid.
    if (RandomAnimAttackPlayer* opponent = opponent_.Get())
        if (Engine::Animator* hand = opponent->EnemyHandAnim.Get())
            speed = hand->Speed() > 0 ? hand->Speed() : 1;
    const float reach = At(attackReach, index) / speed;
    current_ = Attack{};
    current_.index = index;
    current_.away = index >= 0 && index < static_cast<int>(awayFromAttack.size())
                        ? awayFromAttack[static_cast<size_t>(index)]
                        : 0;
    // A strike that comes sooner than its warning is announced at once, with the lead it has.
    current_.lead = std::min(At(leadTimes, index), reach);
    // With now = 10, a reach of 0.8 and a lead of 0.5, the strike reaches at 10.8 and the cue
    // comes at 10.3. With a reach of only 0.3 the lead has been cut to 0.3, and the cue falls at
    // 10, which is now.
    current_.reachAt = now + reach;
    current_.cueAt = current_.reachAt - current_.lead;
    current_.downAt = now + At(attackDown, index) / speed;
    pending_ = true;
    down_ = false;
    if (current_.cueAt <= now) ShowCue();
}

void AttackTell::ShowCue() {
    pending_ = false;
    cued_ = true;
    // The colours are taken at every cue, before the first Glow changes them. A renderer that is
    // gone still gets an entry, so that both lists keep matching indices.
    tipColors_.clear();
    for (auto& r : tip_) tipColors_.push_back(r ? r->color : Engine::Color{});
    if (Engine::SceneObject* m = mark.Get()) m->SetActive(true);
    if (Engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(cueSound.Get());
    // The clamp only guards the name lookup; CueShown below still passes the index as it came. The
    // lead is rounded to milliseconds, 0.41267 becoming 0.413.
    Zub::Utilities::AppOf(*this).Report(
        "tell", {{"attack", kAttackNames[static_cast<size_t>(std::clamp(current_.index, 0, 3))]},
                 {"leadTime", std::round(current_.lead * 1000) / 1000}});
    CueShown.Invoke(current_.index);
}

// Blends from the saved colour, not the current one, so repeated calls do not add up: 0 gives the
// saved colour back, 1 the full cue colour. Alpha stays as saved. Before the first cue there are
// no saved colours and nothing is touched.
void AttackTell::Glow(float amount) {
    for (size_t i = 0; i < tip_.size() && i < tipColors_.size(); ++i)
        if (Engine::MeshRenderer* r = tip_[i].Get()) {
            const Engine::Color& from = tipColors_[i];
            r->color = {from.r + (cueColor.r - from.r) * amount, from.g + (cueColor.g - from.g) * amount,
                        from.b + (cueColor.b - from.b) * amount, from.a};
        }
}

// The cue goes off once the strike has come down, or when the attack is cut short.
void AttackTell::Cancel() {
    // Only a running cue is undone; at other times the saved colours may be old, and writing them
    // would overwrite a colour set since.
    if (cued_) Glow(0);
    if (Engine::SceneObject* m = mark.Get()) m->SetActive(false);
    pending_ = cued_ = down_ = false;
}

void AttackTell::Update() {
    if (!pending_ && !cued_ && !down_) return;
    EnemyFightSystem* referee = referee_.Get();
    // A contact or the end of the round stops the attack, and with it its warning.
    if (referee && (referee->interacting || referee->fightEnd)) {
        Cancel();
        return;
    }
    const float now = Zub::Utilities::AppOf(*this).Time();
    if (pending_ && now >= current_.cueAt) ShowCue();
    if (cued_) {
        // A pulse that a glance catches: full on at the cue, beating four times a second.
        const float since = now - current_.cueAt;
        // The cosine starts at 1, so the glow begins at 1.0 and then swings between 0.3 and 1.0,
        // never fading out fully while the cue is on.
        Glow(0.65f + 0.35f * std::cos(since * 25.0f));
        if (referee)
            if (Engine::SceneObject* nail = referee->enemyNail.Get())
                if (Engine::SceneObject* m = mark.Get())
                    m->GetTransform().SetPosition(nail->GetTransform().Position() + markOffset);
    }
    // Tested after the cue, so a long frame that passes both moments still sends CueShown before
    // StrikeDown.
    if (!down_ && (pending_ || cued_) && now >= current_.downAt) {
        Glow(0);
        if (Engine::SceneObject* m = mark.Get()) m->SetActive(false);
        cued_ = false;
        down_ = true;
        StrikeDown.Invoke(current_.index);
    } else if (down_ && now >= current_.downAt + 1.0f) {
        // One second after the strike the last flag drops, and Update returns at its first line
        // until the next attack.
        down_ = false;
    }
}

ENGINE_REGISTER_COMPONENT(AttackTell, Engine::Behaviour)
    .Field("attackReach", &AttackTell::attackReach)
    .Field("attackDown", &AttackTell::attackDown)
    .Field("awayFromAttack", &AttackTell::awayFromAttack)
    .Field("leadTimes", &AttackTell::leadTimes)
    .Field("cueColor", &AttackTell::cueColor)
    .Field("mark", &AttackTell::mark)
    .Field("markOffset", &AttackTell::markOffset)
    .Field("audioSource", &AttackTell::audioSource)
    .Field("cueSound", &AttackTell::cueSound);
