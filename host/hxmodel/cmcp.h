// Copy/paste services of the host that the reference-mapping commands use:
// names of objects as lists show them, reference directions of objects and
// the pick point the host keeps for a (reference, object) pair.
#pragma once

#include "hxcore/types.h"

namespace Norvik {
class OM_tag_map;
namespace OM {
class Set;
}
}  // namespace Norvik

inline constexpr int CMCP_name_size = 133;
// Error code: the object has no reference direction, or no pick point is kept.
inline constexpr int CMCP_ERR_NO_DIRECTION = 1090001;

// The object's name as lists show it: its user name, else the entity's
// name, else "Object <tag>". Answers 0.
int CMCP_get_entity_name(tag_t object, char name[CMCP_name_size]);
// Reference point and direction of the object: a face's midpoint and
// normal, a datum's origin and direction. 0 or CMCP_ERR_NO_DIRECTION.
int CMCP_get_ref_direction(tag_t object, double point[3], double direction[3]);
// The pick point kept for the pair, with its reverse and start-side flags.
// 0, or an error code when none is kept (the stand-in answers what a test
// programs, or 0 with a zero point and both flags clear).
int CMCP_ask_object_pick_point(tag_t reference, tag_t object, double point[3], int* reverse, int* start_side);

// The feature copy and paste commands of the user-defined-feature layer.
// Recorded: copying fills the host's feature copy buffer, pasting runs the
// host's paste dialog.
int CMCP_ui_copy_feature(int command, void* features, void* options);
int CMCP_ui_paste_feature();

// Error code of the copy engine: no closure, or one without its map.
inline constexpr int CMCP_ERR_BAD_CLOSURE = 1090002;

namespace Norvik {

// What one copy runs with: the set of the objects copied and the set of the
// copies made (both the caller's), the transformation applied to the copies
// (a 4x4 matrix by rows) and the caller's tag map, which pairs each source
// with its copy. A source already mapped (to itself, say) is not copied: the
// copies refer to its value.
class CMCP_closure {
public:
    OM::Set* sources = nullptr;
    OM::Set* copies = nullptr;
    double transformation[16] = {};
    OM_tag_map* map = nullptr;
};

class CMCP_closureFactory {
public:
    // A closure of the data (null `transformation`: the identity). The
    // caller deletes it with CMCP_delete_closure.
    static CMCP_closure* with_data(OM::Set* sources, OM::Set* copies, const double* transformation,
                                   OM_tag_map* map);
};

}  // namespace Norvik

void CMCP_delete_closure(Norvik::CMCP_closure* closure);
// Copies the objects whose tags are given: each live entity not mapped yet
// gets a new entity of its type in its part (a curve with its points), the
// pair goes into the closure's map, the source into its first set and the
// copy into the second. Tags that are 0, gone or mapped are passed over.
// 0, or CMCP_ERR_BAD_CLOSURE.
int CMCP_copy_all_tags(Norvik::CMCP_closure* closure, int count, const tag_t* tags);
// Copies the display attributes of each mapped source onto its copy (a pair
// of a tag with itself is passed over); `which` -2 takes colour, font and
// blank status. 0, or CMCP_ERR_BAD_CLOSURE for no map.
int CMCP_add_rm_attributes(Norvik::OM_tag_map* map, int which);
