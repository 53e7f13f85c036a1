#pragma once
#include <string>

#include "engine/core/Service.h"

namespace Engine {

// The publisher's services as the game calls them. Events go to the application's local
// analytics log.
class Quelvane : public Service {
public:
    explicit Quelvane(Application& app) : app_(app) {}

    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

    // The running application's facade; throws when no application is running.
    static Quelvane& Instance();

    void TrackProgressionEvent(ProgressionStatus status, const std::string& progression01, int score = 0);
    void TrackDesignEvent(const std::string& eventName, float eventValue);

private:
    Application& app_;
};

}  // namespace Engine
