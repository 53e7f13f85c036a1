#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// An upright capsule moved by code: Move sweeps it through the world and slides it along what it
// meets, without being pushed by the simulation. Gravity is the caller's business (add it to
// the motion). Other bodies collide with it as with a static shape; it is found by ray casts and
// overlaps and enters triggers.
class CharacterController : public CenteredCollider {
public:
    CharacterController() { controller_ = true; }

    float Height() const { return height_; }
    void SetHeight(float height);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Surfaces steeper than this (degrees) count as walls: the capsule does not climb them.
    float SlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    // Gap kept between the capsule and what it touches.
    float SkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width) { skinWidth_ = width; }
    // Motions shorter than this are ignored.
    float MinMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d; }

    // Moves by `motion` (world units), sliding along obstacles; returns where it was blocked.
    CollisionFlags Move(Vector3 motion);
    // Touched the ground during the last Move.
    bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags Flags() const { return flags_; }
    // Distance covered by the last Move divided by the frame's delta time.
    Vector3 Velocity() const { return velocity_; }

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    float Volume(Vector3 scale) const override;

private:
    float height_ = 2;
    float radius_ = 0.5f;
    float slopeLimit_ = 45;
    float skinWidth_ = 0.02f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace Engine
