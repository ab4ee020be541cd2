// What the law surface pages share for the user to see: the live preview of
// the shaped faces on facet copies, the preview and facet switches, the
// normal cones of variable offset with "Reverse Normal", and the point and
// direction proposed at the centre of the region boundary.
#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxentity/entity_display.h"
#include "hxentity/face_eval.h"
#include "hxentity/rm_state.h"
#include "hxentity/user_attribute.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxvehicle/die_punch.h"
#include "surfaces_from_curves/law_surf_parts.h"

namespace law_surf {
namespace {

// The name serves as both title and value of a text attribute. It goes on the point and direction
// built from computed coordinates; those taken from a single circle or ellipse do not get it.
constexpr const char* kCentreAttribute = "LAW_SURF_USER_DEFINED_CENTER";
constexpr int kUpdateOption = 1;
constexpr int kEllipseSubtype = 2;

// Hidden, asleep and logged for deletion, in one series of display changes.
void discard_bodies(int* count, tag_t** bodies) {
    // With no array the count is forced to 0, so a stale count can't send a later loop through a
    // null pointer.
    if (*bodies == nullptr) {
        *count = 0;
        return;
    }
    {
        // The guard closes the series even when a call in the loop throws. The inner block ends it
        // before the array is freed.
        DSS_ATTR_begin_series_of_changes(*count);
        brevel::ScopeExit end_series([] { DSS_ATTR_end_series_of_changes(); });
        for (int i = 0; i < *count; ++i) {
            ES_write_blank_status((*bodies)[i], 1);
            RM_set_sleep_state((*bodies)[i], true);
            UPDATE_log_entity_to_delete((*bodies)[i]);
        }
    }
    // Only the array is freed here; the bodies themselves were just logged for deletion.
    SM_free(*bodies);
    *bodies = nullptr;
    *count = 0;
}

// The record's base and control stand for their modified copies while the
// host shapes the facets.
class CopiesInPlace {
public:
    // The originals are saved in the initializer list, before the body overwrites the record. A
    // sheet without a modified copy stays in place, so one of the two may be swapped alone.
    explicit CopiesInPlace(LAW_SURF_s* r) : r_(r), base_(r->base), control_(r->control) {
        if (r->base_copy != NULL_TAG) r->base = r->base_copy;
        if (r->control_copy != NULL_TAG) r->control = r->control_copy;
    }
    // Runs on exceptions too, so the record can't keep the copies as its base and control.
    // Anything written to those two fields while the object lives is overwritten here.
    ~CopiesInPlace() {
        r_->base = base_;
        r_->control = control_;
    }
    // A second holder would write the saved tags back a second time, perhaps after the record had
    // moved on.
    CopiesInPlace(const CopiesInPlace&) = delete;
    CopiesInPlace& operator=(const CopiesInPlace&) = delete;

private:
    LAW_SURF_s* r_;
    tag_t base_, control_;
};

// All the faces of one body.
bool faces_are_one_whole_body(const LAW_SURF_s* r) {
    // First every face must share the first one's parent body, then the counts must agree: 6
    // listed faces of a 6-face body pass, 5 do not. Comparing counts is enough only while the list
    // names no face twice. An empty list, a face without a body or a failed query gives false.
    if (r->n_faces <= 0) return false;
    const tag_t body = ES_solid_ask_parent_body(r->faces[0]);
    if (body == NULL_TAG) return false;
    for (int i = 1; i < r->n_faces; ++i)
        if (ES_solid_ask_parent_body(r->faces[i]) != body) return false;
    int n = 0;
    tag_t* faces = nullptr;
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0) return false;
    JQ_MEMORY_free(faces);
    return n == r->n_faces;
}

// A step may hold an ordinary entity as well as a smart object; the test keeps ordinary ones from
// being hidden and deleted.
void hide_and_discard(tag_t object) {
    if (object == NULL_TAG || !SO_is_so(object)) return;
    hide_smart_object(object);
    UPDATE_log_entity_to_delete(object);
}

void mark_centre(tag_t object) {
    if (object != NULL_TAG) ATTR_assign_attribute(object, ATTR_KIND_TEXT, kCentreAttribute, kCentreAttribute);
}

// Puts an object on a one-object step, hiding the smart object it replaces.
void replace_on_step(UI_STEPS_data_p steps, int step, tag_t object) {
    // The old object must be read before the step is overwritten. If the same object is put back,
    // it is not discarded, as the step still holds it.
    const tag_t previous = step_object(steps, step);
    UI_STEPS_set_selected_array(steps, step, &object, 1);
    if (previous != object) hide_and_discard(previous);
}

void clear_step(UI_STEPS_data_p steps, int step) {
    // Has to come before the step is emptied, since the object to discard is looked up on the
    // step.
    hide_and_discard(step_object(steps, step));
    UI_STEPS_set_selected_array(steps, step, nullptr, 0);
}

bool is_circle_or_ellipse(tag_t curve) {
    int type = 0, subtype = 0;
    // A curve whose type can't be read counts as neither, which sends propose_centre to the
    // general centre search.
    if (RM_ask_entity_type_and_subtype(curve, &type, &subtype) != 0) return false;
    return type == ENTITY_TYPE_ARC || (type == ENTITY_TYPE_CONIC && subtype == kEllipseSubtype);
}

tag_t point_from_coordinates(const LAW_SURF_s* r, const double at[3]) {
    const tag_t part = CONTEXT_ask_work_part();
    tag_t point = NULL_TAG;
    // Records of version 3 and up build their scalars and point through the collection calls,
    // older ones through the plain calls. Either way each coordinate becomes a scalar of its own
    // and the point is made from the three.
    if (r->version >= 3) {
        tag_t s[3];
        for (int k = 0; k < 3; ++k) s[k] = JA_SCALAR_COLLECTION_create_scalar(part, kUpdateOption, at[k], 0);
        point = JA_POINT_COLLECTION_create_point_three_scalars(part, kUpdateOption, s[0], s[1], s[2]);
    } else {
        tag_t s[3];
        for (int k = 0; k < 3; ++k) s[k] = SCALAR_create_double(part, kUpdateOption, at[k], 0);
        point = POINT_create_three_scalars(part, kUpdateOption, s[0], s[1], s[2]);
    }
    if (point != NULL_TAG) {
        SO_set_visibility_option(point, 1);
        DSS_regenerate_object(point);
    }
    return point;
}

// The centre of the boundary curves onto the point and direction steps.
void propose_centre(UI_STEPS_data_p steps, LAW_SURF_s* r, const std::vector<tag_t>& curves, bool by_section) {
    Memory& m = memory();
    // A call that arrives while a proposal is still being placed returns at once, so changing the
    // steps can't start a nested proposal. The guard clears the flag on every way out, exceptions
    // included.
    if (m.finding_centre) return;
    m.finding_centre = true;
    brevel::ScopeExit found([&m] { m.finding_centre = false; });
    const tag_t part = CONTEXT_ask_work_part();
    // One circle or ellipse supplies its own centre and axis, so no search is needed. Point and
    // axis are handled apart: if one can't be made, its step keeps what it had while the other is
    // still replaced.
    if (curves.size() == 1 && is_circle_or_ellipse(curves[0])) {
        const tag_t point = by_section ? JA_POINT_COLLECTION_create_point_edge_center(part, kUpdateOption, curves[0])
                                       : POINT_create_center_of_conic(part, kUpdateOption, curves[0]);
        if (point != NULL_TAG) {
            SO_set_visibility_option(point, 1);
            DSS_regenerate_object(point);
            replace_on_step(steps, kPointStep, point);
            if (by_section) memory().automatic_centre = point;
        }
        const tag_t axis = by_section
                               ? JAUTL_DIRECTION_COLLECTION_create_direction_axis_of_conical_obj(part, kUpdateOption, curves[0], 0)
                               : DIRR_create_axis_of_conic(part, kUpdateOption, curves[0]);
        if (axis != NULL_TAG) {
            DSS_regenerate_object(axis);
            replace_on_step(steps, kDirectionStep, axis);
        }
        return;
    }
    // No curves leaves both steps untouched, unlike a failed search below, which empties them.
    if (curves.empty()) return;
    int status = 0;
    double at[3] = {0, 0, 0}, vector[3] = {0, 0, 1};
    DIE_PUNCH_find_string_center(static_cast<int>(curves.size()), curves.data(), r->region.distance_tolerance, &status,
                                 at, vector);
    // Any other status means the search gave no usable centre. Both steps are cleared so that a
    // proposal for earlier curves doesn't remain.
    if (status != DIE_PUNCH_CENTER_IN_PLANE && status != DIE_PUNCH_CENTER_BEST_FIT) {
        clear_step(steps, kDirectionStep);
        clear_step(steps, kPointStep);
        return;
    }
    const tag_t point = point_from_coordinates(r, at);
    mark_centre(point);
    if (point != NULL_TAG) {
        replace_on_step(steps, kPointStep, point);
        if (by_section) memory().automatic_centre = point;
    }
    const tag_t direction = by_section ? JA_DIRECTION_COLLECTION_create_direction(part, kUpdateOption, at, vector)
                                       : DIRR_create_doubles(part, kUpdateOption, at, vector);
    mark_centre(direction);
    if (direction != NULL_TAG) replace_on_step(steps, kDirectionStep, direction);
}

}  // namespace

