// Transform Surface: scales, rotates and moves the poles of a one-face
// B-surface sheet about a centre the user picks, in work coordinates, with
// the transform drag; the accepted surface replaces the sheet's.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmerr.h"
#include "hxmath/wcs_classic.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"
#include "sheet_editing/bsurf_face_drag.h"
#include "sheet_editing/bsurf_face_edit.h"

namespace {

using brevel::bsurfdrag::map_point;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kRestoreControl = 9;

// The transform's module record: one command at a time.
struct TransformState {
    double previous[9];
    double centre[3];            // work coordinates
    double frame[16];            // work coordinates to absolute
    double inverse[16];          // absolute to work coordinates
    std::vector<double> start;   // the poles as stored when the drag began
};

TransformState& state() {
    static TransformState s{};
    return s;
}

void reset_parameters(double values[9]) {
    const double start[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    std::copy_n(start, 9, values);
}

// The work coordinate system's frame (axes as columns, origin as the
// translation) and its inverse.
void work_frames(double frame[16], double inverse[16]) {
    double matrix[9], origin[3];
    v6051(matrix, origin);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            frame[4 * r + c] = matrix[3 * c + r];
            inverse[4 * r + c] = matrix[3 * r + c];
        }
        frame[4 * r + 3] = origin[r];
        inverse[4 * r + 3] = -(matrix[3 * r] * origin[0] + matrix[3 * r + 1] * origin[1] + matrix[3 * r + 2] * origin[2]);
    }
    for (double* m : {frame, inverse}) {
        m[12] = m[13] = m[14] = 0;
        m[15] = 1;
    }
}

// The change one control makes, relative to its previous value: a 3x3
// matrix (rows give x', y', z' from the offsets) and a move.
struct Change {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double move[3] = {0, 0, 0};
};

Change change_of(int control, const double* now, const double* previous) {
    Change ch;
    if (control <= 2) {
        // A zero previous scale has no ratio: the poles keep where they are
        // rather than turning into NaN.
        const double ratio = previous[control] != 0 ? now[control] / previous[control] : 1.0;
        ch.m[4 * control] = std::isfinite(ratio) ? ratio : 1.0;
    } else if (control <= 5) {
        const double a = (now[control] - previous[control]) * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
        // The rotations as the surface routines have always made them: about
        // X and Z the sine terms turn the other way from the rotation about
        // Y. That may well be intended (it matches how the sliders read on
        // screen), so it is kept: a given slider move turns a surface as it
        // always has.
        if (control == 3) {
            const double m[9] = {1, 0, 0, 0, c, s, 0, -s, c};
            std::copy_n(m, 9, ch.m);
        } else if (control == 4) {
            const double m[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
            std::copy_n(m, 9, ch.m);
        } else {
            const double m[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
            std::copy_n(m, 9, ch.m);
        }
    } else {
        ch.move[control - 6] = now[control] - previous[control];
    }
    return ch;
}

void apply(const Change& ch, BSURF_DATA* live) {
    const TransformState& st = state();
    for (int p = 0; p < live->n_poles_u * live->n_poles_v; ++p) {
        double* pole = live->poles + 4 * p;
        const double w = pole[3];
        double q[3] = {pole[0] / w, pole[1] / w, pole[2] / w};
        map_point(st.inverse, q);
        const double d[3] = {q[0] - st.centre[0], q[1] - st.centre[1], q[2] - st.centre[2]};
        for (int r = 0; r < 3; ++r)
            q[r] = ch.m[3 * r] * d[0] + ch.m[3 * r + 1] * d[1] + ch.m[3 * r + 2] * d[2] + st.centre[r] + ch.move[r];
        map_point(st.frame, q);
        for (int k = 0; k < 3; ++k) pole[k] = q[k] * w;
    }
}

void restore_start(BSURF_DATA* live) {
    const std::vector<double>& start = state().start;
    const int n = std::min(live->n_poles_u * live->n_poles_v, static_cast<int>(start.size() / 4));
    for (int p = 0; p < n; ++p)
        for (int k = 0; k < 3; ++k) live->poles[4 * p + k] = start[4 * p + k];
}

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// The centre the user picks: 5 and 3 go on with the point, 1 is Back.
int ask_centre(double centre[3]) {
    C_MSG_s title = C_MSG_title("Define Transformation Center");
    int mode = 0, option = 0, response = 0;
    b401(&title, &mode, &option, &response, centre);
    return response;
}

}  // namespace

void j43transrf_begin(const double centre[3], const BSURF_DATA* live) {
    TransformState& st = state();
    work_frames(st.frame, st.inverse);
    std::copy_n(centre, 3, st.centre);
    map_point(st.inverse, st.centre);
    reset_parameters(st.previous);
    st.start.assign(live->poles, live->poles + 4 * live->n_poles_u * live->n_poles_v);
}

void j43transrf_update(double* parameters, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    const int control = status[1];
    if (control == -1) return;
    status[0] = 0;
    if (client != nullptr) client->modified = false;
    TransformState& st = state();
    if (control < kRestoreControl) {
        apply(change_of(control, parameters, st.previous), live);
    } else {
        restore_start(live);
    }
    std::copy_n(parameters, 9, st.previous);
    BSURF_reset_cache(live);
}

int j43transrf(const tag_t* face_tag, int* result) {
    *result = -3;
    const tag_t face = *face_tag;
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "temp mark");
    auto refuse = [&] {
        *result = -3;
        CMERR_undo_and_delete_mark(&mark);
        tell("Cannot transform surface");
        return 0;
    };
    if (!brevel::bsurfdrag::accepts(face, false)) return refuse();

    double centre[3] = {0, 0, 0};
    const int answer = ask_centre(centre);
    if (answer != 3 && answer != 5) {
        if (answer == 1) *result = -4;
        return UNDO_QJ_delete_mark(mark, "");
    }

    brevel::bsurfdrag::FaceDrag drag;
    brevel::ScopeExit release([&] {
        drag.release();
        state().start.clear();
    });
    if (!drag.load(face, j43transrf_update)) {
        release.end();
        return refuse();
    }
    if (drag.in_occurrence) map_point(drag.to_occurrence, centre);
    j43transrf_begin(centre, drag.loaded.preview->bsurf);

    const int response = BS_DRAG4_event_loop(&drag.animate, drag.size, 0);
    if (drag.preview.analysis) ES_write_srfanl(face, true);
    if (response == MT_OK_RESPONSE) {
        *result = MT_OK_RESPONSE;
        drag.leave_occurrence_space();
        if (drag.replace_surface() != 0) {
            release.end();
            return refuse();
        }
    }
    release.end();
    return UNDO_QJ_delete_mark(mark, "");
}
