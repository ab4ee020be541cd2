// The vector drag handle: an arrow from an origin whose length (the tip) and
// direction angle (a rotate handle on a circle) the user drags or types,
// kept as numbers and as expression texts of the work part, each optionally
// confined to a range.
#include <cstdio>
#include <cstring>

#include "frame/number_text.h"
#include "handles/handle_classes.h"
#include "handles/handle_client.h"
#include "handles/handle_geometry.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_attr.h"
#include "hxentity/uico.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

using namespace brevel::handles;
using hx::geom::dot3;

namespace {

// The parts are numbered 0 to 6 in the order of DYNVEC_disp_obj_type_t. The rows below, the tag
// table in part_tag() and the switch in compute_part() must agree on that order.
constexpr int kPartCount = 7;

// One row tells where the handle keeps a part's tag and its numbers, how many numbers there are,
// and which kind of display object and shape draws it.
struct PartRow {
    Norvik::OM::AttributeId* tag_att;
    Norvik::OM::AttributeId* data_att;
    int data_count;
    int kind, subkind;
    PartShape shape;
};

// The data count must match what compute_part() writes: 12 for the origin (a point and three
// axes), 6 for an arrow (position and direction) or a bar (two ends), 3 for a point, 16 for the
// arc. The callers' buffers of 16 doubles are sized for the arc.
const PartRow part_rows[kPartCount] = {
    {&Norvik::DYNVEC::origin_handleAttId, &Norvik::DYNVEC::origin_handle_dataAttId, 12, 2, 12, PartShape::origin},
    {&Norvik::DYNVEC::translate_handleAttId, &Norvik::DYNVEC::translate_handle_dataAttId, 6, 2, 8, PartShape::arrow},
    {&Norvik::DYNVEC::rotate_handleAttId, &Norvik::DYNVEC::rotate_handle_dataAttId, 3, 2, 4, PartShape::point},
    {&Norvik::DYNVEC::length_barAttId, &Norvik::DYNVEC::length_bar_dataAttId, 6, 4, 0, PartShape::bar},
    {&Norvik::DYNVEC::ref_barAttId, &Norvik::DYNVEC::ref_bar_dataAttId, 6, 4, 0, PartShape::bar},
    {&Norvik::DYNVEC::angle_arcAttId, &Norvik::DYNVEC::angle_arc_dataAttId, 16, 5, 0, PartShape::arc},
    {&Norvik::DYNVEC::zero_barAttId, &Norvik::DYNVEC::zero_bar_dataAttId, 6, 4, 0, PartShape::bar},
};

// Part k has bit k + 1, and a mask of 0 stands for all parts. Mask 6 (bits 1 and 2) picks the
// origin and translate handles; mask 1 picks no part, since bit 0 belongs to none.
bool selected(int mask, int part) { return mask == 0 || (mask & (1 << (part + 1))) != 0; }
// Both limits belong to the range and are widened by kTol, so a value that rounding puts a hair
// outside still passes.
bool in_range(double v, const double* range) { return v >= range[0] - kTol && v <= range[1] + kTol; }

void format_value(double v, char* text) { brevel::format_fixed6(v, text, 133); }

// The texts of a fresh vector record: the unit length and a zero angle. Law
// rules make a fresh record for every station they set, so the unit length's
// text is written once per unit length, not once per record.
struct DefaultTexts {
    double unit = 0.0;
    // Tells a cache that has not been filled yet from one filled for a unit length of 0.0, the
    // value `unit` starts with.
    bool known = false;
    char length[133] = "";
    char angle[133] = "";
};
// One set of texts is shared by all callers. A later call with another unit length overwrites it,
// so the texts must be copied out at once, as DYNVEC_reset_data() does.
DefaultTexts& default_texts() {
    static DefaultTexts texts;
    return texts;
}
const DefaultTexts& default_texts_for(double unit) {
    DefaultTexts& d = default_texts();
    // Compared bit for bit: -0.0 and 0.0 have texts of their own.
    if (!d.known || std::memcmp(&d.unit, &unit, sizeof unit) != 0) {
        format_value(unit, d.length);
        format_value(0, d.angle);
        d.unit = unit;
        d.known = true;
    }
    return d;
}

// Evaluates a length or angle text; a text that does not evaluate leaves `v`
// as the evaluator left it.
double evaluate(const char* text) {
    // Starts at 0, so a text for which the evaluator writes nothing counts as 0.
    double v = 0;
    EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v);
    return v;
}

