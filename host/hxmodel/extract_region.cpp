// Extract-region features: the parameters class's operations on the record
// the host keeps for each parameters object, changed undoably.
#include "hxfeature/parms_of_class.h"
#include "hxmodel/extract_region.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/solid_create.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/undoable_records.h"

namespace Norvik {

// Builds the object in storage the caller supplies with placement new, so nothing is allocated
// here and the memory must hold at least Size() bytes. Null memory gives null instead of a
// construction at address zero.
OM::Object* EXTRACT_region_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) EXTRACT_region_parms(memoryType, context) : nullptr;
}

namespace {

using Held = hx::extract_region::Held;

// One store serves every parameters object in this file, keyed by the object's address. The
// methods below and the set and held functions at the end all work on it, and each write goes
// through change() so that it can be undone; a direct write to a record would escape the undo.
hx::UndoableRecords<Held> records{"extract region parameters"};

const Held& held_of(const EXTRACT_region_parms* parms) { return records.of(parms); }

}  // namespace

// The getters that check programmed() share this order: the call is recorded first, then a
// programmed answer wins, and only without one is the record read. A programmed answer therefore
// need not agree with what the record holds.
tag_t EXTRACT_region_parms::GetSeedFace() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetSeedFace"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).seed;
}

// A programmed call returns before the record is touched, so a later GetSeedFace still reads the
// earlier face. The other setters keep the same rule.
void EXTRACT_region_parms::SetSeedFace(tag_t face) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetSeedFace"), static_cast<const void*>(this), face);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.seed = face; });
}

// Hands the faces out as a new array that the caller owns. Both pointers are needed to get
// anything: with three boundary faces held and a null `faces`, the count comes back as 0, not 3,
// so the method cannot be used to ask the size alone.
void EXTRACT_region_parms::GetBoundaryFaces(int* count, tag_t** faces) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetBoundaryFaces"), static_cast<const void*>(this));
    // Both outputs are cleared before any early return, so the caller never reads leftover values
    // and may test either one for "no faces".
    if (count) *count = 0;
    if (faces) *faces = nullptr;
    const std::vector<tag_t>& boundary = held_of(this).boundary;
    if (count == nullptr || faces == nullptr || boundary.empty()) return;
    *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * boundary.size()));
    // The count is still 0 here and is set only after the copy, so a failed allocation looks like
    // an empty list rather than a count with no array behind it.
    if (*faces == nullptr) return;
    std::copy(boundary.begin(), boundary.end(), *faces);
    *count = static_cast<int>(boundary.size());
}

// Replaces the whole list rather than adding to it. Order and duplicates are kept as given, and
// the faces are not checked. Only the count goes into the recorded call, not the faces themselves.
void EXTRACT_region_parms::SetBoundaryFaces(int count, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetBoundaryFaces"), static_cast<const void*>(this), count);
    if (call.programmed()) return;
    std::vector<tag_t> boundary;
    // A null array or a count of zero or less leaves the new list empty, so such a call clears the
    // boundary; a count of -1 never reaches the pointer arithmetic.
    if (faces && count > 0) boundary.assign(faces, faces + count);
    records.change(this, [&](Held& h) { h.boundary = boundary; });
}

logical EXTRACT_region_parms::GetFlip() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetFlip"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).flip;
}

void EXTRACT_region_parms::SetFlip(logical flip) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetFlip"), static_cast<const void*>(this), flip);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.flip = flip; });
}

tag_t EXTRACT_region_parms::GetSourceBody() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetSourceBody"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).source_body;
}

void EXTRACT_region_parms::SetSourceBody(tag_t body) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetSourceBody"), static_cast<const void*>(this), body);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.source_body = body; });
}

tag_t EXTRACT_region_parms::GetTransform() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetTransform"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).xform;
}

void EXTRACT_region_parms::SetTransform(tag_t xform) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetTransform"), static_cast<const void*>(this), xform);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.xform = xform; });
}

// Copies all 16 values, so the caller's array must have room for them; a null pointer is ignored.
// The matrix is a field of its own in the record, filled through set() below, and is not computed
// from the transformation's tag here.
void EXTRACT_region_parms::GetTransformMatrix(double matrix[16]) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetTransformMatrix"), static_cast<const void*>(this));
    if (matrix) std::copy(held_of(this).matrix.begin(), held_of(this).matrix.end(), matrix);
}

