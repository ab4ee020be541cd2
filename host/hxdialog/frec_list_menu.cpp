/*
 * Runs the host's feature selection lists against the scripted user and supplies candidate filters
 * that such lists can take. One menu builds its rows by testing the features of the work part. The
 * other menu and the two dialogs call a candidates callback instead, first with UI_MODL_FREC_ALL
 * for the rows and then with UI_MODL_FREC_PICKED for what a pick chooses. The rows are journaled
 * as a "menu" event before the user's action is taken, and the chosen features go out through
 * hx::copy_to_block.
 */
#include "hxdialog/frec_list_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/frec_record.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Matches the whole text, case included. A star stands for any run of characters, even an empty
// one, and every other character only for itself. For "B*K" and "BLOCK" the B matches, the star
// tries the empty run, then takes L, O and C in turn until K meets K.
bool glob_match(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '*') return glob_match(pattern + 1, text) || (*text != '\0' && glob_match(pattern, text + 1));
    // At the end of the text this comparison fails, since the pattern still has a character here,
    // so the recursion does not run past the terminator.
    return *text == *pattern && glob_match(pattern + 1, text + 1);
}

// Keeps the features of the work part that pass both tests, in the order the host lists them. A
// null filter, or a null or empty name pattern, lets everything through.
std::vector<FEATURE_RECORD_p_t> offered(FREC_list_filter_fn filter, const char* name_filter) {
    int count = 0;
    FEATURE_RECORD_p_t* all = nullptr;
    FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &all);
    // The host's own array goes back even when a filter raises an error.
    std::unique_ptr<FEATURE_RECORD_p_t, void (*)(FEATURE_RECORD_p_t*)> owned(all, [](FEATURE_RECORD_p_t* p) {
        SM_free(p);
    });
    std::vector<FEATURE_RECORD_p_t> out;
    for (int i = 0; i < count; ++i) {
        std::string name = hx::feature::name_of(all[i]);
        if ((filter == nullptr || filter(all[i])) &&
            (name_filter == nullptr || *name_filter == '\0' || glob_match(name_filter, name.c_str())))
            out.push_back(all[i]);
    }
    return out;
}

}  // namespace

// Unless the call is programmed, the status is 0 however the user ends the list. *response tells
// the ending: 1 to 3 as answered, or 5 for a pick.
int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, int option, FREC_list_filter_fn filter,
                               const char* name_filter, int* count, FEATURE_RECORD_p_t** frecs, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, mode, option, name_filter, count, frecs, response);
    if (call.programmed()) return call.result<int>();
    // Cleared before the list is shown, so an ending without a pick leaves a count of 0 and a null
    // array.
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    std::vector<FEATURE_RECORD_p_t> list = offered(filter, name_filter);
    // The title is field 0, which the refusals below quote, then come the cue and one name for
    // each row.
    std::vector<std::string> fields{title ? title : "", cue ? cue : ""};
    for (auto* f : list) fields.push_back(hx::feature::name_of(f));
    hx::journal().add_event("menu", fields);

    std::string waiting = std::string("feature list \"") + (title ? title : "") + "\" waits for a feature pick or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    std::vector<FEATURE_RECORD_p_t> picked;
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        if (a->code < 1 || a->code > 3) hx::user().refuse(*a, "feature list \"" + fields[0] + "\" has no answer " + std::to_string(a->code));
        code = a->code;
    } else if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect) {
        // Single mode needs exactly one object, so an empty selection is refused too. In another
        // mode an empty selection ends with 5 and a count of 0.
        if (mode == FREC_LIST_SINGLE && s->objects.size() != 1)
            hx::user().refuse(*s, "feature list \"" + fields[0] + "\" takes one feature");
        for (tag_t tag : s->objects) {
            // Looked up among the rows, not in the part, so a feature that a filter left out
            // cannot be picked.
            auto it = std::find_if(list.begin(), list.end(), [&](FEATURE_RECORD_p_t f) { return f->Tag() == tag; });
            if (it == list.end()) hx::user().refuse(*s, "feature " + std::to_string(tag) + " is not offered in \"" + fields[0] + "\"");
            picked.push_back(*it);
        }
        code = 5;
    } else {
        hx::user().refuse(*action, waiting);
    }
    // Needs both outputs: if either is null the picks are dropped and *response alone tells of
    // them.
    if (!picked.empty() && count && frecs) {
        *count = hx::copy_to_block(picked, frecs);  // no memory: nothing picked
    }
    if (response) *response = code;
    return 0;
}

