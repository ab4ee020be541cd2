// Edit Linked Curve / Edit Extract Curve: the dialog of an extracted or
// linked curve that a knowledge rule instantiated. The labels say where the
// curve comes from; a pick gives it a new source, the list the time stamp
// the source is read at; Break Link, Flip Curve Direction, Make Position
// Independent and Link To New Part change the link. OK applies it all,
// Cancel changes nothing.
#include "feature_editing/ui_extract_curve_edit.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "feature_editing/ui_extract.h"
#include "feature_editing/ui_extract_curve_link.h"
#include "feature_editing/ui_util_do_nothing.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxassemblyref/xform.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/cone_head.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/rm_state.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/curve_features.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_object_links.h"
#include "hxknowledge/knowledge.h"
#include "hxmessages/messages.h"
#include "hxmodel/curve_update.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/interpart.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxuihelp/ui_extract.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/vesko_display.h"
#include "hxuihelp/ui_point.h"

namespace brevel::linked_geometry {
namespace {

// Runs one modal edit of an extracted or linked curve on a single UI_EXTRACT_parms_data_s record.
// ui_extract_curve_edit fills the record and ui_extract_parms_dialog builds the items; the
// callbacks then get the record as client data and note the user's choices in it. A pick, a mode
// change or a removed pick rebuilds the source list, labels, availability and direction arrow from
// that record. The curve's link and definition are written after the dialog closes with OK, when
// accept either breaks the link or calls the apply function. The position of the drawn arrow is
// kept outside the record, so the code handles one dialog at a time.
constexpr const char* kSource = "ui_extract_curve_edit";
// One more than the highest index below, 14. The two separators, 3 and 6, count as items although
// they have no enumerator.
constexpr int kItemCount = 15;
// Indices into the item array of ui_extract_parms_dialog. The callbacks address items by these
// numbers, so an item that is added or moved must be changed here and in the mtVaAddItems call
// together.
enum Item {
    kParentLabel = 0,
    kPartLabel = 1,
    kModeRadio = 2,
    kAtTimestamp = 4,
    kFeatureList = 5,
    kBreakLink = 7,
    kFlip = 8,
    kLinkToNewPart = 9,
    kPositionIndependent = 10,
    kSelection = 11,
    kOpened = 12,
    kScaleFactor = 13,
    kPointType = 14,
};
// The position in this array is the radio value: 1 is Linked, which is what set_linked_state
// stores in mode_choice and mode_changed tests for.
const char* const kModes[] = {"Extracted", "Linked"};
constexpr int kExtractedScope = 1;
constexpr int kLinkedScope = 3;
constexpr int kArrowAttributes = -3;
constexpr double kSmallestW = 1e-19;
// The bound of each snprintf into a label, terminator included, so a longer text is cut and never
// runs past the buffer.
constexpr int kLabelLimit = UI_EXTRACT_parms_data_s::label_size;
constexpr int kCurveTriple[1][3] = {{70, 3, 1}};

using Record = UI_EXTRACT_parms_data_s;

// An object that is not an occurrence comes back unchanged, so callers can pass either kind.
// Parts, maker features and the extract itself are compared on prototypes, because an occurrence
// has a tag of its own.
tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// A partially loaded part counts as not loaded, and so does an object without a part. NULL_TAG is
// also not loaded, which is why is_stub tests for it separately.
bool is_loaded(tag_t object) {
    if (object == NULL_TAG) return false;
    const tag_t part = PART_ask_part_of_object(prototype_of(object));
    return part != NULL_TAG && PART_is_fully_loaded(part);
}

// A stub stands in for an object of a part that is not loaded.
bool is_stub(tag_t object) { return object != NULL_TAG && !is_loaded(object); }

// Completes a partially loaded part; false when the part cannot be loaded fully.
bool ensure_fully_loaded(tag_t part) {
    if (part == NULL_TAG) return false;
    if (PART_is_fully_loaded(part)) return true;
    PART_load_status_t status{};
    brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
    // Both tests are needed: the call can return 0 while the status still marks the part as
    // failed. The guard above frees the status on either outcome.
    return PART_ensure_parts_fully_loaded(1, &part, &status) == 0 && !status.failed;
}

// Null stands for "no parameters" and for "parameters of another class" alike. The class check is
// what makes the static_cast valid, so it has to stay in front of it.
Norvik::EXTRACT_curve_parms* curve_parms(const Record& r) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(r.feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::EXTRACT_curve_parmsClassId)) return nullptr;
    return static_cast<Norvik::EXTRACT_curve_parms*>(parms);
}

bool link_broken_in_parms(const Record& r) {
    const Norvik::EXTRACT_curve_parms* parms = curve_parms(r);
    return parms != nullptr && parms->IsLinkBroken();
}

bool has_smart_object_parms(const Record& r) { return SO_ask_parms(r.extracted_object) != NULL_TAG; }

// The text goes through "%s" so that a percent sign in a part or object name is not read as a
// format.
void copy_label(char* label, const char* text) { std::snprintf(label, kLabelLimit, "%s", text); }

// The update option that the At Timestamp toggle stands for.
void recompute_update_option(Record& r) {
    // The reverse of the mapping made when the dialog opens: 1 reads the source within modeling, 0
    // after the parent body. Another value is reported and selects no option.
    if (r.at_timestamp == 1)
        r.update_option = SO_update_within_modeling;
    else if (r.at_timestamp == 0)
        r.update_option = SO_update_after_parent_body;
    else
        ERROR_internal(kSource, __LINE__, "Invalid  update option %d\n", r.at_timestamp);
}

// Without a dialog, or when the item cannot be read, the record keeps the value it had.
void read_at_timestamp(Record& r) {
    if (r.dialog == nullptr) return;
    QJUI_value_cb_s value{};
    if (mtAskItemValue(r.dialog, kAtTimestamp, &value) == 0) r.at_timestamp = value.integer;
}

