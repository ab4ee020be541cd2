// Styled blend trims: the input walls or adjacent blends trimmed by the
// blend (kept as lists for the component, shown as preview bodies for the
// dialog, with each trimmed face paired to the input face it came from),
// and the curves and marker point along an adjacent blend's surface.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/face_trim.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/preview_body.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Trimming comes in two forms for each kind of input. The component form stores the resulting
// bodies as they are, while the preview form turns them into displayed bodies, replaces the
// previous ones and, for walls, records which input face each trimmed face came from. The trim
// method picks walls or adjacent blends, and a call for the other kind returns 0 without doing
// anything. Old entities are logged for deletion first and removed together when a preview
// function ends. The curve and marker functions work separately, from the adjacent blend's
// B-surface and its attach fraction.
constexpr int kTrimInputWalls = 2;
constexpr int kTrimInputBlends = 3;

// Copies the face list of wall 1 (w = 0) or wall 2 (w = 1). A missing list or a count of zero
// gives an empty vector, so callers need no check of their own.
std::vector<tag_t> wall_faces(const STYBLD_data_s* data, int w) {
    const tag_t* faces = w == 0 ? data->wall1_faces : data->wall2_faces;
    const int n = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
    if (faces == nullptr || n <= 0) return {};
    return {faces, faces + n};
}

// Goes from the face to its parent body and on to that body's kernel tag, the form in which
// pair_faces compares it with the sheet bodies. A face without a parent body gives NULL_TAG.
tag_t kernel_body_of_face(tag_t face) {
    const tag_t body = ES_solid_ask_parent_body(face);
    return body != NULL_TAG ? ES_solid_ask_keldon_tag(body) : NULL_TAG;
}

// The kernel's array is copied and then released with the kernel's own free function, so the
// caller owns a plain vector. It is empty when the query fails.
std::vector<tag_t> kernel_faces_of(tag_t kernel_body) {
    int n = 0;
    tag_t* faces = nullptr;
    if (JQ_BODY_ask_faces(kernel_body, &n, &faces) != 0) return {};
    brevel::ScopeExit free_faces([faces] { JQ_MEMORY_free(faces); });
    return {faces, faces + n};
}

double distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Sum of the distances from the vertices to the face; infinite when the
// face cannot be reached.
double summed_distance(const double* vertices, int n, tag_t face) {
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        double uv[2], foot[3];
        // One vertex that cannot be projected rules the whole face out: the infinite sum can never
        // be less than the best so far in STYBLD_UI__nearest_face.
        if (MODL_ask_face_parm(face, vertices + 3 * k, uv, foot) != 0) return std::numeric_limits<double>::infinity();
        sum += distance(vertices + 3 * k, foot);
    }
    return sum;
}