// Here the callback decides both which rows are shown and what a pick yields, which may be other
// features than the one picked. The name pattern narrows the rows only, not what a pick adds.
int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, const char* name_filter,
                               UI_MODL_frec_candidates_fn list_cb, int* count, FEATURE_RECORD_p_t** frecs,
                               int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, mode, name_filter, count, frecs, response);
    if (call.programmed()) return call.result<int>();
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    if (list_cb == nullptr || count == nullptr || frecs == nullptr || response == nullptr) return 1;
    // Held by a smart pointer so the list goes back to the host on every way out, an exception
    // included.
    std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)> candidates(CM_create_list(), [](Norvik::CM_LIST* l) {
        if (l) CM_delete_list(l);
    });
    if (candidates == nullptr) return 1;
    int status = 1;
    list_cb(UI_MODL_FREC_ALL, nullptr, candidates.get(), &status);
    std::vector<FEATURE_RECORD_p_t> list;
    for (int i = 0; i < candidates->count; ++i) {
        const std::string name = hx::feature::name_of(candidates->nodes[i]);
        if (name_filter == nullptr || *name_filter == '\0' || glob_match(name_filter, name.c_str()))
            list.push_back(candidates->nodes[i]);
    }
    std::vector<std::string> fields{title ? title : "", cue ? cue : ""};
    for (auto* f : list) fields.push_back(hx::feature::name_of(f));
    hx::journal().add_event("menu", fields);
    const std::string waiting =
        std::string("feature list \"") + (title ? title : "") + "\" waits for a feature pick or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    std::vector<FEATURE_RECORD_p_t> picked;
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        if (a->code < 1 || a->code > 3)
            hx::user().refuse(*a, "feature list \"" + fields[0] + "\" has no answer " + std::to_string(a->code));
        code = a->code;
    } else if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect) {
        for (tag_t tag : s->objects) {
            auto it = std::find_if(list.begin(), list.end(), [&](FEATURE_RECORD_p_t f) { return f->Tag() == tag; });
            if (it == list.end())
                hx::user().refuse(*s, "feature " + std::to_string(tag) + " is not offered in \"" + fields[0] + "\"");
            // The pick is the callback's: it lists what picking the feature chooses.
            std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)> chosen(CM_create_list(), [](Norvik::CM_LIST* l) {
                if (l) CM_delete_list(l);
            });
            if (chosen == nullptr) return 1;
            int pick_status = 1;
            list_cb(UI_MODL_FREC_PICKED, *it, chosen.get(), &pick_status);
            // Several picks may yield the same feature, which is kept once, at its first place: if
            // A yields A and B, and B yields B, the result is A, B.
            for (int i = 0; i < chosen->count; ++i)
                if (std::find(picked.begin(), picked.end(), chosen->nodes[i]) == picked.end())
                    picked.push_back(chosen->nodes[i]);
        }
        code = 5;
    } else {
        hx::user().refuse(*action, waiting);
    }
    if (!picked.empty()) *count = hx::copy_to_block(picked, frecs);  // no memory: nothing picked
    *response = code;
    return 0;
}

logical filter_select_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The null test comes first, so suppression is asked only of a non-null record.
    return frec != nullptr && !FREC_is_suppressed(frec);
}

logical filter_instance_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return frec != nullptr && !hx::iset::is_array_feature(frec);
}

namespace {

// A node list the host takes back whichever way the dialog ends.
using NodeList = std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)>;
// The result is null when the host makes no list, so callers must test it before use.
NodeList new_node_list() {
    return NodeList(CM_create_list(), [](Norvik::CM_LIST* l) {
        if (l) CM_delete_list(l);
    });
}

// Copies the pointers, so the result outlives the list. A list without a node array counts as
// empty.
std::vector<FEATURE_RECORD_p_t> nodes_of(const Norvik::CM_LIST& list) {
    return list.nodes ? std::vector<FEATURE_RECORD_p_t>(list.nodes, list.nodes + list.count) : std::vector<FEATURE_RECORD_p_t>{};
}

