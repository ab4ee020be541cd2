// Styled blend geometry of the host: the session record a styled blend
// command shares with the host's geometry functions, its parameter block,
// and the functions that read and write a styled blend feature, build the
// blend stage by stage (sewed sheets, center, tangent and depth curves,
// tubes, the blend surface, trims) and lay out its laws.
//
// In the stand-in every stage answers what a test programmed (hx::program,
// hx::program_next: a code, or a thrown error) and otherwise succeeds with
// canned geometry: straight evaluator curves along the walls, flat patches
// for tubes and blend, sheets and trimmed bodies made in the work part.
#pragma once

#include <cstdint>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmp_profile.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/rebuild.h"

struct STYBLD_interact_s;  // the command layer's interaction record

namespace Norvik {
// The host's block-style component that runs the styled blend command.
class UICOMP_stybld : public UIFW_Component {};
}

inline constexpr int STYBLD_TEXT_SIZE = 1024;
inline constexpr int STYBLD_SECTIONS = 5;   // curve set 1, curve set 2, profile, center curve, spine
inline constexpr int STYBLD_CONTROLS = 6;   // control types 0..4, 5 the second tangent magnitude
inline constexpr int STYBLD_TANGENT_PIECES = 15;

// One adjacent styled blend.
struct STYBLD_adjacent_s {
    std::uint32_t edge;          // the selected edge of the adjacent blend; non-zero: set
    std::int32_t body;           // kernel tag of its body
    std::int32_t link;           // non-zero while it takes part in the blend
    std::uint32_t boundary_tag;
    SURF* surface;               // its B-surface (host-owned)
    QF_CURVE_struct_s* curve;    // host-owned
    double parameter;
    std::int32_t same_direction; // 0 when the adjacent surface runs against this blend
    double attach_fraction;      // 0..1 along the adjacent blend's second direction
    QF_CURVE_struct_s* law_curve;  // the curve the shape-cylinder law of this side is laid along
};

// Every user setting of a styled blend feature. Texts are expression texts
// of at most STYBLD_TEXT_SIZE - 1 characters.
struct STYBLD_parms_s {
    std::int32_t type;              // 0 Law, 1 Curve, 2 Profile
    std::int32_t method;            // 0 curve sets, 1 law, 2 profile
    std::int32_t adjacent_enabled;
    std::uint8_t reverse_normal[2];
    std::int32_t reverse_center;
    std::int32_t center_as_spine;
    std::int32_t inherit;
    std::int32_t reverse_blend;
    std::uint8_t reverse_sides[2];
    std::int32_t show_blend;
    std::int32_t show_tube;
    std::int32_t labels;
    double tube_radius;
    char tube_radius_text[STYBLD_TEXT_SIZE];
    std::int32_t radius_constraint;  // 0 none, 1 minimum, 2 peak
    double radius_value;
    char radius_value_text[STYBLD_TEXT_SIZE];
    double start_center;
    char start_center_text[STYBLD_TEXT_SIZE];
    double end_center;
    char end_center_text[STYBLD_TEXT_SIZE];
    std::int32_t control_type;       // 0 Tangent Curve 1, 1 Tangent Curve 2, 2 Depth, 3 Skew, 4 Tangent Magnitude
    std::int32_t last_control_type;
    std::int32_t more_options;
    std::int32_t link_handles;
    std::int32_t transition;         // 0 Constant, 1 Linear, 2 Non-Inflecting, 3 S-Shaped, 4 Dynamic
    std::int32_t show_parameter_label;
    char control_texts[8][STYBLD_TEXT_SIZE];
    std::int32_t transitions[STYBLD_CONTROLS];
    double start[STYBLD_CONTROLS], end[STYBLD_CONTROLS], peak[STYBLD_CONTROLS], slope[STYBLD_CONTROLS],
        position[STYBLD_CONTROLS];
    char start_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE], end_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE],
        peak_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE], slope_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE],
        position_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE];
    double saved_start[STYBLD_CONTROLS], saved_end[STYBLD_CONTROLS], saved_peak[STYBLD_CONTROLS],
        saved_slope[STYBLD_CONTROLS], saved_position[STYBLD_CONTROLS];
    char saved_start_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE], saved_end_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE],
        saved_peak_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE], saved_slope_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE],
        saved_position_text[STYBLD_CONTROLS][STYBLD_TEXT_SIZE];
    std::int32_t single_wall_control;
    std::int32_t directions[2];
    std::int32_t continuities[4];    // wall 1, wall 2, blend 1, blend 2
    std::int32_t further_setting;
    std::int32_t surface_degree[2];  // the Cubic / Quintic choice, and the degree from it
    std::int32_t trim_method;        // 0 Trim & Attach, 1 No Trim, 2 Trim Input Walls, 3 Trim Input Blends
    double distance_tolerance;
    double angle_tolerance;
    char distance_tolerance_text[STYBLD_TEXT_SIZE];
    std::int32_t curve_rule;
    std::int32_t face_rule;
    std::int32_t snap_mask;
    REBUILD_data_s* rebuild;
};

