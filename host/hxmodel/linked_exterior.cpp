// The linked exterior feature's visibility information, searches, regions
// and data (see linked_exterior.h).
#include "hxmodel/linked_exterior.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxfeature/frec.h"
#include "hxmodel/extract_link.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// What the searches and the leak check share. `visible` holds host face tags; `live` holds the
// addresses of filled records, used only as keys; `caches` counts facet caches not yet freed. The
// two baselines are the amounts that the balance check accepts as already there.
struct ExteriorState {
    std::unordered_set<tag_t> visible;
    std::set<const XX_vis_info_s*> live;
    std::size_t live_baseline = 0;
    int caches = 0;
    int caches_baseline = 0;
};

// A function-local static is built on first use, so the registrars below can reach it whatever the
// order of static initialization.
ExteriorState& exterior() {
    static ExteriorState s;
    return s;
}

const hx::StateRegistrar reset_exterior{"linked exterior", [] { exterior() = ExteriorState{}; }};

const hx::GivesBack free_vis_gives_back{"XX_free_vis_info_data"};
const hx::GivesBack free_facets_gives_back{"XX_zbuff_free_facets"};

// The first function reports what has grown past the baselines, the second moves the baselines to
// the present amounts. With a baseline of 2 and 3 live records, one is reported as not freed.
const hx::BalanceRegistrar exterior_balance{{
    "linked exterior data",
    [] {
        std::vector<std::string> problems;
        const ExteriorState& s = exterior();
        // The comparison must come before the subtraction: both sizes are unsigned, and a
        // difference below zero would wrap to a huge count.
        if (s.live.size() > s.live_baseline)
            problems.push_back(std::to_string(s.live.size() - s.live_baseline) + " visibility record(s) not freed");
        if (s.caches > s.caches_baseline)
            problems.push_back(std::to_string(s.caches - s.caches_baseline) + " facet cache(s) not freed");
        return problems;
    },
    [] {
        exterior().live_baseline = exterior().live.size();
        exterior().caches_baseline = exterior().caches;
    },
}};

// A block of `count` cleared entries with the first `old_count` of `block`
// copied; null when no memory is left (`block` untouched then).
template <typename T>
T* grown_copy(const T* block, int old_count, int count) {
    // At least one entry is allocated even for a count of 0, so a null result means only that
    // memory ran out. The copy is shallow: the arrays a row points to are shared with the old
    // block until the caller frees that block.
    T* grown = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(std::max(count, 1))));
    if (grown == nullptr) return nullptr;
    std::fill(grown, grown + std::max(count, 1), T{});
    if (block) std::copy(block, block + old_count, grown);
    return grown;
}

// Frees the three arrays the row owns and clears it, so no dangling pointers or stale face count
// remain. The row block itself belongs to the record and is not freed here.
void free_vis_row(XX_vis_row_s& row) {
    SM_free(row.kernel_faces);
    SM_free(row.selected);
    SM_free(row.faces);
    row = XX_vis_row_s{};
}

// A host error part-way (a face's kernel tag) leaves no half-made row.
XX_vis_row_s vis_row_of_body(tag_t body) {
    XX_vis_row_s row{};
    int count = 0;
    tag_t* faces = nullptr;
    // The face array comes from the host allocator and becomes the row's own further down, so each
    // exit before that has to free it. A body without faces still gives an empty row, which keeps
    // the row numbers in step with the bodies.
    QX_body_ask_faces_sm(body, &count, &faces);
    if (faces == nullptr || count <= 0) {
        SM_free(faces);
        return row;
    }
    row.kernel_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
    row.selected = static_cast<logical*>(SM_alloc(sizeof(logical) * count));
    if (row.kernel_faces == nullptr || row.selected == nullptr) {
        SM_free(row.kernel_faces);
        SM_free(row.selected);
        SM_free(faces);
        return XX_vis_row_s{};
    }
    // The row takes over `faces` here, before the loop that may throw, so that free_vis_row in the
    // handler releases all three arrays together.
    row.face_count = count;
    row.faces = faces;
    try {
        for (int i = 0; i < count; ++i) {
            row.kernel_faces[i] = ES_solid_ask_keldon_tag(faces[i]);
            row.selected[i] = false;
        }
    } catch (...) {
        free_vis_row(row);
        throw;
    }
    return row;
}

