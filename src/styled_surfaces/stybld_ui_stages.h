// Styled blend stages: the sewed walls, adjacent blends, trimming edges,
// center curve, spine, radius law, cylinders and tangent curves, then the
// blend surface, its laws, constraint and trims, and the three update
// chains the host's styled blend component drives. Each stage runs only
// while its update-status slot is out of date, sets it current on success
// and marks its dependants out of date (one table, stybld_ui_outdate.cpp).
//
// Every stage serves two callers: the host's component (texts name "face
// chains") and the command's own dialog (texts name "walls"). A stage
// returns 0 when it succeeded or had nothing to do, else a host message
// number or error code; a chain stops at the first non-zero result.
#pragma once

#include "hxsteps/sc_collector.h"
#include "styled_surfaces/stybld_ui.h"

enum class StybldPath { component, dialog };

// The stages that mark other slots (rows of the outdating table).
enum class StybldStage {
    sheet1, sheet2, wall1, wall2, adjacent1, adjacent2, trim_walls1, trim_walls2, trim_curves1, trim_curves2,
    center, reverse, extend, spine, radius_law, tube1, tube2, profile, tangent1, tangent2, create_surface,
    shape_surface,
};

// Applies the stage's rows of the outdating table to the record.
void STYBLD_UI__outdate_after(STYBLD_data_s* data, StybldStage stage, StybldPath path);

// Host message numbers of the stages.
inline constexpr int STYBLD_NO_FACES_WALL1 = 1395097;
inline constexpr int STYBLD_NO_FACES_WALL2 = 1395101;
inline constexpr int STYBLD_NO_CURVE_SET1 = 1395105;
inline constexpr int STYBLD_NO_CURVE_FROM_SET1 = 1395108;
inline constexpr int STYBLD_TANGENT1_FAILED = 1395109;
inline constexpr int STYBLD_NO_CURVE_SET2 = 1395111;
inline constexpr int STYBLD_NO_CURVE_FROM_SET2 = 1395114;
inline constexpr int STYBLD_TANGENT2_FAILED = 1395115;
inline constexpr int STYBLD_NO_CENTER_CURVE = 1395124;
inline constexpr int STYBLD_CENTER_FAILED = 1395125;
inline constexpr int STYBLD_SURFACE_FAILED = 1395144;  // made, scaled or turned into a body
inline constexpr int STYBLD_TANGENTS_INCOMPATIBLE = 1395148;
inline constexpr int STYBLD_SURFACE_NON_FATAL = 1395163;
inline constexpr int STYBLD_REBUILD_NOT_MET = 672029;
inline constexpr int STYBLD_REFUSED = -2;

// Status-area and error-box texts of a stage on either path.
enum class StybldText {
    building_wall1, building_wall2, updating_datum, datum_after_face, retrieving_blend1, retrieving_blend2,
    no_info_blend1, no_info_blend2, trim_edge1_walls, trim_edge2_walls, trim_edge1_curves, trim_edge2_curves,
    tangent1_building, tangent2_building, tangent1_failed, tangent2_failed,
};
const char* STYBLD_UI__text(StybldText text, StybldPath path);
// A modal error box titled "Styled Blend" with one line.
void STYBLD_UI__error_box(const char* text);
// The box of a stage failure (1395097 to 1395125, the host's text for the
// code): true when the code is one, false (nothing shown) otherwise.
bool STYBLD_UI__report_stage_failure(int code);

// ---------------------------------------------------------------------------
// Walls, adjacent blends and trimming edges.

BREVEL_API int STYBLD_set_wall_1(STYBLD_data_s* data);
BREVEL_API int STYBLD_set_wall_2(STYBLD_data_s* data);
int STYBLD_UI__set_wall_1(STYBLD_data_s* data);
int STYBLD_UI__set_wall_2(STYBLD_data_s* data);
int STYBLD_UI__update_wall_1(STYBLD_data_s* data, StybldPath path);
int STYBLD_UI__update_wall_2(STYBLD_data_s* data, StybldPath path);
BREVEL_API int STYBLD_update_adjacent_blend_1(STYBLD_data_s* data);
BREVEL_API int STYBLD_update_adjacent_blend_2(STYBLD_data_s* data);
int STYBLD_UI__read_adjacent_blend(STYBLD_data_s* data, int which);
int STYBLD_UI__trim_edge_to_walls(STYBLD_data_s* data, int edge, StybldPath path);
int STYBLD_UI__trim_edge_to_curves(STYBLD_data_s* data, int edge, StybldPath path);

// ---------------------------------------------------------------------------
// Center curve, spine, radius law, cylinders and tangent curves.

