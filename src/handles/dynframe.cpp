// The frame drag handle: an on-screen parallelogram the user reshapes by
// dragging its corners (keeping the length-to-height ratio), the mid points
// of its sides (one dimension) and its shear arrows, about an optional anchor
// that stays in place. Persistent members are written through the object
// manager so that undo restores the handle.
#include <cmath>
#include <cstdio>

#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "handles/handle_fields.h"
#include "handles/handle_geometry.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/view_query.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

using namespace brevel::handles;
using hx::geom::dot3;
using hx::geom::sub3;

namespace {

// Part indices run 0 to 15 in one order for part_rows, part_tag, the mask bits and the DYNFRAME
// part values: four corners, four sides, four mid points, four shear arrows. Moving a row in one
// place means moving it in the others.
constexpr int kPartCount = 16;
// Degrees. Just short of a right angle, because slant_height divides by the cosine of the shear
// angle, which reaches zero at 90.
constexpr double kShearLimit = 89.9999999999;

// data_count is how many reals the part stores and must match what compute_part writes for it.
// kind and subkind go to DISP_OBJ_create_object, and style goes into the object's flag attribute.
struct PartRow {
    Norvik::OM::AttributeId* tag_att;
    Norvik::OM::AttributeId* data_att;
    int data_count;
    int kind, subkind, style;
    PartShape shape;
};

// The largest data_count here is 12, the size of the local buffers that init_create and recompute
// pass to compute_part, so a longer row needs larger buffers there.
const PartRow part_rows[kPartCount] = {
    {&Norvik::DYNFRAME::corner_1AttId, &Norvik::DYNFRAME::corner_1_dataAttId, 3, 2, 4, 3, PartShape::point},
    {&Norvik::DYNFRAME::corner_2AttId, &Norvik::DYNFRAME::corner_2_dataAttId, 3, 2, 4, 3, PartShape::point},
    {&Norvik::DYNFRAME::corner_3AttId, &Norvik::DYNFRAME::corner_3_dataAttId, 3, 2, 4, 3, PartShape::point},
    {&Norvik::DYNFRAME::corner_4AttId, &Norvik::DYNFRAME::corner_4_dataAttId, 3, 2, 4, 3, PartShape::point},
    {&Norvik::DYNFRAME::side_12AttId, &Norvik::DYNFRAME::side_12_dataAttId, 6, 4, 0, 0, PartShape::bar},
    {&Norvik::DYNFRAME::side_23AttId, &Norvik::DYNFRAME::side_23_dataAttId, 6, 4, 0, 0, PartShape::bar},
    {&Norvik::DYNFRAME::side_34AttId, &Norvik::DYNFRAME::side_34_dataAttId, 6, 4, 0, 0, PartShape::bar},
    {&Norvik::DYNFRAME::side_41AttId, &Norvik::DYNFRAME::side_41_dataAttId, 6, 4, 0, 0, PartShape::bar},
    {&Norvik::DYNFRAME::mid_12AttId, &Norvik::DYNFRAME::mid_12_dataAttId, 12, 2, 12, 0, PartShape::origin},
    {&Norvik::DYNFRAME::mid_23AttId, &Norvik::DYNFRAME::mid_23_dataAttId, 12, 2, 12, 0, PartShape::origin},
    {&Norvik::DYNFRAME::mid_34AttId, &Norvik::DYNFRAME::mid_34_dataAttId, 12, 2, 12, 0, PartShape::origin},
    {&Norvik::DYNFRAME::mid_41AttId, &Norvik::DYNFRAME::mid_41_dataAttId, 12, 2, 12, 0, PartShape::origin},
    {&Norvik::DYNFRAME::shear1_12AttId, &Norvik::DYNFRAME::shear1_12_dataAttId, 7, 2, 7, 4096, PartShape::scaled_arrow},
    {&Norvik::DYNFRAME::shear2_12AttId, &Norvik::DYNFRAME::shear2_12_dataAttId, 7, 2, 7, 4096, PartShape::scaled_arrow},
    {&Norvik::DYNFRAME::shear3_34AttId, &Norvik::DYNFRAME::shear3_34_dataAttId, 7, 2, 7, 4096, PartShape::scaled_arrow},
    {&Norvik::DYNFRAME::shear4_34AttId, &Norvik::DYNFRAME::shear4_34_dataAttId, 7, 2, 7, 4096, PartShape::scaled_arrow},
};

// Part k owns bit k + 1, and a mask of 0 means every part. For example 0x7202 has bits 1, 9, 12,
// 13 and 14, which are corner 1, mid 1-2, mid 4-1 and the two arrows on side 1-2.
bool selected(int mask, int part) { return mask == 0 || (mask & (1 << (part + 1))) != 0; }
bool is_corner(int part) { return part >= DYNFRAME_CORNER_1 && part <= DYNFRAME_CORNER_4; }
bool is_mid(int part) { return part >= DYNFRAME_MID_12 && part <= DYNFRAME_MID_41; }

// Where ref_origin lies from the anchor: anchor - a*L*X - b*(H/cos)*Y'.
struct AnchorOffset {
    int location;
    // Fractions of the length and of the slanted side, counted from corner 1 to the anchor.
    double a, b;
};
// With length 10, height 5, no shear and corner 3 anchored at (10, 5), the row {1, 1} gives the
// origin (10, 5) - (10, 0) - (0, 5) = (0, 0). DYNFRAME_NONE has no row, so the stored origin is
// then kept.
constexpr AnchorOffset anchor_offsets[] = {
    {DYNFRAME_CORNER_1, 0, 0}, {DYNFRAME_CORNER_2, 1, 0},   {DYNFRAME_CORNER_3, 1, 1},   {DYNFRAME_CORNER_4, 0, 1},
    {DYNFRAME_MID_12, 0.5, 0}, {DYNFRAME_MID_23, 1, 0.5},   {DYNFRAME_MID_34, 0.5, 1},   {DYNFRAME_MID_41, 0, 0.5},
};

// The parts an anchor hides (they would move the anchor).
struct AnchorHidden {
    int location;
    int mask;
};
// A corner hides itself, the mid points of the two sides meeting there and the arrows on its
// length side. A mid point of a length side hides itself and that side's arrows, while a mid point
// of a height side hides only itself.
constexpr AnchorHidden anchor_hidden[] = {
    {DYNFRAME_CORNER_1, 0x7202}, {DYNFRAME_CORNER_2, 0x6604}, {DYNFRAME_CORNER_3, 0x18C08},
    {DYNFRAME_CORNER_4, 0x19810}, {DYNFRAME_MID_12, 0x6200},  {DYNFRAME_MID_23, 0x400},
    {DYNFRAME_MID_34, 0x18800},  {DYNFRAME_MID_41, 0x1000},
};

int hidden_mask(int location) {
    for (const AnchorHidden& row : anchor_hidden)
        if (row.location == location) return row.mask;
    // Falling back to 0 would select every part, so an absent anchor needs this distinct value.
    return -1;  // blank() ignores -1
}

// Keeps a zero dimension from reaching the length / height ratio by putting the length tolerance
// in its place. Only magnitudes up to kTol are replaced, so larger negative values keep their
// sign.
double not_degenerate(double v) { return std::fabs(v) <= kTol ? EQ_ask_length_tolerance() : v; }

void midpoint(const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = 0.5 * (a[i] + b[i]);
}

// Distance of `p` from the line through `a` and `b`.
double line_distance(const double p[3], const double a[3], const double b[3]) {
    double d[3], v[3];
    sub3(b, a, d);
    sub3(p, a, v);
    VEC3_unitize(d, kTol, d, nullptr);
    // t is how far v runs along the unit direction of the line. Taking that share out of v leaves
    // the perpendicular part, whose length is the distance.
    const double t = dot3(v, d);
    for (int i = 0; i < 3; ++i) v[i] -= t * d[i];
    return hx::geom::length3(v);
}

// `point` projected onto the line from `from` through `to`, when it lies
// beyond `from` toward `to` (by at least 1e-10).
bool project_beyond(const double point[3], const double from[3], const double to[3], double out[3]) {
    double d[3], v[3];
    sub3(to, from, d);
    // Coincident end points give no direction, so the drag that asked is dropped and `out` is left
    // unwritten.
    if (VEC3_unitize(d, kTol, d, nullptr) != 0) return false;
    sub3(point, from, v);
    // The point need not reach `to`. From (0, 0) through (10, 0), the point (3, 1) passes with a
    // dot product of 3, while (-1, 3) gives -1 and is refused, so a drag cannot turn the frame
    // inside out past its fixed point.
    if (dot3(d, v) < kTol) return false;
    h430(point, from, d, out);
    return true;
}

}  // namespace

