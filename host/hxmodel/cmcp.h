// Copy/paste services of the host that the reference-mapping commands use:
// names of objects as lists show them, reference directions of objects and
// the pick point the host keeps for a (reference, object) pair.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {
class OM_tag_map;
namespace OM {
class Set;
}
}  // namespace Norvik

inline constexpr int CMCP_name_size = 133;
// Error code: the object has no reference direction.
inline constexpr int CMCP_ERR_NO_DIRECTION = 1090014;

// The object's name as lists show it: its user name, else the entity's
// name, else "Object <tag>". Answers 0.
int CMCP_get_entity_name(tag_t object, char name[CMCP_name_size]);
// Reference point and direction of the object: a face's midpoint and
// normal, a datum's origin and direction. 0 or CMCP_ERR_NO_DIRECTION.
int CMCP_get_ref_direction(tag_t object, double point[3], double direction[3]);
// Pick points: for each (reference, object) pair the host keeps the point
// the object was picked at, a reverse flag (the object's reference direction
// is turned) and a start-side flag (picked nearer the start of its curve).
// The reference may be NULL_TAG (a pick point of the object alone). They
// live for the session until CMCP_init_object_pick_point.
//
// Whether a pick point is kept for the pair: 1 with the point and its
// reverse and start-side flags, 0 with a zero point and both flags clear.
int CMCP_ask_object_pick_point(tag_t reference, tag_t object, double point[3], int* reverse, int* start_side);
// Keeps (or replaces) the pair's pick point; a null object, a null point or
// pick points disabled keep nothing.
void CMCP_set_object_pick_point(tag_t reference, tag_t object, const double point[3], int reverse, int start_side);
// Forgets every pick point.
void CMCP_init_object_pick_point();
// While disabled, CMCP_set_object_pick_point keeps nothing (a re-parenting
// that must not leave pick points of its own); enabled again by
// CMCP_enable_pick_point. Those kept before stay.
void CMCP_disable_pick_point_temporally();
void CMCP_enable_pick_point();

// Error code: the part that holds the copied features is not loaded, or not fully.
inline constexpr int CMCP_ERR_PART_NOT_LOADED = 1090013;

// The feature copy buffer: the features the last copy chose, in order, and
// the part that holds them. Keeps (replaces) the buffer: 0, or
// CMCP_ERR_NO_OBJECT (hxmodel/cmcp_references.h) for an entry that is no
// live feature, or features of two parts, the buffer unchanged. A count of
// 0 empties it.
int CMCP_set_copy_buffer(int count, FEATURE_RECORD_p_t* features);
// The buffer's features that still exist, in order (SM_free; null with
// none): 0, or CMCP_ERR_PART_NOT_LOADED with nothing given when their part
// is gone or not fully loaded.
int CMCP_ask_copy_buffer(int* count, FEATURE_RECORD_p_t** features);
// Adds to the set (of objects) the feature and the features that must
// travel with it: the members of a group. 0, or CMCP_ERR_NO_OBJECT for no
// live feature or no set.
int CMCP_add_more_features_to_set(FEATURE_RECORD_p_t feature, Norvik::OM::Set* set);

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
