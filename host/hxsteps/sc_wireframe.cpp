/*
 * Groups curve tags with a union-find over every pair, then writes each group into its own kernel
 * list. The outputs are cleared before the arguments are checked and filled only after the last
 * list is complete, so an error found here leaves them empty.
 */
#include "hxsteps/sc_wireframe.h"

#include <numeric>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/kernel_interface.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

int SC_sort_wireframes(int count, const tag_t* objects, double tolerance, int* n_loops, tag_t** loops) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects, tolerance, n_loops, loops);
    if (n_loops != nullptr) *n_loops = 0;
    if (loops != nullptr) *loops = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && objects == nullptr) || n_loops == nullptr || loops == nullptr)
        return SC_ERR_BAD_WIREFRAMES;
    // Curves that meet share a loop.
    std::vector<int> loop_of(static_cast<std::size_t>(count));
    std::iota(loop_of.begin(), loop_of.end(), 0);
    const auto root = [&](int i) {
        while (loop_of[static_cast<std::size_t>(i)] != i) i = loop_of[static_cast<std::size_t>(i)];
        return i;
    };
    // Links root to root, so groups joined earlier stay together. If curve 0 meets 2 and 1 meets
    // 2, loop_of goes from {0,1,2} to {0,1,0} to {1,1,0}, and 1 is the one root left.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (hx::skin::curves_meet(objects[i], objects[j], tolerance)) loop_of[static_cast<std::size_t>(root(j))] = root(i);
    std::vector<int> roots;
    for (int i = 0; i < count; ++i)
        if (root(i) == i) roots.push_back(i);
    // Only a count of zero gets here: success, with no block to free.
    if (roots.empty()) return 0;
    auto* block = static_cast<tag_t*>(SM_calloc(roots.size(), sizeof(tag_t)));
    if (block == nullptr) return SC_ERR_BAD_WIREFRAMES;
    // The loops are the host's own answer, made whole or not at all: the
    // lists that hold them are no fault points of the caller's.
    const hx::FaultsSuspended answering;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        KI_crlist(KI_LIST_TYPE_TAGS, &block[r]);
        for (int i = 0; i < count; ++i)
            if (root(i) == roots[r]) KI_ptinli(block[r], objects[i]);
    }
    *loops = block;
    *n_loops = static_cast<int>(roots.size());
    return 0;
}