// The flag, the radio value and the selection scope have to agree, so they are set together here.
// The scope is a session default and outlives the dialog unless ui_extract_parms_dialog restores
// it.
void set_linked_state(Record& r, bool linked) {
    r.linked = linked;
    r.mode_choice = linked ? 1u : 0u;
    SEL_set_default_scope(linked ? kLinkedScope : kExtractedScope);
}

// The feature list.

void free_feature_list(Record& r) {
    // The array belongs to the record, the features it points to do not. Clearing pointer and
    // count lets the dialog's exit guard call this again without freeing the same block twice.
    SM_free(r.features);
    r.features = nullptr;
    r.feature_count = 0;
}

// Overwrites the record's array without freeing it, so callers run free_feature_list first. When
// the query fails the list simply stays empty.
void take_reorder_features(Record& r, Norvik::FEATURE_RECORD* from) {
    int count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    if (MODL_ask_reorder_features(from, &count, &features) != 0) {
        SM_free(features);
        return;
    }
    r.features = features;
    r.feature_count = features ? count : 0;
}

// The tags are copied out so that the set and the flattened array can be released here. A failure
// gives an empty vector, which build_source_list treats as a source without parents.
std::vector<tag_t> parent_feature_tags(tag_t so) {
    std::vector<tag_t> tags;
    Norvik::OM::Set* set = OM_create_tag_set();
    if (set == nullptr) return tags;
    brevel::ScopeExit delete_set([set] { OM_delete_object(set); });
    SO_ask_parent_frecs(so, set);
    int count = 0;
    tag_t* members = nullptr;
    if (OM_flatten_tag_set(set, &count, &members) == 0 && members) tags.assign(members, members + count);
    SM_free(members);
    return tags;
}

void build_source_list(Record& r) {
    // Returns before anything is freed: with a broken link the list and the three feature pointers
    // stay as they were, and load_rows shows no rows.
    if (r.broken) return;
    free_feature_list(r);
    r.earliest_parent = r.preselected = r.terminal = nullptr;
    if (!SO_is_so(r.list_object)) return;
    SO_ensure_parent_frecs_loaded(r.list_object);
    Norvik::FEATURE_RECORD* earliest = nullptr;
    Norvik::FEATURE_RECORD* latest = nullptr;
    // One pass finds both ends of the parents in feature order. With parents at positions 6, 4 and
    // 9, earliest ends at 4 and latest at 9: the list is then built from 4 and the row of 9 is
    // preselected. A tag that yields no feature is passed over.
    for (tag_t tag : parent_feature_tags(r.list_object)) {
        Norvik::FEATURE_RECORD* f = FREC_ask_frec_of_tag(tag);
        if (f == nullptr) continue;
        if (earliest == nullptr || FREC_sort_frecs(f, earliest) < 0) earliest = f;
        if (latest == nullptr || FREC_sort_frecs(f, latest) > 0) latest = f;
    }
    r.earliest_parent = earliest;
    r.preselected = latest;
    if (earliest != nullptr) take_reorder_features(r, earliest);
}

void build_new_source_list(Record& r) {
    if (r.broken) return;
    free_feature_list(r);
    r.earliest_parent = r.preselected = r.terminal = nullptr;
    const tag_t object = prototype_of(r.new_source);
    // The part must be complete before the maker feature is asked for. If it cannot be loaded, the
    // list stays empty and the three pointers stay null.
    if (!ensure_fully_loaded(PART_ask_part_of_object(object))) return;
    // The feature that made the object.
    Norvik::FEATURE_RECORD* maker = frec_by_eid(object);
    if (maker == nullptr) return;
    take_reorder_features(r, maker);
    if (r.feature_count == 0) return;
    r.earliest_parent = r.features[0];
    // This tests the mode the pick was made in, not the radio's present one. For a linked source
    // the last feature of the list is taken, with no comparison against the edited feature.
    if (r.list_linked) {
        r.preselected = r.terminal = r.features[r.feature_count - 1];
        return;
    }
    // The last listed feature that comes before the edited one wins. With features at positions 3,
    // 5, 8 and 12 and the edited feature at 10, the loop ends on 8. If none comes before it,
    // preselected and terminal stay null.
    for (int i = 0; i < r.feature_count; ++i)
        if (FREC_sort_frecs(r.features[i], r.feature) < 0) r.preselected = r.terminal = r.features[i];
}

int load_feature_names(void* descriptor, MT_list_loader_t loader, void* client) {
    const Record& r = *static_cast<const Record*>(client);
    for (int i = 0; i < r.feature_count; ++i) {
        char* name = FREC_ask_displayed_name(r.features[i]);
        // A feature without a name still gets an empty row. Skipping it would shift the rows
        // below, and row_chosen uses the row number as the index into r.features.
        loader(descriptor, name ? name : "");
        SM_free(name);
    }
    return 0;
}

// The rows: the displayed names of the list's features while the link holds
// and Linked is chosen, else none.
void load_rows(Record& r) {
    if (r.dialog == nullptr) return;
    // The old rows go before the early return, so a broken link or a switch to Extracted leaves
    // the list empty.
    mtDeleteAllListItems(r.dialog, kFeatureList);
    if (r.broken || !r.linked || r.feature_count == 0) return;
    // This vector owns the strings and rows only points at them, so they must live until
    // mtInsertListItems has been called. The guard frees them even if a later step throws.
    std::vector<char*> names;
    brevel::ScopeExit free_names([&names] {
        for (char* n : names) SM_free(n);
    });
    std::vector<const char*> rows;
    int preselected_row = -1;
    for (int i = 0; i < r.feature_count; ++i) {
        names.push_back(FREC_ask_displayed_name(r.features[i]));
        rows.push_back(names.back() ? names.back() : "");
        if (r.features[i] == r.preselected) preselected_row = i;
    }
    mtInsertListItems(r.dialog, kFeatureList, 0, static_cast<int>(rows.size()), rows.data());
    if (preselected_row >= 0) mtSelectFromListItem(r.dialog, kFeatureList, preselected_row);
}

