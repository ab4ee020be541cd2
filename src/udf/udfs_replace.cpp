// Replace User Defined Feature: the designer picks a placed user-defined
// feature and places another from the library in its place; what was
// built on the old one is re-attached to the new one's outputs and the old
// one goes. The host also runs it for the re-association of a deformed
// part. The replace stays as one step under the mark "Replace Feature" (or
// "Deform Re-associate"); a failed or cancelled replace leaves the model as
// it was.
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_class.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxassemblyref/occ.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/divide.h"
#include "hxmodel/flex.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "udf/udfs_entries.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_replace.h"
#include "udf/udfs_replace_state.h"

namespace {

constexpr int kEduOptions = 0x3000;
constexpr int kInsertFailed = 670034;
constexpr int kPassedOn = 903;
constexpr int kPreselectionTypes[] = {115, 70};
constexpr char kReplaceMark[] = "Replace Feature";
constexpr char kDeformMark[] = "Deform Re-associate";
constexpr char kStartMark[] = "start replace";

bool is_udf(Norvik::FEATURE_RECORD* feature) { return feature != nullptr && UDFS_is_a_udfs(feature); }

// The one user-defined feature selected before the command, if exactly one is.
Norvik::FEATURE_RECORD* preselected_udf() {
    QJUI_selection_s selection{};
    GIT_init_context(&selection, nullptr);
    brevel::ScopeExit end([&selection] { SEL_free_select_class(&selection); });
    SEL_enable_rm_subtypes(&selection, 2, kPreselectionTypes);
    if (SEL_inherit_persistent_list(0, 0, &selection) <= 0) return nullptr;
    int count = 0;
    tag_t* objects = nullptr;
    SEL_extract_objects(&selection, &count, &objects);
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    if (count != 1) return nullptr;
    Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(objects[0]);
    return is_udf(feature) ? feature : nullptr;
}

}  // namespace

// The list callback of the feature list: the browseable user-defined
// features of the work part (all, or the one picked), each once.
int UDFS__list_replaceable_udfs(int mode, Norvik::FEATURE_RECORD* feature, Norvik::CM_LIST* list, int* status) {
    const auto add = [list](Norvik::FEATURE_RECORD* f) {
        if (is_udf(f) && FREC_is_browseable(f)) CM_add_unique_node_to_tail(list, f);
    };
    if (mode == UI_MODL_FREC_ALL) {
        int count = 0;
        Norvik::FEATURE_RECORD** all = nullptr;
        FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &all);
        brevel::ScopeExit free_all([all] { SM_free(all); });
        for (int i = 0; i < count; ++i) add(all[i]);
    } else {
        add(feature);
    }
    if (list->count > 0) {
        CM_sort_node_list(list->nodes, list->count, &FREC_sort_frecs);
        *status = 0;
    }
    return 0;
}

