/*
 * Plays the law dialogs against the scripted user: every form shows a start and an end value and
 * takes back two numbers or an answer code. The entry points differ in what they do with an
 * accepted answer: create a linear law, rekey an existing one, or write into the caller's law
 * data. All of them go through ask, which journals the dialog before waiting. Response starts as
 * 2, so an early exit reads as Cancel, and values change only once an answer of 3 has been carried
 * out.
 */
#include "hxsteps/law_ui.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Text for the journal only, to six significant digits: 0.1234567 becomes 0.123457. The answer
// keeps the full value.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// What the user answered in a law dialog: 1 Back, 2 Cancel, 3 accepted,
// with the start and end values (typed, or those shown).
struct LawAnswer {
    int code = 2;
    double values[2] = {0.0, 0.0};
};

// The dialog as the user sees it: its title and the values it shows. Typed
// values (start, end) accept; Back, Cancel and OK answer as they are.
LawAnswer ask(const char* kind, const std::string& title, const double shown[2], const std::string& spine) {
    hx::journal().add_event("law.dialog", {kind, title, number(shown[0]), number(shown[1]), spine});
    const std::string waiting = "law dialog \"" + title + "\" waits for two values or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    LawAnswer answer;
    // Starting from the shown values lets an OK without typing accept them exactly, with no
    // rounding through the journal text.
    answer.values[0] = shown[0];
    answer.values[1] = shown[1];
    if (auto* t = dynamic_cast<hx::TypeAction*>(action.get())) {
        bool ok = t->values.size() == 2;
        for (std::size_t i = 0; ok && i < 2; ++i) {
            char* end = nullptr;
            answer.values[i] = std::strtod(t->values[i].c_str(), &end);
            // The whole text must be a number: "2.5" passes, "2.5mm" stops at the "m" and fails,
            // and an empty text fails because nothing was consumed. The first bad text ends the
            // loop.
            ok = end != t->values[i].c_str() && *end == '\0';
        }
        if (!ok) hx::user().refuse(*t, "\"" + title + "\" takes two numbers: start and end value");
        answer.code = 3;
    } else {
        // Any other action is taken as an answer code, with 3 as the upper limit.
        answer.code = hx::user().answer_up_to(*action, 3, waiting);
    }
    return answer;
}

std::string spine_text(const CM_profile* spine) { return spine ? std::to_string(spine->n_curves) : "no spine"; }

// The dialog's title: the first of its nine texts, every one of which must be well formed.
std::string title_of(const C_MSG_s* const texts[MODL_LAW_UI_TEXTS]) {
    const std::string title = hx::classic::title_text(texts[0]);
    // Called only for the check it makes on each remaining text; the results are dropped.
    for (int i = 1; i < MODL_LAW_UI_TEXTS; ++i) hx::classic::title_text(texts[i]);
    return title;
}

Norvik::MODL_law* run(const char* kind, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], const CM_profile* spine,
                      double values[2], int* response) {
    // Set before the argument checks, so that a null texts or values still leaves an answer
    // behind.
    if (response) *response = 2;
    if (texts == nullptr || values == nullptr) return nullptr;
    const LawAnswer answer = ask(kind, title_of(texts), values, spine_text(spine));
    if (response) *response = answer.code;
    // Back and Cancel return no law and leave the caller's values as they were.
    if (answer.code < 3) return nullptr;
    int error = 0;
    Norvik::MODL_law* law = MODL_law_create_linear(answer.values[0], answer.values[1], &error);
    // A law that could not be created is reported as Cancel, although the user accepted. The
    // values are copied out only after this point, so they change only together with a returned
    // law.
    if (law == nullptr) {
        if (response) *response = 2;
        return nullptr;
    }
    values[0] = answer.values[0];
    values[1] = answer.values[1];
    return law;
}

// An existing law edited: accepted, its end values become the typed ones
// (undoably). 1 when the law changed.
int edit(const char* kind, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], const CM_profile* spine, double values[2],
         Norvik::MODL_law* law, int* response) {
    if (response) *response = 2;
    if (texts == nullptr || values == nullptr || !hx::law::is_law(law)) return 0;
    const LawAnswer answer = ask(kind, title_of(texts), values, spine_text(spine));
    if (response) *response = answer.code;
    if (answer.code < 3) return 0;
    // Works on a copy so the law stays untouched until set_keys takes the new values. Only the
    // ends change: keys {1, 4, 9} with 2 and 12 typed become {2, 4, 12}.
    std::vector<double> keyed(law->values, law->values + law->n);
    keyed.front() = answer.values[0];
    keyed.back() = answer.values[1];
    // Count, codes, parameters and expressions are handed back as the law has them, so only the
    // key values differ. If this fails, the answer turns into Cancel and 0 is returned.
    if (!hx::law::set_keys(law, law->n, law->codes, law->parameters, keyed.data(), law->expressions)) {
        if (response) *response = 2;
        return 0;
    }
    values[0] = answer.values[0];
    values[1] = answer.values[1];
    return 1;
}