// Availability and labels.

void set_sensitive(const Record& r, int item, bool sensitive) {
    if (r.dialog) mtChangeItemSensitivity(r.dialog, item, sensitive);
}

void recompute_availability(const Record& r) {
    // With a new source, the mode of that pick decides; without one, the state at opening decides.
    // For example, a curve opened as linked with a loaded source and an intact link has both the
    // toggle and the list enabled; setting At Timestamp to 0 disables the list but leaves the
    // toggle usable.
    if (r.new_source != NULL_TAG) {
        set_sensitive(r, kAtTimestamp, !r.broken && r.list_linked);
        set_sensitive(r, kFeatureList, r.at_timestamp > 0 && !r.broken && r.list_linked);
    } else {
        set_sensitive(r, kBreakLink, !r.broken && !r.saved_broken);
        const bool loaded = is_loaded(r.source);
        set_sensitive(r, kFeatureList, loaded && r.at_timestamp > 0 && !r.saved_broken && r.linked_at_open);
        set_sensitive(r, kAtTimestamp, loaded && !r.saved_broken && r.linked_at_open);
    }
    if (r.curve_feature) set_sensitive(r, kFlip, !r.broken);
}

// The part name of a broken link's cached part, and whether that part is loaded.
struct CachedPart {
    char name[IP_BROKEN_SPEC_SIZE] = "";
    bool valid = false;
};

// Without a stored part spec the name is empty and valid is false. A spec valid in this runtime
// mode is shown by its display name, another one by its file name.
CachedPart cached_part(const IP_broken_name_store_s& store) {
    CachedPart part;
    if (store.part_spec[0] == '\0') return part;
    part.valid = IP_ask_broken_cached_part_spec_valid_for_runtime_mode(store.part_spec);
    if (part.valid) {
        char* display = nullptr;
        if (PART_name_for_display(store.part_spec, 2, &display) == 0 && display)
            std::snprintf(part.name, sizeof part.name, "%s", display);
        SM_free(display);
    } else {
        IP_ask_broken_cached_part_spec_file_name(store.part_spec, part.name);
    }
    return part;
}

void set_broken_labels(Record& r, tag_t object, const char* prefix, bool stub) {
    IP_broken_name_store_s store;
    IP_initialise_broken_name_store(&store);
    IP_ask_ip_broken_name(r.feature, &store);
    const CachedPart part = cached_part(store);
    char suffix[kLabelLimit] = "";
    // The order matters: the load state is asked only for a spec that is present and valid. A
    // missing or invalid spec already counts as unloaded.
    const bool unloaded_part = store.part_spec[0] == '\0' || !part.valid || PART_is_part_loaded_tol(store.part_spec) == 0;
    // A stub gets the suffix in any case. Without an object it depends on the cached part, and a
    // loaded object gets none.
    if (stub || (object == NULL_TAG && unloaded_part)) std::snprintf(suffix, sizeof suffix, " (%s)", nat110("Unloaded"));
    const char* name = nullptr;
    // The second name is used for curve features only, and only when a part spec is stored too.
    // Otherwise the first name serves, and with neither the labels end at the colon.
    if (r.curve_feature && store.second_name[0] != '\0' && store.part_spec[0] != '\0')
        name = store.second_name;
    else if (store.first_name[0] != '\0')
        name = store.first_name;
    if (name != nullptr) {
        // A name longer than the label is cut, as the dialog shows it.
        if (std::snprintf(r.parent_label, kLabelLimit, "%s%s: %s", prefix, nat110("Parent"), name) < 0)
            r.parent_label[0] = '\0';
        // snprintf returns a negative number for an encoding error, not for a cut text, so a long
        // name still shows its beginning.
        if (std::snprintf(r.part_label, kLabelLimit, "%s%s: %s%s", prefix, nat110("Part"), part.name, suffix) < 0)
            r.part_label[0] = '\0';
    } else {
        std::snprintf(r.parent_label, kLabelLimit, "%s%s:", prefix, nat110("Parent"));
        std::snprintf(r.part_label, kLabelLimit, "%s%s:%s", prefix, nat110("Part"), suffix);
    }
}

void set_object_labels(Record& r, tag_t object) {
    const tag_t part = PART_ask_part_of_object(prototype_of(object));
    if (part == CONTEXT_ask_work_part()) {
        std::snprintf(r.part_label, kLabelLimit, "%s: %s", nat110("Part"), nat110("Work Part"));
    } else {
        char* display = nullptr;
        PART_name_for_display(PART_ask_filename_of_part(part), 2, &display);
        std::snprintf(r.part_label, kLabelLimit, "%s: %s", nat110("Part"), display ? display : "");
        SM_free(display);
    }
    // The name function hands over a string that is freed here with SM_free, so each function
    // stored in the record must return one allocated to match, as ui_extract_object_name does. A
    // null result gives an empty name.
    char* name = r.name_function ? r.name_function(object) : nullptr;
    std::snprintf(r.parent_label, kLabelLimit, "%s: %s", nat110("Parent"), name ? name : "");
    SM_free(name);
}

