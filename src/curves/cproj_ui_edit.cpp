// Project Curve editing: an older projected-curve feature read into the
// dialog's record, the inputs the user swaps while the dialog runs, and the
// apply that gives the feature a new parameters object built from the
// dialog, with its lookup table following the swapped inputs.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "curves/cproj_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_direction.h"
#include "hxcore/object_class.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxpartdoc/update.h"

namespace brevel::curves::cproj {
namespace {

using Parms = Norvik::CPROJ_feature_parms;
// On the curve step record_replacements notes swaps of these types alone. keeps_curve is wider and
// also accepts points, sketch curves, features, faces and edges.
constexpr int kCurveTypes[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
constexpr int kSketchCurveType = 134;

// Compares the exact class, so an object of a class derived from cls does not match; null gives
// false.
bool is_class(Norvik::FEATURE_PARMS* parms, Norvik::OM::ClassId cls) { return parms && parms->ClassId() == cls; }

// The result is -1 when the query fails, and subtype is then left untouched, so callers set it
// beforehand.
int entity_type(tag_t object, int* subtype = nullptr) {
    int type = 0, sub = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &sub) != 0) return -1;
    if (subtype) *subtype = sub;
    return type;
}

// Takes over the block: it is copied and freed here, so the caller must not use it afterwards. A
// null block gives an empty vector whatever n says.
std::vector<tag_t> block_to_vector(int n, tag_t* block) {
    std::vector<tag_t> out(block, block + (block ? n : 0));
    SM_free(block);
    return out;
}

std::vector<tag_t> targets_of(Norvik::FEATURE_PARMS* parms) {
    int n = 0;
    tag_t* targets = nullptr;
    // A failed query reads as no targets. Setting n to 0 instead of returning keeps a single path
    // on which the block is freed.
    if (CPROJ_ask_face_parents(parms, &n, &targets) != 0) n = 0;
    return block_to_vector(n, targets);
}

// Takes `object` out of `list` (and out of `partner`) when it is there, then
// appends it, while the list has room.
void note(std::vector<tag_t>& list, std::vector<tag_t>& partner, std::size_t room, tag_t object) {
    // The room is twice the feature's count, so three curves allow six notes per list, and a
    // freshly reset set has room 0 and takes nothing. The test comes first, so a full list changes
    // neither itself nor its partner.
    if (list.size() >= room) return;
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
    // Leaving the partner list lets repeated swaps of one input collapse. Swapping A for B gives
    // removed {A} and added {B}; swapping B for C then gives removed {A, B} and added {C}, so
    // swapped sends A straight to C.
    partner.erase(std::remove(partner.begin(), partner.end(), object), partner.end());
    list.push_back(object);
}

bool recordable_curve(tag_t object) {
    const int type = entity_type(object);
    return std::find(std::begin(kCurveTypes), std::end(kCurveTypes), type) != std::end(kCurveTypes);
}

// The new object's direction-method attributes from the record.
int write_method(Norvik::FEATURE_PARMS* parms, CPROJ_UI_data_t& d) {
    int code = 0;
    // The first error is kept while the later writes still run. That does no harm, because
    // apply_edit deletes the new object on an error instead of attaching it.
    auto keep = [&code](int c) {
        if (code == 0) code = c;
    };
    // The class decides what is written, and it was itself chosen from d.direction_method. The
    // class for kNormals matches no branch: it has no extra attributes here and the result is 0.
    const Norvik::OM::ClassId cls = parms->ClassId();
    if (cls == Norvik::CPROJ_point_feature_parmsClassId) {
        keep(OM_set_tag(parms, Norvik::CPROJ_point_feature_parms::proj_pntAttId, d.reference));
        if (d.reference != NULL_TAG) DSS_HILT_unhighlight_object(d.reference);
    } else if (cls == Norvik::CPROJ_line_feature_parmsClassId) {
        keep(OM_set_tag(parms, Norvik::CPROJ_line_feature_parms::proj_lineAttId, d.reference));
        if (d.reference != NULL_TAG) DSS_HILT_unhighlight_object(d.reference);
    } else if (cls == Norvik::CPROJ_vector_feature_parmsClassId) {
        keep(OM_set_tag(parms, Norvik::CPROJ_vector_feature_parms::proj_vectorAttId, d.projection_direction));
        keep(OM_set_reals(parms, Norvik::CPROJ_vector_feature_parms::proj_vecAttId, 3, d.projection_vector));
    } else if (cls == Norvik::CPROJ_angvec_feature_parmsClassId) {
        // The angle is not written here. set_angle does that later, because it changes an
        // expression outside the new object.
        keep(OM_set_tag(parms, Norvik::CPROJ_angvec_feature_parms::proj_vectorAttId, d.projection_direction));
        keep(OM_set_reals(parms, Norvik::CPROJ_angvec_feature_parms::proj_vecAttId, 3, d.projection_vector));
    } else if (cls == Norvik::CPROJ_arclen_feature_parmsClassId) {
        using A = Norvik::CPROJ_arclen_feature_parms;
        keep(OM_set_tag(parms, A::proj_vectorAttId, d.projection_direction));
        keep(OM_set_reals(parms, A::proj_vecAttId, 3, d.projection_vector));
        keep(OM_set_tag(parms, A::x_vectorAttId, d.x_direction));
        keep(OM_set_reals(parms, A::xvecAttId, 3, d.x_vector));
        keep(OM_set_int(parms, A::arcl_optAttId, d.arclength_option));
        keep(OM_set_tag(parms, A::proj_pntAttId, d.reference));
        if (d.reference != NULL_TAG) DSS_HILT_unhighlight_object(d.reference);
    }
    return code;
}

// The settings every direction method keeps.
int write_common(Norvik::FEATURE_PARMS* parms, const CPROJ_UI_data_t& d) {
    if (const int c = OM_set_int(parms, Parms::join_typeAttId, d.join_method); c != 0) return c;
    // The stored value is the dialog's times factor[0], and read_feature multiplies by factor[1]
    // on the way in. The two belong together: changing one alone would alter the tolerance with
    // each edit.
    if (const int c = OM_set_real(parms, Parms::tolAttId, d.tolerance[0] * pxsfac.factor[0]); c != 0) return c;
    // The directions value is written straight into the object: log it for
    // undo first, as the attribute calls do for theirs.
    if ((OM_ask_object_flags(parms) & OM_FLAG_LOGGED) == 0) OM__log(parms);
    static_cast<Parms*>(parms)->directions = d.directions;
    if (const int c = OM_set_int(parms, Parms::out_quintic_typeAttId, d.curve_fit); c != 0) return c;
    // Degree and segments are stored for the Advanced fit alone; for the other fits read_feature
    // takes them from the preferences.
    if (d.curve_fit == kAdvanced) return bc_rebuild_set_parm(parms, d.max_degree, d.max_segments);
    return 0;
}

bool keeps_curve(tag_t object) {
    int subtype = 0;
    const int type = entity_type(object, &subtype);
    if (type == ENTITY_TYPE_POINT || recordable_curve(object) || type == kSketchCurveType || type == ENTITY_TYPE_FEATURE)
        return true;
    // A solid entity is accepted just as a face or an edge, so a whole body is not kept as an
    // input.
    return type == ENTITY_TYPE_SOLID && (subtype == ENTITY_SUBTYPE_FACE || subtype == ENTITY_SUBTYPE_EDGE);
}

int write_inputs(Norvik::FEATURE_PARMS* parms, const CPROJ_UI_data_t& d) {
    // The section stands for all its curves, so no curve list is written beside it. Without a
    // section, objects that keeps_curve refuses are left out and no error is given.
    if (d.section != NULL_TAG) return OM_set_tag(parms, Parms::sectionAttId, d.section);
    std::vector<tag_t> curves;
    for (int i = 0; i < d.curve_count; ++i)
        if (keeps_curve(d.curves[i])) curves.push_back(d.curves[i]);
    return OM_replace_tag_elems(parms, Parms::curvesAttId, static_cast<int>(curves.size()), curves.data());
}

// The record's targets, then the old ones without a kernel entity (planes
// and the like no step shows): they stay targets.
int write_targets(Norvik::FEATURE_PARMS* parms, Norvik::FEATURE_PARMS* old, const CPROJ_UI_data_t& d) {
    std::vector<tag_t> targets;
    // The record holds entity tags here while the parameters store object tags, hence the
    // conversion, which also lets the search below compare like with like. With a face collector
    // Inputs leaves d.face_count at 0, so this loop adds nothing.
    for (int i = 0; i < d.face_count; ++i)
        if (d.faces[i] != NULL_TAG) targets.push_back(CPROJ_entity_ask_om_tag(d.faces[i]));
    for (tag_t target : targets_of(old)) {
        if (std::find(targets.begin(), targets.end(), target) != targets.end()) continue;
        tag_t kernel = NULL_TAG, entity = NULL_TAG;
        // An old target that has a kernel entity is not carried over: the face step can show it,
        // so the current selection speaks for it. A target whose query fails is left out too.
        if (INTSEC_om_tag_ask_keldtag_and_qjeid(target, &kernel, &entity) == 0 && kernel == NULL_TAG)
            targets.push_back(target);
    }
    if (const int c = OM_replace_tag_elems(parms, Parms::facesAttId, static_cast<int>(targets.size()), targets.data());
        c != 0)
        return c;
    if (d.face_collector != NULL_TAG) return OM_set_tag(parms, Parms::face_collectorAttId, d.face_collector);
    return 0;
}

// The partner of `object` when it was swapped out, else the object itself.
tag_t swapped(tag_t object, const std::vector<tag_t>& removed, const std::vector<tag_t>& added) {
    // Pairs go by index, and a removal without an addition has no partner. With two removed and
    // one added, the first removed tag maps to the added one and the second is returned unchanged.
    const std::size_t pairs = std::min(removed.size(), added.size());
    for (std::size_t k = 0; k < pairs; ++k)
        if (removed[k] == object) return added[k];
    return object;
}

// A copy of the old lookup table with the swapped inputs and targets.
int write_lookup_table(Norvik::FEATURE_PARMS* parms, Norvik::FEATURE_PARMS* old) {
    const Replacements& r = replacements();
    // The faces were noted as the selection delivered them, while the table is matched by object
    // tag, so both lists are converted once here. Curves are compared as noted.
    std::vector<tag_t> removed_faces, added_faces;
    for (tag_t f : r.removed_faces) removed_faces.push_back(CPROJ_entity_ask_om_tag(f));
    for (tag_t f : r.added_faces) added_faces.push_back(CPROJ_entity_ask_om_tag(f));
    auto* old_parms = static_cast<Parms*>(old);
    const auto* old_table = static_cast<const tag_t*>(old_parms->lookup_table.elements);
    // The tags are copied first; a null element block counts as an empty table.
    const std::vector<tag_t> entries(old_table, old_table + (old_table ? old_parms->lookup_table.length : 0));
    std::vector<tag_t> made;
    // Entries not yet in the table are the caller's: none is left behind.
    brevel::ScopeExit drop_unused([&made] {
        for (tag_t t : made)
            if (void* o = TAG_ask_pointer_of_tag(t)) OM_delete_object(static_cast<Norvik::OM::Object*>(o));
    });
    using L = Norvik::CPROJ_lookup_table;
    for (tag_t t : entries) {
        auto* entry = static_cast<L*>(TAG_ask_pointer_of_tag(t));
        // An entry whose tag leads to no object, or to one of another class, is skipped, so the
        // new table can be shorter than the old one.
        if (entry != nullptr && !OM_check_ptr_class(entry, Norvik::CPROJ_lookup_tableClassId)) entry = nullptr;
        if (entry == nullptr) continue;
        Norvik::OM::Object* copy = CM_create_object(Norvik::CPROJ_lookup_tableClassId);
        if (copy == nullptr) return FREC_ERR_NO_MEMORY;
        // The copy is noted before anything is written to it, so the guard deletes it along with
        // the earlier ones when a later write fails.
        made.push_back(OM_ask_object_tag(copy));
        if (MACH__checking_level > 0 && !OM_check_ptr_class(copy, Norvik::CPROJ_lookup_tableClassId))
            ERROR_assertion_failed("cproj_ui", 5049, "OM_check_ptr_class(lookup_table)");
        const auto* outputs = static_cast<const tag_t*>(entry->output_curves.elements);
        const std::vector<tag_t> output_curves(outputs, outputs + (outputs ? entry->output_curves.length : 0));
        // The input and the face are mapped while the output curves are carried over unchanged.
        // After A is swapped for B, the curves once made from A are listed under B.
        int code = OM_set_tag(copy, L::input_curveAttId, swapped(entry->input_curve, r.removed_curves, r.added_curves));
        if (code == 0) code = OM_set_tag(copy, L::faceAttId, swapped(entry->face, removed_faces, added_faces));
        if (code == 0)
            code = OM_replace_tag_elems(copy, L::output_curvesAttId, static_cast<int>(output_curves.size()),
                                        output_curves.data());
        if (code != 0) return code;
    }
    const int code = OM_replace_tag_elems(parms, Parms::lookup_tableAttId, static_cast<int>(made.size()), made.data());
    if (code == 0) made.clear();  // the table holds them now
    return code;
}

// What becomes of the angle expression, decided before anything changes.
struct AngleStep {
    enum Kind { kNone, kKeep, kCreate, kDrop } kind = kNone;
    tag_t expression = NULL_TAG;  // the old object's, or the one made
    char* old_text = nullptr;     // the kept expression's text before the edit
    // Freed with the step at the end of apply_edit, since undo_angle may need the text right up to
    // the moment the feature takes the new object.
    ~AngleStep() { SM_free(old_text); }
};

// The old and the new class decide together. Going from kAngleToVector to kAlongVector gives
// kDrop, the reverse gives kCreate, and staying with the angle gives kKeep, so the same expression
// lives on.
AngleStep::Kind angle_kind(Norvik::FEATURE_PARMS* parms, Norvik::FEATURE_PARMS* old) {
    const bool now = is_class(parms, Norvik::CPROJ_angvec_feature_parmsClassId);
    const bool before = is_class(old, Norvik::CPROJ_angvec_feature_parmsClassId);
    if (now) return before ? AngleStep::kKeep : AngleStep::kCreate;
    return before ? AngleStep::kDrop : AngleStep::kNone;
}

// Edits or makes the angle expression for the new object: the last fallible
// step before the feature changes.
int set_angle(AngleStep& step, Norvik::FEATURE_PARMS* parms, Norvik::FEATURE_PARMS* old, CPROJ_UI_data_t& d) {
    using AV = Norvik::CPROJ_angvec_feature_parms;
    if (step.kind == AngleStep::kKeep) {
        if (const int c = OM_ask_tag(old, AV::angle_expAttId, &step.expression); c != 0) return c;
        // The old text is saved before the edit, because undo_angle has nothing else to restore it
        // from. An empty dialog text means no change and is filled with the old one.
        step.old_text = EXP_ask_exp_str_of_exp(step.expression);
        if (d.angle_text[0] == '\0' && step.old_text)
            std::snprintf(d.angle_text, sizeof d.angle_text, "%s", step.old_text);
        if (const int c = EXP_edit_exp(step.expression, d.angle_text); c != 0) return c;
    } else if (step.kind == AngleStep::kCreate) {
        EXP_format_value(d.angle, d.angle_text);
        // The tag goes straight into the step, so undo_angle can delete the expression if a later
        // call fails.
        if (const int c = EXP_create_sys_exp_with_units(
                CONTEXT_ask_work_part(), d.angle_text, UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_ANGLE),
                &step.expression);
            c != 0)
            return c;
    } else {
        return 0;
    }
    // After kKeep the old and the new object name the same expression until the old object is
    // deleted.
    return OM_set_tag(parms, AV::angle_expAttId, step.expression);
}

