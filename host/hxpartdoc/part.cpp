/*
 * Keeps the session's parts and the context that names the work part, the displayed part and the
 * work occurrence, and answers host calls from them. The hx::part functions read and change the
 * shared state() tables; many of the global functions wrap them in a HostCall, whose programmed
 * answer, when there is one, is returned instead of the state's. Coordinates pass between work
 * part and displayed part through the work occurrence's rotation and translation. Owner lookups
 * try an index first and registered queries after it. A changed context is stored before the
 * callbacks that announce it run.
 */
#include "hxpartdoc/part.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>
#include "hxpartdoc/context_ftn.h"
#include "hxpartdoc/context_work_part.h"

#include "hxcore/object_class.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/context_callbacks.h"
#include "standin/dense_tag_array.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/host_state.h"
#include "hxpartdoc/part_state.h"
#include "hxpartdoc/part_tree.h"

namespace hx::part {

namespace detail {
// Built on the first call, so static objects of other files can use it before this file's own
// statics are initialised.
PartState& state() {
    static PartState s;
    return s;
}
}  // namespace detail

namespace {

using detail::Context;
using detail::state;

// With `indexed` set, owner_of skips the query, because the owner index already answers for that
// store's objects; owner_by_queries still asks it.
struct OwnerQuery {
    std::function<tag_t(tag_t)> ask;
    bool indexed;
};

// A function-local static, since OwnerRegistrar objects may be constructed during static
// initialisation, in an order across files that the language leaves open.
std::vector<OwnerQuery>& owner_queries() {
    static std::vector<OwnerQuery> queries;
    return queries;
}

// Object -> owner part, for the objects of the indexed stores. Kept by the
// stores' own changes (undo and reset included), never by its own reset.
// The first million tags in an array, larger ones in a hash map.
class OwnerIndex {
public:
    tag_t find(tag_t object) const {
        if (hx::model::DenseTagArray<tag_t>::covers(object)) return dense_.get(object);
        auto it = sparse_.find(object);
        return it == sparse_.end() ? NULL_TAG : it->second;
    }
    // A NULL_TAG part takes the object out of the index: the array stores NULL_TAG in its place,
    // the map drops the entry so that it does not grow with dead objects.
    void note(tag_t object, tag_t part) {
        if (hx::model::DenseTagArray<tag_t>::covers(object)) {
            dense_.set(object, part);
        } else if (part == NULL_TAG) {
            sparse_.erase(object);
        } else {
            sparse_[object] = part;
        }
    }

private:
    hx::model::DenseTagArray<tag_t> dense_;
    std::unordered_map<tag_t, tag_t> sparse_;
};

OwnerIndex& owner_index() {
    static OwnerIndex index;
    return index;
}

// Clearing the context table also removes its single row, after which context() answers a default
// Context and the next create_part picks the work part anew.
const hx::StateRegistrar reset_parts{"parts", [] {
    state().parts.clear();
    state().instances.clear();
    state().occurrences.clear();
    state().context.clear();
}};

// The context is one row under this fixed key, so it is stored through the same kind of table as
// the parts.
constexpr tag_t kContextRow = 1;

// Returns a copy: a change to it takes effect only once it is handed to put_context.
Context context() {
    const Context* c = state().context.find(kContextRow);
    return c ? *c : Context{};
}

void put_context(const Context& c) { state().context.put(kContextRow, c, "context"); }

// Null when no work occurrence is set, and also when the stored tag is no longer in the occurrence
// table. Callers take null as "not in context".
const Occurrence* work_occurrence() {
    Context c = context();
    return c.work_occ == NULL_TAG ? nullptr : state().occurrences.find(c.work_occ);
}

// Absolute coordinates, which the older callers name apart: the displayed
// part's model space.
constexpr int kAbsolute = 2;

bool valid_code(int code) { return code == kAbsolute || code == CONTEXT_DISPLAYED_PART || code == CONTEXT_WORK_PART; }
// Folds the absolute code into the displayed part's, so a conversion between these two counts as
// no conversion.
int space_of(int code) { return code == kAbsolute ? CONTEXT_DISPLAYED_PART : code; }

// Rotates (and for points translates) from work-part to displayed-part
// coordinates, or back. The rotation is orthonormal, so its inverse is its
// transpose.
void convert(const Occurrence& occ, bool to_displayed, bool is_point, const double in[3], double out[3]) {
    const double* r = occ.rotation;
    // The input is copied first and the output written last, so `in` and `out` may be the same
    // array.
    double v[3] = {in[0], in[1], in[2]};
    double w[3];
    if (to_displayed) {
        // The matrix is stored by rows. With rotation {0,-1,0, 1,0,0, 0,0,1} and translation
        // (10,0,0), the point (1,0,0) turns to (0,1,0) and then moves to (10,1,0).
        for (int i = 0; i < 3; ++i) w[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
        if (is_point)
            for (int i = 0; i < 3; ++i) w[i] += occ.translation[i];
    } else {
        // Going back undoes the steps in reverse order: the translation comes off before the
        // rotation. In the same example (10,1,0) becomes (0,1,0), and the transpose turns that
        // into (1,0,0).
        if (is_point)
            for (int i = 0; i < 3; ++i) v[i] -= occ.translation[i];
        for (int i = 0; i < 3; ++i) w[i] = r[i] * v[0] + r[3 + i] * v[1] + r[6 + i] * v[2];
    }
    for (int i = 0; i < 3; ++i) out[i] = w[i];
}

// The common path of the point, direction, vector and matrix calls. Codes and pointers are checked
// before anything is written, so a bad argument leaves `out` untouched.
int adjust(int from, const double in[3], int to, double out[3], bool is_point) {
    if (!valid_code(from) || !valid_code(to) || in == nullptr || out == nullptr) return CONTEXT_ERR_BAD_CODE;
    const Occurrence* occ = work_occurrence();
    // Without a work occurrence the two spaces coincide, so the values are copied unchanged and
    // the call still succeeds.
    if (occ == nullptr || space_of(from) == space_of(to)) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
        return 0;
    }
    // The spaces differ here, so exactly one of the codes is the work part, and `from` alone
    // settles the direction.
    convert(*occ, from == CONTEXT_WORK_PART, is_point, in, out);
    return 0;
}

// Call it after put_context: the event reads the displayed part from the stored context. The event
// is journaled ahead of whatever the callbacks do.
void notify_root_part_change() {
    hx::journal().add_event("root-part.changed", std::to_string(context().displayed_part));
    hx::run_root_part_callbacks();
}

}  // namespace

// The part gets two tags, its own and that of its cm_part. While no work part is set, the new part
// becomes both work part and displayed part; later parts leave the context alone.
tag_t create_part(const std::string& name, int units) {
    PartRecord p;
    p.tag = hx::model::new_tag();
    p.cm_part = hx::model::new_tag();
    p.name = name;
    p.units = units;
    state().parts.put(p.tag, p, "part created");
    Context c = context();
    if (c.work_part == NULL_TAG) {
        c.work_part = c.displayed_part = p.tag;
        put_context(c);
    }
    return p.tag;
}

const PartRecord* find_part(tag_t part) { return state().parts.find(part); }

std::vector<tag_t> all_parts() {
    std::vector<tag_t> parts;
    for (auto& row : state().parts.rows()) parts.push_back(row.first);
    return parts;
}

// Names are not required to be unique: the first match in the table's row order wins, and NULL_TAG
// means no match.
tag_t find_part_by_name(const std::string& name) {
    for (auto& [tag, p] : state().parts.rows())
        if (p.name == name) return tag;
    return NULL_TAG;
}

// Every edit of a part's record is a change the user would have to save.
bool change_part(tag_t part, const std::function<void(PartRecord&)>& edit, const std::string& what) {
    // The edit runs inside the table's change call, with the modified flag set after it, so an
    // edit cannot leave the flag cleared. The result is false when there is no such part, which
    // switch_piece_part turns into its error code.
    return state().parts.change(part, [&edit](PartRecord& p) { edit(p); p.modified = true; }, what);
}

std::uint64_t parts_revision() { return state().parts.revision(); }

void set_no_history(tag_t part, bool no_history) {
    change_part(part, [no_history](PartRecord& p) { p.no_history = no_history; }, "no-history flag");
}

// Places `child` under `parent` as a component named after the child part, with an empty name if
// the child is no known part. If add_component refuses, the answer is NULL_TAG; otherwise it is
// the occurrence belonging to the new instance.
tag_t create_occurrence(tag_t parent, tag_t child, const double rotation[9], const double translation[3]) {
    Component c;
    const PartRecord* p = find_part(child);
    c.name = p ? p->name : std::string();
    for (int i = 0; i < 9; ++i) c.rotation[i] = rotation[i];
    for (int i = 0; i < 3; ++i) c.translation[i] = translation[i];
    tag_t instance = NULL_TAG;
    if (add_component(parent, child, c, &instance) != 0) return NULL_TAG;
    return occurrence_of_instance(instance, parent, NULL_TAG);
}

const Occurrence* find_occurrence(tag_t occurrence) { return state().occurrences.find(occurrence); }

// Returns copies, so the result stays valid when the table changes. Root occurrences are left out
// because they stand for no placement under a parent.
std::vector<Occurrence> occurrences_of(tag_t child) {
    std::vector<Occurrence> out;
    for (auto& [tag, o] : state().occurrences.rows())
        if (o.child == child && !o.root) out.push_back(o);
    return out;
}

void set_work_part(tag_t part, tag_t occurrence) {
    // Runs while the old work part is still in the context, so these callbacks can still ask for
    // it.
    if (context().work_part != part) hx::run_pre_work_part_change_callbacks(part);
    // Read again after the callbacks, so that a context they changed is not overwritten with an
    // older copy.
    Context c = context();
    const bool changed = c.work_part != part;
    c.work_part = part;
    c.work_occ = occurrence;
    // A known occurrence makes its parent the displayed part, the space its rotation and
    // translation lead to. Otherwise the displayed part stays, and is filled in only if there was
    // none.
    if (const Occurrence* occ = state().occurrences.find(occurrence)) c.displayed_part = occ->parent;
    else if (c.displayed_part == NULL_TAG) c.displayed_part = part;
    put_context(c);
    // Keeps the shared metric flag in step with the work part's units; for an unknown part the
    // flag keeps its former value.
    if (const PartRecord* p = find_part(part)) acom.metric_part = p->units == PART_UNITS_MM ? 1 : 0;
    // Comes last, so the callbacks find the new context and metric flag. Setting the same work
    // part again does not run them.
    if (changed) hx::run_work_part_callbacks();
}

// Leaves the work part and work occurrence as they are. The new context is stored before the
// notification, which reads it.
void set_displayed_part(tag_t part) {
    Context c = context();
    bool changed = c.displayed_part != part;
    c.displayed_part = part;
    put_context(c);
    if (changed) notify_root_part_change();
}

tag_t work_part() { return context().work_part; }

// Queries are kept in order of registration, which is also the order in which they are asked.
OwnerRegistrar::OwnerRegistrar(std::function<tag_t(tag_t)> query, OwnerIndexed indexed) {
    owner_queries().push_back({std::move(query), indexed == OwnerIndexed::yes});
}

void note_owner(tag_t object, tag_t part) { owner_index().note(object, part); }

// Goes from cheap to costly: a part is its own owner, then the index is tried, then the queries of
// stores that are not indexed. The first answer other than NULL_TAG wins.
tag_t owner_of(tag_t object) {
    if (find_part(object)) return object;
    if (tag_t owner = owner_index().find(object); owner != NULL_TAG) return owner;
    for (const auto& query : owner_queries())
        if (!query.indexed)
            if (tag_t owner = query.ask(object); owner != NULL_TAG) return owner;
    return NULL_TAG;
}

// Gives the owner without using the index by asking the indexed stores' queries too, so its answer
// does not depend on the index being up to date.
tag_t owner_by_queries(tag_t object) {
    if (find_part(object)) return object;
    for (const auto& query : owner_queries())
        if (tag_t owner = query.ask(object); owner != NULL_TAG) return owner;
    return NULL_TAG;
}

}  // namespace hx::part

