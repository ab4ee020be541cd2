// Selection prompts that take several objects, answered by the scripted
// user: picks are held as they come, an answer ends the prompt.
#include "hxdialog/sel_select.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdialog/sel_held.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

std::string text_of(const char* text) { return text ? text : ""; }

bool accepts(QJUI_selection_s* selection, tag_t object) {
    // The triples are tested first, so `offered` is not asked about an object whose type already
    // rules it out.
    return hx::selection::triples_take(selection, object) && hx::selection::offered(selection, object);
}

bool is_held(const QJUI_selection_s* selection, tag_t object) { return hx::selection::holds(selection, object); }

void release(QJUI_selection_s* selection, tag_t object) {
    // The highlight goes only when the record did let go of the object; an object it was not
    // holding keeps whatever highlight it has.
    if (hx::selection::release(selection, object)) DSS_HILT_unhighlight_object(object);
}

// Runs one prompt on `selection` until the user answers; returns the answer.
int run_prompt(const char* cue, const char* title, QJUI_selection_s* selection) {
    const std::string what = "selection \"" + text_of(title) + "\" (" + text_of(cue) + ")";
    const std::string waiting = what + " waits for picks or an answer 1, 2 or 3";
    hx::journal().add_event("selection", std::vector<std::string>{text_of(title), text_of(cue)});
    // Objects this prompt added, in pick order. They are kept apart from what the record held on
    // entry, so that Back and Cancel undo this prompt's picks alone.
    std::vector<tag_t> picked_here;
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        if (s == nullptr) {
            // An action that is not a selection is taken as the answer. Codes 1 and 2 take back
            // the picks of this prompt; 3 leaves them in the record.
            const int code = hx::user().answer_up_to(*action, 3, waiting);
            if (code != 3)
                for (tag_t object : picked_here) release(selection, object);
            return code;
        }
        if (!s->item.empty()) hx::user().refuse(*s, what + " takes picks only");
        if (s->deselect) {
            for (tag_t object : s->objects) {
                release(selection, object);
                // A released object must leave this list too. If it is picked again later it is
                // appended anew, so it stands here once, at its latest place.
                picked_here.erase(std::remove(picked_here.begin(), picked_here.end(), object), picked_here.end());
            }
            continue;
        }
        for (tag_t object : s->objects) {
            // Skipping a held object keeps it from being added twice and from being counted as
            // this prompt's pick. With A held on entry, picks of A and B and then an answer of 2
            // release only B.
            if (is_held(selection, object)) continue;
            const bool accepted = accepts(selection, object);
            // The script foretold a refusal: an object the filters do refuse is journaled and the
            // prompt goes on to the next one, while an accepted object contradicts the script.
            if (s->refused) {
                if (accepted) hx::user().refuse(*s, what + " takes " + std::to_string(object) + "; the script expected a refusal");
                hx::journal().add_event("selection.refused", std::to_string(object));
                continue;
            }
            // `pick` may still decline an object the filters accept, and both cases are treated
            // alike. The highlight and the list entry below count on `refuse` not returning.
            if (!accepted || !hx::selection::pick(selection, object))
                hx::user().refuse(*s, "the selection filter of " + what + " refuses " + std::to_string(object));
            DSS_HILT_highlight_object(object);
            picked_here.push_back(object);
        }
    }
}

// One prompt over a record of its own holding one filter triple.
int select_by_triple(const char* title, const char* cue, const int triple[3], int* count, tag_t** objects) {
    // The results are cleared before the arguments are checked, so a call that fails with 1 still
    // leaves a zero count and a null list in whichever of them was given.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    if (triple == nullptr || count == nullptr || objects == nullptr) return 1;
    QJUI_selection_s record{};
    hx::selection::replace(&record, {});
    // The count must be set along with the triple: with a count of 0, triples_take would let any
    // object through.
    record.triple_count = 1;
    std::copy(triple, triple + 3, record.triples[0]);
    const int code = run_prompt(cue, title, &record);
    // This is a copy, so the picks outlive the emptying of the record in the next step.
    const std::vector<tag_t> picked = hx::selection::held(&record);
    hx::selection::replace(&record, {});  // the host lets go of its own record
    // An OK without picks also returns 3, with the count left at 0 and the list null, so a caller
    // has to look at the count as well as the code.
    if (code == 3 && !picked.empty()) {
        *objects = static_cast<tag_t*>(SM_alloc(picked.size() * sizeof(tag_t)));
        if (*objects == nullptr) {
            // No block for the picks: the selection is given up as a cancel, its highlight with it.
            for (tag_t object : picked) DSS_HILT_unhighlight_object(object);
            return 2;
        }
        std::copy(picked.begin(), picked.end(), *objects);
        *count = static_cast<int>(picked.size());
    }
    return code;
}

}  // namespace

namespace hx::selection {

// Without triples any object passes unasked; with them, an object whose type cannot be found
// passes none. Only the first two numbers of a triple are compared: {70, 2, 5} takes type 70 with
// subtype 2, {70, -1, 5} takes type 70 with any subtype, and the 5 plays no part in either.
bool triples_take(const QJUI_selection_s* selection, tag_t object) {
    if (selection->triple_count == 0) return true;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return false;
    for (int i = 0; i < selection->triple_count; ++i) {
        const int* t = selection->triples[i];
        if (t[0] == type && (t[1] == -1 || t[1] == subtype)) return true;
    }
    return false;
}

}  // namespace hx::selection

int SEL_select_multiple(const char* cue, const char* title, int mode, const void* reserved,
                        QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, mode, reserved, selection);
    if (call.programmed()) return call.result<int>();
    // The null check comes before run_prompt, so a call without a record journals no selection
    // event and uses up no action of the script.
    if (selection == nullptr) return 1;
    return run_prompt(cue, title, selection);
}

int SEL_select_class(const char* cue, const char* title, QJUI_selection_s* selection, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, selection, mode);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    return run_prompt(cue, title, selection);
}

int SEL_select_faces(const char* title, const char* cue, int scope, int mode, const int triple[3], int* count,
                     tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, cue, scope, mode, triple, count, objects);
    if (call.programmed()) return call.result<int>();
    // Scope and mode end in the call record; the triple alone decides what may be picked.
    return select_by_triple(title, cue, triple, count, objects);
}

int SEL_select_bodies(const char* title, const char* cue, int scope, int mode, const int triple[3], int* count,
                      tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, cue, scope, mode, triple, count, objects);
    if (call.programmed()) return call.result<int>();
    return select_by_triple(title, cue, triple, count, objects);
}
