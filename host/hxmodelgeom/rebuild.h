// The rebuild (refit) options of a surface dialog: how the result surface is
// rebuilt in each parameter direction and to which G0/G1/G2 tolerances. The
// calling dialog creates the record before building its items and frees it
// after the dialog; the library's rebuild-option callbacks read and write it.
#pragma once

#include "hxcore/types.h"

// Rebuild types of one direction.
enum REBUILD_type_t : int { REBUILD_NONE = 0, REBUILD_MANUAL = 1, REBUILD_ADVANCED = 2 };

inline constexpr int REBUILD_tolerance_count = 3;  // G0, G1, G2

// Only the fields the library reads or writes carry meaning for it; the
// reserved ones belong to the host.
struct REBUILD_data_s {
    int rebuild_type[2];         // REBUILD_type_t of directions 1 and 2
    int degree[2];               // fixed degree of a manual rebuild
    int boundary_continuity[2];  // 2 means G2
    int host_reserved;
    int boundary_continuity_3;
    double tolerance[REBUILD_tolerance_count];
    // Three texts from the host allocator, owned by the record; replace one
    // by freeing it with SM_free and storing a new SM_string_copy.
    char** tolerance_text;
    int max_degree[2];           // advanced rebuild: maximum degree
    int max_segments[2];         // advanced rebuild: maximum segments
    int block_shown[2];          // non-zero when the dialog shows the block
    int extra_item_count[2];     // 0 or 1 extra item after the block's degree item
    int extra_item_sensitive[2];
    int base_index;              // index of the rebuild group item in the caller's dialog
    int swap;                    // non-zero: block 1 shows direction 2 and block 2 direction 1
    // Two further tolerances some surface commands keep (distance tolerances
    // by default) and the text of the first of them (owned, as the others).
    double extra_tolerance[2];
    char* extra_tolerance_text;
};

inline constexpr int REBUILD_CREATE = 0;
inline constexpr int REBUILD_FREE = 1;
inline constexpr int REBUILD_ERR_BAD_ARGUMENT = 1;
inline constexpr int REBUILD_ERR_NO_MEMORY = 1780001;

// REBUILD_CREATE: allocates a record with the host's defaults (no rebuild,
// degree 3, maximum degree and segments from the rebuild preferences, the
// default surface tolerance as text) into *data. REBUILD_FREE: frees *data
// and its texts and sets it null. Returns 0, REBUILD_ERR_BAD_ARGUMENT for a bad mode or pointer, or
// REBUILD_ERR_NO_MEMORY (nothing left allocated).
int REBUILD_init_api_data(int mode, REBUILD_data_s** data);

// The rebuild limits of the session the refit services start from.
void modl_prefs_rb_set_max_degree(int degree);
void modl_prefs_rb_set_max_segments(int segments);
int modl_prefs_rb_ask_max_degree();
int modl_prefs_rb_ask_max_segments();
