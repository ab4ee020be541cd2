// The stand-in's sketch services of hxsketch/sket.h: the sketches a test,
// session or command made, the active one, their members and constraints
// (undoable), the dimensions of a sketch; recorded calls for the rest.
#include "hxsketch/sket.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxdisplay/dss_view.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The plane defaults to XY. `normal` must stay of unit length, because the projection onto the
// plane multiplies by it without dividing by its length.
struct Sketch {
    std::string name;
    std::array<double, 3> origin{0, 0, 0}, normal{0, 0, 1};
    tag_t view = NULL_TAG;
    tag_t constraint_system = NULL_TAG;
    std::vector<tag_t> members;
};

// Both ends are plain tags. The kind is one of the SKET_CON_* values or another number the caller
// passes; nothing here restricts it.
struct Constraint {
    tag_t tag, sketch;
    int kind;
    tag_t first, second;
    // The null test matters because `second` may be NULL_TAG: without it, asking for NULL_TAG
    // would match every one-sided constraint.
    bool on(tag_t geometry) const { return geometry != NULL_TAG && (first == geometry || second == geometry); }
};

// Dimensions are held apart from a sketch's members, so sketch_of does not find a dimension unless
// it was also made a member.
struct SketchDimension {
    tag_t sketch, dimension, exp;
};

// All sketch state sits in this one struct, so the reset can clear it by assigning a fresh one. A
// field added here is reset with the rest.
struct Store {
    std::map<tag_t, Sketch> sketches;
    tag_t active = NULL_TAG;
    std::vector<Constraint> constraints;
    std::vector<SketchDimension> dimensions;
    hx::sketch::Settings settings;
};

// A function-local static is built on first use, so other static initialisers may call this in any
// order.
Store& store() {
    static Store s;
    return s;
}
const hx::StateRegistrar reset_sketches{"sketches", [] { store() = Store{}; }};

// The pointer goes into a map node: adding other sketches leaves it valid, a reset of the store
// does not. Undo actions therefore keep the tag and look the sketch up again.
Sketch* find_sketch(tag_t sketch) {
    auto it = store().sketches.find(sketch);
    return it == store().sketches.end() ? nullptr : &it->second;
}

// Scans every sketch's member list in ascending tag order and answers the first that holds the
// object. The cost grows with the total number of members.
tag_t sketch_of(tag_t object) {
    if (object == NULL_TAG) return NULL_TAG;
    for (const auto& [tag, sketch] : store().sketches)
        if (std::find(sketch.members.begin(), sketch.members.end(), object) != sketch.members.end()) return tag;
    return NULL_TAG;
}

// The pointer goes into a vector, so use it at once: a later add_dimension may reallocate the
// storage. If a dimension was added twice, the first record wins.
const SketchDimension* find_dimension(tag_t dimension) {
    auto& all = store().dimensions;
    auto at = std::find_if(all.begin(), all.end(), [&](const SketchDimension& d) { return d.dimension == dimension; });
    return at == all.end() ? nullptr : &*at;
}

// The dimensions of a sketch in creation order, as an allocated array.
int dimensions_of(tag_t sketch, int* count, tag_t** result) {
    // Tested before anything is written, so after this error the caller's outputs are untouched.
    if (count == nullptr || result == nullptr) return SKET_ERR_BAD_INPUT;
    std::vector<tag_t> found;
    for (const auto& d : store().dimensions)
        if (d.sketch == sketch) found.push_back(d.dimension);
    *count = hx::copy_to_block(found, result);
    // A positive count with a null array means the copy got no memory. The count is put back to 0
    // so that nobody walks a null array, and the comma expression then returns the error code.
    if (*count > 0 && *result == nullptr) return *count = 0, SKET_ERR_BAD_INPUT;
    return 0;
}

// Replaces the constraints by `kept`, undoably.
void set_constraints(std::vector<Constraint> kept) {
    // The undo action holds the complete former list, not just the difference. Running it also
    // drops whatever was added since, so these actions have to be undone newest first.
    auto before = store().constraints;
    store().constraints = std::move(kept);
    hx::undo::log_change("sketch constraints", [before] { store().constraints = before; });
}

}  // namespace

