// The Body Taper dialog's record and remembered settings, shared by the
// dialog (dstaper_ui.cpp) and its selection steps (dstaper_ui_steps.cpp).
#pragma once

#include "hxdialog/sel.h"
#include "hxmodel/dstaper.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"

namespace brevel::dstaper {

enum Step {
    PARTING_STEP = 0,
    DIRECTION_STEP = 1,
    LOOP_ABOVE_STEP = 2,
    LOOP_BELOW_STEP = 3,
    FACES_STEP = 4,
    UNMATCHED_EDGES_STEP = 5,
    UNMATCHED_FACES_STEP = 6,
    MOVABLE_EDGES_STEP = 7,
    MOVABLE_FACES_STEP = 8,
    STEP_COUNT = 9
};
inline constexpr int kFirstListStep = LOOP_ABOVE_STEP;
inline constexpr int kListCount = 7;  // steps 2 to 8, the taper data's lists in that order
enum TaperType { EDGE_TYPE = 0, FACE_TYPE = 1 };
inline constexpr int kTextSize = DSTAPER_TEXT_SIZE;
inline constexpr int kMessageSize = 133;

bool is_edge_step(int step);
bool is_list_step(int step);
inline int list_of(int step) { return step - kFirstListStep; }

// The consumed references of an edited feature's list, with the curve
// snapshots that stand for consumed edges; the arrays grow by 10.
struct SnapshotTable {
    int count = 0;
    int spare = 0;
    tag_t* curves = nullptr;
    tag_t* entities = nullptr;
    tag_t* references = nullptr;
};

// The dialog record (`DSTAPER_UI_data_t`).
struct DSTAPER_UI_data_t {
    FEATURE_RECORD_s* feature = nullptr;
    double draw_direction[3] = {0, 0, 1};
    tag_t last_picked = NULL_TAG;
    DSTAPER_taper_data_s taper{};
    UI_SC_data_s* collector_settings[kListCount] = {};
    SEL_list_p hidden[kListCount] = {};  // edge steps only
    SnapshotTable snapshots[kListCount];
    bool auto_advance = false;
    bool multiple_bodies = false;
    double distance_tolerance = 0;
    UICOMP_body_taper_s* component = nullptr;
    // Besides: the engine of the run, the steps whose collectors this run
    // builds fresh, and the pick counters with their messages.
    UI_STEPS_data_p engine = nullptr;
    bool fresh_collector[kListCount] = {};
    int counters[kListCount] = {};
    char messages[kListCount][kMessageSize] = {};
    tag_t drawn_parting = NULL_TAG;  // the parting object drawn again in the direction step
};

// What seeds the next create in the host process.
struct Remembered {
    int type = EDGE_TYPE;
    int draft_method = 0;
    int repair_method = 0;
    int match_taper = 0;
    int highest_ref_point = 0;
    char angle[kTextSize] = "2.0";
    char radius[kTextSize] = "0.25";
    bool first_use = true;
    int rule_method[kListCount] = {4, 4, 4, 4, 4, 4, 4};
    double angle_tolerance[kListCount] = {};
};

DSTAPER_UI_data_t& record();
Remembered& remembered();

// The step callbacks and the helpers the dialog calls.
logical UI_DSTAPER__filter(UI_STEPS_data_p engine, tag_t object);
void UI_DSTAPER__select_cb(UI_STEPS_data_p engine, tag_t object);
void UI_DSTAPER__deselect_cb(UI_STEPS_data_p engine, tag_t object);
void UI_DSTAPER__advance(UI_STEPS_data_p engine);
void UI_DSTAPER__update_cb(DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
void UI_DSTAPER__list_changed_cb(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed);
logical UI_DSTAPER__step_active(UI_STEPS_data_p engine, int step);
void UI_DSTAPER__engine_item_state(DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
void UI_DSTAPER__build_collector_settings(DSTAPER_UI_data_t& d);
void UI_DSTAPER__set_initial_selections(DSTAPER_UI_data_t& d);
void UI_DSTAPER__build_snapshot_tables(DSTAPER_UI_data_t& d);
void UI_DSTAPER__gather(DSTAPER_UI_data_t& d);
void UI_DSTAPER__find_body(DSTAPER_UI_data_t& d);
// Resets the pick counters and messages (the item builder's).
void reset_counters(DSTAPER_UI_data_t& d);
// Frees the snapshot tables (their curves hidden and asleep) and the hidden lists.
void free_snapshots(DSTAPER_UI_data_t& d);

}  // namespace brevel::dstaper
