/*
 * Plays the feature sub-dialogs against the scripted user. The two narrower parameter dialogs pass
 * their arguments on to UI_FEAT_parms_dialog, which journals the fields, waits for one action and,
 * on answer 3, evaluates the texts into the callers' values. The vector dialog uses the classic
 * prompt instead, and DIM_FEAT_feature puts a feature's records on display without any user
 * action.
 */
#include "hxsteps/feat_dialogs.h"

#include <cstring>
#include <memory>

#include "hxdialog/gt.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feature_dims.h"
#include "standin/scripted_user.h"

namespace {

// Writes the value of each item's text through its value pointer.
void write_values(int n_items, UI_FEAT_parm_item_s* items) {
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < n_items; ++i) {
        // Evaluated into a local first, so a text that fails to evaluate cannot disturb the
        // caller's value.
        double value = 0;
        if (items[i].value && items[i].text && EXP_ask_value_of_exp_str(part, items[i].text, &value) == 0)
            *items[i].value = value;
    }
}

int wait_for_parms(const std::string& t, int n_items, UI_FEAT_parm_item_s* items) {
    const std::string waiting = "parameter dialog \"" + t + "\" waits for typed values or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        // Codes start at 1. A plain 3 leaves the texts alone, yet the caller still evaluates them.
        if (a->code < 1) hx::user().refuse(*a, "parameter dialog \"" + t + "\" has no answer " + std::to_string(a->code));
        return a->code;
    }
    auto* typed = dynamic_cast<hx::TypeAction*>(action.get());
    if (typed == nullptr) hx::user().refuse(*action, waiting);
    // The code from here on relies on refuse not returning: typed is dereferenced, and the copy
    // below indexes one typed text per item.
    if (typed->values.size() != static_cast<std::size_t>(n_items))
        hx::user().refuse(*typed, "\"" + t + "\" takes " + std::to_string(n_items) + " values");
    // The terminator needs room too: 1023 characters fit a field of 1024, while 1024 are refused.
    for (const auto& v : typed->values)  // all checked before any is written
        if (v.size() >= static_cast<std::size_t>(UI_FEAT_TEXT_SIZE)) hx::user().refuse(*typed, "a text is too long");
    for (int i = 0; i < n_items; ++i) std::memcpy(items[i].text, typed->values[i].c_str(), typed->values[i].size() + 1);
    return 3;
}

}  // namespace

int UI_FEAT_parms_dialog(const char* cue, const char* title, const char* bitmap, int* response, int n_items,
                         UI_FEAT_parm_item_s* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, bitmap, response, n_items, items);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr) return 1;
    const std::string t = title ? title : "";
    std::vector<std::string> fields{t, cue ? cue : ""};
    // Null labels and texts are journaled as empty; label "Height" with text "10" gives
    // "Height=10". This records the texts as they stood before the user typed.
    for (int i = 0; i < n_items; ++i)
        fields.push_back(std::string(items[i].label ? items[i].label : "") + "=" + (items[i].text ? items[i].text : ""));
    hx::journal().add_event("parms_dialog", fields);
    *response = wait_for_parms(t, n_items, items);
    // Must follow the wait, because it reads the texts that the typed action has just copied into
    // the items.
    if (*response == 3) write_values(n_items, items);
    return 0;
}

int UI_FEAT_vector_dialog(const char* cue, int* response, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, response, direction);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr) return 1;
    const std::string t = cue ? cue : "";
    hx::classic::journal_prompt(t, {});
    *response = hx::classic::wait_vector(t, direction);
    return 0;
}

int DIM_FEAT_feature(FEATURE_RECORD_p_t frec, int mode, int* error) {
    // Cleared before the programmed check, so the caller finds a defined value on either path.
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, error);
    if (call.programmed()) return call.result<int>();
    hx::dim_feat::display_feature(frec);
    return 0;
}
const hx::ParameterNames dim_feat_feature_names{"DIM_FEAT_feature", {"frec", "mode", "error"}};

int UI_FEAT__get_size_parms(const char* cue, const char* title, int* response, const char* const labels[3],
                            const int units[3], char* const texts[3], double values[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, response, labels, units, texts, values);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || labels == nullptr || units == nullptr || texts == nullptr || values == nullptr) return 1;
    UI_FEAT_parm_item_s items[3];
    // Joins the parallel arrays field by field; the item order is label, text, value, unit, unlike
    // the parameter order. The items hold the caller's own pointers, so typed texts and values
    // land directly in the caller's arrays.
    for (int i = 0; i < 3; ++i) items[i] = {labels[i], texts[i], &values[i], units[i]};
    return UI_FEAT_parms_dialog(cue, title, nullptr, response, 3, items);
}

int UI_FEAT_parms_dialog_1(const char* cue, const char* title, int* response, int n_items, UI_FEAT_parm_item_s* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, response, n_items, items);
    if (call.programmed()) return call.result<int>();
    // The inner dialog is a host call of its own, so it can be programmed separately from this
    // one.
    return UI_FEAT_parms_dialog(cue, title, nullptr, response, n_items, items);
}
