// Change Edge's menus and selections: the edge to change, the kind of
// change (a menu path that names one operation) and the target the
// operation needs: a curve, a second surface with or without one of its
// edges, a plane, an aim point or a vector.
#include <cmath>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_edge.h"
#include "hxmath/math_records.h"
#include "sheet_editing/editff_change_edge.h"
#include "sheet_editing/editff_change_edge_context.h"
#include "sheet_editing/editff_surface_facts.h"

namespace {

constexpr const char* title = "Change Edge";
constexpr const char* not_isoparametric = "Edge is not isoparametric";

// What an operation asks for once its menu path is chosen.
enum class Target { curve, surface, surface_edge, plane, aim_point, vector };

// The sub-menus of the option menu's first three items, and the operations
// their items start, in order.
struct SubMenu {
    const char* title;
    const char* items;
    int operations[4];
};
constexpr SubMenu sub_menus[] = {
    {"Change Edge*Choose option", "Match to Curve*Match to Edge*Match to Body*Match to Plane*",
     {CHEDGE_MATCH_CURVE, CHEDGE_MATCH_EDGE, CHEDGE_MATCH_BODY, CHEDGE_MATCH_PLANE}},
    {"Change Edge*Change Edge and Normals", "Match to Edge*Match to Body*Match to Plane*",
     {CHEDGE_NORMALS_EDGE, CHEDGE_NORMALS_BODY, CHEDGE_NORMALS_PLANE, 0}},
    {"Change Edge*Change Edge and Cross Tangents ", "Aim at Point*Match to Vector*Match to Edge*",
     {CHEDGE_TANGENTS_AIM_POINT, CHEDGE_TANGENTS_VECTOR, CHEDGE_SECOND_SURFACE, 0}},
};
// Edge and Curvature: the second-surface match without a sub-menu.
constexpr int curvature_item = 4;

// The target of each operation, by operation number.
constexpr Target targets[] = {Target::curve,   Target::curve,       Target::surface_edge, Target::surface,
                              Target::plane,   Target::surface_edge, Target::surface,     Target::plane,
                              Target::aim_point, Target::vector,    Target::surface_edge};

constexpr const char* option_items[2] = {
    "Edge Only*Edge and Normals*Edge and Cross Tangents*Edge and Curvature*Check Deviation -- No*",
    "Edge Only*Edge and Normals*Edge and Cross Tangents*Edge and Curvature*Check Deviation -- Yes*"};

// What the menus remember while the library is loaded, and what they keep
// of the edited edge for the checks of a target.
struct ChedgeMenus {
    int option_choice = -1;
    int menu_state = 0;
    int edge_sense = 1;
    int periodic_sign = -1;
    int direction_codes[2] = {0, 0};
};
ChedgeMenus menus;

enum class Step { edge, option, sub_menu, target, done };

int ask_menu(const char* menu_title, const char* items) {
    const C_MSG_s t = C_MSG_title(menu_title);
    const C_MSG_s e = C_MSG_entries(items);
    int response = 0;
    gt101(&t, &e, &menus.option_choice, &menus.menu_state, &response);
    return response;
}

// The sense of a curve against its pick: em21 answers 1 or 2.
int curve_sense(tag_t curve, const double pick[3]) {
    int direction = 1;
    double nearest[3];
    em21(&curve, pick, &direction, nearest);
    return direction == 2 ? -1 : 1;
}

// The periodicity sign of an edge on a surface whose directions the host
// classified: the marked side is the last the codes mark.
int periodic_sign(int side, const int codes[2]) {
    int marked = 0;
    if (codes[0] == 1 || codes[0] == -3) marked = 1;
    if (codes[0] == 1 || codes[0] == -4) marked = 2;
    if (codes[1] == 1 || codes[1] == -3) marked = 3;
    if (codes[1] == 1 || codes[1] == -4) marked = 4;
    return side == marked ? 1 : -1;
}
// The classification code of the direction an edge's side lies across.
int direction_code(int side, const int codes[2]) { return side <= 2 ? codes[0] : codes[1]; }

void refuse_periodicity() { editff_show({"Both master and slave should be", "periodic or non_periodic"}); }

// Takes the target picked last off the screen.
void release_target(ChedgeContext* c) {
    if (c->highlighted != NULL_TAG) gt310(c->highlighted);
    c->highlighted = NULL_TAG;
}

// One edge pick on a face: 1, 2 as answered; 5 with the face's edge, its
// kind, side and the pick point.
int pick_edge(const char* cue, tag_t face, ChedgeSide* side) {
    QJUI_selection_s selection{};
    constexpr int edges[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_EDGE, -1}};
    SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 1, edges);
    SEL_list_p list = nullptr;
    const int response = SEL_select_single(cue, title, &selection, &list);
    if (response != 4 || list == nullptr || list->count < 1) {
        if (list) SEL_free_list(list);
        return response == 4 ? 3 : response;
    }
    tag_t picked = list->objects[0].object;
    for (int k = 0; k < 3; ++k) side->pick[k] = list->objects[0].pick_point[k];
    DSS_HILT_unhighlight_object(picked);
    SEL_free_list(list);
    tag_t edge = NULL_TAG;
    int flags[2] = {0, 0};
    double parameter = 0.0;
    side->kind = 0;
    if (ts3072(&face, &picked, side->pick, &edge) != 0 || em4333(&edge, &side->kind, flags, &parameter) != 0) return 3;
    side->edge = edge;
    side->side = chedge_side_of(flags, parameter);
    return 5;
}

