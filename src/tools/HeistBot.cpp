/*
 * Steers a character along waypoints by writing synthetic touches and key presses into the
 * engine's input. Start registers the object as the input source, and Feed then advances a small
 * state machine: check for a person, check that walking is possible, play the opening swipe, then
 * walk, stand and move to the next waypoint. Progress lives in members between calls: next_ is the
 * waypoint being approached, swipeFrame_ dates the swipe, and waited_ and the last bearing belong
 * to the current stop. Detach gives the input back on disabling, destruction or takeover.
 */
#include "src/tools/HeistBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/math/Mathf.h"
#include "src/level_scripting/ViewConeTolvar.h"
#include "src/tools/HeistPlayer.h"
#include "src/utilities/AppOf.h"

namespace {
using Engine::KeyCode;
constexpr KeyCode kKeys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                             KeyCode::A,         KeyCode::D,          KeyCode::W,       KeyCode::S};
// Begin, move and end must carry the same finger id to form one touch.
constexpr std::int64_t kFinger = 7;
}  // namespace

void HeistBot::Start() {
    // A test or the app's own bot may already feed the input; they come first.
    Engine::Input& input = Zub::Utilities::AppOf(*this).GetInput();
    if (!playing || input.Source()) return;
    input.SetSource(this);
    attached_ = true;
}

// Can be called repeatedly: attached_ makes later calls do nothing. The source is cleared only
// while it is still this bot, so a source installed since then stays in place.
void HeistBot::Detach() {
    Engine::Application* app = Engine::Application::TryOf(GetScene());
    if (!attached_ || !app) return;
    Engine::Input& input = app->GetInput();
    if (input.Source() == this) input.SetSource(nullptr);
    attached_ = false;
}

void HeistBot::OnDisable() { Detach(); }
void HeistBot::OnDestroy() { Detach(); }

// The key the bot holds down shows up in the input like any other, so held_ is left out. While the
// bot holds RightArrow, pressing D still counts as a person although both lead the same way.
bool HeistBot::PersonTookOver(const Engine::Input& input) const {
    for (KeyCode k : kKeys)
        if (input.GetKey(k) && k != held_) return true;
    // The bot's own swipe holds the pointer for its few frames; any other press is a person's.
    const int frame = Zub::Utilities::AppOf(*this).FrameCount();
    // A swipe begun at frame 100 is moved at 101 and lifted at 102; frames up to 104 still count
    // as the bot's own.
    const bool ownSwipe = swipeFrame_ >= 0 && frame <= swipeFrame_ + 4;
    return !ownSwipe && (input.GetMouseButton(0) || input.TouchCount() > 0);
}

// Keeps at most one key down by releasing the old one before pressing the new. Passing None just
// releases.
void HeistBot::Hold(Engine::Input& input, KeyCode key) {
    if (key == held_) return;
    if (held_ != KeyCode::None) input.KeyUp(held_);
    if (key != KeyCode::None) input.KeyDown(key);
    held_ = key;
}

// Bearing of a point from the cone, in degrees off its forward.
static float BearingFrom(const ViewConeTolvar& cone, Engine::Vector3 p) {
    // In the cone's local space forward is +z, so atan2(x, z) gives 0 straight ahead, 45 for a
    // point at x = 1, z = 1, and close to 180 either way behind.
    const Engine::Vector3 local = cone.GetTransform().InverseTransformPoint(p);
    return std::atan2(local.x, local.z) * Engine::Mathf::Rad2Deg;
}

// Judges the stretch by whichever end lies closer to the cone's forward, and needs two calls to
// see a turn: the first after a reset only records the bearing and returns false. With safeAngle
// 55, a bearing going from 50 to 57 passes, while 60 to 57 fails because the cone is coming back.
// Without a cone there is nothing to wait for.
bool HeistBot::SafeToLeave(Engine::Vector3 from, Engine::Vector3 to) {
    ViewConeTolvar* c = cone.Get();
    if (!c) return true;
    const float a = BearingFrom(*c, from), b = BearingFrom(*c, to);
    const float nearest = std::fabs(a) < std::fabs(b) ? a : b;
    const bool turningAway = haveBearing_ && std::fabs(nearest) > std::fabs(lastBearing_);
    lastBearing_ = nearest;
    haveBearing_ = true;
    return std::fabs(nearest) >= safeAngle && turningAway;
}

