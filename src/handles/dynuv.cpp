// The UV drag handle: the tool with which a point on a surface is moved
// along the surface's parameter directions and turned about its normal. It
// shows an origin, arrows and bars along +-u, +-v and +-n, and a rotation
// handle on a circle. The client maps drags onto its surface; the handle
// keeps what the client computes and turns its angle by rotation drags.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "handles/handle_fields.h"
#include "handles/handle_geometry.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

using namespace brevel::handles;
using hx::geom::dot3;

namespace {

// Part numbers run from 0 to 15, and part_rows, part_tag and part_data list the parts in that same
// order. A new part has to enter each table at the same place.
constexpr int kPartCount = 16;
constexpr double kTwoPi = 6.283185307179586;

// Tells where one part keeps its display object's tag and its geometry, and how many reals of that
// geometry are stored.
struct PartRow {
    Norvik::OM::AttributeId* tag_att;
    Norvik::OM::AttributeId* data_att;
    int data_count;
};

const PartRow part_rows[kPartCount] = {
    {&Norvik::DYNUV::origin_handleAttId, &Norvik::DYNUV::origin_handle_dataAttId, 3},
    {&Norvik::DYNUV::u_plus_handleAttId, &Norvik::DYNUV::u_plus_handle_dataAttId, 7},
    {&Norvik::DYNUV::u_minus_handleAttId, &Norvik::DYNUV::u_minus_handle_dataAttId, 7},
    {&Norvik::DYNUV::v_plus_handleAttId, &Norvik::DYNUV::v_plus_handle_dataAttId, 7},
    {&Norvik::DYNUV::v_minus_handleAttId, &Norvik::DYNUV::v_minus_handle_dataAttId, 7},
    {&Norvik::DYNUV::m_nPlusHandleAttId, &Norvik::DYNUV::m_nPlusHandleDataAttId, 7},
    {&Norvik::DYNUV::m_nMinusHandleAttId, &Norvik::DYNUV::m_nMinusHandleDataAttId, 7},
    {&Norvik::DYNUV::u_plus_barAttId, &Norvik::DYNUV::u_plus_bar_dataAttId, 7},
    {&Norvik::DYNUV::u_minus_barAttId, &Norvik::DYNUV::u_minus_bar_dataAttId, 7},
    {&Norvik::DYNUV::v_plus_barAttId, &Norvik::DYNUV::v_plus_bar_dataAttId, 7},
    {&Norvik::DYNUV::v_minus_barAttId, &Norvik::DYNUV::v_minus_bar_dataAttId, 7},
    {&Norvik::DYNUV::m_nPlusBarAttId, &Norvik::DYNUV::m_nPlusBarDataAttId, 7},
    {&Norvik::DYNUV::m_nMinusBarAttId, &Norvik::DYNUV::m_nMinusBarDataAttId, 7},
    {&Norvik::DYNUV::m_rotationHandleAttId, &Norvik::DYNUV::m_rotationHandleDataAttId, 7},
    {&Norvik::DYNUV::m_rotationArcAttId, &Norvik::DYNUV::m_rotationArcDataAttId, 16},
    {&Norvik::DYNUV::m_rotationBarAttId, &Norvik::DYNUV::m_rotationBarDataAttId, 7},
};

// Mask 0 stands for every part. Otherwise part n answers to bit n + 1: part 0 to the value 2, part
// 3 to the value 16. Bit 0 belongs to no part, so a mask of 1 selects nothing.
bool selected(int mask, int part) { return mask == 0 || (mask & (1 << (part + 1))) != 0; }
bool is_arrow(int part) { return part >= DYNUV_U_PLUS_HANDLE && part <= DYNUV_N_MINUS_HANDLE; }
// The rotation bar is tested apart because its number lies outside the run of U, V and N bars.
bool is_bar(int part) { return (part >= DYNUV_U_PLUS_BAR && part <= DYNUV_N_MINUS_BAR) || part == DYNUV_ROTATION_BAR; }

// The callers pass prevent_view_scaling as the scaled flag. Arrows have one shape in both modes,
// while the rotation handle and the bars change theirs, so compute_part must lay out its data to
// match the shape chosen here.
PartShape shape_of(int part, bool scaled) {
    if (part == DYNUV_ORIGIN_HANDLE) return PartShape::point;
    if (is_arrow(part)) return PartShape::scaled_arrow;
    if (part == DYNUV_ROTATION_HANDLE) return scaled ? PartShape::scaled_arrow : PartShape::point;
    if (part == DYNUV_ROTATION_CIRCLE) return PartShape::arc;
    return scaled ? PartShape::scaled_bar : PartShape::bar;
}

// Display-object kind and sub-kind, with and without view scaling.
void kind_of(int part, bool scaled, int* kind, int* subkind) {
    *subkind = 0;
    if (part == DYNUV_ORIGIN_HANDLE) *kind = 2, *subkind = 4;
    else if (is_arrow(part)) *kind = 2, *subkind = scaled ? 7 : 8;
    else if (part == DYNUV_ROTATION_HANDLE) *kind = 2, *subkind = scaled ? 5 : 4;
    else if (part == DYNUV_ROTATION_CIRCLE) *kind = scaled ? 11 : 5;
    else *kind = scaled ? 10 : 4;
}

void format_value(double v, char* text) { std::snprintf(text, 133, "%6.6lf", v); }

}  // namespace

