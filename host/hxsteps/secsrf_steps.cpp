// Section-string steps: the scripted user picks a string or a face set, or
// answers Back or Cancel.
#include "hxsteps/secsrf_steps.h"

#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Body of both string steps; `optional` only lowers the least number of strings from one to zero.
// A slot that is not usable is turned down before the cue is journaled, so the user is never
// asked.
int get_string(const char* cue, bool optional, CMP_profile_s* slot, int* response) {
    if (response) *response = 0;
    if (!hx::profile::usable(slot)) return CMP_ERR_NOT_A_PROFILE;
    const std::string text = cue ? cue : "";
    hx::journal().add_event("cue", std::vector<std::string>{text});
    std::vector<std::vector<tag_t>> strings;
    for (;;) {
        int error = 0;
        const int answer = hx::profile::pick_strings(
            {"section string step \"" + text + "\" waits for a string or an answer", optional ? 0 : 1, 1}, &strings,
            &error);
        if (error != 0) continue;  // the step refuses the pick and asks again
        // Written before the slot takes the string, so a failed append returns its error code with
        // the response already at 3. Callers must check the return value first.
        if (response) *response = answer;
        // Back, Cancel and an OK without a string all end here with 0 and the slot untouched; the
        // response tells them apart.
        if (answer != 3 || strings.empty()) return 0;
        // A string the slot could not take (an error code or a raised
        // error) is not left lit.
        const auto unlight = [&strings] {
            for (const auto& string : strings)
                for (tag_t object : string) DSS_HILT_unhighlight_object(object);
        };
        int status = 0;
        // A raised error passes on to the caller, but only after the highlight is taken off,
        // because no later code would know these objects.
        try {
            status = hx::profile::append_strings(slot, strings, "section string selected");
        } catch (...) {
            unlight();
            throw;
        }
        if (status != 0) unlight();
        return status;
    }
}

using hx::entity::is_face;

}  // namespace

int SECSRF_get_profile(const char* cue, int spine, FEATURE_RECORD_p_t frec, CMP_profile_s* slot, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, spine, frec, slot, response);
    if (call.programmed()) return call.result<int>();
    return get_string(cue, false, slot, response);
}

int SECSRF_get_opt_profile(const char* cue, int spine, FEATURE_RECORD_p_t frec, CMP_profile_s* slot,
                           int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, spine, frec, slot, response);
    if (call.programmed()) return call.result<int>();
    return get_string(cue, true, slot, response);
}

int SECSRF_get_face_wall(const char* cue, FEATURE_RECORD_p_t frec, tag_t** faces, int* count, const char* title,
                         int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, frec, faces, count, title, response);
    if (call.programmed()) return call.result<int>();
    if (faces) *faces = nullptr;
    if (count) *count = 0;
    if (response) *response = 0;
    // The cue is not journaled and no action is taken from the user when there is nowhere to put
    // the faces.
    if (faces == nullptr || count == nullptr) return 1;
    const std::string waiting = "face set step \"" + std::string(cue ? cue : "") + "\" waits for faces or an answer";
    hx::journal().add_event("cue", std::vector<std::string>{cue ? cue : ""});
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // Only Back and Cancel end the step without faces. An OK answer (3) is no selection, so it
        // falls through to the refusal below.
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 1 || a->code == 2)) {
            if (response) *response = a->code;
            return 0;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // The code below uses `s` without another check, so it relies on refuse not returning.
        if (s == nullptr || s->deselect || s->objects.empty()) hx::user().refuse(*action, waiting);
        // The whole pick is checked before the array is made or a face is lit, so one wrong object
        // among several faces leaves nothing to undo.
        for (tag_t object : s->objects)
            if (!is_face(object)) hx::user().refuse(*action, "a face set takes faces");
        auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * s->objects.size()));
        // No face is lit yet, and the outputs still hold null, 0 and 0.
        if (out == nullptr) return CMP_ERR_NO_MEMORY;
        for (std::size_t i = 0; i < s->objects.size(); ++i) {
            out[i] = s->objects[i];
            DSS_HILT_highlight_object(out[i]);
        }
        *faces = out;
        *count = static_cast<int>(s->objects.size());
        if (response) *response = 3;
        return 0;
    }
}

int SECSRF_unselect_profile(CMP_profile_s* slot) {
    hx::HostCall call(HX_CALL_SITE(__func__), slot);
    if (call.programmed()) return call.result<int>();
    // The flag is the one difference from SECSRF_unhilite_profile: true also empties the slot,
    // false keeps its strings.
    return CMP_unselect_profiles(slot, true);
}

int SECSRF_unhilite_profile(CMP_profile_s* slot) {
    hx::HostCall call(HX_CALL_SITE(__func__), slot);
    if (call.programmed()) return call.result<int>();
    return CMP_unselect_profiles(slot, false);
}
// Only takes the highlight off, as CMP_unselect_profiles does: no fault point.
const hx::GivesBack SECSRF_unhilite_profile_gives_back{"SECSRF_unhilite_profile"};
