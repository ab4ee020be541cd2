// Taper features of the stand-in: the parameters classes, the component of
// the taper command, undoable create and edit services that keep what they
// were handed, and the taper queries of the dialog.
#include "hxmodelcore/taper.h"

#include <cstring>
#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/topology.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_of_class.h"
#include "hxgeom/smart_direction.h"
#include "hxfeature/topology_refs.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

// The object list behind TAPER_edit_data_t: CM_add_eid_node_to_tail creates and fills it, edit
// copies its objects, and TAPER_free_edit_data deletes it.
struct CM_eid_list_s {
    std::vector<tag_t> objects;
};

namespace Norvik {

OM::ClassId TAPER_PARMSClassId = 0, DD_taper_body_parmsClassId = 0, DD_taper_edges_body_parmsClassId = 0,
            DD_taper_faces_body_parmsClassId = 0;

// Builds the object in memory the caller supplies; null memory gives null instead of a constructor
// running on it. The other three callbacks work the same way.
OM::Object* TAPER_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) TAPER_PARMS(memoryType, context) : nullptr;
}
OM::Object* DD_taper_body_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DD_taper_body_parms(memoryType, context) : nullptr;
}
OM::Object* DD_taper_edges_body_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DD_taper_edges_body_parms(memoryType, context) : nullptr;
}
OM::Object* DD_taper_faces_body_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) DD_taper_faces_body_parms(memoryType, context) : nullptr;
}

// Answers how many blocks were written: 1, or 0 when there is no room. The pointer leads to the
// component's own member, so the caller must not free it.
int UICOMP_taper::AskSubComponents(int count, UIFW_Component** blocks) {
    if (blocks == nullptr || count < 1) return 0;
    blocks[0] = &angle_block_;
    return 1;
}

}  // namespace Norvik

namespace {

using namespace Norvik;

// The edges and faces rows name Norvik::DD_taper_body_parms as third entry, the shared base
// through whose id taper_direction and set_angles reach either kind.
const hx::feature::ParmsClassRow taper_rows[] = {
    {"Norvik::TAPER_PARMS", &TAPER_PARMSClassId, nullptr, {&TAPER_PARMS::CreateCallback, &TAPER_PARMS::Size}},
    {"Norvik::DD_taper_body_parms", &DD_taper_body_parmsClassId, nullptr,
     {&DD_taper_body_parms::CreateCallback, &DD_taper_body_parms::Size}},
    {"Norvik::DD_taper_edges_body_parms", &DD_taper_edges_body_parmsClassId, "Norvik::DD_taper_body_parms",
     {&DD_taper_edges_body_parms::CreateCallback, &DD_taper_edges_body_parms::Size}},
    {"Norvik::DD_taper_faces_body_parms", &DD_taper_faces_body_parmsClassId, "Norvik::DD_taper_body_parms",
     {&DD_taper_faces_body_parms::CreateCallback, &DD_taper_faces_body_parms::Size}},
};
const hx::feature::ParmsClassTable taper_classes{taper_rows};

struct TaperState {
    std::map<tag_t, bool> reblended;
    hx::taper::Created created;
    hx::taper::Edited edited;
};

TaperState& taper_state() {
    static TaperState s;
    return s;
}
const hx::StateRegistrar reset_taper{"tapers", [] { taper_state() = {}; }};

// Casts only on an exact class id match, so asking with the base class id does not find an edges
// or faces taper; hx::feature::parms_of_class is used where the base is wanted. Null when the
// feature has no parameters or those of another class.
template <typename P>
P* parms_as(tag_t feature, OM::ClassId class_id) {
    FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    return parms != nullptr && parms->ClassId() == class_id ? static_cast<P*>(parms) : nullptr;
}

std::vector<tag_t> model_objects(tag_t list) {
    std::vector<tag_t> objects;
    // Kernel tags become host tags where qxlook knows one; others stay as they are, so the result
    // has as many entries as the list, in the same order.
    for (tag_t kernel : hx::kernel::list_words(list)) objects.push_back(qxlook(kernel) != NULL_TAG ? qxlook(kernel) : kernel);
    return objects;
}

tag_t angle_expression(const char* text) {
    tag_t exp = NULL_TAG;
    EXP_create_system_exp(CONTEXT_ask_work_part(), text ? text : "0", &exp);
    return exp;
}

// One undoable taper feature on the body of the first object; NULL_TAG when
// the work part or that body cannot be had.
tag_t make_feature(OM::ClassId class_id, const std::vector<tag_t>& objects) {
    // Taking the first object needs a list that is not empty; both create services check that
    // before calling.
    const tag_t body = ES_solid_ask_parent_body(objects.front());
    if (body == NULL_TAG) return NULL_TAG;
    return hx::feature::create_feature(CONTEXT_ask_work_part(), {class_id, "Taper", {body}});
}

// Fills refs from the start and sets count to the number written, at most TAPER_MAX_EDGE_DEFS for
// faces as well. The edges flag chooses the kind of reference: edges are looked up by the object
// as given, faces by their kernel tag.
void keep_refs(const std::vector<tag_t>& objects, int* count, tag_t* refs, bool edges) {
    *count = 0;
    for (tag_t object : objects) {
        if (*count >= TAPER_MAX_EDGE_DEFS) break;
        refs[(*count)++] = edges ? EREF_find_eref_of_edge(object) : FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(object));
    }
}

