// The Enlarge dialog: the designer picks a face (or edits a known one) and
// changes the four limits of the enlarged face, U-Min, U-Max, V-Min and
// V-Max in percent, with texts and sliders while an animated preview follows
// every change. Linear limits run 0 to 100 on their sliders; Natural limits
// -100 to 100, the slider standing at half the value plus 50.
// The callers' declaration (feature_editing/enlarge_drag_loop.h) is weak; the
// definition here is not, so it does not include it: the same signature.
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

// Runs the Enlarge dialog from entry to result. One EnlargeDialog record on the entry function's
// stack is bound to the items by address and handed to the callbacks, so it must outlive the
// dialog loop. The entry function fills it and builds the items; with a known face the drag starts
// at once, otherwise a pick is noted by face_picked and then taken by face_taken. Each accepted
// change writes position, value, text and expression together, and update then passes the four
// values to the client and refreshes the preview. When the loop ends, the drag guards are
// released, the limits go back to the caller and the texts are checked again.
extern "C" int ENLARGE_DRAG_event_loop(BS_DRAG_animate_s* animate, double* limits, char** texts, int mode, int* out,
                                       Norvik::FEATURE_RECORD* feature);

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "handles/bs_drag_frame.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/exp_ui.h"

namespace {

using namespace brevel::bsdrag;
using brevel::LaterGuard;

// The caller's four text buffers are written with this size and bound to the text items with it,
// so each must hold at least 1024 bytes.
constexpr int kTextSize = 1024;
constexpr int kModeNew = 0, kModeKnownFace = 1, kModePickToEdit = 2;
constexpr int kEndOfNew = -5;
// Equal to the item number of RESELECT. That button gets no callback in build_items; its press
// reaches the entry function as the dialog's result.
constexpr int kReselectResult = 17;
constexpr double kFirstBuild = -1.000001, kNaturalBuild = 1.000001;
// The sum of the two opposing Natural limits may not go below -99. With All both get the same
// typed value, so each may go down to half of that, -49.5.
constexpr double kNaturalFloor = -99, kAllFloor = -49.5;
constexpr const char* kPickCue = "Select face to enlarge";
constexpr const char* kDragCue = "Use sliders to change face boundaries";
constexpr const char* kInvalid = "Invalid Expression";
constexpr const char* kLinearRange = "The value entered is outside the allowed range: [0 to 100]";
constexpr const char* kNaturalRange = "The value entered is outside the allowed range: [-99 to +100]";
constexpr const char* kOpposingEdge[] = {"The value entered is outside the valid range",
                                         "based on the value of the opposing edge.",
                                         "A minimum range of 1% must be maintained."};
constexpr int kFaceFilter[1][3] = {{70, 2, 19}};
constexpr int kPickGestures = 132;

enum Item {
    TYPE = 0, SEPARATOR1 = 1, ALL = 2, FIRST_LIMIT = 3, SEPARATOR2 = 15, RESET = 16, RESELECT = 17,
    EDIT_COPY = 18, END_ENTRY = 19, OPENED = 20, NAVIGATION = 21, FACE = 22, ITEM_COUNT = 23
};
// Each limit takes three consecutive items: label, text, slider. Limit 1 (U-Max) has text item 3 +
// 1 + 3 = 7 and slider item 8.
constexpr int text_item(int limit) { return FIRST_LIMIT + 1 + 3 * limit; }
constexpr int slider_item(int limit) { return FIRST_LIMIT + 2 + 3 * limit; }
// Integer division maps all three items of a row to the same limit: 6, 7 and 8 give 3 / 3, 4 / 3
// and 5 / 3, which are all 1. The result has a meaning only for items 3 to 14.
constexpr int limit_of_item(int item) { return (item - FIRST_LIMIT) / 3; }

constexpr const char* kTypes[] = {"Linear", "Natural"};
constexpr const char* kLimitNames[] = {"U-Min", "U-Max", "V-Min", "V-Max"};
// The limit a single-edge code leaves: U-Max 1, U-Min 2, V-Max 4, V-Min 5.
int limit_of_single_edge(int code) {
    switch (code) {
        case 1: return 1;
        case 2: return 0;
        case 4: return 3;
        case 5: return 2;
        // Other codes, 3 and 6 among them, name no single limit. Callers test for a result below
        // 0, so they treat these as having no single open edge.
        default: return -1;
    }
}

// The same limit in two scales: value is what the client and the caller get, position is where the
// slider stands from 0 to 100. Whoever changes one must change the other through value_of or
// position_of, and keep the text and the expression in step.
struct Limit {
    double value = 0;
    double position = 0;
    double accepted = 0;  // the last position the guard let through
    double initial = 0;   // for Reset
    double shown = 0;     // what the slider item writes (its position before the callback decides)
    std::string saved;    // the text at entry, for Reset
    tag_t exp = NULL_TAG;
    bool invalid = false;
};

// The preview of the enlarged face: an animation object for the dialog.
class PreviewObject {
public:
    // May leave object as NULL_TAG without throwing when creation fails, so users of the preview
    // test the tag first.
    PreviewObject(tag_t face, SURF* surface);
    PreviewObject(const PreviewObject&) = delete;
    PreviewObject& operator=(const PreviewObject&) = delete;
    // Ending may throw because it deletes the object through the host, hence noexcept(false); a
    // plain destructor would terminate the program instead.
    ~PreviewObject() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (object != NULL_TAG) ANIM_OBJ_delete(object);
        });
    }
    tag_t object = NULL_TAG;

