// Boundary constraints of through-curves and through-curve-mesh skins: the
// faces a boundary string meets with tangency or curvature, the type of the
// constraints that exist, and the constraint direction of a through-curves
// surface. Newer features keep each boundary's faces in a face collector
// handed to the feature builder; older ones keep one face reference per
// boundary in their parameters.
#include <algorithm>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_ftn.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxsteps/cmp_face_collector.h"
#include "surfaces_from_curves/skin_constr.h"

namespace {

using Norvik::SKIN_CONSTR_feature_parms;

// The boundary edits copy the stored constraint arrays into a local Boundaries value, let a menu
// or dialog change that copy, and write it out only when the response allows it, so Back or Cancel
// drops the changes. One boundary number ties the parts together: it selects the type, the
// collector, the face, the highlighted string and the pair of menu entries. Collectors and types
// go to the current feature builder, while single faces and the constraint direction are logged
// for undo and then written straight into the parameters. Both ways of choosing faces refuse a
// through-curves surface closed in V before their menu opens.
constexpr int kMaxBoundaries = 4;
// Added to a dialog's raw result to give the classic response, so a result of -3 becomes 2, which
// the menus test as Cancel.
constexpr int kDialogOffset = 5;
constexpr int kBack = 1, kCancel = 2, kOk = 3;

// Each boundary owns two neighbouring entries, tangency before curvature, in boundary order. The
// menus decode a pick by arithmetic on its position, so an entry cannot be moved or inserted
// without changing that decoding.
const char* const kThroughCurveEntries =
    "First Section String Tangency*First Section String Curvature*Last Section String Tangency*"
    "Last Section String Curvature*";
const char* const kMeshEntries =
    "First Primary String Tangency*First Primary String Curvature*Last Primary String Tangency*"
    "Last Primary String Curvature*First Cross String Tangency*First Cross String Curvature*"
    "Last Cross String Tangency*Last Cross String Curvature*";
// Indexed by boundary number, so the order must match the one boundary_string uses: first before
// last, primary before cross.
const char* const kThroughCurveNames[] = {"First Section String", "Last Section String"};
const char* const kMeshNames[] = {"First Primary String", "Last Primary String", "First Cross String",
                                  "Last Cross String"};

// What a boundary menu works on: the stored state of every boundary.
struct Boundaries {
    // Only the first count elements of each array below are meaningful; the rest stay zero.
    int count = 0;
    // 0 is no constraint, 1 tangency and 2 curvature, the same order as the choices of the type
    // dialog.
    int types[kMaxBoundaries]{};
    tag_t collectors[kMaxBoundaries]{};
    int has_collector[kMaxBoundaries]{};
    // These are face tags resolved from the stored references, not the references themselves, so
    // they can be compared with what the user picks.
    tag_t faces[kMaxBoundaries]{};
};

// Copies no more than the smaller of count and the stored length. Elements beyond that keep the
// caller's value, so callers pass zeroed arrays and a short or empty attribute reads as no
// constraint. T must be the type the attribute really stores, because the elements are cast
// without a check.
template <typename T>
void read_array(const Norvik::OM::VariableArray& array, int count, T out[]) {
    const auto* values = static_cast<const T*>(array.elements);
    for (int i = 0; values && i < count && i < array.length; ++i) out[i] = values[i];
}

Boundaries read_boundaries(const SKIN_CONSTR_feature_parms* parms) {
    Boundaries b;
    // The cap keeps the reads below inside the fixed arrays, whatever size is reported for the
    // type.
    b.count = std::min(SKIN_ask_constraint_size(parms->type), kMaxBoundaries);
    read_array(parms->ctype, b.count, b.types);
    // The collectors are read as integers and converted to tags one by one in the loop below.
    int collectors[kMaxBoundaries]{};
    read_array(parms->collectors, b.count, collectors);
    tag_t references[kMaxBoundaries]{};
    read_array(parms->fref, b.count, references);
    for (int i = 0; i < b.count; ++i) {
        b.collectors[i] = static_cast<tag_t>(collectors[i]);
        b.has_collector[i] = b.collectors[i] != NULL_TAG;
        b.faces[i] = references[i] != NULL_TAG ? FREF_ask_qj_eid_of_fref(references[i]) : NULL_TAG;
    }
    return b;
}

// The boundary's string: the first or last of its profile's list.
tag_t boundary_string(int boundary, const CMP_profile_s* primary, const CMP_profile_s* cross) {
    // Boundaries 0 and 1 lie on the primary profile, 2 and 3 on the cross profile. An even number
    // takes the first string and an odd one the last, so boundary 3 is the last cross string. List
    // positions start at 1, and with a single string both ends give that same string.
    const CMP_profile_s* profile = boundary < 2 ? primary : cross;
    if (profile == nullptr || profile->strings == NULL_TAG) return NULL_TAG;
    int count = 0;
    KI_colist(profile->strings, &count);
    if (count == 0) return NULL_TAG;
    tag_t string = NULL_TAG;
    KI_gtinli(profile->strings, boundary % 2 == 0 ? 1 : count, &string);
    return string;
}

void show_string(Norvik::FEATURE_RECORD* frec, tag_t string, bool lit) {
    // Display mode 1 lights the string and 2 puts it back, so each lit call in the menus is paired
    // with an unlit one once the selection returns.
    if (string != NULL_TAG) CMP_display_string(lit ? 1 : 2, 0, frec, string);
}

int ask_menu(const char* title, int type, int* response) {
    C_MSG_s t = C_MSG_title(nat110(title));
    // Type 3 is the through-curves skin with two boundaries; the other type gets the mesh entries
    // with four.
    C_MSG_s entries = C_MSG_entries(nat110(type == 3 ? kThroughCurveEntries : kMeshEntries));
    int defaults = -1, state = 0;
    return gt101(&t, &entries, &defaults, &state, response);
}


}  // namespace

