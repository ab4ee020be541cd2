// Taper: the command that tilts faces of a solid by an angle relative to a
// draw direction, in four types (faces about a reference point, from edges
// with optional variable-angle points, tangent to faces, split-line). The
// host's block component "UICOMP_taper" starts it; "UICOMP_draft" edits an
// existing taper through the same entry.
#pragma once

#include "blends/blend_ui.h"
#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxmodelcore/taper.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point_frame.h"

inline constexpr int UI_TAPER_TEXT_SIZE = 1024;
inline constexpr int UI_TAPER_TOLERANCE_SIZE = 133;

// Taper types, the values of the Type item.
enum UI_TAPER_type_t : int { UI_TAPER_FACES = 0, UI_TAPER_FROM_EDGES = 1, UI_TAPER_TANGENT = 2, UI_TAPER_SPLIT_LINE = 3 };
// Selection steps, the entries of the "Selection Steps" item.
enum UI_TAPER_step_t : int {
    UI_TAPER_STEP_FACES = 0,
    UI_TAPER_STEP_EDGES = 1,
    UI_TAPER_STEP_DIRECTION = 2,
    UI_TAPER_STEP_POINT = 3,
};
// Methods, the values of the method radio box.
inline constexpr int UI_TAPER_ISOCLINE = 0, UI_TAPER_TRUE_DRAFT = 1;

// One variable-angle point: the edge blend's point record, its radius text
// holding the point's angle expression, so that one copy routine serves both.
using UI_TAPER_point_t = UI_BLEND_point_t;

// The state of the taper dialog; one static record handed to every callback.
struct UI_TAPER_data_t {
    int step;  // first: the "Selection Steps" item takes the record as its value
    bool modified;
    bool preview_shown;
    bool ready;
    Norvik::FEATURE_RECORD* feature;  // the edited taper, null while creating
    tag_t body;
    SEL_list_s faces;        // step 0
    SEL_list_s edges;        // step 1
    SEL_list_s direction_parents;  // step 2
    SEL_list_s point_parents;      // step 3
    SEL_list_s point_markers;      // step 3 of type 1: the temporary points of the rows
    QJUI_selection_s selection;
    tag_t point_parent, direction_parent;
    tag_t reference_point, draw_direction, feature_direction;
    int n_points;
    UI_TAPER_point_t* points;  // host heap
    int n_preview_faces;
    tag_t* preview_faces;      // host heap
    UI_POINT_frame_s* point_frame;
    UI_POINT_options_s point_options;
    UI_DIRR_frame_s* direction_frame;
    UI_DIRR_options_s direction_options;
    DLG_cb_data_s* dialog;
    bool edges_all_found;
    SEL_list_s feature_edges, removed_edges;
    int n_rules;
    SC_rule_s* rules;  // host heap
    tag_t feature_collector;
    UI_SC_data_s edge_collector_data, face_collector_data;
    bool selection_changed;
    int undo_mark;
    Norvik::UICOMP_taper* component;
};

// Values kept while the library is loaded, the defaults of the next run.
struct UI_TAPER_kept_s {
    int type = 0;
    int method = 0;
    int all_instances = 0;
    int confirm_upon_apply = 0;
    char angle[UI_TAPER_TEXT_SIZE] = "10";
    char variable_angle[UI_TAPER_TEXT_SIZE] = "10";
    char distance_tolerance[UI_TAPER_TOLERANCE_SIZE] = "";
    char angle_tolerance[UI_TAPER_TOLERANCE_SIZE] = "";
    bool direction_shown_reversed = false;
    bool refresh_collector_rule = false;
    int n_selected_rows = 0;
    int* selected_rows = nullptr;  // host heap
    int next_point_number = 0;
    tag_t reversed_direction = NULL_TAG;
    int confirmation_default = 0;
    bool first_use = true;
};

extern "C" {
// The taper command: creates a taper, or edits the component's feature.
// Answers 0 when creating, else the last dialog response.
BREVEL_API int UI_TAPER_command(Norvik::UICOMP_taper* component);
// Registers the taper's edit, inquire and highlight hooks.
BREVEL_API void UI_TAPER_init_method();
}

// The edit hook: starts "UICOMP_draft" on the feature, or refuses a draft
// followed by a reblend with host message 690031. Answers 0.
int UI_TAPER__edit_draft_feature(Norvik::FEATURE_RECORD* frec, int* response);
int UI_TAPER__highlight_top_faces(Norvik::FEATURE_RECORD* frec, logical on);

// The state and kept values (for the callbacks and tests).
UI_TAPER_data_t& UI_TAPER__data();
UI_TAPER_kept_s& UI_TAPER__kept();
