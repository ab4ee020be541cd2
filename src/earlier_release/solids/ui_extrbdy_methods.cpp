// Edit Linked/Extracted Face, Body and Mirror: the dialog record, its
// labels, time-stamp list, normal marker and sensitivities; the picks of a
// new base and mirror plane; Break Link, Flip Face Normal, Convert to Linked
// Body and the Replacement Assistant; and OK, which stores the changes in
// the feature's parameters.
#include "earlier_release/solids/ui_extrbdy_methods.h"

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

namespace {

using Norvik::FEATURE_RECORD;

constexpr const char* kSource = "ui_extrbdy_methods";
constexpr int kOk = -2;
constexpr int kCancel = -3;
constexpr int kReplacementAssistantPressed = 9;  // ends the dialog to run the assistant
constexpr int kExtractedScope = 1;
constexpr int kLinkedScope = 3;
constexpr int kGestureMask = 132;
constexpr int kMarkerAttributes = -3;
constexpr int kDatumPlaneType = 197;
constexpr int kBodyEntry = 71;
constexpr int kFaceTriple[][3] = {{70, -1, 20}};
constexpr int kDatumPlaneTriple[][3] = {{kDatumPlaneType, 0, -1}};
// Kinds of user name the linked feature takes from its source.
constexpr int kFaceName = 4, kBodyName = 6, kMirrorName = 7;

enum Item {
    kParentLabel, kPartLabel, kModeChoice, kSeparator1, kDeleteHoles, kAtTimestamp, kFeatureList, kSeparator2,
    kBreakLink, kReplacementAssistant, kFlipNormal, kConvert, kSelection, kConstruction, kItemCount
};
const char* const kModes[] = {"Extracted", "Linked"};

// The questions a promotion asks once per process.
struct PromotionQuestions {
    bool ask_before_break = true;
    bool ask_before_convert = true;
};
PromotionQuestions& promotion_questions() {
    static PromotionQuestions questions;
    return questions;
}

struct UI_EXTRBDY_dialog_data_t {
    tag_t own_body = NULL_TAG;
    FEATURE_RECORD* feature = nullptr;
    bool face = false, mirror = false, promotion = false;
    bool convert = false;
    tag_t marker_face = NULL_TAG;
    double marker_point[3] = {}, marker_normal[3] = {};
    logical flip = false;
    logical flip_at_open = false;
    tag_t base = NULL_TAG, original_base = NULL_TAG;
    tag_t original_plane = NULL_TAG;
    FEATURE_RECORD* current_timestamp = nullptr;
    FEATURE_RECORD* chosen_timestamp = nullptr;
    std::vector<FEATURE_RECORD*> timestamps;
    int linked_choice = 0;
    tag_t new_base = NULL_TAG, new_plane = NULL_TAG;
    char parent_label[133] = "";
    char part_label[257] = "";
    int at_timestamp = 0;
    logical delete_holes = false;
    bool linked = false;
    bool broken = false;
    bool broken_at_open = false;
    DLG_cb_data_s* dialog = nullptr;
    QJUI_selection_s* selection = nullptr;
};
using Data = UI_EXTRBDY_dialog_data_t;

Data& data_of(void* client) { return *static_cast<Data*>(client); }
Norvik::FEATURE_PARMS* parms_of(const Data& d) { return FREC_ask_parms_of_frec(d.feature); }
tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }
tag_t part_of(tag_t object) { return PART_ask_part_of_object(prototype_of(object)); }

bool fully_loaded(tag_t object) {
    const tag_t part = object != NULL_TAG ? part_of(object) : NULL_TAG;
    if (part == NULL_TAG) return false;
    if (PART_is_fully_loaded(part)) return true;
    PART_load_status_t status{};
    brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
    return PART_ensure_parts_fully_loaded(1, &part, &status) == 0 && !status.failed;
}

bool is_sheet_body(tag_t body) {
    int type = 0;
    return body != NULL_TAG && JQ_BODY_ask_type(prototype_of(body), &type) == 0 && type == JQ_BODY_TYPE_SHEET;
}

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype_of(object), &type, &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

