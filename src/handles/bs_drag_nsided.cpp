// The n-sided crown loop ("Shape Control"): the crown's centre position and
// tilting, its centre flat, how it meets the outside wall and its flow
// direction. On a sheet of several faces the one rebuilt surface is split
// across the faces along its second parameter.
#include <algorithm>
#include <vector>

#include "handles/bs_drag_frame.h"
#include "hxcore/sm.h"
#include "hxentity/entity_query.h"
#include "hxentity/qx.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "hxsteps/srf_animate.h"
#include "sheet_editing/editff_state.h"

namespace {

using namespace brevel::bsdrag;

// Runs a modal dialog over one NsidedDialog record that lives on the event loop's stack. The
// widgets write into fields of that record, and the callbacks turn a change into an option message
// where the client needs one, then a rebuild through apply_values. A successful rebuild is redrawn
// as one face, or cut along the second parameter and handed to the faces of a sheet. Scope guards
// set up before the dialog undo the preview on the way out, and the edited numbers go back into
// the caller's arrays once the dialog returns.
enum Item {
    MATCH, SEP1, CENTER, X_LABEL, X, Y_LABEL, Y, Z_LABEL, Z, SEP2, FLAT_LABEL, FLAT, SEP3, FLOW_LABEL, FLOW, SEP4, RESET,
    ITEM_COUNT
};
enum Center { POSITION = 0, TILTING = 1 };
enum Continuity { G0 = 0, G1 = 1, G2 = 2 };
constexpr const char* kMatches[] = {"G0", "G1", "G2"};
constexpr const char* kCenters[] = {"Position", "Tilting"};
constexpr const char* kFlows[] = {"Not Specified", "Perpendicular", "Iso U/V Line", "Adjacent Edges"};
// Option codes travel as doubles, so they are scaled up slightly to survive truncation: 2 is sent
// as 2.0002 and truncates to 2, while 0 stays 0.
constexpr double kCodeFactor = 1.0001;
// Flow-direction codes of the feature and the dialog's four choices.
constexpr int kChoiceOfCode[] = {0, 0, 1, 2, 2, 3};
// Used on exit to turn the menu choice back into a feature code. It is not a full inverse, because
// six codes share four choices: code 4 is shown as choice 2 and comes back as 3, and code 0 comes
// back as 1.
constexpr int kCodeOfChoice[] = {1, 2, 3, 5};

// A code outside 0 to 5 falls back to choice 0, "Not Specified", so the table is not read out of
// bounds.
int choice_of_code(int code) { return code >= 0 && code < 6 ? kChoiceOfCode[code] : 0; }

// The faces of a sheet previewed together, each with its evaluator surface.
struct SheetFaces {
    // Filled by begin_sheet and released with SM_free in the destructor.
    tag_t* faces = nullptr;  // host block
    int count = 0;
    // Entry i belongs to faces[i]. The vector can be shorter than count when loading stopped
    // halfway, which is why the destructor walks the vector and not the count.
    std::vector<SURF*> surfaces;
    std::vector<int> flags;
    SheetFaces() = default;
    SheetFaces(const SheetFaces&) = delete;
    SheetFaces& operator=(const SheetFaces&) = delete;
    ~SheetFaces() noexcept(false) {
        end_.run([this] {
            // Declared before the surfaces are released so that it runs after them, and also runs
            // when releasing one of them throws.
            brevel::ScopeExit free_faces([this] { SM_free(faces); });
            brevel::end_each(surfaces, [](SURF* s) { evsrff(s); });
        });
    }
    brevel::GuardEnd end_;
};

// The dialog items hold addresses of fields in this record, so it must stay in place until the
// dialog has returned.
struct NsidedDialog {
    BS_DRAG_animate_s* animate;
    bool reduced;
    bool match_enabled;  // the client's first int
    bool previewed;      // an edited entity to preview
    SheetFaces* sheet;   // several-face mode, else null
    // Indexed as 3 * center + axis, with the flat in slot 6. Tilting Y, for example, is 3 * 1 + 1
    // = 4.
    double values[7], entry[7];  // position X Y Z, tilting X Y Z, flat (percentages)
    int continuity, entry_continuity;
    int flow, entry_flow;
    // No control edits this value. It is loaded from options[4], put back by Reset and returned on
    // exit.
    int carried, entry_carried;
    int center;
    // The X, Y and Z sliders are bound to this copy of either the position or the tilting triple;
    // the values array holds the numbers that are sent to the client.
    double shown[3];
    double flat;
};

// Copies the rebuilt surface over the faces: face i takes the second-
// parameter span [break i, break i+1]. False when the breaks do not match
// the faces (a failed update).
bool distribute(NsidedDialog& d) {
    const BSURF_DATA* live = live_surface(d.animate);
    SheetFaces& sheet = *d.sheet;
    // A direction with n patches has at most n + 1 distinct breaks, which sets the size of both
    // buffers.
    std::vector<double> breaks_u(static_cast<std::size_t>(live->n_patches_u) + 1);
    std::vector<double> breaks_v(static_cast<std::size_t>(live->n_patches_v) + 1);
    int n_u = 0, n_v = 0;
    if (bs_find_breaks(live, &n_u, breaks_u.data(), &n_v, breaks_v.data()) != 0) return false;
    // Two faces need three breaks. A surface with a single span in the second parameter has just
    // its two ends, so the cut is placed halfway, at 0.5.
    if (sheet.count == 2 && n_v == 2) breaks_v = {0, 0.5, 1}, n_v = 3;
    // Neighbouring faces share a break, so three faces need exactly four.
    if (n_v != sheet.count + 1) return false;
    std::vector<BSURF_DATA*> pieces;
    for (int i = 0; i < sheet.count; ++i) {
        const double range[4] = {0, 1, breaks_v[std::size_t(i)], breaks_v[std::size_t(i) + 1]};
        pieces.push_back(em4341(live, range));
    }
    // All pieces are cut before a face is touched. If one cut failed, the faces keep the surfaces
    // they had and the update counts as failed.
    if (std::find(pieces.begin(), pieces.end(), nullptr) != pieces.end()) {
        for (BSURF_DATA* p : pieces) ev4350(p);
        return false;
    }
    for (int i = 0; i < sheet.count; ++i) {
        // The old surface is released before its pointer is overwritten; from here on the
        // evaluator surface holds the new piece.
        ev4350(sheet.surfaces[std::size_t(i)]->bsurf);
        sheet.surfaces[std::size_t(i)]->bsurf = pieces[std::size_t(i)];
    }
    SRF_ANIMATE_surf_m_eids(sheet.count, sheet.surfaces.data());
    return true;
}

// Sends the seven values to the client as fractions, so 50 percent goes out as 0.5, and updates
// the preview on success. The status variable carries the item number in and the result out, with
// 0 meaning success. The entry and Reset calls pass 1, the slot of a separator, which has no
// callback of its own.
bool apply_values(NsidedDialog& d, int item) {
    double parameters[7];
    for (int k = 0; k < 7; ++k) parameters[k] = d.values[k] * 0.01;
    int status = item;
    d.animate->client->start_pending = false;
    d.animate->update(parameters, d.animate->client, live_surface(d.animate), &status);
    if (status != 0) return false;
    // With nothing to preview, a successful rebuild is the whole result.
    if (!d.previewed) return true;
    if (d.sheet != nullptr) return distribute(d);
    redraw(d.animate);
    return true;
}

// Reset of the surface: one face copies the loaded surface; several faces
// each take their own share of it along the second parameter.
void reset_surface(NsidedDialog& d) {
    if (!d.previewed) return;
    if (d.sheet == nullptr) {
        surface_copy_reset(d.animate, false);
        return;
    }
    SheetFaces& sheet = *d.sheet;
    const BSURF_DATA* loaded = d.animate->client->definition->loaded;
    for (int k = 0; k < sheet.count; ++k) {
        // Each face gets 1/n of the loaded surface, whatever n is.
        const double range[4] = {0, 1, double(k) / sheet.count, double(k + 1) / sheet.count};
        // A face whose piece cannot be cut keeps its current surface, while the others are still
        // reset. With four faces, face 1 takes the span 0.25 to 0.5.
        if (BSURF_DATA* piece = em4341(loaded, range)) {
            ev4350(sheet.surfaces[std::size_t(k)]->bsurf);
            sheet.surfaces[std::size_t(k)]->bsurf = piece;
        }
    }
    SRF_ANIMATE_surf_m_eids(sheet.count, sheet.surfaces.data());
    // The single-face path gets this from surface_copy_reset, so the sheet path has to do it
    // itself.
    restore_client_values(d.animate->client);
}

void show_center(NsidedDialog& d, DLG_cb_data_s* dialog) {
    for (int a = 0; a < 3; ++a) {
        d.shown[a] = d.values[3 * d.center + a];
        // Labels and sliders alternate in the item list, so steps of two from X reach Y and Z.
        show_scale(dialog, X + 2 * a, d.shown[a]);
    }
}

// In the reduced dialog the flat can be edited with G0 but not with G1; the full dialog leaves it
// available.
bool flat_sensitive(const NsidedDialog& d) { return !d.reduced || d.continuity == G0; }

void failure_note(bool built) {
    if (!built) report_build_failure();
}

int match_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<NsidedDialog*>(data);
    // The first number tells the client which option follows: 1 for continuity, 2 for flow
    // direction, 0 on Reset. It is sent before the rebuild so that the rebuild can take it into
    // account.
    send_option(d.animate, 1 * kCodeFactor, d.continuity * kCodeFactor, 0);
    if (d.reduced) {
        mtChangeItemSensitivity(dialog, FLAT_LABEL, flat_sensitive(d));
        mtChangeItemSensitivity(dialog, FLAT, flat_sensitive(d));
    }
    failure_note(apply_values(d, MATCH));
    return 0;
}