void HeistBot::Feed(Engine::Input& input, int frame) {
    if (!playing) return;
    // Tested before any input is produced in this call; the held key is released first so that it
    // does not stay down once the bot has detached.
    if (PersonTookOver(input)) {
        Hold(input, KeyCode::None);
        playing = false;
        Detach();
        return;
    }
    auto& app = Zub::Utilities::AppOf(*this);
    const float dt = app.UnscaledDeltaTime() > 0 ? app.UnscaledDeltaTime() : 1.0f / 60.0f;
    Engine::SceneObject* p = player.Get();
    const auto& path = Route();
    auto* walker = p ? p->GetComponent<HeistPlayer>() : nullptr;
    if (!p || next_ >= path.size() || (walker && !walker->canMove)) {
        Hold(input, KeyCode::None);
        return;
    }
    if (app.Time() < startDelay) return;

    // The first stretch is walked with a swipe upwards, as on a phone.
    if (swipeFrame_ < 0 && next_ == 0 && frame > 0) {
        const Engine::Vector2 at{input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.3f};
        input.TouchBegin(kFinger, at);
        swipeFrame_ = frame;
        return;
    }
    if (swipeFrame_ >= 0 && frame == swipeFrame_ + 1) {
        input.TouchMove(kFinger, {input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.3f + 80});
        return;
    }
    if (swipeFrame_ >= 0 && frame == swipeFrame_ + 2) {
        input.TouchEnd(kFinger, {input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.3f + 80});
        return;
    }
    // At 60 frames a second 45 frames are 0.75 seconds, just over HeistPlayer's default swipe walk
    // of 0.7.
    if (swipeFrame_ >= 0 && frame < swipeFrame_ + 45) return;  // let the swipe's walk play out

    Engine::SceneObject* w = path[next_].Get();
    if (!w) {
        ++next_;
        return;
    }
    const Engine::Vector3 here = p->GetTransform().Position();
    const Engine::Vector3 goal = w->GetTransform().Position();
    const float dx = goal.x - here.x, dz = goal.z - here.z;
    // x is settled before z, so a leg is walked as an L: with dx = 0.5 and dz = 2 the bot goes
    // right until dx is within tolerance, then up.
    if (std::fabs(dx) > tolerance) {
        Hold(input, dx > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow);
        return;
    }
    if (std::fabs(dz) > tolerance) {
        Hold(input, dz > 0 ? KeyCode::UpArrow : KeyCode::DownArrow);
        return;
    }
    // Arrived: stand a moment, and at a cover until the cone has turned away.
    Hold(input, KeyCode::None);
    waited_ += dt;
    const float hold = next_ < holds.size() ? holds[next_] : pause;
    if (waited_ < hold) return;
    const bool cover =
        !careless && std::find(covers.begin(), covers.end(), static_cast<int>(next_)) != covers.end();
    // The last waypoint has no next stretch to judge, so a cover there is left after its hold time
    // alone.
    if (cover && next_ + 1 < path.size()) {
        Engine::SceneObject* after = path[next_ + 1].Get();
        if (after && !SafeToLeave(here, after->GetTransform().Position())) return;
    }
    ++next_;
    waited_ = 0;
    // The next cover must compare bearings of its own stretch, not one left over from here.
    haveBearing_ = false;
}

ENGINE_REGISTER_COMPONENT(HeistBot, Engine::Behaviour)
    .Field("playing", &HeistBot::playing)
    .Field("careless", &HeistBot::careless)
    .Field("player", &HeistBot::player)
    .Field("cone", &HeistBot::cone)
    .Field("route", &HeistBot::route)
    .Field("covers", &HeistBot::covers)
    .Field("holds", &HeistBot::holds)
    .Field("carelessRoute", &HeistBot::carelessRoute)
    .Field("startDelay", &HeistBot::startDelay)
    .Field("pause", &HeistBot::pause)
    .Field("safeAngle", &HeistBot::safeAngle)
    .Field("tolerance", &HeistBot::tolerance);
