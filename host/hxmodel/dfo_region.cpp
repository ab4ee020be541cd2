// Face regions: extraction floods face adjacency; processing marks the
// faces that are blends.
#include "hxmodel/dfo_region.h"

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Floods a face region out from a seed, picks the blends out of it, and keeps both results as
// blocks owned by the caller's region record. Processing starts from the region list when that is
// filled and extracts one otherwise, then swaps in the new blend list; the clear and destroy calls
// free lists and leave them null with count 0. A vector shared by the whole process remembers
// which faces show a normal arrow. Region records are also turned into vectors, and back, for
// features that store them.
std::vector<tag_t> tags_of(const DFO_region_list_s& list) {
    return list.faces ? std::vector<tag_t>(list.faces, list.faces + std::max(list.count, 0)) : std::vector<tag_t>{};
}

// The list is reset after the free so that the record keeps no pointer to a freed block.
void release(DFO_region_list_s& list) {
    SM_free(list.faces);
    list = DFO_region_list_s{nullptr, 0};
}

// A new list of the faces; false, with the list empty, when no block could be had.
bool make_list(const std::vector<tag_t>& faces, DFO_region_list_s* list) {
    *list = DFO_region_list_s{nullptr, 0};
    // Success is judged by the count that was copied: for three faces a returned count of 3 gives
    // true, a count of 0 gives false.
    list->count = hx::copy_to_block(faces, &list->faces);
    return list->count == static_cast<int>(faces.size());
}

// Runs the flood as a single collector rule. A null boundary is accepted with a count of 0, and
// whatever non-zero status the expansion gives becomes DFO_ERR_NO_SEED.
int extract(tag_t seed, const tag_t* boundary, int n_boundary, std::vector<tag_t>* faces) {
    if (n_boundary < 0 || (n_boundary > 0 && boundary == nullptr)) return DFO_ERR_BAD_REGION;
    // The const_cast only fits the array to the rule's non-const pointer field.
    const SC_rule_s rule{SC_RULE_REGION_FACES, seed, NULL_TAG, 0, 0, n_boundary, const_cast<tag_t*>(boundary)};
    return hx::collectors::expand(1, &rule, nullptr, nullptr, faces) == 0 ? 0 : DFO_ERR_NO_SEED;
}

}  // namespace

int DFO_region_extract(tag_t seed, const tag_t* boundary, int n_boundary, tag_t** faces, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), seed, boundary, n_boundary, faces, count);
    if (call.programmed()) return call.result<int>();
    // Tested first because both pointers are written through next, so that a failed flood leaves
    // null and 0 behind.
    if (faces == nullptr || count == nullptr) return DFO_ERR_BAD_REGION;
    *faces = nullptr;
    *count = 0;
    std::vector<tag_t> found;
    if (const int status = extract(seed, boundary, n_boundary, &found); status != 0) return status;
    *count = hx::copy_to_block(found, faces);
    return *count == static_cast<int>(found.size()) ? 0 : DFO_ERR_NO_MEMORY;
}

// A filled region list is taken as it stands, without a look at seeds or boundary, so after those
// change the list has to be cleared before a new flood can happen. With a region of 11, 12 and 13
// in which 12 is a blend, the blend list becomes just 12.
int DFO_region_process(DFO_region_s* region) {
    hx::HostCall call(HX_CALL_SITE(__func__), region);
    if (call.programmed()) return call.result<int>();
    if (region == nullptr) return DFO_ERR_BAD_REGION;
    std::vector<tag_t> faces = tags_of(region->region);
    // Taken before `extract` fills `faces`, since it decides further down whether the region list
    // is replaced too.
    const bool extracting = faces.empty();
    if (extracting) {
        if (region->seeds.count <= 0 || region->seeds.faces == nullptr) return DFO_ERR_NO_SEED;
        if (const int status = extract(region->seeds.faces[0], region->boundary.faces, region->boundary.count, &faces);
            status != 0)
            return status;
    }
    std::vector<tag_t> blends;
    for (tag_t face : faces)
        if (hx::topology::face_is_blend(face)) blends.push_back(face);
    // Both lists are made before either is written: no memory leaves the region as it was.
    DFO_region_list_s extracted{nullptr, 0}, found{nullptr, 0};
    // Both lists are released on failure, because the first may already own a block when the
    // second could not get one.
    if ((extracting && !make_list(faces, &extracted)) || !make_list(blends, &found)) {
        release(extracted);
        release(found);
        return DFO_ERR_NO_MEMORY;
    }
    if (extracting) {
        // The extraction stays with the region: a later step asks its faces.
        release(region->region);
        region->region = extracted;
    }
    // The old block is freed before the assignment drops its pointer. `found` is a plain struct
    // without a destructor, so its block now belongs to the record.
    release(region->blends);
    region->blends = found;
    return 0;
}