bool holds(const std::vector<FEATURE_RECORD_p_t>& list, FEATURE_RECORD_p_t f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// What one run of the dialog needs. when_on supplies the rows, and also judges picks while the
// button is on; when_off judges picks while it is off, which is how the dialog starts. name_filter
// is borrowed and must stay valid for the whole run.
struct FrecDialog {
    std::string cue;
    std::string title;
    std::string button;  // empty: none
    UI_MODL_frec_candidates_fn when_on;
    UI_MODL_frec_candidates_fn when_off;
    UI_MODL_frec_confirm_fn confirm;
    const char* name_filter;
};

// Adds what a pick of `tag` chooses; false when the pick is refused.
bool pick_feature(const FrecDialog& d, bool toggled, const std::vector<FEATURE_RECORD_p_t>& offered, tag_t tag,
                  const hx::SelectAction& s, std::vector<FEATURE_RECORD_p_t>& chosen) {
    auto it = std::find_if(offered.begin(), offered.end(), [&](FEATURE_RECORD_p_t f) { return f->Tag() == tag; });
    if (it == offered.end()) hx::user().refuse(s, "feature " + std::to_string(tag) + " is not offered in \"" + d.title + "\"");
    NodeList picked = new_node_list();
    // The callback has to write 0 to accept the pick; one that leaves the value alone refuses it.
    int rejected = 1;  // no list to take the pick: the host refuses it
    if (picked) (toggled ? d.when_on : d.when_off)(UI_MODL_FREC_PICKED, *it, picked.get(), &rejected);
    if (rejected != 0) return false;
    // What counts is the list the callback filled, not the row that was picked: an accepted pick
    // with an empty list adds nothing.
    for (FEATURE_RECORD_p_t f : nodes_of(*picked))
        if (!holds(chosen, f)) chosen.push_back(f);
    return true;
}

// Whether the confirmation lets the chosen features count.
bool confirmed(const FrecDialog& d, const std::vector<FEATURE_RECORD_p_t>& chosen) {
    // With nothing chosen there is nothing to confirm, and the dialog may end.
    if (d.confirm == nullptr || chosen.empty()) return true;
    NodeList list = new_node_list();
    if (!list) return false;
    // The callback takes a host list, so the choice is copied into one. If that fails the choice
    // counts as unconfirmed and the dialog stays open.
    for (FEATURE_RECORD_p_t f : chosen)
        if (CM_append_node(list.get(), f) != 0) return false;
    // Starts at 0, the opposite of the pick's flag above: a confirmation callback that writes
    // nothing agrees.
    int answer = 0;
    d.confirm(list.get(), 0, &answer);
    return answer == 0;
}

// Runs a feature selection dialog; answers the ending (features chosen in
// `chosen` for 3 and 5), or -1 when the host has no memory for the candidates.
int run_frec_dialog(const FrecDialog& d, std::vector<FEATURE_RECORD_p_t>& chosen) {
    NodeList all = new_node_list();
    if (!all) return -1;
    int unused = 0;
    // The rows come from when_on even though the button starts off, and they are listed once:
    // toggling changes who judges the next pick, not what is shown.
    d.when_on(UI_MODL_FREC_ALL, nullptr, all.get(), &unused);
    std::vector<FEATURE_RECORD_p_t> offered;
    for (FEATURE_RECORD_p_t f : nodes_of(*all)) {
        const std::string name = hx::feature::name_of(f);
        const bool named = d.name_filter == nullptr || *d.name_filter == '\0' || glob_match(d.name_filter, name.c_str());
        // A feature that the callback lists twice gets one row.
        if (named && !holds(offered, f)) offered.push_back(f);
    }
    std::vector<std::string> fields{d.title, d.cue};
    for (auto* f : offered) fields.push_back(hx::feature::name_of(f));
    hx::journal().add_event("menu", fields);

    const std::string waiting = "feature selection \"" + d.title + "\" waits for features or an answer";
    bool toggled = false;
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // The button is pressed by a choose action that has no item and whose single entry is the
        // button's label. With an empty label no action can match, and such an action goes on to
        // the answer check below.
        if (auto* c = dynamic_cast<hx::ChooseAction*>(action.get());
            c && c->item.empty() && c->entries.size() == 1 && !d.button.empty() && c->entries[0] == d.button) {
            // Features chosen before the press stay chosen.
            toggled = !toggled;
            hx::journal().add_event("toggle", std::vector<std::string>{d.button, toggled ? "1" : "0"});
            continue;
        }
        if (auto* s = dynamic_cast<hx::SelectAction*>(action.get())) {
            for (tag_t tag : s->objects) {
                if (s->deselect) {
                    // Searches the chosen features, not the rows, so one that a callback added
                    // without offering it can be taken back. Only the named feature goes: if
                    // picking A chose A and B, deselecting A leaves B.
                    auto at = std::find_if(chosen.begin(), chosen.end(), [&](FEATURE_RECORD_p_t f) { return f->Tag() == tag; });
                    if (at == chosen.end()) hx::user().refuse(*s, "feature " + std::to_string(tag) + " is not chosen");
                    chosen.erase(at);
                    continue;
                }
                // The script states whether it expects a refusal. An outcome that differs from
                // this is an error of the script, while an expected refusal is journaled and the
                // dialog waits on.
                const bool taken = pick_feature(d, toggled, offered, tag, *s, chosen);
                if (taken && s->refused)
                    hx::user().refuse(*s, "\"" + d.title + "\" takes " + std::to_string(tag) + "; the script expected a refusal");
                if (!taken && !s->refused)
                    hx::user().refuse(*s, "\"" + d.title + "\" refuses feature " + std::to_string(tag));
                if (!taken) hx::journal().add_event("pick.refused", std::to_string(tag));
            }
            continue;
        }
        const int code = hx::user().answer_up_to(*action, 5, waiting);
        // Endings 3 and 5 keep the choice and need the confirmation. When it is withheld the
        // choice is left as it is, so the user can change it and answer again.
        if ((code == 3 || code == 5) && !confirmed(d, chosen)) {
            hx::journal().add_event("selection.unconfirmed", d.title);
            continue;
        }
        // Any other ending gives up the choice, so the caller hands out nothing.
        if (code != 3 && code != 5) chosen.clear();
        return code;
    }
}

}  // namespace

