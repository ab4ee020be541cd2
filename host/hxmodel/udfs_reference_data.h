// The reference data of a user-defined-feature definition that host
// libraries (the paste dialog among them) fill and hand to the library's
// UDFS_mapping, which maps the definition's references to the work part
// through the reference-mapping dialog and hands the results back here.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxmodel/cmcp_references.h"

// One mapped reference as UDFS_mapping hands it back.
struct UDFS_reference_result_s {
    int reserved;
    tag_t left_object;
    tag_t right_object;
    double pick_point[3];
    int flip;  // 1 flipped, 0 not
};

// The reference data of a definition, filled by the caller. The fields the
// mapping does not read are kept for the callers' layout.
struct UDFS_reference_data_s {
    int entry_count;
    int set_count;  // left and right object sets
    int previous_count;
    int result_count;  // out
    int reserved1[2];
    tag_t udf_part_tag;
    tag_t work_part_tag;
    int reserved2[2];
    UDFS_reference_result_s* previous_results;
    UDFS_reference_result_s* results;  // out: allocated here, freed by the caller (SM_free)
    CMCP_parent_select_c* entries;
    Norvik::OM::Set** left_sets;
    Norvik::OM::Set** right_sets;
    Norvik::OM::Set* references;  // the references to map
    Norvik::OM_tag_map* map;      // the reference map
};

// The library's UDFS_mapping as host libraries call it (table of entries).
using UDFS_mapping_f = void (*)(UDFS_reference_data_s* udfs_data);