// Labels for the source, a new source, or none after Break Link.
void set_labels(Record& r, tag_t object) {
    char prefix[kLabelLimit] = "";
    if (r.broken) std::snprintf(prefix, sizeof prefix, "(%s) ", nat110("Broken Link"));
    const bool stub = is_stub(object);
    if (r.broken && !r.saved_broken) {
        // Break Link pressed: the labels keep their text behind the prefix.
        char parent[kLabelLimit], part[kLabelLimit];
        // The old text is copied first because snprintf must not read from the buffer it writes
        // to. "Part: A" becomes "(Broken Link) Part: A". A second pass in this state would add the
        // prefix again; recompute_availability prevents that by disabling Break Link once the link
        // is marked broken.
        copy_label(parent, r.parent_label);
        copy_label(part, r.part_label);
        std::snprintf(r.parent_label, kLabelLimit, "%s%s", prefix, parent);
        std::snprintf(r.part_label, kLabelLimit, "%s%s", prefix, part);
    } else if (r.broken || stub) {
        set_broken_labels(r, object, prefix, stub);
    } else {
        set_object_labels(r, object);
    }
    recompute_availability(r);
    if (r.dialog) {
        mtChangeItemLabel(r.dialog, kParentLabel, r.parent_label);
        mtChangeItemLabel(r.dialog, kPartLabel, r.part_label);
    }
}

// The direction arrow.

// The object the arrow is drawn at now, NULL_TAG for none.
tag_t arrow_target(const Record& r) {
    // The first match wins: the new source, then the old source if its part is loaded, then the
    // extracted curve itself. The last case covers a broken link and a source that is not loaded,
    // where the extract is the geometry still at hand. With neither, no arrow is drawn.
    if (r.new_source != NULL_TAG) return r.new_source;
    if (is_loaded(r.source)) return r.source;
    if (r.extracted_object != NULL_TAG && (r.broken || r.source != NULL_TAG)) return r.extracted_object;
    return NULL_TAG;
}


// The point and direction of the curve at the start of its range, as the
// extract places it.
bool arrow_geometry(const Record& r, tag_t object, double point[3], double direction[3]) {
    if (object == NULL_TAG || RM_ask_sleep_state(object)) return false;
    logical reversed = false;
    void* curve = CURVE_extract_curve_data(r.extracted_object, object, &reversed);
    if (curve == nullptr) return false;
    brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
    // out receives six numbers: the point at limits[0] in the first three and the first derivative
    // there in the last three, which serves as the direction.
    double limits[2] = {}, out[6] = {};
    if (EVC_ask_curve_limits(curve, limits) != 0 || EVC_evaluate(curve, 1, limits[0], out) != 0) return false;
    std::memcpy(point, out, 3 * sizeof(double));
    std::memcpy(direction, out + 3, 3 * sizeof(double));
    // The direction is turned only when the user's flip and the orientation of the curve data
    // differ. With reversed 1 and flip true it stays; after Flip Curve Direction sets flip to
    // false it is negated.
    if (r.flip != (reversed != 0))
        for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
    // The extract's transformation is applied only when the curve was read from the present
    // source's own object. An occurrence, a new source or the extract itself is used as evaluated.
    // If the transformation cannot be read, the arrow stays untransformed.
    if (has_smart_object_parms(r) && object == r.source && !OCC_is_occurrence(object)) {
        tag_t source = NULL_TAG, xform = NULL_TAG;
        double m[16] = {};
        if (IP_ask_data_of_extract_so(r.extracted_object, &source, &xform) == 0 && XFORM_ask_xform(xform, m) == 0)
            transform_point_and_direction(m, point, direction);
    }
    return true;
}

// Where the arrow of the arrow object was drawn: the erase takes it away
// there, whatever the object's curve answers by then.
struct DrawnArrow {
    double point[3];
    double direction[3];
};
// Holds a meaningful position only while the record's arrow_object is set; draw_arrow writes both
// together.
DrawnArrow drawn_arrow{};

void erase_arrow(Record& r) {
    if (r.arrow_object == NULL_TAG) return;
    // Uses the same attributes, point and direction as the draw. Recomputing them here could miss
    // the drawn arrow, since flip or the source may have changed in between.
    base_Display_EraseConeHead(kArrowAttributes, drawn_arrow.point, drawn_arrow.direction);
    r.arrow_object = NULL_TAG;
}

void draw_arrow(Record& r) {
    if (!r.curve_feature) return;
    erase_arrow(r);  // one arrow at a time
    const tag_t object = arrow_target(r);
    if (r.new_source != NULL_TAG && MACH__checking_level > 0 &&
        !PART_is_fully_loaded(PART_ask_part_of_object(prototype_of(r.new_source))))
        ERROR_note(kSource, __LINE__, "New prototype part is partially loaded");
    double point[3] = {}, direction[3] = {};
    if (!arrow_geometry(r, object, point, direction)) return;
    // arrow_object is set only after a successful draw, so erase_arrow never tries to remove an
    // arrow that was not drawn.
    if (base_Display_DrawConeHead(kArrowAttributes, 0, point, direction) != 0) return;
    r.arrow_object = object;
    std::memcpy(drawn_arrow.point, point, sizeof point);
    std::memcpy(drawn_arrow.direction, direction, sizeof direction);
}

// Items.

int opened(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    // Until this is set, the helpers that test r.dialog leave the items alone. The steps below
    // build on each other: the broken state decides whether a list is built, and the list supplies
    // the rows.
    r.dialog = dialog;
    r.broken = r.saved_broken = link_broken_in_parms(r);
    build_source_list(r);
    load_rows(r);
    set_labels(r, r.source);
    if (!SO_is_an_ip_so(r.extracted_object, true)) {
        // An extracted copy reads its source at its time stamp, always.
        QJUI_value_cb_s on{};
        on.integer = 1;
        mtSetItemValue(dialog, kAtTimestamp, &on);
        mtChangeItemSensitivity(dialog, kAtTimestamp, false);
        read_at_timestamp(r);
        recompute_update_option(r);
        // Must come after set_labels, whose availability pass disables the list for any curve that
        // was not linked at opening.
        mtChangeItemSensitivity(dialog, kFeatureList, is_loaded(r.source) && r.at_timestamp != 0);
    }
    draw_arrow(r);
    return 0;
}

