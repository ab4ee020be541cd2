// Rough offset: an offset sheet of faces or sheet bodies within an allowed
// deviation, along the Z axis of a coordinate system. The host keeps the
// command's record (RSO_data_t), fills it for a new feature or from a
// feature, previews its sections and creates and edits the features
// (Norvik::RSO_PARMS); the block-style component "UICOMP_rough_offset"
// opens the library's dialog.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

namespace Norvik {
// The Rough Offset command's component: the feature it edits (null when
// creating) and the handles of the Offset Distance, Offset Deviation and
// Stepover Distance fields.
class UICOMP_rough_offset : public UIFW_ExpressionComponent<3> {};

// A rough offset's parameters: the references of its offset entities (an
// attribute), its coordinate system, its expressions and settings.
class RSO_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    OM::VariableArray offset_entities;  // face and body references
    static OM::AttributeId offset_entitiesAttId;
    tag_t csys = NULL_TAG;
    tag_t offset_distance = NULL_TAG, offset_deviation = NULL_TAG, stepover = NULL_TAG;
    tag_t further[2] = {};
    int method = 0, control = 0, u_patches = 0, trimming = 0;

protected:
    RSO_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
}  // namespace Norvik

inline constexpr int RSO_TEXT_SIZE = 1024;

// An expression of the dialog: its text and the value it evaluated to.
struct RSO_expression_t {
    char text[RSO_TEXT_SIZE];
    double value;
};

// The command's record. The offset-entity arrays are host blocks the caller
// fills; RSO_reset_data releases them.
struct RSO_data_t {
    int mode;  // 0 create, 1 edit
    Norvik::FEATURE_RECORD* feature;
    char confirm_upon_apply;
    int n_offset_entities;
    tag_t* offset_entities;    // the faces and sheet bodies
    tag_t* offset_references;  // per entity its reference
    RSO_expression_t offset_distance, offset_deviation, stepover;
    RSO_expression_t further[2];  // evaluated only
    tag_t csys;
    int method;        // 0 Cloud Points, 1 Through Curves, 2 Rough Fit
    int control;       // 0 System Defined, 1 User Defined
    int u_patches;
    int trimming;      // 0 No Trim, 1 Trim, 2 Boundary Curve
    int show_preview;
    Norvik::UICOMP_rough_offset* component;
};

// The preview's objects (RSO_create_point), released by RSO_reset_point_info.
struct RSO_point_info_t {
    int count;
    tag_t* objects;
};

inline constexpr int RSO_ERR_NO_ENTITIES = 3198001;  // no offset entity
inline constexpr int RSO_ERR_NO_CSYS = 3198002;      // no coordinate system
inline constexpr int RSO_ERR_BAD_VALUE = 3198003;    // an expression that does not evaluate, or a bad setting
inline constexpr int RSO_ERR_BAD_FEATURE = 3198004;  // not a rough offset feature

// Fills the record: defaults (kept while *first is true, then cleared) for
// a new feature, the feature's own for an edit. Throws Norvik::Error::Exception.
void RSO_init_data(Norvik::FEATURE_RECORD* feature, int mode, RSO_data_t* data, bool* first);
// Releases the offset-entity arrays and zeroes their count.
void RSO_reset_data(RSO_data_t* data);
// Creates a feature from the record / gives data->feature the record;
// throws Norvik::Error::Exception with the code on a failure, nothing made.
void RSO_create_feature(RSO_data_t* data);
void RSO_edit_feature(RSO_data_t* data);
// A coordinate system at the work coordinate system (a smart object of the work part).
tag_t RSO_create_wcs();
// Reports a rough-offset error: answers the code.
int RSO_issue_error(int code);
// The number of U patches the last failed surface generation used (the
// stand-in generates without patches: 0 unless programmed).
int RSO_get_last_patch_count();
void RSO_dbg_dump_data(const RSO_data_t* data, const char* heading);
// The section points of the record as preview objects (one per offset
// entity); throws on a failure.
void RSO_create_point(RSO_data_t* data, RSO_point_info_t* info);
void RSO_reset_point_info(RSO_point_info_t* info);

namespace hx::rso {
// The entities a rough-offset feature was made of (empty for none).
std::vector<tag_t> entities_of(tag_t feature);
}  // namespace hx::rso
