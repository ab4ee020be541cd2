// Component picks of the displayed assembly, answered by the scripted user,
// and the per-set highlight of picked occurrences.
#include "hxpartdoc/assembly_select.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxdisplay/dss_hilt.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// What each tag set lights, by the set's tag: a set's highlight is taken
// back member by member as it was given, whatever the set holds by then.
std::map<tag_t, std::vector<tag_t>>& lit_by_set() {
    static std::map<tag_t, std::vector<tag_t>> lit;
    return lit;
}
// Forgets what was lit without calling the highlight service, so the highlights themselves are not
// taken back here.
const hx::StateRegistrar reset_po_highlight{"assembly picks", [] { lit_by_set().clear(); }};

// The class check has to come before the downcast, which does no checking of its own. Callers
// treat the null answer as "not a usable tag set".
Norvik::OM::TagSet* live_tag_set(Norvik::OM::Set* set) {
    return OM_check_ptr_class(set, Norvik::OM::TagSetClassId) ? static_cast<Norvik::OM::TagSet*>(set) : nullptr;
}

void light_members(Norvik::OM::TagSet* set) {
    // Creates an empty record on the first call for a set, even if the set has no members.
    std::vector<tag_t>& lit = lit_by_set()[OM_ask_object_tag(set)];
    for (int i = 0; i < set->tag_count(); ++i) {
        const tag_t member = set->tags()[i];
        // A member already lit for this set is skipped, so one unhighlight later balances one
        // highlight. With 5 lit and the set now holding 5 and 6, only 6 is highlighted. Records
        // are kept per set, so a member of two sets is highlighted once for each.
        if (std::find(lit.begin(), lit.end(), member) != lit.end()) continue;
        DSS_HILT_highlight_object(member);
        lit.push_back(member);
    }
}

void put_out(Norvik::OM::TagSet* set, tag_t member) {
    auto found = lit_by_set().find(OM_ask_object_tag(set));
    if (found == lit_by_set().end()) return;
    auto at = std::find(found->second.begin(), found->second.end(), member);
    // Only a highlight this set gave is taken back; an object it never lit is left as it is.
    if (at == found->second.end()) return;
    DSS_HILT_unhighlight_object(member);
    found->second.erase(at);
}

// The arguments of both selection calls, bundled for run_pick. Both callers fill it by position,
// so the order of the fields must stay in step with them.
struct PickRequest {
    const char* cue;
    const char* title;
    UI_ASSY_filter_t filter;
    void* filter_data;
    UI_ASSY_list_loader_t loader;
    void* loader_data;
    int traversal;
    UI_ASSY_occ_cb_t per_occurrence;
    void* occ_data;
    int* count;
    Norvik::OM::Set** set;
};

bool accepts(const PickRequest& r, tag_t candidate) {
    // The filter is asked only about part occurrences, since the first test stops everything else.
    // Without a filter each part occurrence is accepted.
    return OCC_is_part_occurrence(candidate) &&
           (r.filter == nullptr || r.filter(false, candidate, r.filter_data));
}

// Adds what one accepted pick stands for; answers whether the set grew.
bool add_pick(const PickRequest& r, Norvik::OM::TagSet* set, tag_t picked) {
    // Growth is measured by count because the callback decides what goes in: it may add several
    // members or none. Picking something the set already holds therefore answers false.
    const int before = set->tag_count();
    if (r.per_occurrence != nullptr)
        r.per_occurrence(picked, set, r.occ_data);
    else
        UI_ASSY_for_this_occ_only(picked, set, nullptr);
    light_members(set);
    return set->tag_count() > before;
}

