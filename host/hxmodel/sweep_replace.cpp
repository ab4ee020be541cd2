// Replacing objects of a sweep's section or guide string: the feature-kind
// queries, the time-stamp check of new references, the replacement itself
// (undoable) and the take-back of what the replace dialog woke or showed.
#include <algorithm>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/sweep.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"

namespace {

// The kind is read from the class of the feature's sweep parameters. A null record, or a feature
// without such parameters, is of no kind and gives false.
logical of_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId cls) {
    const Norvik::SWEEP_based_parms* parms = frec ? hx::sweep::parms_of(frec->Tag()) : nullptr;
    return parms != nullptr && hx::om::is_subclass(parms->ClassId(), cls);
}

// Copies the members out and frees the host's block at once, so callers have nothing to release. A
// null set or a failed flattening gives an empty list, which the turnoff functions pass over
// without an error.
std::vector<tag_t> flattened(Norvik::OM::Set* set) {
    int count = 0;
    tag_t* members = nullptr;
    if (set == nullptr || OM_flatten_tag_set(set, &count, &members) != 0) return {};
    std::vector<tag_t> tags(members, members + count);
    SM_free(members);
    return tags;
}

// Replaces a curve block owned by the record with a copy of tags. Pointer and count are cleared
// before the new allocation, so an empty list or a failed allocation leaves null with 0 and not
// the freed block.
void refresh_curves(const std::vector<tag_t>& tags, tag_t** curves, int* count) {
    SM_free(*curves);
    *curves = nullptr;
    *count = 0;
    if (tags.empty()) return;
    *curves = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (*curves == nullptr) return;
    std::copy(tags.begin(), tags.end(), *curves);
    *count = static_cast<int>(tags.size());
}

}  // namespace

// This and the next three queries differ in the class they ask for; of_class does the work.
logical SWEEP_is_a_cable_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return of_class(frec, Norvik::SWEEP_cable_parmsClassId);
}

logical SWEEP_is_an_extruded_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return of_class(frec, Norvik::SWEEP_extruded_parmsClassId);
}

logical SWEEP_is_a_revolved_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return of_class(frec, Norvik::SWEEP_revolved_parmsClassId);
}

logical SWEEP_is_a_swept_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return of_class(frec, Norvik::SWEEP_swept_parmsClassId);
}

// True when no reference was made by the feature itself or by one with a later time stamp. A null
// record or null list has nothing to check and passes.
logical SWEEP__check_time_stamp_grefs(Norvik::FEATURE_RECORD* frec, int count, const tag_t* references) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, references);
    if (call.programmed()) return call.result<logical>();
    if (frec == nullptr || references == nullptr) return true;
    const int limit = FREC_ask_time_stamp(frec);
    for (int i = 0; i < count; ++i) {
        FEATURE_RECORD_p_t maker = frec_by_eid(references[i]);
        // An equal stamp is refused too: with limit 7 a maker stamped 6 passes and one stamped 7
        // does not. A reference without a maker has no stamp to compare and passes.
        if (maker != nullptr && FREC_ask_time_stamp(maker) >= limit) return false;
    }
    return true;
}

// Swaps the original references for the new ones in the feature's stored string, then rebuilds the
// matching curve block in the record. String 0 is the section and 1 the guide.
int SWEEP__replace_string_objects(SWEEP__ap_s* record, int string, int original_count, const tag_t* original_curves,
                                  const tag_t* original_references, int new_count, const tag_t* new_curves,
                                  const tag_t* new_references, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, string, original_count, original_curves, original_references, new_count,
                      new_curves, new_references, error);
    if (error) *error = 0;
    if (call.programmed()) return call.result<int>();
    // Gives the same code through *error and as the result, so a caller may read either.
    const auto fail = [error](int code) {
        if (error) *error = code;
        return code;
    };
    // The record must still hold its feature, as it does after SWEEP__create_sweeps and until the
    // section side is freed.
    hx::sweep::Stored* stored = record && record->feature ? hx::sweep::stored(record->feature->Tag()) : nullptr;
    if (stored == nullptr) return fail(SWEEP_ERR_NOT_A_SWEEP);
    if ((string != 0 && string != 1) || original_count <= 0 || new_count <= 0 || original_references == nullptr ||
        new_references == nullptr)
        return fail(SWEEP_ERR_NOT_IN_STRING);
    std::vector<tag_t>& objects = string == 0 ? stored->sections : stored->guides;
    // The work is done on a copy, so a reference that is not found halfway leaves the stored
    // string as it was.
    std::vector<tag_t> replaced = objects;
    std::size_t first = replaced.size();
    for (int i = 0; i < original_count; ++i) {
        // The search runs on the list already shortened, so a reference given twice must also
        // occur twice in the string.
        auto at = std::find(replaced.begin(), replaced.end(), original_references[i]);
        if (at == replaced.end()) return fail(SWEEP_ERR_NOT_IN_STRING);
        // Keeps the lowest position a reference was taken from, where the new ones go in.
        // Replacing C and B in A B C D by X: C is found at 2, B at 1, A D remains, and X goes in
        // at 1 to give A X D.
        first = std::min(first, static_cast<std::size_t>(at - replaced.begin()));
        replaced.erase(at);
    }
    first = std::min(first, replaced.size());
    replaced.insert(replaced.begin() + static_cast<std::ptrdiff_t>(first), new_references, new_references + new_count);
    const tag_t feature = record->feature->Tag();
    // Must come before the assignment to objects, since before copies the old list here. The
    // feature is kept by tag and looked up again on undo; if it has no stored strings by then,
    // nothing is done.
    hx::undo::log_change("sweep string replaced", [feature, string, before = objects] {
        if (hx::sweep::Stored* s = hx::sweep::stored(feature)) (string == 0 ? s->sections : s->guides) = before;
    });
    // objects is a reference into the feature's stored data, so this line makes the change.
    objects = replaced;
    if (string == 0)
        refresh_curves(objects, &record->section_curves, &record->section_count);
    else
        refresh_curves(objects, &record->guide_curves, &record->guide_count);
    return 0;
}
const hx::ParameterNames replace_string_names{
    "SWEEP__replace_string_objects",
    {"record", "string", "original_count", "original_curves", "original_references", "new_count", "new_curves",
     "new_references", "error"}};

int SWEEP__turnoff_snapshots(int count, const tag_t* snapshots) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, snapshots);
    if (call.programmed()) return call.result<int>();
    // A null list is accepted and puts nothing to sleep, whatever the count.
    for (int i = 0; snapshots && i < count; ++i) RM_set_sleep_state(snapshots[i], true);
    return 0;
}

int SWEEP__turnoff_sleep_curves(Norvik::OM::Set* curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), curves);
    if (call.programmed()) return call.result<int>();
    for (tag_t curve : flattened(curves)) RM_set_sleep_state(curve, true);
    return 0;
}

int SWEEP__turnoff_blank_curves(Norvik::OM::Set* curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), curves);
    if (call.programmed()) return call.result<int>();
    for (tag_t curve : flattened(curves)) ES_write_blank_status(curve, 1);
    return 0;
}

// Prints a nonzero error and returns 0 all the same, so the result does not pass the error on.
int SWEEP__edit_replace_error(int error) {
    hx::HostCall call(HX_CALL_SITE(__func__), error);
    if (call.programmed()) return call.result<int>();
    if (error != 0) CMERR_print_error(error);
    return 0;
}
