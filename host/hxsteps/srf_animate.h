// The surface-animation preview: while a shape dialog runs, the host draws
// the live surface of an edited entity (one face, or several faces of a
// sheet) in place of the face, redrawn on request after every change. Begin
// and end must pair; the fixture checks that no animation is left running.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/types.h"
#include "hxeval/evsrf.h"

// Starts the preview of `entity` at a resolution of u by v lines; `original`
// is the face the free-form editor edits (0 for none). 0, or 1 when an
// animation of that entity already runs (nothing changes).
int SRF_ANIMATE_begin_eid(tag_t entity, int u_lines, int v_lines, tag_t original);
// Redraws the preview from the evaluator surface. 0, or 1 with no animation
// running or a null surface.
int SRF_ANIMATE_surf_eid(SURF* surface);
// The same at a drawing resolution (the pole drags pass 2); ended by
// SRF_ANIMATE_end_eid.
int SRF_ANIMATE_begin_eid_with_res(tag_t entity, int u_lines, int v_lines, int resolution, tag_t original);
int SRF_ANIMATE_end_eid(tag_t entity);
// The several-face preview of a sheet: `flags` one int per face.
int SRF_ANIMATE_begin_m_eids(int count, const tag_t* faces, const int* flags, int u_lines, int v_lines, int option);
int SRF_ANIMATE_surf_m_eids(int count, SURF** surfaces);
int SRF_ANIMATE_end_m_eids(int count, const tag_t* faces);

namespace hx::animate {
// What the preview shows: the entities animated, how many redraws, and the
// poles (4 doubles each) of the surfaces of the last redraw, one per face.
struct Preview {
    std::vector<tag_t> entities;
    int redraws = 0;
    std::vector<std::vector<double>> last_poles;
};
// The running preview; `entities` is empty when none runs.
const Preview& preview();
// How many previews were begun since the host was reset.
int begun();
}  // namespace hx::animate
