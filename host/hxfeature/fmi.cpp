/*
 * Keeps a table of callbacks and flags per feature-parameters class and sends feature calls
 * through it. A setter fills one slot of a class's entry; an invoke call turns the feature into
 * its class identifier, walks up the parents to the nearest filled slot and runs that callback
 * with fault points resumed. The _as_class variants start the walk at the class they are given,
 * which is how a callback reaches its base class's method. Point and direction queries take
 * another path: they ask the registered geometry sources in turn until one answers.
 */
#include "hxfeature/fmi.h"

#include <map>
#include <utility>
#include <set>
#include <vector>

#include "standin/gives_back.h"
#include "standin/host_call.h"

namespace {

// An empty slot, null or false, means "not set here" and sends the search on to the parent class.
// The defaults matter because a setter creates the whole entry while filling just one slot.
struct Methods {
    FMI_do_edit_dialog_fn_t edit = nullptr;
    FMI_inquire_fn_t inquire = nullptr;
    FMI_highlight_fn_t highlight = nullptr;
    FMI_can_edit_with_rollback_fn_t can_edit_with_rollback = nullptr;
    bool can_be_edited = false;
    bool can_be_inquired = false;
};

// Keyed by class identifier; not reset with the session (see the header).
std::map<Norvik::OM::ClassId, Methods>& registry() {
    static std::map<Norvik::OM::ClassId, Methods> methods;
    return methods;
}

// Features with the highlight callback running on them: a nested highlight
// of the same feature by the same callback is the host's default one, while
// a callback may still run its base class's highlight on its feature.
std::set<std::pair<tag_t, FMI_highlight_fn_t>>& highlighting() {
    static std::set<std::pair<tag_t, FMI_highlight_fn_t>> running;
    return running;
}

// Runs a feature method the library registered: its host calls are the
// library's, fault points even when the host's own dispatch is not (a
// designer's highlight).
template <typename Fn, typename... Args>
auto run_method(Fn fn, Args... args) {
    // Stays alive until the callback has returned or thrown, so the whole of the library's code
    // runs under it and the earlier state comes back afterwards.
    const hx::FaultsResumed library_code;
    return fn(args...);
}

// Gives 0 for a null feature or one without parameters. Identifier 0 ends the walk in lookup
// before its first step, so such a feature simply has no method.
Norvik::OM::ClassId class_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    return parms ? parms->ClassId() : 0;
}

// The first class from `class_id` up its parents whose methods have `member` set.
template <typename T>
T lookup(Norvik::OM::ClassId class_id, T Methods::*member) {
    // An entry whose slot for this member is empty does not stop the walk. If a class registered
    // an edit callback and its parent a highlight, a highlight lookup passes over the class's own
    // entry and returns the parent's.
    for (Norvik::OM::ClassId c = class_id; c != 0; c = hx::feature::parms_class_parent(c)) {
        auto it = registry().find(c);
        if (it != registry().end() && it->second.*member) return it->second.*member;
    }
    // The value-initialized answer is a null pointer for a callback and false for a flag, which is
    // what the callers test for.
    return T{};
}

int default_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    hx::journal().add_event("feature.highlight",
                            {std::to_string(frec ? frec->Tag() : 0), highlight ? "on" : "off"});
    return 0;
}

// The guard is the pair of feature and callback. If callback D highlights its own feature again,
// {tag, D} is already running and the default ends the recursion; if D asks for its parent class,
// whose callback is B, the pair {tag, B} is new and B runs.
int highlight_as(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, logical highlight) {
    FMI_highlight_fn_t fn = lookup(class_id, &Methods::highlight);
    tag_t tag = frec ? frec->Tag() : NULL_TAG;
    if (fn == nullptr || highlighting().count({tag, fn})) return default_highlight(frec, highlight);
    highlighting().insert({tag, fn});
    // Removes the mark when the callback throws as well as when it returns. A mark left behind
    // would send later highlights of this feature by this callback to the default one.
    struct Done {
        std::pair<tag_t, FMI_highlight_fn_t> running;
        ~Done() { highlighting().erase(running); }
    } done{{tag, fn}};
    return run_method(fn, frec, highlight);
}

// The journal event is written after a callback is found and before it runs: a missing method
// leaves no event, while an edit whose callback fails is still on record.
int edit_as(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, int* result) {
    FMI_do_edit_dialog_fn_t fn = lookup(class_id, &Methods::edit);
    if (fn == nullptr) return FMI_ERR_NO_METHOD;
    hx::journal().add_event("feature.edit", std::to_string(frec ? frec->Tag() : 0));
    return run_method(fn, frec, result);
}

}  // namespace

// The first setter call for a class creates its entry, and a later call replaces the slot. Passing
// null empties the slot, so the class inherits its parent's callback again.
void FMI_set_do_edit_dialog(Norvik::OM::ClassId class_id, FMI_do_edit_dialog_fn_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, callback);
    registry()[class_id].edit = callback;
}

void FMI_set_inquire(Norvik::OM::ClassId class_id, FMI_inquire_fn_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, callback);
    registry()[class_id].inquire = callback;
}

void FMI_set_highlight(Norvik::OM::ClassId class_id, FMI_highlight_fn_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, callback);
    registry()[class_id].highlight = callback;
}

void FMI_set_can_edit_with_rollback(Norvik::OM::ClassId class_id, FMI_can_edit_with_rollback_fn_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, callback);
    registry()[class_id].can_edit_with_rollback = callback;
}

void FMA_set_can_be_edited(Norvik::OM::ClassId class_id, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, flag);
    registry()[class_id].can_be_edited = flag;
}

