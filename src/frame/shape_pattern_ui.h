// The shape-pattern dialog a hole command runs to let the user pick a hole
// shape pattern from two thumbnail lists, and the client record it fills.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"

// The caller's record: it fills in the names and pattern lists, runs the
// dialog and reads the selection. Every string and array comes from the host
// allocator and is released with MODL_shape_pattern_free_client_data.
struct MODL_shape_pattern_data_t {
    char* part_name;
    char* hole_name;
    std::int32_t recommended_count;
    char** recommended_names;
    char** recommended_thumbnails;  // optional
    char** recommended_files;       // the pictures
    std::int32_t other_count;
    char** other_names;
    char** other_thumbnails;        // optional
    char** other_files;
    char* fallback_file;            // shown when a pattern's picture is missing
    char* selected_name;            // copies owned by the record
    char* selected_file;
    std::int32_t selected_index;    // in its list
    unsigned char from_recommended; // 1 recommended list, 0 other list
};

// Clears the record; the selection starts as from the recommended list.
extern "C" BREVEL_API void MODL_shape_pattern_init_client_data(MODL_shape_pattern_data_t* data);
// Frees every string and array of the record and clears it.
extern "C" BREVEL_API void MODL_shape_pattern_free_client_data(MODL_shape_pattern_data_t* data);
// Runs the dialog; the host dialog's result (-2 OK, -3 Cancel, -4 Back).
extern "C" BREVEL_API int MODL_shape_pattern_create_dialog(MODL_shape_pattern_data_t* data);
