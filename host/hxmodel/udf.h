// User-defined features as the host places them: the definition being
// placed and its meta record (host globals), the placement status, the
// import of a definition part, its parameters and placement data, the
// classic placement menus, and the feature-record test of a placed
// user-defined feature. Menus answer 1 Back, 2 Cancel, 3 OK, 5 a pick.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hxdialog/gt.h"
#include "hxfeature/frec.h"

// The definition record being placed and its meta record (NULL_TAG: none).
extern tag_t Udf_Record_Tag;
extern tag_t Udf_Meta_Tag;

inline constexpr int UDF_STATUS_DONE = 0;
inline constexpr int UDF_STATUS_PLACING = 4;
inline constexpr int UDF_STATUS_ABANDONED = 7;  // the host abandoned the import
inline constexpr int UDF_ERR_NO_DEFINITION = 672028;  // the file holds no definition
inline constexpr int UDF_ERR_PLACEMENT = 670270;      // placement failed (reported for 672028..672272)
inline constexpr int UDF_ERR_NO_TARGET = 670280;      // no current target body
inline constexpr int UDF_PLANAR_FACE = 4001;          // host face type of a plane

void set_udf_status(int status);
int inq_udf_status();

// The host's importer of a definition part, handed to udf_import_file.
using UDF_importer_t = int (*)(const char* file);
int bui_Udf_Part_Import(const char* file);
// Imports the definition in `file` into a new definition record (*record) and
// sets the meta record. The record is a user-defined feature of the work
// part (UDFS_ins_parms, no members; undoable) named after the definition,
// with the definition's prompts (hxmodel/udf_classic.h). 0, or an error code
// (nothing imported): UDF_ERR_NO_DEFINITION for a file without a
// definition or no work part to import into.
int udf_import_file(UDF_importer_t importer, const char* file, tag_t* record);

// The instance-parameter dialog the host calls back while parameters are
// set: the placed feature, then out the number of parameters shown, the
// dialog's answer (3 with nothing to show) and an error code (0 or the
// dialog's own, which it has shown).
using UDF_parms_dialog_t = void (*)(FEATURE_RECORD_p_t udf, int* count, int* response, int* error);
// Sets the parameters of the imported feature (`record`) through the dialog
// when its definition has parameters: answers the dialog's response (1
// back, 2 cancel, 3 done; 2 when the dialog reports an error, which it has
// shown), and *had_parms is whether it showed any parameter. Without
// parameters, a dialog or a live feature the host keeps the values as they
// are: 3, and *had_parms whether the definition has parameters.
int udf_set_udf_parms(tag_t record, UDF_parms_dialog_t dialog, logical* had_parms);
// The placement value of the definition's parameters (0: no placement faces).
int UDF_ask_placement_value(tag_t record);
tag_t UDF_ask_tool_body(tag_t record);
// The definition's own tool face reference, NULL_TAG when it carries none.
tag_t UDF_get_tool_face(tag_t record);
logical UDF_has_guide_curves(tag_t record);
// The sweep feature of the definition whose guide curves the placement
// edits, null for none.
FEATURE_RECORD_p_t UDF_ask_guide_curve_frec(tag_t record);
// Makes the record the host's global feature record (NULL_TAG: none).
int FREC_set_global_feature_record(tag_t record);
// The host's global feature record, NULL_TAG for none (or a deleted one).
tag_t FREC_ask_global_feature_record();
// The definition's components, an allocated array (SM_free).
int UDF_ask_component_list_of_udf(tag_t record, int* count, tag_t** components);
// Unites the placed feature with the target; 0 or an error code.
int boolean_udf_uf(tag_t record);

// The meta record of the placement.
struct UDF_meta_record_s {
    int placement_value;
    tag_t tool_face;  // face reference
    std::vector<tag_t> target_trim_faces;      // face references
    std::vector<tag_t> tool_region_included;
    std::vector<tag_t> tool_region_excluded;
};
// The meta record of a tag, null for none (the record is the host's).
UDF_meta_record_s* UDF_ask_meta_record(tag_t meta);

// The current target body of the placement.
int BREF_set_current_bref(tag_t bref);
tag_t BREF_ask_current_bref();
// The feature-model record of the work part.
tag_t CM_ask_current_part_ptr();
// The kernel tag of the body of the current body reference of the
// feature-model record, NULL_TAG when there is none.
tag_t BREF_ask_current_target(tag_t cm_part);
void get_init_horz_dir();
void null_horz_vert_refs();
// Host face type of a face reference.
int get_fref_type(tag_t fref);

// Names a feature as the model's feature names are given (the name the
// part navigator shows; undoable). 0, or 1 for no live feature or no name.
int UI_MODL_set_feature_name(tag_t feature, const char* name);

// Classic placement menus. The face menus answer 5 with the picked face
// (host face for the target menu, face reference for the tool menu).
int UI_MODL_lface_sel_menu(const char* title_and_cue, tag_t* face);
int UI_MODL_frefs_sel_menu(const char* title_and_cue, tag_t* fref);
int CM_change_solid_menu(tag_t* body);
// The reference-direction menu of a placement: the user picks a datum axis
// (its direction), a datum plane or a planar face (its normal). Answers the
// picked object with *response 5 and the reference direction in
// `reference`: the picked direction made perpendicular to `direction` (the
// feature's direction) and unit. 1 Back, 2 Cancel: NULL_TAG, `reference`
// unchanged. A pick along `direction` answers NULL_TAG with *error
// MODL_ERR_REFERENCE_PARALLEL; else *error is 0. `option` is kept as given.
inline constexpr int MODL_ERR_REFERENCE_PARALLEL = 670290;
tag_t UI_MODL_dref_sel_menu(int option, const double direction[3], double reference[3], int* response, int* error);
// The full forms the classic form-feature menus (pad, pocket, slot,
// groove) call. The placement-face menu: a planar face the user picks
// answers *response 5 with a new face list (KI_crlist 10001, holding the
// face; the caller deletes it), the face's body in *target, its midpoint
// in `point` and its normal in `direction`; *reversible is 0 (a face has
// one side). 1 Back, 2 Cancel: nothing written. `mode` and `option` are
// kept as given; *error is 0 unless programmed.
int UI_MODL_lface_sel_menu(int mode, C_MSG_PTR prompt, int option, tag_t* face_list, tag_t* target,
                           double point[3], double direction[3], logical* reversible, int* response, int* error);
