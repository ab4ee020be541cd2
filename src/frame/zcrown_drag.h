// The crown surface drag's client: the crown state of one drag, the start
// and update callbacks of the crown loop, and the expression values an
// accepted drag writes back.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_builders.h"

namespace brevel::crown {

inline constexpr int kExpressions = K43_CROWN_VALUES;
inline constexpr int kSliders = 6;  // X, Y, Z size, shape value, U, V position
// An outline expression above this is rectangular; changing it moves it by 10.
inline constexpr double kRectangularAbove = 9.9999999;

struct CrownState {
    double values[kExpressions];  // E1 to E12, rewritten before each rebuild
    double fractions[kSliders];
    double base[7];  // the host's base values: sizes X, Y, Z, ..., default U and V
    bool entry_rectangular;
    bool rectangular;
    bool position;  // the designer sets the position on the base surface
    const K43_crown_data_s* crown;
};

// One expression the accepted drag sets: its number (1 to 12) and value.
struct ExpressionWrite {
    int expression;
    double value;
};

// A base size scaled by a slider fraction: 0.5 keeps it, 1 triples it, 0 gives 0.
BREVEL_API double scaled_size(double base, double fraction);

// Starts a drag from the feature's twelve expression values and the host's
// crown data (which holds the base values).
BREVEL_API void prepare(const double expressions[kExpressions], const K43_crown_data_s* crown);
BREVEL_API const CrownState& state();

// The expressions an accepted drag writes, in order: E1 to E4, E5 to E7
// when the position was set (the point of `initial` at the U and V
// fractions), and E12 when the outline changed.
BREVEL_API std::vector<ExpressionWrite> accepted_writes(BSURF_DATA* initial);

}  // namespace brevel::crown

// The crown command: reshapes the crown feature in the crown loop and, unless
// the designer goes Back (-4) or cancels (-3), writes the new sizes, shape,
// position and outline into the feature's expressions, logs it for update
// and, when the feature is being created (edit_flag 0), runs the update.
// Returns the loop's response, 0 when the feature has no base face, or -3
// when the face cannot be dragged (the user is told why) or a formula is
// refused (the user sees the expression error). The write-back is all or
// nothing: a refused formula or a host error puts back what was written.
BREVEL_API int ZCROWN_drag(Norvik::FEATURE_RECORD* frec, int edit_flag);

// Start callback: the starting flag is the Position Control choice, the
// first value the Shape Control choice.
BREVEL_API void ZCROWN_drag_init_CB_t(BS_DRAG_animate_s* animate, logical starting, double* values);
// Update callback: rebuilds the crown from the six slider percentages and
// moves it into the live surface; status 1 and nothing changed on failure.
BREVEL_API void ZCROWN_drag_cverts_CB_t(double* percentages, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);
