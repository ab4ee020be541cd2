// The classic fillet-sheet routines the Fillet Sheet command calls for each
// step: the next spine point, the section at a spine point with its
// direction or confirmation question, the radius or functional values, the
// start and end limits, and the message for the creation's error code.
// Every argument by pointer; answers 1 Back, 2 Cancel, 3 and above as each
// routine says, -1 when a host routine ran out of memory.
#pragma once

#include "hxcore/types.h"
#include "hxmodel/fillet_sheet.h"

// Fillet types and the rho function value of Least Tension.
inline constexpr int kFilletConstant = 1, kFilletLinear = 2, kFilletSShaped = 3, kFilletGeneral = 4;
inline constexpr int kRhoLeastTension = 5;
// Cross sections.
inline constexpr int kCrossCircular = 1, kCrossConic = 2;

// The fillet settings shared with the Fillet Sheet command, which sets them
// from its type menus.
struct FilletSettings {
    int fillet_type = kFilletConstant;
    int fillet_type_copy = kFilletConstant;
    int rho_function = kFilletConstant;
};
FilletSettings& fillet_settings();

// The fillet values record: a spine parameter, then radius, ratio and rho.
inline constexpr int kFilletValues = 4;

void k23409(const int* error_code);
void k23411(const int* point_code, const int* points_so_far, double point[3], int* answer);
void k23413(const tag_t* face, const double point[3], const int* cross_section, double values[kFilletValues],
            int* work, double* face_value, int* sign, int* answer);
void k23414(const tag_t* face, const double point[3], const int* cross_section, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer);
void k23415(const tag_t* face, const double point[3], const int* ignored, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer);
void k23417(const tag_t* face, const double point[3], const int* cross_section, int* work, const double* step,
            const double* previous_spine_value, double values[kFilletValues], int* answer);
void k23421(const int* cross_section, double values[3], int* answer);
void k23422(const int* point_code, const int* start_or_end, double point[3], tag_t* face, double normal[3],
            int* limit_kind, int* answer);
void k23423(const int* cross_section, double values[kFilletValues], int* limit_kind, int* answer);
void k23418(const void* ignored, double values[kFilletValues], int* limit_kind, int* answer);
void k23424(const int* cross_section, double values[kFilletValues], int* limit_kind, int* answer);
void k23420(const int* cross_section, const int* fillet_type, double values[kFilletValues], int* n_limits,
            int* answer);
