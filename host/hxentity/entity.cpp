/*
 * Keeps the session's host entities in one logged table, with a second table from kernel tags to
 * host tags, and answers host and kernel queries from the two. The create functions build rows and
 * store them through add; later edits go through the table's change and deletions through remove,
 * so the watchers can keep the owner index and the dense look-ups in step. Queries by host tag
 * start at find, those by kernel tag at host_of_kernel. Bodies, faces and edges refer to each
 * other by host tag, and several queries follow these links unchecked, so an entity must leave the
 * lists that name it before or together with its row.
 */
#include "hxentity/entity.h"
#include "hxmodel/preview_body.h"
#include "hxentity/kernel_groups.h"
#include "hxentity/entity_walk.h"
#include "hxentity/kernel_interface.h"

#include <algorithm>
#include <map>
#include <vector>

#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxentity/entity_cycle.h"
#include "hxentity/kernel_geometry.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/dense_tag_array.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"
#include "standin/gives_back.h"

namespace hx::entity {

namespace {

// The two tables belong together: a kernel tag's row must lead to a host entity that still has its
// own row.
struct EntityState {
    hx::model::LoggedTable<Entity> entities;
    hx::model::LoggedTable<tag_t> kernel_to_host;  // kernel tag -> host tag (surfaces -> face)
    // Rows by tag for the session's first tags (a face's look-up comes with
    // nearly every host call on it), kept by the tables' watchers; tags past
    // them are asked of the tables.
    hx::model::DenseTagArray<const Entity*> entity_rows;
    // Like entity_rows, this holds pointers to the tables' rows and no copies, so rows must be
    // changed through the tables, whose watchers renew the pointers.
    hx::model::DenseTagArray<const tag_t*> host_rows;
};

// A function-local static is built on first use, so the registrars and watchers set up during
// static initialisation find it ready whatever order they run in.
EntityState& entity_state() {
    static EntityState s;
    return s;
}

// Both tables are cleared together; clearing only one would leave kernel tags leading to no host,
// or hosts that their kernel tags cannot reach.
const hx::StateRegistrar reset_entities{"entities", [] {
    entity_state().entities.clear();
    entity_state().kernel_to_host.clear();
}};

const hx::part::OwnerRegistrar entity_owner{[](tag_t object) {
    const Entity* e = find(object);
    return e ? e->part : NULL_TAG;
}, hx::part::OwnerIndexed::yes};

// The entities keep the owner index and their rows by tag as their rows
// change, the kernel's tags their hosts by tag.
[[maybe_unused]] const bool entity_indexes = [] {
    // A null row means that the entity is gone, which clears both its owner and its dense look-up.
    entity_state().entities.watch([](tag_t tag, const Entity* e) {
        hx::part::note_owner(tag, e ? e->part : NULL_TAG);
        entity_state().entity_rows.set(tag, e);
    });
    entity_state().kernel_to_host.watch([](tag_t kernel, const tag_t* host) { entity_state().host_rows.set(kernel, host); });
    return true;
}();

// Stores a finished row. A face is reached by two kernel tags, its own and its surface's, so
// callers of host_of_kernel that want topology must compare the row's kernel tag with the one they
// asked for. Entities without kernel tags get only their own row.
void add(Entity e, const char* what) {
    if (e.kernel != NULL_TAG) entity_state().kernel_to_host.put(e.kernel, e.tag, what);
    if (e.surface != NULL_TAG) entity_state().kernel_to_host.put(e.surface, e.tag, what);
    entity_state().entities.put(e.tag, e, what);
}

// The kernel tags are erased first because e points into the row that the last erase destroys.
// This does not touch the lists of other entities that name the tag; callers see to those.
void remove(tag_t tag, const char* what) {
    const Entity* e = find(tag);
    if (e == nullptr) return;
    if (e->kernel != NULL_TAG) entity_state().kernel_to_host.erase(e->kernel, what);
    if (e->surface != NULL_TAG) entity_state().kernel_to_host.erase(e->surface, what);
    entity_state().entities.erase(tag, what);
}

// Takes a fresh tag but stores nothing: the entity cannot be found until add is called with it.
Entity make(tag_t part, int type, int subtype) {
    Entity e;
    e.tag = hx::model::new_tag();
    e.part = part;
    e.type = type;
    e.subtype = subtype;
    return e;
}

}  // namespace

// Joins each face to the next with an edge: three faces give the edges 0-1 and 1-2, while one face
// or none gives no edges.
tag_t create_body(tag_t part, bool sheet, const std::vector<FaceSpec>& faces) {
    std::vector<EdgeSpec> edges;
    for (std::size_t i = 1; i < faces.size(); ++i) edges.push_back({static_cast<int>(i - 1), static_cast<int>(i)});
    return create_body(part, sheet, faces, edges);
}

// Builds the body, its faces and its edges as local rows, links them by host tag in both
// directions, and stores them only at the end.
tag_t create_body(tag_t part, bool sheet, const std::vector<FaceSpec>& faces, const std::vector<EdgeSpec>& edges) {
    Entity body = make(part, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY);
    body.kernel = hx::model::new_tag();
    body.sheet = sheet;
    std::vector<Entity> face_rows;
    for (const FaceSpec& spec : faces) {
        Entity f = make(part, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE);
        f.kernel = hx::model::new_tag();
        f.surface = hx::model::new_tag();
        f.body = body.tag;
        f.surface_kind = spec.surface_kind;
        f.point = spec.midpoint;
        f.normal = spec.normal;
        body.faces.push_back(f.tag);
        face_rows.push_back(f);
    }
    const auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < face_rows.size(); };
    std::vector<Entity> edge_rows;
    for (const EdgeSpec& spec : edges) {
        // An edge with a face index out of range is left out without an error; -1 is allowed for
        // face1 only and makes an edge of one face. With two faces, {0, 2} is dropped and {1, -1}
        // is kept on face 1.
        if (!valid(spec.face0) || (spec.face1 != -1 && !valid(spec.face1))) continue;
        Entity e = make(part, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_EDGE);
        e.kernel = hx::model::new_tag();
        e.body = body.tag;
        for (int i : {spec.face0, spec.face1}) {
            if (i == -1) continue;
            // A reference, so that the edge lands in the row that is stored later and not in a
            // copy. The edge lists its faces in the order face0, face1.
            Entity& f = face_rows[static_cast<std::size_t>(i)];
            e.faces.push_back(f.tag);
            f.edges.push_back(e.tag);
        }
        body.edges.push_back(e.tag);
        edge_rows.push_back(e);
    }
    // The rows go in once their lists are complete, since add takes its entity by value and later
    // changes to these locals would not reach the table.
    add(body, "body created");
    for (auto& f : face_rows) add(f, "face created");
    for (auto& e : edge_rows) add(e, "edge created");
    hx::journal().add_event("body.created", {std::to_string(body.tag), sheet ? "sheet" : "solid"});
    return body.tag;
}

