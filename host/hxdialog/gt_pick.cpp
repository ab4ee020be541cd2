// Classic picks: the selection mask and pick filter a prompt asks before a
// scripted pick counts, and the single-pick prompts.
#include <algorithm>
#include <memory>
#include <vector>

#include "hxdialog/gt.h"
#include "hxdialog/ui_modl_sel.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// These two mask codes stand for a type and subtype pair, solid plus face or solid plus edge.
// Other codes are compared with the entity type alone.
inline constexpr int kFaceCode = 72;
inline constexpr int kEdgeCode = 73;

// State shared by the classic picks. The mask and filter persist from prompt to prompt until they
// are changed, while held and next_held belong to the last b108 and are read through b231 and
// b232.
struct PickState {
    std::vector<int> types;  // empty: any object
    GT_pick_filter_fn_t filter = nullptr;
    void* client_data = nullptr;
    std::vector<tag_t> held;  // the objects of the last b108, read with b232
    std::size_t next_held = 0;
};

// A function-local static is built on first use, so code running during static initialization can
// reach it whatever the order of the source files.
PickState& pick_state() {
    static PickState s;
    return s;
}

// Assigning a default PickState resets everything, the held objects and their read position
// included, not just the mask named in the label.
const hx::StateRegistrar reset_pick_state{"classic pick mask", [] { pick_state() = {}; }};

// The face and edge codes are tested first and return at once, so 72 and 73 are not compared with
// an entity type of the same number.
bool type_takes(int code, const hx::entity::Entity& e) {
    if (code == kFaceCode) return e.type == ENTITY_TYPE_SOLID && e.subtype == ENTITY_SUBTYPE_FACE;
    if (code == kEdgeCode) return e.type == ENTITY_TYPE_SOLID && e.subtype == ENTITY_SUBTYPE_EDGE;
    return code == e.type;
}

// Returns 1 and leaves the mask alone once it holds B1250_MAX_TYPES codes. b1250 copies the mask
// into a record without a check of its own and relies on this limit. A repeated code is stored
// again and takes another slot.
int add_type(int type) {
    if (pick_state().types.size() >= static_cast<std::size_t>(B1250_MAX_TYPES)) return 1;
    pick_state().types.push_back(type);
    return 0;
}

}  // namespace

