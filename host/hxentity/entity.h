// Entities of the part model: bodies (solid or sheet) with their faces and
// edges, curves, points and datums. Each has the host's entity type and
// subtype; bodies, faces and edges also have a kernel tag, and the host and
// kernel tags map both ways. Creating and deleting entities is undoable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"

// Host entity types and subtypes.
inline constexpr int ENTITY_TYPE_POINT = 2;
inline constexpr int ENTITY_TYPE_LINE = 3;
inline constexpr int ENTITY_TYPE_ARC = 5;
inline constexpr int ENTITY_TYPE_CONIC = 6;
inline constexpr int ENTITY_TYPE_SPLINE = 9;
inline constexpr int ENTITY_TYPE_SOLID = 70;  // bodies, faces and edges
inline constexpr int ENTITY_TYPE_DATUM_AXIS = 196;
inline constexpr int ENTITY_TYPE_DATUM_PLANE = 197;
inline constexpr int ENTITY_SUBTYPE_BODY = 0;
inline constexpr int ENTITY_SUBTYPE_FACE = 2;
inline constexpr int ENTITY_SUBTYPE_EDGE = 3;

// Kernel body types and surface kinds.
inline constexpr int JQ_BODY_TYPE_SOLID = 5601;
inline constexpr int JQ_BODY_TYPE_SHEET = 5602;
inline constexpr int JQ_SURF_PLANE = 4001;
inline constexpr int JQ_SURF_CYLINDER = 4002;
inline constexpr int JQ_SURF_CONE = 4003;
inline constexpr int JQ_SURF_SPHERE = 4004;
inline constexpr int JQ_SURF_TORUS = 4005;
inline constexpr int JQ_SURF_BSURF = 4006;
// Kernel classes of topology (what JQ_ENTITY_ask_class answers for them).
inline constexpr int JQ_CLASS_BODY = 5000;
inline constexpr int JQ_CLASS_FACE = 5004;  // the kernel's published class of faces
inline constexpr int JQ_CLASS_EDGE = 5200;

// Error codes of the kernel and entity queries.
inline constexpr int JQ_ERR_NOT_AN_ENTITY = 1070001;  // no such kernel entity
inline constexpr int JQ_ERR_WRONG_CLASS = 1070002;    // an entity of another class
inline constexpr int RM_ERR_NO_ENTITY = 1070003;      // no such host entity

// Host entity queries.
int RM_ask_entity_type_and_subtype(tag_t entity, int* type, int* subtype);
int RM_ask_entity_type(tag_t entity);  // the type, or -1 for no entity
logical RM_is_entity(tag_t entity);
// The entity's name into `name` (room for ES_NAME_SIZE characters and the
// end; a longer name is cut). 0; ES_ERR_NO_NAME for an entity without a
// name (`name` empty), ES_ERR_NO_ENTITY for no entity or a null buffer.
inline constexpr int ES_NAME_SIZE = 30;
inline constexpr int ES_ERR_NO_NAME = 1111001;
inline constexpr int ES_ERR_NO_ENTITY = 1111002;
int ES_ask_entity_name(tag_t entity, char name[ES_NAME_SIZE + 1]);
// The older form: the name and its length (0 for an entity without a
// name, the buffer then empty). 0, or ES_ERR_NO_ENTITY (nothing written).
int ES_read_entity_name(tag_t entity, char name[ES_NAME_SIZE + 1], int* length);

// Cycles the part's entities of a type and subtype in creation order:
// *entity is the previous one (NULL_TAG to start) and becomes the next, or
// NULL_TAG after the last. 0, or RM_ERR_NO_ENTITY for a null pointer.
int ES_cycle_entities_by_subtype(tag_t part, int type, int subtype, tag_t* entity);
// Kernel tag of a host body, face or edge (0 when it has none), and back.
tag_t ES_solid_ask_keldon_tag(tag_t entity);
// The position of a point entity; 1 for anything else.
int ES_ask_coordinates_of_point(tag_t point, double coordinates[3]);
tag_t qxlook(tag_t kernel_entity);
// The body a face or edge belongs to (a body answers itself).
tag_t ES_solid_ask_parent_body(tag_t entity);
// Midpoint and normal of a host face.
int QX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3]);