// Takes the angle step back when the feature could not take the new object.
void undo_angle(const AngleStep& step) {
    // Both tests look at what set_angle really got done: if it failed early, the expression or the
    // old text is still null and there is nothing to take back.
    if (step.kind == AngleStep::kCreate && step.expression != NULL_TAG) EXP_delete_exp(step.expression);
    if (step.kind == AngleStep::kKeep && step.old_text) EXP_edit_exp(step.expression, step.old_text);
}

// The old angle expression once the feature has left it: deleted unless
// another object refers to it.
void drop_angle(Norvik::FEATURE_PARMS* old) {
    using AV = Norvik::CPROJ_angvec_feature_parms;
    tag_t expression = NULL_TAG;
    if (OM_ask_tag(old, AV::angle_expAttId, &expression) != 0 || expression == NULL_TAG) return;
    // The old object lets go first; otherwise its own reference would turn up in the query below
    // and keep the expression alive.
    OM_set_tag(old, AV::angle_expAttId, NULL_TAG);
    int n = 0;
    tag_t* referencing = nullptr;
    // When the query fails, one reference is assumed, so in doubt the expression is kept and not
    // deleted.
    if (OM_ask_referencing_top_objects(expression, Norvik::OM::ObjectClassId, &n, &referencing) != 0) n = 1;
    SM_free(referencing);
    if (n == 0) EXP_delete_exp(expression);
}

