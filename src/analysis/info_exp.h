// Expression information: where the work part's expressions are used, in
// the listing window. The listings of the expressions used by mating
// constraints and of every geometric expression, and the "Expression
// Information" dialog that lists the expressions of picked sketches.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/exp_refs.h"

// The mating listing; answers the host's search or formatting code (0
// normally).
extern "C" BREVEL_API int INFO_EXP_list_mat_menu();
// The listing of every geometric expression with its feature and users.
extern "C" BREVEL_API void INFO_EXP_list_all_geom_menu();
// The "Expression Information" dialog and its sketch listing.
extern "C" BREVEL_API void INFO_EXP_list_sketch_menu();

// The four reference lists of one search, all empty at the start.
struct INFO_EXP_ref_lists_t {
    feature_ref_list* features = nullptr;
    sketch_ref_list* sketches = nullptr;
    UDE_REF_LIST* udes = nullptr;
    mat_ref_list* matings = nullptr;

    bool empty() const { return !features && !sketches && !udes && !matings; }
};

// Hands the four lists back to the host; each is deleted even when the
// deletion of another fails (the first error then leaves).
void INFO_EXP_delete_lists(INFO_EXP_ref_lists_t& lists);
// The references of `exp` added to the lists in `mode`; the host's error.
int INFO_EXP_find_refs(INFO_EXP_ref_lists_t& lists, tag_t exp, int mode);
// The references of every expression of the work part, from the last to
// the first, in mode 0; the first error stops it and is answered.
int INFO_EXP_search_work_part(INFO_EXP_ref_lists_t& lists);
// The same with "Finding references..." in the status area first.
int INFO_EXP_find_all_refs(INFO_EXP_ref_lists_t& lists);
// The host's printing of the lists; its error.
int INFO_EXP_format_lists(const INFO_EXP_ref_lists_t& lists);
// The listing window's start of a listing: part heading, the translated
// heading line, a separator of kind 1.
void INFO_EXP_write_heading(const char* heading);
// The top row of the sketch list that shows the selected row `position` of
// `count` rows: 0 when all fit (15) or the row is among the first eight,
// else seven rows above it, but never past the end of the list.
int INFO_EXP_list_top_row(int position, int count);