// Makes planar faces with normals along +z and midpoints one unit apart on the x axis: three faces
// lie at x = 0, 1 and 2 and are joined by two edges. A count of zero or less gives a body without
// faces.
tag_t create_body(tag_t part, bool sheet, int n_faces) {
    std::vector<FaceSpec> specs;
    for (int i = 0; i < n_faces; ++i) specs.push_back({JQ_SURF_PLANE, {double(i), 0, 0}, {0, 0, 1}});
    return create_body(part, sheet, specs);
}

tag_t create_point(tag_t part, Vec3 position) {
    Entity p = make(part, ENTITY_TYPE_POINT, 0);
    p.point = position;
    add(p, "point created");
    return p.tag;
}

// The row holds only part and type; points are attached to the returned tag separately, as
// kfp_edge_disp does with set_curve_points.
tag_t create_curve(tag_t part, int type) {
    Entity c = make(part, type, 0);
    add(c, "curve created");
    return c.tag;
}

tag_t create_object(tag_t part, int type, int subtype) {
    Entity o = make(part, type, subtype);
    add(o, "object created");
    return o.tag;
}

// The origin and direction share the fields that hold a face's midpoint and normal; move relies on
// the same use.
tag_t create_datum(tag_t part, int type, Vec3 origin, Vec3 direction) {
    Entity d = make(part, type, 0);
    d.point = origin;
    d.normal = direction;
    add(d, "datum created");
    return d.tag;
}