// The fallible part of an edit apply: the new object fully built, nothing
// else changed yet. 0, or the first error.
int build_parms(Norvik::FEATURE_PARMS* parms, Norvik::FEATURE_PARMS* old, CPROJ_UI_data_t& d) {
    if (const int c = write_method(parms, d); c != 0) return c;
    if (const int c = write_common(parms, d); c != 0) return c;
    // An edit that keeps the class also keeps the feature's algorithm version; a changed direction
    // method takes the latest. The version is set again after a failed read, since that call may
    // have written to it.
    int version = CPROJ_latest_version();
    if (old->ClassId() == parms->ClassId() && OM_ask_int(old, Parms::algorithm_versionAttId, &version) != 0)
        version = CPROJ_latest_version();
    if (const int c = OM_set_int(parms, Parms::algorithm_versionAttId, version); c != 0) return c;
    if (const int c = write_inputs(parms, d); c != 0) return c;
    if (const int c = write_targets(parms, old, d); c != 0) return c;
    return write_lookup_table(parms, old);
}

void read_vector(tag_t direction, const double* stored, double vector[3]) {
    // The direction object is asked first; the three stored numbers serve when there is none or
    // when it cannot answer.
    if (direction == NULL_TAG || DIRR_ask_direction(direction, vector) != 0) std::copy(stored, stored + 3, vector);
}

