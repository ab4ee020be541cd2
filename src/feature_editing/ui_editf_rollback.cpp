// Edit with Rollback: the user selects features; one feature is redefined
// in the model state at the feature (in place) or at the feature before it
// (with rollback); several are grouped into a temporary "Feature Group"
// that is redefined as one. The feature's own edit dialog runs through the
// host's edit dispatch, and the part is brought forward and updated after.
#include <cstdint>
#include <map>
#include <vector>

#include "feature_editing/ui_editf_commands.h"
#include "feature_editing/ui_editf_marks.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/editf.h"
#include "hxfeature/face_history.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_insert.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/duc.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"

namespace {

using brevel::ScopeExit;
using brevel::editf::HeldMarks;
using Feature = Norvik::FEATURE_RECORD;

constexpr const char* kRedefine = "Redefine Feature";
constexpr const char* kRedefineError = "Error While Redefining Feature";
constexpr const char* kRedefineCue = "Unable to redefine feature due to the following:";
constexpr const char* kMarkSource = "ui_editf_by_dimensions";
constexpr int kRedefineRefused = 670024;
constexpr int kEditDuringUpdate = 32;
constexpr int kUpdateFailureBit = 16;

// The suppression flags of the features an edit may change, as they were
// before it, by feature tag.
using SuppressionMap = std::map<std::uint32_t, int>;

// --- debug lines ------------------------------------------------------------

void debug_line(const char* format, Feature* feature) {
    if (MACH__checking_level < 1 || RDEBUG_ask_flag("PARTNAV_REDEF", true) != 1) return;
    char* name = nullptr;
    FMI_invoke_ask_name(feature, &name);
    ScopeExit free_name{[&name] { SM_free(name); }};
    ERROR_lprintf(format, name ? name : "");
}

// --- the saved suppression map --------------------------------------------

void save_flag(SuppressionMap& map, Feature* feature) {
    map.emplace(static_cast<std::uint32_t>(feature->Tag()), SUP_ask_suppress_flag(feature));
}

void save_controlled(SuppressionMap& map, Feature* feature) {
    if (!CF_is_a_control_frec(feature)) return;
    int count = 0;
    Feature** controlled = nullptr;
    ScopeExit free_list{[&controlled] { SM_free(controlled); }};
    if (CF_ask_controlled_frecs(feature, &count, &controlled) != 0) return;
    for (int i = 0; i < count; ++i) save_flag(map, controlled[i]);
}

void save_members(SuppressionMap& map, Feature* feature) {
    if (!FSET_frec_is_a_group(feature)) return;
    int count = 0;
    Feature** members = nullptr;
    ScopeExit free_list{[&members] { SM_free(members); }};
    if (FSET_ask_group_members(feature, &count, &members) != 0) return;
    for (int i = 0; i < count; ++i) save_flag(map, members[i]);
}

bool is_plain_feature_record(Feature* feature) {
    return OM_valid_pointer(feature) && feature->askClassId() == Norvik::FEATURE_RECORDClassId;
}

// --- the edit ------------------------------------------------------------

// Runs the host's edit dispatch; a host exception in it is reported and
// counts as Cancel.
int run_edit_dialog(Feature* feature) {
    int response = -3;
    try {
        if (FMI_invoke_do_edit_dialog(feature, &response) == FMI_ERR_NO_METHOD) {
            CMERR_print_error(FMI_ERR_NO_METHOD);
            response = -3;
        }
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
        response = -3;
    }
    return response;
}

// The members of a group edited as one take their bodies back.
int replace_group_bodies(Feature* feature, int response) {
    if (!FSET_frec_is_a_group(feature)) return response;
    int count = 0;
    Feature** members = nullptr;
    ScopeExit free_list{[&members] { SM_free(members); }};
    try {
        if (FSET_ask_group_members(feature, &count, &members) == 0) FREC_replace_bodies_during_edit(members, count);
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
        response = -3;
    }
    return response;
}

// Puts back the suppression flags the edit changed: the feature's and those
// of the map.
void restore_suppression(Feature* feature, int saved_flag, const SuppressionMap& map) {
    if (!is_plain_feature_record(feature)) return;
    const int present = SUP_ask_suppress_flag(feature);
    if (saved_flag == present) return;
    const logical option = saved_flag != 0 && present == 0 && (saved_flag & ~kUpdateFailureBit) != 0;
    SUP_restore_feature_suppress_flag(feature, saved_flag, option);
    for (const auto& [tag, flag] : map)
        if (auto* mapped = static_cast<Feature*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(tag))))
            SUP_restore_feature_suppress_flag(mapped, flag, option);
}

