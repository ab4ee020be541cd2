// The coordinate-system drag handle: an origin, three axes with lengths, a
// free rotate handle, three plane rotate handles on quarter arcs and a
// coordinate-system symbol, moved, turned and sized by drags and typed values.
// Persistent members are written through the object manager so that undo
// restores the handle.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/dyncs_state.h"
#include "handles/handle_classes.h"
#include "handles/handle_geometry.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/view_query.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

using namespace brevel::handles;
using hx::geom::dot3;

namespace brevel::handles {

// One state shared by all handles, built on the first call. It maps each handle to its symbol
// record and its callbacks, which is why implement_destroy has to erase the handle's entries.
DyncsModuleState& dyncs_state() {
    static DyncsModuleState s;
    return s;
}

// Looks for three consecutive free ids, stepping in threes from 138000. If just 138001 is taken,
// the first block is refused as a whole and the answer is 138003. Nothing is reserved here: until
// the ids are entered in field_ids, another call gives the same block.
int next_field_id_block() {
    const auto& used = dyncs_state().field_ids;
    int n = 0;
    while (used.count(138000 + n) || used.count(138001 + n) || used.count(138002 + n)) n += 3;
    return 138000 + n;
}

}  // namespace brevel::handles

namespace {

// The part number runs from 0 to 16 and indexes both part_rows and the member table in part_tag,
// so a new part needs this count and both tables changed together.
constexpr int kPartCount = 17;

// Where a part keeps its display tag and its geometry numbers, as attributes, so that create_part
// and recompute can write them through the object manager by part number.
struct PartRow {
    Norvik::OM::AttributeId* tag_att;
    Norvik::OM::AttributeId* data_att;
    // How many reals are written to the data attribute: 12 for an origin with nine axis values, 3
    // for a point, 7 for the room that a point, a direction and a length take, and 16 for an arc.
    int data_count;
};

// The rows stand in the order of the part numbers. The symbol's row has no data attribute, because
// its numbers live in the csys_geom attributes; code that walks the rows must branch off for
// DYNCS_CSYS_OBJECT before it uses data_att.
const PartRow part_rows[kPartCount] = {
    {&Norvik::DYNCS::origin_handleAttId, &Norvik::DYNCS::origin_handle_dataAttId, 12},
    {&Norvik::DYNCS::origin_sp_handleAttId, &Norvik::DYNCS::origin_sp_handle_dataAttId, 3},
    {&Norvik::DYNCS::x_translate_handleAttId, &Norvik::DYNCS::x_translate_handle_dataAttId, 7},
    {&Norvik::DYNCS::y_translate_handleAttId, &Norvik::DYNCS::y_translate_handle_dataAttId, 7},
    {&Norvik::DYNCS::z_translate_handleAttId, &Norvik::DYNCS::z_translate_handle_dataAttId, 7},
    {&Norvik::DYNCS::rotate_handleAttId, &Norvik::DYNCS::rotate_handle_dataAttId, 7},
    {&Norvik::DYNCS::rotate_barAttId, &Norvik::DYNCS::rotate_bar_dataAttId, 7},
    {&Norvik::DYNCS::rotate_xy_handleAttId, &Norvik::DYNCS::rotate_xy_handle_dataAttId, 7},
    {&Norvik::DYNCS::rotate_yz_handleAttId, &Norvik::DYNCS::rotate_yz_handle_dataAttId, 7},
    {&Norvik::DYNCS::rotate_zx_handleAttId, &Norvik::DYNCS::rotate_zx_handle_dataAttId, 7},
    {&Norvik::DYNCS::x_length_barAttId, &Norvik::DYNCS::x_length_bar_dataAttId, 7},
    {&Norvik::DYNCS::y_length_barAttId, &Norvik::DYNCS::y_length_bar_dataAttId, 7},
    {&Norvik::DYNCS::z_length_barAttId, &Norvik::DYNCS::z_length_bar_dataAttId, 7},
    {&Norvik::DYNCS::angle_xy_arcAttId, &Norvik::DYNCS::angle_xy_arc_dataAttId, 16},
    {&Norvik::DYNCS::angle_yz_arcAttId, &Norvik::DYNCS::angle_yz_arc_dataAttId, 16},
    {&Norvik::DYNCS::angle_zx_arcAttId, &Norvik::DYNCS::angle_zx_arc_dataAttId, 16},
    {&Norvik::DYNCS::csys_objectAttId, nullptr, 0},
};

// A mask of 0 means all parts. Otherwise part n answers to bit n + 1: part 2, the X translate
// handle, is chosen by 1 << 3 = 8. Bit 0 belongs to no part, so a mask of 1 chooses nothing.
bool selected(int mask, int part) { return mask == 0 || (mask & (1 << (part + 1))) != 0; }

// The longest label or extra text a handle keeps.
constexpr std::size_t kMaxText = 133;

// Indexed like the `given` array of init_create: the extra characters first, then the labels of
// the three axes.
const char* const long_text_messages[4] = {
    "DYNVEC extra_characters length exceeds maximum of 133 characters",
    "DYNVEC 1st axis label length exceeds maximum of 133 characters",
    "DYNVEC 2nd axis label length exceeds maximum of 133 characters",
    "DYNVEC 3rd axis label length exceeds maximum of 133 characters",
};

// Plane of a plane rotate handle or arc: first axis, second axis, normal.
constexpr int plane_axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

}  // namespace

// Fills a complete default record that a caller then changes. Lengths are multiples of the unit
// length, so the default handle has the same proportions whatever that unit is.
void DYNCS_reset_create_data(DYNCS_create_data_t* d) {
    const double u = unit_length();
    *d = DYNCS_create_data_t{};
    // An empty mask asks for all parts, see selected().
    d->object_mask = 0;
    d->x_direction[0] = d->y_direction[1] = d->z_direction[2] = 1.0;
    d->x_length = d->y_length = d->z_length = u;
    // The arcs cross the axes at three quarters of their default length. With a span of 90
    // degrees, the handle angle of 45 puts each plane rotate handle at the middle of its arc.
    d->angle_arc_radius = 0.75 * u;
    d->angle_arc_span = 90.0;
    d->rotate_handle_angle = 45.0;
    for (bool& b : d->allow_min_len_change) b = true;
    d->view_scalable_rotate_obj = true;
    d->automate_gwif_val_change = true;
}

// The type NONE makes update_system return at once, so a caller has to set a type before the
// record has any effect. The ones at 0, 4 and 8 make the axes the identity.
void DYNCS_reset_update_data(DYNCS_update_data_t* d) {
    *d = DYNCS_update_data_t{};
    d->update_type = DYNCS_UPDATE_NONE;
    d->csys[0] = d->csys[4] = d->csys[8] = 1.0;
    d->view = DSS_VIEW_ask_work_view();
    d->scale = 1.0;
}