void created_event(tag_t feature, const char* kind) {
    hx::journal().add_event("taper.created", std::vector<std::string>{std::to_string(feature), kind});
}

// The one angle a create or an edit service is handed: the first set,
// the others kept.
template <typename P>
void set_first_angle(P* parms, tag_t angle) {
    parms->angle = angle;
    parms->angles[0] = angle;
    // With n_angles 0 it becomes 1; with 3 sets it stays 3 and only the first set changes.
    if (parms->n_angles == 0) parms->n_angles = 1;
}

// The fields an edit writes, put back by undo.
template <typename P>
void log_edit(P* parms) {
    // Must run before the first write, since it copies the old values here. The fields match those
    // that apply in edit changes; a field added there has to be saved and restored here too, or
    // undo leaves it changed.
    struct Saved {
        int taper_set;
        tag_t angle, smart_dir;
        int n_angles;
        tag_t first_set;
        double dist_tol;
    } saved{parms->taper_set, parms->angle, parms->smart_dir, parms->n_angles, parms->angles[0], parms->dist_tol};
    hx::undo::log_change("taper edit", [parms, saved] {
        parms->taper_set = saved.taper_set, parms->angle = saved.angle, parms->smart_dir = saved.smart_dir;
        parms->n_angles = saved.n_angles, parms->angles[0] = saved.first_set;
        parms->dist_tol = saved.dist_tol;
    });
}

// The point and direction the feature methods answer: the reference point
// of a faces or split-line taper, the draft direction of every taper.
bool taper_point(Norvik::FEATURE_RECORD* frec, double xyz[3]) {
    tag_t point = NULL_TAG;
    // The faces class and the edges class are asked in turn; a tangent taper matches neither and
    // so has no point.
    if (auto* p = hx::feature::parms_of_class<TAPER_PARMS>(frec->Tag(), TAPER_PARMSClassId))
        point = p->smart_point;
    else if (auto* e = hx::feature::parms_of_class<DD_taper_edges_body_parms>(frec->Tag(), DD_taper_edges_body_parmsClassId))
        point = e->smart_point;
    return point != NULL_TAG && ES_ask_coordinates_of_point(point, xyz) == 0;
}

bool taper_direction(Norvik::FEATURE_RECORD* frec, double xyz[3]) {
    tag_t direction = NULL_TAG;
    // TAPER_PARMS stands apart from the DD classes, so it is asked first; the base id then covers
    // edges and tangent tapers in one branch.
    if (auto* p = hx::feature::parms_of_class<TAPER_PARMS>(frec->Tag(), TAPER_PARMSClassId))
        direction = p->smart_dir;
    else if (auto* b = hx::feature::parms_of_class<DD_taper_body_parms>(frec->Tag(), DD_taper_body_parmsClassId))
        direction = b->smart_dir;
    return direction != NULL_TAG && DIRR_ask_direction(direction, xyz) == 0;
}

const hx::feature::GeometrySource taper_geometry{taper_point, taper_direction};