int center_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<NsidedDialog*>(data);
    show_center(d, dialog);
    // Tilting is edited in X and Y, so the Z slider is available for Position alone and slot 5
    // keeps its entry value.
    mtChangeItemSensitivity(dialog, Z_LABEL, d.center == POSITION);
    mtChangeItemSensitivity(dialog, Z, d.center == POSITION);
    apply_values(d, CENTER);
    return 0;
}

// Serves all four sliders, both during a drag and on release. The slot follows from the item
// number: the Y slider while Tilting is chosen gives 3 + (6 - 4) / 2 = 4. A failed rebuild is not
// reported here, so a drag is not interrupted by messages.
int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<NsidedDialog*>(data);
    if (value->item_index == FLAT)
        d.values[6] = value->real;
    else
        d.values[3 * d.center + (value->item_index - X) / 2] = value->real;
    apply_values(d, value->item_index);
    return 0;
}

int flow_changed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<NsidedDialog*>(data);
    send_option(d.animate, 2 * kCodeFactor, d.flow * kCodeFactor, 0);
    failure_note(apply_values(d, FLOW));
    return 0;
}

// The record is restored first, then the surface, then the client's options, so that the rebuild
// starts from the loaded shape with the entry values. The widgets are brought in line last.
int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<NsidedDialog*>(data);
    d.continuity = d.entry_continuity;
    d.flow = d.entry_flow;
    d.carried = d.entry_carried;
    std::copy(std::begin(d.entry), std::end(d.entry), d.values);
    reset_surface(d);
    send_option(d.animate, 0, 0, 0);
    apply_values(d, 1);
    show_choice(dialog, MATCH, d.continuity);
    show_choice(dialog, FLOW, d.flow);
    d.center = POSITION;
    show_choice(dialog, CENTER, d.center);
    show_center(d, dialog);
    d.flat = d.values[6];
    show_scale(dialog, FLAT, d.flat);
    if (d.reduced) {
        mtChangeItemSensitivity(dialog, FLAT_LABEL, flat_sensitive(d));
        mtChangeItemSensitivity(dialog, FLAT, flat_sensitive(d));
    }
    mtChangeItemSensitivity(dialog, Z_LABEL, true);
    mtChangeItemSensitivity(dialog, Z, true);
    return 0;
}

