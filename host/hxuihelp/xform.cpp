/*
 * Plays a dialog in which a user supplies a coordinate system, with the scripted user giving the
 * input. Both routines make a HostCall first and return its programmed result if there is one;
 * otherwise their own logic runs. The constructor then takes actions one after another until an
 * answer or an accepted object ends the loop.
 */
#include "hxuihelp/xform.h"

#include <cstring>
#include <memory>
#include <string>

#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

int UI_XFORM_init_options(UI_XFORM_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    std::memset(options, 0, sizeof *options);
    return 0;
}

int UI_XFORM_construct(UI_XFORM_filter_fn_t filter, void* client_data, UI_XFORM_csys_data_s* data,
                       UI_XFORM_options_s* options, tag_t* csys, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, client_data, data, options, csys, response);
    if (call.programmed()) return call.result<int>();
    if (csys == nullptr || response == nullptr) return 1;
    const std::string what = "coordinate-system constructor";
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(what + " waits for an object or an answer 1 or 2");
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
            // Back and Cancel also return 0, so the caller has to read *response; *csys stays
            // unwritten on this path.
            if (a->code != UI_XFORM_BACK && a->code != UI_XFORM_CANCEL)
                hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
            *response = a->code;
            return 0;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // An empty or multiple selection is refused as well. refuse must not return here, because
        // the code below reads s->objects[0].
        if (s == nullptr || s->objects.size() != 1) hx::user().refuse(*action, what + " takes one object");
        if (filter != nullptr && filter(s->objects[0], client_data) == 0) {
            hx::journal().add_event("xform.refused", std::to_string(s->objects[0]));
            continue;
        }
        *csys = s->objects[0];
        *response = UI_XFORM_CONSTRUCTED;
        return 0;
    }
}