void SKIN_CONSTR_unhighlight_collector(tag_t collector) {
    int n = 0;
    tag_t* members = nullptr;
    if (SC_collector_ask_members(collector, &n, &members) != 0) return;
    for (int i = 0; i < n; ++i) DSS_HILT_unhighlight_object(members[i]);
    // The member array belongs to the caller of the query and is released here; the collector
    // itself stays as it was.
    SM_free(members);
}

UI_SC_data_s SKIN_CONSTR_face_collector_settings(Norvik::FEATURE_RECORD* frec) {
    UI_SC_data_s settings;
    UI_SC_init_sc_data(&settings);
    settings.face_rule = 1;
    settings.face_rule_mask = 55;
    settings.reserved_8 = 0;
    settings.curve_rule = 0;
    settings.curve_rule_mask = 16;
    settings.preset = nullptr;
    // Both lengths follow the session's distance tolerance at the time of the call, so the
    // settings are built anew for each selection.
    settings.distance_tolerance = settings.chaining_tolerance = TOLER_ask_distance_tol();
    settings.angle_tolerance = TOLER_ask_angular_tol();
    settings.feature = frec;
    settings.flags = 1;
    return settings;
}

namespace {

// The collector dialog's result as a status: 3 OK with faces, 1 Back, else result + 5.
int collector_status(int result) {
    // The result is mapped explicitly for OK and Back, and shifted by 5 otherwise. A shifted value
    // equal to kCancel makes collector_menu end the whole edit.
    return result == MT_OK_RESPONSE ? kOk : result == MT_BACK_RESPONSE ? kBack : result + kDialogOffset;
}

int collector_size(tag_t collector) {
    int n = 0;
    tag_t* members = nullptr;
    // No collector and a failed query both count as empty, so the caller needs no error path of
    // its own.
    if (collector == NULL_TAG || SC_collector_ask_members(collector, &n, &members) != 0) return 0;
    SM_free(members);
    return n;
}

// A new collector: asked again while OK brings no faces.
int create_face_collector(Norvik::FEATURE_RECORD* frec, const char* prompt, tag_t* collector, int* has_collector) {
    UI_SC_data_s settings = SKIN_CONSTR_face_collector_settings(frec);
    for (;;) {
        // Reset on every pass, so a collector from an earlier round is not mistaken for the new
        // one.
        tag_t made = NULL_TAG;
        const int result = CMP_select_face_collector_dialog(nat110("Select Faces"), prompt, &settings, &made);
        // Leaving without OK returns before the outputs are touched, so the boundary keeps its
        // former state.
        if (result != MT_OK_RESPONSE) return collector_status(result);
        if (collector_size(made) == 0) continue;
        SKIN_CONSTR_unhighlight_collector(made);
        *has_collector = 1;
        *collector = made;
        return kOk;
    }
}

int edit_face_collector(Norvik::FEATURE_RECORD* frec, const char* prompt, tag_t* collector, int* has_collector) {
    UI_SC_data_s settings = SKIN_CONSTR_face_collector_settings(frec);
    // The dialog works on a copy of the tag, and the caller's tag is replaced only after OK.
    tag_t edited = *collector;
    const int result = CMP_select_face_collector_dialog(nat110("Edit Parameters"), prompt, &settings, &edited);
    if (result != MT_OK_RESPONSE) return collector_status(result);
    SKIN_CONSTR_unhighlight_collector(edited);
    *has_collector = 1;
    *collector = edited;
    return kOk;
}

void select_boundary_faces(Norvik::FEATURE_RECORD* frec, const char* prompt, tag_t* collector, int* has_collector,
                           int* status) {
    *status = *has_collector ? edit_face_collector(frec, prompt, collector, has_collector)
                             : create_face_collector(frec, prompt, collector, has_collector);
}

// The collector menu of either type: a picked entry chooses faces for its boundary.
void collector_menu(Norvik::FEATURE_RECORD* frec, int type, const CMP_profile_s* primary, const CMP_profile_s* cross,
                    Boundaries& b, int* response) {
    for (;;) {
        ask_menu("Edit Parameters*Choose boundary constraint", type, response);
        // Responses below 5 leave the menu; entries count from 5.
        if (*response < 5) break;
        // Response 8 gives id 4, hence boundary 1 and an even id: curvature on the last string of
        // the pair. Response 9 gives id 5, hence boundary 2 with tangency.
        const int id = *response - 4;
        const int boundary = (id - 1) / 2;
        // Protects the fixed arrays from an entry that has no boundary in this feature; the menu
        // is simply shown again.
        if (boundary >= b.count) continue;
        const tag_t string = boundary_string(boundary, primary, cross);
        show_string(frec, string, true);
        int status = 0;
        select_boundary_faces(frec, nat110("Select faces for boundary constraint"), &b.collectors[boundary],
                              &b.has_collector[boundary], &status);
        show_string(frec, string, false);
        // The type changes only together with an accepted collector. After Back from the face
        // dialog the old type and collector stand, and the menu returns.
        if (status == kOk) b.types[boundary] = id % 2 == 1 ? 1 : 2;
        if (status == kCancel) {
            *response = kCancel;
            break;
        }
    }
    mtClearStatusArea();
}

// The single-face menu: a face per picked boundary, the last pick kept.
void single_face_menu(Norvik::FEATURE_RECORD* frec, int type, const CMP_profile_s* primary, const CMP_profile_s* cross,
                      Boundaries& b, int* response) {
    // Picks are gathered apart from b, so repeated picks for one boundary replace each other
    // before anything is merged.
    tag_t picked[kMaxBoundaries]{};
    int picked_types[kMaxBoundaries]{};
    const C_MSG_s cue = C_MSG_title(nat110(type == 3 ? "Boundary Constraint*Select face" : "Boundary Constraint*Select Face"));
    for (;;) {
        ask_menu("Edit Parameters*Add Boundary Constraints", type, response);
        if (*response < 5) break;
        const int id = *response - 4;
        const int boundary = (id - 1) / 2;
        if (boundary >= b.count) continue;
        // Choosing an entry discards that boundary's earlier pick at once. If the new selection
        // then ends without a face, the boundary falls back to its stored face and type.
        if (picked[boundary] != NULL_TAG) DSS_HILT_unhighlight_object(picked[boundary]);
        picked[boundary] = NULL_TAG;
        picked_types[boundary] = id % 2 == 1 ? 1 : 2;
        const tag_t string = boundary_string(boundary, primary, cross);
        show_string(frec, string, true);
        int answer = 0;
        tag_t face = NULL_TAG;
        // A fresh copy for each round, because the selection takes the title through a non-const
        // pointer.
        C_MSG_s title = cue;
        sel_ftn_select_single_face(&title, nullptr, 0, 1, 70, 2, 20, &answer, &face);
        show_string(frec, string, false);
        // Answer 5 is the one that brings a face; any other leaves the pick empty.
        if (answer == 5) picked[boundary] = face;
        if (answer == kCancel) {
            *response = kCancel;
            break;
        }
    }
    // The merge runs however the loop ended, which also clears the highlights. After Back or
    // Cancel the caller throws b away, so nothing picked reaches the feature.
    for (int i = 0; i < b.count; ++i) {
        if (picked[i] == NULL_TAG) continue;
        b.faces[i] = picked[i];
        b.types[i] = picked_types[i];
        DSS_HILT_unhighlight_object(picked[i]);
    }
    mtClearStatusArea();
}

// The face's reference, or the error that refuses it.
int reference_of(Norvik::FEATURE_RECORD* frec, tag_t face, tag_t* reference) {
    *reference = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
    if (*reference == NULL_TAG) {
        mtStatusArea(nat110("Unable to reference face"));
        return SKIN_CONSTR_ERR_NO_REFERENCE;
    }
    Norvik::FEATURE_RECORD* owner = FREF_ask_frec_of_fref(*reference);
    // A feature can depend only on what was built before it. With a skin stamped 9, a face owned
    // by a feature stamped 12 is refused and one stamped 5 is accepted; a reference without an
    // owner passes.
    if (owner && FREC_ask_time_stamp(owner) > FREC_ask_time_stamp(frec)) {
        mtStatusArea(nat110("Selected object was created after this feature"));
        return SKIN_CONSTR_ERR_LATER_FACE;
    }
    return 0;
}

// The parameters of a skin whose boundaries take constraints now; a surface
// closed in V refuses them with Back.
SKIN_CONSTR_feature_parms* constrainable(Norvik::FEATURE_RECORD* frec, int closed_in_v, int* response) {
    SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    // Only type 3 with closed_in_v equal to 1 is refused. Parameters of another class come back
    // null with *response untouched.
    if (parms == nullptr || parms->type != 3 || closed_in_v != 1) return parms;
    mtStatusArea(nat110("Constraint not applied to v-closed surface"));
    *response = kBack;
    return nullptr;
}

}  // namespace

