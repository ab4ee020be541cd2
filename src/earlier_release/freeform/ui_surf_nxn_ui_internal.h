// What the files of the N x N dialog share: the module's state (the work
// data, the dialog values, the remembered settings and the command state),
// the item numbers and the routines one file calls in another: the run and
// build (ui_surf_nxn_ui.cpp), the items and option handlers
// (ui_surf_nxn_ui_items.cpp), the steps and string lists
// (ui_surf_nxn_ui_steps.cpp).
#pragma once

#include <vector>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/ui_surf_nxn_ui.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxmodelgeom/rebuild.h"

namespace nxn {

inline constexpr const char* kSource = "ui_surf_nxn_ui";

// The dialog's items by position.
enum Item : int {
    kStepBar = 0, kSingle = 1, kFilter = 2, kSectionList = 6, kAll = 8,
    kSectionStart = 10, kSectionStartFace = 11, kSectionEnd = 12, kSectionEndFace = 13,
    kInsert = 16, kMoveUp = 17, kMoveDown = 18, kRemove = 19,
    kGuideList = 22, kGuideStart = 25, kGuideStartFace = 26, kGuideEnd = 27, kGuideEndFace = 28,
    kMore = 31, kLess = 32, kFirstAdvanced = 33, kApprox = 35, kPreview = 36,
    kGuideType = 40, kGuideDegree = 41, kGuideTable = 42, kGuideMaxDegree = 43, kGuideMaxSegments = 44,
    kGuideTableEnd = 45, kRebuildSeparator = 46,
    kSectionType = 47, kSectionDegree = 48, kSectionTable = 49, kSectionMaxDegree = 50, kSectionMaxSegments = 51,
    kG0 = 55, kG1 = 56, kG2 = 57, kIntersect = 60, kSwitch = 61, kDirection = 64,
    kOpen = 66, kSelection = 67, kOk = 68, kApplyOrBack = 69, kPanic = 70, kItemCount = 71,
};

enum Step : int { kSectionStep = 0, kGuideStep = 1, kConstraintStep = 2 };

inline constexpr int kContinuityItems[GENSURF_SIDES] = {kSectionStart, kSectionEnd, kGuideStart, kGuideEnd};
inline constexpr int kFaceItems[GENSURF_SIDES] = {kSectionStartFace, kSectionEndFace, kGuideStartFace,
                                                  kGuideEndFace};

// The rebuild options a run leaves for the next, as values.
struct RebuildValues {
    bool kept = false;
    int type[2] = {}, degree[2] = {}, max_degree[2] = {}, max_segments[2] = {};
    double tolerance[3] = {};
};

// The settings a run leaves for the next.
struct Remembered {
    double ranges[8] = {0.0, 2.0, 0.0, 2.0, 0.0, 2.0, 0.0, 2.0};
    double tolerances[3] = {};  // distance, angle, intersection
    int continuity[GENSURF_SIDES] = {};
    int approximation = 1;
    int direction = 0;
    REBUILD_data_s* rebuild = nullptr;  // the running command's record
    RebuildValues rebuild_values;
    bool first_run = true;
    int more_options = 0;
};

// The state of the running command. Lists are indexed 0 sections, 1 guides.
struct Command {
    int edit = 0;
    int step = kSectionStep;
    int saved_step = kSectionStep;
    int selected_row[2] = {-1, -1};
    bool insert_before[2] = {false, false};
    int row_count[2] = {0, 0};
    int constraint_toggle[GENSURF_SIDES] = {};
    int single = 0;
    bool preview = false;
    bool pending = false;
    bool last_build_failed = false;
    int mark = 0;
    bool loop = false;
    DLG_cb_data_s* dialog = nullptr;
    QJUI_selection_s selection{};
    std::vector<tag_t> highlighted;  // what the selection list lights
};

struct State {
    GENSURF_ui_data_s work;
    UI_SURF_NXN_values_t values{};
    Remembered kept;
    Command command;
};

State& state();
inline GENSURF_ui_data_s* work() { return &state().work; }
inline Command& command() { return state().command; }
inline bool sections_of(int list) { return list == 0; }
int string_count(bool sections);

// ---- run and build (ui_surf_nxn_ui.cpp) ---------------------------------------
bool has_enough_strings();
int apply_fn(GENSURF_ui_data_s* data, DLG_cb_data_s* dialog, bool final);
int complete_step(int reason, DLG_cb_data_s* dialog, GENSURF_ui_data_s* data);
// The preview after an option change: a build when the preview is on and
// the strings suffice.
void preview_refresh(DLG_cb_data_s* dialog);
// Apply's sensitivity: navigation button 1 of the dialog (none: nothing).
void set_ok_sensitive(DLG_cb_data_s* dialog, bool sensitive);
// Hides the temporary body.
void hide_temp_body();

// ---- items (ui_surf_nxn_ui_items.cpp) -------------------------------------------
struct ItemFrame {
    MT_item_s items[kItemCount];
    MT_spin_options_s degree_spin{}, segment_spin{};
    char rebuild_texts[3][UI_SURF_NXN_TEXT_SIZE] = {};
    int navigation[4] = {1, 1, 1, 1};
};
void build_items(ItemFrame& frame);
void refresh_rebuild_items(DLG_cb_data_s* dialog);
void show_advanced(DLG_cb_data_s* dialog, bool shown);
void show_int(DLG_cb_data_s* dialog, int item, int value);
void activate_side(DLG_cb_data_s* dialog, int side);
void set_continuity_items(DLG_cb_data_s* dialog);

// ---- steps and lists (ui_surf_nxn_ui_steps.cpp) ----------------------------------
void set_step(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data);
void set_filter(int choice);
void show_prompt(int choice);
void deselect_row(DLG_cb_data_s* dialog, bool sections);
void redraw_labels();
void fill_list(DLG_cb_data_s* dialog, bool sections);
void empty_selection_list();
bool selection_is_empty();
void highlight_string(bool sections, int index);
int finish_string(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data);
int finish_constraints(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data);
void advance_step(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data);
int selection_filter(tag_t* candidate, int type, void* client, QJUI_selection_s* selection);
int selection_handler(DLG_cb_data_s* dialog, void* client, SEL_pick_data_s* pick);
int list_clicked(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int string_button(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// The row label: "Section n" or "Guide n".
void row_label(bool sections, int row, char* out, std::size_t size);

}  // namespace nxn