// A typed text: false when it is no expression of the work part.
bool evaluate_typed(const char* text, double* v) {
    *v = 0;
    // A null text is passed on as an empty one, so the evaluator is not handed a null pointer.
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text ? text : "", v) == 0;
}

}  // namespace

// Gives a record that describes a handle of one unit length at angle zero. The update type is
// NONE, with which update_system() does nothing, so a client has to set a type before it sends the
// record.
void DYNVEC_reset_data(DYNVEC_data_t* d) {
    const double u = unit_length();
    *d = DYNVEC_data_t{};
    // The nine numbers are the X, Y and Z axes one after another, so these three entries make the
    // identity frame.
    d->csys[0] = d->csys[4] = d->csys[8] = 1.0;
    const DefaultTexts& texts = default_texts_for(u);
    // The size is taken from the record's field, so that field and the cached text must have the
    // same length.
    std::memcpy(d->length_text, texts.length, sizeof d->length_text);
    std::memcpy(d->angle_text, texts.angle, sizeof d->angle_text);
    // Degrees from the arrow: the rotate handle sits a quarter turn away from it on the circle.
    d->angle_handle_position = 90.0;
    d->angle_arc_radius = 0.5 * u;
    // Both limits are the same length, but they take effect only once check_length_range is set.
    d->length_range[0] = d->length_range[1] = u;
    d->update_type = DYNVEC_UPDATE_NONE;
}

// The class is registered with the library's other persistent classes when
// the library loads; a command start only asks for it.
Norvik::OM::ClassId DYNVEC_init_schema() { return Norvik::DYNVECClassId; }