namespace Norvik {

DYNCS* DYNCSFactory::create(DYNCS_create_data_t* data, void* client_data) {
    return brevel::frame::create_object<DYNCS>(DYNCSClassId, [&](DYNCS* handle) { handle->init_create(data, client_data); });
}

// Answers a reference to the member itself. The part number is not checked here, so callers must
// keep it within the table, as get_object and get_obj_geometry_data do before they call.
tag_t& DYNCS::part_tag(int part) {
    // A table of the members, not an array of their addresses built per call:
    // every redraw walks all parts.
    static constexpr tag_t DYNCS::*tags[kPartCount] = {
        &DYNCS::origin_handle, &DYNCS::origin_sp_handle, &DYNCS::x_translate_handle, &DYNCS::y_translate_handle,
        &DYNCS::z_translate_handle, &DYNCS::rotate_handle, &DYNCS::rotate_bar, &DYNCS::rotate_xy_handle,
        &DYNCS::rotate_yz_handle, &DYNCS::rotate_zx_handle, &DYNCS::x_length_bar, &DYNCS::y_length_bar,
        &DYNCS::z_length_bar, &DYNCS::angle_xy_arc, &DYNCS::angle_yz_arc, &DYNCS::angle_zx_arc, &DYNCS::csys_object};
    return this->*tags[part];
}

// The view-scaling factors are the handle's own: 1/U when it draws its parts
// view-scaled, else 1.
double DYNCS::axis_factor() const { return prevent_view_scaling ? 1.0 / unit_length() : 1.0; }
// Multiplied by the arc radius this gives the reach of the rotate handle: the default radius of
// 0.75 U becomes 0.75 when the part is view-scaled, and stays 0.75 U when it is not.
double DYNCS::rotate_factor() const { return view_scalable_rotate_obj ? 1.0 / unit_length() : 1.0; }

// The order matters: values, axes and flags are stored first because create_part computes each
// part from these members, and the root is made before the parts because they name it as their
// parent.
void DYNCS::init_create(DYNCS_create_data_t* data, void* client) {
    // A text longer than 133 characters is reported; a text is stored cut to
    // what its attribute holds, and the handle is still made.
    const char* given[4] = {data->extra_characters, data->axis_labels[0], data->axis_labels[1], data->axis_labels[2]};
    // Holds the shortened copies until the strings are stored further down; `texts` points into
    // them, and the caller's own texts stay unchanged.
    std::string kept[4];
    const char* texts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (given[i] == nullptr) continue;
        kept[i] = given[i];
        if (kept[i].size() > kMaxText) ERROR_internal("dyncs_definitions", __LINE__, "%s", long_text_messages[i]);
        // What the text attribute holds beside its terminating zero.
        constexpr std::size_t room = sizeof x_axis_label - 1;
        if (kept[i].size() > room) kept[i].resize(room);
        texts[i] = kept[i].c_str();
    }

    OM_set_reals(this, originAttId, 3, data->origin);
    OM_set_real(this, x_lengthAttId, data->x_length);
    OM_set_real(this, y_lengthAttId, data->y_length);
    OM_set_real(this, z_lengthAttId, data->z_length);
    double axes[9];
    const double* dirs[3] = {data->x_direction, data->y_direction, data->z_direction};
    // Each direction is brought to unit length by itself, and the three are not made perpendicular
    // to one another, so the caller has to give directions that already form a proper frame.
    for (int i = 0; i < 3; ++i) VEC3_unitize(dirs[i], kTol, axes + 3 * i, nullptr);
    OM_set_reals(this, csysAttId, 9, axes);
    OM_set_real(this, angle_arc_radiusAttId, data->angle_arc_radius);
    OM_set_real(this, angle_arc_spanAttId, data->angle_arc_span);
    OM_set_real(this, rotate_handle_angleAttId, data->rotate_handle_angle);
    // A view-scaled handle has its origin unlocked whatever the caller asked for. Its translate
    // drags yield a displacement from screen_distance, which translate_routine applies to the
    // origin and not to an axis length.
    OM_set_logical(this, unlock_originAttId, data->unlock_origin || data->prevent_view_scaling);
    OM_set_logical(this, use_wcs_like_colorsAttId, data->use_wcs_like_colors);
    // The setter takes an array of `logical`, so the flags are converted one by one and not passed
    // as they are.
    logical allow[3] = {data->allow_min_len_change[0], data->allow_min_len_change[1], data->allow_min_len_change[2]};
    OM_set_logicals(this, allow_min_len_changeAttId, 3, allow);
    const Norvik::OM::AttributeId* text_atts[4] = {&extra_charactersAttId, &x_axis_labelAttId, &y_axis_labelAttId,
                                                    &z_axis_labelAttId};
    for (int i = 0; i < 4; ++i)
        if (texts[i]) OM_set_string(this, *text_atts[i], texts[i]);
    OM_set_logical(this, prevent_view_scalingAttId, data->prevent_view_scaling);
    OM_set_logical(this, view_scalable_rotate_objAttId, data->view_scalable_rotate_obj);
    // The client's data leads every callback back to the client (and may be
    // the client's to free through the handle): a handle that cannot keep it
    // is not made.
    if (const int status = OM_set_pointer(this, client_dataAttId, client); status != 0)
        ERROR_raise("dyncs", __LINE__, status, "the handle did not keep its client data");

    DISP_OBJ_object_attr_s root_attr{};
    // While a sketch is active on a drawing, the root is tied to the work view. In other cases it
    // is created without attributes and so without this restriction.
    const bool restrict_view = SKET_ask_active_sketch() != NULL_TAG && DSS_LYT_is_drawing();
    if (restrict_view) {
        root_attr.mask = DISP_OBJ_ATTR_VIEW;
        root_attr.view = DSS_VIEW_ask_work_view();
    }
    // The root is the parent of the part objects, and implement_destroy removes the display
    // through it.
    OM_set_tag(this, rootAttId, DISP_OBJ_create_object(30, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0,
                                                        restrict_view ? &root_attr : nullptr));
    OM_set_int(this, object_maskAttId, data->object_mask);
    DISP_OBJ_object_attr_s base{};
    // Every part is created with the full creation mask; only handles carry
    // a size (from the decorator), the others a size of 0.
    base.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_PARENT |
                DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_SIZE;
    // Pins the combined value, so that a change to one of the mask constants stops the build here.
    static_assert((DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_PARENT |
                   DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_SIZE) == 0xC2630);
    base.color = DISP_OBJ_ask_handle_color();
    base.flag = 1;
    base.parent = root;
    base.appl_data = client;
    // A part that the mask leaves out gets no display object. The later loops over the parts skip
    // null tags for this reason.
    for (int k = 0; k < kPartCount; ++k)
        if (selected(data->object_mask, k)) create_part(k, base);