namespace hx::sketch {

std::string name(tag_t sketch) {
    const Sketch* s = find_sketch(sketch);
    return s ? s->name : std::string();
}

// Both names are lowered before comparing, so "Lid" finds "LID". If several sketches match, the
// one with the lowest tag is answered.
tag_t named_like(const std::string& name) {
    const auto lower = [](std::string text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char above 127 may be.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const auto& [tag, sketch] : store().sketches)
        if (lower(sketch.name) == lower(name)) return tag;
    return NULL_TAG;
}

// An unknown sketch is ignored and logs no undo entry. The new name is stored as given, with no
// test for validity or for another sketch bearing it.
void rename(tag_t sketch, const std::string& name) {
    Sketch* s = find_sketch(sketch);
    if (s == nullptr) return;
    std::string before = s->name;
    s->name = name;
    // Captures the tag and the old name by value; the lookup inside skips the restore if the
    // sketch is gone by then.
    hx::undo::log_change("sketch name", [sketch, before] {
        if (Sketch* back = find_sketch(sketch)) back->name = before;
    });
}

void declare(tag_t sketch, const std::string& name) {
    // Declaring a known sketch again changes nothing, not even its name. Returning before the view
    // and the constraint system are made also avoids leaving unused ones behind.
    if (sketch == NULL_TAG || find_sketch(sketch)) return;
    Sketch s;
    s.name = name;
    hx::view::ViewSetup view;
    view.type = SKET_MODEL_VIEW_TYPE;
    // Each sketch gets a view and a constraint system tag of its own, which SKET_ask_view_tag and
    // SKET_ask_cs_of_sketch answer later.
    s.view = hx::view::add_view(view);
    s.constraint_system = hx::model::new_tag();
    store().sketches.emplace(sketch, std::move(s));
}

bool is_sketch(tag_t sketch) { return find_sketch(sketch) != nullptr; }

tag_t owner(tag_t object) { return sketch_of(object); }

void set_plane(tag_t sketch, const std::array<double, 3>& origin, const std::array<double, 3>& normal) {
    Sketch* s = find_sketch(sketch);
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Written as !(length > 0) so that a NaN length is refused along with zero; either would spoil
    // the division below. The old plane then stays.
    if (s == nullptr || !(length > 0)) return;
    s->origin = origin;
    // Scaled to unit length: (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8). No undo entry
    // is logged for a plane change.
    s->normal = {normal[0] / length, normal[1] / length, normal[2] / length};
}

void set_view_type(tag_t sketch, int type) {
    if (const Sketch* s = find_sketch(sketch)) hx::view::set_view_type(s->view, type);
}

// The tag is not checked against the store. Activating the sketch that is already active returns
// early, so no empty undo entry appears.
void activate(tag_t sketch) {
    const tag_t before = store().active;
    if (before == sketch) return;
    store().active = sketch;
    hx::undo::log_change("active sketch", [before] { store().active = before; });
}

// Keeps an object in at most one sketch: one that is already here answers 0 without a second entry
// or an undo step, and one from elsewhere is refused, not moved.
int add_member(tag_t sketch, tag_t object) {
    Sketch* s = find_sketch(sketch);
    if (s == nullptr) return SKET_ERR_NOT_A_SKETCH;
    if (object == NULL_TAG) return SKET_ERR_BAD_INPUT;
    const tag_t owner = sketch_of(object);
    if (owner == sketch) return 0;
    if (owner != NULL_TAG) return SKET_ERR_OTHER_SKETCH;
    s->members.push_back(object);
    // Removes the object by value instead of popping the last entry, so the undo takes out the
    // right one even if the list has changed since.
    hx::undo::log_change("sketch member", [sketch, object] {
        if (Sketch* back = find_sketch(sketch))
            back->members.erase(std::remove(back->members.begin(), back->members.end(), object), back->members.end());
    });
    return 0;
}

// Checks neither the sketch nor the geometry; the JA_SKETCH calls do that before they come here.
// It edits a copy of the list, because set_constraints saves the current one for undo before
// replacing it.
tag_t add_constraint(tag_t sketch, int kind, tag_t first, tag_t second) {
    auto all = store().constraints;
    const tag_t tag = hx::model::new_tag();
    all.push_back({tag, sketch, kind, first, second});
    set_constraints(std::move(all));
    return tag;
}

// The reference stays valid across a reset, since the store is assigned in place; only the values
// return to their defaults.
Settings& settings() { return store().settings; }

// Replaces the whole list and, unlike add_member, logs no undo entry and does not look for the
// objects in other sketches.
void set_members(tag_t sketch_body, std::vector<tag_t> members) {
    declare(sketch_body);
    find_sketch(sketch_body)->members = std::move(members);
}

// Appends without looking for an earlier record. The order of these calls is the creation order
// the dimension queries answer.
void add_dimension(tag_t sketch, tag_t dimension, tag_t exp) { store().dimensions.push_back({sketch, dimension, exp}); }

// The order comes from the map's keys, so the sketches are listed by ascending tag.
std::vector<tag_t> all() {
    std::vector<tag_t> sketches;
    for (const auto& [tag, sketch] : store().sketches) sketches.push_back(tag);
    return sketches;
}

// Several dimensions may share one expression; the first appearance fixes its place. Expressions
// 7, none, 9, 7 give 7, 9.
std::vector<tag_t> dimension_expressions(tag_t sketch) {
    std::vector<tag_t> found;
    for (const auto& d : store().dimensions)
        if (d.sketch == sketch && d.exp != NULL_TAG && std::find(found.begin(), found.end(), d.exp) == found.end())
            found.push_back(d.exp);
    return found;
}

}  // namespace hx::sketch

