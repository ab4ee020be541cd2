// Copy Feature and Paste Feature: the features the user chooses (with their
// dependents when asked) go into the host's copy buffer; a paste checks the
// buffer and the units and starts the host's paste command with them.
#include <algorithm>

#include "brevel_release.h"
#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/ui_exits.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/editf.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/reorder.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "udf/cmcp_entries.h"
#include "udf/cmcp_ui.h"
#ifdef BREVEL_EARLIER_RELEASE
#include "earlier_release/solids/cmcp_paste_ui.h"
#endif

namespace {

using Frec = Norvik::FEATURE_RECORD*;

// The two answers of the feature selection that let CMCP_ui_copy_feature fill the copy buffer.
// With another answer it returns and the buffer keeps what it held.
constexpr int kOk = 3;
constexpr int kApply = 5;
// What mtWarningDialog answers for the second button, which warn_measurements labels "OK Always".
constexpr int kOkAlways = -4;
// Message number that UIERROR_decode_error turns into the text shown when a paste is refused over
// units.
constexpr int kUnitsDiffer = 641078;
#ifndef BREVEL_EARLIER_RELEASE
constexpr char kPasteCommand[] = "Norvik::ModlFeatureUI::CopyPaste";
#endif
constexpr char kPasteTitle[] = "Paste Feature";

// The process-wide switch of the measurement warning.
struct CopyState {
    // Starts on. The "OK Always" button turns it off for the rest of the process, and
    // set_measurement_warning can set it either way.
    bool warn_measurements = true;
};
CopyState& copy_state() {
    static CopyState s;
    return s;
}

// Stricter than the test in append_dependents, which asks FREC_can_be_copied alone: a dependent
// that is not browseable can still join the list, while a picked one is turned down.
bool may_copy(Frec frec) { return FREC_is_browseable(frec) && FREC_can_be_copied(frec); }

// Every feature of the work part, in its order, that may be copied.
void append_all_candidates(Norvik::CM_LIST* list) {
    int count = 0;
    Frec* features = nullptr;
    // A failed query adds nothing, and the callback still answers 0, so the selection goes on with
    // the list as it was.
    if (FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &features) != 0) return;
    brevel::ScopeExit free_features([&features] { SM_free(features); });
    for (int i = 0; i < count; ++i)
        if (may_copy(features[i])) CM_append_node(list, features[i]);
}

// The features that would be suppressed with `picked`, in feature order,
// that may be copied; the picked feature itself is not among them.
void append_dependents(Frec picked, Norvik::CM_LIST* list) {
    int count = 0;
    tag_t* objects = nullptr;
    // The host works out what suppressing the picked feature would take with it; that set serves
    // here as its dependents.
    if (DELETE_CM_ask_objects_to_sup(1, &picked, &count, &objects) != 0) return;
    brevel::ScopeExit free_objects([&objects] { SM_free(objects); });
    std::vector<Frec> dependents;
    // The answer is a list of object tags, and those with no feature record behind them are
    // dropped.
    for (int i = 0; i < count; ++i)
        if (Frec frec = FREC_ask_frec_of_tag(objects[i])) dependents.push_back(frec);
    // Stable, so features that FREC_sort_frecs ranks as equal stay in the order the host gave
    // them.
    std::stable_sort(dependents.begin(), dependents.end(),
                     [](Frec a, Frec b) { return FREC_sort_frecs(a, b) < 0; });
    // The host's answer may name the picked feature too. candidates has already appended it, so
    // taking it here would list it twice.
    for (Frec frec : dependents)
        if (frec != picked && FREC_can_be_copied(frec)) CM_append_node(list, frec);
}

// Shared body of both selection callbacks. *rejected starts at 1 and becomes 0 once a picked
// feature passes may_copy; for UI_MODL_FREC_ALL it stays 1 while the work part's candidates are
// appended in bulk. The return value is 0 in each case.
int candidates(int code, Frec picked, Norvik::CM_LIST* list, int* rejected, bool with_dependents) {
    *rejected = 1;
    if (code == UI_MODL_FREC_ALL) {
        append_all_candidates(list);
        return 0;
    }
    if (picked == nullptr || !may_copy(picked)) return 0;
    *rejected = 0;
    CM_append_node(list, picked);
    if (with_dependents) append_dependents(picked, list);
    return 0;
}