private:
    brevel::GuardEnd end_;
};

PreviewObject::PreviewObject(tag_t face, SURF* surface) {
    // The object is created on the prototype when the face is an occurrence, while colour, shading
    // and analysis display are still read from the face as picked.
    const tag_t shown = OCC_is_occurrence(face) ? OCC_ask_prototype_of_occ(face) : face;
    object = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, shown, shown, shown, surface);
    if (object == NULL_TAG) return;
    try {
        // The test is (asleep or direction not 0) ? 1 : -1. A sleeping face takes 1 at once and is
        // never asked for its normal direction.
        const int sense = RM_ask_sleep_state(face) || QX_face_ask_normdir(face) != 0 ? 1 : -1;
        ANIM_OBJ_set_display(object, ES_read_face_color(face), ES_read_shaded(face), ES_read_srfanl(face), sense, 2);
        ANIM_OBJ_update_geometry(object, nullptr, surface);
        DISP_OBJ_make_display_current();
    } catch (...) {
        // A constructor that throws runs no destructor: the object goes here.
        end_.cancel();
        // A second failure during the clean-up is only logged, so that the first exception, the
        // real cause, is the one rethrown.
        try {
            ANIM_OBJ_delete(object);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
}

// Surface-analysis display of a picked face for the drag, off again after.
class AnalysisOn {
public:
    explicit AnalysisOn(tag_t face) : face_(face) { ES_write_srfanl(face_, true); }
    AnalysisOn(const AnalysisOn&) = delete;
    AnalysisOn& operator=(const AnalysisOn&) = delete;
    ~AnalysisOn() noexcept(false) { end(); }
    // Writes false, not the former setting. The guard may therefore be created only for a face
    // whose analysis display was off, which start_drag checks through analysis_was_on.
    void end() { end_.run([this] { ES_write_srfanl(face_, false); }); }

private:
    tag_t face_;
    brevel::GuardEnd end_;
};

// What the drag of a face holds while it runs, ended in reverse order.
struct FaceDrag {
    LaterGuard<brevel::HiddenEntity> hidden;
    LaterGuard<AnalysisOn> analysis;
    LaterGuard<PreviewObject> preview;
    LaterGuard<brevel::MenubarButtonsUnavailable> menubar;
};

// Items keep pointers to natural, all, edit_copy, navigation, selection and limit[].shown, and
// callbacks get the record itself, so it must not be copied or moved once build_items has run.
struct EnlargeDialog {
    BS_DRAG_animate_s* animate = nullptr;
    int mode = kModeNew;
    Norvik::FEATURE_RECORD* feature = nullptr;
    char** texts = nullptr;
    int natural = 1, natural_at_start = 1;
    int all = 0;
    int edit_copy = 0;
    int reselect_allowed = 0;
    Limit limit[4];
    int last_edited = -1;
    tag_t face = NULL_TAG;
    // True while a pick may still be taken. It starts true in the pick modes, face_taken clears
    // it, and a failed build or a deselected face sets it again.
    bool face_pending = false;
    bool analysis_was_on = false;
    int navigation[4] = {1, 1, 1, 1};
    int u_locked = 0, v_locked = 0, single_edge = 0;
    QJUI_selection_s selection{};
    FaceDrag drag;
    // Set as the last step of start_drag. It blocks further picks, and the entry function writes
    // the limits back only when it is set.
    bool in_use = false;

    BS_DRAG_client_s* client() const { return animate->client; }
    bool locked(int i) const { return i < 2 ? u_locked != 0 : v_locked != 0; }
    // Linear type with exactly one open edge: the other three limits stay closed, and All has
    // nothing to spread to.
    bool linear_single_edge() const { return natural == 0 && limit_of_single_edge(single_edge) >= 0; }
};

// In Natural, -100 maps to 0, 0 to 50 and 100 to 100. Both functions depend on d.natural, so a
// change of type must set that word before converting anything.
double position_of(const EnlargeDialog& d, double value) { return d.natural ? value * 0.5 + 50 : value; }
double value_of(const EnlargeDialog& d, double position) { return d.natural ? (position - 50) * 2 : position; }

void show_message(const char* const* lines, int count) { mtMessage(MT_MESSAGE_ERROR, lines, count); }

void show_text(DLG_cb_data_s* dialog, int item, const char* text) {
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.text = text;
    mtSetItemValue(dialog, item, &value);
}

// Writes into the caller's own buffer, which is also the word bound to the text item; show_limit
// must follow for an open dialog to display it.
void format_limit(EnlargeDialog& d, int i) { EXP_format_value(d.limit[i].value, d.texts[i]); }

void show_limit(EnlargeDialog& d, DLG_cb_data_s* dialog, int i) {
    if (dialog == nullptr) return;
    show_scale(dialog, slider_item(i), d.limit[i].position);
    show_text(dialog, text_item(i), d.texts[i]);
}

// Step 8: which rows the designer may change.
void set_sensitivities(EnlargeDialog& d, MT_item_s* items, DLG_cb_data_s* dialog) {
    set_sensitive(items, dialog, ALL, true);
    const int only = d.linear_single_edge() ? limit_of_single_edge(d.single_edge) : -1;
    for (int i = 0; i < 4; ++i) {
        const bool open = !d.locked(i) && (only < 0 || i == only);
        set_sensitive(items, dialog, text_item(i), open);
        set_sensitive(items, dialog, slider_item(i), open);
    }
    // With both directions locked no limit can change, so navigation buttons 0 and 1 go off as
    // well. Callers that switch them on must do so before this call if the lock is to win.
    if (d.u_locked && d.v_locked && dialog != nullptr) {
        mtChangeNavButtonSensitivity(dialog, 0, false);
        mtChangeNavButtonSensitivity(dialog, 1, false);
    }
}

// The build callback; false when the surface cannot be built (first build
// after a pick only).
bool build(EnlargeDialog& d, double third) {
    // The third value carries a code in and an answer out. If the callback leaves -1.000001 there,
    // truncation gives -1 and the first build counts as failed; success needs a value that
    // truncates to 0. Other codes skip the answer and return true.
    double values[4] = {0, 0, third, 0};
    d.animate->start(d.animate, false, values);
    return third != kFirstBuild || static_cast<int>(values[2]) == 0;
}

double build_code(int natural) { return natural ? kNaturalBuild : 0; }

// The update callback with the four values; the preview follows when the
// client leaves the event word 0.
void update(EnlargeDialog& d, int event) {
    // The client gets a copy of the four values, so nothing the callback writes into this array
    // reaches the dialog's limits. The event word is different: it is read again after the call.
    double values[4] = {d.limit[0].value, d.limit[1].value, d.limit[2].value, d.limit[3].value};
    int word = event;
    d.client()->start_pending = false;
    d.animate->update(values, d.client(), live_surface(d.animate), &word);
    if (word != 0 || !d.drag.preview || d.drag.preview->object == NULL_TAG) return;
    ANIM_OBJ_update_geometry(d.drag.preview->object, nullptr, d.animate->surface->surface);
    DISP_OBJ_make_display_current();
}

void read_drag_data(EnlargeDialog& d) {
    d.u_locked = d.client()->client_int1;
    d.v_locked = d.client()->client_int2;
    d.single_edge = d.client()->client_reserved1[0];
}

// Step 6: the face is in use.
void start_drag(EnlargeDialog& d) {
    BS_DRAG_client_s* client = d.client();
    client->start_pending = true;
    client->modified = true;
    d.natural = client->second_option != 0 ? 1 : 0;
    if (!RM_ask_sleep_state(d.face)) {
        // The call gets the address of a copy, so d.face keeps its tag whatever is written there.
        // The face is hidden only when it is awake and usable comes back as 1.
        tag_t face = d.face, base = NULL_TAG;
        int usable = 0;
        es7034(&face, &base, &usable);
        if (usable == 1) d.drag.hidden.emplace(d.face);
    }
    if (d.mode != kModeKnownFace && !d.analysis_was_on) d.drag.analysis.emplace(d.face);
    d.drag.preview.emplace(d.face, d.animate->surface->surface);
    d.drag.menubar.emplace(kSevenButtons);
    // The preview must exist by now: update refreshes only a preview that is there, and this call
    // gives it its first values.
    update(d, 1);
    d.in_use = true;
}

// Step 9: a slider of direction `i` moving down by x keeps the direction's
// range at 1% at least.
bool guard_passes(const EnlargeDialog& d, int i, double x) {
    if (!d.natural || x >= 0) return true;
    const int first = i < 2 ? 0 : 2;
    const double sum = d.limit[first].value + d.limit[first + 1].value + (d.all ? 4 : 2) * x;
    return sum >= kNaturalFloor;
}

// ---- the item callbacks --------------------------------------------------------------

EnlargeDialog& dialog_of(void* data) { return *static_cast<EnlargeDialog*>(data); }

// Called last by the callbacks that change something. A refused entry switches navigation buttons
// 0 and 1 off, and the next accepted event switches them on again.
void after_event(DLG_cb_data_s* dialog, bool refused) {
    mtChangeNavButtonSensitivity(dialog, 0, !refused);
    mtChangeNavButtonSensitivity(dialog, 1, !refused);
}

// The two types use different scales, so old positions are not carried over: every limit goes back
// to value 0, which is position 50 in Natural and 0 in Linear. The surface is rebuilt for the new
// type before update applies the values.
int type_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    EnlargeDialog& d = dialog_of(data);
    d.natural = value->integer != 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        d.limit[i].position = d.limit[i].accepted = d.natural ? 50 : 0;
        d.limit[i].value = 0;
        format_limit(d, i);
        EXP_UI_edit_exp(CONTEXT_ask_work_part(), d.limit[i].exp, d.texts[i]);
    }
    set_sensitivities(d, nullptr, dialog);
    for (int i = 0; i < 4; ++i) show_limit(d, dialog, i);
    build(d, build_code(d.natural));
    update(d, 0);
    after_event(dialog, false);
    return 0;
}

