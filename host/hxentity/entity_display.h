// Display state of entities: blanked or shown, colour and font, translucency,
// surface-analysis display, grid counts, layer, highlight, the views an
// entity is hidden in or depends on, and the face's stored normal direction.
// Each entity of the part model carries these as fields; an entity nothing
// was written to shows the defaults below.
//
// Undo marks do not take display changes back unless a test switches that on
// (hx::display::set_undo_restores_display): a command that must restore a
// setting restores it itself. With the opt-in comparison switched on
// (hx::display::set_compare_display_state), the balance checks compare every
// entity's display state after a command with the state before it and name
// each entity and attribute that changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hxcore/types.h"

// Error code: a value outside its range (a translucency above 255, a
// negative grid count or layer, a colour below 0).
inline constexpr int ES_ERR_BAD_VALUE = 1070004;

// Colour, font, width and layer of an entity nothing was written to.
inline constexpr int ES_DEFAULT_COLOR = 7;
inline constexpr int ES_DEFAULT_FONT = 1;
inline constexpr int ES_DEFAULT_LAYER = 1;
// Line width of an entity nothing was written to (0 thin, 1 normal, 2 thick).
inline constexpr int ES_DEFAULT_WIDTH = 1;

// Blank status: 1 blanks the entity, 0 shows it again (no nesting, unlike
// gt314/gt315s). 0, RM_ERR_NO_ENTITY or ES_ERR_BAD_VALUE.
int ES_write_blank_status(tag_t entity, int blank);
// False for an entity that is shown and for no entity.
logical ES_is_blanked(tag_t entity);

// Colour and font (1 solid, 2 dashed, ...). 0, RM_ERR_NO_ENTITY or ES_ERR_BAD_VALUE.
int ES_write_color(tag_t entity, int color);
int ES_write_font(tag_t entity, int font);
// Line width (0 thin, 1 normal, 2 thick). 0, RM_ERR_NO_ENTITY or
// ES_ERR_BAD_VALUE for a width outside 0 to 2.
int ES_write_width(tag_t entity, int width);
// Prepares a new entity for display (its display record; recorded). 0, or
// RM_ERR_NO_ENTITY.
int es0131(tag_t entity);
// The colour, font and width new entities of the type are created in
// (recorded: colour 1, font 1, width 0 unless programmed). 0.
int ES_ask_creation_display_data(int type, int* colour, int* font, int* width);
// *color gets the entity's colour. 0, or RM_ERR_NO_ENTITY (colour untouched).
int ES_ask_entity_color(tag_t entity, int* color);
// The colour of a kernel body: of its host body when it has one, else of
// the free kernel body itself (a preview's). 0, RM_ERR_NO_ENTITY for a tag
// that names no body, ES_ERR_BAD_VALUE for a colour below 0.
int ES_write_qj_body_color(tag_t kernel_body, int color);
// The face's colour, -1 for no entity.
int ES_read_face_color(tag_t face);
// Shaded display of a face (true unless a test sets it off); false for no entity.
logical ES_read_shaded(tag_t face);

// The host's translucency display switch (on at start).
int JAX_UI_VISUAL_set_translucency(logical on);
logical JAX_UI_VISUAL_get_translucency();
// Translucency 0 (opaque) to 255 of an entity's own display; an entity
// without a value of its own reads 0. 0, RM_ERR_NO_ENTITY or ES_ERR_BAD_VALUE.
int ES_write_translucency(tag_t entity, int translucency);
int ES_read_translucency(tag_t entity, int* translucency);
// A face's own translucency, or its body's when the face has none.
int ES_ask_translucency_with_inheritance(tag_t face, int* translucency);

// Surface-analysis display of an entity: on or off; a face with no setting
// of its own inherits its body's (0 off, 1 on).
int ES_write_srfanl(tag_t entity, logical on);
logical ES_read_srfanl(tag_t entity);
int ES_ask_face_analysis_with_inheritance(tag_t face);
int ES_set_face_analysis_with_inheritance(tag_t face, int analysis);

// Grid lines a face is drawn with along U and V. The host's default counts
// are what ES_write_def_grid_counts writes (QX_*_default_face_grid_counts).
int ES_write_grid_counts(tag_t face, int u_count, int v_count);
int ES_read_grid_counts(tag_t face, int* u_count, int* v_count);
int ES_write_def_grid_counts(tag_t face);
int QX_ask_default_face_grid_counts(int* u_count, int* v_count);
int QX_set_default_face_grid_counts(int u_count, int v_count);

// Whether the face's normal points along the surface normal (1) or against
// it (0); 1 unless set otherwise.
int QX_face_ask_normdir(tag_t face);

// Layer (ES_DEFAULT_LAYER unless set; -1 for no entity).
int ES_set_layer(tag_t entity, int layer);
int ES_ask_entity_layer(tag_t entity);

// True when the entity is blanked, hidden in `view` or on a layer the view
// does not show (hxdisplay/dss_view_layers.h); `drawing_view` as the
// library passes it (the view is a drawing member view). False for no entity.
logical ES_is_hidden_in_view(tag_t entity, tag_t view, logical drawing_view);
// The entity's highlight flag. 0 or RM_ERR_NO_ENTITY.
int ES_set_highlit(tag_t entity, logical on);

namespace hx::display {
// The colour ES_write_qj_body_color gave a free kernel body, -1 for none.
int qj_body_color(tag_t kernel_body);

// One entity's display state as fields.
struct EntityDisplay {
    bool blanked = false;
    int color = ES_DEFAULT_COLOR;
    int font = ES_DEFAULT_FONT;
    int width = ES_DEFAULT_WIDTH;
    int translucency = -1;  // -1: none of its own
    int srfanl = -1;        // -1: none of its own (a face inherits its body's)
    bool shaded = true;
    int grid_u = 0;
    int grid_v = 0;
    int layer = ES_DEFAULT_LAYER;
    bool highlit = false;
    int normal_direction = 1;
    int pole_display = 0;       // pole-display record: poles shown
    int knot_line_display = 0;  // pole-display record: knot lines instead of grid lines
    std::vector<tag_t> hidden_views;
    std::vector<tag_t> dependent_views;  // view-dependent in these views, in order made
    bool operator==(const EntityDisplay&) const = default;
};

// The entity's display state (defaults for one nothing was written to).
EntityDisplay state_of(tag_t entity);
// Changes one entity's state as the host's writers do: logged for undo only
// while undo restores display. False for no entity.
bool change(tag_t entity, const std::string& what, const std::function<void(EntityDisplay&)>& edit);

// Fixture settings a test makes (not undoable): shaded display, normal
// direction, hiding in a view.
void set_shaded(tag_t face, bool shaded);
void set_normal_direction(tag_t face, int direction);
void hide_in_view(tag_t entity, tag_t view);

// Opt-in switches, off after every reset.
void set_undo_restores_display(bool on);
void set_compare_display_state(bool on);

// Differences between two states, one line per attribute: "translucency is
// 50, was 0".
std::vector<std::string> differences(const EntityDisplay& before, const EntityDisplay& now);
// "face 12", "body 9", "curve 30": how the balance check names an entity.
std::string describe(tag_t entity);

}  // namespace hx::display
