// Edit Linked/Extracted Face, Body and Mirror: what the dialog shows of
// the base (the "Parent" and "Part" labels, the time-stamp list, the normal
// marker) and which items are sensitive.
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
// Keeps the dialog's view of the base in step with the dialog record, which holds all shared
// state. Labels and the time-stamp list follow the new base if there is one, else the current
// base; the marker and the offers of flip and replacement fall back on the original base instead.
// redo_all runs the four refreshing steps together. Labels and list are also kept in the record
// while no dialog exists. The drawn marker is remembered there too, because erasing it needs the
// values it was drawn with.
constexpr int kMarkerAttributes = -3;
}  // namespace

Norvik::FEATURE_PARMS* parms_of(const Data& d) { return FREC_ask_parms_of_frec(d.feature); }
tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }
tag_t part_of(tag_t object) { return PART_ask_part_of_object(prototype_of(object)); }
// Can load the part as a side effect, so even refreshing labels may change what is loaded. A null
// object or one without a part gives false.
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
    // The order matters: the type is compared only after the query succeeded, and a null body is
    // not asked at all.
    return body != NULL_TAG && JQ_BODY_ask_type(prototype_of(body), &type) == 0 && type == JQ_BODY_TYPE_SHEET;
}

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype_of(object), &type, &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

// Anything that is not a face is returned as its own prototype, so callers can pass a face or a
// body alike.
tag_t body_of(tag_t object) { return is_face(object) ? ES_solid_ask_parent_body(prototype_of(object)) : prototype_of(object); }

tag_t shown_base(const Data& d) { return d.new_base != NULL_TAG ? d.new_base : d.base; }

