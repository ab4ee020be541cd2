// Styled blend sections: when the user changes the curves of a section
// step, the section's objects, profile and curve are taken anew from its
// section builder; a changed center curve is rebuilt (by the system when
// nothing is selected), reversed, extended and measured; the section curve
// is shown with its direction arrow and the step's slot goes out of date.
#include "hxeval/evcrv.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"
#include "hxsteps/sc_collector.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

struct SectionFields {
    std::int32_t& count;
    tag_t*& objects;
    QF_CURVE_struct_s*& curve;
};

SectionFields fields_of(STYBLD_data_s* data, int section) {
    switch (section) {
    case STYBLD_SECTION_SET2: return {data->set2_count, data->set2_objects, data->tangent_curve2};
    case STYBLD_SECTION_PROFILE: return {data->profile_count, data->profile_objects, data->profile_curve};
    case STYBLD_SECTION_CENTER: return {data->center_count, data->center_objects, data->center_curve};
    case STYBLD_SECTION_SPINE: return {data->spine_count, data->spine_objects, data->spine_curve};
    default: return {data->set1_count, data->set1_objects, data->tangent_curve1};
    }
}

// The section of a curve step; -1 for another step.
int section_of_step(int step) {
    return step >= STYBLD_STEP_CURVE_SET1 && step <= STYBLD_STEP_SPINE ? step - STYBLD_STEP_CURVE_SET1 : -1;
}

void free_curve(QF_CURVE_struct_s*& curve) {
    if (curve != nullptr) evcrvf(curve);
    curve = nullptr;
}

// The builder's curves, its new profile and the curve along it.
void take_builder(STYBLD_data_s* data, int section, SectionFields& f) {
    auto* builder = static_cast<SC_section*>(data->section_builders[section]);
    int n = 0;
    tag_t* objects = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(builder, &n, &objects, &senses) != 0) n = 0, objects = nullptr;
    SM_free(senses);
    SM_free(f.objects);
    f.objects = objects;
    f.count = n;

    if (CM_profile* old = data->profiles[section]) {
        data->profiles[section] = nullptr;
        if (!data->profile_owned[section]) CMP_delete_profile(1, nullptr, old);
        if (STYBLD_UI__is_editing(data)) STYBLD_reset_feature_profile(data, section);
        data->profile_owned[section] = 0;
    }
    const double tolerances[2] = {data->section_tolerances[0], data->section_tolerances[2]};
    CM_profile* profile = nullptr;
    const tag_t tag = static_cast<Norvik::OM::Object*>(data->section_builders[section])->askTag();
    if (CMP_build_cm_profile_from_section_builder(tag, 1, 0, tolerances, 0, 0, &profile) == 0 && profile != nullptr) {
        data->profiles[section] = profile;
        f.curve = STYBLD__profile_to_crv(profile);
    }
}

void rebuild_center(STYBLD_data_s* data) {
    if (data->center_count == 0) {
        data->center_by_system = 1;
        data->status_center = STYBLD_STATUS_OUT_OF_DATE;
        STYBLD_UI__update_center(data);
    } else {
        data->center_by_system = 0;
    }
    data->status_extend = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_UI__update_reverse_center(data);
    STYBLD_UI__update_extend_center(data);
    data->section_curves[STYBLD_SECTION_CENTER] = data->center_extended_curve;
    STYBLD_UI__measure_center(data);
    data->center_reversed = 0;
}

}  // namespace

int STYBLD_UI__section_changed(SC_section* /*section*/, void* /*reserved*/, logical /*added*/, void* client_data) {
    auto* data = static_cast<STYBLD_data_s*>(client_data);
    const int step_section = section_of_step(data->step);
    const int section = step_section < 0 ? STYBLD_SECTION_SET1 : step_section;
    SectionFields f = fields_of(data, section);
    if (step_section >= 0) {
        free_curve(f.curve);
        if (section == STYBLD_SECTION_CENTER) free_curve(data->center_extended_curve);
    }
    data->section_curves[section] = nullptr;
    if (data->section_builders[section] != nullptr && step_section >= 0) take_builder(data, section, f);
    if (section == STYBLD_SECTION_CENTER)
        rebuild_center(data);
    else
        data->section_curves[section] = f.curve;
    const bool shown = data->section_curves[section] != nullptr;
    STYBLD_draw_temp_curve(data, section, shown, true);
    STYBLD_UI__outdate_step(data);
    return 0;
}

void STYBLD_UI__free_section_objects(STYBLD_data_s* data) {
    for (int section = 0; section < STYBLD_SECTIONS; ++section) {
        SectionFields f = fields_of(data, section);
        SM_free(f.objects);
        f.objects = nullptr;
        f.count = 0;
    }
}