// The whole record is cleared first, so the defaults below must follow. They place an unanchored,
// unsheared frame at the WCS origin, along the WCS axes and twice as long as it is high.
void DYNFRAME_reset_create_data(DYNFRAME_create_data_t* d) {
    *d = DYNFRAME_create_data_t{};
    double m[9];
    WCS_ask_matrix(m);
    copy3(m, d->x_direction);
    copy3(m + 3, d->y_direction);
    copy3(m + 6, d->z_direction);
    WCS_ask_origin(d->anchor);
    d->anchor_location = DYNFRAME_NONE;
    d->length = 10 * unit_length();
    d->height = 5 * unit_length();
    d->automate_gwif_val_change = true;
}

void DYNFRAME_reset_update_data(DYNFRAME_update_data_t* d) {
    *d = DYNFRAME_update_data_t{};
    // With this type update_system returns at once, so a caller must choose an update type before
    // the record has any effect.
    d->update_type = DYNFRAME_UPDATE_NONE;
    d->part = DYNFRAME_NONE;
    // The record was just zeroed, so setting the diagonal is enough to make csys the identity.
    d->csys[0] = d->csys[4] = d->csys[8] = 1.0;
}

namespace Norvik {

DYNFRAME* DYNFRAMEFactory::create(DYNFRAME_create_data_t* data, void* client_data) {
    return brevel::frame::create_object<DYNFRAME>(DYNFRAMEClassId, [&](DYNFRAME* handle) { handle->init_create(data, client_data); });
}

tag_t& DYNFRAME::part_tag(int part) {
    // A table of the members, not an array of their addresses built per
    // call: every redraw asks for each part's tag.
    static constexpr tag_t DYNFRAME::*tags[kPartCount] = {
        &DYNFRAME::corner_1, &DYNFRAME::corner_2, &DYNFRAME::corner_3, &DYNFRAME::corner_4, &DYNFRAME::side_12,
        &DYNFRAME::side_23, &DYNFRAME::side_34, &DYNFRAME::side_41, &DYNFRAME::mid_12, &DYNFRAME::mid_23,
        &DYNFRAME::mid_34, &DYNFRAME::mid_41, &DYNFRAME::shear1_12, &DYNFRAME::shear2_12, &DYNFRAME::shear3_34,
        &DYNFRAME::shear4_34};
    // The index is not checked here, so callers keep it within 0 to 15. A part left out by the
    // object mask has NULL_TAG, which the loops over the parts test before touching a display
    // object.
    return this->*tags[part];
}

// Y', the direction of sides 2-3 and 4-1: Y turned by the shear angle about
// -Z, leaning toward +X for positive angles.
void DYNFRAME::side_direction(double out[3]) const {
    // With identity axes and a shear of 30 degrees this gives (0.5, 0.866, 0). The result has unit
    // length as long as the X and Y axes are unit vectors at right angles, which slant_height
    // relies on to reach the right height.
    const double c = std::cos(shear_angle), s = std::sin(shear_angle);
    for (int i = 0; i < 3; ++i) out[i] = c * csys[3 + i] + s * csys[i];
}

// Length of sides 2-3 and 4-1.
double DYNFRAME::slant_height() const { return height / std::cos(shear_angle); }

// The order matters: anchor, size, shear and axes must be stored before derive_reference_origin,
// the corners it stores before compute_part, and the root before the parts that name it as parent.
void DYNFRAME::init_create(DYNFRAME_create_data_t* data, void* client) {
    OM_set_reals(this, anchorAttId, 3, data->anchor);
    OM_set_int(this, anchor_locationAttId, data->anchor_location);
    // A starting value that stands when there is no anchor location, making the anchor point
    // corner 1. With a location set, derive_reference_origin replaces it.
    OM_set_reals(this, ref_originAttId, 3, data->anchor);
    OM_set_real(this, lengthAttId, not_degenerate(data->length));
    OM_set_real(this, heightAttId, not_degenerate(data->height));
    // Reads the members just stored rather than the caller's values, so the divisor has already
    // been through not_degenerate.
    OM_set_real(this, original_aspect_ratioAttId, length / height);
    // The create record and the public calls use degrees, while the member holds radians.
    OM_set_real(this, shear_angleAttId, data->shear_angle * kDegToRad);
    double axes[9];
    const double* dirs[3] = {data->x_direction, data->y_direction, data->z_direction};
    // Each direction is scaled to unit length on its own and not made perpendicular to the others,
    // so the caller has to supply axes at right angles.
    for (int i = 0; i < 3; ++i) VEC3_unitize(dirs[i], kTol, axes + 3 * i, nullptr);
    OM_set_reals(this, csysAttId, 9, axes);
    derive_reference_origin();

    // A handle drawn while a sketch is active on a drawing shows in the work view only.
    DISP_OBJ_object_attr_s root_attr{};
    const bool restrict_view = SKET_ask_active_sketch() != NULL_TAG && DSS_LYT_is_drawing();
    if (restrict_view) {
        root_attr.mask = DISP_OBJ_ATTR_VIEW;
        root_attr.view = DSS_VIEW_ask_work_view();
    }
    // The same 36 is what get_object_type compares an object's owner with, so the two must stay
    // equal for picked parts to be recognised.
    OM_set_tag(this, rootAttId, DISP_OBJ_create_object(36, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0,
                                                        restrict_view ? &root_attr : nullptr));
    OM_set_int(this, object_maskAttId, data->object_mask);
    const int color = DISP_OBJ_ask_handle_color();
    for (int k = 0; k < kPartCount; ++k) {
        if (!selected(data->object_mask, k)) continue;
        const PartRow& row = part_rows[k];
        double d[12];
        compute_part(k, d);
        // The corner members stay in work-part coordinates. Only this copy is converted, and the
        // converted reals are what the part's data member stores and the drawing uses.
        data_to_displayed(row.shape, d);
        OM_set_reals(this, *row.data_att, row.data_count, d);
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_GEOMETRY |
                    DISP_OBJ_ATTR_APPL_DATA;
        attr.color = color;
        attr.flag = row.style;
        attr.parent = root;
        attr.geometry = drawn_geometry(row.shape, d);
        attr.appl_data = client;
        const tag_t tag = DISP_OBJ_create_object(36, CONTEXT_ask_root_part(), row.kind, row.subkind, &attr);
        OM_set_tag(this, *row.tag_att, tag);
        // Kind 4 is used by the four side bars alone, so only the sides are set to show through.
        if (row.kind == 4) DSS_ATTR_set_show_through(tag, 1, 1);
    }
    OM_set_int(this, drag_pos_modifierAttId, 0);
    OM_set_logical(this, enable_gwifsAttId, data->enable_gwifs);
    OM_set_logical(this, automate_gwif_val_changeAttId, data->automate_gwif_val_change);
    create_gwifs();
    // The client's data leads every callback back to the client (and may be
    // the client's to free through the handle): a handle that cannot keep it
    // is not made.
    if (const int status = OM_set_pointer(this, client_dataAttId, client); status != 0)
        ERROR_raise("dynframe", __LINE__, status, "the handle did not keep its client data");
    // Comes after the part loop because hiding works on the parts' display objects.
    update_anchor_display();
}

// Places corner 1 from the anchor and then rebuilds all four corners from it. Everything that is
// drawn or dragged reads these corners, so they are stale after a change of anchor, axes, size or
// shear until this has run.
void DYNFRAME::derive_reference_origin() {
    double yp[3];
    side_direction(yp);
    for (const AnchorOffset& row : anchor_offsets) {
        if (row.location != anchor_location) continue;
        double r[3];
        for (int i = 0; i < 3; ++i) r[i] = anchor[i] - row.a * length * csys[i] - row.b * slant_height() * yp[i];
        OM_set_reals(this, ref_originAttId, 3, r);
    }
    // With identity axes, origin (0, 0), length 10, height 5 and a shear of 45 degrees, the
    // slanted side is 7.07 long, so corner 4 is (5, 5) and corner 3 is (15, 5). The perpendicular
    // height stays 5.
    double c2[3], c3[3], c4[3];
    axpy3(ref_origin, length, csys, c2);
    axpy3(ref_origin, slant_height(), yp, c4);
    axpy3(c2, slant_height(), yp, c3);
    OM_set_reals(this, c1_posAttId, 3, ref_origin);
    OM_set_reals(this, c2_posAttId, 3, c2);
    OM_set_reals(this, c3_posAttId, 3, c3);
    OM_set_reals(this, c4_posAttId, 3, c4);
}

// A part's display data in work-part coordinates, from the corners.
void DYNFRAME::compute_part(int k, double* out) const {
    const double* c[4] = {c1_pos, c2_pos, c3_pos, c4_pos};
    if (is_corner(k)) {
        copy3(c[k], out);
    } else if (k >= DYNFRAME_SIDE_12 && k <= DYNFRAME_SIDE_41) {
        const int s = k - DYNFRAME_SIDE_12;
        copy3(c[s], out);
        // The wrap makes side 4-1 end at corner 1.
        copy3(c[(s + 1) % 4], out + 3);
    } else if (is_mid(k)) {
        const int s = k - DYNFRAME_MID_12;
        midpoint(c[s], c[(s + 1) % 4], out);
        for (int i = 0; i < 9; ++i) out[3 + i] = csys[i];
    } else {
        // Arrows 12, 13 on side 1-2 at c1, c2; 14, 15 on side 3-4 at c3, c4:
        // each points away from the other corner of its side.
        static constexpr int own[4] = {0, 1, 2, 3}, other[4] = {1, 0, 3, 2};
        const int a = k - DYNFRAME_SHEAR_1_12;
        double d[3];
        sub3(c[own[a]], c[other[a]], d);
        VEC3_unitize(d, kTol, d, nullptr);
        copy3(c[own[a]], out);
        copy3(d, out + 3);
        out[6] = 0.2;
    }
}

// Moves the existing display objects instead of creating new ones, so tags held by callers stay
// valid. Parts left out at creation are skipped.
void DYNFRAME::recompute() {
    derive_reference_origin();
    for (int k = 0; k < kPartCount; ++k) {
        if (part_tag(k) == NULL_TAG) continue;
        const PartRow& row = part_rows[k];
        double d[12];
        compute_part(k, d);
        data_to_displayed(row.shape, d);
        OM_set_reals(this, *row.data_att, row.data_count, d);
        const DISP_OBJ_geometry_s g = drawn_geometry(row.shape, d);
        DISP_OBJ_update_object_geometry(part_tag(k), &g);
    }
}

// Every part of the handle goes, whichever deletion fails; the first error
// is kept for the handle's delete to report (keep_destroy_error).
void DYNFRAME::implement_destroy() {
    // The pointer is taken into a local and the member cleared before anything is deleted, so the
    // handle no longer refers to its field object while that object goes away.
    DYNFRAME_gwifs* fields = gwifs;
    gwifs = nullptr;
    forget_callbacks(this);
    client_data = nullptr;
    try {
        brevel::end_all([this] { brevel::handles::delete_display_root(root); },
                        [fields] {
                            if (fields != nullptr) OM_delete_object(fields);
                        });
    } catch (...) {
        brevel::handles::keep_destroy_error();
    }
}

// ---- queries and settings ----------------------------------------------------

void DYNFRAME::get_obj_geometry_data(DYNFRAME_disp_obj_type_t part, double* out) {
    // An index out of range leaves `out` unwritten.
    if (part < 0 || part >= kPartCount) return;
    read_back(part_tag(part), part_rows[part].shape, out);
}

void DYNFRAME::get_csys(double out[9]) { for (int i = 0; i < 9; ++i) out[i] = csys[i]; }

// Both results are unit vectors from corner 1. The second follows the slanted side, so it is
// perpendicular to the first only when the shear is zero.
void DYNFRAME::get_side_vectors(double a[3], double b[3]) {
    sub3(c2_pos, c1_pos, a);
    sub3(c4_pos, c1_pos, b);
    VEC3_unitize(a, kTol, a, nullptr);
    VEC3_unitize(b, kTol, b, nullptr);
}

void DYNFRAME::get_reference_origin(double out[3]) { copy3(ref_origin, out); }
void DYNFRAME::get_anchor(double out[3]) { copy3(anchor, out); }
DYNFRAME_disp_obj_type_t DYNFRAME::get_anchor_location() {
    return static_cast<DYNFRAME_disp_obj_type_t>(anchor_location);
}

bool DYNFRAME::set_anchor_location(DYNFRAME_disp_obj_type_t part) {
    if (part == anchor_location) return true;
    // The anchor is taken from the part's drawn point: a part that was not
    // created has none, so the anchor cannot go there.
    const bool valid = part == DYNFRAME_NONE || ((is_corner(part) || is_mid(part)) && part_tag(part) != NULL_TAG);
    if (!valid) return false;
    // Has to be read before anchor_location changes, or the parts hidden for the old anchor could
    // not be found again.
    const int old_mask = hidden_mask(anchor_location);
    if (part != DYNFRAME_NONE) {
        double p[6];
        get_obj_geometry_data(part, p);
        OM_set_reals(this, anchorAttId, 3, p);
    }
    OM_set_int(this, anchor_locationAttId, part);
    recompute();
    // Showing the old set must precede hiding the new one because the sets overlap. Moving from
    // corner 1 (0x7202) to corner 2 (0x6604) shares 0x6200, mid 1-2 and the arrows on side 1-2,
    // which must end up hidden.
    blank(old_mask, false);
    update_anchor_display();
    update_gwifs();
    return true;
}

// The owner is asked only for a tag that is a display object. The root belongs to the handle but
// is not a part, so it yields DYNFRAME_NONE as well.
DYNFRAME_disp_obj_type_t DYNFRAME::get_object_type(tag_t tag) {
    if (tag == NULL_TAG || !DISP_OBJ_is_display_object(tag) || DISP_OBJ_ask_owner(tag) != 36) return DYNFRAME_NONE;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) == tag) return static_cast<DYNFRAME_disp_obj_type_t>(k);
    return DYNFRAME_NONE;
}