// The callback signature has no place for the dependents choice, so it is bound here and in
// single_cb, and the selection dialog receives both functions.
int with_dependents_cb(int code, Frec picked, Norvik::CM_LIST* list, int* rejected) {
    return candidates(code, picked, list, rejected, true);
}
int single_cb(int code, Frec picked, Norvik::CM_LIST* list, int* rejected) {
    return candidates(code, picked, list, rejected, false);
}
// Answers 0 for whatever list it is given, so no further check is made on the list as a whole.
int accept_list_cb(Norvik::CM_LIST*, int, int* answer) {
    *answer = 0;
    return 0;
}

// The chosen features with those that travel with them, each once.
std::vector<Frec> features_to_copy(Frec* chosen, int count) {
    // The set removes duplicates: two chosen features that bring in the same third one yield it
    // once. The result follows the order of the flattened set, not the order of choosing.
    Norvik::OM::Set* set = OM_create_set();
    brevel::ScopeExit delete_set([set] { OM_delete_object(set); });
    for (int i = 0; i < count; ++i) CMCP_add_more_features_to_set(chosen[i], set);
    int n = 0;
    Norvik::OM::Object** members = nullptr;
    std::vector<Frec> out;
    if (OM_flatten_set(set, &n, &members) == 0)
        for (int i = 0; i < n; ++i) out.push_back(static_cast<Frec>(members[i]));
    // Frees the array of pointers, not the features, which go on living in their part.
    SM_free(members);
    return out;
}

// Writes one log line, the command word followed by the feature names, when the checking level is
// above 0 and the flag AT_write_auto_test is 1. The newline comes last, after the names.
void journal_copy(const std::vector<Frec>& features) {
    if (MACH__checking_level <= 0 || RDEBUG_ask_flag("AT_write_auto_test", 1) != 1) return;
    ERROR_lprintf("COPY_FEATURE");
    for (Frec frec : features) {
        char name[256] = {};
        char* proper = get_proper_feature_name(frec);
        // A feature without a name is logged as an empty one, and a name longer than 255
        // characters is cut.
        std::snprintf(name, sizeof name, "%s", proper ? proper : "");
        SM_free(proper);
        ERROR_lprintf(" %s", name);
    }
    ERROR_lprintf("\n");
}

void inform(const char* title, const char* text) {
    const char* lines[] = {text};
    mtInformationDialog(title, lines, 1, false, nullptr);
}

bool uses_measurement(Frec frec) {
    // A measurement feature is itself the form the warning recommends, so it does not count as an
    // embedded measurement.
    if (MEASURE_is_measure_frec(frec)) return false;
    int count = 0;
    tag_t* exps = nullptr;
    if (FREC_ask_exps_of_frec(frec, &count, &exps) != 0) return false;
    brevel::ScopeExit free_exps([&exps] { SM_free(exps); });
    bool found = false;
    // An expression counts when it has an object behind it and is a measure expression. The first
    // hit ends the loop.
    for (int i = 0; i < count && !found; ++i)
        found = EXP_ask_object_of_exp(exps[i]) != nullptr && EXP_zv_is_measure_exp(exps[i]);
    return found;
}

void warn_measurements() {
    static const char* const lines[] = {
        "The features to be copied reference embedded measurements.",
        "These embedded measurements may not be associatively copied.",
        "If they are not then they will be converted to constant values.",
        "To avoid this problem the measures must be constructed as",
        "measurement features saved from the Analysis menu functions",
        "invoked from the menu bar.",
    };
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "OK"};
    buttons.button[1] = {true, "OK Always"};
    // The count 6 must match the entries of lines. An answer other than "OK Always" leaves the
    // warning on for the next copy.
    if (mtWarningDialog("Copy Feature", lines, 6, false, &buttons) == kOkAlways)
        copy_state().warn_measurements = false;
}

}  // namespace

namespace brevel::udf {
bool measurement_warning_on() { return copy_state().warn_measurements; }
void set_measurement_warning(bool on) { copy_state().warn_measurements = on; }
}  // namespace brevel::udf

