// Edit Linked/Extracted Face, Body and Mirror: the items' callbacks (the
// choice of a linked or extracted copy, At Timestamp and its list, Delete
// Holes, Break Link, Flip Face Normal, Convert to Linked Body, Replacement
// Assistant) and the picks of a new base and mirror plane.
#include "earlier_release/solids/ui_extrbdy_dialog.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "feature_editing/ui_extract_curve_edit.h"
#include "feature_editing/ui_pem_replace.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/cone_head.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxgeom/smart_object.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extracted_body.h"
#include "hxmodel/interpart.h"
#include "hxmodel/join_solids.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/vesko.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/vesko_display.h"
#include "hxuihelp/ui_extract.h"

namespace brevel::extrbdy {
namespace {

constexpr int kGestureMask = 132;
constexpr int kBodyEntry = 71;
constexpr int kFaceTriple[][3] = {{70, -1, 20}};
constexpr int kDatumPlaneTriple[][3] = {{kDatumPlaneType, 0, -1}};

// The client pointer is the dialog record that run_dialog registers with the callbacks, so the
// cast holds only for callbacks registered with that same record.
Data& data_of(void* client) { return *static_cast<Data*>(client); }

// The questions a promotion asks once per process.
struct PromotionQuestions {
    // Each flag starts true and is cleared only after an OK, so a cancelled question is asked
    // again at the next press.
    bool ask_before_break = true;
    bool ask_before_convert = true;
};
// The function static outlives the dialog record, which is why an OK given in one dialog also
// holds for the next one.
PromotionQuestions& promotion_questions() {
    static PromotionQuestions questions;
    return questions;
}

}  // namespace

// Runs when the dialog opens, on every run of it. The handle kept here is reset to null by
// run_dialog once the dialog has ended.
int constructed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    d.dialog = dialog;
    mtChangeItemVisibility(dialog, kDeleteHoles, d.face);
    mtChangeItemVisibility(dialog, kConvert, d.promotion);
    // Picks of an earlier run of the dialog are held (and lit) again.
    hold_new_picks(d);
    redo_all(d);
    return 0;
}

int mode_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    // Values other than 1 count as extracted. A null value keeps the current choice but still
    // refreshes the scope, the list and the sensitivity. A base already picked is not dropped;
    // pick_filter applies the new choice to later picks only.
    if (value != nullptr) d.linked_choice = value->integer == 1 ? 1 : 0;
    SEL_set_default_scope(d.linked_choice == 1 ? kLinkedScope : kExtractedScope);
    build_timestamp_list(d);
    refresh_sensitivity(d);
    return 0;
}

int at_timestamp_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    // Zero means the feature follows the latest state of its base; apply stores the inverse of
    // this toggle as "follow latest".
    if (value != nullptr) d.at_timestamp = value->integer;
    refresh_sensitivity(d);
    return 0;
}

int timestamp_chosen(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    // The value is an index into d.timestamps. With three entries 0 to 2 are accepted, while -1 or
    // 3 leaves the earlier choice standing.
    if (value != nullptr && value->integer >= 0 && value->integer < static_cast<int>(d.timestamps.size()))
        d.chosen_timestamp = d.timestamps[static_cast<std::size_t>(value->integer)];
    return 0;
}

int delete_holes_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value != nullptr) data_of(client).delete_holes = value->integer != 0;
    return 0;
}

// A promotion question: only OK goes on.
const MT_BUTTONS_t kOkCancel{{{true, "OK"}, {false, nullptr}, {true, "Cancel"}}};

// The lines every promotion question begins with.
std::vector<const char*> promotion_lines(const char* last) {
    return {"Some data may be lost as a result of this action.", "Unloaded parts may be affected.",
            "Exploded views will be affected.", "The base body will become visible.", last};
}

// Only the record changes here; the feature's link is cut by apply after OK, and only if it was
// not already broken when the dialog opened.
int break_link_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    if (!UI_EXTRACT_prompt_if_break_link(d.feature)) return 0;
    // The picks are put out and the marker erased before the promotion question appears. The
    // record still holds new_base and new_plane at this point, which is what lets a Cancel bring
    // them back.
    if (d.selection != nullptr) SEL_clear_list(d.selection);
    erase_marker(d);
    if (d.promotion && promotion_questions().ask_before_break) {
        const auto lines = promotion_lines("There is no operation to reparent promotions.");
        if (mtWarningDialog("Break Link", lines.data(), static_cast<int>(lines.size()), true, &kOkCancel) != kOk) {
            // Nothing broken: the picks are held and lit again, the marker drawn.
            hold_new_picks(d);
            draw_marker(d);
            return 0;
        }
        promotion_questions().ask_before_break = false;
    }
    d.broken = true;
    // Without a new base, new_base_too_new returns false, so a pick made earlier cannot make OK
    // refuse the break.
    d.new_base = d.new_plane = NULL_TAG;
    redo_all(d);
    return 0;
}

int flip_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    // The marker is erased while d.flip still has the value it was drawn with, then drawn for the
    // new one. Two presses restore the opening value, and apply then writes no reversal.
    erase_marker(d);
    d.flip = !d.flip;
    draw_marker(d);
    return 0;
}

