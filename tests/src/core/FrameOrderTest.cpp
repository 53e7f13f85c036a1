/*
 * Checks the table that fixes the order of services within a frame: the registrations of the
 * linked engine must match it one to one, and the sorting must follow positions and refuse a
 * shared one.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace {

using Engine::kFrameOrder;
using Engine::detail::ServiceRegistration;

// This program links the whole engine, so every service is registered here.
TEST(FrameOrder, EveryServiceHasAPlaceOfItsOwnAndEveryPlaceAService) {
    std::map<int, std::string> taken;
    for (const ServiceRegistration& r : Engine::detail::ServiceRegistrations()) {
        const std::string name(r.name);
        SCOPED_TRACE(name);
        // A negative position would index before the table on the next line, so the test stops
        // here.
        ASSERT_GE(r.position, 0);
        EXPECT_EQ(kFrameOrder[r.position], r.name);
        auto [at, fresh] = taken.emplace(r.position, name);
        EXPECT_TRUE(fresh) << name << " and " << at->second << " share a place";
    }
    for (int i = 0; i < static_cast<int>(std::size(kFrameOrder)); ++i)
        EXPECT_TRUE(taken.count(i)) << kFrameOrder[i] << " names no service";
}

TEST(FrameOrder, PhasesRunServicesByTheirPlaceAndRefuseTwoInOne) {
    auto reg = [](const char* name, int position) {
        return ServiceRegistration{typeid(void), name, position, nullptr};
    };
    // The result holds indices into the input, lowest position first: A at 1, B at 4 and C at 7
    // are entries 1, 2 and 0.
    EXPECT_EQ(Engine::detail::ServiceOrder({reg("C", 7), reg("A", 1), reg("B", 4)}),
              (std::vector<size_t>{1, 2, 0}));
    try {
        Engine::detail::ServiceOrder({reg("A", 1), reg("B", 4), reg("C", 4)});
        FAIL() << "two services in one place";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "B and C take one place in the frame order");
    }
}

}  // namespace
