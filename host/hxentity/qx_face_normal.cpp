// The face-normal query of the kernel extension.
#include "hxentity/qx.h"

#include "standin/host_call.h"

int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3]) {
    hx::HostCall call(__func__, face, point, normal);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr) return 1;
    for (int i = 0; i < 3; ++i) point[i] = 0.0, normal[i] = i == 2 ? 1.0 : 0.0;
    return 0;
}