// Step 1 and 2: the edge to edit, its sense and its periodicity sign.
int select_edited_edge(ChedgeContext* c) {
    for (;;) {
        const int response = pick_edge("Select B-Surface edge to edit", c->edited.entity, &c->edited);
        if (response == 1 || response == 2) return response;
        if (response != 5) continue;
        if (c->edited.kind != 1 && c->edited.kind != 2) {
            editff_show({not_isoparametric});
            continue;
        }
        tag_t surface = c->edited.surface;
        menus.direction_codes[0] = menus.direction_codes[1] = 0;
        es7114(&surface, menus.direction_codes);
        menus.periodic_sign = periodic_sign(c->edited.side, menus.direction_codes);
        tag_t curve = NULL_TAG;
        if (es7214(&c->edited.edge, &curve) != 0) continue;
        c->edited.edge_curve = curve;
        menus.edge_sense = curve_sense(curve, c->edited.pick);
        return 5;
    }
}

// Step 5: the curve to match. 1 back, 2 cancel, 4 taken.
int select_curve(ChedgeContext* c) {
    for (;;) {
        release_target(c);
        b120();
        b124();
        b123(ENTITY_TYPE_SPLINE);
        const C_MSG_s t = C_MSG_title("Change Edge*Select curve");
        int response = 0;
        tag_t curve = NULL_TAG;
        double pick[3] = {0, 0, 0};
        b109(&t, 0, &response, &curve, pick);
        if (response == 1 || response == 2) return response;
        if (response < 5) continue;
        c->highlighted = curve;
        int form = 0;
        em05(&curve, &form);
        if ((form == 2 ? 1 : -1) != menus.periodic_sign) {
            refuse_periodicity();
            continue;
        }
        c->target.entity = c->target.edge_curve = curve;
        c->target.kind = 0;
        c->sense = curve_sense(curve, pick) * menus.edge_sense;
        return CHEDGE_PROCEED;
    }
}

// The face of a picked body or face whose surface the operation reads.
tag_t face_of_pick(tag_t picked) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(picked, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (subtype == ENTITY_SUBTYPE_FACE) return picked;
    tag_t list = NULL_TAG, face = NULL_TAG;
    if (subtype != ENTITY_SUBTYPE_BODY || KI_idcoen(es7010(picked), JQ_CLASS_FACE, &list) != 0) return NULL_TAG;
    tag_t first = NULL_TAG;
    if (KI_gtinli(list, 1, &first) == 0) face = qxlook(first);
    KI_delist(list);
    return face;
}

// The target edge's checks: 1 taken, 0 refused (a new surface), 3 ask
// again for the edge.
int check_target_edge(ChedgeContext* c) {
    if (c->operation == CHEDGE_SECOND_SURFACE && c->target.kind == 0) {
        editff_show({not_isoparametric});
        return 3;
    }
    int codes[2] = {0, 0};
    tag_t surface = c->target.surface;
    es7114(&surface, codes);
    const bool iso = c->target.kind == 1 || c->target.kind == 2;
    const int sign = iso ? periodic_sign(c->target.side, codes) : -1;
    const bool both_closed = iso && direction_code(c->edited.side, menus.direction_codes) == -2 &&
                             direction_code(c->target.side, codes) == -2;
    if (sign != menus.periodic_sign || both_closed) {
        refuse_periodicity();
        return 0;
    }
    tag_t curve = NULL_TAG;
    if (es7214(&c->target.edge, &curve) != 0) return 3;
    c->target.edge_curve = curve;
    c->sense = curve_sense(curve, c->target.pick) * menus.edge_sense;
    return 1;
}

// Steps 6 and 7: the second surface, and an edge of it where the operation
// needs one. 1 back, 2 cancel, 4 taken.
int select_second_surface(ChedgeContext* c, bool with_edge) {
    for (;;) {
        release_target(c);
        b120();
        b124();
        const C_MSG_s t = C_MSG_title("Change Edge*Select Second Surface*Specify Plane");
        int response = 0;
        tag_t picked = NULL_TAG;
        b1074(&t, 0, &response, &picked);
        if (response == 1 || response == 2) return response;
        if (response < 5) continue;
        c->highlighted = picked;
        int work = 0;
        if (kfp000(&picked, &srfc1.distance_tolerance, &work) != 0) {
            editff_show({"Error converting solid"});
            continue;
        }
        c->target.entity = picked;
        c->target.face = face_of_pick(picked);
        c->target.surface = es7111(c->target.face);
        c->target.body = ES_solid_ask_parent_body(picked);
        if (!with_edge) return CHEDGE_PROCEED;
        int n_edges = 0;
        if (ts3070(&picked, &n_edges) != 0 || n_edges == 0) {
            editff_show({"Body does not have edges", "Pick another body"});
            continue;
        }
        for (;;) {
            const int answer = pick_edge("Select second surface edge   ", c->target.face, &c->target);
            if (answer == 1) break;
            if (answer == 2) return 2;
            if (answer != 5) continue;
            const int checked = check_target_edge(c);
            if (checked == 1) return CHEDGE_PROCEED;
            if (checked == 0) break;
        }
    }
}