MENU_return_code_t run_pick(PickRequest r, bool single) {
    const std::string what = std::string(single ? "component pick \"" : "components pick \"") +
                             (r.title ? r.title : "") + "\" (" + (r.cue ? r.cue : "") + ")";
    // A null `*r.set` is allowed and gets a new set below, but a set the caller brings must be a
    // live tag set. Leaving here writes neither the set nor the count.
    if (r.set == nullptr || r.traversal != 0 || (*r.set != nullptr && live_tag_set(*r.set) == nullptr)) {
        ERROR_internal("assembly_select", __LINE__, "%s: needs a live tag set and traversal 0", what.c_str());
        return MENU_CANCEL;
    }
    // The new set goes straight into the caller's variable and stays there whatever answer ends
    // the pick.
    if (*r.set == nullptr) *r.set = OM_create_tag_set();
    Norvik::OM::TagSet* set = live_tag_set(*r.set);
    hx::journal().add_event("selection", std::vector<std::string>{r.title ? r.title : "", r.cue ? r.cue : ""});
    // The loader runs before the first pick, so its members are lit at once and are part of the
    // final count.
    if (r.loader != nullptr) {
        r.loader(set, r.loader_data);
        light_members(set);
    }
    // Each exit from the loop goes through this, so the count is also written after back or
    // cancel. Members picked by then stay in the set.
    auto finish = [&](MENU_return_code_t code) {
        if (r.count != nullptr) *r.count = set->tag_count();
        return code;
    };
    for (;;) {
        std::unique_ptr<hx::Action> action =
            hx::user().next(what + " waits for a pick" + (single ? "" : ", a release") + " or an answer 1, 2 or 3");
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
            // Relies on refuse not returning, because an unknown code would otherwise fall through
            // to MENU_OK below.
            if (a->code < 1 || a->code > 3) hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
            return finish(a->code == 1 ? MENU_BACK : a->code == 2 ? MENU_CANCEL : MENU_OK);
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // The same holds here: `s` is null for another kind of action and is used right after this
        // check. A single pick also refuses releases, and a selection that names an item is
        // refused in both modes.
        if (s == nullptr || !s->item.empty() || (single && s->deselect))
            hx::user().refuse(*action, what + (single ? " takes picks only" : " takes picks and releases only"));
        bool picked = false;
        for (tag_t object : s->objects) {
            if (s->deselect) {
                // A release skips the filter. The highlight is looked up in the set's record, so
                // an object that was never lit causes no unhighlight.
                put_out(set, object);
                set->remove(object);
            } else if (accepts(r, object)) {
                // The call stands left of `||` on purpose: the other way round, the first success
                // would keep the remaining objects of the action from being added.
                picked = add_pick(r, set, object) || picked;
            } else {
                // A refused object is only noted in the journal; the rest of the action is still
                // handled and the pick stays open.
                hx::journal().add_event("selection.refused", std::to_string(object));
            }
        }
        // Tested after the whole action, so one action with two accepted objects adds both before
        // a single pick ends. If the set did not grow, the loop waits for another action.
        if (single && picked) return finish(MENU_OK);
    }
}

// Clearing a set's highlight only takes back what that set lit: no fault point.
const hx::GivesBack clear_gives_back{"UI_ASSY_clear_po_highlight"};

}  // namespace

// The default for a pick without a callback: the picked occurrence itself goes into the set.
// `data` is recorded but not used.
void UI_ASSY_for_this_occ_only(tag_t picked, Norvik::OM::Set* set, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), picked, static_cast<Norvik::OM::Object*>(set), data);
    if (call.programmed()) return;
    OM_insert_into_tag_set(set, picked);
}

MENU_return_code_t UI_ASSY_select_any_part_occs(const char* cue, const char* title, UI_ASSY_filter_t filter,
                                                void* filter_data, UI_ASSY_list_loader_t loader, void* loader_data,
                                                int traversal, UI_ASSY_occ_cb_t per_occurrence, void* occ_data,
                                                int* count, Norvik::OM::Set** set) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, filter, filter_data, loader, loader_data, traversal, per_occurrence,
                      occ_data, count, set);
    if (call.programmed()) return call.result<MENU_return_code_t>();
    return run_pick({cue, title, filter, filter_data, loader, loader_data, traversal, per_occurrence, occ_data, count,
                     set},
                    false);
}

MENU_return_code_t UI_ASSY_select_one_part_occ(const char* cue, const char* title, UI_ASSY_filter_t filter,
                                               void* filter_data, UI_ASSY_list_loader_t loader, void* loader_data,
                                               int traversal, UI_ASSY_occ_cb_t per_occurrence, void* occ_data,
                                               int* count, Norvik::OM::Set** set) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, filter, filter_data, loader, loader_data, traversal, per_occurrence,
                      occ_data, count, set);
    if (call.programmed()) return call.result<MENU_return_code_t>();
    return run_pick({cue, title, filter, filter_data, loader, loader_data, traversal, per_occurrence, occ_data, count,
                     set},
                    true);
}

int UI_ASSY_po_highlight(Norvik::OM::Set* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set));
    if (call.programmed()) return call.result<int>();
    Norvik::OM::TagSet* tags = live_tag_set(set);
    if (tags == nullptr) return OM_ERR_INVALID_OBJECT;
    // Calling this again for a lit set only highlights members added since.
    light_members(tags);
    return 0;
}

int UI_ASSY_clear_po_highlight(Norvik::OM::Set* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set));
    if (call.programmed()) return call.result<int>();
    Norvik::OM::TagSet* tags = live_tag_set(set);
    if (tags == nullptr) return OM_ERR_INVALID_OBJECT;
    auto found = lit_by_set().find(OM_ask_object_tag(tags));
    // A set that was never lit has nothing to take back, which counts as success.
    if (found == lit_by_set().end()) return 0;
    for (tag_t member : found->second) DSS_HILT_unhighlight_object(member);
    // Dropping the record lets a later highlight of the same set light its members again; a record
    // left behind would make light_members skip them.
    lit_by_set().erase(found);
    return 0;
}