void clear_facet_bodies(LAW_SURF_s* r) { discard_bodies(&r->n_facet_bodies, &r->facet_bodies); }

// Drops the old facet bodies, copies the topology, then shapes the copies in place. Returns 0 or
// the first failing code, and a failed copy returns before any shaping.
int preview(LAW_SURF_s* r) {
    clear_facet_bodies(r);
    if (const int code = LAW_SURF_copy_topol(r); code != 0) return code;
    int code = 0;
    {
        // The inner block puts the original base and control back before the code below runs. Only
        // the host's own exception becomes a code; others pass through, with the record still
        // restored.
        CopiesInPlace copies(r);
        try {
            DIE_PUNCH_overcrown_faces(r, r->n_facet_bodies, r->facet_bodies);
        } catch (const Norvik::Error::Exception& e) {
            // A shaping that fails never leaves the dialog: the user reads why.
            char text[128] = {};
            UIERROR_decode_error(text, e.askCode());
            mtStatusAreaImmediate(text);
            code = e.askCode();
        }
    }
    // Unshaped copies would show the faces as if shaped: the preview shows nothing new.
    if (code != 0) clear_facet_bodies(r);
    return code;
}

// Switching on rebuilds the topology and facets. Switching off only hides the bodies, which stay
// in the record until a later discard, and greys the facet item. Making that item sensitive again
// is left to the caller.
void preview_switch(LAW_SURF_s* r, DLG_cb_data_s* dialog, int facet_item, bool) {
    if (r->enable_preview) {
        // A topology made before goes: the faces may have changed since.
        discard_bodies(&r->n_topology, &r->topology);
        LAW_SURF_create_facets(r, r->region.distance_tolerance);
        return;
    }
    for (int i = 0; i < r->n_topology; ++i) ES_write_blank_status(r->topology[i], 1);
    for (int i = 0; i < r->n_facet_bodies; ++i) ES_write_blank_status(r->facet_bodies[i], 1);
    delete_preview_label();
    mtChangeItemSensitivity(dialog, facet_item, false);
}