// The session record of one styled blend command (see the command layer for
// the meaning of each field). Host-owned geometry in it is made and freed by
// the functions below; STYBLD__clean_data frees it.
struct STYBLD_data_s {
    std::int32_t version;
    STYBLD_parms_s* parms;
    std::int32_t num_wall1_faces;
    tag_t* wall1_faces;
    std::uint32_t wall1_sheet;
    std::int32_t num_wall2_faces;
    tag_t* wall2_faces;
    std::uint32_t wall2_sheet;
    std::uint8_t wall2_is_datum;
    std::int32_t shape_law_ids[2];
    std::int32_t law_ids[2];
    STYBLD_adjacent_s adjacent[2];
    FEATURE_RECORD_p_t adjacent_frecs[2];
    STYBLD_data_s* adjacent_data[2];
    std::int32_t spine_count;
    tag_t* spine_objects;
    QF_CURVE_struct_s* spine_curve;
    std::int32_t set1_count;
    tag_t* set1_objects;
    QF_CURVE_struct_s* tangent_curve1;
    std::int32_t set2_count;
    tag_t* set2_objects;
    QF_CURVE_struct_s* tangent_curve2;
    std::int32_t profile_count;
    tag_t* profile_objects;
    QF_CURVE_struct_s* profile_curve;
    std::uint8_t center_by_system;
    std::uint8_t editing_feature;
    std::uint8_t center_reverse_state;
    std::uint8_t center_reversed;
    std::uint8_t center_extended;
    std::int32_t center_count;
    tag_t* center_objects;
    QF_CURVE_struct_s* center_curve;
    QF_CURVE_struct_s* center_extended_curve;
    double center_length;
    QF_CURVE_struct_s* dynamic_law_curve;
    Norvik::MODL_law* depth_law;
    Norvik::MODL_law* skew_law;
    Norvik::MODL_law* magnitude_laws[2];
    Norvik::MODL_law* tangent_laws[2];
    CM_profile* profiles[STYBLD_SECTIONS];
    void* section_builders[STYBLD_SECTIONS];
    std::uint8_t profile_owned[STYBLD_SECTIONS];
    std::uint8_t builder_owned[STYBLD_SECTIONS];
    std::int32_t face_si_rule;
    std::int32_t curve_si_rule;
    std::int32_t wall_collectors[2];
    double section_tolerances[3];
    // Update-status slots: -1 out of date, 0 up to date.
    std::int32_t status_wall1, status_wall2, status_adjacent1, status_adjacent2, status_trim_walls1,
        status_trim_walls2, status_trim_curves1, status_trim_curves2, status_tangent1, status_tangent2,
        status_radius_law, status_tube1, status_tube2, status_profile, status_center, status_reverse, status_extend,
        status_spine, status_surface, status_surface_update, status_handles, status_handles2, status_trim;
    std::int32_t surface_dirty[3];
    std::int32_t tangent_dirty[2];
    std::int32_t preview_valid;
    tag_t* wall_bodies[2];
    tag_t* trimmed_wall_bodies[2];
    tag_t* input_faces[2];
    tag_t* trimmed_faces[2];
    std::int32_t num_wall_bodies[2];
    std::int32_t num_trimmed_wall_bodies[2];
    std::int32_t num_face_pairs[2];
    std::int32_t walls_shown;
    tag_t* trimmed_wall_lists[2];
    std::int32_t trimmed_adjacent_results[2];
    std::int32_t adjacent_bodies[2];
    std::int32_t trimmed_adjacent_bodies[2];
    std::int32_t blends_shown;
    SURF* temp_surfaces[3];
    std::int32_t temp_objects[3];
    std::int32_t preview_body;
    std::int32_t blend_face;
    std::int32_t tube_bodies[2];
    std::uint8_t temp_shown[3];
    std::int32_t normal_seed[2];
    double normal_point[2][3];
    double normal_direction[2][3];
    std::uint8_t section_shown[STYBLD_SECTIONS];
    std::int32_t section_entities[STYBLD_SECTIONS];
    QF_CURVE_struct_s* section_curves[STYBLD_SECTIONS];
    std::int32_t section_objects[STYBLD_SECTIONS];
    double section_arrows[STYBLD_SECTIONS][2][3];
    std::int32_t tangent_shown[2];
    std::int32_t num_tangent_pieces[2];
    std::int32_t tangent_created[2];
    QF_CURVE_struct_s** tangent_pieces[2];
    std::int32_t tangent_entities[2][STYBLD_TANGENT_PIECES];
    std::int32_t tangent_objects[2][STYBLD_TANGENT_PIECES];
    QF_CURVE_struct_s* law_curves[2];
    std::int32_t law_curve_entities[2];
    std::int32_t trim_path_entities[2][2];
    std::int32_t trim_back_entities[2];
    std::int32_t extended_center_entity;
    std::int32_t snap_center_entity;
    std::int32_t unextended_center_entities[2];
    QF_CURVE_struct_s* depth_curve;
    std::int32_t depth_entity;
    std::int32_t depth_preview_entity;
    std::int32_t depth_object;
    STYBLD_interact_s* interact;
    std::int32_t undo_mark;
    FEATURE_RECORD_p_t feature;
    std::int32_t mode;
    std::int32_t transient_flag;
    std::int32_t step;
    void* component;
};

