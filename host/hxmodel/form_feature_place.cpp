// The classic placement menus of the fixed-shape form features in their
// full form: placement face, groove face, positioning, the horizontal
// direction and origin helpers, and the axis of a feature.
#include <cmath>
#include <map>
#include <string>

#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxmath/wcs.h"
#include "hxmodel/udf.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Answers the classic placement steps from picks and from a small state kept between calls. The
// two face menus wait for a picked face and hand back a one-entry face list with the body the face
// belongs to; the direction and origin helpers derive a starting frame from a direction or from
// such a list. Setters and getters share one PlaceState, which a reset puts back to its defaults.
// A host function that does more than record itself first builds a HostCall from its arguments and
// returns at once when that call is programmed, before it touches the state or its outputs.
struct PlaceState {
    // Keyed by feature tag: set_feature_axis fills it and get_feature_axis reads it. A missing
    // entry means that no axis is known for the feature.
    std::map<tag_t, std::array<double, 3>> axes;
    tag_t horizontal_reference = NULL_TAG;
    double users_x[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int users_z = 0;
};
PlaceState& place_state() {
    static PlaceState s;
    return s;
}
// Assigning a fresh PlaceState runs the default initialisers again, so a new field with an
// initialiser is reset without a change here.
const hx::StateRegistrar reset_place{"form feature placement", [] { place_state() = PlaceState{}; }};

// The names stand in the order of the function's parameters, which is also the order its HostCall
// takes the arguments in.
const hx::ParameterNames lface_names{"UI_MODL_lface_sel_menu",
                                     {"mode", "prompt", "option", "face_list", "target", "point", "direction",
                                      "reversible", "response", "error"}};
const hx::ParameterNames rpo_names{"create_rpo_dim_menu", {"code", "matrix", "point", "response", "error"}};

// Makes a list holding just this face, as entry 1, the position get_init_origin reads back. The
// list passes to the caller.
tag_t new_face_list(tag_t face) {
    tag_t list = NULL_TAG;
    KI_crlist(10001, &list);
    // A host error filling it answers no list: the list goes again.
    try {
        KI_pttgli(list, 1, 1, &face);
    } catch (...) {
        // The tag has not left this function yet, so no caller could delete the list after the
        // rethrow.
        KI_delist(list);
        throw;
    }
    return list;
}

// Takes away the part of seed that lies along d and scales the rest to length 1. Dividing by len2
// means d need not be a unit vector: d = (0,0,2) and seed = (1,0,1) give dot 2, len2 4, and out =
// (1,0,0). With a zero d nothing is taken away and the seed is just normalised.
void unit_perpendicular(const double d[3], const double seed[3], double out[3]) {
    const double dot = d[0] * seed[0] + d[1] * seed[1] + d[2] * seed[2];
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int i = 0; i < 3; ++i) out[i] = seed[i] - (len2 > 0 ? dot / len2 : 0) * d[i];
    const double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // A seed parallel to d leaves almost nothing; it stays near zero instead of being blown up
    // into a random direction, and get_init_horz_dir tests for that.
    if (n > 1e-9)
        for (int i = 0; i < 3; ++i) out[i] /= n;
}

}  // namespace

int UI_MODL_lface_sel_menu(int mode, C_MSG_PTR prompt, int option, tag_t* face_list, tag_t* target,
                           double point[3], double direction[3], logical* reversible, int* response, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, prompt, option, face_list, target, point, direction, reversible, response,
                      error);
    if (call.programmed()) return call.result<int>();
    if (error) *error = 0;
    const std::string title = hx::classic::title_text(prompt);
    hx::classic::journal_prompt(title, {});
    // The filter lets through planar faces of solids alone, since the face's stored normal becomes
    // the feature's direction.
    hx::classic::MenuPick pick{title, {}, 0, 2, [](tag_t object) {
                                   const hx::entity::Entity* e = hx::entity::find(object);
                                   return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE &&
                                          e->surface_kind == JQ_SURF_PLANE;
                               }};
    tag_t face = NULL_TAG;
    const int code = hx::classic::wait_menu_pick(pick, &face);
    if (response) *response = code;
    // Code 5 is the one that carries a face. With another code the function still returns 0 and
    // leaves the remaining outputs untouched, so a caller must look at *response before using
    // them.
    if (code != 5) return 0;
    const hx::entity::Entity* e = hx::entity::find(face);
    if (face_list) *face_list = new_face_list(face);
    if (target) *target = e->body;
    if (point) point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    if (direction) direction[0] = e->normal.x, direction[1] = e->normal.y, direction[2] = e->normal.z;
    // The same answer FORMF_process_link_face gives for a face of a solid.
    if (reversible) *reversible = false;
    return 0;
}