tag_t DYNFRAME::get_object(DYNFRAME_disp_obj_type_t part) {
    return part >= 0 && part < kPartCount ? part_tag(part) : NULL_TAG;
}

void DYNFRAME::get_length_and_height(double* l, double* h) {
    if (l) *l = length;
    if (h) *h = height;
}

double DYNFRAME::get_original_aspect_ratio() { return original_aspect_ratio; }
void DYNFRAME::set_original_aspect_ratio() { OM_set_real(this, original_aspect_ratioAttId, length / height); }
// A frame created at 10 by 5 has an original ratio of 2. Stretched to 15 by 5 its ratio is 3, so
// this returns 150.
double DYNFRAME::get_aspect_ratio_percentage() { return length / height / original_aspect_ratio * 100.0; }

void DYNFRAME::get_corners(double a[3], double b[3], double c[3], double d[3]) {
    copy3(c1_pos, a);
    copy3(c2_pos, b);
    copy3(c3_pos, c);
    copy3(c4_pos, d);
}

// Returns degrees, with an angle within kTol of zero reported as exactly 0 rather than as rounding
// noise.
double DYNFRAME::get_shear_angle() { return std::fabs(shear_angle) <= kTol ? 0.0 : shear_angle * kRadToDeg; }
int DYNFRAME::get_drag_pos_modifier() { return drag_pos_modifier; }
int DYNFRAME::get_object_mask() { return object_mask; }
void* DYNFRAME::get_client_data() { return client_data; }

