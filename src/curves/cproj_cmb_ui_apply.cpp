// Combined Projection: the OK check of the classic dialog and its apply,
// which turns each vector choice into the vector the host projects along.
#include "curves/cproj_cmb_ui.h"

#include <algorithm>
#include <cstdio>

#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/ui_steps_lists.h"

namespace brevel::curves::cproj_cmb {
namespace {

// A bound on squared length, equal to a length of 1e-10. It also serves for the squared cross
// product in the parallel test.
constexpr double kZeroSquared = 1e-20;
constexpr int kFirstNotPlanar = 671270;
constexpr int kSecondNotPlanar = 671271;

// The texts of one string's vector check, by the answer of the plane-normal query.
struct VectorTexts {
    const char* axis_missing;
    const char* not_selected;
    const char* not_planar;
    const char* not_connected;
};
constexpr VectorTexts kFirstTexts{"First datum axis not selected", "First string not selected",
                                  "First string not planar", "First string not connected"};
constexpr VectorTexts kSecondTexts{"Second datum axis not selected", "Second string not selected yet.",
                                   "Second string not planar.", "Second string not connected."};

double squared(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// The list is freed whatever the query answers, as its pointer starts null. A failed query counts
// as an empty string.
bool has_objects(const CMP_RT_s& strings, int string) {
    int count = 0;
    tag_t* objects = nullptr;
    const int code = CMP_RT_ask_rm_entities(&strings, string, &count, &objects);
    SM_free(objects);
    return code == 0 && count > 0;
}

// The vector of one string as the dialog's choice gives it; null when the
// choice gives none (with the message of why).
const char* find_vector(UI_STEPS_data_p engine, bool first, double vector[3]) {
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    const CPROJ_CMB_data_s& d = *u.data;
    const VectorTexts& texts = first ? kFirstTexts : kSecondTexts;
    const int method = first ? u.first_method : u.second_method;
    const int kind = first ? d.first_kind : d.second_kind;
    // The method is tested before the kind, since an axis comes from the step's current selection
    // and a vector from the record.
    if (method == kSelectedDatumAxis) {
        const tag_t axis = UI_STEPS_ask_selected_object(engine, first ? kFirstVector : kSecondVector);
        if (axis == NULL_TAG || DAXIS_ask_direction(axis, vector) != 0) return texts.axis_missing;
        return nullptr;
    }
    if (kind == CPROJ_CMB_VECTOR) {
        std::copy_n(first ? d.first_vector : d.second_vector, 3, vector);
        return nullptr;
    }
    // Reached for the plane normal. Any answer other than 0, not planar or not connected is
    // reported as a string not selected.
    switch (CMP_RT_planar_normal(&d.strings, first ? 0 : 1, vector)) {
    case 0: return nullptr;
    case CMP_RT_NOT_PLANAR: return texts.not_planar;
    case CMP_RT_NOT_CONNECTED: return texts.not_connected;
    default: return texts.not_selected;
    }
}

// Puts the choice of one string into the record: the axis picked, or the
// plane's normal. 0, or the not-planar code of that string.
int resolve_vector(UI_STEPS_data_p engine, bool first) {
    // Unlike find_vector, which fills the caller's array, this writes the axis, the vector and the
    // kind into the record that is applied.
    CPROJ_CMB_UI_data_t& u = dialog_of(engine);
    CPROJ_CMB_data_s& d = *u.data;
    int& kind = first ? d.first_kind : d.second_kind;
    double* vector = first ? d.first_vector : d.second_vector;
    if ((first ? u.first_method : u.second_method) == kSelectedDatumAxis) {
        tag_t& axis = first ? d.first_axis : d.second_axis;
        axis = UI_STEPS_ask_selected_object(engine, first ? kFirstVector : kSecondVector);
        DAXIS_ask_direction(axis, vector);
        kind = CPROJ_CMB_DATUM_AXIS;
    }
    // A not-planar string alone becomes an error code here; the other failures are refused by
    // find_vector in the OK check.
    if (kind == CPROJ_CMB_NORMAL_TO_PLANE &&
        CMP_RT_planar_normal(&d.strings, first ? 0 : 1, vector) == CMP_RT_NOT_PLANAR)
        return first ? kFirstNotPlanar : kSecondNotPlanar;
    return 0;
}

int create(CPROJ_CMB_data_s& d) {
    // Read again at each apply, because the create dialog shows no fit item to choose it with.
    cdUIaskoutput_quintic(&d.curve_fit);
    int code = 0;
    if (d.associative) {
        // The text has to be in the record before the feature is created from it.
        EXP_format_value(TOLER_ask_distance_tol(), d.tolerance_text);
        code = CPROJ_CMB_create_frec(&d);
    } else {
        // The plain curves' answer is not the apply's: nothing to undo when none came.
        CPROJ_CMB_create_non_assoc(&d, TOLER_ask_distance_tol(), nullptr, nullptr);
    }
    const char* report = nullptr;
    // The rebuild report concerns the fit at index 2 and is shown as a warning; the code returned
    // stays 0.
    if (code == 0 && d.curve_fit == 2 && bc_rebuild_ask_status(&report) && report != nullptr)
        mtWarningDialog("Combined Projection: Create", &report, 1, false, nullptr);
    return code;
}

}  // namespace

// The strings are checked first, as a plane normal can't be found without them. The first failure
// ends the check, and each output pointer may be null.
bool validate(UI_STEPS_data_p engine, int* step, int* item, const char** message) {
    const CPROJ_CMB_data_s& d = *dialog_of(engine).data;
    auto fail = [&](int failing_step, const char* text) {
        if (step) *step = failing_step;
        if (item) *item = -1;
        if (message) *message = text;
        return false;
    };
    if (!has_objects(d.strings, 0)) return fail(kFirstString, "First string not selected");
    if (!has_objects(d.strings, 1)) return fail(kSecondString, "Second string not selected");
    double first[3] = {}, second[3] = {};
    if (const char* why = find_vector(engine, true, first)) return fail(kFirstVector, why);
    if (const char* why = find_vector(engine, false, second)) return fail(kSecondVector, why);
    // Zero vectors are ruled out before the cross product, which would be zero for them too and
    // give the message about parallel vectors.
    if (squared(second) <= kZeroSquared) return fail(kSecondVector, "Second projection vector must not be zero");
    if (squared(first) <= kZeroSquared) return fail(kFirstVector, "First projection vector must not be zero");
    // The cross product vanishes for equal and for opposite directions. For (1, 0, 0) and (0, 0,
    // 1) it is (0, -1, 0), squared 1, and passes; for (0, 0, 1) and (0, 0, -2) it is zero and
    // fails. The vectors are not normalised, so their lengths scale the value tested.
    const double cross[3] = {first[1] * second[2] - first[2] * second[1], first[2] * second[0] - first[0] * second[2],
                             first[0] * second[1] - first[1] * second[0]};
    if (squared(cross) <= kZeroSquared) return fail(kFirstVector, "Projection vectors must not be parallel");
    return true;
}

// Each stage runs while the code is still 0, so a string that is not planar stops the work before
// the feature is touched. A record naming a feature updates that one, otherwise a new result is
// created.
int apply(UI_STEPS_data_p engine) {
    CPROJ_CMB_data_s& d = *dialog_of(engine).data;
    int code = resolve_vector(engine, true);
    if (code == 0) code = resolve_vector(engine, false);
    if (code == 0) code = d.frec != nullptr ? CPROJ_CMB_populate_parms(&d, d.frec) : create(d);
    // On failure the strings' snapshots are reset for the same feature, or for none in create
    // mode, before the code goes back to the engine.
    if (code != 0) CMP_RT_reset_snapshots(&d.strings, d.frec);
    return code;
}

}  // namespace brevel::curves::cproj_cmb
