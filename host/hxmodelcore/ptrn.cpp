// Pattern-face features: the command record's services and the features'
// stored data (undoable, by feature tag). A create or edit makes as many
// pattern faces as the body has room for and says so in the parameters.
#include "hxmodelcore/ptrn.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "hxcore/error.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Stored {
    int type = PTRN_RECTANGULAR;
    tag_t planar = NULL_TAG, y_axis = NULL_TAG, x_axis = NULL_TAG;
    hx::dfo::StoredRegion region;
    std::array<std::string, PTRN_TEXT_COUNT> texts;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

// How many faces the body has room for; a negative value means no limit, while 0 is a real limit
// that lets no face be made.
int& room() {
    static int faces = -1;
    return faces;
}

// The room has to be reset along with the table, or a limit set in one session would cut the face
// counts of the next.
const hx::StateRegistrar reset_ptrn{"pattern-face features", [] {
                                        features().clear();
                                        room() = -1;
                                    }};

Norvik::OM::ClassId class_of_type(int type) {
    switch (type) {
    case PTRN_RECTANGULAR: return Norvik::PATTERNFACE_RECT_PARMSClassId;
    case PTRN_CIRCULAR: return Norvik::PATTERNFACE_CIRC_PARMSClassId;
    case PTRN_REFLECTION: return Norvik::PATTERNFACE_MIRROR_PARMSClassId;
    default: return 0;
    }
}

// The default branch serves the reflection type but would take an unknown type as well, so check()
// tests the class first.
bool has_reference(const PTRN_data_t& d) {
    switch (d.type) {
    case PTRN_RECTANGULAR: return d.x_reference != NULL_TAG && d.y_reference != NULL_TAG;
    case PTRN_CIRCULAR: return d.x_reference != NULL_TAG;
    default: return d.planar_reference != NULL_TAG;
    }
}

bool evaluate(const char* text, double* value) {
    return ::strnlen(text, PTRN_TEXT_SIZE) < PTRN_TEXT_SIZE &&
           EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

// A count text: a whole number of at least 1 (0 for anything else).
int count_of(const char* text) {
    double value = 0;
    // The comparison with floor refuses fractions such as 2.5 and also NaN, which slips through
    // both range tests. The upper bound of a million keeps the cast to int in range.
    if (!evaluate(text, &value) || value < 1 || value > 1e6 || value != std::floor(value)) return 0;
    return static_cast<int>(value);
}

// The faces the record asks for (0 for a bad count).
int requested_of(const PTRN_data_t& d) {
    switch (d.type) {
    case PTRN_RECTANGULAR: {
        // Each count may reach a million, so the product is formed in long long, where it cannot
        // overflow. 3 by 4 gives 12; 1000 by 2000 gives 2000000, above the limit, and so 0. A bad
        // count in either direction makes the product 0 as well.
        const long long n = static_cast<long long>(count_of(d.texts[PTRN_TEXT_X_NUMBER])) *
                            count_of(d.texts[PTRN_TEXT_Y_NUMBER]);
        return n > 1000000 ? 0 : static_cast<int>(n);
    }
    case PTRN_CIRCULAR: return count_of(d.texts[PTRN_TEXT_CIRCULAR_NUMBER]);
    default: return 1;
    }
}

// The order matters: has_reference and requested_of treat an unknown type as a reflection, so the
// class test must come before them. Offsets and the angle need only evaluate, their sign and size
// are not judged, and a reflection has no value to check.
int check(const PTRN_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return PTRN_ERR_NO_REGION;
    if (class_of_type(d.type) == 0) return PTRN_ERR_BAD_FEATURE;
    if (!has_reference(d)) return PTRN_ERR_NO_REFERENCE;
    if (requested_of(d) == 0) return PTRN_ERR_BAD_NUMBER;
    double value = 0;
    if (d.type == PTRN_RECTANGULAR &&
        (!evaluate(d.texts[PTRN_TEXT_X_OFFSET], &value) || !evaluate(d.texts[PTRN_TEXT_Y_OFFSET], &value)))
        return PTRN_ERR_BAD_VALUE;
    if (d.type == PTRN_CIRCULAR && !evaluate(d.texts[PTRN_TEXT_ANGLE], &value)) return PTRN_ERR_BAD_VALUE;
    return 0;
}

Stored stored_of(const PTRN_data_t& d) {
    Stored s;
    s.type = d.type;
    s.planar = d.planar_reference;
    s.y_axis = d.y_reference;
    s.x_axis = d.x_reference;
    s.region = hx::dfo::stored_region(d.region);
    for (int t = 0; t < PTRN_TEXT_COUNT; ++t) s.texts[t] = d.texts[t];
    return s;
}

// The parameters say how many faces were made of how many were asked for.
void count_faces(PTRN_data_t& d, tag_t feature) {
    auto* parms = static_cast<Norvik::PATTERNFACE_PARMS*>(hx::feature::parms_of(feature));
    d.parms = parms;
    if (parms == nullptr) return;
    // Expects a record that passed check(), so the request is at least 1. With 12 faces asked for,
    // a room of 5 gives 5 created, and a room of 20 or -1 gives all 12.
    parms->requested_faces = requested_of(d);
    parms->created_faces = room() >= 0 && room() < parms->requested_faces ? room() : parms->requested_faces;
}

}  // namespace