void DYNUV_reset_create_data(DYNUV_create_data_t* d) {
    *d = DYNUV_create_data_t{};
    d->u_direction[0] = 1.0;
    d->v_direction[1] = 1.0;
    d->length = 0.5;
    format_value(0, d->angle_text);
    d->prevent_view_scaling = true;
}

void DYNUV_reset_update_data(DYNUV_update_data_t* d) {
    *d = DYNUV_update_data_t{};
    // update_system returns at once for this type, so a reset record changes nothing until its
    // caller picks another one.
    d->update_type = DYNUV_UPDATE_NONE;
    d->u_direction[0] = 1.0;
    d->v_direction[1] = 1.0;
    format_value(0, d->angle_text);
    d->client_real = 1.0;
}

namespace Norvik {

DYNUV* DYNUVFactory::create(DYNUV_create_data_t* data, void* client_data) {
    return brevel::frame::create_object<DYNUV>(DYNUVClassId, [&](DYNUV* handle) { handle->init_create(data, client_data); });
}

// Returns a reference to the member itself. The number is not checked here, so callers must keep
// it within 0 to 15, as get_object does before it asks.
tag_t& DYNUV::part_tag(int part) {
    // A table of the members, not an array of their addresses built per
    // call: every redraw asks for each part's tag.
    static constexpr tag_t DYNUV::*tags[kPartCount] = {
        &DYNUV::origin_handle, &DYNUV::u_plus_handle, &DYNUV::u_minus_handle, &DYNUV::v_plus_handle,
        &DYNUV::v_minus_handle, &DYNUV::m_nPlusHandle, &DYNUV::m_nMinusHandle, &DYNUV::u_plus_bar,
        &DYNUV::u_minus_bar, &DYNUV::v_plus_bar, &DYNUV::v_minus_bar, &DYNUV::m_nPlusBar, &DYNUV::m_nMinusBar,
        &DYNUV::m_rotationHandle, &DYNUV::m_rotationArc, &DYNUV::m_rotationBar};
    return this->*tags[part];
}

// The reals are those last stored by init_create or recompute, already converted for display.
const double* DYNUV::part_data(int part) const {
    const double* data[kPartCount] = {origin_handle_data, u_plus_handle_data, u_minus_handle_data, v_plus_handle_data,
                                      v_minus_handle_data, m_nPlusHandleData, m_nMinusHandleData, u_plus_bar_data,
                                      u_minus_bar_data, v_plus_bar_data, v_minus_bar_data, m_nPlusBarData,
                                      m_nMinusBarData, m_rotationHandleData, m_rotationArcData, m_rotationBarData};
    return data[part];
}

// The angle is kept as text and evaluated on each call, so a stored expression is worked out
// afresh in the current work part.
double DYNUV::angle_degrees() const {
    // An angle text that is not an expression counts as no turn.
    double v = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), m_angle, &v) != 0) v = 0;
    return v;
}

