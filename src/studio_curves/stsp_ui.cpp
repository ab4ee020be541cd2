// Studio Spline: one run of the command, the settings it keeps for the
// host's lifetime, the start and end of each spline and the undo marks: one
// "Studio Spline" mark brackets the run, each user event adds one named
// incremental mark, and finishing a spline folds them into the run's mark.
#include "studio_curves/stsp_ui.h"

#include <cstring>
#include <exception>
#include <string>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_refresh.h"
#include "hxdialog/one_position_picker.h"
#include "hxdisplay/view_query.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/app.h"
#include "hxmessages/messages.h"
#include "hxprefs/pman.h"
#include "hxsketch/sketch_wcs.h"
#include "hxsketchui/sketchui.h"
#include "hxsteps/edited_list.h"
#include "hxuihelp/help.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cleanup.h"
#include "studio_curves/stsp_status.h"

namespace {

constexpr const char* kTitle = "Studio Spline";
constexpr const char* kHelpContext = "DSN_studio_spline";
constexpr const char* kDoubleClickMark = "Double Click Event";
constexpr int kCommandState = 203;
constexpr int kLeftStates[] = {209, 210};
constexpr int kDoubleClickBit = GIT_MASK_DOUBLE_CLICK;
// Exceptions with these codes are written to the log but show the user no dialog.
constexpr int kSilentCodes[] = {1010001, 66};

// Settings and the two module flags, kept while the host runs.
struct StspUiModule {
    STSP_UI_settings settings{};
    bool first_use = true;
    bool in_sketch = false;
};

// The instance is built on the first call, so it exists whenever another part of the program asks
// for it, whatever order the program's globals are set up in.
StspUiModule& module() {
    static StspUiModule m;
    return m;
}

// Mark names of the command's own events (10000 to 10027); null: named by
// the current gesture.
struct EventName {
    // The same row type serves two tables: the number is an event in the first and a gesture in
    // the second.
    int event;
    const char* name;
};
// Numbers missing from the table, such as 10013, find no row and fall through to the gesture
// names.
constexpr EventName event_names[] = {
    {10000, "Create Position"},     {10001, "Delete Selected"},    {10002, "Delete Position"},
    {10003, "Delete G0"},           {10004, "Delete G1"},          {10005, "Delete G1 Magnitude"},
    {10006, "Delete G2"},           {10007, "Delete G3"},          {10008, "Change Method"},
    {10009, "Change Degree"},       {10010, "Change Periodicity"}, {10011, "Change Segmentation"},
    {10012, "Change Match Knots"},  {10017, "Constraint Method"},  {10018, "Change Position"},
    {10019, "Change Section Angle"}, {10020, "Infer G1"},          {10021, "Infer G2"},
    {10022, "Infer G3"},            {10023, "Switch Direction"},   {10024, "Single Selection"},
    {10025, "Single Position"},     {10026, "Snap Position"},
};

constexpr EventName gesture_names[] = {
    {0, "Single Position"},   {1, "Single Selection"},     {3, "Single Deselection"}, {5, "Multiple Selection"},
    {6, "Multiple Deselection"}, {16, "Drag Event"},       {31, "Snap Position"},
};
constexpr int kDoubleClickGesture = 33;
// These gestures suppress the mark before the event table is consulted, so even a named event
// leaves none while one of them is current.
constexpr int kUnmarkedGestures[] = {17, 21, 30, 32};

// Returns a pointer into the table itself, or null when no row matches. The tables are constants,
// so the pointer stays good.
template <typename Row, std::size_t N, typename Pred>
const Row* find_row(const Row (&rows)[N], Pred pred) {
    for (const Row& r : rows)
        if (pred(r)) return &r;
    return nullptr;
}

bool contains(const int* begin, const int* end, int value) {
    for (const int* p = begin; p != end; ++p)
        if (*p == value) return true;
    return false;
}

// Without a selection the result is -1, which matches no row in the gesture table and therefore
// ends in the general name "Event".
int current_gesture(const STSP_UI_data_t* data) {
    return data->selection ? SEL_ask_gesture(data->selection) : -1;
}

// A degree from the customer defaults, or the fallback outside 1..24.
int default_degree(const char* name, int fallback) {
    int value = 0;
    // An unreadable default and a value out of range are treated alike: a stored 30 with a
    // fallback of 5 gives 5, while a stored 7 is kept.
    if (PMAN_ask_int(name, &value) != 0 || value < 1 || value > 24) return fallback;
    return value;
}

// Runs once per host session; later runs keep what the user changed. The degrees for model and
// sketch are stored separately, and STSP_UI__init_settings picks one of them for each run.
void first_use_settings(STSP_UI_settings& s) {
    s = STSP_UI_settings{};
    logical associative = false;
    PMAN_ask_logical("Curve_Assoc_StudioSpline", &associative);
    s.associative = associative ? 1 : 0;
    // A percentage: 50 makes fine positioning move half as far as the cursor.
    s.micro_rate = 50;
    s.model_degree = default_degree("Model_Spline_Degree", 5);
    s.degree_in_sketch = default_degree("Model_Spline_Degree_In_Sketch", 3);
    s.snap_toggles = 24;
    s.group_spline_settings = 1;
}

// Count and array are set together, so the list never claims entries it does not have. The array
// is an SM block owned by the command's data.
void set_marks(STSP_UI_data_t* data, int* marks, int count) {
    data->marks = marks;
    data->mark_count = count;
}

// Frees only the list of mark numbers. The marks in the host's undo history are deleted
// separately, so a caller that needs the oldest one must read it first.
void free_marks(STSP_UI_data_t* data) {
    SM_free(data->marks);
    set_marks(data, nullptr, 0);
}

// What the run changed in the sketcher's environment, put back on every exit.
struct SketchEnvironment {
    bool in_task = false;
    bool matrix_pushed = false;
    bool drawing = false;

