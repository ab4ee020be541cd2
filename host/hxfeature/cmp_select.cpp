// Profile selection that fills editable profiles: the classic string
// selection of the section-string commands, and unselecting what it lit.
#include <string>
#include <vector>

#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Runs one selection in a fixed order: clear the results, make sure the profile can take strings,
// wait for the picks, append them. A failed pick is reported in *error while the function itself
// returns 0; its own return value carries profile errors only.
int select_into(logical deselect, const std::string& title, int min_strings, int max_strings, CMP_profile_s* profile,
                int* response, int* error) {
    if (error) *error = 0;
    if (response) *response = 0;
    if (deselect) {
        // Unselecting also refuses a profile that is neither all-zero nor live, so both branches
        // leave a profile that append_strings accepts.
        if (int status = CMP_unselect_profiles(profile, true); status != 0) return status;
    } else if (!hx::profile::usable(profile)) {
        return CMP_ERR_NOT_A_PROFILE;
    }
    hx::journal().add_event("menu", std::vector<std::string>{title});
    std::vector<std::vector<tag_t>> strings;
    int status = 0;
    const int answer = hx::profile::pick_strings(
        {"string selection \"" + title + "\" waits for curves or an answer", min_strings, max_strings}, &strings,
        &status);
    if (response) *response = answer;
    if (status != 0) {
        if (error) *error = status;
        return 0;
    }
    // Answers 1 and 2, and an OK without picks, leave the profile as it stands at this point; with
    // `deselect` its earlier strings are already gone.
    if (answer != 3 || strings.empty()) return 0;
    // A selection that cannot be kept takes back the highlight of its picks.
    auto unlight = [&] {
        // An object picked in two strings turns up twice here; the test skips it the second time.
        for (const auto& string : strings)
            for (tag_t object : string)
                if (hx::highlight::is_highlighted(object)) DSS_HILT_unhighlight_object(object);
    };
    int appended = 0;
    try {
        appended = hx::profile::append_strings(profile, strings, "profile selected");
    } catch (...) {
        unlight();
        throw;
    }
    if (appended != 0) unlight();
    return appended;
}

}  // namespace

namespace hx::profile {

// Collects strings until OK, another answer or the maximum. Answers 1 and 2 drop what was picked;
// 3 stands for OK and is also what a failed pick returns, so callers must look at *error before
// they use the strings.
int pick_strings(const StringPick& request, std::vector<std::vector<tag_t>>* strings, int* error) {
    *error = 0;
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(request.waiting);
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3) {
            // OK with too few strings is passed over and the wait goes on: with a minimum of 2 and
            // one string picked, it has no effect.
            if (a->code == 3 && static_cast<int>(strings->size()) < request.min_strings) continue;
            if (a->code != 3) {
                strings->clear();
                return a->code;
            }
            break;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // The lines below rely on refuse not returning, since `s` may be null here.
        if (s == nullptr || s->deselect || s->objects.empty()) hx::user().refuse(*action, request.waiting);
        // One object that is no curve or edge ends the whole pick, earlier strings included.
        for (tag_t object : s->objects)
            if (!hx::entity::is_curve_or_edge(object)) {
                strings->clear();
                *error = CMP_ERR_NOT_A_CURVE;
                return 3;
            }
        strings->push_back(s->objects);
        // Reaching the maximum ends the pick without an OK; with a maximum of 1 the first
        // selection is enough.
        if (static_cast<int>(strings->size()) >= request.max_strings) break;
    }
    // Highlighting waits until the pick has succeeded, so a cancelled or failed one has lit
    // nothing.
    if (request.highlight)
        for (const auto& string : *strings)
            for (tag_t object : string) DSS_HILT_highlight_object(object);
    return 3;
}

void unhighlight(const CMP_profile_s* profile) {
    for (const auto& string : strings_of(profile))
        for (tag_t object : string)
            if (hx::highlight::is_highlighted(object)) DSS_HILT_unhighlight_object(object);
}

}  // namespace hx::profile

int CMP_select_profiles_dialog(logical deselect, int kind, int max_strings, const char* title,
                               FEATURE_RECORD_p_t frec, int min_strings, int option1, int option2, int option3,
                               int option4, const CMP_profile_s* reference1, const CMP_profile_s* reference2,
                               const double tolerances[2], logical option5, CMP_profile_s* profile,
                               CMP_profile_s* cut, int* response, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), deselect, kind, max_strings, title, frec, min_strings, option1, option2, option3,
                      option4, reference1, reference2, tolerances, option5, profile, cut, response, error);
    if (call.programmed()) return call.result<int>();
    return select_into(deselect, title ? title : "", min_strings, max_strings, profile, response, error);
}

int CMP_select_profiles(int mode, int kind, const char* title, FEATURE_RECORD_p_t frec, int max_strings, int flag1,
                        int flag2, int option1, int option2, int option3, const CMP_profile_s* reference1,
                        const CMP_profile_s* reference2, const double tolerances[2], logical deselect,
                        CMP_profile_s* profile, CMP_profile_s* cut, int* response, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, kind, title, frec, max_strings, flag1, flag2, option1, option2, option3,
                      reference1, reference2, tolerances, deselect, profile, cut, response, error);
    if (call.programmed()) return call.result<int>();
    // The classic form takes OK without a pick: an optional string left out.
    return select_into(deselect, title ? title : "", 0, max_strings, profile, response, error);
}

// The highlight goes first because the reset deletes the string lists from which the lit objects
// are read. Without `deselect` the strings stay in the profile.
int CMP_unselect_profiles(CMP_profile_s* profile, logical deselect) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, deselect);
    if (call.programmed()) return call.result<int>();
    if (!hx::profile::usable(profile)) return CMP_ERR_NOT_A_PROFILE;
    hx::profile::unhighlight(profile);
    return deselect ? CMP_reset_cmp_profile(profile) : 0;
}