int mode_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    // list_linked is left alone: it describes the source the list was built from, and changing the
    // radio does not change that source.
    if (value) set_linked_state(r, value->integer == 1);
    read_at_timestamp(r);
    recompute_update_option(r);
    load_rows(r);
    recompute_availability(r);
    return 0;
}

int at_timestamp_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    if (value) r.at_timestamp = value->integer;
    set_sensitive(r, kFeatureList, r.at_timestamp > 0);
    recompute_update_option(r);
    return 0;
}

int row_chosen(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    // The bounds check keeps an answer of "no row" or a stale row from indexing outside the array;
    // terminal then keeps its value.
    if (value && value->integer >= 0 && value->integer < r.feature_count) r.terminal = r.features[value->integer];
    return 0;
}

int break_link_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    // If the user declines, nothing has been touched yet. After a yes, only the record and the
    // display change; the link itself is broken in accept, so Cancel still keeps it.
    if (!UI_EXTRACT_prompt_if_break_link(r.feature)) return 0;
    erase_arrow(r);
    r.broken = true;
    r.new_source = NULL_TAG;
    if (r.dialog) mtDeleteAllListItems(r.dialog, kFeatureList);
    set_labels(r, NULL_TAG);
    recompute_availability(r);
    return 0;
}

int flip_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    erase_arrow(r);
    // Changes the record only. ui_extract_curve_apply compares this flag with the stored direction
    // later.
    r.flip = !r.flip;
    draw_arrow(r);
    return 0;
}

int position_independent_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    if (value) r.position_independent = value->integer;
    set_sensitive(r, kLinkToNewPart, r.position_independent != 0);
    return 0;
}

int link_to_new_part_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    if (link_to_new_part(r)) {
        set_sensitive(r, kLinkToNewPart, false);
        set_sensitive(r, kPositionIndependent, false);
        mtPromptArea("Select new base body or edit options");
    }
    return 0;
}

// Selection of a new source.

int source_filter(tag_t object, QJUI_selection_s*, void* client) {
    const Record& r = *static_cast<const Record*>(client);
    const bool occurrence = OCC_is_occurrence(object);
    const tag_t prototype = prototype_of(object);
    // Returning 0 refuses the object, 1 accepts it. Most tests use the prototype; the occurrence
    // matters only for the linked-mode tests below.
    if (!UI_EXTRACT_check_selection(prototype, r.linked)) return 0;
    const tag_t work_occ = CONTEXT_ask_work_occ();
    if (r.linked) {
        if (occurrence && work_occ != NULL_TAG && OCC_is_descendant_of_part_occ(work_occ, object)) return 0;
        // A linked source picked without an occurrence needs a work occurrence as its context.
        if (!occurrence && work_occ == NULL_TAG) return 0;
    } else {
        if (prototype == r.extracted_object) return 0;
        Norvik::FEATURE_RECORD* maker = frec_by_eid(prototype);
        // An extracted copy may not read from a feature that comes after it in the same order, so
        // later geometry is refused.
        if (maker != nullptr && FREC_sort_frecs(maker, r.feature) > 0) return 0;
    }
    if (prototype == r.extracted_object) return 0;
    const tag_t part = PART_ask_part_of_object(prototype);
    ensure_fully_loaded(part);
    // This repeats the order test for both modes, because the prototype behind a linked pick can
    // also lie in the extract's own part. An object without a maker feature passes.
    if (part == PART_ask_part_of_object(r.extracted_object)) {
        Norvik::FEATURE_RECORD* own = frec_by_eid(prototype);
        if (own != nullptr && FREC_sort_frecs(own, r.feature) > 0) return 0;
    }
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype, &type, &subtype);
    if (type == 134 && subtype == 0) return 0;
    return 1;
}

