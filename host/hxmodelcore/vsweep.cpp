// The stand-in's variational sweeps: the data of each sweep kept by the tag
// of its parameters object, the sections shared with the undo log so that a
// removal can be taken back.
#include "hxmodelcore/vsweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_direction.h"
#include "hxmodel/rpo.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace Norvik {
// Keeps the data of variational sweeps in one map keyed by the tag of the parameters object, for
// which VSWEEP_parms declares no fields of its own. placed_sweep reads a sketch's placement into a
// Sweep, the parameters factory and make_sweep store it, and VSWEEP_create_feature moves it from
// loose parameters to those of the new feature. Sections are owned jointly by the sweep and the
// undo closures. evaluate_at writes interpolated values into the live sketch expressions, so it
// must first put back the default texts that an earlier evaluation replaced.
OM::ClassId VSWEEP_parmsClassId = 0;
}

namespace {

using Norvik::VSWEEP_section;

// Features and expressions are held as tags and looked up again when asked for, while sections are
// held as objects. placed_sweep fills the whole record or leaves it untouched.
struct Sweep {
    tag_t path = NULL_TAG;
    tag_t sketch_feature = NULL_TAG;
    tag_t plane_feature = NULL_TAG;
    tag_t axis_feature = NULL_TAG;
    // Position of the default section, taken from the plane's constraint record. evaluate_at
    // compares against its current value, so editing this expression moves the default position.
    tag_t default_exp = NULL_TAG;
    // Shared pointers, because the closure logged by remove_section keeps a removed section alive
    // and undo puts back the same object, not a copy.
    std::vector<std::shared_ptr<VSWEEP_section>> sections;
    // The sketch expressions' texts at the default position, while an
    // evaluation elsewhere has changed them.
    std::vector<std::pair<tag_t, std::string>> defaults;
    // True from the first expression edit of an evaluation until restore_defaults has run; the
    // texts in defaults mean something only while it is set.
    bool away = false;
};

struct State {
    std::map<tag_t, Sweep> sweeps;  // by the parameters object's tag
    // Positions passed to evaluate_at, added once the sweep is found; a call on parameters without
    // a sweep leaves no entry.
    std::vector<double> evaluations;
};

// A local static is built on first use, so code that runs during static initialization can already
// reach it.
State& vsweep_state() {
    static State s;
    return s;
}

const hx::StateRegistrar reset_vsweep{"variational sweeps", [] { vsweep_state() = {}; }};

std::uint64_t parms_size(void*) { return sizeof(Norvik::VSWEEP_parms); }
constexpr hx::feature::ParmsLayout kLayout{&Norvik::VSWEEP_parms::CreateCallback, &parms_size};
// Defined before the table because objects of one source file are initialized in order, and the
// table is built from these rows.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::VSWEEP_parms", &Norvik::VSWEEP_parmsClassId, nullptr, kLayout},
};
const hx::feature::ParmsClassTable table{rows};

// Null means that the parameters have no sweep, which callers must check. The pointer survives
// insertions of other sweeps, as map nodes do not move, but not the erasing of its own entry.
Sweep* sweep_of(const Norvik::VSWEEP_parms* parms) {
    auto it = vsweep_state().sweeps.find(OM_ask_object_tag(parms));
    return it == vsweep_state().sweeps.end() ? nullptr : &it->second;
}

double value_of(tag_t exp) {
    // Starts at 0, so a query that writes nothing yields 0 and not an undefined number.
    double v = 0;
    EXP_ask_value_of_exp(exp, &v);
    return v;
}

std::string text_of(tag_t exp) {
    char* text = EXP_ask_exp_str_of_exp(exp);
    // The text is copied before its block is freed; a null answer becomes an empty string.
    std::string out = text != nullptr ? text : "";
    SM_free(text);
    return out;
}

std::vector<tag_t> sketch_exps_of(tag_t sketch_feature) {
    int count = 0;
    tag_t* exps = nullptr;
    // The order the host gives is kept. It becomes the order of the default section's two lists
    // and of the edits in evaluate_at.
    FREC_ask_exps_of_frec(hx::feature::record(sketch_feature), &count, &exps);
    std::vector<tag_t> out(exps, exps + count);
    SM_free(exps);
    return out;
}