// The shared body of the three edit services. The service name stands for the taper kind and so
// for the class the feature must have; a feature of another class answers TAPER_ERR_WRONG_CLASS
// before anything is logged, written or remembered.
int edit(const char* service, const TAPER_edit_data_t* data) {
    if (data == nullptr || data->feature == nullptr) return TAPER_ERR_WRONG_CLASS;
    const tag_t feature = data->feature->Tag();
    hx::taper::Edited e;
    e.service = service, e.feature = feature, e.point = data->reference_point, e.direction = data->draw_direction;
    e.collector = data->collector, e.angle = data->angle, e.method = data->method, e.n_points = data->n_points;
    e.all_instances = data->taper_all_instances != 0;
    // The objects are copied, so deleting the caller's list later leaves the remembered ones
    // intact.
    if (data->objects != nullptr) e.objects = data->objects->objects;
    // One generic function serves all three parameter classes, which have these fields under the
    // same names. log_edit comes first so that it sees the old values.
    auto apply = [&](auto* parms) {
        log_edit(parms);
        parms->taper_set = data->taper_all_instances ? 1 : 0;
        set_first_angle(parms, angle_expression(data->angle));
        parms->smart_dir = data->draw_direction;
        parms->dist_tol = data->distance_tolerance;
    };
    if (std::strcmp(service, "face") == 0) {
        auto* p = parms_as<TAPER_PARMS>(feature, TAPER_PARMSClassId);
        if (p == nullptr) return TAPER_ERR_WRONG_CLASS;
        apply(p);
    } else if (std::strcmp(service, "edge") == 0) {
        auto* p = parms_as<DD_taper_edges_body_parms>(feature, DD_taper_edges_body_parmsClassId);
        if (p == nullptr) return TAPER_ERR_WRONG_CLASS;
        apply(p);
    } else {
        auto* p = parms_as<DD_taper_faces_body_parms>(feature, DD_taper_faces_body_parmsClassId);
        if (p == nullptr) return TAPER_ERR_WRONG_CLASS;
        apply(p);
    }
    // Reached only when the class matched, so a failed edit leaves last_edited as it was.
    taper_state().edited = e;
    hx::journal().add_event("taper.edited", std::vector<std::string>{std::to_string(feature), service});
    return 0;
}

}  // namespace

int TAPER_init_edit_data(TAPER_edit_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    // The zeros matter: CM_add_eid_node_to_tail creates a list only when the pointer it is handed
    // is null, and TAPER_free_edit_data deletes whatever objects holds.
    std::memset(data, 0, sizeof *data);
    return 0;
}

const hx::GivesBack free_edit_data_gives_back{"TAPER_free_edit_data"};
int TAPER_free_edit_data(TAPER_edit_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    // The list came from new in CM_add_eid_node_to_tail, hence delete, while points is a host
    // block for SM_free. Both pointers are nulled, so a second call frees neither again; the
    // struct itself stays the caller's.
    delete data->objects;
    data->objects = nullptr;
    SM_free(data->points);
    data->points = nullptr, data->n_points = 0;
    return 0;
}

int CM_add_eid_node_to_tail(CM_eid_list_s** list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // The first object creates the list and stores it through the caller's pointer, so a caller
    // must start with null, not with an uninitialized pointer.
    if (*list == nullptr) *list = new CM_eid_list_s;
    (*list)->objects.push_back(object);
    return 0;
}

int ui_create_taper_facs1(tag_t point, tag_t direction, const char* angle, tag_t collector, int all_instances,
                          tag_t objects, double distance_tolerance, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, angle, collector, all_instances, objects, distance_tolerance, result);
    // A programmed answer goes into result as well, so callers that read either one see the same
    // code.
    if (call.programmed()) return result ? *result = call.result<int>() : call.result<int>();
    const std::vector<tag_t> listed = model_objects(objects);
    // The code gates the steps that follow: an empty list gives TAPER_ERR_NO_OBJECTS and skips
    // make_feature, a feature that cannot be made gives TAPER_ERR_NO_FEATURE, and only 0 goes on
    // to fill the parameters and replace last_created.
    int code = listed.empty() ? TAPER_ERR_NO_OBJECTS : 0;
    const tag_t feature = code == 0 ? make_feature(TAPER_PARMSClassId, listed) : NULL_TAG;
    if (code == 0 && feature == NULL_TAG) code = TAPER_ERR_NO_FEATURE;
    if (code == 0) {
        auto* p = parms_as<TAPER_PARMS>(feature, TAPER_PARMSClassId);
        p->taper_set = all_instances, p->face_collector = collector;
        set_first_angle(p, angle_expression(angle));
        p->smart_dir = direction, p->smart_point = point, p->dist_tol = distance_tolerance;
        keep_refs(listed, &p->n_face_refs, p->face_refs, false);
        hx::taper::Created c;
        c.service = "facs1", c.point = point, c.direction = direction, c.angle = angle ? angle : "";
        c.collector = collector, c.all_instances = all_instances, c.objects = listed, c.distance_tolerance = distance_tolerance;
        taper_state().created = c;
        created_event(feature, "faces");
    }
    if (result) *result = code;
    return code;
}