int UI_MODL_frefs_sel_menu(C_MSG_PTR prompt, int code1, int code2, int code3, tag_t* target, tag_t* face_list,
                           int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), prompt, code1, code2, code3, target, face_list, response);
    if (call.programmed()) return call.result<int>();
    const std::string title = hx::classic::title_text(prompt);
    hx::classic::journal_prompt(title, {});
    // Unlike the placement menu this filter has no surface test, so a cylindrical face can be
    // picked as well.
    hx::classic::MenuPick pick{title, {}, 0, 2, [](tag_t object) {
                                   const hx::entity::Entity* e = hx::entity::find(object);
                                   return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
                               }};
    tag_t face = NULL_TAG;
    const int code = hx::classic::wait_menu_pick(pick, &face);
    if (response) *response = code;
    if (code != 5) return 0;
    if (face_list) *face_list = new_face_list(face);
    if (target) *target = hx::entity::find(face)->body;
    return 0;
}

int create_rpo_dim_menu(int code, const double matrix[9], const double point[3], int* response, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, matrix, point, response, error);
    if (call.programmed()) return call.result<int>();
    if (error) *error = 0;
    const std::string title = "Positioning*Choose positioning method";
    hx::classic::journal_prompt(title, {});
    tag_t none = NULL_TAG;
    const int answer = hx::classic::wait_pick(title, 3, &none);
    // A 5 from the pick is reported as 3 and other answers pass unchanged: 5 becomes 3, 2 stays 2.
    if (response) *response = answer == 5 ? 3 : answer;
    return 0;
}

void blank_rpo_dim(int code) { hx::recorded<void>(HX_CALL_SITE(__func__), code); }

void get_init_horz_dir(const double direction[3], int option, double horizontal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, option, horizontal);
    if (call.programmed()) return;
    // Starts as the identity, so the absolute axes serve if the query leaves the array unwritten.
    double wcs[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    WCS_ask_matrix(wcs);
    unit_perpendicular(direction, wcs, horizontal);
    const double n2 = horizontal[0] * horizontal[0] + horizontal[1] * horizontal[1] + horizontal[2] * horizontal[2];
    // n2 is about 1 after a successful try and about 0 when the direction runs along the first WCS
    // axis, so 0.5 tells the two apart. With the identity and direction (1,0,0) the first try
    // gives (0,0,0) and the second axis then gives (0,1,0).
    if (n2 < 0.5) unit_perpendicular(direction, wcs + 3, horizontal);
}

// Takes the point of the first face in the list. If the list cannot be read or the face is
// unknown, origin keeps what the caller put there, so it should be preset.
void get_init_origin(int code, tag_t face_list, double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, face_list, origin);
    if (call.programmed()) return;
    tag_t face = NULL_TAG;
    if (KI_gtinli(face_list, 1, &face) != 0) return;
    if (const hx::entity::Entity* e = hx::entity::find(face)) origin[0] = e->point.x, origin[1] = e->point.y, origin[2] = e->point.z;
}

void save_users_x_dir(const double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix);
    if (call.programmed() || matrix == nullptr) return;
    std::copy(matrix, matrix + 9, place_state().users_x);
}

void save_users_z_dir(int choice) {
    hx::HostCall call(HX_CALL_SITE(__func__), choice);
    if (call.programmed()) return;
    place_state().users_z = choice;
}

void flip_length_dir(const double point[3], int sign, const double direction[3], double horizontal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, sign, direction, horizontal);
    if (call.programmed()) return;
    // horizontal := sign * (direction x horizontal), a quarter turn about the direction.
    const double* d = direction;
    const double h[3] = {horizontal[0], horizontal[1], horizontal[2]};
    // All three components are worked out before horizontal, both input and output, is
    // overwritten. Direction (0,0,1) and horizontal (1,0,0) give c = (0,1,0); sign -1 turns that
    // into (0,-1,0).
    const double c[3] = {d[1] * h[2] - d[2] * h[1], d[2] * h[0] - d[0] * h[2], d[0] * h[1] - d[1] * h[0]};
    for (int i = 0; i < 3; ++i) horizontal[i] = sign * c[i];
}

// The result is a found flag, not an error code: 1 with axis written, or 0 with axis left as it
// was.
int get_feature_axis(FEATURE_RECORD_p_t frec, double axis[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, axis);
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr) return 0;
    auto it = place_state().axes.find(FREC_ask_feature_tag(frec));
    if (it == place_state().axes.end()) return 0;
    std::copy(it->second.begin(), it->second.end(), axis);
    return 1;
}

void rpo_rotate_csys_for_groove(double matrix[9]) { hx::recorded<void>(HX_CALL_SITE(__func__), matrix); }

tag_t CM_ask_module_root_horz_reference() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return place_state().horizontal_reference;
}

// Stores the tag as given; NULL_TAG puts back the state of having no reference.
void CM_set_module_root_horz_reference(tag_t reference) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference);
    if (call.programmed()) return;
    place_state().horizontal_reference = reference;
}

namespace hx::udf {
// Goes straight to the state without a HostCall; a second axis for the same feature replaces the
// first.
void set_feature_axis(tag_t feature, const double axis[3]) { place_state().axes[feature] = {axis[0], axis[1], axis[2]}; }
}  // namespace hx::udf
