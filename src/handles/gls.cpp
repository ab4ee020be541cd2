// One law station on a spine: its key and spine parameter, the vector
// handle whose length and angle are the values of the length and angle laws
// at the station, an optional second vector (the second length law) that
// always points opposite to the first, and the transition code of each law.
#include <cstdio>
#include <cstring>

#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// Object mask of the second vector: translate handle and length bar.
constexpr int kSecondVectorMask = 20;

// Each update starts from a reset record, so a caller fills in just the fields its update type
// uses and no values are left over from an earlier update.
DYNVEC_data_t fresh_data(DYNVEC_update_type_t type) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = type;
    return d;
}

// A text as an update record's field holds it: whole when it fits, else cut
// into `cut` (a null text is empty).
const char* record_text(const char* text, char (&cut)[GLS_TEXT_SIZE]) {
    // The bounded scan never reads past 133 characters, so a text of 132 characters plus its
    // terminator is passed on as it is and a longer one is cut. The result may point into `cut`,
    // which must therefore live as long as the result is used.
    if (text != nullptr && strnlen(text, GLS_TEXT_SIZE) < GLS_TEXT_SIZE) return text;
    brevel::copy_cut(cut, GLS_TEXT_SIZE, text);
    return cut;
}

}  // namespace

namespace Norvik {

GLS* GLSFactory::create(double key, double origin_param, DYNVEC_data_t* data, bool two_vectors) {
    return brevel::frame::create_object<GLS>(GLSClassId, [&](GLS* station) { station->init_create(key, origin_param, data, two_vectors); });
}

// `data` must not be null when `two_vectors` is set, since the second vector starts as a copy of
// it.
void GLS::init_create(double key, double origin_param, DYNVEC_data_t* data, bool two_vectors) {
    // Both vectors share one block holding the station's key: a display
    // object's client data leads back to its station. The block is the
    // station's own until its first vector holds it (a vector is made only
    // with its client data), from where the station's destroy gives it back.
    auto* shared_key = static_cast<double*>(SM_alloc(sizeof(double)));
    if (shared_key == nullptr) ERROR_raise("gls", __LINE__, OM_ERR_NO_MEMORY, "no memory for a law station's key");
    *shared_key = key;
    // Covers the steps in which the block has no owner yet: if making or keeping the first vector
    // fails, the block is given back here. Once the station holds that vector the guard is
    // released, or the block would be freed twice.
    brevel::ScopeExit unheld_key([shared_key] { SM_free(shared_key); });
    keep_vector(dynamic_vectorAttId, DYNVECFactory::create(data, shared_key));
    unheld_key.release();
    if (two_vectors) {
        // Works on a copy so that the caller's record keeps its own mask and visibility.
        DYNVEC_data_t second = *data;
        second.object_mask = kSecondVectorMask;
        second.create_hidden = true;
        keep_vector(m_dynamicVector2AttId, DYNVECFactory::create(&second, shared_key));
        // The copied record still carries the first vector's angle, so the second one has to be
        // turned round before it is used.
        UpdateDynamicVector2(DYNVEC_ANGLE_TEXT);
    }
    SetKey(key);
    SetOriginParameter(origin_param);
    SetLengthTransitionType(GLS_TRANSITION_UNKNOWN);
    SetAngleTransitionType(GLS_TRANSITION_UNKNOWN);
    SetLength2TransitionType(GLS_TRANSITION_UNKNOWN);
}

// Keeps a new vector of the station in `att`. A vector the station cannot
// keep goes again and the station's creation fails: it would have no owner.
void GLS::keep_vector(const Norvik::OM::AttributeId& att, DYNVEC* vector) {
    brevel::ScopeExit unkept([vector] { OM_delete_object(vector); });
    // The status is passed on as the error code, and the guard above deletes the vector on the way
    // out.
    if (const int status = OM_set_pointer(this, att, vector); status != 0)
        ERROR_raise("gls", __LINE__, status, "a law station did not keep its vector");
    unkept.release();
}

void GLS::implement_destroy() {
    if (dynamic_vector != nullptr) {
        // The key block is reached through the first vector's client data, so it is freed before
        // that vector is deleted. The second vector was given the same block, which is why its
        // branch below frees nothing but the vector.
        SM_free(dynamic_vector->get_client_data());
        OM_delete_object(dynamic_vector);
        // With the pointer cleared, a repeated call skips this branch and cannot free the block or
        // the vector again.
        SetDynamicVector(nullptr);
        SetOriginParameter(-1.0);
        SetLengthTransitionType(GLS_TRANSITION_UNKNOWN);
        SetAngleTransitionType(GLS_TRANSITION_UNKNOWN);
        SetLength2TransitionType(GLS_TRANSITION_UNKNOWN);
    }
    if (m_dynamicVector2 != nullptr) {
        OM_delete_object(m_dynamicVector2);
        SetDynamicVector2(nullptr);
    }
}

// ---- accessors ----------------------------------------------------------------

void GLS::SetDynamicVector(DYNVEC* v) { OM_set_pointer(this, dynamic_vectorAttId, v); }
void GLS::SetDynamicVector2(DYNVEC* v) { OM_set_pointer(this, m_dynamicVector2AttId, v); }
// Changes the station's own attribute but not the key block shared by the vectors; UpdateKey
// changes both.
void GLS::SetKey(double key) { OM_set_real(this, m_keyAttId, key); }
void GLS::SetOriginParameter(double p) { OM_set_real(this, origin_parmAttId, p); }
void GLS::SetLengthTransitionType(int c) { OM_set_int(this, length_transition_typeAttId, c); }
void GLS::SetAngleTransitionType(int c) { OM_set_int(this, angle_transition_typeAttId, c); }
void GLS::SetLength2TransitionType(int c) { OM_set_int(this, m_length2TransitionTypeAttId, c); }
void GLS::SetLength2Focused(bool f) { OM_set_logical(this, m_length2FocusedAttId, f); }

// ---- updates ------------------------------------------------------------------

int GLS::update_system(tag_t object, double param, DYNVEC_data_t* data) {
    // Dragging the second vector's length handle concerns that vector alone, so the primary vector
    // and the spine parameter stay as they are. An update without an object goes to the primary
    // vector.
    if (m_dynamicVector2 != nullptr && object != NULL_TAG &&
        m_dynamicVector2->get_object_type(object) == DYNVEC_TRANSLATE_HANDLE)
        return m_dynamicVector2->update_system(object, data);
    const int type = data->update_type;
    // `param` counts for origin updates only; sync_length_and_arc passes -1.0 with a length update
    // and the stored parameter is kept.
    if (type == DYNVEC_UPDATE_ORIGIN || type == DYNVEC_UPDATE_ORIGIN_AND_CSYS) SetOriginParameter(param);
    // The second vector is derived from the primary one, so it follows only after the primary has
    // taken the update, and not at all when that fails.
    if (const int status = dynamic_vector->update_system(object, data); status != 0) return status;
    // An origin update is passed on as the same type. Codes 1, 2 and 7 to 9 make the second vector
    // take its opposite angle anew; other codes leave it alone.
    if (type == DYNVEC_UPDATE_ORIGIN || type == DYNVEC_UPDATE_ORIGIN_AND_CSYS)
        UpdateDynamicVector2(static_cast<DYNVEC_update_type_t>(type));
    else if ((type >= 1 && type <= 2) || (type >= 7 && type <= 9))
        UpdateDynamicVector2(DYNVEC_ANGLE_TEXT);
    return 0;
}

// Fills `out` with three points: the origin in 0 to 2, the length handle in 3 to 5 and the angle
// handle in 6 to 8. Only the length handle can come from the second vector, when that one has the
// focus.
void GLS::get_handle_positions(double out[9]) {
    dynamic_vector->get_origin_obj_position(out);
    DYNVEC* length_vector = (m_length2Focused && m_dynamicVector2) ? m_dynamicVector2 : dynamic_vector;
    length_vector->get_translate_obj_position(out + 3);
    dynamic_vector->get_rotate_obj_position(out + 6);
}

void GLS::get_csys(double* out) { dynamic_vector->get_csys(out); }
double GLS::get_origin_param() { return origin_parm; }
void GLS::set_origin_param(double p) { SetOriginParameter(p); }

int GLS::get_transition_type(int handle_type) {
    switch (handle_type) {
    case GLS_LENGTH_HANDLE: return length_transition_type;
    case GLS_ANGLE_HANDLE: return angle_transition_type;
    case GLS_LENGTH2_HANDLE: return m_length2TransitionType;
    default: return GLS_TRANSITION_UNKNOWN;
    }
}

void GLS::set_transition_type(int handle_type, int code) {
    switch (handle_type) {
    case GLS_LENGTH_HANDLE: SetLengthTransitionType(code); break;
    case GLS_ANGLE_HANDLE: SetAngleTransitionType(code); break;
    case GLS_LENGTH2_HANDLE: SetLength2TransitionType(code); break;
    default: break;
    }
}

// The second vector is asked only when the primary does not know the object, so DYNVEC_NONE means
// that neither vector owns it.
DYNVEC_disp_obj_type_t GLS::get_object_type(tag_t object) {
    const DYNVEC_disp_obj_type_t type = dynamic_vector ? dynamic_vector->get_object_type(object) : DYNVEC_NONE;
    if (type != DYNVEC_NONE || m_dynamicVector2 == nullptr) return type;
    return m_dynamicVector2->get_object_type(object);
}

// The primary vector wins for a type that both have: asking for the translate handle gives the
// second vector's only if the primary has none.
tag_t GLS::get_object(DYNVEC_disp_obj_type_t type) {
    if (tag_t t = dynamic_vector ? dynamic_vector->get_object(type) : NULL_TAG; t != NULL_TAG) return t;
    return m_dynamicVector2 ? m_dynamicVector2->get_object(type) : NULL_TAG;
}

// Without a second vector `length2` is left untouched, so a caller that reads it must have set it
// beforehand.
void GLS::get_length_and_angle(char* length, char* angle, char* length2) {
    dynamic_vector->get_length_and_angle(length, angle);
    if (m_dynamicVector2 != nullptr && length2 != nullptr) m_dynamicVector2->get_length_and_angle(length2, nullptr);
}

const char* GLS::law_text_field(int handle_type) const {
    // A field's worth of nothing: readers may look at a field's full width.
    static constexpr char kNoText[DYNVEC::kTextField] = {};
    switch (handle_type) {
    case GLS_LENGTH_HANDLE: return dynamic_vector->length_text();
    case GLS_ANGLE_HANDLE: return dynamic_vector->angle_text();
    case GLS_LENGTH2_HANDLE: return m_dynamicVector2 ? m_dynamicVector2->length_text() : kNoText;
    default: return kNoText;
    }
}

// After the text is set, the arc radius follows it when the length is allowed to be defined by the
// arc.
void GLS::set_length(const char* text) {
    char cut[GLS_TEXT_SIZE];
    dynamic_vector->set_length_text(record_text(text, cut));
    sync_length_and_arc(true);
}

void GLS::set_angle(const char* text) {
    DYNVEC_data_t d = fresh_data(DYNVEC_ANGLE_TEXT);
    brevel::copy_cut(d.angle_text, GLS_TEXT_SIZE, text);
    // This goes straight to the primary vector and bypasses the station's own update_system, so
    // the second vector has to be turned explicitly afterwards.
    dynamic_vector->update_system(NULL_TAG, &d);
    UpdateDynamicVector2(DYNVEC_ANGLE_TEXT);
}

// Ignored without a second vector. The arc radius is not touched, as it is tied to the primary
// length only.
void GLS::SetLength2(const char* text) {
    if (m_dynamicVector2 == nullptr) return;
    char cut[GLS_TEXT_SIZE];
    m_dynamicVector2->set_length_text(record_text(text, cut));
}

// The arc radius, bar offset, angle handle position, ranges and object mask are all those of the
// primary vector; these calls do not reach the second one.
double GLS::get_angle_arc_radius() { return dynamic_vector->get_angle_arc_radius(); }
void GLS::set_angle_arc_radius(double r) { dynamic_vector->set_angle_arc_radius(r, false); }
double GLS::get_length_bar_offset() { return dynamic_vector->get_length_bar_offset(); }
void GLS::set_length_bar_offset(double o) { dynamic_vector->set_length_bar_offset(o, false); }
double GLS::get_angle_handle_position() { return dynamic_vector->get_angle_handle_position(); }
void GLS::set_angle_handle_position(double d) { dynamic_vector->set_angle_handle_position(d, false); }
void GLS::get_range_info(bool check[2], double length_range[2], double angle_range[2]) {
    dynamic_vector->get_range_info(check, length_range, angle_range);
}
void GLS::set_range_info(const bool check[2], const double length_range[2], const double angle_range[2]) {
    dynamic_vector->set_range_info(check, length_range, angle_range);
}
int GLS::get_object_mask() { return dynamic_vector->get_object_mask(); }

bool GLS::get_allow_length_def_by_arc() {
    logical on = false;
    OM_ask_logical(this, allow_length_def_by_arcAttId, &on);
    return on;
}
void GLS::set_allow_length_def_by_arc(bool allow) { OM_set_logical(this, allow_length_def_by_arcAttId, allow); }

// Carries the value one way per call: from the length text to the arc radius, or from the radius
// back to the length text. Does nothing unless the station allows the length to be defined by the
// arc.
void GLS::sync_length_and_arc(bool from_length) {
    if (!get_allow_length_def_by_arc()) return;
    if (from_length) {
        char length[GLS_TEXT_SIZE + 1];
        dynamic_vector->get_length_and_angle(length, nullptr);
        double v = 0;
        // The length may be an expression, so it is evaluated in the work part; if that fails, the
        // radius keeps its old value.
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), length, &v) == 0) set_angle_arc_radius(v);
        return;
    }
    DYNVEC_data_t d = fresh_data(DYNVEC_LENGTH_TEXT);
    brevel::format_fixed6(get_angle_arc_radius(), d.length_text, GLS_TEXT_SIZE);
    update_system(NULL_TAG, -1.0, &d);
}