int ui_create_taper_dd(int method, int from_edges, tag_t point, tag_t direction, const char* angle, int n_points,
                       const TAPER_vat_point_data_t* points, tag_t collector, int all_instances, tag_t objects,
                       double distance_tolerance, double angle_tolerance, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, from_edges, point, direction, angle, n_points, points, collector, all_instances,
                      objects, distance_tolerance, angle_tolerance, result);
    if (call.programmed()) return result ? *result = call.result<int>() : call.result<int>();
    const std::vector<tag_t> listed = model_objects(objects);
    int code = listed.empty() ? TAPER_ERR_NO_OBJECTS : 0;
    const OM::ClassId class_id = from_edges ? DD_taper_edges_body_parmsClassId : DD_taper_faces_body_parmsClassId;
    const tag_t feature = code == 0 ? make_feature(class_id, listed) : NULL_TAG;
    if (code == 0 && feature == NULL_TAG) code = TAPER_ERR_NO_FEATURE;
    if (code == 0) {
        auto fill = [&](DD_taper_body_parms* p) {
            p->taper_set = all_instances, p->type = method;
            set_first_angle(p, angle_expression(angle));
            p->smart_dir = direction, p->dist_tol = distance_tolerance, p->angle_tol = angle_tolerance;
        };
        if (from_edges) {
            auto* p = parms_as<DD_taper_edges_body_parms>(feature, class_id);
            fill(p);
            p->edge_collector = collector, p->smart_point = point;
            // edge_def is an array of structs, while keep_refs writes plain tags, so the
            // references go through this buffer. Its size equals the limit in keep_refs, so no
            // write passes its end.
            std::vector<tag_t> refs(TAPER_MAX_EDGE_DEFS);
            keep_refs(listed, &p->n_edge_def, refs.data(), true);
            for (int i = 0; i < p->n_edge_def; ++i) p->edge_def[i].edge = refs[static_cast<std::size_t>(i)];
        } else {
            auto* p = parms_as<DD_taper_faces_body_parms>(feature, class_id);
            fill(p);
            p->face_collector = collector;
            keep_refs(listed, &p->n_face, p->face, false);
        }
        hx::taper::Created c;
        c.service = "dd", c.method = method, c.from_edges = from_edges, c.point = point, c.direction = direction;
        c.angle = angle ? angle : "", c.collector = collector, c.all_instances = all_instances, c.objects = listed;
        // The points go only into the remembered create, not into the feature's parameters; a null
        // array or a count of 0 leaves them empty.
        if (points != nullptr && n_points > 0) c.points.assign(points, points + n_points);
        c.distance_tolerance = distance_tolerance, c.angle_tolerance = angle_tolerance;
        taper_state().created = c;
        // Edges with a reference point are reported as split-line, edges without one as edges, and
        // from_edges 0 as tangent, with or without a point.
        created_event(feature, from_edges ? (point != NULL_TAG ? "split-line" : "edges") : "tangent");
    }
    if (result) *result = code;
    return code;
}

// This and the two services after it differ only in the name they hand to edit, which picks the
// class there.
int TAPER_edit_face_parms(const TAPER_edit_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return edit("face", data);
}

int TAPER_edit_edge_parms(const TAPER_edit_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return edit("edge", data);
}

int TAPER_edit_tangent_parms(const TAPER_edit_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return edit("tangent", data);
}

logical TAPER_frec_of_draft_with_reblend(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    if (hx::feature::live(frec) == nullptr) return false;
    // Using find keeps a query from adding entries; a feature never marked and one marked false
    // both answer false.
    auto it = taper_state().reblended.find(frec->Tag());
    return it != taper_state().reblended.end() && it->second;
}

tag_t TAPER_find_ref_eid(Norvik::FEATURE_RECORD* frec, tag_t eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, eref);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    // The edge itself is preferred while it exists. Otherwise the curve snapshot kept for this
    // feature stands in, and without a frec or a living snapshot the answer is NULL_TAG.
    if (edge != NULL_TAG && RM_is_entity(edge)) return edge;
    if (frec != nullptr && EREF_is_snapshot_alive(eref, frec)) return EREF_find_curve_snapshot(eref, frec);
    return NULL_TAG;
}

