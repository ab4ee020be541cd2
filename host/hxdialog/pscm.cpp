// The selection clipboard manager of the stand-in. Registered clients
// survive a host reset (the library registers them once after start-up); the
// list, the transient selection and the private selections do not.
#include "hxdialog/pscm.h"

#include <algorithm>
#include <string>

#include "hxcore/sm.h"
#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// A client's registration together with its private selection; a reset clears only the latter.
struct Client {
    PSCM_registration_s registration;
    hx::pscm::PrivateSelection private_selection;
};

struct Manager {
    // Entries are appended and never erased, which keeps an identifier valid once it has been
    // given out.
    std::vector<Client> clients;  // index = client identifier
    std::vector<tag_t> list;
    bool transient = false;
    // The persistent context: the last pick into the list.
    bool picked = false;
    double pick_point[3] = {0, 0, 0};
    tag_t pick_view = NULL_TAG;
    // The persistent context handed out: a view of `list`, rebuilt at each ask.
    std::vector<SEL_selected_object_s> context_objects;
    // Its address never changes and serves as the identity of the persistent context, while
    // `objects` points into context_objects and is good only until that vector is next changed.
    SEL_list_s context{0, nullptr};
};

Manager& manager() {
    static Manager m;
    return m;
}

const hx::StateRegistrar reset_pscm{"selection clipboard", [] {
                                        Manager& m = manager();
                                        m.list.clear();
                                        m.context_objects.clear();
                                        // Reset together with context_objects, so that a holder of
                                        // the context does not see a count or pointer to cleared
                                        // entries.
                                        m.context = {0, nullptr};
                                        m.transient = false;
                                        m.picked = false;
                                        m.pick_view = NULL_TAG;
                                        std::fill(m.pick_point, m.pick_point + 3, 0.0);
                                        for (auto& c : m.clients) c.private_selection = {};
                                    }};

void rebuild_context() {
    Manager& m = manager();
    m.context_objects.clear();
    // The list keeps tags only, so each context entry has a zero pick point; the real last pick is
    // read through SEL_PSCM_ask_persistent_pick.
    for (tag_t object : m.list) m.context_objects.push_back(SEL_selected_object_s{object, {0, 0, 0}});
    m.context.count = static_cast<int>(m.context_objects.size());
    m.context.objects = m.context_objects.empty() ? nullptr : m.context_objects.data();
}

}  // namespace

SEL_list_s* SEL_ask_persistent_context() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return nullptr;
    rebuild_context();
    return &manager().context;
}

int PSCM_remove_all_objects(int client) {
    hx::HostCall call(HX_CALL_SITE(__func__), client);
    if (call.programmed()) return call.result<int>();
    manager().list.clear();  // the stand-in's objects belong to no client in particular
    return 0;
}

int SEL_PSCM_clear_psls(int option1, int option2, int option3, int option4) {
    hx::HostCall call(HX_CALL_SITE(__func__), option1, option2, option3, option4);
    if (call.programmed()) return call.result<int>();
    manager().list.clear();
    // Rebuilt at once, so a context pointer that a caller already holds shows the empty selection
    // without another ask.
    rebuild_context();
    return 0;
}

// A failure answers -1: as for a record it refuses.
const hx::AnswersOnFailure PSCM_client_register_on_failure{"PSCM_client_register", -1};

int PSCM_client_register(const PSCM_registration_s* registration) {
    hx::HostCall call(HX_CALL_SITE(__func__), registration);
    if (call.programmed()) return call.result<int>();
    // The null test has to come first, as the other two read the record.
    if (registration == nullptr || registration->event_cb == nullptr || registration->version != 10) return -1;
    // The record is copied, so the caller's own may go out of scope. The identifier is the
    // position in the vector: the first client gets 0, the third gets 2.
    manager().clients.push_back({*registration, {}});
    return static_cast<int>(manager().clients.size()) - 1;
}

logical PSCM_is_transient_selection_active() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return manager().transient;
}

int PSCM_ask_num_objects_in_list(logical transient) {
    hx::HostCall call(HX_CALL_SITE(__func__), transient);
    if (call.programmed()) return call.result<int>();
    // The stand-in's transient selection holds nothing the clipboard can use.
    return transient ? 0 : static_cast<int>(manager().list.size());
}

int SEL_PSCM_ask_tags_in_persistent_list(int* count, tag_t** tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, tags);
    if (call.programmed()) return call.result<int>();
    const auto& list = manager().list;
    *count = 0;
    *tags = nullptr;
    // Count and pointer are already set to 0 and null here, so an empty list and a failed
    // allocation both leave the caller with nothing to free; only the failure returns 1.
    if (list.empty()) return 0;
    auto* out = static_cast<tag_t*>(SM_alloc(list.size() * sizeof(tag_t)));
    if (out == nullptr) return 1;
    std::copy(list.begin(), list.end(), out);
    *count = static_cast<int>(list.size());
    *tags = out;
    return 0;
}

int SEL_PSCM_ask_psl_obj_category() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    const auto& list = manager().list;
    // Has to precede the test below: all_of is true for an empty range and would report features
    // only.
    if (list.empty()) return 0;
    // One object without a feature record is enough to change the answer: two features and a body
    // give 1, the two features alone give 2.
    const bool features_only =
        std::all_of(list.begin(), list.end(), [](tag_t object) { return hx::feature::record(object) != nullptr; });
    return features_only ? 2 : 1;
}