// Takes the older of two picks out of the selection, so that a second pick replaces the first. The
// list is one to be freed here, and the highlight is removed before the entry is. With one pick or
// none there is nothing to replace.
void drop_head_pick(QJUI_selection_s* selection) {
    SEL_list_p list = SEL_ask_list(selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    if (list == nullptr || SEL_ask_num_objects_in_list(list) <= 1) return;
    const tag_t head = SEL_find_head_of_list(list);
    SEL_selected_object_s shown{head, {0, 0, 0}};
    SEL_unhighlight_single(&shown);
    SEL_find_and_remove_from_list(selection, head);
}

int picks_held(const QJUI_selection_s* selection) {
    SEL_list_p list = SEL_ask_list(selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    return list ? SEL_ask_num_objects_in_list(list) : 0;
}

int source_picked(QJUI_selection_s* selection, tag_t object, logical selected, void* client) {
    Record& r = *static_cast<Record*>(client);
    // This check applies to linked picks only. A refused object is unhighlighted and removed again
    // before the record is touched, so the previous source stays in force.
    if (selected && r.linked && PROD_INT_is_prod_int_enabled() &&
        !PROD_INT_check_geometry_selection(prototype_of(object))) {
        SEL_selected_object_s shown{object, {0, 0, 0}};
        SEL_unhighlight_single(&shown);
        SEL_find_and_remove_from_list(selection, object);
        UI_EXTRACT__update_selection_status(selection);
        return 0;
    }
    if (selected) {
        erase_arrow(r);
        // Only the newest pick stays, so the state to restore on its removal
        // is the one from before the first pick, not a replaced pick's.
        if (r.new_source == NULL_TAG) r.saved_broken = r.broken;
        r.new_source = object;
        r.list_linked = r.linked;
        // list_linked and broken must be set before the list is built: build_new_source_list
        // returns at once for a broken link and chooses the terminal feature by list_linked.
        r.broken = false;
        build_new_source_list(r);
        set_labels(r, object);
        drop_head_pick(selection);
        UI_EXTRACT__display_selected(object, picks_held(selection));
    } else {
        r.new_source = NULL_TAG;
        // Undoes what the first pick changed. For example, Break Link followed by pick A saves
        // true and clears broken; replacing A with B keeps the saved true; removing B makes the
        // link broken again.
        r.broken = r.saved_broken;
        build_source_list(r);
        set_labels(r, r.source);
        UI_EXTRACT__display_deselected(object, picks_held(selection));
        if (r.linked_at_open) {
            load_rows(r);
            QJUI_value_cb_s on{};
            on.integer = 1;
            if (r.dialog) mtSetItemValue(r.dialog, kAtTimestamp, &on);
            r.at_timestamp = 1;
        } else if (r.dialog) {
            mtDeleteAllListItems(r.dialog, kFeatureList);
        }
        r.list_linked = r.linked_at_open;
    }
    load_rows(r);
    recompute_availability(r);
    draw_arrow(r);
    return 0;
}

// "Point type": the user defines a new source point with the point
// sub-dialog; the point is a temporary one the edit deletes afterwards,
// and it becomes the new source as a pick would.
int constructor_filter(tag_t object, void* client) { return source_filter(object, nullptr, client); }

int point_type_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    // The deletion set is what removes the temporary point later, so without one no point is
    // constructed.
    if (r.deletion_set == nullptr) return 0;
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    options.associative = 1;
    options.create = 1;
    options.filter = &constructor_filter;
    options.filter_data = &r;
    tag_t point = NULL_TAG;
    const int answer = UI_POINT_construct("Define extract point", &options, &point);
    if (point == NULL_TAG) return 0;
    // The point is collected before the answer is examined, so a point left behind by a cancelled
    // sub-dialog is deleted as well.
    if (OM_insert_into_tag_set(r.deletion_set, point) != 0) {
        // Not collected: it would outlive the edit.
        UPDATE_log_entity_to_delete(point);
        return 0;
    }
    if (answer != UI_POINT_OK && answer != UI_POINT_MORE) return 0;
    if (r.selection == nullptr || SEL_add_to_list(r.selection, point) != 0) return 0;
    source_picked(r.selection, point, true, &r);
    return 0;
}

void set_up_curve_filter(QJUI_selection_s* selection) {
    SEL_enable_all_wires(selection, true);
    SEL_enable_filter_triples(selection, 1, kCurveTriple);
}

// End of the dialog.

// Breaks the link through the parameters, with the assembly update told that
// the user approved the deletions the break makes.
void break_link(Record& r) {
    Norvik::EXTRACT_curve_parms* parms = curve_parms(r);
    // Nothing to do when the parameters are missing or already broken, so a link that was broken
    // before the dialog opened is not broken twice.
    if (parms == nullptr || parms->IsLinkBroken()) return;
    Norvik::Assy::Vesko::UpdateUtils* utils = Norvik::Assy::Vesko::UpdateUtils::Instance();
    // The approval is kept on a shared instance. It is withdrawn below only if it was given here,
    // so an approval that someone else set stays in force.
    const bool approved_here = !utils->HasUserApprovedDelete();
    if (approved_here) utils->SetUserApprovedDelete();
    brevel::ScopeExit cancel([utils, approved_here] {
        if (approved_here) utils->CancelUserApprovedDelete();
    });
    parms->BreakLink();
    parms->RemoveSourceParents();
}

// The source and transformation handed to the apply function.
void source_and_xform(Record& r, tag_t* source, tag_t* xform) {
    *source = NULL_TAG;
    *xform = NULL_TAG;
    const tag_t work_part = CONTEXT_ask_work_part();
    const bool pilo = EXTRACT_is_extracted_pilo(r.feature);
    // An identity transformation is used for a position-independent copy and for a pilo extract
    // that is dumb; another pilo extract keeps its transformation. In the remaining case
    // UI_EXTRACT_create_xform also gets the address of the source, so *source is final only after
    // that call. With no new source and no position independence both outputs stay NULL_TAG, which
    // tells the apply function to keep the present source.
    if (r.new_source != NULL_TAG) {
        *source = prototype_of(r.new_source);
        if (r.position_independent || (pilo && EXTRACT_is_extract_dumb(r.feature)))
            *xform = XFORM_create_identity_pilo_xform(work_part, r.update_option);
        else if (pilo)
            *xform = IP_ask_xform(r.feature);
        else
            *xform = UI_EXTRACT_create_xform(r.new_source, r.update_option, source, false);
    } else if (r.position_independent) {
        *source = IP_ask_defining_entity_of_so(r.extracted_object);
        *xform = XFORM_create_identity_pilo_xform(work_part, r.update_option);
    }
}

void accept(Record& r, void (*apply)(Record*, tag_t, tag_t), int (*before_apply)(void*, void*)) {
    before_apply(nullptr, &r);
    // Breaking and applying exclude each other: with a broken link, a changed time stamp option or
    // flip is not written. The change is logged for the feature in both cases.
    if (r.broken) {
        break_link(r);
    } else {
        tag_t source = NULL_TAG, xform = NULL_TAG;
        source_and_xform(r, &source, &xform);
        apply(&r, source, xform);
    }
    if (!r.broken && RM_displayable_entity(r.extracted_object)) {
        SO_set_visibility_option(r.extracted_object, 1);
        DSS_REGEN_regen_object(r.extracted_object);
    }
    IP_log_for_change(r.feature);
}

void ui_extract_curve_apply(Record* record, tag_t source, tag_t xform) {
    Record& r = *record;
    if (source != NULL_TAG) {
        EXTRACT_apply_user_name_if_present(1, source, r.feature);
        CURVE_extract_set_definition(r.extracted_object, r.update_option, source, xform);
        SO_set_terminal_frec(r.extracted_object, r.terminal);
    } else if (SO_is_so(r.extracted_object)) {
        // Without a new source, the present source and transformation are set again, because the
        // update option is handed over as part of the definition. If the option is unchanged the
        // definition is left alone and only the terminal feature is written.
        if (r.update_option != r.update_option_at_open) {
            tag_t current = NULL_TAG, current_xform = NULL_TAG;
            IP_ask_data_of_extract_so(r.extracted_object, &current, &current_xform);
            CURVE_extract_set_definition(r.extracted_object, r.update_option, current, current_xform);
            SO_set_parent_frec(r.extracted_object, r.earliest_parent);
        }
        SO_set_terminal_frec(r.extracted_object, r.terminal);
    }
    Norvik::EXTRACT_curve_parms* parms = curve_parms(r);
    // Compares with the stored direction, so pressing Flip Curve Direction twice brings flip back
    // to its first value and causes no update.
    if (parms != nullptr && has_smart_object_parms(r) && r.flip != (parms->GetReversed() != 0)) {
        parms->SetReversed(r.flip);
        SO_update_called_from_replace(r.extracted_object, SO_ask_update_option(r.extracted_object));
        IP_log_for_change(r.feature);
        UPDATE_log_entity_to_update(r.extracted_object);
    }
}

}  // namespace
}  // namespace brevel::linked_geometry

