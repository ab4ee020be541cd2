/*
 * Serves trimmed-sheet queries from one shared state: gaps, imprint entities and ray hits loaded
 * beforehand through the hx::trimsheet setters, and the untrim boxes that ts1010c records itself.
 * The int-returning services first open a HostCall and hand back its programmed result, if there
 * is one, before they read the state or write an output. Gap and imprint lists are answered again
 * on repeated calls, while a ray uses up one queued hit. The face-tag query and the two box
 * queries read the entity model and the kernel instead of this state.
 */
#include "hxmodel/trim_sheet.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/bspline_eval.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One queued ray answer. A NULL_TAG face is a declared miss, which still takes its turn in the
// queue.
struct Hit {
    tag_t face;
    hx::trimsheet::Point point;
};

struct TrimSheetState {
    std::vector<hx::trimsheet::Point> gaps;
    std::vector<tag_t> imprint;
    std::deque<Hit> hits;
    // Keyed by the host tag of the body; the values are stored as u-start, u-end, v-start, v-end.
    std::map<tag_t, std::array<double, 4>> untrimmed;
};

// Built on first use, so code running during static initialisation can reach it as well.
TrimSheetState& trim_sheet_state() {
    static TrimSheetState s;
    return s;
}

const hx::StateRegistrar reset_trim_sheet{"trim_sheet", [] { trim_sheet_state() = TrimSheetState{}; }};

// Copies the values into an SM_alloc block that passes to the caller. Both an empty vector and a
// failed allocation give null, so the count has to be read beside the pointer.
template <typename T>
T* host_block(const std::vector<T>& values) {
    if (values.empty()) return nullptr;
    auto* block = static_cast<T*>(SM_alloc(sizeof(T) * values.size()));
    if (block != nullptr) std::copy(values.begin(), values.end(), block);
    return block;
}

// Maps the kernel tag to its host entity, then confirms that the entity's surface is that very
// tag, since another kernel tag of the same face may lead to the same entity. The NULL_TAG test
// keeps an entity without a surface from matching.
const hx::entity::Entity* face_of_surface(tag_t kernel_surface) {
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(kernel_surface));
    return f != nullptr && f->surface == kernel_surface && kernel_surface != NULL_TAG ? f : nullptr;
}

}  // namespace

int TS_trim_gap_analysis(tag_t body, double tolerance, int* n_gaps, double** points) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, tolerance, n_gaps, points);
    if (call.programmed()) return call.result<int>();
    std::vector<double> flat;
    // The count is in points, not doubles: two gaps give *n_gaps 2 and a block of six doubles. The
    // tolerance does not filter the declared gaps.
    for (const auto& p : trim_sheet_state().gaps) flat.insert(flat.end(), p.begin(), p.end());
    if (n_gaps) *n_gaps = static_cast<int>(trim_sheet_state().gaps.size());
    if (points) *points = host_block(flat);
    return 0;
}

int TS_process_imprint_group(int* count, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, entities);
    if (call.programmed()) return call.result<int>();
    if (count) *count = static_cast<int>(trim_sheet_state().imprint.size());
    if (entities) *entities = host_block(trim_sheet_state().imprint);
    return 0;
}

// Only forgets the imprint group: the host does not fail it.
const hx::GivesBack TS_free_imprint_group_gives_back{"TS_free_imprint_group"};

void TS_free_imprint_group() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    trim_sheet_state().imprint.clear();
}

int qxryfrtg(tag_t body, const double origin[3], const double direction[3], tag_t* hit_faces, tag_t* hit_points) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, origin, direction, hit_faces, hit_points);
    if (call.programmed()) return call.result<int>();
    if (hit_faces == nullptr || hit_points == nullptr) return 1;
    // Both lists are made before the hit is looked at, so a miss also answers 0 with two empty
    // lists that the caller must delete.
    if (int status = KI_crlist(KI_LIST_TYPE_TAGS, hit_faces); status != 0) return status;
    if (int status = KI_crlist(KI_LIST_TYPE_REALS, hit_points); status != 0) {
        // Without this the face list would outlive a call that failed halfway.
        KI_delist(*hit_faces);
        return status;
    }
    if (trim_sheet_state().hits.empty()) return 0;
    // Copied before the pop, which destroys the queue's front element.
    const Hit hit = trim_sheet_state().hits.front();
    trim_sheet_state().hits.pop_front();
    if (hit.face == NULL_TAG) return 0;
    KI_pttgli(*hit_faces, 1, 1, &hit.face);
    KI_ptrlli(*hit_points, 1, 3, hit.point.data());
    return 0;
}

