// Double-sided (body) tapers: the record the taper command fills for the
// host, the host's create and edit of the feature from it, the parameters
// the feature keeps, the command's block component, and the parting
// object's plane queries the command asks while the user picks.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

inline constexpr int DSTAPER_ERR_NOT_A_PLANE = 3430101;      // no datum plane or planar face
inline constexpr int DSTAPER_ERR_NO_BODY = 3430102;          // no live sheet body of the work part
inline constexpr int DSTAPER_ERR_NO_PARTING = 3430103;       // neither a parting sheet nor a parting plane
inline constexpr int DSTAPER_ERR_NO_REFERENCES = 3430104;    // the type's lists name no edge or face to taper
inline constexpr int DSTAPER_ERR_BAD_VALUE = 3430105;        // an angle or radius text that does not evaluate
inline constexpr int DSTAPER_ERR_NOT_A_TAPER = 3430106;      // no live body-taper feature
inline constexpr int DSTAPER_ERR_BAD_ARGUMENT = 3430107;     // a null record or out-value, a bad list

inline constexpr int DSTAPER_TEXT_SIZE = 133;

// One list of the record: `count` entities (host tags of edges or faces)
// and, index by index, their references (NULL_TAG where the caller has
// none: the host makes one). Arrays of the host allocator (SM_alloc).
struct DSTAPER_ref_list_s {
    int count;
    tag_t* entities;
    tag_t* references;
};

// The record the host builds or edits a body taper from. Cleared by
// DSTAPER_init_taper_data, filled from a feature by
// DSTAPER_load_ui_taper_data, its arrays released by DSTAPER_free_taper_data.
struct DSTAPER_taper_data_s {
    tag_t body;           // the sheet body being tapered
    tag_t parting_sheet;
    tag_t parting_plane;  // a datum plane
    tag_t direction;      // the draw direction (a direction smart object)
    char draw_angle[DSTAPER_TEXT_SIZE];
    int match_taper;        // 0 or 1
    int highest_ref_point;  // 0 or 1
    int draft_method;       // 0 Isocline, 1 True Draft
    DSTAPER_ref_list_s loop_above;
    DSTAPER_ref_list_s loop_below;
    DSTAPER_ref_list_s faces;
    DSTAPER_ref_list_s unmatched_edges;
    DSTAPER_ref_list_s unmatched_faces;
    DSTAPER_ref_list_s movable_edges;
    DSTAPER_ref_list_s movable_faces;
    int spare[2];         // cleared by the command before it applies
    int type;             // 0 edges, 1 faces
    int repair_method;    // 0 Dont Repair, 1 Repair With Blends, 2 Repair With Planes, 3 Mixed Repair
    char repair_radius[DSTAPER_TEXT_SIZE];
    int edit;             // 1 while an existing feature is edited
    tag_t collectors[7];  // the smart collector of each list, in the lists' order (NULL_TAG until built)
};

// Clears the record: no objects, empty lists, zero options and texts.
void DSTAPER_init_taper_data(DSTAPER_taper_data_s* data);
// Fills the record from the feature's parameters: the objects, options,
// texts (the angle and radius expressions' texts) and collectors, and per
// list the stored references with the entities they name now (NULL_TAG for
// one the model no longer has). The record's arrays are new. 0,
// DSTAPER_ERR_NOT_A_TAPER (nothing written) or DSTAPER_ERR_BAD_ARGUMENT.
int DSTAPER_load_ui_taper_data(FEATURE_RECORD_s* feature, DSTAPER_taper_data_s* data);
// Frees the lists' arrays and clears their counts; the rest stays.
void DSTAPER_free_taper_data(DSTAPER_taper_data_s* data);
// Makes the feature from the record, undoably: a faces taper (type 1) or an
// edges taper, on the record's body, its angle and radius texts as
// expressions of the work part, its distance tolerance the modeling one.
// The feature (NULL_TAG on an error, nothing made); *code 0, or
// DSTAPER_ERR_BAD_ARGUMENT, _NO_BODY, _NO_PARTING, _NO_REFERENCES,
// _BAD_VALUE. Programmable (a programmed answer is *code; nothing made).
tag_t DSTAPER_create_feature(DSTAPER_taper_data_s* data, int* code);
// Gives the feature the record's parameters, undoably, with the checks of
// the create (the body is the feature's own). 0 or the code; also
// DSTAPER_ERR_NOT_A_TAPER. Programmable.
int DSTAPER_edit_frec(DSTAPER_taper_data_s* data, FEATURE_RECORD_s* feature);

// Whether the object is a datum plane (a parting plane rather than a sheet).
logical DSTAPER_is_plane(tag_t object);
// The point and unit normal of a datum plane or planar face. 0, or
// DSTAPER_ERR_NOT_A_PLANE for anything else or a null argument (nothing written).
int DSTAPER_ask_plane_point_and_normal(tag_t plane, double point[3], double normal[3]);

namespace Norvik {
// The parameters of the six body-taper classes (DSTAPER_faces_* and
// DSTAPER_edges_*, hxfeature/parms_classes.h): the angle and repair radius
// expressions and the distance tolerance (kernel units) as attributes; the
// rest of what the feature keeps is read with DSTAPER_load_ui_taper_data.
class DSTAPER_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId angleAttId, radiusAttId, dist_tolAttId;

    tag_t angle;
    tag_t radius;
    double dist_tol;

protected:
    DSTAPER_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};
extern OM::ClassId DSTAPER_feature_parmsClassId;
}  // namespace Norvik

// The body taper's block component ("UICOMP_body_taper"): the feature it
// edits (AskFeature, null when creating) and the expression fields its
// dialog shows for the draw angle and the repair radius.
class UICOMP_body_taper_s : public Norvik::UIFW_Component {
public:
    // Writes up to `count` of the component's expression fields into
    // `fields` (the angle's first, then the radius's) and answers how many
    // it wrote: 2, or 0 for no array or a count below 1 (nothing written).
    // Recorded and programmable (a programmed answer writes nothing).
    int AskExpressionFields(int count, void** fields);

private:
    int fields_[2] = {1, 2};
};