void PTRN_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, PTRN_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, PTRN_ERR_BAD_FEATURE);
    // The caller's texts start a new feature; the component stays in any case.
    char texts[PTRN_TEXT_COUNT][PTRN_TEXT_SIZE];
    // Saved before the clearing, which would wipe them. For an existing feature the saved texts
    // are dropped and the stored ones used.
    std::memcpy(texts, data->texts, sizeof texts);
    Norvik::UIFW_Component* component = data->component;
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    data->feature = feature;
    data->component = component;
    if (stored == nullptr) {
        std::memcpy(data->texts, texts, sizeof texts);
        return;
    }
    data->type = stored->type;
    data->planar_reference = stored->planar;
    data->y_reference = stored->y_axis;
    data->x_reference = stored->x_axis;
    hx::dfo::load_region(data->region, stored->region);
    for (int t = 0; t < PTRN_TEXT_COUNT; ++t)
        std::snprintf(data->texts[t], PTRN_TEXT_SIZE, "%s", stored->texts[t].c_str());
}

int PTRN_create(PTRN_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    tag_t made = NULL_TAG;
    const int code =
        hx::dfo::create_region_feature(call, features(), data, check, stored_of, data ? class_of_type(data->type) : 0,
                                       "Pattern Face", "pattern-face feature", &made);
    // A 0 without a tag means there is no feature whose parameters could take the counts, so they
    // are skipped.
    if (code == 0 && made != NULL_TAG) count_faces(*data, made);
    return code;
}

int PTRN_edit(PTRN_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    const int code = hx::dfo::edit_region_feature(call, features(), data, check, stored_of, PTRN_ERR_BAD_FEATURE,
                                                  "pattern-face feature");
    // An edit can change the count texts, and the room may have changed since the create, so both
    // numbers are worked out again.
    if (code == 0 && data->feature) count_faces(*data, data->feature->Tag());
    return code;
}

// Takes effect at the next create or edit; counts already written to a feature's parameters stay
// as they are.
void hx::dfo::set_pattern_room(int faces) { room() = faces; }

int hx::dfo::set_pattern_face(tag_t feature, const PatternFaceSpec& spec) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    const Norvik::OM::ClassId cls = class_of_type(spec.type);
    // An exact class match, so a rectangular pattern cannot be turned into a circular one here.
    if (parms == nullptr || cls == 0 || parms->ClassId() != cls) return PTRN_ERR_BAD_FEATURE;
    if (spec.region.seeds.empty()) return PTRN_ERR_NO_REGION;
    // The record the command would have handed over, checked as a create checks it.
    PTRN_data_t record{};
    record.type = spec.type;
    record.planar_reference = spec.planar;
    record.y_reference = spec.y_axis;
    record.x_reference = spec.x_axis;
    for (int t = 0; t < PTRN_TEXT_COUNT; ++t) {
        // Applies to every text, including counts and those the type does not use, so an overlong
        // count is reported as a bad value and not as a bad number.
        if (spec.texts[t].size() >= PTRN_TEXT_SIZE) return PTRN_ERR_BAD_VALUE;
        std::snprintf(record.texts[t], PTRN_TEXT_SIZE, "%s", spec.texts[t].c_str());
    }
    // The region is checked above; check() wants one in the record.
    tag_t seed = spec.region.seeds.front();
    // One seed is enough to satisfy check(). It points at a local variable, which is fine because
    // the record does not outlive this function.
    record.region.seeds = {&seed, 1};
    if (const int code = check(record); code != 0) return code;
    Stored s = stored_of(record);
    // Replaces the one-seed region that stored_of took from the record; without this line the
    // feature would lose its other seeds and the rest of the spec's region.
    s.region = spec.region;
    features().put(feature, std::move(s), "pattern-face feature");
    return 0;
}