void CMCP_ui_copy_feature(int, void*, MB_callback_info_t*) {
    UI_EDITF_check_update_pending();
    // The button is released at the end only if this call locked it, so a lock held by the caller
    // outlives the command.
    const bool was_locked = lock_undo_button();
    brevel::ScopeExit unlock([was_locked] {
        if (!was_locked) unlock_undo_button();
    });
    Frec* chosen = nullptr;
    int count = 0;
    int response = 0;
    // Captured by reference because the selection fills the pointer later; by value the guard
    // would free the initial null and leak the array.
    brevel::ScopeExit free_chosen([&chosen] { SM_free(chosen); });
    {
        // The inner block closes the exception bracket as soon as the selection is over, before
        // the features are gathered and stored.
        qjUIbeginException();
        brevel::ScopeExit end_exceptions([] { qjUIendException(); });
        char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";
        UI_MODL_frec_selection("Select one or more features to copy", "Copy Feature", "Add Dependent Features",
                               with_dependents_cb, single_cb, accept_list_cb, 1, name_filter, &chosen, &count,
                               &response);
    }
    const std::vector<Frec> features = features_to_copy(chosen, count);
    if (response != kOk && response != kApply) return;
    journal_copy(features);
    // A second vector, because the copy buffer and the measurement check take a non-const array
    // while features is const.
    std::vector<Frec> copy(features);
    CMCP_set_copy_buffer(static_cast<int>(copy.size()), copy.data());
    // Runs after the buffer is filled and its answer is ignored: the warning informs the user but
    // does not stop the copy.
    CMCP_check_measure_exp_for_warning(static_cast<int>(copy.size()), copy.data());
}

void CMCP_ui_paste_feature() {
    UI_EDITF_check_update_pending();
    Frec* features = nullptr;
    int count = 0;
    if (CMCP_ask_copy_buffer(&count, &features) != 0) {
        // The guard that frees the array is set up further down, so this early return has to free
        // it itself.
        SM_free(features);
        inform(kPasteTitle, "The part containing the features to be pasted is not loaded or could not be loaded fully");
        return;
    }
    brevel::ScopeExit free_features([&features] { SM_free(features); });
    // The query succeeded but left nothing to paste, which gets a different message from the
    // failed query above.
    if (count == 0) {
        inform(kPasteTitle,
               "Some or all of the features copied no longer exist or have been substantially modified.\n"
               "These cannot be pasted.\n");
        return;
    }
    // One suppressed feature refuses the whole paste; the others are not pasted without it.
    for (int i = 0; i < count; ++i)
        if (SUP_is_insert_mode_suppressed_frec(features[i])) {
            inform(kPasteTitle, "One or more features copied are currently suppressed with rollback and cannot be pasted.");
            return;
        }
    CMCP_ui_edt_paste_feature(features, count);
}

// Expects the features to come from one part, since the units are read from the part of the first.
// A null or empty list is ignored, and a units mismatch shows a message; both answer 0, as a
// started paste command does.
int CMCP_ui_edt_paste_feature(Frec* features, int count) {
    if (features == nullptr || count <= 0) return 0;
    const tag_t source = PART_ask_part_of_object(features[0]->Tag());
    if (PART_ask_units(source) != PART_ask_units(CONTEXT_ask_work_part())) {
        char text[128] = {};
        UIERROR_decode_error(text, kUnitsDiffer);
        inform("Message", text);
        return 0;
    }
#ifdef BREVEL_EARLIER_RELEASE
    // The earlier release pastes through its own options dialog.
    return CMCP_ui_paste_options_dialog(features, count);
#else
    // The command is given tags rather than record pointers, in the order of the buffer.
    std::vector<tag_t> tags;
    for (int i = 0; i < count; ++i) tags.push_back(features[i]->Tag());
    qjUIbeginException();
    brevel::ScopeExit end_exceptions([] { qjUIendException(); });
    UIFW_create_command(kPasteCommand, &tags, nullptr);
    return 0;
#endif
}

// The answer tells whether an embedded measurement was found, whether or not the warning is
// switched on. The search stops at the first such feature, so the box appears at most once per
// call, and a null array answers false.
bool CMCP_check_measure_exp_for_warning(int count, Frec* features) {
    bool found = false;
    for (int i = 0; i < count && features != nullptr && !found; ++i) found = uses_measurement(features[i]);
    if (found && copy_state().warn_measurements) warn_measurements();
    return found;
}
