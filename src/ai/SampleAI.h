#pragma once
#include "src/ai/AIBase.h"

namespace Zub {

// A demonstration agent driven by keys: O runs, Y rushes, Q calms the rush, I stops.
class SampleAI : public AIBase {
protected:
    void InitStateMachine() override;
};

}  // namespace Zub