// Codes of the stand-in's styled blend services (the stages answer host
// message numbers of their own when programmed).
inline constexpr int STYBLD_ERR_BAD_ARGUMENT = 1395900;
inline constexpr int STYBLD_ERR_NOT_STYBLD = 1395901;  // not a live styled blend feature
inline constexpr int STYBLD_ERR_NO_WALLS = 1395902;    // a chain without faces, or a face no longer in the model
inline constexpr int STYBLD_ERR_NO_MEMORY = 1395903;

// Session record. `first_use` gives the parameter block (record->parms, when
// set) the default settings; the record's own state is reset every time.
void STYBLD__init_data(STYBLD_data_s* data, logical first_use);
// Frees the host-owned geometry of the record (curves, adjacent surfaces,
// tangent pieces, the sheets) and clears the pointers: mode 0 for the
// session record, 1 for an auxiliary record.
void STYBLD__clean_data(STYBLD_data_s* data, int mode);

// Features. STYBLD_create_frec makes a styled blend feature (undoable) on
// the bodies of wall 1 keeping the parameter block, the wall lists and the
// record's laws of the Dynamic shape controls (they become the feature's);
// STYBLD_edit_frec gives record->feature the record's values and laws;
// STYBLD_read_parms fills the record and its parameter block from a
// feature (the wall lists in new host blocks the record owns; the laws
// stay the feature's, the record points to them). 0 or a code.
int STYBLD_create_frec(STYBLD_data_s* data, FEATURE_RECORD_p_t* feature);
int STYBLD_edit_frec(STYBLD_data_s* data);
int STYBLD_read_parms(FEATURE_RECORD_p_t feature, STYBLD_data_s* data);
// 0 when a wall of the edited feature can no longer be found, else 1 with
// the normal points and directions of both walls set.
int STYBLD_init_face_normal_point(STYBLD_data_s* data);
// The kernel face of a styled blend feature's blend, NULL_TAG for none.
tag_t STYBLD__ask_blend_face_eid_from_frec(FEATURE_RECORD_p_t feature);

// Geometry stages: 0, or the programmed code. Canned results: a sheet body
// per chain, curves from the first wall's face to the second's, flat
// patches, trimmed bodies as copies of the walls' bodies.
int STYBLD__make_sewed_sheet(STYBLD_data_s* data, int wall, logical check_only);
int STYBLD__create_center_curve(STYBLD_data_s* data);
int STYBLD__extend_center_curve(STYBLD_data_s* data);
int STYBLD__create_tube(STYBLD_data_s* data, int which);
int STYBLD_create_profile_tube(STYBLD_data_s* data);
int STYBLD__create_tangent_crv(STYBLD_data_s* data, int wall);
int STYBLD_set_trim_edge_to_walls(STYBLD_data_s* data, logical first);
int STYBLD_set_trim_edge_to_curves(STYBLD_data_s* data, logical first);
int STYBLD_set_adjacent_radius_law(STYBLD_data_s* data);
int STYBLD_set_adjacent_shape_law(STYBLD_data_s* data);
int STYBLD__update_body_geometry(STYBLD_data_s* adjacent, std::uint32_t edge, int link, std::uint32_t* boundary_tag,
                                 SURF** surface, QF_CURVE_struct_s** curve, double* parameter, int* same_direction);
