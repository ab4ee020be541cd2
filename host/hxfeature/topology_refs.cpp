// Edge and body references found for picked topology.
#include "hxfeature/topology_refs.h"

#include <algorithm>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_record.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The body's reference when at least one feature lives on the body.
tag_t featured_bref(tag_t body) {
    // Having a body reference is not enough: the body counts as featured once the list asked for
    // below holds at least one feature.
    tag_t bref = BREF_ask_bref_of_eidbody(body);
    if (bref == NULL_TAG) return NULL_TAG;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_frecs_of_bref(bref, &count, &frecs);
    SM_free(frecs);
    return count > 0 ? bref : NULL_TAG;
}

// Maps a body reference to the tag of its meta feature. Tags are kept rather than record pointers,
// so readers look the record up each time and find null once the feature is gone.
hx::model::LoggedTable<tag_t>& meta_frecs() {
    static hx::model::LoggedTable<tag_t> table;
    return table;
}

const hx::StateRegistrar reset_meta_frecs{"meta features of body references", [] { meta_frecs().clear(); }};

}  // namespace

FEATURE_RECORD_p_t BREF_ask_meta_frec_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return nullptr;
    const tag_t* feature = meta_frecs().find(bref);
    return feature ? hx::feature::record(*feature) : nullptr;
}

FEATURE_RECORD_p_t BREF_ask_latest_frec_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return nullptr;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_frecs_of_bref(bref, &count, &frecs);
    FEATURE_RECORD_p_t latest = nullptr;
    // The strict comparison keeps the earlier entry on equal time stamps: for 4, 9, 9 the second
    // entry is returned. An empty list leaves the result null.
    for (int i = 0; i < count; ++i)
        if (latest == nullptr || FREC_ask_time_stamp(frecs[i]) > FREC_ask_time_stamp(latest)) latest = frecs[i];
    SM_free(frecs);
    return latest;
}

tag_t BREF_ask_top_bref_of_bref(tag_t bref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, frec);
    if (call.programmed()) return call.result<tag_t>();
    if (!hx::feature::is_body_reference(bref)) return NULL_TAG;
    // -1 means no limit and is used when `frec` is null or not live. With a time stamp of 7, a
    // meta feature stamped 5 is followed, while one stamped 7 or 9 stops the walk.
    const int before = hx::feature::live(frec) ? FREC_ask_time_stamp(frec) : -1;
    // Each meta feature that took the body as a tool (before the feature
    // given) leads to the body it was applied to; the references a meta
    // feature can reach are few, so the walk ends at the latest after all.
    std::vector<tag_t> seen{bref};
    for (;;) {
        const tag_t* meta = meta_frecs().find(seen.back());
        Norvik::FEATURE_RECORD* record = meta ? hx::feature::record(*meta) : nullptr;
        if (record == nullptr || (before >= 0 && FREC_ask_time_stamp(record) >= before)) break;
        const tag_t next = BREF_ask_bref_of_frec(record);
        // A reference already visited ends the walk, which could otherwise circle for ever. With A
        // leading to B and B back to A, the answer is B.
        if (next == NULL_TAG || std::find(seen.begin(), seen.end(), next) != seen.end()) break;
        seen.push_back(next);
    }
    return seen.back();
}

tag_t BREF_ask_top_bref_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    if (hx::feature::live(frec) == nullptr) return NULL_TAG;
    const tag_t bref = BREF_ask_bref_of_frec(frec);
    return bref == NULL_TAG ? NULL_TAG : BREF_ask_top_bref_of_bref(bref, nullptr);
}

int BREF_ask_icrv_erefs_of_bref(tag_t bref, int* count, tag_t** erefs) {
    // Cleared before the call is recorded, so a caller that ignores the status finds no leftovers.
    // Either pointer may be null.
    if (count) *count = 0;
    if (erefs) *erefs = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), bref, count, erefs);
}

namespace hx::feature {
// The same walk as BREF_ask_top_bref_of_bref, but with no time limit and no HostCall: it reads the
// first body reference straight from the record, so nothing programmed can change it. It does not
// test the tag either; one without a table entry comes back as it is, where the host call may
// answer NULL_TAG.
tag_t top_of_bref(tag_t bref) {
    std::vector<tag_t> seen{bref};
    for (;;) {
        const tag_t* meta = meta_frecs().find(seen.back());
        const Norvik::FEATURE_RECORD* record = meta ? hx::feature::record(*meta) : nullptr;
        if (record == nullptr) break;
        const std::vector<tag_t> brefs = RecordAccess::brefs(*record);
        if (brefs.empty() || std::find(seen.begin(), seen.end(), brefs.front()) != seen.end()) break;
        seen.push_back(brefs.front());
    }
    return seen.back();
}

void set_meta_frec(tag_t bref, tag_t feature) {
    // Taking the link back erases the row, so a row found in the table never holds NULL_TAG.
    if (feature == NULL_TAG)
        meta_frecs().erase(bref, "meta feature of a body reference");
    else
        meta_frecs().put(bref, feature, "meta feature of a body reference");
}
}  // namespace hx::feature

tag_t EREF_find_eref_of_edge(tag_t edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(edge);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return NULL_TAG;
    // Tested before any reference is looked up or made, so asking about an edge of a body without
    // features adds nothing to the model.
    if (featured_bref(e->body) == NULL_TAG) return NULL_TAG;
    tag_t eref = hx::feature::reference_of_entity(edge);
    // Reuses the edge's reference when there is one; otherwise this query makes one.
    return eref != NULL_TAG ? eref : hx::feature::entity_reference(edge);
}

tag_t BREF_ask_bref_of_target(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(body);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_BODY) return NULL_TAG;
    return featured_bref(body);
}

void* CM__ask_current_part_ptr() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return nullptr;
    // The stand-in's part record stands for the feature model's.
    return const_cast<hx::part::PartRecord*>(hx::part::find_part(CONTEXT_ask_work_part()));
}

int BREF_set_current_bref(void* part, tag_t bref) { return hx::recorded<int>(HX_CALL_SITE(__func__), part, bref); }

tag_t QX_look_checking(tag_t kernel_entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_entity);
    if (call.programmed()) return call.result<tag_t>();
    tag_t host = qxlook(kernel_entity);
    // Reached for a real lookup that fails; a programmed NULL_TAG has already returned above and
    // logs nothing.
    if (host == NULL_TAG) ERROR_lprintf("QX_look_checking: no host entity for kernel tag %u\n", kernel_entity);
    return host;
}
