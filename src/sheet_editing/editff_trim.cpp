// Isoparametric Trim: the face cut back (or out) to a window of its
// parameter box given in percent or by two diagonal points, U first, then V,
// each cut replacing the face's surface in place where the face takes it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "hxdialog/face_points.h"
#include "hxdialog/gt.h"
#include "hxeval/ev_routines.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/face_marks.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_options.h"
#include "sheet_editing/editff_options.h"
#include "sheet_editing/editff_state.h"
#include "sheet_editing/editff_surface_facts.h"

namespace {

constexpr double fraction_tolerance = 1e-8;
constexpr double record_tolerance = 0.001;
constexpr double default_window[4] = {0.0, 100.0, 0.0, 100.0};

// A record this editor owns until it hands it on.
using SurfaceRecord = std::unique_ptr<BSURF_DATA, void (*)(BSURF_DATA*)>;

bool near(double a, double b) { return std::fabs(a - b) <= fraction_tolerance; }

// The trim menu: the window in percent; `no_change` shows it as the answer
// to a window that changes nothing, with OK preset.
int ask_window(bool no_change, double percent[4]) {
    const C_MSG_s title = C_MSG_title(no_change ? "Isoparametric Trim*No Change*Use Diagonal Points"
                                                : "Isoparametric Trim*Specify parameters*Use Diagonal Points");
    const C_MSG_s items = C_MSG_entries("U-MIN(%)*U-MAX(%)*V-MIN(%)*V-MAX(%)*");
    int option = 0, response = no_change ? 3 : 0;
    gt118(&title, &items, &option, &response, percent);
    return response;
}

// Why the window (fractions u0, u1, v0, v1) is refused, or null.
const char* window_refusal(const double f[4], const EditffSurfaceFacts& facts) {
    if (f[0] >= f[1] || f[2] >= f[3]) return "Lower parameter greater than or equal to upper parameter";
    if ((facts.periodic[0] && f[1] - f[0] > 1.0) || (facts.periodic[1] && f[3] - f[2] > 1.0))
        return "Parameter exceed range - not allowed in periodic direction";
    // Next to a degenerate boundary only the opposite limit may move.
    const bool u_low = facts.degenerate[0][0], u_high = facts.degenerate[0][1];
    const bool v_low = facts.degenerate[1][0], v_high = facts.degenerate[1][1];
    const bool ok = (!u_low || (near(f[0], 0) && near(f[2], 0) && near(f[3], 1))) &&
                    (!u_high || (near(f[1], 1) && near(f[2], 0) && near(f[3], 1))) &&
                    (!v_low || (near(f[2], 0) && near(f[0], 0) && near(f[1], 1))) &&
                    (!v_high || (near(f[3], 1) && near(f[0], 0) && near(f[1], 1)));
    return ok ? nullptr : "Isoparametric trim is not allowed due to surface degeneracy";
}

// The diagonal points as a window in percent of the face's box: false when
// they coincide.
bool window_from_diagonal(const double d[4], const EditffSurfaceFacts& facts, double percent[4]) {
    const double tolerance = EQ_ask_length_tolerance();
    if (std::fabs(d[0] - d[1]) <= tolerance && std::fabs(d[2] - d[3]) <= tolerance) return false;
    const double* u = facts.u_range;
    const double* v = facts.v_range;
    percent[0] = (std::min(d[0], d[1]) - u[0]) / (u[1] - u[0]) * 100;
    percent[1] = (std::max(d[0], d[1]) - u[0]) / (u[1] - u[0]) * 100;
    percent[2] = (std::min(d[2], d[3]) - v[0]) / (v[1] - v[0]) * 100;
    percent[3] = (std::max(d[2], d[3]) - v[0]) / (v[1] - v[0]) * 100;
    return true;
}

// Cuts U, then V. The last cut's answer; a record one cut hands back goes to
// the next, and the last one's stays in *record. *replaced tells whether a
// cut was put into the face, which keeps it when a later cut fails.
int cut_window(tag_t face, tag_t body, int count, const double f[4], const EditffSurfaceFacts& facts,
               BSURF_DATA** record, int* error, bool* replaced) {
    int last = EDITFF_CUT_REPLACED;
    *replaced = false;
    for (int direction = 1; direction <= 2; ++direction) {
        EditffCut cuts[2];
        const int n = editff_trim_cuts(f[2 * direction - 2], f[2 * direction - 1], facts.periodic[direction - 1], cuts);
        for (int k = 0; k < n; ++k) {
            last = editff_trim_direction(face, body, count, direction, cuts[k].values, cuts[k].mode, record, error);
            if (last >= EDITFF_CUT_FAILED) return last;
            *replaced = *replaced || last == EDITFF_CUT_REPLACED;
        }
    }
    return last;
}

}  // namespace

int editff_trim_cuts(double lo, double hi, bool periodic, EditffCut cuts[2]) {
    if (periodic) {
        cuts[0] = {{lo, hi}, EDITFF_KEEP_WINDOW};
        return 1;
    }
    if (lo >= 1.0) {
        cuts[0] = {{hi, 0.0}, EDITFF_KEEP_LOWER};
        cuts[1] = {{lo / hi, 0.0}, EDITFF_KEEP_UPPER};
        return 2;
    }
    if (std::fabs(lo) > fraction_tolerance) {
        cuts[0] = {{lo, 0.0}, EDITFF_KEEP_UPPER};
        if (std::fabs(hi - 1.0) <= fraction_tolerance) return 1;
        cuts[1] = {{(hi - lo) / (1.0 - lo), 0.0}, EDITFF_KEEP_LOWER};
        return 2;
    }
    if (std::fabs(hi - 1.0) > fraction_tolerance) {
        cuts[0] = {{hi, 0.0}, EDITFF_KEEP_LOWER};
        return 1;
    }
    return 0;
}

