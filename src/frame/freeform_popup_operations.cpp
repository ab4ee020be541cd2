// The free-form module's popup: operations on B-surface faces, B-curves,
// edges, annotations, sketches and datum planes, which the module adds and
// removes again. Several rows are the modeling popup's own.
#include "frame/brevel_export.h"
#include "frame/modeling_popup_rules.h"
#include "hxcore/object_class.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/modelgeom.h"

namespace {

using namespace popup;
using modeling_popup::annotation_subtype;
using modeling_popup::is_face;
using modeling_popup::non_planar_rule;
using modeling_popup::not_suppressed_rule;
using modeling_popup::planar_face_rule;

// Whether the module's operations are registered now.
struct FreeformPopupState {
    // Starts false, so an unregister before the first register does nothing.
    bool registered = false;
};

// The single instance, made on first use and shared by the register and unregister entry points,
// which must see the same flag.
FreeformPopupState& state() {
    static FreeformPopupState s;
    return s;
}

// Class codes compared with what JQ_ENTITY_ask_class writes: the first against the entity behind a
// face, the second against the surface under that face.
constexpr int kernel_face_class = 5004;
constexpr int kernel_bsurface_class = 4006;

// A face that is not planar (the planar-face rule fails for faces only).
bool non_planar_face(unsigned tag) { return is_face(tag) && !planar_face_rule(tag); }

// Goes from the host object to its kernel entity, then to that entity's surface, and tests the
// class at both stops. A missing entity, a missing surface or a nonzero status from a query
// answers false, so a failed lookup hides the row rather than raising an error.
bool kernel_bsurface_face(tag_t object) {
    tag_t kernel = ES_solid_ask_keldon_tag(object);
    int cls = 0;
    // The class test comes before JQ_FACE_ask_surf, so the surface is asked only of an entity
    // known to be a face.
    if (kernel == NULL_TAG || JQ_ENTITY_ask_class(kernel, &cls) != 0 || cls != kernel_face_class) return false;
    tag_t surface = NULL_TAG;
    if (JQ_FACE_ask_surf(kernel, &surface) != 0 || surface == NULL_TAG) return false;
    // `cls` is reused here: it still holds the face class until this query succeeds, which is why
    // the status is tested before the value.
    return JQ_ENTITY_ask_class(surface, &cls) == 0 && cls == kernel_bsurface_class;
}

// The order matters: an object that is no face, or a planar one, is turned down before the kernel
// is queried.
bool bsurface_face_rule(unsigned tag) { return non_planar_face(tag) && kernel_bsurface_face(tag); }

// Unlike bsurface_face_rule, this tests the surface of the base that es7034 reports, not that of
// the picked face. A face whose own surface is of another class can therefore still pass.
bool based_face_rule(unsigned tag) {
    if (!non_planar_face(tag)) return false;
    tag_t face = tag, base = NULL_TAG;
    int usable = 0;
    // The call takes addresses, hence the local copy of the tag. `base` and `usable` start at
    // values that fail the test below, so outputs left unwritten answer false.
    es7034(&face, &base, &usable);
    return base != NULL_TAG && usable != 0 && kernel_bsurface_face(base);
}

// Accepts lines, arcs and splines; a solid's edge passes only with `edges_too`. RM_is_entity is
// asked first, so entity_type never sees a tag that is no entity. The two wrappers below fix the
// flag, because a row's rule receives just the tag.
bool curve_entity(unsigned tag, bool edges_too) {
    int type = 0, subtype = 0;
    if (!RM_is_entity(tag) || !entity_type(tag, &type, &subtype)) return false;
    if (type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_SPLINE) return true;
    return edges_too && type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE;
}
bool curve_entity_rule(unsigned tag) { return curve_entity(tag, false); }
bool curve_or_edge_entity_rule(unsigned tag) { return curve_entity(tag, true); }

// A tag that resolves to a feature is decided by the feature alone, even when the answer is false.
// Any other tag must be a spline entity whose evaluator reports form 1.
bool bcurve_rule(unsigned tag) {
    if (Norvik::FEATURE_RECORD* f = frec_by_eid(tag)) return BCURVE_is_bcurve_frec(f);
    int type = 0;
    if (!entity_type(tag, &type, nullptr) || type != ENTITY_TYPE_SPLINE) return false;
    int form = 0;
    void* evaluator = nullptr;
    evcrvu(tag, &form, &evaluator);
    evcrvf(evaluator);
    // `form` is a plain local integer, so it can still be read after the evaluator has been handed
    // to evcrvf.
    return form == 1;
}

// Chooses between two operations by the user's spline preference: 0 makes 3114 the default, 1
// makes 19639 the default, and another value makes neither. With preference 1, for example, asking
// for 3114 answers false and asking for 19639 goes on to bcurve_rule.
bool spline_default_rule(int operation, unsigned tag) {
    int preference = Norvik::ModlUtilsUI::FreeFormModelingPreferences::GetSplineDefaultAction();
    if (operation == 3114) return preference == 0;
    // The curve is checked here because the BCURVE row of 19639 carries no `offered` rule; the
    // 3114 row already has bcurve_rule as its own.
    if (operation == 19639) return preference == 1 && bcurve_rule(tag);
    return false;
}

// The subtype is a template argument so that each instance keeps the one-argument shape of the
// other rules and can be stored in a row.
template <int Subtype>
bool annotation_rule(unsigned tag) {
    return annotation_subtype(tag, Subtype);
}

using namespace Norvik;
// Short names for the class ids used in the tables below. They are pointers, so a row refers to
// the host's own id object and holds no copy of it.
const Norvik::OM::ClassId* const Face = &Solid::FaceClassId;
const Norvik::OM::ClassId* const Edge = &Solid::EdgeClassId;
const Norvik::OM::ClassId* const DPLANE = &DPLANEClassId;
const Norvik::OM::ClassId* const Grid = &SKELETON_DatumPlaneGridClassId;
const Norvik::OM::ClassId* const Sketch = &SKETCH_new_sketchClassId;
const Norvik::OM::ClassId* const AO = &AOClassId;
const Norvik::OM::ClassId* const Curve = &WireFrame::CurveClassId;
const Norvik::OM::ClassId* const BCURVE = &BCURVEClassId;

// R lets a row reuse an existing registration, U registers it regardless.
constexpr Mode R = Mode::register_or_reuse, U = Mode::register_always;

// Shared shape of the plain face rows: one class, section 2, `option_b` 0. Only operation, rule,
// group and mode vary, and the mode is R unless the caller passes another.
Row face_row(int operation, GS_sensitivity_t rule, int group, Mode mode = R) {
    return {.operation = operation, .classes = {Face}, .group = group, .option_b = 0, .section = 2, .offered = rule,
            .mode = mode};
}

// Takes the row by value, so the modeling popup's shared row keeps its own mode and only the
// returned copy changes.
Row with_mode(Row row, Mode mode) {
    row.mode = mode;
    return row;
}

// The 45 registrations, in order.
std::vector<Row> registrations() {
    using namespace modeling_popup;
    // An operation may have several rows, one per class, each with its own rule: 10326 takes a
    // face only when bsurface_face_rule passes, while its BCURVE row sets no rule. Fields left out
    // of a row keep the defaults of Row. The vector's order is the order of the register_row
    // calls, so moving a line changes the registration sequence.
    return {
        {.operation = 10326, .classes = {Face}, .group = 3, .option_b = 0, .candidate = 1, .section = 3,
         .offered = bsurface_face_rule},
        {.operation = 10326, .classes = {BCURVE}, .group = 3, .option_b = 0},
        {.operation = 10327, .classes = {Face}, .group = 3, .option_b = 0, .candidate = 0, .section = 1,
         .offered = bsurface_face_rule},
        {.operation = 10327, .classes = {BCURVE}, .group = 3, .option_b = 0, .candidate = 0, .section = 1},
        {.operation = 10313, .classes = {Face}, .group = 3, .option_b = 1, .section = 0, .offered = bsurface_face_rule,
         .mode = U},
        {.operation = 10305, .classes = {BCURVE}, .group = 3, .option_b = 0, .option_c = 1, .section = 4,
         .offered = curve_or_edge_entity_rule},
        row30,
        {.operation = 19578, .classes = {Edge, Curve}, .group = 5, .option_b = 0, .section = 3, .mode = U},
        {.operation = 19499, .classes = {Edge}, .group = 5, .option_b = 0, .section = 0, .mode = U},
        {.operation = 3136, .classes = {Edge}, .group = 5, .option_b = 0, .section = 4, .mode = U},
        {.operation = 3073, .classes = {Face, DPLANE}, .group = 5, .option_a = 0, .option_b = 0, .section = 3,
         .offered = planar_face_rule},
        with_mode(row2, U),
        with_mode(row3, U),
        {.operation = 19481, .classes = {Sketch}, .group = 5, .option_b = 0, .section = 3,
         .offered = not_suppressed_rule, .mode = U},
        {.operation = 19484, .classes = {Face, DPLANE}, .group = 5, .option_a = 0, .option_b = 0,
         .offered = planar_face_rule, .mode = U},
        with_mode(row7, U),
        {.operation = 19495, .classes = {Face}, .group = 5, .option_b = 0, .mode = U},
        row32a,
        row32b,
        row32c,
        {.operation = 3114, .classes = {BCURVE}, .group = 4, .option_b = 0, .candidate = 1, .section = 2,
         .offered = bcurve_rule, .default_action = spline_default_rule, .mode = U},
        {.operation = 19639, .classes = {Face}, .group = 4, .option_b = 0, .candidate = 1, .section = 2,
         .offered = based_face_rule},
        {.operation = 19639, .classes = {BCURVE}, .group = 4, .option_b = 0, .candidate = 1, .section = 2,
         .default_action = spline_default_rule},
        {.operation = 19645, .classes = {Face}, .group = 4, .option_b = 0, .offered = based_face_rule, .mode = U},
        {.operation = 19646, .classes = {Face}, .group = 4, .option_b = 0, .offered = based_face_rule, .mode = U},
        {.operation = 19641, .classes = {Edge}, .group = 4, .option_b = 0},
        {.operation = 19641, .classes = {Face}, .group = 4, .option_b = 0, .offered = based_face_rule},
        {.operation = 2079, .classes = {BCURVE}, .group = 4, .option_b = 0, .mode = U},
        face_row(10318, bsurface_face_rule, 2),
        {.operation = 10318, .classes = {AO}, .group = 2, .option_b = 0, .candidate = 1, .section = 2,
         .offered = annotation_rule<1>},
        face_row(10318, bsurface_face_rule, 2),
        row14,
        face_row(10319, bsurface_face_rule, 2),
        row15,
        face_row(10332, bsurface_face_rule, 2),
        row16,
        face_row(10331, bsurface_face_rule, 2),
        row13,
        face_row(10333, based_face_rule, 2),
        row17,
        {.operation = 10333, .classes = {Edge}, .group = 2, .option_b = 0, .section = 2},
        face_row(10335, bsurface_face_rule, 2),
        row28,
        {.operation = 10303, .classes = {BCURVE}, .group = 2, .option_b = 0, .option_c = 1, .section = 2,
         .offered = curve_entity_rule},
        row29,
        {.operation = 10336, .classes = {Face}, .group = 2, .option_b = 0, .option_c = 1, .section = 2,
         .offered = bsurface_face_rule},
        row31,
    };
}

// One operation with the classes to take off it in a single call; {3073, {Face, DPLANE}} drops
// both classes together.
struct Removal {
    int operation;
    std::initializer_list<const Norvik::OM::ClassId*> classes;
};

// One GS_delete_classes_for_operation call per line, in order.
const Removal removals[] = {
    {10326, {Face}}, {10326, {BCURVE}}, {10327, {Face}}, {10327, {BCURVE}},
    {10318, {Face}}, {10318, {AO}}, {10318, {Face}}, {10318, {AO}},
    {10319, {Face}}, {10319, {AO}}, {10332, {Face}}, {10332, {AO}},
    {10331, {Face}}, {10331, {AO}}, {10333, {Face}}, {10333, {AO}}, {10333, {Edge}},
    {10313, {Face}}, {10305, {BCURVE}}, {10304, {AO}}, {19578, {Edge}}, {19499, {Edge}}, {3136, {Edge}},
    {3073, {Face, DPLANE}}, {19523, {Edge}}, {19524, {Edge}}, {19481, {Sketch}}, {19484, {Face, DPLANE}},
    {19486, {Face, Edge}}, {19495, {Face}}, {19487, {DPLANE, Grid}}, {19488, {DPLANE, Grid}},
    {19639, {Face}}, {19645, {Face}}, {19646, {Face}}, {19641, {Edge}}, {19641, {Face}},
    {2079, {BCURVE}}, {3114, {BCURVE}}, {19639, {BCURVE}},
    {10335, {AO}}, {10335, {Face}}, {10303, {BCURVE}}, {10303, {AO}}, {10336, {Face}}, {10336, {AO}},
};

}  // namespace

// Repeated calls do nothing until the operations have been unregistered. The flag is set after the
// last row, so it reads true only once the whole table has gone through.
extern "C" BREVEL_API void UI_VELLMAR_register_gs_operations() {
    if (state().registered) return;
    for (const Row& row : registrations()) register_row(row);
    state().registered = true;
}

// Works from its own table rather than from registrations(), so a row added there needs a matching
// entry in `removals`. Clearing the flag at the end lets the next register call run again.
extern "C" BREVEL_API void UI_VELLMAR_unregister_gs_operations() {
    if (!state().registered) return;
    for (const Removal& removal : removals) unregister_classes(removal.operation, removal.classes);
    state().registered = false;
}
