// Offset face features: faces of one solid moved along their normals by an
// expression. The parameters keep the offset expression and either a face
// collector (selection intent) or the face references of the offset faces.
// The block-style component "UICOMP_face_offset" opens the library's dialog.
#pragma once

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

// Groups faces into the sets that offset together: faces of one body
// connected by shared edges. `ordered` holds the faces group by group,
// `sizes` the size of each group (both SM_free; null when there are none).
// 0, or 1 for a face that is no live face.
int OFFSET_SHEET_group_faces(int n_faces, const tag_t* faces, int* n_groups, int** sizes, tag_t** ordered);
