// The shape-pattern step of the host's hole command: the client record it
// fills with the part and hole names and the two pattern lists, hands to the
// library's shape-pattern dialog (found by name) and reads the choice from.
#pragma once

#include <cstdint>

// Every string and array comes from the host allocator and is released with
// the library's MODL_shape_pattern_free_client_data.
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