    const double zero[3] = {0, 0, 0};
    OM_set_reals(this, m_beginDragPointAttId, 3, zero);
    // With the flag off, drags are measured from the current origin until
    // RegisterBeginDragPosition stores a point.
    OM_set_logical(this, m_beginDragPointSetAttId, false);
    OM_set_logical(this, enable_gwifsAttId, data->enable_gwifs);
    OM_set_logical(this, automate_gwif_val_changeAttId, data->automate_gwif_val_change);
    create_gwifs();
    OM_set_int(this, m_dragPositionModifierAttId, 0);
}

// Computes the numbers of part k from origin, axes, lengths and radius, before any conversion to
// the displayed part. Their layout must match what shape_of answers for the same part and flags,
// since the conversion and the drawing read them by that shape. `out` needs room for 16 reals, and
// nothing is written for the symbol.
void DYNCS::compute_part(int k, double* out) {
    const double u = unit_length();
    const double R = angle_arc_radius;
    const double* X = csys;
    const double lengths[3] = {x_length, y_length, z_length};
    if (k == DYNCS_ORIGIN_HANDLE) {
        copy3(origin, out);
        for (int i = 0; i < 9; ++i) out[3 + i] = csys[i];
    } else if (k == DYNCS_ORIGIN_SP_HANDLE) {
        copy3(origin, out);
    } else if (k >= DYNCS_X_TRANSLATE_HANDLE && k <= DYNCS_Z_TRANSLATE_HANDLE) {
        const int a = k - DYNCS_X_TRANSLATE_HANDLE;
        const double* A = csys + 3 * a;
        double L = lengths[a];
        // A negative length means the axis is drawn to the other side of the origin, so the arrow
        // direction is turned round with it. Lengths within the tolerance of zero count as
        // positive.
        const double sign = L < -kTol ? -1.0 : 1.0;
        // View-scaled parts are given as origin, unit direction and a positive length, which
        // leaves the size to the display. Other parts get their real position in the model.
        if (prevent_view_scaling) {
            copy3(origin, out);
            for (int i = 0; i < 3; ++i) out[3 + i] = sign * A[i];
            out[6] = std::fabs(L);
        } else {
            // An arrow of practically no length would sit on the origin handle, so it is drawn a
            // tenth of a unit away. The stored length is not changed: L = 0 still reads 0 while
            // the arrow stands at 0.1 U.
            if (std::fabs(L) <= 1e-8) L = (L < 0 ? -0.1 : 0.1) * u;
            axpy3(origin, L, A, out);
            for (int i = 0; i < 3; ++i) out[3 + i] = sign * A[i];
        }
    } else if (k == DYNCS_ROTATE_HANDLE || k == DYNCS_ROTATE_BAR) {
        // The rotate handle and its bar lie on the negative X axis at this reach. View-scaled they
        // share one layout of origin, direction and reach; otherwise the handle is a single point
        // and the bar a pair of end points.
        const double reach = rotate_factor() * R;
        if (view_scalable_rotate_obj) {
            copy3(origin, out);
            for (int i = 0; i < 3; ++i) out[3 + i] = -X[i];
            out[6] = reach;
        } else if (k == DYNCS_ROTATE_HANDLE) {
            axpy3(origin, -reach, X, out);
        } else {
            copy3(origin, out);
            axpy3(origin, -reach, X, out + 3);
        }
    } else if (k >= DYNCS_ROTATE_XY_HANDLE && k <= DYNCS_ROTATE_ZX_HANDLE) {
        const int* ax = plane_axes[k - DYNCS_ROTATE_XY_HANDLE];
        double dir[3], point[3];
        // Starts at the first axis of the plane and turns about the normal by the handle angle;
        // the point is then set out at the arc radius.
        rotate_vector(csys + 3 * ax[0], csys + 3 * ax[2], rotate_handle_angle, dir);
        axpy3(origin, R, dir, point);
        // Moves the handle into the quadrant where the axes are drawn, with one mirroring for each
        // axis of negative length. At 45 degrees in the XY plane, a negative X length takes the
        // handle to 135 degrees, and two negative lengths take it to 225.
        for (int m = 0; m < 2; ++m) {
            if (lengths[ax[m]] >= -kTol) continue;
            double mirror[16];
            MTX4_mirror(origin, csys + 3 * ax[m], mirror);
            MTX4_transform_point(mirror, point, point);
        }
        // The mirrored point is split into a unit direction and a distance from the origin, the
        // layout of a view-scaled point.
        if (prevent_view_scaling) {
            double v[3], len = 0;
            hx::geom::sub3(point, origin, v);
            VEC3_unitize(v, kTol, v, &len);
            copy3(origin, out);
            copy3(v, out + 3);
            out[6] = len;
        } else {
            copy3(point, out);
        }
    } else if (k >= DYNCS_X_LENGTH_BAR && k <= DYNCS_Z_LENGTH_BAR) {
        const int a = k - DYNCS_X_LENGTH_BAR;
        const double* A = csys + 3 * a;
        double L = lengths[a];
        // With a locked origin, a bar no longer than the arc radius is drawn one unit long unless
        // its axis allows short lengths. With R = 0.75 U and a length of 0.5 U the bar is drawn at
        // U, and on the negative side at -U. This affects the drawing alone; the axis length keeps
        // its value.
        if (!unlock_origin && std::fabs(L) <= R + kTol && !allow_min_len_change[a])
            L = (L >= -kTol ? 1.0 : -1.0) * axis_factor() * u;
        if (prevent_view_scaling) {
            copy3(origin, out);
            for (int i = 0; i < 3; ++i) out[3 + i] = (L < 0 ? -A[i] : A[i]);
            out[6] = std::fabs(L);
        } else {
            copy3(origin, out);
            axpy3(origin, L, A, out + 3);
        }
    } else if (k >= DYNCS_ANGLE_XY_ARC && k <= DYNCS_ANGLE_ZX_ARC) {
        const int* ax = plane_axes[k - DYNCS_ANGLE_XY_ARC];
        // The signs of the two lengths choose the quadrant in which the arc starts: 0 degrees for
        // both positive, 90 when the first alone is negative, 180 for both and 270 when the second
        // alone is. This is the quadrant to which the mirroring above brings the plane rotate
        // handle.
        const bool first_neg = lengths[ax[0]] < -kTol, second_neg = lengths[ax[1]] < -kTol;
        const double pi = 3.14159265358979323846;
        const double start = !first_neg && !second_neg ? 0.0 : first_neg && !second_neg ? pi / 2
                           : first_neg && second_neg   ? pi : 3 * pi / 2;
        arc_data(origin, csys + 3 * ax[0], csys + 3 * ax[1], csys + 3 * ax[2], R, start,
                 start + angle_arc_span * kDegToRad, out);
    }
}

