#include <gtest/gtest.h>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

// What one run sets up ends with it: a later application in the same process is not seeded by
// an earlier run's --seed.
TEST(Session, ASeedGivenToOneRunDoesNotSeedLaterApplications) {
    Engine::Testing::TempDir data;
    SessionOptions o;
    o.headless = true;
    o.frames = 2;
    o.dataDir = data.Path().string();
    o.seed = 777;
    ASSERT_EQ(RunSession(o), 0);

    Engine::Random::InitState(777);
    const float seeded = Engine::Random::Value();
    Engine::Random::InitState(1);
    Engine::ApplicationOptions ao;
    ao.inMemoryStores = true;
    Engine::Application app(ao);
    app.CreateScene("Later");
    EXPECT_NE(Engine::Random::Value(), seeded);
}

}  // namespace
}  // namespace Game
