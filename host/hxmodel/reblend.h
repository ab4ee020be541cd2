// Reblend: blend faces of a body get a new radius. The kernel identifies the
// blends a face belongs to (JQ_FACE_identify_blends); the host keeps the
// command's record (REBLEND_ui_data_s) and creates and edits the reblend
// features (Norvik::DFO_REBLEND_PARMS); the block-style component
// "UICOMP_reblend" opens the library's dialog.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"

namespace Norvik {
// The Reblend Face command's component: the feature it edits (null when
// creating) and the handle of the Reblend Radius field.
class UICOMP_reblend : public UIFW_ExpressionComponent<1> {};
}  // namespace Norvik

// Scopes of JQ_FACE_identify_blends: the blend of the face alone, or the
// whole chain of blend faces it lies in.
inline constexpr int JQ_BLEND_SCOPE_FACE = 22240;
inline constexpr int JQ_BLEND_SCOPE_CHAIN = 22243;

// The kernel's option record of the identification, in the kernel's field
// order; the library passes the values its command fixes.
struct JQ_FACE_identify_blends_o_t {
    int version;
    int blend_type;
    int limit_count;
    int limit_type;
    int convexity;
    logical want_radius;
    double tolerance;
    logical want_faces;
    logical want_ends;
    int chain_rule;
    logical want_variable;
    int reserved;
    int result_form;
};

// One blend the kernel found: its kernel faces and its radius (kernel units).
struct JQ_FACE_blend_t {
    int n_faces;
    tag_t* faces;
    double radius;
};

struct JQ_FACE_identify_blends_r_t {
    int n_blends;
    JQ_FACE_blend_t* blends;
};

// The blends the kernel face belongs to (none for a face of no blend). The
// result's arrays are the kernel's memory: JQ_FACE_identify_blends_r_f frees
// them. 0, or JQ_ERR_NOT_AN_ENTITY for no kernel face (an empty result).
int JQ_FACE_identify_blends(tag_t face, int scope, const JQ_FACE_identify_blends_o_t* options,
                            JQ_FACE_identify_blends_r_t* result);
void JQ_FACE_identify_blends_r_f(JQ_FACE_identify_blends_r_t* result);

inline constexpr int REBLEND_TEXT_SIZE = 1024;

// One entry of the record: a chain of blend faces or a single face.
struct REBLEND_entry_s {
    char is_chain;
    int n_faces;
    tag_t* faces;  // host allocator
};

// The command's record: its entries and the one radius text for all.
struct REBLEND_ui_data_s {
    int n_entries;
    int n_faces;
    char radius[REBLEND_TEXT_SIZE];
    REBLEND_entry_s* entries;  // host allocator
};

inline constexpr int REBLEND_ERR_NO_FACES = 3197001;     // no entry, or an entry without faces
inline constexpr int REBLEND_ERR_BAD_RADIUS = 3197002;   // a radius that does not evaluate to 0 or more
inline constexpr int REBLEND_ERR_BAD_FEATURE = 3197003;  // not a reblend feature the host can read

// An empty record; REBLEND_clean_ui_data frees its entries and empties it.
void REBLEND_init_ui_data(REBLEND_ui_data_s* data);
void REBLEND_clean_ui_data(REBLEND_ui_data_s* data);
// Creates a reblend feature of the record (the feature's tag in *feature
// when it is given) / edits the feature; *status 0 or an error code, nothing
// made or changed on an error.
void REBLEND_create(REBLEND_ui_data_s* data, tag_t* feature, int* status);
void REBLEND_edit(REBLEND_ui_data_s* data, Norvik::FEATURE_RECORD* feature, int* status);
// Fills an empty record from the feature: 0, or REBLEND_ERR_BAD_FEATURE.
int REBLEND_ask_blend_face_data(Norvik::FEATURE_RECORD* feature, REBLEND_ui_data_s* data);

namespace hx::reblend {
// The faces are one blend chain of the radius (part units): each is a blend
// face; the kernel identifies each alone at the face scope and the whole
// chain at the chain scope. False for a tag that is no face.
bool set_chain(const std::vector<tag_t>& faces, double radius);
// What a reblend feature keeps: its radius and per entry whether it is a chain and its faces.
struct Stored {
    std::string radius;
    std::vector<std::pair<bool, std::vector<tag_t>>> entries;
};
const Stored* stored(tag_t feature);
// Gives a reblend feature (DFO_REBLEND_PARMS) these data (undoable); false for another feature.
bool set_feature(tag_t feature, const Stored& data);
}  // namespace hx::reblend
