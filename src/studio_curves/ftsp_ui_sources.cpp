// Fit Spline: the plain points of the target step. The point constructor and
// a points file add points; a chain between two picked points and a region
// drawn on the screen gather the visible points of the work part, in the
// order the fit passes through them.
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git_cursor.h"
#include "hxdialog/pt_file.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxdisplay/view_query.h"
#include "hxassemblyref/occ.h"
#include "hxentity/entity.h"
#include "hxentity/entity_cycle.h"
#include "hxentity/entity_display.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sketch_draft.h"
#include "hxuihelp/ui_point.h"
#include "studio_curves/ftsp_ui_chain.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

constexpr int kRegionCursor = 11;
constexpr int kConstructorBlock = 5;  // points
constexpr int kVisibleBlock = 100;    // tags
constexpr int kSketchViewType = 10;

// Takes the field by reference, so a record's pick is removed from the selection list, loses its
// highlight and reads NULL_TAG afterwards. A pick that is already null is left alone, so the mode
// functions can call this without checking first.
void drop_pick(FTSP_UI_DATA_s* data, tag_t& object) {
    if (object == NULL_TAG) return;
    SEL_find_and_remove_from_list(&data->selection, object);
    if (DSS_HILT_is_highlighted(object)) DSS_HILT_unhighlight_object(object);
    object = NULL_TAG;
}

ftsp_chain::Point coordinates_of(tag_t point) {
    ftsp_chain::Point xyz{};
    ES_ask_coordinates_of_point(point, xyz.data());
    return xyz;
}

// Keeps the order of the tags: entry i belongs to points[i]. ftsp_ui_chain_points relies on this
// when it uses positions in its tag list as indices into the coordinates.
std::vector<ftsp_chain::Point> coordinates_of(int count, const tag_t* points) {
    std::vector<ftsp_chain::Point> xyz;
    xyz.reserve(count);
    for (int i = 0; i < count; ++i) xyz.push_back(coordinates_of(points[i]));
    return xyz;
}

// The chained points as a host block of x, y, z triples.
void take_chain(const std::vector<ftsp_chain::Point>& xyz, const std::vector<int>& chain, int* count,
                double** points) {
    *count = 0;
    *points = nullptr;
    // An empty chain leaves the outputs at null and 0, as set above, and so does a failed
    // allocation. The caller never sees a count without a block.
    if (chain.empty()) return;
    auto* block = static_cast<double*>(SM_alloc(chain.size() * 3 * sizeof(double)));
    if (block == nullptr) return;
    // The chain holds indices into xyz, not coordinates. With the chain {2, 0}, the block gets
    // point 2 in doubles 0 to 2 and point 0 in doubles 3 to 5.
    for (std::size_t k = 0; k < chain.size(); ++k) std::memcpy(block + 3 * k, xyz[chain[k]].data(), 3 * sizeof(double));
    *points = block;
    *count = static_cast<int>(chain.size());
}

// The visible points as a vector of tags (the host block freed here).
std::vector<tag_t> visible_points() {
    int count = 0;
    tag_t* tags = nullptr;
    ftsp_ui_ask_visible_points(&count, &tags);
    std::vector<tag_t> points(tags, tags + count);
    SM_free(tags);
    return points;
}

ftsp_chain::Region region_of(const CRAYON__data_s* crayon) {
    std::vector<ftsp_chain::Point> vertices;
    // The outline is copied, so the region stays usable after the crayon's data is cleared.
    for (int k = 0; k < crayon->n_points; ++k)
        vertices.push_back({crayon->points[k][0], crayon->points[k][1], crayon->points[k][2]});
    return {{crayon->direction[0], crayon->direction[1], crayon->direction[2]}, std::move(vertices)};
}

// Work-part point to displayed-part coordinates, where the region was drawn.
ftsp_chain::Point displayed(tag_t point) {
    ftsp_chain::Point xyz = coordinates_of(point);
    // Converts in place: the same triple is both input and output.
    CONTEXT_adjust_point(CONTEXT_WORK_PART, xyz.data(), CONTEXT_DISPLAYED_PART, xyz.data());
    return xyz;
}

void begin_region(FTSP_UI_DATA_s* data) {
    data->edit_offered = false;
    // Points will come from the region, so a picked target no longer applies. The dialog is not
    // touched here; the flag only asks the next update for a new layout.
    drop_pick(data, data->target);
    data->flags |= FTSP_REQ_LAYOUT;
    CRAYON__start_region(&data->crayon, &data->selection);
    GIT_set_cursor(&data->selection, kRegionCursor);
}

void end_region(FTSP_UI_DATA_s* data, bool collect) {
    // The points held are released even when nothing is collected, so leaving the mode always
    // discards them.
    ftsp_ui_free_points(data);
    CRAYON__deactivate_crayon(&data->crayon, 1, 1);
    // Runs on every way out, including the early return below. It has to wait until the end
    // because the filter still reads the outline from the crayon's data.
    brevel::ScopeExit clear([data] {
        CRAYON_clear_data(&data->crayon);
        GIT_enable_drag_crayon(0);
    });
    if (!collect) return;
    std::vector<tag_t> points = visible_points();
    int count = static_cast<int>(points.size());
    ftsp_ui_filter_points_in_region(&data->crayon, &count, points.data());
    ftsp_ui_chain_all_points(count, points.data(), &data->point_count, &data->points);
}

