// The preview bracket, applying, Reset by pole restore, and the plain drag
// loop with its on-screen drag and the direction labels.
#include "handles/bs_drag_frame.h"

#include <cmath>

#include "hxdialog/git.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdisplay/part_display.h"
#include "hxsteps/srf_animate.h"
#include "hxuihelp/analysis_dialog.h"
#include "sheet_editing/editff_state.h"

namespace brevel::bsdrag {

// Carries the machinery the dialog loops share: setting up and undoing the preview, passing values
// to the client's callbacks, bringing back the loaded surface, and small wrappers for dialog
// items. A loop calls begin_client first, then holds a Bracket while its dialog runs, and sends
// changes through apply, which lets the client modify the live surface and redraws on success.
// Reset either copies the loaded poles into the live surface or replaces that surface by a new
// copy. The plain loop at the end uses drag positions instead of sliders and calls the client
// directly.
tag_t entity_to_hide(const BS_DRAG_client_s* client, HideRule rule) {
    tag_t edited = client->edited;
    if (rule == HideRule::ParentBody) return ES_solid_ask_parent_body(edited);
    tag_t second = NULL_TAG;
    int usable = 0;
    es7034(&edited, &second, &usable);
    // Always hides the edited entity whatever es7034 reports; otherwise it is hidden only when
    // usable came back as 1.
    if (rule == HideRule::Always || usable == 1) return client->edited;
    return NULL_TAG;
}

AnalysisDialog::AnalysisDialog(tag_t face) {
    DDAO_UI_int_begin_single(face);
    try {
        msao_ui_begin_dlg(face);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the context opened above
        // has to be closed here.
        DDAO_UI_int_end_single();
        throw;
    }
}

void AnalysisDialog::end() {
    end_.run([] {
        // The single-face context closes even when the dialog's end fails.
        brevel::ScopeExit end_single([] { DDAO_UI_int_end_single(); });
        msao_ui_end_dlg();
    });
}

// The tag is kept because end() must close the animation for the same entity it was begun with.
Bracket::Animation::Animation(tag_t edited, int u_lines, int v_lines) : entity(edited) {
    SRF_ANIMATE_begin_eid(edited, u_lines, v_lines, get_editff_original_face());
}

void Bracket::Animation::end() {
    end_.run([this] { SRF_ANIMATE_end_eid(entity); });
}

Bracket::Bracket(BS_DRAG_animate_s* animate, HideRule hide, std::initializer_list<int> buttons, bool analysis_dialog,
                 std::optional<int> analysis_edit_flag)
    : hidden_(entity_to_hide(animate->client, hide)) {
    const tag_t edited = animate->client->edited;
    // This tests whether a flag was passed, not its value: 0 also gets here, and it is the one
    // value for which AnalysisDisplay does anything.
    if (analysis_edit_flag) analysis_display_.emplace(animate->client, *analysis_edit_flag);
    if (analysis_dialog) {
        const tag_t original = get_editff_original_face();
        // The original face is preferred, with the edited one as the fallback when there is none.
        analysis_.emplace(original != NULL_TAG ? original : edited);
    }
    animation_.emplace(edited, animate->surface->u_lines, animate->surface->v_lines);
    // Destruction follows the order in which the members are declared, not the order of these
    // calls, so the two have to stay in step. If one step throws, the members already begun are
    // ended on the way out.
    menubar_.emplace(buttons);
}

// Members end in reverse order of their beginning: menubar, animation,
// analysis dialog, analysis display, hidden entity, Undo button.
Bracket::~Bracket() noexcept(false) = default;

// Saves the two client values that every later Reset returns to. It belongs at the start of a
// loop: a second call in the middle would make the current values the ones to restore.
void begin_client(BS_DRAG_client_s* client) {
    client->saved_values[0] = client->values[0];
    client->saved_values[1] = client->values[1];
    client->start_pending = true;
    client->modified = true;
}

// To be asked for anew at each use: copy_loaded_surface swaps the pointer, so one kept across a
// Reset no longer refers to the surface on display.
BSURF_DATA* live_surface(BS_DRAG_animate_s* animate) { return animate->surface->surface->bsurf; }

void redraw(BS_DRAG_animate_s* animate) { SRF_ANIMATE_surf_eid(animate->surface->surface); }

void restore_client_values(BS_DRAG_client_s* client) {
    client->values[0] = client->saved_values[0];
    client->values[1] = client->saved_values[1];
}

void send_option(BS_DRAG_animate_s* animate, double first, double second, double third) {
    double values[3] = {first, second, third};
    animate->start(animate, false, values);
}

bool apply(BS_DRAG_animate_s* animate, double* parameters, int* status) {
    // The slider loops send their own start calls, so none is left pending for a drag to make.
    animate->client->start_pending = false;
    animate->update(parameters, animate->client, live_surface(animate), status);
    if (status[0] != 0) return false;  // the preview keeps the last good surface
    redraw(animate);
    return true;
}

void pole_restore(BS_DRAG_animate_s* animate) {
    const BS_DRAG_definition_s* def = animate->client->definition;
    BSURF_DATA* live = live_surface(animate);
    const int id = def->fcp_ids[0];
    // An id of 0 or less, or beyond the table, gives null. The poles are then left alone, but the
    // cache reset, the redraw and the restoring of the client values still take place.
    auto* const* rows = id > 0 && id < FCP_TABLE_SIZE ? static_cast<double* const*>(EV_ask_fcp_table()->entry[id])
                                                      : nullptr;
    const int per_row = def->definition[0];
    const int n_rows = def->definition[1];
    // The loaded definition and the live surface have the same pole grid
    // unless a client rebuilt the surface at another size: copy what both have.
    if (rows != nullptr && per_row == live->n_poles_u && n_rows == live->n_poles_v) {
        for (int j = 0; j < n_rows; ++j)
            for (int i = 0; i < per_row; ++i) {
                double* pole = BSURF_pole(live, i, j);
                // Loaded poles are four doubles apart, so pole 2 of a row begins at offset 8. Only
                // the first three are copied; the fourth value of the live pole stays as it is.
                const double* loaded = rows[j] + 4 * i;
                pole[0] = loaded[0], pole[1] = loaded[1], pole[2] = loaded[2];
            }
    }
    // The poles were written directly, so the surface's cache is reset before anything is drawn
    // from it.
    BSURF_reset_cache(live);
    redraw(animate);
    restore_client_values(animate->client);
}

bool copy_loaded_surface(BS_DRAG_animate_s* animate, bool pre_scale) {
    SURF* surf = animate->surface->surface;
    const double full_range[4] = {0, 1, 0, 1};
    // The copy is made before the current surface is touched. If it comes back null, the surface
    // on display stays in place and only the client values are restored.
    BSURF_DATA* copy = em4341(animate->client->definition->loaded, full_range);
    if (copy != nullptr) {
        // Acts on the outgoing surface, so it has to come before ev4350 and the swap.
        if (pre_scale) bs_pre_scale_soft(surf->bsurf, 1, 0);
        ev4350(surf->bsurf);
        surf->bsurf = copy;
        BSURF_reset_cache(copy);
    }
    restore_client_values(animate->client);
    return copy != nullptr;
}

void surface_copy_reset(BS_DRAG_animate_s* animate, bool pre_scale) {
    // Without a copy nothing on display has changed, so there is nothing to redraw.
    if (copy_loaded_surface(animate, pre_scale)) redraw(animate);
}

AnalysisDisplay::AnalysisDisplay(const BS_DRAG_client_s* client, int edit_flag) {
    // With a nonzero flag active_ is not set, and end() then leaves the analysis setting alone.
    if (edit_flag != 0) return;
    tag_t edited = client->edited;
    int usable = 0;
    es7034(&edited, &second_, &usable);
    // True only when the edited entity answers 0 and the second one 1; any other pair gives false.
    // This is the value end() writes back, so it must be read before the setting is switched on
    // below.
    remembered_ = ES_ask_face_analysis_with_inheritance(client->edited) == 0 &&
                  ES_ask_face_analysis_with_inheritance(second_) == 1;
    ES_write_srfanl(second_, true);
    active_ = true;
}

void AnalysisDisplay::end() {
    end_.run([this] {
        if (active_) ES_set_face_analysis_with_inheritance(second_, remembered_);
    });
}

void report_build_failure() {
    const char* lines[] = {"Unable to build surface"};
    mtMessage(MT_MESSAGE_INFORMATION, lines, 1);
}

// Each record is filled on first use, and later calls with the same form return the same address.
// Callers share it and must not change it.
const MT_scale_options_s* percent_scale(int decimals, bool show_value) {
    // One record per form, living as long as the dialogs that point at it.
    static MT_scale_options_s options[3][2];
    static bool made[3][2];
    // The result indexes an array of three, so -1 is treated as 0 and 5 as 2.
    const int d = decimals < 0 ? 0 : decimals > 2 ? 2 : decimals;
    MT_scale_options_s& o = options[d][show_value];
    if (!made[d][show_value]) {
        MT_init_scale_options_extended(&o, 0, 100, d, 1, 1, 0, show_value, true, nullptr, nullptr);
        made[d][show_value] = true;
    }
    return &o;
}

// Registers one reason per call; the slider loops call it twice to hear of both dragging and the
// changed value.
void add_callback(MT_item_s& item, int reason, MT_callback_t callback, void* data) {
    mtVaAddExtendedAttributes(-2, 1, &item, 5, reason, callback, data, 0, 0, 0);
}

// Sets the limits to 0 and 100 again along with the value, so it suits percentage sliders only.
void show_scale(DLG_cb_data_s* dialog, int item, double value) {
    mtChangeScaleValueAndLimits(dialog, item, value, 0, 100);
}

void show_choice(DLG_cb_data_s* dialog, int item, int choice) {
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.integer = choice;
    mtSetItemValue(dialog, item, &value);
}

// Before the dialog runs there is no dialog to address, so a null one means that the state is set
// on the item record instead. With a dialog given, items is not used.
void set_sensitive(MT_item_s* items, DLG_cb_data_s* dialog, int item, bool sensitive) {
    if (dialog != nullptr)
        mtChangeItemSensitivity(dialog, item, sensitive);
    else
        mtVaAddExtendedAttributes(-2, 1, &items[item], 3, sensitive ? 1 : 0, 0, 0);
}

}  // namespace brevel::bsdrag