int edit_with_suppression_restore(Feature* feature, bool restore, int saved_flag, const SuppressionMap& map) {
    UI_EDITF_monitor_marks(false);
    ScopeExit resume{[] { UI_EDITF_monitor_marks(true); }};
    int response = 0;
    {
        brevel::UndoButtonSetting undo_locked(false);
        response = run_edit_dialog(feature);
        undo_locked.end();
    }
    if (response == 2 || response == -3) {
        resume.end();
        return response;
    }
    response = replace_group_bodies(feature, response);
    if (!restore) {
        int status = 0;
        UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
    } else {
        restore_suppression(feature, saved_flag, map);
    }
    resume.end();
    return response;
}

bool cancelled(int response) { return response == 1 || response == 2 || response == -4 || response == -3; }

// --- after the edit --------------------------------------------------------

// Logs for update every later feature built on the feature; whether any is.
bool log_dependants(Feature* feature, tag_t part) {
    bool any = false;
    for (Feature* later = FREC_cycle_frecs(part, nullptr); later != nullptr; later = FREC_cycle_frecs(part, later)) {
        if (FREC_sort_frecs(later, feature) != 1) continue;
        Norvik::OM::Set* parents = OM_create_set();
        if (parents == nullptr) continue;
        ScopeExit delete_set{[parents] { OM_delete_object(parents); }};
        if (FMI_invoke_ask_parents(later, 1, parents) == 0 && OM_is_member_of_set(parents, feature)) {
            UPDATE_log_object_to_update(later->Tag());
            any = true;
        }
    }
    return any;
}

int make_current(Feature* feature, int undo_mark) {
    return PARTNAV__make_current_feature(feature, undo_mark, kRedefineError, kRedefineCue, false);
}

// The feature to return to after an edit in update mode 1: the one set for
// after the redefinition, or the part's current feature when that is not
// before it.
Feature* return_target(tag_t part) {
    Feature* target = CM_ask_frec_to_mcf_after_redef();
    Feature* current = CM_part_get_current_feature(part);
    if (current != nullptr && (target == nullptr || FREC_sort_frecs(current, target) != -1)) target = current;
    CM_set_frec_to_mcf_after_redef(nullptr);
    return target;
}

void refuse_redefinition() {
    const char* lines[] = {"Cannot redefine feature"};
    mtErrorDialog(kRedefineError, lines, 1, false, nullptr);
}

// --- one redefinition ------------------------------------------------------

enum class Rollback { in_place, to_previous };

// What one redefinition began with the host, ended in reverse order of
// beginning on every way out. The normal end runs the ends explicitly, in
// the order the host expects them.
struct RedefinitionScope {
    explicit RedefinitionScope(Feature* feature)
        : update_mode(UI_EDITF_get_update_mode() != 1),
          session_was_delayed(DUC_is_session_delayed()),
          part(PART_ask_part_of_object(feature->Tag())) {}

    const bool update_mode;
    const bool session_was_delayed;
    const tag_t part;
    HeldMarks marks;
    bool delayed_here = false;
};

void fill_return_feature(Feature* feature, tag_t part) {
    if (CM_ask_frec_to_mcf_after_redef() != nullptr) return;
    CM_set_frec_to_mcf_after_redef(SUP_is_insert_mode_suppressed_frec(feature) ? feature
                                                                               : CM_part_get_current_feature(part));
}

