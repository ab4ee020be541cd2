// The Bridge dialog's record and its apply: the step lists and highlight
// the dialog owns, the side strings built from the string steps, the
// feature made (or the edited one written) under the "Bridge Surface" mark,
// and the reset for the next bridge.
#include <algorithm>
#include <cstring>

#include "analysis/ui_highlight.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/bridgesrf_ui.h"

namespace {

using brevel::ScopeExit;

void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

void unhighlight(BRIDGESRF_UI_data_t* ui, tag_t object) {
    auto at = std::find(ui->lit->begin(), ui->lit->end(), object);
    if (at == ui->lit->end()) return;
    ui->lit->erase(at);
    DSS_HILT_unhighlight_object(object);
}

void free_step_list(BRIDGESRF_UI_data_t* ui, int step) {
    if (ui->step_list[step]) SEL_free_list(ui->step_list[step]);
    ui->step_list[step] = nullptr;
}

bool profile_exists(const CMP_profile_s& profile) { return profile.strings != NULL_TAG && JQ_ENTITY_is(profile.strings); }

bool profile_has_strings(const CMP_profile_s& profile) {
    int count = 0;
    return profile.strings != NULL_TAG && KI_colist(profile.strings, &count) == 0 && count > 0;
}

void collect_string_object(SEL_selected_object_s* object, void* data) {
    static_cast<std::vector<tag_t>*>(data)->push_back(object->object);
}

std::vector<tag_t> objects_of(SEL_list_p list) {
    std::vector<tag_t> objects;
    if (list != nullptr) SEL_apply_to_list(list, collect_string_object, &objects);
    return objects;
}

// One string of the objects, checked into the profile; false when refused.
bool validate_string(const std::vector<tag_t>& objects, double tolerance, CMP_profile_s* profile) {
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    ScopeExit free_strings([&] { CMP_free_string_list(&strings); });
    const int n = static_cast<int>(objects.size());
    if (CMP_create_string_list(1, &n, objects.data(), nullptr, &strings) != 0) return false;
    const double tolerances[3] = {tolerance, 0, 0};
    int error = 0;
    return CMP_validate_strings(2, nullptr, 2, 2, 0, &strings, tolerances, profile, &error) == 0 && error == 0;
}

// An empty profile again. Its lists stay: they were made before the
// dialog's mark, and a profile made anew after it would be taken by the
// undo of a Cancel while the old lists came back with no one to free them.
void renew_profile(CMP_profile_s& profile) {
    if (profile_exists(profile)) {
        CMP_reset_cmp_profile(&profile);
        return;
    }
    // Freed all the same: a dead profile is refused and left alone, and a
    // live one that a failed question took for dead goes.
    if (profile.strings != NULL_TAG) CMP_free_cmp_profile(&profile);
    profile = {};
    CMP_create_cmp_profile(&profile);
}


// Stored side strings the feature did not take are given back.
void release_side_strings(BRIDGESRF_data_s* data) {
    for (CM_profile*& stored : data->side_strings) {
        if (stored) CMP_delete_profile(1, nullptr, stored);
        stored = nullptr;
    }
}

int create_feature(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    brevel::bridgesrf::store_side_strings(ui);
    brevel::bridgesrf::unhighlight_all(ui);
    DSS_REFRSH_refresh_display();
    int code = 0;
    try {
        code = BRIDGESRF_pi_method(d);
    } catch (...) {
        release_side_strings(d);
        throw;
    }
    if (code != 0) {
        // A refused bridge keeps no side strings: they would be left to no one.
        release_side_strings(d);
        CMERR_print_error(code);
        brevel::bridgesrf::drop_mark(ui, true);
        ui->undo_mark = CMERR_set_undo_mark(brevel::bridgesrf::kMark);
        brevel::bridgesrf::highlight_step_lists(ui);
        for (auto& wall : ui->wall_display) b601(wall, wall + 3);
        return code;
    }
    DSS_clear_attention_display();
    DSS_REFRSH_refresh_display();
    DSS_REGEN_regen_object(d->sheet);
    unlock_undo_button();
    brevel::bridgesrf::reset(ui, true);
    ui->undo_mark = CMERR_set_undo_mark(brevel::bridgesrf::kMark);
    BRIDGESRF_init_data(d, d->mode);
    return 0;
}

}  // namespace

