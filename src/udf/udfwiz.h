// The definition wizard: five pages (Definition, Features, Expressions,
// References, Summary) through which the user turns features of the work
// part into a user-defined feature saved in a library, or into the
// deformable-part definition of the work part. One record holds the run's
// choices; the driver shows the pages in turn, checks each page and
// creates, redefines or defines on Finish. The module editor receives a
// filled record and frees what it holds with its own clean-up.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxdialog/easytl.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/cgm_picture.h"
#include "hxmodel/udfs_definition.h"
#include "hxuihelp/wiz.h"

inline constexpr int UDFWIZ_NAME_SIZE = 133;
inline constexpr int UDFWIZ_LONG_TEXT_SIZE = 1025;
inline constexpr int UDFWIZ_SPEC_SIZE = 257;
inline constexpr int UDFWIZ_HISTORY_COUNT = 8;
inline constexpr int UDFWIZ_PAGE_COUNT = 5;
// The prompt blocks of references: found from the features, added by the user.
inline constexpr int UDFWIZ_REF_PROMPT_SIZE = 256;
inline constexpr int UDFWIZ_ADDED_PROMPT_SIZE = 250;

enum UDFWIZ_mode_t { UDFWIZ_CREATE = 1, UDFWIZ_EDIT = 2 };
// The "Expression Rules" choices.
enum UDFWIZ_rule_t { UDFWIZ_RULE_NONE = 0, UDFWIZ_RULE_WHOLE_RANGE = 1, UDFWIZ_RULE_NUMBER_RANGE = 2,
                     UDFWIZ_RULE_OPTIONS = 3 };
enum UDFWIZ_page_t { UDFWIZ_DEFINITION_PAGE = 0, UDFWIZ_FEATURES_PAGE = 1, UDFWIZ_EXPRESSIONS_PAGE = 2,
                     UDFWIZ_REFERENCES_PAGE = 3, UDFWIZ_SUMMARY_PAGE = 4 };

// The wizard's record: zero-filled and owned by its creator; the arrays and
// sets inside belong to the record.
struct UDFWIZ__data_ui_t {
    Norvik::FEATURE_RECORD* def_frec;
    int mode;
    int ostrel_mode;
    char def_name_data[UDFWIZ_NAME_SIZE];
    char def_url_data[UDFWIZ_LONG_TEXT_SIZE];
    char def_part_data[UDFWIZ_LONG_TEXT_SIZE];
    char def_revision_data[UDFWIZ_LONG_TEXT_SIZE];
    char def_part_spec[UDFWIZ_SPEC_SIZE];
    char def_path[UDFWIZ_SPEC_SIZE];
    char def_cgm_spec[UDFWIZ_SPEC_SIZE];
    char filter[UDFWIZ_NAME_SIZE];
    int add_children;
    char new_prompt[UDFWIZ_NAME_SIZE];
    char exp_prompt[UDFWIZ_NAME_SIZE];
    int exp_rule;
    Norvik::OM::Set* features;
    Norvik::OM::Set* highlighted;
    Norvik::OM::Set* added_refs;
    Norvik::OM::Set* excluded_refs;
    Norvik::FEATURE_RECORD* selected_frec;
    tag_t* ref_tags;
    char** ref_prompts;
    int num_refs;
    tag_t highlighted_ref;
    UDFS_exp_t** exps;
    int num_exps;
    char cgm_file[UDFWIZ_SPEC_SIZE];
    char** library_history;
    char current_library[UDFWIZ_SPEC_SIZE];
    VISED_cgm_t* cgm_data;
    int allow_explode;
    int int_max;
    int int_min;
    double real_max;
    double real_min;
    Norvik::EASYTL_app* exp_tree;
    char** summary_lines;
    int num_summary_lines;
    bool deformable;
    bool replace_deformable;
    const char* preset_name;
};

// --- driver -------------------------------------------------------------

// Runs the wizard: type 1 creates, type 2 edits (the record filled by
// UDFWIZ__fill_from_definition). *response the last page result (-3 after
// Cancel, -2 after a successful Finish). 0.
int UDFWIZ__run(UDFWIZ__data_ui_t* data, int type, int* response, bool deformable);
// The record of a new definition; raises 670412 when the library part fails.
void UDFWIZ__init_data(UDFWIZ__data_ui_t* data);
// The record for editing `def`.
void UDFWIZ__fill_from_definition(Norvik::FEATURE_RECORD* def, UDFWIZ__data_ui_t* data);
// Creates, redefines or defines the deformable part; 0 or an error code.
int UDFWIZ__apply_cb(void* dialog, UDFWIZ__data_ui_t* data);
// Whether page `page` (0 to 4) may be left; a failing check prints its code.
bool UDFWIZ__validate_page(UDFWIZ__data_ui_t* data, int page);
void UDFWIZ__update_finish(DLG_cb_data_s* dialog, UDFWIZ__data_ui_t* data);
void UDFWIZ__page_construct_cb(DLG_cb_data_s* dialog, void* data);
void UDFWIZ__panic_cb(void* data);
void UDFWIZ__clear_highlights(UDFWIZ__data_ui_t* data);
void UDFWIZ__delete_temp_image(UDFWIZ__data_ui_t* data);
void UDFWIZ__default_library(char* out);
void UDFWIZ__top_body_of_feature(Norvik::FEATURE_RECORD* frec, tag_t* out);
bool UDFWIZ__has_text(const char* text);
// The wizard's first page item (WIZ_get_item_offset of this run).
int UDFWIZ__item(int index);
// Frees the record's arrays, sets and image (the end of a run; also the
// module editor's clean-up of a handed-over record). The record stays.
void UDFWIZ__free_data(UDFWIZ__data_ui_t* data);
// Frees one expression record with its options.
void UDFWIZ__free_exp(UDFS_exp_t* exp);

// --- pages: each returns the page result --------------------------------

int UDFWIZ__definition_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard);
int UDFWIZ__features_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard);
int UDFWIZ__references_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard);
int UDFWIZ__expressions_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard);
int UDFWIZ__summary_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard);

// Definition page services and item callbacks.
int UDFWIZ__library_entered_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__capture_image_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__image_redraw_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__name_entered_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__help_page_entered_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__part_name_focus_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__part_name_entered_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__revision_entered_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__assign_names_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFWIZ__assign_revision_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
void UDFWIZ__definition_construct_cb(DLG_cb_data_s* dialog, void* data);
int UDFWIZ__browse_library(char* library);
void UDFWIZ__set_library(UDFWIZ__data_ui_t* data);
// Features and references.
void UDFWIZ__recompute_references(UDFWIZ__data_ui_t* data);
// Expressions: those of one feature that may become inputs (a host block).
void UDFWIZ__feature_expressions(UDFWIZ__data_ui_t* data, Norvik::FEATURE_RECORD* feature, int* count,
                                 tag_t** expressions);
// Summary lines (host blocks: the array and each line).
void UDFWIZ__summary_lines(UDFWIZ__data_ui_t* data, char*** lines, int* count);