int option_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    after_event(dialog, false);  // All and Edit a Copy are kept in their bound words
    return 0;
}

int slider_moved(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    EnlargeDialog& d = dialog_of(data);
    const int i = limit_of_item(value->item_index);
    // The distance moved is measured from the stored position. This works because the item is
    // bound to shown, not to position, so the old position is still here when the callback runs.
    const double x = value->real - d.limit[i].position;
    if (!guard_passes(d, i, x)) {
        // The refused slider jumps back to the last accepted position. Value, text and expression
        // were not touched yet, so they still agree with it.
        show_scale(dialog, slider_item(i), d.limit[i].accepted);
        d.limit[i].position = d.limit[i].accepted;
        after_event(dialog, true);
        return 0;
    }
    auto move = [&](int j, double position) {
        d.limit[j].position = d.limit[j].accepted = position;
        d.limit[j].value = value_of(d, position);
        format_limit(d, j);
        EXP_UI_edit_exp(CONTEXT_ask_work_part(), d.limit[j].exp, d.texts[j]);
        show_limit(d, dialog, j);
    };
    move(i, value->real);
    d.last_edited = i;
    if (d.all && (d.natural || limit_of_single_edge(d.single_edge) < 0))
        for (int j = 0; j < 4; ++j) {
            if (j == i || d.locked(j)) continue;
            // All moves the other limits by the same distance instead of setting them equal, and
            // stops them at the ends of the scale: a slider at 95 moved by +10 goes to 100. A
            // limit that fails the guard keeps its place while the others move.
            const double to = std::clamp(d.limit[j].position + x, 0.0, 100.0);
            if (guard_passes(d, j, to - d.limit[j].position)) move(j, to);
        }
    update(d, value->item_index);
    after_event(dialog, false);
    return 0;
}

