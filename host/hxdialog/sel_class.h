// Class selection: the user selects any number of objects of the kinds a
// class filter enables, or the command takes over what was preselected. The
// filter is the command's record; the host keeps the filter the selection
// runs with, which the user may change, and answers it back afterwards.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

inline constexpr int SEL_max_class_types = 64;

// A class filter: the standard types (points, curves, bodies with their
// faces and edges), every face, and entity types by number (a feature is
// SEL_type_feature).
struct SEL_class_filter_s {
    logical standard_types;
    logical all_faces;
    int type_count;
    int types[SEL_max_class_types];
};

// Each answers 0, or 1 for a null filter (SEL_enable_class_types: or more
// types than fit, of which none is added).
int SEL_clear_class_filter(SEL_class_filter_s* filter);
int SEL_enable_standard_types(SEL_class_filter_s* filter);
int SEL_enable_class_types(SEL_class_filter_s* filter, int count, const int* types);
// Enables every face; `flag` is the host's variant switch (kept).
int SEL_enable_all_faces(SEL_class_filter_s* filter, logical flag);

// Sets the selection up for a class selection of `mode` under the filter and
// its shadow (the copy the user edits); the filter procedure set on the
// selection still runs for every object. 0, or 1 for a null argument.
int SEL_init_select_class(QJUI_selection_s* selection, int mode, const SEL_class_filter_s* filter,
                          const SEL_class_filter_s* shadow);
// The filter the selection runs with now. 0, or 1 when it was not set up.
int SEL_ask_class_filter(const QJUI_selection_s* selection, SEL_class_filter_s* filter);
// Asks the user with `cue` to select objects into the selection (those it
// holds stay selected): picks go through the class filter and the filter
// procedure, are held and highlighted; *response is 3 when the user accepts
// (OK), 1 Back, 2 Cancel. 0, or 1 when the selection was not set up.
int SEL_select_class_or_inherit(const char* cue, QJUI_selection_s* selection, int* response);
// Ends a class selection: the objects it holds leave it, those it lit lose
// that highlight, and its filter is forgotten. 0, or 1 for a null selection.
int SEL_free_select_class(QJUI_selection_s* selection);
// Whether the selection's class filter takes the object.
logical SEL_class_accepts(const QJUI_selection_s* selection, tag_t object);
// The classic class selection: the user selects any number of objects
// under `filter` (its type restrictions recorded; its filter procedure runs
// for every object) and `shadow` (the copy the user may change, kept as
// given) and answers. The objects picked are lit as classic picks are (gt311)
// and come back in *list (host allocator, SEL_free_list) with the answer 3
// done; 1 Back and 2 Cancel unlight them (gt310) and leave *list null. `title` may
// be null; `class_mask` is the host's selection class (kept as given).
int SEL_select_by_class(const char* cue, const char* title, int class_mask, QJUI_selection_s* filter,
                        QJUI_selection_s* shadow, SEL_list_p* list);
// The default scope of the shadow (recorded).
int SEL_set_default_shadow_scope(int scope);

namespace hx::selection {
// The user changes the filter of the next class selection that asks
// (SEL_select_class_or_inherit) to `filter` before picking.
void change_class_filter(const SEL_class_filter_s& filter);
}  // namespace hx::selection
