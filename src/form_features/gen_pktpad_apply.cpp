// General pocket and pad: whether the input is complete (the first missing
// input names its step and a message), and the apply that turns the steps'
// selections into the host record and creates the feature or updates the
// edited one. The apply runs under its own undo mark and a memory mark: a
// failure rolls the model back and leaves the record exactly as it was.
// An edited feature's references are rebuilt with its face collectors and
// outline section builders taken off it, and linked again however that ends.
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "form_features/gen_pktpad_ui.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/sm_mark.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"
#include "hxundo/undo_bytes.h"

namespace {

constexpr const char* kSource = "gen_pktpad_apply";
// The same name goes to the calls that set the mark, undo to it and delete it, so the three cannot
// drift apart.
constexpr const char* kMarkName = "GEN_PKTPAD__apply";
constexpr int kEntityDatumAxis = 196, kEntityDatumPlane = 197, kEntityPlane = 46;
// GEN_PKTPAD_collect_faces returns this code instead of raising it; apply_steps turns it into an
// exception so that the whole apply rolls back.
constexpr int kErrPlaneWithFaces = 671131;
// With this type and a single outline, the check wants one law for each outline curve and both
// apply paths clear the two reversal flags. With two outlines, both apply paths reset the type to
// 0.
constexpr int kTaperByOutline = 2;

bool is_type(tag_t object, int type) { return RM_ask_entity_type(object) == type; }

// An empty step answers NULL_TAG, which the callers test before they use the object.
tag_t first_object(UI_STEPS_data_p steps, int step) {
    const std::vector<tag_t> objects = GEN_PKTPAD_step_objects(steps, step);
    return objects.empty() ? NULL_TAG : objects.front();
}

// The count comes from the byte length of the pointer block: with 8-byte pointers, a block of 24
// bytes holds 3 laws. A null block counts 0. The field must therefore stay a block that SM_length
// can measure and hold nothing but the pointers.
int law_count(const GEN_PKTPAD_data_s* record) {
    return record->outline_laws ? static_cast<int>(SM_length(record->outline_laws) / sizeof(MODL_law_t_data*)) : 0;
}

// ---- completeness ---------------------------------------------------------

// What the completeness rules look at.
struct Input {
    // Being a sum, it lets an edited feature pass on the faces its record already stores, without
    // a new selection in the step.
    int faces = 0;           // step 0 objects and stored face references
    int placement = 0;       // P
    int floor = 0;           // F
    bool taper_axis = false; // a lone datum axis stands for an outline
    int taper_type = 0, laws = 0, alignment = 0;
    int placement_option = 0, floor_option = 0, taper_option = 0;
    int placement_axes = 0, floor_axes = 0;  // objects of steps 5 and 7
    int placement_points = 0, floor_points = 0;
};

// An outline's count for the rules: its objects, or its section's curves
// when it has none; a lone datum axis without a section counts 0 and gives
// the taper axis.
int outline_count(UI_STEPS_data_p steps, int step, bool* taper_axis) {
    // A lone datum axis already counts 1 here, so its section is not asked for and stays NULL_TAG.
    // A section with one curve arrives with no objects and counts 1 as a real outline. The flag is
    // set but not cleared here, so the caller must start it at false.
    const std::vector<tag_t> objects = GEN_PKTPAD_step_objects(steps, step);
    int count = static_cast<int>(objects.size());
    tag_t section = NULL_TAG;
    if (count == 0) GEN_PKTPAD_collect_section(steps, step, &section, &count, nullptr);
    if (count == 1 && section == NULL_TAG && !objects.empty() && is_type(objects[0], kEntityDatumAxis)) {
        *taper_axis = true;
        return 0;
    }
    return count;
}

// Gathers all the rules need in one pass, so that the rules themselves are plain tests on numbers
// and do not depend on the dialog.
Input read_input(UI_STEPS_data_p steps) {
    const GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const GEN_PKTPAD_data_s* r = ui->record;
    Input in;
    in.faces = static_cast<int>(GEN_PKTPAD_step_objects(steps, GEN_PKTPAD_STEP_PLACEMENT_FACE).size()) + r->n_placement_faces;
    in.placement = outline_count(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, &in.taper_axis);
    // Both outline calls share one flag, so an axis in either step serves as the taper axis. With
    // 4 curves in the placement step and one datum axis in the floor step, the result is placement
    // 4, floor 0 and the flag true.
    in.floor = outline_count(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, &in.taper_axis);
    in.taper_type = r->taper_type;
    in.laws = law_count(r);
    in.alignment = r->alignment_method;
    in.placement_option = ui->placement_projection_option;
    in.floor_option = ui->floor_projection_option;
    in.taper_option = ui->taper_vector_option;
    in.placement_axes = static_cast<int>(GEN_PKTPAD_step_objects(steps, GEN_PKTPAD_STEP_PLACEMENT_PROJECTION).size());
    in.floor_axes = static_cast<int>(GEN_PKTPAD_step_objects(steps, GEN_PKTPAD_STEP_FLOOR_PROJECTION).size());
    in.placement_points = ui->n_placement_points;
    in.floor_points = ui->n_floor_points;
    return in;
}

// One rule: when it applies it decides; `missing` tells whether the input
// is then incomplete (most rules apply only when something is missing).
struct Rule {
    // Both tests are plain function pointers, so the lambdas in the table must not capture
    // anything.
    bool (*applies)(const Input&);
    bool (*missing)(const Input&);
    int step;
    // The callback hands this pointer out without copying it, so it has to be text that outlives
    // the call, as a literal does.
    const char* message;
};
bool always(const Input&) { return true; }
// The second rule of the table already stops when both counts are 0, so after it exactly one of
// this test and the next two holds.
bool only_placement(const Input& i) { return i.placement > 0 && i.floor == 0; }
bool only_floor(const Input& i) { return i.placement == 0 && i.floor > 0; }
bool both(const Input& i) { return i.placement > 0 && i.floor > 0; }
// Method 1 is also the value at which values_from_dialog copies the alignment points, so the check
// and the apply have to agree on it.
bool points(const Input& i) { return both(i) && i.alignment == 1; }

// The two datum-axis rules of an outline are tested in the order 5, 6 (and
// 11, 12) with the later message winning when both apply: the taper's rule
// comes first here.
const Rule kRules[] = {
    {[](const Input& i) { return i.faces == 0; }, always, GEN_PKTPAD_STEP_PLACEMENT_FACE, "Must select a placement face"},
    {[](const Input& i) { return i.placement == 0 && i.floor == 0; }, always, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE,
     "Must select at least one outline"},
    {[](const Input& i) { return i.placement == 0 && i.taper_type == kTaperByOutline; },
     [](const Input& i) { return i.laws != i.floor; }, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE,
     "Must define law for each curve/edge in outline"},
    {[](const Input& i) { return i.floor == 0 && i.taper_type == kTaperByOutline; },
     [](const Input& i) { return i.laws != i.placement; }, GEN_PKTPAD_STEP_FLOOR_OUTLINE,
     "Must define law for each curve/edge in outline"},
    {[](const Input& i) { return only_placement(i) && i.taper_option == GEN_PKTPAD_OPTION_DATUM_AXIS && !i.taper_axis; },
     always, GEN_PKTPAD_STEP_FLOOR_OUTLINE, "Must select datum axis to define taper."},
    {[](const Input& i) { return only_placement(i) && i.placement_option == GEN_PKTPAD_OPTION_DATUM_AXIS && i.placement_axes == 0; },
     always, GEN_PKTPAD_STEP_PLACEMENT_PROJECTION, "Must select datum axis."},
    {[](const Input& i) { return both(i) && i.placement != i.floor && i.alignment == 0; }, always,
     GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, "Must choose different alignment option when unequal outlines"},
    {[](const Input& i) { return points(i) && i.placement_points == 0; }, always, GEN_PKTPAD_STEP_PLACEMENT_POINTS,
     "Must specify alignment points."},
    {[](const Input& i) { return points(i) && i.floor_points == 0; }, always, GEN_PKTPAD_STEP_FLOOR_POINTS,
     "Must specify alignment points."},
    {[](const Input& i) { return points(i) && i.placement_points != i.floor_points; }, always,
     GEN_PKTPAD_STEP_PLACEMENT_POINTS, "Must have same number of alignment points."},
    {[](const Input& i) { return only_floor(i) && i.taper_option == GEN_PKTPAD_OPTION_DATUM_AXIS && !i.taper_axis; },
     always, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, "Must select datum axis to define taper."},
    {[](const Input& i) { return only_floor(i) && i.floor_option == GEN_PKTPAD_OPTION_DATUM_AXIS && i.floor_axes == 0; },
     always, GEN_PKTPAD_STEP_FLOOR_PROJECTION, "Must select datum axis."},
};

// ---- apply ----------------------------------------------------------------

// Blocks of the record the apply replaced: freed once the apply succeeded,
// kept when it failed, since the record's copy taken before the apply still
// points at them and is copied back.
class Replaced {
public:
    // Null is ignored, so callers can hand over a record field without testing it first.
    void add(void* block) {
        if (block) blocks_.push_back(block);
    }
    // Clearing the list afterwards keeps a second call from freeing the same blocks again.
    void free_all() {
        for (void* block : blocks_) SM_free(block);
        blocks_.clear();
    }

private:
    // No destructor frees these: when the apply fails, the list just goes away and the blocks live
    // on for the restored record.
    std::vector<void*> blocks_;
};

// Does not return, which callers rely on after a failed null test. The decoded text is passed as
// an argument to "%s" so that a percent sign in it is not read as a format.
[[noreturn]] void raise(int code) { ERROR_raise(kSource, __LINE__, code, "%s", ERROR_decode(code)); }

// Collects an outline's section into the record through a working copy of
// its list, so that the record's own block survives a failed apply.
void collect_outline(UI_STEPS_data_p steps, int step, tag_t* section, int* count, tag_t** list, Replaced& replaced) {
    tag_t* working = nullptr;
    int n = 0;
    // The section call below gets this copy and may change or replace it, while the record's own
    // list stays as it was. With no stored curves, it starts from a null list and a count of 0.
    if (*list && *count > 0) n = hx::copy_to_block(std::vector<tag_t>(*list, *list + *count), &working);
    // Checked before the section is collected, so a failed copy leaves the record's fields for
    // this outline unchanged.
    if (*count > 0 && working == nullptr) raise(GEN_PKTPAD_ERR_NO_MEMORY);
    GEN_PKTPAD_collect_section(steps, step, section, &n, &working);
    // The old block is queued before its pointer is overwritten, since afterwards nothing in the
    // record would lead to it. It cannot be freed here because the saved record still points at
    // it.
    replaced.add(*list);
    *list = working;
    *count = working ? n : 0;
    // The record keeps a tag while the hide call takes a pointer, so the tag is resolved first; an
    // outline without a section skips this.
    if (*section != NULL_TAG) UI_SC_section_hide(static_cast<SC_section*>(TAG_ask_pointer_of_tag(*section)), true);
}

// The ui record's alignment points as the record's pairs.
void fill_pairs(GEN_PKTPAD_ui_data_t* ui, GEN_PKTPAD_data_s* r, Replaced& replaced) {
    // A null array or a count of 0 or less becomes an empty vector, so no range is built from a
    // null pointer.
    auto tags = [](const tag_t* a, int n) { return a && n > 0 ? std::vector<tag_t>(a, a + n) : std::vector<tag_t>{}; };
    auto reals = [](const double* a, int n) { return a && n > 0 ? std::vector<double>(a, a + n) : std::vector<double>{}; };
    const int n = ui->n_placement_points;
    const int m = std::min(n, ui->n_floor_points);
    tag_t *pc = nullptr, *fc = nullptr;
    double *pp = nullptr, *fp = nullptr;
    hx::copy_to_block(tags(ui->placement_point_curves, n), &pc);
    hx::copy_to_block(reals(ui->placement_point_parameters, n), &pp);
    hx::copy_to_block(tags(ui->floor_point_curves, m), &fc);
    hx::copy_to_block(reals(ui->floor_point_parameters, m), &fp);
    // Null blocks are a failure only where there was something to copy: with n at 0 they are
    // accepted, and the floor blocks are required only when m is above 0. The record is not
    // touched until all the copies have passed this test.
    if (n > 0 && (pc == nullptr || pp == nullptr || (m > 0 && (fc == nullptr || fp == nullptr)))) {
        SM_free(pc), SM_free(pp), SM_free(fc), SM_free(fp);
        raise(GEN_PKTPAD_ERR_NO_MEMORY);
    }
    // The four old blocks are queued before the assignments below overwrite their pointers; a
    // failed apply needs them again.
    replaced.add(r->alignment_placement_curves);
    replaced.add(r->alignment_placement_parameters);
    replaced.add(r->alignment_floor_curves);
    replaced.add(r->alignment_floor_parameters);
    r->alignment_placement_curves = pc, r->alignment_placement_parameters = pp;
    r->alignment_floor_curves = fc, r->alignment_floor_parameters = fp;
    r->n_alignment_pairs = n;
}

// A projection's datum axis and its direction, from the projection step.
void projection_axis(UI_STEPS_data_p steps, int step, int count, int kind, tag_t* axis, double vector[3]) {
    *axis = NULL_TAG;
    // The axis is already cleared at this point, but the vector keeps its value. For an empty
    // outline, values_from_dialog zeroes the vector later; for another kind of projection, the
    // vector stays as the dialog left it.
    if (count == 0 || kind != 2) return;
    const tag_t object = first_object(steps, step);
    // A zero vector replaces whatever an earlier axis left, so that no old direction stands beside
    // an empty axis.
    if (object == NULL_TAG) {
        vector[0] = vector[1] = vector[2] = 0.0;
        return;
    }
    *axis = GEN_PKTPAD_axis_feature_eid(object);
    // The direction is read from the selected object itself, while the record stores the id that
    // GEN_PKTPAD_axis_feature_eid gives for it.
    DAXIS_ask_direction(object, vector);
}

// The lone datum axis of an empty outline's step, if any.
tag_t lone_axis(UI_STEPS_data_p steps, int step) {
    // Uses the same type test as outline_count, so the axis the check accepted as the taper axis
    // is the one found here.
    const std::vector<tag_t> objects = GEN_PKTPAD_step_objects(steps, step);
    return objects.size() == 1 && is_type(objects[0], kEntityDatumAxis) ? objects[0] : NULL_TAG;
}

// Has to run after the outlines are collected: the outline counts in the record decide which
// projections are kept and in which step the taper axis is looked for.
void values_from_dialog(UI_STEPS_data_p steps, GEN_PKTPAD_ui_data_t* ui, GEN_PKTPAD_data_s* r, Replaced& replaced) {
    if (r->alignment_method == 1) fill_pairs(ui, r, replaced);
    // Both projections are read before the loop below resets the side that has no outline.
    projection_axis(steps, GEN_PKTPAD_STEP_PLACEMENT_PROJECTION, r->n_placement_outline, r->placement_projection,
                    &r->placement_projection_axis, r->placement_projection_vector);
    projection_axis(steps, GEN_PKTPAD_STEP_FLOOR_PROJECTION, r->n_floor_outline, r->floor_projection,
                    &r->floor_projection_axis, r->floor_projection_vector);
    // The counts are copies, but the other members point into the record, so writing through a row
    // changes the record itself.
    const struct {
        int count;
        int* projection;
        int* type;
        double* vector;
    } outlines[] = {{r->n_placement_outline, &r->placement_projection, &r->placement_outline_type,
                     r->placement_projection_vector},
                    {r->n_floor_outline, &r->floor_projection, &r->floor_outline_type, r->floor_projection_vector}};
    for (const auto& o : outlines) {
        // With 4 placement curves and no floor curves, the placement row is left alone and the
        // floor row gets projection 0, type 0 and a zero vector.
        if (o.count > 0) continue;
        *o.projection = 0, *o.type = 0;
        o.vector[0] = o.vector[1] = o.vector[2] = 0.0;
    }
    // Cleared first, so an axis from an earlier apply does not survive when the option has changed
    // or the step is now empty.
    r->taper_axis = NULL_TAG;
    if (ui->taper_vector_option == GEN_PKTPAD_OPTION_DATUM_AXIS) {
        for (const auto& [count, step] : {std::pair{r->n_placement_outline, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE},
                                          std::pair{r->n_floor_outline, GEN_PKTPAD_STEP_FLOOR_OUTLINE}}) {
            // The taper axis sits in the step of the outline that is empty. With 4 placement
            // curves and 0 floor curves, the first pass ends here and the second one reads the
            // floor step.
            if (count > 0) continue;
            const tag_t axis = lone_axis(steps, step);
            if (axis == NULL_TAG) continue;
            r->taper_axis = GEN_PKTPAD_axis_feature_eid(axis);
            DAXIS_ask_direction(axis, r->taper_vector);
        }
    }
    r->translation_axis = NULL_TAG;
    // In floor mode 1 with another translation option, the axis is dropped and the vector is kept
    // as entered. Mode 0 clears the vector as well.
    if (r->floor_mode == 1 && ui->translation_option == GEN_PKTPAD_TRANSLATION_DATUM_AXIS) {
        const tag_t axis = first_object(steps, GEN_PKTPAD_STEP_TRANSLATION);
        if (axis != NULL_TAG) {
            r->translation_axis = GEN_PKTPAD_axis_feature_eid(axis);
            DAXIS_ask_direction(axis, r->translation_vector);
        }
    } else if (r->floor_mode == 0) {
        r->translation_vector[0] = r->translation_vector[1] = r->translation_vector[2] = 0.0;
    }
}

// Makes an expression from its text into *field; the host's code, with the
// expressions made so far in this apply dropped from the record, raised.
void make_expression(tag_t part, const char* text, int measure, Norvik::EXP_expression** field,
                     std::vector<Norvik::EXP_expression**>& made) {
    tag_t exp = NULL_TAG;
    // The text is read in the part's default unit for the given measure, so an angle and a length
    // must each come with their own measure.
    const int code = EXP_create_sys_exp_with_units(part, text, UNIT_ask_default_unit_obj_for_measure(measure), &exp);
    // A code of 0 without an expression also counts as a failure; it is raised as
    // GEN_PKTPAD_ERR_NOT_GENERAL because there is no host code to pass on.
    if (code != 0 || exp == NULL_TAG) {
        *field = nullptr;
        // The expressions made before this one go back with the undo mark, so the record must not
        // keep pointers to them.
        for (Norvik::EXP_expression** earlier : made) *earlier = nullptr;
        raise(code != 0 ? code : GEN_PKTPAD_ERR_NOT_GENERAL);
    }
    *field = EXP_ask_object_of_exp(exp);
    // Stores the address of the record's field, not the expression, so that a later failure can
    // reach back and clear it.
    made.push_back(field);
}

int update_edited(GEN_PKTPAD_data_s* r, tag_t part) {
    std::vector<Norvik::EXP_expression**> made;
    // True when at least one side is empty. The taper fields are kept in that case only; a feature
    // between two outlines has them cleared below.
    const bool one_outline = r->n_placement_outline == 0 || r->n_floor_outline == 0;
    // An expression is made only where neither a law nor an expression is set, so an existing
    // expression is kept and not made again. The radii follow the same pattern.
    if (one_outline && r->taper_law == nullptr && r->taper_angle_exp == nullptr && r->taper_type == 0)
        make_expression(part, r->taper_angle, UNIT_MEASURE_ANGLE, &r->taper_angle_exp, made);
    if (!one_outline) {
        r->taper_angle_exp = nullptr;
        r->taper_law = nullptr;
        r->taper_type = 0, r->taper_direction = 0, r->taper_axis = NULL_TAG;
        r->taper_vector[0] = r->taper_vector[1] = r->taper_vector[2] = 0.0;
    }
    // Tested after the two-outline reset, so with outlines on both sides the type is already 0 and
    // the reversal flags stay.
    if (r->taper_type == kTaperByOutline) r->placement_outline_reversed = r->floor_outline_reversed = 0;
    if (r->placement_radius_exp == nullptr && r->placement_radius_law == nullptr)
        make_expression(part, r->placement_radius, UNIT_MEASURE_LENGTH, &r->placement_radius_exp, made);
    if (r->floor_radius_exp == nullptr && r->floor_radius_law == nullptr)
        make_expression(part, r->floor_radius, UNIT_MEASURE_LENGTH, &r->floor_radius_exp, made);
    const Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(r->feature);
    // The corner radius gets an expression only for these two parameter classes; for other
    // features the field is left as it is.
    const bool general = OM_check_ptr_class(parms, Norvik::GEN_PKT_PARMSClassId) ||
                         OM_check_ptr_class(parms, Norvik::GEN_PAD_PARMSClassId);
    if (general && r->corner_radius_exp == nullptr)
        make_expression(part, r->corner_radius, UNIT_MEASURE_LENGTH, &r->corner_radius_exp, made);
    // A law wins over an expression when both are set. This comes after the expressions are made
    // and before the check, so the check sees one source for each value.
    if (r->taper_law) r->taper_angle_exp = nullptr;
    if (r->placement_radius_law) r->placement_radius_exp = nullptr;
    if (r->floor_radius_law) r->floor_radius_exp = nullptr;
    // The data is checked before it is written, so rejected data does not reach the feature's
    // parameters. The code is returned, and the caller rolls back on anything but 0.
    int code = GEN_PKTPAD__check_data(r, 2);
    if (code == 0) code = GEN_PKTPAD__update_frec_parms(r, 2, r->feature);
    if (code != 0) return code;
    // The feature is logged first so that the update pass that follows takes it in.
    UPDATE_log_object_to_update(OM_ask_object_tag(r->feature));
    UPDATE_do_update();
    return 0;
}

// The target body of a new feature: step 4's body, else what the placement stands on.
tag_t target_body(UI_STEPS_data_p steps, const GEN_PKTPAD_data_s* r) {
    // A body picked in the step comes before whatever the placement would suggest.
    const tag_t picked = first_object(steps, GEN_PKTPAD_STEP_TARGET);
    if (picked != NULL_TAG) return picked;
    if (r->placement_kind == 1 && r->placement_plane != NULL_TAG) {
        // A plane belonging to a coordinate system is a component of that feature, so its feature
        // is found through a different call than that of a plain datum plane.
        Norvik::FEATURE_RECORD* datum = GEN_PKTPAD_is_csys_plane(r->placement_plane)
                                            ? DATUM_CSYS_ask_feature_of_component(r->placement_plane)
                                            : FREC_ask_frec_of_tag(r->placement_plane);
        // Both a plane without a feature and a feature without a target end as NULL_TAG, and
        // qxlook is not called for them.
        const tag_t target = datum ? DATUM_ask_top_target_of_frec(datum) : NULL_TAG;
        return target != NULL_TAG ? qxlook(target) : NULL_TAG;
    }
    if (r->placement_kind == 0 && r->n_placement_faces > 0) {
        // The first stored face alone decides the body, even when several faces are stored.
        const tag_t target = FREF_ask_top_targets_of_fref_1(r->placement_faces[0]);
        return target != NULL_TAG ? qxlook(target) : NULL_TAG;
    }
    // Reached, for example, with a plane that is not a datum plane (placement kind 2), which names
    // no body by itself.
    return NULL_TAG;
}

int create_new(UI_STEPS_data_p steps, GEN_PKTPAD_data_s* r) {
    r->distance_tolerance = srfc1.distance_tolerance;
    // Must follow the face collection, which sets the placement kind and plane this reads.
    r->target_body = target_body(steps, r);
    if (r->n_placement_outline > 0 && r->n_floor_outline > 0) {
        // Done before the single-outline test below. With 4 curves on each side and taper by
        // outline, the type becomes 0 here, so the reversal flags are kept; with one outline the
        // type stays and they are cleared.
        if (r->taper_type == kTaperByOutline) r->taper_type = 0;
        r->taper_direction = 0;
        r->taper_vector[0] = r->taper_vector[1] = r->taper_vector[2] = 0.0;
    }
    if (r->taper_type == kTaperByOutline) r->placement_outline_reversed = r->floor_outline_reversed = 0;
    tag_t feature = NULL_TAG;
    const int code = GEN_PKTPAD_construct(r, &feature);
    // The record serves the next creation too, so it must not name a feature, whether the
    // construction worked or not.
    r->feature = nullptr;
    return code;
}

// Steps 4 to 8 of the apply; raises what fails.
int apply_steps(UI_STEPS_data_p steps, GEN_PKTPAD_ui_data_t* ui, int mode, tag_t part, Replaced& replaced) {
    GEN_PKTPAD_data_s* r = ui->record;
    // The faces come first because the choice of target body and the relinking both read what this
    // stores in the record.
    int code = GEN_PKTPAD_collect_faces(steps, GEN_PKTPAD_STEP_PLACEMENT_FACE, mode, &r->n_placement_faces,
                                        &r->placement_kind, &r->placement_plane, &r->placement_face_collector);
    if (code == 0)
        code = GEN_PKTPAD_collect_faces(steps, GEN_PKTPAD_STEP_FLOOR_FACE, mode, &r->n_floor_faces, &r->floor_kind,
                                        &r->floor_plane, &r->floor_face_collector);
    if (code != 0) raise(code);
    // The mode is tested first, so the record's feature is looked at only when there is one to
    // edit. An edited feature without outline sections keeps its stored outlines.
    if (mode == UI_STEPS_CREATE || GEN_PKTPAD_uses_outline_sections(r->feature)) {
        collect_outline(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, &r->placement_section, &r->n_placement_outline,
                        &r->placement_outline, replaced);
        collect_outline(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, &r->floor_section, &r->n_floor_outline,
                        &r->floor_outline, replaced);
    }
    if (mode == UI_STEPS_EDIT) {
        // Runs after the collecting, because it compares the collectors and sections now in the
        // record with those the feature still holds to find the ones that were dropped.
        code = GEN_PKTPAD_relink_feature_references(ui);
        if (code != 0) raise(code);
    }
    values_from_dialog(steps, ui, r, replaced);
    return mode == UI_STEPS_EDIT ? update_edited(r, part) : create_new(steps, r);
}

// The code of the exception being handled, reported through its own calls.
int caught_code(std::exception_ptr caught) {
    try {
        // Nothing is returned after the try block, so this depends on the call throwing a
        // Norvik::Error::Exception.
        brevel::rethrow_as_host(caught, kSource, __LINE__);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "apply failed with code %d: %s (%s)", e.askCode(), e.what(),
                   e.askLocations().c_str());
        return e.askCode();
    }
}

