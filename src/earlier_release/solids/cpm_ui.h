// Point Set Alignment: moves facet bodies by the motion that maps picked
// source points onto picked reference points, through the host facet
// library's point-set registration, optionally holding the points to a
// coordinate plane. A main dialog holds the body selection; a toolbar in
// the graphics window switches between picking bodies, source points,
// reference points and the constraint, and previews, keeps or cancels.
#pragma once

#include <array>
#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"

struct QJUI_selection_s;
struct SEL_selected_object_s;

// What a pick means now.
enum CPM_UI_mode_t { CPM_UI_FACETS, CPM_UI_SOURCE, CPM_UI_REFERENCE, CPM_UI_CONSTRAINT, CPM_UI_PREVIEWED };

struct CPM_UI_appl_data_s {
    DLG_cb_data_s* dialog = nullptr;
    DLG_cb_data_s* toolbar = nullptr;
    QJUI_selection_s* selection = nullptr;
    int mode = CPM_UI_FACETS;
    std::vector<tag_t> bodies;
    std::vector<std::array<double, 3>> source;
    std::vector<std::array<double, 3>> reference;
    int constraint = 0;  // 0 none, 1 YZ, 2 XZ, 3 XY plane
};

// The toolbar's dialog id.
inline constexpr int CPM_UI_TOOLBAR_ID = 201001;

// Registration answers beyond 0: 1 unequal point sets, 2 no facet body,
// 3 the registration failed, 4 the bodies could not be moved.
int CPM_UI_register(CPM_UI_appl_data_s* data);
// The message of a registration answer, shown in an error dialog.
void CPM_UI_show_error(int code);
bool CPM_UI_complete(const CPM_UI_appl_data_s* data);

int CPM_UI_select_facet_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_source_pts_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_reference_pts_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_set_constraint_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_preview_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_ok_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);
int CPM_UI_cancel_cb(DLG_cb_data_s* dialog, CPM_UI_appl_data_s* data, QJUI_value_cb_s* value);

extern "C" {
BREVEL_API void CPM_UI_create();
}