    void enter() {
        in_task = JAX_SESSION_get_is_in_task_environment();
        drawing = DSS_LYT_is_drawing();
        // Inside a task environment, or outside a sketch, the work coordinate system is left alone
        // and matrix_pushed stays false.
        if (in_task || !module().in_sketch) return;
        Norvik::Sketch::PushSketchMatrixIntoWCS();
        // Set only after the push has succeeded, so restore_matrix never pops a matrix that was
        // not pushed.
        matrix_pushed = true;
        if (!drawing) SKELETON_GRID_deactivate_all_grids();
    }
    void restore_matrix() {
        if (matrix_pushed) Norvik::Sketch::PopSketchMatrixOutOfWCS();
        // Clearing the flag makes a second call harmless: each push is matched by one pop.
        matrix_pushed = false;
    }
    void restore_grid() const {
        if (!in_task && !drawing) SKELETON_GRID_activate_grid(SKELETON_GRID_ask_grid_current_product_context());
    }
};

// A host error the host has a text for: its message differs from the
// generic "Error <code>".
bool decodable(int code) {
    // The host answers an unknown code with a generic text, so a code of 70 that yields "Error 70"
    // counts as not decodable, and the user gets the general message instead.
    const char* text = ERROR_decode(code);
    return text != nullptr && std::string(text) != "Error " + std::to_string(code);
}

void report_exception(const Norvik::Error::Exception& e) {
    // The log entry comes first, so the silent codes leave a trace as well.
    ERROR_note("stsp_ui", __LINE__, "exception %d: %s", e.askCode(), e.askSyslogMessage().c_str());
    const int code = e.askCode();
    if (contains(std::begin(kSilentCodes), std::end(kSilentCodes), code)) return;
    if (decodable(code)) {
        CMERR_print_error(code);
        return;
    }
    const char* lines[] = {"Unexpected error has occurred.", "Please report the problem."};
    mtErrorDialog(kTitle, lines, 2, false, nullptr);
}

}  // namespace

