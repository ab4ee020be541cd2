// The N-sided surface dialog's record and the pieces its modules share:
// loading the record from the feature, writing it back, the rectangle
// corners of the area orientation and the rubber band that shows them.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/nsidecrown.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/ui_steps.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"

enum UI_SURF_nsided_type_t : int { NSIDED_TRIMMED_SINGLE_SHEET = 0, NSIDED_TRIANGULAR_PATCHES = 1 };
enum UI_SURF_nsided_orientation_t : int { NSIDED_SPINE = 0, NSIDED_VECTOR = 1, NSIDED_AREA = 2 };

// Item numbers (engine items 2 to 8) and engine step indices.
enum UI_SURF_nsided_item_t : int {
    NSIDED_TYPE_ITEM = 0, NSIDED_TYPE_SEPARATOR = 1, NSIDED_GROUP_BEGIN = 9, NSIDED_ORIENTATION_ITEM = 10,
    NSIDED_ORIENTATION_SEPARATOR = 11, NSIDED_TRIM_ITEM = 12, NSIDED_MATCH_ITEM = 13, NSIDED_MERGE_ITEM = 14,
    NSIDED_GROUP_END = 15, NSIDED_DISTANCE_ITEM = 16, NSIDED_ANGLE_ITEM = 17, NSIDED_DRAG_ITEM = 18,
    NSIDED_ITEM_COUNT = 19
};
enum UI_SURF_nsided_step_t : int {
    NSIDED_BOUNDARY_STEP = 0, NSIDED_FACES_STEP = 1, NSIDED_SPINE_STEP = 2, NSIDED_VECTOR_STEP = 3,
    NSIDED_AREA_STEP = 4
};

struct UI_SURF_NSIDED_data_t {
    int mode;                  // 1 edit, the only mode
    int type;                  // UI_SURF_nsided_type_t
    CMP_RT_s curves;           // string 0 the boundary, 1 the spine
    Norvik::FEATURE_RECORD* feature;
    int n_faces;
    tag_t* faces;              // host block, the record's
    tag_t vector;
    int orientation;           // UI_SURF_nsided_orientation_t
    int match_boundary_face, trim_to_boundary, merge_faces;
    char angle_tolerance[NCROWN_TEXT_SIZE];
    char distance_tolerance[NCROWN_TEXT_SIZE];
    unsigned char drag_allowed;
    int undo_mark;
    UI_DIRR_options_s direction_options;
    UI_POINT_options_s point_options;
    int crown_count;
};

// The area rectangle: corners A, B and D, and whether it and a first
// corner are known.
struct UI_SURF_nsided_rectangle_s {
    double a[3], b[3], d[3];
    int have_rectangle;
    int first_corner;
};

// The one record of the dialog and its rectangle.
UI_SURF_NSIDED_data_t& nsided_record();
UI_SURF_nsided_rectangle_s& nsided_rectangle();

// Loads the record from the feature (algorithm of the dialog's start).
void UI_SURF_nsided__load(Norvik::FEATURE_RECORD* feature);
// Releases what the record holds when the dialog ends.
void nsided_release(UI_SURF_NSIDED_data_t& r);
// Points every curve of the selection that is an edge gone since at the
// feature's snapshot of it.
void UI_SURF_nsided__refresh_snapshots(Norvik::FEATURE_RECORD* feature, CMP_RT_s* curves);
// The engine's apply: under a visible mark "N-Sided Surface", the record
// written into the feature. 0 or an error code.
int UI_SURF_nsided__apply_cb(UI_STEPS_data_p engine);
// Writes the record into the feature: 0 or an error code (670974 for a
// boundary the host cannot store).
int UI_SURF_nsided__edit_feature(UI_SURF_NSIDED_data_t& r);
// The area step's rubber band: the view answer, or make_rec_4_pts's.
int UI_SURF_nsided__rubber_band_cb(UIPOS_position_s* position);
// The area step's pick of a point (first corner, then second).
void nsided_pick_corner(tag_t point);

// The boundary profile the host cannot store, after its one retry.
inline constexpr int NSIDED_ERR_BOUNDARY = 670974;