bool redefine(Feature* feature, Rollback rollback) {
    RedefinitionScope scope(feature);
    HeldMarks& marks = scope.marks;
    ScopeExit drop_marks{[&marks] { marks.drop(); }};
    Feature* previous = rollback == Rollback::to_previous ? FREC_ask_prev_feature_to_make_current(feature, 1) : nullptr;

    marks.edit = UI_EDITF_set_edit_mark(kRedefine);
    UI_EDITF_monitor_marks(false);
    ScopeExit resume_monitoring{[] { UI_EDITF_monitor_marks(true); }};
    marks.undo = CMERR_set_undo_mark(kRedefine);
    if (rollback == Rollback::to_previous) UNDO_QJ_set_mark_importance(marks.undo, kRedefine, nullptr);
    brevel::editf::MarksKept kept(marks, kRedefine);
    CM_set_redef_frec(feature);
    ScopeExit clear_redefined{[] { CM_set_redef_frec(nullptr); }};
    if (rollback == Rollback::in_place) UNDO_QJ_set_mark_importance(marks.undo, kRedefine, nullptr);
    fill_return_feature(feature, scope.part);
    CM_set_can_reset_mcf(false);
    ScopeExit allow_reset{[] { CM_set_can_reset_mcf(true); }};
    ScopeExit undelay{[&scope] {
        if (scope.delayed_here) DUC_undelay_session_and_update_loaded_parts();
        scope.delayed_here = false;
    }};
    if (!scope.session_was_delayed) {
        DUC_delay_session();
        scope.delayed_here = true;
    }

    // Roll back: a host exception here passes on.
    int error = 0;
    {
        FREC_make_current_feature_for_edit(feature, true);
        ScopeExit leave_edit{[feature] { FREC_make_current_feature_for_edit(feature, false); }};
        error = make_current(rollback == Rollback::to_previous ? previous : feature, marks.undo);
        leave_edit.end();
    }

    int saved_flag = 0;
    if (error == 0 && CM_ask_redef_frec() != feature) {
        refuse_redefinition();
        allow_reset.end();
        error = kRedefineRefused;
    } else if (error == 0) {
        SuppressionMap map;
        if (rollback == Rollback::to_previous) {
            saved_flag = SUP_ask_suppress_flag(feature);
            save_members(map, feature);
        }
        save_controlled(map, feature);
        if (rollback == Rollback::to_previous) {
            debug_line("Temporarily suppressing ( %s )\n", feature);
            SUP_restore_feature_suppress_flag(feature, kEditDuringUpdate, false);
        }
        debug_line("Editing ( %s )\n", feature);
        const int response =
            edit_with_suppression_restore(feature, rollback == Rollback::to_previous, saved_flag, map);
        kept.end();
        UI_EDITF_monitor_marks(false);
        if (cancelled(response)) {
            debug_line("Canceling edit ( %s )\n", feature);
            error = kRedefineRefused;
        }
    }

    if (error == 0 && scope.update_mode) {
        const bool still_redefined = CM_ask_redef_frec() == feature;
        if (!still_redefined && rollback == Rollback::to_previous) {
            refuse_redefinition();
            error = kRedefineRefused;
        } else if (!still_redefined) {
            // In place, a feature the host no longer redefines is not logged.
        } else if (rollback == Rollback::to_previous) {
            error = make_current(feature, marks.undo);
            UPDATE_log_object_to_update(feature->Tag());
            UI_EDITF_set_update_mode(true);
            int status = 0;
            UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        } else {
            UPDATE_log_object_to_update(feature->Tag());
        }
    } else if (error == 0) {
        undelay.end();
        allow_reset.end();
        Feature* current = CM_part_get_current_feature(scope.part);
        Feature* target = return_target(scope.part);
        // A pattern feature that nothing is built on stays where it is when
        // it is current already.
        bool stays = false;
        if (is_plain_feature_record(feature) && !log_dependants(feature, scope.part) &&
            rollback == Rollback::in_place && FSET_is_a_pattern_frec(feature))
            stays = target == current;
        if (!stays) error = make_current(target, marks.undo);
    }

    // The end, in the host's order.
    undelay.end();
    allow_reset.end();
    clear_redefined.end();
    resume_monitoring.end();
    const int edit = marks.edit, undo = marks.undo;
    marks = {};
    if (error != 0) {
        const int mark = scope.update_mode ? undo : edit;
        const char* name = scope.update_mode ? nullptr : kRedefine;
        if (mark != 0)
            brevel::end_all([&] { CMERR_undo_to_mark(mark, name); }, [&] { CMERR_delete_to_mark(mark, name); });
        if (rollback == Rollback::in_place) PN_refresh_part_navigator();
    } else if (undo != 0) {
        if (const int status = JA_SESSION_delete_undo_mark(undo, nullptr))
            brevel::editf::raise_mark_not_deleted(kMarkSource, status);
    }
    drop_marks.end();
    return true;
}

