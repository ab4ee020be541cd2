// Spherical corner features.
#include "hxmodelcore/sph_corner.h"

#include <map>

#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Corner records by feature tag. The table is built on the first call, so code running during
// static initialization in another source file can use it too.
std::map<tag_t, QF_MODL_spherical_corner_s>& records() {
    static std::map<tag_t, QF_MODL_spherical_corner_s> held;
    return held;
}

const hx::StateRegistrar reset_records{"spherical corner records", [] { records().clear(); }};

}  // namespace

int SPH_CORNER_create_corner_from_qj_data(SPH_CORNER_qj_data_t* input, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), input, body);
    // Cleared ahead of the programmed return, so that path does not leave the caller's old tag in
    // place.
    if (body) *body = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (input == nullptr || body == nullptr) return 1;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return 1;
    *body = ES_solid_ask_keldon_tag(hx::entity::create_body(part, true, 1));
    input->orient_pending = 0;  // the walls are oriented now
    return 0;
}

int SPH_CORNER_create_feature(const QF_MODL_spherical_corner_s* record, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, feature);
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || feature == nullptr) return 1;
    *feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                           {Norvik::SPH_CORNER_parmsClassId, "Spherical Corner", {}});
    if (*feature == NULL_TAG) return 1;
    // Stored by value under the new tag; the caller's record can go away after the call.
    records()[*feature] = *record;
    return 0;
}

int SPH_CORNER_ask_frec_data(Norvik::FEATURE_RECORD* frec, QF_MODL_spherical_corner_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, record);
    if (record) *record = {};
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || record == nullptr) return 1;
    // Looked up with find because indexing would add an empty record for a feature that has none;
    // such a feature keeps the zeros set above and still answers 0.
    auto it = records().find(frec->Tag());
    if (it != records().end()) *record = it->second;
    return 0;
}

int SPH_CORNER_edit_feature(Norvik::FEATURE_RECORD* frec, const QF_MODL_spherical_corner_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, record);
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || record == nullptr) return 1;
    // Replaces the whole record, and adds one when the feature had none.
    records()[frec->Tag()] = *record;
    return 0;
}

tag_t ES_create_point_condemned(const double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), coordinates);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t part = CONTEXT_ask_work_part();
    // Covers both a missing work part and null coordinates before the three values are read.
    if (part == NULL_TAG || coordinates == nullptr) return NULL_TAG;
    return hx::entity::create_point(part, {coordinates[0], coordinates[1], coordinates[2]});
}

// The file's own table is ::records(): inside hx:: the name would meet the
// namespace hx::records where its header is in view.
namespace hx::sph_corner {
// The pointer leads into the table itself: later edits of the same feature show through it, and it
// is valid until the records are cleared.
const QF_MODL_spherical_corner_s* record_of(tag_t feature) {
    auto it = ::records().find(feature);
    return it == ::records().end() ? nullptr : &it->second;
}
void set_record(tag_t feature, const QF_MODL_spherical_corner_s& record) { ::records()[feature] = record; }
}  // namespace hx::sph_corner