// The feature's parameters into the record.
void read_feature(Norvik::FEATURE_PARMS* parms, CPROJ_UI_data_t& d) {
    auto* p = static_cast<Parms*>(parms);
    d.tolerance[0] = p->tol * pxsfac.factor[1];
    d.tolerance[1] = srfc1.angle_tolerance;
    d.join_method = p->join_type;
    d.curve_fit = p->out_quintic_type;
    // Any stored value other than 2 is read as 1, so a stored 0 shows as Single.
    d.directions = p->directions == 2 ? 2 : 1;
    // The empty branch keeps the degree and segments the call has just filled in. For the other
    // fits, or when the call fails, the preferences supply both.
    if (d.curve_fit == kAdvanced && bc_rebuild_ask_parm(parms, &d.max_degree, &d.max_segments) == 0) {
    } else {
        d.max_degree = modl_prefs_rebuild_ask_max_degree();
        d.max_segments = modl_prefs_rebuild_ask_max_segments();
    }
    const Norvik::OM::ClassId cls = parms->ClassId();
    // Stands for any class without a branch below.
    d.direction_method = kNormals;
    if (cls == Norvik::CPROJ_point_feature_parmsClassId) {
        d.reference = p->proj_pnt;
        d.direction_method = kTowardPoint;
    } else if (cls == Norvik::CPROJ_line_feature_parmsClassId) {
        d.reference = p->proj_line;
        d.direction_method = kTowardLine;
    } else if (cls == Norvik::CPROJ_vector_feature_parmsClassId || cls == Norvik::CPROJ_angvec_feature_parmsClassId) {
        // Both classes share the vector fields. The angle class then overrides the method and adds
        // its expression; without one, the angle stays 0 with the default text set by
        // CPROJ_edit_ui.
        d.projection_direction = p->proj_vector;
        read_vector(p->proj_vector, p->proj_vec, d.projection_vector);
        d.direction_method = kAlongVector;
        if (cls == Norvik::CPROJ_angvec_feature_parmsClassId) {
            d.direction_method = kAngleToVector;
            if (p->angle_exp != NULL_TAG) {
                EXP_ask_value_of_exp(p->angle_exp, &d.angle);
                char* text = EXP_ask_exp_str_of_exp(p->angle_exp);
                if (text) std::snprintf(d.angle_text, sizeof d.angle_text, "%s", text);
                SM_free(text);
            }
        }
    } else if (cls == Norvik::CPROJ_arclen_feature_parmsClassId) {
        d.reference = p->proj_pnt;
        d.projection_direction = p->proj_vector;
        read_vector(p->proj_vector, p->proj_vec, d.projection_vector);
        d.x_direction = p->x_vector;
        read_vector(p->x_vector, p->xvec, d.x_vector);
        // An option outside 0 to 4 is read as 0, so a stored 7 becomes 0.
        d.arclength_option = p->arcl_opt >= 0 && p->arcl_opt <= 4 ? p->arcl_opt : 0;
        d.direction_method = kEqualArclength;
    }
    d.version = p->algorithm_version;
    SC_section* section = p->GetSection();
    // Tag and pointer are both kept because they serve different readers: write_inputs stores the
    // tag, while Inputs asks the pointer for the curves. Both are null when the feature has no
    // section.
    d.section = section ? OM_ask_object_tag(section) : NULL_TAG;
    d.section_data.section = section;
    d.face_collector = p->face_collector;
}

}  // namespace