namespace {

using namespace brevel::bsdrag;

// The plain loop's on-screen drag: picks and drag positions become model
// points the client turns into poles.
int drag_gesture(void* data, QJUI_selection_s* selection) {
    auto* animate = static_cast<BS_DRAG_animate_s*>(data);
    BS_DRAG_client_s* client = animate->client;
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_BEGIN_DRAG) {
        // A new drag only marks that a start is due. The start needs a model point, and the next
        // position supplies it.
        client->start_pending = true;
        return 0;
    }
    if (gesture != GIT_GESTURE_POSITION && gesture != GIT_GESTURE_DRAG && gesture != GIT_GESTURE_END_DRAG) return 1;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
    double point[3] = {0, 0, 0};
    // Returning here leaves start_pending as it was, so a start that is due is made at the next
    // position that can be converted.
    if (UIPOS_in_view(&at, pick.view, point) != 0) return 1;
    if (client->start_pending) {
        // The same point starts the gesture and then feeds the update below, so the first position
        // already changes the surface. Later positions skip the start until a new drag begins.
        animate->start(animate, true, point);
        client->start_pending = false;
    }
    int status = 0;
    animate->update(point, client, live_surface(animate), &status);
    // A failed update is not redrawn, so the picture of the last good surface stays.
    if (status != 0) return 1;
    redraw(animate);
    client->modified = true;
    return 0;
}