// The sketch expressions get their default texts back.
void restore_defaults(Sweep& s) {
    if (!s.away) return;
    // Texts are put back, not values, so an expression that held a formula gets the formula again.
    // One whose text already matches is not edited.
    for (const auto& [exp, text] : s.defaults)
        if (text_of(exp) != text) EXP_edit_exp(exp, text.c_str());
    s.away = false;
}

// The (position, value) points of each sketch expression over the sections
// that have a value for it, in position order: each expression is asked once.
std::map<tag_t, std::vector<std::pair<double, double>>> section_points(const Sweep& s) {
    std::map<tag_t, std::vector<std::pair<double, double>>> points;
    for (const auto& section : s.sections) {
        // The position is evaluated at each call, so the points follow later edits of a section's
        // position expression.
        const double at = value_of(section->position);
        // The two lists run in parallel and must have equal length. For the default section both
        // hold the sketch expressions, so its values are whatever the sketch holds now; call this
        // only after restore_defaults.
        for (std::size_t i = 0; i < section->sketch_exps.size(); ++i)
            points[section->sketch_exps[i]].emplace_back(at, value_of(section->section_exps[i]));
    }
    // Sections may be stored in any order along the path, but interpolated needs ascending
    // positions. Points at equal positions are ordered by value.
    for (auto& [exp, list] : points) std::sort(list.begin(), list.end());
    return points;
}

// The value at `position` on a polyline of points, held beyond its ends.
double interpolated(const std::vector<std::pair<double, double>>& points, double position) {
    if (position <= points.front().first) return points.front().second;
    if (position >= points.back().first) return points.back().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& [p0, v0] = points[i - 1];
        const auto& [p1, v1] = points[i];
        // The first segment whose end is not before the position is the one that holds it. When
        // its ends lie closer than 1e-12 the end value is taken, which avoids dividing by almost
        // nothing.
        if (position <= p1) return p1 - p0 < 1e-12 ? v1 : v0 + (v1 - v0) * (position - p0) / (p1 - p0);
    }
    return points.back().second;
}

std::vector<tag_t> profile_curves(const Sweep& s) {
    int count = 0;
    tag_t* members = nullptr;
    // The members belong to the sketch entity, so the feature's body is asked for first. Members
    // that are neither curve nor edge are dropped.
    SKET_ask_all_members(FREC_ask_body_eid(s.sketch_feature), &count, &members);
    std::vector<tag_t> curves;
    for (int i = 0; i < count; ++i)
        if (hx::entity::is_curve_or_edge(members[i])) curves.push_back(members[i]);
    SM_free(members);
    return curves;
}

std::shared_ptr<VSWEEP_section> default_section(const Sweep& s) {
    auto section = std::make_shared<VSWEEP_section>();
    section->position = s.default_exp;
    section->sketch_exps = sketch_exps_of(s.sketch_feature);
    // The section's own expressions are the sketch expressions themselves, so an edit of the
    // sketch changes the default section directly.
    section->section_exps = section->sketch_exps;
    return section;
}

// The sweep of a sketch placed on its datums, from the placement the host
// keeps; false when the sketch is not placed on a datum plane on a path.
bool placed_sweep(tag_t sketch_feature, Sweep* out) {
    Norvik::FEATURE_RECORD* sketch = hx::feature::record(sketch_feature);
    Norvik::FEATURE_RECORD* plane = FREF_ask_frec_of_fref(RPO_ask_link_face_of_frec(sketch, 0));
    int count = 0;
    Norvik::FEATURE_RECORD** axes = nullptr;
    EREF_ask_frecs_of_eref(RPO_ask_orientation_ref_of_frec(sketch), &count, &axes);
    // The first axis record is read before its array is freed, and an empty array leaves the axis
    // null.
    Norvik::FEATURE_RECORD* axis = count > 0 ? axes[0] : nullptr;
    SM_free(axes);
    CONSTR_MNGMT_data_t record{};
    // The order of the tests matters: the plane is known to be there before its parameters are
    // asked for, and the curve is read only after the query answered 0.
    if (plane == nullptr || axis == nullptr ||
        DATUM_CONSTR_get_constraint_data_ui(FREC_ask_parms_of_frec(plane), &record) != 0 || record.curve == NULL_TAG)
        return false;
    out->path = record.curve;
    out->sketch_feature = sketch_feature;
    out->plane_feature = plane->Tag();
    out->axis_feature = axis->Tag();
    out->default_exp = record.created_exp;
    // Set last, because default_section reads the sketch feature and the position expression from
    // the record being filled. This also makes the default section index 0.
    out->sections = {default_section(*out)};
    return true;
}

}  // namespace