// A hidden mark must not stay: when the host refuses to delete the marks up
// to it, the mark alone goes.
void STSP_UI__delete_command_marks(int mark) {
    // Each step holds a host error instead of letting it escape, so the fallback runs both when
    // the host refuses with a status and when it raises. finish reports the held error at the end.
    brevel::stsp::CleanupSteps steps;
    int refused = 0;
    steps.run([&] { refused = JA_SESSION_delete_undo_marks_up_to_mark(mark, kTitle, false); });
    if (refused != 0 || steps.failed()) steps.run([&] { JA_SESSION_delete_undo_mark(mark, kTitle); });
    steps.finish();
}

// The run ends without a result: the spline ends and everything since the
// command mark is taken back. Without a command mark (the host refused it)
// the spline's own marks are taken back instead, so nothing stays behind.
// Those marks are younger than the run's manager and its builder: they are
// undone before the manager goes, else the undo would bring the deleted
// manager and builder back to life.
void STSP_UI__undo_run(STSP_UI_data_t* data) {
    // Read before the clean-up, which frees the list of marks and resets its count.
    const int oldest = data->mark_count > 0 ? data->marks[0] : 0;
    brevel::stsp::CleanupSteps steps;
    // With a command mark the order is clean up, undo, delete the marks. The undo has to come
    // before the deletion because it needs the mark to go back to.
    if (data->command_mark != 0) {
        steps.run([&] { STSP_UI__clean_ui_data(data); });
        steps.run([&] { JA_SESSION_undo_to_mark(data->command_mark, kTitle); });
        steps.run([&] { STSP_UI__delete_command_marks(data->command_mark); });
    } else {
        if (oldest != 0) {
            steps.run([&] { UNDO_QJ_undo_to_mark(oldest, nullptr); });
            steps.run([&] { UNDO_QJ_delete_to_mark(oldest, nullptr); });
        }
        steps.run([&] { STSP_UI__clean_ui_data(data); });
    }
    // Cleared before finish can raise an error. If the run is undone a second time while that
    // error is handled, it does not go back to a mark that has already been dealt with.
    data->command_mark = 0;
    steps.finish();
}

namespace brevel::stsp {
STSP_UI_settings& settings() { return module().settings; }
}  // namespace brevel::stsp

// The flag belongs to the module and not to a run, so it must be set before the command starts;
// the settings, the undo clean-up and the sketch environment read it.
void STSP_UI_set_in_sketch(bool in_sketch) { module().in_sketch = in_sketch; }
bool STSP_UI_get_in_sketch() { return module().in_sketch; }

// A null feature record selects creation. The dialog's response is dropped, as this entry has
// nobody to return it to.
void STSP_UI_create() {
    int response = 0;
    STSP_UI__create_or_edit(nullptr, &response);
}

// Registers the command as the edit dialog of the spline feature, so editing such a feature enters
// the same function with its record.
void STSP_UI_init_ui_method() { FMI_set_do_edit_dialog(Norvik::BCURVE_feature_parmsClassId, STSP_UI__create_or_edit); }

void STSP_UI__init_settings(STSP_UI_data_t* data) {
    StspUiModule& m = module();
    if (m.first_use) {
        first_use_settings(m.settings);
        m.first_use = false;
    }
    // Chosen anew at every start, so the degree follows the place the command is used in: with the
    // built-in fallbacks, 5 in a model and 3 in a sketch. A degree changed during the last run
    // does not carry over.
    m.settings.degree = m.in_sketch ? m.settings.degree_in_sketch : m.settings.model_degree;
    // Editing an existing feature forces the associative setting on, and the change stays in the
    // settings kept for later runs.
    if (data->mode == 1) m.settings.associative = 1;
}

