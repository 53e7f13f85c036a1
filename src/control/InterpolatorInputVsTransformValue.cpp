/*
 * Measures the input's distance to four reference points, then adds up the stances' positions
 * weighted by those distances. It takes two passes because each weight needs the sum of all the
 * distances.
 */
#include "src/control/InterpolatorInputVsTransformValue.h"

#include <array>

#include "engine/data/Register.h"

void InterpolatorInputVsTransformValue::ApplyTransformAsInput(Engine::Vector2 point) {
    Engine::Transform* target = go.Get();
    // Too few stances is bad level data: leave the object where it is rather than read past
    // the list.
    if (!target || dataSets.size() < kStances) return;
    std::array<float, kStances> distance{};
    float sum = 0;
    for (size_t i = 0; i < kStances; ++i) {
        distance[i] = Engine::Vector2::Distance(point, dataSets[i].refPoint);
        sum += distance[i];
    }
    Engine::Vector2 blended;
    for (size_t i = 0; i < kStances; ++i) {
        const Engine::Vector3& p = dataSets[i].pos;
        // Distances of 0, 1, 1 and 1 sum to 3 and give weights of 3, 2, 2 and 2, or 0.75, 0.5, 0.5
        // and 0.5 after the quarter below.
        blended += Engine::Vector2{p.x, p.y} * (sum - distance[i]);
    }
    blended *= 0.25f;
    // This is a world position, and its z is set to 0 whatever the stances hold.
    target->SetPosition({blended.x, blended.y, 0});
}

using Stance = InterpolatorInputVsTransformValue::DataSetForAStance;
ENGINE_REGISTER_RECORD(InterpolatorInputVsTransformValue::DataSetForAStance)
    .Field("pos", &Stance::pos)
    .Field("refPoint", &Stance::refPoint);

ENGINE_REGISTER_COMPONENT(InterpolatorInputVsTransformValue, Engine::Behaviour)
    .Field("input", &InterpolatorInputVsTransformValue::input)
    .Field("go", &InterpolatorInputVsTransformValue::go)
    .Field("dataSets", &InterpolatorInputVsTransformValue::dataSets)
    .Operation("ApplyTransformAsInput", Engine::Argument::Kind::None,
               [](InterpolatorInputVsTransformValue& self, const Engine::Argument&) {
                   // The operation takes no argument and uses the stored input, as Update does.
                   self.ApplyTransformAsInput(self.input);
               });