void begin_chain(FTSP_UI_DATA_s* data) {
    data->edit_offered = false;
    drop_pick(data, data->target);
    data->flags |= FTSP_REQ_LAYOUT;
    data->chain_start = data->chain_end = NULL_TAG;
}

void end_chain(FTSP_UI_DATA_s* data, bool collect) {
    ftsp_ui_free_points(data);
    // The two picks are dropped only after the chain has been gathered from them, since drop_pick
    // sets both fields to NULL_TAG.
    brevel::ScopeExit clear([data] {
        drop_pick(data, data->chain_start);
        drop_pick(data, data->chain_end);
    });
    if (collect) ftsp_ui_chain_points(data->chain_start, data->chain_end, &data->point_count, &data->points);
}

// Appends a point to the record's points, growing them in blocks.
bool append_point(FTSP_UI_DATA_s* data, const double xyz[3]) {
    const int n = data->point_count;
    if (n % kConstructorBlock == 0) {
        const std::size_t size = static_cast<std::size_t>(n + kConstructorBlock) * 3 * sizeof(double);
        auto* grown = static_cast<double*>(SM_realloc(data->points, size));
        if (grown == nullptr) return false;
        data->points = grown;
    }
    std::memcpy(data->points + 3 * n, xyz, 3 * sizeof(double));
    data->point_count = n + 1;
    return true;
}

}  // namespace

// Closes the old mode completely before opening the new one, so entering the current mode again
// restarts it. The result says that a region or chain was asked to gather; it is true even if too
// few points were found and point_count is 0.
bool ftsp_ui_set_mode(FTSP_UI_DATA_s* data, int mode, bool collect) {
    const int old = data->mode;
    if (old == FTSP_MODE_REGION) end_region(data, collect);
    if (old == FTSP_MODE_CHAIN) end_chain(data, collect);
    data->mode = mode;
    if (mode == FTSP_MODE_REGION) begin_region(data);
    if (mode == FTSP_MODE_CHAIN) begin_chain(data);
    return collect && (old == FTSP_MODE_REGION || old == FTSP_MODE_CHAIN);
}

bool ftsp_ui_select_chain_point(FTSP_UI_DATA_s* data, tag_t point) {
    if (data->chain_start != NULL_TAG) {
        // Picking the start again chains every point outward from it.
        if (point != data->chain_start) data->chain_end = point;
        // Leaving the chain mode is what gathers the points: end_chain reads both picks and then
        // clears them. If the start was picked twice, chain_end is still null here and the chain
        // has no fixed end.
        return ftsp_ui_set_mode(data, FTSP_MODE_NONE, true);
    }
    // The mode must be entered before the start is stored, because begin_chain resets both chain
    // picks. A region still open is abandoned without collecting.
    if (data->mode != FTSP_MODE_CHAIN) ftsp_ui_set_mode(data, FTSP_MODE_CHAIN, false);
    data->chain_start = point;
    return false;
}

bool ftsp_ui_construct_points(FTSP_UI_DATA_s* data) {
    data->target = NULL_TAG;
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    options.inference = 1;
    options.repeat = 1;
    options.create = 1;
    // New points join those already held, so success is judged by growth of the count and not by
    // the count itself.
    const int before = data->point_count;
    {
        qjUIbeginSpecial();
        // Ends the special state when the loop breaks and also when a call throws, and does so
        // before the display is refreshed below.
        brevel::ScopeExit special([] { qjUIendSpecial(); });
        bool appended = false;
        double last[3] = {0, 0, 0};
        for (;;) {
            tag_t point = NULL_TAG;
            if (UI_POINT_construct("Point", &options, &point) != UI_POINT_MORE) break;
            if (point == NULL_TAG) continue;  // nothing made: ask again
            double xyz[3];
            ES_ask_coordinates_of_point(point, xyz);
            // The point entity only carries the location. It is logged for deletion as soon as its
            // coordinates are read, so the later breaks cannot leave it behind.
            UPDATE_log_entity_to_delete(point);
            Norvik::Sketch::MapPointsDraftToModel(1, xyz);
            // The same location twice ends the input.
            const double dx = xyz[0] - last[0], dy = xyz[1] - last[1], dz = xyz[2] - last[2];
            // The squared distance is compared, so no root is needed. `appended` keeps a first
            // point at the origin from matching the initial zeros in `last`. Only the previous
            // point of this run is checked, not those held before.
            if (appended && dx * dx + dy * dy + dz * dz <= ftsp_chain::kCoincident) break;
            // A failed append ends the input but keeps the points taken so far, so the function
            // can still return true.
            if (!append_point(data, xyz)) break;
            std::memcpy(last, xyz, sizeof last);
            appended = true;
        }
    }
    DSS_REFRSH_refresh_display();
    return data->point_count > before;
}