tag_t body_of(tag_t object) { return is_face(object) ? ES_solid_ask_parent_body(prototype_of(object)) : prototype_of(object); }

// ---- opening ---------------------------------------------------------------------------------

void read_parameters(Data& d) {
    Norvik::FEATURE_PARMS* parms = parms_of(d);
    logical linked = false;
    EXTRBDY_parms_ask_base(parms, &d.base);
    EXTRBDY_parms_ask_reverse_normal(parms, &d.flip);
    EXTRBDY_parms_ask_linked(parms, &linked);
    d.flip_at_open = d.flip;
    if (d.face) {
        if (fully_loaded(d.base)) EXTRBDY_parms_ask_base_face(parms, &d.base);
        EXTRBDY_parms_ask_delete_holes(parms, &d.delete_holes);
    } else if (d.mirror) {
        EXTRBDY_parms_ask_mirror_plane(parms, &d.original_plane, nullptr);
        EXTRBDY_parms_ask_mirror_linked(parms, &linked);
    }
    d.linked = linked;
    if (d.linked)
        d.broken = VESKO_is_link_broken(d.feature->Tag());
    else
        d.broken = d.base == NULL_TAG && (!d.mirror || d.original_plane == NULL_TAG);
    d.broken_at_open = d.broken;
    d.original_base = d.base;
}

const char* title_of(const Data& d) {
    if (d.face) return d.linked ? "Edit Linked Face" : "Edit Extract Face";
    if (d.mirror) return d.linked ? "Edit Linked Mirror" : "Edit Mirror";
    if (d.linked) return d.promotion ? "Edit Promotion Body" : "Edit Linked Body";
    return "Edit Extract Body";
}

const char* cue_of(const Data& d) {
    if (d.face) return "Select new base face or edit options";
    if (d.mirror) return "Select new base body and/or datum or edit options";
    return "Select new base body or edit options";
}

// ---- labels, list, marker, sensitivity ---------------------------------------------------------

tag_t shown_base(const Data& d) { return d.new_base != NULL_TAG ? d.new_base : d.base; }

void set_labels(Data& d) {
    const tag_t base = shown_base(d);
    if (base == NULL_TAG || d.broken) {
        std::snprintf(d.parent_label, sizeof d.parent_label, "%s: %s", nat110("Parent"), nat110("Broken Link"));
        std::snprintf(d.part_label, sizeof d.part_label, "%s:", nat110("Part"));
    } else if (!fully_loaded(base)) {
        std::snprintf(d.parent_label, sizeof d.parent_label, "%s: %s", nat110("Parent"), nat110("Unloaded"));
        std::snprintf(d.part_label, sizeof d.part_label, "%s:", nat110("Part"));
    } else {
        char* name = nullptr;
        if (d.face) {
            name = ui_extract_object_name(base);
        } else if (FEATURE_RECORD* root = FREC_ask_root_frec_of_body(body_of(base))) {
            name = FREC_ask_displayed_name(root);
        }
        brevel::ScopeExit free_name([name] { SM_free(name); });
        if (name != nullptr)
            std::snprintf(d.parent_label, sizeof d.parent_label, "%s: %s", nat110("Parent"), name);
        else
            d.parent_label[0] = '\0';
        const tag_t part = part_of(base);
        if (part == CONTEXT_ask_work_part()) {
            std::snprintf(d.part_label, sizeof d.part_label, "%s: %s", nat110("Part"), nat110("Work Part"));
        } else {
            char* display = nullptr;
            PART_name_for_display(PART_ask_filename_of_part(part), 2, &display);
            brevel::ScopeExit free_display([display] { SM_free(display); });
            std::snprintf(d.part_label, sizeof d.part_label, "%s: %s", nat110("Part"), display ? display : "");
        }
    }
    if (d.dialog != nullptr) {
        mtChangeItemLabel(d.dialog, kParentLabel, d.parent_label);
        mtChangeItemLabel(d.dialog, kPartLabel, d.part_label);
    }
}

