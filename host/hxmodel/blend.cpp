// The edge blend feature's stand-in: its parameter classes, the host's own
// edit hook (it starts the block command "UICOMP_blend"), what a feature
// holds, and the record the dialog reads it into.
#include "hxmodel/blend.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <optional>

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/tag.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {

// Both ids start at 0. The rows of blend_rows carry their addresses, and later code reads them by
// name, to create the feature and to install the edit hook.
OM::ClassId BLEND_feature_parmsClassId = 0;
OM::ClassId BLEND_edge_defClassId = 0;

// Builds the object in memory the caller supplies, so the caller's block must be at least as large
// as the class's Size. Null memory gives null and constructs nothing.
OM::Object* BLEND_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEND_feature_parms(memoryType, context) : nullptr;
}

OM::Object* BLEND_edge_def::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEND_edge_def(memoryType, context) : nullptr;
}

// Answers the field's text box, making it on first need: no field id gives null, a box that
// already exists is handed back, and otherwise one is created from a text item with an empty start
// text.
DLG_cb_data_s* UICOMP_blend_field::AskOnScreenField() {
    if (field_id_ == 0) return nullptr;
    if (DLG_cb_data_s* box = MT_gwif_ask_dialog_data(field_id_)) return box;
    // Static because the item below points at this buffer, which must stay valid after the
    // function returns.
    static char text[BLEND_RADIUS_TEXT_SIZE] = "";
    MT_item_s item{};
    MT_initialize_item(&item);
    item.kind = MT_TEXT_ITEM;
    item.value = text, item.text_size = BLEND_RADIUS_TEXT_SIZE;
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, field_id_);
    // The box stands for this field: text typed into it reaches the item
    // the field is attached to.
    return MT_gwif_create(1, &item, &attributes, nullptr, false, this);
}

// Hands out the radius field first, then the variable radius field. The count is capped at two:
// asked for 3 it fills 2, and a null array or a count of 0 or less gives 0. The fields stay
// members of this component, so the caller must not delete them.
int UICOMP_blend::AskSubComponents(int count, UIFW_Component** fields) {
    UIFW_Component* own[] = {&radius_field_, &variable_radius_field_};
    int filled = 0;
    for (; fields != nullptr && filled < count && filled < 2; ++filled) fields[filled] = own[filled];
    return filled;
}

}  // namespace Norvik

namespace {

// One row for each class: its name, the address of its id, and the callbacks that construct it and
// tell its size.
const hx::feature::ParmsClassRow blend_rows[] = {
    {"Norvik::BLEND_feature_parms", &Norvik::BLEND_feature_parmsClassId, nullptr,
     {&Norvik::BLEND_feature_parms::CreateCallback, &Norvik::BLEND_feature_parms::Size}},
    {"Norvik::BLEND_edge_def", &Norvik::BLEND_edge_defClassId, nullptr,
     {&Norvik::BLEND_edge_def::CreateCallback, &Norvik::BLEND_edge_def::Size}},
};
const hx::feature::ParmsClassTable blend_classes{blend_rows};

// The host's own edit hook of the edge blend: it starts the block command.
int edit_blend(Norvik::FEATURE_RECORD* frec, int* result) {
    // The command's answer goes out through result. The hook itself returns 0 whatever the command
    // said.
    int answer = UIFW_edit_command("UICOMP_blend", frec, nullptr);
    if (result != nullptr) *result = answer;
    return 0;
}

struct Preview {
    bool blanked = false;
};

// What this code remembers between calls: the parameters by feature tag and the preview blends by
// face tag. A reset replaces both maps with empty ones.
struct BlendState {
    std::map<tag_t, hx::blend::Stored> stored;
    std::map<tag_t, Preview> previews;
};

// A local static is built on first use, so the registrars here can reach it whatever the order in
// which static objects are initialized.
BlendState& blend_state() {
    static BlendState s;
    return s;
}

const hx::BalanceRegistrar balance_previews{{
    "blend previews",
    [] {
        std::vector<std::string> problems;
        // An entry leaves the map through BLEND_delete_preview_blend or a reset, so whatever is
        // still here was shown and not taken down.
        for (const auto& [face, p] : blend_state().previews) problems.push_back("preview blend face " + std::to_string(face) + " was not deleted");
        return problems;
    },
    {},
}};

// The edit hook is the host's own, so every reset puts it back.
const hx::StateRegistrar reset_blends{"edge blends", [] {
    blend_state() = BlendState{};
    FMI_set_do_edit_dialog(Norvik::BLEND_feature_parmsClassId, edit_blend);
}};

// The squared distance is enough to tell which of two points is nearer, and it saves the square
// root.
double distance_squared(const double a[3], const double b[3]) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

}  // namespace

