// The host's surface-analysis settings and the faces' analysis normal
// directions. The surface display draws every face whose analysis flag is
// set (ES_write_srfanl, hxentity/entity_display.h) from one stored settings
// record: callers read the record whole, change fields and write it back.
// The normal direction of a face (+1 or -1) says which side the analysis
// takes as the face's outside; it is an attribute of the face, kept with
// the model and taken back by undo.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// Error codes: a null record, a user image name with no terminating zero,
// a face argument that is no host face, a direction other than +1 or -1.
inline constexpr int SRFANL_ERR_BAD_RECORD = 1073001;
inline constexpr int NORMDR_ERR_NOT_A_FACE = 1073002;
inline constexpr int NORMDR_ERR_BAD_DIRECTION = 1073003;

inline constexpr int SRFANL_IMAGE_NAME_SIZE = 260;

// Settings of one kind of analysis beside the Gaussian one.
struct SRFANL_kind_block_s {
    std::int32_t display_type;  // 0 fringe, 1 hedgehog, 2 reflection, 3 contour lines
    double range_low;
    double range_high;
    double middle;
    double scale;
    std::int32_t legend_mode;   // 0 blend, 1 sharp
    std::int32_t colour_count;  // index of 3, 5, 7 colours
};

// The Slope block: a kind block with its reference vector between the
// scale factor and the legend mode.
struct SRFANL_vector_block_s {
    std::int32_t display_type;
    double range_low;
    double range_high;
    double middle;
    double scale;
    double vector[3];  // all zero: not chosen
    std::int32_t legend_mode;
    std::int32_t colour_count;
};

// The Distance block: likewise with its reference plane (two triples).
struct SRFANL_plane_block_s {
    std::int32_t display_type;
    double range_low;
    double range_high;
    double middle;
    double scale;
    double plane[6];  // all zero: not chosen
    std::int32_t legend_mode;
    std::int32_t colour_count;
};

// The record the surface display reads. The face-analysis settings of the
// library begin with it; what follows it there is the library's own.
struct SRFANL_data_s {
    double spike_length;            // hedgehog spikes
    double sectional_plane[6];      // two triples; all zero: not chosen
    double normal_vector[3];        // all zero: not chosen
    double gaussian_middle;
    double gaussian_scale;
    double gaussian_range[2];
    std::int32_t kind;              // 0 Gaussian ... 9 V, 10 reflection
    std::int32_t tolerance_setting; // shaded tolerance setting; 5 customised
    std::int32_t image_kind;        // 0-14 built-in images, 15 the user's image
    double analysis_tolerances[4];  // edge, face, angle, width
    std::int32_t reflection[7];     // lines, orientation, thickness, reflectivity, move type, move amount, spare
    std::int32_t contour_lines;
    std::int32_t gaussian_display_type;
    char user_image[SRFANL_IMAGE_NAME_SIZE];
    std::int32_t gaussian_legend_mode;
    std::int32_t gaussian_colour_count;
    SRFANL_kind_block_s kinds[7];   // Mean, Minimum, Maximum, Normal, Sectional, U, V
    SRFANL_vector_block_s slope;
    SRFANL_plane_block_s distance;
    std::int32_t reflection_display_type;
};

// Copies the stored settings into *record. 0, or SRFANL_ERR_BAD_RECORD for
// a null record.
int SRFANL_read_rec(SRFANL_data_s* record);
// Stores *record whole. 0, or SRFANL_ERR_BAD_RECORD for a null record or a
// user image name that fills its field without a terminating zero (the
// stored settings stay as they were).
int SRFANL_write_rec(const SRFANL_data_s* record);
// 1 when the display switches between analysis kinds without recomputing
// the faces' values, else 0 (0 unless a test sets it).
int SRFANL_ask_fast_switching_mode();

// A face's analysis normal direction, +1 unless set; 0 for no face.
int NORMDR_ask_value(tag_t face);
// Sets it to +1 or -1, undoably. 0, NORMDR_ERR_NOT_A_FACE or
// NORMDR_ERR_BAD_DIRECTION (nothing changes).
int NORMDR_set_value(tag_t face, int direction);