// Runs the command from start to finish and returns 0 unless the start or an exception left a code
// in the failure band. The run's data and selection live on this stack frame, so nothing may keep
// pointers to them after it returns.
int STSP_UI__create_or_edit(FEATURE_RECORD_p_t frec, int* response) {
    STSP_UI_data_t data{};
    data.frec = frec;
    data.mode = frec != nullptr ? 1 : 0;
    SketchEnvironment sketch;
    QJUI_selection_s selection{};
    *response = 0;
    int code = 0;
    bool help_pushed = false, state_entered = false;
    brevel::stsp::CleanupSteps steps;
    try {
        // The command mark comes before all other work, so that undoing the run can take back
        // whatever follows.
        STSP_UI__set_session_mark(&data);
        sketch.enter();
        data.settings = &module().settings;
        STSP_UI__init_settings(&data);
        data.selection = &selection;
        data.dialog = nullptr;
        code = STSP_UI__init_sdata(&data);
        if (stsp_refused(code)) {
            // Nothing of the refused start stays, its command mark neither.
            STSP_UI__undo_run(&data);
        } else {
            // A start that was not refused may still return a code, such as the one for a loaded
            // feature. It is cleared so that it does not end up in the function's result.
            code = 0;
            GIT_init_context(&selection, &data);
            HELP_push_context(kHelpContext);
            help_pushed = true;
            // The state is entered only when there is a main menubar, and the flag records whether
            // that worked, so the clean-up leaves only a state that was entered.
            if (MB_ask_main_menubar() != nullptr) state_entered = smUIenterState(kCommandState) == 0;
            STSP_UI__create_dialog(&data, response);
        }
    } catch (const Norvik::Error::Exception& e) {
        // Each step on its own: an error while handling this one is held
        // and raised again after the clean-up below.
        steps.run([&] { report_exception(e); });
        // A separate step, so a failure while reporting the error cannot keep the run from being
        // undone.
        steps.run([&] { STSP_UI__undo_run(&data); });
        *response = MT_CANCEL_RESPONSE;
        code = e.askCode();
    } catch (...) {
        // Not the host's error: nothing is reported, but nothing stays behind.
        steps.hold(std::current_exception());
        steps.run([&] { STSP_UI__undo_run(&data); });
        *response = MT_CANCEL_RESPONSE;
    }
    // Always, every step: what the run changed in the sketcher, the menubar and the help.
    steps.run([&] { sketch.restore_matrix(); });
    for (int state : kLeftStates) steps.run([&] { smUIexitState(state); });
    steps.run([&] { sketch.restore_grid(); });
    if (help_pushed) steps.run([&] { HELP_pop_context(); });
    steps.run([&] { unlock_undo_button(); });
    if (state_entered) steps.run([&] { smUIexitState(kCommandState); });
    // Raised only after all clean-up steps have run, so the caller gets the error with the
    // sketcher, menubar and help already restored.
    if (steps.failed()) brevel::rethrow_as_host(steps.error(), "stsp_ui", __LINE__);
    return stsp_in_failure_band(code) ? code : 0;
}

// Fills the run's data and returns the loading result, or 0 when a new spline is created. The
// settings must already be in place, and the command mark set, before it runs.
int STSP_UI__init_sdata(STSP_UI_data_t* data) {
    ISP_reset_client(&data->point_client);
    if (APP_ask_current_application() == 1 || module().in_sketch) data->point_client.plane_mode = 2;
    data->point_client.flag = 1;
    // The manager needs a spline before the feature can be loaded into it, so creating,
    // initialising and loading must keep this order.
    data->manager = Norvik::STSP_managerFactory::create(data);
    data->manager->init_spline();
    int result = 0;
    if (data->mode == 1) {
        result = data->manager->load_frec(data->frec);
        if (result == STSP_LOADED_FEATURE) data->manager->update_ui_data(false);
    }
    // Asked only after loading, which can change which spline is current.
    data->current_spline = data->manager->get_current_spline();
    data->popup_handle = NULL_TAG;
    data->loaded = false;
    data->allow_dbclick = true;
    data->inheriting = false;
    set_marks(data, nullptr, 0);
    // The name field must have room for the text's 18 characters and its terminator.
    // STSP_UI__undo_last_spline_loading_action later recognises double-click marks by comparing
    // with this field.
    std::strcpy(data->dbclick_mark_name, kDoubleClickMark);
    data->drag_modifier = false;
    return result;
}

