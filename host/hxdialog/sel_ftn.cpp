// Classic selection prompts with a menu, answered by the scripted user
// through the classic pick prompt.
#include "hxdialog/sel_ftn.h"

#include <string>

#include "hxentity/entity.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"

namespace {

// Runs the classic prompts through one helper: each entry point records its call, returns a
// programmed answer if there is one, and otherwise passes its title, entries and type test to run.
// That builds a MenuPick, waits for the scripted user and turns a pick into the caller's tag and
// point. The entry points differ in what they record and in the test and outputs they pass on.
inline constexpr int kFirstEntryAnswer = 6;

// A tag that names no entity is turned down, and a subtype of -1 matches every subtype of the
// type.
bool is_of(tag_t object, int type, int subtype) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == type && (subtype == -1 || e->subtype == subtype);
}

// Only response is required; selected and pick_point may each be null. An empty takes means that
// the prompt adds no type test of its own.
int run(C_MSG_PTR title, C_MSG_PTR entries, std::function<bool(tag_t)> takes, int* response, tag_t* selected,
        double* pick_point) {
    if (response == nullptr) return 1;
    hx::classic::MenuPick prompt;
    prompt.title = hx::classic::title_text(title);
    prompt.entries = hx::classic::entries(entries);
    // Menu entry k answers 6 + k, so the third entry gives 8. This keeps menu answers clear of 1
    // to 3 and of 5, the pick.
    prompt.first_entry_answer = kFirstEntryAnswer;
    prompt.max_answer = 3;
    prompt.takes = std::move(takes);
    hx::classic::journal_prompt(prompt.title, prompt.entries);
    tag_t object = NULL_TAG;
    *response = hx::classic::wait_menu_pick(prompt, &object);
    // Only a pick writes the outputs. After a menu entry, Back, Cancel or OK the caller's tag and
    // point keep their old values, so *response must be read first.
    if (*response == 5) {
        if (selected) *selected = object;
        if (pick_point) {
            // The point reported is the one stored with the entity.
            const hx::entity::Entity* e = hx::entity::find(object);
            pick_point[0] = e->point.x, pick_point[1] = e->point.y, pick_point[2] = e->point.z;
        }
    }
    return 0;
}

}  // namespace

int sel_ftn_select_with_menu(C_MSG_PTR title, C_MSG_PTR entries, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, response, selected);
    if (call.programmed()) return call.result<int>();
    return run(title, entries, nullptr, response, selected, nullptr);
}

int sel_ftn_select_with_menu(C_MSG_PTR title, C_MSG_PTR entries, int options, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, options, response, selected);
    if (call.programmed()) return call.result<int>();
    // The option word goes into the call record only; the prompt behaves as in the overload
    // without it.
    return run(title, entries, nullptr, response, selected, nullptr);
}

int sel_ftn_select_with_menu_x(C_MSG_PTR title, C_MSG_PTR entries, int options, int* response, tag_t* selected,
                               double pick_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, options, response, selected, pick_point);
    if (call.programmed()) return call.result<int>();
    return run(title, entries, nullptr, response, selected, pick_point);
}

int sel_ftn_select_no_menu_x(C_MSG_PTR title, int options, int* response, tag_t* selected, double pick_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, options, response, selected, pick_point);
    if (call.programmed()) return call.result<int>();
    return run(title, nullptr, nullptr, response, selected, pick_point);
}

int sel_ftn_select_single_face(C_MSG_PTR title, C_MSG_PTR second, int scope, int mode, int type, int subtype,
                               int detail, int* response, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, second, scope, mode, type, subtype, detail, response, face);
    if (call.programmed()) return call.result<int>();
    // The type test captures type and subtype by value. The words second, scope, mode and detail
    // are recorded and do not narrow the pick.
    return run(title, nullptr, [=](tag_t o) { return is_of(o, type, subtype); }, response, face, nullptr);
}

int sel_ftn_select_single_body(C_MSG_PTR title, int type, int options, int* response, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, type, options, response, body);
    if (call.programmed()) return call.result<int>();
    // The subtype is fixed to the body, so a face or edge, which shares the solid's type, is
    // turned down.
    return run(title, nullptr, [=](tag_t o) { return is_of(o, type, ENTITY_SUBTYPE_BODY); }, response, body, nullptr);
}