void SKIN_CONSTR_edit_boundary_collectors(Norvik::FEATURE_RECORD* frec, CMP_profile_s* primary, CMP_profile_s* cross,
                                          int closed_in_v, int* response, int* error) {
    *error = 0;
    SKIN_CONSTR_feature_parms* parms = constrainable(frec, closed_in_v, response);
    if (parms == nullptr) return;
    Boundaries b = read_boundaries(parms);
    collector_menu(frec, parms->type, primary, cross, b, response);
    if (*response == kBack || *response == kCancel) return;
    // The builder takes a flag per boundary and a packed list of the collectors present, in
    // boundary order. Flags 1, 0, 1, 0 go with a list of two, for boundaries 0 and 2.
    std::vector<tag_t> collectors;
    for (int i = 0; i < b.count; ++i)
        if (b.has_collector[i]) collectors.push_back(b.collectors[i]);
    const int total = static_cast<int>(collectors.size());
    JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(SKIN_get_feature_builder(), b.count, b.has_collector, total,
                                                           collectors.data(), total, b.types);
}

void SKIN_CONSTR_edit_boundary_faces(Norvik::FEATURE_RECORD* frec, CMP_profile_s* primary, CMP_profile_s* cross,
                                     int closed_in_v, int* response, int* error) {
    *error = 0;
    SKIN_CONSTR_feature_parms* parms = constrainable(frec, closed_in_v, response);
    if (parms == nullptr) return;
    // Kept unchanged so that the loop below can tell newly picked faces from stored ones.
    const Boundaries before = read_boundaries(parms);
    Boundaries b = before;
    single_face_menu(frec, parms->type, primary, cross, b, response);
    if (*response == kBack || *response == kCancel) return;
    // Starts from the stored references, so boundaries the user left alone are written back with
    // what they had.
    tag_t references[kMaxBoundaries]{};
    read_array(parms->fref, b.count, references);
    for (int i = 0; i < b.count; ++i) {
        // Picking the stored face again needs no new reference, but its type may have changed;
        // that is still saved because all types are written below.
        if (b.faces[i] == before.faces[i] || b.faces[i] == NULL_TAG) continue;
        if ((*error = reference_of(frec, b.faces[i], &references[i])) != 0) {
            *response = kCancel;
            return;
        }
    }
    // Reached only after each new face has been given a reference, so a refused face leaves both
    // arrays unwritten. The log must come before the first write, or undo would lack the old
    // values.
    SKIN_CONSTR_log_parms(parms);
    OM_set_tags(parms, SKIN_CONSTR_feature_parms::frefAttId, b.count, references);
    OM_set_ints(parms, SKIN_CONSTR_feature_parms::ctypeAttId, b.count, b.types);
}

