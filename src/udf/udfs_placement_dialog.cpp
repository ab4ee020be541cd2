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
#include "udf/udfs_placement_pass.h"
#include "udf/udfs_replace_state.h"
#include "udf/udfs_zv_items.h"
#include "udf/udfs_zv_placement.h"

namespace {

using namespace udfs_pass;

// The text of a rule-language pass in place of the instance; the error
// code of a text that cannot be made, which fails the pass.
int make_rule_text(Placement& p, const ExpressionData& values) {
    // A mapping error already recorded in the placement ends the work here, before the input is
    // put together, so p.rule_text is not touched and the caller fails the pass with the same
    // code.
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
    // Set before anything can fail, so a return or an exception before the first finished pass
    // reports false. The pointer is optional.
    if (created != nullptr) *created = false;
    // The one switch between the two drivers in this loop: it decides on the copied definition
    // expressions, the piece-part setting, their cleanup and, through p.rule_language, on instance
    // or rule text.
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
    // Has to come before the item counts, the copy data and the missing-reference check, which all
    // read the entries or the kept count from p.references.
    prepare_entries(p.references, definition, features, feature_count, reference_tags, reference_names,
                    reference_count);
    p.rule_instance = UDFS_ask_root_zv_instance_of_part(definition);
    p.expression_items = CMCP_exp_ask_num_item(expressions, expression_count);
    p.reference_items = CMCP_ref_ask_num_item(p.references.entries);
    // Without a root rule instance no rule items are asked for, and p.rule_items keeps its initial
    // value for the item count below.
    if (p.rule_instance != nullptr) p.rule_items = UDFS_zv_ask_num_item(p.rule_instance, &p.rule_parameters);
    // Sized once for all passes, so the count must cover what build_items fills. With 2
    // expression, 3 reference and 1 rule items it is 3 + 2 + 1 + 16 = 22.
    p.items.resize(UDFS_inst_item_count(p.expression_items, p.reference_items, p.rule_items, false));
    brevel::SelectionScope scope(1);
    p.map = OM_create_tag_map();
    p.unmapped = OM_create_set();
    // Declared before the other guard and therefore run after it: the cleanup in `leave` still
    // reads p.map, so map and set may only be deleted once that is done.
    brevel::ScopeExit delete_map([&p] {
        brevel::end_all([&p] { if (p.unmapped) OM_delete_object(p.unmapped); },
                        [&p] { if (p.map) OM_delete_object(p.map); });
    });
    CMCP_init_cmcp_sc_data(&p.sc_data);
    p.copy_data = {p.references.entries, p.references.kept, p.map};
    CMCP_init_cmcp_appl_data(&p.sc_data, nullptr, &p.copy_data, &p.reference_data);
    p.state.reference_data = &p.reference_data;
    const tag_t work_part = CONTEXT_ask_work_part();
    // Remembers that piece-part enforcement was on when the dialog opened. Only then is it cleared
    // at the start of each pass and set again on leaving; in all other cases the part's setting is
    // not touched.
    const bool piece_parts =
        ordinary && p.references.kept > 0 && show_definition && PART_ask_enforce_piece_part(work_part);
    // Runs on every way out, by return or by exception. After a made instance p.mark is already 0,
    // so the undo here concerns only a pass that did not finish.
    brevel::ScopeExit leave([&] {
        brevel::end_all([&] { end_items(p); }, [&] { undo_pass(p); },
                        [&] {
                            // Asked again at the end, so the setting is only written when it is
                            // still off.
                            if (piece_parts && !PART_ask_enforce_piece_part(work_part))
                                PART_set_enforce_piece_part(work_part);
                        },
                        [&] {
                            if (ordinary) CMCP_clean_unsed_scs(p.references.kept, p.references.entries, p.map);
                        },
                        [&] { p.state.reference_data = nullptr; });
    });
    // -99 is the only value replaced. A Work or Original choice is kept as -2 or -1 and therefore
    // survives this test.
    if (p.state.layer == -99) p.state.layer = acom.work_layer;
    // The option value is static and outlives the dialog, so the last choice comes back the next
    // time. -99 means no dialog has set it yet and becomes Work; UDFS_use_original_layer overrides
    // the remembered choice.
    int* option = UDFS_inst_layer_option_value();
    if (*option == -99) *option = UDFS_LAYER_WORK;
    if (UDFS_use_original_layer()) *option = UDFS_LAYER_ORIGINAL;
    // The option callback compares a new choice with this copy to see whether the Layer field must
    // change its sensitivity, so it has to start equal to the value shown.
    p.state.layer_option = *option;

    // One round is one pass. The loop has no condition and ends only through a return or an
    // exception; each `continue` builds the items anew and shows the dialog again, unless p.error
    // was set.
    for (;;) {
        // The error was already shown and its pass undone in the round before, so the caller just
        // gets a cancel.
        if (p.error != 0) return MT_CANCEL_RESPONSE;
        // A round that merely shows the dialog again keeps its mark, so one undo still covers all
        // its rounds. After a made instance the mark is 0 and the next placement gets its own.
        if (p.mark == 0) CMERR_set_temp_undo_mark(&p.mark, nullptr);
        UI_UTIL_mapping_init_dir_data(&p.reference_data.direction);
        if (piece_parts) PART_clear_enforce_piece_part(work_part);
        if (ordinary) UDFS_copyDefExpUpfront(expressions, expression_count);
        if (p.replace_deform) UDFS_editCopiedDefExpForUpdateDeform(&values.data);
        PassItems at;
        try {
            at = build_items(p, values);
        } catch (const Norvik::Error::Exception& error) {
            // Once the items are built the error is passed on, and `leave` cleans up. Before that
            // there is no dialog to return to: the code goes to p.error, the pass is undone, the
            // user is told, and the next round returns cancel.
            if (p.items_built) throw;
            p.error = error.askCode();
            undo_pass(p);
            UDFS_inst_error_dialog(p.error, false);
            continue;
        }
        int result = show_dialog(p, show_definition, definition_part, view_title, view_subtitle);
        if (result == MT_OK_RESPONSE || result == UDFS_INST_APPLY) {
            // A refused input is turned into the index of the item to attend to, which takes the
            // redisplay branch below. The layer is tested first; with a refused As Specified layer
            // the references are not checked in this round.
            if (!UDFS_inst_apply_layer(p.state))
                result = at.layer_options;
            else if (CMCP_check_missing_refs(true, p.references.entries, p.references.kept, p.map) != MT_OK_RESPONSE)
                result = at.resolve_label;
        }
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) {
            // Wherever a shown pass is given up, the items are ended before the undo; keep this
            // order in new branches.
            end_items(p);
            if (ordinary) UDFS_cleanupDefDataVector(false);
            undo_pass(p);
            return result;
        }
        // Catches the item indexes set above as well as other dialog results. Nothing is undone
        // and the map is kept, so the references already given are still there when the dialog
        // reappears.
        if (result != MT_OK_RESPONSE && result != UDFS_INST_APPLY) {
            end_items(p);
            continue;
        }
        // Must precede both branches: the rule text and the instance are each made from p.map and
        // p.unmapped, and the rule text also needs the mapping pairs.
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
            // A code of 0 without an instance counts as failed too. The dialog then comes back for
            // another try, since p.error is not set here.
            if (!made.created()) {
                end_items(p);
                UDFS_cleanupDefDataVector(false);
                undo_pass(p);
                // In this mode an error code ends the dialog instead of showing it again. The
                // response returned is still OK or Apply, so a caller has to read `created` as
                // well.
                if (p.replace_deform && made.code != 0) return result;
                continue;
            }
        }
        end_items(p);
        // The argument tells the outcome: true after a made instance, false after a cancelled or
        // failed pass.
        if (ordinary) UDFS_cleanupDefDataVector(true);
        // Forgotten before it goes: a failing delete must not undo what was made.
        const int made_mark = std::exchange(p.mark, 0);
        UNDO_QJ_delete_mark(made_mark, nullptr);
        // Never reset by later passes: after an Apply that succeeded and then a Cancel, the
        // function returns the cancel response with *created true.
        if (created != nullptr) *created = true;
        if (result == MT_OK_RESPONSE) return MT_OK_RESPONSE;
        // Only Apply gets here. The map is renewed for the next placement, which runs under a new
        // mark, so cancelling it leaves the instance just made.
        renew_map(p);
    }
}

}  // namespace

