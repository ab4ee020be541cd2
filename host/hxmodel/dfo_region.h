// Face regions of the direct face operations: the faces reached from seed
// faces without crossing boundary faces, and the blends among them. The
// region record's lists are host blocks (SM_alloc); the library fills the
// seed, boundary and non-blend lists, the host the region and blend lists.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/types.h"

struct DFO_region_list_s {
    tag_t* faces;
    int count;
};

struct DFO_region_s {
    DFO_region_list_s seeds;
    DFO_region_list_s boundary;
    DFO_region_list_s region;      // the faces extracted (the preview)
    DFO_region_list_s blends;      // the blend candidates processing found
    DFO_region_list_s non_blends;  // candidates the user declared not to be blends
};
static_assert(sizeof(DFO_region_list_s) == 16 && sizeof(DFO_region_s) == 80 &&
                  offsetof(DFO_region_s, region) == 32 && offsetof(DFO_region_s, non_blends) == 64,
              "five lists, each a tag array and its count");

inline constexpr int DFO_ERR_NO_SEED = 1720101;  // no seed face, or a seed or boundary entity that is no face of its body
inline constexpr int DFO_ERR_BAD_REGION = 1720102;
inline constexpr int DFO_ERR_NO_MEMORY = 1720103;  // no block for a face list: nothing handed out, the region unchanged

// The faces reached from `seed` over shared edges without entering a
// boundary face, the seed first, in a new block (SM_free).
int DFO_region_extract(tag_t seed, const tag_t* boundary, int n_boundary, tag_t** faces, int* count);
// Finds the blend candidates: the faces of the region that are blends. An
// empty region list is first filled with the faces extracted from the first
// seed. Either both lists are written or, with an error, neither.
int DFO_region_process(DFO_region_s* region);
// Drop the blend results and the extraction results.
int DFO_region_blend_clear(DFO_region_s* region);
int DFO_region_extraction_clear(DFO_region_s* region);
// Releases every list of the region.
int DFO_region_destroy(DFO_region_s* region);

namespace Norvik {
class FEATURE_RECORD;
}

// Utilities of the region dialogs.
// True when `object` is one of the `count` tags of `tags`.
logical DFO_util_belong_to_array(tag_t object, const tag_t* tags, int count);
// False when `feature` may not use `object` (the stand-in: true unless programmed).
logical DFO_util_eid_allowed_for_frec(tag_t object, Norvik::FEATURE_RECORD* feature);
// True for a planar face or a datum plane.
logical DFO_util_is_planar_object(tag_t object);
// Shows (show 1) or erases (0) the normal arrow of a face; `reserved` is 0.
// 0, or 1 for no face (the stand-in journals each call and keeps the faces shown).
int DFO_util_draw_arrow_for_qj_face(tag_t face, int reserved, int show);

namespace hx::dfo {
// The faces whose normal arrow is shown.
std::vector<tag_t> arrows_shown();

// What a region feature keeps of its command's region record.
struct StoredRegion {
    std::vector<tag_t> seeds, boundary, non_blends;
};
StoredRegion stored_region(const DFO_region_s& region);
// The record's seed, boundary and non-blend lists become new host blocks of
// the stored faces (the other lists are left alone).
void load_region(DFO_region_s& region, const StoredRegion& stored);
bool has_seeds(const DFO_region_s& region);
}  // namespace hx::dfo