namespace Norvik {

DYNVEC* DYNVECFactory::create(DYNVEC_data_t* data, void* client_data) {
    return brevel::frame::create_object<DYNVEC>(DYNVECClassId, [&](DYNVEC* handle) { handle->init_create(data, client_data); });
}

// Returns the member itself, not a copy, and does not check the index. Callers must pass 0 to 6;
// get_object() checks a part that comes from outside.
tag_t& DYNVEC::part_tag(int part) {
    // A table of the members, not an array of their addresses built per
    // call: every redraw asks for each part's tag.
    static constexpr tag_t DYNVEC::*tags[kPartCount] = {
        &DYNVEC::origin_handle, &DYNVEC::translate_handle, &DYNVEC::rotate_handle, &DYNVEC::length_bar,
        &DYNVEC::ref_bar, &DYNVEC::angle_arc, &DYNVEC::zero_bar};
    return this->*tags[part];
}

// Fills the numbers first and makes the display objects last, because compute_part() reads origin,
// length, angle, frames and radius from the handle and not from the record.
void DYNVEC::init_create(DYNVEC_data_t* data, void* client) {
    // A value outside its range is reported; the handle is still made, with
    // the value as typed (the drag clamps it from then on).
    if (data->check_length_range && !in_range(evaluate(data->length_text), data->length_range))
        ERROR_internal("dynvec_definitions", __LINE__, "Length value is out of range.");
    if (data->check_angle_range && !in_range(evaluate(data->angle_text), data->angle_range))
        ERROR_internal("dynvec_definitions", __LINE__, "Angle value is out of range.");

    OM_set_reals(this, originAttId, 3, data->origin);
    // Length and angle are each kept twice: the evaluated number for the geometry and the text as
    // typed for the client to read back. Code that changes one must change the other.
    OM_set_real(this, lengthAttId, evaluate(data->length_text));
    OM_set_string(this, length_expAttId, data->length_text);
    OM_set_real(this, angleAttId, evaluate(data->angle_text));
    OM_set_string(this, angle_expAttId, data->angle_text);
    const bool check[2] = {data->check_length_range, data->check_angle_range};
    set_range_info(check, data->length_range, data->angle_range);
    double axes[9];
    for (int i = 0; i < 3; ++i) VEC3_unitize(data->csys + 3 * i, kTol, axes + 3 * i, nullptr);
    OM_set_reals(this, original_csysAttId, 9, axes);
    // Needs both the angle and the original axes, so it comes after they are stored.
    compute_turned_frame();
    OM_set_real(this, angle_arc_radiusAttId, data->angle_arc_radius);
    OM_set_real(this, length_bar_offsetAttId, data->length_bar_offset);
    OM_set_real(this, angle_handle_positionAttId, data->angle_handle_position);
    OM_set_logical(this, unlock_originAttId, data->unlock_origin);
    // The client's data leads every callback back to the client (and may be
    // the client's to free through the handle): a handle that cannot keep it
    // is not made.
    if (const int status = OM_set_pointer(this, client_dataAttId, client); status != 0)
        ERROR_raise("dynvec", __LINE__, status, "the handle did not keep its client data");

    // The root comes first because each part names it as its parent. The 24 passed on creation is
    // the number get_object_type() later compares the owner with.
    OM_set_tag(this, rootAttId, DISP_OBJ_create_object(24, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr));
    OM_set_int(this, object_maskAttId, data->object_mask);
    const int handle_color = DISP_OBJ_ask_handle_color();
    const double green[3] = {0, 1, 0};
    for (int k = 0; k < kPartCount; ++k) {
        // A part left out of the mask gets no object. Later loops test for NULL_TAG and pass over
        // it.
        if (!selected(data->object_mask, k)) continue;
        double d[16];
        compute_part(k, d);
        // The numbers are computed in work coordinates and converted before they are stored, so
        // the part data attributes hold displayed coordinates.
        data_to_displayed(part_rows[k].shape, d);
        OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, d);
        DISP_OBJ_object_attr_s attr{};
        attr.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_PARENT |
                    DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA | DISP_OBJ_ATTR_SIZE;
        attr.color = k == DYNVEC_ZERO_BAR ? UICO_ask_closest_color(0, green, 1) : handle_color;
        attr.blank = data->create_hidden;
        // The flag is 1 for the four parts that update_system() has a routine for: the origin,
        // translate and rotate handles and the arc. The three bars get 0.
        attr.flag = (k <= DYNVEC_ROTATE_HANDLE || k == DYNVEC_ANGLE_ARC) ? 1 : 0;
        attr.parent = root;
        attr.geometry = drawn_geometry(part_rows[k].shape, d);
        attr.appl_data = client;
        attr.size = 0;
        const tag_t tag = DISP_OBJ_create_object(24, CONTEXT_ask_root_part(), part_rows[k].kind, part_rows[k].subkind, &attr);
        OM_set_tag(this, *part_rows[k].tag_att, tag);
        if (k >= DYNVEC_LENGTH_BAR) DSS_ATTR_set_show_through(tag, 1, 1);
    }
    OM_set_int(this, drag_pos_modifierAttId, 0);
}

// Turns the original frame about its own Z axis by the angle. It starts from the original each
// time, so rounding errors do not pile up over a long drag. It must run after each change of the
// angle or the original axes, since the arrow's direction is read from the result.
void DYNVEC::compute_turned_frame() {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = original_csys[i];
    rotate_csys(m, original_csys + 6, angle);
    OM_set_reals(this, csys_with_angleAttId, 9, m);
}