// Every step runs; the first host error among them is raised at the end.
void STSP_UI__clean_ui_data(STSP_UI_data_t* data) {
    brevel::stsp::CleanupSteps steps;
    if (data->manager != nullptr) {
        Norvik::STSP_manager* manager = data->manager;
        // The pointer is cleared before the object is deleted, so a second clean-up after a failed
        // deletion does not delete it again.
        data->manager = nullptr;
        steps.run([&] { OM_delete_object(manager); });
    }
    steps.run([&] { ISP_free_data(&data->point_client); });
    data->frec = nullptr;
    data->current_spline = NULL_TAG;
    data->popup_handle = NULL_TAG;
    free_marks(data);
    if (data->command_mark != 0)
        steps.run([&] { UNDO_QJ_restore_mark_importance(data->command_mark, kTitle, false); });
    // The snap toggles the user left are saved into the module's settings, which outlast the run.
    if (data->selection != nullptr)
        steps.run([&] { data->settings->snap_toggles = GIT_ask_snap_toggles_mask(data->selection); });
    // Needs both the sketch flag and a selection, since the data to clean is reached through the
    // selection.
    if (module().in_sketch && data->selection != nullptr)
        steps.run([&] { Norvik::SketchUI::CleanOnePPDataAndEmptySketch(GIT_ask_one_pp_data(data->selection)); });
    steps.finish();
}

void STSP_UI__set_session_mark(STSP_UI_data_t* data) {
    // An earlier command mark loses its raised importance before a new one takes its place.
    if (data->command_mark != 0) UNDO_QJ_restore_mark_importance(data->command_mark, kTitle, false);
    int mark = 0;
    const int status = JA_SESSION_set_undo_mark(data->mode == 1 ? 1 : 0, kTitle, &mark);
    if (status == 0 && mark != 0) {
        data->command_mark = mark;
        logical was_important = false;
        UNDO_QJ_set_mark_importance(mark, kTitle, &was_important);
        // Undo is locked at the start because no user event can be taken back yet;
        // STSP_UI__set_incremental_undo unlocks it with the first event's mark.
        lock_undo_button();
        return;
    }
    CMERR_print_error(status);
    // The run continues without a command mark. Zero is the sign by which STSP_UI__undo_run falls
    // back to the spline's own marks.
    data->command_mark = 0;
}

// Null means that the event gets no mark. Otherwise the event's own name wins over the gesture's:
// event 10018 gives "Change Position" whatever marked gesture is current, while an event without a
// row under gesture 16 gives "Drag Event". The text belongs to the tables or to the data and must
// not be freed.
const char* STSP_UI__mark_name(const STSP_UI_data_t* data, int event, int gesture) {
    if (event == STSP_EVENT_FINISH) return nullptr;
    if (contains(std::begin(kUnmarkedGestures), std::end(kUnmarkedGestures), gesture)) return nullptr;
    if (event == STSP_EVENT_DOUBLE_CLICK_UNDO) return data->dbclick_mark_name;
    if (const auto* row = find_row(event_names, [event](const EventName& r) { return r.event == event; }))
        return row->name;
    if (gesture == kDoubleClickGesture) return data->dbclick_mark_name;
    if (const auto* row = find_row(gesture_names, [gesture](const EventName& r) { return r.event == gesture; }))
        return row->name;
    return "Event";
}

