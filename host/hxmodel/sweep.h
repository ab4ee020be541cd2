// The host's sweep services: the sweep application record that holds every
// working value of an extruded, revolved, swept or tube feature while it is
// made or edited, the sweep feature-parameters classes, and the calls that
// fill, refresh, write back and release the record. What the model keeps of
// a sweep beyond its parameters (its strings, trimming faces, cut) is kept
// per feature by the stand-in (hx::sweep below).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_set.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxdialog/uifw.h"

// Sweep type codes.
inline constexpr int SWEEP_TYPE_EXTRUDE_UNSET = 100, SWEEP_TYPE_EXTRUDE_DEFAULT_DIR = 101,
                     SWEEP_TYPE_EXTRUDE_DIR_DIST = 102, SWEEP_TYPE_EXTRUDE_OTHER = 103,
                     SWEEP_TYPE_TRIM_TO_FACE = 105, SWEEP_TYPE_TRIM_BETWEEN = 106,
                     SWEEP_TYPE_THROUGH_BODIES = 107, SWEEP_TYPE_THROUGH_ALL = 108, SWEEP_TYPE_TRIM_TO_BODY = 109,
                     SWEEP_TYPE_REVOLVE_UNSET = 200, SWEEP_TYPE_AXIS_ANGLE = 201, SWEEP_TYPE_REV_TRIM_TO_FACE = 202,
                     SWEEP_TYPE_REV_TRIM_BETWEEN = 203, SWEEP_TYPE_REV_TRIM_OTHER = 204,
                     SWEEP_TYPE_REV_TRIM_LAST = 205, SWEEP_TYPE_ALONG_GUIDE = 300, SWEEP_TYPE_TUBE = 400;

// Option flags of the record (and the parameters).
inline constexpr std::uint32_t SWEEP_OPT_DIR_FROM_OBJECT = 0x4;     // a picked object defines the direction
inline constexpr std::uint32_t SWEEP_OPT_LATER_LOOP = 0x4000;       // second or later loop of the section
inline constexpr std::uint32_t SWEEP_OPT_TAPER_AT_START = 0x8000;   // taper starts at the start distance
inline constexpr std::uint32_t SWEEP_OPT_TUBE_ONE_SEGMENT = 0x10000;
inline constexpr std::uint32_t SWEEP_OPT_DIR_REVERSED = 0x100000;   // extrusion direction reversed

// Limit flags of the record (and the parameters).
inline constexpr std::uint32_t SWEEP_LIM_DATUM_PLANE = 0x80;
inline constexpr std::uint32_t SWEEP_LIM_DEFAULT_DIR = 0x100;
inline constexpr std::uint32_t SWEEP_LIM_EXPLICIT_DIR = 0x200;
inline constexpr std::uint32_t SWEEP_LIM_BOTH_PLANAR = 0x1000;
inline constexpr std::uint32_t SWEEP_LIM_TRY_BOTH = 0x2000;
inline constexpr std::uint32_t SWEEP_LIM_EXTEND_FIRST = 0x4000;
inline constexpr std::uint32_t SWEEP_LIM_EXTEND_SECOND = 0x8000;

// Guide snapshot flags.
inline constexpr int SWEEP_GUIDE_AT_END = 0x2;
inline constexpr int SWEEP_GUIDE_DIRECTION_KNOWN = 0x4;

// Record modes.
inline constexpr int SWEEP_MODE_CREATE = 0, SWEEP_MODE_EDIT = 1, SWEEP_MODE_GUIDE_SNAPSHOT = 2;

inline constexpr int SWEEP_TEXT_SIZE = 1024;          // an expression text block, terminator included
inline constexpr int SWEEP_ERR_NOT_A_SWEEP = 671300;  // the feature has no sweep parameters
inline constexpr int SWEEP_ERR_NO_SECTION = 671379;   // a changed sweep without section curves
inline constexpr int SWEEP_ERR_NO_GUIDE = 671380;     // a changed sweep along a guide or tube without guide

// The cut-section data: the face of the cut sheet and the region point.
struct SWEEP_cut_data_s {
    tag_t face;
    double region_point[3];
};