// Removes the edges and faces before the body, so no face or edge is left whose body look-up would
// find nothing. Returns false for a tag that is not a body, faces and edges included.
bool delete_body(tag_t body) {
    const Entity* b = find(body);
    if (b == nullptr || b->type != ENTITY_TYPE_SOLID || b->subtype != ENTITY_SUBTYPE_BODY) return false;
    // A copy, so that the lists stay readable however the table changes while the rows they name
    // are erased.
    Entity copy = *b;
    for (tag_t e : copy.edges) remove(e, "edge deleted");
    for (tag_t f : copy.faces) remove(f, "face deleted");
    remove(body, "body deleted");
    hx::journal().add_event("body.deleted", std::to_string(body));
    return true;
}

// Removes one edge and leaves its faces and body in place. The edge must be taken out of their
// lists too, because kernel_list looks up each listed tag and reads the result without a check.
bool consume_edge(tag_t edge) {
    const Entity* e = find(edge);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return false;
    const Entity copy = *e;
    // Erases each occurrence of the edge, and does nothing to a list that lacks it.
    const auto drop = [edge](Entity& m) { m.edges.erase(std::remove(m.edges.begin(), m.edges.end(), edge), m.edges.end()); };
    for (tag_t f : copy.faces)
        if (find(f) != nullptr) entity_state().entities.change(f, drop, "edge consumed");
    if (find(copy.body) != nullptr) entity_state().entities.change(copy.body, drop, "edge consumed");
    remove(edge, "edge consumed");
    hx::journal().add_event("edge.consumed", std::to_string(edge));
    return true;
}

// Takes away the kernel side of a body but keeps its host row, so its tag, part and name still
// answer. ES_solid_ask_keldon_tag then gives NULL_TAG for it, and a second call returns false
// because the kernel tag is gone.
bool drop_kernel_body(tag_t body) {
    const Entity* b = find(body);
    if (b == nullptr || b->type != ENTITY_TYPE_SOLID || b->subtype != ENTITY_SUBTYPE_BODY || b->kernel == NULL_TAG)
        return false;
    // The change below clears the kernel tag and the lists in the stored row, so they are used
    // from a copy.
    const Entity copy = *b;
    for (tag_t e : copy.edges) remove(e, "edge consumed");
    for (tag_t f : copy.faces) remove(f, "face consumed");
    entity_state().kernel_to_host.erase(copy.kernel, "kernel body consumed");
    entity_state().entities.change(body, [](Entity& m) {
        m.kernel = NULL_TAG;
        m.faces.clear();
        m.edges.clear();
    }, "kernel body consumed");
    hx::journal().add_event("body.consumed", std::to_string(body));
    return true;
}

// A solid can be deleted only as a whole body: a face or edge tag returns false and changes
// nothing.
bool delete_entity(tag_t entity) {
    const Entity* e = find(entity);
    if (e == nullptr) return false;
    if (e->type == ENTITY_TYPE_SOLID) return e->subtype == ENTITY_SUBTYPE_BODY && delete_body(entity);
    remove(entity, "entity deleted");
    hx::journal().add_event("entity.deleted", std::to_string(entity));
    return true;
}

