// The wrap/unwrap curve feature of the stand-in: features of the class
// WRAP_UNWRAP_feature_parms with their faces, plane and curves kept in a
// store that undo takes back with the feature.
#include "hxmodelgeom/wrap.h"

#include <algorithm>
#include <map>
#include <optional>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, hx::wrap::Stored>& store() {
    static std::map<tag_t, hx::wrap::Stored> s;
    return s;
}

const hx::StateRegistrar reset_wrap{"wrap features", [] { store().clear(); }};

// Replaces the stored data of a feature, undoably.
void put(tag_t feature, hx::wrap::Stored stored) {
    // An empty `before` records that the feature had no entry, so undo erases the new one;
    // otherwise undo puts the old data back.
    std::optional<hx::wrap::Stored> before;
    if (auto it = store().find(feature); it != store().end()) before = it->second;
    store()[feature] = std::move(stored);
    // The undo step captures its data by value and writes to the store directly. Going through put
    // instead would log a further change while undoing.
    hx::undo::log_change("wrap data", [feature, before] {
        if (before) store()[feature] = *before;
        else store().erase(feature);
    });
}

// A block of the entries, or null for none or when no block can be had.
tag_t* copy_array(const std::vector<tag_t>& v) {
    if (v.empty()) return nullptr;
    auto* out = static_cast<tag_t*>(SM_alloc(v.size() * sizeof(tag_t)));
    if (out != nullptr) std::copy(v.begin(), v.end(), out);
    return out;
}

// Copies the record's arrays into vectors, so the caller keeps its blocks. Snapshots and the curve
// collector are not taken from the record and stay at their defaults; WRAP_update_frec carries the
// collector over itself.
hx::wrap::Stored stored_of(const WRAP_data_s* d) {
    hx::wrap::Stored s;
    if (d->faces) s.faces.assign(d->faces, d->faces + d->n_faces);
    s.plane = d->plane;
    if (d->curves) s.curves.assign(d->curves, d->curves + d->n_curves);
    s.choice = d->choice;
    return s;
}

}  // namespace

void WRAP_read_frec(FEATURE_RECORD_p_t frec, WRAP_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    const FEATURE_RECORD_p_t f = hx::feature::live(frec);
    auto it = f ? store().find(f->Tag()) : store().end();
    // A feature that is not live and one without wrap data both end up as end(). The lines below
    // dereference the iterator and `data`, so they rely on ERROR_raise throwing rather than
    // returning.
    if (it == store().end() || data == nullptr)
        ERROR_raise(__FILE__, __LINE__, WRAP_ERR_NOT_WRAP, "not a wrap/unwrap feature");
    const hx::wrap::Stored& s = it->second;
    // From here on the array pointers are overwritten without being freed, so the record must not
    // still own blocks from an earlier read. The component, the cut-line angle, the distance
    // tolerance and the two flags are left untouched.
    data->frec = frec;
    // A list whose block cannot be had reads as empty.
    data->faces = copy_array(s.faces);
    data->n_faces = data->faces ? static_cast<int>(s.faces.size()) : 0;
    data->plane = s.plane;
    data->curves = copy_array(s.curves);
    data->n_curves = data->curves ? static_cast<int>(s.curves.size()) : 0;
    data->choice = s.choice;
    std::vector<tag_t> snapshots, replaced;
    // The pairs are split into two parallel arrays: replaced[i] is the object that snapshots[i]
    // stands for.
    for (auto [snapshot, object] : s.snapshots) snapshots.push_back(snapshot), replaced.push_back(object);
    data->snapshots = copy_array(snapshots);
    data->replaced = copy_array(replaced);
    // The two arrays are useful only together, so if one block cannot be had the other is given
    // back and the table reads as empty. With no snapshots both are null already and the count
    // becomes 0.
    if (data->snapshots == nullptr || data->replaced == nullptr) {
        SM_free(data->snapshots);
        SM_free(data->replaced);
        data->snapshots = data->replaced = nullptr;
    }
    data->n_snapshots = data->snapshots ? static_cast<int>(snapshots.size()) : 0;
}

int WRAP_create_frec(WRAP_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return WRAP_ERR_NOT_WRAP;
    tag_t feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                                {Norvik::WRAP_UNWRAP_feature_parmsClassId, "Wrap/Unwrap Curve", {}});
    if (feature == NULL_TAG) return FREC_ERR_NO_FEATURE;
    put(feature, stored_of(data));
    return 0;
}

int WRAP_update_frec(WRAP_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // Null data, a feature that is no longer live and a feature without wrap data all give the
    // same error.
    const FEATURE_RECORD_p_t f = data ? hx::feature::live(data->frec) : nullptr;
    if (f == nullptr || store().count(f->Tag()) == 0) return WRAP_ERR_NOT_WRAP;
    hx::wrap::Stored s = stored_of(data);
    // The collector has to be read before put replaces the entry, or it would be lost. The count
    // check above ensures that the index operator finds an entry here instead of adding an empty
    // one.
    s.curve_collector = store()[f->Tag()].curve_collector;
    put(f->Tag(), s);
    hx::journal().add_event("feature.edited", {hx::feature::name_of(f)});
    return 0;
}

int WRAP_validate_input(const WRAP_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }

// Parameters are matched by address: the stored features are scanned until one has this parameter
// object, so the cost grows with their number. Entries whose feature has no record are skipped.
tag_t WRAP_ask_curve_collector(Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    for (const auto& [feature, s] : store())
        if (const auto* f = hx::feature::record(feature); f && FREC_ask_parms_of_frec(const_cast<FEATURE_RECORD_p_t>(f)) == parms)
            return s.curve_collector;
    return NULL_TAG;
}


int em7013c(tag_t curve, double* length) { return hx::recorded<int>(HX_CALL_SITE(__func__), curve, length); }

int get_face_data(tag_t face, int* face_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, face_type);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(face);
    if (e == nullptr) return RM_ERR_NO_ENTITY;
    // The output is optional; with a null pointer the call only tells whether the entity exists.
    if (face_type) *face_type = e->surface_kind;
    return 0;
}

namespace hx::wrap {
// Writes straight to the store, so unlike put this change is not logged for undo.
void set(tag_t feature, Stored stored) { store()[feature] = std::move(stored); }
// The pointer is to the live entry. It dangles once the entry is erased, by a state reset or by
// undoing the feature's creation.
const Stored* find(tag_t feature) {
    auto it = store().find(feature);
    return it == store().end() ? nullptr : &it->second;
}
}  // namespace hx::wrap