void DYNFRAME::set_client_data(void* client) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_APPL_DATA;
    attr.appl_data = client;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG) DISP_OBJ_set_object_attr(part_tag(k), &attr);
    // The handle reports what its parts carry, to its fields' callbacks too.
    Norvik::OM::log(this);
    client_data = client;
}

void DYNFRAME::blank(int mask, bool hide) {
    if (mask == -1) return;
    // The fields are hidden only along with the whole handle. Showing with mask 0 also reveals the
    // parts hidden for the anchor, until update_anchor_display runs again.
    if (mask == 0 && hide) blank_gwifs();
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = hide;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), &attr);
}

void DYNFRAME::update_anchor_display() { blank(hidden_mask(anchor_location), true); }

void DYNFRAME::change_attributes(int mask, DISP_OBJ_object_attr_s* attributes) {
    if (mask == -1 || attributes == nullptr) return;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), attributes);
}

// ---- updates -------------------------------------------------------------------

void DYNFRAME::store_length(const Norvik::OM::AttributeId& att, double value) {
    OM_set_real(this, att, not_degenerate(value));
}

// Both limits are themselves accepted. A refusal puts a message in the status area and changes
// nothing else, and the next accepted angle clears it.
bool DYNFRAME::accept_shear(double degrees) {
    if (degrees < -kShearLimit || degrees > kShearLimit) {
        mtStatusArea(DYNFRAME_shear_range_message);
        return false;
    }
    mtClearStatusArea();
    return true;
}