namespace hx::classic {

// An object must exist, match at least one mask code (an empty mask takes any object) and then
// pass the filter. The order matters to filter callbacks: they are not called for unknown objects
// or for those the mask has turned away.
bool pick_allowed(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return false;
    const auto& types = pick_state().types;
    if (!types.empty() && std::none_of(types.begin(), types.end(), [&](int code) { return type_takes(code, *e); }))
        return false;
    const int type[2] = {e->type, e->subtype};
    return pick_state().filter == nullptr || pick_state().filter(object, type, pick_state().client_data, nullptr) != 0;
}

// Turns a pick into its answer code. An answer of 0 means the script named none and gets the first
// one offered, so offered must not be empty. With {5, 6}, 0 gives 5, 6 gives 6 and 3 is refused.
int pick_answer(const SelectAction& pick, const std::vector<int>& offered, const std::string& title) {
    if (pick.answer == 0) return offered.front();
    if (std::find(offered.begin(), offered.end(), pick.answer) == offered.end())
        hx::user().refuse(pick, "a pick at \"" + title + "\" does not answer " + std::to_string(pick.answer));
    return pick.answer;
}

// A menu prompt without entries or an extra test. The pick answers are not listed here and keep
// MenuPick's own default; single_pick recognizes a pick by the code 5.
int wait_pick(const std::string& title, int max_answer, tag_t* picked) {
    return wait_menu_pick(MenuPick{title, {}, 0, max_answer, nullptr}, picked);
}

// Waits until an entry is chosen, a pick is taken or a plain answer arrives. Only a pick that the
// script itself expects to be refused keeps the loop going.
int wait_menu_pick(const MenuPick& prompt, tag_t* picked) {
    const std::string& title = prompt.title;
    const std::string waiting = "selection menu \"" + title + "\" waits for a pick or an answer";
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // Only a choose action with one entry and no item counts, and only if the prompt has
        // entries. Other choose actions drop through to answer_up_to at the end.
        if (auto* c = dynamic_cast<hx::ChooseAction*>(action.get());
            c && c->item.empty() && c->entries.size() == 1 && !prompt.entries.empty()) {
            auto at = std::find(prompt.entries.begin(), prompt.entries.end(), c->entries[0]);
            if (at == prompt.entries.end())
                hx::user().refuse(*c, "selection menu \"" + title + "\" has no entry \"" + c->entries[0] + "\"");
            // Entries answer with consecutive codes: with first_entry_answer 7, the third entry
            // sits at offset 2 and gives 9. If two entries share a label, the first one is found.
            return prompt.first_entry_answer + static_cast<int>(at - prompt.entries.begin());
        }
        if (auto* s = dynamic_cast<hx::SelectAction*>(action.get());
            s && !s->deselect && s->objects.size() == 1 && s->objects[0] != NULL_TAG) {
            const tag_t object = s->objects[0];
            // The prompt's own test runs only on objects that the mask and filter have already let
            // through.
            const bool allowed = pick_allowed(object) && (!prompt.takes || prompt.takes(object));
            // The script's expectation must match the outcome in both directions. A pick marked
            // refused that would be taken fails here, and an unmarked pick that is not allowed
            // fails further down.
            if (s->refused && allowed)
                hx::user().refuse(*s, "\"" + title + "\" takes " + std::to_string(object) + "; the script expected a refusal");
            if (s->refused) {
                // An expected refusal is journaled and the prompt stays open, so the script must
                // supply another action to end it.
                hx::journal().add_event("pick.refused", std::to_string(object));
                continue;
            }
            if (!allowed)
                hx::user().refuse(*s, "the selection filter of \"" + title + "\" refuses " + std::to_string(object));
            // Settled before picked is written and the object is highlighted, so an answer that is
            // not offered leaves neither effect behind.
            const int code = pick_answer(*s, prompt.pick_answers, title);
            if (picked) *picked = object;
            gt311(object);  // a picked object stays highlighted until the caller unhighlights it
            return code;
        }
        return hx::user().answer_up_to(*action, prompt.max_answer, waiting);
    }
}

}  // namespace hx::classic

// Drops the mask and the filter together. Objects held from b108 stay readable; b233 is what
// releases them.
int b120() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    pick_state().types.clear();
    pick_state().filter = nullptr;
    pick_state().client_data = nullptr;
    return 0;
}

// Empties the mask only, after which any type passes it. A registered filter stays in force,
// unlike after b120.
int b125() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    pick_state().types.clear();
    return 0;
}

int b124() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    pick_state().types.clear();
    return 0;
}

int b123(int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    return add_type(type);
}

// Despite the parameter's name this adds a type code to the same mask as b123, and shares its
// limit and its return of 1 when full.
int b1271(int filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter);
    if (call.programmed()) return call.result<int>();
    return add_type(filter);
}

// There is one filter at a time: a new one replaces the old, and null removes it. client_data is
// kept as a bare pointer, so what it points to must outlive the registration if the filter uses
// it.
int gt1052x_register_filter(GT_pick_filter_fn_t filter, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, client_data);
    if (call.programmed()) return call.result<int>();
    pick_state().filter = filter;
    pick_state().client_data = client_data;
    return 0;
}

// Saves the mask, the filter and its client data for b1251 to put back, so a caller can change
// them for a while. The objects held by b108 are not part of the record.
int b1250(B1250_state_s* saved) {
    hx::HostCall call(HX_CALL_SITE(__func__), saved);
    if (call.programmed()) return call.result<int>();
    if (saved == nullptr) return 1;
    *saved = B1250_state_s{};
    saved->count = static_cast<std::int32_t>(pick_state().types.size());
    std::copy(pick_state().types.begin(), pick_state().types.end(), saved->types);
    saved->filter = pick_state().filter;
    saved->client_data = pick_state().client_data;
    return 0;
}

int b1251(const B1250_state_s* saved) {
    hx::HostCall call(HX_CALL_SITE(__func__), saved);
    if (call.programmed()) return call.result<int>();
    // The count is checked before anything is assigned, so a rejected record leaves the current
    // mask and filter whole. A count of 0 is valid and restores the empty mask that takes any
    // object.
    if (saved == nullptr || saved->count < 0 || saved->count > B1250_MAX_TYPES) return 1;
    pick_state().types.assign(saved->types, saved->types + saved->count);
    pick_state().filter = saved->filter;
    pick_state().client_data = saved->client_data;
    return 0;
}