// Shared by the first fill and by later additions. New rows and enlarged blocks are all made
// before the record is touched, so a failure leaves the old contents in place. A count of 0 is
// accepted, even with null `bodies`, and still makes the record live, so it has to be freed too.
int append_rows(XX_vis_info_s* info, int count, const tag_t* bodies, const tag_t* xforms) {
    if (info == nullptr || count < 0 || (count > 0 && bodies == nullptr)) return 1;
    // The new rows are made first: a host error while making one leaves the
    // record as it was and none of them behind.
    std::vector<XX_vis_row_s> made;
    // With the room reserved, push_back does not reallocate and so cannot throw while holding a
    // finished row that drop_made does not know of yet.
    made.reserve(static_cast<std::size_t>(count));
    const auto drop_made = [&made] {
        for (XX_vis_row_s& row : made) free_vis_row(row);
    };
    try {
        for (int i = 0; i < count; ++i) made.push_back(vis_row_of_body(bodies[i]));
    } catch (...) {
        drop_made();
        throw;
    }
    const int total = info->row_count + count;
    tag_t* new_bodies = grown_copy(info->bodies, info->row_count, total);
    tag_t* new_xforms = grown_copy(info->xforms, info->row_count, total);
    XX_vis_row_s* new_rows = grown_copy(info->rows, info->row_count, total);
    if (new_bodies == nullptr || new_xforms == nullptr || new_rows == nullptr) {
        SM_free(new_bodies);
        SM_free(new_xforms);
        SM_free(new_rows);
        drop_made();
        return 1;
    }
    SM_free(info->bodies);
    SM_free(info->xforms);
    // Only the old block goes, without free_vis_row: the arrays of its rows were carried over by
    // the shallow copy and now belong to new_rows.
    SM_free(info->rows);
    info->bodies = new_bodies;
    info->xforms = new_xforms;
    info->rows = new_rows;
    for (int i = 0; i < count; ++i) {
        info->bodies[info->row_count + i] = bodies[i];
        info->xforms[info->row_count + i] = xforms ? xforms[i] : NULL_TAG;
        // Ownership of the row's arrays passes to the record here, so drop_made must not run from
        // this point on.
        info->rows[info->row_count + i] = made[static_cast<std::size_t>(i)];
    }
    info->row_count = total;
    // The set is keyed by address, so adding to the same record again still counts it once. The
    // record has to be freed at the address where it was filled; freeing a copy elsewhere would
    // leave this entry behind.
    exterior().live.insert(info);
    return 0;
}

// Calls the callback for every visible face, answering how many.
int find_visible_faces(XX_vis_info_s* info, XX_face_cb_t face_cb) {
    if (info == nullptr) return 0;
    int found = 0;
    const std::unordered_set<tag_t>& visible = exterior().visible;
    for (int r = 0; r < info->row_count; ++r) {
        // This reference points into the record's block, so the callback may change selected flags
        // but must not add or remove rows while the search runs.
        const XX_vis_row_s& row = info->rows[r];
        for (int f = 0; f < row.face_count; ++f) {
            if (visible.count(row.faces[f]) == 0) continue;
            ++found;
            if (face_cb) face_cb(r, f);
        }
    }
    return found;
}

// The feature's bodies as a host block (null for none).
tag_t* linked_exterior_bodies(FEATURE_RECORD_p_t frec, int* count) {
    const std::vector<tag_t> bodies = hx::feature::bodies_of(frec->Tag());
    *count = 0;
    if (bodies.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * bodies.size()));
    if (block == nullptr) return nullptr;
    std::copy(bodies.begin(), bodies.end(), block);
    *count = static_cast<int>(bodies.size());
    return block;
}

