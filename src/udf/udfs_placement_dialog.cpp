// The placement dialog of an ordinary user-defined feature: the designer
// gives the definition's references their objects of the work part, its
// expressions and rule parameters their values and the result its layer;
// OK or Apply maps what the references leave unmapped and makes the
// instance. Each pass runs under a temporary undo mark: a failed or
// cancelled pass leaves the model as before it, a made instance stays.
#include <cstring>
#include <utility>
#include <vector>

#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_display.h"
#include "feature_editing/ui_util_do_nothing.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_error.h"
#include "hxcore/tag.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/flex.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "udf/cmcp_exp_items.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_replace_state.h"
#include "udf/udfs_zv_items.h"
#include "udf/udfs_zv_placement.h"

namespace {

constexpr int kSelectionIntent = 113;
constexpr const char kCue[] = "Define user defined feature references and expressions";
constexpr const char* kLayerOptions[] = {"##29Work", "##41Original", "As Specified"};
constexpr const char* kRuleLayerOptions[] = {"##30Work", "##42Original", "As Specified"};

// Item positions fixed by the layout.
enum FixedItem { PREVIEW, APPLY, OK_ENTRY, CANCEL_ENTRY, PANIC_ENTRY, BACK_ENTRY, ACCELERATOR_ENTRY, STARTUP_ENTRY,
                 PARAMETERS_LABEL, FIRST_FLOWING_ITEM };

// A zeroed host block of n elements; a block that cannot be had is a host
// error, not a null to write through.
template <typename T>
T* host_array(int n) {
    if (n <= 0) return nullptr;
    auto* block = static_cast<T*>(SM_calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (block == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "placement");
    return block;
}

UDFS_placement_dialog_state& ordinary_state() {
    static UDFS_placement_dialog_state state;
    return state;
}

UDFS_placement_dialog_state& rule_language_state() {
    static UDFS_placement_dialog_state state;
    return state;
}

UDFS_placement_previous_pairs& previous_pairs() {
    static UDFS_placement_previous_pairs pairs;
    return pairs;
}

// The expression data of one placement, freed with it.
struct ExpressionData {
    UDFS_exp_data_t data{};
    ExpressionData(Norvik::FSET_exp** expressions, int count) {
        data.num_exps = count;
        if (count <= 0) return;
        // A constructor that raises runs no destructor: what it took goes here.
        try {
            data.exps = host_array<tag_t>(count);
            data.values = host_array<char*>(count);
            for (int i = 0; i < count; ++i) data.exps[i] = EXP_ask_exp_of_object(expressions[i]->exp);
            if (!UDFS_REPLACE_is_insert_in_replace()) return;
            for (int i = 0; i < count; ++i) data.values[i] = UDFS_REPLACE_find_maching_exp_value(expressions[i]);
        } catch (...) {
            free_values();
            SM_free(data.exps);
            throw;
        }
    }
    ExpressionData(const ExpressionData&) = delete;
    ExpressionData& operator=(const ExpressionData&) = delete;
    ~ExpressionData() {
        free_values();
        SM_free(data.exps);
    }
    // New values from the expression items, replacing the ones held.
    void take_values(char** values, int count) {
        free_values();
        data.values = values;
        data.num_exps = count;
    }

private:
    void free_values() {
        for (int i = 0; data.values != nullptr && i < data.num_exps; ++i) SM_free(data.values[i]);
        SM_free(data.values);
        data.values = nullptr;
    }
};

// The reference entries of one placement and the rule-linked curves taken
// out of them, freed with it.
struct ReferenceEntries {
    CMCP_parent_select_c* entries = nullptr;
    int kept = 0;
    int allocated = 0;
    std::vector<tag_t> rule_curves;
    ReferenceEntries() = default;
    ReferenceEntries(const ReferenceEntries&) = delete;
    ReferenceEntries& operator=(const ReferenceEntries&) = delete;
    ~ReferenceEntries() {
        if (entries != nullptr) CMCP_free_cmcp_parent_select_array(entries, allocated);
    }
};

bool is_selection_intent(tag_t object) { return RM_is_entity(object) && RM_ask_entity_type(object) == kSelectionIntent; }

bool is_rule_curve(tag_t object) {
    if (KLINK_ask_klink_of_object(object) == nullptr) return false;
    return OM_check_tag_class(object, Norvik::WireFrame::CurveClassId) || OM_check_tag_class(object, Norvik::POINTClassId);
}

// Matches each definition reference with the features' outside parents;
// the rule-linked curves go aside when the definition's part has rules.
void prepare_entries(ReferenceEntries& r, Norvik::FEATURE_RECORD* definition, Norvik::FEATURE_RECORD** features,
                     int feature_count, const tag_t* references, char** names, int reference_count) {
    CMCP_parent_select_c* parents = nullptr;
    int parent_count = 0;
    Norvik::OM::Set* parent_set = nullptr;
    CMCP_ask_ext_parents_of_frecs(features, feature_count, true, false, false, &parents, &parent_count, &parent_set);
    if (parent_set != nullptr) OM_delete_object(parent_set);
    brevel::ScopeExit free_parents([parents, parent_count] {
        if (parents != nullptr) CMCP_free_cmcp_parent_select_array(parents, parent_count);
    });
    if (reference_count > 0) {
        r.entries = host_array<CMCP_parent_select_c>(reference_count);
        CMCP_init_cmcp_parent_select_array(r.entries, reference_count);
        r.allocated = reference_count;
    }
    for (int i = 0; i < reference_count; ++i) {
        CMCP_parent_select_c& entry = r.entries[r.kept];
        entry.reference = references[i];
        std::strncpy(entry.name, names && names[i] ? names[i] : "", sizeof entry.name - 1);
        bool stays = false;
        for (int p = 0; p < parent_count && !stays; ++p) {
            if (parents[p].reference == references[i]) {
                if (reference_count < parent_count)
                    CMCP_copy_old_cmcp_parent_select(&parents[p], &entry);
                else
                    CMCP_copy_cmcp_parent_select(&parents[p], &entry);
                stays = true;
            } else if (CMCP_ask_parent_of_output_of_sc(&parents[p], &entry)) {
                stays = true;
            }
        }
        if (!stays && is_selection_intent(references[i])) {
            CMCP_free_cmcp_parent_select(&entry);
            CMCP_init_cmcp_parent_select(&entry);
            continue;
        }
        if (!stays) CMCP_ask_triple_of_tag(references[i], &entry.triples, &entry.triple_count, &entry.scope);
        ++r.kept;
    }
    if (KLINK_does_rules_exist_in_part(PART_ask_part_of_object(definition->Tag()))) {
        int kept = 0;
        for (int i = 0; i < r.kept; ++i) {
            CMCP_parent_select_c& entry = r.entries[i];
            if (static_cast<int>(r.rule_curves.size()) < parent_count && is_rule_curve(entry.reference)) {
                r.rule_curves.push_back(entry.reference);
                CMCP_free_cmcp_parent_select(&entry);
                CMCP_init_cmcp_parent_select(&entry);
                continue;
            }
            if (kept != i) {
                CMCP_copy_cmcp_parent_select(&entry, &r.entries[kept]);
                CMCP_free_cmcp_parent_select(&entry);
                CMCP_init_cmcp_parent_select(&entry);
            }
            ++kept;
        }
        r.kept = kept;
    }
    CMCP_post_process_parent_select_data(r.kept, r.entries);
}

// ---- callbacks --------------------------------------------------------------------

struct PassItems {
    int layer_options = -1;
    int layer = -1;
    int resolve_label = -1;
};

int apply_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, UDFS_INST_APPLY);
    return 1;
}

int ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return CMCP_sc_ok_CB(dialog, data, value ? &value->integer : nullptr);
}

int cancel_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return CMCP_sc_cancel_CB(dialog, data, value);
}

int panic_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto* reference_data = static_cast<CMCP_appl_data_t*>(data);
    if (reference_data->sc_data != nullptr && reference_data->sc_data->display != nullptr)
        UI_UTIL_mapping_restore_work_part();
    unlock_undo_button();
    return CMCP_sc_panic_CB(dialog, reference_data, value);
}

int back_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return MT_BACK_RESPONSE; }

struct StartupData {
    UDFS_placement_dialog_state* state;
    int layer_item;
};

int startup_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* startup = static_cast<StartupData*>(data);
    brevel::show_item_integer(dialog, startup->layer_item, startup->state->layer);
    CMCP_ref_map_CB(startup->state->reference_data, dialog);
    return 1;
}

int help_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    const char* address = static_cast<UDFS_placement_dialog_state*>(data)->web_page;
    if (UDFS_dumpDebugData()) {
        ERROR_lprintf("\n\n******************UDF_debug(URL)(UDFS__help_cb in udfs_ui_instantiation)\n");
        ERROR_lprintf("url = %s\n", address ? address : "");
        ERROR_lprintf("UDF_debug(URL)(UDFS__help_cb in udfs_ui_instantiation) ****************** end!\n\n");
    }
    // Only a web address is opened: the entry's page is data of the library.
    if (UDFS_open_entry_web_page(address)) return 1;
    const char* lines[] = {"No help page was found for this user defined feature."};
    mtInformationDialog("User Defined Feature Help Page", lines, 1, true, nullptr);
    return 1;
}