int plain_reset(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    pole_restore(static_cast<BS_DRAG_animate_s*>(data));
    return 0;
}

}  // namespace

int BS_DRAG_event_loop(BS_DRAG_animate_s* animate, const char* prompt, const char* title) {
    begin_client(animate->client);
    Bracket bracket(animate, HideRule::IfUsable, kThreeButtons, false);

    QJUI_selection_s* selection = &animate->client->selection;
    SEL_set_defaults(selection, 3, 0, nullptr, nullptr, nullptr);
    // The animate pointer given here is what drag_gesture works on as its data.
    GIT_init_context(selection, animate);
    GIT_register_gesture_cb(selection, drag_gesture);
    GIT_set_rub_rectangle(selection, false);

    enum { RESET, SELECTION, ITEM_COUNT };
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_BUTTON_ITEM, &items[RESET], "Reset", static_cast<const char*>(nullptr), MT_SELECTION_ITEM,
                 &items[SELECTION], selection, "", 0);
    add_callback(items[RESET], MT_REASON_ACTIVATE, plain_reset, animate);
    const int response = mtDialogExtended(prompt, title, ITEM_COUNT, items, nullptr);
    // The selection is part of the client and outlives this loop, so its gesture registration is
    // dropped once the dialog has closed.
    hx::gesture::forget(selection);
    return response;
}

void BS_display_direction_general(BSURF_DATA* surface, double u, double v, const char* first_label,
                                  const char* second_label) {
    double result[EV_RESULT_SIZE] = {};
    if (ev4300(surface, EV_REQUEST_FIRST, u, v, result) != 0) return;
    const double* p = result;
    // The result holds the point in elements 0 to 2, followed by the two first derivatives in 3 to
    // 5 and 6 to 8.
    double tangents[6] = {result[3], result[4], result[5], result[6], result[7], result[8]};
    for (int t = 0; t < 2; ++t) {
        double* d = tangents + 3 * t;
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A tangent of almost no length is left as it is, which avoids dividing by zero where the
        // surface is degenerate; its label then lands practically on the point.
        if (length > 1e-10) d[0] /= length, d[1] /= length, d[2] /= length;
    }
    b611(p, tangents, 2);
    const double scale = DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    // Dividing by the view scale keeps the labels at the same distance on screen: at a scale of 2
    // the model length is halved. A scale that is not positive leaves the length undivided.
    const double length = scale > 0 ? acom.arrow_length / scale : acom.arrow_length;
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    const char* labels[2] = {first_label, second_label};
    for (int t = 0; t < 2; ++t) {
        const double* d = tangents + 3 * t;
        const double tip[3] = {p[0] + length * d[0], p[1] + length * d[1], p[2] + length * d[2]};
        DSS_TEMP_display_text(&spec, 0, 0, tip, labels[t], 0.125, 0);
    }
}

// Evaluates at 0.5, 0.5, the middle of a unit parameter range; the first tangent is labelled
// Vertical and the second Horizontal.
void BS_DRAG5_display_direction(BSURF_DATA* surface) {
    BS_display_direction_general(surface, 0.5, 0.5, "Vertical", "Horizontal");
}