// Makes one new tag per row that has a selected face, however many are selected. With faces
// selected in rows 0 and 2 of three, two regions result, in row order. A null record or no
// selection is no error: 0, with a count of 0 and a null array. Both out pointers must be valid.
int make_regions(XX_vis_info_s* info, int* region_count, tag_t** regions) {
    std::vector<tag_t> made;
    for (int r = 0; info && r < info->row_count; ++r) {
        const XX_vis_row_s& row = info->rows[r];
        if (std::any_of(row.selected, row.selected + row.face_count, [](logical s) { return s != 0; }))
            made.push_back(hx::model::new_tag());
    }
    *region_count = static_cast<int>(made.size());
    *regions = nullptr;
    if (made.empty()) return 0;
    *regions = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * made.size()));
    if (*regions == nullptr) {
        *region_count = 0;
        return 1;
    }
    std::copy(made.begin(), made.end(), *regions);
    return 0;
}

}  // namespace

// Clears the record without freeing what it holds, so a record filled earlier must go through
// XX_free_vis_info_data first. If the fill fails, the record stays empty and is not counted as
// live.
int XX_init_vis_info_data(int count, const tag_t* bodies, const tag_t* xforms, XX_vis_info_s* info) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, static_cast<const void*>(bodies), static_cast<const void*>(info));
    if (call.programmed()) return call.result<int>();
    if (info == nullptr) return 1;
    *info = XX_vis_info_s{};
    return append_rows(info, count, bodies, xforms);
}

int XX_add_bodies(XX_vis_info_s* info, int count, const tag_t* bodies, const tag_t* xforms) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), count, static_cast<const void*>(bodies));
    if (call.programmed()) return call.result<int>();
    return append_rows(info, count, bodies, xforms);
}

// `feature_body` is only recorded and does not change the removal. Removing the last row leaves an
// empty record that is still live and still has to be freed.
int XX_remove_body(XX_vis_info_s* info, int row, logical feature_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), row, feature_body);
    if (call.programmed()) return call.result<int>();
    if (info == nullptr || row < 0 || row >= info->row_count) return 1;
    free_vis_row(info->rows[row]);
    // Moves the later rows down one place, which changes their row numbers: A, B, C without row 1
    // becomes A, C, C with a count of 2. The leftover slot shares its pointers with the row before
    // it, so nothing may read or free beyond row_count.
    for (int i = row; i + 1 < info->row_count; ++i) {
        info->bodies[i] = info->bodies[i + 1];
        info->xforms[i] = info->xforms[i + 1];
        info->rows[i] = info->rows[i + 1];
    }
    --info->row_count;
    return 0;
}

// Does not look for a programmed answer, so the memory is released in any case. The cleared record
// can be filled again, which makes it live once more.
void XX_free_vis_info_data(XX_vis_info_s* info) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info));
    if (info == nullptr) return;
    for (int i = 0; i < info->row_count; ++i) free_vis_row(info->rows[i]);
    SM_free(info->bodies);
    SM_free(info->xforms);
    SM_free(info->rows);
    *info = XX_vis_info_s{};
    exterior().live.erase(info);
}

// Compares kernel tags, while the visible set holds host tags. The index found is valid for
// `selected` and `faces` of the row as well, because the three arrays run in parallel.
int XX_find_face(const XX_vis_info_s* info, int row, tag_t kernel_face) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), row, kernel_face);
    if (call.programmed()) return call.result<int>();
    if (info == nullptr || row < 0 || row >= info->row_count) return -1;
    const XX_vis_row_s& r = info->rows[row];
    for (int i = 0; i < r.face_count; ++i)
        if (r.kernel_faces[i] == kernel_face) return i;
    return -1;
}