namespace Norvik {

void VSWEEP_section::ask_position_exp(EXP_expression** out) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_section::ask_position_exp"), position);
    if (out != nullptr) *out = EXP_ask_object_of_exp(position);
}

int VSWEEP_section::ask_expressions(int* count, tag_t** sketch, tag_t** own) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_section::ask_expressions"), position);
    // Tested before anything is written, so an answer of 1 leaves the caller's variables alone.
    if (count == nullptr || sketch == nullptr || own == nullptr) return 1;
    *count = hx::copy_to_block(sketch_exps, sketch);
    hx::copy_to_block(section_exps, own);
    return 0;
}

VSWEEP_section* VSWEEP_sectionFactory::Create(const tag_t* sketch, const tag_t* own, int count,
                                              EXP_expression* position) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_sectionFactory::Create"), count, position);
    // A count of 0 with null arrays is accepted and gives a section without values of its own;
    // such a section adds no points to the interpolation.
    if (position == nullptr || count < 0 || (count > 0 && (sketch == nullptr || own == nullptr))) return nullptr;
    // Held until returned: a failure of the expression query frees it.
    auto section = std::make_unique<VSWEEP_section>();
    section->position = EXP_ask_exp_of_object(position);
    section->sketch_exps.assign(sketch, sketch + count);
    section->section_exps.assign(own, own + count);
    // From here the caller owns the section, until add_section takes it.
    return section.release();
}

OM::Object* VSWEEP_parms::CreateCallback(void* memory, int memoryType, void* context) {
    // Builds the object in memory the caller provides; null memory gives null, and nothing is
    // allocated here.
    return memory ? new (memory) VSWEEP_parms(memoryType, context) : nullptr;
}

void VSWEEP_parms::cascade_destroy() {
    // Erased while the object can still be asked for its tag, before the base class takes its own
    // parts down. The sections go too, unless an undo closure still holds them.
    vsweep_state().sweeps.erase(OM_ask_object_tag(this));
    FEATURE_PARMS::cascade_destroy();
}

tag_t VSWEEP_parms::ask_path() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_path"), OM_ask_object_tag(this));
    const Sweep* s = sweep_of(this);
    return s ? s->path : NULL_TAG;
}

void VSWEEP_parms::add_section(VSWEEP_section* section, int flag) {
    // The section is the host's from the call on, also when the call fails.
    std::shared_ptr<VSWEEP_section> taken(section);
    // Made after the shared pointer, so the section is freed even if this line throws.
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::add_section"), section, flag);
    Sweep* s = sweep_of(this);
    // On this return the section is deleted with its holder, so the caller must not use it
    // afterwards. A section already owned by a sweep must not be passed, as every call starts a
    // separate owner.
    if (s == nullptr || section == nullptr) return;
    const tag_t key = OM_ask_object_tag(this);
    s->sections.push_back(std::move(taken));
    // The closure keeps the tag and not the Sweep pointer, because the sweep may be gone when undo
    // runs; then nothing happens. Taking off the last section is right because undo runs
    // backwards, so later changes to the list have already been taken back.
    hx::undo::log_change("variational sweep section added", [key] {
        if (auto it = vsweep_state().sweeps.find(key); it != vsweep_state().sweeps.end()) it->second.sections.pop_back();
    });
}

