// Making a variable-offset surface feature from its fourteen expression
// texts, and the host's default offset distance that the command starts from.
#pragma once

#include <array>

#include "hxcore/types.h"
#include "hxmodel/varoff.h"

inline constexpr int VAROFF_TEXT_SIZE = 1024;
// Errors of VAROFF_create_frec.
inline constexpr int VAROFF_ERR_NOT_FACE = 675301;
inline constexpr int VAROFF_ERR_BAD_TEXT = 675302;

// Makes the feature on `face` from the texts in item order (four distances,
// u and v of points 1 to 4, distance and angle tolerance), each an
// expression of the work part; the feature (class VAROFF_feature_parms, on
// the face's body) answers them through VAROFF_ask_exps and the face through
// VAROFF_ask_face_fref. Undoable. Answers and writes to *error 0, or
// VAROFF_ERR_NOT_FACE, VAROFF_ERR_BAD_TEXT (a text that does not evaluate;
// nothing is made), or what a test programs.
int VAROFF_create_frec(tag_t face, const std::array<std::array<char, VAROFF_TEXT_SIZE>, VAROFF_N_EXPS>& texts,
                       tag_t* feature, int* error);

// The default offset distance of the host's modelling settings (part units).
double MODL_ask_default_offset();

namespace hx::varoff {
// The default offset distance (5.0 after a reset).
void set_default_offset(double distance);
}  // namespace hx::varoff