// The same -1 the search gives for no match, since 0 is a valid face index.
const hx::AnswersOnFailure find_face_failure{"XX_find_face", -1};

// The directions, tolerance and resolution are recorded but do not affect the result, which comes
// from the declared visible faces alone.
int XX_identify_exterior_using_zbuff(XX_vis_info_s* info, int direction_count, const double (*directions)[3],
                                     double tolerance, int resolution, XX_face_cb_t face_cb, void** facet_cache) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), direction_count,
                      static_cast<const void*>(directions), tolerance, resolution);
    if (call.programmed()) return call.result<int>();
    // A cache is made only when the caller's pointer is null, so repeated searches with one
    // pointer share one cache and count it once. The pointer must therefore be null before the
    // first search, and a cache exists afterwards even when no face was found.
    if (facet_cache && *facet_cache == nullptr) {
        *facet_cache = SM_alloc(16);
        if (*facet_cache) ++exterior().caches;
    }
    return find_visible_faces(info, face_cb);
}

int XX_identify_exterior_using_rays(XX_vis_info_s* info, const double origin[3], double tolerance, int rays,
                                    XX_face_cb_t face_cb) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), static_cast<const void*>(origin),
                      tolerance, rays);
    if (call.programmed()) return call.result<int>();
    return find_visible_faces(info, face_cb);
}

const hx::AnswersOnFailure zbuff_failure{"XX_identify_exterior_using_zbuff", 0};
const hx::AnswersOnFailure rays_failure{"XX_identify_exterior_using_rays", 0};

// Must be given a cache made by the z-buffer search, or the count of open caches no longer fits.
// The pointer is nulled afterwards, so a second call changes nothing.
void XX_zbuff_free_facets(void** facet_cache) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(facet_cache));
    if (facet_cache == nullptr || *facet_cache == nullptr) return;
    SM_free(*facet_cache);
    *facet_cache = nullptr;
    --exterior().caches;
}

logical XX_is_valid_time_stamp(tag_t object, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, frec ? frec->Tag() : NULL_TAG);
    if (call.programmed()) return call.result<logical>();
    return true;
}

// The record is cleared before the early returns, so old pointers in it are lost and must be freed
// beforehand. A feature without bodies answers 0 with the record still empty.
int XX_ask_feature_data(FEATURE_RECORD_p_t frec, QF_MODL_linked_ext_s* data) {
    if (data) *data = QF_MODL_linked_ext_s{};
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, static_cast<const void*>(data));
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || data == nullptr) return 1;
    int count = 0;
    tag_t* bodies = linked_exterior_bodies(frec, &count);
    if (bodies == nullptr) return 0;
    data->body_count = count;
    data->bodies = bodies;
    // A separate block from `bodies`, to be freed on its own, with NULL_TAG in each entry because
    // no transformation is kept for the bodies.
    data->xforms = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
    if (data->xforms) std::fill(data->xforms, data->xforms + count, NULL_TAG);
    return 0;
}

int XX_ensure_all_cmod_data_loaded(FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

int XX_create_extract_regions(XX_vis_info_s* info, logical delete_openings, logical at_timestamp, int* region_count,
                              tag_t** regions, int* failed) {
    if (region_count) *region_count = 0;
    if (regions) *regions = nullptr;
    if (failed) *failed = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(info), delete_openings, at_timestamp,
                      region_count, static_cast<const void*>(regions), failed);
    if (call.programmed()) return call.result<int>();
    if (region_count == nullptr || regions == nullptr) return 1;
    // `failed` keeps the 0 set above, and the two switches are recorded without changing which
    // regions are made.
    return make_regions(info, region_count, regions);
}

