// The stand-in's own services on the edit objects, for tests and sessions:
// the calls recorded, programmed answers, pole selection and deletion.
#include "hxmodel/xfm_object.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxmodel/xfm_object_state.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"
#include "standin/real_text.h"

using namespace hx::xfm::detail;

namespace hx::xfm {

// Descriptor values come first, in a fixed order, and the method's own fields follow; a call made
// without a descriptor yields only the latter.
std::vector<std::string> Call::all_fields() const {
    std::vector<std::string> out;
    if (has_descriptor) {
        const TRASNF_DESCRIPTOR_s& d = descriptor;
        out = {"mode=" + std::to_string(d.mode),
               "value=" + hx::real_text(d.value),
               "direction=" + triple(d.direction),
               "center=" + triple(d.center),
               "origin=" + triple(d.origin),
               "start_point=" + triple(d.start_point),
               "current_point=" + triple(d.current_point),
               "pole_index=" + std::to_string(d.pole_index),
               "anchor_pole=" + std::to_string(d.anchor_pole),
               "dragging=" + std::to_string(d.dragging),
               "in_drag=" + std::to_string(d.in_drag),
               "kc_side=" + std::to_string(d.kc_side)};
    }
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

// The live list, which later method calls extend: copy it to keep a snapshot.
const std::vector<Call>& calls() { return reg().calls; }

const Structure* structure_of(const XFM_s* object) {
    const Edit* e = edit_of(object);
    return e ? &e->structure : nullptr;
}

const Lock* lock_of(const XFM_s* object) {
    const Edit* e = edit_of(object);
    return e ? &e->lock : nullptr;
}

// Assigning a fresh Answer drops the standing one this pair had before. A null object programs the
// method for objects that have no standing answer of their own.
Programmer program(const XFM_s* object, const std::string& method) {
    return Programmer(reg().standing[{object, method}] = Answer{});
}
// Queued answers are used up one per call, oldest first, and go before standing ones: with two
// queued, the third call is the first to get the standing answer.
Programmer program_next(const XFM_s* object, const std::string& method) {
    auto& queue = reg().next[{object, method}];
    queue.emplace_back();
    return Programmer(queue.back());
}

int select_poles(XFM_s* object, const std::vector<int>& poles) {
    Edit* e = edit_of(object);
    if (e == nullptr || e->root == NULL_TAG) return XFM_ERR_NOT_OBJECT;
    // All indices are checked before the first is selected, so one bad index leaves the selection
    // as it was.
    for (int k : poles)
        if (k < 0 || static_cast<std::size_t>(k) >= e->points.size()) return XFM_ERR_BAD_POLE;
    for (int k : poles) XFM_PNT_select(e->points[static_cast<std::size_t>(k)], true);
    return 0;
}

// Pole i of row j has index j * nu + i: with nu 4, i 1 and j 2 give 9. A curve has nv 0 and counts
// as one row, so only j 0 passes.
bool entity_pole(tag_t entity, int i, int j, double xyz[3]) {
    const Counts n = counts_of(entity);
    if (i < 0 || i >= n.nu || j < 0 || j >= std::max(n.nv, 1)) return false;
    const Vec p = pole_at(entity, j * n.nu + i);
    std::copy(p.begin(), p.end(), xyz);
    return true;
}

void set_curve_end_constraints(tag_t curve, int start, int end) { reg().end_constraints[curve] = {start, end}; }

int delete_object(XFM_s* object) {
    Edit* e = edit_of(object);
    if (e == nullptr) return XFM_ERR_NOT_OBJECT;
    hx::undo::Untracked outside_undo;
    // Handles go first, because erase_handles works on the edit that is destroyed when its
    // registry entry is erased below.
    erase_handles(*e);
    // Read while the object still exists, for the journal entry written after its deletion.
    const tag_t tag = OM_ask_object_tag(::om(object));
    reg().edits.erase(object);
    auto& order = reg().order;
    order.erase(std::remove(order.begin(), order.end(), object), order.end());
    OM_delete_object(::om(object));
    hx::journal().add_event("xfm.deleted", std::to_string(tag));
    return 0;
}

std::vector<XFM_s*> objects() {
    std::vector<XFM_s*> out;
    for (XFM_s* o : reg().order)
        if (edit_of(o)) out.push_back(o);
    return out;
}

}  // namespace hx::xfm