void VSWEEP_parms::remove_section(int position) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::remove_section"), position);
    Sweep* s = sweep_of(this);
    // Index 0, the default section, is accepted like the others. Later sections move down by one,
    // so an index kept by the caller no longer names the same section.
    if (s == nullptr || position < 0 || position >= static_cast<int>(s->sections.size())) return;
    const tag_t key = OM_ask_object_tag(this);
    std::shared_ptr<VSWEEP_section> removed = s->sections[static_cast<std::size_t>(position)];
    s->sections.erase(s->sections.begin() + position);
    hx::journal().add_event("vsweep.section_removed", std::to_string(position));
    // Holding the shared pointer keeps the section alive after the erase. The stored index fits
    // again once later list changes have been undone, and the section returns to its old place.
    hx::undo::log_change("variational sweep section removed", [key, position, removed] {
        if (auto it = vsweep_state().sweeps.find(key); it != vsweep_state().sweeps.end())
            it->second.sections.insert(it->second.sections.begin() + position, removed);
    });
}

tag_t* VSWEEP_parms::evaluate_at(double position, tag_t** curves, int* count, bool moved, bool second) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::evaluate_at"), position, moved, second);
    // Outputs are cleared first, so a caller that ignores the null answer still sees no curves and
    // a count of 0.
    if (curves != nullptr) *curves = nullptr;
    if (count != nullptr) *count = 0;
    Sweep* s = sweep_of(this);
    if (s == nullptr) return nullptr;
    vsweep_state().evaluations.push_back(position);
    // Must come before the points are gathered, since the default section reads its values from
    // the sketch. With 5 at 20 percent and 9 at 60, evaluating at 30 leaves 6 in the sketch;
    // without the restore the next evaluation would take 6 as the default value.
    restore_defaults(*s);
    const std::vector<tag_t> sketch_exps = sketch_exps_of(s->sketch_feature);
    // At the default position, within 1e-9, the restored texts already are the answer and nothing
    // is edited.
    if (std::fabs(position - value_of(s->default_exp)) > 1e-9) {
        const auto points = section_points(*s);
        std::vector<std::pair<tag_t, double>> values;
        // Expressions that no section covers keep their default, and the test for an empty list
        // guards interpolated, which reads the first and last point.
        for (tag_t exp : sketch_exps)
            if (auto it = points.find(exp); it != points.end() && !it->second.empty())
                values.emplace_back(exp, interpolated(it->second, position));
        s->defaults.clear();
        // All texts are saved before the first edit, including those of expressions that get no
        // new value, so that restore_defaults has the complete set.
        for (tag_t exp : sketch_exps) s->defaults.emplace_back(exp, text_of(exp));
        for (const auto& [exp, v] : values) {
            // An expression that already has the value keeps its text, so a formula is not
            // replaced by an equal number. The value is read again here, after the edits made
            // earlier in this loop.
            if (std::fabs(v - value_of(exp)) <= 1e-9) continue;
            char text[40] = "";
            EXP_format_value(v, text);
            EXP_edit_exp(exp, text);
            s->away = true;
        }
    }
    tag_t* out = nullptr;
    // Asked for after the edits, so the curves are those of the sketch with the new values.
    const int n = hx::copy_to_block(profile_curves(*s), &out);
    // The same block goes out both ways, as *curves and as the result, and must be freed once.
    if (curves != nullptr) *curves = out;
    if (count != nullptr) *count = n;
    return out;
}

FEATURE_RECORD* VSWEEP_parms::ask_section_sketch() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_section_sketch"), OM_ask_object_tag(this));
    const Sweep* s = sweep_of(this);
    return s ? hx::feature::record(s->sketch_feature) : nullptr;
}

// Edits no expression: the default texts come back through the next evaluate_at.
void VSWEEP_parms::reset_evaluation() { hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::reset_evaluation"), OM_ask_object_tag(this)); }

void VSWEEP_parms::ask_sections(VSWEEP_section*** sections, int* count) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_sections"), sections, count);
    std::vector<VSWEEP_section*> all;
    if (const Sweep* s = sweep_of(this))
        for (const auto& section : s->sections) all.push_back(section.get());
    const int n = hx::copy_to_block(all, sections);
    if (count != nullptr) *count = n;
}

