// Assembly context: occurrences of a part in the displayed assembly, the
// part an occurrence shows, the work component, and parts' display names.
#pragma once

#include "hxcore/types.h"
#include "standin/host_call.h"

// What loading a part or component reported: failed, how many errors and,
// from PART_load, the file and code of each (host allocator, released with
// PART_free_load_status).
struct PART_load_status_t {
    logical failed;
    int n_errors;
    char** file_names;
    int* statuses;
};

template <>
struct hx::ArgText<PART_load_status_t*> {
    static std::string render(PART_load_status_t* s) { return s ? "status" : "null"; }
};

// The occurrence of `part` in the assembly context of `work_occ` (the
// displayed part's occurrences), NULL_TAG for none.
tag_t XFORM_assy_context_ask_part_occ(tag_t work_occ, tag_t part);
// The occurrence that stands for `object` in the assembly context of
// `work_occ` through the transform `xform` (a reference's assembly
// transform), NULL_TAG for none: no transform, or an object of no
// component part. Programmable.
tag_t XFORM_assy_context_ask_occ(tag_t xform, tag_t work_occ, tag_t object);
// The assembly part the occurrence lives in, NULL_TAG for none.
tag_t ASSY_ask_parent_part_of_occ(tag_t occurrence);
// Makes the occurrence the work component (NULL_TAG: the displayed part
// itself). Non-zero, with a failed status of one error, for an unknown
// occurrence. Undoable.
int JA_PART_set_work_component_with_options(tag_t occurrence, int load_option, int update_option,
                                            PART_load_status_t* status);
// Adds the part as a component of the target part (undoable): reference set
// by name (null or empty: the whole part), component name (null or empty:
// generated from the part's file name), layer, a 4x4 child-to-parent
// transform (rows of four: rotation, translation in the last column, the
// last row 0 0 0 1) and an option passed on unread. The instance into
// *instance. 0, PART_ERR_NO_PART, ASSY_ERR_CYCLE or ASSY_ERR_BAD_TRANSFORM.
inline constexpr int ASSY_ERR_CYCLE = 1160001;          // the part would contain itself
inline constexpr int ASSY_ERR_NOT_COMPONENT = 1160002;  // not a component or part occurrence
inline constexpr int ASSY_ERR_BAD_TRANSFORM = 1160003;  // not a rigid transform
int ASSY_add_part_to_assembly(tag_t target_part, tag_t component_part, const char* reference_set,
                              const char* component_name, int layer, const double transform[16], int option,
                              tag_t* instance);
// The component name for a part file: its base name without folder and
// extension, in upper case (host allocator, caller frees); null for no name.
char* ASSY_generate_comp_name(const char* file_name);
// The occurrence of a work-part object in the work occurrence: an entity's
// occurrence, or the displayed tree's part occurrence for a part occurrence
// of the work part's tree; the object itself when there is no work
// occurrence or no such occurrence.
tag_t ASSY_get_occ_in_work_occ(tag_t object);

// Assembly load settings, kept for the session. Failure action 0: a
// component that cannot be loaded stays unloaded and the load goes on;
// 1: the whole load fails and nothing is loaded. The other settings are
// kept and answered only.
int ASSY_ask_failure_action();
void ASSY_set_failure_action(int action);
// Sets the assembly's dictionary state (1: in order); recorded.
void ASSY_set_dic_ok(int state);
int ASSY_ask_component_load_option();
void ASSY_set_component_load_option(int option);
int ASSY_ask_load_vesko_option();
void ASSY_set_load_vesko_option(int option);
int ASSY_ask_vesko_parent_option();
void ASSY_set_vesko_parent_option(int option);
logical ASSY_is_autoload_for_interpart_update_enabled();

namespace hx::part {
// The next time the occurrence is made the work component, loading fails
// with this many errors (the call answers 1, the status is marked failed).
void fail_component_load(tag_t occurrence, int n_errors);
// The failure action in force, without a journaled call.
int failure_action();
void set_autoload_for_interpart_update(bool enabled);
}  // namespace hx::part

