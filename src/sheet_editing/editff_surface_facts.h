// What the trim and divide editors read of a face before they cut it: its
// parameter box, whether it is rectangularly parameterised, which directions
// of its surface are periodic and which boundaries are degenerate; and the
// knot mapping between a record over the unit square and the face's box.
#pragma once

#include <initializer_list>

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

struct EditffSurfaceFacts {
    double u_range[2];
    double v_range[2];
    bool periodic[2];        // u, v
    bool degenerate[2][2];   // [u, v][low, high boundary]
};

// Reads the facts of the kernel face. A host error is reported (qxerr); a
// face that is not rectangular shows `not_rectangular` (when given). False
// in both cases.
bool editff_read_surface_facts(tag_t kernel_face, const char* not_rectangular, EditffSurfaceFacts* facts);
// Only the face's parameter box: 0 or the host's error.
int editff_face_box(tag_t face, EditffSurfaceFacts* facts);
// Lays the record's knots from [0, 1] onto the face's box, or back.
void editff_map_knots(BSURF_DATA* record, const EditffSurfaceFacts& facts, bool onto_box);
// Marks the face at the middle of its box (the parameter directions).
void editff_mark_middle(tag_t face, const EditffSurfaceFacts& facts);
// A refusal or failure of an option editor: one message box of these lines.
void editff_show(std::initializer_list<const char*> lines);