// Logs an object for deletion; true when something was logged.
bool log_deletion(tag_t object) { return object != NULL_TAG && UPDATE_log_object_to_delete(object) == 0; }

// What an edited feature links to its parameters: its face collectors and
// the section builders its outline profiles hold.
struct FeatureLinks {
    // All five values must be read before detach, since afterwards the feature no longer names its
    // collectors and builders.
    Norvik::GEN_PKTPAD_PARMS* parms = nullptr;
    tag_t top_collector = NULL_TAG, bottom_collector = NULL_TAG;
    tag_t top_builder = NULL_TAG, bottom_builder = NULL_TAG;
};

Norvik::GEN_PKTPAD_PARMS* general_parms_of(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    // The class is checked before the cast; parameters of another class answer null.
    return OM_check_ptr_class(parms, Norvik::GEN_PKTPAD_PARMSClassId) ? static_cast<Norvik::GEN_PKTPAD_PARMS*>(parms)
                                                                      : nullptr;
}

// The host drops the feature's references (GEN_PKTPAD__delete_refds) with
// whatever is still linked to it: the links are taken off first.
void detach(const FeatureLinks& links) {
    using P = Norvik::GEN_PKTPAD_PARMS;
    // The collector links are cleared without a test, since clearing an empty one changes nothing.
    // The builders are taken off only where the profile has one.
    OM_set_tag(links.parms, P::top_surf_collectorAttId, NULL_TAG);
    OM_set_tag(links.parms, P::btm_surf_collectorAttId, NULL_TAG);
    if (links.top_builder != NULL_TAG) CMP_remove_collectors_from_cm_profile(links.top_builder, links.parms->top_outline);
    if (links.bottom_builder != NULL_TAG)
        CMP_remove_collectors_from_cm_profile(links.bottom_builder, links.parms->btm_outline);
}

