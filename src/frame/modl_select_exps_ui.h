// Dialogs in which host commands let the user pick expressions: the RPO
// dimensions of a feature, the parameters of a feature and the dimensions of
// a sketch. Each shows one row "name = text" per candidate, keeps the rows
// and the graphics selection in step, and hands back the chosen expressions.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Each returns 1 without a dialog when there is nothing to choose, else 0.
// *response is the dialog's result; on OK (-2) *count and *tags hold the
// chosen expressions in list order, an array from the host's persistent
// allocator that the caller owns (otherwise 0 and null). Host commands find
// them by name.
extern "C" {
BREVEL_API int MODL_ui_select_rpo_dims(char* cue, unsigned feature, int* count, unsigned** tags, int* response);
BREVEL_API int MODL_ui_select_parameters(char* cue, unsigned feature, int* count, unsigned** tags, int* response);
BREVEL_API int SKET_ui_select_sketch_dims(char* cue, unsigned sketch, int* count, unsigned** tags, int* response);
}

// What the selection lists keep per dialog. The entry arrays come from the
// host allocator and are freed before the dialog routine returns.
enum MODL_select_mode_t : std::int32_t { MODL_SELECT_RPO_DIMENSIONS = 1, MODL_SELECT_PARAMETERS = 2 };

struct MODL_select_entry_s {
    tag_t exp;
    std::int32_t selected;
    tag_t dimension;  // RPO dimensions only
    char name[1024];  // the parameter's label, parameters only
};

struct MODL_select_list_s {
    std::int32_t mode;  // MODL_select_mode_t
    Norvik::FEATURE_RECORD* frec;
    MODL_select_entry_s* entries;
    std::int32_t count;
    std::int32_t selected_count;
};

struct SKET_dim_entry_s {
    tag_t dimension;
    tag_t exp;
    std::int32_t selected;
};

struct SKET_dim_list_s {
    tag_t sketch;
    std::int32_t count;
    SKET_dim_entry_s* entries;
    std::int32_t selected_count;
};