void STSP_UI__set_incremental_undo(STSP_UI_data_t* data, int event) {
    // In this journal state neither new marks are made nor old ones folded.
    if (JAM_get_journal_state() == JournalState(true, false, false)) return;
    // Finishing deletes the marks back to the oldest one without undoing their work, so the
    // spline's events can no longer be undone one by one. With no marks there is nothing to fold.
    if (event == STSP_EVENT_FINISH) {
        if (data->mark_count > 0) {
            UNDO_QJ_delete_to_mark(data->marks[0], nullptr);
            free_marks(data);
            lock_undo_button();
        }
        return;
    }
    const char* name = STSP_UI__mark_name(data, event, current_gesture(data));
    if (name == nullptr) return;
    // Room is made before the host sets the mark. Were it the other way round, running out of
    // memory would leave a mark in the undo history that the list does not know.
    auto* grown = static_cast<int*>(SM_realloc(data->marks, sizeof(int) * static_cast<std::size_t>(data->mark_count + 1)));
    if (grown == nullptr) ERROR_raise("stsp_ui", __LINE__, ERROR_INTERNAL_CODE, "no memory for an undo mark");
    // Stored at once, because the old block may have moved. If no mark follows, the array is
    // merely one entry larger than the count, which does no harm.
    data->marks = grown;
    int status = 0;
    const int mark = UNDO_QJ_set_mark_extended(0, name, 2, nullptr, &status);
    if (mark == 0) return;  // no mark: nothing to keep
    data->marks[data->mark_count++] = mark;
    unlock_undo_button();
}

// Takes back the newest event. The count is not lowered here; that happens in
// STSP_UI__update_post_undo.
void STSP_UI__undo_and_delete_last(STSP_UI_data_t* data) {
    if (data->mark_count == 0) return;
    const int last = data->marks[data->mark_count - 1];
    UNDO_QJ_undo_to_mark(last, nullptr);
    UNDO_QJ_delete_to_mark(last, nullptr);
}

// Brings the command's data back in line after an undo: the list of marks first, then the
// settings, the dialog and the current spline, which the undo may have changed or removed.
void STSP_UI__update_post_undo(STSP_UI_data_t* data) {
    if (data->mark_count > 0) {
        --data->mark_count;
        // Dropping the last mark also frees the array, so an empty list always has a null pointer.
        if (data->mark_count == 0) free_marks(data);
    }
    if (data->manager != nullptr) data->manager->update_ui_data(false);
    if (data->dialog != nullptr) mtUpdateItemValues(data->dialog);
    data->current_spline = data->manager ? data->manager->get_current_spline() : NULL_TAG;
    if (data->mode != 1) {
        // With no spline left, the command is back at its beginning: double-clicking an existing
        // spline to load it is allowed again, and the edited list is refreshed.
        if (data->current_spline == NULL_TAG) {
            if (data->selection != nullptr) GIT_add_gesture_bits(data->selection, kDoubleClickBit);
            data->allow_dbclick = true;
            EDITED_LIST_refresh(0);
        }
        // Mode 2 stands for a spline loaded during the run. Once its last mark is undone, the
        // loading is undone too, and the command returns to creating.
        if (data->mode == 2 && data->mark_count == 0) {
            data->mode = 0;
            data->loaded = false;
        }
    }
    STSP_UI__update_dlg_items(data, 112);
    if (data->mark_count == 0) lock_undo_button();
}

void STSP_UI__undo_last_spline_loading_action(STSP_UI_data_t* data) {
    // Acts only when the two newest marks both bear the double-click name; with fewer than two
    // marks or another name nothing happens.
    if (data->mark_count < 2) return;
    const char* last = nullptr;
    const char* before = nullptr;
    UNDO_QJ_ask_mark_name(data->marks[data->mark_count - 1], &last);
    UNDO_QJ_ask_mark_name(data->marks[data->mark_count - 2], &before);
    if (last == nullptr || before == nullptr || std::strcmp(last, data->dbclick_mark_name) != 0 ||
        std::strcmp(before, data->dbclick_mark_name) != 0)
        return;
    STSP_UI__undo_and_delete_last(data);
    STSP_UI__undo_and_delete_last(data);
    STSP_UI__set_incremental_undo(data, STSP_EVENT_DOUBLE_CLICK_UNDO);
}

