// The edge blend feature's stand-in: its parameter classes, the host's own
// edit hook (it starts the block command "UICOMP_blend"), what a feature
// holds, and the record the dialog reads it into.
#include "hxmodel/blend.h"

#include <cstring>
#include <map>
#include <new>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxcore/om_object.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {

OM::ClassId BLEND_feature_parmsClassId = 0;
OM::ClassId BLEND_edge_defClassId = 0;

OM::Object* BLEND_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEND_feature_parms(memoryType, context) : nullptr;
}

OM::Object* BLEND_edge_def::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEND_edge_def(memoryType, context) : nullptr;
}

int UICOMP_blend::AskSubComponents(int count, UIFW_Component** fields) {
    UIFW_Component* own[] = {&radius_field_, &variable_radius_field_};
    int filled = 0;
    for (; fields != nullptr && filled < count && filled < 2; ++filled) fields[filled] = own[filled];
    return filled;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow blend_rows[] = {
    {"Norvik::BLEND_feature_parms", &Norvik::BLEND_feature_parmsClassId, nullptr,
     {&Norvik::BLEND_feature_parms::CreateCallback, &Norvik::BLEND_feature_parms::Size}},
    {"Norvik::BLEND_edge_def", &Norvik::BLEND_edge_defClassId, nullptr,
     {&Norvik::BLEND_edge_def::CreateCallback, &Norvik::BLEND_edge_def::Size}},
};
const hx::feature::ParmsClassTable blend_classes{blend_rows};

// The host's own edit hook of the edge blend: it starts the block command.
int edit_blend(Norvik::FEATURE_RECORD* frec, int* result) {
    int answer = UIFW_edit_command("UICOMP_blend", frec, nullptr);
    if (result != nullptr) *result = answer;
    return 0;
}

struct BlendState {
    std::map<tag_t, hx::blend::Stored> stored;
};

BlendState& state() {
    static BlendState s;
    return s;
}

// The edit hook is the host's own, so every reset puts it back.
const hx::StateRegistrar reset_blends{"edge blends", [] {
    state() = BlendState{};
    FMI_set_do_edit_dialog(Norvik::BLEND_feature_parmsClassId, edit_blend);
}};

double distance_squared(const double a[3], const double b[3]) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

// The foot of `point` on the segment from `a` to `b`.
void foot_on_segment(const std::array<double, 3>& a, const std::array<double, 3>& b, const double point[3],
                     double foot[3]) {
    double ab[3], ap[3], len2 = 0, dot = 0;
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i], ap[i] = point[i] - a[i];
        len2 += ab[i] * ab[i], dot += ab[i] * ap[i];
    }
    double t = len2 > 0 ? dot / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    for (int i = 0; i < 3; ++i) foot[i] = a[i] + t * ab[i];
}

}  // namespace

int BLEND__load_ui_data_from_parms(Norvik::FEATURE_RECORD* frec, BLEND_ui_data_s* data) {
    hx::HostCall call(__func__, frec, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return BLEND_ERR_NOT_BLEND;
    *data = BLEND_ui_data_s{};
    const hx::blend::Stored* s = frec != nullptr ? hx::blend::find(OM_ask_object_tag(frec)) : nullptr;
    if (s == nullptr) return BLEND_ERR_NOT_BLEND;
    if (!s->edges.empty()) {
        data->edges = static_cast<BLEND_ui_edge_s*>(SM_alloc(sizeof(BLEND_ui_edge_s) * s->edges.size()));
        if (data->edges == nullptr) return BLEND_ERR_NO_MEMORY;
        std::memcpy(data->edges, s->edges.data(), sizeof(BLEND_ui_edge_s) * s->edges.size());
        data->n_edges = static_cast<int>(s->edges.size());
    }
    data->blend_type = s->blend_type;
    std::strncpy(data->radius, s->radius.c_str(), BLEND_RADIUS_TEXT_SIZE - 1);
    data->collector = s->collector;
    data->collect_tangent = s->collect_tangent ? 1 : 0;
    data->variable = s->variable ? 1 : 0;
    data->angle_tolerance = s->angle_tolerance;
    return 0;
}

void BLEND_clean_ui_data(BLEND_ui_data_s* data) {
    hx::HostCall call(__func__, data);
    if (call.programmed() || data == nullptr) return;
    SM_free(data->edges);
    *data = BLEND_ui_data_s{};
}

int BLEND_delete_preview_blend(int n_faces, const tag_t* faces) {
    return hx::recorded<int>(__func__, n_faces, faces);
}

int BLEND_find_closest_edge(int n_edges, const tag_t* edges, const double point[3], int* index, double foot[3]) {
    hx::HostCall call(__func__, n_edges, edges, point, index, foot);
    if (call.programmed()) return call.result<int>();
    double best = -1;
    for (int i = 0; i < n_edges && edges != nullptr && point != nullptr; ++i) {
        const auto* points = hx::skin::curve_points(edges[i]);
        const hx::entity::Entity* e = hx::entity::find(edges[i]);
        if (points == nullptr || points->size() != 2 || e == nullptr || e->type != ENTITY_TYPE_LINE) continue;
        double candidate[3];
        foot_on_segment((*points)[0], (*points)[1], point, candidate);
        double d = distance_squared(candidate, point);
        if (best >= 0 && d >= best) continue;
        best = d;
        if (index != nullptr) *index = i;
        if (foot != nullptr) std::memcpy(foot, candidate, sizeof candidate);
    }
    return best < 0 ? 1 : 0;
}

namespace hx::blend {

tag_t create_feature(tag_t part, tag_t body, Stored stored) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::BLEND_feature_parmsClassId, "Blend", {body}});
    if (feature != NULL_TAG) set(feature, std::move(stored));
    return feature;
}

void set(tag_t feature, Stored stored) { state().stored[feature] = std::move(stored); }

const Stored* find(tag_t feature) {
    auto it = state().stored.find(feature);
    return it == state().stored.end() ? nullptr : &it->second;
}

}  // namespace hx::blend