// Order matters: compute_frame reads the directions, the angle text and the reverse flag, and
// compute_part reads the origin, the length, the scaling flag and the finished frame. All of these
// must be stored before the loop makes the first part.
void DYNUV::init_create(DYNUV_create_data_t* data, void* client) {
    OM_set_reals(this, originAttId, 3, data->origin);
    OM_set_reals(this, uv_originAttId, 2, data->parameters);
    // U fills the first three reals and V the last three. V need not be perpendicular to U;
    // compute_frame works out a perpendicular Y of its own.
    double dirs[6];
    VEC3_unitize(data->u_direction, kTol, dirs, nullptr);
    VEC3_unitize(data->v_direction, kTol, dirs + 3, nullptr);
    OM_set_reals(this, csysAttId, 6, dirs);
    OM_set_real(this, lengthAttId, data->length);
    char angle[133];
    std::snprintf(angle, sizeof angle, "%s", data->angle_text);
    OM_set_string(this, m_angleAttId, angle);
    OM_set_logical(this, m_reverseSenseAttId, false);
    compute_frame();
    OM_set_logical(this, prevent_view_scalingAttId, data->prevent_view_scaling);

    // Each part is made with this object as its parent, and implement_destroy hands it to
    // delete_display_root.
    OM_set_tag(this, rootAttId, DISP_OBJ_create_object(31, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr));
    OM_set_int(this, object_maskAttId, data->object_mask);
    const int color = DISP_OBJ_ask_handle_color();
    for (int k = 0; k < kPartCount; ++k) {
        // A part left out gets no display object; the later loops pass over parts whose tag is
        // NULL_TAG.
        if (!selected(data->object_mask, k)) continue;
        const PartShape shape = shape_of(k, prevent_view_scaling);
        double d[16];
        compute_part(k, d);
        // Converted before storing, so the kept data and the drawn geometry agree. Code that needs
        // work coordinates has to convert back, as get_translated_origin does with the arrow's
        // direction.
        data_to_displayed(shape, d);
        OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, d);
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA;
        attr.color = color;
        attr.parent = root;
        attr.geometry = drawn_geometry(shape, d);
        attr.appl_data = client;
        int kind = 0, subkind = 0;
        kind_of(k, prevent_view_scaling, &kind, &subkind);
        const tag_t tag = DISP_OBJ_create_object(31, CONTEXT_ask_root_part(), kind, subkind, &attr);
        OM_set_tag(this, *part_rows[k].tag_att, tag);
        if (k == DYNUV_ROTATION_CIRCLE || is_bar(k)) DSS_ATTR_set_show_through(tag, 1, 1);
    }

    const double zero[3] = {0, 0, 0};
    OM_set_reals(this, m_beginDragPointAttId, 3, zero);
    // The stored drag point means nothing while this flag is false.
    OM_set_logical(this, m_beginDragPointSetAttId, false);
    OM_set_logical(this, enable_gwifsAttId, data->enable_gwifs);
    create_gwifs();
    OM_set_int(this, m_dragPositionModifierAttId, 0);
    // The client's data leads every callback back to the client (and may be
    // the client's to free through the handle): a handle that cannot keep it
    // is not made.
    if (const int status = OM_set_pointer(this, client_dataAttId, client); status != 0)
        ERROR_raise("dynuv", __LINE__, status, "the handle did not keep its client data");
}

// The frame: X = U, Z = U x V (negated for the reverse sense), Y = Z x X;
// then turned about Z by the angle.
void DYNUV::compute_frame() {
    // For U = (1,0,0) and V = (0,1,0) at angle 0, Z is (0,0,1) and Y is V. The reverse sense gives
    // Z = (0,0,-1) and Y = (0,-1,0), so the frame stays right-handed. Since csys is only read and
    // the turn starts from U each time, repeated calls do not add up the angle.
    double m[9];
    copy3(csys, m);
    hx::geom::cross3(csys, csys + 3, m + 6);
    if (m_reverseSense)
        for (int i = 6; i < 9; ++i) m[i] = -m[i];
    VEC3_unitize(m + 6, kTol, m + 6, nullptr);
    hx::geom::cross3(m + 6, m, m + 3);
    VEC3_unitize(m + 3, kTol, m + 3, nullptr);
    // The axis is a copy because rotate_csys works on m, whose third row would otherwise be axis
    // and output at once.
    double axis[3];
    copy3(m + 6, axis);
    rotate_csys(m, axis, angle_degrees());
    OM_set_reals(this, m_csysWithAngleAttId, 9, m);
}

