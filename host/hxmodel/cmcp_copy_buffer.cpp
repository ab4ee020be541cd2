// The host's feature copy buffer, the features that travel with a copied
// one, and the host's paste dialog.
#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct CopyBuffer {
    std::vector<tag_t> features;
    tag_t part = NULL_TAG;
};

CopyBuffer& buffer() {
    static CopyBuffer b;
    return b;
}

const hx::StateRegistrar reset_buffer{"feature copy buffer", [] { buffer() = CopyBuffer{}; }};

// The host's paste dialog, completed with OK: a copy of each live feature
// of the tag vector at the end of the work part (undoable), event
// "cmcp.pasted" {count}. No work part or no vector: Cancel.
int paste_features(void* object, void*) {
    const auto* tags = static_cast<const std::vector<tag_t>*>(object);
    const tag_t work = CONTEXT_ask_work_part();
    if (tags == nullptr || work == NULL_TAG) return -3;
    int pasted = 0;
    for (tag_t feature : *tags)
        if (Norvik::FEATURE_RECORD* frec = hx::feature::record(feature)) {
            hx::feature::FeatureSpec copy;
            copy.class_id = hx::feature::parms_of(feature)->askClassId();
            copy.name = hx::feature::name_of(frec);
            if (hx::feature::create_feature(work, copy) != NULL_TAG) ++pasted;
        }
    hx::journal().add_event("cmcp.pasted", std::to_string(pasted));
    return -2;
}

const hx::HostCommandRegistrar paste_command{"Norvik::ModlFeatureUI::CopyPaste", paste_features};

}  // namespace

int CMCP_set_copy_buffer(int count, FEATURE_RECORD_p_t* features) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && features == nullptr)) return CMCP_ERR_BAD_ARGUMENT;
    CopyBuffer next;
    for (int i = 0; i < count; ++i) {
        Norvik::FEATURE_RECORD* frec = hx::feature::live(features[i]);
        if (frec == nullptr) return CMCP_ERR_NO_OBJECT;
        const tag_t part = hx::feature::part_of(frec);
        if (next.part != NULL_TAG && part != next.part) return CMCP_ERR_NO_OBJECT;
        next.part = part;
        next.features.push_back(frec->Tag());
    }
    buffer() = std::move(next);
    return 0;
}

int CMCP_ask_copy_buffer(int* count, FEATURE_RECORD_p_t** features) {
    if (count) *count = 0;
    if (features) *features = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), count, features);
    if (call.programmed()) return call.result<int>();
    if (!count || !features) return CMCP_ERR_BAD_ARGUMENT;
    const CopyBuffer& b = buffer();
    if (b.part != NULL_TAG) {
        const hx::part::PartRecord* part = hx::part::find_part(b.part);
        if (part == nullptr || part->load_state != hx::part::LoadState::full) return CMCP_ERR_PART_NOT_LOADED;
    }
    std::vector<FEATURE_RECORD_p_t> live;
    for (tag_t feature : b.features)
        if (Norvik::FEATURE_RECORD* frec = hx::feature::record(feature)) live.push_back(frec);
    *count = hx::copy_to_block(live, features);
    return 0;
}

int CMCP_add_more_features_to_set(FEATURE_RECORD_p_t feature, Norvik::OM::Set* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, set);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* frec = hx::feature::live(feature);
    if (frec == nullptr || set == nullptr) return CMCP_ERR_NO_OBJECT;
    if (!OM_is_member_of_set(set, frec))
        if (const int status = OM_insert_into_set(set, frec); status != 0) return status;
    if (const hx::feature::Group* group = hx::feature::group_of(frec->Tag()))
        for (tag_t member : group->members)
            if (Norvik::FEATURE_RECORD* m = hx::feature::record(member); m != nullptr && !OM_is_member_of_set(set, m))
                OM_insert_into_set(set, m);
    return 0;
}
