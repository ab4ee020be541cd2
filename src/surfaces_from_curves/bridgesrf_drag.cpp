// The Bridge dialog's Drag: the user pulls a bridge without side geometry at
// one of its walls. The pick finds the wall pole nearest the cursor on
// screen; each motion changes that wall's magnitude by a fifth of the
// cursor's travel along the wall's handle, and the host rescales the bridge
// from its unscaled base. An accepted drag writes the magnitudes into the
// feature.
#include <algorithm>
#include <cmath>

#include "frame/scope_guards.h"
#include "handles/bs_drag.h"
#include "handles/drag_face.h"
#include "hxassemblyref/occ.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/entity.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/editf.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/bridgesrf_ui.h"

namespace {

using brevel::ScopeExit;
using brevel::bridgesrf::DragPick;

// Being squared, this stands for a distance of about 0.00032.
constexpr double kDegenerate = 1e-7;     // squared distance of a wall pole to its inner neighbour
constexpr double kStepFactor = 0.2;      // magnitude change per unit of handle travel
// Keeps a dragged magnitude above zero; unscaled_base divides by the stored magnitudes the next
// time the bridge is dragged.
constexpr double kSmallestMagnitude = 1e-4;

void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Poles are homogeneous, with the weight multiplied in: {2, 4, 6, 2} gives (1, 2, 3). A zero
// weight is taken as 1 to avoid the division by zero.
void cartesian(const double* pole, double out[3]) {
    const double w = pole[3] != 0 ? pole[3] : 1.0;
    for (int k = 0; k < 3; ++k) out[k] = pole[k] / w;
}

void to_screen(const double model[3], double screen[3]) {
    screen[0] = screen[1] = screen[2] = 0;
    map02(DSS_VIEW_ask_work_view(), model, screen);
}

// With n = 2 just x and y count, which is how screen points are compared with the cursor
// regardless of depth.
double squared(const double a[3], const double b[3], int n = 3) {
    double d = 0;
    for (int k = 0; k < n; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// Where the walls of a pole grid lie: pole (along, line) of the grid as rows.
struct WallGrid {
    // In mode 1 the walls are the two ends of the rows and a line is a row; otherwise they are the
    // first and last row and a line is a column. With 4 poles per row and 3 rows, mode 1 has 3
    // lines of length 4 and mode 2 has 4 lines of length 3.
    int mode;
    int per_row, rows;
    double* const* row_poles;
    int lines() const { return mode == 1 ? rows : per_row; }
    int length() const { return mode == 1 ? per_row : rows; }
    const double* pole(int along, int line) const {
        // A pole takes four doubles. In mode 2, pole(2, 1) is the second pole of the third row,
        // row_poles[2] + 4.
        return mode == 1 ? row_poles[line] + 4 * along : row_poles[along] + 4 * line;
    }
};

void mark_walls(const WallGrid& grid, int end, int picked_line, DragPick* pick) {
    // The neighbour one step into the bridge: for a line of 5 poles, 1 for end 0 and 3 for end 4.
    const int inner = end == 0 ? 1 : grid.length() - 2;
    for (int line = 0; line < grid.lines(); ++line) {
        double wall[3], next[3];
        cartesian(grid.pole(end, line), wall);
        cartesian(grid.pole(inner, line), next);
        CONTEXT_adjust_point(CONTEXT_WORK_PART, wall, CONTEXT_WORK_PART, wall);
        CONTEXT_adjust_point(CONTEXT_WORK_PART, next, CONTEXT_WORK_PART, next);
        const int draw = -1, kind = 3, work = 0;
        gt502(&draw, &kind, wall, &work);
        const double inward[3] = {next[0] - wall[0], next[1] - wall[1], next[2] - wall[2]};
        b601(wall, inward);
        // The picked line's inward vector becomes the handle that the motion callback measures
        // along.
        if (line == picked_line) std::copy(inward, inward + 3, pick->direction);
    }
}

}  // namespace

namespace brevel::bridgesrf {

bool drag_get_data(int mode, int per_row, int rows, int pole_rows_id, const double cursor[2], DragPick* pick) {
    DSS_REFRSH_refresh_display();
    // The id indexes the table, so it is checked first. Fewer than two poles either way would
    // leave an end without an inner neighbour. A false return from here leaves `pick` untouched.
    if (pole_rows_id <= 0 || pole_rows_id >= FCP_TABLE_SIZE || per_row < 2 || rows < 2) return false;
    const WallGrid grid{mode, per_row, rows, static_cast<double* const*>(EV_ask_fcp_table()->entry[pole_rows_id])};
    if (grid.row_poles == nullptr) return false;
    // Negative means nothing found yet, which no squared distance can be.
    double best = -1;
    int best_end = 0, best_line = 0;
    for (int line = 0; line < grid.lines(); ++line)
        for (int end : {0, grid.length() - 1}) {
            const int inner = end == 0 ? 1 : grid.length() - 2;
            double wall[3], next[3], screen[3];
            cartesian(grid.pole(end, line), wall);
            cartesian(grid.pole(inner, line), next);
            // A wall pole lying on its neighbour gives no handle direction, so it cannot be picked
            // however near the cursor is.
            if (squared(wall, next) <= kDegenerate) continue;
            to_screen(wall, screen);
            const double distance = squared(screen, cursor, 2);
            if (best < 0 || distance < best) best = distance, best_end = end, best_line = line;
        }
    // Reached with nothing found when all the wall poles were degenerate.
    if (best < 0) return false;
    *pick = {};
    std::copy(grid.pole(best_end, best_line), grid.pole(best_end, best_line) + 4, pick->pole);
    // Mode 1 keeps the end and the row; mode 2 the end row and the column.
    pick->end_index = mode == 1 ? best_end : best_line;
    pick->row = mode == 1 ? best_line : best_end;
    mark_walls(grid, best_end, best_line, pick);
    double here[3], other[3];
    cartesian(pick->pole, here);
    // The opposite end of the same line, so the span is the straight distance between the two
    // walls there.
    cartesian(grid.pole(best_end == 0 ? grid.length() - 1 : 0, best_line), other);
    pick->span = std::sqrt(squared(here, other));
    return true;
}

}  // namespace brevel::bridgesrf

void BRIDGESRF_UI_drag_pick_cb(BS_DRAG_animate_s* animate, logical first_pick, double* position) {
    // Later picks are ignored, so the wall chosen first stays in hand for the whole drag.
    if (!first_pick) return;
    // The cast from the client back to the whole state holds only while `client` is the first
    // member of BRIDGESRF_drag_state_s.
    auto* state = reinterpret_cast<BRIDGESRF_drag_state_s*>(animate->client);
    state->client.start_state = 2;
    const BS_DRAG_definition_s* def = state->client.definition;
    // The loop hands the cursor as a view point: the poles are mapped to it.
    if (!brevel::bridgesrf::drag_get_data(state->mode, def->definition[0], def->definition[1], def->fcp_ids[0], position,
                                          &state->pick))
        state->pick = {};
    std::copy(state->pick.pole, state->pick.pole + 4, state->picked_pole);
    // Travel is counted from zero again, since the motion callback applies differences from this
    // value.
    state->previous = 0;
}

void BRIDGESRF_UI_drag_motion_cb(double* position, BS_DRAG_client_s* client, BSURF_DATA* live, int* error) {
    // The error stays set until the rescale at the end succeeds. That rescale starts from the
    // unscaled base with both total magnitudes, not from the live surface, so rounding does not
    // build up over many motions.
    auto* state = reinterpret_cast<BRIDGESRF_drag_state_s*>(client);
    *error = 1;
    double p[3], q[3], sp[3], sq[3];
    cartesian(state->pick.pole, p);
    // The handle runs from the wall pole to its inner neighbour; both ends are mapped to the
    // screen because the cursor position is given there.
    for (int k = 0; k < 3; ++k) q[k] = p[k] + state->pick.direction[k];
    to_screen(p, sp);
    to_screen(q, sq);
    double t = 0;
    // A return here leaves the magnitudes and the previous travel as they were, so the next good
    // motion covers the skipped stretch.
    if (h202(sp, sq) || h314(position, sp, sq, &t) != 0 || h805(t) != 0) return;
    // For travel going from 0.5 to 2.0 the change is 0.2 * 1.5 = 0.3, taking a magnitude of 1.0 to
    // 1.3.
    const double change = kStepFactor * (t - state->previous);
    const bool first_wall = state->mode == 1 ? state->pick.end_index == 0 : state->pick.row == 0;
    // The scaling routine takes 1 and 2 for the walls of mode 1, and 3 and 4 for those of mode 2.
    const int wall_code = state->mode == 1 ? (first_wall ? 1 : 2) : (first_wall ? 3 : 4);
    double& magnitude = client->values[first_wall ? 0 : 1];
    // A magnitude of 0.1 with a change of -0.3 stops at 0.0001. The travel is still recorded
    // below, so pulling back raises it at once.
    magnitude = std::max(magnitude + change, kSmallestMagnitude);
    state->previous = t;
    *error = bs_scale_bridge(state->base, state->continuity + 1, wall_code, client->values[0], client->values[1], live) != 0;
}

namespace {

// The bridge's one face, or NULL_TAG after telling the user why not.
tag_t bridge_face(FEATURE_RECORD_p_t frec) {
    const std::vector<tag_t> faces = brevel::dragface::kernel_faces(FREC_ask_top_target_of_frec(frec));
    if (faces.size() > 1) {
        message("Cannot drag booleaned face");
        return NULL_TAG;
    }
    // The empty test must come first, as front() on an empty vector is undefined.
    if (faces.empty() || FREF_is_surface_modified(FREF_find_fref_of_face(faces.front()))) {
        message("Face has no surface");
        return NULL_TAG;
    }
    tag_t face = qxlook(faces.front());
    // Under a work occurrence the face is replaced by its occurrence there; if none is found, the
    // face itself is used.
    if (const tag_t work_occ = CONTEXT_ask_work_occ(); work_occ != NULL_TAG)
        if (const tag_t occurrence = OCC_find_occurrence(work_occ, face); occurrence != NULL_TAG) face = occurrence;
    return face;
}

// The face's surface as the drag's unscaled base: a stored magnitude other
// than 1 is taken out. Null when no surface could be had.
BSURF_DATA* unscaled_base(tag_t face, int mode, int continuity, const double magnitudes[2]) {
    // The caller owns the result and gives it back with ev4350.
    SURF* evaluator = nullptr;
    if (evsrfu(face, &evaluator) != 0 || evaluator == nullptr) return nullptr;
    ScopeExit free_evaluator([evaluator] { evsrff(evaluator); });
    const double full[4] = {0, 1, 0, 1};
    BSURF_DATA* base = evaluator->bsurf ? em4341(evaluator->bsurf, full) : nullptr;
    if (base == nullptr || (magnitudes[0] == 1.0 && magnitudes[1] == 1.0)) return base;
    BSURF_DATA* scaled = em4341(base, full);
    if (scaled == nullptr) return base;
    // Scaling by the reciprocals takes the stored magnitudes out: 2 and 0.5 are undone by 0.5 and
    // 2. Neither may be zero, which the drag function ensures beforehand. If this fails, the
    // surface is returned with its magnitudes still in it.
    if (bs_scale_bridge(base, continuity + 1, mode == 1 ? 1 : 3, 1.0 / magnitudes[0], 1.0 / magnitudes[1], scaled) == 0) {
        // One of the two surfaces goes to the caller, so the other is freed on either path.
        ev4350(base);
        return scaled;
    }
    ev4350(scaled);
    return base;
}

}  // namespace

int BRIDGESRF_UI_drag(BRIDGESRF_UI_data_t* ui, bool editing) {
    BRIDGESRF_data_s* d = ui->data;
    // The record is read anew from the feature, so the type and magnitudes tested below are the
    // feature's own.
    if (BRIDGESRF_set_data_from_frec(ui->feature, d) != 0) {
        message("Face has no surface");
        return MT_CANCEL_RESPONSE;
    }
    if (d->type > 2 && d->type != BRIDGESRF_TYPE_END_ROWS) {
        message("Cannot drag surface with side geometry");
        return MT_CANCEL_RESPONSE;
    }
    const int mode = d->type == BRIDGESRF_TYPE_END_ROWS ? 2 : 1;
    const tag_t face = bridge_face(ui->feature);
    if (face == NULL_TAG) return MT_CANCEL_RESPONSE;

    brevel::dragface::LoadedFace loaded;
    // Set before the load, so a load that fails partway is released too. The drag state points
    // into `loaded`, which therefore has to outlast the event loop.
    ScopeExit release([&] { loaded.release(); });
    if (!loaded.load(face)) {
        message("Face has no surface");
        return MT_CANCEL_RESPONSE;
    }
    const int per_row = loaded.definition.definition[0], rows = loaded.definition.definition[1];
    // The direction across the bridge gets the factor 4 and the other 2: for 4 poles per row and 3
    // rows that is 16 and 6 in mode 1, 8 and 12 in mode 2.
    BS_DRAG_surface_s surface = brevel::dragface::preview_of(face, loaded.preview, mode == 1 ? 4 * per_row : 2 * per_row,
                                                             mode == 1 ? 2 * rows : 4 * rows);
    for (double& magnitude : d->magnitudes)
        if (magnitude == 0) magnitude = 1.0;

    BRIDGESRF_drag_state_s state{};
    state.mode = mode;
    state.continuity = ui->continuity;
    state.base = unscaled_base(face, mode, ui->continuity, d->magnitudes);
    if (state.base == nullptr) {
        message("Face has no surface");
        return MT_CANCEL_RESPONSE;
    }
    ScopeExit free_base([&] { ev4350(state.base); });
    state.client.edited = face;
    state.client.definition = &loaded.definition;
    // The loop starts from the stored magnitudes while the base has them taken out, so the first
    // rescale continues from the bridge's present shape.
    state.client.values[0] = d->magnitudes[0];
    state.client.values[1] = d->magnitudes[1];

    BS_DRAG_animate_s animate{&state.client, &surface, BRIDGESRF_UI_drag_pick_cb, BRIDGESRF_UI_drag_motion_cb};
    const int response = BS_DRAG_event_loop(&animate, "Drag bridge surface", "Drag bridge surface");
    // Cancel and Back leave before the dragged values are copied, so the feature is not written.
    if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) return response;
    // Copied before the update call, which is given just `ui` and so can reach the new values
    // through its data.
    d->magnitudes[0] = state.client.values[0];
    d->magnitudes[1] = state.client.values[1];
    if (const int code = BRIDGESRF_UI_update_feature(ui); code == BRIDGESRF_ERR_FACE_REF || code == BRIDGESRF_ERR_EDGE_REF) {
        CMERR_print_error(code);
        return MT_CANCEL_RESPONSE;
    }
    if (!editing) {
        int status = 0;
        UI_EDITF_edit_update(1, &status);
    }
    return response;
}
