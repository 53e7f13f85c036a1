#pragma once
#include "src/ui/DButtonListener.h"

namespace Zub {

// Opens the level scene last played.
class GoRecentLevelOnClick : public UI::DButtonListener {
public:
    void OnClick() override;
};

}  // namespace Zub
