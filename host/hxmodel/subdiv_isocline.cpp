// Subdivide-isocline features: the parameters class and the record the host
// keeps for each parameters object, changed undoably by the setters.
#include "hxfeature/parms_of_class.h"
#include "hxmodel/subdiv_isocline.h"

#include <algorithm>
#include <map>
#include <new>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxfeature/eref.h"
#include "hxgeom/smart_direction.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/undoable_records.h"

namespace Norvik {

// Parameters objects of this class carry no data of their own; what each holds is a Held record
// looked up by the object's address. Getters answer from that record, and setters replace parts of
// it through records.change so that the edit can be undone. The exception is the angle, where the
// expression itself is edited. The set function below builds a whole Held from plain values and
// swaps it in as one change, while held returns a copy. Each getter and setter first builds a
// HostCall.
OM::ClassId SUBDIV_ISOCLINE_parmsClassId = 0;

OM::Object* SUBDIV_ISOCLINE_parms::CreateCallback(void* memory, int memoryType, void* context) {
    // The object is built in memory the caller supplies, and null memory gives null instead of a
    // construction at address 0.
    return memory ? new (memory) SUBDIV_ISOCLINE_parms(memoryType, context) : nullptr;
}

namespace {

// The size callback uses sizeof, so the memory reserved for CreateCallback follows the class if
// members are added.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::SUBDIV_ISOCLINE_parms", &SUBDIV_ISOCLINE_parmsClassId, nullptr,
     {&SUBDIV_ISOCLINE_parms::CreateCallback,
      [](void*) -> std::uint64_t { return sizeof(SUBDIV_ISOCLINE_parms); }}},
};
const hx::feature::ParmsClassTable declared{rows};

using Held = hx::subdiv_isocline::Held;

hx::UndoableRecords<Held> records{"subdivide isocline parameters"};

Held& held_of(const SUBDIV_ISOCLINE_parms* parms) { return records.of(parms); }

// A face's reference: the feature's face reference where the face has one,
// else a reference object made for it.
tag_t reference_of_face(tag_t face) {
    const tag_t fref = FREF_ask_fref_of_face(face);
    return fref != NULL_TAG ? fref : hx::feature::entity_reference(face);
}

// Both outputs are cleared first, so an empty list, a failed allocation or one missing pointer
// leaves null and 0 in whatever was passed. Three tags give a new array of three entries and a
// count of 3.
void hand_out(const std::vector<tag_t>& tags, int* count, tag_t** out) {
    if (count) *count = 0;
    if (out) *out = nullptr;
    if (count == nullptr || out == nullptr || tags.empty()) return;
    *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
    // The count is still 0 here, so a failed allocation looks like an empty list to the caller.
    if (*out == nullptr) return;
    std::copy(tags.begin(), tags.end(), *out);
    *count = static_cast<int>(tags.size());
}

}  // namespace

tag_t SUBDIV_ISOCLINE_parms::GetBodyReference() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetBodyReference"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).body_reference;
}

void SUBDIV_ISOCLINE_parms::GetExcludedFaceReferences(int* count, tag_t** frefs) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetExcludedFaceReferences"), static_cast<const void*>(this));
    // The caller gets a copy to free, so later changes to the record do not reach an array already
    // handed out.
    hand_out(held_of(this).excluded_frefs, count, frefs);
}

void SUBDIV_ISOCLINE_parms::SetExcludedFaces(int count, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::SetExcludedFaces"), static_cast<const void*>(this), count);
    if (call.programmed()) return;
    std::vector<tag_t> frefs;
    // A null array clears the list whatever the count. Faces that yield no reference are left out,
    // so three faces may store two references; duplicates are kept.
    for (int i = 0; faces && i < count; ++i)
        if (const tag_t fref = reference_of_face(faces[i]); fref != NULL_TAG) frefs.push_back(fref);
    // The references are made before the change starts, which leaves only the assignment of the
    // finished list inside it.
    records.change(this, [&](Held& h) { h.excluded_frefs = frefs; });
}