// Computes part k in work coordinates into `out`, which needs room for the part's data count, 16
// at most. Nothing is stored here; init_create() and recompute() convert and store the result.
void DYNVEC::compute_part(int k, double* out) {
    const double* Xw = csys_with_angle;
    const double* Yw = csys_with_angle + 3;
    const double* Zw = csys_with_angle + 6;
    const double R = angle_arc_radius, s = length_bar_offset;
    double shifted[3];
    // The arrow and the length bar are moved sideways along the turned Y axis, while the other
    // parts stay at the origin. With the identity frame, angle 0, length 10 and offset 2, the
    // arrow sits at (10,2,0) and its bar starts at (0,2,0).
    axpy3(origin, s, Yw, shifted);
    switch (k) {
    case DYNVEC_ORIGIN_HANDLE:
        copy3(origin, out);
        for (int i = 0; i < 9; ++i) out[3 + i] = csys_with_angle[i];
        break;
    case DYNVEC_TRANSLATE_HANDLE:
        axpy3(shifted, length, Xw, out);
        copy3(Xw, out + 3);
        break;
    case DYNVEC_ROTATE_HANDLE: {
        double ah[3];
        // The handle's position is measured from the turned X axis, so the handle travels along
        // the circle as the angle changes.
        rotate_vector(Xw, Zw, angle_handle_position, ah);
        axpy3(origin, R, ah, out);
        break;
    }
    case DYNVEC_LENGTH_BAR: {
        double d = length;
        // With a locked origin and a visible arc, a bar shorter than the radius is drawn out to
        // the circle: length 3 and radius 5 give a bar of 5. The stored length and the arrow's
        // place do not change. If the arc is hidden or cannot be asked, the bar keeps the true
        // length.
        if (!unlock_origin && angle_arc != NULL_TAG && std::fabs(length) < R + kTol) {
            DISP_OBJ_object_attr_s arc{};
            if (DISP_OBJ_ask_object_attr(angle_arc, &arc) == 0 && !arc.blank) d = R;
        }
        copy3(shifted, out);
        axpy3(shifted, d, Xw, out + 3);
        break;
    }
    case DYNVEC_REF_BAR: {
        double ah[3];
        rotate_vector(Xw, Zw, angle_handle_position, ah);
        copy3(origin, out);
        // Ends a third of the radius beyond the circle, so the bar runs past the rotate handle:
        // for radius 6 the handle is at 6 and the bar ends at 8.
        axpy3(origin, 1.3333333333333333 * R, ah, out + 3);
        break;
    }
    // The two angles are in radians and span a full turn, so the arc is a whole circle.
    case DYNVEC_ANGLE_ARC: arc_data(origin, Xw, Yw, Zw, R, 0.0, 6.283185307179583, out); break;
    case DYNVEC_ZERO_BAR:
        copy3(origin, out);
        // Uses the original X axis and not the turned one, so this bar stays where the angle is
        // zero while the others turn.
        axpy3(origin, 1.3333333333333333 * R, original_csys, out + 3);
        break;
    default: break;
    }
}

// Stores new numbers for the parts that exist and redraws them from the same numbers, so stored
// data and display agree. Updates end here unless the record asks to defer; then the display keeps
// the old state until the next call.
void DYNVEC::recompute() {
    for (int k = 0; k < kPartCount; ++k) {
        if (part_tag(k) == NULL_TAG) continue;
        double d[16];
        compute_part(k, d);
        data_to_displayed(part_rows[k].shape, d);
        OM_set_reals(this, *part_rows[k].data_att, part_rows[k].data_count, d);
        const DISP_OBJ_geometry_s g = drawn_geometry(part_rows[k].shape, d);
        DISP_OBJ_update_object_geometry(part_tag(k), &g);
    }
}

// The handle goes even when deleting its display fails; the error is kept
// for the handle's delete to report (keep_destroy_error).
void DYNVEC::implement_destroy() {
    client_data = nullptr;
    try {
        brevel::handles::delete_display_root(root);
    } catch (...) {
        brevel::handles::keep_destroy_error();
    }
}

// ---- queries and settings ----------------------------------------------------

void DYNVEC::get_origin_obj_position(double out[3]) { read_back(origin_handle, PartShape::point, out); }
void DYNVEC::get_translate_obj_position(double out[3]) { read_back(translate_handle, PartShape::point, out); }
void DYNVEC::get_rotate_obj_position(double out[3]) { read_back(rotate_handle, PartShape::point, out); }
// Gives the frame before the angle is applied; the arrow points along its X axis only at angle
// zero.
void DYNVEC::get_csys(double out[9]) { for (int i = 0; i < 9; ++i) out[i] = original_csys[i]; }
void DYNVEC::get_origin(double out[3]) { copy3(origin, out); }

DYNVEC_disp_obj_type_t DYNVEC::get_object_type(tag_t tag) {
    // Null and foreign tags are sorted out before the parts are compared. The handle's root passes
    // this test but is not a part, so it also gives DYNVEC_NONE.
    if (tag == NULL_TAG || !DISP_OBJ_is_display_object(tag) || DISP_OBJ_ask_owner(tag) != 24) return DYNVEC_NONE;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) == tag) return static_cast<DYNVEC_disp_obj_type_t>(k);
    return DYNVEC_NONE;
}

