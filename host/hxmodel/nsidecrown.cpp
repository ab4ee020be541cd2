// The N-sided crown feature's parameters, its crown data record and the
// crown scaler.
#include "hxmodel/nsidecrown.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxeval/evcrv.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_of_class.h"
#include "hxmodel/bs_builders.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace Norvik {

// Keeps an N-sided crown as a parameters object on its feature and moves it in and out of a plain
// data record. NSIDECROWN_populate_parm builds the record from the object; NSIDECROWN_set_parms
// checks an edited record and writes it back. Both find the object through crown_parms and refuse
// the call when that gives null. BSRF_scale_n_side_bsf does not touch the object: it works from
// its arguments and notes scaler modes in shared state that a registered reset clears. Fixtures
// fill the object through hx::crown::store, which bypasses the undo log.
OM::ClassId NSIDECROWN_feature_parmsClassId;

OM::Object* NSIDECROWN_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) NSIDECROWN_feature_parms(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow crown_rows[] = {
    {"Norvik::NSIDECROWN_feature_parms", &Norvik::NSIDECROWN_feature_parmsClassId, nullptr,
     {&Norvik::NSIDECROWN_feature_parms::CreateCallback, &Norvik::NSIDECROWN_feature_parms::Size}},
};
const hx::feature::ParmsClassTable crown_classes{crown_rows};

struct CrownState {
    std::vector<int> scaler_modes;
};
// The state is a function-local static, built on first use, so it is ready even if another static
// initialiser asks for it early.
CrownState& crown_state() {
    static CrownState s;
    return s;
}
const hx::StateRegistrar reset_crown{"nsidecrown", [] { crown_state() = CrownState{}; }};

const hx::ParameterNames populate_names{"NSIDECROWN_populate_parm", {"feature", "data", "error"}};
const hx::ParameterNames scale_names{"BSRF_scale_n_side_bsf",
                                     {"n_boundary", "boundary", "n_faces", "faces", "first_curve", "second_curve",
                                      "integers", "shape_values", "tolerance", "scaler_mode", "error"}};

Norvik::NSIDECROWN_feature_parms* crown_parms(FEATURE_RECORD_p_t feature) {
    if (feature == nullptr) return nullptr;
    return hx::feature::parms_of_class<Norvik::NSIDECROWN_feature_parms>(feature->Tag(),
                                                                         Norvik::NSIDECROWN_feature_parmsClassId);
}

// Views the ints from patch_flag to further_int as an array, so index 2 is area_mode and index 7
// is further_int. The static_assert in the header guards only the span; the order of the fields
// must also match that of the parameters' integers array.
int* integers_of(NCROWN_data_t* data) { return &data->patch_flag; }
const int* integers_of(const NCROWN_data_t* data) { return &data->patch_flag; }

// Gives a new host block that belongs to the record. An empty list gives null, which
// NSIDECROWN_set_parms accepts for a face count of 0.
tag_t* copy_tags(const tag_t* tags, int count) {
    if (count <= 0) return nullptr;
    auto* copy = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::size_t(count)));
    if (copy != nullptr) std::copy_n(tags, count, copy);
    return copy;
}

// A curve that cannot be opened gives null, the same as no curve at all, so the caller sees no
// error for it.
void* open_curve(tag_t curve) {
    if (curve == NULL_TAG) return nullptr;
    int form = 0;
    void* evaluator = nullptr;
    return evcrvu(curve, &form, &evaluator) == 0 ? evaluator : nullptr;
}

}  // namespace