void DYNFRAME::update_system(DYNFRAME_update_data_t* data) {
    if (data == nullptr || data->update_type == DYNFRAME_UPDATE_NONE) return;
    OM_set_int(this, drag_pos_modifierAttId, data->drag_position_modifier);
    // Only a refused shear value turns this off. The geometry is still recomputed, from the
    // unchanged angle, but the fields are not updated.
    bool refresh_fields = true;
    switch (data->update_type) {
    case DYNFRAME_UPDATE_ANCHOR: OM_set_reals(this, anchorAttId, 3, data->point); break;
    case DYNFRAME_UPDATE_CSYS: OM_set_reals(this, csysAttId, 9, data->csys); break;
    case DYNFRAME_UPDATE_ANCHOR_AND_CSYS:
        OM_set_reals(this, anchorAttId, 3, data->point);
        OM_set_reals(this, csysAttId, 9, data->csys);
        break;
    case DYNFRAME_DRAG_PART:
        // The drag methods only store new dimensions, angle or origin. The corners they read are
        // those of the last recompute, and one that rejects the drag leaves the recompute below
        // with the old values.
        if (is_corner(data->part)) corner_drag(data->part, data->point);
        else if (is_mid(data->part)) mid_drag(data->part - DYNFRAME_MID_12, data);
        else if (data->part >= DYNFRAME_SHEAR_1_12 && data->part <= DYNFRAME_SHEAR_4_34) shear_drag(data->part, data);
        break;
    case DYNFRAME_LENGTH_VALUE: store_length(lengthAttId, data->value); break;
    case DYNFRAME_HEIGHT_VALUE: store_length(heightAttId, data->value); break;
    case DYNFRAME_SHEAR_VALUE:
        refresh_fields = accept_shear(data->value);
        if (refresh_fields) OM_set_real(this, shear_angleAttId, data->value * kDegToRad);
        break;
    default: return;
    }
    // A deferred update leaves corners, display and fields as they were. A later update that is
    // not deferred picks up all the stored values at once.
    if (data->defer) return;
    recompute();
    if (refresh_fields) update_gwifs();
}

