#include "hxentity/kernel_interface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr int KI_ERR_BAD_ENTITY = 1071001;
constexpr int KI_ERR_BAD_LIST = 1071002;

struct Lists {
    std::map<tag_t, std::vector<tag_t>> live;
    tag_t next = 0x7000000;
    std::size_t baseline = 0;
};

Lists& lists() {
    static Lists l;
    return l;
}

const hx::StateRegistrar reset_lists{"kernel lists", [] { lists() = Lists{}; }};

const hx::BalanceRegistrar lists_balance{{
    "kernel lists",
    [] {
        std::vector<std::string> problems;
        if (lists().live.size() > lists().baseline)
            problems.push_back(std::to_string(lists().live.size() - lists().baseline) + " kernel list(s) not deleted");
        return problems;
    },
    [] { lists().baseline = lists().live.size(); },
}};

// The face whose kernel tag or surface tag this is.
const hx::entity::Entity* face_of(tag_t kernel) {
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(kernel));
    return e && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}

double plane_distance(const hx::entity::Entity& face, const double p[3]) {
    const auto& m = face.point;
    const auto& n = face.normal;
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0) return std::sqrt((p[0] - m.x) * (p[0] - m.x) + (p[1] - m.y) * (p[1] - m.y) + (p[2] - m.z) * (p[2] - m.z));
    return std::fabs((p[0] - m.x) * n.x + (p[1] - m.y) * n.y + (p[2] - m.z) * n.z) / length;
}

}  // namespace

int KI_enenty(tag_t entity, int* type) {
    hx::HostCall call(__func__, entity, type);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr) return KI_ERR_BAD_ENTITY;
    if (type) *type = (e->subtype == ENTITY_SUBTYPE_FACE && e->surface == entity) ? e->surface_kind : JQ_CLASS_BODY;
    return 0;
}

int KI_outsur(tag_t surface, int* type) {
    hx::HostCall call(__func__, surface, type);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(surface);
    if (f == nullptr || f->surface != surface) return KI_ERR_BAD_ENTITY;
    if (type) *type = f->surface_kind;
    return 0;
}

int KI_idcoen(tag_t entity, int kernel_class, tag_t* list) {
    hx::HostCall call(__func__, entity, kernel_class, list);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr || list == nullptr) return KI_ERR_BAD_ENTITY;
    std::vector<tag_t> items;
    if (kernel_class == JQ_CLASS_FACE) {
        if (e->subtype == ENTITY_SUBTYPE_FACE) items.push_back(e->kernel);
        for (tag_t face : e->subtype == ENTITY_SUBTYPE_BODY ? e->faces : std::vector<tag_t>{})
            if (const auto* f = hx::entity::find(face)) items.push_back(f->kernel);
    }
    *list = ++lists().next;
    lists().live[*list] = std::move(items);
    return 0;
}

int KI_gttgli(tag_t list, int* count, tag_t** items) {
    hx::HostCall call(__func__, list, count, items);
    if (call.programmed()) return call.result<int>();
    auto it = lists().live.find(list);
    if (it == lists().live.end() || count == nullptr || items == nullptr) return KI_ERR_BAD_LIST;
    *count = static_cast<int>(it->second.size());
    *items = nullptr;
    if (it->second.empty()) return 0;
    *items = static_cast<tag_t*>(SM_alloc(it->second.size() * sizeof(tag_t)));
    std::copy(it->second.begin(), it->second.end(), *items);
    return 0;
}

int KI_enbyty(tag_t body, int* type) {
    hx::HostCall call(__func__, body, type);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(body));
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_BODY) return KI_ERR_BAD_ENTITY;
    if (type) *type = e->sheet ? JQ_BODY_TYPE_SHEET : JQ_BODY_TYPE_SOLID;
    return 0;
}

int KI_enfapr(tag_t face, double u_range[2], double v_range[2]) {
    hx::HostCall call(__func__, face, u_range, v_range);
    if (call.programmed()) return call.result<int>();
    if (face_of(face) == nullptr) return KI_ERR_BAD_ENTITY;
    u_range[0] = v_range[0] = 0.0;
    u_range[1] = v_range[1] = 1.0;
    return 0;
}

int JQ_SURF_eval(tag_t surface, double u, double v, double point[3]) {
    hx::HostCall call(__func__, surface, u, v, point);
    if (call.programmed()) return call.result<int>();
    const auto* f = face_of(surface);
    if (f == nullptr) return hx::kernel::surface_point(surface, u, v, point) ? 0 : JQ_ERR_NOT_AN_ENTITY;
    // The plane's u and v directions are not needed by any caller: the
    // middle of the box is the midpoint, other parameters move along x and y.
    const double k = qxsfac.part_to_kernel;
    point[0] = (f->point.x + (u - 0.5)) * k;
    point[1] = (f->point.y + (v - 0.5)) * k;
    point[2] = f->point.z * k;
    return 0;
}

int KI_crlist(int type, tag_t* list) {
    hx::HostCall call(__func__, type, list);
    if (call.programmed()) return call.result<int>();
    *list = ++lists().next;
    lists().live[*list] = {};
    return 0;
}

int KI_ptinli(tag_t list, tag_t item) {
    hx::HostCall call(__func__, list, item);
    if (call.programmed()) return call.result<int>();
    auto it = lists().live.find(list);
    if (it == lists().live.end()) return KI_ERR_BAD_LIST;
    it->second.push_back(item);
    return 0;
}

int KI_colist(tag_t list, int* count) {
    hx::HostCall call(__func__, list, count);
    if (call.programmed()) return call.result<int>();
    auto it = lists().live.find(list);
    if (it == lists().live.end()) return KI_ERR_BAD_LIST;
    *count = static_cast<int>(it->second.size());
    return 0;
}

int KI_gtinli(tag_t list, int index, tag_t* item) {
    hx::HostCall call(__func__, list, index, item);
    if (call.programmed()) return call.result<int>();
    auto it = lists().live.find(list);
    if (it == lists().live.end() || index < 0 || index >= static_cast<int>(it->second.size())) return KI_ERR_BAD_LIST;
    *item = it->second[index];
    return 0;
}

int KI_delist(tag_t list) {
    hx::HostCall call(__func__, list);
    if (call.programmed()) return call.result<int>();
    return lists().live.erase(list) ? 0 : KI_ERR_BAD_LIST;
}

int KI_delent(tag_t entity) { return hx::recorded<int>(__func__, entity); }

int KI_clpten(tag_t list, const double point[3], double* distance) {
    hx::HostCall call(__func__, list, point, distance);
    if (call.programmed()) return call.result<int>();
    auto it = lists().live.find(list);
    if (it == lists().live.end()) return KI_ERR_BAD_LIST;
    const double in_part[3] = {point[0] * qxsfac.kernel_to_part, point[1] * qxsfac.kernel_to_part,
                               point[2] * qxsfac.kernel_to_part};
    double best = std::numeric_limits<double>::infinity();
    for (tag_t surface : it->second)
        if (const auto* f = face_of(surface)) best = std::min(best, plane_distance(*f, in_part));
    if (best == std::numeric_limits<double>::infinity()) return KI_ERR_BAD_ENTITY;
    *distance = best * qxsfac.part_to_kernel;
    return 0;
}