bool move(tag_t entity, Vec3 position, Vec3 direction) {
    const Entity* e = find(entity);
    if (e == nullptr || (e->type != ENTITY_TYPE_POINT && e->type != ENTITY_TYPE_DATUM_AXIS &&
                         e->type != ENTITY_TYPE_DATUM_PLANE))
        return false;
    // A point has no direction, so the argument is ignored for it; only datum axes and planes take
    // both values.
    const bool datum = e->type != ENTITY_TYPE_POINT;
    entity_state().entities.change(
        entity,
        [&](Entity& m) {
            m.point = position;
            if (datum) m.normal = direction;
        },
        "entity moved");
    return true;
}

bool set_name(tag_t entity, const std::string& name) {
    if (find(entity) == nullptr) return false;
    // The name is stored at full length; the calls that read it cut it to ES_NAME_SIZE.
    entity_state().entities.change(entity, [&name](Entity& e) { e.name = name; }, "entity name");
    return true;
}

// Gives the stored row, or null for an unknown tag. The dense array answers for the tags it covers
// and the table for the rest. The pointer leads into the table, so copy the row before deleting
// entities or changing what is still to be read from it.
const Entity* find(tag_t entity) {
    const EntityState& state = entity_state();
    return hx::model::DenseTagArray<const Entity*>::covers(entity) ? state.entity_rows.get(entity) : state.entities.find(entity);
}

// Comes from the entity table alone; the table of kernel tags has no part in it.
std::uint64_t revision() { return entity_state().entities.revision(); }

// A surface's tag gives the face that lies on it, and an unknown tag gives NULL_TAG.
tag_t host_of_kernel(tag_t kernel) {
    const EntityState& state = entity_state();
    const tag_t* host = hx::model::DenseTagArray<const tag_t*>::covers(kernel) ? state.host_rows.get(kernel) : state.kernel_to_host.find(kernel);
    return host ? *host : NULL_TAG;
}

bool is_face(tag_t entity) {
    const Entity* e = find(entity);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
}

bool is_curve_or_edge(tag_t entity) {
    const Entity* e = find(entity);
    if (e == nullptr) return false;
    // Bodies and faces share the solid type with edges, so the subtype decides here.
    if (e->type == ENTITY_TYPE_SOLID) return e->subtype == ENTITY_SUBTYPE_EDGE;
    return e->type == ENTITY_TYPE_LINE || e->type == ENTITY_TYPE_ARC || e->type == ENTITY_TYPE_CONIC ||
           e->type == ENTITY_TYPE_SPLINE;
}

// Walks the whole table and gives the tags in creation order, since tags grow as entities are
// made.
std::vector<tag_t> entities_of(tag_t part, int type) {
    std::vector<tag_t> out;
    for (auto& [tag, e] : entity_state().entities.rows())
        if (e.part == part && e.type == type) out.push_back(tag);
    return out;
}

// The visitor runs inside the walk over the table, so it must not delete entities: the one removed
// could be the row the loop stands on.
void for_each_entity(const std::function<void(const Entity&)>& visit) {
    for (auto& [tag, e] : entity_state().entities.rows()) visit(e);
}

std::vector<tag_t> bodies_of_part(tag_t part) {
    std::vector<tag_t> out;
    for (auto& [tag, e] : entity_state().entities.rows())
        if (e.part == part && e.type == ENTITY_TYPE_SOLID && e.subtype == ENTITY_SUBTYPE_BODY) out.push_back(tag);
    return out;
}

}  // namespace hx::entity

using hx::entity::Entity;
using hx::entity::find;

