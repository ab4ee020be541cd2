// Section Curve: the input check and the apply of the step application.
// Apply makes an associative section feature, or plain section curves or
// points, or in edit gives the feature new parameters with its inputs and
// lookup table remapped to what the user replaced.
#include "curves/intsec_ui.h"

#include <map>
#include <vector>

#include "curves/intsec_run.h"
#include "curves/intsec_steps.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/wf.h"
#include "hxentity/entity.h"
#include "hxentity/es_group.h"
#include "hxentity/es_point.h"
#include "hxeval/curve_enquiry.h"
#include "hxdisplay/dss_object.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxmodelgeom/curve_points.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmodelgeom/intsec_section.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace brevel::curves::intsec {
namespace {

constexpr int kPlaneType = 46;

// Pairs a curve with what it was cut from: `source` later decides which group the points join and
// whether the line needs moving into the work part.
struct Section {
    tag_t curve;
    tag_t source;
};

// The curves INTSEC_curves wrote to "CSDATA" since the last read.
std::vector<Section> read_sections(const INTSEC_data_s& d) {
    std::vector<Section> out;
    const int list = static_cast<int>(d.section_data_list);
    // Each read fills two tags, curve first and source second, until the first nonzero answer. If
    // the list holds nothing the vector stays empty, which apply_plain turns into
    // INTSEC_ERR_NOTHING_TO_SECTION.
    tag_t pair[2] = {};
    while (wf215(list, 2, pair) == 0) out.push_back({pair[0], pair[1]});
    return out;
}

bool from_plane(tag_t source) {
    const int type = RM_ask_entity_type(source);
    return type == kPlaneType || type == ENTITY_TYPE_DATUM_PLANE;
}

// In an assembly the host cuts planes in the displayed part's space: a line
// it cut from a plane is moved into the work part.
void move_into_part(tag_t line) {
    double start[3] = {}, end[3] = {};
    // Every failure on the way returns with the line untouched, because the converted values stay
    // in locals until the last call.
    if (em20(line, start, end) != 0) return;
    const double along[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    double part_start[3] = {}, part_along[3] = {};
    if (CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, start, CONTEXT_WORK_PART, part_start) != 0 ||
        CONTEXT_adjust_vector(CONTEXT_DISPLAYED_PART, along, CONTEXT_WORK_PART, part_along) != 0)
        return;
    // The end is rebuilt from the converted start and direction. With a converted start of (1,0,0)
    // and a direction of (0,3,0), the end becomes (1,3,0).
    const double part_end[3] = {part_start[0] + part_along[0], part_start[1] + part_along[1],
                                part_start[2] + part_along[2]};
    LINE__set_end_points(line, part_start, part_end);
}

// Points along each curve instead of it, in one group per source object when
// grouping; the curves go. Answers how many points were made.
int output_points(const INTSEC_data_s& d, const std::vector<Section>& sections, bool grouping) {
    int made = 0;
    std::map<tag_t, tag_t> group_of_source;
    for (const Section& s : sections) {
        int count = 0;
        double* points = nullptr;
        double* tangents = nullptr;
        const int code =
            CRV_create_pts_and_tans(s.curve, 1, 4, 0, 100.0, 1.0, 0, d.sample_distance, &count, &points, &tangents);
        // Declared inside the loop, so both arrays are freed on each pass, also when sampling
        // failed. The tangents are never read but still have to be released.
        brevel::ScopeExit release([&points, &tangents] {
            SM_free(points);
            SM_free(tangents);
        });
        // A failed sampling or a null array gives no passes. Coordinates are packed in threes, so
        // point 2 is read from elements 6 to 8.
        for (int i = 0; code == 0 && points && i < count; ++i) {
            const tag_t point = ES_create_point(points + 3 * i);
            if (point == NULL_TAG) continue;
            ++made;
            if (grouping) {
                // The first lookup of a source inserts a zero tag, taken here as NULL_TAG, so its
                // group is made with its first point. Further curves of that source find the same
                // group, and a source that yields no points gets none.
                tag_t& group = group_of_source[s.source];
                if (group == NULL_TAG) es1500(&group);
                if (group != NULL_TAG) GROUP_add_member_to_group(group, point);
            }
            DSS_regenerate_object(point);
        }
        // Only logged here, after the curve has been sampled; the deletion itself is carried out
        // once, after the loop.
        UPDATE_log_entity_to_delete(s.curve);
    }
    UPDATE_do_delete_no_update();
    return made;
}

// Plain section curves (or points) of the record.
int apply_plain(INTSEC_data_s& d) {
    d.version = INTSEC_latest_version;
    // The planes must be worked out before INTSEC_curves runs, except when the user selected them.
    // Any failure is answered as INTSEC_ERR_NO_PLANES, whatever code the call gave.
    if (d.method != INTSEC_SELECT_PLANES && INTSEC_planes(&d, 0) != 0) return INTSEC_ERR_NO_PLANES;
    const bool grouping = d.output_points && d.group_objects;
    if (grouping) d.group_objects = false;  // the points are grouped here, not the curves
    const int code = INTSEC_curves(&d);
    // Restored before the code is tested, so a failed cut also leaves the record with the user's
    // setting.
    if (grouping) d.group_objects = true;
    if (code != 0) return code;
    const std::vector<Section> sections = read_sections(d);
    int points = 0;
    if (d.output_points) {
        points = output_points(d, sections, grouping);
    } else {
        // Only a line cut from a plane while working in context is moved, and it is moved before
        // it is regenerated so that the display shows its final position.
        const bool in_context = CONTEXT_ask_in_context();
        for (const Section& s : sections) {
            if (in_context && from_plane(s.source) && RM_ask_entity_type(s.curve) == ENTITY_TYPE_LINE)
                move_into_part(s.curve);
            DSS_regenerate_object(s.curve);
        }
    }
    if (d.method == INTSEC_RADIAL_PLANES) d.radial_axis = d.reference_point = NULL_TAG;
    // Curves alone are not enough when points were asked for: two sections that yield no points
    // count as nothing to section.
    if (sections.empty() || (d.output_points && points == 0)) return INTSEC_ERR_NOTHING_TO_SECTION;
    return 0;
}

// An associative request still ends in plain curves or points when the selection holds even one
// facet body; the feature route is taken only when that count is zero.
int apply_create(Run& run) {
    INTSEC_data_s& d = *run.data;
    if (d.associative) {
        AssociativeObjects list;
        if (const int code = associative_objects(nullptr, d.objects, d.n_objects, &list); code != 0) return code;
        if (list.facet_bodies == 0) {
            // The host's feature makes its own lists; the next section gets new ones.
            run.lists->remove();
            tag_t* kept = d.objects;
            const int kept_count = d.n_objects;
            // The record borrows the vector's storage for the call. The user's array has to be put
            // back before `list` goes out of scope, or the record would point at freed memory.
            d.objects = list.objects.data();
            d.n_objects = static_cast<int>(list.objects.size());
            FEATURE_RECORD_p_t feature = nullptr;
            const int code = INTSEC_create_feature(&d, &feature);
            d.objects = kept;
            d.n_objects = kept_count;
            // The lists are made again even if the feature failed, and the feature's error takes
            // precedence: codes 7 and 5 answer 7, codes 0 and 5 answer 5.
            const int remade = run.lists->make();
            return code != 0 ? code : remade;
        }
    }
    if (d.n_objects <= 0) return INTSEC_ERR_NOTHING_TO_SECTION;
    return apply_plain(d);
}

// Every method without a case of its own, INTSEC_SELECT_PLANES included, gets the selected-planes
// class, so a new method needs a case here.
Norvik::OM::ClassId parms_class_of(int method) {
    switch (method) {
    case INTSEC_PARALLEL_PLANES: return Norvik::INTSEC_parallel_parmsClassId;
    case INTSEC_RADIAL_PLANES: return Norvik::INTSEC_radial_parmsClassId;
    case INTSEC_PERPENDICULAR_PLANES: return Norvik::INTSEC_perpcrv_parmsClassId;
    default: return Norvik::INTSEC_selected_parmsClassId;
    }
}

// Copies the tags, so the result does not depend on the array afterwards. Null elements give an
// empty vector whatever the length says.
std::vector<tag_t> tags_of(const Norvik::OM::VariableArray& array) {
    const auto* tags = static_cast<const tag_t*>(array.elements);
    return tags ? std::vector<tag_t>(tags, tags + array.length) : std::vector<tag_t>{};
}

// Edit: new parameters of the method's class, the objects and planes loaded,
// the lookup table copied through the replacements; the feature takes them
// only when every step succeeded.
int apply_edit(Run& run) {
    INTSEC_data_s& d = *run.data;
    Norvik::INTSEC_parms* old = Norvik::intsec(FREC_ask_parms_of_frec(d.frec));
    if (old == nullptr) return INTSEC_ERR_BAD_DATA;
    AssociativeObjects list;
    if (const int code = associative_objects(d.frec, d.objects, d.n_objects, &list); code != 0) return code;
    // The replacements serve this apply only, whatever its outcome.
    Replacements& replacements = *run.replacements;
    // Declared before `drop_new`, so it runs after it. The local `replacements` refers to the
    // object swapped out here and must not be used once this has run.
    brevel::ScopeExit clear_replacements([&run, &d] {
        run.replacements = std::make_unique<Replacements>(d.n_objects, d.n_planes);
        run.lists->remove();
    });
    auto* parms = static_cast<Norvik::INTSEC_parms*>(OM_create_object(parms_class_of(d.method)));
    if (parms == nullptr) return FREC_ERR_NO_MEMORY;
    bool attached = false;
    // `attached` is captured by reference, so its value at return counts: any exit before it is
    // set deletes the new parameters.
    brevel::ScopeExit drop_new([parms, &attached] {
        if (!attached) OM_delete_object(parms);  // its lookup entries go with it
    });
    using P = Norvik::INTSEC_parms;
    // From here each step runs only while `code` is 0, so the first failure skips the rest and is
    // the one returned.
    int code = OM_set_real(parms, P::tolAttId, d.tolerance);
    if (code == 0) code = OM_set_int(parms, P::join_typeAttId, d.join_type);
    if (code == 0) code = OM_set_int(parms, P::out_quintic_typeAttId, d.fit_method);
    if (code == 0 && d.fit_method == kAdvancedFit) code = bc_rebuild_set_parm(parms, d.max_degree, d.max_segments);
    if (code == 0)
        code = INTSEC_load_object_om_tags(d.frec, parms, old, list.objects.data(), static_cast<int>(list.objects.size()));
    if (code == 0) code = INTSEC_load_plane_tags(&d, d.planes, d.n_planes, parms);
    if (code == 0) {
        const std::vector<tag_t> entries = tags_of(old->lookup_table);
        std::vector<tag_t> copies;
        code = copy_lookup_table(entries.data(), static_cast<int>(entries.size()), replacements, &copies);
        if (code == 0) {
            code = OM_replace_tag_elems(parms, P::lookup_tableAttId, static_cast<int>(copies.size()), copies.data());
            // Until the table holds them, the copies belong to no object and deleting `parms`
            // would not reach them, so they are deleted one by one.
            if (code != 0)
                for (tag_t t : copies)
                    if (void* o = TAG_ask_pointer_of_tag(t)) OM_delete_object(static_cast<Norvik::OM::Object*>(o));
        }
    }
    if (code == 0) code = OM_set_pointer(d.frec, Norvik::FEATURE_RECORD::parmsAttId, parms);
    if (code != 0) return code;
    // The feature now owns the new parameters. The old ones are deleted only at this point because
    // the object tags and the lookup table were read from them.
    attached = true;
    OM_delete_object(old);
    UPDATE_log_object_to_update(d.frec->Tag());
    return 0;
}

void report_rebuild() {
    const char* message = nullptr;
    if (bc_rebuild_ask_status(&message) && message != nullptr) UI_show_message_box(1, "Section: Create", &message, 1);
}

}  // namespace
}  // namespace brevel::curves::intsec