void set_labels(Data& d) {
    const tag_t base = shown_base(d);
    // A broken link wins even over a new base; the part label then keeps only its heading.
    if (base == NULL_TAG || d.broken) {
        std::snprintf(d.parent_label, sizeof d.parent_label, "%s: %s", nat110("Parent"), nat110("Broken Link"));
        std::snprintf(d.part_label, sizeof d.part_label, "%s:", nat110("Part"));
    } else if (!fully_loaded(base)) {
        std::snprintf(d.parent_label, sizeof d.parent_label, "%s: %s", nat110("Parent"), nat110("Unloaded"));
        std::snprintf(d.part_label, sizeof d.part_label, "%s:", nat110("Part"));
    } else {
        // A face feature shows the name of the face, other features the name of the root feature
        // of the base's body. Without a name the whole label is emptied, heading included.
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
        // The work part is shown by fixed words instead of its file name. Part tags are compared
        // after going to the prototype, so an occurrence counts as its prototype's part.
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
    // Before the dialog exists the texts are only kept in the record.
    if (d.dialog != nullptr) {
        mtChangeItemLabel(d.dialog, kParentLabel, d.parent_label);
        mtChangeItemLabel(d.dialog, kPartLabel, d.part_label);
    }
}

void build_timestamp_list(Data& d) {
    // Emptied first, so when a condition below fails the list stays empty and the chosen feature
    // is dropped as well.
    d.timestamps.clear();
    const tag_t base = shown_base(d);
    if (base != NULL_TAG && !d.broken && d.linked_choice == 1 && fully_loaded(base)) {
        FEATURE_RECORD* parent = UI_EXTRACT_ask_parent_frec(base);
        int count = 0;
        FEATURE_RECORD** features = nullptr;
        // The pointers are copied into the record, which lets the host's array be freed right
        // after. The features themselves are not copied.
        if (parent != nullptr && MODL_ask_reorder_features(parent, &count, &features) == 0 && features != nullptr)
            d.timestamps.assign(features, features + count);
        SM_free(features);
        // A mirror whose plane lies in the parent's part starts at the plane's feature.
        const tag_t plane = d.new_plane != NULL_TAG ? d.new_plane : d.original_plane;
        FEATURE_RECORD* plane_feature = plane != NULL_TAG ? UI_EXTRACT_ask_parent_frec(plane) : nullptr;
        if (d.mirror && plane_feature != nullptr && parent != nullptr && part_of(plane) == part_of(base)) {
            // Finds the last listed feature older than the plane's, drops those before it and puts
            // the plane's feature in its place. With time stamps 10, 20, 30 and a plane at 25,
            // first becomes 1, 10 is removed and 20 is replaced, leaving 25 and 30.
            std::size_t first = 0;
            for (std::size_t i = 0; i < d.timestamps.size(); ++i)
                if (FREC_ask_time_stamp(d.timestamps[i]) < FREC_ask_time_stamp(plane_feature)) first = i;
            d.timestamps.erase(d.timestamps.begin(), d.timestamps.begin() + static_cast<std::ptrdiff_t>(first));
            if (!d.timestamps.empty()) d.timestamps.front() = plane_feature;
        }
    }
    // A choice made for an earlier base survives only if the new list still contains that feature.
    bool chosen_listed = false;
    for (FEATURE_RECORD* f : d.timestamps) chosen_listed = chosen_listed || f == d.chosen_timestamp;
    if (!chosen_listed) d.chosen_timestamp = nullptr;
    if (d.dialog == nullptr) return;
    mtDeleteAllListItems(d.dialog, kFeatureList);
    std::vector<char*> names;
    // Captures the vector by reference, so names added later are freed too. The rows point into
    // these texts, which must therefore live until the items are inserted.
    brevel::ScopeExit free_names([&names] {
        for (char* n : names) SM_free(n);
    });
    std::vector<const char*> rows;
    int chosen_row = -1;
    // Row i must stay timestamps[i]. That is why a feature without a name still gets a row, with
    // an empty text.
    for (std::size_t i = 0; i < d.timestamps.size(); ++i) {
        names.push_back(FREC_ask_displayed_name(d.timestamps[i]));
        rows.push_back(names.back() != nullptr ? names.back() : "");
        if (d.timestamps[i] == d.chosen_timestamp) chosen_row = static_cast<int>(i);
    }
    if (!rows.empty()) mtInsertListItems(d.dialog, kFeatureList, 0, static_cast<int>(rows.size()), rows.data());
    // Selected after the insertion, since the row has to exist first; -1 means that no listed
    // feature is chosen.
    if (chosen_row >= 0) mtSelectFromListItem(d.dialog, kFeatureList, chosen_row);
}

void choose_last_timestamp(Data& d) {
    // Works on the list as it stands, so build_timestamp_list must run before it. The row selected
    // in the dialog is not changed here.
    d.chosen_timestamp = d.timestamps.empty() ? nullptr : d.timestamps.back();
}

void erase_marker(Data& d) {
    // marker_face doubles as the sign that a marker is drawn, which makes a second call harmless.
    if (d.marker_face == NULL_TAG) return;
    base_Display_EraseConeHead(kMarkerAttributes, d.marker_point, d.marker_normal);
    d.marker_face = NULL_TAG;
}

// Where the feature places its base: the face's point and normal (kernel
// units) through the parameters' transformation, which works in part units,
// so the point goes to part units, through it and back.
void place_as_the_feature_does(const Data& d, tag_t face, double point[3], double normal[3]) {
    // Point and normal are changed in place. They stay as they were when the parameters give no
    // transformation or its matrix cannot be read.
    tag_t xform = NULL_TAG;
    double m[16] = {};
    if (EXTRBDY_parms_ask_xform(parms_of(d), &xform) != 0 || xform == NULL_TAG || XFORM_ask_xform(xform, m) != 0)
        return;
    double to_part = 1.0, to_kernel = 1.0;
    // Without scale factors both become 1, so the matrix is used without any change of units.
    if (PART_ask_keld_scale_factors(prototype_of(face), &to_part, &to_kernel) != 0) to_part = to_kernel = 1.0;
    // Builds the unit change into the matrix. With to_part 1000 and to_kernel 0.001 the upper 3 by
    // 3 entries are multiplied by 1, and a shift of 50 in the last column becomes 0.05.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[4 * row + column] *= (row < 3 ? to_kernel : 1.0) * (column < 3 ? to_part : 1.0);
    brevel::linked_geometry::transform_point_and_direction(m, point, normal);
}

// The face the marker shows on: the new base, else the loaded original base
// (the base face of a face feature, the base body of others), else the
// feature's own body; a sheet body shows its first face, a solid none.
void draw_marker(Data& d) {
    erase_marker(d);
    tag_t object = d.new_base;
    // True only when the feature's own body has to serve. A null original base counts as not
    // loaded and leads there too.
    const bool own = object == NULL_TAG && !fully_loaded(d.original_base);
    if (object == NULL_TAG) object = own ? d.own_body : d.original_base;
    if (object == NULL_TAG || !RM_is_object(prototype_of(object))) return;
    tag_t face = NULL_TAG;
    if (is_face(object)) {
        face = object;
    } else if (is_sheet_body(object)) {
        int count = 0;
        tag_t* faces = nullptr;
        // Only the first face is used; its tag is kept, so the array can be freed before drawing.
        if (JQ_BODY_ask_faces(prototype_of(object), &count, &faces) == 0 && count > 0) face = faces[0];
        SM_free(faces);
    }
    // Solid bodies end here because no face was chosen for them, and so does a face with a sleep
    // state set. The old marker is already gone by then.
    if (face == NULL_TAG || RM_ask_sleep_state(face)) return;
    double point[3] = {}, normal[3] = {};
    if (QX_face_ask_normal_at_midpoint(prototype_of(face), point, normal) != 0) return;
    // Holds when the face belongs to the original base's body and lies in the feature's own part.
    // The marker then moves to where the feature places that face.
    const bool on_original_in_own_part =
        ES_solid_ask_parent_body(prototype_of(face)) == body_of(d.original_base) && part_of(face) == part_of(d.own_body);
    if (on_original_in_own_part) place_as_the_feature_does(d, face, point, normal);
    // A mirror turns the normal unless the feature's transformation was already applied to it.
    // Flip turns it once more, but not on the own body. For a mirror with a new base in another
    // part and flip on, the two turns cancel out.
    bool reverse = d.mirror && !on_original_in_own_part;
    if (!own && d.flip) reverse = !reverse;
    if (reverse)
        for (double& n : normal) n = -n;
    if (base_Display_DrawConeHead(kMarkerAttributes, 0, point, normal) != 0) return;
    // Recorded only after drawing succeeded, and with the final point and normal, so erase_marker
    // repeats exactly what was drawn.
    d.marker_face = face;
    std::memcpy(d.marker_point, point, sizeof point);
    std::memcpy(d.marker_normal, normal, sizeof normal);
}

bool replacement_assistant_offered(const Data& d) {
    // Offers the assistant only for a real change of base on a feature that is not suppressed.
    if (FREC_is_suppressed(d.feature) || d.new_base == NULL_TAG || d.new_base == d.original_base) return false;
    FEATURE_RECORD* root = FREC_ask_root_frec_of_body(body_of(d.new_base));
    // Time stamps are compared only within one part. For a feature at 40, a new base whose root
    // feature is at 55 in the same part is refused and one at 30 is accepted; a base from another
    // part passes whatever its stamp.
    const bool later_in_own_part = root != nullptr && part_of(d.new_base) == part_of(d.own_body) &&
                                   FREC_ask_time_stamp(root) > FREC_ask_time_stamp(d.feature);
    return !later_in_own_part;
}

bool flip_offered(const Data& d) {
    if (d.broken) return false;
    // A new base alone decides, whatever the original was. Only without one must the original be
    // loaded and be a face or a sheet body.
    if (d.new_base != NULL_TAG) return is_face(d.new_base) || is_sheet_body(d.new_base);
    return fully_loaded(d.original_base) && (d.face || is_sheet_body(d.original_base));
}

void refresh_sensitivity(const Data& d) {
    if (d.dialog == nullptr) return;
    // Breaking and converting can each be chosen once: the item goes insensitive as soon as its
    // flag is set in the record.
    mtChangeItemSensitivity(d.dialog, kBreakLink, d.linked && !d.broken);
    mtChangeItemSensitivity(d.dialog, kConvert, d.promotion && !d.convert);
    mtChangeItemSensitivity(d.dialog, kAtTimestamp, !d.broken && !d.promotion);
    // Needs the same conditions as the time-stamp item above and also that the option is switched
    // on.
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
    // Without a selection there is no list to fill. The base is added before the plane, and a null
    // pick is passed over.
    if (d.selection == nullptr) return;
    if (d.new_base != NULL_TAG) SEL_add_to_list(d.selection, d.new_base);
    if (d.new_plane != NULL_TAG) SEL_add_to_list(d.selection, d.new_plane);
}


}  // namespace brevel::extrbdy