BREVEL_API int STYBLD_update_center_curve(STYBLD_data_s* data);
int STYBLD_UI__update_center(STYBLD_data_s* data);
BREVEL_API void STYBLD_create_original_center_curve_eid(STYBLD_data_s* data);
BREVEL_API int STYBLD_update_reverse_center_curve(STYBLD_data_s* data);
int STYBLD_UI__update_reverse_center(STYBLD_data_s* data);
BREVEL_API int STYBLD_update_extend_center_curve(STYBLD_data_s* data);
int STYBLD_UI__update_extend_center(STYBLD_data_s* data);
void STYBLD_UI__measure_center(STYBLD_data_s* data);
int STYBLD_UI__update_spine(STYBLD_data_s* data, StybldPath path);
int STYBLD_UI__update_radius_law(STYBLD_data_s* data);
int STYBLD_UI__update_tube(STYBLD_data_s* data, int tube, StybldPath path);
int STYBLD_UI__update_profile_tube(STYBLD_data_s* data, StybldPath path);
int STYBLD_UI__update_tangent(STYBLD_data_s* data, int wall, StybldPath path);
// The section builders' change callback (client data: the record): the
// section of the current curve step takes the builder's curves, a new
// profile and its curve; the center curve is rebuilt, reversed, extended
// and measured; the section curve is shown and the step's slot outdated.
int STYBLD_UI__section_changed(SC_section* section, void* reserved, logical added, void* client_data);
// The sections' object lists go with the session.
void STYBLD_UI__free_section_objects(STYBLD_data_s* data);
// The law of a shape cylinder on the dialog path: 1 made or not needed, 0 failed.
int STYBLD_UI__make_tube_law(STYBLD_data_s* data, int tube);

// The runtime law the handles give a control (Depth, Skew, Tangent
// Magnitude, the radii), when the interaction record holds a handle set for
// it: true with *law_id. Until the handles exist there is none.
bool STYBLD_UI__handle_law(const STYBLD_data_s* data, int control, int entry, int* law_id);

// ---------------------------------------------------------------------------
// Blend surface and trims.

int STYBLD_UI__make_dynamic_laws(STYBLD_data_s* data);
int STYBLD_UI__make_dynamic_law_ids(STYBLD_data_s* data);
int STYBLD_UI__make_constant_law(STYBLD_data_s* data, bool half, int* law_id);
int STYBLD_UI__test_surface_body(STYBLD_data_s* data);
// The parameter range of one direction (0 first, 1 second) of a B-surface:
// from the knot at index order - 1 to the knot at (number of knots - order).
void STYBLD_UI__surface_range(const BSURF_DATA* surface, int direction, double range[2]);
int STYBLD_UI__create_surface(STYBLD_data_s* data, StybldPath path = StybldPath::component);
int STYBLD_UI__shape_surface(STYBLD_data_s* data, StybldPath path);
int STYBLD_UI__constrain_surface(STYBLD_data_s* data);
int STYBLD_UI__trim_walls(STYBLD_data_s* data);
int STYBLD_UI__trim_walls_preview(STYBLD_data_s* data);
int STYBLD_UI__trim_adjacent(STYBLD_data_s* data);
int STYBLD_UI__trim_adjacent_preview(STYBLD_data_s* data);
// Of the candidate host faces, the one whose sum of distances to the
// trimmed kernel face's vertices is smallest (the first on a tie);
// NULL_TAG when the vertices cannot be listed or there is no candidate.
tag_t STYBLD_UI__nearest_face(tag_t trimmed_face, const tag_t* candidates, int n_candidates);

BREVEL_API int STYBLD_update_trim_path_curves(STYBLD_data_s* data, bool first);
BREVEL_API int STYBLD_update_trim_back_curve(STYBLD_data_s* data, bool first);
BREVEL_API void STYBLD_blank_trim_back_curve(STYBLD_data_s* data, bool first);
BREVEL_API int STYBLD_update_adjacent_marker_point(STYBLD_data_s* data, bool first, double point[3]);
BREVEL_API void STYBLD_get_blend_chord_points(BSURF_DATA* surface, double v, double points[9]);

// ---------------------------------------------------------------------------
// The component's chains.

BREVEL_API int STYBLD_update_walls_curve(STYBLD_data_s* data);
BREVEL_API int STYBLD_update_tangent_curves(STYBLD_data_s* data);
BREVEL_API int STYBLD_update_blend_surface(STYBLD_data_s* data);
// The text of an adjacent-compatibility code (0 to 5; empty for another).
const char* STYBLD_UI__adjacent_compatibility_text(int code);
