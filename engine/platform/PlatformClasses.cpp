#include "engine/platform/PlatformClasses.h"

#include "engine/core/Application.h"

namespace Engine::PlatformClasses {

namespace {
// The reader one application was given; the next starts with the desktop's.
class Bridge : public Service {
public:
    explicit Bridge(Application&) {}
    StaticIntReader reader;
};
ENGINE_REGISTER_SERVICE(Bridge);
}  // namespace

std::optional<int> ReadStaticInt(const std::string& className, const std::string& field) {
    Application* app = Application::TryCurrent();
    if (!app) return std::nullopt;
    if (const StaticIntReader& r = app->Get<Bridge>().reader) return r(className, field);
    return std::nullopt;
}

void SetStaticIntReader(StaticIntReader reader) {
    Application::Current().Get<Bridge>().reader = std::move(reader);
}

}  // namespace Engine::PlatformClasses
