// The face blend feature as its commands see it: the block-style components
// "UICOMP_face_blend" and "UICOMP_soft_blend" that open them, the feature's
// parameters class, the UI data record the host makes a face blend from (and
// reads a feature into), and the host's queries on wall objects and previews.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

namespace Norvik {

class MODL_law;

// The block component of the face blend. Its four expression blocks (0
// radius, 1 first offset, 2 second offset, 3 rho) are handed out on request.
class UICOMP_face_blend : public UIFW_Component {
public:
    // Fills `blocks` with the first `count` expression blocks (at most 4)
    // and answers how many it filled.
    virtual int AskSubComponents(int count, UIFW_Component** blocks);

private:
    UIFW_Component blocks_[4];
};

// The block component of the soft blend.
class UICOMP_soft_blend : public UICOMP_face_blend {};

// The face blend feature's parameters (soft blends are face blends of blend
// type 5 or 6). What the feature holds lives in the stand-in's store
// (hx::blef::Stored).
class BLEF_attach_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(BLEF_attach_parms); }
    // The smart collectors of the two walls and of the tangency objects of
    // each wall (NULL_TAG where none).
    tag_t face_set_collectors[2] = {NULL_TAG, NULL_TAG};
    tag_t tangency_collectors[2] = {NULL_TAG, NULL_TAG};
    int trim_option = 0;  // the host trim option, 0 to 10
    logical isoparameter = false;  // the blend may be an isoparameter blend (its edit offers the type)

protected:
    BLEF_attach_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId BLEF_attach_parmsClassId;
}  // namespace Norvik

// Host trim options (BLEF_ui_data_t::trim_option) range over 0 to 10.
inline constexpr int BLEF_TRIM_OPTION_COUNT = 11;

// Classification bits of BLEF_classify_entity.
inline constexpr int BLEF_CLASS_WHOLE_BODY = 1;  // a body: the wall is all its faces
inline constexpr int BLEF_CLASS_FACE = 2;        // a face of a body
inline constexpr int BLEF_CLASS_SHEET = 64;      // the object lies on a sheet body

inline constexpr int BLEF_ERR_NOT_FACE_BLEND = 1410001;  // the feature is no face blend

// The host's face-blend UI data record, in the host's order. The commands
// fill it for a preview, an Apply or an edit OK; the edit load fills it
// from a feature's parameters, with the arrays from the host allocator.
struct BLEF_ui_data_t {
    char modified;
    int reserved;                          // 0
    int parametric;                        // 1 a blend feature, 0 an unparameterized blend
    int first_wall_type;
    int first_wall_count;
    tag_t* first_wall_faces;
    char first_wall_reversed;
    int second_wall_type;
    int second_wall_count;
    tag_t* second_wall_faces;
    char second_wall_reversed;
    tag_t tolerance_exp;
    int roll_over;
    int cliff_edge_count;
    tag_t* cliff_edges;
    int has_help_point;
    double help_point[3];
    int trim_option;                       // 0 to 10
    int end_overflow;
    int radius_type;                       // 0 constant, 1 tangency, 2 law, 3 conic with rho, 4 conic without
    tag_t radius_exp;
    int conic;
    Norvik::MODL_law* radius_law;          // the radius law, or the rho law of a conic
    Norvik::MODL_law* first_offset_law;
    Norvik::MODL_law* second_offset_law;
    char has_limit_start;
    double limit_start_point[3];
    double limit_start_dir[3];
    char has_limit_end;
    double limit_end_point[3];
    double limit_end_dir[3];
    int first_tangency_count;
    tag_t* first_tangency_edges;
    tag_t* first_tangency_curves;
    char project;                          // 1 when the tangency is not projected on the first set
    int second_tangency_count;
    tag_t* second_tangency_edges;
    tag_t* second_tangency_curves;
    int section_kind;                      // 0 sphere and conic, 1 disc, 2 sections, 3 isoparameter
    int middle_face_count;
    tag_t* middle_faces;
    char middle_face_reversed;
    int has_start_end;
    tag_t* start_end;                      // two expressions (host allocator)
    int has_start_end_2;
    tag_t* start_end_2;
    int section_auto;
    int section_output;
    int section_plane;
    int section_count;
    double section_vector[3];
    int first_offset_law_kind;             // 1 a law curve, 0 a constant value
    int second_offset_law_kind;
    int rho_law_kind;
    double suggested_radius;
    tag_t first_wall_collector;
    tag_t second_wall_collector;
    tag_t first_tangency_collector;
    tag_t second_tangency_collector;
    int remove_self_intersections;
};

// A record as the host starts it: everything zero, no arrays.
void BLEF_init_ui_data(BLEF_ui_data_t* data);
// Reads the feature's parameters into the record: walls, tangency objects,
// middle faces and cliff edges as new arrays (host allocator), the
// collectors, trim option, flags and texts. `frec_flag` is the feature
// record's one-byte flag. 0, or BLEF_ERR_NOT_FACE_BLEND.
int BLEF_load_ui_data_from_parms(Norvik::BLEF_attach_parms* parms, char frec_flag, logical option1, logical option2,
                                 BLEF_ui_data_t* data);
// The feature's blend type (5 and 6 are soft blends); -1 for no face blend.
int BLEF_ask_blend_type(Norvik::FEATURE_RECORD* frec);
// Whether a tag can serve as a wall object: its classification bits and
// the host tag of its body. False (nothing written) for anything else.
logical BLEF_classify_entity(Norvik::FEATURE_RECORD* frec, tag_t object, int* flags, tag_t* body);
// Whether the feature's walls may be changed in its edit.
logical BLEF__is_face_editable(Norvik::FEATURE_RECORD* frec);
// Drops the links from the feature's inputs back to it (recorded).
int BLEF_delete_back_links(Norvik::FEATURE_RECORD* frec, logical option, int mode);
// Deletes the preview blend on display: its faces.
int BLEF_delete_preview_blend(int count, tag_t* faces);
// Whether the feature is edited with the host's newer face-blend command.
logical FACEBLEND_invoke_new_UI(Norvik::FEATURE_RECORD* frec);