using namespace hx::part;

tag_t CONTEXT_ask_work_part() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed answer takes precedence and returns before the state is read; the same test
    // opens many of the calls below.
    if (call.programmed()) return call.result<tag_t>();
    return context().work_part;
}

tag_t CONTEXT_ask_root_part() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return context().displayed_part;
}

tag_t PART_ask_dss_root_of_part(tag_t part) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), part); }

tag_t CONTEXT_ask_work_occ() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return context().work_occ;
}

// Looks the occurrence up, so a stored tag whose occurrence is gone counts as not in context,
// though CONTEXT_ask_work_occ still returns that tag.
logical CONTEXT_ask_in_context() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return work_occurrence() != nullptr;
}

int CONTEXT_adjust_point(int from, const double in[3], int to, double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, in, to, out);
    if (call.programmed()) return call.result<int>();
    return adjust(from, in, to, out, true);
}

// A failure answers 0: not shown in context.
const hx::AnswersOnFailure context_ftn_ask_in_context_on_failure{"context_ftn_ask_in_context", 0};

int context_ftn_ask_in_context() { return CONTEXT_ask_in_context() ? 1 : 0; }

// Takes the codes by pointer. They are checked before being read, and a null one returns without
// reaching CONTEXT_adjust_point.
int context_ftn_adjust_point(const int* from, const double in[3], const int* to, double out[3]) {
    if (from == nullptr || to == nullptr) return CONTEXT_ERR_BAD_CODE;
    return CONTEXT_adjust_point(*from, in, *to, out);
}