namespace {
// Names the layout that compute_part used. Both must branch on the same flags:
// prevent_view_scaling for arrows, bars and plane handles, view_scalable_rotate_obj for the rotate
// handle and its bar. The symbol would fall to the default as an arc, so callers deal with it
// before they ask.
PartShape shape_of(int k, bool prevent, bool scalable_rotate) {
    switch (k) {
    case DYNCS_ORIGIN_HANDLE: return PartShape::origin;
    case DYNCS_ORIGIN_SP_HANDLE: return PartShape::point;
    case DYNCS_X_TRANSLATE_HANDLE: case DYNCS_Y_TRANSLATE_HANDLE: case DYNCS_Z_TRANSLATE_HANDLE:
        return prevent ? PartShape::scaled_arrow : PartShape::arrow;
    case DYNCS_ROTATE_HANDLE: return scalable_rotate ? PartShape::scaled_point : PartShape::point;
    case DYNCS_ROTATE_BAR: return scalable_rotate ? PartShape::scaled_bar : PartShape::bar;
    case DYNCS_ROTATE_XY_HANDLE: case DYNCS_ROTATE_YZ_HANDLE: case DYNCS_ROTATE_ZX_HANDLE:
        return prevent ? PartShape::scaled_point : PartShape::point;
    case DYNCS_X_LENGTH_BAR: case DYNCS_Y_LENGTH_BAR: case DYNCS_Z_LENGTH_BAR:
        return prevent ? PartShape::scaled_bar : PartShape::bar;
    default: return PartShape::arc;
    }
}

// The symbol: its three axes from the origin.
DISP_OBJ_geometry_s symbol_geometry(const DYNCS_csys_geom_s& g) {
    DISP_OBJ_geometry_s out{};
    out.kind = DISP_OBJ_GEOM_POLYLINE;
    // The axis length of the record counts in unit lengths, so it is multiplied out here.
    const double reach = g.axis_length * unit_length();
    // Returning to the origin before each tip lets a single polyline of six points draw the three
    // axes: origin, X tip, origin, Y tip, origin, Z tip.
    for (int a = 0; a < 3; ++a) {
        copy3(g.origin, out.points[out.point_count++]);
        axpy3(g.origin, reach, g.csys + 3 * a, out.points[out.point_count++]);
    }
    return out;
}
}  // namespace

// Makes the display object of one part. The numbers are computed, converted to the displayed part,
// stored in the part's attribute and then drawn, so attribute and picture agree. The tag is stored
// before decoration. recompute repeats the same steps on the existing object.
void DYNCS::create_part(int k, const DISP_OBJ_object_attr_s& base) {
    Norvik::DisplayUI::ManipulatorDecorator decorator;
    DISP_OBJ_object_attr_s attr = base;
    // Kind 2 is that of the handles, which choose just a subkind and a size below. Bars and arcs
    // replace the kind, and the later test for 2 keeps DecorateHandle to the handles.
    int kind = 2, subkind = 0;
    if (k == DYNCS_CSYS_OBJECT) {
        // The symbol draws from this handle's own geometry record.
        double o[3], m[9];
        copy3(origin, o);
        for (int i = 0; i < 9; ++i) m[i] = csys[i];
        to_displayed_point(o);
        if (CONTEXT_ask_in_context()) CONTEXT_adjust_matrix(CONTEXT_WORK_PART, m, CONTEXT_DISPLAYED_PART, m);
        // Written before the record below is filled from these members.
        OM_set_reals(this, csys_geom_origin_dataAttId, 3, o);
        OM_set_reals(this, csys_geom_csys_dataAttId, 9, m);
        DYNCS_csys_geom_s& g = dyncs_state().symbols[this];
        g = DYNCS_csys_geom_s{csys_geom_origin_data, csys_geom_csys_data, decorator.OverrideAxisLength(),
                              extra_characters, decorator.OverrideArcRadius(),
                              {x_axis_label, y_axis_label, z_axis_label}, {}, {}};
        // csys_geom is assigned directly and not through a setter, so the handle is logged first
        // for undo.
        Norvik::OM::log(this);
        csys_geom = &g;
        attr.color = DISPLAY_ask_system_color();
        attr.geometry = symbol_geometry(g);
        const tag_t tag = DISP_OBJ_create_object(30, CONTEXT_ask_root_part(), 25, 0, &attr);
        OM_set_tag(this, csys_objectAttId, tag);
        if (csys_geom == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "self->csys_geom != NULL");
        else decorator.DecorateCSYSDisplayObject(tag, &g.decoration, &g.style);
        return;
    }
    double data[16];
    compute_part(k, data);
    // From here on the numbers are in the coordinates of the displayed part, and in that form they
    // are stored and drawn.
    data_to_displayed(shape_of(k, prevent_view_scaling, view_scalable_rotate_obj), data);
    OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, data);
    attr.geometry = drawn_geometry(shape_of(k, prevent_view_scaling, view_scalable_rotate_obj), data);
    switch (k) {
    case DYNCS_ORIGIN_HANDLE: subkind = decorator.GetOriginHandleShape(true); attr.size = decorator.GetOriginHandleSize(); break;
    case DYNCS_ORIGIN_SP_HANDLE: subkind = 4; attr.size = decorator.GetOriginHandleSize(); break;
    case DYNCS_X_TRANSLATE_HANDLE: case DYNCS_Y_TRANSLATE_HANDLE: case DYNCS_Z_TRANSLATE_HANDLE:
        subkind = prevent_view_scaling ? 7 : 8; attr.size = decorator.GetTranslationHandleSize(); break;
    case DYNCS_ROTATE_HANDLE: subkind = view_scalable_rotate_obj ? 5 : 4; attr.size = decorator.GetTranslationHandleSize(); break;
    case DYNCS_ROTATE_BAR: kind = view_scalable_rotate_obj ? 10 : 4; break;
    case DYNCS_ROTATE_XY_HANDLE: case DYNCS_ROTATE_YZ_HANDLE: case DYNCS_ROTATE_ZX_HANDLE:
        subkind = prevent_view_scaling ? 5 : 4; attr.size = decorator.GetRotationHandleSize(); break;
    case DYNCS_X_LENGTH_BAR: case DYNCS_Y_LENGTH_BAR: case DYNCS_Z_LENGTH_BAR:
        // A length bar takes its kind from prevent_view_scaling, whereas the rotate bar above
        // follows view_scalable_rotate_obj. The two flags are independent, so one handle can mix
        // both kinds of bar.
        kind = prevent_view_scaling ? 10 : 4;
        // The colours come in the order X, Y, Z, so the distance from the X bar is the index.
        // Without this option the bars keep the handle colour of `base`.
        if (use_wcs_like_colors) {
            int colors[3];
            CSYS_ask_axis_colors(colors);
            attr.color = colors[k - DYNCS_X_LENGTH_BAR];
        }
        break;
    default: kind = prevent_view_scaling ? 11 : 5; break;
    }
    const tag_t tag = DISP_OBJ_create_object(30, CONTEXT_ask_root_part(), kind, subkind, &attr);
    OM_set_tag(this, *part_rows[k].tag_att, tag);
    if (kind == 2) decorator.DecorateHandle(tag);
    // Covers the rotate bar, the length bars and the arcs; the handles themselves are left as they
    // are.
    if (k == DYNCS_ROTATE_BAR || (k >= DYNCS_X_LENGTH_BAR && k <= DYNCS_ANGLE_ZX_ARC)) DSS_ATTR_set_show_through(tag, 1, 1);
    // The rotate bar is decorated as an axis bar in either scaling mode, a length bar only when it
    // is not view-scaled. View-scaled length bars take the animation decoration instead.
    if (k == DYNCS_ROTATE_BAR || (k >= DYNCS_X_LENGTH_BAR && k <= DYNCS_Z_LENGTH_BAR && !prevent_view_scaling))
        decorator.DecorateDynamicCsysAxisBar(tag);
    else if (k >= DYNCS_X_LENGTH_BAR && k <= DYNCS_Z_LENGTH_BAR)
        decorator.DecorateAxisAnimationObject(tag);
}