void add_callback(MT_item_s& item, int reason, MT_callback_t callback, void* data) {
    item.callbacks[item.callback_count++] = {reason, callback, data};
}

void set_entry(MT_item_s& item, int kind, MT_callback_t callback, void* data) {
    item.kind = kind;
    item.callback = callback;
    item.client_data = data;
}

// ---- one placement ---------------------------------------------------------------

struct Placement {
    explicit Placement(bool rule_language_driver)
        : state(rule_language_driver ? rule_language_state() : ordinary_state()), rule_language(rule_language_driver) {}
    UDFS_placement_dialog_state& state;
    const bool rule_language;  // the rule-language driver: a placement rule text instead of an instance
    char** rule_text = nullptr;
    tag_t* reference_tags = nullptr;
    std::vector<UDFS_zv_mapping_pair> mapping_pairs;
    int mapping_error = 0;
    void* component = nullptr;  // the block component the expression items are handed
    Norvik::FEATURE_RECORD* definition;
    Norvik::FEATURE_RECORD** features;
    int feature_count;
    Norvik::FSET_exp** expressions;
    int expression_count;
    ReferenceEntries references;
    Norvik::IM::Instance* rule_instance = nullptr;
    int expression_items = 0, reference_items = 0, rule_items = 0, rule_parameters = 0;
    std::vector<MT_item_s> items;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t reference_data{};
    StartupData startup{};
    char prompt[sizeof kCue] = {};  // the reference items' prompt, theirs to show
    int mark = 0;
    int error = 0;
    bool items_built = false;
    bool replace_deform = false;

    bool has_parameters() const { return expression_items + rule_items >= 1; }
};

