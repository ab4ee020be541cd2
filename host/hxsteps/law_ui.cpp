#include "hxsteps/law_ui.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The dialog as the user sees it: its title and the values it shows. Typed
// values (start, end) accept; Back, Cancel and OK answer as they are.
Norvik::MODL_law* run(const char* kind, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], const CM_profile* spine,
                      double values[2], int* response) {
    if (response) *response = 2;
    if (texts == nullptr || values == nullptr) return nullptr;
    const std::string title = hx::classic::title_text(texts[0]);
    for (int i = 1; i < MODL_LAW_UI_TEXTS; ++i) hx::classic::title_text(texts[i]);  // every text must be well formed
    hx::journal().add_event("law.dialog", {kind, title, number(values[0]), number(values[1]),
                                           spine ? std::to_string(spine->n_curves) : "no spine"});
    const std::string waiting = "law dialog \"" + title + "\" waits for two values or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    double typed[2] = {values[0], values[1]};
    if (auto* t = dynamic_cast<hx::TypeAction*>(action.get())) {
        bool ok = t->values.size() == 2;
        for (std::size_t i = 0; ok && i < 2; ++i) {
            char* end = nullptr;
            typed[i] = std::strtod(t->values[i].c_str(), &end);
            ok = end != t->values[i].c_str() && *end == '\0';
        }
        if (!ok) hx::user().refuse(*t, "\"" + title + "\" takes two numbers: start and end value");
        code = 3;
    } else if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3) {
        code = a->code;
    } else {
        hx::user().refuse(*action, waiting);
    }
    if (response) *response = code;
    if (code < 3) return nullptr;
    int error = 0;
    Norvik::MODL_law* law = MODL_law_create_linear(typed[0], typed[1], &error);
    if (law == nullptr) {
        if (response) *response = 2;
        return nullptr;
    }
    values[0] = typed[0];
    values[1] = typed[1];
    return law;
}

}  // namespace

Norvik::MODL_law* MODL_law_ui_c_sp_pm(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                      const CM_profile* spine, double values[2], char* text_out,
                                      const double tolerances[4], int* response) {
    hx::HostCall call(__func__, create, texts, spine, values, text_out, tolerances, response);
    if (call.programmed()) return nullptr;
    return run("spine", texts, spine, values, response);
}

Norvik::MODL_law* MODL_law_ui_pm_cre(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                     const CM_profile* spine, double values[2], char* text_out,
                                     const double tolerances[4], int* response) {
    hx::HostCall call(__func__, create, texts, spine, values, text_out, tolerances, response);
    if (call.programmed()) return nullptr;
    return run("plain", texts, spine, values, response);
}