// Every link comes back, even when one of them fails.
void reattach(const FeatureLinks& links) {
    using P = Norvik::GEN_PKTPAD_PARMS;
    brevel::end_all([&] { OM_set_tag(links.parms, P::top_surf_collectorAttId, links.top_collector); },
                    [&] { OM_set_tag(links.parms, P::btm_surf_collectorAttId, links.bottom_collector); },
                    [&] {
                        // The same test as in detach, so a profile gets back exactly the builder
                        // that was taken off it.
                        if (links.top_builder != NULL_TAG)
                            CMP_set_collectors_to_cm_profile(1, &links.top_builder, links.parms->top_outline);
                    },
                    [&] {
                        if (links.bottom_builder != NULL_TAG)
                            CMP_set_collectors_to_cm_profile(1, &links.bottom_builder, links.parms->btm_outline);
                    });
}

}  // namespace

logical GEN_PKTPAD_check_steps_cb(UI_STEPS_data_p steps, int* step, int* item, const char** message, int* value) {
    // Each output may be null. The item stays -1 and the value 0 in every case; only the step and
    // the message are filled in, and only when the input is incomplete.
    if (step) *step = -1;
    if (item) *item = -1;
    if (value) *value = 0;
    if (message) *message = nullptr;
    const Input in = read_input(steps);
    for (const Rule& rule : kRules) {
        if (!rule.applies(in)) continue;
        // The first rule that applies ends the check, even when nothing is lacking. With taper by
        // outline, no placement outline and 3 floor curves, 3 laws answer true here, while 2 laws
        // answer false with the law message.
        if (!rule.missing(in)) return true;
        if (step) *step = rule.step;
        if (message) *message = rule.message;
        return false;
    }
    return true;
}