void SKIN_CONSTR_edit_constraint_type(Norvik::FEATURE_RECORD* frec, int* response) {
    SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    if (parms == nullptr) return;
    Boundaries b = read_boundaries(parms);
    const char* const* names = b.count == 2 ? kThroughCurveNames : kMeshNames;
    static const char* const kChoices[] = {"No Constraint", "Tangency", "Curvature"};
    // Two rows per boundary, a label and its radio box. The array is reused between calls, so each
    // row is initialized again before it is filled.
    static MT_item_s items[2 * kMaxBoundaries];
    int count = 0;
    for (int i = 0; i < b.count; ++i) {
        // Only existing constraints are offered. Types 1, 0 on a through-curves skin give two
        // rows, both for the first section string.
        if (b.types[i] <= 0) continue;
        MT_initialize_item(&items[count]);
        MT_initialize_item(&items[count + 1]);
        // The radio box edits b.types in place, and its choice index is the stored type, so
        // choosing No Constraint sets 0.
        mtVaAddItems(MT_LABEL_ITEM, &items[count], nat110(names[i]), MT_RADIO_BOX_ITEM, &items[count + 1],
                     &b.types[i], nullptr, 3, kChoices, 0);
        count += 2;
    }
    if (count == 0) {
        const char* lines[] = {nat110("No constraints exist for this feature.")};
        mtInformationDialog(nat110("Edit Parameters"), lines, 1, false, nullptr);
        *response = kBack;
        return;
    }
    const int result = mtDialog(nat110("Edit constraint type"), nat110("Edit Parameters"), count, items);
    if (result == MT_OK_RESPONSE)
        JA_MESH_SURFACE_BUILDER_set_face_constraint_types(SKIN_get_feature_builder(), b.count, b.types);
    mtClearStatusArea();
    *response = result + kDialogOffset;
}

void SKIN_CONSTR_edit_constraint_direction(Norvik::FEATURE_RECORD* frec, int* response) {
    SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    if (parms == nullptr) return;
    static const char* const kChoices[] = {"Not Specified", "Isoparametric", "##72Normal"};
    static MT_item_s items[1];
    // Brings a stored value outside the three choices to the nearest one, for example 5 to 2, so
    // the radio box opens on a real choice.
    int direction = std::clamp(parms->direction, 0, 2);
    MT_initialize_item(&items[0]);
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[0], &direction, nullptr, 3, kChoices, 0);
    const int result = mtDialog(nat110("Edit Constraint Direction"), nat110("Edit Parameters"), 1, items);
    // The choice index is the stored direction. It goes directly into the parameters, so the undo
    // log is taken first and only when the user accepts.
    if (result == MT_OK_RESPONSE) {
        SKIN_CONSTR_log_parms(parms);
        parms->direction = direction;
    }
    mtClearStatusArea();
    *response = result + kDialogOffset;
}