int qx_ftn_ask_tags_of_face(tag_t face, tag_t* kernel_face, tag_t* kernel_surface, int* temporary) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, kernel_face, kernel_surface, temporary);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = hx::entity::find(face);
    // Set before the face check, so it is defined on failure too. It stays 0 because both tags
    // come straight from the entity and nothing is made for the query.
    if (temporary) *temporary = 0;
    if (f == nullptr || f->subtype != ENTITY_SUBTYPE_FACE) return 1;
    if (kernel_face) *kernel_face = f->kernel;
    if (kernel_surface) *kernel_surface = f->surface;
    return 0;
}

int ensupa(tag_t kernel_surface, double box[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_surface, box);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = face_of_surface(kernel_surface);
    const BSURF_DATA* s = f != nullptr ? hx::geom::face_surface(f->tag) : nullptr;
    if (s == nullptr || box == nullptr) return 1;
    hx::geom::surface_box(s, box);
    return 0;
}

int enpben(tag_t kernel_face, double box[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_face, box);
    if (call.programmed()) return call.result<int>();
    if (box == nullptr) return 1;
    double u[2], v[2];
    if (KI_enfapr(kernel_face, u, v, nullptr) != 0) return 1;
    // The kernel answers one pair per direction; the box wants u-start, u-end, v-start, v-end.
    box[0] = u[0], box[1] = u[1], box[2] = v[0], box[3] = v[1];
    return 0;
}

int ts1010c(const tag_t* body, const double first[2], const double last[2], int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, first, last, error);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* b = body != nullptr ? hx::entity::find(*body) : nullptr;
    // The conditional applies to the whole chain of tests: any one of them being true gives 999,
    // and 0 needs a body and both arrays.
    int code = b == nullptr || b->subtype != ENTITY_SUBTYPE_BODY || first == nullptr || last == nullptr ? 999 : 0;
    if (code == 0) {
        auto& untrimmed = trim_sheet_state().untrimmed;
        const tag_t t = *body;
        // Must be taken before the write below. After untrims to (0,1,0,1) and then (0,2,0,2), the
        // first undo restores (0,1,0,1) and the second erases the entry, so untrimmed_box answers
        // false again.
        auto before = untrimmed.find(t) == untrimmed.end() ? std::optional<std::array<double, 4>>{}
                                                            : std::optional<std::array<double, 4>>{untrimmed[t]};
        untrimmed[t] = {first[0], first[1], last[0], last[1]};
        hx::journal().add_event("sheet.untrimmed", std::to_string(t));
        // A change made while undo is restoring must not log a further undo step.
        if (!hx::undo::restoring())
            hx::undo::log_change("sheet untrim", [t, before] {
                if (before) trim_sheet_state().untrimmed[t] = *before;
                else trim_sheet_state().untrimmed.erase(t);
            });
    }
    if (error) *error = code;
    return code;
}

namespace hx::trimsheet {
void set_gaps(std::vector<Point> gaps) { trim_sheet_state().gaps = std::move(gaps); }
void set_imprint_group(std::vector<tag_t> kernel_entities) { trim_sheet_state().imprint = std::move(kernel_entities); }
// Hits are answered in the order queued, one for each ray.
void queue_ray_hit(tag_t kernel_face, Point point) { trim_sheet_state().hits.push_back({kernel_face, point}); }
// Copies four doubles into `box`, which must have room for them; a false answer leaves it
// untouched.
bool untrimmed_box(tag_t body, double box[4]) {
    auto it = trim_sheet_state().untrimmed.find(body);
    if (it == trim_sheet_state().untrimmed.end()) return false;
    std::copy(it->second.begin(), it->second.end(), box);
    return true;
}
}  // namespace hx::trimsheet
