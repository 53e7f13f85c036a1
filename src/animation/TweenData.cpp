/*
 * Describes the three effect records to the data layer, tying each field name to its member. The
 * punch and shake lists name the inherited duration, amplitude and ease beside their own fields
 * instead of referring back to the TweenData list.
 */
#include "src/animation/TweenData.h"

#include "engine/data/Register.h"

using Zub::Animations::PunchData;
using Zub::Animations::ShakeData;
using Zub::Animations::TweenData;

ENGINE_REGISTER_RECORD(Zub::Animations::TweenData)
    .Field("duration", &TweenData::duration)
    .Field("amplitude", &TweenData::amplitude)
    .Field("ease", &TweenData::ease);

ENGINE_REGISTER_RECORD(Zub::Animations::PunchData)
    .Field("duration", &PunchData::duration)
    .Field("amplitude", &PunchData::amplitude)
    .Field("ease", &PunchData::ease)
    .Field("vibrato", &PunchData::vibrato)
    .Field("elasticity", &PunchData::elasticity);

// Shake has randomness where punch has elasticity; the other four names are the same in both.
ENGINE_REGISTER_RECORD(Zub::Animations::ShakeData)
    .Field("duration", &ShakeData::duration)
    .Field("amplitude", &ShakeData::amplitude)
    .Field("ease", &ShakeData::ease)
    .Field("vibrato", &ShakeData::vibrato)
    .Field("randomness", &ShakeData::randomness);
