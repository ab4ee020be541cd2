// The records the adjacent-edges command keeps between its face dialog
// and its report dialog. All live until the host exits, so a second use
// starts from the values of the first.
#pragma once

#include "hxdialog/mt.h"
#include "hxmodel/devchk.h"

// Angles of this value and above mark a check point without an angle.
inline constexpr double DEVCHK_NO_ANGLE = 360.0000000001;
// The temporary-display label all of the command's drawing goes under.
inline constexpr int DEVCHK_TEMP_LABEL = 11;

struct DEVCHK_ee_settings_t {
    int method = 0;  // 0 "Equal Parameter", 1 "Chordal Deviation"
    int number_of_points = 50;
    double chordal_deviation = 0.1;
    double common_edge_tolerance = 0.5;
    int edge_count = 0;
    int* edges = nullptr;  // host block; a zero entry ends the list early
    tag_t transform = NULL_TAG;  // kept between passes
    int result_count = 0;
    DEVCHK_ee_info_s* results = nullptr;  // host block
};

struct DEVCHK_ee_report_options_t {
    int distance_mode = 0;  // 0 "All", 1 "Maximum", 2 "Minimum"
    double distance_threshold = 0.01;
    int angle_mode = 0;
    double angle_threshold = 0.5;
    double length = 1.0;
    int show_distance = 0;
    int show_angle = 0;
    int show_check_points = 0;
    int show_non_common_edges = 0;
    int show_report = 0;
};

struct DEVCHK_ee_stats_t {
    double common_edge_tolerance = 0.0;
    double min_distance = 0.0, max_distance = 0.0, average_distance = 0.0;
    double min_angle = 0.0, max_angle = 0.0, average_angle = 0.0;
};

// Lower and upper limit of the report dialog's three scales.
struct DEVCHK_ee_scale_limits_t {
    double threshold[2] = {0.0, 0.0};
    double angle[2] = {0.0, 0.0};
    double length[2] = {0.0, 0.0};
};

DEVCHK_ee_settings_t& DEVCHK__settings();
DEVCHK_ee_report_options_t& DEVCHK__report_options();

// The report dialog's callbacks (each gets the report options).
extern "C" {
int DEVCHK_ee_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int DEVCHK_ee_create_points_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
}

// Statistics over the check points, then the summary, then the report
// dialog; its response goes to *response.
void DEVCHK_ee_report_dialog(double common_edge_tolerance, int edge_count, const int* edges, tag_t transform,
                             int result_count, const DEVCHK_ee_info_s* results, int* response);