// The sweep application record, members in the host's order. Arrays and
// texts are blocks of the host allocator owned by the record; face
// references are tags.
struct SWEEP__ap_s {
    Norvik::FEATURE_RECORD* feature;  // null while creating
    int type;
    double tolerances[4];             // chaining, angle, carried along, distance
    std::uint32_t option_flags;
    int loop_count;
    int section_count;
    tag_t* section_curves;
    CMP_profile_s* section_profile;
    int section_snapshot_flags;
    int guide_count;
    tag_t* guide_curves;
    CMP_profile_s* guide_profile;
    int guide_snapshot_flags;
    std::uint8_t solid_section;
    std::uint8_t section_planar;
    double section_normal[3];
    std::uint8_t direction_from_object;
    tag_t trim_faces[2];              // first and second trimming face (NULL_TAG when unused)
    tag_t target_body_ref;            // the host's body reference of "Trim to Body"
    tag_t target_body;
    std::uint32_t limit_flags;
    double limits[2];
    char* limit_texts[2];
    double taper_angle;
    char* taper_text;
    double offsets[2];
    char* offset_texts[2];            // a null first text: the feature has no offsets
    double axis_point[3];
    double direction[3];
    tag_t direction_tag;
    SWEEP_cut_data_s* cut_data;
    tag_t temporary_display;
    int mode;
};

namespace Norvik {

// The parameters of every sweep feature.
class SWEEP_based_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    std::uint16_t type;
    std::uint8_t version;               // format version
    std::uint32_t option_flags;
    std::uint32_t limit_flags;
    tag_t profile_data;                 // kernel list of profile data, NULL_TAG for none
    int guide;                          // the referenced guide object, 0 for none
    OM::VariableArray latrl_labels;     // ints
    double tol[4];
    OM::VariableArray section_gref;     // tags: the section profile's curves as stored
    OM::VariableArray guide_gref;       // tags: the guide profile's curves as stored
    double direction[3];                // stored direction (kernel lengths)
    double revolution_point[3];
    tag_t limit_exps[2];                // limits; a tube's outer and inner diameter
    tag_t taper_exp;
    tag_t offset_exps[2];               // NULL_TAG without offsets

    static OM::AttributeId guideAttId, latrl_labelsAttId, tolAttId, section_grefAttId, guide_grefAttId;

protected:
    SWEEP_based_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

class SWEEP_extruded_parms : public SWEEP_based_parms {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t smart_dir;
    static OM::AttributeId smart_dirAttId;

protected:
    SWEEP_extruded_parms(int memoryType, void* context) : SWEEP_based_parms(memoryType, context) {}
};

class SWEEP_revolved_parms : public SWEEP_based_parms {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t smart_dir;
    static OM::AttributeId smart_dirAttId;

protected:
    SWEEP_revolved_parms(int memoryType, void* context) : SWEEP_based_parms(memoryType, context) {}
};

extern OM::ClassId SWEEP_based_parmsClassId, SWEEP_extruded_parmsClassId, SWEEP_revolved_parmsClassId,
    SWEEP_swept_parmsClassId, SWEEP_cable_parmsClassId;

}  // namespace Norvik

// ---- the record ---------------------------------------------------------

// The record of an existing feature, filled from its parameters and what
// the model keeps of it (a new block; SWEEP__free_ap releases it). *flag is
// the host's (handed to sweep_edit_menu_cleanup); *error 0, or
// SWEEP_ERR_NOT_A_SWEEP with null returned.
SWEEP__ap_s* SWEEP__ask_editing_ap(Norvik::FEATURE_RECORD* frec, void* reserved, logical* flag, int* error);
// Initialises a record on the caller's stack for a new feature of `type`.
int SWEEP__init_ap(int type, SWEEP__ap_s* record);
// Releases what the record holds and, with `heap` 1, the record itself
// (a record of SWEEP__ask_editing_ap).
int SWEEP__free_ap(int reserved, int heap, void* unused, SWEEP__ap_s* record);
// The end of a failed or abandoned edit: reports `error` (when not 0),
// undoes to and deletes *mark (when set; *mark becomes 0) and releases the
// record.
int sweep_edit_menu_cleanup(int error, logical flag, Norvik::FEATURE_RECORD* frec, Norvik::SWEEP_based_parms* parms,
                            SWEEP__ap_s* record, int* mark, logical undo);
