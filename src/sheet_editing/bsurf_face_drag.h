// What the deform and the transform of a one-face B-surface sheet share:
// the face check, the face loaded for the drag in the occurrence's space
// when the work part is shown in an assembly, the drag records, and putting
// the accepted surface into the sheet.
#pragma once

#include "handles/bs_drag.h"
#include "handles/drag_face.h"
#include "hxcore/types.h"

namespace brevel::bsurfdrag {

// True for a face whose body is a sheet of exactly this one face on a
// B-surface; with `bounded_forms` its surface must also be bounded in both
// parameter directions.
bool accepts(tag_t face, bool bounded_forms);

// The face loaded for a drag. load() asks the box, the drag size and the
// tolerance, opens the evaluator and the definition and moves the live
// surface into the occurrence's space; release() frees all of it.
struct FaceDrag {
    bool load(tag_t face, BS_DRAG_update_cb_t update);
    void release();
    // The live surface moved back out of the occurrence's space.
    void leave_occurrence_space();
    // The live surface as the sheet's new surface: 0 or the host's error.
    int replace_surface();

    tag_t face = NULL_TAG;
    double size = 0;          // box diagonal, part units
    double centre[3] = {};    // box centre, part units
    double tolerance = 0;     // |distance tolerance|
    bool in_occurrence = false;
    double to_occurrence[16] = {};
    double from_occurrence[16] = {};
    brevel::dragface::LoadedFace loaded;
    BSURF_DATA* start = nullptr;  // the poles the drag started from (the definition's loaded surface)
    BS_DRAG_client_s client{};
    BS_DRAG_surface_s preview{};
    BS_DRAG_animate_s animate{};
};

// Maps a point by a 4x4 row-major transform.
void map_point(const double m[16], double p[3]);

}  // namespace brevel::bsurfdrag