namespace intsec = brevel::curves::intsec;

// Each out pointer may be null. `value` is set to 0 on every call, but step, item and message are
// written only on a refusal, so read them only when the answer is false.
logical INTSEC_UI_validate(UI_STEPS_data_p engine, int* step, int* item, int* value, const char** message) {
    if (value) *value = 0;
    intsec::Run& run = intsec::run_of(engine);
    const intsec::SelectionsInRecord selections(engine);
    intsec::Refusal refusal;
    const bool passed = intsec::check_input(*run.data, UI_STEPS_ask_step(engine), selections.section_planes(),
                                            run.occurrences, &refusal);
    if (!passed) {
        if (step) *step = refusal.step;
        if (item) *item = refusal.item;
        if (message) *message = refusal.message;
    }
    return passed;
}

int INTSEC_UI_apply(UI_STEPS_data_p engine) {
    intsec::Run& run = intsec::run_of(engine);
    const intsec::SelectionsInRecord selections(engine);
    const int code = intsec::editing(engine) ? intsec::apply_edit(run) : intsec::apply_create(run);
    // Runs whether or not the apply succeeded, and does not change the code returned.
    if (run.data->fit_method == intsec::kAdvancedFit) intsec::report_rebuild();
    return code;
}

// With a null `list` the caller still gets the facet body count and the error, while `list_count`
// stays 0.
void INTSEC_UI_assoc_objects(Norvik::FEATURE_RECORD* feature, const tag_t* objects, int count, tag_t** list,
                             int* list_count, int* facet_bodies, int* error) {
    intsec::AssociativeObjects found;
    const int code = intsec::associative_objects(feature, objects, count, &found);
    if (list) *list = nullptr;
    if (list_count) *list_count = 0;
    if (facet_bodies) *facet_bodies = found.facet_bodies;
    if (error) *error = code;
    if (found.objects.empty() || list == nullptr) return;
    // The vector ends with this function, so the caller gets its own SM_alloc block to free. If
    // the allocation fails, the list stays null and its count 0.
    auto* block = static_cast<tag_t*>(SM_alloc(found.objects.size() * sizeof(tag_t)));
    if (block == nullptr) {
        if (error) *error = FREC_ERR_NO_MEMORY;
        return;
    }
    std::copy(found.objects.begin(), found.objects.end(), block);
    *list = block;
    if (list_count) *list_count = static_cast<int>(found.objects.size());
}
