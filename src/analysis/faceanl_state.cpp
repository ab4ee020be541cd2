// The face-analysis settings record of the library's lifetime.
#include "analysis/faceanl_state.h"

UI_FA__state_t* UI_FACEANL__ask_faces_data() {
    static UI_FA__state_t state{};
    return &state;
}
