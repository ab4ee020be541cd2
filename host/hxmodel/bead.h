// Bead features: a raised or sunk rib of a U, V or circular section along
// centerline curves on a placement face. The host's bead record, which the
// Bead command fills, and its calls that check it, make a feature of it,
// write it back into a feature and read a feature into it.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

struct MODL_law_t_data;

inline constexpr int BEAD_TEXT_SIZE = 133;

// Section shapes.
inline constexpr int BEAD_SHAPE_U = 0;
inline constexpr int BEAD_SHAPE_V = 1;
inline constexpr int BEAD_SHAPE_CIRCULAR = 2;

// The dimension texts of the record, in order (and their expressions').
enum BEAD_text_e : int {
    BEAD_TEXT_RADIUS = 0,         // U radius (a circular bead's radius when it is written)
    BEAD_TEXT_ANGLE,              // U angle (a V bead's angle when it is written)
    BEAD_TEXT_PLACEMENT_WIDTH,
    BEAD_TEXT_SECONDARY_WIDTH,
    BEAD_TEXT_HEIGHT,             // height, or the distance from the placement face
    BEAD_TEXT_SELECTED_DISTANCE,  // the distance from the selected secondary face
    BEAD_TEXT_RADIUS_COPY,        // a circular bead's radius value, printed
    BEAD_TEXT_COUNT
};

// The host's bead record. Arrays come from the host allocator: the command
// frees those of a record BEAD_read_frec filled (SM_free).
struct BEAD_data_s {
    FEATURE_RECORD_s* feature;  // the bead edited, null when creating
    int shape;                  // BEAD_SHAPE_*
    int attach;                 // "Attach Bead"
    int thicken;                // "Thicken Bead"
    int n_centerlines;
    tag_t* centerlines;  // curves
    // The centerline projection vector: 0 normal to string, 1 fixed vector, 2 datum axis.
    int direction_option;
    int direction_choice;
    double projection_vector[3];
    double projection_point[3];
    tag_t projection_axis;  // the datum axis's feature
    int n_placement_faces;
    tag_t* placement_frefs;  // face references
    // The secondary face: -1 none, 0 the placement face, 1 faces, 2 a datum plane, 3 a plane.
    int secondary_kind;
    int n_secondary_faces;
    tag_t* secondary_frefs;
    tag_t secondary_plane;      // the datum plane's feature or the plane's tag
    int secondary_definition;   // 0 Height ... 4 Translate Selected Face; -1 none
    int translate_direction;    // 0 +XC, 1 +YC, 2 +ZC, 3 a specified vector
    double translate_vector[3];
    int axis_or_normals;        // "Axis" 0, "Normals" 1
    int intersect_or_tangent;   // "Intersect" 0, "Tangent" 1
    // The orientation plane: 0 specified plane, 1 normal to string, 2 datum plane, 3 plane.
    int orientation_option;
    int orientation_choice;
    double orientation_plane[12];  // point, then the matrix
    double specified_plane[12];
    int plane_specified;
    tag_t orientation_object;  // the datum plane's feature or the plane's tag
    // The section axis: 0 fixed vector, 1 face normals, 2 reversed face normals, 3 datum axis.
    int section_axis_option;
    int section_axis_choice;
    double section_vector[3];
    double section_point[3];
    tag_t section_axis;  // the datum axis's feature
    double tolerance;    // the distance tolerance (srfc1)
    MODL_law_t_data* law;  // a law-controlled height, the command's
    char texts[BEAD_TEXT_COUNT][BEAD_TEXT_SIZE];
    tag_t expressions[BEAD_TEXT_COUNT];  // made when the feature is written; NULL_TAG none
};
// The command prints its dimension texts into 133-character buffers.
static_assert(sizeof(BEAD_data_s::texts[0]) == 133, "a bead record's dimension texts are 133 characters");

// 0 when the record can make a bead: a shape of BEAD_SHAPE_*, a placement
// face (references of faces of the work part) and a centerline (curves of
// the work part), and every text the shape uses evaluating in the work
// part (U: radius, angle, both widths, height; V: angle, placement width,
// height; circular: radius, height). Else SOLID_ERR_BAD_INPUT (no record,
// a reference or curve that is not one), SOLID_ERR_UNKNOWN_SUBTYPE,
// SOLID_ERR_NO_OBJECTS, SOLID_ERR_FOREIGN_OBJECT or SOLID_ERR_BAD_VALUE.
int BEAD_check_data(const BEAD_data_s* record);
// Makes a bead feature (BEAD_PARMS) of the checked record on the placement
// faces' body, undoably, keeping the record; *feature is it. 0 or the
// check's code (nothing made). A programmed answer makes nothing.
int BEAD_construct_frec(const BEAD_data_s* record, FEATURE_RECORD_s** feature);
// Writes the checked record into the bead feature, undoably. `mode` is the
// caller's (2: an edit), as given. 0, the check's code, or
// SOLID_ERR_BAD_INPUT for no live bead feature.
int BEAD_update_frec(const BEAD_data_s* record, int mode, FEATURE_RECORD_s* feature);
// Fills the record from the bead feature: what was written, arrays copied
// to the host allocator, `feature` set, no law. 0, or SOLID_ERR_BAD_INPUT
// for no live bead feature (the record untouched).
int BEAD_read_frec(FEATURE_RECORD_s* feature, BEAD_data_s* record);

namespace Norvik {
extern OM::ClassId BEAD_PARMSClassId;
}
