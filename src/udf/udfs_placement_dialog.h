// The placement dialog of a user-defined feature: the items the designer
// fills (expressions, rule parameters, references, layer), the loop that
// shows the dialog again after Apply or a refused input, the mapping of
// what the references leave unmapped, and the creation of the instance.
// The services here are shared by the drivers of the dialog.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxknowledge/knowledge.h"
#include "hxmodel/udfs_definition.h"
#include "udf/cmcp_ref_items.h"
#include "udf/udfs_zv_rule_text.h"

struct VISED_cgm_t;

// What one driver keeps from one placement to the next.
struct UDFS_placement_dialog_state {
    VISED_cgm_t* preview = nullptr;
    const char* web_page = nullptr;
    int layer_option = 0;  // 0 Work, 1 Original, 2 As Specified: the option before the latest choice
    int layer = -99;       // the Layer field's number; -99 not yet set, -2 Work, -1 Original
    bool deform = false;
    bool has_web_page = false;
    int caller_mark = 0;
    CMCP_appl_data_t* reference_data = nullptr;
};

// The reference map's pairs at the last Apply, the start of the next pass.
struct UDFS_placement_previous_pairs {
    int count = 0;
    tag_t* sources = nullptr;
    tag_t* targets = nullptr;
};

// Layer option values.
inline constexpr int UDFS_LAYER_WORK = 0, UDFS_LAYER_ORIGINAL = 1, UDFS_LAYER_AS_SPECIFIED = 2;
// Result of the dialog's Apply item.
inline constexpr int UDFS_INST_APPLY = 1;

// The item count of one pass: E expression, R reference and Z rule-parameter
// items, one more in the deformation and module driver.
int UDFS_inst_item_count(int expressions, int references, int rule_items, bool deform_or_module);
// Rows of the scrolled parameter group for n expressions and rule parameters.
int UDFS_inst_group_rows(int n);

// The callbacks of the layer items; client data is the driver's state.
int UDFS_inst_layer_option_cb(DLG_cb_data_s* dialog, void* state, QJUI_value_cb_s* value);
int UDFS_inst_layer_cb(DLG_cb_data_s* dialog, void* state, QJUI_value_cb_s* value);
// Index of the Layer item the callbacks address, set as the items are built.
void UDFS_inst_set_layer_item(int index);
// The shared value of the Layer Options item.
int* UDFS_inst_layer_option_value();
// The target layer at OK or Apply; false (nothing set) for an As Specified
// layer the host refuses.
bool UDFS_inst_apply_layer(const UDFS_placement_dialog_state& state);

// The previous pass's pairs into the new map, selection intents cloned; the
// pairs are then forgotten.
void UDFS_inst_reseed_map(Norvik::OM_tag_map* map, UDFS_placement_previous_pairs* previous);
// A new copy of a tag map or a set; null for anything else.
Norvik::OM::Object* UDFS_inst_copy_map_or_set(Norvik::OM::Object* object);
// The error dialog of a placement that failed while its items were built.
void UDFS_inst_error_dialog(int code, bool deform);

// The root rule instance of the object's part, null without rules.
Norvik::IM::Instance* UDFS_ask_root_zv_instance_of_part(Norvik::OM::Object* object);

// What the creation step takes from the ordinary driver.
struct UDFS_inst_creation_input {
    Norvik::FEATURE_RECORD* definition;
    Norvik::FEATURE_RECORD** features;
    int feature_count;
    Norvik::FSET_exp** expressions;
    UDFS_exp_data_t* expression_data;
    Norvik::OM_tag_map* map;
    Norvik::OM::Set* unmapped;
    tag_t* rule_curves;
    int rule_curve_count;
    Norvik::IM::Instance* rule_instance;
    int rule_items;
    const char* preview_file;
};

// Makes the instance of an ordinary placement; the error code (0 when made)
// and the instance. Every setting it changes is put back, also when a host
// error leaves the copy; a host error in the creation becomes the code.
struct UDFS_inst_creation_result {
    int code = 0;
    Norvik::FEATURE_RECORD* instance = nullptr;
    bool created() const { return code == 0 && instance != nullptr; }
};
UDFS_inst_creation_result UDFS_inst_create_instance(const UDFS_inst_creation_input& input);
// The deformation of the component by the placement matrix: the features
// copied as for an instance, the deformation made by the host and named
// after the component's part. The error code (0 when made; nothing
// printed) and the deformation.
UDFS_inst_creation_result UDFS_inst_create_deformation(const UDFS_inst_creation_input& input, const double* matrix,
                                                       tag_t component);
// The problems of the copies of the definition's features: per copy its
// update failure, then its warnings, each a code and "name:\nmessage\n".
struct UDFS_inst_problem {
    int code;
    std::string text;
};
std::vector<UDFS_inst_problem> UDFS_inst_collect_problems(Norvik::FEATURE_RECORD** features, int count,
                                                         Norvik::OM_tag_map* map);

// What the mapping step maps: the objects the references leave unmapped
// go through the mapping dialog and its pairs into the map. With
// `rule_pairs` the rule texts of the pairs are kept there too; a pair whose
// object has none sets *rule_pairs_error.
struct UDFS_inst_mapping_input {
    Norvik::FEATURE_RECORD* definition;
    Norvik::FEATURE_RECORD** features;
    int feature_count;
    CMCP_parent_select_c* entries;
    int kept;
    Norvik::OM_tag_map* map;
    const char* view_title;
    const char* view_subtitle;
    tag_t definition_part;
    std::vector<UDFS_zv_mapping_pair>* rule_pairs;
    int* rule_pairs_error;
};
void UDFS_inst_map_remaining(const UDFS_inst_mapping_input& input);

// What the placement rule text is made of at OK or Apply of a
// rule-language placement.
struct UDFS_zv_text_input {
    Norvik::FSET_exp** expressions;
    const UDFS_exp_data_t* expression_data;  // tags at opening, values taken at OK or Apply
    Norvik::OM_tag_map* map;
    Norvik::OM::Set* unmapped;
    const tag_t* rule_curves;
    int rule_curve_count;
    const tag_t* reference_tags;  // the definition's references
    int kept;                     // the reference entries kept
    const std::vector<UDFS_zv_mapping_pair>* mapping_pairs;
};
// Makes the placement rule text into *rule_text (a host string the caller
// frees); 0, or the error code of a text that cannot be made (nothing written).
int UDFS_zv_make_placement_text(const UDFS_zv_text_input& input, char** rule_text);

// The rule-language driver: the placement dialog whose OK or Apply writes
// the placement rule text instead of making the instance.
int UDFS_zv_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                             const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                             Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                             int expression_count, tag_t* reference_tags, char** reference_names,
                             int reference_count, const char* preview_file, const char* web_page, bool* created,
                             char** rule_text);
