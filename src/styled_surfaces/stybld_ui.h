// Styled blend command layer: the session record's update-status slots, the
// session's start and end, and the temporary display of the blend while it is
// defined (surfaces, tangent, section and depth curves, wall normals, the
// input walls and blends with their trimmed previews, the minimum-radius
// report and labels). The record is the host's STYBLD_data_s: the same
// declaration serves the host's geometry functions and this layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/brevel_export.h"
#include "hxmodelgeom/stybld.h"

// The record is shared with the host: the layer relies on these places.
static_assert(offsetof(STYBLD_data_s, status_trim) - offsetof(STYBLD_data_s, status_wall1) ==
                  22 * sizeof(std::int32_t),
              "the 23 update-status slots lie together");
static_assert(offsetof(STYBLD_data_s, surface_dirty) == offsetof(STYBLD_data_s, status_trim) + sizeof(std::int32_t),
              "the dirty flags follow the status slots");

// ---------------------------------------------------------------------------
// Update-status slots: -1 out of date (the next update rebuilds), 0 current.

enum STYBLD_status_slot_t {
    STYBLD_STATUS_WALL1 = 1,
    STYBLD_STATUS_WALL2,
    STYBLD_STATUS_ADJACENT1,
    STYBLD_STATUS_ADJACENT2,
    STYBLD_STATUS_TRIM_WALLS1,
    STYBLD_STATUS_TRIM_WALLS2,
    STYBLD_STATUS_TRIM_CURVES1,
    STYBLD_STATUS_TRIM_CURVES2,
    STYBLD_STATUS_TANGENT1,
    STYBLD_STATUS_TANGENT2,
    STYBLD_STATUS_RADIUS_LAW,
    STYBLD_STATUS_TUBE1,
    STYBLD_STATUS_TUBE2,
    STYBLD_STATUS_PROFILE,
    STYBLD_STATUS_CENTER,
    STYBLD_STATUS_REVERSE,
    STYBLD_STATUS_EXTEND,
    STYBLD_STATUS_SPINE,
    STYBLD_STATUS_SURFACE,
    STYBLD_STATUS_SURFACE_UPDATE,
    STYBLD_STATUS_HANDLES,
    STYBLD_STATUS_HANDLES2,
    STYBLD_STATUS_TRIM,
};
inline constexpr int STYBLD_STATUS_SLOTS = 23;
inline constexpr std::int32_t STYBLD_STATUS_OUT_OF_DATE = -1;
inline constexpr std::int32_t STYBLD_STATUS_CURRENT = 0;

// Selection steps of the session.
enum STYBLD_step_t {
    STYBLD_STEP_WALL1 = 0,
    STYBLD_STEP_WALL2,
    STYBLD_STEP_CURVE_SET1,
    STYBLD_STEP_CURVE_SET2,
    STYBLD_STEP_PROFILE,
    STYBLD_STEP_CENTER,
    STYBLD_STEP_SPINE,
    STYBLD_STEP_BLEND1,
    STYBLD_STEP_BLEND2,
    STYBLD_STEP_PREVIEW,
};

// Section indexes of profiles, builders and section curves.
enum STYBLD_section_t {
    STYBLD_SECTION_SET1 = 0,
    STYBLD_SECTION_SET2,
    STYBLD_SECTION_PROFILE,
    STYBLD_SECTION_CENTER,
    STYBLD_SECTION_SPINE,
};

// Host message numbers the layer answers.
inline constexpr int STYBLD_FACES_REMOVED = 1395147;   // null faces taken out of a wall list
inline constexpr int STYBLD_BLEND_NOT_ONE_FACE = 1395144;
inline constexpr int STYBLD_TUBE_MESH_FAILED = 670961;

// The slot's value (slot 1..23).
std::int32_t& STYBLD_status(STYBLD_data_s* data, STYBLD_status_slot_t slot);
// Slots 1-20 and 23 to -1 / to 0; slots 21 and 22 are left alone.
BREVEL_API void STYBLD_outdate_status(STYBLD_data_s* data);
BREVEL_API void STYBLD_reset_status(STYBLD_data_s* data);
// As STYBLD_reset_status, and the dirty flags and preview_valid cleared.
void STYBLD_UI__reset_all_status(STYBLD_data_s* data);
// Marks the slot the current step stands for out of date (step 9: none).
void STYBLD_UI__outdate_step(STYBLD_data_s* data);
bool STYBLD_UI__is_editing(const STYBLD_data_s* data);
bool STYBLD_UI__is_wall_step(const STYBLD_data_s* data);
bool STYBLD_UI__is_curve_step(const STYBLD_data_s* data);
bool STYBLD_UI__is_preview_ready(const STYBLD_data_s* data);
// Takes null tags out of both wall lists, in order: STYBLD_FACES_REMOVED
// when any was taken out, else 0.
BREVEL_API int STYBLD_update_face_lists(STYBLD_data_s* data);

// ---------------------------------------------------------------------------
// Session.

