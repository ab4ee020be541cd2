// The reference-mapping dialog: pairs objects of one part (left objects) with
// objects of another or the same part (right objects). Callers hand in the
// candidates as pairs of sets, the objects that must be mapped and optional
// initial pairs; the dialog proposes pairs, lets the user change them and
// hands back the accepted pairs with an outcome.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

struct UI_UTIL_mapping_filter_data_t;
struct PVT_view_info_s;  // the host's component preview; its first member is the preview view

// The caller's external selection filter: non-zero accepts the candidate.
typedef int (*UI_UTIL_mapping_ext_filter_t)(tag_t* candidate, void* host_arg, QJUI_selection_s* selection,
                                            UI_UTIL_mapping_filter_data_t* filter, void* appl_data);

struct UI_UTIL_mapping_display_data_t;

struct UI_UTIL_mapping_data_t {
    tag_t left_part;
    tag_t right_part;
    Norvik::OM::Set* left_view_objects;
    Norvik::OM::Set* right_view_objects;
    int n_left_sets;
    Norvik::OM::Set** left_sets;
    Norvik::OM::Set** right_sets;  // null, or n_left_sets entries
    Norvik::OM::Set* required_set;
    bool scope_option_by_usage;
    bool scope_option_by_users;
    bool scope_option_required_set;
    int auto_mapping_option;
    void* ext_functions[2];  // [0]: UI_UTIL_mapping_ext_filter_t or null
    void* ext_appl_data[2];
    const char* part_name;
    const char* part_title;
    bool split_display;
    UI_UTIL_mapping_display_data_t* display_data;
};

struct UI_UTIL_mapping_results_s {
    tag_t left_object;
    tag_t right_object;
    double pick_point[3];
    bool flip;
};

enum UI_UTIL_mapping_status_t : int {
    UI_UTIL_MAPPING_NOT_MAPPED = 0,
    UI_UTIL_MAPPING_PARTIALLY_MAPPED = 1,
    UI_UTIL_MAPPING_FULLY_MAPPED = 2,
};

struct UI_UTIL_mapping_filter_data_t {
    tag_t left_object;
    tag_t right_object;
    int num_nodes;
    int num_mapped;
    bool found;
    int n_sets;
    Norvik::OM::Set** left_sets;
    Norvik::OM::Set** right_sets;
    int picked_in_right_view;
};

// The view layout of a split mapping display (see ui_util_mapping_display.h).
struct UI_UTIL_mapping_layout_s {
    tag_t layout;
    tag_t views[2];
    int reserved[8];
};

struct UI_UTIL_mapping_display_data_t {
    tag_t displayed_part;
    tag_t work_part;
    int reserved;
    tag_t preview_component;
    tag_t layout_in_use;
    tag_t mapping_layout;
    tag_t start_work_view;
    tag_t left_view;
    int left_vseq;
    tag_t right_view;
    int right_vseq;
    PVT_view_info_s* preview;
    tag_t saved_layout;
    UI_UTIL_mapping_layout_s layout;
    Norvik::OM::Set* left_view_objects;
    Norvik::OM::Set* right_view_objects;
    bool split_display;
    tag_t pick_view;
};

// Sets split_display and zeroes every other field but the two texts.
BREVEL_API void UI_UTIL_mapping_init_data(UI_UTIL_mapping_data_t* mapping_data);
BREVEL_API void UI_UTIL_mapping_init_mapping_result(UI_UTIL_mapping_results_s* result);
// Runs the dialog. On entry *count and *results are the initial pairs (the
// dialog takes the array over); on return the accepted pairs (the caller
// frees the array with SM_free), 0 and null after Cancel. *response gets the
// item dialog's answer.
BREVEL_API UI_UTIL_mapping_status_t UI_UTIL_mapping_dialog(UI_UTIL_mapping_data_t* mapping_data, int* count,
                                                           UI_UTIL_mapping_results_s** results, int* response);

namespace Norvik {
class UI_UTIL_MAPPING_mapper;
class UI_UTIL_MAPPING_node;
class EASYTL_app;
struct UI_UTIL_MAPPING_nodeFactory {
    BREVEL_API static UI_UTIL_MAPPING_node* create_node(EASYTL_app* tree, Norvik::OM::Set* left, Norvik::OM::Set* right,
                                                        tag_t left_object, tag_t right_object);
};
struct UI_UTIL_MAPPING_mapperFactory {
    BREVEL_API static UI_UTIL_MAPPING_mapper* create_mapper(UI_UTIL_mapping_data_t* data, int num_initial,
                                                            UI_UTIL_mapping_results_s* initial,
                                                            UI_UTIL_mapping_display_data_t* display);
};
}  // namespace Norvik

namespace brevel::mapping {
// Shared rules of the mapping module.
tag_t entity_id(tag_t object);
// Not asleep, and a solid entity only with a kernel entity.
bool can_highlight(tag_t object);
// Lights or darkens an object that can be highlighted (others are left alone).
void highlight(tag_t object, bool on);
// Both are entities of the same host type and subtype.
bool same_kind(tag_t a, tag_t b);
// The members of a set of either kind, by tag in set order (none for null):
// the dialog's own copies as recorded when made, any other set as the host
// answers it (a host error is raised).
std::vector<tag_t> set_members(Norvik::OM::Set* set);
}  // namespace brevel::mapping