void NSIDECROWN_populate_parm(FEATURE_RECORD_p_t feature, NCROWN_data_t** data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data, error);
    if (data != nullptr) *data = nullptr;
    if (error != nullptr) *error = 0;
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return;
    }
    const Norvik::NSIDECROWN_feature_parms* parms = crown_parms(feature);
    if (parms == nullptr || data == nullptr) {
        if (error != nullptr) *error = FMI_ERR_NO_METHOD;
        return;
    }
    // The memory has to be zeroed: second_curve, n_further_curves and further_curves are not
    // filled below and must read as null and 0.
    auto* d = static_cast<NCROWN_data_t*>(SM_calloc(1, sizeof(NCROWN_data_t)));
    if (d == nullptr) {
        if (error != nullptr) *error = NSIDECROWN_ERR_BAD_DATA;
        return;
    }
    d->type = parms->type;
    d->boundary_profile = parms->boundary_profile;
    d->spine_profile = parms->spine_profile;
    d->n_faces = parms->n_faces;
    d->faces = copy_tags(parms->faces, parms->n_faces);
    d->n_boundary = parms->n_boundary;
    d->boundary = copy_tags(parms->boundary, parms->n_boundary);
    // The smaller count bounds the copy: an object with 5 integers fills the first 5 fields, and
    // the other three stay 0 from the calloc.
    for (int i = 0; i < std::min(parms->integers.Count(), NCROWN_INTEGERS); ++i)
        integers_of(d)[i] = parms->integers.GetValue(i);
    for (int i = 0; i < std::min(parms->values.Count(), NCROWN_SHAPE_VALUES); ++i)
        d->shape_values[i] = parms->values.GetValue(i);
    std::copy_n(parms->cleared, 2, d->cleared);
    d->tolerance_texts = static_cast<char(*)[NCROWN_TEXT_SIZE]>(SM_calloc(2, NCROWN_TEXT_SIZE));
    if (d->tolerance_texts != nullptr) std::memcpy(d->tolerance_texts, parms->tolerance_texts, 2 * NCROWN_TEXT_SIZE);
    d->distance_tolerance = parms->distance_tolerance;
    d->angle_tolerance = parms->angle_tolerance;
    d->vector = parms->vector;
    d->dialog_version = parms->dialog_version;
    d->crown_count = parms->crown_count;
    // The object stores a curve tag but the record carries an opened evaluator, so
    // NSIDECROWN_set_parms has no tag to write back. The evaluator goes with the record and has to
    // be released with it.
    d->evaluable_curve = open_curve(parms->evaluable_curve);
    *data = d;
}

int NSIDECROWN_set_parms(FEATURE_RECORD_p_t feature, const NCROWN_data_t* data, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data, mode, error);
    int code = call.programmed() ? call.result<int>() : 0;
    Norvik::NSIDECROWN_feature_parms* parms = crown_parms(feature);
    // Each check runs only while code is still 0, so the first failure wins and data is known to
    // be non-null before its face count is read.
    if (code == 0 && (parms == nullptr || data == nullptr)) code = FMI_ERR_NO_METHOD;
    // 64 is the length of the object's faces array: 65 faces are refused, while 0 faces pass even
    // with a null list.
    if (code == 0 && (data->n_faces < 0 || data->n_faces > 64 || (data->n_faces > 0 && data->faces == nullptr)))
        code = NSIDECROWN_ERR_BAD_DATA;
    if (error != nullptr) *error = code;
    // A refusal leaves here, before links, log or fields are touched, so a refused record changes
    // nothing.
    if (code != 0) return code;
    // The feature keeps the profiles it is given.
    for (CM_profile* profile : {data->boundary_profile, data->spine_profile})
        if (profile != nullptr && profile != parms->boundary_profile && profile != parms->spine_profile)
            CMP_fix_up_links(CMP_LINK, feature, profile);
    // Logging has to come before the first assignment, since undo needs the values as they stood.
    Norvik::OM::OM__log(parms);
    for (int i = 0; i < std::min(parms->integers.Count(), NCROWN_INTEGERS); ++i)
        parms->integers.SetValue(i, integers_of(data)[i]);
    for (int i = 0; i < std::min(parms->values.Count(), NCROWN_SHAPE_VALUES); ++i)
        parms->values.SetValue(i, data->shape_values[i]);
    parms->type = data->type;
    parms->boundary_profile = data->boundary_profile;
    parms->spine_profile = data->spine_profile;
    parms->n_faces = data->n_faces;
    if (data->n_faces > 0) std::copy_n(data->faces, data->n_faces, parms->faces);
    std::copy_n(data->cleared, 2, parms->cleared);
    // A record without texts leaves the object's present texts in place.
    if (data->tolerance_texts != nullptr)
        std::memcpy(parms->tolerance_texts, data->tolerance_texts, 2 * NCROWN_TEXT_SIZE);
    parms->distance_tolerance = data->distance_tolerance;
    parms->angle_tolerance = data->angle_tolerance;
    parms->vector = data->vector;
    parms->dialog_version = data->dialog_version;
    parms->crown_count = data->crown_count;
    hx::journal().add_event("crown.written", std::vector<std::string>{std::to_string(data->type),
                                                                      std::to_string(data->dialog_version),
                                                                      std::to_string(feature->Tag())});
    return 0;
}

