// Edge blend: the dialog the host's block component "UICOMP_blend" opens to
// create a blend on picked edges or to edit one, its state record, and the
// selection-list routines the taper and reblend commands share with it.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxmodel/blend.h"
#include "hxsteps/sc_collector.h"

inline constexpr int UI_BLEND_TEXT_SIZE = 1024;
inline constexpr int UI_BLEND_POINT_RADIUS_SIZE = 1028;
// A null component, feature or response pointer.
inline constexpr int UI_BLEND_ERR_BAD_ARGUMENT = 1400010;

// One variable-radius point (the taper's variable-angle point has the same
// fields and is copied by the same routine).
struct UI_BLEND_point_t {
    double position[3];
    tag_t edge;                                  // the edge or snapshot curve carrying the point
    char radius[UI_BLEND_POINT_RADIUS_SIZE];     // radius expression of this point
    double parameter;                            // along the edge, 0..1
    double stored_parameter;                     // -1.0 when placed in this dialog, else the feature's value
    tag_t marker;                                // temporary point showing it
    int number;                                  // shown as "pt%d"
};

// One setback vertex: where n blended edges meet.
struct UI_BLEND_setback_vertex_t {
    double position[3];
    int n;
    int* edges;                                  // n edges
    char* at_start;                              // n flags: the vertex starts that edge
    char (*distances)[UI_BLEND_TEXT_SIZE];       // n setback distance expressions
};

// The dialog's state: one record for the process, handed to every item,
// gesture and filter callback.
struct BLEND_dialog_data_s {
    Norvik::FEATURE_RECORD* frec;                // the edited blend; null while creating
    bool changed;
    DLG_cb_data_s* dialog;                       // null while the dialog is not up
    QJUI_selection_s selection;                  // holds the selection list
    int last_action;
    bool first_show;
    int n_edges;
    tag_t* edges;                                // host heap
    tag_t* cliff_edges;                          // parallel to edges
    bool cliff_pending;
    char* radius_text;                           // one of the two buffers, by the part's units
    char radius_text_english[UI_BLEND_TEXT_SIZE];
    char radius_text_metric[UI_BLEND_TEXT_SIZE];
    int blend_type;                              // BLEND_TYPE_EDGE or BLEND_TYPE_CLIFF
    int collect_tangent;
    int all_instances;
    int variable;
    int setback_mode;
    int n_points;
    int next_point_number;
    UI_BLEND_point_t* points;                    // host heap
    char* var_radius_text;
    char var_radius_english[UI_BLEND_TEXT_SIZE];
    char var_radius_metric[UI_BLEND_TEXT_SIZE];
    char setback_distance_text[UI_BLEND_TEXT_SIZE];
    char distance_tolerance_text[UI_BLEND_TEXT_SIZE];
    int n_selected_points;
    int* selected_points;
    int smooth_overflow;
    int cliff_overflow;
    int notch_overflow;
    bool confirm;
    int n_setback_vertices;
    UI_BLEND_setback_vertex_t* setback_vertices;
    int n_selected_setbacks;
    int* selected_setbacks;
    int n_setback_rows;
    int soften_vertices;
    int full_dialog;                             // the dialog alone takes the input
    double system_distance_tolerance;
    char angle_tolerance_text[UI_BLEND_TEXT_SIZE];
    int preview_on;
    tag_t* previews;                             // parallel to edges, create only
    tag_t gwif_edge;
    SEL_list_s feature_inputs;                   // edit: every input of the feature
    SEL_list_s removed_edges;                    // edit: edges whose snapshot curve was deselected
    UI_SC_data_s collector_data;
    tag_t collector;
    bool collector_used;
    int undo_mark;                               // the create run's "Blend" mark; 0 while none
    Norvik::UICOMP_blend* component;
};

extern "C" {
// Create run: answers the dialog's last response (-2 OK, -3 Cancel, ...).
BREVEL_API int BLEND_create_blend_menu(Norvik::UICOMP_blend* component);
// Edit run of `frec`; *response gets the dialog's last response. Answers 0,
// or an error code when the feature cannot be read (nothing shown then).
BREVEL_API int BLEND_edit_blend_menu(Norvik::UICOMP_blend* component, Norvik::FEATURE_RECORD* frec, int* response);
}

// Shared selection-list routines (the taper and reblend commands use them).
// Each takes a null list as an empty one.
BREVEL_API bool UI_highlight_selection_list(SEL_list_s* list);    // always false
BREVEL_API bool UI_unhighlight_selection_list(SEL_list_s* list);  // always false
BREVEL_API bool UI_list_has_non_solid_object(SEL_list_s* list);
BREVEL_API bool UI_list_has_no_collector_data(SEL_list_s* list);
// Copies every field of a point record into another slot.
BREVEL_API void UI_copy_point_record(const UI_BLEND_point_t* source, UI_BLEND_point_t* destination);