// Brings the display up to date after origin, axes, lengths or radius have changed. The existing
// objects get new geometry and keep their tags, so a tag held by a client still names the same
// part. The update routines skip this call when asked to defer.
void DYNCS::recompute() {
    for (int k = 0; k < kPartCount; ++k) {
        const tag_t tag = part_tag(k);
        if (tag == NULL_TAG) continue;
        if (k == DYNCS_CSYS_OBJECT) {
            double o[3], m[9];
            copy3(origin, o);
            for (int i = 0; i < 9; ++i) m[i] = csys[i];
            to_displayed_point(o);
            if (CONTEXT_ask_in_context()) CONTEXT_adjust_matrix(CONTEXT_WORK_PART, m, CONTEXT_DISPLAYED_PART, m);
            OM_set_reals(this, csys_geom_origin_dataAttId, 3, o);
            OM_set_reals(this, csys_geom_csys_dataAttId, 9, m);
            auto it = dyncs_state().symbols.find(this);
            // Without a symbol record there is nothing to draw from; the attributes have been
            // written by then, and the loop goes on.
            if (it == dyncs_state().symbols.end()) continue;
            const DISP_OBJ_geometry_s g = symbol_geometry(it->second);
            DISP_OBJ_update_object_geometry(tag, &g);
            continue;
        }
        double data[16];
        const PartShape shape = shape_of(k, prevent_view_scaling, view_scalable_rotate_obj);
        compute_part(k, data);
        data_to_displayed(shape, data);
        OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, data);
        const DISP_OBJ_geometry_s g = drawn_geometry(shape, data);
        DISP_OBJ_update_object_geometry(tag, &g);
    }
}

// Every part of the handle goes, whichever deletion fails; the first error
// is kept for the handle's delete to report (keep_destroy_error).
void DYNCS::implement_destroy() {
    std::vector<DYNCS_gwifs*> sets;
    // The sets are gathered and the members cleared before anything is deleted, so the handle no
    // longer points to a set while that set is going away.
    for (DYNCS_gwifs** set : {&origin_gwif, &translate_gwif, &rotate_gwif}) {
        if (*set != nullptr) sets.push_back(*set);
        *set = nullptr;
    }
    current_gwif = nullptr;
    // The shared entries go before the deletions that may throw, so a failure there cannot leave
    // an entry under the address of a handle that is gone.
    dyncs_state().symbols.erase(this);
    dyncs_state().callbacks.erase(this);
    csys_geom = nullptr;
    client_data = nullptr;
    try {
        brevel::end_all([this] { brevel::handles::delete_display_root(root); },
                        [&sets] { brevel::end_each(sets, [](DYNCS_gwifs* s) { OM_delete_object(s); }); });
    } catch (...) {
        brevel::handles::keep_destroy_error();
    }
}

// ---- queries ---------------------------------------------------------------

void DYNCS::get_obj_geometry_data(DYNCS_disp_obj_type_t part, double* out) {
    // Arcs, the symbol and numbers out of range leave `out` untouched. Callers that need a value
    // in any case fill it beforehand, as RegisterBeginDragPosition does with the origin.
    if (part < 0 || part > DYNCS_Z_LENGTH_BAR) return;
    read_back(part_tag(part), shape_of(part, prevent_view_scaling, view_scalable_rotate_obj), out);
}
void DYNCS::get_csys(double out[9]) { for (int i = 0; i < 9; ++i) out[i] = csys[i]; }
void DYNCS::get_origin(double out[3]) { copy3(origin, out); }

DYNCS_disp_obj_type_t DYNCS::get_object_type(tag_t tag) {
    // The null test matters because parts that were not created have a null tag and would match
    // it. The owner number is the one that create_part passes when it makes the objects.
    if (tag == NULL_TAG || !DISP_OBJ_is_display_object(tag) || DISP_OBJ_ask_owner(tag) != 30) return DYNCS_NONE;
    // The search stops before the symbol, so a tag of the symbol answers DYNCS_NONE and
    // update_system does nothing for it.
    for (int k = 0; k < DYNCS_CSYS_OBJECT; ++k)
        if (part_tag(k) == tag) return static_cast<DYNCS_disp_obj_type_t>(k);
    return DYNCS_NONE;
}

tag_t DYNCS::get_object(DYNCS_disp_obj_type_t part) {
    return part >= 0 && part < DYNCS_CSYS_OBJECT ? part_tag(part) : NULL_TAG;
}

void DYNCS::get_lengths(double* x, double* y, double* z) {
    if (x) *x = x_length;
    if (y) *y = y_length;
    if (z) *z = z_length;
}
double DYNCS::get_angle_arc_radius() { return angle_arc_radius; }
int DYNCS::GetDragPositionModifier() { return m_dragPositionModifier; }
int DYNCS::get_object_mask() { return object_mask; }
void* DYNCS::get_client_data() { return client_data; }

