#pragma once
#include "src/ui/DButtonListener.h"

namespace Zub::UI {

// A level button: opens level scene `levelNumber`.
class LoadLevelOnClick : public DButtonListener {
public:
    int levelNumber = 0;

    void OnClick() override;
};

}  // namespace Zub::UI
