// Decimate Facet Body: the engine that cuts the facet count of facet bodies
// through the host facet library's edge-collapse decimator (by chordal
// deviation, smallest facet area or a percentage of facets to keep, with
// creases, fixed regions and a locked boundary), its preview cache, and the
// dialog the menu entry runs.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmesh/facet_query.h"

// Decimation methods.
inline constexpr int FDCM_CHORDAL_DEVIATION = 0;
inline constexpr int FDCM_SMALLEST_FACET = 1;
inline constexpr int FDCM_PERCENTAGE = 2;

// The arguments and results of one run. The blocks (bodies, regions,
// results) come from the host allocator and belong to the record's owner;
// FDCM_reset_apply_data frees them.
struct FDCM_apply_data_s {
    int method;
    int lock_boundary;
    int edit_copy;
    double angle_threshold;  // degrees
    double value;            // tolerance, smallest area or percentage, part units
    tag_t* bodies;           // a 0 entry is skipped
    int body_count;
    region_sel_info_s* regions;
    int region_count;
    std::uint8_t preview;
    tag_t* results;  // per body its new facet body, 0 when not decimated
    int result_count;
};

// Answers of the per-body decimation.
inline constexpr int FDCM_BODY_DECIMATED = 0;
inline constexpr int FDCM_BODY_BAD_INPUT = 1;
inline constexpr int FDCM_BODY_ABORTED = 2;
inline constexpr int FDCM_BODY_FAILED = 3;

// Answers of the preview and of the final run.
inline constexpr int FDCM_RESULT_OK = 0;
inline constexpr int FDCM_RESULT_ABORTED = 1;
inline constexpr int FDCM_RESULT_INVALID = 2;  // no bodies, or the cached preview stands
inline constexpr int FDCM_RESULT_FAILED = 3;

// Decimates every body: the number decimated, or -1 when the run was
// aborted (everything it did undone, every result 0). 0 for a null record.
int FDCM_do_decimation(FDCM_apply_data_s* data);
// One body: FDCM_BODY_* and the new body in *result (0 unless decimated).
int FDCM__decimate_body(tag_t body, const FDCM_apply_data_s* data, tag_t* result);
// Decimates for preview under the preview mark and caches the preview.
int FDCM_decimation_preview(FDCM_apply_data_s* data);
// The final results: the cached preview when it was made of these bodies
// with these settings, else a decimation now. Empties the cache.
int FDCM__execute(FDCM_apply_data_s* data);
// Undoes the preview and empties the cache.
void FDCM_undo_preview();
// Empties the cache keeping the previewed bodies.
void FDCM__clear_preview_result();

// The record's blocks freed and its fields zeroed (settings included).
void FDCM_reset_apply_data(FDCM_apply_data_s* data);
// What the decimator is given, for the settings of one body.
int FDCM_target_facets(int method, int facets, double value);
double FDCM_crease_cosine(double angle_threshold);

extern "C" {
BREVEL_API void FDCM_create();
}