void facet_switch(LAW_SURF_s* r, DLG_cb_data_s* dialog, int facet_item) {
    QJUI_value_cb_s value{};
    // If the dialog can't give the value, the earlier setting stands and decides what follows.
    if (mtAskItemValue(dialog, facet_item, &value) == 0) r->facet_display = value.integer;
    if (r->facet_display)
        preview(r);
    else
        delete_preview_label();
}

void free_facets(LAW_SURF_s* r) {
    clear_facet_bodies(r);
    discard_bodies(&r->n_topology, &r->topology);
}

// Each group is an allocation of its own, so the groups go before the array that points to them.
// Resetting the count makes draw_cones draw nothing until faces are grouped again.
void free_face_groups(LAW_SURF_s* r) {
    for (int g = 0; g < r->n_face_groups; ++g) SM_free(r->face_groups[g]);
    SM_free(r->face_groups);
    r->face_groups = nullptr;
    r->n_face_groups = 0;
}

void group_faces(LAW_SURF_s* r) {
    free_face_groups(r);
    // A whole body becomes one group holding just its first face, so it gets a single cone. Such a
    // group has one element, whatever the number of faces: read no further than index 0.
    if (faces_are_one_whole_body(r)) {
        auto** groups = static_cast<tag_t**>(SM_alloc(sizeof(tag_t*)));
        if (groups == nullptr) return;
        groups[0] = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        if (groups[0] == nullptr) {
            SM_free(groups);
            return;
        }
        groups[0][0] = r->faces[0];
        r->face_groups = groups;
        r->n_face_groups = 1;
        return;
    }
    int n = 0;
    int* sizes = nullptr;
    tag_t** groups = nullptr;
    const int grouped = OVERCROWN_group_faces(r->n_faces, r->faces, r->region.distance_tolerance, &n, &sizes, &groups);
    // The normal display shows each group at its first face.
    SM_free(sizes);
    // The old groups are already gone, so a failed grouping leaves none.
    if (grouped != 0) return;
    r->face_groups = groups;
    r->n_face_groups = groups ? n : 0;
}