void BLEND_init_ui_data(BLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    *data = BLEND_ui_data_s{};
    // A fresh record is zero except for these three overflow flags. A record filled from a feature
    // takes all three from the feature instead.
    data->smooth_overflow = data->cliff_overflow = data->notch_overflow = true;
}

namespace {

// Cuts the text to size - 1 characters and ends it with a zero: with size 8, a text of ten
// characters keeps its first seven. The size must be at least 1.
void copy_text(char* to, const std::string& from, std::size_t size) {
    std::snprintf(to, size, "%.*s", static_cast<int>(size - 1), from.c_str());
}

// The record's copy of what a feature holds; false when memory runs out
// (the record then holds what it could take, for BLEND_clean_ui_data).
// The references of the feature's edges (its snapshot curves have none),
// in a set of the object manager that the record holds.
bool fill_edge_references(const hx::blend::Stored& s, BLEND_ui_data_s* data) {
    Norvik::OM::Set* set = OM_create_set();
    if (set == nullptr) return false;
    // The record gets the set's tag before any member goes in, so from here on BLEND_clean_ui_data
    // can find the set and delete it.
    data->edge_references = OM_ask_object_tag(set);
    for (const hx::blend::StoredEdge& e : s.edges) {
        const hx::entity::Entity* entity = hx::entity::find(e.edge);
        if (entity == nullptr || entity->type != ENTITY_TYPE_SOLID || entity->subtype != ENTITY_SUBTYPE_EDGE) continue;
        // An edge that already has a reference keeps it. A new one is made just for an edge
        // without.
        tag_t eref = hx::feature::reference_of_entity(e.edge);
        if (eref == NULL_TAG) eref = hx::feature::entity_reference(e.edge);
        if (auto* member = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(eref)))
            OM_insert_into_set(set, member);
    }
    return true;
}

// Expects a zeroed record, because n_edges and n_points are counted up from what they hold. The
// plain values go first, then the reference set, then the arrays, so a failed allocation leaves
// the earlier parts in place.
bool fill_record(const hx::blend::Stored& s, BLEND_ui_data_s* data) {
    data->blend_type = s.blend_type;
    copy_text(data->radius, s.radius, BLEND_RADIUS_TEXT_SIZE);
    data->all_instances = s.all_instances;
    data->has_setbacks = s.has_setbacks;
    data->soften_vertices = s.soften_vertices;
    data->distance_tolerance = s.distance_tolerance;
    data->smooth_overflow = s.smooth_overflow, data->cliff_overflow = s.cliff_overflow, data->notch_overflow = s.notch_overflow;
    data->angle_tolerance = s.angle_tolerance;
    data->collect_tangent = s.collect_tangent;
    data->collector = s.collector;
    // This comes before the test for no edges, so a blend of this type without edges still gets a
    // set, an empty one.
    if (s.blend_type == BLEND_TYPE_EDGE && !fill_edge_references(s, data)) return false;
    if (s.edges.empty()) return true;
    data->edges = static_cast<BLEND_ui_edge_s*>(SM_calloc(s.edges.size(), sizeof(BLEND_ui_edge_s)));
    if (data->edges == nullptr) return false;
    for (const hx::blend::StoredEdge& e : s.edges) {
        // The edge is counted as soon as its entry is taken. If the allocation of its points then
        // fails, n_edges covers that edge too, with null points and a count of 0, and cleaning
        // reaches the points of the earlier ones.
        BLEND_ui_edge_s& out = data->edges[data->n_edges++];
        out.edge = e.edge, out.cliff_edge = e.cliff_edge;
        copy_text(out.start_setback, e.start_setback, BLEND_RADIUS_TEXT_SIZE);
        copy_text(out.end_setback, e.end_setback, BLEND_RADIUS_TEXT_SIZE);
        // An edge without points keeps the null pointer and zero count it got from SM_calloc.
        if (e.points.empty()) continue;
        out.points = static_cast<BLEND_ui_point_s*>(SM_calloc(e.points.size(), sizeof(BLEND_ui_point_s)));
        if (out.points == nullptr) return false;
        for (const hx::blend::StoredPoint& p : e.points) {
            BLEND_ui_point_s& q = out.points[out.n_points++];
            q.parameter = p.parameter, q.stored_parameter = p.stored_parameter;
            copy_text(q.radius, p.radius, BLEND_POINT_RADIUS_SIZE);
        }
    }
    return true;
}