// Runs after an event has been handled and carries its result over to the dialog, the settings and
// the mode. The current spline is read again first, since the event may have created or replaced
// it.
void STSP_UI__update_client_data_after_event(STSP_UI_data_t* data, int event, int result) {
    data->current_spline = data->manager ? data->manager->get_current_spline() : NULL_TAG;
    if (data->current_spline != NULL_TAG && data->dialog != nullptr) {
        mtChangeNavButtonSensitivity(data->dialog, 0, true);
        mtChangeNavButtonSensitivity(data->dialog, 1, true);
    }
    STSP_UI_settings& s = *data->settings;
    const bool by_poles = s.method == STSP_UI_TYPE_BY_POLES;
    // For a single-segment spline by poles, adding or removing a pole can change the degree, so
    // the setting is read back from the spline to keep the dialog right.
    if ((event == 0 || event == 31 || event == 10000 || event == 10002) && by_poles && s.single_segment &&
        data->manager != nullptr) {
        s.degree = data->manager->get_current_spline_degree();
        if (data->dialog != nullptr) mtUpdateItemValues(data->dialog);
    }
    if (result == STSP_LOADED_NON_ASSOCIATIVE || result == STSP_LOADED_FEATURE) {
        data->manager->update_ui_data(false);
        data->loaded = true;
        STSP_UI__update_dlg_items(data, result);
        if (result == STSP_LOADED_NON_ASSOCIATIVE) {
            s.associative = 0;
            // A non-associative spline has no feature behind it, so the record is cleared; a
            // loaded feature has its record looked up from the current spline.
            data->frec = nullptr;
        } else {
            s.associative = 1;
            data->frec = frec_by_eid(data->current_spline);
        }
        data->mode = 2;
        if (data->dialog != nullptr) mtUpdateItemValues(data->dialog);
    }
    constexpr int kPlacingEvents[] = {0, 1, 16, 21, 30, 31, 32, 34, 10000};
    // Once a position has been placed, double-click loading ends, as it would replace the spline
    // being built. A gesture that was only cached has placed nothing yet and does not count.
    if (contains(std::begin(kPlacingEvents), std::end(kPlacingEvents), event) && result != STSP_GESTURE_CACHED) {
        if (data->manager != nullptr) data->manager->remove_dbclick();
        data->allow_dbclick = false;
        mtStatusArea(s.method == 0 ? "Add, insert or drag points, MB3 popup menu over points for more options."
                                   : "Add, insert or drag poles, MB3 popup menu over poles for more options.");
    }
}

int STSP_UI__delete_constraint(STSP_UI_data_t* data, int event, tag_t handle, void* client) {
    // The delete events must be numbered consecutively for this range test. An event outside the
    // range is ignored and returns 0.
    if (event < STSP_EVENT_DELETE_SELECTED || event > STSP_EVENT_DELETE_G3) return 0;
    const int result = data->manager->manage_event(event, handle, client);
    // After a failure the client data is left as it was, so the dialog does not take on a state
    // the spline never reached.
    if (stsp_in_failure_band(result)) return result;
    STSP_UI__update_client_data_after_event(data, event, result);
    return result;
}

int STSP_UI__init_drag_data(STSP_UI_drag_data_t* drag) {
    *drag = STSP_UI_drag_data_t{};
    return 0;
}

double STSP_UI__ask_micro_positioning_factor(const STSP_UI_data_t* data) {
    const STSP_UI_settings& s = *data->settings;
    // Fine positioning applies when the setting is on or the drag modifier is held: a rate of 50
    // gives 0.5, and otherwise the factor is 1. The data's settings pointer must be set before
    // this is asked.
    return s.micro_enable || data->drag_modifier ? s.micro_rate * 0.01 : 1.0;
}
