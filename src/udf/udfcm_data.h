// The working record of a module definition or placement: what the module
// create, edit and specify dialogs fill and the module part code reads
// (the new prefix and suffix, the libraries, the module part). The record
// is the caller's, cleared to zero before use; every block it points to is
// the host's allocator's, a host text or a host object, owned by it.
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