namespace brevel::bridgesrf {

void highlight(BRIDGESRF_UI_data_t* ui, tag_t object) {
    DSS_HILT_highlight_object(object);
    ui->lit->push_back(object);
}


void unhighlight_all(BRIDGESRF_UI_data_t* ui) {
    while (!ui->lit->empty()) unhighlight(ui, ui->lit->back());
}


void empty_step_lists(BRIDGESRF_UI_data_t* ui) {
    for (int s = 0; s < 4; ++s) {
        if (SEL_list_p list = ui->step_list[s])
            for (int i = 0; i < list->count; ++i) unhighlight(ui, list->objects[i].object);
        free_step_list(ui, s);
    }
    SEL_replace_list(&ui->selection, nullptr);
}

void store_current_step(BRIDGESRF_UI_data_t* ui) {
    free_step_list(ui, ui->step);
    ui->step_list[ui->step] = SEL_ask_list(&ui->selection);
}

void drop_mark(BRIDGESRF_UI_data_t* ui, bool undo) {
    if (ui->undo_mark == 0) return;
    if (undo) UNDO_QJ_undo_to_mark(ui->undo_mark, kMark);
    UNDO_QJ_delete_to_mark(ui->undo_mark, kMark);
    ui->undo_mark = 0;
}


void highlight_step_lists(BRIDGESRF_UI_data_t* ui) {
    for (SEL_list_p list : ui->step_list) {
        if (list == nullptr) continue;
        SEL_apply_to_list(list, UI_highlight_selected_object_cb, nullptr);
        for (int i = 0; i < list->count; ++i) ui->lit->push_back(list->objects[i].object);
    }
}

void store_side_strings(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    for (int s = 0; s < 2; ++s)
        d->side_strings[s] = profile_has_strings(ui->side_profile[s])
                                 ? CMP_set_cm_from_cmp(&ui->side_profile[s], 0, 0, nullptr, d->values[0], 1)
                                 : nullptr;
}

void renew_side_profiles(BRIDGESRF_UI_data_t* ui) {
    for (CMP_profile_s& profile : ui->side_profile) renew_profile(profile);
}

int build_side_strings(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    d->valid_strings = 0;
    renew_side_profiles(ui);
    const std::vector<tag_t> first = objects_of(ui->step_list[BRIDGESRF_FIRST_STRING]);
    const std::vector<tag_t> second = objects_of(ui->step_list[BRIDGESRF_SECOND_STRING]);
    int result = 0;
    if (!first.empty()) {
        if (validate_string(first, d->values[0], &ui->side_profile[0]))
            ++d->valid_strings;
        else
            renew_profile(ui->side_profile[0]), result = 1;
    }
    if (!second.empty()) {
        // Only the second string given: it is the first side string.
        const int slot = first.empty() ? 0 : 1;
        if (validate_string(second, d->values[0], &ui->side_profile[slot]))
            ++d->valid_strings;
        else
            renew_profile(ui->side_profile[slot]), result = slot == 0 ? 1 : result == 1 ? 3 : 2;
    }
    if (result != 0) d->valid_strings = 0;
    return result;
}

int apply(BRIDGESRF_UI_data_t* ui) {
    BRIDGESRF_data_s* d = ui->data;
    const bool create = d->mode != BRIDGESRF_MODE_EDIT;
    if (create) DSS_clear_attention_display();
    for (auto& wall : d->primary) wall.continuity = ui->continuity + 1;
    for (auto& wall : d->side)
        if (wall.face != NULL_TAG) wall.continuity = ui->continuity + 1;
    store_current_step(ui);
    if (const int invalid = build_side_strings(ui); invalid != 0) {
        static const char* const texts[] = {"First side string is invalid", "Second side string is invalid",
                                            "Both side strings are invalid"};
        message(texts[invalid - 1]);
        return invalid;
    }
    for (auto* walls : {d->primary, d->side})
        for (int i = 0; i < 2; ++i)
            if (walls[i].face != NULL_TAG) walls[i].reference_map = ASSO_look_for_reference_map(es7010_occ(walls[i].face));
    if (BRIDGESRF_set_type(d) != 0) {
        for (CMP_profile_s& profile : ui->side_profile) renew_profile(profile);
        d->valid_strings = 0;
        message("Cannot bridge trimmed surface with one side object");
        return 4;
    }
    if (create) return create_feature(ui);
    // The edit writes the feature; a reference that cannot be had is
    // reported and the feature left as it was.
    const int code = BRIDGESRF_UI_update_feature(ui);
    if (code == BRIDGESRF_ERR_FACE_REF || code == BRIDGESRF_ERR_EDGE_REF) {
        CMERR_print_error(code);
        return code;
    }
    return 0;
}

void reset(BRIDGESRF_UI_data_t* ui, bool keep_mark) {
    BRIDGESRF_data_s* d = ui->data;
    ui->feature = d->frec;
    ui->ok_pending = 0;
    ui->step = BRIDGESRF_PRIMARY_FACES;
    std::memset(ui->count, 0, sizeof ui->count);
    std::memset(ui->wall_display, 0, sizeof ui->wall_display);
    if (d->type == 3 || d->type == 4 || d->type == 6) {
        renew_side_profiles(ui);
        empty_step_lists(ui);
    }
    d->magnitudes[0] = d->magnitudes[1] = 1.0;
    if (!keep_mark) drop_mark(ui, false);
    ui->undo_mark = 0;
}

void init_record(BRIDGESRF_UI_data_t* ui, BRIDGESRF_data_s* data, std::vector<tag_t>* lit) {
    std::memset(static_cast<void*>(ui), 0, sizeof *ui);
    ui->data = data;
    ui->lit = lit;
    for (CMP_profile_s& profile : ui->side_profile) CMP_create_cmp_profile(&profile);
    SEL_set_defaults(&ui->selection, 0, 0, BRIDGESRF_UI_face_filter_cb, nullptr, ui);
}

void end_record(BRIDGESRF_UI_data_t* ui) {
    // Freed without asking first: a dead profile is refused and left alone.
    ScopeExit free_profiles([ui] {
        for (CMP_profile_s& profile : ui->side_profile) {
            if (profile.strings != NULL_TAG) CMP_free_cmp_profile(&profile);
            profile = {};
        }
    });
    ScopeExit free_lists([ui] {
        for (int s = 0; s < 4; ++s) free_step_list(ui, s);
        SEL_replace_list(&ui->selection, nullptr);
    });
    unhighlight_all(ui);
    drop_mark(ui, false);
}

}  // namespace brevel::bridgesrf