// An index outside the table gives NULL_TAG, and so does a part the mask left out.
tag_t DYNVEC::get_object(DYNVEC_disp_obj_type_t part) { return part >= 0 && part < kPartCount ? part_tag(part) : NULL_TAG; }

namespace {
// A text field and its terminator: the law rules read every station's texts
// at every drag event, so only the text is copied, not the whole field.
void copy_field(char* out, const char (&field)[133]) {
    const std::size_t n = strnlen(field, sizeof field);
    std::memcpy(out, field, n);
    out[n] = '\0';
}
}  // namespace

// Hands out the texts, not the numbers, so a typed expression comes back as it was typed. Either
// pointer may be null when that text is not wanted; the other buffer needs room for the text and
// its terminator.
void DYNVEC::get_length_and_angle(char* length_text, char* angle_text) {
    if (length_text) copy_field(length_text, length_exp);
    if (angle_text) copy_field(angle_text, angle_exp);
}

double DYNVEC::get_angle_arc_radius() { return angle_arc_radius; }

void DYNVEC::set_angle_arc_radius(double r, bool no_redisplay) {
    const double minimum = EQ_ask_length_tolerance() - kTol;
    if (r < minimum) r = minimum;
    // With an unlocked origin the length grows with the radius: length 10 at radius 5 becomes 16
    // at radius 8. The old radius is the divisor, so this must come before the new one is stored,
    // and a radius near zero skips the scaling.
    if (unlock_origin && angle_arc_radius > kTol) {
        char text[133];
        const double scaled = length * r / angle_arc_radius;
        format_value(scaled, text);
        OM_set_real(this, lengthAttId, scaled);
        OM_set_string(this, length_expAttId, text);
    }
    OM_set_real(this, angle_arc_radiusAttId, r);
    if (!no_redisplay) recompute();
}

double DYNVEC::get_length_bar_offset() { return length_bar_offset; }
// With no_redisplay set, a client can change several settings and pay for one redraw; the change
// shows at the next recompute().
void DYNVEC::set_length_bar_offset(double offset, bool no_redisplay) {
    OM_set_real(this, length_bar_offsetAttId, offset);
    if (!no_redisplay) recompute();
}
double DYNVEC::get_angle_handle_position() { return angle_handle_position; }
void DYNVEC::set_angle_handle_position(double degrees, bool no_redisplay) {
    OM_set_real(this, angle_handle_positionAttId, degrees);
    if (!no_redisplay) recompute();
}

void DYNVEC::get_range_info(bool check[2], double length_range[2], double angle_range[2]) {
    check[0] = check_range[0];
    check[1] = check_range[1];
    // The four limits lie in one array: length minimum and maximum, then angle minimum and
    // maximum. The range checks pass `ranges` for the length and `ranges + 2` for the angle.
    for (int i = 0; i < 2; ++i) length_range[i] = ranges[i], angle_range[i] = ranges[2 + i];
}

// Stores the limits without testing the present length and angle against them; they take effect at
// the next update.
void DYNVEC::set_range_info(const bool check[2], const double length_range[2], const double angle_range[2]) {
    const logical flags[2] = {check[0], check[1]};
    OM_set_logicals(this, check_rangeAttId, 2, flags);
    const double r[4] = {length_range[0], length_range[1], angle_range[0], angle_range[1]};
    OM_set_reals(this, rangesAttId, 4, r);
}

int DYNVEC::get_object_mask() { return object_mask; }
int DYNVEC::get_drag_pos_modifier() { return drag_pos_modifier; }
void* DYNVEC::get_client_data() { return client_data; }

// Each display object carries the pointer too, so the objects are changed along with the handle.
void DYNVEC::set_client_data(void* client) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_APPL_DATA;
    attr.appl_data = client;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG) DISP_OBJ_set_object_attr(part_tag(k), &attr);
    // The member is written directly and not through an OM_set call, so the object is logged
    // first, while it still holds the old pointer.
    Norvik::OM::log(this);
    client_data = client;
}