// Only the rotation applies, since a direction has no position; its length is therefore kept.
int CONTEXT_adjust_direction(int from, const double in[3], int to, double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, in, to, out);
    if (call.programmed()) return call.result<int>();
    return adjust(from, in, to, out, false);
}

int CONTEXT_adjust_vector(int from, const double in[3], int to, double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, in, to, out);
    if (call.programmed()) return call.result<int>();
    return adjust(from, in, to, out, false);
}

int CONTEXT_adjust_matrix(int from, const double in[9], int to, double out[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, in, to, out);
    if (call.programmed()) return call.result<int>();
    if (!valid_code(from) || !valid_code(to) || in == nullptr || out == nullptr) return CONTEXT_ERR_BAD_CODE;
    // Collected in a local array, so `out` may be the same array as `in`.
    double result[9];
    // Each row is converted as a direction. The arguments were checked above, so adjust cannot
    // fail here.
    for (int row = 0; row < 3; ++row) adjust(from, in + 3 * row, to, result + 3 * row, false);
    for (int i = 0; i < 9; ++i) out[i] = result[i];
    return 0;
}

// Converts a point given in the coordinates of a frame whose columns are its axes. The point is
// expressed in the `from` space, point and axes are moved to the `to` space, and the result is
// read off along the moved axes.
int CONTEXT_adjust_csys_point(int from, const double frame[9], const double in[3], int to, double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, frame, in, to, out);
    if (call.programmed()) return call.result<int>();
    if (!valid_code(from) || !valid_code(to) || frame == nullptr || in == nullptr || out == nullptr)
        return CONTEXT_ERR_BAD_CODE;
    double absolute[3], axes[3][3], moved[3];
    // Frame matrix times point, giving the point in the `from` space.
    for (int i = 0; i < 3; ++i) absolute[i] = frame[3 * i] * in[0] + frame[3 * i + 1] * in[1] + frame[3 * i + 2] * in[2];
    adjust(from, absolute, to, moved, true);
    for (int c = 0; c < 3; ++c) {
        // Column c of the frame is axis c; it is converted without translation because it is a
        // direction.
        const double axis[3] = {frame[c], frame[3 + c], frame[6 + c]};
        adjust(from, axis, to, axes[c], false);
    }
    // Projects the moved point on the moved axes, which suits orthonormal axes. With an identity
    // frame and the example in convert, (1,0,0) moves to (10,1,0), the axes become (0,1,0),
    // (-1,0,0) and (0,0,1), and the result is (1,-10,0).
    for (int c = 0; c < 3; ++c) out[c] = axes[c][0] * moved[0] + axes[c][1] * moved[1] + axes[c][2] * moved[2];
    return 0;
}

