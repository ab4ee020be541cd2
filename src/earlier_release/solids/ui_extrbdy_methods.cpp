// Edit Linked/Extracted Face, Body and Mirror: the entry, which reads the
// feature's parameters into the dialog record and runs the dialog (again
// after the Replacement Assistant or a refused OK), and OK, which stores
// the changes in the feature's parameters.
#include "earlier_release/solids/ui_extrbdy_methods.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "earlier_release/solids/pem_map_trace.h"
#include "feature_editing/ui_extract_curve_edit.h"
#include "feature_editing/ui_pem_replace.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag_handle.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"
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
#include "earlier_release/solids/ui_extrbdy_dialog.h"

namespace brevel::extrbdy {
namespace {

// Kinds of user name the linked feature takes from its source.
constexpr int kFaceName = 4, kBodyName = 6, kMirrorName = 7;
// The order must match linked_choice: 0 is Extracted and 1 is Linked, the value that mode_changed
// and pick_filter compare with.
const char* const kModes[] = {"Extracted", "Linked"};
constexpr int kAttachBelow = 1;

// ---- opening ---------------------------------------------------------------------------------

void read_parameters(Data& d) {
    // Needs d.face, d.mirror and d.promotion to be set already, because the reading branches on
    // the kind of feature.
    Norvik::FEATURE_PARMS* parms = parms_of(d);
    logical linked = false;
    EXTRBDY_parms_ask_base(parms, &d.base);
    EXTRBDY_parms_ask_reverse_normal(parms, &d.flip);
    EXTRBDY_parms_ask_linked(parms, &linked);
    // Kept so that apply writes the reversal only when it really differs from the stored one.
    d.flip_at_open = d.flip;
    if (d.face) {
        // The base read above is replaced by the face only when it is fully loaded; otherwise
        // d.base keeps the first answer.
        if (fully_loaded(d.base)) EXTRBDY_parms_ask_base_face(parms, &d.base);
        EXTRBDY_parms_ask_delete_holes(parms, &d.delete_holes);
    } else if (d.mirror) {
        EXTRBDY_parms_ask_mirror_plane(parms, &d.original_plane, nullptr);
        // For a mirror this answer overwrites the general linked flag read above.
        EXTRBDY_parms_ask_mirror_linked(parms, &linked);
    }
    d.linked = linked;
    // A linked feature asks the link itself. An extracted one counts as broken when it has no
    // base, except that a mirror must have lost its plane as well: a null base with a plane
    // present gives false.
    if (d.linked)
        d.broken = VESKO_is_link_broken(d.feature->Tag());
    else
        d.broken = d.base == NULL_TAG && (!d.mirror || d.original_plane == NULL_TAG);
    // The opening state is kept apart from d.broken, which the callbacks change. apply compares
    // the two, and picked returns to it when a new base is deselected.
    d.broken_at_open = d.broken;
    d.original_base = d.base;
}

const char* title_of(const Data& d) {
    if (d.face) return d.linked ? "Edit Linked Face" : "Edit Extract Face";
    if (d.mirror) return d.linked ? "Edit Linked Mirror" : "Edit Mirror";
    // The promotion title is reached only for a linked body; a feature that is neither face,
    // mirror nor linked gets the extract title.
    if (d.linked) return d.promotion ? "Edit Promotion Body" : "Edit Linked Body";
    return "Edit Extract Body";
}

const char* cue_of(const Data& d) {
    if (d.face) return "Select new base face or edit options";
    if (d.mirror) return "Select new base body and/or datum or edit options";
    return "Select new base body or edit options";
}

// ---- the Replacement Assistant -------------------------------------------------------------------

// Runs the assistant on the new base; the dialog's answer when it ends this
// one (kOk, kCancel), 0 to go back to it.
int run_replacement_assistant(Data& d) {
    // A pick made as extracted can be the prototype itself, so its occurrence under the work
    // occurrence is passed on where there is one, else the pick as it is. Only the local copy
    // changes; d.new_base keeps the user's pick for a later run.
    tag_t new_parent = d.new_base;
    const tag_t work_occ = CONTEXT_ask_work_occ();
    if (d.linked_choice == 0 && work_occ != NULL_TAG && !OCC_is_occurrence(new_parent)) {
        const tag_t carried = OCC_find_occurrence(work_occ, new_parent);
        if (carried != NULL_TAG) new_parent = carried;
    }
    // The dialog has closed and its selection put the pick out; the next
    // run of the dialog lights it again (constructed).
    const tag_t feature = d.feature->Tag();
    const int answer = UI_PEM_replace_object(1, &feature, 1, &new_parent);
    // Answers other than OK and Cancel become 0, which the loop in UI_EXTRBDY_edit_dialog takes as
    // a request to show the dialog again.
    return answer == kOk || answer == kCancel ? answer : 0;
}

// ---- OK ------------------------------------------------------------------------------------------

// A new base of the work part made after the feature cannot be read at the
// feature's time stamp.
bool new_base_too_new(const Data& d) {
    // The question arises only with At Timestamp on and a new base in the work part; a base from
    // another part is not compared with the feature's time stamp.
    if (d.at_timestamp == 0 || d.new_base == NULL_TAG || part_of(d.new_base) != CONTEXT_ask_work_part()) return false;
    FEATURE_RECORD* parent = UI_EXTRACT_ask_parent_frec(d.new_base);
    // Only a strictly later parent is too new: with the feature at 9, a parent at 12 is refused
    // and one at 9 passes. A base without a parent feature passes too.
    return parent != nullptr && FREC_ask_time_stamp(parent) > FREC_ask_time_stamp(d.feature);
}

void refuse_new_base(const Data& d) {
    const char* lines[] = {d.face ? "The selected base face was created after the extract face feature."
                                  : "The selected base body was created after the extract body feature.",
                           "Turn off the 'At Timestamp' toggle and try again."};
    mtErrorDialog(d.face ? "Edit Extract Face" : "Edit Extract Body", lines, 2, false, nullptr);
}

// " [handle]" of an object, " NULL" for none.
std::string handle_text(tag_t object) {
    char* handle = object != NULL_TAG ? TAG_ask_handle_of_tag(object) : nullptr;
    // The returned string is built before this guard runs, so the handle is still valid while it
    // is copied.
    brevel::ScopeExit free_handle([handle] { SM_free(handle); });
    return handle != nullptr ? std::string(" [") + handle + "]" : std::string(" NULL");
}

// The trace of the feature's mappings after a new base: the feature with
// its new base (a face feature's face, else the body), then each mapping's
// current and replacement objects.
void list_mappings(const Data& d, tag_t base) {
    char* name = FREC_ask_displayed_name(d.feature);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    char* base_handle = base != NULL_TAG ? TAG_ask_handle_of_tag(base) : nullptr;
    brevel::ScopeExit free_base_handle([base_handle] { SM_free(base_handle); });
    // The format adds " {", "}" and the terminator, four characters, so the 8 leaves room to
    // spare. A name of 5 and a handle of 3 need 12 of the 16 bytes. Null strings count as empty,
    // here and in the format.
    std::vector<char> head(std::strlen(name ? name : "") + std::strlen(base_handle ? base_handle : "") + 8);
    std::snprintf(head.data(), head.size(), "%s {%s}", name ? name : "", base_handle ? base_handle : "");
    std::string text = std::string("\nREPARENT_EXTRACT_BODY ") + head.data();
    int count = 0;
    Norvik::PEM** mappings = nullptr;
    // If the mappings cannot be read, the feature and its base are still logged.
    if (FREC_ask_replacement_mappings(d.feature, &count, &mappings) == 0) {
        brevel::ScopeExit free_mappings([mappings] { SM_free(mappings); });
        for (int i = 0; i < count; ++i) {
            int n = 0;
            tag_t *current = nullptr, *replacement = nullptr;
            // A mapping that does not give its objects is passed over and the rest are still
            // listed. Both arrays hold n entries and are freed at the end of each pass.
            if (PEM_ask_objects(mappings[i], &n, &current, &replacement) != 0) continue;
            brevel::ScopeExit free_objects([&] {
                SM_free(current);
                SM_free(replacement);
            });
            // Two objects, of which the second has no replacement, come out as " { [a] [b] } { [c]
            // NULL }".
            text += " {";
            for (int k = 0; k < n; ++k) text += handle_text(current[k]);
            text += " } {";
            for (int k = 0; k < n; ++k) text += handle_text(replacement[k]);
            text += " }";
        }
    }
    ERROR_lprintf("%s", text.c_str());
}

void store_new_base(Data& d, Norvik::FEATURE_PARMS* parms) {
    logical keeps_own = false;
    tag_t xform = NULL_TAG;
    // The source starts as the prototype of the pick, but UI_EXTRACT_create_xform gets its address
    // and may change it. It must therefore be read for the base, the name and the trace only after
    // that call.
    tag_t source = prototype_of(d.new_base);
    EXTRBDY_parms_ask_own_xform(parms, &keeps_own, &xform);
    // A feature with its own transform keeps it across the change of base. Otherwise a new one is
    // made, and At Timestamp decides whether it updates within modeling or after the parent body.
    if (!keeps_own)
        xform = UI_EXTRACT_create_xform(d.new_base, d.at_timestamp ? SO_update_within_modeling
                                                                   : SO_update_after_parent_body,
                                        &source, false);
    // The body is stored for every kind of feature; a face feature stores the face as well.
    EXTRBDY_parms_set_base_body(parms, body_of(source));
    EXTRBDY_parms_set_xform(parms, xform);
    if (d.face) EXTRBDY_parms_set_base_face(parms, source);
    // The user's present choice decides here, not d.linked, which tells how the feature was when
    // the dialog opened.
    if (d.linked_choice == 1) {
        EXTRACT_apply_user_name_if_present(d.face ? kFaceName : d.mirror ? kMirrorName : kBodyName, source, d.feature);
        UI_PUBELM_check_tag_published_ref_set_violation(source, true);
    }
    // Runs before the trace, so list_mappings shows the mappings as they are after this deletion.
    PEM_delete_published_pems_of_linked_frec(d.feature);
    if (pem_map_trace::enabled()) list_mappings(d, d.face ? source : body_of(source));
}

void apply(Data& d) {
    // The conversion comes before parms_of, so the parameters changed below are those the feature
    // has once converted.
    if (d.convert) PROM_FEAT_convert_to_linked_body(d.feature);
    Norvik::FEATURE_PARMS* parms = parms_of(d);
    // With a broken link the picks, the flip and the time stamp options are not stored. If the
    // link was already broken at opening, there is nothing to break again either.
    if (d.broken) {
        if (!d.broken_at_open) {
            EXTRBDY_parms_break_link(parms);
            EXTRBDY_parms_remove_base_parents(parms);
        }
    } else {
        if (d.flip != d.flip_at_open) EXTRBDY_parms_set_reverse_normal(parms, d.flip);
        if (d.new_base != NULL_TAG) store_new_base(d, parms);
        if (d.mirror && d.new_plane != NULL_TAG) {
            // As with the base, the plane is stored only after the call that takes its address.
            tag_t plane = prototype_of(d.new_plane);
            const tag_t xform = UI_EXTRACT_create_xform(d.new_plane, d.at_timestamp ? SO_update_within_modeling
                                                                                     : SO_update_after_parent_body,
                                                        &plane, false);
            EXTRBDY_parms_set_mirror_plane(parms, plane, xform);
        }
        // The two settings are kept consistent: with the toggle on, follow latest is false and the
        // chosen feature is stored; with it off, follow latest is true and the time stamp feature
        // is cleared to null.
        EXTRBDY_parms_set_follow_latest(parms, d.at_timestamp == 0);
        EXTRBDY_parms_set_timestamp_feature(parms, d.at_timestamp != 0 ? d.chosen_timestamp : nullptr);
        if (d.face) EXTRBDY_parms_set_delete_holes(parms, d.delete_holes);
    }
    // Comes after all the parameter changes, so that the notice and the log entry cover the
    // complete edit.
    EXTRBDY_parms_changed(parms);
    IP_log_for_change(d.feature);
    // Only a conversion runs the update here; for other edits this function just logs the feature
    // for change.
    if (d.convert) UPDATE_do_update();
}

// ---- the run -------------------------------------------------------------------------------------

int run_dialog(Data& d) {
    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    int list_row = -1;
    QJUI_selection_s selection{};
    void* client = &d;
    // The items are given the addresses of the record's own fields, so a repeated run starts from
    // the values the user left.
    mtVaAddItems(MT_LABEL_ITEM, &items[kParentLabel], d.parent_label,
                 MT_LABEL_ITEM, &items[kPartLabel], d.part_label,
                 MT_RADIO_BOX_ITEM, &items[kModeChoice], &d.linked_choice, "", 2, kModes,
                 MT_SEPARATOR_ITEM, &items[kSeparator1],
                 MT_TOGGLE_ITEM, &items[kDeleteHoles], &d.delete_holes, "Delete Holes",
                 MT_TOGGLE_ITEM, &items[kAtTimestamp], &d.at_timestamp, "At Timestamp",
                 MT_LIST_ITEM, &items[kFeatureList], &list_row, "",
                 MT_SEPARATOR_ITEM, &items[kSeparator2],
                 MT_BUTTON_ITEM, &items[kBreakLink], "Break Link", nullptr,
                 MT_BUTTON_ITEM, &items[kReplacementAssistant], "Replacement Assistant", nullptr,
                 MT_BUTTON_ITEM, &items[kFlipNormal], "Flip Face Normal", nullptr,
                 MT_BUTTON_ITEM, &items[kConvert], "Convert to Linked Body", nullptr,
                 MT_SELECTION_ITEM, &items[kSelection], &selection, "",
                 MT_OPEN_CB_ITEM, &items[kConstruction], &constructed, client, 0);
    mtVaAddExtendedAttributes(
        -2,
        1, &items[kModeChoice], 5, MT_REASON_VALUE_CHANGED, &mode_changed, client, 0, 0,
        1, &items[kDeleteHoles], 5, MT_REASON_VALUE_CHANGED, &delete_holes_changed, client, 0, 0,
        1, &items[kAtTimestamp], 5, MT_REASON_VALUE_CHANGED, &at_timestamp_changed, client, 0, 0,
        1, &items[kFeatureList], 5, MT_REASON_VALUE_CHANGED, &timestamp_chosen, client, 0, 0,
        1, &items[kBreakLink], 5, MT_REASON_ACTIVATE, &break_link_pressed, client, 0, 0,
        1, &items[kReplacementAssistant], 5, MT_REASON_ACTIVATE, &replacement_assistant_pressed, client, 0, 0,
        1, &items[kFlipNormal], 5, MT_REASON_ACTIVATE, &flip_pressed, client, 0, 0,
        1, &items[kConvert], 5, MT_REASON_ACTIVATE, &convert_pressed, client, 0, 0, 0);
    // Hidden from the start, before the dialog is built; constructed sets the same visibility
    // again once it is open.
    items[kDeleteHoles].hidden = !d.face;
    // "At Timestamp" sits under Delete Holes where a face shows it, else
    // under the first separator.
    MT_item_s& at_timestamp = items[kAtTimestamp];
    // All three writes must go to the same row, so the count is raised only in the last one.
    // Starting from a count of 0 for a body, row 0 becomes {kAttachBelow, kSeparator1, 0} and the
    // count 1.
    at_timestamp.attachments[at_timestamp.attachment_count][0] = kAttachBelow;
    at_timestamp.attachments[at_timestamp.attachment_count][1] = d.face ? kDeleteHoles : kSeparator1;
    at_timestamp.attachments[at_timestamp.attachment_count++][2] = 0;
    items[kConvert].hidden = !d.promotion;
    set_up_selection(d, &selection);
    // The picks stay lit only while the dialog shows them; the marker too.
    brevel::ScopeExit clear_selection([&d, &selection] {
        // The selection is a local of this run, so the record must not go on pointing to it;
        // keep_only_new_picks tests for the null. The tags in new_base and new_plane stay, and the
        // next run lights them again.
        d.selection = nullptr;
        SEL_clear_list(&selection);
    });
    // Guards run in reverse order, so the marker is erased before the selection is cleared.
    brevel::ScopeExit erase([&d] { erase_marker(d); });
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int answer = mtDialogExtended(cue_of(d), title_of(d), kItemCount, items, &attributes);
    // The handle is dropped before the guards run, so they already find the record without a
    // dialog.
    d.dialog = nullptr;
    return answer;
}

void open_record(Data& d, FEATURE_RECORD* frec) {
    d.feature = frec;
    // The kind of the feature is settled first because read_parameters and the helpers after it
    // depend on these flags.
    d.face = EXTRACT_is_face_frec(frec);
    d.mirror = MIRROR_is_mirror_frec(frec);
    d.promotion = PROM_is_prom_feature_frec(frec);
    read_parameters(d);
    d.linked_choice = d.linked ? 1 : 0;
    // Starts as true, so At Timestamp stays off if the call leaves the value untouched.
    logical follow_latest = true;
    EXTRBDY_parms_ask_follow_latest(parms_of(d), &follow_latest);
    d.at_timestamp = follow_latest ? 0 : 1;
    EXTRBDY_parms_ask_timestamp_feature(parms_of(d), &d.current_timestamp);
    build_timestamp_list(d);
    d.chosen_timestamp = d.current_timestamp;
    // Without a stored time stamp feature a last one is chosen, which is why the list is built
    // beforehand. current_timestamp keeps the stored answer, even null, for picked to go back to.
    if (d.chosen_timestamp == nullptr) choose_last_timestamp(d);
    d.own_body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frec));
}

}  // namespace
}  // namespace brevel::extrbdy