// Kernel queries: all take kernel tags. Lists are allocated by the kernel
// and freed with JQ_MEMORY_free; a count of 0 comes with a null list.
logical JQ_ENTITY_is(tag_t entity);
int JQ_ENTITY_ask_class(tag_t entity, int* kernel_class);
int JQ_BODY_ask_type(tag_t body, int* body_type);
int JQ_BODY_ask_faces(tag_t body, int* n_faces, tag_t** faces);
int JQ_BODY_ask_edges(tag_t body, int* n_edges, tag_t** edges);
int JQ_FACE_ask_body(tag_t face, tag_t* body);
int JQ_FACE_ask_edges(tag_t face, int* n_edges, tag_t** edges);
// The face's surface: a kernel entity whose class is the surface kind.
int JQ_FACE_ask_surf(tag_t face, tag_t* surface);
int JQ_EDGE_ask_faces(tag_t edge, int* n_faces, tag_t** faces);
int JQ_EDGE_ask_body(tag_t edge, tag_t* body);
int JQ_MEMORY_free(void* memory);

namespace hx::entity {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Entity {
    tag_t tag = NULL_TAG;
    int type = 0;
    int subtype = 0;
    tag_t part = NULL_TAG;
    tag_t kernel = NULL_TAG;   // bodies, faces, edges
    tag_t body = NULL_TAG;     // faces and edges: the owning body
    bool sheet = false;        // bodies
    std::vector<tag_t> faces;  // a body's faces; an edge's faces
    std::vector<tag_t> edges;  // a body's edges; a face's edges
    int surface_kind = 0;      // faces: JQ_SURF_*
    tag_t surface = NULL_TAG;  // faces: kernel tag of the surface
    // A face's B-surface, where it has one, lives with the geometry service:
    // hx::geom::face_surface (hxmodel/bs_face_edit.h).
    Vec3 point;   // faces: midpoint; points: position; datums: origin
    Vec3 normal;  // faces: normal at the midpoint; datums: direction
    std::string name;
};

struct FaceSpec {
    int surface_kind = JQ_SURF_PLANE;
    Vec3 midpoint;
    Vec3 normal{0, 0, 1};
};

// A body of `faces`; consecutive faces share one edge each, so a body of n
// faces has n - 1 edges. Undoable.
tag_t create_body(tag_t part, bool sheet, const std::vector<FaceSpec>& faces);
// An edge of a body given by its faces: indices into the body's faces, the
// second -1 for an edge that bounds one face only (a sheet's border).
struct EdgeSpec {
    int face0 = -1;
    int face1 = -1;
};
// A body of `faces` and `edges` (undoable); the edges keep their order.
tag_t create_body(tag_t part, bool sheet, const std::vector<FaceSpec>& faces, const std::vector<EdgeSpec>& edges);
// `n` planar faces, face i at (i, 0, 0) with normal +Z.
tag_t create_body(tag_t part, bool sheet, int n_faces);
tag_t create_point(tag_t part, Vec3 position);
tag_t create_curve(tag_t part, int type);
// Any other entity of the part (a sketch, an annotation, a datum-plane grid).
tag_t create_object(tag_t part, int type, int subtype);
tag_t create_datum(tag_t part, int type, Vec3 origin, Vec3 direction);
// Deletes a body with its faces and edges. Undoable; false for no body.
bool delete_body(tag_t body);
// The edge goes while its faces and body stay, as when a later feature (a
// blend) consumed it (undoable): the faces and the body no longer list it.
// False for no edge.
bool consume_edge(tag_t edge);
// The body's kernel body goes with its faces and edges while the host body
// stays, as when a boolean consumed it as its tool (undoable): the body has
// no kernel tag any more. False for no body or one without a kernel body.
bool drop_kernel_body(tag_t body);
// Deletes any entity but a body's face or edge (a body goes whole, as
// delete_body). Undoable; false for no such entity.
bool delete_entity(tag_t entity);
// Moves a point, or a datum axis to a new origin and direction (undoable);
// false for any other entity.
bool move(tag_t entity, Vec3 position, Vec3 direction = {});
// Names an entity (undoable); false for no entity.
bool set_name(tag_t entity, const std::string& name);

const Entity* find(tag_t entity);
// Grows with every change of any entity, undo included: what was worked out
// from the entities stays good while it is the same.
std::uint64_t revision();
// A curve (line, arc, conic, spline) or an edge: what a section string holds.
bool is_curve_or_edge(tag_t entity);
// A face of a body.
bool is_face(tag_t entity);
// Host tag of a kernel entity, NULL_TAG for none.
tag_t host_of_kernel(tag_t kernel);
// The bodies of a part, in creation order.
std::vector<tag_t> bodies_of_part(tag_t part);
// The entities of a part of one type, in creation order.
std::vector<tag_t> entities_of(tag_t part, int type);

}  // namespace hx::entity

// Tells the user the text of a kernel error code: the kernel error record
// (vkierr, hxundo/ki.h) takes its flag and text (qxerr_message gives it).
int qxerr(int error_code);