// ---- The surface display of the analysis ----------------------------------
// What the face-analysis tools tell the host's surface display. Each call is
// journaled; the display keeps what a later call or the library reads back:
// the transient scalar range, the analysis tolerances of the renderer and of
// the display settings, the fixed-range and reduced-image flags, the last
// colour legend, the show-facet-edges preference and each face's scalar.

// Error codes: a null output or record, an unknown display list.
inline constexpr int DSS_SRF_ERR_BAD_INPUT = 1073010;
inline constexpr int DSS_LIST_ERR_NO_LIST = 1073011;

// A display list: the objects a display update is handed.
typedef struct DSS_LIST_s* DSS_LIST_p;
// A new empty list (*list); 0, or DSS_SRF_ERR_BAD_INPUT for a null output.
int DSS_LIST_create_unordered_list(DSS_LIST_p* list);
// Adds an object (once). 0, or DSS_LIST_ERR_NO_LIST.
int DSS_LIST_add_object(DSS_LIST_p list, tag_t object);
// Deletes the list. 0, or DSS_LIST_ERR_NO_LIST.
int DSS_LIST_delete(DSS_LIST_p list);

// The display type of the stored settings' current kind: 0 fringe,
// 1 hedgehog, 2 reflection, 3 contour lines.
int DSS_SRF_get_display_by_type();
// Takes the stored settings' display attributes (lines, spikes, image).
int DSS_SRF_update_display_atts();
// Redraws the faces of the old list without and those of the new list with
// the analysis (event "srfanl.update" {old count, new count, fast, tolerance}).
// 0, or DSS_LIST_ERR_NO_LIST.
int DSS_SRF_update_surfaces(DSS_LIST_p old_list, DSS_LIST_p new_list, logical fast_switching,
                            logical tolerance_changed);
// Recomputes the scalar range of the analysed faces (recompute true) or maps
// the stored transient range again.
int DSS_SRF_update_data_range(logical recompute);
int DSS_SRF_set_fixed_data_range(logical fixed);
int DSS_SRF_set_refl_reduce_image_flag(int option);
int DSS_SRF_ask_refl_reduce_image_flag();
// The colour legends: blend for an analysis kind, sharp; `range` low, high.
// 0, or DSS_SRF_ERR_BAD_INPUT for a null range.
int DSS_SRF_blend_color_mapping(int kind, double scale, const double range[2], double middle, int colour_count);
int DSS_SRF_sharp_color_mapping(double scale, const double range[2], double middle, int colour_count);
// Redraws the faces of the list in every view. 0, or DSS_LIST_ERR_NO_LIST.
int DSS_SRF_regen_faces_in_all(DSS_LIST_p list);

// The renderer's analysis tolerances (setting, edge, face, angle, width).
int DSS_REND_set_analysis_tol(int setting, double edge, double face, double angle, double width);
// 0, or DSS_SRF_ERR_BAD_INPUT for a null output.
int DSS_REND_ask_analysis_tol(int* setting, double* edge, double* face, double* angle, double* width);
int DSS_REND_reset_analysis_scale();
// Shows the error of the last vertex-scalar computation, if any.
int DSS_REND_post_error_dialog_1();

// The graphics device: shaded display, texture mapping (both true unless a
// test clears them).
logical DSS_DVC_is_shading();
logical DSS_DVC_is_texture_mapping();
int DSS_CVVR_reset_iif_tol_status();
int DSS_REGEN_regen_from_tol_change(logical all_views, logical update);