// The pattern of the calls below: the HostCall is built first with the arguments, a programmed
// answer is returned as it is, and only otherwise is the store consulted. Checks placed after it
// do not apply to programmed answers.
tag_t SKET_ask_active_sketch() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return store().active;
}

logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical SKET_is_old_sketch(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
// A sketch's feature is the one whose parameters are a sketch's.
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // A null record, or a feature without parameters, gives a null `parms` and so answers false.
    Norvik::FEATURE_PARMS* parms = frec != nullptr ? hx::feature::parms_of(frec->Tag()) : nullptr;
    return parms != nullptr && parms->ClassId() == Norvik::SKETCH_PARMSClassId;
}
logical SKET_is_sketch_editable(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<logical>();
    // Any tag but NULL_TAG counts as editable; the store is not consulted.
    return sketch != NULL_TAG;
}
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec, reserved1, reserved2); }
logical SKET_is_sop(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
tag_t SKET_ask_sketch_of_member(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return sketch_of(object);
}
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
int SKET_ask_sketch_type(tag_t sketch) { return hx::recorded<int>(HX_CALL_SITE(__func__), sketch); }
int SKET_ask_all_members(tag_t sketch, int* count, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, count, members);
    if (call.programmed()) return call.result<int>();
    const Sketch* s = find_sketch(sketch);
    // An unknown sketch is treated as one without members: the call still answers 0, with a count
    // of 0. The count pointer may be null.
    const int n = hx::copy_to_block(s ? s->members : std::vector<tag_t>{}, members);
    if (count) *count = n;
    return 0;
}
int SKET_activate_dims_of_sketch(tag_t sketch, int on, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), sketch, on, mode); }
int es2654(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }

// NULL_TAG has two meanings here: the dimension is unknown, or it was added without an expression.
tag_t SKET_ask_exp_of_dim(tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), dimension);
    if (call.programmed()) return call.result<tag_t>();
    const SketchDimension* d = find_dimension(dimension);
    return d ? d->exp : NULL_TAG;
}

tag_t ES_find_sketch_of_member(tag_t member) {
    hx::HostCall call(HX_CALL_SITE(__func__), member);
    if (call.programmed()) return call.result<tag_t>();
    // The dimension records are searched first, as dimensions are not kept in the member lists;
    // any other object falls through to the members. SKET_ask_sketch_of_member searches the
    // members only.
    const SketchDimension* d = find_dimension(member);
    return d ? d->sketch : sketch_of(member);
}

tag_t ES_find_sketch_of_variable(tag_t variable) {
    hx::HostCall call(HX_CALL_SITE(__func__), variable);
    if (call.programmed()) return call.result<tag_t>();
    // Looks in the member lists alone, so a variable is found only if it was made a member of its
    // sketch.
    return sketch_of(variable);
}

int ES_read_sketch_dim_members(tag_t sketch, int* count, tag_t** result) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, count, result);
    if (call.programmed()) return call.result<int>();
    // The older entry answers 1 for what the newer one calls bad input.
    return dimensions_of(sketch, count, result) == 0 ? 0 : 1;
}

