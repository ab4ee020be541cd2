// The host's shared math records and small math routines: the display,
// unit and analysis record `acom` (unit length U, on-screen lengths, the
// classic analyses' state), the kernel scale factors `qxsfac`, the modelling
// tolerances `srfc1` and the classic mass-analysis records (`mascom`,
// `qxdens`, `masprp`, `bedat`, `deviat`). Tests set the fields directly, a
// session with `record NAME INDEX VALUE...` (hx::records below); a host
// reset puts the defaults back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"

// The classic multiple selection (b102) keeps at most this many picks in `acom`.
inline constexpr int ACOM_SELECTION_CAPACITY = 256;

struct ACOM_s {
    double unit_length;       // U: the current length unit; handle sizes are multiples of it
    double arrow_length;      // on-screen length of direction arrows, in model units at view scale 1
    double reference_length;  // reference length of on-screen input fields, at view scale 1
    // How surfaces are displayed (the foreign-surface display settings):
    int sem_display;          // 0 off, 1 on
    int boundary_display;     // 0 off, 1 on
    int silhouette_display;   // 0 off, 1 on
    int translucency;         // 1 opaque, 2 25 %, 3 50 %, 4 75 %
    int grid_curves[2];       // grid curves in the two directions
    int metric_part;          // 1 while the work part's units are metric, 0 for inch
    double chaining_tolerance_squared;  // the square of the face collectors' chaining tolerance
    // The classic analyses (the part-units flag is `metric_part` above):
    int analysis_state;   // 1 a curve analysis started, 2 re-entry does nothing, 4 skip density, 99 ended empty
    int analysis_kind;    // 1 no curve analysis, 2 area from curves, 3 mass from curves
    double wcs[12];       // the work coordinate system: 3x3 matrix (rows X, Y, Z), then its origin
    int selection_count;  // what the classic multiple selection picked
    tag_t selection[ACOM_SELECTION_CAPACITY];
    double close_point[3];  // where the last pick was made
    int boundary_base;      // the boundary-computation record starts at this base + 41
    int default_colour;     // the colour objects are drawn in by default
    int work_layer;         // the layer new objects go on (1 to 256)
};

struct QXSFAC_s {
    double part_to_kernel;  // part length units to kernel units
    double kernel_to_part;  // kernel length units to part units
};

struct SRFC1_s {
    double distance_tolerance;  // modelling distance tolerance, part units
    double angle_tolerance;     // modelling angle tolerance, degrees
};

// Sizes of the classic mass-property arrays and records.
inline constexpr int MASS_RESULT_COUNT = 48;   // the result array the host's computations fill
inline constexpr int MASS_ERROR_COUNT = 13;    // the relative-error array
inline constexpr int MASS_2D_RECORD_COUNT = 32;  // the 2D result record of `mascom`
inline constexpr int MASS_TOLERANCE_COUNT = 11;  // relative tolerances of `masprp`

// Units codes of `qxdens`, `masprp` and `mascom`.
enum MASS_units_e { MASS_UNITS_POUND_INCH = 1, MASS_UNITS_POUND_FOOT = 2, MASS_UNITS_GRAM_CM = 3, MASS_UNITS_KG_M = 4 };
// 1 for a units code 1 to 4, else 0.
int MASS_units_code_valid(int code);

// The host's mass-properties common. The 2D result record comes first (its
// fields in the order of the classic area report: perimeter, area, centroid
// X and Y, first moments, moments, polar moment, products, nine principal
// axis components, two principal moments, five radii of gyration, circle
// diameter and centre X, Y); a write of more than 32 reals into it runs
// over the named fields after it, which is how a test sees the overrun
// (hx::records::MascomGuard).
struct MASCOM_s {
    double area2d[MASS_2D_RECORD_COUNT];
    double tolerance;  // the 3D analysis tolerance
    double density;    // density of the mass analysis from curves
    int solid_type;    // 1 about XC, 2 about YC, 3 along ZC, 4 bounded by sheets, 5 thin shell
    int options[2];    // the two option words the host's 2D computation reads
    int units;         // units code of the analysis
    double host_words[12];  // the rest of the host's common: the library never writes it
};
static_assert(offsetof(MASCOM_s, tolerance) == 32 * sizeof(double), "the 2D record is 32 reals");
static_assert(sizeof(MASCOM_s) == 48 * sizeof(double), "a 48-real write stays inside the common");

// The host's material density record.
struct QXDENS_s {
    double density;
    double accuracy;  // accuracy parameter, 0 to 1
    int units;        // units code 1 to 4
};