namespace {

// The host entity of a kernel tag, when it is topology of the given subtype.
const Entity* kernel_topology(tag_t kernel, int subtype) {
    const Entity* e = find(hx::entity::host_of_kernel(kernel));
    // Comparing the kernel tag turns away a surface's tag, which leads to its face but is not the
    // face itself.
    if (e == nullptr || e->kernel != kernel || e->type != ENTITY_TYPE_SOLID || e->subtype != subtype) return nullptr;
    return e;
}

// Tells why a look-up failed: a tag with no host is no entity, a known one is of the wrong class.
// Asking for the faces of an edge's tag as if it were a body gives JQ_ERR_WRONG_CLASS, and so does
// a surface's tag.
int topology_status(tag_t kernel, int subtype) {
    if (kernel_topology(kernel, subtype)) return 0;
    return hx::entity::host_of_kernel(kernel) == NULL_TAG ? JQ_ERR_NOT_AN_ENTITY : JQ_ERR_WRONG_CLASS;
}

// Writes the kernel tags of host entities into a kernel-allocated list.
void kernel_list(const std::vector<tag_t>& hosts, int* count, tag_t** list) {
    // The count is written even when no list is wanted, so a caller can ask for the number alone.
    if (count) *count = static_cast<int>(hosts.size());
    if (list == nullptr) return;
    *list = nullptr;
    // No hosts give a null list beside a count of zero, with nothing to free.
    if (hosts.empty()) return;
    *list = static_cast<tag_t*>(SM_alloc(hosts.size() * sizeof(tag_t)));
    if (*list == nullptr) {  // no memory: an empty list, never a count without one
        if (count) *count = 0;
        return;
    }
    // The look-up is not checked for null: each listed host must still have its row, which
    // delete_body and consume_edge preserve by the order in which they work.
    for (std::size_t i = 0; i < hosts.size(); ++i) (*list)[i] = find(hosts[i])->kernel;
}

}  // namespace

int RM_ask_entity_type_and_subtype(tag_t entity, int* type, int* subtype) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, type, subtype);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(entity);
    // A feature may have a record but no entity row, so it is tried only after the entity look-up
    // fails, and answers with subtype 0.
    if (e == nullptr && hx::feature::record(entity) != nullptr) {
        if (type) *type = ENTITY_TYPE_FEATURE;
        if (subtype) *subtype = 0;
        return 0;
    }
    if (e == nullptr) return RM_ERR_NO_ENTITY;
    if (type) *type = e->type;
    if (subtype) *subtype = e->subtype;
    return 0;
}

int ES_ask_entity_name(tag_t entity, char name[ES_NAME_SIZE + 1]) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, name);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(entity);
    if (e == nullptr || name == nullptr) return ES_ERR_NO_ENTITY;
    // Longer names are cut to ES_NAME_SIZE characters; the caller's buffer needs one more for the
    // terminator.
    const std::size_t n = std::min<std::size_t>(e->name.size(), ES_NAME_SIZE);
    e->name.copy(name, n);
    // std::string::copy writes no terminator, so it is added here.
    name[n] = '\0';
    // An unnamed entity still gets an empty string in the buffer, together with ES_ERR_NO_NAME.
    return n > 0 ? 0 : ES_ERR_NO_NAME;
}

// Unlike ES_ask_entity_name, this treats an unnamed entity as a success, with an empty string and
// length 0.
int ES_read_entity_name(tag_t entity, char name[ES_NAME_SIZE + 1], int* length) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, name, length);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(entity);
    if (e == nullptr || name == nullptr || length == nullptr) return ES_ERR_NO_ENTITY;
    const std::size_t n = std::min<std::size_t>(e->name.size(), ES_NAME_SIZE);
    e->name.copy(name, n);
    name[n] = '\0';
    *length = static_cast<int>(n);
    return 0;
}

// Gives the type as the return value, so an unknown tag is told by -1 and not by an error code.
int RM_ask_entity_type(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(entity);
    if (e == nullptr && hx::feature::record(entity) != nullptr) return ENTITY_TYPE_FEATURE;
    return e ? e->type : -1;
}

logical RM_is_entity(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    // Only entity rows count: a feature known by its record alone gives false here, though
    // RM_ask_entity_type reports a type for it.
    return find(entity) != nullptr;
}

tag_t ES_solid_ask_keldon_tag(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const Entity* e = find(entity);
    // A preview body is a body of the host's display: its kernel body is the one it shows.
    return e ? e->kernel : hx::preview::kernel_body_of(entity);
}

