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
}  // namespace hx::blef