tag_t SUBDIV_ISOCLINE_parms::GetAngleExpression() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetAngleExpression"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).angle;
}

int SUBDIV_ISOCLINE_parms::SetAngle(const char* text) {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::SetAngle"), static_cast<const void*>(this), text);
    if (call.programmed()) return call.result<int>();
    // The record keeps the same expression tag, so no records.change is needed.
    return EXP_edit_exp(held_of(this).angle, text);  // the expression's edit is undoable itself
}

tag_t SUBDIV_ISOCLINE_parms::GetDirection() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetDirection"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).direction;
}

tag_t SUBDIV_ISOCLINE_parms::GetCutDirection() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetCutDirection"), static_cast<const void*>(this));
    if (call.programmed()) return call.result<tag_t>();
    return held_of(this).cut_direction;
}

void SUBDIV_ISOCLINE_parms::SetCutDirection(tag_t direction) {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::SetCutDirection"), static_cast<const void*>(this), direction);
    if (call.programmed()) return;
    // The tag is stored as given, and NULL_TAG removes the limit by steepness.
    records.change(this, [&](Held& h) { h.cut_direction = direction; });
}

void SUBDIV_ISOCLINE_parms::GetEdgeReferences(int* count, tag_t** erefs) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::SUBDIV_ISOCLINE_parms::GetEdgeReferences"), static_cast<const void*>(this));
    hand_out(held_of(this).edge_refs, count, erefs);
}

}  // namespace Norvik

namespace hx::subdiv_isocline {

namespace {
// The pointer is const because edits go to the record kept beside the object, never to the object
// itself.
const Norvik::SUBDIV_ISOCLINE_parms* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::SUBDIV_ISOCLINE_parms>(feature, Norvik::SUBDIV_ISOCLINE_parmsClassId);
}
}  // namespace

bool set(tag_t feature, const Stored& stored) {
    const auto* parms = parms_of(feature);
    if (parms == nullptr) return false;
    const tag_t part = CONTEXT_ask_work_part();
    // Everything is gathered in a local record, so an early return leaves what the feature held
    // before unchanged.
    Held h;
    h.body_reference = BREF_ask_bref_of_frec(hx::feature::record(feature));
    for (tag_t face : stored.excluded_faces)
        if (const tag_t fref = Norvik::reference_of_face(face); fref != NULL_TAG) h.excluded_frefs.push_back(fref);
    // The angle text is the one input that can fail the call from here on, and it is tried before
    // the directions are created, so a bad text makes none.
    if (EXP_create_system_exp(part, stored.angle.c_str(), &h.angle) != 0) return false;
    const double origin[3] = {0, 0, 0};
    h.direction = DIRR_create_doubles(part, 0, origin, stored.direction.data());
    // Without a cut direction the field stays NULL_TAG, which GetCutDirection reports as none.
    if (stored.cut_direction) h.cut_direction = DIRR_create_doubles(part, 0, origin, stored.cut_direction->data());
    for (tag_t edge : stored.edges)
        if (const tag_t eref = hx::feature::entity_reference(edge); eref != NULL_TAG) h.edge_refs.push_back(eref);
    // The whole record is replaced, not merged: exclusions and edges missing from the input are
    // gone afterwards, and one undo step covers all fields.
    Norvik::records.change(parms, [&](Held& record) { record = h; });
    return true;
}

std::optional<Held> held(tag_t feature) {
    const auto* parms = parms_of(feature);
    if (parms == nullptr) return std::nullopt;
    const Held* record = Norvik::records.find(parms);
    // A feature of this class with no record yet gives an empty Held, whereas nullopt means a
    // feature of another class. Callers can tell the two apart.
    return record ? *record : Held{};
}

}  // namespace hx::subdiv_isocline
