// The bridge services of the stand-in: the bridge record, the bridge
// feature (a one-face B-surface sheet under a parameters object of its own
// class) and the scaling of a bridge surface at its walls.
#include "hxfeature/parms_of_class.h"
#include "hxmodel/bridgesrf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxentity/topology.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {

// Moves bridge data between the dialog's record and the parameters object of a bridge feature, and
// scales bridge surfaces at their walls. BRIDGESRF_pi_method writes the record into a new feature
// through store_wall, and BRIDGESRF_set_data_from_frec reads it back; both keep the primary faces
// at indices 0 and 1 and side faces from 2. The pole grid, plain type and creation count sit in
// one static BridgeState, which the setters change and later calls read. bs_scale_bridge uses none
// of that state and works on the two surfaces it is given.
OM::ClassId BRIDGESRF_feature_parmsClassId = 0;

// Constructs in memory the caller supplies, and gives null for null memory. The constructor sets
// none of this class's own members, so whoever creates the object must fill them.
OM::Object* BRIDGESRF_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BRIDGESRF_feature_parms(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace {

using Parms = Norvik::BRIDGESRF_feature_parms;

// The class id is passed by address because it is still 0 when this table is built.
const hx::feature::ParmsClassRow bridge_rows[] = {
    {"Norvik::BRIDGESRF_feature_parms", &Norvik::BRIDGESRF_feature_parmsClassId, nullptr,
     {&Parms::CreateCallback, &Parms::Size}},
};
const hx::feature::ParmsClassTable bridge_classes{bridge_rows};

// Settings for the sheets made next, and the count of those made. A plain_type of 0 lets the first
// wall's continuity choose the type.
struct BridgeState {
    int per_row = 4;
    int rows = 4;
    int plain_type = 0;
    int created = 0;
};

// A function-local static is built on first use, so static initialisers may call this whatever
// order they run in.
BridgeState& bridge_state() {
    static BridgeState s;
    return s;
}

// Assigning a fresh BridgeState brings back the 4 x 4 grid, plain type 0 and a count of 0
// together; a new member needs only a default value to be covered.
const hx::StateRegistrar reset_bridges{"bridge surfaces", [] { bridge_state() = BridgeState{}; }};

using hx::entity::is_face;

// Null for a record that is not live, has no parameters or belongs to another feature class. The
// class check must come before the static_cast, or another feature's parameters would be read with
// the bridge layout.
Parms* parms_of_frec(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return nullptr;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(live);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::BRIDGESRF_feature_parmsClassId)) return nullptr;
    return static_cast<Parms*>(parms);
}

// The sheet's surface: a flat grid, rows along X, poles one unit apart.
BSURF_DATA* grid_surface(int per_row, int rows) {
    // Four doubles per pole (x, y, z, weight 1), with i running fastest. With per_row 4, pole i =
    // 3 of row j = 1 starts at index 4 * (1 * 4 + 3) = 28.
    std::vector<double> poles;
    poles.reserve(static_cast<std::size_t>(4 * per_row * rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < per_row; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    // An order may not exceed its pole count, so it is 4 at most and less on a small grid: 6 poles
    // give order 4, 2 rows give order 2.
    const int order_u = std::min(per_row, 4), order_v = std::min(rows, 4);
    if (BSURF_create(per_row, rows, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s) != 0) return nullptr;
    return s;
}

tag_t first_face_of(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    return e != nullptr && !e->faces.empty() ? e->faces.front() : NULL_TAG;
}

// References are asked for by kernel tag, not by entity tag, so store_wall converts with this
// first.
tag_t kernel_of(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    return e != nullptr ? e->kernel : NULL_TAG;
}

// Fifteen significant digits keep short decimals short: 0.1 becomes "0.1", where 17 digits would
// give 0.10000000000000001. A failure yields NULL_TAG, which BRIDGESRF_set_data_from_frec skips
// when reading values.
tag_t expression_of(tag_t part, double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.15g", value);
    tag_t exp = NULL_TAG;
    return EXP_create_system_exp(part, text, &exp) == 0 ? exp : NULL_TAG;
}

// Declared early because QX_get_close_edge_of_face calls it ahead of its definition.
tag_t nearest_edge(tag_t face, const double position[3]);

// Writes one slot of the four parallel arrays and leaves their n_* counts to the caller, who must
// also keep index below max_faces.
void store_wall(Parms* p, int index, const BRIDGESRF_wall_s& wall) {
    p->fref[index] = FREF_ask_fref_of_face(kernel_of(wall.face));
    // A picked edge wins over a stored reference; the reference is carried over unchanged only
    // when no edge is given.
    p->eref[index] = wall.edge != NULL_TAG ? EREF_ask_eref_of_edge(kernel_of(wall.edge)) : wall.eref;
    p->e_index[index] = wall.edge_direction;
    p->continuity[index] = wall.continuity;
}

}  // namespace

int BRIDGESRF_init_data(BRIDGESRF_data_s* data, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, mode);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return BRIDGESRF_ERR_BAD_INPUT;
    // Read before the memset, which would otherwise wipe the feature that is being edited.
    FEATURE_RECORD_p_t kept = mode == BRIDGESRF_MODE_EDIT ? data->frec : nullptr;
    std::memset(data, 0, sizeof *data);
    data->mode = mode;
    data->frec = kept;
    data->values[0] = srfc1.distance_tolerance;
    data->magnitudes[0] = data->magnitudes[1] = 1.0;
    return 0;
}