// The caller must have filled in the feature, the extracted object, its source, the update option
// at opening, the labels, cue and title. The function derives the rest of the state, and the
// filter and apply functions adapt it to the kind of geometry.
void ui_extract_parms_dialog(UI_EXTRACT_parms_data_s* record, void (*filter)(QJUI_selection_s* selection),
                             void (*apply)(UI_EXTRACT_parms_data_s* record, tag_t source, tag_t xform),
                             int (*before_apply)(void* reserved, void* client_data), bool show_point_type,
                             bool show_scale, int* result) {
    using namespace brevel::linked_geometry;
    UI_EXTRACT_parms_data_s& r = *record;
    const int saved_scope = SEL_ask_default_scope();
    // Guards run in reverse order of declaration: the selection is cleared first, then the display
    // context is restored, the feature list freed and the scope put back last. The scope must be
    // read before set_linked_state changes it.
    brevel::ScopeExit restore_scope([saved_scope] { SEL_set_default_scope(saved_scope); });
    brevel::ScopeExit free_list([&r] { free_feature_list(r); });
    // Whatever way the dialog ends, Link To New Part's display is put back.
    brevel::ScopeExit restore_context([&r] { restore_display(r); });

    set_linked_state(r, SO_is_an_ip_so(r.extracted_object, true));
    r.at_timestamp = r.update_option_at_open == SO_update_within_modeling ? 1 : 0;
    recompute_update_option(r);
    r.linked_at_open = r.list_linked = r.linked;
    r.curve_feature = EXTRACT_is_curve_frec(r.feature->Tag());
    r.saved_work_occurrence = CONTEXT_ask_work_occ();
    r.saved_work_part = CONTEXT_ask_work_part();
    r.saved_root_part = CONTEXT_ask_root_part();
    r.temporary_assembly = NULL_TAG;
    r.context_changed = false;
    const bool pilo = EXTRACT_is_extracted_pilo(r.feature);
    // Starts flip at the stored direction, so the first arrow matches the curve and an untouched
    // flip compares as equal when applied.
    if (r.curve_feature && has_smart_object_parms(r))
        if (const Norvik::EXTRACT_curve_parms* parms = curve_parms(r)) r.flip = parms->GetReversed();

    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    int mode = static_cast<int>(r.mode_choice);
    int list_row = -1;
    // The dialog items keep the addresses of mode, list_row and selection. These locals remain
    // valid because mtDialogExtended finishes before the function returns.
    QJUI_selection_s selection{};
    // The order follows enum Item, with the separators at 3 and 6, and the final 0 ends the
    // argument list. The compiler does not check these arguments against the item types, so each
    // row must keep its exact shape.
    mtVaAddItems(MT_LABEL_ITEM, &items[kParentLabel], r.parent_label,
                 MT_LABEL_ITEM, &items[kPartLabel], r.part_label,
                 MT_RADIO_BOX_ITEM, &items[kModeRadio], &mode, "", 2, kModes,
                 MT_SEPARATOR_ITEM, &items[3],
                 MT_TOGGLE_ITEM, &items[kAtTimestamp], &r.at_timestamp, "At Timestamp",
                 MT_LIST_ITEM, &items[kFeatureList], &list_row, "",
                 MT_SEPARATOR_ITEM, &items[6],
                 MT_BUTTON_ITEM, &items[kBreakLink], "Break Link", nullptr,
                 MT_BUTTON_ITEM, &items[kFlip], "Flip Curve Direction", nullptr,
                 MT_BUTTON_ITEM, &items[kLinkToNewPart], "Link To New Part", nullptr,
                 MT_TOGGLE_ITEM, &items[kPositionIndependent], &r.position_independent, "Make Position Independent",
                 MT_SELECTION_ITEM, &items[kSelection], &selection, "",
                 MT_OPEN_CB_ITEM, &items[kOpened], &opened, static_cast<void*>(&r),
                 MT_REAL_ITEM, &items[kScaleFactor], &r.display_scale_factor, "Display Scale Factor",
                 MT_BUTTON_ITEM, &items[kPointType], "Point type", nullptr, 0);
    MT_add_list_procs(&items[kFeatureList], &load_feature_names, &r);
    items[kAtTimestamp].insensitive = link_broken_in_parms(r);
    items[kFlip].hidden = !r.curve_feature;
    // Link To New Part starts enabled for a pilo extract and Make Position Independent for the
    // others. For those others, turning the toggle on enables the button.
    items[kLinkToNewPart].insensitive = !pilo;
    items[kPositionIndependent].insensitive = pilo;
    items[kScaleFactor].hidden = !show_scale;
    items[kPointType].hidden = !show_point_type || r.deletion_set == nullptr;
    // Passed as void* because variadic arguments get no conversion to the type the callee reads.
    void* client = &r;
    mtVaAddExtendedAttributes(
        -2,
        1, &items[kModeRadio], 5, MT_REASON_VALUE_CHANGED, &mode_changed, client, 0, 0,
        1, &items[kAtTimestamp], 5, MT_REASON_VALUE_CHANGED, &at_timestamp_changed, client, 0, 0,
        1, &items[kFeatureList], 5, MT_REASON_VALUE_CHANGED, &row_chosen, client, 0, 0,
        1, &items[kBreakLink], 5, MT_REASON_ACTIVATE, &break_link_pressed, client, 0, 0,
        1, &items[kFlip], 5, MT_REASON_ACTIVATE, &flip_pressed, client, 0, 0,
        1, &items[kLinkToNewPart], 5, MT_REASON_ACTIVATE, &link_to_new_part_pressed, client, 0, 0,
        1, &items[kPositionIndependent], 5, MT_REASON_VALUE_CHANGED, &position_independent_changed, client, 0, 0,
        1, &items[kPointType], 5, MT_REASON_ACTIVATE, &point_type_pressed, client, 0, 0, 0);

    SEL_set_defaults(&selection, kLabelLimit - 1, 0, &source_filter, &source_picked, &r);
    filter(&selection);
    // Lets point_type_pressed add its point to the selection. The guard below resets the pointer,
    // since the selection is a local and the record outlives it.
    r.selection = &selection;
    brevel::ScopeExit clear_selection([&r, &selection] {
        r.selection = nullptr;
        SEL_clear_list(&selection);
    });
    brevel::ScopeExit erase([&r] { erase_arrow(r); });

    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int answer = mtDialogExtended(r.cue, r.title, kItemCount, items, &attributes);
    // The dialog is closed, so the helpers that test this handle must no longer address its items.
    r.dialog = nullptr;
    // Runs the guard now instead of at exit, so the arrow is gone before accept changes or redraws
    // the curve. If the dialog throws, the guard still erases it.
    erase.end();
    if (answer == -3) {
        FMI_invoke_highlight(r.feature, false);
    } else if (answer == -2) {
        accept(r, apply, before_apply);
    }
    // The caller gets 2 for answer -3 and 3 for any other. Only answer -2 applies the edit.
    if (result) *result = answer == -3 ? 2 : 3;
}

