// The section-surface command's swoop degree mode.
#include "surfaces_from_curves/secsrf_swoop.h"

namespace {

struct SecsrfSwoopSettings {
    int degree_mode = 1;
};

SecsrfSwoopSettings& settings() {
    static SecsrfSwoopSettings s;
    return s;
}

}  // namespace

// Any nonzero mode is stored as 1, so after a call with 5 the ask function returns 1.
void SECSRF_save_swoop_deg_mode(int mode) { settings().degree_mode = mode != 0 ? 1 : 0; }

int SECSRF_ask_swoop_deg_mode() { return settings().degree_mode; }