int BRIDGESRF_set_data_from_frec(FEATURE_RECORD_p_t frec, BRIDGESRF_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    const Parms* p = parms_of_frec(frec);
    if (p == nullptr || data == nullptr) return BRIDGESRF_ERR_NO_FEATURE;
    data->frec = frec;
    data->type = p->bridge_type;
    // Raised only after a wall is complete, so on a bad reference it tells how many are usable: if
    // the third face is gone, the call returns BRIDGESRF_ERR_BAD_FACE_REF with face_count 2.
    data->face_count = 0;
    // The record receives the feature's own profile pointers, not copies, so a change made through
    // them changes the feature's strings.
    data->side_strings[0] = p->cmp1;
    data->side_strings[1] = p->cmp2;
    data->valid_strings = (p->cmp1 != nullptr) + (p->cmp2 != nullptr);
    // A value without an expression keeps whatever the record held before the call.
    for (int v = 0; v < 2; ++v)
        if (p->expressions[v] != NULL_TAG) EXP_ask_value_of_exp(p->expressions[v], &data->values[v]);
    data->magnitudes[0] = p->magnitudes[0];
    data->magnitudes[1] = p->magnitudes[1];
    const std::vector<tag_t> sheets = hx::feature::bodies_of(FREC_ask_feature_tag(frec));
    data->sheet = sheets.empty() ? NULL_TAG : sheets.front();
    // Bounded by max_faces as well as by the stored count, since side[i - 2] has room for indices
    // 2 and 3 only.
    for (int i = 0; i < p->n_fref && i < Parms::max_faces; ++i) {
        BRIDGESRF_wall_s& wall = i < 2 ? data->primary[i] : data->side[i - 2];
        wall = {};
        wall.face = FREF_ask_face_of_fref(p->fref[i]);
        if (wall.face == NULL_TAG) return BRIDGESRF_ERR_BAD_FACE_REF;
        // Each array has its own count, so a shorter one falls back to a default here: no edge
        // reference, direction 0 and, for continuity, 1 (tangent).
        wall.eref = i < p->n_eref ? p->eref[i] : NULL_TAG;
        wall.edge = EREF_ask_qj_eid_of_eref(wall.eref);
        wall.edge_direction = i < p->n_e_index ? p->e_index[i] : 0;
        wall.continuity = i < p->n_continuity ? p->continuity[i] : 1;
        ++data->face_count;
    }
    return 0;
}

int BRIDGESRF_set_type(BRIDGESRF_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return BRIDGESRF_ERR_BAD_INPUT;
    // One side face or one side string is enough to count as side geometry, and it outranks the
    // plain type. Only side[1].face set gives type 3, a string as well gives 6; with neither, and
    // plain type 0, primary[0] of continuity 2 gives type 2.
    const bool side_faces = data->side[0].face != NULL_TAG || data->side[1].face != NULL_TAG;
    const bool side_strings = data->valid_strings > 0;
    if (side_faces && side_strings)
        data->type = BRIDGESRF_TYPE_MIXED_SIDES;
    else if (side_faces)
        data->type = BRIDGESRF_TYPE_SIDE_FACES;
    else if (side_strings)
        data->type = BRIDGESRF_TYPE_SIDE_STRINGS;
    else if (bridge_state().plain_type != 0)
        data->type = bridge_state().plain_type;
    else
        data->type = data->primary[0].continuity == 2 ? BRIDGESRF_TYPE_ROW_ENDS_CURVATURE : BRIDGESRF_TYPE_ROW_ENDS_TANGENT;
    return 0;
}

