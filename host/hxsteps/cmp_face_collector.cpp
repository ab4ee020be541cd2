// The face-collector dialog, answered by the scripted user: face picks,
// then an answer (1 Back, 2 Cancel, 3 OK).
#include "hxsteps/cmp_face_collector.h"

#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

using hx::entity::is_face;

// The picks until an answer: 0 for OK, else the dialog's result.
int wait_for_faces(const std::string& waiting, std::vector<tag_t>* faces) {
    // Picks add up over several actions until an answer ends the loop. Back and Cancel return
    // their response at once, and the caller then drops the faces gathered so far.
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // An answer code outside 1 to 3 is not taken here and falls through to the refusal below.
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3)
            return a->code == 3 ? 0 : a->code == 1 ? MT_BACK_RESPONSE : MT_CANCEL_RESPONSE;
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        if (s == nullptr || s->deselect || s->objects.empty()) hx::user().refuse(*action, waiting);
        // The whole pick is checked before any of its faces is added.
        for (tag_t object : s->objects)
            if (!is_face(object)) hx::user().refuse(*action, waiting);
        faces->insert(faces->end(), s->objects.begin(), s->objects.end());
    }
}

// One rule per face, in pick order, so the collector can be rebuilt from the list as a whole.
std::vector<SC_rule_s> face_rules(const std::vector<tag_t>& faces) {
    std::vector<SC_rule_s> rules;
    for (tag_t face : faces) rules.push_back({SC_RULE_FACES, face, NULL_TAG, 0, 0, 0, nullptr});
    return rules;
}

}  // namespace

int CMP_select_face_collector_dialog(const char* title, const char* cue, UI_SC_data_s* settings, tag_t* collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), title ? title : "", cue ? cue : "", settings, collector ? *collector : NULL_TAG);
    if (call.programmed()) return call.result<int>();
    // Without a place for the collector the dialog is not opened: no menu event, no wait for the
    // user.
    if (collector == nullptr) return MT_CANCEL_RESPONSE;
    const std::string name = title ? title : "";
    hx::journal().add_event("menu", std::vector<std::string>{name});
    std::vector<tag_t> faces;
    if (const int result = wait_for_faces("face collector \"" + name + "\" waits for faces or an answer", &faces))
        return result;
    if (faces.empty()) return MT_OK_RESPONSE;
    const std::vector<SC_rule_s> rules = face_rules(faces);
    // *collector is written only once a new collector exists; if making it fails, the caller still
    // has NULL_TAG.
    if (*collector == NULL_TAG) {
        SC_collector* made =
            SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data());
        if (made == nullptr) return MT_CANCEL_RESPONSE;
        *collector = made->askTag();
    } else {
        // Required by the call but not used: an unchanged collector is still an OK.
        logical changed = false;
        if (SC_collector_set_rules(*collector, static_cast<int>(rules.size()), rules.data(), &changed) != 0)
            return MT_CANCEL_RESPONSE;
    }
    // Done last, so Back, Cancel or a failed collector leaves no face highlighted by this dialog.
    for (tag_t face : faces) DSS_HILT_highlight_object(face);
    return MT_OK_RESPONSE;
}
