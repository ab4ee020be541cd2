// Hole features as their type edit sees them: the thru kind, the placement
// face, instances and their masters, the face-selection menu that fills the
// host's trim face list, and the type change itself.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/frec.h"
#include "hxmodel/modl_query.h"

inline constexpr int HOLE_THRU_KIND_THRU = 2;

// The host feature record's 16-bit thru kind of a hole (2: thru).
short HOLE_ask_thru_kind(Norvik::FEATURE_RECORD* frec);
// The face the hole is placed on.
tag_t RPO_ask_frec_link_face(Norvik::FEATURE_RECORD* frec);
// A face's surface type (4001 planar, 4002 cylindrical) and its normal (a
// cylinder: its axis).
int get_face_ref_data(tag_t face, int* face_type, double normal[3]);
// True when the face belongs to a feature newer than `time_stamp` (the
// newest feature on its body); its twin FREC_search_lower_time_stamp is in
// hxfeature/frec_relations.h.
logical FREC_search_greater_time_stamp(tag_t face, int time_stamp);
// Releases a face reference.
int qm9008(tag_t face);

// The face-selection menu: a picked face goes into the trim face list and
// the response is 5; otherwise 1 Back, 2 Cancel.
int UI_MODL_mrpo_refs_sel_menu(const C_MSG_s* prompt, int* response);
// The last face of the trim face list.
int CM_gtcmtgli(tag_t* face);
// Sets (1) or clears (0) the trim face list.
int CM_misc_set_trim_fref_list(int state);

// Instances (ISET_is_an_instance_frec and ISET_ask_initial_master_of_ins are
// declared in modl_query.h) answer from the records set with hx::hole::set.
Norvik::FEATURE_RECORD* ISET_ask_master_of_instance(Norvik::FEATURE_RECORD* frec);

int HOLE_remove_thru_face(Norvik::FEATURE_RECORD* frec);
int HOLE_edit_hole_type(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* master, tag_t thru_face, int type,
                        logical sheet_metal, logical* changed);

// Slots. The placement face and the instance records are the same as the
// holes' (hx::hole::set); the slot's own data comes from hx::slot::set.
// The slot's path type (3: thru) and the expressions of its horizontal
// direction (x, y, z), as its parameters' attributes hold them.
inline constexpr int SLOT_PATH_TYPE_THRU = 3;
int SLOT_ask_path_type(Norvik::FEATURE_RECORD* frec);
int SLOT_ask_direction_exps(Norvik::FEATURE_RECORD* frec, tag_t exps[3]);
int SLOT_remove_thru_faces(Norvik::FEATURE_RECORD* frec);
int SLOT_edit_slot_type(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* instance, tag_t first_thru_face,
                        tag_t second_thru_face, int type, logical sheet_metal, logical* changed);
// Set (1) or clear (0) the slot edit's link and thru face lists.
int CM_misc_set_link_fref_list(int state);
int CM_misc_set_thru_fref_list1(int state);
int CM_misc_set_thru_fref_list2(int state);

namespace hx::slot {
struct Slot {
    int path_type = 0;
    tag_t direction[3] = {NULL_TAG, NULL_TAG, NULL_TAG};  // expressions
};
// Records what the host keeps of a feature as a slot (undoable).
void set(tag_t feature, const Slot& slot);
}  // namespace hx::slot

namespace hx::hole {
struct Hole {
    short thru_kind = 0;
    tag_t placement_face = NULL_TAG;
    tag_t instance_master = NULL_TAG;  // instances: the master and the initial master
    tag_t initial_master = NULL_TAG;
};
// Records what the host keeps of a feature as a hole (undoable).
void set(tag_t feature, const Hole& hole);
}  // namespace hx::hole