// The pointer is kept in the handle and also on the display objects of its parts, as at creation,
// so both have to change together. The member is assigned directly and therefore logged first.
void DYNCS::set_client_data(void* client) {
    Norvik::OM::log(this);
    client_data = client;
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_APPL_DATA;
    attr.appl_data = client;
    for (int k = 0; k < DYNCS_CSYS_OBJECT; ++k)
        if (part_tag(k) != NULL_TAG) DISP_OBJ_set_object_attr(part_tag(k), &attr);
}

void DYNCS::blank(int mask, bool hide) {
    // The gwifs are hidden along with the whole handle. Hiding selected parts leaves them alone,
    // and showing the handle again does not bring them back from here.
    if (mask == 0 && hide) blank_gwifs();
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = hide;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), &attr);
}

void DYNCS::change_attributes(int mask, DISP_OBJ_object_attr_s* attributes) {
    if (attributes == nullptr) return;
    // The caller's record is applied as it stands, so its own mask decides which attributes change
    // on each selected part.
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), attributes);
}

void DYNCS::print() {
    double p[3] = {0, 0, 0};
    get_obj_geometry_data(DYNCS_ROTATE_HANDLE, p);
    std::printf("DYNCS_ROTATE: %lf %lf %lf", p[0], p[1], p[2]);
    std::printf("\n");
}

// Fixes the point from which a drag is measured. Since the origin moves with each update,
// measuring from it would count earlier movement again. DYNCS_NONE clears the flag and makes the
// current origin the base once more.
void DYNCS::RegisterBeginDragPosition(DYNCS_disp_obj_type_t part) {
    if (part == DYNCS_NONE) {
        OM_set_logical(this, m_beginDragPointSetAttId, false);
        return;
    }
    double data[6];
    // Starting with the origin gives a sensible point for parts that get_obj_geometry_data does
    // not report, such as the arcs.
    copy3(origin, data);
    get_obj_geometry_data(part, data);
    OM_set_reals(this, m_beginDragPointAttId, 3, data);
    OM_set_logical(this, m_beginDragPointSetAttId, true);
}

// ---- updates -----------------------------------------------------------------

double DYNCS::round_translation(const DYNCS_update_data_t* data, int axis, double v) const {
    if (!data->round || m_dragPositionModifier == 4) return v;
    const tag_t view = DSS_VIEW_ask_work_view();
    if (view == NULL_TAG) return v;
    double snap[3] = {0, 0, 0};
    if (translate_gwif) translate_gwif->get_gwif_values(DYNCS_GWIF_TRANSLATE, false, snap);
    if (snap[1] != 0) return v;
    double tip[3];
    axpy3(origin, axis_factor() * unit_length(), csys + 3 * axis, tip);
    return drag_round(view, origin, tip, v);
}

double DYNCS::round_rotation(const DYNCS_update_data_t* data, double v) const {
    return data->round && m_dragPositionModifier != 4 ? round_degrees(v) : v;
}

// Sends an update to the routine for its part. The position modifier is stored first because the
// rounding functions read it from the handle and not from the update record.
void DYNCS::update_system(tag_t tag, DYNCS_update_data_t* data) {
    if (data == nullptr || data->update_type == DYNCS_UPDATE_NONE) return;
    OM_set_int(this, m_dragPositionModifierAttId, data->drag_position_modifier);
    const int t = data->update_type;
    int routine;  // 0 origin, 1 translate X, 2 Y, 3 Z, 4 rotation, 5 arc, -1 none
    // A tag takes precedence and its part chooses the routine; without one the update type does.
    // Types 3 to 8 come in pairs of drag and typed value for each axis: 1 + (5 - 3) / 2 and 1 + (6
    // - 3) / 2 both give 2, the Y routine.
    if (tag != NULL_TAG) {
        switch (get_object_type(tag)) {
        case DYNCS_ORIGIN_HANDLE: case DYNCS_ORIGIN_SP_HANDLE: routine = 0; break;
        case DYNCS_X_TRANSLATE_HANDLE: routine = 1; break;
        case DYNCS_Y_TRANSLATE_HANDLE: routine = 2; break;
        case DYNCS_Z_TRANSLATE_HANDLE: routine = 3; break;
        case DYNCS_ROTATE_HANDLE: case DYNCS_ROTATE_XY_HANDLE: case DYNCS_ROTATE_YZ_HANDLE: case DYNCS_ROTATE_ZX_HANDLE:
            routine = 4; break;
        case DYNCS_ANGLE_XY_ARC: case DYNCS_ANGLE_YZ_ARC: case DYNCS_ANGLE_ZX_ARC: routine = 5; break;
        default: routine = -1; break;
        }
    } else if (t == 0 || t == 2) routine = 0;
    else if (t == 1 || (t >= 9 && t <= 16)) routine = 4;
    else if (t >= 3 && t <= 8) routine = 1 + (t - 3) / 2;
    else if (t >= 17 && t <= 20) routine = 5;
    else routine = -1;
    switch (routine) {
    case 0: origin_routine(data); break;
    case 1: case 2: case 3: translate_routine(data, routine - 1); break;
    case 4: rotation_routine(data); break;
    case 5: arc_routine(data); break;
    default: break;
    }
}

// Type 0 places the origin, and type 2 sets the axes as well, taking the nine values as given
// without bringing them to unit length.
void DYNCS::origin_routine(DYNCS_update_data_t* data) {
    if (data->update_type != 0 && data->update_type != 2) return;
    double p[3];
    copy3(data->point, p);
    if (data->round)
        for (double& c : p) c = round_hundredths(c);
    OM_set_reals(this, originAttId, 3, p);
    if (data->update_type == 2) OM_set_reals(this, csysAttId, 9, data->csys);
    // Deferring stores the new values but leaves display and gwifs behind, so a later update that
    // is not deferred has to bring them up to date.
    if (data->defer) return;
    recompute();
    update_gwifs(data->update_type);
}

