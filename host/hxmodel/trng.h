// The edge-sweep-to-target-body feature: its edit.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/frec.h"

// Changes the feature to sweep `edges` over the distance expression text.
// Answers 0 or an error code (a programmed one changes nothing).
int TRNG_edit_frec(FEATURE_RECORD_p_t frec, int n_edges, const tag_t* edges, const char* distance);

namespace hx::trng {
// What the last successful edit of each feature sent, for tests and sessions.
struct Edit {
    std::vector<tag_t> edges;
    std::string distance;
};
const Edit* last_edit(tag_t feature);
}  // namespace hx::trng
