// The pieces the placement drivers share: the reference entries matched
// with the features' outside parents, the items of one pass in their
// layout, the dialog's callbacks, the mapping of what the references leave
// unmapped and the renewal of the map after Apply.
#include <cstring>
#include <utility>
#include <vector>

#include "frame/item_builders.h"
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
#include "udf/udfs_placement_pass.h"
#include "udf/udfs_replace_state.h"
#include "udf/udfs_zv_items.h"
#include "udf/udfs_zv_placement.h"

namespace udfs_pass {



// Carries one placement of a user defined feature through the passes of its dialog. The reference
// entries are matched first, then laid out behind the expression items, shown, read back at OK or
// Apply and mapped. All steps work on one Placement, and the items hold pointers into it, so it
// has to stay in place while a dialog is up. After Apply the map's pairs are stored and a fresh
// map is made, so the next pass can start from them. The dialog state, one per driver, and the
// stored pairs are function statics and outlive a placement.
UDFS_placement_dialog_state& state_of(Driver driver) {
    static UDFS_placement_dialog_state states[3];
    return states[static_cast<int>(driver)];
}

// One set of pairs for all three drivers. renew_map writes it and build_items reseeds the map from
// it, except for the deform/module driver.
UDFS_placement_previous_pairs& previous_pairs() {
    static UDFS_placement_previous_pairs pairs;
    return pairs;
}



bool is_selection_intent(tag_t object) { return RM_is_entity(object) && RM_ask_entity_type(object) == kSelectionIntent; }

// Both tests must hold: the object has a klink, and it is a curve or a point. prepare_entries
// moves such references out of the entries.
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
    // The guard captures the pointer and the count by value, so it has to come after the call that
    // fills them; made earlier, it would free nothing.
    brevel::ScopeExit free_parents([parents, parent_count] {
        if (parents != nullptr) CMCP_free_cmcp_parent_select_array(parents, parent_count);
    });
    if (reference_count > 0) {
        r.entries = host_array<CMCP_parent_select_c>(reference_count);
        CMCP_init_cmcp_parent_select_array(r.entries, reference_count);
        // The destructor of ReferenceEntries frees by this count, not by kept, so slots that are
        // given up later must be left in their initial state.
        r.allocated = reference_count;
    }
    for (int i = 0; i < reference_count; ++i) {
        // The slot index is kept, not i: a reference that is dropped does not advance it, and the
        // next reference takes the same slot.
        CMCP_parent_select_c& entry = r.entries[r.kept];
        entry.reference = references[i];
        std::strncpy(entry.name, names && names[i] ? names[i] : "", sizeof entry.name - 1);
        bool stays = false;
        // The first parent that matches ends the search, either by being the reference itself or
        // through the output test. Which copy routine runs depends on whether there are fewer
        // references than parents.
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
        // A selection intent without a matching parent is dropped. Its slot already holds the tag
        // and the name, so it is freed and initialised again before the next reference is written
        // there.
        if (!stays && is_selection_intent(references[i])) {
            CMCP_free_cmcp_parent_select(&entry);
            CMCP_init_cmcp_parent_select(&entry);
            continue;
        }
        // Other unmatched references stay in the list and are described by the triples of their
        // own tag instead of a parent's data.
        if (!stays) CMCP_ask_triple_of_tag(references[i], &entry.triples, &entry.triple_count, &entry.scope);
        ++r.kept;
    }
    if (KLINK_does_rules_exist_in_part(PART_ask_part_of_object(definition->Tag()))) {
        // Closes the gaps in place. With the entries A, curve, B the curve goes to rule_curves,
        // kept stays 1, and B moves from slot 2 to slot 1, which leaves kept at 2.
        int kept = 0;
        for (int i = 0; i < r.kept; ++i) {
            CMCP_parent_select_c& entry = r.entries[i];
            // At most parent_count curves go aside; once that many are taken, further rule curves
            // stay among the entries.
            if (static_cast<int>(r.rule_curves.size()) < parent_count && is_rule_curve(entry.reference)) {
                r.rule_curves.push_back(entry.reference);
                CMCP_free_cmcp_parent_select(&entry);
                CMCP_init_cmcp_parent_select(&entry);
                continue;
            }
            // An entry that is already in its place must not be copied onto itself and then freed.
            // A moved one leaves an initialised slot behind, because the destructor still walks
            // over it.
            if (kept != i) {
                CMCP_copy_cmcp_parent_select(&entry, &r.entries[kept]);
                CMCP_free_cmcp_parent_select(&entry);
                CMCP_init_cmcp_parent_select(&entry);
            }
            ++kept;
        }
        r.kept = kept;
    }
    // Runs last, so it sees the closed-up entries and their final count.
    CMCP_post_process_parent_select_data(r.kept, r.entries);
}

