#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Registry.h"

namespace Engine::Testing {

// The text of the load error that `load` throws, for tables of bad data that compare it with
// what each row expects; a failure of the calling test when it loads after all.
template <class Load>
std::string LoadErrorOf(Load&& load) {
    try {
        load();
    } catch (const LoadError& e) {
        return e.what();
    }
    ADD_FAILURE() << "loaded";
    return {};
}

}  // namespace Engine::Testing