int ES_read_all_sketch_members(tag_t sketch_body, int* count, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch_body, count, members);
    if (call.programmed()) return call.result<int>();
    // Answers from the same member list as SKET_ask_all_members, so a change to one call's
    // handling of unknown sketches belongs in the other as well.
    const Sketch* s = find_sketch(sketch_body);
    const int n = hx::copy_to_block(s ? s->members : std::vector<tag_t>{}, members);
    if (count) *count = n;
    return 0;
}

void SKET_set_deactivate_sketch(int deactivate) { hx::recorded<void>(HX_CALL_SITE(__func__), deactivate); }
namespace Norvik::Sketch {
logical IsSketch(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical IsDraftingSketch(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
}  // namespace Norvik::Sketch

// JA_SKETCH constraint calls compare this answer with their sketch, so a programmed answer here
// also decides whether they accept the geometry.
tag_t SKET_ask_parent_sketch(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return sketch_of(object);
}

tag_t SKET_ask_view_tag(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<tag_t>();
    const Sketch* s = find_sketch(sketch);
    return s ? s->view : NULL_TAG;
}

tag_t SKET_ask_cs_of_sketch(tag_t sketch) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch);
    if (call.programmed()) return call.result<tag_t>();
    const Sketch* s = find_sketch(sketch);
    return s ? s->constraint_system : NULL_TAG;
}

// Only asks and adds nothing. An object in no sketch passes, and so does NULL_TAG, which
// add_member would refuse with SKET_ERR_BAD_INPUT.
int SKET_check_object(tag_t sketch, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, object);
    if (call.programmed()) return call.result<int>();
    if (!find_sketch(sketch)) return SKET_ERR_NOT_A_SKETCH;
    const tag_t owner = sketch_of(object);
    return owner == NULL_TAG || owner == sketch ? 0 : SKET_ERR_OTHER_SKETCH;
}

int SKET_add_new_curve(tag_t sketch, tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, curve);
    if (call.programmed()) return call.result<int>();
    // Shares add_member with SKETCH_assoc_point, so curves and points follow the same rules:
    // adding one again answers 0, and a null tag answers SKET_ERR_BAD_INPUT.
    return hx::sketch::add_member(sketch, curve);
}

int SKETCH_assoc_point(tag_t sketch, tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, point);
    if (call.programmed()) return call.result<int>();
    return hx::sketch::add_member(sketch, point);
}

int SKET_project_point_onto_sketch_plane(tag_t sketch, const double point[3], double projected[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, point, projected);
    if (call.programmed()) return call.result<int>();
    const Sketch* s = find_sketch(sketch);
    if (s == nullptr) return SKET_ERR_NOT_A_SKETCH;
    if (point == nullptr || projected == nullptr) return SKET_ERR_BAD_INPUT;
    double height = 0;
    // The signed distance from the plane along the unit normal. With origin (0, 0, 2), normal (0,
    // 0, 1) and point (3, 4, 7) it is 5, and the result is (3, 4, 2).
    for (int i = 0; i < 3; ++i) height += (point[i] - s->origin[i]) * s->normal[i];
    // A separate loop, because the height must be complete before the first coordinate is written.
    // That also lets `point` and `projected` be the same array.
    for (int i = 0; i < 3; ++i) projected[i] = point[i] - height * s->normal[i];
    return 0;
}

// A failure answers 0: no constraints.
const hx::AnswersOnFailure SKET_ask_con_of_geom_on_failure{"SKET_ask_con_of_geom", 0};

int SKET_ask_con_of_geom(tag_t geometry, tag_t** constraints) {
    hx::HostCall call(HX_CALL_SITE(__func__), geometry, constraints);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> found;
    for (const Constraint& c : store().constraints)
        if (c.on(geometry)) found.push_back(c.tag);
    // The array is optional: a caller that wants only the number passes null and has nothing to
    // free.
    if (constraints != nullptr) hx::copy_to_block(found, constraints);
    return static_cast<int>(found.size());
}