// Fails with 1 and leaves the coordinates unwritten for anything but a point.
int ES_ask_coordinates_of_point(tag_t point, double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(point);
    if (e == nullptr || e->type != ENTITY_TYPE_POINT || coordinates == nullptr) return 1;
    coordinates[0] = e->point.x, coordinates[1] = e->point.y, coordinates[2] = e->point.z;
    return 0;
}

// The way back from ES_solid_ask_keldon_tag: from a body's, face's or edge's kernel tag to its
// host tag.
tag_t qxlook(tag_t kernel_entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_entity);
    if (call.programmed()) return call.result<tag_t>();
    const Entity* e = find(hx::entity::host_of_kernel(kernel_entity));
    // A surface tag is not topology: it has no host object of its own.
    return e && e->kernel == kernel_entity ? e->tag : NULL_TAG;
}

tag_t ES_solid_ask_parent_body(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const Entity* e = find(entity);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    // A body counts as its own parent; a face or edge gives the body stored at its creation.
    return e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
}

// Takes a host tag and returns the midpoint and normal given when the face was made; nothing is
// computed from a surface. Either output may be null.
int QX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, normal);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(face);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) return RM_ERR_NO_ENTITY;
    if (point) point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    if (normal) normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    return 0;
}

logical JQ_ENTITY_is(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    // The kernel's lists are kernel entities too (KI_delent deletes them), and so are its groups (a feature's faces).
    return entity != NULL_TAG && (hx::entity::host_of_kernel(entity) != NULL_TAG || hx::kernel::list_type(entity) != 0 ||
                                  hx::entity::group_faces(entity) != nullptr);
}

int JQ_ENTITY_ask_class(tag_t entity, int* kernel_class) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, kernel_class);
    if (call.programmed()) return call.result<int>();
    const Entity* e = find(hx::entity::host_of_kernel(entity));
    if (e == nullptr) {
        // Free curves and surfaces answer their own class.
        int free_class = hx::kernel::geometry_class(entity);
        // A class of 0 means that the tag is not free geometry either.
        if (free_class == 0) return JQ_ERR_NOT_AN_ENTITY;
        if (kernel_class) *kernel_class = free_class;
        return 0;
    }
    int c = 0;
    // The surface is tested first because it shares the face's row: for a planar face, the
    // surface's tag answers JQ_SURF_PLANE and the face's own tag JQ_CLASS_FACE.
    if (e->surface == entity)
        c = e->surface_kind;
    else if (e->subtype == ENTITY_SUBTYPE_BODY)
        c = JQ_CLASS_BODY;
    else if (e->subtype == ENTITY_SUBTYPE_FACE)
        c = JQ_CLASS_FACE;
    else
        c = JQ_CLASS_EDGE;
    if (kernel_class) *kernel_class = c;
    return 0;
}

int JQ_BODY_ask_type(tag_t body, int* body_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, body_type);
    if (call.programmed()) return call.result<int>();
    const Entity* b = kernel_topology(body, ENTITY_SUBTYPE_BODY);
    if (b == nullptr) return topology_status(body, ENTITY_SUBTYPE_BODY);
    if (body_type) *body_type = b->sheet ? JQ_BODY_TYPE_SHEET : JQ_BODY_TYPE_SOLID;
    return 0;
}

int JQ_BODY_ask_faces(tag_t body, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    const Entity* b = kernel_topology(body, ENTITY_SUBTYPE_BODY);
    if (b == nullptr) return topology_status(body, ENTITY_SUBTYPE_BODY);
    // The list comes from the host allocator, and the caller releases it with JQ_MEMORY_free or
    // SM_free.
    kernel_list(b->faces, n_faces, faces);
    return 0;
}

int JQ_BODY_ask_edges(tag_t body, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    const Entity* b = kernel_topology(body, ENTITY_SUBTYPE_BODY);
    if (b == nullptr) return topology_status(body, ENTITY_SUBTYPE_BODY);
    kernel_list(b->edges, n_edges, edges);
    return 0;
}