// A typed limit; an empty answer accepts it, else the lines to show.
struct Refusal {
    const char* const* lines = nullptr;
    int count = 0;
    explicit operator bool() const { return count > 0; }
};

// The expression takes the new text before the range is checked, because its value is only known
// then. After a range refusal the expression therefore holds the refused text until a later call
// writes another one.
Refusal check_text(EnlargeDialog& d, int i, const char* text, double* value) {
    static const char* const invalid[] = {kInvalid};
    static const char* const linear[] = {kLinearRange};
    static const char* const natural[] = {kNaturalRange};
    if (text == nullptr || std::strchr(text, '=') != nullptr) return {invalid, 1};
    if (EXP_UI_edit_exp(CONTEXT_ask_work_part(), d.limit[i].exp, text) != 0) return {invalid, 1};
    EXP_ask_value_of_exp(d.limit[i].exp, value);
    if (!d.natural && *value < 0) return {linear, 1};
    if (d.natural && *value < kNaturalFloor) return {natural, 1};
    return {};
}

int text_entered(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    EnlargeDialog& d = dialog_of(data);
    const int i = limit_of_item(value->item_index);
    const bool was_refused = d.limit[i].invalid;
    // The flag is read first and then cleared for all four limits, so a refusal is remembered only
    // until the next text event.
    for (Limit& l : d.limit) l.invalid = false;
    // Leaving a refused field puts back what its slider shows, quietly.
    const bool quiet = was_refused && value->reason == MT_REASON_FIELD_LEFT;
    // A copy is needed: the text may come from d.texts[i] itself, which is written again below,
    // and snprintf must not read from the buffer it writes.
    std::string text = value->text != nullptr ? value->text : d.texts[i];
    if (quiet) {
        d.limit[i].value = value_of(d, d.limit[i].position);
        format_limit(d, i);
        show_text(dialog, text_item(i), d.texts[i]);
        // The restored text goes through check_text like a typed one. That also puts the
        // expression back in step, since it still holds the refused text.
        text = d.texts[i];
    }
    double entered = 0;
    Refusal refusal = check_text(d, i, text.c_str(), &entered);
    double position = 0;
    if (!refusal) {
        position = position_of(d, std::min(entered, 100.0));
        // With Natural and All both edges of a direction take this one value, so it is tested
        // alone: -49.5 twice is just -99, while -50 twice would be -100. Otherwise only this edge
        // moves and the guard adds the opposing limit.
        const bool fits = d.natural && d.all ? entered >= kAllFloor : guard_passes(d, i, position - d.limit[i].position);
        if (!fits) refusal = {kOpposingEdge, 3};
    }
    if (refusal) {
        if (!quiet) {
            show_message(refusal.lines, refusal.count);
            d.limit[i].invalid = true;
        }
        after_event(dialog, !quiet);
        return 0;
    }
    std::snprintf(d.texts[i], kTextSize, "%s", text.c_str());
    d.limit[i].value = entered;
    d.limit[i].position = d.limit[i].accepted = position;
    d.last_edited = i;
    show_scale(dialog, slider_item(i), position);
    // Unlike the sliders, a typed entry gives every unlocked limit the same text, value and
    // position, not the same distance.
    if (d.all && !d.linear_single_edge())
        for (int j = 0; j < 4; ++j) {
            if (j == i || d.locked(j)) continue;
            std::snprintf(d.texts[j], kTextSize, "%s", text.c_str());
            EXP_UI_edit_exp(CONTEXT_ask_work_part(), d.limit[j].exp, d.texts[j]);
            d.limit[j].value = entered;
            d.limit[j].position = d.limit[j].accepted = position;
            show_limit(d, dialog, j);
        }
    update(d, value->item_index);
    after_event(dialog, false);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    EnlargeDialog& d = dialog_of(data);
    // Type and All go back first, because build_code, value_of and the row sensitivities below all
    // depend on them.
    d.natural = d.natural_at_start;
    d.all = 0;
    build(d, build_code(d.natural));
    for (int i = 0; i < 4; ++i) {
        Limit& l = d.limit[i];
        std::snprintf(d.texts[i], kTextSize, "%s", l.saved.c_str());
        EXP_UI_edit_exp(CONTEXT_ask_work_part(), l.exp, d.texts[i]);
        l.position = l.accepted = l.initial;
        // The value is derived from the starting position, while the text is the saved one, so an
        // expression typed by the caller comes back as it was written.
        l.value = value_of(d, l.position);
        l.invalid = false;
    }
    copy_loaded_surface(d.animate, false);  // also restores the range words
    show_choice(dialog, TYPE, d.natural);
    show_choice(dialog, ALL, 0);
    for (int i = 0; i < 4; ++i) show_limit(d, dialog, i);
    set_sensitivities(d, nullptr, dialog);
    update(d, RESET);
    after_event(dialog, false);
    return 0;
}