// Step 8: the plane.
int ask_plane(ChedgeContext* c) {
    const C_MSG_s t = C_MSG_title("Specify plane");
    int option = 0, response = 0;
    V7040_plane_s plane{};
    double point[3] = {0, 0, 0};
    v7040(&t, &option, &response, &plane, point);
    if (response == 1 || response == 2) return response;
    for (int k = 0; k < 3; ++k) c->plane_point[k] = plane.origin[k], c->plane_normal[k] = plane.normal[k];
    return CHEDGE_PROCEED;
}

// Step 9: the aim point, or the vector.
int ask_aim_point(ChedgeContext* c) {
    for (;;) {
        const C_MSG_s t = C_MSG_title("Change edge and cross tangents*Specify aim point");
        int mode = 0, option = 0, response = 0;
        double point[3] = {0, 0, 0};
        b401(&t, &mode, &option, &response, point);
        if (response == 1 || response == 2) return response;
        if (response < 5) continue;
        for (int k = 0; k < 3; ++k) c->aim_point[k] = point[k];
        return CHEDGE_PROCEED;
    }
}

int ask_vector(ChedgeContext* c) {
    const C_MSG_s t = C_MSG_title("Change edge and cross tangents*Specify vector");
    int method = 0, option = 0, mode = 0, response = 0;
    double vector[3] = {c->vector[0], c->vector[1], c->vector[2]};
    b600(&t, &method, &option, &mode, vector, &response);
    if (response == 1 || response == 2) return response;
    for (int k = 0; k < 3; ++k) c->vector[k] = vector[k];
    return CHEDGE_PROCEED;
}

int ask_target(ChedgeContext* c) {
    switch (targets[c->operation]) {
        case Target::curve: return select_curve(c);
        case Target::surface: return select_second_surface(c, false);
        case Target::surface_edge: return select_second_surface(c, true);
        case Target::plane: return ask_plane(c);
        case Target::aim_point: return ask_aim_point(c);
        case Target::vector: return ask_vector(c);
    }
    return 2;
}

}  // namespace

int chedge_side_of(const int flags[2], double parameter) {
    const bool low = std::fabs(parameter) <= 1e-10;
    if (flags[0]) return low ? 1 : 2;
    if (flags[1]) return low ? 3 : 4;
    return 0;
}

int chedge_operation_of(int option_item, int sub_item) {
    if (option_item == curvature_item) return CHEDGE_SECOND_SURFACE;
    if (option_item < 1 || option_item > 3 || sub_item < 1 || sub_item > 4) return 0;
    return sub_menus[option_item - 1].operations[sub_item - 1];
}

int chedge_resolve_match(int operation, int target_kind) {
    return operation == CHEDGE_MATCH_EDGE && (target_kind == 1 || target_kind == 2) ? CHEDGE_MATCH_CURVE : operation;
}

void chedge_ask_options(ChedgeContext* c) {
    c->check_deviation = false;
    c->curvature = false;
    Step step = Step::edge;
    int option_item = 0;
    int status = 2;
    while (step != Step::done) {
        switch (step) {
            case Step::edge: {
                const int response = select_edited_edge(c);
                if (response == 1 || response == 2) status = response, step = Step::done;
                else step = Step::option;
                break;
            }
            case Step::option: {
                const int response = ask_menu("Change Edge*Choose option", option_items[c->check_deviation]);
                if (response == 1) step = Step::edge;
                else if (response == 2 || response == 3) status = response, step = Step::done;
                else if (response == 9) c->check_deviation = !c->check_deviation;
                else if (response >= 5 && response <= 8) {
                    option_item = response - 4;
                    c->curvature = option_item == curvature_item;
                    if (c->curvature) c->operation = CHEDGE_SECOND_SURFACE;
                    step = c->curvature ? Step::target : Step::sub_menu;
                }
                break;
            }
            case Step::sub_menu: {
                const SubMenu& menu = sub_menus[option_item - 1];
                const int response = ask_menu(menu.title, menu.items);
                const int operation = response >= 5 ? chedge_operation_of(option_item, response - 4) : 0;
                if (response == 1) step = Step::option;
                else if (response == 2) status = 2, step = Step::done;
                else if (operation != 0) c->operation = operation, step = Step::target;
                break;
            }
            case Step::target: {
                const int response = ask_target(c);
                if (response == 1) step = c->curvature ? Step::option : Step::sub_menu;
                else status = response, step = Step::done;
                break;
            }
            case Step::done: break;
        }
    }
    // The targets picked are lit only while the menus run.
    release_target(c);
    c->status = status;
}