// ---- callbacks --------------------------------------------------------------------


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

// The work part is restored only if a display is recorded in the reference data. That and the undo
// button come before the CMCP handler, whose answer is returned.
int panic_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto* reference_data = static_cast<CMCP_appl_data_t*>(data);
    if (reference_data->sc_data != nullptr && reference_data->sc_data->display != nullptr)
        UI_UTIL_mapping_restore_work_part();
    unlock_undo_button();
    return CMCP_sc_panic_CB(dialog, reference_data, value);
}

// The answer itself is the response code, unlike the callbacks that return 1.
int back_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return MT_BACK_RESPONSE; }


// Fills in what can be set only once the dialog exists: the layer value, the navigation buttons
// and the state of the reference items.
int startup_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* startup = static_cast<StartupData*>(data);
    brevel::show_item_integer(dialog, startup->layer_item, startup->state->layer);
    if (startup->state->deform) {
        // A deformation is made once: no Apply, and no Back past a visible mark.
        mtChangeNavButtonSensitivity(dialog, 1, false);
        int visible = 0;
        // Back is switched off only when the query succeeds and reports the mark visible; if the
        // query fails, Back stays as it was.
        if (UNDO_QJ_ask_mark_visibility(startup->state->caller_mark, nullptr, &visible) == 0 && visible == 1)
            mtChangeNavButtonSensitivity(dialog, 2, false);
    }
    CMCP_ref_map_CB(startup->state->reference_data, dialog);
    return 1;
}

// The page comes from the dialog state. If it cannot be opened, a message is shown instead, and
// the dialog stays up in both cases.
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

// ---- one placement ---------------------------------------------------------------


