// What the facet trim engine's modes share: the per-body loop with its abort
// and result rules, the recording of a cut body, and kernel lists.
#pragma once

#include <functional>

#include "hxcore/types.h"
#include "hxentity/entity.h"
#include "sheet_editing/facet_trm.h"

namespace facet_trm {

// Runs `cut` on every body in request order. The abort flag is polled
// before each body (a set flag is cleared and ends the request with 100);
// a body answering 100 ends it too. Otherwise 0 when some body was cut, else
// the last failing body's code.
int cut_each_body(FSNIP_snip_apply_data_s& request, const std::function<int(tag_t body)>& cut);

// Makes room for one more entry in each result list, so that recording a cut
// cannot fail half-way. False when the allocator refuses.
bool reserve_results(FSNIP_snip_apply_data_s& request);
// Records one cut body: each piece made takes the body's surface-analysis
// flag and display and goes on the work layer; when the cut made a piece,
// the pieces (0 for a side not made) and the body are appended, one entry
// per list.
void record_body(FSNIP_snip_apply_data_s& request, tag_t body, tag_t first, tag_t second);

// Scales a point from model into kernel units.
void to_kernel(const double in[3], double out[3]);

int cut_by_regions(FSNIP_snip_apply_data_s& request);

// A kernel list, freed with JQ_MEMORY_free when it goes.
struct KernelList {
    int count = 0;
    tag_t* tags = nullptr;
    KernelList() = default;
    KernelList(const KernelList&) = delete;
    KernelList& operator=(const KernelList&) = delete;
    ~KernelList() { JQ_MEMORY_free(tags); }
};

}  // namespace facet_trm