// --- several features as one group -----------------------------------------

// The selected feature latest in the part's order among those after the
// current feature (any, when the part has none); null when none is after it.
Feature* latest_after_current(Feature** features, int count, tag_t part) {
    Feature* current = CM_part_get_current_feature(part);
    Feature* latest = nullptr;
    for (int i = 0; i < count; ++i)
        if (current == nullptr || FREC_sort_frecs(features[i], current) == 1)
            if (latest == nullptr || FREC_sort_frecs(features[i], latest) == 1) latest = features[i];
    return latest;
}

Feature* make_temporary_group(Feature** features, int count) {
    if (count < 1) {
        ERROR_assertion_failed(kMarkSource, __LINE__, "No features selected to edit");
        return nullptr;
    }
    Feature* group = FSET_create_fset(features, count, false, "Feature Group");
    if (group == nullptr) return nullptr;
    if (Feature* latest = latest_after_current(features, count, PART_ask_part_of_object(features[0]->Tag()))) {
        int moved = 0;
        tag_t* objects = nullptr;
        FREC_insert_feature_no_checking(group, latest, 2, &moved, &objects);
        SM_free(objects);
    }
    return group;
}

// A host error that the several-feature edit passes on rather than absorbs.
bool passes_on(int code) { return code >= 1 && code <= 64; }

bool redefine_several(Feature** features, int count) {
    UNDO_QJ_enable_redo_for_command(false);
    // The edit slot holds "Redefine Features", the undo slot "start edit":
    // an error that passes on takes the model back to them and deletes both.
    HeldMarks marks;
    ScopeExit drop_marks{[&marks] { marks.drop(); }};
    marks.edit = CMERR_set_undo_mark("Redefine Features");
    CMERR_set_temp_undo_mark(&marks.undo, "start edit");
    bool result = false;
    try {
        if (Feature* group = make_temporary_group(features, count)) {
            result = redefine(group, Rollback::to_previous);
            FSET_replace_members(group, nullptr, 0);
            PN_notify_object_deleted(group->Tag());
            UPDATE_log_object_to_delete(group->Tag());
            int status = 0;
            UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        }
    } catch (const Norvik::Error::Exception& error) {
        if (passes_on(error.askCode())) throw;
        // Absorbed: the model goes back to "Redefine Features", and "start
        // edit" goes with it rather than staying behind.
        marks.drop();
        return result;
    }
    const int start_edit = marks.undo;
    marks = {};
    if (start_edit != 0)
        if (const int status = CMERR_delete_to_mark(start_edit))
            brevel::editf::raise_mark_not_deleted(kMarkSource, status);
    drop_marks.end();
    return result;
}

// The remove-for-edit query of the feature record is the host's own; the
// stand-in's records do not answer it, so every feature is rolled back to
// (never taken out of the model for its edit).
bool redefine_selected(Feature** features, int count) {
    Feature* first = features[0];
    if (count == 1)
        return redefine(first, FMI_invoke_should_rollback_to_previous_state(first) ? Rollback::to_previous
                                                                                   : Rollback::in_place);
    return redefine_several(features, count);
}

}  // namespace

void UI_EDITF_edit_with_rollback() {
    char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";
    int answer = 5;
    logical single_pass = true;
    const bool parameters = MODL_ask_edit_pref() == 1;
    const char* cue = parameters ? "Select feature to Edit Parameters" : "Select feature to Edit with Rollback";
    const char* title = parameters ? "Edit Parameters" : "Edit with Rollback";
    int state = 0;
    while (state != 2 && state != 3) {
        SEL_unhighlight_list(SEL_ask_current_selection_context());
        for (;;) {
            Feature** features = nullptr;
            int count = 0;
            ScopeExit free_list{[&features] { SM_free(features); }};
            UI_MODL_frec_sel_for_edit(cue, title, 2, 0, 0, MODL_filter_select_ewr_feature, &single_pass, name_filter,
                                      &features, &count, &answer);
            if (count == 0 || features == nullptr) {
                state = answer;
                break;
            }
            for (int i = 0; i < count; ++i) MODL_unhighlight_frec(features[i]);
            redefine_selected(features, count);
            free_list.end();
            if (single_pass) {
                state = 3;
                break;
            }
        }
    }
}
