/*
 * Turns a raw value into a curve time between the two ends of the range, which may be given in
 * either order, then scales the curve's answer.
 */
#include "src/utilities/RangeCurve.h"

#include "engine/data/Register.h"

namespace Zub::Utilities {

float RangeCurve::Compute(float value) const {
    const float min = Min();
    const float max = Max();
    float time;
    // Range (10, 20) sends 15 to time 0.5; equal ends skip the division and give 0.
    if (value < min)
        time = 0;
    else if (value > max)
        time = 1;
    else
        time = max > min ? (value - min) / (max - min) : 0;
    return curve.Evaluate(time) * factor;
}

}  // namespace Zub::Utilities

ENGINE_REGISTER_RECORD(Zub::Utilities::RangeCurve)
    .Field("factor", &Zub::Utilities::RangeCurve::factor)
    .Field("curve", &Zub::Utilities::RangeCurve::curve)
    .Field("range", &Zub::Utilities::RangeCurve::range);