// The result is to be released with SM_free. The load test comes first, so a stub is named
// "Unloaded" and is not asked for a name; a loaded object without a user name is named after its
// class.
char* ui_extract_object_name(tag_t object) {
    if (!brevel::linked_geometry::is_loaded(object)) return SM_string_copy(nat110("Unloaded"));
    const char* name = Norvik::OM::UserObjectName::Get(object);
    if (name != nullptr && name[0] != '\0') return SM_string_copy(name);
    return OM_ask_user_class_name_of_tag(object);
}

int ui_extract_curve_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    using namespace brevel::linked_geometry;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    // The order matters, as the later cast relies on the class check. Other parameters, or a curve
    // no knowledge rule instantiated, go to the host's command, which then fills in the result.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::EXTRACT_curve_parmsClassId) ||
        !KLINK_is_object_instantiated(frec->Tag()))
        return launch_edit_command("Norvik::ModlCurveUI::CompositeCurve", frec, result);

    UI_EXTRACT_parms_data_s r{};
    r.display_scale_factor = 1.0;
    copy_label(r.parent_label, "Parent");
    copy_label(r.part_label, "Part");
    r.feature = frec;
    r.extracted_object = static_cast<Norvik::EXTRACT_curve_parms*>(parms)->GetCurve();
    r.cue = "Select new curve...";
    r.title = SO_is_an_ip_so(r.extracted_object, true) ? "Edit Linked Curve" : "Edit Extract Curve";
    r.list_object = r.extracted_object;
    r.source = IP_ask_defining_entity_of_so(r.extracted_object);
    r.update_option_at_open = SO_ask_update_option(r.extracted_object);
    r.name_function = &ui_extract_object_name;
    try {
        ui_extract_parms_dialog(&r, &set_up_curve_filter, &ui_extract_curve_apply, &UI_UTIL_do_nothing, false, false,
                                result);
    } catch (...) {
        // Turns an exception into a return code so that it does not leave the edit hook.
        const int code = exception_code(std::current_exception(), kSource, __LINE__);
        try {
            // Restoring can itself fail, so it has a try block of its own: such an error is logged
            // and the code of the first one is still returned.
            restore_display(r);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        return code;
    }
    return 0;
}

// The row-major 4 by 4 transformation applied to a point (homogeneously) and
// a direction (by its upper 3 by 3 block).
void brevel::linked_geometry::transform_point_and_direction(const double m[16], double point[3], double direction[3]) {
    double w = m[12] * point[0] + m[13] * point[1] + m[14] * point[2] + m[15];
    // Keeps the divisor away from zero without changing its sign: 0 becomes 1e-19 and -1e-20
    // becomes -1e-19. An ordinary placement has the last row 0 0 0 1, so w is 1.
    if (w > -kSmallestW && w < kSmallestW) w = w >= 0 ? kSmallestW : -kSmallestW;
    // Results are collected apart because each row reads all three input coordinates; writing in
    // place would feed a new x into the row for y. With a first row of 1 0 0 5, x = 2 becomes 7
    // while the direction is unchanged, since the fourth column moves points only.
    double p[3], d[3];
    for (int i = 0; i < 3; ++i) {
        const double* row = &m[4 * i];
        p[i] = (row[0] * point[0] + row[1] * point[1] + row[2] * point[2] + row[3]) / w;
        d[i] = row[0] * direction[0] + row[1] * direction[1] + row[2] * direction[2];
    }
    std::memcpy(point, p, sizeof p);
    std::memcpy(direction, d, sizeof d);
}