void build_timestamp_list(Data& d) {
    d.timestamps.clear();
    const tag_t base = shown_base(d);
    if (base != NULL_TAG && !d.broken && d.linked_choice == 1 && fully_loaded(base)) {
        FEATURE_RECORD* parent = UI_EXTRACT_ask_parent_frec(base);
        int count = 0;
        FEATURE_RECORD** features = nullptr;
        if (parent != nullptr && MODL_ask_reorder_features(parent, &count, &features) == 0 && features != nullptr)
            d.timestamps.assign(features, features + count);
        SM_free(features);
        // A mirror whose plane lies in the parent's part starts at the plane's feature.
        const tag_t plane = d.new_plane != NULL_TAG ? d.new_plane : d.original_plane;
        FEATURE_RECORD* plane_feature = plane != NULL_TAG ? UI_EXTRACT_ask_parent_frec(plane) : nullptr;
        if (d.mirror && plane_feature != nullptr && parent != nullptr && part_of(plane) == part_of(base)) {
            std::size_t first = 0;
            for (std::size_t i = 0; i < d.timestamps.size(); ++i)
                if (FREC_ask_time_stamp(d.timestamps[i]) < FREC_ask_time_stamp(plane_feature)) first = i;
            d.timestamps.erase(d.timestamps.begin(), d.timestamps.begin() + static_cast<std::ptrdiff_t>(first));
            if (!d.timestamps.empty()) d.timestamps.front() = plane_feature;
        }
    }
    bool chosen_listed = false;
    for (FEATURE_RECORD* f : d.timestamps) chosen_listed = chosen_listed || f == d.chosen_timestamp;
    if (!chosen_listed) d.chosen_timestamp = nullptr;
    if (d.dialog == nullptr) return;
    mtDeleteAllListItems(d.dialog, kFeatureList);
    std::vector<char*> names;
    brevel::ScopeExit free_names([&names] {
        for (char* n : names) SM_free(n);
    });
    std::vector<const char*> rows;
    int chosen_row = -1;
    for (std::size_t i = 0; i < d.timestamps.size(); ++i) {
        names.push_back(FREC_ask_displayed_name(d.timestamps[i]));
        rows.push_back(names.back() != nullptr ? names.back() : "");
        if (d.timestamps[i] == d.chosen_timestamp) chosen_row = static_cast<int>(i);
    }
    if (!rows.empty()) mtInsertListItems(d.dialog, kFeatureList, 0, static_cast<int>(rows.size()), rows.data());
    if (chosen_row >= 0) mtSelectFromListItem(d.dialog, kFeatureList, chosen_row);
}

void choose_last_timestamp(Data& d) {
    d.chosen_timestamp = d.timestamps.empty() ? nullptr : d.timestamps.back();
}

void erase_marker(Data& d) {
    if (d.marker_face == NULL_TAG) return;
    base_Display_EraseConeHead(kMarkerAttributes, d.marker_point, d.marker_normal);
    d.marker_face = NULL_TAG;
}

