// The host's classic create functions of the primitive solids (cylinder,
// cone, sphere), the chamfer and the two face offsets, as the older menus
// call them with the texts the user typed: each makes one undoable feature
// or, on an error, nothing. Also the boolean signs and feature subtypes they
// take.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// How a new solid joins the target body (the host's feature signs): the
// booleans of the classic menus, and the two sides of an embossed sheet.
enum UI_FEATURE_SIGNS : int {
    UI_FEATURE_CREATE = 0,  // a body of its own
    UI_FEATURE_UNITE = 1,
    UI_FEATURE_SUBTRACT = 2,
    UI_FEATURE_INTERSECT = 3,
    UI_FEATURE_DEFORM_SAME_SIDE = 8,      // an embossed sheet, on the side of its normal
    UI_FEATURE_DEFORM_OPPOSITE_SIDE = 9,  // and on the other side
};

// The kinds of chamfer (the host's feature subtypes).
enum UI_FEATURE_SUBTYPES : int {
    UI_FEATURE_SINGLE_OFFSET = 1,
    UI_FEATURE_DOUBLE_OFFSET = 2,
    UI_FEATURE_OFFSET_ANGLE = 3,
    UI_FEATURE_FREEFORM_SINGLE_OFFSET = 4,
    UI_FEATURE_FREEFORM_DOUBLE_OFFSET = 5,
};

// Error codes of the solid create functions (in *error, and answered).
inline constexpr int SOLID_ERR_BAD_INPUT = 675401;       // a null argument, a bad count or list
inline constexpr int SOLID_ERR_BAD_VALUE = 675402;       // a text that does not evaluate, a size out of range
inline constexpr int SOLID_ERR_UNKNOWN_SIGN = 675403;    // not one of UI_FEATURE_SIGNS that the call takes
inline constexpr int SOLID_ERR_UNKNOWN_SUBTYPE = 675404; // not one of UI_FEATURE_SUBTYPES (or a hollow type)
inline constexpr int SOLID_ERR_NO_TARGET = 675405;       // a boolean sign and no current target body
inline constexpr int SOLID_ERR_FOREIGN_OBJECT = 675406;  // an object of another part or body
inline constexpr int SOLID_ERR_NO_OBJECTS = 675407;      // no edge, face or feature given

// The texts are the host's 1024-byte text buffers: `origin`, `direction`
// and `centre` three of them one after another (X, Y, Z), `parameters` the
// cone's three in its method's order (1: base diameter, top diameter,
// height; 2: base diameter, top diameter, half angle; 3: base diameter,
// height, half angle; 4: top diameter, height, half angle). Every text must
// evaluate in the work part; diameters are not negative (a cylinder's and a
// sphere's above 0, not both of a cone 0), heights above 0, half angles
// between 0 and 90 degrees, the direction not zero. Sign Create makes a new
// body; Unite, Subtract and Intersect make the feature on the current
// target body (BREF_set_current_target). On success *error is 0 and the
// feature (of CYLINDER_PARMS, CONE_PARMS or SPHERE_PARMS) is the part's
// current one, undoably; else *error is a SOLID_ERR_* code and nothing is
// made. Each answers *error; a programmed answer makes nothing and is
// written to *error as well.
int ui_create_cylinder1(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* diameter, char* height, int* error);
int ui_create_cone1(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error);
int ui_create_cone2(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error);
int ui_create_cone3(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error);
int ui_create_cone4(UI_FEATURE_SIGNS* sign, char* origin, char* direction, char* parameters, int* error);
int ui_create_sphere1(UI_FEATURE_SIGNS* sign, char* centre, char* diameter, int* error);

// A chamfer (CHAMFER_PARMS) of the edges in the kernel tag list *edges
// (qx_proto_eid_to_tag_list), all of one body of the work part. The type
// says which texts count: the first offset always, the second for double
// offsets, the angle (0 to 90 degrees) for Offset Angle; offsets above 0.
// `flip` takes the offsets the other way round; `all_instances` chamfers
// the edges' instances too (both kept with the feature). Errors and answer
// as the primitives'.
int ui_create_chamfer(UI_FEATURE_SUBTYPES* type, char* first_offset, char* second_offset, char* angle, tag_t* edges,
                      logical flip, logical all_instances, int* error);

// An offset-face feature (OFFSET_PARMS) moving the faces of the kernel tag
// list *faces, all of one body of the work part, by `value` (a new
// expression of the work part; the feature keeps the faces' references).
int ui_create_offset_facs1(char* value, tag_t* faces, int* error);
// The same for the faces of the features in the list *features (feature
// tags, live features of the work part on one body): the offset feature
// references those features.
int ui_create_offset_ftrs1(char* value, tag_t* features, int* error);

namespace Norvik {
extern OM::ClassId CHAMFER_PARMSClassId;
class OFFSET_PARMS;
}

// Feature type and subtype of the whole-body offset that the older Offset
// Faces menu makes with ui_create_feature.
inline constexpr int UI_FEATURE_TYPE_OFFSET = 44;
inline constexpr int UI_FEATURE_SUBTYPE_OFFSET = 1;

namespace hx::solids {
// What a create function kept of the feature it made: the sign (a
// chamfer's type), the texts it was given in order, and for a chamfer its
// flip and all-instances flags. Empty for another feature.
struct Made {
    int sign = 0;
    std::vector<std::string> texts;
    bool flip = false;
    bool all_instances = false;
};
const Made* made(tag_t feature);
// The live body of a kernel or host tag of a body, NULL_TAG for none; the
// host form of the entities the classic calls hand over by either tag.
tag_t host_body(tag_t body);
// The host entity of a host or kernel tag (NULL_TAG for none).
tag_t host_entity(tag_t entity);
// What ui_create_feature does with offset parameters: the offset feature
// (OFFSET_PARMS, undoably) of the faces in the root node list
// (CM_root_node_list, faces of one body of the work part) by the
// parameters' expression, its body-offset mark kept; the parameters stay
// the caller's. Feature type UI_FEATURE_TYPE_OFFSET and subtype
// UI_FEATURE_SUBTYPE_OFFSET only (else SOLID_ERR_UNKNOWN_SUBTYPE), the
// neutral sign UI_FEATURE_CREATE only (else SOLID_ERR_UNKNOWN_SIGN),
// parameters check_offset_parms accepts (else OFFSET_ERR_BAD_INPUT), then
// the codes of ui_create_offset_facs1 for the list. The feature's tag, or
// NULL_TAG with *error set and nothing made.
tag_t create_body_offset(int feature_type, int subtype, int sign, Norvik::OFFSET_PARMS* parms, int* error);
}  // namespace hx::solids
