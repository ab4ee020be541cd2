// Change Edge: the option editor of the free-form face editor that moves
// one boundary edge of a B-surface face onto a curve, another face's edge
// or surface, or a plane, optionally with matching normals, cross tangents
// or curvature. It runs on the temporary one-face sheet the editor made,
// writes each changed edge back into the face, can list how far the edge
// moved, and offers the next edge until the user backs out or cancels.
#pragma once

#include "hxcore/types.h"

// The pass over one face: *changed is set once an edge was changed; *result
// 1 back, 2 cancel or failure, 3 accepted. Edges changed before a failure
// or a Cancel stay changed.
void UI_EDITF__change_edge(tag_t* face, tag_t* body, int* count, int* changed, int* result);

// The operations of the option menus, by the path the user took.
enum CHEDGE_operation_t : int {
    CHEDGE_MATCH_CURVE = 1,
    CHEDGE_MATCH_EDGE = 2,
    CHEDGE_MATCH_BODY = 3,
    CHEDGE_MATCH_PLANE = 4,
    CHEDGE_NORMALS_EDGE = 5,
    CHEDGE_NORMALS_BODY = 6,
    CHEDGE_NORMALS_PLANE = 7,
    CHEDGE_TANGENTS_AIM_POINT = 8,
    CHEDGE_TANGENTS_VECTOR = 9,
    CHEDGE_SECOND_SURFACE = 10,  // Cross Tangents, Match to Edge; and Edge and Curvature
};

// The operation of an item of the option menu (1 Edge Only, 2 Edge and
// Normals, 3 Edge and Cross Tangents, 4 Edge and Curvature) and of its
// sub-menu (1 on); 0 for a path the menus do not have.
int chedge_operation_of(int option_item, int sub_item);
// The operation run: Match to Edge on an isoparametric target edge (kind 1
// or 2) is Match to Curve on that edge's curve.
int chedge_resolve_match(int operation, int target_kind);
