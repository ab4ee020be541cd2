// Moving features between body references.
#include "hxfeature/bref_edit.h"

#include <algorithm>
#include <vector>

#include "hxfeature/frec_record.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

// Gives a copy, which the callers edit and hand back whole through set_body_references; a feature
// without a record gives an empty list.
std::vector<tag_t> brefs_of(tag_t feature) {
    const Norvik::FEATURE_RECORD* f = hx::feature::record(feature);
    return f ? hx::feature::RecordAccess::brefs(*f) : std::vector<tag_t>{};
}

}  // namespace

int BREF_create_bref(tag_t part, tag_t* bref) {
    // Cleared ahead of the programmed answer, so each early return leaves NULL_TAG in *bref.
    if (bref) *bref = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), part, bref);
    if (call.programmed()) return call.result<int>();
    if (bref == nullptr || hx::part::find_part(part) == nullptr) return BREF_ERR_NO_OBJECT;
    *bref = hx::feature::new_body_reference();
    return 0;
}

// `option` and `holds_features` go only into the call record; the lists come out the same whatever
// they hold.
int BREF_add_frec_to_bref(tag_t bref, FEATURE_RECORD_p_t frec, int option, logical holds_features) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, frec, option, holds_features);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = hx::feature::live_tag(frec);
    if (feature == NULL_TAG || !hx::feature::is_body_reference(bref)) return BREF_ERR_NO_OBJECT;
    std::vector<tag_t> brefs = brefs_of(feature);
    // A feature already on the reference keeps its list as it is and the call still answers 0; a
    // new reference goes to the end.
    if (std::find(brefs.begin(), brefs.end(), bref) == brefs.end()) brefs.push_back(bref);
    return hx::feature::set_body_references(feature, brefs) ? 0 : BREF_ERR_NO_OBJECT;
}

int BREF_delete_frec_from_bref(tag_t bref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, frec);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = hx::feature::live_tag(frec);
    if (feature == NULL_TAG || !hx::feature::is_body_reference(bref)) return BREF_ERR_NO_OBJECT;
    std::vector<tag_t> brefs = brefs_of(feature);
    auto at = std::find(brefs.begin(), brefs.end(), bref);
    // Leaves before set_body_references, so a feature that is not on the reference keeps its list
    // untouched.
    if (at == brefs.end()) return BREF_ERR_NOT_ON_BREF;
    brefs.erase(at);
    return hx::feature::set_body_references(feature, brefs) ? 0 : BREF_ERR_NO_OBJECT;
}

int BREF_merge_brefs(tag_t into, tag_t from) {
    hx::HostCall call(HX_CALL_SITE(__func__), into, from);
    if (call.programmed()) return call.result<int>();
    // Merging a reference into itself has to be refused: the replacement would change nothing, and
    // the removal at the end would then take away the reference its features still name.
    if (into == from || !hx::feature::is_body_reference(into) || !hx::feature::is_body_reference(from))
        return BREF_ERR_NO_OBJECT;
    for (tag_t feature : hx::feature::features_on_bref(from)) {
        std::vector<tag_t> brefs = brefs_of(feature);
        // Replaced in place, so the order of the feature's other references holds: {A, from}
        // becomes {A, into}.
        std::replace(brefs.begin(), brefs.end(), from, into);
        brefs.erase(std::unique(brefs.begin(), brefs.end()), brefs.end());
        hx::feature::set_body_references(feature, brefs);
    }
    // Removed last, once the loop has gone through the features that named it.
    hx::feature::remove_body_reference(from);
    return 0;
}
