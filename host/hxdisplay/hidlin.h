// The host's hidden-line library as the automatic sheet making uses it: its
// settings record, the sheet making itself (delay-loaded from the module
// "hxhiddenline", function 0 of its table), and the classic reports around it.
#pragma once

#include <cstdint>

#include "hxcore/types.h"
#include "hxdialog/gt.h"

// The hidden-line settings the automatic sheet making reads.
struct HIDLIN_s {
    double tolerance;           // modelling distance tolerance
    std::int32_t cycle_mode;    // 1 cycle by layer, 4 all layers at once
    std::int32_t setting_a;     // 1
    std::int32_t setting_b;     // 1
    std::int32_t surfaces;      // work list "ASCSRF"
    std::int32_t all_curves;    // "ASACRV"
    std::int32_t used_curves;   // "ASCCRV"
    std::int32_t made_surfaces; // "AUTSRF"
    std::int32_t errors;        // "ASERRF"
    std::int32_t warnings;      // 1 report warnings, 2 not
};
extern HIDLIN_s hidlin;

inline constexpr const char* HIDLN_MODULE = "hxhiddenline";
inline constexpr const char* HIDLN_INIT_FUNCTION = "HIDLN_init_module";
using HIDLN_auto_surface_fn_t = void (*)(int* status, int* error);
// Makes sheets from the curves of the work part as `hidlin` says: a new
// sheet body (undoable), *status as handed in and *error 0 (both
// programmable: 0 ends the command, 1 asks again, 4 nothing made).
void HIDLN_auto_surface(int* status, int* error);

// Hands the list of made surfaces to the display (recorded).
int hl0095(const int* list);
// Shows a classic error text with *number written into its trailing blanks.
int ugerr(const C_MSG_s* message, const int* number);
// Writes `text` into the message from character `*position` on (the count
// stays). 0, or 1 when it would not fit.
int m052(C_MSG_s* message, const int* position, const char* text);
// The host's standard end of a classic command (recorded).
void ABORT_standard_qj_abort();