// Face blend results the commands name.
inline constexpr int BLEF_ERR_RADIUS_TOO_SMALL = 671058;   // the record's suggested radius says what fits
inline constexpr int BLEF_ERR_RADIUS_TOO_LARGE = 671059;
inline constexpr int BLEF_ERR_RADIUS_SUGGESTED = 672028;   // a refused radius the user was told about
inline constexpr int BLEF_ERR_BAD_RECORD = 672001;         // a record the blend cannot be made from
inline constexpr int BLEF_ERR_NO_MEMORY = 672002;
// Results of an unparameterized blend after which the handed-over
// expressions and laws are the caller's to delete.
inline constexpr int BLEF_BLEND_RESULT_FIRST = 674001, BLEF_BLEND_RESULT_LAST = 674055;

// Makes a face blend feature from the record (undoable): the walls, the
// expressions and laws handed over belong to the feature from then on.
// `options` is reserved (null). *result 0, or an error code (nothing made;
// a radius refused by 671058/671059 fills suggested_radius). The feature,
// or NULL_TAG.
tag_t BLEF_create_feature(BLEF_ui_data_t* data, void* options, int* result);
// Makes an unparameterized blend (undoable): its faces (a host block the
// caller frees) and two kernel lists of what it replaced (KI_delist). 0,
// or an error code with *result the same.
int BLEF_create_blend(BLEF_ui_data_t* data, int* n_faces, tag_t** faces, tag_t* first_list, tag_t* second_list,
                      int* result);
// Writes the record into the feature's parameters (undoable); `update`
// asks for an update at once. 0, or an error code changing nothing.
int BLEF_load_blef_parms(Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t* data, logical update);
// A wall of the record from the step's objects: its type (1 when a whole
// body is among them, else 0) and its faces and bodies as a new host block.
int BLEF_fill_faces_set(Norvik::FEATURE_RECORD* frec, int count, const tag_t* objects, int* wall_type,
                        int* n_faces, tag_t** faces);
// Whether every object of both walls lies on one body.
logical BLEF__walls_on_one_body(int n_first, const tag_t* first, int n_second, const tag_t* second);
// Whether the trim option (0 to 10) can be used with the two walls.
logical BLEF_is_trim_option_valid(Norvik::FEATURE_RECORD* frec, int trim_option, int n_first, const tag_t* first,
                                  int n_second, const tag_t* second);
// Shows a preview blend of the record in place of the old one (deleted):
// its faces as a new host block. 0, or an error code with the old preview
// kept and nothing new.
int BLEF_create_preview_blend_with_display(BLEF_ui_data_t* data, const char* radius, const char* tolerance,
                                           int n_old, tag_t* old_faces, int* n_faces, tag_t** faces);
// Blanks (true) or shows again the preview faces.
int BLEF_blank_preview_blend(logical blank, int count, tag_t* faces);
// The callback reason the host calls while it makes a blend, with the
// reference-error data of a failed wall reference, and the host's function
// for it (client data: the record being made).
int BLEF_ask_ref_error_data_reason();
void BLEF_ret_data_CB(void* call_data, void* client_data);

namespace hx::blef {
// What a face blend feature holds (the stand-in's store; tests and sessions set it).
struct Stored {
    int blend_type = 0;
    bool new_ui = false;          // FACEBLEND_invoke_new_UI
    bool faces_editable = true;   // BLEF__is_face_editable
    int trim_option = 0;
    std::vector<tag_t> first_wall, second_wall;
    tag_t face_set_collectors[2] = {NULL_TAG, NULL_TAG};
    tag_t tangency_collectors[2] = {NULL_TAG, NULL_TAG};
    int radius_type = 0;
    int section_kind = 0;
    double radius = 0.0;          // the radius expression's value when made (0 without)
    // The rest of what an edit loads: the record's other fields as the
    // feature holds them (flags, help point, expressions, laws and law
    // kinds; its arrays unused), and its objects and pair expressions.
    BLEF_ui_data_t values{};
    std::vector<tag_t> cliff_edges, first_tangency, second_tangency, middle_faces;
    bool first_tangency_edges = false, second_tangency_edges = false;  // edges, else curves
    std::vector<tag_t> start_end, start_end_2;
};
// Undoable; false for a feature that is no face blend.
bool set(tag_t feature, Stored stored);
const Stored* find(tag_t feature);
// The classification bits BLEF_classify_entity answers for the object from
// now on (0: not classified); the body stays the object's own.
void set_classification(tag_t object, int flags);
// Preview faces made for tests (BLEF_delete_preview_blend deletes them).
tag_t make_preview_face();
std::vector<tag_t> live_previews();
// The blanked ones among them.
std::vector<tag_t> blanked_previews();
// The largest radius a blend can take (BLEF_ERR_RADIUS_TOO_LARGE above it,
// with this value suggested); unlimited after a reset.
void set_largest_radius(double radius);
// What the last BLEF_create_feature, BLEF_create_blend or
// BLEF_load_blef_parms was handed (the arrays copied), for tests.
struct Captured {
    BLEF_ui_data_t record{};
    std::vector<tag_t> first_wall, second_wall, first_tangency, second_tangency, middle_faces;
    double radius = 0.0, tolerance = 0.0;   // values of the handed expressions (0 without)
    bool had_reference_callback = false;    // a callback of the reference-error reason was registered
};
const Captured& last_record();
}  // namespace hx::blef
