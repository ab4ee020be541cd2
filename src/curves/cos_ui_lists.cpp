// Curve on surface: the working lists of a dialog run (points of the curve
// being drawn, the curves, their end points, every defining point) and the
// set-up and clean-up of the run's state record.
#include <algorithm>
#include <iterator>
#include <vector>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxeval/evsrf.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"

using Norvik::COS_list;
using Norvik::COS_undo_data;

namespace {

// Display-owner kind of the dialog's handles and markers.
constexpr int kOwnerKind = 7;

// Takes the pointer by reference so that the caller's own member becomes null, and later tests of
// that member see nothing left to free.
void free_block(auto*& block) {
    SM_free(block);
    block = nullptr;
}

}  // namespace

// The object is built on the first call and shared from then on, so a setting changed in one
// dialog run still holds in the next.
COS_settings_s& COS_settings() {
    static COS_settings_s settings;
    return settings;
}

const Norvik::OM::AttributeId& COS_list_attribute(int list_type) {
    // Static because the function returns a reference; an ordinary local would be gone before the
    // caller could read it.
    static const Norvik::OM::AttributeId none{0, -1, -1};
    switch (list_type) {
    case COS_LIST_REGION_PT: return COS_undo_data::region_ptAttId;
    case COS_LIST_HILITED: return COS_undo_data::hilitedAttId;
    case COS_LIST_SPLINE: return COS_undo_data::cos_splineAttId;
    case COS_LIST_VISIBLE: return COS_undo_data::visibleAttId;
    case COS_LIST_FEATURE_RP: return COS_undo_data::feature_rpAttId;
    default: return none;
    }
}

// Gives null when there is no state or its lists are not made, as before COS_init_feature and
// after COS_close_feature. The cast only drops const from the result; changes here go through the
// OM calls on the owning object, not through this pointer.
Norvik::OM::VariableArray* COS_list_of(COS_dlg_data_s* dlg, int list_type) {
    if (dlg == nullptr || dlg->lists == nullptr) return nullptr;
    return const_cast<Norvik::OM::VariableArray*>(dlg->lists->list(COS_list_attribute(list_type)));
}

// A missing list counts as empty, so loops up to this length need no null test of their own.
int COS_list_length(COS_dlg_data_s* dlg, int list_type) {
    const auto* list = COS_list_of(dlg, list_type);
    return list ? list->length : 0;
}

// The entry still belongs to its list. Out-of-range indexes give null: with three entries, 0 to 2
// are valid while -1 and 3 are not.
COS_list* COS_list_entry(COS_dlg_data_s* dlg, int list_type, int index) {
    const auto* list = COS_list_of(dlg, list_type);
    if (list == nullptr || index < 0 || index >= list->length) return nullptr;
    return static_cast<COS_list* const*>(list->elements)[index];
}

// Empties one list and deletes its entries; the lists object itself stays usable.
void COS_close_list(COS_undo_data* lists, const Norvik::OM::AttributeId& attribute) {
    const auto* list = lists ? lists->list(attribute) : nullptr;
    if (list == nullptr || list->length == 0) return;
    // Copy first: the list is rewritten before its entries go.
    const auto* first = static_cast<COS_list* const*>(list->elements);
    const std::vector<COS_list*> entries(first, first + list->length);
    // The list is cut to zero length before the deletions, so it at no time holds a pointer to a
    // deleted entry.
    OM_set_array_length(lists, attribute, 0);
    for (COS_list* entry : entries) OM_delete_object(entry);
}

// Both operations build the complete new contents in a separate vector and write them back in one
// call. For an insertion, entry goes in front of the one now at index; for a removal, entry is
// ignored.
void COS_edit_lists(COS_dlg_data_s* dlg, const Norvik::OM::AttributeId& attribute, COS_list* entry, int index,
                    logical insert) {
    const auto* list = dlg && dlg->lists ? dlg->lists->list(attribute) : nullptr;
    if (list == nullptr) return;
    const int length = list->length;
    const auto* first = static_cast<COS_list* const*>(list->elements);
    std::vector<void*> now(first, first + length);
    COS_list* removed = nullptr;
    if (insert) {
        // An insertion index is pulled into range: with three entries, 9 appends at position 3 and
        // -1 inserts at the front.
        now.insert(now.begin() + std::clamp(index, 0, length), entry);
    } else {
        // A removal index is not clamped, since that would delete a neighbouring entry; a bad one
        // leaves the list as it is.
        if (index < 0 || index >= length) return;
        removed = static_cast<COS_list*>(now[index]);
        now.erase(now.begin() + index);
    }
    // The status is tested before the removed entry is deleted. If the write fails, the list may
    // still point to that entry, so it must stay alive.
    if (int status = OM_replace_pointer_elems(dlg->lists, attribute, static_cast<int>(now.size()), now.data());
        status != 0)
        ERROR_raise(__FILE__, __LINE__, status, "curve-on-surface list not rewritten");
    // The list owns its entries: one taken out is deleted.
    if (removed) OM_delete_object(removed);
}