int UDFS_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                          const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                          Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                          int expression_count, tag_t* reference_tags, char** reference_names, int reference_count,
                          const char* preview_file, const char* web_page, bool* created) {
    Placement p(Driver::ordinary);
    p.component = UDFS_ask_placement_component();
    return run_placement(p, show_definition, definition_part, view_title, view_subtitle, definition, features,
                         feature_count, expressions, expression_count, reference_tags, reference_names,
                         reference_count, preview_file, web_page, created);
}

// Shares the loop with the ordinary driver but creates no instance: here *created true means that
// a rule text was made. preview_file is accepted for the common signature and not used on this
// path.
int UDFS_zv_placement_dialog(bool show_definition, tag_t definition_part, const char* view_title,
                             const char* view_subtitle, Norvik::FEATURE_RECORD* definition,
                             Norvik::FEATURE_RECORD** features, int feature_count, Norvik::FSET_exp** expressions,
                             int expression_count, tag_t* reference_tags, char** reference_names,
                             int reference_count, const char* preview_file, const char* web_page, bool* created,
                             char** rule_text) {
    Placement p(Driver::rule_language);
    p.component = UDFS_zv_ask_component();
    p.rule_text = rule_text;
    return run_placement(p, show_definition, definition_part, view_title, view_subtitle, definition, features,
                         feature_count, expressions, expression_count, reference_tags, reference_names,
                         reference_count, preview_file, web_page, created);
}