// Used only in the new mode, where END_ENTRY is an apply entry. The entry function then treats
// this result like OK and checks the texts.
int end_of_new(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kEndOfNew);
    return 0;
}

// Cancel ends the dialog as always: the entry has nothing to add.
int cancel_accepted(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

int dialog_opened(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    if (dialog_of(data).mode != kModeNew) mtChangeItemVisibility(dialog, EDIT_COPY, false);
    return 0;
}

// Which rows stay insensitive until a face is picked.
constexpr int kWaitingForFace[] = {TYPE, ALL, 4, 5, 7, 8, 10, 11, 13, 14, RESET, EDIT_COPY, RESELECT};

// Completes a pick: decides on Edit a Copy, tries the first build and, if that works, starts the
// drag and opens the rows. On failure the dialog stays open and waits for another face.
void face_taken(EnlargeDialog& d, DLG_cb_data_s* dialog) {
    d.face_pending = false;
    // Edit a Copy stays free only for a body of one B-surface face with a parameter range.
    const tag_t body = ES_solid_ask_parent_body(d.face);
    int count = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &count, &faces);
    bool copy_free = false;
    if (count == 1) {
        int type = 0;
        double u[2], v[2];
        logical rectangular = false;
        // The tests run in this order so that the kernel is asked for the range only when the type
        // was read and is a B-surface. Any failed call counts as not free, and Edit a Copy is then
        // forced on.
        copy_free = QX_face_ask_type(faces[0], &type) == 0 && type == JQ_SURF_BSURF &&
                    KI_enfapr(ES_solid_ask_keldon_tag(faces[0]), u, v, &rectangular) == 0;
    }
    SM_free(faces);
    if (!copy_free) {
        d.edit_copy = 1;
        show_choice(dialog, EDIT_COPY, 1);
    }
    mtChangeItemSensitivity(dialog, EDIT_COPY, copy_free);
    if (!build(d, kFirstBuild)) {
        const char* line = "Unable to build surface";
        mtMessage(MT_MESSAGE_INFORMATION, &line, 1);
        DSS_HILT_unhighlight_object(d.face);
        // Both words must be set back, since face_selection_changed takes a face only while one is
        // pending.
        d.face = NULL_TAG;
        d.face_pending = true;
        mtPromptArea(kPickCue);
        return;
    }
    mtPromptArea(kDragCue);
    start_drag(d);
    for (int item : {TYPE, RESET}) mtChangeItemSensitivity(dialog, item, true);
    if (d.mode != kModeKnownFace) mtChangeItemSensitivity(dialog, RESELECT, true);
    // Switched on before set_sensitivities, which switches them off again when both directions are
    // locked. read_drag_data stands between because the build may have changed the locks and the
    // edge code.
    mtChangeNavButtonSensitivity(dialog, 0, true);
    mtChangeNavButtonSensitivity(dialog, 1, true);
    read_drag_data(d);
    set_sensitivities(d, nullptr, dialog);
    if ((d.u_locked && d.v_locked) || (!d.natural && (d.single_edge == 3 || d.single_edge == 6))) {
        const char* line = "Unable to change range of a closed surface";
        mtMessage(MT_MESSAGE_INFORMATION, &line, 1);
    }
}