char* EXTRACT_region_parms::GetAngleText() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetAngleText"), static_cast<const void*>(this));
    const std::optional<std::string>& angle = held_of(this).angle;
    // No text and an empty text are different answers: null when none is held, a copy of "" when
    // an empty one is. The copy belongs to the caller and stays valid when the record changes
    // later.
    return angle ? SM_string_copy(angle->c_str()) : nullptr;
}

void EXTRACT_region_parms::SetAngleText(const char* text) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetAngleText"), static_cast<const void*>(this), text);
    if (call.programmed()) return;
    std::optional<std::string> angle;
    // The characters are copied into the string before the record changes, so the caller's buffer
    // need not outlive the call. Null leaves the optional empty, which removes a text held before.
    if (text) angle = text;
    records.change(this, [&](Held& h) { h.angle = angle; });
}

logical EXTRACT_region_parms::GetTraverseInterior() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetTraverseInterior"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).traverse_interior;
}

void EXTRACT_region_parms::SetTraverseInterior(logical traverse) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetTraverseInterior"), static_cast<const void*>(this), traverse);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.traverse_interior = traverse; });
}

logical EXTRACT_region_parms::GetDeleteOpenings() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetDeleteOpenings"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).delete_openings;
}

void EXTRACT_region_parms::SetDeleteOpenings(logical remove) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetDeleteOpenings"), static_cast<const void*>(this), remove);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.delete_openings = remove; });
}

logical EXTRACT_region_parms::GetAtLatest() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetAtLatest"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).at_latest;
}

// Changes the switch alone. A time-stamp feature already held stays in the record, so turning this
// on does not clear it.
void EXTRACT_region_parms::SetAtLatest(logical latest) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetAtLatest"), static_cast<const void*>(this), latest);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.at_latest = latest; });
}

FEATURE_RECORD* EXTRACT_region_parms::GetTimestampFeature() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetTimestampFeature"), static_cast<const void*>(this));
    // The record keeps the feature's tag, not a pointer, and the tag is turned into a feature
    // record anew on each call.
    return FREC_ask_frec_of_tag(held_of(this).timestamp_feature);
}

void EXTRACT_region_parms::SetTimestampFeature(FEATURE_RECORD* feature) {
    // The tag is taken before the call is recorded because it is both the recorded argument and
    // the value stored; a null feature becomes NULL_TAG, which clears the field.
    const tag_t tag = feature ? feature->Tag() : NULL_TAG;
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::SetTimestampFeature"), static_cast<const void*>(this), tag);
    if (call.programmed()) return;
    records.change(this, [&](Held& h) { h.timestamp_feature = tag; });
}

logical EXTRACT_region_parms::IsLinked() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::IsLinked"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).linked;
}

// The linking feature has no setter in this class; it enters the record through set() below, as
// the linked flag does.
FEATURE_RECORD* EXTRACT_region_parms::GetLinkingFeature() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetLinkingFeature"), static_cast<const void*>(this));
    return FREC_ask_frec_of_tag(held_of(this).linking_feature);
}

// This switch and the next are read-only in the class. A record starts with the check on and the
// skip off, and set() is the way to change them.
logical EXTRACT_region_parms::GetCheckSelection() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetCheckSelection"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).check_selection;
}

logical EXTRACT_region_parms::GetSkipSelection() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::GetSkipSelection"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<logical>();
    return held_of(this).skip_selection;
}

void EXTRACT_region_parms::BreakLink() {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::BreakLink"), static_cast<const void*>(this));
    if (call.programmed()) return;
    // Both flags change in a single step, so an undo cannot leave the region broken and linked at
    // once. The source body, transformation, faces and linking feature stay as they were.
    records.change(this, [](Held& h) {
        h.link_broken = true;
        h.linked = false;
    });
}

void EXTRACT_region_parms::RemoveSourceParents() {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::RemoveSourceParents"), static_cast<const void*>(this));
    if (call.programmed()) return;
    // Only notes that the parents were removed; the source body's tag stays in the record. Whether
    // BreakLink ran before is not checked here.
    records.change(this, [](Held& h) { h.parents_removed = true; });
}