// Builds the items of one pass; the positions of the items that the checks
// return to.
PassItems build_items(Placement& p, ExpressionData& values) {
    // Every item is initialised, including those this pass leaves unused, because show_items hands
    // over the whole vector. The caller sizes the vector; the indexes below are not checked
    // against it.
    for (MT_item_s& item : p.items) MT_initialize_item(&item);
    std::vector<MT_item_s>& items = p.items;
    PassItems at;
    const bool deform_module = p.driver == Driver::deform_module;
    items[PREVIEW].kind = MT_DRAWING_AREA_ITEM;
    items[PREVIEW].hidden = !(deform_module && p.module);
    brevel::callback_item(items[APPLY], MT_APPLY_CB_ITEM, apply_cb, nullptr);
    brevel::callback_item(items[OK_ENTRY], MT_OK_CB_ITEM, ok_cb, &p.reference_data);
    MT_add_cancel_proc(&items[CANCEL_ENTRY], cancel_cb, &p.reference_data);
    brevel::callback_item(items[PANIC_ENTRY], MT_ROLE25_CB_ITEM, panic_cb, &p.reference_data);
    mtVaAddItems(MT_CANCEL_CB_ITEM, &items[BACK_ENTRY], back_cb, nullptr, 0);
    brevel::callback_item(items[ACCELERATOR_ENTRY], MT_ACCELERATOR_CB_ITEM, UI_UTIL_do_nothing, nullptr);
    // The item takes the address of p.startup now, while its fields are filled at the end of this
    // function. That is early enough, since the callback runs when the dialog opens.
    brevel::callback_item(items[STARTUP_ENTRY], MT_OPEN_CB_ITEM, startup_cb, &p.startup);
    items[PARAMETERS_LABEL].kind = MT_LABEL_ITEM;
    items[PARAMETERS_LABEL].label = p.has_parameters() ? "Parameters" : "";
    items[PARAMETERS_LABEL].hidden = !p.has_parameters();
    // From here positions depend on the content. The fixed items take 0 to 8, so with parameters
    // the frame begins at 9 and the expression items at 10; without them the expression call
    // starts at 9.
    int next = FIRST_FLOWING_ITEM;
    if (p.has_parameters()) {
        items[next].kind = MT_FRAME_BEGIN_ITEM;
        items[next++].integer_option = UDFS_inst_group_rows(p.expression_items + p.rule_parameters);
    }
    // items_built is still false here, so end_items would skip the expression items; a failure has
    // to end them on the spot. Once the flag is set, end_items does it.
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
    // Uses the same test as the frame's begin, so the two stay paired.
    if (p.has_parameters()) items[next++].kind = MT_FRAME_END_ITEM;
    at.resolve_label = next;
    items[next].kind = MT_LABEL_ITEM;
    items[next].label = p.references.kept > 0 ? "Resolve Reference" : "";
    items[next++].hidden = p.references.kept == 0;
    // The map has to hold the earlier pairs before the reference items are built on it.
    if (!deform_module) UDFS_inst_reseed_map(p.map, &previous_pairs());
    // The reference items end with one further item at the index they
    // answer; Help Page takes that place.
    next = CMCP_ref_set_item(p.references.entries, p.references.kept, nullptr, items.data(), next, 1, p.map,
                             p.unmapped, p.prompt, &p.reference_data);
    // The ordinary and rule-language drivers put Help Page first, the
    // deform/module driver last.
    const auto add_help = [&] {
        MT_item_s& help = items[next++];
        // The place may have been filled by the closing reference item, so it is initialised
        // before its fields are set.
        MT_initialize_item(&help);
        help.kind = MT_BUTTON_ITEM;
        help.label = "Help Page";
        help.bitmap = "book_w_questionmark_lc";
        help.hidden = deform_module ? p.deform && !p.state.has_web_page : p.replace_deform;
        brevel::add_item_callback(help, MT_REASON_ACTIVATE, help_cb, &p.state);
    };
    const bool layers_hidden = deform_module ? p.deform : p.replace_deform;
    if (!deform_module) add_help();
    at.layer_options = next;
    MT_item_s& options = items[next++];
    options.kind = MT_RADIO_BOX_ITEM;
    options.label = "Layer Options";
    // The radio box and the layer field below point at lasting storage, so their values carry over
    // from one pass to the next.
    options.value = UDFS_inst_layer_option_value();
    options.choice_count = 3;
    options.choices = deform_module ? kModuleLayerOptions : p.rule_language ? kRuleLayerOptions : kLayerOptions;
    options.hidden = layers_hidden;
    brevel::add_item_callback(options, MT_REASON_ACTIVATE, UDFS_inst_layer_option_cb, &p.state);
    brevel::add_item_callback(options, 12, UDFS_inst_layer_option_cb, &p.state);
    at.layer = next;
    MT_item_s& layer = items[next++];
    layer.kind = MT_INTEGER_ITEM;
    layer.label = "Layer";
    layer.value = &p.state.layer;
    // The field takes input only while the option is As Specified.
    layer.insensitive = *UDFS_inst_layer_option_value() != UDFS_LAYER_AS_SPECIFIED;
    layer.hidden = layers_hidden;
    brevel::add_item_callback(layer, MT_REASON_ACTIVATE, UDFS_inst_layer_cb, &p.state);
    brevel::add_item_callback(layer, 12, UDFS_inst_layer_cb, &p.state);
    if (deform_module) add_help();
    // The layer's index is known only now, and it goes both to the option code and to the startup
    // data. It has to be the index of this pass, since it moves with the number of items before
    // it.
    UDFS_inst_set_layer_item(at.layer);
    p.startup = {&p.state, at.layer};
    return at;
}

// Clearing the flag before the calls makes a second call harmless, even if one of the ends raises.
// It does nothing for a pass whose items were not built.
void end_items(Placement& p) {
    if (!p.items_built) return;
    p.items_built = false;
    brevel::end_all([] { CMCP_exp_end_dialog(); }, [&p] { CMCP_ref_end_dialog(&p.reference_data); },
                    [] { UDFS_zv_end_dialog(); });
}

