// Assembly context: occurrences of a part in the displayed assembly, the
// part an occurrence shows, the work component, and parts' display names.
#pragma once

#include "hxcore/types.h"
#include "standin/host_call.h"

// What loading a component reported: failed, and how many errors.
struct PART_load_status_t {
    logical failed;
    int n_errors;
};

template <>
struct hx::ArgText<PART_load_status_t*> {
    static std::string render(PART_load_status_t* s) { return s ? "status" : "null"; }
};

// The occurrence of `part` in the assembly context of `work_occ` (the
// displayed part's occurrences), NULL_TAG for none.
tag_t XFORM_assy_context_ask_part_occ(tag_t work_occ, tag_t part);
// The assembly part the occurrence lives in, NULL_TAG for none.
tag_t ASSY_ask_parent_part_of_occ(tag_t occurrence);
// Makes the occurrence the work component (NULL_TAG: the displayed part
// itself). Non-zero, with a failed status of one error, for an unknown
// occurrence. Undoable.
int JA_PART_set_work_component_with_options(tag_t occurrence, int load_option, int update_option,
                                            PART_load_status_t* status);
namespace hx::part {
// The next time the occurrence is made the work component, loading fails
// with this many errors (the call answers 1, the status is marked failed).
void fail_component_load(tag_t occurrence, int n_errors);
}  // namespace hx::part

