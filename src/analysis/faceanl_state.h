// The face-analysis settings that outlive the face-analysis dialog: one
// record for the library's lifetime, beginning with the host's surface
// analysis record, which the host's surface display reads. Other tools
// write the few settings they hand over (the styled blend edit: whether a
// radius run starts with the minimum radius).
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxdisplay/srfanl.h"

struct DLG_cb_data_s;

// The settings record. Every change reads the host's part (SRFANL_read_rec
// on `host`), changes fields and writes it back (SRFANL_write_rec).
struct UI_FA__state_t {
    SRFANL_data_s host;                 // spike length ... reflection display type
    std::int32_t last_radius_kind;      // the kind a radius run starts with
    std::int32_t middle_precision;      // decimals of the middle slider, 0 to 9
    double tolerance_values[4];         // the tolerance dialog's edge, face, angle, width
    double current_range[2];            // the host's transient scalar range as last read or set
    std::int32_t range_recompute;
    std::int32_t range_ends_edited;     // the minimum or maximum field changed a range end
    DLG_cb_data_s* tolerance_dialog;    // the open "Customize Tolerance Setting" dialog
    double minimum_field;               // values of the minimum, maximum and middle fields
    double maximum_field;
    double middle_field;
    std::int32_t fixed_data_range;
    std::int32_t start_with_minimum;    // 1: a radius run opens with the minimum radius
};

// The one record of the library's lifetime: never null, always the same address.
BREVEL_API UI_FA__state_t* UI_FACEANL__ask_faces_data();