// The face the marker shows on: the new base, else the loaded original base
// (the base face of a face feature, the base body of others), else the
// feature's own body; a sheet body shows its first face, a solid none.
void draw_marker(Data& d) {
    erase_marker(d);
    tag_t object = d.new_base;
    const bool own = object == NULL_TAG && !fully_loaded(d.original_base);
    if (object == NULL_TAG) object = own ? d.own_body : d.original_base;
    if (object == NULL_TAG || !RM_is_object(prototype_of(object))) return;
    tag_t face = NULL_TAG;
    if (is_face(object)) {
        face = object;
    } else if (is_sheet_body(object)) {
        int count = 0;
        tag_t* faces = nullptr;
        if (JQ_BODY_ask_faces(prototype_of(object), &count, &faces) == 0 && count > 0) face = faces[0];
        SM_free(faces);
    }
    if (face == NULL_TAG || RM_ask_sleep_state(face)) return;
    double point[3] = {}, normal[3] = {};
    if (QX_face_ask_normal_at_midpoint(prototype_of(face), point, normal) != 0) return;
    const bool on_original_in_own_part =
        ES_solid_ask_parent_body(prototype_of(face)) == body_of(d.original_base) && part_of(face) == part_of(d.own_body);
    if (on_original_in_own_part) {
        // Where the feature places its base.
        tag_t xform = NULL_TAG;
        double m[16] = {};
        if (EXTRBDY_parms_ask_xform(parms_of(d), &xform) == 0 && xform != NULL_TAG && XFORM_ask_xform(xform, m) == 0)
            brevel::linked_geometry::transform_point_and_direction(m, point, normal);
    }
    bool reverse = d.mirror && !on_original_in_own_part;
    if (!own && d.flip) reverse = !reverse;
    if (reverse)
        for (double& n : normal) n = -n;
    if (base_Display_DrawConeHead(kMarkerAttributes, 0, point, normal) != 0) return;
    d.marker_face = face;
    std::memcpy(d.marker_point, point, sizeof point);
    std::memcpy(d.marker_normal, normal, sizeof normal);
}

bool replacement_assistant_offered(const Data& d) {
    if (FREC_is_suppressed(d.feature) || d.new_base == NULL_TAG || d.new_base == d.original_base) return false;
    FEATURE_RECORD* root = FREC_ask_root_frec_of_body(body_of(d.new_base));
    const bool later_in_own_part = root != nullptr && part_of(d.new_base) == part_of(d.own_body) &&
                                   FREC_ask_time_stamp(root) > FREC_ask_time_stamp(d.feature);
    return !later_in_own_part;
}

bool flip_offered(const Data& d) {
    if (d.broken) return false;
    if (d.new_base != NULL_TAG) return is_face(d.new_base) || is_sheet_body(d.new_base);
    return fully_loaded(d.original_base) && (d.face || is_sheet_body(d.original_base));
}

void refresh_sensitivity(const Data& d) {
    if (d.dialog == nullptr) return;
    mtChangeItemSensitivity(d.dialog, kBreakLink, d.linked && !d.broken);
    mtChangeItemSensitivity(d.dialog, kConvert, d.promotion && !d.convert);
    mtChangeItemSensitivity(d.dialog, kAtTimestamp, !d.broken && !d.promotion);
    mtChangeItemSensitivity(d.dialog, kFeatureList, d.at_timestamp != 0 && !d.broken && !d.promotion);
    mtChangeItemSensitivity(d.dialog, kModeChoice, !d.promotion);
    mtChangeItemSensitivity(d.dialog, kReplacementAssistant, replacement_assistant_offered(d));
    mtChangeItemSensitivity(d.dialog, kFlipNormal, flip_offered(d));
}

void redo_all(Data& d) {
    set_labels(d);
    build_timestamp_list(d);
    refresh_sensitivity(d);
    draw_marker(d);
}

// The new base and plane held (and lit) by the dialog's selection.
void hold_new_picks(Data& d) {
    if (d.selection == nullptr) return;
    if (d.new_base != NULL_TAG) SEL_add_to_list(d.selection, d.new_base);
    if (d.new_plane != NULL_TAG) SEL_add_to_list(d.selection, d.new_plane);
}

// ---- items -------------------------------------------------------------------------------------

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
    if (value != nullptr) d.linked_choice = value->integer == 1 ? 1 : 0;
    SEL_set_default_scope(d.linked_choice == 1 ? kLinkedScope : kExtractedScope);
    build_timestamp_list(d);
    refresh_sensitivity(d);
    return 0;
}

int at_timestamp_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
    if (value != nullptr) d.at_timestamp = value->integer;
    refresh_sensitivity(d);
    return 0;
}

int timestamp_chosen(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    Data& d = data_of(client);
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

int break_link_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
    if (!UI_EXTRACT_prompt_if_break_link(d.feature)) return 0;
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
    d.new_base = d.new_plane = NULL_TAG;
    redo_all(d);
    return 0;
}