int convert_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    if (promotion_questions().ask_before_convert) {
        const auto lines = promotion_lines("There is no operation to convert back to promotions.");
        if (mtWarningDialog("Convert to Linked Body", lines.data(), static_cast<int>(lines.size()), true, &kOkCancel) !=
            kOk)
            return 0;
        promotion_questions().ask_before_convert = false;
    }
    // Set only after the question is passed. Ending the loop with kOk leads to apply, which does
    // the conversion itself.
    d.convert = true;
    mtEndEventLoop(dialog, kOk);
    return 0;
}

int replacement_assistant_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The assistant is not run from inside the callback: the special answer closes the dialog
    // first, and UI_EXTRBDY_edit_dialog then runs the assistant and may open the dialog again on
    // the same record.
    mtEndEventLoop(dialog, kReplacementAssistantPressed);
    return 0;
}

// ---- selection -----------------------------------------------------------------------------------

int pick_filter(tag_t object, QJUI_selection_s*, void* client) {
    const Data& d = data_of(client);
    // A promotion takes no new base unless its conversion has been accepted.
    if (d.promotion && !d.convert) return 0;
    // Type, part and body are tested on the prototype, so an occurrence and the object it stands
    // for are judged alike. The occurrence tests below need the object as picked.
    const tag_t prototype = prototype_of(object);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype, &type, &subtype);
    // The time stamp check covers only datum planes in the part of the feature's own body; planes
    // of other parts skip it.
    if (type == kDatumPlaneType && part_of(prototype) == part_of(d.own_body) &&
        !MODL_check_eid_time_stamp(d.feature, prototype, 0))
        return 0;
    if (!UI_EXTRACT_check_selection(prototype, d.linked_choice == 1)) return 0;
    // A linked source has to be an occurrence from outside the work part's own occurrence. Without
    // a work occurrence no linked pick is accepted.
    if (d.linked_choice == 1) {
        const tag_t work_occ = CONTEXT_ask_work_occ();
        if (work_occ == NULL_TAG || !OCC_is_occurrence(object) || OCC_is_descendant_of_part_occ(work_occ, object))
            return 0;
    }
    // The body the feature itself belongs to is refused, since the feature would otherwise be
    // based on its own result.
    if (type == ENTITY_TYPE_SOLID && body_of(prototype) == prototype_of(d.own_body)) return 0;
    return 1;
}

// The selection holds exactly the new base and the new plane.
void keep_only_new_picks(Data& d) {
    if (d.selection == nullptr) return;
    SEL_list_p list = SEL_ask_list(d.selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    // The tags are gathered first and removed afterwards, so the list is not changed while the
    // cursor walks it. If A was the base and B is picked, new_base is already B, others becomes
    // {A}, and A is put out and removed.
    std::vector<tag_t> others;
    int cursor = 0;
    for (tag_t t = list ? SEL_find_next_in_list(list, &cursor) : NULL_TAG; t != NULL_TAG;
         t = SEL_find_next_in_list(list, &cursor))
        if (t != d.new_base && t != d.new_plane) others.push_back(t);
    for (tag_t t : others) {
        SEL_selected_object_s shown{t, {0, 0, 0}};
        SEL_unhighlight_single(&shown);
        SEL_find_and_remove_from_list(d.selection, t);
    }
}

// Called for selecting and for deselecting. The record is updated first, and keep_only_new_picks
// then trims the selection to match it.
int picked(QJUI_selection_s*, tag_t object, logical selected, void* client) {
    Data& d = data_of(client);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype_of(object), &type, &subtype);
    if (type == ENTITY_TYPE_SOLID) {
        if (selected) {
            d.new_base = object;
            // A new base gives the feature a parent again, which cancels an earlier Break Link.
            d.broken = false;
            set_labels(d);
            // The list is built for the new base before choose_last_timestamp picks from it, and
            // built again afterwards to follow that choice.
            build_timestamp_list(d);
            choose_last_timestamp(d);
            build_timestamp_list(d);
        } else if (object == d.new_base) {
            // Taking back the new base returns to the state at opening: the link counts as broken
            // only if there was no base or it was broken then, and the stored time stamp is chosen
            // again. Deselecting some other solid leaves the base alone.
            d.new_base = NULL_TAG;
            d.broken = d.base == NULL_TAG || d.broken_at_open;
            d.chosen_timestamp = d.current_timestamp;
            set_labels(d);
            build_timestamp_list(d);
        }
        draw_marker(d);
    } else if (type == kDatumPlaneType) {
        d.new_plane = selected ? object : NULL_TAG;
        build_timestamp_list(d);
    } else {
        // Neither a solid nor a datum plane: the object is reported by name and the record stays
        // as it was.
        char* name = ui_extract_object_name(object);
        brevel::ScopeExit free_name([name] { SM_free(name); });
        ERROR_internal(kSource, __LINE__, "Unexpected entity %s selected", name != nullptr ? name : "");
        return 0;
    }
    keep_only_new_picks(d);
    refresh_sensitivity(d);
    return 0;
}

void set_up_selection(Data& d, QJUI_selection_s* selection) {
    d.selection = selection;
    SEL_set_defaults(selection, kGestureMask, 0, &pick_filter, &picked, &d);
    // A face feature returns early so that bodies are not enabled for it; a mirror enables datum
    // planes in addition to bodies.
    if (d.face) {
        SEL_enable_filter_triples(selection, 1, kFaceTriple);
        return;
    }
    SEL_enable_rm_subtypes(selection, 1, &kBodyEntry);
    if (d.mirror) SEL_enable_filter_triples(selection, 1, kDatumPlaneTriple);
}


}  // namespace brevel::extrbdy