void FMA_set_can_be_inquired(Norvik::OM::ClassId class_id, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id, flag);
    registry()[class_id].can_be_inquired = flag;
}

// Because lookup skips false, the answer is true as soon as the class or one of its parents has
// the flag set; a false on the class itself does not hide a parent's true.
logical FMA_can_be_edited(Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id);
    if (call.programmed()) return call.result<logical>();
    return lookup(class_id, &Methods::can_be_edited);
}

logical FMA_can_be_inquired(Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), class_id);
    if (call.programmed()) return call.result<logical>();
    return lookup(class_id, &Methods::can_be_inquired);
}

int FMI_invoke_do_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, result);
    if (call.programmed()) return call.result<int>();
    return edit_as(frec, class_of(frec), result);
}

int FMI_invoke_do_edit_dialog_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, class_id, result);
    if (call.programmed()) return call.result<int>();
    return edit_as(frec, class_id, result);
}

int FMI_invoke_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, option, parms, result);
    if (call.programmed()) return call.result<int>();
    FMI_inquire_fn_t fn = lookup(class_of(frec), &Methods::inquire);
    return fn ? run_method(fn, frec, option, parms, result) : FMI_ERR_NO_METHOD;
}

int FMI_invoke_inquire_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, unsigned option,
                                INQUIRE_PARAMETERS* parms, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, class_id, option, parms, result);
    if (call.programmed()) return call.result<int>();
    FMI_inquire_fn_t fn = lookup(class_id, &Methods::inquire);
    return fn ? run_method(fn, frec, option, parms, result) : FMI_ERR_NO_METHOD;
}

// Turning a feature's highlight off only hands its methods the unlighting
// of what they lit: the dispatch itself does not fail then (the methods'
// own host calls still can). Lighting stays a fault point.
const hx::GivesBack highlight_off_gives_back{"FMI_invoke_highlight", 1, 0};
// The position is 2 here and 1 above because class_id stands before highlight in this signature,
// counting arguments from 0. Changing either parameter list means changing its number too.
const hx::GivesBack highlight_as_class_off_gives_back{"FMI_invoke_highlight_as_class", 2, 0};

int FMI_invoke_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, highlight);
    if (call.programmed()) return call.result<int>();
    return highlight_as(frec, class_of(frec), highlight);
}

int FMI_invoke_highlight_as_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, logical highlight) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, class_id, highlight);
    if (call.programmed()) return call.result<int>();
    return highlight_as(frec, class_id, highlight);
}

// A feature without this callback gets a plain false, since the logical return leaves no room for
// FMI_ERR_NO_METHOD.
logical FMI_invoke_can_edit_with_rollback(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    FMI_can_edit_with_rollback_fn_t fn = lookup(class_of(frec), &Methods::can_edit_with_rollback);
    return fn ? run_method(fn, frec) : false;
}

logical FMI_invoke_should_rollback_to_previous_state(Norvik::FEATURE_RECORD* frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec);
}

// Lists what each class registered itself, without the parents' methods, so a class that merely
// inherits has no row.
std::vector<hx::feature::MethodSummary> hx::feature::registered_methods() {
    std::vector<MethodSummary> out;
    for (auto& [id, m] : registry())
        out.push_back({id, m.edit != nullptr, m.inquire != nullptr, m.highlight != nullptr,
                       m.can_edit_with_rollback != nullptr, m.can_be_edited, m.can_be_inquired});
    return out;
}

int FMI_invoke_ask_name(Norvik::FEATURE_RECORD* frec, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, name);
    // Cleared before the programmed return, so that a caller that frees the name after a failure
    // does not free an unset pointer.
    if (name) *name = nullptr;
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || hx::feature::live(frec) == nullptr) return FREC_ERR_NO_FEATURE;
    *name = FREC_ask_displayed_name(frec);
    return 0;
}

namespace {

struct GeometryAnswers {
    hx::feature::GeometryAnswer point, direction;
};

std::vector<GeometryAnswers>& geometry_answers() {
    // Sources register from constructors that run at load, in no fixed order between modules; a
    // function-local static is built by whichever comes first.
    static std::vector<GeometryAnswers> answers;
    return answers;
}

// Shared by both queries; the member pointer selects which of a source's two answers is asked.
// Sources are tried in registration order and the first true wins.
int ask_geometry(Norvik::FEATURE_RECORD* frec, double xyz[3], hx::feature::GeometryAnswer GeometryAnswers::*which) {
    if (hx::feature::live(frec) == nullptr || xyz == nullptr) return FMI_ERR_NO_METHOD;
    const hx::FaultsSuspended host_own_reads;  // the host reading its own feature
    for (const GeometryAnswers& a : geometry_answers()) {
        // Each source writes to a local array, so one that fills in coordinates and then says
        // false leaves the caller's array untouched.
        double found[3] = {0, 0, 0};
        if ((a.*which)(frec, found)) {
            for (int k = 0; k < 3; ++k) xyz[k] = found[k];
            return 0;
        }
    }
    return FMI_ERR_NO_METHOD;
}

}  // namespace

// Constructing the object is the registration: the two functions go into the shared list and the
// object itself keeps nothing.
hx::feature::GeometrySource::GeometrySource(GeometryAnswer point, GeometryAnswer direction) {
    geometry_answers().push_back({point, direction});
}

int FMI_invoke_ask_point(Norvik::FEATURE_RECORD* frec, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, point);
    if (call.programmed()) return call.result<int>();
    return ask_geometry(frec, point, &GeometryAnswers::point);
}

int FMI_invoke_ask_direction(Norvik::FEATURE_RECORD* frec, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, direction);
    if (call.programmed()) return call.result<int>();
    return ask_geometry(frec, direction, &GeometryAnswers::direction);
}
