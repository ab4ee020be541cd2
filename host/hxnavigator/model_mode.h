// The part navigator's modeling mode of the work part.
#pragma once

namespace Norvik::PARTNAV {
class ModelModeRoot {
public:
    // Switches the work part to history-free (true) or history modeling.
    static void SetDirectModelingMode(bool history_free);
};
}  // namespace Norvik::PARTNAV