// A corner drag scales the frame about the anchor, keeping L:H.
void DYNFRAME::corner_drag(int k, const double point[3]) {
    const double* c[4] = {c1_pos, c2_pos, c3_pos, c4_pos};
    const double* P[4];
    double M[4][3];
    // Renumbers the corners so that P[0] is the dragged one and the rest follow in order. M[i] is
    // the mid point of the side from P[i] to P[i + 1]. Dragging corner 3 gives P = corners 3, 4,
    // 1, 2.
    for (int i = 0; i < 4; ++i) P[i] = c[(k + i) % 4];
    for (int i = 0; i < 4; ++i) midpoint(P[i], P[(i + 1) % 4], M[i]);
    int anchor_corner = -1, anchor_mid = -1;
    // The anchor's place in that numbering. The added 4 is needed because % keeps the sign: anchor
    // corner 1 with dragged corner 3 gives -2, which becomes 2, the opposite corner.
    if (is_corner(anchor_location)) anchor_corner = ((anchor_location - k) % 4 + 4) % 4;
    else if (is_mid(anchor_location)) anchor_mid = ((anchor_location - DYNFRAME_MID_12 - k) % 4 + 4) % 4;
    else return;
    // The dragged corner is the fixed point itself, so there is nothing to scale about.
    if (anchor_corner == 0) return;
    const double* A = anchor_corner > 0 ? P[anchor_corner] : M[anchor_mid];
    double S[3];
    // S is the cursor brought onto the line from the anchor through the dragged corner, the path
    // that corner follows when the frame is scaled with its shape kept.
    if (!project_beyond(point, A, P[0], S)) return;

    const bool along = k % 2 == 0;  // side P0P1 runs along the length
    // The current ratio is kept, not original_aspect_ratio, so a corner drag after a mid-point
    // drag preserves the stretched shape.
    const double r = length / height;
    // A negative value means not measured. Each case below measures one of the two and the ratio
    // supplies the other.
    double L = -1, H = -1;
    // Cases 1 to 3 are an anchor at P[1] to P[3], and 4 to 7 an anchor at M[0] to M[3]. Lengths
    // are measured between points on a length side. Heights are perpendicular distances, since the
    // slanted side is longer than the height in a sheared frame.
    switch (anchor_corner > 0 ? anchor_corner : 4 + anchor_mid) {
    case 1:
        if (along) L = hx::geom::distance3(S, P[1]);
        else H = line_distance(S, P[1], P[2]);
        break;
    // Take a 10 by 5 unsheared frame with corner 1 anchored at (0, 0) and corner 3 dragged to (20,
    // 10). S lies 10 from the line of side 1-2, so H is 10 and L is 2 * 10 = 20.
    case 2: H = along ? line_distance(S, P[2], P[3]) : line_distance(S, P[1], P[2]); break;
    case 3:
        if (!along) L = hx::geom::distance3(S, P[3]);
        else H = line_distance(S, P[2], P[3]);
        break;
    case 4:  // M01
        if (along) L = 2 * hx::geom::distance3(S, M[0]);
        else H = 2 * line_distance(S, M[0], M[2]);
        break;
    case 5:  // M12
        // When M12 lies on a length side, S is a full height away from it. When it lies on a
        // height side, the line through M[1] and M[3] halves the frame, so the distance is
        // doubled.
        H = !along ? line_distance(S, P[1], P[2]) : 2 * line_distance(S, M[1], M[3]);
        break;
    case 6:  // M23
        H = !along ? 2 * line_distance(S, M[2], M[0]) : line_distance(S, P[2], P[3]);
        break;
    case 7:  // M30
        if (!along) L = 2 * hx::geom::distance3(S, M[3]);
        else H = 2 * line_distance(S, M[3], M[1]);
        break;
    default: return;
    }
    if (L >= 0) H = L / r;
    else L = r * H;
    store_length(lengthAttId, L);
    store_length(heightAttId, H);
}

