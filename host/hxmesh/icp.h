// The facet library's alignment objects: the multiple-view alignment
// (ICP_nviews_c), which fits facet bodies (scans) to each other and to fixed
// reference bodies, and the point-set registration (ICP_cpreg_c), which moves
// facet bodies by the motion that maps picked source points onto picked
// reference points. Both are object-manager objects of the schema "ICP",
// made with OM_create_object once ICP_init_schema ran and reached through
// the method tables of their class descriptors.
//
// The stand-in does not fit: each iteration, and each registration, moves
// the bodies by the rigid motion a test programmed (hx::icp::program_motion;
// none: they stay). Moving a body changes its mesh undoably, so iterate,
// restore and undo are all seen on the bodies.
#pragma once

#include "hxcore/om_object.h"
#include "hxcore/types.h"

// The classes, known once ICP_init_schema ran (0 before).
extern Norvik::OM::ClassId ICP_nviews_c;
extern Norvik::OM::ClassId ICP_cpreg_c;

// Makes the schema and its classes once per process; later calls find them.
// 0.
int ICP_init_schema();

class ICP_nviews_s : public Norvik::OM::MethodicObject {
public:
    void cascade_destroy() override;

protected:
    ICP_nviews_s(int memoryType, void* context);
    friend struct IcpAccess;
};

class ICP_cpreg_s : public Norvik::OM::MethodicObject {
public:
    void cascade_destroy() override;

protected:
    ICP_cpreg_s(int memoryType, void* context);
    friend struct IcpAccess;
};

// The method table of ICP_nviews_c, in the host's order.
struct ICP_nviews_methods_s {
    // Takes the bodies and the fit's parameters (tolerance and maximum
    // distance in kernel units). False for no alignment body, a tag that is
    // no facet body, a sampling step below 1 or a negative iteration count.
    logical (*initialize)(ICP_nviews_s*, int n_align, const tag_t* align, int n_reference, const tag_t* reference,
                          int sampling_step, int sampling_step_again, double reserved, double tolerance,
                          double max_distance, int iterations);
    // The same for an initialised object; false for one never initialised.
    logical (*update)(ICP_nviews_s*, int n_align, const tag_t* align, int n_reference, const tag_t* reference,
                      int sampling_step, int sampling_step_again, double reserved, double tolerance,
                      double max_distance, int iterations);
    // Ends the object's work; the bodies stay where they are.
    void (*release)(ICP_nviews_s*);
    // Runs `iterations` iterations, moving the alignment bodies; *converged
    // when the fit needs no more. False for an object not initialised.
    logical (*iterate)(ICP_nviews_s*, int iterations, logical* converged);
    // An operation the facet tools do not call.
    logical (*reserved)(ICP_nviews_s*);
    // Puts the bodies back where they were before the last alignment.
    void (*restore)(ICP_nviews_s*);
};
inline constexpr int ICP_nviews_method_count = static_cast<int>(sizeof(ICP_nviews_methods_s) / sizeof(void*));
static_assert(ICP_nviews_method_count == 6);

// Answers of the point-set registration.
inline constexpr int ICP_CPREG_OK = 0;
inline constexpr int ICP_CPREG_REGISTRATION_FAILED = 3;
inline constexpr int ICP_CPREG_TRANSFORM_FAILED = 4;

// The method table of ICP_cpreg_c, in the host's order.
struct ICP_cpreg_methods_s {
    // Adds one pair of points (absolute coordinates). 0, or 1 for a null point.
    int (*add_pair)(ICP_cpreg_s*, int kind, const double source[3], int source_flag, const double reference[3],
                    int reference_flag);
    // Registers the pairs (the points held to a coordinate plane: 0 none,
    // 1 YZ, 2 XZ, 3 XY) and moves the bodies. 0; 3 with fewer than three
    // pairs or a constraint outside 0 to 3; 4 when a tag is no facet body;
    // nothing moves unless it answers 0.
    int (*register_and_transform)(ICP_cpreg_s*, int n_bodies, const tag_t* bodies, int constraint);
};
inline constexpr int ICP_cpreg_method_count = static_cast<int>(sizeof(ICP_cpreg_methods_s) / sizeof(void*));
static_assert(ICP_cpreg_method_count == 2);

namespace hx::icp {

// A rigid motion: x' = rotation * x + translation (model units, rows).
struct Motion {
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation[3] = {0, 0, 0};
};
// The motion each alignment iteration and each registration applies, and
// the number of iterations after which a fit has converged (0: never).
void program_motion(const Motion& motion, int converged_after = 0);
// The pairs the last registration was given, and its constraint (-1 none yet).
int last_pair_count();
int last_constraint();

}  // namespace hx::icp