// A mark of 0 means there is nothing to take back. renew_map sets it to 0, so an applied pass is
// not undone here.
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
        // Starts false, so if the preference is not delivered the function answers OK without
        // showing a dialog.
        logical prompt = false;
        PMAN_ask_logical("Assemblies_PromptForDeformParameters", &prompt);
        if (!prompt) return MT_OK_RESPONSE;
        // Static because the item keeps its address and the dialog runs after this block has
        // ended.
        static int ok_and_cancel[4] = {1, 0, 0, 1};
        // Clears the Apply item with its callback and uses its place for the navigation buttons.
        p.items[APPLY] = MT_item_s{};
        MT_initialize_item(&p.items[APPLY]);
        p.items[APPLY].kind = MT_NAV_BUTTONS_ITEM;
        p.items[APPLY].value = ok_and_cancel;
    }
    try {
        if (show_part) UI_UTIL_mapping_display_part(true, definition_part, view_title, view_subtitle);
        // Made after the display call, so a display that raises is not followed by a restore. Once
        // made, it runs when the dialog returns and also when it raises, before the handler below.
        brevel::ScopeExit restore([show_part] {
            if (show_part) UI_UTIL_mapping_restore_work_part();
        });
        return show_items(p, kCue, dialog_title(p.definition));
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
        return MT_CANCEL_RESPONSE;
    }
}

int show_items(Placement& p, const char* cue, const char* title) {
    // The help context has to live until the dialog returns, so it is a local of this function.
    brevel::HelpContext help("DSN_user_defined_feature_instantiation", brevel::HelpContext::primary);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended(cue, title, static_cast<int>(p.items.size()), p.items.data(), &attributes);
}

// The mapping step at OK or Apply, under its own mark.
void mapping_step(Placement& p, ExpressionData& values, const char* view_title, const char* view_subtitle,
                  tag_t definition_part) {
    char** texts = nullptr;
    int count = 0;
    // The expression texts pass into the ownership of values, which frees the ones it held first.
    CMCP_exp_apply(&texts, &count);
    values.take_values(texts, count);
    CMCP_ref_apply();
    int mapping_mark = 0;
    CMERR_set_temp_undo_mark(&mapping_mark, nullptr);
    // The input holds addresses of the pairs and the error in p, so clearing both below still
    // takes effect before the call. Only the rule-language driver collects pairs.
    const UDFS_inst_mapping_input input{p.definition, p.features, p.feature_count, p.references.entries,
                                        p.references.kept, p.map, view_title, view_subtitle, definition_part,
                                        p.rule_language ? &p.mapping_pairs : nullptr, &p.mapping_error};
    p.mapping_pairs.clear();
    p.mapping_error = 0;
    try {
        UDFS_inst_map_remaining(input);
    } catch (const Norvik::Error::Exception&) {
        // A failed mapping is undone to its own mark and the exception goes no further. The mark
        // is then deleted on both paths.
        brevel::end_all([mapping_mark] { UNDO_QJ_undo_to_mark(mapping_mark, nullptr); });
    }
    UNDO_QJ_delete_to_mark(mapping_mark, nullptr);
}

// After Apply the next pass starts from this pass's pairs.
void renew_map(Placement& p) {
    // The applied work is kept from here on: without a mark, undo_pass has nothing to undo.
    p.mark = 0;
    OM_delete_object(p.unmapped);
    p.unmapped = nullptr;
    UDFS_placement_previous_pairs& previous = previous_pairs();
    // The pairs have to be read out before the map is deleted.
    OM_flatten_tag_map(p.map, &previous.count, &previous.sources, &previous.targets);
    OM_delete_object(p.map);
    // Cleared between delete and create, so a create that raises leaves no pointer to the deleted
    // map.
    p.map = nullptr;
    p.map = OM_create_tag_map();
    p.unmapped = OM_create_set();
    // The copy data has its own pointer to the map and would otherwise still refer to the deleted
    // one.
    p.copy_data.map = p.map;
}

}  // namespace udfs_pass
