#pragma once
#include <string>

#include "engine/core/Component.h"

// Tells the app's trace about a moment of a scripted level ("door", "alert", "exit"), so that
// scene files can report what happens without code.
class ReportMoment : public Engine::Behaviour {
public:
    void Report(std::string kind);
};