// Hiding takes both vectors, but showing brings back only the primary one; the second is shown
// through BlankDynamicVector2.
void GLS::blank(bool hide) {
    dynamic_vector->blank(0, hide);
    if (hide) BlankDynamicVector2(true);
}

void GLS::print() {
    std::printf("Origin parameter: %lf\n", origin_parm);
    dynamic_vector->print();
}

// Reads the primary vector's present state, so the primary must be updated first. The length is
// not carried over, because the second vector has its own law; types other than the origin and
// angle ones do nothing.
void GLS::UpdateDynamicVector2(DYNVEC_update_type_t type) {
    if (m_dynamicVector2 == nullptr) return;
    if (type == DYNVEC_UPDATE_ORIGIN || type == DYNVEC_UPDATE_ORIGIN_AND_CSYS) {
        DYNVEC_data_t d = fresh_data(type);
        dynamic_vector->get_origin(d.origin);
        dynamic_vector->get_csys(d.csys);
        m_dynamicVector2->update_system(NULL_TAG, &d);
    } else if (type == DYNVEC_ANGLE_TEXT) {
        // The second vector points opposite to the primary: its angle is the
        // primary's plus a half turn, brought back below a full turn.
        char angle[GLS_TEXT_SIZE + 1];
        dynamic_vector->get_length_and_angle(nullptr, angle);
        double a = 0;
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), angle, &a);
        // A primary angle of 30 gives 210, and 270 gives 450, which the loop brings back to 90. An
        // angle of 180 gives 360 and stays so, because only values above 360 are reduced.
        a += 180.0;
        while (a > 360.0) a -= 360.0;
        DYNVEC_data_t d = fresh_data(DYNVEC_ANGLE_TEXT);
        // The second angle is written as a plain number, such as 210.000000, even where the
        // primary angle is an expression, so it must be written anew whenever the primary changes.
        std::snprintf(d.angle_text, GLS_TEXT_SIZE, "%lf", a);
        m_dynamicVector2->update_system(NULL_TAG, &d);
    }
}