// The transient scalar data range the display maps colours over.
int DISPLAY_set_trans_scalar_data(double low, double high);
// 0, or DSS_SRF_ERR_BAD_INPUT for a null output.
int DISPLAY_ask_trans_scalar_data(double* low, double* high);
// The display settings' analysis tolerances of a setting; setting 5 stores
// the customised ones (DISPLAY_ask_anal_cust_tol reads them back).
int DISPLAY_set_analysis_tol(int setting, double edge, double face, double angle, double width);
// The tolerances of a shaded setting (0 to 6; 5 the customised ones).
// 0, or DSS_SRF_ERR_BAD_INPUT for another setting or a null output.
int DISPLAY_map_analysis_tol(int setting, double* edge, double* face, double* angle, double* width);
int DISPLAY_ask_anal_cust_tol(double* edge, double* face, double* angle, double* width);
// Update modes of advanced visualisation and of shading (0 unless a test sets them).
int DISPLAY_ask_adv_vis_update_mode();
int DISPLAY_ask_shade_update_mode();

// The "Display Surface Resolution" options and the shaded settings they stand for.
enum DISPLAY_ui_adv_vis_tol_t : int {
    DISPLAY_UI_ADV_VIS_TOL_COARSE = 0,
    DISPLAY_UI_ADV_VIS_TOL_STANDARD,
    DISPLAY_UI_ADV_VIS_TOL_FINE,
    DISPLAY_UI_ADV_VIS_TOL_EXTRA_FINE,
    DISPLAY_UI_ADV_VIS_TOL_SUPER_FINE,
    DISPLAY_UI_ADV_VIS_TOL_ULTRA_FINE,
    DISPLAY_UI_ADV_VIS_TOL_CUSTOMIZE
};
int DISPLAY_map_ui_adv_vis_tol_to_display_tol(DISPLAY_ui_adv_vis_tol_t option);
DISPLAY_ui_adv_vis_tol_t DISPLAY_map_display_tol_to_ui_adv_vis_tol(int setting);

// Recomputes every analysed face's scalar at its vertices (of the part).
int CGP_recompute_vertex_scalars(tag_t part);
// The least and greatest scalar of the faces that show the analysis (a
// test gives a face its scalar; 0, 0 when none shows one). 0, or
// DSS_SRF_ERR_BAD_INPUT for a null output.
int CGP_ask_scalar_min_and_max(float* minimum, float* maximum);

// Whether the switch of kinds may use fast switching now (0 unless programmed).
int mirrordisp_turn_on_fast_switching();
// Sets a part's display attribute bits of `mask` on or off (4096 shows
// facet edges). 0, or DSS_SRF_ERR_BAD_INPUT for no part.
int DSS_PART_change_part_attr(tag_t part, int mask, logical on);
// The show-facet-edges preference.
int VISPREF_set_show_facet_edges_setting(int value);
int VISPREF_ask_show_facet_edges_setting();
// The display mode of a view (3 shaded with analysis).
int DSS_VIEW_set_display_mode(tag_t view, int mode);
// Whether an analysis dialog is being launched (the host then keeps its
// selection when a sub-dialog opens).
void SetLaunchingAnalysisDialog(bool launching);

namespace hx::srfanl {
// The stored settings, for tests to seed and read.
SRFANL_data_s& record();
void set_fast_switching(int mode);

// What the surface display keeps, for tests to seed and read.
struct Display {
    double trans_range[2] = {0.0, 0.0};
    int rend_setting = 2;
    double rend_tolerances[4] = {0.0, 0.0, 0.0, 0.0};
    double custom_tolerances[4] = {0.01, 0.02, 15.0, 0.3};
    bool fixed_range = true;
    int reduce_image = 0;
    bool shading = true;
    bool texture_mapping = true;
    int adv_vis_update_mode = 0;
    int shade_update_mode = 0;
    int show_facet_edges = 0;
    bool launching_analysis_dialog = false;
    int legend_calls = 0;          // colour legends drawn
    bool last_legend_sharp = false;
    double last_legend_middle = 0.0;
    int surface_updates = 0;       // DSS_SRF_update_surfaces calls
};
Display& display();
// A face's scalar (curvature, slope or distance) for CGP_ask_scalar_min_and_max.
void set_face_scalar(tag_t face, double value);
}  // namespace hx::srfanl
