// The working record of a module definition or placement: what the host's
// module editor fills between the library's UDFCM__init_create_edit_ui_data
// and UDFCM__populate_feature (module name, library, prefix, suffix,
// prompts, targets), what the library's specify-process dialog fills at
// placement, and what the module part code reads. The record is the
// caller's, cleared to zero by the initialisation; every block it points to
// is the host allocator's, a host text or a host object, owned by it and
// given back by UDFCM__clean_up_memory.
#pragma once

#include "hxcore/text.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"

struct UDFWIZ__data_ui_t;
struct VISED_cgm_t;
struct AW2D__context_s;
struct QJUI_selection_s;

enum UDFCM_mode_type_t { UDFCM_MODE_CREATE = 0, UDFCM_MODE_EDIT = 1, UDFCM_MODE_SPECIFY = 2 };

// One expression of the module part.
struct UDFCM_exp_row_s {
    UDFS_exp_t* exp;
    TEXT_s* new_name;
    TEXT_s* label;
    char selected;
    char interpart;
};

// The module objects of one link/export target.
struct UDFCM_target_tags_s {
    tag_t* tags;
    int count;
};

struct UDFCM_data_ui_s {
    tag_t root_part;
    tag_t module_part;
    tag_t target_root_part;
    tag_t target_part;
    TEXT_s* module_display_name;
    char pdm_part_name[129];
    char pdm_part_desc[241];
    Norvik::FEATURE_RECORD* def_frec;
    UDFWIZ__data_ui_t* wizard_data;
    bool pdm_active;
    UDFCM_mode_type_t mode;
    char** library_names;
    int library_count;
    tag_t* ref_link_tags;
    tag_t* ref_parent_tags;
    int* ref_loaded;
    int ref_count;
    TEXT_s** ref_names;
    int exp_count;
    char title[133];
    char cue[133];
    char module_name_line[134];
    int create_mode_count;
    int icon_width;
    int icon_height;
    int create_mode_flag;
    int icon_layout_1;
    int icon_layout_2;
    int icon_layout_3;
    TEXT_s* module_name;
    int library_index;
    VISED_cgm_t* image;
    char image_file_name[264];
    AW2D__context_s* preview_context;
    TEXT_s** ref_prompts;
    UDFCM_exp_row_s* exp_rows;
    TEXT_s** target_prompts;
    int target_count;
    UDFCM_target_tags_s* target_objects;
    int selected_target;
    TEXT_s* prefix_prompt;
    TEXT_s* suffix_prompt;
    TEXT_s* library_entry_text;
    int last_item;
    QJUI_selection_s* selection;
    bool mate_sensitive;
    bool option_sensitive;
    char prefix_label[133];
    char suffix_label[133];
    int name_width;
    bool has_suffix;
    bool has_targets;
    int mate_on;
    int link_option;
    TEXT_s* new_prefix;
    TEXT_s* new_suffix;
    tag_t* target_choice;
    bool target_list_sensitive;
    tag_t module_instance;
    int response;
    int mate_result;
};

// The fixed-size texts of the record, as the library and the module editor
// exchange them.
static_assert(sizeof(UDFCM_data_ui_s::pdm_part_name) == 129 && sizeof(UDFCM_data_ui_s::pdm_part_desc) == 241);
static_assert(sizeof(UDFCM_data_ui_s::title) == 133 && sizeof(UDFCM_data_ui_s::cue) == 133 &&
              sizeof(UDFCM_data_ui_s::module_name_line) == 134);
static_assert(sizeof(UDFCM_data_ui_s::image_file_name) == 264);
static_assert(sizeof(UDFCM_data_ui_s::prefix_label) == 133 && sizeof(UDFCM_data_ui_s::suffix_label) == 133);

// The library's module entries as the module editor calls them (found by
// name in the library's exports, host/standin/entry_signature_table.cpp).
using UDFCM_init_create_edit_ui_data_f = int (*)(UDFCM_data_ui_s* data, UDFCM_mode_type_t mode,
                                                 UDFWIZ__data_ui_t* wizard_data, Norvik::FEATURE_RECORD* def_frec);
using UDFCM_populate_feature_f = void (*)(UDFCM_data_ui_s* data);
using UDFCM_clean_up_memory_f = void (*)(UDFCM_data_ui_s* data);
using UDFCM_UTIL_ask_edit_data_f = void (*)(UDFWIZ__data_ui_t** wizard_data, Norvik::FEATURE_RECORD** frec);
using UDFCM_UTIL_ask_edit_response_f = int (*)(int new_response);
using UDFCM_UTIL_my_msgs_f = void (*)(int row, int index, int action, int form, char* text, TEXT_s** text_slot);
using UDFCM_UTIL_is_prefix_suffix_valid_f = int (*)(int form, TEXT_s* name_text, const char* name, TEXT_s* prefix,
                                                    TEXT_s* suffix);
