// Editing a meta feature's bodies: its references come from the feature's
// body references (the first the target, the others the tools); a body may
// replace one when no feature on it is newer than the meta feature. The
// changes themselves are recorded: they answer what a test programs.
#include "hxmodel/meta_edit.h"

#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "standin/host_call.h"

namespace {

// Whether every feature on the body is older than `frec`.
bool made_before(FEATURE_RECORD_p_t frec, tag_t body) {
    // A feature that is not live or a null body is refused before its references or time stamps
    // are asked for.
    if (hx::feature::live(frec) == nullptr || body == NULL_TAG) return false;
    const tag_t bref = BREF_ask_bref_of_eidbody(body);
    // A body without a body reference is refused, but one whose reference lists no features
    // passes, as the loop then finds nothing newer.
    if (bref == NULL_TAG) return false;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    if (BREF_ask_frecs_of_bref(bref, &count, &frecs) != 0) return false;
    const int stamp = FREC_ask_time_stamp(frec);
    bool older = true;
    // The comparison is strict. With a stamp of 12, features stamped 5 and 9 let the body pass,
    // while one stamped 12 refuses it, so a body that carries the meta feature itself cannot be
    // chosen.
    for (int i = 0; i < count; ++i) older = older && FREC_ask_time_stamp(frecs[i]) < stamp;
    SM_free(frecs);
    return older;
}

}  // namespace

tag_t BOOLEAN_ask_target_bref_of_parms(Norvik::FEATURE_PARMS* parms) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), parms); }

int BREF_ask_tool_bref_of_meta(FEATURE_RECORD_p_t frec, int* count, tag_t** brefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, brefs);
    // Both outputs are emptied first, so every early return below leaves a null array with a count
    // of 0.
    if (count) *count = 0;
    if (brefs) *brefs = nullptr;
    if (call.programmed()) return call.result<int>();
    int n = 0;
    tag_t* all = nullptr;
    if (const int status = FREC_ask_brefs(frec, &n, &all); status != 0) return status;
    // A feature with only a target has no tools: nothing is allocated and the answer is still 0.
    // The same holds when either output is null.
    if (n > 1 && count && brefs) {
        *brefs = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n - 1)));
        // The full list belongs to this function and has to be freed on this way out too.
        if (*brefs == nullptr) {
            SM_free(all);
            return FREC_ERR_NO_MEMORY;
        }
        // Skips the target at index 0: references A, B, C give the tools B, C and a count of 2.
        for (int i = 1; i < n; ++i) (*brefs)[i - 1] = all[i];
        *count = n - 1;
    }
    SM_free(all);
    return 0;
}

tag_t BREF_ask_pstag_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return call.result<tag_t>();
    // Goes from the reference to its body and from there to the kernel tag; the second step is
    // left out when there is no body.
    const tag_t body = BREF_ask_qjeid_of_bref(bref);
    return body == NULL_TAG ? NULL_TAG : ES_solid_ask_keldon_tag(body);
}

// Shares its test with the META variant below, but each records under its own name, so the two can
// be programmed apart.
logical BOOLEAN_is_eid_valid_for_replace(FEATURE_RECORD_p_t frec, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, body);
    if (call.programmed()) return call.result<logical>();
    return made_before(frec, body);
}

logical META_is_eid_valid_for_replace(FEATURE_RECORD_p_t frec, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, body);
    if (call.programmed()) return call.result<logical>();
    return made_before(frec, body);
}

// Nothing is swapped here and `delete_set` is only passed on to the record; the same goes for the
// three edits below.
int META_change_references(FEATURE_RECORD_p_t frec, tag_t old_bref, tag_t new_bref, Norvik::OM::Set* delete_set) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, old_bref, new_bref, delete_set);
}
int BOOLEAN_edit_copy_body_frec(FEATURE_RECORD_p_t frec, tag_t target_bref, tag_t tool_bref,
                                Norvik::OM::Set* delete_set) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, target_bref, tool_bref, delete_set);
}
int META_update_tolerance(FEATURE_RECORD_p_t frec, double tolerance, logical changed) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, tolerance, changed);
}
int META_convert_to_sew_feature(FEATURE_RECORD_p_t frec, double tolerance, logical changed) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, tolerance, changed);
}