Replacements& replacements() {
    // One set for the whole process, made on the first call, so two edits cannot record at the
    // same time.
    static Replacements kept;
    return kept;
}

void record_replacements(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    if (UI_STEPS_ask_mode(engine) != UI_STEPS_EDIT) return;
    Replacements& r = replacements();
    const bool curves = UI_STEPS_ask_step(engine) == kCurveStep;
    auto take = [&](SEL_list_p list, bool is_removal) {
        // Just a change of exactly one object is noted; several at once give no clear partner for
        // each.
        if (list == nullptr || list->count != 1) return;
        const tag_t object = list->objects[0].object;
        if (curves && !recordable_curve(object)) return;
        std::vector<tag_t>& into = curves ? (is_removal ? r.removed_curves : r.added_curves)
                                          : (is_removal ? r.removed_faces : r.added_faces);
        std::vector<tag_t>& partner = curves ? (is_removal ? r.added_curves : r.removed_curves)
                                             : (is_removal ? r.added_faces : r.removed_faces);
        note(into, partner, curves ? r.curve_room : r.face_room, object);
    };
    // The removal is noted before the addition, so an object that is in both lists ends up as
    // added and not as removed.
    take(removed, true);
    take(added, false);
}

int count_non_face_targets(const CPROJ_UI_data_t& d) {
    if (d.feature == nullptr) return 0;
    int count = 0;
    for (tag_t target : targets_of(FREC_ask_parms_of_frec(d.feature)))
        if (CPROJ_ask_face_of_parent(target) == NULL_TAG) ++count;
    return count;
}

