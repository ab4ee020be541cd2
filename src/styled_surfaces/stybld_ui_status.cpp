// Styled blend update-status slots: which stage of the blend must be built
// again, with the operations that outdate and reset them, and the step
// predicates of the session.
#include <algorithm>

#include "styled_surfaces/stybld_ui.h"

namespace {

using Slot = std::int32_t STYBLD_data_s::*;

// Slot n of the record is row n - 1.
constexpr Slot slots[STYBLD_STATUS_SLOTS] = {
    &STYBLD_data_s::status_wall1,         &STYBLD_data_s::status_wall2,
    &STYBLD_data_s::status_adjacent1,     &STYBLD_data_s::status_adjacent2,
    &STYBLD_data_s::status_trim_walls1,   &STYBLD_data_s::status_trim_walls2,
    &STYBLD_data_s::status_trim_curves1,  &STYBLD_data_s::status_trim_curves2,
    &STYBLD_data_s::status_tangent1,      &STYBLD_data_s::status_tangent2,
    &STYBLD_data_s::status_radius_law,    &STYBLD_data_s::status_tube1,
    &STYBLD_data_s::status_tube2,         &STYBLD_data_s::status_profile,
    &STYBLD_data_s::status_center,        &STYBLD_data_s::status_reverse,
    &STYBLD_data_s::status_extend,        &STYBLD_data_s::status_spine,
    &STYBLD_data_s::status_surface,       &STYBLD_data_s::status_surface_update,
    &STYBLD_data_s::status_handles,       &STYBLD_data_s::status_handles2,
    &STYBLD_data_s::status_trim,
};

// The handle slots belong to the handles: outdate and reset pass them by.
bool is_handle_slot(int slot) { return slot == STYBLD_STATUS_HANDLES || slot == STYBLD_STATUS_HANDLES2; }

void set_stage_slots(STYBLD_data_s* data, std::int32_t value) {
    for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot)
        if (!is_handle_slot(slot)) data->*slots[slot - 1] = value;
}

// The slot each selection step stands for; step 9 (preview) none.
constexpr int step_slot[] = {
    STYBLD_STATUS_WALL1,    STYBLD_STATUS_WALL2,  STYBLD_STATUS_TANGENT1,
    STYBLD_STATUS_TANGENT2, STYBLD_STATUS_PROFILE, STYBLD_STATUS_CENTER,
    STYBLD_STATUS_SPINE,    STYBLD_STATUS_ADJACENT1, STYBLD_STATUS_ADJACENT2,
    0,
};

// Compacts one wall list in place; true when a null tag was taken out.
bool compact(tag_t* faces, std::int32_t& count) {
    if (faces == nullptr || count <= 0) return false;
    tag_t* end = std::remove(faces, faces + count, NULL_TAG);
    const auto kept = static_cast<std::int32_t>(end - faces);
    const bool removed = kept != count;
    count = kept;
    return removed;
}

}  // namespace

std::int32_t& STYBLD_status(STYBLD_data_s* data, STYBLD_status_slot_t slot) { return data->*slots[slot - 1]; }

void STYBLD_outdate_status(STYBLD_data_s* data) { set_stage_slots(data, STYBLD_STATUS_OUT_OF_DATE); }

void STYBLD_reset_status(STYBLD_data_s* data) { set_stage_slots(data, STYBLD_STATUS_CURRENT); }

void STYBLD_UI__reset_all_status(STYBLD_data_s* data) {
    STYBLD_reset_status(data);
    std::fill(std::begin(data->surface_dirty), std::end(data->surface_dirty), 0);
    std::fill(std::begin(data->tangent_dirty), std::end(data->tangent_dirty), 0);
    data->preview_valid = 0;
}

void STYBLD_UI__outdate_step(STYBLD_data_s* data) {
    if (data->step < 0 || data->step >= static_cast<int>(std::size(step_slot))) return;
    const int slot = step_slot[data->step];
    if (slot != 0) data->*slots[slot - 1] = STYBLD_STATUS_OUT_OF_DATE;
}

bool STYBLD_UI__is_editing(const STYBLD_data_s* data) { return data->mode == 1; }

bool STYBLD_UI__is_wall_step(const STYBLD_data_s* data) {
    return data->step == STYBLD_STEP_WALL1 || data->step == STYBLD_STEP_WALL2;
}

bool STYBLD_UI__is_curve_step(const STYBLD_data_s* data) {
    return data->step >= STYBLD_STEP_CURVE_SET1 && data->step <= STYBLD_STEP_SPINE;
}

bool STYBLD_UI__is_preview_ready(const STYBLD_data_s* data) {
    return data->temp_surfaces[0] != nullptr && data->step == STYBLD_STEP_PREVIEW && data->preview_valid != 0;
}

int STYBLD_update_face_lists(STYBLD_data_s* data) {
    const bool first = compact(data->wall1_faces, data->num_wall1_faces);
    const bool second = compact(data->wall2_faces, data->num_wall2_faces);
    return first || second ? STYBLD_FACES_REMOVED : 0;
}