int JQ_FACE_ask_body(tag_t face, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, body);
    if (call.programmed()) return call.result<int>();
    const Entity* f = kernel_topology(face, ENTITY_SUBTYPE_FACE);
    if (f == nullptr) return topology_status(face, ENTITY_SUBTYPE_FACE);
    // The body look-up is not checked for null, which holds because a body's faces are removed
    // before the body itself.
    if (body) *body = find(f->body)->kernel;
    return 0;
}

int JQ_FACE_ask_edges(tag_t face, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    const Entity* f = kernel_topology(face, ENTITY_SUBTYPE_FACE);
    if (f == nullptr) return topology_status(face, ENTITY_SUBTYPE_FACE);
    kernel_list(f->edges, n_edges, edges);
    return 0;
}

int JQ_FACE_ask_surf(tag_t face, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface);
    if (call.programmed()) return call.result<int>();
    const Entity* f = kernel_topology(face, ENTITY_SUBTYPE_FACE);
    if (f == nullptr) return topology_status(face, ENTITY_SUBTYPE_FACE);
    if (surface) *surface = f->surface;
    return 0;
}

int JQ_EDGE_ask_faces(tag_t edge, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    const Entity* e = kernel_topology(edge, ENTITY_SUBTYPE_EDGE);
    if (e == nullptr) return topology_status(edge, ENTITY_SUBTYPE_EDGE);
    // An edge made with face1 = -1 lists a single face, so callers must not count on two.
    kernel_list(e->faces, n_faces, faces);
    return 0;
}

int JQ_EDGE_ask_body(tag_t edge, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, body);
    if (call.programmed()) return call.result<int>();
    const Entity* e = kernel_topology(edge, ENTITY_SUBTYPE_EDGE);
    if (e == nullptr) return topology_status(edge, ENTITY_SUBTYPE_EDGE);
    if (body) *body = find(e->body)->kernel;
    return 0;
}

const hx::GivesBack memory_free_gives_back{"JQ_MEMORY_free"};
// Frees the block without asking for a programmed answer, so memory is released whatever a test
// has set up.
int JQ_MEMORY_free(void* memory) {
    hx::HostCall call(HX_CALL_SITE(__func__), memory);
    SM_free(memory);
    return 0;
}

// Steps through a part's entities: the caller starts with NULL_TAG, passes each answer back in,
// and stops when NULL_TAG comes out. With matches 5, 8 and 12, passing 5 gives 8 and passing 12
// gives NULL_TAG.
int ES_cycle_entities_by_subtype(tag_t part, int type, int subtype, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, type, subtype, entity);
    if (call.programmed()) return call.result<int>();
    if (entity == nullptr) return RM_ERR_NO_ENTITY;
    const tag_t previous = *entity;
    *entity = NULL_TAG;
    // Tags grow with creation, so the rows are in creation order.
    for (auto& [tag, e] : hx::entity::entity_state().entities.rows()) {
        // The previous tag is compared and not looked up, so a walk goes on even if that entity
        // has been deleted meanwhile.
        if (tag <= previous || e.part != part || e.type != type || e.subtype != subtype) continue;
        *entity = tag;
        break;
    }
    return 0;
}
// Follows the same protocol as ES_cycle_entities_by_subtype but accepts any subtype, so for solids
// it returns bodies, faces and edges alike.
int ES_cycle_entities_by_type(tag_t part, int type, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, type, entity);
    if (call.programmed()) return call.result<int>();
    if (entity == nullptr) return RM_ERR_NO_ENTITY;
    const tag_t previous = *entity;
    *entity = NULL_TAG;
    // Tags grow with creation, so the rows are in creation order; the walk
    // starts after the previous one.
    const auto& rows = hx::entity::entity_state().entities.rows();
    // upper_bound finds the first tag above the previous one, present or deleted: with rows 5, 8
    // and 12, both 5 and 6 lead to 8.
    for (auto it = rows.upper_bound(previous); it != rows.end(); ++it) {
        if (it->second.part != part || it->second.type != type) continue;
        *entity = it->first;
        break;
    }
    return 0;
}