// Clears the focus first, so any object but the second vector's translate handle, a null one
// included, puts it back on the primary length. get_handle_positions reads the result.
void GLS::SetLengthHandleFocus(tag_t object) {
    SetLength2Focused(false);
    if (m_dynamicVector2 != nullptr && object != NULL_TAG &&
        m_dynamicVector2->get_object_type(object) == DYNVEC_TRANSLATE_HANDLE)
        SetLength2Focused(true);
}

void GLS::BlankDynamicVector2(bool hide) {
    if (m_dynamicVector2 != nullptr) m_dynamicVector2->blank(0, hide);
}

// Copies the primary length once, as text, so an expression stays an expression. Later changes of
// the primary length do not follow by themselves.
void GLS::SetSymmetricLength2() {
    if (m_dynamicVector2 != nullptr) {
        char length[GLS_TEXT_SIZE + 1];
        dynamic_vector->get_length_and_angle(length, nullptr);
        DYNVEC_data_t d = fresh_data(DYNVEC_LENGTH_TEXT);
        brevel::copy_cut(d.length_text, GLS_TEXT_SIZE, length);
        m_dynamicVector2->update_system(NULL_TAG, &d);
    }
    // The transition code is taken over even when the station has no second vector.
    SetLength2TransitionType(length_transition_type);
}

void GLS::UpdateKey(double key) {
    if (dynamic_vector != nullptr) {
        // Both vectors were given this one block as client data, so a single write renews the key
        // for the two of them.
        if (auto* shared_key = static_cast<double*>(dynamic_vector->get_client_data())) *shared_key = key;
    }
    SetKey(key);
}

}  // namespace Norvik
