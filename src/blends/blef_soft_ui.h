// Soft Blend: a face blend between two sets of faces whose edges follow a
// tangency curve on each wall, its cross section controlled along a spine
// string by tangency only ("Match Tangents") or by curvature with a rho and
// a skew ("Match Curvature"). The host command "UICOMP_soft_blend" starts it
// to create one or to edit one; it runs in the selection-step engine and
// keeps its state for the whole process, as the face blend does.
#pragma once

#include "blends/blef_ui.h"

inline constexpr int BLEF_SOFT_TEXT_SIZE = 1024;

struct BLEF_UI_soft_blend_data_t {
    Norvik::FEATURE_RECORD* frec;            // the edited blend; null while creating
    BLEF_ui_data_t ui_data;                  // loaded from the feature, filled for the host
    bool modified;
    tag_t target_body;                       // body of the edited feature's first body reference
    int limit_end_chosen;                    // 0 the limit action defines the start, 1 the end
    bool reverse_first, reverse_second;
    double tolerance;
    char tolerance_text[BLEF_SOFT_TEXT_SIZE];
    tag_t tolerance_exp;
    int attach_method;                       // 0 to 7: the face blend's first eight attachment entries
    int smoothness;                          // 0 "Match Tangents", 1 "Match Curvature"
    CM_profile* spine;
    Norvik::MODL_law* skew_curve_law;
    Norvik::MODL_law* rho_curve_law;
    Norvik::MODL_law* skew_value_law;
    Norvik::MODL_law* rho_value_law;
    bool has_limit_start;
    double limit_start_point[3], limit_start_dir[3];
    bool has_limit_end;
    double limit_end_point[3], limit_end_dir[3];
    double skew;
    char skew_text[BLEF_SOFT_TEXT_SIZE];
    int skew_method;                         // 0 "Constant", 1 "Law Controlled"
    double rho;
    char rho_text[BLEF_SOFT_TEXT_SIZE];
    int rho_method;                          // 0 "Constant", 1 "Law Controlled"
    double last_distance_tol;
    tag_t first_set_collector, second_set_collector, first_tangency_collector, second_tangency_collector;
    UI_SC_data_s first_set_sc, first_tangency_sc, second_set_sc, second_tangency_sc, spine_sc;
};

inline constexpr int BLEF_SOFT_MATCH_TANGENTS = 0, BLEF_SOFT_MATCH_CURVATURE = 1;
// Apply with a tangency step whose curves do not form one chain.
inline constexpr int BLEF_SOFT_ERR_TANGENCY_CHAIN = 672106;
// A spine string that could not be selected.
inline constexpr int BLEF_SOFT_ERR_SPINE = 670463;

extern "C" {
// Create run of the block component; answers the engine's result.
BREVEL_API int BLEF_UI_create_soft_blend(Norvik::UICOMP_soft_blend* component);
// Edit run of `frec`; answers 0, *status gets the engine's result plus 5.
BREVEL_API int BLEF_UI_edit_soft_blend(Norvik::UICOMP_soft_blend* component, Norvik::FEATURE_RECORD* frec,
                                       int* status);
}

// The command's state record (for tests and the host's record views).
BREVEL_API BLEF_UI_soft_blend_data_t& BLEF_UI__soft_record();