int GEN_PKTPAD_collect_faces(UI_STEPS_data_p steps, int step, int mode, int* face_count, int* kind, tag_t* plane,
                             tag_t* collector) {
    *kind = 0;
    *plane = NULL_TAG;
    const std::vector<tag_t> objects = GEN_PKTPAD_step_objects(steps, step);
    const bool editing = mode == UI_STEPS_EDIT;
    auto drop_stored_collector = [&] {
        // Does nothing when creating or when no collector is stored, so the callers need no test
        // of their own.
        if (!editing || *collector == NULL_TAG) return;
        log_deletion(*collector);
        *collector = NULL_TAG;
        // The deletion is carried out at once, so the steps that follow no longer meet the old
        // collector.
        UPDATE_do_delete_no_update();
    };
    // Emptying the step while editing means the stored faces are given up: the collector goes, and
    // kind 0 without a plane remains.
    if (objects.empty() && editing && *collector != NULL_TAG) {
        drop_stored_collector();
        return 0;
    }
    if (objects.size() == 1 && (is_type(objects[0], kEntityDatumPlane) || is_type(objects[0], kEntityPlane))) {
        const bool datum = is_type(objects[0], kEntityDatumPlane);
        *kind = datum ? 1 : 2;
        // Tested before the stored collector is dropped, so a refused plane deletes nothing. The
        // kind has already changed by now, but the failed apply restores the record.
        if (*face_count > 0) return kErrPlaneWithFaces;
        *plane = datum ? GEN_PKTPAD_plane_feature_eid(objects[0]) : objects[0];
        drop_stored_collector();
        return 0;
    }
    SEL_list_p list = nullptr;
    UI_STEPS_ask_selection_list(steps, step, &list);
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    if (list) UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules);
    // Freed only after the rules have been taken from it.
    SEL_free_list(list);
    // A selection that yields no rules is not an error: the collector stays as it is and the
    // answer is 0.
    if (n_rules == 0) {
        SM_free(rules);
        return 0;
    }
    if (editing && *collector != NULL_TAG) {
        // An existing collector gets the new rules in place, so its tag and the feature's link to
        // it stay valid. A new one is made only when none is stored.
        logical changed = false;
        SC_collector_set_rules(*collector, n_rules, rules, &changed);
    } else if (SC_collector* made = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n_rules, rules)) {
        *collector = OM_ask_object_tag(made);
    }
    SM_free(rules);
    return 0;
}