// Recorded: resets the record's default section profile; checks the
// default extrusion direction.
int SWEEP__set_default_profile(logical creating, SWEEP__ap_s* record, int* error);
int SWEEP__check_default_ext_dir(SWEEP__ap_s* record);
// Writes the record's limit, taper and offset texts into the feature's
// expressions (undoably); *error the first refusal. Refreshes the record's
// values from the expressions.
int SWEEP__edit_exps(Norvik::FEATURE_RECORD* frec, SWEEP__ap_s* record, int* error);
int SWEEP__update_values(SWEEP__ap_s* record, int* error);
// The feature's stored taper angle and offsets.
int SWEEP_ask_taper(Norvik::FEATURE_RECORD* frec, double* angle, tag_t* exp);
int SWEEP_ask_offsets(Norvik::FEATURE_RECORD* frec, double offsets[2], tag_t exps[2]);

// ---- the feature's strings, trims and cut --------------------------------

// A new kernel list of the feature's curve strings (kind 5) or
// sketch-dimension strings (kind 8), NULL_TAG for none; the caller deletes it.
tag_t SWEEP__ask_parm_profiles(int kind, const Norvik::SWEEP_based_parms* parms);
logical SWEEP_has_section_builders(Norvik::FEATURE_RECORD* frec);
logical DELETE_CM_has_deleted_parent(Norvik::FEATURE_RECORD* frec);
logical SWEEP_is_a_cut_frec(Norvik::FEATURE_RECORD* frec);
// The feature's trimming faces: *count (0 to 2) and faces[0..1].
int SWEEP_ask_trimmed_frefs(Norvik::FEATURE_RECORD* frec, int* count, tag_t faces[2]);
int SWEEP_set_trimmed_frefs(Norvik::FEATURE_RECORD* frec, int count, const tag_t faces[2]);
// The host's defining-string editor: *response its dialog's answer (-2 OK
// unless programmed); the record's section curves are then read again.
int SWEEP_edit_str_object(SWEEP__ap_s** record, int* response);
// A new snapshot of the guide: *guide_curves (the old block released) with
// its count, the loop count and the snapshot flags. Without a feature (a
// new sweep) the snapshot of the profile's first string, its loop count the
// profile's string count, the direction known.
int SWEEP__ask_cmp_snapshot(Norvik::FEATURE_RECORD* frec, CMP_profile_s* guide, int mode, int* loop_count,
                            int* guide_count, tag_t** guide_curves, int* flags, int* error);
// Whether the feature needs an update after the edit (programmable; false).
logical sweep_ask_update_status(Norvik::FEATURE_RECORD* frec, int* error);
int SWEEP__cleanup_suppress_frec(Norvik::FEATURE_RECORD* frec, int mode, int* error);

// Sets a section object's chaining and distance tolerances (recorded).
int SECTION_set_tolerances(tag_t section, double chaining, double distance);

// ---- display and geometry -------------------------------------------------

// Shows the first-offset direction (a marker; erased with b609) and answers it.
int SWEEP_display_offset1_dir(const SWEEP__ap_s* record, double point[3], double vector[3]);
int SWEEP__display_cone_head(int mode, int colour, const double point[3], const double direction[3]);
// Whether the smart direction carries a point; that point.
logical SWEEP_dir_has_point(tag_t direction, double point[3]);
// 1 for a planar face (or datum plane) reference, else 0.
int SWEEP__is_planar_face(tag_t fref);
int SWEEP_find_trim_body_limit(SWEEP__ap_s* record);
// Whether the record's section is a cut (a record of a new sweep: only when programmed).
logical SWEEP__ask_cut_condition(const SWEEP__ap_s* record);
int SWEEP__create_planar_sheet(SWEEP__ap_s* record, tag_t* sheet, int* error);
int SWEEP__create_cut_sheet(SWEEP__ap_s* record, int* error);
// Maps a construction error to the sweep's message code (the code itself
// unless programmed).
int SWEEP_ask_cm_error(int error, int first, int second);
int SWEEP_ask_qj_endpoints(tag_t curve, double start[3], double end[3]);
int SWEEP_reverse_array(tag_t* array, int count);
int SWEEP_reverse_int_list(tag_t list);

// ---- references the trimming-face dialog asks about ----------------------