// Turns the cursor position into a signed distance along an axis, for view-scaled handles. Axis,
// base and cursor are projected to the view plane, the cursor's offset is measured along the
// projected axis, and the result is scaled back to model length.
double DYNCS::screen_distance(const DYNCS_update_data_t* data, int axis) const {
    double m[9];
    if (DSS_VIEW_ask_3x3(data->view, m) != 0) return 0;
    const double* A = csys + 3 * axis;
    const double lengths[3] = {x_length, y_length, z_length};
    const double base[3] = {m_beginDragPointSet ? m_beginDragPoint[0] : origin[0],
                            m_beginDragPointSet ? m_beginDragPoint[1] : origin[1],
                            m_beginDragPointSet ? m_beginDragPoint[2] : origin[2]};
    double a2[2] = {dot3(m, A), dot3(m + 3, A)};
    double ref[2] = {dot3(m, base), dot3(m + 3, base)};
    const double alen = std::hypot(a2[0], a2[1]);
    // The share of the axis length that remains visible in the view. An axis seen almost end on
    // would turn a tiny cursor movement into a huge distance, so below about a thousandth the
    // answer is 0.
    const double g = alen / hx::geom::length3(A);
    if (g <= 0.0010000001) return 0;
    if (alen <= kTol) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "!EQ_is_zero( len, EQ_ask_systol )");
        return 0;
    }
    const double unit2[2] = {a2[0] / alen, a2[1] / alen};
    // The axis length of a view-scaled handle is not a model length. This converts it at the
    // current zoom, so that the distance is measured from the drawn tip and picking the arrow does
    // not make the handle jump.
    const double shift = lengths[axis] / DSS_VIEW_ask_scale_with_zoom(data->view) * unit_length();
    ref[0] += shift * unit2[0];
    ref[1] += shift * unit2[1];
    const double p[2] = {dot3(m, data->point), dot3(m + 3, data->point)};
    // Dividing by g undoes the foreshortening: with half of the axis length visible, 10 along the
    // projected axis means 20 along the axis itself.
    return ((p[0] - ref[0]) * unit2[0] + (p[1] - ref[1]) * unit2[1]) / g;
}

// Answers 0 unless the handle is view-scaled and the type is a drag along an axis. The types 3, 5
// and 7 give the axes 0, 1 and 2.
double DYNCS::get_translation_distance(DYNCS_update_data_t* data) {
    const int t = data->update_type;
    if (!prevent_view_scaling || (t != 3 && t != 5 && t != 7)) return 0;
    const int axis = (t - 3) / 2;
    return round_translation(data, axis, screen_distance(data, axis));
}

// Works out where a drag would put the origin without moving the handle, though it does store the
// position modifier, which the rounding reads. For types other than the three axis drags the
// direction is zero, so the base point itself goes on to the snap.
void DYNCS::get_translated_origin(DYNCS_update_data_t* data, double out[3]) {
    OM_set_int(this, m_dragPositionModifierAttId, data->drag_position_modifier);
    const int t = data->update_type;
    const double zero[3] = {0, 0, 0};
    const double* A = t == 3 ? csys : t == 5 ? csys + 3 : t == 7 ? csys + 6 : zero;
    const double* base = m_beginDragPointSet ? m_beginDragPoint : origin;
    axpy3(base, get_translation_distance(data), A, out);
    snap_to_distance(data->update_type, data->scale, out);
}

// One gesture has two meanings: with an unlocked origin the handle moves along the axis, with a
// locked one the axis changes its length. The first branches work out `move` or `new_length`, and
// the lower part stores whichever applies.
void DYNCS::translate_routine(DYNCS_update_data_t* data, int a) {
    const int t = data->update_type;
    // For X these are types 3 and 4, for Y 5 and 6, for Z 7 and 8.
    const int drag_type = 3 + 2 * a, value_type = 4 + 2 * a;
    const double* A = csys + 3 * a;
    const double L = a == 0 ? x_length : a == 1 ? y_length : z_length;
    const double* base = m_beginDragPointSet ? m_beginDragPoint : origin;
    double move = 0, new_length = L;
    if (t == drag_type && prevent_view_scaling) {
        move = screen_distance(data, a);
    } else if (t == drag_type) {
        // The cursor is projected to the axis line. With a foot 30 along the axis, a locked axis
        // becomes 30 long before rounding, while an unlocked one of length 20 moves by 10. A foot
        // 30 behind the origin gives a locked axis -30 if negative lengths are allowed for it,
        // else 0.
        double foot[3], v[3];
        h430(data->point, origin, A, foot);
        hx::geom::sub3(foot, origin, v);
        const double d = hx::geom::length3(v);
        // The tip follows the cursor on either side of the origin: the
        // projection is taken with its sign (an unsigned distance would push
        // the origin forward when the cursor is behind it).
        if (unlock_origin) move = dot3(v, A) - L;
        else if (dot3(v, A) >= kTol) new_length = round_translation(data, a, d);
        else new_length = data->allow_negative[a] ? -round_translation(data, a, d) : 0.0;
    } else if (t == value_type) {
        // A typed value is a displacement from the base point when the origin is unlocked, not a
        // coordinate. As a length, anything below the tolerance becomes 0, so negative lengths
        // come from drags and not from typing.
        if (unlock_origin) move = data->value;
        else new_length = data->value < kTol ? 0.0 : data->value;
    } else if (!unlock_origin) {
        return;
    }
    if (unlock_origin) {
        double candidate[3];
        axpy3(base, round_translation(data, a, move), A, candidate);
        // When the snap answers false the update ends here, with the origin and the display as
        // they were.
        if (!snap_to_distance(static_cast<DYNCS_update_type_t>(t), data->scale, candidate)) return;
        OM_set_reals(this, originAttId, 3, candidate);
    } else {
        const Norvik::OM::AttributeId* atts[3] = {&x_lengthAttId, &y_lengthAttId, &z_lengthAttId};
        // The scale is applied last, after rounding: a length of 40 with a scale of 0.5 is stored
        // as 20.
        OM_set_real(this, *atts[a], new_length * data->scale);
    }
    if (data->defer) return;
    recompute();
    update_gwifs(data->update_type);
}

// Rotates a working copy about one of the handle's own axes and stores all nine values in one
// write, so the member does not hold a half-turned frame and undo takes back the whole turn.
void DYNCS::turn(int axis, double degrees) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = csys[i];
    double a[3];
    copy3(csys + 3 * axis, a);
    rotate_csys(m, a, degrees);
    OM_set_reals(this, csysAttId, 9, m);
}

