// Geometric Expression: a dialog that creates or edits a feature whose
// expression the host measures from the model — the distance between two
// objects, the length of a curve or edge, or the angle between two objects.
// The dialog collects the references in one or two selection steps; the
// creation and editing turn them into what the host's feature functions
// take. The start-up registration connects the feature's edit and inquire
// methods to it.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/point_sel.h"
#include "hxdialog/sel.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"

// Expression types.
enum UI_GEXP_type_t : int { UI_GEXP_DISTANCE = 0, UI_GEXP_LENGTH = 1, UI_GEXP_ANGLE = 2 };

// How a reference is used (the qualifier of each step).
inline constexpr int UI_GEXP_QUAL_NONE = -1;
inline constexpr int UI_GEXP_QUAL_PICK_POINT = 0;  // a point on the object at the picked position
inline constexpr int UI_GEXP_QUAL_CONTROL = 2;     // a control point; for Angle, a line picked near its start
inline constexpr int UI_GEXP_QUAL_OBJECT = 3;      // the object itself; for Angle, a line picked near its end
inline constexpr int UI_GEXP_QUAL_MID_POINT = 4;   // the curve's midpoint

// The record of one dialog, from the host allocator (zeroed), freed when the
// dialog ends.
struct UI_GEXP_data_t {
    DLG_cb_data_s* dialog;
    QJUI_selection_s* selection;
    int selected_count;        // objects selected over both steps
    int qualifier[2];
    bool applied;              // Apply was pressed in this dialog
    bool confirm;              // this dialog's copy of Confirm Upon Apply
    int edit;                  // 1 edit mode, 0 create mode
    double pick_point[2][3];
    POINT_SEL_object_s* point_selection;
    int point_method[2];       // the method code in force for each reference; -1 after a reset
    tag_t stored_object[2];    // what is referenced: the prototype of a picked occurrence
    tag_t selected_object[2];  // what was picked; NULL_TAG when the step has none
    tag_t transform[2];        // the assembly transform of each reference
    bool complete;
    SEL_list_p saved_list[2];  // each step's selection while the other step is active
    int current_step;
    Norvik::FEATURE_RECORD* feature;  // the edited feature; null in create mode
};

// The menu entry: the dialog in create mode with the type last used.
extern "C" BREVEL_API void UI_GEXP_create_geometry_expressions();
// The edit dialog of a feature: stores the dialog's last response and
// returns the edit's result (0, or the host's error code; a host exception
// inside is returned as its code).
int UI_GEXP_edit_dialog(Norvik::FEATURE_RECORD* feature, int* response);
// The dialog itself; returns its last response. In edit mode *edit_result
// receives the edit's result.
int UI_GEXP_dialog(int edit, int type, const char* title, const char* cue, Norvik::FEATURE_RECORD* feature,
                   int* edit_result);

// Creation and editing from the record (ui_gexp_create.cpp).
bool UI_GEXP_create_feature(UI_GEXP_data_t* data);
int UI_GEXP_edit_feature(UI_GEXP_data_t* data);
void UI_GEXP_load_feature_objects(UI_GEXP_data_t* data);
int UI_GEXP_confirm_result();
void UI_GEXP_make_distance_references(UI_GEXP_data_t* data, tag_t** references);
void UI_GEXP_prepare_reference(tag_t* object, tag_t* transform, logical flag);
void UI_GEXP_ensure_parts_loaded(int count, const tag_t* objects);
int UI_GEXP_ask_update_option(tag_t work_part, tag_t object);
double UI_GEXP_normalise_parameter(tag_t curve, double parameter);

// Shared between the dialog and the creation: the current expression type
// and showing or removing the display of the current step's object.
int UI_GEXP_current_type();
void UI_GEXP_show_current_object(UI_GEXP_data_t* data, bool show);

// Registration and inquiry (gexp_ui_method.cpp).
extern "C" BREVEL_API void GEXP_init_ui_method();
int GEXP_UI_edit_cb(Norvik::FEATURE_RECORD* feature, int* response);
int GEXP_UI_inquire(Norvik::FEATURE_RECORD* feature, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