// The way back from fill_record: texts and arrays are copied into strings and vectors, so the
// caller may free the record afterwards. A null array counts as empty whatever its count says. The
// set of edge references is not carried over.
hx::blend::Stored stored_of(const BLEND_ui_data_s& data) {
    hx::blend::Stored s;
    s.blend_type = data.blend_type;
    s.radius = data.radius;
    s.all_instances = data.all_instances != 0;
    s.has_setbacks = data.has_setbacks != 0;
    s.soften_vertices = data.soften_vertices != 0;
    s.distance_tolerance = data.distance_tolerance;
    s.smooth_overflow = data.smooth_overflow != 0, s.cliff_overflow = data.cliff_overflow != 0,
    s.notch_overflow = data.notch_overflow != 0;
    s.angle_tolerance = data.angle_tolerance;
    s.collect_tangent = data.collect_tangent != 0;
    s.collector = data.collector;
    for (int i = 0; i < data.n_edges && data.edges != nullptr; ++i) {
        const BLEND_ui_edge_s& e = data.edges[i];
        hx::blend::StoredEdge out(e.edge, e.cliff_edge);
        out.start_setback = e.start_setback, out.end_setback = e.end_setback;
        for (int j = 0; j < e.n_points && e.points != nullptr; ++j)
            out.points.push_back({e.points[j].parameter, e.points[j].stored_parameter, e.points[j].radius});
        s.edges.push_back(std::move(out));
    }
    return s;
}

// Why the host refuses a record: no edges, or a radius that is no positive value.
int check_record(const BLEND_ui_data_s* data) {
    if (data == nullptr || data->n_edges <= 0 || data->edges == nullptr) return BLEND_ERR_NO_EDGES;
    double radius = 0.0;
    // The radius is a text evaluated as an expression in the work part. Writing the test as not
    // greater than zero also refuses a value that is not a number, which a test for zero or less
    // would let through.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->radius, &radius) != 0 || !(radius > 0.0))
        return BLEND_ERR_BAD_RADIUS;
    return 0;
}

}  // namespace

// Clears the record before looking for the feature, so an unknown feature leaves it empty. Arrays
// it held are overwritten without being freed, so a filled record must go through
// BLEND_clean_ui_data first. After BLEND_ERR_NO_MEMORY the record is partly filled and needs
// cleaning too. A programmed answer returns before the record is touched.
int BLEND__load_ui_data_from_parms(Norvik::FEATURE_RECORD* frec, BLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return BLEND_ERR_NOT_BLEND;
    *data = BLEND_ui_data_s{};
    const hx::blend::Stored* s = frec != nullptr ? hx::blend::find(OM_ask_object_tag(frec)) : nullptr;
    if (s == nullptr) return BLEND_ERR_NOT_BLEND;
    return fill_record(*s, data) ? 0 : BLEND_ERR_NO_MEMORY;
}

// Freeing the record only takes back what the host filled it with.
const hx::GivesBack BLEND_clean_ui_data_gives_back{"BLEND_clean_ui_data"};

void BLEND_clean_ui_data(BLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed() || data == nullptr) return;
    // The points go first, as they are reached through the edge array freed next.
    for (int i = 0; i < data->n_edges && data->edges != nullptr; ++i) SM_free(data->edges[i].points);
    SM_free(data->edges);
    // A set of edge references the caller did not take goes with the record.
    if (auto* set = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(data->edge_references))) OM_delete_object(set);
    *data = BLEND_ui_data_s{};
}

tag_t BLEND_create_feature(const BLEND_ui_data_s* data, void* options, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, options, error);
    // A programmed call makes no feature: its answer becomes the error code and the tag is
    // NULL_TAG.
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return NULL_TAG;
    }
    const int code = check_record(data);
    if (error != nullptr) *error = code;
    if (code != 0) return NULL_TAG;
    // The first edge decides the body the feature is made on. Reading edges[0] relies on
    // check_record having refused an empty list.
    const tag_t body = ES_solid_ask_parent_body(data->edges[0].edge);
    return hx::blend::create_feature(CONTEXT_ask_work_part(), body, stored_of(*data));
}