int SKET_remove_cons_of_types(tag_t curve, int type_count, const int* types, int confirm) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, type_count, types, confirm);
    if (call.programmed()) return call.result<int>();
    // A count of 0 is allowed even with a null array: the list of kinds is then empty and nothing
    // is removed.
    if (type_count < 0 || (type_count > 0 && types == nullptr)) return SKET_ERR_BAD_INPUT;
    const std::vector<int> kinds(types, types + type_count);
    auto kept = store().constraints;
    // Both conditions must hold. With kinds {1, 6}, a curve that has constraints of kinds 1 and 5
    // loses the first and keeps the second.
    const auto removed = std::remove_if(kept.begin(), kept.end(), [&](const Constraint& c) {
        return c.on(curve) && std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
    });
    // The list is replaced only if something matched, so a call that removes nothing leaves no
    // undo entry.
    if (removed != kept.end()) {
        kept.erase(removed, kept.end());
        set_constraints(std::move(kept));
    }
    // This answer means done, whether or not a constraint was removed. Callers must not take every
    // nonzero value for a failure.
    return -2;
}

// The sketch is only checked to exist; the constraints are matched by the curve, whatever their
// kind. `keep_points` goes no further than the recorded call.
int SKET_remove_cons_and_defining_points(tag_t sketch, tag_t curve, logical keep_points) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, curve, keep_points);
    if (call.programmed()) return call.result<int>();
    if (!find_sketch(sketch)) return SKET_ERR_NOT_A_SKETCH;
    auto kept = store().constraints;
    const auto removed = std::remove_if(kept.begin(), kept.end(), [&](const Constraint& c) { return c.on(curve); });
    if (removed != kept.end()) {
        kept.erase(removed, kept.end());
        set_constraints(std::move(kept));
    }
    return 0;
}

int SKET_add_remove_cs2_vertex(tag_t spline, int vertex, int remove) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), spline, vertex, remove);
}
logical SKET_is_cv_in_skt_developed_feat(tag_t curve) { return hx::recorded<logical>(HX_CALL_SITE(__func__), curve); }

// Length 30 passes and 31 fails; "rib_2" is valid and "2rib" is not. The null test has to stay
// first, since the tests after it read the string.
logical SKET_is_entity_name_valid(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<logical>();
    if (name == nullptr || *name == '\0' || std::strlen(name) > 30 || std::isdigit(static_cast<unsigned char>(*name)))
        return false;
    return std::all_of(name, name + std::strlen(name),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

tag_t SKET_ask_sketch_tag(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<tag_t>();
    // An empty name is refused up front because sketches declared without a name hold an empty one
    // and would match it.
    if (name == nullptr || *name == '\0') return NULL_TAG;
    for (const auto& [tag, sketch] : store().sketches)
        if (sketch.name == name) return tag;
    return NULL_TAG;
}

int SKET_init_attach_data(SKET_attach_data_s* data, tag_t placement, tag_t horizontal_reference,
                          const double horizontal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, placement, horizontal_reference, horizontal);
    if (call.programmed()) return call.result<int>();
    // Both pointers are tested before the record is written, so a failure leaves `data` as it was.
    // The two tags are copied without a check.
    if (data == nullptr || horizontal == nullptr) return SKET_ERR_BAD_INPUT;
    *data = SKET_attach_data_s{placement, horizontal_reference, {horizontal[0], horizontal[1], horizontal[2]}};
    return 0;
}

int SKET_deactivate_no_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Goes through activate, so ending the sketch can be undone; with no active sketch it changes
    // nothing and still answers 0.
    hx::sketch::activate(NULL_TAG);
    return 0;
}

int SKET_ask_all_dim_members(tag_t sketch, int* count, tag_t** dimensions) {
    hx::HostCall call(HX_CALL_SITE(__func__), sketch, count, dimensions);
    if (call.programmed()) return call.result<int>();
    // Passes the SKET_ERR_* code on unchanged, where ES_read_sketch_dim_members turns it into 1.
    return dimensions_of(sketch, count, dimensions);
}

int SKET_ask_asso_sket_frecs(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** sketches) {
    // Neutral outs first: a programmed answer writes the count after them.
    if (count) *count = 0;
    if (sketches) *sketches = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), master, count, sketches);
    // The store has no data on associated features, so there is no lookup to fall back on: the
    // outputs keep the neutral values set above unless a programmed answer writes them.
    return call.result<int>();
}
int SKET_UI_regen_sketch_dialog(int active) { return hx::recorded<int>(HX_CALL_SITE(__func__), active); }
int SKET_regen_list_dialog() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
logical SKET_UI_is_sketch_dialog_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical SKET_UI_is_list_dialog_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