// The wall's trimmed kernel bodies as preview bodies, each paired face by
// face with the wall's input faces on the sheet body it was cut from.
void pair_faces(STYBLD_data_s* data, int w, const tag_t* kernel_bodies, int n_bodies) {
    data->num_face_pairs[w] = 0;
    if (data->input_faces[w] == nullptr || data->trimmed_faces[w] == nullptr) return;
    int n_sheets = 0;
    tag_t* sheets = nullptr;
    // Walls are numbered from 1 in this call but from 0 in the data arrays, hence w + 1.
    if (STYBLD_distinct_wall_sheet_body(data, w + 1, &n_sheets, &sheets) != 0) return;
    brevel::ScopeExit free_sheets([sheets] { SM_free(sheets); });
    const std::vector<tag_t> faces = wall_faces(data, w);
    // Both pair arrays were allocated for this many faces in renew_wall_arrays, so the pair count
    // must stop here even if trimming has split faces into more pieces.
    const int room = static_cast<int>(faces.size());
    int pairs = 0;
    // The i-th trimmed body is taken to come from the i-th sheet body; whichever list is longer
    // has its extra entries left unpaired.
    for (int i = 0; i < std::min(n_bodies, n_sheets); ++i) {
        std::vector<tag_t> on_sheet;
        for (tag_t face : faces)
            if (kernel_body_of_face(face) == sheets[i]) on_sheet.push_back(face);
        const std::vector<tag_t> trimmed = kernel_faces_of(kernel_bodies[i]);
        // With 3 input faces on the sheet and 2 faces left after the trim, 2 pairs are made. The
        // counts only limit the number of pairs: the partner is found by distance, not position,
        // so two trimmed faces may share one input face.
        const std::size_t n = std::min(on_sheet.size(), trimmed.size());
        for (std::size_t k = 0; k < n && pairs < room; ++k, ++pairs) {
            data->trimmed_faces[w][pairs] = qxlook(trimmed[k]);
            data->input_faces[w][pairs] =
                STYBLD_UI__nearest_face(trimmed[k], on_sheet.data(), static_cast<int>(on_sheet.size()));
        }
        int color = 0;
        // The preview takes the colour of the sheet's first input face. This reads
        // trimmed_wall_bodies, so the previews must be stored before pair_faces is called; an
        // empty place is skipped.
        const tag_t preview = data->trimmed_wall_bodies[w][i];
        if (preview != NULL_TAG && !on_sheet.empty() && ES_ask_entity_color(on_sheet.front(), &color) == 0)
            ES_write_color(preview, color);
    }
    data->num_face_pairs[w] = pairs;
}

// Gives up the wall's previous previews and arrays; false when the new
// arrays cannot be had (the wall is then left without any).
bool renew_wall_arrays(STYBLD_data_s* data, int w, int n_bodies) {
    // The old previews must be logged while the old array and its count are still there, as both
    // are cleared just below.
    for (int i = 0; i < data->num_trimmed_wall_bodies[w] && data->trimmed_wall_bodies[w] != nullptr; ++i)
        if (data->trimmed_wall_bodies[w][i] != NULL_TAG) UPDATE_log_entity_to_delete(data->trimmed_wall_bodies[w][i]);
    for (tag_t** block : {&data->trimmed_wall_bodies[w], &data->input_faces[w], &data->trimmed_faces[w]}) {
        SM_free(*block);
        *block = nullptr;
    }
    data->num_trimmed_wall_bodies[w] = 0;
    data->num_face_pairs[w] = 0;
    const std::size_t n_faces = wall_faces(data, w).size();
    // Asks for at least one element, so a wall with no faces or bodies still gets a real block and
    // a null pointer can only mean that memory ran out.
    auto alloc = [](std::size_t n) { return static_cast<tag_t*>(SM_calloc(std::max<std::size_t>(n, 1), sizeof(tag_t))); };
    data->trimmed_wall_bodies[w] = alloc(static_cast<std::size_t>(n_bodies));
    data->input_faces[w] = alloc(n_faces);
    data->trimmed_faces[w] = alloc(n_faces);
    if (data->trimmed_wall_bodies[w] && data->input_faces[w] && data->trimmed_faces[w]) return true;
    // All or nothing: if one block is missing, the others are given back too, so the wall never
    // has arrays that do not match.
    for (tag_t** block : {&data->trimmed_wall_bodies[w], &data->input_faces[w], &data->trimmed_faces[w]}) {
        SM_free(*block);
        *block = nullptr;
    }
    return false;
}

// While an update is in progress nothing is deleted from here; the entities simply stay logged.
void perform_deletions() {
    if (!UPDATE_is_update_in_progress()) UPDATE_do_delete_no_update();
}

bool adjacent_edge_set(const STYBLD_data_s* data) { return data->adjacent[0].edge != 0 || data->adjacent[1].edge != 0; }

// The adjacent blend's surface when it has B-surface data.
BSURF_DATA* adjacent_surface(const STYBLD_data_s* data, bool first) {
    const SURF* surface = data->adjacent[first ? 0 : 1].surface;
    return surface != nullptr ? surface->bsurf : nullptr;
}