// The buffer needs 16 reals for the circle and at least 7 for any other part, the origin included,
// since out[6] is cleared before the part is looked at.
void DYNUV::compute_part(int k, double* out) const {
    const double* P = origin;
    const double L = length;
    const double* Xr = m_csysWithAngle;
    const double* Z = m_csysWithAngle + 6;
    const bool scaled = prevent_view_scaling;
    out[6] = 0;
    if (k == DYNUV_ORIGIN_HANDLE) {
        copy3(P, out);
        return;
    }
    if (k == DYNUV_ROTATION_CIRCLE) {
        // A full circle of radius 0.75 * L: the default length 0.5 gives 0.375. The rotation
        // handle uses the same reach along the turned X.
        arc_data(P, Xr, m_csysWithAngle + 3, Z, 0.75 * L, 0.0, kTwoPi, out);
        return;
    }
    if (k == DYNUV_ROTATION_HANDLE) {
        if (scaled) copy3(P, out), out[6] = 0.75 * L;
        else axpy3(P, 0.75 * L, Xr, out);
        copy3(Xr, out + 3);
        return;
    }
    // +U, -U, +V, -V, +Z, -Z for arrows 1-6 and bars 7-12; X' for the rotation bar.
    double D[3];
    // The axis number pairs the directions: 0 and 1 are U, 2 and 3 are V, 4 and 5 are Z, and an
    // even number is the plus side. Part 4, the -V arrow, gives axis 3, so the base is csys + 3
    // and the sign -1. Part 12 gives axis 5, hence -Z.
    const int axis = k == DYNUV_ROTATION_BAR ? -1 : (is_arrow(k) ? k - 1 : k - DYNUV_U_PLUS_BAR);
    if (axis < 0) copy3(Xr, D);
    else {
        // U and V come from csys, not from the turned frame, so the U and V parts stay put when
        // the angle changes.
        const double* base = axis < 2 ? csys : axis < 4 ? csys + 3 : Z;
        const double sign = axis % 2 == 0 ? 1.0 : -1.0;
        for (int i = 0; i < 3; ++i) D[i] = sign * base[i];
    }
    // A scaled arrow starts at the origin and carries L as its size. An unscaled one is placed at
    // its tip: L = 0.5 along (1,0,0) from the zero point gives (0.5,0,0).
    if (is_arrow(k)) {
        if (scaled) copy3(P, out), out[6] = L;
        else axpy3(P, L, D, out);
        copy3(D, out + 3);
    } else if (scaled) {
        // A position update stores U and V as given, so D may not have unit length. Splitting it
        // into direction and size keeps the bar as long as L * D: D = (0,2,0) and L = 0.5 give a
        // size of 1.
        double unit[3], size = 0;
        VEC3_unitize(D, kTol, unit, &size);
        copy3(P, out);
        copy3(unit, out + 3);
        out[6] = L * size;
    } else {
        // An unscaled bar is two end points in six reals, and out[6] stays 0.
        copy3(P, out);
        axpy3(P, L, D, out + 3);
    }
}

// Parts keep their display objects and tags; only the stored data and the drawn geometry are
// replaced. The frame is taken as it stands, so compute_frame has to run first when the directions
// or the angle have changed.
void DYNUV::recompute() {
    for (int k = 0; k < kPartCount; ++k) {
        if (part_tag(k) == NULL_TAG) continue;
        const PartShape shape = shape_of(k, prevent_view_scaling);
        double d[16];
        compute_part(k, d);
        data_to_displayed(shape, d);
        OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, d);
        const DISP_OBJ_geometry_s g = drawn_geometry(shape, d);
        DISP_OBJ_update_object_geometry(part_tag(k), &g);
    }
}

// Every part of the handle goes, whichever deletion fails; the first error
// is kept for the handle's delete to report (keep_destroy_error).
void DYNUV::implement_destroy() {
    std::vector<DYNUV_gwifs*> sets;
    for (DYNUV_gwifs** set : {&parameter_gwif, &m_rotationGwif}) {
        if (*set != nullptr) sets.push_back(*set);
        *set = nullptr;
    }
    current_gwif = nullptr;
    forget_callbacks(this);
    client_data = nullptr;
    try {
        brevel::end_all([this] { brevel::handles::delete_display_root(root); },
                        [&sets] { brevel::end_each(sets, [](DYNUV_gwifs* s) { OM_delete_object(s); }); });
    } catch (...) {
        brevel::handles::keep_destroy_error();
    }
}

// ---- queries and settings ----------------------------------------------------

void DYNUV::get_obj_geometry_data(DYNUV_disp_obj_type_t part, double* out) {
    if (part < 0 || part > DYNUV_ROTATION_HANDLE) return;
    read_back(part_tag(part), shape_of(part, prevent_view_scaling), out);
}

