// Single selection outside a dialog, answered by the scripted user: a
// Select action picks (the first object the filters accept), an Answer action
// 1, 2 or 3 ends the selection without an object.
#include <string>

#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

int SEL_select_single(const char* cue, const char* title, QJUI_selection_s* selection, SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, selection, list);
    if (call.programmed()) return call.result<int>();
    if (list) *list = nullptr;
    const std::string what = std::string("selection \"") + (title ? title : "") + "\" (" + (cue ? cue : "") + ")";
    hx::journal().add_event("selection", std::vector<std::string>{title ? title : "", cue ? cue : ""});
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(what + " waits for a pick or an answer 1, 2 or 3");
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
            if (a->code < 1 || a->code > 3) hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
            return a->code;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        if (s == nullptr || s->deselect || !s->item.empty()) hx::user().refuse(*action, what + " takes picks only");
        for (tag_t object : s->objects) {
            bool accepted = hx::selection::triples_take(selection, object) && hx::selection::offered(selection, object);
            if (!accepted) {
                hx::journal().add_event("selection.refused", std::to_string(object));
                continue;
            }
            DSS_HILT_highlight_object(object);
            if (list) *list = hx::selection::make_list({object});
            // Without its list the caller has no object to take the highlight off.
            if (list && *list == nullptr) DSS_HILT_unhighlight_object(object);
            return 4;
        }
    }
}

int SEL_highlight_single(const SEL_selected_object_s* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object ? object->object : NULL_TAG, object ? object->type : 0,
                      object ? object->subtype : 0);
    if (call.programmed()) return call.result<int>();
    return object ? DSS_HILT_highlight_object(object->object) : 1;
}

// Unhighlighting a picked object takes back its highlight, as the highlight
// service's own unhighlight does.
const hx::GivesBack SEL_unhighlight_single_gives_back{"SEL_unhighlight_single"};

int SEL_highlight_list(const SEL_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    for (int i = 0; i < list->count; ++i) DSS_HILT_highlight_object(list->objects[i].object);
    return 0;
}

// Unhighlighting a list takes back its objects' highlight, as for one.
const hx::GivesBack SEL_unhighlight_list_gives_back{"SEL_unhighlight_list"};

int SEL_unhighlight_list(const SEL_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    for (int i = 0; i < list->count; ++i) DSS_HILT_unhighlight_object(list->objects[i].object);
    return 0;
}

int SEL_unhighlight_single(const SEL_selected_object_s* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object ? object->object : NULL_TAG, object ? object->type : 0,
                      object ? object->subtype : 0);
    if (call.programmed()) return call.result<int>();
    return object ? DSS_HILT_unhighlight_object(object->object) : 1;
}