int apply_edit(UI_STEPS_data_p, CPROJ_UI_data_t& d) {
    // The lists serve this apply only, whatever its outcome.
    brevel::ScopeExit reset_lists([] { replacements().reset(); });
    // The section gets 95 percent of the distance tolerance, for example 0.019 for 0.02, and gets
    // it before the new parameters are built.
    if (d.section != NULL_TAG)
        UI_SC_process_tol_change(&d.curve_sc, 1, &d.section, 0, nullptr, 0.95 * d.tolerance[0], 0.95 * d.tolerance[0],
                                 -1);
    Norvik::FEATURE_PARMS* old = FREC_ask_parms_of_frec(d.feature);
    if (old == nullptr || !OM_check_ptr_class(old, Norvik::CPROJ_feature_parmsClassId)) return CPROJ_ERR_NO_PARMS;
    remembered().copy_method = d.copy_method;
    // The direction method is expressed by the object's class, which cannot change in place, so an
    // edit makes a new object even when the method stays the same.
    auto* parms = static_cast<Norvik::FEATURE_PARMS*>(OM_create_object(*direction_row(d.direction_method).parms_class));
    if (parms == nullptr) return FREC_ERR_NO_MEMORY;
    // A new object the feature does not take is deleted again, never left over.
    bool attached = false;
    brevel::ScopeExit drop_new([parms, &attached] {
        if (!attached) OM_delete_object(parms);
    });
    // Every fallible step runs before the angle expression is edited, made or
    // deleted, so a failure leaves the feature and its expression as they were.
    if (const int c = build_parms(parms, old, d); c != 0) return c;
    AngleStep angle;
    angle.kind = angle_kind(parms, old);
    if (const int c = set_angle(angle, parms, old, d); c != 0) {
        undo_angle(angle);
        return c;
    }
    // This is the turning point: a failure up to here takes the angle step back and deletes the
    // new object, and after it there are no more error returns.
    if (const int c = OM_set_pointer(d.feature, Norvik::FEATURE_RECORD::parmsAttId, parms); c != 0) {
        undo_angle(angle);
        return c;
    }
    attached = true;
    auto* old_parms = static_cast<Parms*>(old);
    // The output data changes hands: it is detached from the old object before that is deleted, so
    // the new object alone holds it.
    Norvik::CPROJ_output_data* outputs = old_parms->AskOutputData();
    old_parms->SetOutputData(nullptr);
    static_cast<Parms*>(parms)->SetOutputData(outputs);
    // Must come before the deletion, because drop_angle reads and clears an attribute of the old
    // object.
    if (angle.kind == AngleStep::kDrop) drop_angle(old);
    OM_delete_object(old);
    UPDATE_log_object_to_update(d.feature->Tag());
    return 0;
}

}  // namespace brevel::curves::cproj