// These are the unturned U and V; Get3x3Csys gives the full frame with the angle applied.
void DYNUV::get_csys(double out[6]) { for (int i = 0; i < 6; ++i) out[i] = csys[i]; }
void DYNUV::get_origin(double out[3]) { copy3(origin, out); }
void DYNUV::get_uv_origin(double out[2]) { out[0] = uv_origin[0], out[1] = uv_origin[1]; }
void DYNUV::GetAngle(char text[133]) { std::snprintf(text, 133, "%s", m_angle); }
void DYNUV::Get3x3Csys(double out[9]) { for (int i = 0; i < 9; ++i) out[i] = m_csysWithAngle[i]; }

// The NULL_TAG test is needed because a part without a display object holds NULL_TAG too and would
// match. The 31 is the same owner number that init_create gives its objects.
DYNUV_disp_obj_type_t DYNUV::get_object_type(tag_t tag) {
    if (tag == NULL_TAG || !DISP_OBJ_is_display_object(tag) || DISP_OBJ_ask_owner(tag) != 31) return DYNUV_NONE;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) == tag) return static_cast<DYNUV_disp_obj_type_t>(k);
    return DYNUV_NONE;
}

tag_t DYNUV::get_object(DYNUV_disp_obj_type_t part) { return part >= 0 && part < kPartCount ? part_tag(part) : NULL_TAG; }
int DYNUV::get_object_mask() { return object_mask; }
int DYNUV::GetDragPositionModifier() { return m_dragPositionModifier; }
void* DYNUV::get_client_data() { return client_data; }

// The parts carry the pointer as well, so they are changed along with the handle. The member is
// written directly, which is why the log call comes before the assignment.
void DYNUV::set_client_data(void* client) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_APPL_DATA;
    attr.appl_data = client;
    apply_attributes(0, attr);
    Norvik::OM::log(this);
    client_data = client;
}

void DYNUV::apply_attributes(int mask, const DISP_OBJ_object_attr_s& attributes) {
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), &attributes);
}

// Hiding with mask 0 also takes away the input fields. Showing the parts again does not bring the
// fields back, and a mask that names parts leaves them alone.
void DYNUV::blank(int mask, bool hide) {
    if (mask == 0 && hide) blank_gwifs();
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = hide;
    apply_attributes(mask, attr);
}

void DYNUV::change_color(int mask, int color) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_COLOR;
    attr.color = color;
    apply_attributes(mask, attr);
}

void DYNUV::change_attributes(int mask, DISP_OBJ_object_attr_s* attributes) {
    if (attributes) apply_attributes(mask, *attributes);
}

bool DYNUV::part_shown(int part) {
    const tag_t t = part_tag(part);
    DISP_OBJ_object_attr_s attr{};
    return t != NULL_TAG && DISP_OBJ_ask_object_attr(t, &attr) == 0 && !attr.blank;
}

// Only the flag changes here. The normal turns over at the next compute_frame, which a position
// update runs after this call.
void DYNUV::SetReverseSense(bool reverse) {
    Norvik::OM::log(this);
    m_reverseSense = reverse;
}

// DYNUV_NONE clears the flag and leaves the old point in place. For a real part the first three
// reals of its geometry become the start point.
void DYNUV::RegisterBeginDragPosition(DYNUV_disp_obj_type_t part) {
    if (part == DYNUV_NONE) {
        OM_set_logical(this, m_beginDragPointSetAttId, false);
        return;
    }
    double p[6] = {0, 0, 0, 0, 0, 0};
    get_obj_geometry_data(part, p);
    OM_set_reals(this, m_beginDragPointAttId, 3, p);
    OM_set_logical(this, m_beginDragPointSetAttId, true);
}

// Where a drag along an arrow moves the origin: the drag's offset from the
// arrow's on-screen tip, along the arrow.
void DYNUV::get_translated_origin(tag_t tag, DYNUV_update_data_t* data, double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = 0;
    const DYNUV_disp_obj_type_t part = get_object_type(tag);
    if (!prevent_view_scaling || !is_arrow(part) || data == nullptr) return;
    const double* d = part_data(part);
    double D[3];
    copy3(d + 3, D);
    to_work_direction(D);
    // The arrow's size is in screen units: length x U at the view's scale.
    const double scale = DSS_VIEW_ask_scale_with_zoom(data->view);
    // With a size of 0.5, a unit length of 100 and a view scale of 2, the tip lies 25 from the
    // origin. A scale at or below the tolerance is not divided by; the bare size is used.
    const double reach = scale > kTol ? d[6] * unit_length() / scale : d[6];
    double tip[3], v[3];
    axpy3(origin, reach, D, tip);
    hx::geom::sub3(data->point, tip, v);
    // Only the part of the offset along D counts. With the origin at zero, D = (1,0,0), the tip at
    // 25 and the point at (30,4,0), the offset is (5,4,0) and the result (5,0,0).
    axpy3(origin, dot3(D, v), D, out);
}