BSURF_DATA* BSRF_scale_n_side_bsf(int n_boundary, const tag_t* boundary, int n_faces, const tag_t* faces,
                                  void* first_curve, void* second_curve, const int* integers,
                                  const double* shape_values, double tolerance, int* scaler_mode, int* error) {
    // The mode is noted on entry, before a programmed answer can change it, and so is kept even
    // when no surface comes back.
    if (scaler_mode != nullptr) crown_state().scaler_modes.push_back(*scaler_mode);
    hx::HostCall call(HX_CALL_SITE(__func__), n_boundary, boundary, n_faces, faces, first_curve, second_curve, integers,
                      shape_values, tolerance, scaler_mode, error);
    BSURF_DATA* built = hx::geom::answer_programmed_surface(call, error);
    if (built == nullptr || shape_values == nullptr) return built;
    // The crown rises with its third shape value, so a drag shows a change.
    for (int j = 0; j < built->n_poles_v; ++j)
        for (int i = 0; i < built->n_poles_u; ++i) {
            double* pole = BSURF_pole(built, i, j);
            // A shape value of 0.5 leaves the pole alone. Scaling by pole[3] keeps the lift the
            // same for different weights: with a value of 0.75 and pole[3] of 2, pole[2] grows by
            // 0.25 * 2 = 0.5, which is 0.25 once divided by the weight.
            pole[2] += (shape_values[2] - 0.5) * pole[3];
        }
    return built;
}

namespace hx::crown {

Norvik::NSIDECROWN_feature_parms* parms_of(tag_t feature) { return crown_parms(hx::feature::record(feature)); }

tag_t create_feature(tag_t part, tag_t sheet, const Stored& stored) {
    const tag_t feature =
        hx::feature::create_feature(part, {Norvik::NSIDECROWN_feature_parmsClassId, "N-Sided Surface", {sheet}});
    store(feature, stored);
    return feature;
}

void store(tag_t feature, const Stored& stored) {
    Norvik::NSIDECROWN_feature_parms* parms = parms_of(feature);
    if (parms == nullptr) return;
    parms->integers.Assign(stored.integers);
    parms->values.Assign(stored.values);
    parms->type = stored.type;
    // Stored has no profiles, so an existing crown that is refilled drops the ones it had.
    parms->boundary_profile = parms->spine_profile = nullptr;
    parms->evaluable_curve = stored.evaluable_curve;
    // The lists are cut to the 64 entries the object can hold: of 70 stored faces the first 64 are
    // kept.
    parms->n_faces = int(std::min<std::size_t>(stored.faces.size(), 64));
    std::copy_n(stored.faces.begin(), parms->n_faces, parms->faces);
    parms->n_boundary = int(std::min<std::size_t>(stored.boundary.size(), 64));
    std::copy_n(stored.boundary.begin(), parms->n_boundary, parms->boundary);
    std::snprintf(parms->tolerance_texts[0], NCROWN_TEXT_SIZE, "%g", stored.distance_tolerance);
    std::snprintf(parms->tolerance_texts[1], NCROWN_TEXT_SIZE, "%g", stored.angle_tolerance);
    parms->distance_tolerance = stored.distance_tolerance;
    parms->angle_tolerance = stored.angle_tolerance;
    parms->vector = stored.vector;
    parms->dialog_version = stored.dialog_version;
    parms->crown_count = stored.crown_count;
    parms->cleared[0] = parms->cleared[1] = 0;
}

const std::vector<int>& scaler_modes() { return crown_state().scaler_modes; }

}  // namespace hx::crown
