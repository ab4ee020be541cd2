// The law extension dialog: a sheet extended out of a base curve at a
// length and an angle that vary along the curve by laws, its angle measured
// against reference faces or a reference vector. The dialog edits older law
// extension features (current ones go to the host's own command) and, in
// the earlier release, creates them. Its record, the option record that
// survives from command to command, and the entries.
#pragma once

#include "brevel_release.h"

#include <cstdint>

#include "frame/brevel_export.h"
#include "handles/gls.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/rebuild.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"

struct CM_profile;
struct BSURF_DATA;
struct QF_CURVE_struct_s;
struct SURF;
namespace Norvik {
class MODL_law;
}

inline constexpr int UI_EXT_TEXT_SIZE = 133;
inline constexpr int UI_EXT_EXPRESSION_SIZE = 1025;
inline constexpr int UI_EXT_VERSION_LEVEL = 75;

// Steps of the dialog.
enum UI_EXT_step_t : int {
    UI_EXT_STEP_BASE_CURVE = 0,
    UI_EXT_STEP_REFERENCE_FACES = 1,
    UI_EXT_STEP_REFERENCE_VECTOR = 2,
    UI_EXT_STEP_SPINE = 3,
    UI_EXT_STEP_DEFINE_LAW = 4,
    UI_EXT_STEP_COUNT = 5,
};

enum UI_EXT_reference_method_t : int { UI_EXT_REFERENCE_FACES = 0, UI_EXT_REFERENCE_VECTOR = 1 };
enum UI_EXT_law_method_t : int { UI_EXT_LAW_DYNAMIC = 0, UI_EXT_LAW_GENERAL = 1 };
enum UI_EXT_symmetry_t : int { UI_EXT_SYMMETRIC = 0, UI_EXT_ASYMMETRIC = 1 };
enum UI_EXT_rebuild_method_t : int { UI_EXT_REBUILD_NONE = 0, UI_EXT_REBUILD_MANUAL = 1, UI_EXT_REBUILD_ADVANCED = 2 };

// The start values of the law handles for one reference method.
struct UI_EXT_start_values_t {
    char length[UI_EXT_TEXT_SIZE];
    char angle[UI_EXT_TEXT_SIZE];
    char length2[UI_EXT_TEXT_SIZE];
};

// The dialog values; one record in the library, kept from command to
// command.
struct UI_EXT_options_t {
    int reference_method;      // item 0
    int law_method;            // item 8
    int law_button;            // item 9
    int both_sides;            // item 10
    int symmetry;              // item 11
    int merge_faces;           // item 12
    int lock_ends;             // item 13
    int show_preview;          // item 15
    int rebuild_method;        // item 18
    int degree;                // item 19
    int max_degree;            // item 21
    int max_segments;          // item 22
    char distance_tolerance[UI_EXT_EXPRESSION_SIZE];  // item 26 ("G0")
    char angle_tolerance[UI_EXT_EXPRESSION_SIZE];     // item 27 ("G1")
    int base_curve_rule;
    int spine_rule;
    int reference_face_rule;
    UI_EXT_start_values_t start_values[2];  // by reference method
    std::uint8_t start_values_cached;
    std::int32_t snap_mask;
};

// The command's record, passed to every callback.
struct UI_EXT_data_t {
    UI_EXT_options_t* options;
    DLG_cb_data_s* dialog;
    int undo_mark;
    Norvik::FEATURE_RECORD* feature;  // null when creating
    int version_level;
    QJUI_selection_s* selection;
    int creation_mode;
    int current_step;
    int inputs_changed;
    int spine_changed;
    Norvik::MODL_law* laws[3];        // length, angle, second length of the current law method
    Norvik::MODL_law* other_laws[3];  // those of the other law method
    UI_DIRR_options_s direction_options;
    UI_DIRR_frame_s* direction_frame;
    tag_t reference_direction;
    std::uint8_t smart_mode;
    UI_SC_data_s collector_data;
    SC_section* base_section;
    SC_section* spine_section;
    CM_profile* base_profile;
    CM_profile* spine_profile;
    std::uint8_t flags[5];  // same direction (base, spine), all bodies, sheet references, missing face
    QF_CURVE_struct_s* base_curve;
    tag_t* reference_faces;
    int reference_face_count;
    tag_t sewn_body;
    int nearest_face;
    tag_t* reference_objects;
    int reference_object_count;
    tag_t face_collector;
    tag_t* woken_entities;
    int woken_entity_count;
    GLS_client_s law_handles;
    std::uint8_t handles_set_up;
    int rebuild_handles;
    BSURF_DATA* preview_surface;
    SURF* preview_wrapper;  // the evaluator surface record that carries the preview surface
    tag_t animation_object;
    tag_t hidden_body;  // the feature's body, hidden while the preview shows
    REBUILD_data_s* rebuild;
    int rebuild_error;
};

// Bytes of UI_EXT_data_t::flags.
enum UI_EXT_flag_t : int {
    UI_EXT_FLAG_BASE_SAME_DIRECTION = 0,
    UI_EXT_FLAG_SPINE_SAME_DIRECTION = 1,
    UI_EXT_FLAG_ALL_BODIES = 2,
    UI_EXT_FLAG_SHEET_REFERENCES = 3,
    UI_EXT_FLAG_MISSING_FACE = 4,
};

// Selection lists the dialog keeps, by mode.
inline constexpr int UI_EXT_LIST_SMART_CREATE = 5627;
inline constexpr int UI_EXT_LIST_SMART_EDIT = 5628;
inline constexpr int UI_EXT_LIST_CLASSIC_CREATE = 5625;
inline constexpr int UI_EXT_LIST_CLASSIC_EDIT = 5626;

// The bit of a feature's algorithm version that marks a current law extension.
inline constexpr int UI_EXT_CURRENT_ALGORITHM_BIT = 0x200;

extern "C" {
// The edit of a law extension feature: the host's own command for a current
// feature, else the dialog in edit mode; *response gets the result. 0.
BREVEL_API int UI_EXT_edit(Norvik::FEATURE_RECORD* frec, int* response);
#ifdef BREVEL_EARLIER_RELEASE
// The creation menu entry: the dialog in creation mode.
BREVEL_API void UI_EXT_create();
#endif
}

// The dialog runner: null for creation. Answers the dialog's last result
// (-3 after a host exception).
int UI_EXT__run_dialog(Norvik::FEATURE_RECORD* frec);
// Builds the items and runs the dialog until it ends; *result gets the end.
void UI_EXT__create_dialog(UI_EXT_data_t* data, int* result);
// OK (ok 1) or Apply (ok 0): creates or edits the feature; 0 on success.
int UI_EXT__on_apply(UI_EXT_data_t* data, int ok);
// Releases what the record holds.
void UI_EXT__clean_client_data(UI_EXT_data_t* data);
// Whether a feature is a current law extension (edited by the host command).
bool UI_EXT__is_current_feature(Norvik::FEATURE_RECORD* frec);
// Shows law extension message `number` (2 to 17) as a box of `kind`
// (QJUI_MESSAGE_BOX_TYPE); any other number shows nothing.
void UI_EXT__raise_message(int number, int kind);
// The library's one option record.
UI_EXT_options_t& UI_EXT__options();