// The attach position across the adjacent blend, as a unit parameter of
// its second direction (the evaluator's), measured from the side the blend
// runs along.
double attach_unit(const STYBLD_adjacent_s& group) {
    // An attach fraction of 0.25 stays 0.25 when the directions agree and becomes 0.75 when they
    // do not.
    return group.same_direction != 0 ? group.attach_fraction : 1.0 - group.attach_fraction;
}

// Runs a B-curve the other way, in place.
void reverse_bcurve(BCURVE_DATA* curve) {
    const int n = curve->n_poles, n_knots = curve->n_poles + curve->order;
    // Each pole is four doubles, swapped as a whole so that its fourth value travels with its
    // position. With an odd number of poles the middle one stays put.
    for (int i = 0; i < n / 2; ++i)
        std::swap_ranges(BCURVE_pole(curve, i), BCURVE_pole(curve, i) + 4, BCURVE_pole(curve, n - 1 - i));
    // Mirrors the knots within their own range, keeping them ascending and the two ends unchanged.
    // Knots 0, 0, 1, 3, 3 have the sum 3; reversed they are 3, 3, 1, 0, 0, and subtracted from 3
    // they become 0, 0, 2, 3, 3.
    const double sum = curve->knots[0] + curve->knots[n_knots - 1];
    std::reverse(curve->knots, curve->knots + n_knots);
    for (int i = 0; i < n_knots; ++i) curve->knots[i] = sum - curve->knots[i];
    // Poles and knots were changed directly, so anything cached from the old ones no longer fits
    // the curve.
    BCURVE_reset_cache(curve);
}

}  // namespace

// Picks the candidate with the smallest sum of distances from the trimmed face's vertices. A lone
// candidate is returned without measuring. The result is NULL_TAG when there are no candidates,
// when the vertices cannot be read, or when no candidate can be reached from every vertex.
tag_t STYBLD_UI__nearest_face(tag_t trimmed_face, const tag_t* candidates, int n_candidates) {
    if (n_candidates <= 0 || candidates == nullptr) return NULL_TAG;
    if (n_candidates == 1) return candidates[0];
    int n = 0;
    double* vertices = nullptr;
    if (JQ_FACE_ask_vertex_positions(trimmed_face, &n, &vertices) != 0) return NULL_TAG;
    brevel::ScopeExit free_vertices([vertices] { JQ_MEMORY_free(vertices); });
    tag_t nearest = NULL_TAG;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n_candidates; ++i) {
        const double sum = summed_distance(vertices, n, candidates[i]);
        // The strict comparison keeps the earlier candidate on a tie.
        if (sum < best) best = sum, nearest = candidates[i];
    }
    return nearest;
}

int STYBLD_UI__trim_walls(STYBLD_data_s* data) {
    if (data->status_trim != STYBLD_STATUS_OUT_OF_DATE || data->parms->trim_method != kTrimInputWalls) return 0;
    tag_t* lists[2] = {};
    int counts[2] = {};
    // Leaving here on failure keeps the previous lists and the out-of-date status, so a later call
    // tries the trim again.
    if (const int result = STYBLD_trim(data, true, lists, counts); result != 0) return result;
    for (int w = 0; w < 2; ++w) {
        // The data takes over the lists that the trim returned, so the earlier ones are freed
        // first and the new ones are not freed here.
        SM_free(data->trimmed_wall_lists[w]);
        data->trimmed_wall_lists[w] = lists[w];
        data->num_trimmed_wall_bodies[w] = counts[w];
    }
    data->status_trim = STYBLD_STATUS_CURRENT;
    return 0;
}