// The one parameter block of the process (settings carry to the next session)
// and the first-use flag (true until the first session started).
STYBLD_parms_s* STYBLD_UI__ask_parms();
bool STYBLD_UI__ask_first_use();

void STYBLD_UI__init_session(STYBLD_data_s* data, STYBLD_interact_s* interact, bool first_use);
// 1 to go on, 0 to abandon the session.
int STYBLD_UI__start_session(STYBLD_data_s* data, bool first_use);
// 1 when the edited feature was read and may be edited, 0 when refused.
int STYBLD_UI__read_feature(STYBLD_data_s* data);
void STYBLD_UI__end_session(STYBLD_data_s* data);
// The dialog's own wall lists are let go (the host's lists of an edited
// feature given back to the record).
void STYBLD_UI__release_wall_lists(STYBLD_data_s* data);
void STYBLD_UI__free_session_data(STYBLD_data_s* data);
void STYBLD_UI__update_edit_lists(STYBLD_data_s* data);
void STYBLD_UI__free_edit_lists();
// The entry's opening of a session on a zeroed record: set up, mark, start.
// 0 when the session runs; -3 when start refused it: the session is then
// ended and the model is back at the mark.
int STYBLD_UI__open_session(STYBLD_data_s* data, STYBLD_interact_s* interact, FEATURE_RECORD_p_t feature,
                            int undo_mark);
// The adjacent blend's own record, made (and read from its feature) on first
// need; null when it cannot be made or read.
STYBLD_data_s* STYBLD_UI__adjacent_data(STYBLD_data_s* data, int which);

// Trace text under the host's "Styled Blend" debug flag (checking level > 0).
void STYBLD_UI__trace(const char* text);

// ---------------------------------------------------------------------------
// Temporary display.

int STYBLD__init_temp_surf(STYBLD_data_s* data, int index);
void STYBLD__update_temp_surf(STYBLD_data_s* data, int index);
void STYBLD__cleanup_temp_surf(STYBLD_data_s* data, int index);
void STYBLD_UI__cleanup_temp_display(STYBLD_data_s* data);
void STYBLD__regen_display(STYBLD_data_s* data);
void STYBLD_UI__blank_temp_display(STYBLD_data_s* data);
void STYBLD_UI__show_tangent_curves(STYBLD_data_s* data, int wall);
void STYBLD_UI__hide_tangent_curves(STYBLD_data_s* data, int wall, bool free_pieces);
void STYBLD_UI__delete_curve_displays(STYBLD_data_s* data);
void STYBLD_UI__show_depth_curve(STYBLD_data_s* data);
void STYBLD_UI__hide_depth_curve(STYBLD_data_s* data);
void STYBLD_UI__delete_depth_curve(STYBLD_data_s* data);
void STYBLD_UI__delete_law_curves(STYBLD_data_s* data);
void STYBLD_update_snap_center_curve(STYBLD_data_s* data);
void STYBLD_blank_snap_center_curve(STYBLD_data_s* data);
void STYBLD_UI__delete_center_entity(STYBLD_data_s* data);
void STYBLD_draw_temp_curve(STYBLD_data_s* data, int section, bool show, bool arrow);
int STYBLD_draw_face_normal(STYBLD_data_s* data, bool show);
void STYBLD_UI__highlight_wall(STYBLD_data_s* data, int wall, bool on);
void STYBLD_UI__highlight_walls_by_step(STYBLD_data_s* data);
void STYBLD_UI__show_walls_for_step(STYBLD_data_s* data);
void STYBLD_UI__show_blends_for_step(STYBLD_data_s* data);
int STYBLD_UI__make_blend_face(STYBLD_data_s* data);
int STYBLD_UI__refresh_tube_mesh(STYBLD_data_s* data, int index, const void* previous_surface);
int STYBLD_UI__show_tube_body(STYBLD_data_s* data, int tube);
// Face analysis and references go back from the trimmed previews to the
// input walls' faces, and from the trimmed blends' faces to the blends'.
void STYBLD_UI__hand_back_wall_faces(STYBLD_data_s* data);
void STYBLD_UI__hand_back_blend_faces(STYBLD_data_s* data);
void STYBLD_UI__show_min_radius(STYBLD_data_s* data);

// Exported: the host's styled blend component calls these.
BREVEL_API void STYBLD_show_input_walls(STYBLD_data_s* data);
BREVEL_API void STYBLD_unblank_walls(STYBLD_data_s* data);
BREVEL_API void STYBLD_show_input_blends(STYBLD_data_s* data);
BREVEL_API void STYBLD_unblank_blends(STYBLD_data_s* data);
BREVEL_API void STYBLD_cleanup_trim_walls(STYBLD_data_s* data);
BREVEL_API void STYBLD_cleanup_trim_blends(STYBLD_data_s* data);
BREVEL_API void STYBLD_blank_feature_body(STYBLD_data_s* data, int blank);
BREVEL_API void STYBLD_show_min_radius_report(STYBLD_data_s* data);
BREVEL_API void STYBLD_show_labels_text(double point[3], const char* text, int color);
BREVEL_API void STYBLD_show_keldon_edge(int edge, char* text, int color);