int XX_recreate_extract_regions(FEATURE_RECORD_p_t frec, XX_vis_info_s* info, logical delete_openings,
                                logical at_timestamp, int* region_count, tag_t** regions, int* new_count,
                                FEATURE_RECORD_p_t** new_features, int* delete_count, tag_t** to_delete, int* failed) {
    if (region_count) *region_count = 0;
    if (regions) *regions = nullptr;
    if (new_count) *new_count = 0;
    if (new_features) *new_features = nullptr;
    if (delete_count) *delete_count = 0;
    if (to_delete) *to_delete = nullptr;
    if (failed) *failed = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, static_cast<const void*>(info),
                      delete_openings, at_timestamp, region_count, static_cast<const void*>(regions), new_count,
                      static_cast<const void*>(new_features), delete_count, static_cast<const void*>(to_delete),
                      failed);
    if (call.programmed()) return call.result<int>();
    if (region_count == nullptr || regions == nullptr) return 1;
    // Only the region outputs are filled here; the new features, the objects to delete and the
    // failure count keep the cleared values from the top.
    return make_regions(info, region_count, regions);
}

int XX_create_feature(const QF_MODL_linked_ext_s* data, int region_count, const tag_t* regions,
                      FEATURE_RECORD_p_t* frec) {
    if (frec) *frec = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(data), region_count,
                      static_cast<const void*>(regions), static_cast<const void*>(frec));
    if (call.programmed()) return call.result<int>();
    // The regions only have to be present: the feature is made from the bodies, and the region
    // tags are not passed on to it.
    if (data == nullptr || frec == nullptr || region_count <= 0 || regions == nullptr || data->body_count <= 0 ||
        data->bodies == nullptr)
        return 1;
    const std::vector<tag_t> bodies(data->bodies, data->bodies + data->body_count);
    // The first body decides the part the feature is made in.
    const tag_t part = hx::entity::find(bodies.front()) ? hx::entity::find(bodies.front())->part : NULL_TAG;
    const tag_t feature =
        hx::feature::create_feature(part, {Norvik::XX_parmsClassId, "Linked Exterior", bodies});
    if (feature == NULL_TAG) return 1;
    *frec = hx::feature::record(feature);
    return 0;
}

int XX_edit_feature(FEATURE_RECORD_p_t frec, const QF_MODL_linked_ext_s* data, int region_count,
                    const tag_t* regions) {
    // Records the number of faces in the data, 0 for null data, in place of the record's address.
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, data ? data->face_count : 0,
                             region_count, static_cast<const void*>(regions));
}

int XX_ask_all_interpart_data_reachable(FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

logical XX_has_interprt_links(FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

logical XX_subfeat_has_broken_interprt_links(FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

// Fills in the candidate bodies only; the switches, counts and mass properties keep their cleared
// values. The caller owns the body array, which is null with a count of 0 for a feature without
// bodies.
int XX_ask_inquire_data(FEATURE_RECORD_p_t frec, XX_inquire_data_s* data) {
    if (data) *data = XX_inquire_data_s{};
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, static_cast<const void*>(data));
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || data == nullptr) return 1;
    int count = 0;
    tag_t* bodies = linked_exterior_bodies(frec, &count);
    data->candidate_count = count;
    data->candidate_bodies = bodies;
    return 0;
}

int XX_array_to_mass_props(const double* reals, MASSPR_props_s* props) {
    if (props) *props = MASSPR_props_s{};
    return hx::recorded<int>(HX_CALL_SITE(__func__), static_cast<const void*>(reals), static_cast<const void*>(props));
}

namespace hx::linked_exterior {
// Replaces the whole set, so an empty vector makes the searches find nothing. Host tags are needed
// here, as the searches compare them with `faces`, not with `kernel_faces`.
void set_visible_faces(const std::vector<tag_t>& faces) { exterior().visible = {faces.begin(), faces.end()}; }
// Counts all live records, including those that the balance baseline already accepts.
int live_vis_infos() { return static_cast<int>(exterior().live.size()); }
}  // namespace hx::linked_exterior