int STYBLD_UI__trim_walls_preview(STYBLD_data_s* data) {
    if (data->status_trim != STYBLD_STATUS_OUT_OF_DATE || data->parms->trim_method != kTrimInputWalls) return 0;
    // The wall faces are handed back before the trim runs and before the old previews and pair
    // arrays are given up.
    STYBLD_UI__hand_back_wall_faces(data);
    tag_t* lists[2] = {};
    int counts[2] = {};
    if (const int result = STYBLD_trim(data, true, lists, counts); result != 0) return result;
    // Unlike in STYBLD_UI__trim_walls, the lists are only working data here: the previews and
    // pairs are made from them, and they are freed on every way out.
    brevel::ScopeExit free_lists([&lists] {
        SM_free(lists[0]);
        SM_free(lists[1]);
    });
    // Set up after the list guard, so it runs before it. It also runs when the arrays cannot be
    // renewed, so previews logged by then are still removed.
    brevel::ScopeExit deletions([] { perform_deletions(); });
    // Both walls get their arrays before any preview is made, so a shortage of memory on the
    // second wall cannot leave new previews behind for the first.
    for (int w = 0; w < 2; ++w)
        if (!renew_wall_arrays(data, w, counts[w])) return STYBLD_REFUSED;
    for (int w = 0; w < 2; ++w) {
        // A body the preview refuses keeps its place empty, so that the
        // previews stay in step with the trimmed bodies they pair.
        for (int i = 0; i < counts[w]; ++i) {
            tag_t preview = NULL_TAG;
            if (ASSO_reassign_priview_body(NULL_TAG, lists[w][i], &preview) == 0) DSS_REGEN_regen_object(preview);
            data->trimmed_wall_bodies[w][i] = preview;
        }
        // Counts the empty places too, since the index must go on matching the trimmed body's.
        data->num_trimmed_wall_bodies[w] = counts[w];
        pair_faces(data, w, lists[w], counts[w]);
    }
    data->status_trim = STYBLD_STATUS_CURRENT;
    return 0;
}

int STYBLD_UI__trim_adjacent(STYBLD_data_s* data) {
    if (!adjacent_edge_set(data) || data->parms->trim_method != kTrimInputBlends) return 0;
    tag_t bodies[2] = {};
    const int result = STYBLD_trim_adj_blends(data, true, bodies);
    // The stored results change only on success. A side without a trimmed body is stored as 0.
    if (result == 0)
        for (int i = 0; i < 2; ++i) data->trimmed_adjacent_results[i] = static_cast<std::int32_t>(bodies[i]);
    return result;
}

int STYBLD_UI__trim_adjacent_preview(STYBLD_data_s* data) {
    if (!adjacent_edge_set(data) || data->parms->trim_method != kTrimInputBlends) return 0;
    STYBLD_UI__hand_back_blend_faces(data);
    tag_t bodies[2] = {};
    if (const int result = STYBLD_trim_adj_blends(data, true, bodies); result != 0) return result;
    // Set up only after the trim has succeeded: on failure the old previews have not been logged
    // and stay as they are.
    brevel::ScopeExit deletions([] { perform_deletions(); });
    for (int i = 0; i < 2; ++i) {
        std::int32_t& preview = data->trimmed_adjacent_bodies[i];
        if (preview != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(preview));
        // Cleared before the new preview is tried, so a side with no body, or one whose preview is
        // refused, ends up with 0 and not the tag of an entity about to be deleted.
        preview = 0;
        tag_t made = NULL_TAG;
        if (bodies[i] == NULL_TAG || ASSO_reassign_priview_body(NULL_TAG, bodies[i], &made) != 0) continue;
        DSS_REGEN_regen_object(made);
        preview = static_cast<std::int32_t>(made);
    }
    return 0;
}