// Takes the same mask as creation does, with 0 for all parts that exist. The drawn length bar
// depends on whether the arc is hidden, and takes that into account at the next recompute().
void DYNVEC::blank(int mask, bool hide) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_BLANK;
    attr.blank = hide;
    for (int k = 0; k < kPartCount; ++k)
        if (part_tag(k) != NULL_TAG && selected(mask, k)) DISP_OBJ_set_object_attr(part_tag(k), &attr);
}

void DYNVEC::print() {
    std::printf("----- DYNVEC: &%p System Info -----\n", static_cast<void*>(this));
    std::printf("*** Geomery info:\n");
    std::printf("origin: %6.3lf %6.3lf %6.3lf\n", origin[0], origin[1], origin[2]);
    std::printf("length: %6.3lf\n", length);
    std::printf("angle : %6.3lf\n", angle);
    // These are the axes before the angle is applied, not the turned frame.
    std::printf("csys X: %6.3lf %6.3lf %6.3lf\n", original_csys[0], original_csys[1], original_csys[2]);
    std::printf("csys Y: %6.3lf %6.3lf %6.3lf\n", original_csys[3], original_csys[4], original_csys[5]);
    std::printf("csys Z: %6.3lf %6.3lf %6.3lf\n", original_csys[6], original_csys[7], original_csys[8]);
    std::printf("*** Object info:\n");
    std::printf("Rt: %d", static_cast<int>(root));
    std::printf(" Oh: %d", static_cast<int>(origin_handle));
    std::printf(" Th: %d", static_cast<int>(translate_handle));
    std::printf(" Rh: %d", static_cast<int>(rotate_handle));
    std::printf(" Lb: %d", static_cast<int>(length_bar));
    std::printf(" Rb: %d", static_cast<int>(ref_bar));
    std::printf(" Aa: %d\n", static_cast<int>(angle_arc));
    std::printf(" Zb: %d", static_cast<int>(zero_bar));
    std::printf("----- DYNVEC: End System Info -----\n");
    std::printf("\n");
}

// ---- updates -------------------------------------------------------------------

double DYNVEC::round_length(const DYNVEC_data_t* data, double v) const {
    // The value stays unrounded when there is no record (as from set_length_text()), rounding is
    // off, the drag modifier is 4 or no view is given.
    if (data == nullptr || !data->round || drag_pos_modifier == 4 || data->view == NULL_TAG) return v;
    double tip[3];
    axpy3(origin, 1.3333333333333333 * angle_arc_radius, csys_with_angle, tip);
    return drag_round(data->view, origin, tip, v);
}

// With a tag, the part that was hit picks the routine; without one, the update type does. The
// routine then still goes by the update type, so the two have to fit together. Returns the refused
// or clamped status of the length and angle routines, otherwise 0.
int DYNVEC::update_system(tag_t tag, DYNVEC_data_t* data) {
    if (data == nullptr || data->update_type == DYNVEC_UPDATE_NONE) return 0;
    // Stored before a routine runs, because round_length() and angle_routine() read it from the
    // handle and not from the record.
    OM_set_int(this, drag_pos_modifierAttId, data->drag_position_modifier);
    const int t = data->update_type;
    int routine = -1;  // 0 origin, 1 length, 2 angle, 3 radius
    if (tag != NULL_TAG) {
        switch (get_object_type(tag)) {
        case DYNVEC_ORIGIN_HANDLE: routine = 0; break;
        case DYNVEC_TRANSLATE_HANDLE: routine = 1; break;
        case DYNVEC_ROTATE_HANDLE: routine = 2; break;
        case DYNVEC_ANGLE_ARC: routine = 3; break;
        default: break;
        }
    } else if (t == 0 || t == 3) routine = 0;
    else if (t >= 4 && t <= 6) routine = 1;
    else if (t == 1 || t == 2 || (t >= 7 && t <= 9)) routine = 2;
    else if (t == 10 || t == 11) routine = 3;
    switch (routine) {
    case 0:
        // Reached when the origin handle's tag comes with a type meant for another part: nothing
        // changes.
        if (t != 0 && t != 3) return 0;
        OM_set_reals(this, originAttId, 3, data->origin);
        // Type 3 brings new axes along with the origin, so the turned frame has to be built again.
        // Type 0 moves the origin alone and leaves the frame valid.
        if (t == 3) {
            double axes[9];
            for (int i = 0; i < 3; ++i) VEC3_unitize(data->csys + 3 * i, kTol, axes + 3 * i, nullptr);
            OM_set_reals(this, original_csysAttId, 9, axes);
            compute_turned_frame();
        }
        if (!data->defer) recompute();
        return 0;
    case 1: return length_routine(data);
    case 2: return angle_routine(data);
    case 3: radius_routine(data); return 0;
    default: return 0;
    }
}