int BLEND__load_blend_parms(Norvik::FEATURE_RECORD* frec, const BLEND_ui_data_s* data, logical update, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data, update, error);
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return call.result<int>();
    }
    // The feature is tested before the record, so BLEND_ERR_NOT_BLEND wins when both are bad. The
    // stored parameters are replaced as a whole, and just when the code is 0; a refused record
    // leaves them as they were.
    int code = frec == nullptr || hx::blend::find(OM_ask_object_tag(frec)) == nullptr ? BLEND_ERR_NOT_BLEND : check_record(data);
    if (code == 0) hx::blend::set(OM_ask_object_tag(frec), stored_of(*data));
    if (error != nullptr) *error = code;
    return code;
}

int BLEND_create_preview_blend_with_display(tag_t edge, tag_t cliff_edge, logical cliff_overflow, const char* radius,
                                            const char* tolerance, tag_t current, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, cliff_edge, cliff_overflow, radius, tolerance, current, face);
    // Cleared before anything can return, so the caller does not read an old tag after an error.
    if (face != nullptr) *face = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    double value = 0.0;
    if (edge == NULL_TAG || radius == nullptr || EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), radius, &value) != 0 ||
        !(value > 0.0))
        return BLEND_ERR_BAD_RADIUS;
    // The old preview goes once the new radius has been accepted; a refused radius such as "0"
    // leaves it on display.
    if (current != NULL_TAG) BLEND_delete_preview_blend(1, &current);
    const tag_t made = hx::model::new_tag();
    blend_state().previews[made] = Preview{};
    // The journal entry pairs the blended edge with the new face's tag.
    hx::journal().add_event("blend.preview", std::vector<std::string>{std::to_string(edge), std::to_string(made)});
    if (face != nullptr) *face = made;
    return 0;
}

// Sets a flag on each face that is a known preview and passes over other tags. A blanked preview
// still exists and still has to be deleted.
int BLEND_blank_preview_blend(logical blank, int n_faces, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), blank, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; i < n_faces && faces != nullptr; ++i)
        if (auto it = blend_state().previews.find(faces[i]); it != blend_state().previews.end()) it->second.blanked = blank != 0;
    return 0;
}

// Only deletes the preview faces it was handed: the host does not fail it.
const hx::GivesBack BLEND_delete_preview_blend_gives_back{"BLEND_delete_preview_blend"};

int BLEND_delete_preview_blend(int n_faces, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces);
    if (call.programmed()) return call.result<int>();
    // Erasing a tag that is not in the map does nothing, so repeated or unknown faces do no harm.
    for (int i = 0; i < n_faces && faces != nullptr; ++i) blend_state().previews.erase(faces[i]);
    return 0;
}

namespace {

// The two ends of a straight edge or line; false for any other object.
bool straight_ends(tag_t edge, double start[3], double end[3]) {
    const hx::entity::Entity* e = hx::entity::find(edge);
    if (e == nullptr) return false;
    // Solid entities are answered by the topology code. Anything else must be a line with exactly
    // two points, since the callers interpolate between two ends.
    if (e->type == ENTITY_TYPE_SOLID) return hx::topology::edge_ends(edge, start, end);
    const auto* points = hx::skin::curve_points(edge);
    if (e->type != ENTITY_TYPE_LINE || points == nullptr || points->size() != 2) return false;
    for (int i = 0; i < 3; ++i) start[i] = (*points)[0][static_cast<std::size_t>(i)], end[i] = (*points)[1][static_cast<std::size_t>(i)];
    return true;
}

// The parameter (0..1) of the foot of `point` on the segment.
double foot_parameter(const double a[3], const double b[3], const double point[3]) {
    // Projects the point on the line from a to b and clamps the result. With a at (0,0,0) and b at
    // (10,0,0), the point (4,3,0) gives 40 / 100 = 0.4, while (12,3,0) gives 1.2 and so 1. A
    // segment of no length gives 0, which avoids dividing by zero.
    double len2 = 0, dot = 0;
    for (int i = 0; i < 3; ++i) len2 += (b[i] - a[i]) * (b[i] - a[i]), dot += (b[i] - a[i]) * (point[i] - a[i]);
    const double t = len2 > 0 ? dot / len2 : 0;
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

}  // namespace

// Measures the point against the nearest spot on each straight edge and keeps the smallest
// distance. Objects without straight ends are skipped but still count in the index, which is a
// position in the caller's array. Returns 1, with index and foot untouched, when there was nothing
// to measure.
int BLEND_find_closest_edge(int n_edges, const tag_t* edges, const double point[3], int* index, double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_edges, edges, point, index, foot);
    if (call.programmed()) return call.result<int>();
    // A negative value means no candidate yet, as a squared distance cannot be below 0.
    double best = -1;
    for (int i = 0; i < n_edges && edges != nullptr && point != nullptr; ++i) {
        double a[3], b[3];
        if (!straight_ends(edges[i], a, b)) continue;
        const double t = foot_parameter(a, b, point);
        double candidate[3];
        for (int k = 0; k < 3; ++k) candidate[k] = a[k] + t * (b[k] - a[k]);
        const double d = distance_squared(candidate, point);
        // An equal distance does not replace the earlier find, so of two edges at squared distance
        // 9 the first in the array wins.
        if (best >= 0 && d >= best) continue;
        best = d;
        if (index != nullptr) *index = i;
        if (foot != nullptr) std::memcpy(foot, candidate, sizeof candidate);
    }
    return best < 0 ? 1 : 0;
}