// Makes the two curves at the ends, 0.0 and 1.0, of the adjacent surface, reversed when the blend
// runs against it. These entities are replaced on each call, while the back curve is rewritten
// where possible.
int STYBLD_update_trim_path_curves(STYBLD_data_s* data, bool first) {
    BSURF_DATA* surface = adjacent_surface(data, first);
    if (surface == nullptr) return STYBLD_REFUSED;
    const STYBLD_adjacent_s& group = data->adjacent[first ? 0 : 1];
    BCURVE_DATA* ends[2] = {em0918(surface, 1, 0.0), em0918(surface, 1, 1.0)};
    brevel::ScopeExit free_ends([&ends] {
        BCURVE_free(ends[0]);
        BCURVE_free(ends[1]);
    });
    if (ends[0] == nullptr || ends[1] == nullptr) return STYBLD_REFUSED;
    if (group.same_direction == 0)
        for (BCURVE_DATA* end : ends) reverse_bcurve(end);
    tag_t made[2] = {};
    // Both new entities are made before the old ones are touched. If the second fails, the first
    // is logged for deletion and the stored pair remains.
    for (int k = 0; k < 2; ++k)
        if (k0990c(ends[k], &made[k]) != 0) {
            if (made[0] != NULL_TAG) UPDATE_log_entity_to_delete(made[0]);
            return STYBLD_REFUSED;
        }
    for (int k = 0; k < 2; ++k) {
        std::int32_t& entity = data->trim_path_entities[first ? 0 : 1][k];
        if (entity != 0) {
            // Deletion is only logged here, not carried out, so the old curve is put to sleep in
            // the meantime.
            RM_set_sleep_state(static_cast<tag_t>(entity), true);
            UPDATE_log_entity_to_delete(static_cast<tag_t>(entity));
        }
        entity = static_cast<std::int32_t>(made[k]);
    }
    return 0;
}

int STYBLD_update_trim_back_curve(STYBLD_data_s* data, bool first) {
    BSURF_DATA* surface = adjacent_surface(data, first);
    if (surface == nullptr) return STYBLD_REFUSED;
    BCURVE_DATA* curve = em0918(surface, 2, attach_unit(data->adjacent[first ? 0 : 1]));
    if (curve == nullptr) return STYBLD_REFUSED;
    brevel::ScopeExit free_curve([curve] { BCURVE_free(curve); });
    std::int32_t& entity = data->trim_back_entities[first ? 0 : 1];
    // Rewrites the existing entity if it can, and makes a new one only when there is none or the
    // rewrite fails.
    if (entity == 0 || j0990c(static_cast<tag_t>(entity), curve) != 0) {
        tag_t made = NULL_TAG;
        if (k0990c(curve, &made) != 0) return STYBLD_REFUSED;
        entity = static_cast<std::int32_t>(made);
    }
    // The entity may have been hidden by STYBLD_blank_trim_back_curve, which keeps it for reuse,
    // so it has to be made visible again before it is redrawn.
    ES_write_blank_status(static_cast<tag_t>(entity), 0);
    DSS_REGEN_regen_object(static_cast<tag_t>(entity));
    return 0;
}

void STYBLD_blank_trim_back_curve(STYBLD_data_s* data, bool first) {
    const tag_t entity = static_cast<tag_t>(data->trim_back_entities[first ? 0 : 1]);
    if (entity == NULL_TAG) return;
    ES_write_blank_status(entity, 1);
    DSS_REGEN_regen_object(entity);
}

int STYBLD_update_adjacent_marker_point(STYBLD_data_s* data, bool first, double point[3]) {
    BSURF_DATA* surface = adjacent_surface(data, first);
    if (surface == nullptr) return STYBLD_REFUSED;
    double out[EV_RESULT_SIZE] = {};
    // Evaluates halfway along the first direction, at the same attach position that the back curve
    // uses. The caller's point is written only when this succeeds.
    if (ev4300(surface, EV_REQUEST_POINT, 0.5, attach_unit(data->adjacent[first ? 0 : 1]), out) != 0)
        return STYBLD_REFUSED;
    std::copy(out, out + 3, point);
    return 0;
}