// The current length is the index just behind the last entry, which makes the insertion an append.
void COS_append(COS_dlg_data_s* dlg, int list_type, COS_list* entry) {
    COS_edit_lists(dlg, COS_list_attribute(list_type), entry, COS_list_length(dlg, list_type), true);
}

// The caller holds the new entry until it is put in a list with COS_append or COS_edit_lists.
COS_list* COS_new_spline_entry(tag_t curve, const BCURVE_COS_data_t& data) {
    COS_list* entry = COS_list::create(COS_LIST_SPLINE);
    try {
        entry->set_tag(COS_list::cos_tagAttId, curve);
        entry->set_int(COS_list::segmentAttId, data.single_segment);
        entry->set_int(COS_list::degreeAttId, data.degree);
        entry->set_int(COS_list::periodicityAttId, data.periodic);
        entry->set_ints(COS_list::cflagsAttId, 2, data.end_codes);
        entry->set_tags(COS_list::ccurvesAttId, 2, data.end_curves);
    } catch (...) {
        // No list owns the entry yet, so a setter that raises would otherwise leave it without an
        // owner.
        OM_delete_object(entry);
        throw;
    }
    return entry;
}

// Also deletes the entry, so pointers to it from COS_list_entry are invalid afterwards. Later
// entries move down by one: after removing index 1, the former index 2 is at 1.
void COS_remove(COS_dlg_data_s* dlg, int list_type, int index) {
    COS_edit_lists(dlg, COS_list_attribute(list_type), nullptr, index, false);
}

// Returns the index of the first match, or the list length if there is none, so a result below
// COS_list_length means found. A missing list gives 0, which is also its length.
int COS_search_undo_data(COS_dlg_data_s* dlg, int list_type, int attribute_type, std::int64_t value,
                         COS_list** entry) {
    // Cleared at the start, so a caller can test the entry alone and disregard the index.
    if (entry) *entry = nullptr;
    const auto* list = COS_list_of(dlg, list_type);
    if (list == nullptr) return 0;
    const auto* entries = static_cast<COS_list* const*>(list->elements);
    for (int i = 0; i < list->length; ++i) {
        std::int64_t mine = 0;
        // Entries that cannot supply this attribute are passed over and do not count as holding
        // zero.
        if (!entries[i]->search_value(attribute_type, &mine)) continue;
        // Codes 0 to 12 compare 32-bit values: a tag and an int of the same bits match.
        const bool match = attribute_type >= COS_ATTR_LOCKED
                               ? (mine != 0) == (value != 0)
                               : static_cast<std::uint32_t>(mine) == static_cast<std::uint32_t>(value);
        // Two worked cases: below COS_ATTR_LOCKED, -1 matches 4294967295 because both have the low
        // bits 0xFFFFFFFF; from it upwards the values are flags, so 1 matches 5.
        if (match) {
            if (entry) *entry = entries[i];
            return i;
        }
    }
    return list->length;
}

// Goes from the tag of a defining point to the handle drawn for it; a point not in the list gives
// NULL_TAG.
tag_t COS_ask_handle_tag(COS_dlg_data_s* dlg, tag_t point) {
    COS_list* entry = nullptr;
    COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_SMART_PT_TAG, point, &entry);
    return entry ? entry->ask_handle_tag() : NULL_TAG;
}

