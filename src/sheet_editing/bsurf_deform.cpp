// Deform Surface: stretches, bends, skews, twists and shifts a one-face
// B-surface sheet by dragging a 6 by 6 lattice laid over it with the deform
// drag; the accepted surface replaces the sheet's.
#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/mt.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/defsrf.h"
#include "hxundo/undo.h"
#include "sheet_editing/bsurf_face_drag.h"
#include "sheet_editing/bsurf_face_edit.h"

namespace {

// Poles each way in the lattice. The step 0.2 in build_lattice is 1 / (6 - 1) and must change with
// it.
constexpr int kLattice = 6;
constexpr int kLatticePoles = kLattice * kLattice;
constexpr int kParameters = 25;

// The frame as the swoop builder takes it: origin, three axes, two extents.
struct SwoopFrame {
    // Indices 0-2 hold the origin, 3-5, 6-8 and 9-11 the axes, 12 and 13 the extents along the
    // first two axes.
    double values[14];
};

// The deform's module record: one command at a time.
struct DeformState {
    double parameters[kParameters];
    double kept[kParameters];
    int swoop_settings[5];
    SwoopFrame frame;
    SwoopFrame switched;              // first and second axes and extents exchanged
    BSURF_DATA* lattice = nullptr;
    // The undeformed lattice with weights divided out. Updates start from it, not from the last
    // drag step, so steps do not add up.
    double saved_lattice[kLatticePoles][3];
    double grid[kLatticePoles][3];    // the regular grid the swoop surface is read against
    std::vector<double> pole_parameters;  // two per face pole
    std::vector<double> mapped;           // three per face pole
};

DeformState& state() {
    static DeformState s{};
    return s;
}

void reset(DeformState& st) {
    // The swoop drag's bend conversion puts a bend of 0 at the same value: 0 * 0.5 + 0.5 = 0.5.
    std::fill_n(st.parameters, kParameters, 0.5);
    const int settings[5] = {0, 0, 1, 1, 2};
    std::copy_n(settings, 5, st.swoop_settings);
}

// Fills both frames. The switched one keeps the origin and third axis, so its handedness is
// reversed; extents 100 and 40 become 40 and 100.
bool read_frame(DeformState& st, const BSURF_DATA* surface) {
    double* f = st.frame.values;
    if (DEFSRF_get_global_coords(surface, f, &f[12], &f[13]) != 0) return false;
    st.switched = st.frame;
    double* s = st.switched.values;
    std::copy_n(f + 6, 3, s + 3);
    std::copy_n(f + 3, 3, s + 6);
    s[12] = f[13];
    s[13] = f[12];
    return true;
}

// Needs read_frame first. The face's poles are mapped through the lattice while it is still
// undeformed, giving the reference each update passes on. On failure the lattice stays allocated
// for free_lattice.
bool build_lattice(DeformState& st, const BSURF_DATA* surface) {
    const double* f = st.frame.values;
    if (DEFSRF_create_deform_surf(f, f[12], f[13], kLattice, &st.lattice) != 0 || st.lattice == nullptr) return false;
    for (int p = 0; p < kLatticePoles; ++p)
        for (int k = 0; k < 3; ++k) st.saved_lattice[p][k] = st.lattice->poles[4 * p + k] / st.lattice->poles[4 * p + 3];
    const int n_poles = surface->n_poles_u * surface->n_poles_v;
    st.pole_parameters.assign(2 * static_cast<std::size_t>(n_poles), 0.0);
    st.mapped.assign(3 * static_cast<std::size_t>(n_poles), 0.0);
    if (DEFSRF_define_pole_param(f, f[12], f[13], surface, st.pole_parameters.data()) != 0 ||
        DEFSRF_map_poles(st.lattice, surface, st.pole_parameters.data(), st.mapped.data()) != 0)
        return false;
    // The origin is the middle of the grid: with a first extent of 100, j = 0, 1 and 5 give -50,
    // -30 and +50 along the first axis. The second axis runs with i.
    for (int i = 0; i < kLattice; ++i)
        for (int j = 0; j < kLattice; ++j)
            for (int k = 0; k < 3; ++k)
                st.grid[kLattice * i + j][k] = f[k] - 0.5 * f[12] * f[3 + k] - 0.5 * f[13] * f[6 + k] +
                                               j * 0.2 * f[12] * f[3 + k] + i * 0.2 * f[13] * f[6 + k];
    return true;
}

// Clearing the pointer lets this run again, or without a lattice, and keeps the static state from
// holding a freed surface.
void free_lattice(DeformState& st) {
    if (st.lattice != nullptr) ev4350(st.lattice);
    st.lattice = nullptr;
    st.pole_parameters.clear();
    st.mapped.clear();
}

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

}  // namespace