// The pick filter of the face item: faces only.
int faces_only(tag_t object, QJUI_selection_s*, void*) { return ES_solid_is_a_face(object) ? 1 : 0; }

// Step 5: the selection callback of the face item.
int face_picked(QJUI_selection_s*, tag_t object, logical selected, void* data) {
    EnlargeDialog& d = dialog_of(data);
    if (!selected) {
        if (object == d.face && !d.in_use) {
            d.face = NULL_TAG;
            d.face_pending = true;
        }
        return 0;
    }
    if (d.in_use) return 0;  // selection stopped once a face is in use
    if (d.face != NULL_TAG) DSS_HILT_unhighlight_object(d.face);
    d.face = object;
    // Read now, before start_drag switches the analysis display on; later the former state could
    // no longer be told.
    d.analysis_was_on = ES_read_srfanl(object);
    mtClearPromptArea();
    // The build callback is not passed the face, so the client record carries it and has to be set
    // before face_taken builds.
    d.client()->edited = object;
    return 0;
}

// The face item's answer to a pick: a face just picked is taken.
int face_selection_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    EnlargeDialog& d = dialog_of(data);
    if (value->integer == 1 && d.face_pending && d.face != NULL_TAG && !d.in_use) face_taken(d, dialog);
    return 0;
}

// ---- the dialog's items, as data -----------------------------------------------------

enum class Bound { none, natural, all, text, slider, edit_copy, selection, navigation };
struct ItemRow {
    int item;
    int kind;
    const char* label;
    Bound bound;
};
constexpr ItemRow kItems[] = {
    {TYPE, MT_BITMAP_CHOICE_ITEM, "Type", Bound::natural},
    {SEPARATOR1, MT_SEPARATOR_ITEM, nullptr, Bound::none},
    {ALL, MT_TOGGLE_ITEM, "All", Bound::all},
    {3, MT_LABEL_ITEM, "U-Min", Bound::none}, {4, MT_TEXT_ITEM, "", Bound::text}, {5, MT_SCALE_ITEM, "", Bound::slider},
    {6, MT_LABEL_ITEM, "U-Max", Bound::none}, {7, MT_TEXT_ITEM, "", Bound::text}, {8, MT_SCALE_ITEM, "", Bound::slider},
    {9, MT_LABEL_ITEM, "V-Min", Bound::none}, {10, MT_TEXT_ITEM, "", Bound::text}, {11, MT_SCALE_ITEM, "", Bound::slider},
    {12, MT_LABEL_ITEM, "V-Max", Bound::none}, {13, MT_TEXT_ITEM, "", Bound::text}, {14, MT_SCALE_ITEM, "", Bound::slider},
    {SEPARATOR2, MT_SEPARATOR_ITEM, nullptr, Bound::none},
    {RESET, MT_BUTTON_ITEM, "Reset", Bound::none},
    {RESELECT, MT_BUTTON_ITEM, "Reselect Face", Bound::none},
    {EDIT_COPY, MT_TOGGLE_ITEM, "Edit a Copy", Bound::edit_copy},
    {END_ENTRY, MT_APPLY_CB_ITEM, nullptr, Bound::none},  // the Cancel entry outside mode 0
    {OPENED, MT_OPEN_CB_ITEM, nullptr, Bound::none},
    {NAVIGATION, MT_NAV_BUTTONS_ITEM, nullptr, Bound::navigation},
    {FACE, MT_SELECTION_ITEM, "", Bound::selection},
};
// Checks the number of rows only. build_items places each row by its item number, so a number used
// twice would leave another item uninitialised and still compile.
static_assert(sizeof(kItems) / sizeof(kItems[0]) == ITEM_COUNT, "one row per item");

