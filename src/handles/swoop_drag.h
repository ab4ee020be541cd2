// The swoop surface drag's client: the swoop state of one drag, read from the
// feature's stored shape data, and the two callbacks through which the swoop
// loop rebuilds the surface with the host's swoop builder.
#pragma once

#include <span>

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

namespace Norvik {
class SWOOP_feature_parms;
}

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

// Loads the drag's state from the feature's parameters object. Every index
// is checked against its list's count: a list shorter than it must be
// raises the host's index error (Norvik::Error::Exception, OM_ERR_INDEX)
// with the state untouched.
BREVEL_API void prepare(const Norvik::SWOOP_feature_parms& parms);

// Marks the drag as one of a face occurrence: the builder is told so and
// every surface built is moved into part space by the cached occurrence
// transform (BS_DRAG_cnvt_occ_bs).
BREVEL_API void set_occurrence();

// A surface from the current state, or null when the builder fails.
BREVEL_API BSURF_DATA* build_current();

// The state of the current drag.
BREVEL_API const SwoopState& state();

// The degree mode the section-surface command keeps for a live surface:
// 0 for a cubic (order 4 across the rows), else 1.
BREVEL_API int degree_mode(const BSURF_DATA* live);

}  // namespace brevel::swoop

// The swoop command: reshapes the feature's swoop face in the swoop loop and,
// unless the designer goes Back (-4) or cancels (-3), writes the shape
// values and degree back into the feature, logs it for update and, when the
// feature is being created (edit_flag 0), runs the update. *used tells
// whether the designer used any control. Returns the loop's response, or -3
// when the face cannot be dragged (the user is told why). A host error while
// writing back puts the feature's parameters back and goes on to the caller.
BREVEL_API int SWOOP_drag(Norvik::FEATURE_RECORD* frec, int edit_flag, bool* used);

// The loop's update callback: rebuilds the surface from the 25 shape values
// and moves the new poles into the live surface; status 1 and nothing changed
// when the builder fails.
BREVEL_API void SWOOP_drag_cverts_CB_t(double* shape, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);
// The loop's degree callback: rebuilds the surface at the degree (0 cubic,
// else quintic) and replaces *live by it. A failed rebuild leaves the live
// surface and the stored degree as they were, status 1.
BREVEL_API void SWOOP_drag_degree_CB(double* shape, int degree, BSURF_DATA** live, int* status);