// The count is a value: a failing call finds no feature.
const hx::AnswersOnFailure inherit_frecs_fails{"SEL_inherit_frecs", 0};

int SEL_inherit_frecs(SEL_frec_filter_fn_t valid, int max_count, Norvik::FEATURE_RECORD*** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), reinterpret_cast<const void*>(valid), max_count, frecs);
    // Done before the programmed answer is looked at, so that the caller's pointer is null on that
    // path too.
    if (frecs != nullptr) *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    if (frecs == nullptr) return 0;
    std::vector<Norvik::FEATURE_RECORD*> chosen;
    // The list as it is now: a filter that runs library code may change it.
    const std::vector<tag_t> list = manager().list;
    for (tag_t object : list) {
        // Tested before the filter runs, so the filter is not called for objects past the limit.
        // With max_count 2 and a list of feature, body, feature, feature, the body is skipped,
        // both following slots are filled by the first two features, and the last one is not
        // looked at. Zero or a negative limit takes them all.
        if (max_count > 0 && static_cast<int>(chosen.size()) >= max_count) break;
        Norvik::FEATURE_RECORD* frec = hx::feature::record(object);
        if (frec != nullptr && (valid == nullptr || valid(frec))) chosen.push_back(frec);
    }
    if (chosen.empty()) return 0;
    *frecs = static_cast<Norvik::FEATURE_RECORD**>(SM_alloc(chosen.size() * sizeof(Norvik::FEATURE_RECORD*)));
    // A failed allocation answers 0, so that the count never promises entries in a null block.
    if (*frecs == nullptr) return 0;
    std::copy(chosen.begin(), chosen.end(), *frecs);
    return static_cast<int>(chosen.size());
}

int SEL_PSCM_ask_persistent_pick(double point[3], tag_t* view) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, view);
    if (call.programmed()) return call.result<int>();
    const Manager& m = manager();
    // Both outputs are filled even when the answer is 1; they then hold the zero point and
    // NULL_TAG of the initial or reset state.
    if (point != nullptr) std::copy(m.pick_point, m.pick_point + 3, point);
    if (view != nullptr) *view = m.pick_view;
    return m.picked ? 0 : 1;
}

int PSCM_set_client_private_selection(int client, logical on, int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), client, on, code);
    if (call.programmed()) return call.result<int>();
    auto& clients = manager().clients;
    if (client < 0 || client >= static_cast<int>(clients.size())) return 1;
    auto& state = clients[static_cast<std::size_t>(client)].private_selection;
    // The journal records changes of on and off only. Turning on with code 5 and then with code 7
    // leaves one event, although the stored code becomes 7.
    if (state.on != (on != 0)) hx::journal().add_event(on ? "pscm.private.on" : "pscm.private.off", std::to_string(client));
    // Turning off drops the code whatever the caller passed, so a client that is off reads as code
    // 0.
    state = {on != 0, on ? code : 0};
    return 0;
}

namespace hx::pscm {

// Takes the objects as given, duplicates included. A context handed out earlier keeps its old
// contents until the next rebuild.
void set_list(const std::vector<tag_t>& objects) { manager().list = objects; }
bool is_persistent_context(const SEL_list_s* list) { return list != nullptr && list == &manager().context; }
bool add_to_persistent_list(tag_t object) {
    if (object == NULL_TAG) return false;
    Manager& m = manager();
    // An object already in the list keeps its place and is not added twice; the call still answers
    // true, as the object is selected.
    if (std::find(m.list.begin(), m.list.end(), object) == m.list.end()) m.list.push_back(object);
    rebuild_context();
    return true;
}
const std::vector<tag_t>& list() { return manager().list; }
void set_persistent_pick(const double point[3]) {
    Manager& m = manager();
    m.picked = true;
    std::copy(point, point + 3, m.pick_point);
    // The view is captured now, so a later change of work view does not alter the recorded pick.
    m.pick_view = DSS_VIEW_ask_work_view();
}
void set_transient_selection_active(bool active) { manager().transient = active; }

void send_event(unsigned event, tag_t object) {
    // One local record is shared by the whole round: the pointer is valid only during the
    // callback, and what one client writes into it is seen by the next.
    SEL_selected_object_s selected{object, {0, 0, 0}};
    // A client may register another while it runs: walk by index.
    for (std::size_t i = 0; i < manager().clients.size(); ++i)
        manager().clients[i].registration.event_cb(event, object == NULL_TAG ? nullptr : &selected);
}

int client_count() { return static_cast<int>(manager().clients.size()); }

// Returns a copy, which later changes do not reach. An unknown identifier reads as off with code
// 0, the same as a client that never claimed a selection.
PrivateSelection private_selection(int client) {
    const auto& clients = manager().clients;
    if (client < 0 || client >= static_cast<int>(clients.size())) return {};
    return clients[static_cast<std::size_t>(client)].private_selection;
}

}  // namespace hx::pscm

int PSCM_for_all_client_objects(int client, logical transient, PSCM_object_cb_t callback, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), client, transient, data);
    if (call.programmed()) return call.result<int>();
    if (callback == nullptr) return 0;
    const std::vector<tag_t> objects = hx::pscm::list();  // a copy: the callback may change the list
    // Since the walk is over the copy, an object the callback removes from the list is still
    // visited and one it adds is not. `client` does not narrow the walk, as list entries carry no
    // owner.
    for (tag_t object : objects)
        if (!callback(object, data)) break;
    return 0;
}