// A mid-point drag changes the dimension across the dragged side.
void DYNFRAME::mid_drag(int m, const DYNFRAME_update_data_t* data) {
    const double* c[4] = {c1_pos, c2_pos, c3_pos, c4_pos};
    double mids[4][3];
    for (int i = 0; i < 4; ++i) midpoint(c[i], c[(i + 1) % 4], mids[i]);
    const int opposite = (m + 2) % 4;
    const bool length_side = m % 2 == 0;  // mid 1-2 or 3-4: the height changes
    const double* O = mids[opposite];
    double S[3];
    if (!project_beyond(data->point, O, mids[m], S)) return;

    const int loc = anchor_location;
    // True when the anchor is the side's mid point or either of its end corners, with the wrap
    // taking side 4-1 to corner 1.
    auto on_side = [&](int side) {
        return loc == DYNFRAME_MID_12 + side || loc == DYNFRAME_CORNER_1 + side || loc == DYNFRAME_CORNER_1 + (side + 1) % 4;
    };
    double v;
    if (loc != DYNFRAME_NONE && on_side(opposite)) {
        // The side opposite the drag is fixed, so S is a whole dimension away from it. The height
        // is measured square to that side because the line between the mid points slants with the
        // shear.
        v = length_side ? line_distance(S, c[opposite], c[(opposite + 1) % 4]) : hx::geom::distance3(S, O);
    } else if (loc == DYNFRAME_MID_12 + (m + 1) % 4 || loc == DYNFRAME_MID_12 + (m + 3) % 4) {
        // Twice the reach from the centre line through the adjacent sides'
        // mid points. Across a length side that is the perpendicular
        // distance (the height); across a height side it is measured along
        // the frame's length, so that a sheared frame keeps its length when
        // the drag does not move.
        double centre[3];
        midpoint(O, mids[m], centre);
        // With length 10, no shear and mid 1-2 anchored at (5, 0), dragging mid 2-3 to x = 12 puts
        // S 7 from the centre, so the length becomes 14 and the frame grows evenly to both sides.
        v = 2 * (length_side ? line_distance(S, mids[(m + 1) % 4], mids[(m + 3) % 4]) : hx::geom::distance3(S, centre));
    } else {
        // No anchor, or one on the dragged side, leaves the size alone.
        return;
    }
    if (data->round) {
        const tag_t view = DSS_VIEW_ask_work_view();
        if (view != NULL_TAG) v = drag_round(view, c1_pos, c4_pos, v);
    }
    // A drag that would flatten the frame keeps the previous size, unlike a corner drag, where
    // store_length puts in the tolerance.
    if (std::fabs(v) <= kTol) return;
    OM_set_real(this, length_side ? heightAttId : lengthAttId, v);
}