void build_items(EnlargeDialog& d, MT_item_s* items) {
    for (const ItemRow& row : kItems) {
        MT_item_s& item = items[row.item];
        MT_initialize_item(&item);
        item.kind = row.kind;
        item.label = row.label;
        // Meaningful only for the text and slider rows, the two cases below that use it.
        const int i = limit_of_item(row.item);
        switch (row.bound) {
            case Bound::natural:
                item.value = &d.natural;
                item.choice_count = 2;
                item.choices = kTypes;
                break;
            case Bound::all: item.value = &d.all; break;
            case Bound::edit_copy: item.value = &d.edit_copy; break;
            case Bound::text:
                item.value = d.texts[i];
                item.text_size = kTextSize;
                item.label = kLimitNames[i];
                break;
            case Bound::slider:
                // The slider gets its own word, so a drag overwrites shown and leaves position for
                // slider_moved to compare with.
                d.limit[i].shown = d.limit[i].position;
                item.value = &d.limit[i].shown;
                item.scale = percent_scale(2);
                item.label = kLimitNames[i];
                break;
            case Bound::selection: item.value = &d.selection; break;
            case Bound::navigation: item.value = d.navigation; break;
            case Bound::none: break;
        }
    }
    items[END_ENTRY].kind = d.mode == kModeNew ? MT_APPLY_CB_ITEM : MT_CANCEL_CB_ITEM;
    items[END_ENTRY].callback = d.mode == kModeNew ? end_of_new : cancel_accepted;
    items[OPENED].callback = dialog_opened;
    for (int item : {END_ENTRY, OPENED}) items[item].client_data = &d;

    add_callback(items[TYPE], MT_REASON_VALUE_CHANGED, type_changed, &d);
    add_callback(items[ALL], MT_REASON_VALUE_CHANGED, option_changed, &d);
    add_callback(items[EDIT_COPY], MT_REASON_VALUE_CHANGED, option_changed, &d);
    for (int i = 0; i < 4; ++i) {
        add_callback(items[text_item(i)], MT_REASON_ACTIVATE, text_entered, &d);
        add_callback(items[text_item(i)], MT_REASON_FIELD_LEFT, text_entered, &d);
        add_callback(items[slider_item(i)], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[slider_item(i)], MT_REASON_DRAGGED, slider_moved, &d);
    }
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    add_callback(items[FACE], MT_REASON_SELECTION_CHANGED, face_selection_changed, &d);

    SEL_set_defaults(&d.selection, d.mode == kModeKnownFace ? 0 : kPickGestures, 0, faces_only, face_picked, &d);
    SEL_enable_filter_triples(&d.selection, 1, kFaceFilter);
}

// ---- entry and end -------------------------------------------------------------------

// Step 2: where each slider starts.
void initial_positions(EnlargeDialog& d) {
    const int only = d.natural ? -1 : limit_of_single_edge(d.single_edge);
    for (int i = 0; i < 4; ++i) {
        Limit& l = d.limit[i];
        // In Linear with one open edge the other three limits start at 0, whatever the caller
        // passed.
        if (only >= 0 && i != only) l.value = 0;
        l.position = position_of(d, l.value);
        if (l.position > 100 || l.position < 0) {
            // An out-of-range start is pulled onto the scale, and the value and text follow. A
            // Natural 120 gives position 110, which becomes 100 and value 100. The new text is
            // also saved, so Reset returns to the corrected one.
            l.position = std::clamp(l.position, 0.0, 100.0);
            l.value = value_of(d, l.position);
            format_limit(d, i);
            l.saved = d.texts[i];
        }
        l.initial = l.accepted = l.position;
    }
}