// Law data created or edited: accepted, its first and last station take the typed values.
void edit_data(const char* kind, MODL_law_t_data* law, int with_spine, int* response) {
    if (response) *response = 2;
    // At least one station is needed, since both the first and the last are read below.
    if (law == nullptr || law->n < 1 || law->values == nullptr) return;
    const double shown[2] = {law->values[0], law->values[law->n - 1]};
    const LawAnswer answer = ask(kind, "Law Function", shown, with_spine ? spine_text(law->spine) : "no spine");
    if (response) *response = answer.code;
    if (answer.code < 3) return;
    // Written straight into the caller's array, with the stations between left alone. With a
    // single station both lines hit the same entry, so the end value is the one that stays.
    law->values[0] = answer.values[0];
    law->values[law->n - 1] = answer.values[1];
}

// The law types a dialog offers, from the caller's control list (eight
// counted texts: "CONTROL_LAW_TYPES", then ALLOW or NOOP per law type);
// without one it offers every type. Event `law.types` {words}.
void offered_types(const void* options) {
    std::string words = "all";
    const auto* list = static_cast<const C_MSG_s*>(options);
    // The first text marks a control list; with any other first text the list is ignored and "all"
    // is journaled.
    if (list != nullptr && hx::classic::title_text(&list[0]) == "CONTROL_LAW_TYPES") {
        words.clear();
        // Joins texts 1 to 7 with single spaces, with none before the first.
        for (int i = 1; i < 8; ++i) words += (i > 1 ? " " : "") + hx::classic::title_text(&list[i]);
    }
    hx::journal().add_event("law.types", words);
}

}  // namespace

Norvik::MODL_law* MODL_law_ui_c_sp_pm(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                      const CM_profile* spine, double values[2], char* text_out,
                                      const double tolerances[4], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), create, texts, spine, values, text_out, tolerances, response);
    if (call.programmed()) return nullptr;
    // Only the texts, spine, values and response drive the dialog; the other arguments go no
    // further than the call record.
    return run("spine", texts, spine, values, response);
}

Norvik::MODL_law* MODL_law_ui_pm_cre(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                     const CM_profile* spine, double values[2], char* text_out,
                                     const double tolerances[4], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), create, texts, spine, values, text_out, tolerances, response);
    if (call.programmed()) return nullptr;
    // Differs from the spine form only in the kind it journals; a spine passed here is still
    // shown.
    return run("plain", texts, spine, values, response);
}

int MODL_law_ui_e_sp_pm(logical smart, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], int options,
                        const CM_profile* spine, double values[2], const char* const* names, Norvik::MODL_law* law,
                        int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), smart, texts, options, spine, values, names, law, response);
    if (call.programmed()) return call.result<int>();
    return edit("spine edit", texts, spine, values, law, response);
}

int MODL_law_ui_pm_edit(logical smart, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], int options, double values[2],
                        const char* const* names, Norvik::MODL_law* law, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), smart, texts, options, values, names, law, response);
    if (call.programmed()) return call.result<int>();
    // This form has no spine parameter, so the journal always reads "no spine".
    return edit("plain edit", texts, nullptr, values, law, response);
}

void MODL_law_ui_td_cre(logical smart, const void* options, int with_spine, MODL_law_t_data* law, int* response,
                        logical* keep) {
    hx::HostCall call(HX_CALL_SITE(__func__), smart, options, with_spine, law, response, keep);
    if (call.programmed()) {
        // The function returns nothing, so a programmed result reaches the caller through
        // response, and the law data stays untouched.
        if (response) *response = call.result<int>();
        return;
    }
    // Journaled before the dialog, so `law.types` comes ahead of `law.dialog`, even when the law
    // data is then turned down.
    offered_types(options);
    edit_data("data create", law, with_spine, response);
}

void MODL_law_ui_td_edit(logical smart, const void* options, int mode, MODL_law_t_data* law, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), smart, options, mode, law, response);
    if (call.programmed()) {
        if (response) *response = call.result<int>();
        return;
    }
    // Here a nonzero mode decides whether the spine is shown. The options are not journaled, so
    // this form records no `law.types` event.
    edit_data("data edit", law, mode != 0, response);
}

void MODL_law_ui_td_edit_ok(logical smart, const void* options, int mode, MODL_law_t_data* law, int with_spine,
                            int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), smart, options, mode, law, with_spine, response);
    if (call.programmed()) {
        if (response) *response = call.result<int>();
        return;
    }
    offered_types(options);
    // Unlike the form above, mode has no effect on the dialog; with_spine decides whether the
    // spine is shown.
    edit_data("data edit", law, with_spine, response);
}