int BRIDGESRF_ask_edge_dir(FEATURE_RECORD_p_t frec, tag_t face, tag_t edge, const double pick[3], int* edge_direction,
                           double point[3], double display[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, face, edge);
    if (call.programmed()) return call.result<int>();
    // The direction flag is 1 for every edge; the geometry below affects only the point and the
    // display arrow.
    if (edge_direction) *edge_direction = 1;
    double start[3] = {}, end[3] = {};
    // The wall point is the middle of the edge's two end points; without them it is the face's
    // point, then the pick, and at last the origin.
    double middle[3] = {};
    if (hx::topology::edge_ends(edge, start, end))
        for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (start[k] + end[k]);
    else if (const hx::entity::Entity* f = hx::entity::find(face))
        middle[0] = f->point.x, middle[1] = f->point.y, middle[2] = f->point.z;
    else if (pick)
        std::copy(pick, pick + 3, middle);
    // The arrow is +Z unless the face's point lies more than 1e-9 from the wall point, which also
    // avoids dividing by zero. From the origin to a face point (3, 4, 0) the length is 5 and the
    // arrow (0.6, 0.8, 0).
    double into[3] = {0, 0, 1};
    if (const hx::entity::Entity* f = hx::entity::find(face)) {
        const double to[3] = {f->point.x - middle[0], f->point.y - middle[1], f->point.z - middle[2]};
        const double length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
        if (length > 1e-9) into[0] = to[0] / length, into[1] = to[1] / length, into[2] = to[2] / length;
    }
    if (point) std::copy(middle, middle + 3, point);
    if (display) {
        std::copy(middle, middle + 3, display);
        std::copy(into, into + 3, display + 3);
    }
    return 0;
}

int BRIDGESRF_update_convert(FEATURE_RECORD_p_t frec, int release) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, release);
    if (call.programmed()) return call.result<int>();
    return parms_of_frec(frec) == nullptr ? BRIDGESRF_ERR_NO_FEATURE : 0;
}

int BRIDGESRF_pi_method(BRIDGESRF_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return BRIDGESRF_ERR_BAD_INPUT;
    // Checked before anything is created. An edge or an edge reference will do, matching the
    // choice store_wall makes.
    for (const BRIDGESRF_wall_s& wall : data->primary)
        if (!is_face(wall.face) || (wall.edge == NULL_TAG && wall.eref == NULL_TAG)) return BRIDGESRF_ERR_BAD_INPUT;

    const tag_t part = CONTEXT_ask_work_part();
    // The face spec is only a start: the real geometry is the grid surface bound to the face
    // below.
    const tag_t sheet = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}});
    const tag_t face = first_face_of(sheet);
    BSURF_DATA* surface = grid_surface(bridge_state().per_row, bridge_state().rows);
    // The feature is created only once the face has its surface; the grid surface itself is let go
    // either way.
    const bool bound = face != NULL_TAG && surface != nullptr && hx::geom::bind_face_surface(face, surface);
    if (surface) ev4350(surface);
    const tag_t feature = bound ? hx::feature::create_feature(part, {Norvik::BRIDGESRF_feature_parmsClassId, "BRIDGE", {sheet}})
                                : NULL_TAG;
    Parms* p = feature == NULL_TAG ? nullptr : hx::bridge::parms_of(feature);
    if (p == nullptr) return BRIDGESRF_ERR_BAD_INPUT;

    // The new object is being created: its members need no undo log.
    const int faces = std::clamp(data->face_count, 2, Parms::max_faces);
    p->n_fref = p->n_eref = p->n_e_index = p->n_continuity = faces;
    store_wall(p, 0, data->primary[0]);
    store_wall(p, 1, data->primary[1]);
    for (int i = 2; i < faces; ++i) store_wall(p, i, data->side[i - 2]);
    FEATURE_RECORD_p_t frec = hx::feature::record(feature);
    p->cmp1 = data->side_strings[0];
    p->cmp2 = data->side_strings[1];
    // Needs the feature record, so it comes after the feature is made. Absent strings are skipped.
    for (CM_profile* kept : {p->cmp1, p->cmp2})
        if (kept) CMP_fix_up_links(CMP_LINK, frec, kept);
    p->bridge_type = data->type;
    p->face_count = faces;
    p->expressions[0] = expression_of(part, data->values[0]);
    p->expressions[1] = expression_of(part, data->values[1]);
    // bs_scale_bridge refuses magnitudes that are not above zero, so such a value is stored as
    // 1.0, which leaves the poles where they are.
    p->magnitudes[0] = data->magnitudes[0] > 0 ? data->magnitudes[0] : 1.0;
    p->magnitudes[1] = data->magnitudes[1] > 0 ? data->magnitudes[1] : 1.0;
    // The record gets its feature and sheet only on success; an earlier return leaves both fields
    // as the caller had them.
    data->frec = frec;
    data->sheet = sheet;
    ++bridge_state().created;
    return 0;
}