namespace cproj = brevel::curves::cproj;

int CPROJ_edit_ui(Norvik::UICOMP_cproj* component, Norvik::FEATURE_RECORD* feature, int* cell, int* status) {
    if (cell) *cell = 0;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::CPROJ_feature_parmsClassId)) {
        if (status) *status = 2;
        return CPROJ_ERR_NO_PARMS;
    }
    CPROJ_UI_data_t d{};
    d.feature = feature;
    d.component = component;
    // The record starts zeroed, and these defaults go in before read_feature, which overwrites
    // just the fields the feature's class has. A feature without an x direction thus keeps (1, 0,
    // 0).
    d.copy_method = cproj::kAssociate;
    d.x_vector[0] = 1;
    EXP_format_value(0, d.angle_text);
    cproj::read_feature(parms, d);
    std::vector<tag_t> curves, targets;
    {
        int n = 0;
        tag_t* block = nullptr;
        if (CPROJ_ask_curve_refs(parms, &n, &block) != 0) n = 0;
        curves = cproj::block_to_vector(n, block);
        targets = cproj::targets_of(parms);
    }
    // The record points into the two local vectors, which must therefore live past run_dialog. An
    // apply in between points it at the vectors of Inputs and leaves the pointers null.
    d.curve_count = static_cast<int>(curves.size());
    d.curves = curves.data();
    d.face_count = static_cast<int>(targets.size());
    d.faces = targets.data();
    cproj::Replacements& r = cproj::replacements();
    r.reset();
    // Set after the reset, which zeroes the rooms; at 0 note would ignore each swap.
    r.curve_room = 2 * curves.size();
    r.face_room = 2 * targets.size();
    // apply_edit clears the lists itself, but a cancelled dialog never gets there, so they are
    // cleared here as well.
    brevel::ScopeExit reset_lists([] { cproj::replacements().reset(); });
    if (d.section != NULL_TAG && d.face_collector != NULL_TAG) cproj::prepare_selection_data(d);
    const int result = cproj::run_dialog(UI_STEPS_EDIT, d);
    if (status) *status = result == UI_STEPS_BACK ? 1 : result == UI_STEPS_OK ? 3 : 2;
    return result;
}

void CPROJ_edit(Norvik::UICOMP_cproj* component, int* status) {
    Norvik::FEATURE_RECORD* feature = component ? component->AskFeature() : nullptr;
    FMI_invoke_highlight(feature, false);
    brevel::ScopeExit unhighlight([feature] { FMI_invoke_highlight(feature, false); });
    int cell = 0;
    // The returned result is dropped, so the caller learns the outcome through status alone.
    CPROJ_edit_ui(component, feature, &cell, status);
}