namespace {

Norvik::FEATURE_RECORD* pick_udf_to_replace() {
    if (Norvik::FEATURE_RECORD* feature = preselected_udf()) return feature;
    int count = 0, response = 0;
    Norvik::FEATURE_RECORD** picked = nullptr;
    UI_MODL_frec_list_sel_menu("Select User Defined Feature to Replace", "Replace User Defined Feature", 3, "*",
                               &UDFS__list_replaceable_udfs, &count, &picked, &response);
    brevel::ScopeExit free_picked([picked] { SM_free(picked); });
    if ((response != 3 && response != 5) || count != 1) return nullptr;
    MODL_unhighlight_frec(picked[0]);
    return picked[0];
}

void copy_dependents(Norvik::FEATURE_RECORD* old_udf, UDFS_replace_data_s& d) {
    FEATURE_REPLACE_ask_copy_set(old_udf, d.copy_set);
    FEATURE_REPLACE_ask_children_frecs_n_refs(old_udf, d.child_refs, d.child_frecs);
    FEATURE_REPLACE_copy_entities(d.copy_set, d.child_refs, old_udf, d.copied, d.first_copy, d.second_copy);
    UDFS__hide_objects(d.copied);
}

// What the deform service holds for a re-association, cleared at its end.
void end_deform_mode() {
    brevel::end_all([] { FLEX_replace_set_in_replace_deform_mode(false); },
                    [] { FLEX_replace_set_part_occ_to_deform(NULL_TAG); },
                    [] { FLEX_replace_store_copy_map(nullptr); });
}

// The replacing feature placed through the library (or, in a deform
// re-association, as the deformed part's definition says); null when the
// designer placed none.
Norvik::FEATURE_RECORD* place_replacing(Norvik::FEATURE_RECORD* old_udf, bool deform, tag_t* flex_definition) {
    UDFS_REPLACE_set_replaced_frec(old_udf);
    const logical was_locked = lock_undo_button();
    brevel::ScopeExit restore([was_locked] {
        brevel::end_all([was_locked] {
            if (!was_locked) unlock_undo_button();
        },
                        [] { UDFS_REPLACE_set_replaced_frec(nullptr); });
    });
    if (deform) {
        const tag_t occurrence = FLEX_replace_get_part_occ_to_deform();
        OCC_ask_flex_definition(OCC_ask_prototype_of_occ(occurrence), flex_definition);
        char* help = FLEX_ask_url_help_for_flex(*flex_definition);
        brevel::ScopeExit free_help([help] { SM_free(help); });
        double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        UDFS_create_flex_inst_frec(*flex_definition, occurrence, nullptr, help, identity, true);
    } else {
        UDFS_bui_create_feature();
    }
    return UDFS_REPLACE_ask_replacing_frec();
}

// Steps 3 to 9: make the old feature current, copy, place, re-associate,
// clean up; the error code of a step that failed in return form.
int replace(Norvik::FEATURE_RECORD* old_udf, bool deform) {
    UDFS_replace_data_s d;
    Norvik::FEATURE_RECORD* previous = nullptr;
    bool swapped = false;
    tag_t flex_definition = NULL_TAG;
    Norvik::FEATURE_RECORD* new_udf = nullptr;
    {
        brevel::ScopeExit delete_copies([&d] { FEATURE_REPLACE_delete_copied_entities(d.copied); });
        if (const int code = FEATURE_REPLACE_make_feat_current(old_udf, &previous); code != 0)
            ERROR_raise(__FILE__, __LINE__, code, "Failed when make feature current");
        copy_dependents(old_udf, d);
        if (deform) {
            // Asked as the host's re-association does; what the feature
            // record does with an instance without references is the host's.
            int count = 0;
            tag_t* references = nullptr;
            UDFS_ask_udf_references(old_udf, &count, &references);
            SM_free(references);
        }
        new_udf = place_replacing(old_udf, deform, &flex_definition);
        if (new_udf == nullptr) ERROR_raise(__FILE__, __LINE__, kInsertFailed, "Failed when insert the replacement UDF");
        UDFS__reassociate(old_udf, new_udf, d, &swapped);
    }
    int code = 0;
    if (previous != nullptr)
        code = FREC_make_current_feature(previous);
    else if (swapped)
        UPDATE_do_update_no_message();
    FEATURE_REPLACE_delete_replaced_frec(old_udf);
    UPDATE_do_update_no_message();
    if (deform) {
        FLEX_promote_udf(FREC_ask_frec_of_tag(flex_definition), new_udf, FLEX_replace_get_copy_map(),
                         FLEX_replace_get_part_occ_to_deform());
        FLEX_replace_store_copy_map(nullptr);
    }
    return code;
}

}  // namespace

void UDFS_REPLACE_feat_ui() {
    const bool deform = FLEX_replace_is_insert_in_replace_deform_mode();
    Norvik::FEATURE_RECORD* old_udf = deform ? UDFS_REPLACE_ask_replaced_frec() : pick_udf_to_replace();
    if (!is_udf(old_udf)) return;
    int mark = 0;
    if (deform)
        mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kDeformMark);
    else
        mark = CMERR_set_undo_mark(kReplaceMark);
    const char* mark_name = deform ? kDeformMark : kReplaceMark;
    // Without its mark the replace could not be taken back: it does not
    // start. Whatever way it ends, the mark goes last: undone unless the
    // replace was kept.
    if (mark == 0) return;
    brevel::ScopeExit abandon([&] {
        brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, mark_name); }, [&] { UNDO_QJ_delete_mark(mark, mark_name); });
    });
    UNDO_QJ_set_mark_importance(mark, mark_name, nullptr);
    int start_mark = 0;
    if (CMERR_set_temp_undo_mark(&start_mark, kStartMark) != 0) return;
    brevel::ScopeExit clear_state([deform] {
        brevel::end_all([] { CMCP_init_object_pick_point(); }, [deform] { if (deform) end_deform_mode(); },
                        [] { UDFS_REPLACE_clear_state(); });
    });
    const int options_before = UPDATE_disable_edu_options(kEduOptions);
    brevel::ScopeExit restore_options([options_before] { UPDATE_disable_edu_options(options_before); });
    int code = 0;
    try {
        code = replace(old_udf, deform);
    } catch (const Norvik::Error::Exception& error) {
        // 903, and any error of a deform re-association, go on after the
        // clean-up; any other is this command's to report.
        if (error.askCode() == kPassedOn || deform) throw;
        code = error.askCode();
    }
    restore_options.end();
    clear_state.end();
    if (code != 0) {
        if (code != kInsertFailed) CMERR_print_error(code);
        return;  // the mark is undone and deleted
    }
    abandon.release();
    // Kept: a deform re-association's mark goes with its changes kept; a
    // replace stays one step under its mark.
    if (deform) UNDO_QJ_delete_mark(mark, mark_name);
    UNDO_QJ_delete_to_mark(start_mark, kStartMark);
}