// Whether the datum plane is an absolute one (recorded: false).
logical DATUM_is_an_absolute_dplane(tag_t dplane);
// Whether the face reference is a datum plane's (made by
// FREF_ask_fref_of_dplane).
logical DATUM_is_a_datum_fref(tag_t fref);
// The top target bodies (kernel tags) of a face reference: *count and a
// new array (SM_free); the face's body.
int FREF_ask_top_targets_of_fref(tag_t fref, int* count, tag_t** bodies);
// The face a face reference names (NULL_TAG once deleted).
tag_t CMP_ask_face_of_fref(tag_t fref);
// The body a feature trims (its top target), NULL_TAG for none.
tag_t BREF_ask_top_target_of_frec(Norvik::FEATURE_RECORD* frec);
// Makes `body` the feature's target body (undoably recorded).
int BREF_change_target_body(Norvik::FEATURE_RECORD* frec, tag_t body);
// Deletes the object an attribute references and clears the attribute.
int OM_delete_referenced_object(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att);

// The host's body-type setting of modelling (`kind` 2 as the sweep dialogs
// ask it): *status 1 when sweeps make sheet bodies only (programmable; 0).
int wi_modeling_for_body_type(int kind, int* status);

// ---- creating sweeps along a guide and tubes ------------------------------

inline constexpr int SWEEP_ERR_SECTION_BUILD = 670463;   // a section or guide string that cannot be built
inline constexpr int SWEEP_ERR_MANY_SECTIONS = 1070008;  // a sweep along a guide takes one section string
inline constexpr int SWEEP_ERR_OFFSET_LOOPS = 1070041;   // offsets on a section with inner loops

// Initialises the new sweep's section from the record's section profile:
// the host splits the profile's first string into its loops (curves joined
// end to end within the chaining tolerance), puts one string per loop back
// into the profile, and fills the record's section members (the first
// loop's curves), loop count, solid flag (the first loop is closed), planar
// flag and section normal. 0, SWEEP_ERR_NO_SECTION for a profile without
// curves (the record unchanged).
int SWEEP__ask_init_section(SWEEP__ap_s* record);
// The normal of the record's planar section again, from its section members.
int SWEEP_recomp_swept_profile_normal(SWEEP__ap_s* record);
// Whether the new sweep makes a solid (*solid) and the body it would join
// (*target, NULL_TAG for none; the stand-in: none). A closed section makes
// a solid unless the modelling body type asks for sheets.
int SWEEP__ask_solid_condition(SWEEP__ap_s* record, logical* solid, tag_t* target);
// Whether offsets are refused: the record has a non-zero offset and its
// section more than one loop.
logical stop_offsets_with_inner_loops(const SWEEP__ap_s* record);
// Creates the sweep the record describes (its section and guide members,
// texts, option flags) with the boolean `sign` as one undoable feature of
// the work part, and links it into the record. Returns 0, or the error of
// the failed creation (SWEEP_ERR_NO_SECTION / SWEEP_ERR_NO_GUIDE for a
// record without them); program it to make a loop fail.
int SWEEP__create_sweeps(SWEEP__ap_s* record, int sign);
// Releases what the host made for the record: `what` 1 its feature data
// (section members, loop count and the linked feature), 2 its guide data
// (guide members and snapshot flags). The caller's texts, profiles and cut
// data stay. 0, or 1 for no record or another `what`.
int SWEEP__free_ap_frec(SWEEP__ap_s* record, int what);
// After a creation: with `error` 0 releases the feature and guide data
// (as SWEEP__free_ap_frec), else leaves the record for the caller.
int SWEEP_free_ap_if_success(SWEEP__ap_s* record, int error);
// Whether the host's sweep debugging is on (recorded: false).
logical SWEEP__is_debug_mode();
// Shows a face of the command (recorded).
int cmdisplay(tag_t face, int mode, int colour);

// ---- replacing defining objects ----------------------------------------

inline constexpr int SWEEP_ERR_REPLACE_TIME_STAMP = 1070065;  // a new object is not older than the feature
inline constexpr int SWEEP_ERR_NOT_IN_STRING = 671381;        // an object to replace is not in the string