namespace {
// Common body of the single-pick prompts. The outcome goes to *response and the return is 0;
// selected and pick_point are written only when an object was picked.
int single_pick(C_MSG_PTR title, int* response, tag_t* selected, double* pick_point) {
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    tag_t object = NULL_TAG;
    // Plain answers are bounded by 4, which leaves 5 to mean a pick.
    const int code = hx::classic::wait_pick(t, 4, &object);
    if (code == 5) {
        if (selected) *selected = object;
        if (pick_point) {
            // The lookup is not checked again because pick_allowed has already turned away tags
            // that find does not know. The point reported is the one stored with the entity, not a
            // cursor position.
            const hx::entity::Entity* e = hx::entity::find(object);
            pick_point[0] = e->point.x, pick_point[1] = e->point.y, pick_point[2] = e->point.z;
        }
    }
    if (response) *response = code;
    return 0;
}
}  // namespace

int b100(C_MSG_PTR title, int mode, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response, selected);
    if (call.programmed()) return call.result<int>();
    return single_pick(title, response, selected, nullptr);
}

int b109(C_MSG_PTR title, int mode, int* response, tag_t* selected, double pick_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response, selected, pick_point);
    if (call.programmed()) return call.result<int>();
    return single_pick(title, response, selected, pick_point);
}

int tol851(C_MSG_PTR title, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, response, selected);
    if (call.programmed()) return call.result<int>();
    return single_pick(title, response, selected, nullptr);
}

// Looks at the next action with peek, which leaves it in place. A pick of several objects is
// handled here, and everything else goes on to single_pick, which consumes the action and journals
// the prompt itself.
int b1070(C_MSG_PTR title, B1070_values_s* values, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, values, response, selected);
    if (call.programmed()) return call.result<int>();
    // A pick of several faces at once answers 5 with the first and their
    // count; none of them stays lit, since the caller learns only the first.
    if (const auto* s = dynamic_cast<const hx::SelectAction*>(hx::user().peek());
        s && !s->deselect && !s->refused && s->objects.size() > 1) {
        const std::string t = hx::classic::title_text(title);
        hx::classic::journal_prompt(t, {});
        std::unique_ptr<hx::Action> action = hx::user().next("selection menu \"" + t + "\" waits for a pick");
        // The cast holds because nothing consumes an action between the peek and next, so this is
        // the action whose type was tested. picked refers into it, so action must stay alive until
        // the end of the block.
        const auto& picked = static_cast<const hx::SelectAction&>(*action).objects;
        for (tag_t object : picked)
            if (!hx::classic::pick_allowed(object))
                hx::user().refuse(*action, "the selection filter of \"" + t + "\" refuses " + std::to_string(object));
        if (selected) *selected = picked[0];
        if (values) values->count = static_cast<std::int32_t>(picked.size());
        if (response) *response = 5;
        return 0;
    }
    // A local code is used so that values->count can be set even when the caller passes no
    // response: 1 for a pick, 0 for an answer.
    int code = 0;
    single_pick(title, &code, selected, nullptr);
    if (values) values->count = code == 5 ? 1 : 0;
    if (response) *response = code;
    return 0;
}

int b1074(C_MSG_PTR title, int mode, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response, selected);
    if (call.programmed()) return call.result<int>();
    return single_pick(title, response, selected, nullptr);
}

int b1077(C_MSG_PTR title, int mode, int* response, tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response, selected);
    if (call.programmed()) return call.result<int>();
    return single_pick(title, response, selected, nullptr);
}