// The odd types from 9 on are drags, the even ones typed angles in degrees. Each is a turn
// relative to the present axes, whereas type 1 replaces the axes outright.
void DYNCS::rotation_routine(DYNCS_update_data_t* data) {
    const int t = data->update_type;
    switch (t) {
    case 1:
        // Written in place without logging, as the host's clients expect of
        // this update (undo does not restore it).
        for (int i = 0; i < 9; ++i) csys[i] = data->csys[i];
        break;
    case 10: case 12: turn(2, round_rotation(data, data->value)); break;
    case 14: turn(0, round_rotation(data, data->value)); break;
    case 16: turn(1, round_rotation(data, data->value)); break;
    case 9: {
        double h[3], hv[3], pv[3], foot[3];
        // The handle lies on the negative X axis, and this vector serves for its direction; the
        // distance does not affect the angle.
        axpy3(origin, -0.75 * unit_length() * rotate_factor(), csys, h);
        // Measuring the cursor from its foot on the Z axis removes its height above the XY plane,
        // so what remains is a turn about Z.
        h430(data->point, origin, csys + 6, foot);
        hx::geom::sub3(h, origin, hv);
        hx::geom::sub3(data->point, foot, pv);
        double angle = 0;
        VEC3_angle_between(hv, pv, csys + 6, &angle);
        turn(2, round_rotation(data, angle * kRadToDeg));
        break;
    }
    case 11: case 13: case 15: {
        const int axis = t == 11 ? 2 : t == 13 ? 0 : 1;
        double angle = 0;
        bool changed = false;
        // An angle snap takes precedence over rounding. If it applies but the angle has not
        // changed, the update ends without a redraw; otherwise the snapped angle is used as it is.
        if (snap_to_angle(static_cast<DYNCS_update_type_t>(t), data->point, data->scale, &angle, &changed)) {
            if (!changed) return;
            turn(axis, angle);
        } else {
            // The numbers 7, 8 and 9 are the XY, YZ and ZX rotate handles, in the order of
            // part_rows.
            const auto part = static_cast<DYNCS_disp_obj_type_t>(t == 11 ? 7 : t == 13 ? 8 : 9);
            double h[3];
            copy3(origin, h);
            get_obj_geometry_data(part, h);
            double hv[3], pv[3];
            hx::geom::sub3(h, origin, hv);
            hx::geom::sub3(data->point, origin, pv);
            double a = 0;
            // The angle runs from the handle's present direction to the cursor about the normal of
            // the plane. It is therefore the turn still missing, and the handle catches up with
            // the cursor at each update.
            VEC3_angle_between(hv, pv, csys + 3 * axis, &a);
            turn(axis, round_rotation(data, a * kRadToDeg));
        }
        break;
    }
    default: return;
    }
    if (data->defer) return;
    recompute();
    update_gwifs(data->update_type);
}

// Stores the arc radius, not below a small minimum, and on request scales the axis lengths with
// it. The ratio needs the old radius, so the lengths are written first: going from 75 to 150
// doubles a length of 100 to 200. An old radius of practically zero gives no ratio, and the
// lengths stay.
void DYNCS::set_radius(double r, bool scale_lengths, double ratio_radius) {
    const double old_r = angle_arc_radius;
    const double minimum = EQ_ask_length_tolerance() * unit_length() * axis_factor();
    if (scale_lengths && old_r > kTol) {
        const double f = ratio_radius / old_r;
        OM_set_real(this, x_lengthAttId, x_length * f);
        OM_set_real(this, y_lengthAttId, y_length * f);
        OM_set_real(this, z_lengthAttId, z_length * f);
    }
    OM_set_real(this, angle_arc_radiusAttId, r < minimum ? minimum : r);
}

void DYNCS::arc_routine(DYNCS_update_data_t* data) {
    const int t = data->update_type;
    double r = angle_arc_radius;
    if (t >= 17 && t <= 19) {
        // Each arc is dragged in its own plane, whose normal is Z for type 17, X for 18 and Y for
        // 19.
        const double* n = csys + 3 * (t == 17 ? 2 : t == 18 ? 0 : 1);
        double foot[3];
        // The cursor is carried along the normal to the plane through the origin, and its distance
        // from the origin there is the new radius. On status 1 or 3 there is no usable point, and
        // the radius is left alone.
        const int status = h635(data->point, n, origin, n, foot);
        if (status == 1 || status == 3) return;
        r = hx::geom::distance3(foot, origin);
    } else if (t == 20) {
        r = data->value;
    }
    const double minimum = EQ_ask_length_tolerance() * unit_length() * axis_factor();
    // Raised before the call and passed for both arguments, so that the lengths scale by the
    // radius that is in fact stored.
    const double raised = r < minimum ? minimum : r;
    set_radius(raised, unlock_origin, raised);
    if (!data->defer && t >= 17 && t <= 20) recompute();
}

void DYNCS::set_angle_arc_radius(double radius) {
    set_radius(radius, unlock_origin, radius);
    recompute();
}

}  // namespace Norvik

// The update type that a pick (is_drag false) or a drag of the part `tag`
// asks for.
BREVEL_API DYNCS_update_type_t DYNCS_get_update_type(Norvik::DYNCS* handle, tag_t tag, bool is_drag) {
    // A drag and a typed value of the same part have different types, except at the origin, which
    // has one for both. The three arcs share one type for typing because they have a common
    // radius. A tag that is none of these parts gives NONE, which update_system ignores.
    switch (handle->get_object_type(tag)) {
    case DYNCS_ORIGIN_HANDLE: case DYNCS_ORIGIN_SP_HANDLE: return DYNCS_UPDATE_ORIGIN;
    case DYNCS_X_TRANSLATE_HANDLE: return is_drag ? DYNCS_DRAG_X : DYNCS_TRANSLATE_X;
    case DYNCS_Y_TRANSLATE_HANDLE: return is_drag ? DYNCS_DRAG_Y : DYNCS_TRANSLATE_Y;
    case DYNCS_Z_TRANSLATE_HANDLE: return is_drag ? DYNCS_DRAG_Z : DYNCS_TRANSLATE_Z;
    case DYNCS_ROTATE_HANDLE: return is_drag ? DYNCS_DRAG_ROTATE : DYNCS_ROTATE_VALUE;
    case DYNCS_ROTATE_XY_HANDLE: return is_drag ? DYNCS_DRAG_ROTATE_XY : DYNCS_ROTATE_Z;
    case DYNCS_ROTATE_YZ_HANDLE: return is_drag ? DYNCS_DRAG_ROTATE_YZ : DYNCS_ROTATE_X;
    case DYNCS_ROTATE_ZX_HANDLE: return is_drag ? DYNCS_DRAG_ROTATE_ZX : DYNCS_ROTATE_Y;
    case DYNCS_ANGLE_XY_ARC: return is_drag ? DYNCS_DRAG_ARC_XY : DYNCS_ARC_RADIUS;
    case DYNCS_ANGLE_YZ_ARC: return is_drag ? DYNCS_DRAG_ARC_YZ : DYNCS_ARC_RADIUS;
    case DYNCS_ANGLE_ZX_ARC: return is_drag ? DYNCS_DRAG_ARC_ZX : DYNCS_ARC_RADIUS;
    default: return DYNCS_UPDATE_NONE;
    }
}