// Members not copied back are overwritten without being freed, so a state that was in use has to
// pass through COS_close_feature first.
void COS_init_feature(COS_dlg_data_s* dlg) {
    // Tags, counts, conditions and owned blocks start afresh; the run's own
    // settings (mode, fit, navigation, selection, dialog, feature, marks) stay.
    const COS_dlg_data_s run = *dlg;
    *dlg = COS_dlg_data_s{};
    // A state that brings no settings gets the shared ones, so code such as COS_animate can
    // dereference this pointer without a test.
    dlg->settings = run.settings ? run.settings : &COS_settings();
    dlg->mode = run.mode;
    dlg->fit_method = run.fit_method;
    dlg->smooth_mode = run.smooth_mode;
    std::copy(std::begin(run.nav_sensitivity), std::end(run.nav_sensitivity), dlg->nav_sensitivity);
    std::copy(std::begin(run.mode_sensitivity), std::end(run.mode_sensitivity), dlg->mode_sensitivity);
    dlg->selection = run.selection;
    dlg->dialog = run.dialog;
    dlg->motion_callback = run.motion_callback;
    dlg->editing = run.editing;
    dlg->feature = run.feature;
    dlg->edit_mark = run.edit_mark;
    dlg->creation_run = run.creation_run;
    dlg->accepted_max_degree = run.accepted_max_degree;
    dlg->accepted_max_segments = run.accepted_max_segments;
    dlg->distance_tolerance = 0.001;
    dlg->micro_step = 0.1;
    // A starting value only; COS_init_face sets 1 or 0 from the face's own surface sense.
    dlg->orientation = 1;
    // Whatever fails part-way leaves nothing behind.
    bool done = false;
    // Set up before the first allocation so that a raise from any step below is covered. It reads
    // done at scope exit, by reference, and skips the clean-up only if the last step was reached.
    brevel::ScopeExit undo_partial([&] {
        if (done) return;
        if (dlg->lists) OM_delete_object(dlg->lists);
        free_block(dlg->uv_box);
        free_block(dlg->containment);
        if (dlg->display_owner) DISP_OBJ_delete_objects(dlg->display_owner, true, false);
        dlg->lists = nullptr;
        dlg->display_owner = NULL_TAG;
    });
    dlg->lists = COS_undo_data::create();
    // Holds the lowest U, lowest V, highest U and highest V, in that order.
    dlg->uv_box = static_cast<double*>(SM_alloc(4 * sizeof(double)));
    dlg->containment = static_cast<COS_containment_s*>(SM_alloc(sizeof(COS_containment_s)));
    if (dlg->uv_box == nullptr || dlg->containment == nullptr)
        ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "curve-on-surface state not allocated");
    // Both blocks get defined contents before use. COS_init_face frees containment->loops before
    // storing new ones, so that pointer has to start as null.
    std::fill_n(dlg->uv_box, 4, 0.0);
    *dlg->containment = COS_containment_s{};
    // Root object for the run's display; deleting it in COS_close_feature takes the handles with
    // it.
    dlg->display_owner = DISP_OBJ_create_object(kOwnerKind, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr);
    if (dlg->display_owner == NULL_TAG)
        ERROR_raise(__FILE__, __LINE__, DISP_OBJ_ERR_BAD_ATTRIBUTES, "curve-on-surface display owner not made");
    done = true;
}

// Releases what COS_init_feature made and what the run gathered since. The order matters:
// highlights end first, then the display objects go, then the defining points, and the lists
// object last. Members freed here are set to null, so the tests in front of them hold on a further
// call.
void COS_close_feature(COS_dlg_data_s* dlg) {
    COS_delete_undeleted_kernel_entities();
    COS_delete_preview(dlg);
    if (dlg->editing && dlg->curve_displays) {
        // The local update is ended while the display array still exists. The elements are
        // separate blocks, so they are freed before the array that points to them.
        CURVE_UI_local_update_end(dlg->n_curve_displays, dlg->curve_displays);
        for (int i = 0; i < dlg->n_curve_displays; ++i) SM_free(dlg->curve_displays[i]);
        free_block(dlg->curve_displays);
        dlg->n_curve_displays = 0;
    }
    free_block(dlg->uv_box);
    // The loops come from the JQ allocator and go back to it, before the block that holds their
    // pointer is freed.
    if (dlg->containment) JQ_MEMORY_free(dlg->containment->loops);
    free_block(dlg->containment);
    // Counterpart of the evsrfu call in COS_init_face.
    if (dlg->face_evaluator) evsrff(static_cast<SURF*>(dlg->face_evaluator));
    dlg->face_evaluator = nullptr;
    if (dlg->face && DSS_HILT_is_highlighted(dlg->face)) DSS_HILT_unhighlight_object(dlg->face);
    // Highlight ends before the display objects go.
    for (int list : {COS_LIST_REGION_PT, COS_LIST_FEATURE_RP})
        for (int i = 0; i < COS_list_length(dlg, list); ++i) {
            const COS_list* p = COS_list_entry(dlg, list, i);
            // A point can have a handle, a marker or neither, hence the null test on each tag.
            for (tag_t object : {p->ask_handle_tag(), p->ask_disp_point_tag()})
                if (object != NULL_TAG && DSS_HILT_is_highlighted(object)) DSS_HILT_unhighlight_object(object);
        }
    // The defining points are held back here and closed only after the display owner is gone.
    if (dlg->lists) {
        COS_close_list(dlg->lists, COS_undo_data::visibleAttId);
        COS_close_list(dlg->lists, COS_undo_data::region_ptAttId);
        COS_close_list(dlg->lists, COS_undo_data::cos_splineAttId);
    }
    free_block(dlg->changed_curves);
    dlg->n_changed_curves = 0;
    // The handles' position copies belong to their display objects, which go with the owner.
    if (dlg->display_owner) DISP_OBJ_delete_objects(dlg->display_owner, true, false);
    dlg->display_owner = NULL_TAG;
    DISP_OBJ_make_display_current();
    if (dlg->lists) {
        COS_close_list(dlg->lists, COS_undo_data::feature_rpAttId);
        // The entries had to go first, because COS_close_list reaches them through this object.
        OM_delete_object(dlg->lists);
        dlg->lists = nullptr;
    }
    if (dlg->add_mark) UNDO_QJ_delete_mark(dlg->add_mark, "Add Curve on Surface");
    dlg->add_mark = 0;
}