int GEN_PKTPAD_relink_feature_references(GEN_PKTPAD_ui_data_t* ui) {
    using P = Norvik::GEN_PKTPAD_PARMS;
    GEN_PKTPAD_data_s* r = ui->record;
    Norvik::FEATURE_RECORD* feature = r->feature;
    FeatureLinks links;
    // The links are read while the feature is still whole. The two exits below come before any
    // change, so a failure there leaves nothing to put back.
    GEN_PKTPAD__get_face_collectors(feature, &links.top_collector, &links.bottom_collector);
    if (const int code = GEN_PKTPAD__get_sections_builders(feature, &links.top_builder, &links.bottom_builder);
        code != 0)
        return code;
    links.parms = general_parms_of(feature);
    // Both detach and reattach use this pointer without a test, so other parameter classes have to
    // be turned away here.
    if (links.parms == nullptr) return GEN_PKTPAD_ERR_NOT_GENERAL;
    {
        // Linked again whichever way the references' rebuild ends.
        brevel::ScopeExit reattached([&links] { reattach(links); });
        // Inside the guard's scope, so that even a detach that stops halfway is followed by
        // linking everything again.
        detach(links);
        GEN_PKTPAD__delete_refds(feature, false, r);
        // The links have to be back before the code below runs, which takes off just those the
        // dialog dropped.
        reattached.end();
    }
    bool logged = false;
    // A collector the dialog dropped goes with the feature's link to it.
    const struct {
        tag_t record_collector;
        tag_t collector;
        const Norvik::OM::AttributeId& attribute;
    } faces[] = {{r->placement_face_collector, links.top_collector, P::top_surf_collectorAttId},
                 {r->floor_face_collector, links.bottom_collector, P::btm_surf_collectorAttId}};
    for (const auto& f : faces) {
        // Acts only where the feature has a collector and the record no longer does. A collector
        // whose rules merely changed is in both and keeps its link.
        if (f.record_collector != NULL_TAG || f.collector == NULL_TAG) continue;
        // The link is cleared before the deletion is logged, so the parameters do not refer to an
        // object about to go.
        OM_set_tag(links.parms, f.attribute, NULL_TAG);
        logged |= log_deletion(f.collector);
    }
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    const struct {
        tag_t record_section;
        tag_t builder;
        CM_profile* profile;
        UI_SC_section_data_s* section;
        UI_SC_section_data_s** ui_section;
    } outlines[] = {
        {r->placement_section, links.top_builder, links.parms->top_outline, &m.placement_section, &ui->placement_section},
        {r->floor_section, links.bottom_builder, links.parms->btm_outline, &m.floor_section, &ui->floor_section}};
    for (const auto& o : outlines) {
        // The same rule as for the faces: a section still named in the record is left alone.
        if (o.record_section != NULL_TAG || o.builder == NULL_TAG) continue;
        // The host's undo gives the section record its section back.
        UNDO_save_bytes(o.section, sizeof o.section->section);
        // The bytes must be saved before this write; saved afterwards, they would hold the null
        // pointer and an undo could not bring the section back.
        o.section->section = nullptr;
        *o.ui_section = nullptr;
        CMP_remove_section_builder(o.profile, o.builder);
        logged |= log_deletion(o.builder);
    }
    // One delete pass serves collectors and sections together, and is skipped when nothing was
    // logged.
    if (logged) UPDATE_do_delete_no_update();
    return 0;
}