// Sets number and text together so that they cannot drift apart. A null text means that no
// expression is to be kept, and the number itself is written out.
void DYNVEC::write_length(double value, const char* text) {
    char formatted[133];
    if (text == nullptr) {
        format_value(value, formatted);
        text = formatted;
    }
    OM_set_real(this, lengthAttId, value);
    OM_set_string(this, length_expAttId, text);
}

int DYNVEC::length_routine(DYNVEC_data_t* data) {
    const int t = data->update_type;
    if (t == DYNVEC_LENGTH_TEXT) return typed_length(data, data->length_text);
    const double* Xw = csys_with_angle;
    // A type that is neither a text nor a drag applies the present length again, with no move and
    // no redraw.
    double new_length = length, move = 0;
    if (t == DYNVEC_DRAG_LENGTH) {
        double foot[3], v[3];
        h430(data->point, origin, Xw, foot);
        hx::geom::sub3(foot, origin, v);
        const double d = hx::geom::length3(v);
        // A cursor behind the origin gives length 0, so the arrow shrinks to nothing instead of
        // turning round. The distance d has no sign, hence the test on the dot product.
        new_length = dot3(v, Xw) >= kTol ? round_length(data, d) : 0.0;
        // The tip follows the cursor on either side of the origin: the
        // projection is taken with its sign (an unsigned distance would push
        // the origin forward when the cursor is behind it).
        if (unlock_origin) move = dot3(v, Xw) - length;
    }
    return apply_length(data, new_length, nullptr, move, t == DYNVEC_DRAG_LENGTH);
}

int DYNVEC::typed_length(const DYNVEC_data_t* data, const char* text) {
    // A text that is no expression is refused: the length stays, and the
    // caller hears that nothing changed.
    double v = 0;
    if (!evaluate_typed(text, &v)) return DYNVEC_LENGTH_REFUSED;
    // A value below kTol, negative ones included, becomes length 0 and its text is dropped for a
    // plain zero. With an unlocked origin the typed value is the distance to move: typing 5 shifts
    // the origin 5 along the arrow and the length stays.
    return apply_length(data, v < kTol ? 0.0 : v, v >= kTol ? text : nullptr, unlock_origin ? v : 0.0, true);
}

int DYNVEC::apply_length(const DYNVEC_data_t* data, double new_length, const char* kept_text, double move,
                         bool redraw) {
    // Tested before anything is written, so a refused length leaves the handle as it was. The
    // angle is treated differently: it is clamped to its limit.
    if (check_range[0] && !in_range(new_length, ranges)) return DYNVEC_LENGTH_REFUSED;
    // An unlocked origin takes up the change itself: a drag from length 10 to 12 moves the origin
    // by 2 and the length stays 10.
    if (unlock_origin) {
        double o[3];
        axpy3(origin, round_length(data, move), csys_with_angle, o);
        OM_set_reals(this, originAttId, 3, o);
    } else {
        write_length(new_length, kept_text);
    }
    // A missing record counts as not deferred, so set_length_text() redraws at once.
    if (redraw && !(data != nullptr && data->defer)) recompute();
    return 0;
}

// A typed length as a fresh update record of that type would give it (no
// drag modifier, no rounding, redrawn at once), without making the record:
// the law rules set the texts of a thousand stations per event this way.
int DYNVEC::set_length_text(const char* text) {
    // Clears the modifier left by the last drag, as an update with a fresh record would.
    OM_set_int(this, drag_pos_modifierAttId, 0);
    return typed_length(nullptr, text);
}

