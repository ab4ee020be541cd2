// Linked Exterior: the candidate bodies kept in step with the first step's
// selection, the faces' selected flags with the second step's, and the
// exterior-face search by hidden lines or rays.
#include <algorithm>
#include <array>
#include <cstdio>

#include "feature_editing/linked_exterior_data.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/ki_ray.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_link.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxsteps/ui_steps_lists.h"

namespace brevel::linked_exterior {
namespace {

constexpr const char* kSearchSource = "linked_exterior_search";
constexpr double kSmallestTolerance = 1e-10;
constexpr double kIsometric = 0.5773502691896258;

using Direction = std::array<double, 3>;

// Copies the engine's array and frees it, so callers own a plain vector that later list changes
// cannot disturb. The result is empty without an engine or when the array comes back null.
std::vector<tag_t> step_selection(int step) {
    tag_t* objects = nullptr;
    int count = 0;
    if (module().engine) UI_STEPS_ask_selected_array(module().engine, step, &objects, &count);
    std::vector<tag_t> out(objects, objects + (objects ? count : 0));
    SM_free(objects);
    return out;
}

// The search's changes of the face step are the command's own.
struct Syncing {
    // The earlier value is saved rather than assumed false, so a guard inside another one leaves
    // the flag set until the outer guard ends.
    bool was = module().syncing;
    Syncing() { module().syncing = true; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;
    ~Syncing() { module().syncing = was; }
};

// The index is also the row in d.visibility, because bodies are appended and erased in both
// together. Returns -1 for a body that is no candidate.
int row_of_body(const XX_UI_appl_data_s& d, tag_t body) {
    const auto it = std::find(d.candidates.begin(), d.candidates.end(), body);
    return it == d.candidates.end() ? -1 : static_cast<int>(it - d.candidates.begin());
}

bool is_feature_body(const XX_UI_appl_data_s& d, tag_t body) {
    return std::find(d.body_keys.begin(), d.body_keys.end(), body) != d.body_keys.end();
}

// A selected body as a prototype body and its transformation.
void prototype_and_xform(const XX_UI_appl_data_s& d, tag_t body, tag_t* prototype, tag_t* xform) {
    // For a body of the edited feature the prototype and transformation stored with the feature
    // are taken, not derived again. body_keys has one entry per stored body, so index i addresses
    // bodies and xforms alike.
    const QF_MODL_linked_ext_s* data = d.feature_data;
    for (std::size_t i = 0; data && i < d.body_keys.size(); ++i) {
        if (d.body_keys[i] != body) continue;
        *prototype = data->bodies[i];
        *xform = data->xforms ? data->xforms[i] : NULL_TAG;
        return;
    }
    // A body extracted from another part is traced to its source, with a transformation built
    // between the work occurrence and the source's context. Occurrences and plain bodies get no
    // transformation.
    tag_t source = NULL_TAG, context = NULL_TAG;
    if (EXTRACT_check_ip_extract(body, &source, &context)) {
        *prototype = source;
        *xform = XFORM_assy_context_parms_create(module().work_occurrence, context, 3);
    } else if (OCC_is_occurrence(body)) {
        *prototype = OCC_ask_prototype_of_occ(body);
        *xform = NULL_TAG;
    } else {
        *prototype = body;
        *xform = NULL_TAG;
    }
}

// Must run while the row still exists, since it reads the row's faces and transformation. *any is
// set for each flagged face, even when its occurrence cannot be found or there is no engine; it is
// never reset here.
void unselect_faces_of_row(XX_UI_appl_data_s& d, int row, bool* any) {
    const XX_vis_row_s& r = d.visibility.rows[row];
    const tag_t xform = d.visibility.xforms ? d.visibility.xforms[row] : NULL_TAG;
    for (int f = 0; f < r.face_count; ++f) {
        if (!r.selected[f]) continue;
        *any = true;
        const tag_t shown = display_occurrence(r.faces[f], xform);
        if (shown == NULL_TAG) {
            ERROR_note(kSearchSource, __LINE__, "Couldn't find correct occurrence for unselected face");
            continue;
        }
        if (module().engine == nullptr) continue;
        Syncing syncing;
        UI_STEPS_remove_object_from_sel_list(module().engine, kFaceStep, shown);
    }
}

// Leaves the visibility information freed and initialised again with zero bodies, so that later
// additions start from row 0.
void drop_all_candidates(XX_UI_appl_data_s& d) {
    d.candidates.clear();
    XX_free_vis_info_data(&d.visibility);
    XX_init_vis_info_data(0, nullptr, nullptr, &d.visibility);
    if (module().engine == nullptr) return;
    UI_STEPS_clear_selected_array(module().engine, kBodyStep);
    UI_STEPS_clear_selected_array(module().engine, kFaceStep);
}

Direction scaled(const double axis[3], double factor) { return {axis[0] * factor, axis[1] * factor, axis[2] * factor}; }

// Combines the three axis rows with signs of 1 or -1. With the identity matrix and signs 1, -1, 1
// the result is about (0.577, -0.577, 0.577), which has length 1 because kIsometric is one over
// the square root of three.
Direction combine(const double* axes, int sx, int sy, int sz) {
    Direction out{};
    for (int i = 0; i < 3; ++i) out[i] = kIsometric * (sx * axes[i] + sy * axes[3 + i] + sz * axes[6 + i]);
    return out;
}

// The factor from part units to kernel units; the searches need their tolerance and origin
// multiplied by it. It starts as 1, which leaves lengths unchanged.
double kernel_scale() {
    double to_part = 1, to_kernel = 1;
    PART_ask_keld_scale_factors(module().work_part, &to_part, &to_kernel);
    return to_kernel;
}

// Called by the searches with a row and a face index. It carries no context argument, so it
// reaches the data through module(). Indices out of range are ignored.
void face_found(int row, int face) {
    XX_UI_appl_data_s& d = module().data;
    if (row < 0 || row >= d.visibility.row_count) return;
    XX_vis_row_s& r = d.visibility.rows[row];
    if (face < 0 || face >= r.face_count) return;
    // The flag is set before the display lookup, so a hit counts as selected even when it has no
    // occurrence to show in the face step.
    r.selected[face] = true;
    if (r.faces[face] == NULL_TAG) return;
    const tag_t shown = display_occurrence(r.faces[face], d.visibility.xforms ? d.visibility.xforms[row] : NULL_TAG);
    if (shown == NULL_TAG || module().engine == nullptr) return;
    Syncing syncing;
    UI_STEPS_add_object_to_sel_list(module().engine, kFaceStep, shown);
}

}  // namespace

tag_t display_occurrence(tag_t object, tag_t xform) {
    if (object == NULL_TAG) return NULL_TAG;
    const LinkedExteriorModule& m = module();
    const tag_t root = m.data.root_part;
    // Without a transformation, an object of the root part stands for itself; any other is looked
    // up below the work occurrence.
    if (xform == NULL_TAG) {
        if (PART_ask_part_of_object(object) == root) return object;
        return m.work_occurrence != NULL_TAG ? OCC_find_occurrence(m.work_occurrence, object) : NULL_TAG;
    }
    // With a transformation, the object is looked up in the part occurrence that the
    // transformation maps to. If it is not found there, an object of the root part is still
    // returned as itself.
    if (XFORM_is_xform_dumb(xform) || m.work_occurrence == NULL_TAG) return NULL_TAG;
    const tag_t occurrence = XFORM_map_part_occurrence(xform, m.work_occurrence);
    if (occurrence == NULL_TAG) return NULL_TAG;
    const tag_t found = OCC_find_occurrence(occurrence, object);
    if (found != NULL_TAG) return found;
    return PART_ask_part_of_object(object) == root ? object : NULL_TAG;
}

void free_facet_cache() {
    // The hidden-line search receives the address of this pointer and can reuse the facets from
    // one search to the next, so the cache has to go whenever the bodies change.
    if (module().facet_cache != nullptr) XX_zbuff_free_facets(&module().facet_cache);
}

void update_candidates(XX_UI_appl_data_s& d) {
    // Callers may call this freely: it does nothing until bodies_changed is set, and it clears the
    // flag before working.
    if (!d.bodies_changed) return;
    d.bodies_changed = false;
    free_facet_cache();
    const std::vector<tag_t> selected = step_selection(kBodyStep);
    bool faces_unselected = false;
    // Runs from the last row down so that erasing does not shift rows still to be visited. With
    // candidates A, B, C and only A selected, rows 2 and 1 go and A stays row 0.
    for (int row = static_cast<int>(d.candidates.size()) - 1; row >= 0; --row) {
        const tag_t body = d.candidates[row];
        if (std::find(selected.begin(), selected.end(), body) != selected.end()) continue;
        unselect_faces_of_row(d, row, &faces_unselected);
        XX_remove_body(&d.visibility, row, is_feature_body(d, body));
        d.candidates.erase(d.candidates.begin() + row);
    }
    if (faces_unselected) mtStatusArea("Faces of deselected Candidate Bodies were also deselected");
    for (tag_t body : selected) {
        // A body that already has a row keeps it, together with its face flags. This also passes
        // over duplicates in the selection.
        if (row_of_body(d, body) >= 0) continue;
        tag_t prototype = NULL_TAG, xform = NULL_TAG;
        prototype_and_xform(d, body, &prototype, &xform);
        // The body is recorded just when its row was added, otherwise every later row number would
        // point at the wrong body.
        if (XX_add_bodies(&d.visibility, 1, &prototype, &xform) == 0) d.candidates.push_back(body);
    }
    if (selected.empty()) drop_all_candidates(d);
}

void mark_face(XX_UI_appl_data_s& d, tag_t face, bool selected) {
    tag_t body = NULL_TAG;
    // Candidates are held by display tag, so for an occurrence the prototype's body is mapped back
    // into the face's own part occurrence before it is looked up.
    if (OCC_is_occurrence(face)) {
        const tag_t prototype_body = ES_solid_ask_body(OCC_ask_prototype_of_occ(face));
        body = OCC_find_occurrence(OCC_ask_part_occurrence(face), prototype_body);
    } else {
        body = ES_solid_ask_body(face);
    }
    // This happens for a deselected face as well, because its flag also needs a row. The callback
    // ignores the guarded addition, so bodies_changed is set by hand and the rows are updated at
    // once for the lookup below.
    if (row_of_body(d, body) < 0 && module().engine != nullptr) {
        Syncing syncing;
        UI_STEPS_add_object_to_sel_list(module().engine, kBodyStep, body);
        d.bodies_changed = true;
        update_candidates(d);
        mtStatusArea("Body of face added to selected Candidate Bodies");
    }
    const int row = row_of_body(d, body);
    const int index = row >= 0 ? XX_find_face(&d.visibility, row, ES_solid_ask_keldon_tag(face)) : -1;
    if (index < 0) {
        ERROR_note(kSearchSource, __LINE__, "Couldn't find data for selected face");
        return;
    }
    d.visibility.rows[row].selected[index] = selected;
}

// Directions are built from the matrix rows, so the views follow the work coordinate system rather
// than the absolute axes.
std::vector<Direction> view_directions(int views, const double axes[9], const double current[3],
                                       const double specified[3]) {
    const double* x = axes;
    const double* y = axes + 3;
    const double* z = axes + 6;
    const std::vector<Direction> standard = {scaled(x, 1), scaled(x, -1), scaled(y, 1), scaled(y, -1), scaled(z, 1),
                                             scaled(z, -1)};
    const std::vector<Direction> isometric = {combine(axes, 1, 1, 1),   combine(axes, 1, -1, 1),
                                              combine(axes, 1, -1, -1), combine(axes, 1, 1, -1),
                                              combine(axes, -1, 1, 1),  combine(axes, -1, -1, 1),
                                              combine(axes, -1, -1, -1), combine(axes, -1, 1, -1)};
    switch (views) {
        case kSixStandard: return standard;
        case kEightIsometric: return isometric;
        case kAllFourteen: {
            // The three positive axes come before the three negative ones here, unlike in the six
            // standard views; the eight isometric directions follow, which makes 14.
            std::vector<Direction> all = {scaled(x, 1),  scaled(y, 1),  scaled(z, 1),
                                          scaled(x, -1), scaled(y, -1), scaled(z, -1)};
            all.insert(all.end(), isometric.begin(), isometric.end());
            return all;
        }
        // The direction passed in is reversed for the current view, while a specified direction is
        // used as it is. The default case also catches values outside the enum.
        case kCurrentView: return {Direction{-current[0], -current[1], -current[2]}};
        default: return {Direction{specified[0], specified[1], specified[2]}};
    }
}

double tolerance_of_text(const char* text, double* session) {
    double value = 0;
    // Zero and negative values fail the same test as tiny ones. On failure *session keeps the last
    // valid value, and the dialog's text is left unchanged.
    if (EXP_ask_value_of_exp_str(module().work_part, text, &value) != 0 || value < kSmallestTolerance) {
        mtStatusArea("Tolerance is not valid, using default");
        return TOLER_ask_distance_tol();
    }
    if (session) *session = value;
    return value;
}

// Hits are added to the faces already flagged, since nothing here clears earlier flags. Depends on
// rows brought up to date by update_candidates, which this function does not call.
int select_faces(UI_STEPS_data_p engine) {
    XX_UI_appl_data_s& d = module().data;
    int found = 0;
    if (d.method == kHiddenLines) {
        const double tolerance = tolerance_of_text(d.line_tolerance_text, d.line_tolerance);
        // A resolution outside 0 to 3 becomes 1, the entry named Normal.
        const int resolution = d.resolution == 0 || d.resolution == 2 || d.resolution == 3 ? d.resolution : 1;
        double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        WCS_ask_matrix(axes);
        double view[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (d.views == kCurrentView) DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view);
        // If Specified Direction is chosen but the direction step is empty, the search uses +Z,
        // the same direction the preview shows.
        double specified[3] = {0, 0, 1};
        const tag_t direction = UI_STEPS_ask_selected_object(engine, kDirectionStep);
        if (d.views == kSpecifiedDirection && direction != NULL_TAG) DIRR_ask_direction(direction, specified);
        const std::vector<Direction> directions = view_directions(d.views, axes, view + 6, specified);
        // The tolerance is converted to kernel units at the call: 0.02 with a factor of 0.001 is
        // passed as 0.00002. The directions are handed over as consecutive triples of doubles.
        found = XX_identify_exterior_using_zbuff(&d.visibility, static_cast<int>(directions.size()),
                                                 reinterpret_cast<const double(*)[3]>(directions.data()),
                                                 tolerance * kernel_scale(), resolution, &face_found,
                                                 &module().facet_cache);
    } else {
        const double tolerance = tolerance_of_text(d.ray_tolerance_text, d.ray_tolerance);
        // The origin stays at zero unless Specified Origin is chosen and a point exists. It is
        // scaled by the same factor as the tolerance.
        double origin[3] = {0, 0, 0};
        const tag_t point = UI_STEPS_ask_selected_object(engine, kOriginStep);
        if (d.rays == kSpecifiedOrigin && point != NULL_TAG) ES_ask_coordinates_of_point(point, origin);
        const double scale = kernel_scale();
        for (double& c : origin) c *= scale;
        found = XX_identify_exterior_using_rays(&d.visibility, origin, tolerance * scale, d.rays, &face_found);
    }
    char status[64];
    std::snprintf(status, sizeof status, "%d faces selected", found);
    mtStatusArea(status);
    return -2;
}

// Inverts the flags and rebuilds the face step from them. In a row of five faces with 0 and 3
// flagged, 1, 2 and 4 end up flagged. The inversion works on the flags, not on the list, so a face
// without a display occurrence is flipped too but not listed.
int all_but_selected(UI_STEPS_data_p engine) {
    XX_UI_appl_data_s& d = module().data;
    Syncing syncing;
    UI_STEPS_clear_selected_array(engine, kFaceStep);
    for (int row = 0; row < d.visibility.row_count; ++row) {
        XX_vis_row_s& r = d.visibility.rows[row];
        const tag_t xform = d.visibility.xforms ? d.visibility.xforms[row] : NULL_TAG;
        for (int f = 0; f < r.face_count; ++f) {
            r.selected[f] = !r.selected[f];
            if (!r.selected[f]) continue;
            const tag_t shown = display_occurrence(r.faces[f], xform);
            if (shown != NULL_TAG) UI_STEPS_add_object_to_sel_list(engine, kFaceStep, shown);
        }
    }
    return -2;
}

}  // namespace brevel::linked_exterior
