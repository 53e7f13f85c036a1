/*
 * Reads the Android API level once per application and keeps the outcome, be it a number or the
 * exception that the read raised.
 */
#include "src/effects/AndroidHelper.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "engine/platform/PlatformClasses.h"

namespace Zub {

namespace {
// Read once per run: a new launch reads again.
struct PlatformVersion {
    std::optional<int> apiLevel;
    std::exception_ptr readError;
    bool read = false;
};
}  // namespace

int AndroidHelper::ApiLevel() {
    auto& [apiLevel, readError, read] = Engine::Application::Current().Local<PlatformVersion>();
    if (!read) {
        // Set before the attempt, so a failed read counts as done too: later calls rethrow the
        // stored exception instead of reading and logging again.
        read = true;
        try {
            const std::optional<int> v =
                Engine::PlatformClasses::ReadStaticInt("android.os.Build$VERSION", "SDK_INT");
            // A missing value becomes the default level, then the result is held within 1 to 100:
            // 0 gives 1 and 120 gives 100.
            apiLevel = std::clamp(v.value_or(DefaultAndroidApiLevel), 1, 100);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "AndroidHelper: cannot read the platform version: %s\n", e.what());
            readError = std::current_exception();
        } catch (...) {
            std::fprintf(stderr, "AndroidHelper: cannot read the platform version\n");
            readError = std::current_exception();
        }
    }
    if (readError) std::rethrow_exception(readError);
    // Holds a value here, since a read that failed has already rethrown above.
    return *apiLevel;
}

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::AndroidHelper, Zub::Core::SmartScript);