// The kind of a feature, by its parameters' class: false for no feature or
// a feature of another class.
logical SWEEP_is_a_cable_frec(Norvik::FEATURE_RECORD* frec);
logical SWEEP_is_an_extruded_frec(Norvik::FEATURE_RECORD* frec);
logical SWEEP_is_a_revolved_frec(Norvik::FEATURE_RECORD* frec);
logical SWEEP_is_a_swept_frec(Norvik::FEATURE_RECORD* frec);
// Whether the new references may define the record's feature: each one
// made before the feature (a reference of the feature itself or a later
// one is refused). True for no feature.
logical SWEEP__check_time_stamp_grefs(Norvik::FEATURE_RECORD* frec, int count, const tag_t* references);
// Replaces, in the section (`string` 0) or guide (1) of the record's
// feature, the original objects (their references; the curves are read
// only) by the new ones: the new references take the place of the first
// original one, in order. The record's section or guide curves follow.
// Undoable. Returns 0 with *error 0; else *error (and the answer)
// SWEEP_ERR_NOT_IN_STRING for an original object the string does not hold,
// SWEEP_ERR_NOT_A_SWEEP for a record without feature, and nothing changes.
int SWEEP__replace_string_objects(SWEEP__ap_s* record, int string, int original_count, const tag_t* original_curves,
                                  const tag_t* original_references, int new_count, const tag_t* new_curves,
                                  const tag_t* new_references, int* error);
// After the replace dialog: the curve snapshots it made are put back to
// sleep; the curves it woke go back to sleep, the curves it showed are
// blanked again (each set may be null). 0.
int SWEEP__turnoff_snapshots(int count, const tag_t* snapshots);
int SWEEP__turnoff_sleep_curves(Norvik::OM::Set* curves);
int SWEEP__turnoff_blank_curves(Norvik::OM::Set* curves);
// Reports an error of loading the replace dialog (the host's error box).
int SWEEP__edit_replace_error(int error);

namespace Norvik {
// The tube command's component: the data of its two diameter fields.
class UICOMP_cable : public UIFW_Component {
public:
    // Writes the field data of the first `count` diameter fields (outer,
    // inner) into `fields`; answers how many it wrote (at most 2).
    int AskFieldData(int count, void** fields);

private:
    int diameter_fields_[2] = {};
};
}  // namespace Norvik

// Whether a sweep is trimmed or cut through (its limits are faces or
// bodies): false unless programmed. Recorded.
logical SWEEP_is_trimmed(FEATURE_RECORD_p_t frec);

namespace hx::sweep {

// What the model keeps of a sweep feature besides its parameters.
struct Stored {
    std::vector<tag_t> sections;
    std::vector<tag_t> guides;
    std::vector<tag_t> curve_strings;   // kind 5: strings of plain curves
    std::vector<tag_t> sketch_strings;  // kind 8: strings made by sketches
    std::vector<tag_t> trim_faces;      // face references, at most two
    bool cut = false;
    int guide_flags = SWEEP_GUIDE_DIRECTION_KNOWN;
};

struct FeatureSpec {
    const char* label = "Extrude";
    int type = SWEEP_TYPE_EXTRUDE_DIR_DIST;
    int version = 180;
    const char* limits[2] = {"0", "10"};  // formulas; a tube's diameters
    const char* taper = "0";
    const char* offsets[2] = {nullptr, nullptr};  // null: no offsets
    double tolerances[4] = {0.01, 0.5, 0.02, 0.01};
    double direction[3] = {0, 0, 1};
    Stored stored;
    std::vector<tag_t> bodies;
};

// A sweep feature of the work part: parameters of the class the type
// gives, expressions of the limits, taper and offsets. Undoable.
tag_t create_feature(tag_t part, const FeatureSpec& shape);
// Gives an existing feature of a sweep parameters class what the shape says
// (as create_feature does); false for any other feature.
bool configure(tag_t feature, const FeatureSpec& shape);
Norvik::SWEEP_based_parms* parms_of(tag_t feature);
Stored* stored(tag_t feature);

// A sweep's option flags by name, in bit order, as sessions state them:
// `direction-object`, `later-loop`, `taper-at-start`, `single-segment`,
// `reversed`; a bit of no name as its hexadecimal value (`0x20`).
std::vector<std::string> option_names(std::uint32_t flags);
// The flags a name (or a hexadecimal word) stands for; 0 for a word that
// names none.
std::uint32_t option_flag(const std::string& name);

}  // namespace hx::sweep
