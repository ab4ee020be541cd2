// Mirror features in an undoable table keyed by feature tag.
#include "hxmodel/dm_mirror.h"

#include <algorithm>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_record.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {
// Makes, reads and edits mirror features, each kept as a table row with the tags of its input
// features and its plane. Records become tags on the way in and are looked up again on the way
// out, so a row holds no record pointer that could go stale. The calls that read or edit first
// turn the mirror into its live tag and treat a missing row as no mirror. Edits go through the
// table's change call so that they can be undone.
OM::ClassId DM_instanceClassId = 0;
OM::ClassId DM_mirror_patternClassId = 0;
}  // namespace Norvik

namespace {

// The mirror row names DM_instance as its parent class, so the text has to match the name in the
// first row.
const hx::feature::ParmsClassRow mirror_rows[] = {
    {"Norvik::DM_instance", &Norvik::DM_instanceClassId, nullptr},
    {"Norvik::DM_mirror_pattern", &Norvik::DM_mirror_patternClassId, "Norvik::DM_instance"},
};
const hx::feature::ParmsClassTable mirror_classes{mirror_rows};

// `inputs` keeps the order the caller gave, and NULL_TAG in `plane` stands for no plane.
struct Mirror {
    std::vector<tag_t> inputs;
    tag_t plane = NULL_TAG;
};

// Built on first use, so static initialisation order does not matter to it.
hx::model::LoggedTable<Mirror>& mirrors() {
    static hx::model::LoggedTable<Mirror> table;
    return table;
}

const hx::StateRegistrar reset_mirrors{"mirror features", [] { mirrors().clear(); }};

using hx::feature::live_tag;

// The live features' tags, false when one is missing or gone.
bool inputs_of(FEATURE_RECORD_p_t* frecs, int count, std::vector<tag_t>* tags) {
    if (count <= 0 || frecs == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        const tag_t t = live_tag(frecs[i]);
        // Tags gathered before the failure stay in *tags, so on false the vector is not to be
        // used; both callers pass a local one and drop it.
        if (t == NULL_TAG) return false;
        tags->push_back(t);
    }
    return true;
}

}  // namespace

FEATURE_RECORD_p_t DM_create_mirror_pattern(FEATURE_RECORD_p_t* frecs, int count, tag_t plane, int flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), frecs, count, plane, flag);
    // The programmed answer is a tag, which has to be turned into the record this call returns.
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    std::vector<tag_t> inputs;
    if (!inputs_of(frecs, count, &inputs))
        ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_FEATURES, "no features to mirror");
    // `front` relies on the raise above leaving the function when there are no inputs. The first
    // input alone decides the part the mirror is made in.
    const tag_t part = hx::feature::RecordAccess::part(*hx::feature::record(inputs.front()));
    const tag_t made = hx::feature::create_feature(part, {Norvik::DM_mirror_patternClassId, "MIRROR", {}});
    if (made == NULL_TAG) ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_FEATURES, "the mirror could not be made");
    // The row can be stored only now, as its key is the new feature's tag. The plane is stored
    // unchecked, NULL_TAG included.
    mirrors().put(made, Mirror{inputs, plane}, "mirror feature");
    return hx::feature::record(made);
}

int DM_ask_user_input_frec(FEATURE_RECORD_p_t mirror, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), mirror, count, frecs);
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    const Mirror* m = mirrors().find(live_tag(mirror));
    if (m == nullptr || count == nullptr || frecs == nullptr) return DM_ERR_NOT_MIRROR;
    std::vector<FEATURE_RECORD_p_t> live;
    // Inputs that are gone are skipped but stay in the row: of 21, 22 and 23 with 22 deleted, the
    // caller gets the records of 21 and 23 and a count of 2.
    for (tag_t t : m->inputs)
        if (Norvik::FEATURE_RECORD* f = hx::feature::record(t)) live.push_back(f);
    // When no input is left the answer is still 0, with the null array and zero count set at the
    // start.
    if (live.empty()) return 0;
    *frecs = static_cast<FEATURE_RECORD_p_t*>(SM_calloc(live.size(), sizeof(FEATURE_RECORD_p_t)));
    if (*frecs == nullptr) return 0;
    std::copy(live.begin(), live.end(), *frecs);
    *count = static_cast<int>(live.size());
    return 0;
}

tag_t DM_mirror_ask_plane_fref(FEATURE_RECORD_p_t mirror) {
    hx::HostCall call(HX_CALL_SITE(__func__), mirror);
    if (call.programmed()) return call.result<tag_t>();
    const Mirror* m = mirrors().find(live_tag(mirror));
    return m ? m->plane : NULL_TAG;
}

// The new inputs are gathered in a local vector first, so one dead feature among them leaves the
// row as it was. The plane is kept.
int DM_instance_replace_input_frec(FEATURE_RECORD_p_t mirror, FEATURE_RECORD_p_t* frecs, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), mirror, frecs, count);
    if (call.programmed()) return call.result<int>();
    const tag_t t = live_tag(mirror);
    if (mirrors().find(t) == nullptr) return DM_ERR_NOT_MIRROR;
    std::vector<tag_t> inputs;
    if (!inputs_of(frecs, count, &inputs)) return DM_ERR_NO_FEATURES;
    mirrors().change(t, [&inputs](Mirror& m) { m.inputs = inputs; }, "mirror inputs");
    return 0;
}

int DM_mirror_replace_dplane(FEATURE_RECORD_p_t mirror, tag_t plane) {
    hx::HostCall call(HX_CALL_SITE(__func__), mirror, plane);
    if (call.programmed()) return call.result<int>();
    const tag_t t = live_tag(mirror);
    if (mirrors().find(t) == nullptr) return DM_ERR_NOT_MIRROR;
    // The inputs stay as they are, and the new plane tag is not checked.
    mirrors().change(t, [plane](Mirror& m) { m.plane = plane; }, "mirror plane");
    return 0;
}