// Builds the items of one pass; the positions of the items that the checks
// return to.
PassItems build_items(Placement& p, ExpressionData& values) {
    for (MT_item_s& item : p.items) MT_initialize_item(&item);
    std::vector<MT_item_s>& items = p.items;
    PassItems at;
    items[PREVIEW].kind = MT_DRAWING_AREA_ITEM;
    items[PREVIEW].hidden = true;
    set_entry(items[APPLY], MT_APPLY_CB_ITEM, apply_cb, nullptr);
    set_entry(items[OK_ENTRY], MT_OK_CB_ITEM, ok_cb, &p.reference_data);
    MT_add_cancel_proc(&items[CANCEL_ENTRY], cancel_cb, &p.reference_data);
    set_entry(items[PANIC_ENTRY], MT_ROLE25_CB_ITEM, panic_cb, &p.reference_data);
    mtVaAddItems(MT_CANCEL_CB_ITEM, &items[BACK_ENTRY], back_cb, nullptr, 0);
    set_entry(items[ACCELERATOR_ENTRY], MT_ACCELERATOR_CB_ITEM, UI_UTIL_do_nothing, nullptr);
    set_entry(items[STARTUP_ENTRY], MT_OPEN_CB_ITEM, startup_cb, &p.startup);
    items[PARAMETERS_LABEL].kind = MT_LABEL_ITEM;
    items[PARAMETERS_LABEL].label = p.has_parameters() ? "Parameters" : "";
    items[PARAMETERS_LABEL].hidden = !p.has_parameters();
    int next = FIRST_FLOWING_ITEM;
    if (p.has_parameters()) {
        items[next].kind = MT_FRAME_BEGIN_ITEM;
        items[next++].integer_option = UDFS_inst_group_rows(p.expression_items + p.rule_parameters);
    }
    try {
        next = CMCP_exp_set_item(static_cast<Norvik::UICOMP_adopt*>(p.component), p.rule_language,
                                 p.expressions, p.expression_count, &values.data, items.data(), next);
    } catch (const Norvik::Error::Exception&) {
        CMCP_exp_end_dialog();
        throw;
    }
    p.items_built = true;
    if (p.rule_instance != nullptr && p.rule_items > 0) {
        next = UDFS_zv_set_item(p.rule_instance, p.rule_items, items.data(), next);
    }
    if (p.has_parameters()) items[next++].kind = MT_FRAME_END_ITEM;
    at.resolve_label = next;
    items[next].kind = MT_LABEL_ITEM;
    items[next].label = p.references.kept > 0 ? "Resolve Reference" : "";
    items[next++].hidden = p.references.kept == 0;
    UDFS_inst_reseed_map(p.map, &previous_pairs());
    // The reference items end with one further item at the index they
    // answer; Help Page takes that place.
    next = CMCP_ref_set_item(p.references.entries, p.references.kept, nullptr, items.data(), next, 1, p.map,
                             p.unmapped, p.prompt, &p.reference_data);
    MT_item_s& help = items[next++];
    MT_initialize_item(&help);
    help.kind = MT_BUTTON_ITEM;
    help.label = "Help Page";
    help.bitmap = "book_w_questionmark_lc";
    help.hidden = p.replace_deform;
    add_callback(help, MT_REASON_ACTIVATE, help_cb, &p.state);
    at.layer_options = next;
    MT_item_s& options = items[next++];
    options.kind = MT_RADIO_BOX_ITEM;
    options.label = "Layer Options";
    options.value = UDFS_inst_layer_option_value();
    options.choice_count = 3;
    options.choices = p.rule_language ? kRuleLayerOptions : kLayerOptions;
    options.hidden = p.replace_deform;
    add_callback(options, MT_REASON_ACTIVATE, UDFS_inst_layer_option_cb, &p.state);
    add_callback(options, 12, UDFS_inst_layer_option_cb, &p.state);
    at.layer = next;
    MT_item_s& layer = items[next++];
    layer.kind = MT_INTEGER_ITEM;
    layer.label = "Layer";
    layer.value = &p.state.layer;
    layer.insensitive = *UDFS_inst_layer_option_value() != UDFS_LAYER_AS_SPECIFIED;
    layer.hidden = p.replace_deform;
    add_callback(layer, MT_REASON_ACTIVATE, UDFS_inst_layer_cb, &p.state);
    add_callback(layer, 12, UDFS_inst_layer_cb, &p.state);
    UDFS_inst_set_layer_item(at.layer);
    p.startup = {&p.state, at.layer};
    return at;
}