// The region list stays, so the next DFO_region_process looks for blends among the same faces
// without a new flood.
int DFO_region_blend_clear(DFO_region_s* region) {
    hx::HostCall call(HX_CALL_SITE(__func__), region);
    if (call.programmed()) return call.result<int>();
    if (region == nullptr) return DFO_ERR_BAD_REGION;
    release(region->blends);
    return 0;
}

// With the region list empty, the next DFO_region_process floods again from the first seed. The
// blend list is left alone until then.
int DFO_region_extraction_clear(DFO_region_s* region) {
    hx::HostCall call(HX_CALL_SITE(__func__), region);
    if (call.programmed()) return call.result<int>();
    if (region == nullptr) return DFO_ERR_BAD_REGION;
    release(region->region);
    return 0;
}

// Destroying a region only gives back the face lists it holds.
const hx::GivesBack DFO_region_destroy_gives_back{"DFO_region_destroy"};

// Frees what the five lists hold but not the record, which remains the caller's and can be filled
// again.
int DFO_region_destroy(DFO_region_s* region) {
    hx::HostCall call(HX_CALL_SITE(__func__), region);
    if (call.programmed()) return call.result<int>();
    if (region == nullptr) return DFO_ERR_BAD_REGION;
    for (DFO_region_list_s* list : {&region->seeds, &region->boundary, &region->region, &region->blends, &region->non_blends})
        release(*list);
    return 0;
}

namespace {
// A function-local static is built on first use, so it exists whenever it is asked for, whatever
// the order of static initialisation.
std::vector<tag_t>& arrows() {
    static std::vector<tag_t> shown;
    return shown;
}
const hx::StateRegistrar reset_arrows{"face-normal arrows", [] { arrows().clear(); }};
}  // namespace

// The answer comes from the search even when one is programmed, as `call` is not asked here. A
// null array or a count of 0 or less holds nothing.
logical DFO_util_belong_to_array(tag_t object, const tag_t* tags, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, tags, count);
    if (tags == nullptr || count <= 0) return false;
    return std::find(tags, tags + count, object) != tags + count;
}

logical DFO_util_eid_allowed_for_frec(tag_t object, Norvik::FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, feature);
    if (call.programmed()) return call.result<int>() != 0;
    return true;
}

logical DFO_util_is_planar_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>() != 0;
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return false;
    // A datum plane passes by its type alone. A solid entity has to be a face with a plane surface
    // as well, so a solid body or a curved face gives false.
    if (e->type == ENTITY_TYPE_DATUM_PLANE) return true;
    return e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE && e->surface_kind == JQ_SURF_PLANE;
}

// A face is listed once at most: showing one already shown, or erasing one not shown, changes
// nothing and still returns 0.
int DFO_util_draw_arrow_for_qj_face(tag_t face, int reserved, int show) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, reserved, show);
    if (call.programmed()) return call.result<int>();
    if (face == NULL_TAG) return 1;
    auto& shown = arrows();
    const auto at = std::find(shown.begin(), shown.end(), face);
    if (show != 0 && at == shown.end()) shown.push_back(face);
    // push_back may invalidate `at`, but the two conditions on `show` exclude each other, so the
    // iterator is used here only when nothing was added.
    if (show == 0 && at != shown.end()) shown.erase(at);
    return 0;
}

std::vector<tag_t> hx::dfo::arrows_shown() { return arrows(); }

// The region and blend lists are left out because DFO_region_process can work them out again from
// the seeds and boundary.
hx::dfo::StoredRegion hx::dfo::stored_region(const DFO_region_s& region) {
    return {tags_of(region.seeds), tags_of(region.boundary), tags_of(region.non_blends)};
}

void hx::dfo::load_region(DFO_region_s& region, const StoredRegion& stored) {
    make_list(stored.seeds, &region.seeds);
    make_list(stored.boundary, &region.boundary);
    make_list(stored.non_blends, &region.non_blends);
}

// create_region_feature reads seeds.faces[0] without a test of its own, so the check given to it
// has to turn away records for which this is false.
bool hx::dfo::has_seeds(const DFO_region_s& region) { return region.seeds.count > 0 && region.seeds.faces != nullptr; }