// Rotation and translation leave lengths alone, so the value passes through once the codes are
// checked.
int CONTEXT_adjust_length(int from, double in, int to, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, in, to, out);
    if (call.programmed()) return call.result<int>();
    if (!valid_code(from) || !valid_code(to) || out == nullptr) return CONTEXT_ERR_BAD_CODE;
    *out = in;
    return 0;
}

int CONTEXT_set_work_part_quiet(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    if (find_part(part) == nullptr) return PART_ERR_NO_PART;
    set_work_part(part);
    return 0;
}

int CONTEXT_set_work_part_and_occ(tag_t part, tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, occurrence);
    if (call.programmed()) return call.result<int>();
    if (find_part(part) == nullptr) return PART_ERR_NO_PART;
    set_work_part(part);
    return 0;
}

int UNIT_copy_custom_units_from_part(tag_t to, tag_t from) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), to, from);
}

int CONTEXT_set_root_part_quiet(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    if (find_part(part) == nullptr) return PART_ERR_NO_PART;
    set_displayed_part(part);
    return 0;
}

int PART_set_display_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    // Checked first, because set_displayed_part stores whatever tag it is given.
    if (find_part(part) == nullptr) return PART_ERR_NO_PART;
    set_displayed_part(part);
    return 0;
}

// A failure answers -1: as for no part.
const hx::AnswersOnFailure PART_ask_units_on_failure{"PART_ask_units", -1};