int b108(C_MSG_PTR title, int mode, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, response);
    if (call.programmed()) return call.result<int>();
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "selection menu \"" + t + "\" waits for picks or an answer";
    // Cleared before the wait, so a prompt that ends in an answer or a refusal does not leave the
    // objects of an earlier b108 for b232 to read.
    pick_state().held.clear();
    pick_state().next_held = 0;
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect && !s->refused && !s->objects.empty()) {
        for (tag_t object : s->objects)  // all asked before any is held
            if (!hx::classic::pick_allowed(object))
                hx::user().refuse(*s, "the selection filter of \"" + t + "\" refuses " + std::to_string(object));
        // Only 5 is offered: a pick naming no answer, or naming 5, gets 5. The check comes before
        // the objects are held, so a refused answer holds nothing.
        code = hx::classic::pick_answer(*s, {5}, t);
        pick_state().held = s->objects;
    } else {
        code = hx::user().answer_up_to(*action, 4, waiting);
    }
    if (response) *response = code;
    return 0;
}

// Reports how many objects are held, not how many are left to read: with three held, it still
// gives 3 after b232 has returned one.
int b231(int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), count);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr) return 1;
    *count = static_cast<int>(pick_state().held.size());
    return 0;
}

// Hands out the held objects in pick order, one per call. With two held, the third call returns 1
// and leaves *object alone, which can end a caller's loop.
int b232(tag_t* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (object == nullptr || pick_state().next_held >= pick_state().held.size()) return 1;
    *object = pick_state().held[pick_state().next_held++];
    return 0;
}

int b233() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    pick_state().held.clear();
    pick_state().next_held = 0;
    return 0;
}

int b218(C_MSG_PTR title, C_MSG_PTR entries, int* response, tag_t* selected, tag_t* view) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, entries, response, selected, view);
    if (call.programmed()) return call.result<int>();
    // Unlike in the single-pick prompts, response is required here, since it is written and then
    // read back to decide on the other outputs.
    if (response == nullptr) return 1;
    hx::classic::MenuPick prompt;
    prompt.title = hx::classic::title_text(title);
    prompt.entries = hx::classic::entries(entries);
    // Entries answer from 7 upward, which keeps them clear of the pick answers 5 and 6 tested
    // below. The second entry gives 8.
    prompt.first_entry_answer = 7;
    prompt.pick_answers = {5, 6};
    hx::classic::journal_prompt(prompt.title, prompt.entries);
    tag_t object = NULL_TAG;
    *response = hx::classic::wait_menu_pick(prompt, &object);
    if (*response == 5 || *response == 6) {
        if (selected) *selected = object;
        if (view) *view = hx::view::work_view();  // the stand-in's picks are made in the work view
    }
    return 0;
}

int gt138(tag_t* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (object == nullptr) return 1;
    *object = hx::selection::current_object();
    return 0;
}

// Asks the registered filter but not the type mask, so a mask set for the classic picks does not
// narrow this prompt. A taken object is not highlighted here, unlike in wait_menu_pick.
int UI_MODL_ref_sel(C_MSG_PTR cue, C_MSG_PTR second, int option, int n_types, const int* types, int* response,
                    tag_t* selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, second, option, n_types, types, response, selected);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr) return 1;
    const std::string t = hx::classic::title_text(cue);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "reference selection \"" + t + "\" waits for a pick or an answer";
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        if (s == nullptr || s->deselect || s->objects.size() != 1 || s->objects[0] == NULL_TAG) {
            *response = hx::user().answer_up_to(*action, 4, waiting);
            return 0;
        }
        const tag_t object = s->objects[0];
        const hx::entity::Entity* e = hx::entity::find(object);
        // The zeros only keep the array valid for an unknown object; the null test in allowed
        // stops before the filter could see them.
        const int type[2] = {e ? e->type : 0, e ? e->subtype : 0};
        const bool allowed =
            e != nullptr && (pick_state().filter == nullptr || pick_state().filter(object, type, pick_state().client_data, nullptr) != 0);
        if (s->refused && allowed)
            hx::user().refuse(*s, "\"" + t + "\" takes " + std::to_string(object) + "; the script expected a refusal");
        if (s->refused || !allowed) {
            // An unexpected refusal is reported as a script error. Only one that the script
            // expected reaches the journal line and the next round of the loop.
            if (!s->refused) hx::user().refuse(*s, "the selection filter of \"" + t + "\" refuses " + std::to_string(object));
            hx::journal().add_event("pick.refused", std::to_string(object));
            continue;
        }
        *response = hx::classic::pick_answer(*s, {5}, t);
        if (selected) *selected = object;
        return 0;
    }
}