// Moves each lattice pole by the swoop surface's offset from the regular grid, then derives the
// live surface from the lattice. The status array needs two ints: status[1] comes in as the
// switch, status[0] goes out as the result.
void j43defsrf_update(double* parameters, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    status[0] = 0;
    if (client != nullptr) client->modified = false;
    DeformState& st = state();
    const bool switched = status[1] != 0;
    int error = 0;
    BSURF_DATA* swoop = BSRF_cre_swoop_sf(st.swoop_settings, (switched ? st.switched : st.frame).values, parameters, &error);
    // The loops below index 6 by 6 poles, so another layout is refused before the lattice or the
    // live surface is touched.
    if (error != 0 || swoop == nullptr || swoop->n_poles_u != kLattice || swoop->n_poles_v != kLattice ||
        st.lattice == nullptr) {
        if (swoop != nullptr) ev4350(swoop);
        status[0] = 1;
        return;
    }
    std::copy_n(parameters, kParameters, st.kept);
    for (int r = 0; r < kLattice; ++r)
        for (int c = 0; c < kLattice; ++c) {
            // With the switch the swoop surface runs across: rows and columns exchanged.
            const double* s = switched ? BSURF_pole(swoop, r, c) : BSURF_pole(swoop, c, r);
            double* lattice_pole = BSURF_pole(st.lattice, c, r);
            const int p = kLattice * r + c;
            // Offsets are taken between plain points, then weighted again: saved 10, grid 8 and
            // swoop 8.5 give 10.5, stored as 21 at weight 2.
            for (int k = 0; k < 3; ++k)
                lattice_pole[k] = (st.saved_lattice[p][k] + (s[k] / s[3] - st.grid[p][k])) * lattice_pole[3];
        }
    BSURF_reset_cache(st.lattice);
    if (DEFSRF_get_new_surf(st.lattice, st.pole_parameters.data(), st.mapped.data(), live) != 0) status[0] = 1;
    ev4350(swoop);
    BSURF_reset_cache(live);
}

int j43defsrf(const tag_t* face_tag, int* result) {
    *result = -3;
    const tag_t face = *face_tag;
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "temp mark");
    // Undoes back to the mark before telling the user. The refusal travels in *result; the
    // function itself returns 0.
    auto refuse = [&](int code) {
        CMERR_undo_and_delete_mark(&mark);
        tell("Cannot deform surface");
        *result = code;
        return 0;
    };
    if (!brevel::bsurfdrag::accepts(face, true)) return refuse(-4);

    DeformState& st = state();
    reset(st);
    brevel::bsurfdrag::FaceDrag drag;
    brevel::ScopeExit release([&] {
        drag.release();
        free_lattice(st);
    });
    if (!drag.load(face, j43defsrf_update)) {
        release.end();
        return refuse(-3);
    }
    const BSURF_DATA* live = drag.loaded.preview->bsurf;
    if (!read_frame(st, live) || !build_lattice(st, live)) {
        release.end();
        return refuse(-3);
    }

    const int response = BS_DRAG5_event_loop(&drag.animate, st.parameters, nullptr, 0);
    if (drag.preview.analysis) ES_write_srfanl(face, true);
    *result = response;
    // Other responses leave the sheet's surface unreplaced. The drag must leave occurrence space
    // before the surface goes into the sheet.
    if (response == MT_OK_RESPONSE) {
        drag.leave_occurrence_space();
        if (drag.replace_surface() != 0) {
            release.end();
            return refuse(-3);
        }
    }
    release.end();
    return UNDO_QJ_delete_mark(mark, "");
}