// Changes nothing in the record: the answer is 0 unless another code was programmed.
int EXTRACT_region_parms::Update(int option) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EXTRACT_region_parms::Update"), static_cast<const void*>(this), option);
    if (call.programmed()) return call.result<int>();
    return 0;
}

}  // namespace Norvik

namespace hx::extract_region {

namespace {
// Gives null for a feature whose parameters are of another class, which set and held below rely on
// to refuse it.
const Norvik::EXTRACT_region_parms* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::EXTRACT_region_parms>(feature, Norvik::EXTRACT_region_parmsClassId);
}
}  // namespace

// Replaces the record whole, without merging. A Held with only its seed filled in also empties the
// boundary, drops the angle text and puts at_latest back to true; to change one field, start from
// what held() returns.
bool set(tag_t feature, const Held& held) {
    const auto* parms = parms_of(feature);
    if (parms == nullptr) return false;
    Norvik::records.change(parms, [&](Held& record) { record = held; });
    return true;
}

std::optional<Held> held(tag_t feature) {
    const auto* parms = parms_of(feature);
    if (parms == nullptr) return std::nullopt;
    const Held* record = Norvik::records.find(parms);
    // A feature of the right class without a record yet answers the defaults, while nullopt is
    // kept for a feature of another kind. The result is a copy, so editing it has no effect until
    // it is given to set().
    return record ? *record : Held{};
}

}  // namespace hx::extract_region

// Grows the region breadth first from the seed, over the edges of each face reached. In a strip of
// faces A-B-C-D with seed A and boundary C, B is added and C is refused; D, reachable only through
// C, stays out, so the result is A, B. `options` and `tangent` go into the recorded call but do
// not steer the growth.
tag_t EXTRACT_region_gather_faces(tag_t seed, int options, int n_boundary, const tag_t* boundary, logical tangent) {
    hx::HostCall call(HX_CALL_SITE(__func__), seed, options, n_boundary, boundary, tangent);
    if (call.programmed()) return call.result<tag_t>();
    if (n_boundary < 0 || (n_boundary > 0 && boundary == nullptr)) return NULL_TAG;
    const tag_t start = hx::solids::host_entity(seed);
    std::vector<tag_t> walls;
    // Seed and walls are both turned into host tags first, since the comparisons below are by tag
    // and a kernel tag would not match the host tag of the same face.
    for (int i = 0; i < n_boundary; ++i) walls.push_back(hx::solids::host_entity(boundary[i]));
    if (!hx::entity::is_face(start) || std::find(walls.begin(), walls.end(), start) != walls.end()) return NULL_TAG;
    std::vector<tag_t> region{start};
    // Walks by index because `region` grows inside the loop, and push_back may move its storage
    // and invalidate iterators. The loop ends when no new face has been added.
    for (std::size_t next = 0; next < region.size(); ++next) {
        // Each tag in `region` passed is_face before it was added, so the lookup is used without a
        // null test, unlike the edge lookup below.
        for (tag_t edge : hx::entity::find(region[next])->edges) {
            const hx::entity::Entity* e = hx::entity::find(edge);
            for (tag_t face : e ? e->faces : std::vector<tag_t>{}) {
                // An edge also lists the face being expanded, and neighbours meet again over other
                // edges; without this test the walk would add them repeatedly and never end.
                const bool known = std::find(region.begin(), region.end(), face) != region.end() ||
                                   std::find(walls.begin(), walls.end(), face) != walls.end();
                if (!known && hx::entity::is_face(face)) region.push_back(face);
            }
        }
    }
    // The list is created only once the region is complete, so the earlier returns have nothing to
    // delete. From here on, each failing path must delete it.
    tag_t list = NULL_TAG;
    if (KI_crlist(KI_LIST_TYPE_ENTITIES, &list) != 0) return NULL_TAG;
    try {
        // Faces go in as they were found, which puts the seed first.
        for (tag_t face : region)
            if (KI_ptinli(list, face) != 0) {
                KI_delist(list);
                return NULL_TAG;
            }
    } catch (...) {
        KI_delist(list);  // a list half filled is no answer
        throw;
    }
    return list;
}
