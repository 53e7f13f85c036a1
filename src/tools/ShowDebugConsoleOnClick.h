#pragma once
#include "src/ui/DButtonListener.h"

namespace Zub {

// A button that opens the developer console's panel (which asks for its entry code first when
// one is configured).
class ShowDebugConsoleOnClick : public UI::DButtonListener {
public:
    void OnClick() override;
};

}  // namespace Zub