int GEN_PKTPAD_apply_cb(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_data_s* record = ui->record;
    const tag_t part = CONTEXT_ask_work_part();
    const int mode = UI_STEPS_ask_mode(steps);
    // These two pointers live in the dialog's record, which the copy below does not cover, and the
    // relinking may set them to null; they are kept here for a failure.
    UI_SC_section_data_s* const placement_section = ui->placement_section;
    UI_SC_section_data_s* const floor_section = ui->floor_section;
    // This copies the pointers, not the blocks behind them. It is usable after a failure only
    // because replaced blocks go to Replaced instead of being freed on the spot.
    const GEN_PKTPAD_data_s saved = *record;

    int status = 0;
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName, &status);
    if (status != 0) {
        ERROR_note(kSource, __LINE__, "Failed to set mark = code %d", status);
        // Without a mark, the apply still goes on; 0 makes the undo and the deletion of the mark
        // below be skipped.
        mark = 0;
    }
    // Set before the first step so that every block the steps allocate falls after it and can be
    // freed in one go.
    SM_set_mark();
    Replaced replaced;
    int result = 0;
    try {
        // A failure arrives either as a returned code or as an exception; both end up in the same
        // result and take the same way back.
        result = apply_steps(steps, ui, mode, part, replaced);
    } catch (...) {
        result = caught_code(std::current_exception());
    }
    if (result == 0) {
        ui->dialog = nullptr;
        // What the apply made is the record's now; what it replaced goes.
        SM_delete_mark();
        // Comes only once the apply has succeeded, when the saved copy is no longer going to be
        // used.
        replaced.free_all();
    } else {
        // Everything the apply took since the mark goes back; the record's
        // copy points only at blocks the apply kept (the replaced ones).
        SM_free_to_mark();
        // The model goes back before the record is restored, so the restored tags and expression
        // pointers match the model they were taken from.
        if (mark) UNDO_QJ_undo_to_mark(mark, kMarkName);
        *record = saved;
        ui->placement_section = placement_section;
        ui->floor_section = floor_section;
    }
    // Reached after success and failure alike, so a mark that was set does not stay behind.
    if (mark) UNDO_QJ_delete_mark(mark, kMarkName);
    return result;
}

int GEN_PKTPAD_delete_new_references(GEN_PKTPAD_ui_data_t* ui) {
    GEN_PKTPAD_data_s* r = ui->record;
    bool logged = log_deletion(r->placement_face_collector);
    logged |= log_deletion(r->floor_face_collector);
    for (const auto& [stored, section] : {std::pair{r->placement_section, ui->placement_section},
                                          std::pair{r->floor_section, ui->floor_section}}) {
        // The record's tag comes first and the dialog's section is used only without one, so a
        // section known to both is logged once.
        if (stored != NULL_TAG)
            logged |= log_deletion(stored);
        else if (section && section->section)
            logged |= log_deletion(OM_ask_object_tag(section->section));
        // Cleared whichever of the two was logged, so that the dialog does not keep a pointer to a
        // deleted section.
        if (section) section->section = nullptr;
    }
    if (logged) UPDATE_do_delete_no_update();
    return 0;
}