// A shear-arrow drag tilts sides 2-3 and 4-1.
void DYNFRAME::shear_drag(int part, const DYNFRAME_update_data_t* data) {
    const int a = part - DYNFRAME_SHEAR_1_12;
    const bool lower = a < 2;  // on side 1-2
    const double* own = a == 0 ? c1_pos : a == 1 ? c2_pos : a == 2 ? c3_pos : c4_pos;
    const double* other = a == 0 ? c2_pos : a == 1 ? c1_pos : a == 2 ? c4_pos : c3_pos;
    double S[3];
    // Only movement along the arrow's own side counts, so the height is unaffected by a shear
    // drag.
    if (!project_beyond(data->point, other, own, S)) return;
    // With the anchor at a height side's mid point that mid point stays put
    // and takes the place of the corner the side turns about.
    const bool mid_anchor = anchor_location == DYNFRAME_MID_23 || anchor_location == DYNFRAME_MID_41;
    double m23[3], m41[3];
    midpoint(c2_pos, c3_pos, m23);
    midpoint(c4_pos, c1_pos, m41);
    const double* pivot = a == 0 ? (mid_anchor ? m41 : c4_pos)
                        : a == 1 ? (mid_anchor ? m23 : c3_pos)
                        : a == 2 ? (mid_anchor ? m23 : c2_pos)
                                 : (mid_anchor ? m41 : c1_pos);
    double V[3];
    // Both forms point from side 1-2 up to side 3-4, so the same angle from the Y axis serves all
    // four arrows.
    if (lower) sub3(pivot, S, V);
    else sub3(S, pivot, V);
    double minus_z[3] = {-csys[6], -csys[7], -csys[8]}, angle = 0;
    VEC3_angle_between(csys + 3, V, minus_z, &angle);
    double degrees = angle * kRadToDeg;
    if (data->round) degrees = round_degrees(degrees);
    // Turns an angle past the half circle into a negative shear, so 350 becomes -10. This must
    // come before the range check, which would otherwise refuse every lean toward -X.
    if (degrees > 180.0000000001) degrees -= 360.0;
    if (!accept_shear(degrees)) return;
    OM_set_real(this, shear_angleAttId, degrees * kDegToRad);
    if (lower) {
        // Side 3-4 stays where it is.
        double yp[3], r[3];
        side_direction(yp);
        // Uses the angle stored just above, and corner 4 as it was before the drag. With corner 4
        // at (0, 5), height 5 and a new shear of 45 degrees, corner 1 becomes (0, 5) - (5, 5) =
        // (-5, 0). If an anchor is set, derive_reference_origin then places the origin from that
        // anchor instead.
        axpy3(c4_pos, -slant_height(), yp, r);
        OM_set_reals(this, ref_originAttId, 3, r);
    }
}

}  // namespace Norvik
