// Offset face features: faces of one solid moved along their normals by an
// expression. The parameters keep the offset expression and either a face
// collector (selection intent) or the face references of the offset faces.
// The block-style component "UICOMP_face_offset" opens the library's dialog.
#pragma once

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

namespace Norvik {

class OFFSET_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    OM::VariableArray face_refs;  // "face_refs": the face references (features without a collector)
    tag_t offset;                 // "offset": the offset value's expression
    tag_t face_collector;         // "face_collector": NULL_TAG when the feature keeps face references
    std::uint8_t body_offset = 0;  // 1: the offset of a whole body (the classic menu's mark)
    static OM::AttributeId face_refsAttId, offsetAttId, face_collectorAttId;

protected:
    OFFSET_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// The Offset Face command's component: the feature it edits (null when
// creating) and the data of its value field.
class UICOMP_face_offset : public UIFW_Component {
public:
    // The item data of the dialog's field of `kind` (1: the offset value
    // field); null for another kind.
    void* AskItemData(int kind);

private:
    int value_field_ = 0;
};

}  // namespace Norvik

inline constexpr int OFFSET_ERR_BAD_INPUT = 670001;  // no body reference, value text or collector members

// Creates an offset feature on the body of `bref`: a new expression of the
// work part from `value` ("name=formula" or a formula), the faces the
// collector gives. Undoable; nothing is made on an error. 0, an expression
// error code or OFFSET_ERR_BAD_INPUT.
int OFFSET_create_frec(tag_t bref, const char* value, tag_t collector, tag_t* feature);

// The offset parameters' class by the classic menus' name.
inline Norvik::OM::ClassId& OFFSET_PARMS_c = Norvik::OFFSET_PARMSClassId;

// The host's test of a feature whose faces an offset may move (the filter of
// the preselected features and of the feature list of the classic Offset
// Faces menu): a live feature that is not suppressed and lies on a solid body.
logical MODL_is_feature_valid_to_offset(FEATURE_RECORD_p_t frec);

// Checks offset parameters before a feature is made of them: 0 for a live
// object of OFFSET_PARMS whose offset is a live expression that evaluates,
// else OFFSET_ERR_BAD_INPUT.
int check_offset_parms(Norvik::OFFSET_PARMS* parms);

// The feature model's root node list of faces: a new kernel-interface list
// of `list_type` (KI_LIST_TYPE_*) holding the kernel tags of the faces of
// the list `faces` (host or kernel tags), deleted with
// CM_delete_ki_node_list. 0, or KI_ERR_BAD_LIST for no list, a bad type or
// an entry that is no face (no list made).
int CM_keld_to_ki_node_list(int list_type, tag_t faces, tag_t* node_list);
int CM_delete_ki_node_list(tag_t node_list);

// The offset parameters' expression by the classic menus' attribute name
// (`val`): the attribute "offset", a tag of the expression.
inline const Norvik::OM::AttributeId& ATT_val__OPERATION_FEATURES1281 = Norvik::OFFSET_PARMS::offsetAttId;

namespace hx::solids {
// The root node list the feature model takes its faces from: the newest
// list CM_keld_to_ki_node_list made that is still alive, NULL_TAG for none.
tag_t root_node_list();
// The whole-body offset of the general feature creation (ui_create_feature
// with kind 3, type 44, subtype 1 and offset parameters marked as a body
// offset whose expression checks): one undoable OFFSET_PARMS feature on the
// body of the root node list's faces, all of one body of the work part,
// keeping the expression and the faces' references. The feature's tag, or
// NULL_TAG with *error OFFSET_ERR_BAD_INPUT (bad kind, type, subtype or
// parameters), SOLID_ERR_NO_OBJECTS (no live root node list, or no face in
// it) or SOLID_ERR_FOREIGN_OBJECT (a face of another body or part), nothing
// made.
tag_t create_body_offset(int mode, int feature_type, int subtype, Norvik::FEATURE_PARMS* parms, int* error);
}  // namespace hx::solids

// Groups faces into the sets that offset together: faces of one body
// connected by shared edges. `ordered` holds the faces group by group,
// `sizes` the size of each group (both SM_free; null when there are none).
// 0, or 1 for a face that is no live face.
int OFFSET_SHEET_group_faces(int n_faces, const tag_t* faces, int* n_groups, int** sizes, tag_t** ordered);
