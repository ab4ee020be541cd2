/*
 * Builds frames from a single axis, manages point lists on the host allocator and drops points
 * onto planes. Each routine opens a host call first, and a programmed call returns before the
 * geometry or allocation is reached. The two int routines check for null arguments, then for a
 * zero vector, and answer 1 in either case. A list from IPNT3_LST_alloc is owned by the caller
 * until it goes to IPNT3_LST_free.
 */
#include "hxmath/point3.h"

#include <cmath>

#include "hxcore/sm.h"
#include "hxmath/geom_vec.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

int MTX3_init_z(const double z_axis[3], MTX3_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), z_axis, frame);
    if (call.programmed()) return call.result<int>();
    if (frame == nullptr || z_axis == nullptr) return 1;
    const double len = std::sqrt(z_axis[0] * z_axis[0] + z_axis[1] * z_axis[1] + z_axis[2] * z_axis[2]);
    *frame = MTX3_s{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // The negated test also catches a NaN length. The frame already holds the identity at this
    // point.
    if (!(len > 0)) return 1;
    const double z[3] = {z_axis[0] / len, z_axis[1] / len, z_axis[2] / len};
    // The world axis least aligned with z seeds X, so the frame never degenerates.
    double seed[3] = {0, 0, 0};
    const double ax = std::fabs(z[0]), ay = std::fabs(z[1]), az = std::fabs(z[2]);
    // Ties go to the earlier axis. For z = (0, 0, 1) the seed is X, which gives rows X = (0, -1,
    // 0) and Y = (1, 0, 0).
    seed[(ax <= ay && ax <= az) ? 0 : (ay <= az ? 1 : 2)] = 1;
    double x[3] = {seed[1] * z[2] - seed[2] * z[1], seed[2] * z[0] - seed[0] * z[2], seed[0] * z[1] - seed[1] * z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    *frame = MTX3_s{{x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]}};
    return 0;
}

IPNT3_LST_p_t IPNT3_LST_alloc(int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), count);
    if (call.programmed() || count < 0) return nullptr;
    auto* list = static_cast<IPNT3_LST_p_t>(SM_alloc(sizeof(IPNT3_LST_s)));
    if (list == nullptr) return nullptr;
    // A count of 0 is valid: it gives a list whose `points` stays null.
    list->count = count;
    list->points = nullptr;
    if (count > 0) {
        list->points = static_cast<double(*)[3]>(SM_calloc(static_cast<std::size_t>(count), sizeof(double[3])));
        // The header is released too, so a failed allocation leaves nothing behind.
        if (list->points == nullptr) {
            SM_free(list);
            return nullptr;
        }
    }
    return list;
}

const hx::GivesBack ipnt3_free_gives_back{"IPNT3_LST_free"};

void IPNT3_LST_free(IPNT3_LST_p_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    // The points go first, since their address is read from the list.
    SM_free(list->points);
    SM_free(list);
}

int normal_proj_pt_onto_plane(const double point[3], const double origin[3], const double normal[3],
                              double projected[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{point}, hx::RealsArg<3>{origin},
                      hx::RealsArg<3>{normal}, projected);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || origin == nullptr || normal == nullptr || projected == nullptr) return 1;
    double unit[3] = {normal[0], normal[1], normal[2]};
    if (!hx::geom::unitize3(unit)) return 1;
    double offset[3];
    hx::geom::sub3(point, origin, offset);
    // Signed height above the plane. Point (1, 2, 5), origin (0, 0, 1) and normal (0, 0, 2) give
    // 4, so the foot is (1, 2, 1).
    const double height = hx::geom::dot3(offset, unit);
    for (int k = 0; k < 3; ++k) projected[k] = point[k] - height * unit[k];
    return 0;
}