// The face menu of a groove: any face the user picks answers 5 with a new
// face list (kind 10001) holding it and its body in *target; 1 Back,
// 2 Cancel. The three codes are kept as given.
int UI_MODL_frefs_sel_menu(C_MSG_PTR prompt, int code1, int code2, int code3, tag_t* target, tag_t* face_list,
                           int* response);
// The positioning menu of a new form feature: 3 OK (the feature stays
// where it is), 1 Back, 2 Cancel (the user's answer); *error 0 unless
// programmed. The prompt reads "Positioning*Choose positioning method".
int create_rpo_dim_menu(int code, const double matrix[9], const double point[3], int* response, int* error);
void blank_rpo_dim(int code);
// A horizontal direction at right angles to `direction` (the work
// coordinate system's X made perpendicular, else its Y); `option` as given.
void get_init_horz_dir(const double direction[3], int option, double horizontal[3]);
// The origin of the placement: the midpoint of the list's first face.
void get_init_origin(int code, tag_t face_list, double origin[3]);
// The user's X direction (a matrix) and Z choice for the next placement.
void save_users_x_dir(const double matrix[9]);
void save_users_z_dir(int choice);
// Turns the length (horizontal) direction a quarter turn about `direction`
// (sign +1 or -1); `point` is where its arrow is drawn.
void flip_length_dir(const double point[3], int sign, const double direction[3], double horizontal[3]);
// The axis of a feature with one (holes, bosses, grooves, cylindrical
// pockets; tests set it): 1 with the axis, 0 without.
int get_feature_axis(FEATURE_RECORD_p_t frec, double axis[3]);
// Turns a groove's placement matrix (rows X, Y, Z) as the groove needs it.
void rpo_rotate_csys_for_groove(double matrix[9]);
// The horizontal reference object of the feature library's module root.
tag_t CM_ask_module_root_horz_reference();
void CM_set_module_root_horz_reference(tag_t reference);

// Positions the feature; `dimension_menu` is the dimension menu callback.
int udf_rpo_uf(tag_t record, int (*dimension_menu)());
int create_rpo_dim_menu();
void blank_rpo_dim();

// The host's step controller has two forms.
//
// The placement form, of the user-defined-feature placement loop: moves
// *index by the step's response (1 back, 3 next; 5 stays, a pick that the
// step itself goes on with) and sets *done to 1 when the loop ends (3 past
// `last_index`, 2 cancel, 1 back out of step 0), else to 0. Answers 0.
int UI_FEAT_increment_index(int response, int* index, int last_index, int* done);

// The cycling form, of the menus that build one object after another: its
// third argument counts the steps. 3 and 5 advance (a pick is a step done);
// a forward answer at the last step returns to step 0, so the user builds
// the next object with fresh input; 1 goes back and, at step 0, finishes;
// 2 finishes; any other answer (4: show again) stays. *done is 1 when the
// loop ends, else 0. Answers 0, or 1 for a
// null pointer, a count below 1 or a step outside 0 .. count - 1 (nothing
// written). The count comes as its own type because both forms take four
// integers: the type, not the position, tells which rule the caller wants.
struct UI_FEAT_step_count {
    int steps;
};
int UI_FEAT_increment_index(int response, int* step, UI_FEAT_step_count count, int* done);

// Whether a feature is a component of a user-defined feature (false unless
// programmed), or a placed user-defined feature itself (as UDFS_is_a_udfs).
logical ui_is_udf_component(FEATURE_RECORD_p_t frec);
logical ui_is_udf_feature(FEATURE_RECORD_p_t frec);
// Whether the feature is a placed user-defined feature.
logical UDFS_is_a_udfs(FEATURE_RECORD_p_t frec);
// Runs an entry function inside the host's user-defined-feature session.
void UDFS_enter_function(void (*entry)());

namespace hx::udf {
struct Definition {
    int placement_value = 0;
    tag_t tool_body = NULL_TAG;
    tag_t tool_face = NULL_TAG;  // face reference
    bool guide_curves = false;
    std::vector<tag_t> components;
    tag_t guide_feature = NULL_TAG;  // the sweep whose guide curves are edited
    std::string name = {};           // the imported feature's name (empty: the file's)
    std::vector<std::pair<std::string, std::string>> prompts = {};  // its parameters: prompt, variable
};
// Makes `file` a definition file udf_import_file can import (the library
// saves its entries' definitions this way, hxmodel/udfs_library.h).
void add_definition(const std::string& file, Definition definition);
// Whether `file` holds a definition udf_import_file can import.
bool has_definition(const std::string& file);
// The axis get_feature_axis answers for a feature (until reset).
void set_feature_axis(tag_t feature, const double axis[3]);
// Marks a feature as a placed user-defined feature.
void mark_placed(tag_t feature);
}  // namespace hx::udf