void end_items(Placement& p) {
    if (!p.items_built) return;
    p.items_built = false;
    brevel::end_all([] { CMCP_exp_end_dialog(); }, [&p] { CMCP_ref_end_dialog(&p.reference_data); },
                    [] { UDFS_zv_end_dialog(); });
}

void undo_pass(Placement& p) {
    if (p.mark != 0) CMERR_undo_and_delete_mark(&p.mark);
}

const char* dialog_title(Norvik::FEATURE_RECORD* definition) {
    const char* name = Norvik::OM::UserObjectName::Get(definition->Tag());
    return name != nullptr && *name != '\0' ? name : "User Defined Feature";
}

// Shows the dialog of one pass; a host error while it is shown is handled
// as a cancel.
int show_dialog(Placement& p, bool show_definition, tag_t definition_part, const char* view_title,
                const char* view_subtitle) {
    const bool show_part = p.references.kept > 0 && show_definition;
    if (p.replace_deform) {
        logical prompt = false;
        PMAN_ask_logical("Assemblies_PromptForDeformParameters", &prompt);
        if (!prompt) return MT_OK_RESPONSE;
        static int ok_and_cancel[4] = {1, 0, 0, 1};
        p.items[APPLY] = MT_item_s{};
        MT_initialize_item(&p.items[APPLY]);
        p.items[APPLY].kind = MT_NAV_BUTTONS_ITEM;
        p.items[APPLY].value = ok_and_cancel;
    }
    try {
        if (show_part) UI_UTIL_mapping_display_part(true, definition_part, view_title, view_subtitle);
        brevel::ScopeExit restore([show_part] {
            if (show_part) UI_UTIL_mapping_restore_work_part();
        });
        brevel::HelpContext help("DSN_user_defined_feature_instantiation", brevel::HelpContext::primary);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, 0);
        return mtDialogExtended(kCue, dialog_title(p.definition), static_cast<int>(p.items.size()), p.items.data(),
                                &attributes);
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
        return MT_CANCEL_RESPONSE;
    }
}

// The mapping step at OK or Apply, under its own mark.
void mapping_step(Placement& p, ExpressionData& values, const char* view_title, const char* view_subtitle,
                  tag_t definition_part) {
    char** texts = nullptr;
    int count = 0;
    CMCP_exp_apply(&texts, &count);
    values.take_values(texts, count);
    CMCP_ref_apply();
    int mapping_mark = 0;
    CMERR_set_temp_undo_mark(&mapping_mark, nullptr);
    const UDFS_inst_mapping_input input{p.definition, p.features, p.feature_count, p.references.entries,
                                        p.references.kept, p.map, view_title, view_subtitle, definition_part,
                                        p.rule_language ? &p.mapping_pairs : nullptr, &p.mapping_error};
    p.mapping_pairs.clear();
    p.mapping_error = 0;
    try {
        UDFS_inst_map_remaining(input);
    } catch (const Norvik::Error::Exception&) {
        brevel::end_all([mapping_mark] { UNDO_QJ_undo_to_mark(mapping_mark, nullptr); });
    }
    UNDO_QJ_delete_to_mark(mapping_mark, nullptr);
}

// After Apply the next pass starts from this pass's pairs.
void renew_map(Placement& p) {
    p.mark = 0;
    OM_delete_object(p.unmapped);
    p.unmapped = nullptr;
    UDFS_placement_previous_pairs& previous = previous_pairs();
    OM_flatten_tag_map(p.map, &previous.count, &previous.sources, &previous.targets);
    OM_delete_object(p.map);
    p.map = nullptr;
    p.map = OM_create_tag_map();
    p.unmapped = OM_create_set();
    p.copy_data.map = p.map;
}