// Moves inner poles along the line from their wall pole. The grids must match because the whole
// pole array is copied by base's counts.
int bs_scale_bridge(const BSURF_DATA* base, int continuity, int wall_code, double first_magnitude,
                    double second_magnitude, BSURF_DATA* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), base, continuity, wall_code, first_magnitude, second_magnitude, result);
    if (call.programmed()) return call.result<int>();
    if (base == nullptr || result == nullptr || first_magnitude <= 0 || second_magnitude <= 0 ||
        wall_code < 1 || wall_code > 4 || base->n_poles_u != result->n_poles_u || base->n_poles_v != result->n_poles_v)
        return BRIDGESRF_ERR_SCALE;
    // Codes 1 and 2 run along each row, 3 and 4 across the rows; length counts the poles from wall
    // to wall, across the lines to treat.
    const bool along_rows = wall_code <= 2;
    const int length = along_rows ? base->n_poles_u : base->n_poles_v;
    const int across = along_rows ? base->n_poles_v : base->n_poles_u;
    if (length < 4) return BRIDGESRF_ERR_SCALE;
    // Copies everything first, so poles that do not move, and all weights, come out equal to base.
    std::copy(base->poles, base->poles + 4 * base->n_poles_u * base->n_poles_v, result->poles);
    auto at = [&](BSURF_DATA* s, int along, int line) { return along_rows ? BSURF_pole(s, along, line) : BSURF_pole(s, line, along); };
    // Positions are read from base and written to result, so one move never feeds into another.
    auto base_at = [&](int along, int line) {
        return along_rows ? BSURF_pole(base, along, line) : BSURF_pole(base, line, along);
    };
    // The wall pole stays; the poles inward of it move along their offset from it.
    const int depth = continuity >= 3 ? 2 : 1;
    for (int line = 0; line < across; ++line)
        for (int d = 1; d <= depth; ++d) {
            // Both ends are handled alike, counting inward: with length 6 and depth 2 the first
            // wall moves poles 1 and 2, the second poles 4 and 3.
            const struct {
                int wall, inner;
                double magnitude;
            } ends[2] = {{0, d, first_magnitude}, {length - 1, length - 1 - d, second_magnitude}};
            for (const auto& e : ends) {
                const double* wall = base_at(e.wall, line);
                const double* inner = base_at(e.inner, line);
                double* out = at(result, e.inner, line);
                // With the wall at x = 0, the inner pole at 1 and magnitude 1.2, the pole goes to
                // 1.2. At the other end, wall 3, inner 2 and magnitude 0.5 give 2.5. The fourth
                // component is left alone.
                for (int k = 0; k < 3; ++k) out[k] = wall[k] + e.magnitude * (inner[k] - wall[k]);
            }
        }
    // The poles were written directly, so anything cached from the old ones must be dropped.
    BSURF_reset_cache(result);
    return 0;
}

tag_t QX_get_close_edge_of_face(tag_t face, const double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    return nearest_edge(face, position);
}

