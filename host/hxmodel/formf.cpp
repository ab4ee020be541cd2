// Placement services of the form features.
#include "hxmodel/formf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hxentity/entity.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmodel/hole_edit.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Checks the faces and parameter texts a form-feature command collects before its feature is made.
// Processing a link face sorts out what the object is, turns its normal into a unit direction with
// a perpendicular, and keeps the face in the shared Placement, where the boss code later looks for
// its body. The two text checks both cut a leading name and '=' off before evaluating, but one
// fills values and reports an index while the other parses first and evaluates on request.
void unit_perpendicular(const double n[3], double x[3]) {
    // The axis least along n, made perpendicular to it.
    double a[3] = {0, 0, 0};
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    // Ties go to the earlier axis: n = (0,0,1) has ax = ay = 0, picks X and gives x = (1,0,0).
    a[ax <= ay && ax <= az ? 0 : ay <= az ? 1 : 2] = 1.0;
    const double d = a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
    for (int i = 0; i < 3; ++i) x[i] = a[i] - d * n[i];
    const double len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // n must be a unit vector. Its smallest component is then at most 0.577, so len is at least
    // about 0.816 and the division cannot meet zero.
    for (int i = 0; i < 3; ++i) x[i] /= len;
}

}  // namespace

namespace hx::formf {
Placement& placement() {
    static Placement p;
    return p;
}
const hx::StateRegistrar reset_placement{"form-feature placement", [] { placement() = Placement{}; }};
}  // namespace hx::formf

namespace {

const hx::ParameterNames link_face_names{
    "FORMF_process_link_face", {"face", "point", "target_needed", "reversible", "direction", "x_direction"}};

}  // namespace

int FORMF_process_link_face(tag_t face, const double point[3], logical* target_needed, logical* reversible,
                            double direction[3], double x_direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, target_needed, reversible, direction, x_direction);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(face);
    const bool datum = e && e->type == ENTITY_TYPE_DATUM_PLANE;
    const bool solid_face = e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
    if (!datum && !solid_face) return FORMF_ERR_NO_FACE;
    if (solid_face && e->surface_kind != JQ_SURF_PLANE) return HOLE_ERR_NOT_PLANAR;
    double n[3] = {e->normal.x, e->normal.y, e->normal.z};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The last refusal, ahead of the first output: a rejected object leaves the caller's values
    // and the kept link face as they were.
    if (len == 0.0) return FORMF_ERR_NO_FACE;
    for (double& c : n) c /= len;
    if (direction) std::memcpy(direction, n, sizeof n);
    if (x_direction) unit_perpendicular(n, x_direction);
    if (target_needed) *target_needed = datum;
    if (reversible) *reversible = datum;
    // FORMF_create_boss_exp refuses to work while this is NULL_TAG.
    hx::formf::placement().link_face = face;
    CM_misc_set_link_fref_list(1);
    return 0;
}

int UI_FEAT_check_exp_strings(int count, double* values, const char* const* texts, int* bad_index, bool check_only) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, values, texts, bad_index, check_only);
    if (call.programmed()) return call.result<int>();
    if (bad_index) *bad_index = 0;
    if (values == nullptr || texts == nullptr) return EXP_ERR_SYNTAX;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i) {
        // Set before the text is tested, so a failure on any path below leaves the index of the
        // culprit.
        if (bad_index) *bad_index = i;
        const char* text = texts[i];
        if (text == nullptr) return EXP_ERR_SYNTAX;
        const char* eq = std::strchr(text, '=');
        double value = 0.0;
        // For "d=2*3" the part after the first '=' is evaluated, here "2*3". Values of earlier
        // texts stay written when a later one fails.
        if (const int error = EXP_ask_value_of_exp_str(part, eq ? eq + 1 : text, &value); error != 0) return error;
        values[i] = value;
    }
    // Index 0 also stands for a failing first text, so the return code decides.
    if (bad_index) *bad_index = 0;
    return 0;
}

int FORMF_process_thru_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(face);
    if (!e || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) return FORMF_ERR_NO_FACE;
    CM_misc_set_trim_fref_list(1);
    return 0;
}

void FORMF_format_doubles(int count, const double* values, char* const* texts) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, values, texts);
    if (call.programmed() || values == nullptr || texts == nullptr) return;
    // Ten significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. A null text is
    // skipped.
    for (int i = 0; i < count; ++i)
        if (texts[i]) std::snprintf(texts[i], 32, "%.10g", values[i]);
}

int UI_FEAT_check_exp_strings(int count, const char* const* texts, int check) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, texts, check);
    if (call.programmed()) return call.result<int>();
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i) {
        // A null array counts as null texts: an error when count is above 0, a pass when it is 0.
        const char* text = texts ? texts[i] : nullptr;
        if (text == nullptr) return EXP_ERR_SYNTAX;
        const char* eq = std::strchr(text, '=');
        const char* formula = eq ? eq + 1 : text;
        logical bad = false;
        int code = 0;
        // The parser gets the whole text with its name, the evaluation below just the formula.
        EXP_is_valid_syntax(part, text, &bad, &code);
        // The fallback keeps a bad text without a code from being answered as 0, which means
        // success.
        if (bad) return code != 0 ? code : EXP_ERR_SYNTAX;
        if (check) {
            double value = 0.0;
            if (const int error = EXP_ask_value_of_exp_str(part, formula, &value); error != 0) return error;
        }
    }
    return 0;
}