// The text of a rule-language pass in place of the instance; the error
// code of a text that cannot be made, which fails the pass.
int make_rule_text(Placement& p, const ExpressionData& values) {
    if (p.mapping_error != 0) return p.mapping_error;
    const UDFS_zv_text_input input{p.expressions,
                                   &values.data,
                                   p.map,
                                   p.unmapped,
                                   p.references.rule_curves.data(),
                                   static_cast<int>(p.references.rule_curves.size()),
                                   p.reference_tags,
                                   p.references.kept,
                                   &p.mapping_pairs};
    return UDFS_zv_make_placement_text(input, p.rule_text);
}

// The dialog loop the ordinary and the rule-language driver share.
int run_placement(Placement& p, bool show_definition, tag_t definition_part, const char* view_title,
                  const char* view_subtitle, Norvik::FEATURE_RECORD* definition, Norvik::FEATURE_RECORD** features,
                  int feature_count, Norvik::FSET_exp** expressions, int expression_count, tag_t* reference_tags,
                  char** reference_names, int reference_count, const char* preview_file, const char* web_page,
                  bool* created) {
    if (created != nullptr) *created = false;
    const bool ordinary = !p.rule_language;
    std::memcpy(p.prompt, kCue, sizeof kCue);
    p.definition = definition;
    p.features = features;
    p.feature_count = feature_count;
    p.expressions = expressions;
    p.expression_count = expression_count;
    p.reference_tags = reference_tags;
    p.state.web_page = web_page;
    p.state.preview = nullptr;
    p.state.deform = false;
    p.replace_deform = ordinary && FLEX_replace_is_insert_in_replace_deform_mode();
    ExpressionData values(expressions, expression_count);
    prepare_entries(p.references, definition, features, feature_count, reference_tags, reference_names,
                    reference_count);
    p.rule_instance = UDFS_ask_root_zv_instance_of_part(definition);
    p.expression_items = CMCP_exp_ask_num_item(expressions, expression_count);
    p.reference_items = CMCP_ref_ask_num_item(p.references.entries);
    if (p.rule_instance != nullptr) p.rule_items = UDFS_zv_ask_num_item(p.rule_instance, &p.rule_parameters);
    p.items.resize(UDFS_inst_item_count(p.expression_items, p.reference_items, p.rule_items, false));
    brevel::SelectionScope scope(1);
    p.map = OM_create_tag_map();
    p.unmapped = OM_create_set();
    brevel::ScopeExit delete_map([&p] {
        brevel::end_all([&p] { if (p.unmapped) OM_delete_object(p.unmapped); },
                        [&p] { if (p.map) OM_delete_object(p.map); });
    });
    CMCP_init_cmcp_sc_data(&p.sc_data);
    p.copy_data = {p.references.entries, p.references.kept, p.map};
    CMCP_init_cmcp_appl_data(&p.sc_data, nullptr, &p.copy_data, &p.reference_data);
    p.state.reference_data = &p.reference_data;
    const tag_t work_part = CONTEXT_ask_work_part();
    const bool piece_parts =
        ordinary && p.references.kept > 0 && show_definition && PART_ask_enforce_piece_part(work_part);
    brevel::ScopeExit leave([&] {
        brevel::end_all([&] { end_items(p); }, [&] { undo_pass(p); },
                        [&] {
                            if (piece_parts && !PART_ask_enforce_piece_part(work_part))
                                PART_set_enforce_piece_part(work_part);
                        },
                        [&] {
                            if (ordinary) CMCP_clean_unsed_scs(p.references.kept, p.references.entries, p.map);
                        },
                        [&] { p.state.reference_data = nullptr; });
    });
    if (p.state.layer == -99) p.state.layer = acom.work_layer;
    int* option = UDFS_inst_layer_option_value();
    if (*option == -99) *option = UDFS_LAYER_WORK;
    if (UDFS_use_original_layer()) *option = UDFS_LAYER_ORIGINAL;
    p.state.layer_option = *option;

    for (;;) {
        if (p.error != 0) return MT_CANCEL_RESPONSE;
        if (p.mark == 0) CMERR_set_temp_undo_mark(&p.mark, nullptr);
        UI_UTIL_mapping_init_dir_data(&p.reference_data.direction);
        if (piece_parts) PART_clear_enforce_piece_part(work_part);
        if (ordinary) UDFS_copyDefExpUpfront(expressions, expression_count);
        if (p.replace_deform) UDFS_editCopiedDefExpForUpdateDeform(&values.data);
        PassItems at;
        try {
            at = build_items(p, values);
        } catch (const Norvik::Error::Exception& error) {
            if (p.items_built) throw;
            p.error = error.askCode();
            undo_pass(p);
            UDFS_inst_error_dialog(p.error, false);
            continue;
        }
        int result = show_dialog(p, show_definition, definition_part, view_title, view_subtitle);
        if (result == MT_OK_RESPONSE || result == UDFS_INST_APPLY) {
            if (!UDFS_inst_apply_layer(p.state))
                result = at.layer_options;
            else if (CMCP_check_missing_refs(true, p.references.entries, p.references.kept, p.map) != MT_OK_RESPONSE)
                result = at.resolve_label;
        }
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) {
            end_items(p);
            if (ordinary) UDFS_cleanupDefDataVector(false);
            undo_pass(p);
            return result;
        }
        if (result != MT_OK_RESPONSE && result != UDFS_INST_APPLY) {
            end_items(p);
            continue;
        }
        mapping_step(p, values, view_title, view_subtitle, definition_part);
        if (p.rule_language) {
            // A text that cannot be made fails the pass: nothing written, the
            // pass undone, and the loop ends at the next pass.
            if (const int code = make_rule_text(p, values); code != 0) {
                end_items(p);
                undo_pass(p);
                CMERR_print_error(code);
                p.error = code;
                continue;
            }
        } else {
            const UDFS_inst_creation_input input{definition,
                                                 features,
                                                 feature_count,
                                                 expressions,
                                                 &values.data,
                                                 p.map,
                                                 p.unmapped,
                                                 p.references.rule_curves.data(),
                                                 static_cast<int>(p.references.rule_curves.size()),
                                                 p.rule_instance,
                                                 p.rule_items,
                                                 preview_file};
            const UDFS_inst_creation_result made = UDFS_inst_create_instance(input);
            if (!made.created()) {
                end_items(p);
                UDFS_cleanupDefDataVector(false);
                undo_pass(p);
                if (p.replace_deform && made.code != 0) return result;
                continue;
            }
        }
        end_items(p);
        if (ordinary) UDFS_cleanupDefDataVector(true);
        // Forgotten before it goes: a failing delete must not undo what was made.
        const int made_mark = std::exchange(p.mark, 0);
        UNDO_QJ_delete_mark(made_mark, nullptr);
        if (created != nullptr) *created = true;
        if (result == MT_OK_RESPONSE) return MT_OK_RESPONSE;
        renew_map(p);
    }
}

}  // namespace

int UDFS_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                          const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                          Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                          int expression_count, tag_t* reference_tags, char** reference_names, int reference_count,
                          const char* preview_file, const char* web_page, bool* created) {
    Placement p(false);
    p.component = UDFS_ask_placement_component();
    return run_placement(p, show_definition, definition_part, view_title, view_subtitle, definition, features,
                         feature_count, expressions, expression_count, reference_tags, reference_names,
                         reference_count, preview_file, web_page, created);
}

int UDFS_zv_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                             const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                             Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                             int expression_count, tag_t* reference_tags, char** reference_names,
                             int reference_count, const char* preview_file, const char* web_page, bool* created,
                             char** rule_text) {
    Placement p(true);
    p.component = UDFS_zv_ask_component();
    p.rule_text = rule_text;
    return run_placement(p, show_definition, definition_part, view_title, view_subtitle, definition, features,
                         feature_count, expressions, expression_count, reference_tags, reference_names,
                         reference_count, preview_file, web_page, created);
}