namespace {

// The common body of the candidate filters: every live feature of the work
// part that `accepts` takes, or the picked feature when it is one.
int offer_work_part_features(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected,
                             bool (*accepts)(FEATURE_RECORD_p_t)) {
    // Without a list there is nowhere to put an answer, so this is an error and not a rejection.
    if (list == nullptr) return 1;
    const tag_t part = CONTEXT_ask_work_part();
    // Listing needs a null feature as well; UI_MODL_FREC_ALL with a feature is handled as a pick
    // below.
    if (code == UI_MODL_FREC_ALL && feature == nullptr) {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        const int status = FREC_ask_frecs_of_part(part, &count, &frecs);
        // Takes the array before the status is tested, so it is freed on failure too.
        const std::unique_ptr<FEATURE_RECORD_p_t, void (*)(FEATURE_RECORD_p_t*)> taken(frecs, [](FEATURE_RECORD_p_t* f) { SM_free(f); });
        if (status != 0) return 1;
        for (int i = 0; i < count; ++i)
            if (accepts(frecs[i])) CM_append_node(list, frecs[i]);
        return 0;
    }
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    // The order matters: the part and the predicate are asked only once the record is known to be
    // live. A live feature of another part is rejected.
    const bool offered = live != nullptr && hx::feature::part_of(live) == part && accepts(live);
    // A rejection is told here and by the list staying unchanged; the status is 0 either way.
    if (rejected != nullptr) *rejected = offered ? 0 : 1;
    if (offered) CM_append_node(list, feature);
    return 0;
}

bool any_feature(FEATURE_RECORD_p_t) { return true; }
// Needs a non-null record, as browseable does, because it dereferences f.
bool not_suppressed(FEATURE_RECORD_p_t f) { return !hx::feature::RecordAccess::suppressed(*f); }
bool browseable(FEATURE_RECORD_p_t f) { return hx::feature::relations(f->Tag()).browseable; }
bool browseable_not_suppressed(FEATURE_RECORD_p_t f) { return browseable(f) && not_suppressed(f); }

}  // namespace