namespace {

// Compares the middle of each edge's end points with the position, not the closest point on the
// edge.
tag_t nearest_edge(tag_t face, const double position[3]) {
    const hx::entity::Entity* f = hx::entity::find(face);
    if (f == nullptr || f->edges.empty()) return NULL_TAG;
    // The first edge is the answer when there is no position or no edge has end points, so a face
    // with edges never yields NULL_TAG.
    tag_t nearest = f->edges.front();
    double best = -1;
    for (tag_t edge : f->edges) {
        double start[3], end[3];
        if (position == nullptr || !hx::topology::edge_ends(edge, start, end)) continue;
        double d = 0;
        // Squared distance is enough for comparing. An edge from (0, 0, 0) to (4, 0, 0) and
        // position (2, 1, 0) give 1; on a tie the earlier edge stays.
        for (int k = 0; k < 3; ++k) d += std::pow(0.5 * (start[k] + end[k]) - position[k], 2);
        if (best < 0 || d < best) best = d, nearest = edge;
    }
    return nearest;
}

}  // namespace

tag_t ASSO_look_for_reference_map(tag_t prototype) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), prototype); }

int CMP_set_string_from_cm_1(const CM_profile* stored, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), stored, profile);
    if (call.programmed()) return call.result<int>();
    // An empty profile is refused, so no empty string is appended.
    if (stored == nullptr || stored->n_curves <= 0) return CMP_ERR_BAD_STRINGS;
    return hx::profile::append_strings(profile, {std::vector<tag_t>(stored->curves, stored->curves + stored->n_curves)},
                                       __func__);
}

namespace hx::bridge {
void set_sheet_poles(int per_row, int rows) {
    // At least 4 poles per row keeps wall codes 1 and 2 within what bs_scale_bridge accepts; 2 or
    // 3 rows are allowed here, but codes 3 and 4 then return BRIDGESRF_ERR_SCALE. A request for 3
    // x 1 becomes 4 x 2.
    bridge_state().per_row = std::clamp(per_row, 4, 256);
    bridge_state().rows = std::clamp(rows, 2, 256);
}
void set_plain_type(int type) { bridge_state().plain_type = type; }
Norvik::BRIDGESRF_feature_parms* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Parms>(feature, Norvik::BRIDGESRF_feature_parmsClassId);
}
int created_count() { return bridge_state().created; }

// Overwrites the parameters of an existing bridge feature, and does not add to created_count.
bool store(tag_t feature, tag_t first_face, tag_t second_face) {
    Parms* p = parms_of(feature);
    if (p == nullptr || !is_face(first_face) || !is_face(second_face)) return false;
    const std::vector<tag_t> bodies = hx::feature::bodies_of(feature);
    const tag_t sheet_face = bodies.empty() ? NULL_TAG : first_face_of(bodies.front());
    BSURF_DATA* surface = grid_surface(bridge_state().per_row, bridge_state().rows);
    // A feature without a sheet face still gets its walls; only the surface is left out.
    if (sheet_face != NULL_TAG && surface != nullptr) hx::geom::bind_face_surface(sheet_face, surface);
    if (surface) ev4350(surface);
    const tag_t faces[2] = {first_face, second_face};
    p->n_fref = p->n_eref = p->n_e_index = p->n_continuity = 2;
    for (int i = 0; i < 2; ++i) {
        const hx::entity::Entity* f = hx::entity::find(faces[i]);
        const double middle[3] = {f->point.x, f->point.y, f->point.z};
        BRIDGESRF_wall_s wall{};
        wall.face = faces[i];
        // The face's own point serves as the pick, since there is no user position here.
        wall.edge = nearest_edge(faces[i], middle);
        wall.edge_direction = 1;
        wall.continuity = 1;
        store_wall(p, i, wall);
    }
    p->cmp1 = p->cmp2 = nullptr;
    p->bridge_type = bridge_state().plain_type != 0 ? bridge_state().plain_type : BRIDGESRF_TYPE_ROW_ENDS_TANGENT;
    p->face_count = 2;
    const tag_t part = hx::feature::part_of(hx::feature::record(feature));
    p->expressions[0] = expression_of(part, srfc1.distance_tolerance);
    p->expressions[1] = expression_of(part, 0.0);
    p->magnitudes[0] = p->magnitudes[1] = 1.0;
    return true;
}
}  // namespace hx::bridge