EXP_expression* VSWEEP_parms::ask_default_exp() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_default_exp"), OM_ask_object_tag(this));
    const Sweep* s = sweep_of(this);
    return s ? EXP_ask_object_of_exp(s->default_exp) : nullptr;
}

FEATURE_RECORD* VSWEEP_parms::ask_plane_feature() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_plane_feature"), OM_ask_object_tag(this));
    const Sweep* s = sweep_of(this);
    return s ? hx::feature::record(s->plane_feature) : nullptr;
}

FEATURE_RECORD* VSWEEP_parms::ask_axis_feature() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_axis_feature"), OM_ask_object_tag(this));
    const Sweep* s = sweep_of(this);
    return s ? hx::feature::record(s->axis_feature) : nullptr;
}

int VSWEEP_parms::update_parms(int first, int second, int third) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::update_parms"), first, second, third);
    // Leaves the sweep data as it is; the answer is the programmed result, or 0 when there is
    // none.
    return call.programmed() ? call.result<int>() : 0;
}

VSWEEP_section* VSWEEP_parms::ask_section_of_exp(EXP_expression* position) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::ask_section_of_exp"), position);
    const Sweep* s = sweep_of(this);
    const tag_t exp = EXP_ask_exp_of_object(position);
    if (s == nullptr || exp == NULL_TAG) return nullptr;
    // Compares expression tags, not values, so two sections at the same percent are still told
    // apart. If two share one expression, the earlier one is found.
    for (const auto& section : s->sections)
        if (section->position == exp) return section.get();
    return nullptr;
}

void VSWEEP_parms::preview() {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parms::preview"), OM_ask_object_tag(this));
    hx::journal().add_event("vsweep.preview", std::to_string(OM_ask_object_tag(this)));
}

VSWEEP_parms* VSWEEP_parmsFactory::Create(FEATURE_RECORD* section_sketch) {
    hx::HostCall call(HX_CALL_SITE("Norvik::VSWEEP_parmsFactory::Create"), section_sketch);
    if (call.programmed() || hx::feature::live(section_sketch) == nullptr) return nullptr;
    Sweep sweep;
    // The placement is read before any object is created, so a sketch that is not on a path leaves
    // nothing behind.
    if (!placed_sweep(section_sketch->Tag(), &sweep)) return nullptr;
    auto* parms = static_cast<VSWEEP_parms*>(OM::ObjectFactory::CreateObject(VSWEEP_parmsClassId, 0, nullptr));
    vsweep_state().sweeps[OM_ask_object_tag(parms)] = std::move(sweep);
    return parms;
}

}  // namespace Norvik

// The new feature's own parameters object takes the data over; the one handed
// in is the host's from then on, and goes.
Norvik::FEATURE_RECORD* VSWEEP_create_feature(Norvik::VSWEEP_parms* parms, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, error);
    if (error != nullptr) *error = 0;
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return nullptr;
    }
    // The pointer is checked before sweep_of uses it to ask for a tag.
    Sweep* s = parms != nullptr && OM_valid_pointer(parms) ? sweep_of(parms) : nullptr;
    // Parameters with an owner already belong to something else and are refused, since they are
    // deleted further down.
    if (s == nullptr || OM_ask_subobject_owner(parms) != nullptr) {
        if (error != nullptr) *error = VSWEEP_ERR_BAD_PARMS;
        return nullptr;
    }
    const tag_t sketch_body = FREC_ask_body_eid(s->sketch_feature);
    const tag_t part = hx::feature::part_of(hx::feature::record(s->sketch_feature));
    const tag_t feature = hx::feature::create_feature(part, {Norvik::VSWEEP_parmsClassId, "VARIATIONAL_SWEEP",
                                                             {sketch_body}});
    // On this failure the parameters and their sweep are still in place and remain the caller's.
    if (feature == NULL_TAG) {
        if (error != nullptr) *error = VSWEEP_ERR_BAD_PARMS;
        return nullptr;
    }
    // Moved out before the delete, because cascade_destroy erases the entry that s points to. The
    // section objects themselves stay where they are, so pointers from ask_sections remain good.
    Sweep moved = std::move(*s);
    OM_delete_object(parms);
    vsweep_state().sweeps[OM_ask_object_tag(hx::feature::parms_of(feature))] = std::move(moved);
    return hx::feature::record(feature);
}