int BLEND_convert_param_to_point(tag_t edge, double parameter, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, parameter, point);
    if (call.programmed()) return call.result<int>();
    double a[3], b[3];
    if (point == nullptr || !straight_ends(edge, a, b)) return 1;
    // The parameter is not clamped here: on an edge from x = 0 to x = 10, 0.25 gives x = 2.5 and
    // 1.5 gives x = 15, beyond the end.
    for (int k = 0; k < 3; ++k) point[k] = a[k] + parameter * (b[k] - a[k]);
    return 0;
}

// Gives the parameter of the nearest spot on the edge, from 0 to 1, even for a point off the edge.
// Converting it back with BLEND_convert_param_to_point therefore returns that spot and not the
// point itself.
int BLEND_ask_param_of_point(tag_t edge, const double point[3], double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, point, parameter);
    if (call.programmed()) return call.result<int>();
    double a[3], b[3];
    if (point == nullptr || parameter == nullptr || !straight_ends(edge, a, b)) return 1;
    *parameter = foot_parameter(a, b, point);
    return 0;
}

namespace hx::blend {

tag_t create_feature(tag_t part, tag_t body, Stored stored) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::BLEND_feature_parmsClassId, "Blend", {body}});
    // Parameters are stored just for a feature that was made, so the store gets no entry under
    // NULL_TAG.
    if (feature != NULL_TAG) set(feature, std::move(stored));
    return feature;
}

void set(tag_t feature, Stored stored) {
    auto& all = blend_state().stored;
    std::optional<Stored> before;
    // The old value must be copied before the next line overwrites it. An empty optional records
    // that the feature had no entry.
    if (auto it = all.find(feature); it != all.end()) before = it->second;
    all[feature] = std::move(stored);
    // A change made while the undo log is restoring must not be logged as a new one.
    if (hx::undo::restoring()) return;
    // The step holds its own copies of the tag and the old value, since it runs after this call
    // has ended. It puts the old parameters back, or erases the entry if there was none.
    hx::undo::log_change("blend parameters", [feature, before] {
        if (before)
            blend_state().stored[feature] = *before;
        else
            blend_state().stored.erase(feature);
    });
}

// An entry whose feature has no record now is treated as absent, though it stays in the store. The
// pointer leads into the map: a later set changes what it shows, and erasing the entry or a reset
// ends its life.
const Stored* find(tag_t feature) {
    if (FREC_ask_frec_of_tag(feature) == nullptr) return nullptr;
    auto it = blend_state().stored.find(feature);
    return it == blend_state().stored.end() ? nullptr : &it->second;
}

std::vector<tag_t> features() {
    std::vector<tag_t> out;
    // Tags grow with creation: the store's order is the order of making.
    for (const auto& entry : blend_state().stored)
        if (hx::feature::record(entry.first) != nullptr) out.push_back(entry.first);
    return out;
}

// Blanked previews are included, since blanking does not remove them from the map.
std::vector<tag_t> live_previews() {
    std::vector<tag_t> out;
    for (const auto& [face, p] : blend_state().previews) out.push_back(face);
    return out;
}

// False also for a face that is no preview or was deleted, so a false answer does not prove that
// the face is on display.
bool preview_blanked(tag_t face) {
    auto it = blend_state().previews.find(face);
    return it != blend_state().previews.end() && it->second.blanked;
}

}  // namespace hx::blend