// Returns 0 on each of its normal exits and tells the outcome through response: 2 for a cancel or
// a feature without parameters, 3 after changes are stored or for an answer other than OK and
// Cancel.
int UI_EXTRBDY_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response) {
    using namespace brevel::extrbdy;
    int unused = 0;
    // A caller may pass null; the local takes the answer, so the later writes need no test.
    if (response == nullptr) response = &unused;
    *response = 2;
    Data d;
    if (frec == nullptr || FREC_ask_parms_of_frec(frec) == nullptr) return 0;
    // The host blocks the edit takes go back to this mark at its end; a host
    // error of the first try is logged and the mark closed by a second.
    SM_set_mark();
    brevel::ScopeExit release_blocks([] {
        try {
            SM_free_to_mark();
        } catch (...) {
            brevel::log_dropped_host_error();
            SM_free_to_mark();
        }
    });
    open_record(d, frec);
    // Made once, outside the loop, so it spans the repeated runs of the dialog. The scope follows
    // the feature's state at opening; mode_changed sets another one when the user switches.
    const brevel::SelectionScope scope(d.linked ? kLinkedScope : kExtractedScope);
    for (;;) {
        // Each run uses the same record, so picks and options survive a visit to the assistant or
        // a refused OK.
        const int answer = run_dialog(d);
        if (answer == kCancel) {
            *response = 2;
            return 0;
        }
        int outcome = answer;
        if (answer == kReplacementAssistantPressed) {
            outcome = run_replacement_assistant(d);
            if (outcome == kCancel) {
                *response = 2;
                return 0;
            }
            // An OK in the assistant goes on as if OK had been pressed in the dialog: the new base
            // is checked and the changes stored. Any answer besides OK and Cancel shows the dialog
            // again.
            if (outcome != kOk) continue;
        }
        if (outcome != kOk) {
            *response = 3;
            return 0;
        }
        // Checked before apply, so a refusal leaves the feature untouched and the user can turn
        // the toggle off and try again.
        if (new_base_too_new(d)) {
            refuse_new_base(d);
            continue;
        }
        apply(d);
        *response = 3;
        return 0;
    }
}