// The host's mass-properties options.
struct MASPRP_s {
    double density;
    double relative_tolerances[MASS_TOLERANCE_COUNT];  // as requested
    double estimated_tolerances[MASS_TOLERANCE_COUNT];  // as the last computation estimated them
    int tolerance_mode;  // 1 accuracy parameter, 2 relative tolerances
    int kind;            // 1 planar region, 2 solid bodies, 3 thin shell, 4 bounded by sheets
    int units;           // units code 1 to 4
};

// The host's boundary-definition record.
struct BEDAT_s {
    double plane[12];    // the boundary plane: matrix and origin
    double box_min[3];   // reset to +939.0
    double box_max[3];   // reset to -939.0
    double box_extra[2];  // reset to -939.0
    double box_zero[3];   // reset to 0
    double matrix[9];     // reset to identity
    double origin[3];     // reset to 0
    double in_tolerance;
    double out_tolerance;
    int boundary_type;  // 0 closed, 1 open
    int tool_position;  // 0 On, 1 Tanto
};

// The host's deviation-check record.
struct DEVIAT_s {
    double distance_tolerance;
    double angle_tolerance;  // degrees
    int check_type;          // 0 curve-curve, 1 curve-face, 2 edge-face, 3 face-face, 4 edge-edge
    tag_t face1;
    tag_t face2;
    tag_t close_edge1;
    tag_t curve1;
    tag_t curve2;  // or the close edge of the second face
    int u_points;  // face to face
    int v_points;
    int check_points;  // the other types
    int file_units[2];  // the lists of the scratch files "PNTFIL" and "RESULT"
};

extern ACOM_s acom;
extern QXSFAC_s qxsfac;
extern SRFC1_s srfc1;
extern MASCOM_s mascom;
extern QXDENS_s qxdens;
extern MASPRP_s masprp;
extern BEDAT_s bedat;
extern DEVIAT_s deviat;

namespace hx::records {

// Writes `values` into the record NAME (acom, mascom, qxdens, masprp, bedat,
// deviat, and the curve record crvcom of hxeval/classic_curve.h: 0 type, 1
// planarity, 2 radius, 3-5 centre, 6-14 matrix, 15 points) from value INDEX on. A record's values are numbered field by
// field, element by element, in declaration order (mascom: 0-31 the 2D
// record, 32 tolerance, 33 density, 34 solid type, 35-36 options, 37 units).
// Integers and tags take whole numbers. Answers "" or why nothing was
// written (an unknown record, an index past its values, a fraction for an
// integer).
std::string write(const std::string& name, int index, const std::vector<double>& values);
// The value INDEX of the record; false for an unknown record or index.
bool read(const std::string& name, int index, double* value);

// Keeps the fields after the 2D record of `mascom` as they are now, and
// names those a write has changed since: a routine that clears more than
// the 32 reals of the 2D record shows here.
class MascomGuard {
public:
    MascomGuard();
    std::vector<std::string> changed() const;

private:
    MASCOM_s before_;
};

}  // namespace hx::records

// Projects `point` onto the line through `origin` along `direction` (any
// length); writes the foot. A zero direction gives the origin.
void h430(const double point[3], const double origin[3], const double direction[3], double foot[3]);

// The unit vector of `vector` into `unit` (the two may be the same array).
// 0, or 1 for a zero or not finite vector (unit untouched).
int qxnrm2(const double vector[3], double unit[3]);

// The distance between two points.
double h301(const double a[3], const double b[3]);

// Makes the 3x3 matrix (rows X, Y, Z) orthonormal: X unitised, Y made
// perpendicular to X and unitised, Z = X x Y. Returns 0, or 1 for a
// degenerate matrix (left unchanged).
int h751(double matrix[9]);

// 1 when the two points coincide in their first two coordinates (screen
// positions) within 1e-10, else 0.
int h202(const double a[2], const double b[2]);

// The parameter t of the projection of `point` onto the line from `a` (t = 0)
// to `b` (t = 1), in the first two coordinates. Returns 0, or 1 when a and b
// coincide (t untouched).
int h314(const double point[2], const double a[2], const double b[2], double* t);

// Checks a line parameter a drag is about to use: 0 for a finite value
// within a million line lengths of the line's start, 1 otherwise.
int h805(double t);

// Projects `point` along `direction` onto the plane through `plane_point`
// normal to `plane_normal`. Returns 0 and the foot; 1 when the direction is
// parallel to the plane, 3 for a zero direction or normal (foot untouched).
int h635(const double point[3], const double direction[3], const double plane_point[3], const double plane_normal[3],
         double foot[3]);