// Each case changes the angle or the original axes; the shared end then rebuilds the turned frame
// and redraws. Returns DYNVEC_ANGLE_CLAMPED when a dragged or typed angle had to be moved to a
// limit.
int DYNVEC::angle_routine(DYNVEC_data_t* data) {
    const int t = data->update_type;
    int status = 0;
    char text[133];
    switch (t) {
    case DYNVEC_UPDATE_CSYS: {
        double axes[9];
        for (int i = 0; i < 3; ++i) VEC3_unitize(data->csys + 3 * i, kTol, axes + 3 * i, nullptr);
        OM_set_reals(this, original_csysAttId, 9, axes);
        break;
    }
    case DYNVEC_RESET_ANGLE:
        format_value(0, text);
        OM_set_real(this, angleAttId, 0);
        OM_set_string(this, angle_expAttId, text);
        break;
    case DYNVEC_DRAG_ANGLE: {
        double a0h[3], pv[3], a = 0;
        // This is where the rotate handle would stand at angle zero. Measuring the cursor from
        // here takes the handle's own place on the circle out of the result: a cursor at 120
        // degrees with the handle at 90 means an angle of 30.
        rotate_vector(original_csys, original_csys + 6, angle_handle_position, a0h);
        hx::geom::sub3(data->point, origin, pv);
        VEC3_angle_between(a0h, pv, original_csys + 6, &a);
        // The measured angle is in radians and is converted first. The wrapped difference is added
        // to the present angle, so the angle moves on from where it was instead of being replaced
        // by the measured one.
        double next = wrap_turn(angle + wrap_step(a * kRadToDeg - angle));
        // Whole degrees: int(a + 0.5), which truncates toward zero (-44.7 gives -44).
        if (data->round && drag_pos_modifier != 4) next = std::trunc(next + 0.5);
        // Tested after rounding, so a limit need not be a whole degree: with a maximum of 44.5, a
        // drag rounded to 45 ends at 44.5.
        if (check_range[1] && !in_range(next, ranges + 2)) {
            next = next < ranges[2] ? ranges[2] : ranges[3];
            status = DYNVEC_ANGLE_CLAMPED;
        }
        // A drag replaces a typed expression by the plain number.
        format_value(next, text);
        OM_set_real(this, angleAttId, next);
        OM_set_string(this, angle_expAttId, text);
        break;
    }
    case DYNVEC_ANGLE_TEXT: {
        double v = evaluate(data->angle_text);
        // With a range of 0 to 90, a typed 120 becomes 90 and its text is replaced by that of the
        // limit. Inside the range the text is kept as typed.
        if (check_range[1] && !in_range(v, ranges + 2)) {
            v = v < ranges[2] ? ranges[2] : ranges[3];
            status = DYNVEC_ANGLE_CLAMPED;
            format_value(v, text);
            OM_set_string(this, angle_expAttId, text);
        } else {
            OM_set_string(this, angle_expAttId, data->angle_text);
        }
        OM_set_real(this, angleAttId, v);
        break;
    }
    // Another type returns here, before the frame is rebuilt or anything is redrawn.
    default: return 0;
    }
    compute_turned_frame();
    if (!data->defer) recompute();
    return status;
}

void DYNVEC::radius_routine(DYNVEC_data_t* data) {
    const int t = data->update_type;
    double r;
    if (t == DYNVEC_DRAG_RADIUS) {
        const double* Zw = csys_with_angle + 6;
        double foot[3];
        const int status = h635(data->point, Zw, origin, Zw, foot);
        // With either status the drag is dropped and the radius stays as it was.
        if (status == 1 || status == 3) return;
        r = hx::geom::distance3(foot, origin);
    } else if (t == DYNVEC_RADIUS_VALUE) {
        r = data->angle_arc_radius;
    } else {
        return;
    }
    // Rounded before the minimum is applied, because rounding a small radius could take it below
    // the length tolerance.
    r = round_length(data, r);
    const double minimum = EQ_ask_length_tolerance();
    if (r < minimum) r = minimum;
    // The length is scaled by the old radius, so this comes before the new radius is stored: going
    // from 5 to 10 turns a length of 4 into 8. The result is written as a number, and a typed
    // expression is lost.
    if (unlock_origin && angle_arc_radius > kTol) write_length(length * r / angle_arc_radius, nullptr);
    OM_set_real(this, angle_arc_radiusAttId, r);
    if (!data->defer) recompute();
}

}  // namespace Norvik