int editff_trim_direction(tag_t face, tag_t body, int count, int direction, const double* values, int mode,
                          BSURF_DATA** record, int* error) {
    SurfaceRecord input(*record, ev4350);
    *record = nullptr;
    const bool from_face = input == nullptr;
    if (from_face) {
        input.reset(bs_from_rec_face(es7010_no_occ(face), editff_record_extraction_mode(), record_tolerance, error));
        if (input == nullptr || *error != 0) return EDITFF_CUT_NO_SURFACE;
    }
    SurfaceRecord kept(nullptr, ev4350);
    if (mode == EDITFF_KEEP_WINDOW) {
        const double window[4] = {direction == 1 ? values[0] : 0.0, direction == 1 ? values[1] : 1.0,
                                  direction == 2 ? values[0] : 0.0, direction == 2 ? values[1] : 1.0};
        kept.reset(em4341(input.get(), window));
    } else {
        BSURF_DATA* parts[2] = {nullptr, nullptr};
        const int split = em4340(input.get(), direction, values[0], &parts[0], &parts[1]);
        SurfaceRecord lower(parts[0], ev4350), upper(parts[1], ev4350);
        if (split != 0) return EDITFF_CUT_FAILED;
        kept = std::move(mode == EDITFF_KEEP_LOWER ? lower : upper);
    }
    input.reset();
    if (kept == nullptr) return EDITFF_CUT_FAILED;

    // A record taken from the face runs over the unit square: lay its knots
    // over the face's box so the face keeps its parameters.
    EditffSurfaceFacts facts{};
    const bool mapped = from_face && editff_face_box(face, &facts) == 0;
    if (mapped) editff_map_knots(kept.get(), facts, true);
    tag_t surface = NULL_TAG;
    if (qxbss1(kept.get(), &surface) != 0) return EDITFF_CUT_NOT_CREATED;
    int answer = EDITFF_CUT_REPLACED;
    if (qxresu(&body, &face, &surface, &count, error) != 0) {
        if (mapped) editff_map_knots(kept.get(), facts, false);
        *record = kept.release();
        answer = EDITFF_CUT_HANDED_BACK;
    }
    DSS_REGEN_regen_object(face);
    return answer;
}

void editff_iso_trim(tag_t* face, tag_t* body, int* count, int* changed, int* result, tag_t* new_surface) {
    *changed = 0;
    *new_surface = NULL_TAG;
    EditffSurfaceFacts facts{};
    if (!editff_read_surface_facts(es7010_occ(*face), "Isoparametric trim only allowed on rectangularly parameterized face",
                                   &facts)) {
        *result = EDITFF_PASS_BACK;
        return;
    }
    editff_mark_middle(*face, facts);
    double percent[4];
    std::copy(default_window, default_window + 4, percent);
    bool no_change = false;
    for (;;) {
        int response = ask_window(no_change, percent);
        if (no_change && response == 3) response = EDITFF_PASS_BACK;
        no_change = false;
        if (response < 3) {
            *result = response;
            return;
        }
        if (response == 4) {
            double diagonal[4] = {0, 0, 0, 0};
            int answer = 0;
            UI_CRV_select_diagonal(*face, diagonal, &answer);
            if (answer == 1) {
                std::copy(default_window, default_window + 4, percent);
                continue;
            }
            if (answer < 3) {
                *result = answer;
                return;
            }
            if (!window_from_diagonal(diagonal, facts, percent)) {
                editff_show({"Identical point or point not on sheet"});
                std::copy(default_window, default_window + 4, percent);
            }
            continue;
        }
        double f[4];
        for (int k = 0; k < 4; ++k) f[k] = percent[k] / 100;
        std::copy(default_window, default_window + 4, percent);
        if (const char* refusal = window_refusal(f, facts)) {
            editff_show({refusal});
            continue;
        }
        if (near(f[0], 0) && near(f[1], 1) && near(f[2], 0) && near(f[3], 1)) {
            no_change = true;
            continue;
        }
        BSURF_DATA* handed_back = nullptr;
        int error = 0;
        bool replaced = false;
        const int last = cut_window(*face, *body, *count, f, facts, &handed_back, &error, &replaced);
        SurfaceRecord record(handed_back, ev4350);
        if (last == EDITFF_CUT_REPLACED) {
            // The face took the cut: the user may trim it again.
            *changed = 1;
            *result = EDITFF_PASS_ACCEPTED;
            DSS_REGEN_regen_object(*face);
            if (!editff_read_surface_facts(es7010_occ(*face), nullptr, &facts)) {
                *result = EDITFF_PASS_BACK;
                return;
            }
            continue;
        }
        if (last == EDITFF_CUT_HANDED_BACK && record != nullptr) {
            qxbss1(record.get(), new_surface);
            *changed = 1;
            *result = EDITFF_PASS_ACCEPTED;
            return;
        }
        record.reset();
        editff_show({"Isoparametric trim failed", "Respecify parameter value"});
        *result = EDITFF_PASS_BACK;
        // The cuts made before the failing one stay in the face: the pass
        // changed it, and the next window is checked against its new box.
        if (replaced) {
            *changed = 1;
            DSS_REGEN_regen_object(*face);
            if (!editff_read_surface_facts(es7010_occ(*face), nullptr, &facts)) return;
        }
    }
}
