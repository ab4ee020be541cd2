// The swoop surface drag's client: the swoop state of one drag, read from the
// feature's stored shape data, and the two callbacks through which the swoop
// loop rebuilds the surface with the host's swoop builder.
#pragma once

#include <span>

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"

namespace brevel::swoop {

inline constexpr int kConstructionValues = 14;
inline constexpr int kShapeValues = 25;
inline constexpr int kStoredValues = kConstructionValues + kShapeValues;
// Shape data older than this stores the Horizontal and Vertical bends in -1..1.
inline constexpr int kCurrentVersion = 3;

// The ints handed to the builder, in its order.
struct Construction {
    int mode;
    int occurrence;  // 1 when the face is an assembly occurrence
    int version;
    int further;
    int degree1;  // cubic 0, quintic 1
    int degree2;  // cubic 1, quintic 2
};
static_assert(sizeof(Construction) == 6 * sizeof(int), "the builder reads six ints in a row");

// What one drag works on: the builder's inputs and the current shape values.
struct SwoopState {
    Construction construction;
    double values[kConstructionValues];
    double shape[kShapeValues];
};

// The stored parameters as the feature holds them: 39 doubles (construction
// values then shape values), the version byte and the three ints.
struct StoredSwoop {
    std::span<const double> doubles;
    int version;
    int degree1;
    int further;
    int degree2;
};

// Loads the drag's state from the stored parameters, converting the bends of
// older shape data to fractions. False, with the state untouched, when the
// stored list is shorter than the 39 values it must hold.
BREVEL_API bool prepare(const StoredSwoop& stored);

// The state of the current drag.
BREVEL_API const SwoopState& state();

// The degree mode the section-surface command keeps for a live surface:
// 0 for a cubic (order 4 across the rows), else 1.
BREVEL_API int degree_mode(const BSURF_DATA* live);

}  // namespace brevel::swoop

// The loop's update callback: rebuilds the surface from the 25 shape values
// and moves the new poles into the live surface; status 1 and nothing changed
// when the builder fails.
BREVEL_API void SWOOP_drag_cverts_CB(double* shape, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);
// The loop's degree callback: rebuilds the surface at the degree (0 cubic,
// else quintic) and replaces *live by it. A failed rebuild leaves the live
// surface and the stored degree as they were, status 1.
BREVEL_API void SWOOP_drag_degree_CB(double* shape, int degree, BSURF_DATA** live, int* status);