void delete_cones() {
    Memory& m = memory();
    if (m.cone_label == 0) return;
    const int label = m.cone_label;
    // Label 0 means no cones are shown. It is reset before the deletion, so a repeated call finds
    // nothing to delete.
    m.cone_label = 0;
    DSS_TEMP_delete_by_label({0, -1}, label, true);
}

void draw_cones(LAW_SURF_s* r) {
    // The new cones are drawn under a fresh label before the old ones go, and the label is stored
    // last because delete_cones acts on the stored one.
    const int label = DSS_TEMP_new_label();
    {
        brevel::ScopeExit end([label] { DSS_TEMP_end_label(label); });
        for (int g = 0; g < r->n_face_groups; ++g) {
            const tag_t face = r->face_groups[g][0];
            double box[4], eval[12];
            // The cone stands at the middle of the face's parameter box: for 0 to 10 and 2 to 6
            // that is (5, 4). A face that can't be evaluated is skipped and the rest are still
            // drawn.
            if (qxpben(face, box) != 0 ||
                qxeval2(face, 0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), eval) != 0)
                continue;
            // The evaluation holds the position in its first three values and the normal in the
            // next three.
            double normal[3] = {eval[3], eval[4], eval[5]};
            if (memory().reverse_normal)
                for (double& c : normal) c = -c;
            DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, eval, normal);
        }
    }
    delete_cones();
    memory().cone_label = label;
}

int reverse_normal(LAW_SURF_s* r) {
    Memory& m = memory();
    // Flipped in the shared memory, which draw_cones reads, and copied to the record; both must
    // change before the preview and the cones are redrawn.
    m.reverse_normal = m.reverse_normal ? 0 : 1;
    r->reverse_normal = m.reverse_normal;
    if (r->enable_preview) preview(r);
    draw_cones(r);
    return UI_STEPS_OK;
}

int reverse_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    reverse_normal(record_of(static_cast<UI_STEPS_data_p>(client)));
    return 1;
}

int section_curve_count(const LAW_SURF_s* r) {
    // No section, a failed query and an empty section all give 0.
    if (r->section == nullptr) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(r->section, &n, &entities, &senses) != 0) return 0;
    SM_free(entities);
    SM_free(senses);
    return n;
}

void rebuild_strings_from_section(LAW_SURF_s* r) {
    CM_profile* profile = nullptr;
    // Must precede the guard below, which captures the profile pointer by value. The profile is
    // deleted on leaving the function, after the strings have been read from it.
    Overcrown_build_cm_profile_from_section_builder(r->section, r->region.distance_tolerance,
                                                    r->region.angle_tolerance, &profile);
    // A deletion the host fails leaves the profile stored: it goes by the
    // feature form of the deletion then, and the first error passes on.
    brevel::ScopeExit delete_profile([profile] {
        if (profile == nullptr) return;
        try {
            CMP_delete_profile(profile);
        } catch (...) {
            CMP_delete_profile(1, nullptr, profile);
            throw;
        }
    });
    // No profile leaves the strings empty.
    CM_profile* const profiles[] = {profile};
    CMP_RT_from_om(&r->region, 0, profiles, r->frec);
}

int find_centre_of_strings(UI_STEPS_data_p steps, LAW_SURF_s* r, bool height_items_active) {
    propose_centre(steps, r, region_curves(r, 0), false);
    return height_items_active ? preview(r) : 0;
}

int find_centre_of_section(UI_STEPS_data_p steps, LAW_SURF_s* r, bool height_items_active) {
    // A record that already has a point keeps it, and only the strings are refreshed. Without one,
    // a centre is proposed only while the point step is current.
    if (r->point != NULL_TAG) {
        rebuild_strings_from_section(r);
        return 0;
    }
    if (UI_STEPS_ask_step(steps) != kPointStep) return 0;
    rebuild_strings_from_section(r);
    // Tested after the rebuild, so that a section the user has emptied still updates the strings.
    if (section_curve_count(r) == 0) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    std::vector<tag_t> curves;
    if (SC_section_ask_entities(r->section, &n, &entities, &senses) == 0) {
        curves.assign(entities, entities + n);
        SM_free(entities);
        SM_free(senses);
    }
    // An edge reference of the section stands for its edge.
    for (tag_t& c : curves)
        if (const tag_t edge = EREF_ask_qj_eid_of_eref(c); edge != NULL_TAG) c = edge;
    propose_centre(steps, r, curves, true);
    return height_items_active ? preview(r) : 0;
}

}  // namespace law_surf