void DYNUV::print() {
    std::printf("----- DYNUV: &%p System Info -----\n", static_cast<void*>(this));
    std::printf("*** Geomery info:\n");
    std::printf("origin: %6.3lf %6.3lf %6.3lf\n", origin[0], origin[1], origin[2]);
    std::printf("csys X: %6.3lf %6.3lf %6.3lf\n", csys[0], csys[1], csys[2]);
    std::printf("csys Y: %6.3lf %6.3lf %6.3lf\n", csys[3], csys[4], csys[5]);
    std::printf("*** Object info:\n");
    // The labels follow the part numbers 0 to 12; the three rotation parts are not printed.
    static const char* const labels[13] = {" Oh  : %d", " Up  : %d", " Um  : %d", " Vp  : %d", " Vm  : %d",
                                           " Np  : %d", " Nm  : %d", " Upb : %d", " Umb : %d", " Vpb : %d",
                                           " Vmb : %d", " Npb : %d", " Nmb : %d"};
    std::printf("Rt: %d", static_cast<int>(root));
    for (int k = 0; k < 13; ++k) std::printf(labels[k], static_cast<int>(part_tag(k)));
    std::printf("----- DYNUV: End System Info -----\n");
    std::printf("\n");
}

// ---- updates -------------------------------------------------------------------

double DYNUV::rotation_drag_angle(const DYNUV_update_data_t* data) const {
    const double* Z = m_csysWithAngle + 6;
    double to[3], a = 0;
    hx::geom::sub3(data->point, origin, to);
    VEC3_angle_between(csys, to, Z, &a);
    const double g = angle_degrees();
    // The new angle is the one nearest the current angle, so that drags
    // continue past +-180.
    double r = wrap_turn(g + wrap_step(a * kRadToDeg - g));
    if (data->round && m_dragPositionModifier != 4) r = std::trunc(r + 0.5);
    return r;
}

// Each case changes only the stored inputs; the shared steps after the switch rebuild everything
// that is derived from them. A case that returns skips that rebuild.
void DYNUV::update_system(DYNUV_update_data_t* data) {
    if (data == nullptr || data->update_type == DYNUV_UPDATE_NONE) return;
    // Stored before the switch because rotation_drag_angle reads the member, where a value of 4
    // leaves the angle unrounded.
    OM_set_int(this, m_dragPositionModifierAttId, data->drag_position_modifier);
    char text[133];
    switch (data->update_type) {
    case DYNUV_UPDATE_POSITION: {
        OM_set_reals(this, originAttId, 3, data->point);
        OM_set_reals(this, uv_originAttId, 2, data->parameters);
        SetReverseSense(data->reverse_sense);
        double dirs[6];
        // The directions are kept at the length given, unlike at creation; compute_part allows for
        // this when it sizes the bars.
        copy3(data->u_direction, dirs);
        copy3(data->v_direction, dirs + 3);
        OM_set_reals(this, csysAttId, 6, dirs);
        break;
    }
    case DYNUV_DRAG_ROTATION:
        // A rotation drag replaces any stored expression with a plain number, so 185 is kept as
        // "185.000000".
        format_value(rotation_drag_angle(data), text);
        OM_set_string(this, m_angleAttId, text);
        break;
    case DYNUV_ANGLE_TEXT: {
        // A text that is not an expression would turn the handle to an
        // unknown angle: it is refused and the handle stays as it is.
        double v = 0;
        std::snprintf(text, sizeof text, "%s", data->angle_text);
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v) != 0) return;
        // The text itself is kept, not the value just found, so an expression survives for
        // angle_degrees to evaluate again.
        OM_set_string(this, m_angleAttId, text);
        break;
    }
    default: return;
    }
    // The order is fixed: the frame follows from the directions and the angle, and the parts are
    // computed from the frame.
    compute_frame();
    recompute();
    update_gwifs();
}

}  // namespace Norvik
