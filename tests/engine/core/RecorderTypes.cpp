/*
 * Registers the shared test components, enum, record and asset by name, so that scene and asset
 * JSON can create them and set their members. Registration happens through the macros at file
 * scope, with no call from a test.
 */
#include "engine/data/Register.h"
#include "tests/engine/core/Recorder.h"
#include "tests/engine/core/TestComponents.h"

using namespace Engine;
using namespace Engine::Testing;

ENGINE_REGISTER_COMPONENT(Engine::Testing::Recorder, Engine::Behaviour)
    .Field("label", &Recorder::label)
    .Field("order", &Recorder::order);
ENGINE_REGISTER_ENUM(Engine::Testing::Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry});
ENGINE_REGISTER_RECORD(Engine::Testing::Range).Field("min", &Range::min).Field("max", &Range::max);
// Linker's bumps counter is left out, so data cannot set it. Bump and Add are registered as
// operations, which lets an EventList call them by name.
ENGINE_REGISTER_COMPONENT(Engine::Testing::Linker, Engine::Behaviour)
    .Field("target", &Linker::target)
    .Field("peer", &Linker::peer)
    .Field("speed", &Linker::speed)
    .Field("count", &Linker::count)
    .Field("title", &Linker::title)
    .Field("offset", &Linker::offset)
    .Field("turn", &Linker::turn)
    .Field("tint", &Linker::tint)
    .Field("mood", &Linker::mood)
    .Field("ranges", &Linker::ranges)
    .Field("list", &Linker::list)
    .Field("onFire", &Linker::onFire)
    .Operation("Bump", &Linker::Bump)
    .Operation("Add", &Linker::Add);
ENGINE_REGISTER_ASSET(Engine::Testing::TestSettings, Engine::Asset)
    .Field("speed", &TestSettings::speed)
    .Field("other", &TestSettings::other);