bool ftsp_ui_read_points_from_file(FTSP_UI_DATA_s* data) {
    int format = 5, option = 0, dimension = 3;
    int count = 0;
    double* points = nullptr;
    // Read aside first: a cancelled or refused file keeps the points held.
    if (bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &count, &points, &dimension) != 0 || count <= 0) {
        SM_free(points);
        return false;
    }
    // The file's points replace those held, unlike the constructor's, which are added. The block
    // passes to the record without a copy and must not be freed here.
    ftsp_ui_free_points(data);
    data->points = points;
    data->point_count = count;
    return true;
}

void ftsp_ui_ask_visible_points(int* count, tag_t** points) {
    *count = 0;
    *points = nullptr;
    const tag_t work_part = CONTEXT_ask_work_part();
    const tag_t view = DSS_VIEW_ask_work_view();
    if (work_part == NULL_TAG || view == NULL_TAG) return;
    logical layers[DSS_LAYER_COUNT] = {};
    DSS_VIEW_ask_layer_mask(view, layers);
    const bool sketch_view = VIEW_ask_type(view) == kSketchViewType;
    // Only when working in the context of an assembly is there a work occurrence through which the
    // part's points are shown.
    const tag_t work_occ = CONTEXT_ask_in_context() ? CONTEXT_ask_work_occ() : NULL_TAG;
    int n = 0;
    tag_t* list = nullptr;
    // Frees the list if growing it fails midway. The outputs are written only after the loop, so
    // the caller then gets null and 0.
    brevel::ScopeExit give_back([&] {
        if (list != nullptr) SM_free(list);
    });
    tag_t entity = NULL_TAG;
    while (ES_cycle_entities_by_type(work_part, ENTITY_TYPE_POINT, &entity) == 0 && entity != NULL_TAG) {
        tag_t point = entity;
        // An occurrence is traced to its prototype and kept only if that point belongs to the work
        // part. Points of other parts are skipped.
        if (OCC_is_occurrence(point)) {
            point = OCC_ask_prototype_of_occ(point);
            if (point == NULL_TAG || PART_ask_part_of_object(point) != work_part) continue;
        }
        // Visibility is tested on what the view shows, the occurrence if there is one, while the
        // list receives the work part's own point. Its coordinates are therefore in the work part,
        // as displayed() expects.
        tag_t shown = point;
        if (work_occ != NULL_TAG) {
            const tag_t occurrence = OCC_find_occurrence(work_occ, point);
            if (occurrence != NULL_TAG) shown = occurrence;
        }
        if (ES_is_hidden_in_view(shown, view, sketch_view)) continue;
        // Grows when the list is exactly full: at n = 0 to 100 tags, at n = 100 to 200.
        if (n % kVisibleBlock == 0) {
            auto* grown = static_cast<tag_t*>(SM_realloc(list, (n + kVisibleBlock) * sizeof(tag_t)));
            if (grown == nullptr) return;
            list = grown;
        }
        list[n++] = point;
    }
    *points = list;
    *count = n;
    // The caller owns the list now; clearing the local pointer stops the guard from freeing it.
    list = nullptr;
}

bool ftsp_ui_is_point_in_region(tag_t point, const CRAYON__data_s* region) {
    return region_of(region).contains(displayed(point));
}

// Compacts in place: `kept` never passes i, so no unread tag is overwritten. If only the first and
// third of four points lie inside, they end in slots 0 and 1 and the count becomes 2. The region
// is built once for all points.
void ftsp_ui_filter_points_in_region(const CRAYON__data_s* region, int* count, tag_t* points) {
    const ftsp_chain::Region polygon = region_of(region);
    int kept = 0;
    for (int i = 0; i < *count; ++i)
        if (polygon.contains(displayed(points[i]))) points[kept++] = points[i];
    *count = kept;
}

void ftsp_ui_chain_points(tag_t start, tag_t end, int* count, double** points) {
    *count = 0;
    *points = nullptr;
    // A chain given only by its end starts there instead; with both null there is nothing to
    // chain.
    if (start == NULL_TAG) std::swap(start, end);
    if (start == NULL_TAG) return;
    const std::vector<tag_t> listed = visible_points();
    if (listed.size() < 2) return;
    const auto index_of = [&listed](tag_t point) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == point) return static_cast<int>(i);
        return -1;
    };
    const int first = index_of(start);
    // The start must be among the visible points. An end that is not listed gives -1, the same as
    // no end at all.
    if (first < 0) return;
    const int last = end == NULL_TAG ? -1 : index_of(end);
    const std::vector<ftsp_chain::Point> xyz = coordinates_of(static_cast<int>(listed.size()), listed.data());
    take_chain(xyz, ftsp_chain::chain_from(xyz, first, last), count, points);
}

void ftsp_ui_chain_all_points(int count, const tag_t* tags, int* out_count, double** out_points) {
    const std::vector<ftsp_chain::Point> xyz = coordinates_of(count, tags);
    take_chain(xyz, ftsp_chain::chain_all(xyz), out_count, out_points);
}