int flip_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Data& d = data_of(client);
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
    d.convert = true;
    mtEndEventLoop(dialog, kOk);
    return 0;
}

int replacement_assistant_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kReplacementAssistantPressed);
    return 0;
}

// ---- selection -----------------------------------------------------------------------------------

int pick_filter(tag_t object, QJUI_selection_s*, void* client) {
    const Data& d = data_of(client);
    if (d.promotion && !d.convert) return 0;
    const tag_t prototype = prototype_of(object);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype, &type, &subtype);
    if (type == kDatumPlaneType && part_of(prototype) == part_of(d.own_body) &&
        !MODL_check_eid_time_stamp(d.feature, prototype, 0))
        return 0;
    if (!UI_EXTRACT_check_selection(prototype, d.linked_choice == 1)) return 0;
    if (d.linked_choice == 1) {
        const tag_t work_occ = CONTEXT_ask_work_occ();
        if (work_occ == NULL_TAG || !OCC_is_occurrence(object) || OCC_is_descendant_of_part_occ(work_occ, object))
            return 0;
    }
    if (type == ENTITY_TYPE_SOLID && body_of(prototype) == prototype_of(d.own_body)) return 0;
    return 1;
}

// The selection holds exactly the new base and the new plane.
void keep_only_new_picks(Data& d) {
    if (d.selection == nullptr) return;
    SEL_list_p list = SEL_ask_list(d.selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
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

int picked(QJUI_selection_s*, tag_t object, logical selected, void* client) {
    Data& d = data_of(client);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype_of(object), &type, &subtype);
    if (type == ENTITY_TYPE_SOLID) {
        if (selected) {
            d.new_base = object;
            d.broken = false;
            set_labels(d);
            build_timestamp_list(d);
            choose_last_timestamp(d);
            build_timestamp_list(d);
        } else if (object == d.new_base) {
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
    if (d.face) {
        SEL_enable_filter_triples(selection, 1, kFaceTriple);
        return;
    }
    SEL_enable_rm_subtypes(selection, 1, &kBodyEntry);
    if (d.mirror) SEL_enable_filter_triples(selection, 1, kDatumPlaneTriple);
}

// ---- the Replacement Assistant -------------------------------------------------------------------

// Runs the assistant on the new base; the dialog's answer when it ends this
// one (kOk, kCancel), 0 to go back to it.
int run_replacement_assistant(Data& d) {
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
    return answer == kOk || answer == kCancel ? answer : 0;
}

// ---- OK ------------------------------------------------------------------------------------------

// A new base of the work part made after the feature cannot be read at the
// feature's time stamp.
bool new_base_too_new(const Data& d) {
    if (d.at_timestamp == 0 || d.new_base == NULL_TAG || part_of(d.new_base) != CONTEXT_ask_work_part()) return false;
    FEATURE_RECORD* parent = UI_EXTRACT_ask_parent_frec(d.new_base);
    return parent != nullptr && FREC_ask_time_stamp(parent) > FREC_ask_time_stamp(d.feature);
}

void refuse_new_base(const Data& d) {
    const char* lines[] = {d.face ? "The selected base face was created after the extract face feature."
                                  : "The selected base body was created after the extract body feature.",
                           "Turn off the 'At Timestamp' toggle and try again."};
    mtErrorDialog(d.face ? "Edit Extract Face" : "Edit Extract Body", lines, 2, false, nullptr);
}

void store_new_base(Data& d, Norvik::FEATURE_PARMS* parms) {
    logical keeps_own = false;
    tag_t xform = NULL_TAG;
    tag_t source = prototype_of(d.new_base);
    EXTRBDY_parms_ask_own_xform(parms, &keeps_own, &xform);
    if (!keeps_own)
        xform = UI_EXTRACT_create_xform(d.new_base, d.at_timestamp ? SO_update_within_modeling
                                                                   : SO_update_after_parent_body,
                                        &source, false);
    EXTRBDY_parms_set_base_body(parms, body_of(source));
    EXTRBDY_parms_set_xform(parms, xform);
    if (d.face) EXTRBDY_parms_set_base_face(parms, source);
    if (d.linked_choice == 1) {
        EXTRACT_apply_user_name_if_present(d.face ? kFaceName : d.mirror ? kMirrorName : kBodyName, source, d.feature);
        UI_PUBELM_check_tag_published_ref_set_violation(source, true);
    }
    PEM_delete_published_pems_of_linked_frec(d.feature);
}

void apply(Data& d) {
    if (d.convert) PROM_FEAT_convert_to_linked_body(d.feature);
    Norvik::FEATURE_PARMS* parms = parms_of(d);
    if (d.broken) {
        if (!d.broken_at_open) {
            EXTRBDY_parms_break_link(parms);
            EXTRBDY_parms_remove_base_parents(parms);
        }
    } else {
        if (d.flip != d.flip_at_open) EXTRBDY_parms_set_reverse_normal(parms, d.flip);
        if (d.new_base != NULL_TAG) store_new_base(d, parms);
        if (d.mirror && d.new_plane != NULL_TAG) {
            tag_t plane = prototype_of(d.new_plane);
            const tag_t xform = UI_EXTRACT_create_xform(d.new_plane, d.at_timestamp ? SO_update_within_modeling
                                                                                     : SO_update_after_parent_body,
                                                        &plane, false);
            EXTRBDY_parms_set_mirror_plane(parms, plane, xform);
        }
        EXTRBDY_parms_set_follow_latest(parms, d.at_timestamp == 0);
        EXTRBDY_parms_set_timestamp_feature(parms, d.at_timestamp != 0 ? d.chosen_timestamp : nullptr);
        if (d.face) EXTRBDY_parms_set_delete_holes(parms, d.delete_holes);
    }
    EXTRBDY_parms_changed(parms);
    IP_log_for_change(d.feature);
    if (d.convert) UPDATE_do_update();
}

// ---- the run -------------------------------------------------------------------------------------

int run_dialog(Data& d) {
    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    int list_row = -1;
    QJUI_selection_s selection{};
    void* client = &d;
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
    items[kDeleteHoles].hidden = !d.face;
    items[kConvert].hidden = !d.promotion;
    set_up_selection(d, &selection);
    // The picks stay lit only while the dialog shows them; the marker too.
    brevel::ScopeExit clear_selection([&d, &selection] {
        d.selection = nullptr;
        SEL_clear_list(&selection);
    });
    brevel::ScopeExit erase([&d] { erase_marker(d); });
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int answer = mtDialogExtended(cue_of(d), title_of(d), kItemCount, items, &attributes);
    d.dialog = nullptr;
    return answer;
}

void open_record(Data& d, FEATURE_RECORD* frec) {
    d.feature = frec;
    d.face = EXTRACT_is_face_frec(frec);
    d.mirror = MIRROR_is_mirror_frec(frec);
    d.promotion = PROM_is_prom_feature_frec(frec);
    read_parameters(d);
    d.linked_choice = d.linked ? 1 : 0;
    logical follow_latest = true;
    EXTRBDY_parms_ask_follow_latest(parms_of(d), &follow_latest);
    d.at_timestamp = follow_latest ? 0 : 1;
    EXTRBDY_parms_ask_timestamp_feature(parms_of(d), &d.current_timestamp);
    build_timestamp_list(d);
    d.chosen_timestamp = d.current_timestamp;
    if (d.chosen_timestamp == nullptr) choose_last_timestamp(d);
    d.own_body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frec));
}

}  // namespace

int UI_EXTRBDY_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response) {
    int unused = 0;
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
    const brevel::SelectionScope scope(d.linked ? kLinkedScope : kExtractedScope);
    for (;;) {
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
            if (outcome != kOk) continue;
        }
        if (outcome != kOk) {
            *response = 3;
            return 0;
        }
        if (new_base_too_new(d)) {
            refuse_new_base(d);
            continue;
        }
        apply(d);
        *response = 3;
        return 0;
    }
}