namespace hx::vsweep {

tag_t make_sweep(tag_t feature, tag_t path, double percent, tag_t sketch) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // The class is checked before the cast, and a feature that already has a sweep is refused, so
    // existing sections are not overwritten.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::VSWEEP_parmsClassId) || !hx::sketch::is_sketch(sketch) ||
        !hx::entity::is_curve_or_edge(path) || sweep_of(static_cast<Norvik::VSWEEP_parms*>(parms)) != nullptr)
        return NULL_TAG;
    const tag_t part = hx::feature::part_of(hx::feature::record(feature));
    const double origin[3] = {0, 0, 0}, x_axis[3] = {1, 0, 0}, y_axis[3] = {0, 1, 0};
    const tag_t plane_datum = DPLANE_create_doubles(part, 1, origin, x_axis, y_axis);
    const tag_t axis_datum = DAXIS_create_doubles(part, 1, origin, x_axis);
    CONSTR_MNGMT_data_t plane_record{}, axis_record{};
    for (auto* r : {&plane_record, &axis_record}) {
        CONSTR_MNGMT_init_data(r);
        r->kind = 1, r->mode = 1, r->curve = path, r->percentage = percent;
        // The percentage is given as a number and as text; 37.5 becomes "37.5".
        std::snprintf(r->exp_text, sizeof r->exp_text, "%g", percent);
    }
    plane_record.solution = 1;
    axis_record.solution = 3;
    Norvik::FEATURE_RECORD* plane = DATUM_CONSTR_plane_create_feature(&plane_record, plane_datum);
    if (plane == nullptr) return NULL_TAG;
    // The axis reuses the expression made with the plane, so the plane feature has to come first.
    // One edit of that expression then concerns both datums.
    axis_record.created_exp = plane_record.created_exp;
    Norvik::FEATURE_RECORD* axis = DATUM_CONSTR_axis_create_feature(&axis_record, axis_datum);
    if (axis == nullptr) return NULL_TAG;
    const tag_t sketch_feature = hx::feature::create_feature(part, {Norvik::SKETCH_PARMSClassId, "SKETCH", {sketch}});
    hx::rpo::set_expressions(plane->Tag(), {{plane_record.created_exp, "Position"}});
    hx::rpo::set_expressions(axis->Tag(), {{plane_record.created_exp, "Position"}});
    int count = 0;
    tag_t* dimensions = nullptr;
    SKET_ask_all_dim_members(sketch, &count, &dimensions);
    std::vector<hx::rpo::LabelledExp> sketch_exps;
    // Dimensions without an expression are left out, so the sections hold no null tags for them.
    for (int i = 0; i < count; ++i)
        if (const tag_t exp = SKET_ask_exp_of_dim(dimensions[i]); exp != NULL_TAG) sketch_exps.push_back({exp, "Dimension"});
    SM_free(dimensions);
    // Must precede placed_sweep, which builds the default section from the expressions recorded on
    // the sketch feature.
    hx::rpo::set_expressions(sketch_feature, sketch_exps);
    // placed_sweep finds the plane through this face reference and the axis through this
    // orientation reference, so the placement is set before it is called.
    hx::rpo::set_placement(sketch_feature, hx::feature::datum_face_reference(plane_datum, plane->Tag()),
                           EREF_ask_eref_of_daxis(axis_datum));
    Sweep sweep;
    if (!placed_sweep(sketch_feature, &sweep)) return NULL_TAG;
    vsweep_state().sweeps[OM_ask_object_tag(parms)] = std::move(sweep);
    return plane_record.created_exp;
}

int section_count(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    auto it = vsweep_state().sweeps.find(OM_ask_object_tag(parms));
    return it == vsweep_state().sweeps.end() ? 0 : static_cast<int>(it->second.sections.size());
}

// The reference is to the live list: it grows with later evaluations and is emptied by a state
// reset.
const std::vector<double>& evaluations() { return vsweep_state().evaluations; }

}  // namespace hx::vsweep