// Offers suppressed features as well, unlike filter_suppress_feature.
int filter_delete_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, feature, list, rejected);
    if (call.programmed()) return call.result<int>();
    return offer_work_part_features(code, feature, list, rejected, any_feature);
}

// Leaves out what is already suppressed, both from the full list and as a pick.
int filter_suppress_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, feature, list, rejected);
    if (call.programmed()) return call.result<int>();
    return offer_work_part_features(code, feature, list, rejected, not_suppressed);
}

int filter_select_browseable_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, feature, list, rejected);
    if (call.programmed()) return call.result<int>();
    return offer_work_part_features(code, feature, list, rejected, browseable);
}

// Stricter than filter_select_browseable_feature: a browseable feature that is suppressed is
// offered there but rejected here.
int MODL_filter_select_ewr_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, feature, list, rejected);
    if (call.programmed()) return call.result<int>();
    return offer_work_part_features(code, feature, list, rejected, browseable_not_suppressed);
}

int set_iset_flag(int flag) { return hx::recorded<int>(HX_CALL_SITE(__func__), flag); }

// Picks go to `single` until the user presses the button and to `candidates` while it is on,
// whereas the rows always come from `candidates`.
int UI_MODL_frec_selection(const char* cue, const char* title, const char* button,
                           UI_MODL_frec_candidates_fn candidates, UI_MODL_frec_candidates_fn single,
                           UI_MODL_frec_confirm_fn confirm, logical repeat, char* name_filter,
                           FEATURE_RECORD_p_t** features, int* count, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, button, repeat, static_cast<const char*>(name_filter), features, count, response);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || count == nullptr || features == nullptr || candidates == nullptr || single == nullptr) return 1;
    *count = 0;
    *features = nullptr;
    std::vector<FEATURE_RECORD_p_t> chosen;
    // Null texts become empty ones, and an empty button text means the dialog has no toggle.
    const int code = run_frec_dialog({cue ? cue : "", title ? title : "", button ? button : "", candidates, single, confirm, name_filter}, chosen);
    // No memory for the candidates: the ending reads as 2 and the outputs keep the 0 and null set
    // above.
    if (code < 0) {
        *response = 2;
        return 1;
    }
    *count = hx::copy_to_block(chosen, features);  // no memory: nothing chosen
    *response = code;
    return 0;
}

logical UI_MODL_frec_sel_for_edit(const char* cue, const char* title, int mode, int repeat, int reselect,
                                  UI_MODL_frec_candidates_fn filter, logical* single_pass, char* name_filter,
                                  FEATURE_RECORD_p_t** features, int* count, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, mode, repeat, reselect, single_pass, static_cast<const char*>(name_filter),
                      features, count, response);
    if (call.programmed()) return call.result<logical>();
    if (response == nullptr || count == nullptr || features == nullptr || filter == nullptr) return false;
    *count = 0;
    *features = nullptr;
    std::vector<FEATURE_RECORD_p_t> chosen;
    // The same callback serves both states, with no button to switch them and no confirmation, so
    // endings 3 and 5 are accepted at once.
    const int code = run_frec_dialog({cue ? cue : "", title ? title : "", "", filter, filter, nullptr, name_filter}, chosen);
    if (code < 0) {
        *response = 2;
        return false;
    }
    *count = hx::copy_to_block(chosen, features);
    *response = code;
    // Ending 5 clears the flag, which makes the answer true. After another ending the answer is
    // the reverse of the flag as the caller set it: true gives false. Without a flag only ending 5
    // answers true.
    if (code == 5 && single_pass) *single_pass = false;
    return single_pass ? !*single_pass : code == 5;
}

// Mode 1 highlights the feature and mode 2 takes the highlight off, each passing on the answer of
// the display call. A null feature or another mode answers 1 and changes nothing.
int UI_MODL_select_feature(FEATURE_RECORD_p_t feature, int mode, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, option);
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return 1;
    if (mode == 1) return DSS_HILT_highlight_object(feature->Tag());
    if (mode == 2) return DSS_HILT_unhighlight_object(feature->Tag());
    return 1;
}