int TAPER_calculate_point_coordinate(tag_t edge, double stored_parameter, double position[3], double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, stored_parameter, position, parameter);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(edge);
    if (e == nullptr || position == nullptr || parameter == nullptr) return 1;
    // The stand-in's edges run between their two vertex points.
    int n = 0;
    tag_t* vertices = nullptr;
    if (JQ_EDGE_ask_vertices(ES_solid_ask_keldon_tag(edge), &n, &vertices) != 0 || n < 2) {
        SM_free(vertices);
        return 1;
    }
    double ends[2][3] = {};
    for (int i = 0; i < 2; ++i) {
        tag_t point = NULL_TAG;
        JQ_VERTEX_ask_point(vertices[i], &point);
        JQ_POINT_ask(point, ends[i]);
    }
    SM_free(vertices);
    // Straight-line interpolation: ends at 0 and 10 with a parameter of 0.25 give 2.5. The
    // parameter is not limited to 0 through 1, so 1.5 gives 15, beyond the second vertex.
    for (int k = 0; k < 3; ++k) position[k] = ends[0][k] + (ends[1][k] - ends[0][k]) * stored_parameter;
    *parameter = stored_parameter;
    return 0;
}

int DD__get_face_and_edge_to_taper(tag_t edge, const double direction[3], double angle_tolerance, logical old_version,
                                   logical flag1, logical flag2, tag_t* face, tag_t* other_edge, int* third) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, direction, angle_tolerance, old_version, flag1, flag2, face, other_edge, third);
    if (call.programmed()) return call.result<int>();
    if (face) *face = NULL_TAG;
    // The other edge is the input edge itself, and direction, tolerance and flags do not affect
    // the answer; they go only to the call record.
    if (other_edge) *other_edge = edge;
    if (third) *third = 0;
    int n = 0;
    tag_t* faces = nullptr;
    const int status = JQ_EDGE_ask_faces(edge, &n, &faces);
    const bool found = status == 0 && n > 0;
    // Copied out before the array is freed. The first face listed is the answer; an edge without
    // faces answers 1 and leaves face at NULL_TAG.
    if (found && face) *face = faces[0];
    SM_free(faces);
    return found ? 0 : 1;
}

namespace hx::taper {
// This and the next two answer null when the feature is of another taper class, as parms_as needs
// the exact id.
Norvik::TAPER_PARMS* faces_parms(tag_t feature) { return parms_as<TAPER_PARMS>(feature, TAPER_PARMSClassId); }
Norvik::DD_taper_edges_body_parms* edges_parms(tag_t feature) {
    return parms_as<DD_taper_edges_body_parms>(feature, DD_taper_edges_body_parmsClassId);
}
Norvik::DD_taper_faces_body_parms* tangent_parms(tag_t feature) {
    return parms_as<DD_taper_faces_body_parms>(feature, DD_taper_faces_body_parmsClassId);
}
void set_reblended(tag_t feature, bool reblended) { taper_state().reblended[feature] = reblended; }
bool set_angles(tag_t feature, const std::vector<tag_t>& angles) {
    // Fills from index 0 and stops at TAPER_MAX_ANGLE_SETS, dropping the rest. The single angle
    // field repeats the first entry, as in set_first_angle; an empty list leaves n_angles 0 and
    // angle NULL_TAG.
    auto fill = [&angles](auto* p) {
        p->n_angles = 0;
        for (tag_t angle : angles)
            if (p->n_angles < TAPER_MAX_ANGLE_SETS) p->angles[p->n_angles++] = angle;
        p->angle = angles.empty() ? NULL_TAG : angles.front();
    };
    if (auto* p = hx::feature::parms_of_class<TAPER_PARMS>(feature, TAPER_PARMSClassId)) {
        fill(p);
        return true;
    }
    // The base id serves edges and tangent tapers alike. A feature of neither class answers false
    // and nothing is changed.
    if (auto* b = hx::feature::parms_of_class<DD_taper_body_parms>(feature, DD_taper_body_parmsClassId)) {
        fill(b);
        return true;
    }
    return false;
}
const Created& last_created() { return taper_state().created; }
const Edited& last_edited() { return taper_state().edited; }
}  // namespace hx::taper