// Step 12: every text once more after OK; the first failure leaves the dialog with Back.
bool texts_valid(EnlargeDialog& d) {
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        if (Refusal refusal = check_text(d, i, d.texts[i], &value)) {
            show_message(refusal.lines, refusal.count);
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int ENLARGE_DRAG_event_loop(BS_DRAG_animate_s* animate, double* limits, char** texts, int mode, int* out,
                                       Norvik::FEATURE_RECORD* feature) {
    if (animate == nullptr || animate->client == nullptr || animate->surface == nullptr || limits == nullptr ||
        texts == nullptr || out == nullptr) {
        ERROR_internal("enlarge_drag_loop", __LINE__, "no drag record, limits, texts or flags");
        return MT_CANCEL_RESPONSE;
    }
    brevel::HelpContext help("DSN_enlarge");
    EnlargeDialog d;
    d.animate = animate;
    d.mode = mode;
    d.texts = texts;
    begin_client(animate->client);
    read_drag_data(d);
    d.natural = d.natural_at_start = animate->client->second_option != 0 ? 1 : 0;
    if (mode == kModeNew) {
        // The second flag has two roles: in the new mode it returns Edit a Copy, in the others it
        // comes in and says whether Reselect Face is allowed.
        out[1] = d.edit_copy;
    } else {
        d.reselect_allowed = out[1];
        d.feature = feature;
    }
    out[0] = 0;
    // The limits' expressions go on every way out.
    brevel::ScopeExit delete_expressions([&d] {
        brevel::end_each(d.limit, [](const Limit& l) {
            // The guard is set up before the expressions are created. If creation stops partway,
            // the remaining tags are still NULL_TAG and are skipped.
            if (l.exp != NULL_TAG) EXP_delete_exp(l.exp);
        });
    });
    for (int i = 0; i < 4; ++i) {
        d.limit[i].saved = texts[i];
        d.limit[i].value = limits[i];
        EXP_create_const(CONTEXT_ask_work_part(), texts[i], &d.limit[i].exp);
    }
    initial_positions(d);
    brevel::UndoButtonLock undo;

    MT_item_s items[ITEM_COUNT];
    build_items(d, items);
    brevel::ScopeExit clear_selection([&d] { SEL_clear_list(&d.selection); });
    if (mode == kModeKnownFace) {
        // The caller supplies the face in the client record. The dialog is not open yet, so the
        // sensitivities below go into the items instead.
        d.face = animate->client->edited;
        start_drag(d);
        set_sensitive(items, nullptr, RESELECT, d.reselect_allowed != 0);
        set_sensitivities(d, items, nullptr);
    } else {
        d.face = NULL_TAG;
        d.face_pending = true;
        d.navigation[0] = d.navigation[1] = 0;
        for (int item : kWaitingForFace) set_sensitive(items, nullptr, item, false);
    }
    int result = mtDialogExtended(mode == kModeKnownFace ? kDragCue : kPickCue, "Enlarge", ITEM_COUNT, items, nullptr);
    // Ended here, before the drag is released, rather than at the end of the scope; the guard
    // remains for the case that the dialog throws.
    clear_selection.end();
    // Cancel, and Back of an edit that picks its face, leave the preview as it stands.
    const bool preview_dropped =
        result == MT_CANCEL_RESPONSE || (result == MT_BACK_RESPONSE && mode == kModePickToEdit);
    // The caller sees Back plus a first flag of 1, which tells a reselect from a plain Back.
    if (result == kReselectResult) {
        out[0] = 1;
        result = MT_BACK_RESPONSE;
    }
    if (mode == kModeNew) out[1] = d.edit_copy;
    if (d.in_use) {
        if (!preview_dropped && d.drag.preview && d.drag.preview->object != NULL_TAG)
            ANIM_OBJ_update_geometry(d.drag.preview->object, nullptr, animate->surface->surface);
        // In reverse order of their beginning: menubar, preview, analysis, hidden face.
        d.drag.menubar.end();
        d.drag.preview.end();
        if (!d.analysis_was_on) d.drag.analysis.end();
        d.drag.hidden.end();
        // Written for every result, Cancel included, once a face was in use. If no face was taken,
        // the caller's limits stay as they were.
        for (int i = 0; i < 4; ++i) limits[i] = d.limit[i].value;
        // Checked after the guards have ended, so an error message appears with the menubar and
        // the hidden face already restored. A failed check changes the result to Back, but the
        // limits above are already written.
        if ((result == MT_OK_RESPONSE || result == kEndOfNew) && !texts_valid(d)) result = MT_BACK_RESPONSE;
    }
    return result;
}