int PART_ask_units(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    const PartRecord* p = find_part(part);
    return p ? p->units : -1;
}

logical PART_ask_enforce_piece_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    const PartRecord* p = find_part(part);
    return call.result<logical>(p != nullptr && p->enforce_piece_part);
}

namespace {
// The two callers make the HostCall, so the recorded call site carries their names and not this
// helper's.
int switch_piece_part(const hx::HostCall& call, tag_t part, bool enforce) {
    if (call.programmed()) return call.result<int>();
    // Goes through change_part, so the part is marked modified even if the flag already had this
    // value.
    if (!change_part(part, [enforce](PartRecord& p) { p.enforce_piece_part = enforce; }, "piece-part enforcement"))
        return PART_ERR_NO_PART;
    return 0;
}
}  // namespace

int PART_set_enforce_piece_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    return switch_piece_part(call, part, true);
}

int PART_clear_enforce_piece_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    return switch_piece_part(call, part, false);
}

tag_t PART_ask_part_of_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return owner_of(object);
}

// A tag counts as loaded when its owner part is in any state but unloaded; a tag without an owner
// is not loaded. PART_is_cmod_data_loaded is stricter and wants the full state.
logical TAG_ask_tag_loaded(tag_t tag) {
    hx::HostCall call(HX_CALL_SITE(__func__), tag);
    if (call.programmed()) return call.result<logical>();
    const tag_t part = owner_of(tag);
    const PartRecord* record = part != NULL_TAG ? find_part(part) : nullptr;
    return record != nullptr && record->load_state != LoadState::unloaded;
}

logical CM_part_ask_no_history(tag_t cm_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), cm_part);
    if (call.programmed()) return call.result<logical>();
    if (cm_part == NULL_TAG) return false;
    // Parts are keyed by their own tag, not by cm_part, so this is a search through the rows; an
    // unknown cm_part answers false.
    for (auto& [tag, p] : state().parts.rows())
        if (p.cm_part == cm_part) return p.no_history;
    return false;
}

logical AP_is_type(tag_t part, int type) { return hx::recorded<logical>(HX_CALL_SITE(__func__), part, type); }

tag_t PART_ask_cm_part_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<tag_t>();
    const PartRecord* p = find_part(part);
    return p ? p->cm_part : NULL_TAG;
}

logical PART_is_cmod_data_loaded(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    const PartRecord* p = hx::part::find_part(part);
    return p != nullptr && p->load_state == LoadState::full;
}

logical RM_is_object(tag_t tag) {
    hx::HostCall call(HX_CALL_SITE(__func__), tag);
    if (call.programmed()) return call.result<logical>();
    // Class 0 stands for a tag that is no object.
    return hx::object_class::of(tag) != 0;
}


logical PART_is_problem(tag_t part) { return hx::recorded<logical>(HX_CALL_SITE(__func__), part); }

// The stand-in's occurrence part of a part is the part itself.
int PART_ask_preview_flags(tag_t part) { return hx::recorded<int>(HX_CALL_SITE(__func__), part); }

tag_t PART_ask_occ_part_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<tag_t>();
    return find_part(part) ? part : NULL_TAG;
}

PART_cm_part_s* PART_ask_cm_part_of_part_p(tag_t part) {
    // One static record serves all calls, so different parts get the same address: callers must
    // not free it or use the pointer to tell parts apart.
    static PART_cm_part_s record{};
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return nullptr;
    return part != NULL_TAG ? &record : nullptr;
}