int STYBLD__create_bsurf(STYBLD_data_s* data);
// The depth curve stays the host's: it is freed with the record
// (STYBLD__clean_data) unless the caller keeps it in data->depth_curve.
int STYBLD_make_depth_curve(STYBLD_data_s* data, QF_CURVE_struct_s** curve, void* reserved);
int STYBLD_make_constrained_blend(STYBLD_data_s* data);
// Trims the walls: per wall a host block of trimmed body tags and its count.
int STYBLD_trim(STYBLD_data_s* data, logical preview, tag_t* lists[2], int counts[2]);
int STYBLD_trim_adj_blends(STYBLD_data_s* data, logical preview, tag_t bodies[2]);
// The kernel sheet bodies a wall's faces lie on, each once, in the order of
// the faces: a host block (SM_free) of *n_bodies kernel tags. A programmed
// answer with out-value n_bodies keeps no more than that many.
int STYBLD_distinct_wall_sheet_body(STYBLD_data_s* data, int wall, int* n_bodies, tag_t** bodies);
// Whether the two adjacent blends go together: non-zero when they do (code
// untouched); 0 with the reason in *code (0 to 5) when they do not.
int STYBLD_adjacent_blend_compatible_error(STYBLD_data_s* data, int* code);
// The dialog's check of the same: 0 when they go together, else a code.
int STYBLD_adjacent_compatible(STYBLD_data_s* data);
// The continuity warnings of linked adjacent blends: a host block (SM_free)
// of *n_codes codes; none by default. 0 or a code.
int STYBLD_adjacent_continuity(STYBLD_data_s* data, int** codes, int* n_codes);
// The text of a continuity warning (static, the host's); 0 with *text set.
int STYBLD_adjacent_warning_code_message(int code, const char** text);
// The dialog's display of those warnings.
int STYBLD_adjacent_warnings(STYBLD_data_s* data, int mode);
// Makes the ends of the two tangent curves meet the adjacent blends.
int STYBLD_match_tangent_curve_ends(STYBLD_data_s* data);
// Builds data->dynamic_law_curve when it is missing; the host keeps it with
// the record (freed by STYBLD__clean_data). 0 or a code.
int STYBLD_create_dynamic_law_curve(STYBLD_data_s* data);
// Scaling of the blend surface by the dynamic laws.
struct STYBLD_scale_data_s {
    std::int32_t law_ids[2];
    std::int32_t control_type;
    double factor;
};
int STYBLD__get_scale_data(STYBLD_data_s* data, STYBLD_scale_data_s* scale);
// Forgets the edited feature's profile of a section (edit mode).
int STYBLD_reset_feature_profile(STYBLD_data_s* data, int section);

// A curve of the section profile (host-owned, freed by STYBLD__clean_data
// once stored in the record), null for an empty profile.
QF_CURVE_struct_s* STYBLD__profile_to_crv(CM_profile* profile);

// Laws. STYBLD_make_type_8_rd lays a multi-segment runtime law record
// (type 8) over `curve` through n stations, copied into the same host block
// as the record: the caller frees it with one SM_free. Null with *error set
// on bad input.
MODL_law_r_data* STYBLD_make_type_8_rd(int n, const double* positions, const double* values, double scale,
                                       const int* types, QF_CURVE_struct_s* curve, int* error);
// Unpacks a stored law into host blocks (SM_free each): true on success.
logical STYBLD_create_law_array_from_parm(const Norvik::MODL_law* law, int* count, double** positions, int** types,
                                          double** values, Norvik::EXP_expression*** expressions);
// A runtime law of a stored law along `curve`; 0 with *law_id, or a code.
int STYBLD_create_runtime_law_by_parms(const Norvik::MODL_law* law, QF_CURVE_struct_s* curve, int scaled,
                                       int* law_id);
// The same for the component path: -2 on failure.
int STYBLD_law_parms_to_ids(const Norvik::MODL_law* law, QF_CURVE_struct_s* curve, int* law_id);

// The host's edit lists of the current edit (tag sets it keeps for the
// session; made on first ask).
Norvik::OM::Set* ask_edit_list();
Norvik::OM::Set* ask_extra_edit_list();

namespace hx::stybld {
// Gives a feature of the styled blend class what the host keeps of a styled
// blend: the default settings and one face list per wall (undoable).
void set(tag_t feature, const std::vector<tag_t>& wall1, const std::vector<tag_t>& wall2);
}  // namespace hx::stybld