// Loads the sheet's faces and their evaluator surfaces and starts their
// preview; false (nothing started) when that cannot be done.
bool begin_sheet(SheetFaces& sheet, tag_t body, const BS_DRAG_surface_s* surface) {
    if (QX_body_ask_faces_sm(body, &sheet.count, &sheet.faces) != 0 || sheet.count <= 0) return false;
    for (int i = 0; i < sheet.count; ++i) {
        SURF* s = nullptr;
        // Surfaces loaded before the failure stay in the vector and are released by the destructor
        // of SheetFaces.
        if (evsrfu(sheet.faces[i], &s) != 0) return false;
        sheet.surfaces.push_back(s);
    }
    sheet.flags.assign(std::size_t(sheet.count), 0);
    return SRF_ANIMATE_begin_m_eids(sheet.count, sheet.faces, sheet.flags.data(), surface->u_lines, surface->v_lines,
                                    0) == 0;
}

}  // namespace

// Edits values in place: seven fractions, shown as percentages while the dialog is open. Of
// options, slot 0 selects the reduced dialog when it is 0, and slots 1, 3 and 4 hold continuity,
// flow code and the carried value. Returns the dialog's response.
int BS_DRAG8_event_loop(BS_DRAG_animate_s* animate, double* values, int* options, int edit_flag) {
    BS_DRAG_client_s* client = animate->client;
    begin_client(client);
    NsidedDialog d{};
    d.animate = animate;
    d.reduced = options[0] == 0;
    d.match_enabled = client->client_int1 != 0;
    for (int k = 0; k < 7; ++k) d.values[k] = d.entry[k] = values[k] * 100;
    d.continuity = d.entry_continuity = options[1];
    d.flow = d.entry_flow = choice_of_code(options[3]);
    d.carried = d.entry_carried = options[4];
    d.center = POSITION;
    for (int a = 0; a < 3; ++a) d.shown[a] = d.values[a];
    d.flat = d.values[6];

    // The preview: none without an edited entity; a sheet's faces together,
    // or the one face. Each part ends whatever way the loop ends.
    const tag_t edited = client->edited;
    d.previewed = edited != NULL_TAG;
    // Guards unwind in reverse order of declaration, so Undo stays locked until the rest of the
    // preview has ended.
    brevel::UndoButtonLock undo;
    tag_t entity = edited, second = NULL_TAG;
    int one_face = 1;
    if (d.previewed) es7034(&entity, &second, &one_face);
    brevel::HiddenEntity hidden(edited);
    brevel::LaterGuard<AnalysisDisplay> analysis;
    if (d.previewed) analysis.emplace(client, edit_flag);
    // Declared before the guard that ends the animation, because that guard still needs the face
    // list when it runs.
    SheetFaces sheet;
    bool sheet_animated = false;
    brevel::ScopeExit end_sheet([&] {
        if (sheet_animated) SRF_ANIMATE_end_m_eids(sheet.count, sheet.faces);
    });
    bool face_animated = false;
    brevel::ScopeExit end_face([&] {
        if (face_animated) SRF_ANIMATE_end_eid(edited);
    });
    if (d.previewed && one_face == 0) {
        sheet_animated = begin_sheet(sheet, edited, animate->surface);
        // Set even when begin_sheet fails; a set sheet without a running animation is how the
        // failure is recognised below.
        d.sheet = &sheet;
    } else if (d.previewed) {
        face_animated = SRF_ANIMATE_begin_eid(edited, animate->surface->u_lines, animate->surface->v_lines,
                                              get_editff_original_face()) == 0;
    }
    brevel::MenubarButtonsUnavailable menubar(kSevenButtons);
    // This exit leaves the caller's values and options as they came in.
    if (d.sheet != nullptr && !sheet_animated) return MT_CANCEL_RESPONSE;  // the sheet's faces could not be loaded
    apply_values(d, 1);

    MT_item_s items[ITEM_COUNT];
    // The item order must match the Item enum, since callbacks identify a control by its index.
    // The reduced dialog offers G0 and G1 but not G2, and the closing 0 ends the argument list.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[MATCH], &d.continuity, "Match Continuity", d.reduced ? 2 : 3, kMatches,
                 MT_SEPARATOR_ITEM, &items[SEP1], MT_RADIO_BOX_ITEM, &items[CENTER], &d.center, "Center Control", 2,
                 kCenters, MT_LABEL_ITEM, &items[X_LABEL], "X", MT_SCALE_ITEM, &items[X], &d.shown[0], "", percent_scale(2),
                 MT_LABEL_ITEM, &items[Y_LABEL], "Y", MT_SCALE_ITEM, &items[Y], &d.shown[1], "", percent_scale(2),
                 MT_LABEL_ITEM, &items[Z_LABEL], "Z", MT_SCALE_ITEM, &items[Z], &d.shown[2], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP2], MT_LABEL_ITEM, &items[FLAT_LABEL], "Center Flat", MT_SCALE_ITEM,
                 &items[FLAT], &d.flat, "", percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP3], MT_LABEL_ITEM,
                 &items[FLOW_LABEL], "Flow Direction on Outside Wall", MT_OPTION_MENU_ITEM, &items[FLOW], &d.flow, "", 4,
                 kFlows, MT_SEPARATOR_ITEM, &items[SEP4], MT_BUTTON_ITEM, &items[RESET], "Reset",
                 static_cast<const char*>(nullptr), 0);
    add_callback(items[MATCH], MT_REASON_ACTIVATE, match_changed, &d);
    add_callback(items[CENTER], MT_REASON_VALUE_CHANGED, center_changed, &d);
    for (int slider : {X, Y, Z, FLAT}) {
        add_callback(items[slider], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[slider], MT_REASON_DRAGGED, slider_moved, &d);
    }
    add_callback(items[FLOW], MT_REASON_ACTIVATE, flow_changed, &d);
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    set_sensitive(items, nullptr, MATCH, d.match_enabled);
    for (int item : {CENTER, X_LABEL, X, Y_LABEL, Y, Z_LABEL, Z, FLOW_LABEL, FLOW})
        if (d.reduced) set_sensitive(items, nullptr, item, false);
    if (d.reduced) {
        // With the match menu disabled the flat stays available whatever the continuity is;
        // otherwise G1 turns it off.
        const bool flat = !d.match_enabled || d.continuity != G1;
        set_sensitive(items, nullptr, FLAT_LABEL, flat);
        set_sensitive(items, nullptr, FLAT, flat);
    }
    const int response = mtDialogExtended("", "Shape Control", ITEM_COUNT, items, nullptr);

    // Written back for whatever response the dialog gave, so the caller has to look at the return
    // value.
    for (int k = 0; k < 7; ++k) values[k] = d.values[k] * 0.01;
    options[1] = d.continuity;
    options[4] = d.carried;
    // The reduced dialog cannot change the flow, so its code is left untouched rather than passed
    // through the lossy choice table.
    if (!d.reduced) options[3] = kCodeOfChoice[d.flow];
    return response;
}
