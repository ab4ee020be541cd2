// The section-surface services of the stand-in.
#include "hxmodel/secsrf_feature.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxentity/entity.h"
#include "hxfeature/swoop_parms.h"
#include "hxentity/entity_query.h"
#include "hxmodel/bs_face_edit.h"
#include "hxeval/curve_enquiry.h"
#include "standin/host_state.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

using P = Norvik::SECSRF_feature_parms;
// The creation method that SECSRF_create_frec hands to the swoop feature instead of building a
// section feature; SECSRF_get_surf_type_str names it "Swoop".
constexpr int kSwoopMethod = 23;

// An expression of the work part for a text the command formatted; null for none.
Norvik::EXP_expression* expression_of(tag_t part, const char* text) {
    // An empty text returns before EXP_create_system_exp, so no expression is created for it. A
    // text that fails to become an expression also gives null, and the caller then stores a null
    // pointer without reporting an error.
    if (text == nullptr || *text == '\0') return nullptr;
    tag_t exp = NULL_TAG;
    if (EXP_create_system_exp(part, text, &exp) != 0) return nullptr;
    return EXP_ask_object_of_exp(exp);
}

void keep_law(P* parms, const Norvik::OM::AttributeId& att, Norvik::MODL_law* law, Norvik::FEATURE_RECORD* frec) {
    // A null or foreign pointer is skipped and the attribute is left untouched, so callers can
    // pass optional laws without testing them first.
    if (!hx::law::is_law(law)) return;
    // The host's own hand-over of a law it was given, no call of the
    // library's: failing it left the law neither freed nor the feature's.
    const hx::FaultsSuspended handing_over;
    // The link runs both ways: the parameters point to the law and the law points back to the
    // feature's record. The law itself is stored, not a copy, so after this the caller must not
    // delete it.
    OM_set_pointer(parms, att, law);
    OM_set_pointer(law, Norvik::MODL_law::featureAttId, frec);
}

// The feature's sheet: one B-surface face carrying a flat 4 x 4 cubic
// grid, what the shape drags of the bridge and swoop surfaces load.
tag_t section_sheet(tag_t part) {
    const tag_t sheet = hx::entity::create_body(part, true, {{JQ_SURF_BSURF, {0.5, 0.5, 0}, {0, 0, 1}}});
    const auto* body = hx::entity::find(sheet);
    // Without a face there is nothing to bind the grid to; the sheet is still returned so that the
    // caller decides what to do with it.
    if (body == nullptr || body->faces.empty()) return sheet;
    std::vector<double> poles;
    // Sixteen poles of four values each, with i running fastest: the pole at i = 2, j = 1 is
    // number 6 and reads {2, 1, 0, 1}. BSURF_create takes them as this flat run of 64 doubles.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* grid = nullptr;
    // If the surface can't be created the sheet keeps the face it was made with and no error is
    // raised.
    if (BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &grid) == 0) {
        hx::geom::bind_face_surface(body->faces.front(), grid);
        ev4350(grid);
    }
    return sheet;
}

// Linear lookup of a code in a short list. An unlisted code gives an empty string rather than
// null, so the result can be used as text directly; the names passed in this document are literals
// and must not be freed.
const char* name_in(int value, std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return "";
}

}  // namespace

// Builds the feature from the command's values and reports through *error and *frec. A programmed
// result serves as the error code: non-zero stops the call, while a programmed 0 still goes on to
// make the feature.
void SECSRF_create_frec(int method, int section_type, const char* tolerance_text, int rho_method, const char* rho_text,
                        Norvik::MODL_law* rho_law, Norvik::MODL_law* radius_law, Norvik::MODL_law* angle_law,
                        CMP_profile_s strings[SECSRF_string_slots], tag_t* faces_1, int n_faces_1, tag_t* faces_2,
                        int n_faces_2, int side, CM_profile* spine, int ints[SECSRF_int_values],
                        double reals[SECSRF_real_values], REBUILD_data_s* rebuild, FEATURE_RECORD_p_t* frec,
                        double* out_reals, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, section_type, tolerance_text, rho_method, rho_text, rho_law, radius_law,
                      angle_law, strings, faces_1, n_faces_1, faces_2, n_faces_2, side, spine, ints, reals, rebuild,
                      frec, out_reals, error);
    // Cleared before any check, so each failing path leaves the caller with a null record instead
    // of a stale one.
    if (frec) *frec = nullptr;
    int code = call.programmed() ? call.result<int>() : 0;
    // Besides rejecting the call, this guarantees that the later writes to *error and *frec and
    // the reads of ints and reals have somewhere to go. When error itself is null the failure
    // shows only in the null *frec.
    if (code == 0 && (error == nullptr || frec == nullptr || ints == nullptr || reals == nullptr)) code = 1;
    if (error) *error = code;
    if (code != 0) return;
    const tag_t part = CONTEXT_ask_work_part();
    // The swoop path uses only the section type and the reals; laws, faces, strings and
    // expressions passed with method 23 are not stored by it.
    if (method == kSwoopMethod) {
        const tag_t sheet = section_sheet(part);
        // A swoop is made as the host's swoop feature: its frame and control
        // values, its degree from the section type.
        const bool quintic = section_type == 2;
        // Section type 2, "Quintic" in SECSRF_get_cubic_status_str, puts 1 and 2 in the third and
        // last values; any other type puts 0 and 1 there. The reals are copied, so the caller's
        // array may go away afterwards.
        hx::swoop::Stored stored{std::vector<double>(reals, reals + SECSRF_real_values), 3, quintic ? 1 : 0, 0,
                                 quintic ? 2 : 1};
        *frec = hx::feature::record(hx::swoop::create_feature(part, sheet, stored));
        if (*frec == nullptr) *error = 1;
        return;
    }
    const tag_t feature = hx::secsrf::create_section_feature(part);
    P* parms = hx::secsrf::parms_of(feature);
    // The parameters are what the rest of the function writes to, so a feature that could not be
    // made or has none ends here with error 1.
    if (parms == nullptr) {
        *error = 1;
        return;
    }
    Norvik::FEATURE_RECORD* record = hx::feature::record(feature);
    OM_set_int(parms, P::creation_methodAttId, method);
    OM_set_int(parms, P::section_typeAttId, section_type);
    OM_set_int(parms, P::rho_defn_methodAttId, rho_method);
    OM_set_int(parms, P::sideAttId, side);
    OM_set_pointer(parms, P::tol_expAttId, expression_of(part, tolerance_text));
    // The constant rho expression is created only for rho method 1, the same code
    // SECSRF_has_constant_rho tests. For other methods the text is ignored and no unused
    // expression is left in the part.
    if (rho_method == 1) OM_set_pointer(parms, P::const_rho_expAttId, expression_of(part, rho_text));
    // The laws go over to the feature as they are, unlike in TAN_TO_LAW_pi_method, which stores a
    // copy because its caller deletes the original.
    keep_law(parms, P::rho_law_parmAttId, rho_law, record);
    keep_law(parms, P::radius_law_parmAttId, radius_law, record);
    keep_law(parms, P::angle_law_parmAttId, angle_law, record);
    if (faces_1 && n_faces_1 > 0) OM_set_tags(parms, P::tangent_faces_1AttId, n_faces_1, faces_1);
    if (faces_2 && n_faces_2 > 0) OM_set_tags(parms, P::tangent_faces_2AttId, n_faces_2, faces_2);
    // Both arrays are read at their full fixed length, so the caller must supply SECSRF_int_values
    // integers and SECSRF_real_values reals even if the method uses fewer.
    OM_set_ints(parms, P::i_valuesAttId, SECSRF_int_values, ints);
    OM_set_reals(parms, P::r_valuesAttId, SECSRF_real_values, reals);
    *frec = record;
}

namespace {

// Section types of the law-tangent command. They are a separate numbering from the creation
// methods, where 13 and 14 are "Fillet-Hilite" and "Two Points-Radius".
constexpr int kConicSection = 13, kConicSectionWithCentre = 14;
// The ends of the accepted range for the tangent types, so 0, 1 and 2 pass and the line is the one
// type without a law.
constexpr int kLineSection = 0, kCoverArcSection = 2;

// Whether the inputs can make the section the type names: a conic needs its
// start edge, apex, end edge and spine (and a centre for type 14), a tangent
// surface its face, limit curve and spine; every type but the line a law.
bool tan_to_law_inputs_complete(int section_type, int attempt, const tag_t faces[], CM_profile* const strings[],
                                const Norvik::MODL_law* law, const double tolerances[]) {
    if (faces == nullptr || strings == nullptr || tolerances == nullptr) return false;
    // Attempts run from 1 to 3. The tolerances are tested as "not greater than zero" so that a NaN
    // is rejected along with zero and negative values.
    if (attempt < 1 || attempt > 3 || !(tolerances[0] > 0) || !(tolerances[1] > 0)) return false;
    const bool conic = section_type == kConicSection || section_type == kConicSectionWithCentre;
    // The two conic types lie outside the 0 to 2 range and must be let through first: 13 passes,
    // while 5 is rejected.
    if (!conic && (section_type < kLineSection || section_type > kCoverArcSection)) return false;
    if (section_type != kLineSection && !hx::law::is_law(law)) return false;
    // Slot 3 holds the centre and is required by type 14 alone; type 13 is complete with slots 0,
    // 1, 2 and 4. The faces are not looked at for a conic.
    if (conic)
        return strings[0] && strings[1] && strings[2] && strings[4] &&
               (section_type == kConicSection || strings[3] != nullptr);
    return faces[0] != NULL_TAG && strings[0] && strings[1];
}

}  // namespace

// Checks the inputs, takes a copy of the law, creates the section feature and then fills its
// parameters. The caller keeps its law in every case. As in SECSRF_create_frec, a programmed
// non-zero result becomes the error and a programmed 0 lets the work proceed.
void TAN_TO_LAW_pi_method(int section_type, int attempt, const tag_t faces[TAN_TO_LAW_faces],
                          CM_profile* const strings[TAN_TO_LAW_strings], Norvik::MODL_law* law,
                          const double tolerances[2], FEATURE_RECORD_p_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), section_type, attempt, faces, strings, law, tolerances, feature, error);
    if (feature) *feature = nullptr;
    int code = call.programmed() ? call.result<int>() : 0;
    // The output pointers are tested in the same condition as the inputs, so past the return below
    // both can be written without another test. A programmed 0 does not skip the input check.
    if (code == 0 && (feature == nullptr || error == nullptr ||
                      !tan_to_law_inputs_complete(section_type, attempt, faces, strings, law, tolerances)))
        code = TAN_TO_LAW_ERR_BAD_INPUT;
    if (error) *error = code;
    if (code != 0) return;
    // The command deletes its law once the surface is made: the feature keeps a copy.
    Norvik::MODL_law* kept = section_type == kLineSection ? nullptr : hx::law::copy(law);
    // When a needed law could not be copied no feature is created, and the null tag leads to the
    // same error branch as a failed creation. This avoids having to undo a feature that lacks its
    // law.
    const tag_t made = section_type == kLineSection || kept != nullptr
                           ? hx::secsrf::create_section_feature(CONTEXT_ask_work_part())
                           : NULL_TAG;
    P* parms = hx::secsrf::parms_of(made);
    if (parms == nullptr) {
        // The copy is not yet attached to any feature here, so nothing else would delete it.
        if (kept != nullptr) OM_delete_object(kept);
        *error = TAN_TO_LAW_ERR_NO_MEMORY;
        return;
    }
    Norvik::FEATURE_RECORD* record = hx::feature::record(made);
    OM_set_int(parms, P::section_typeAttId, section_type);
    // The law goes into the radius slot for every section type that has one, so
    // SECSRF_has_a_radius_law answers true for the feature.
    if (kept != nullptr) keep_law(parms, P::radius_law_parmAttId, kept, record);
    std::vector<tag_t> picked;
    // Empty slots are squeezed out, so the stored list does not tell which slot a face came from:
    // {NULL_TAG, 7} is stored as just {7}.
    std::copy_if(faces, faces + TAN_TO_LAW_faces, std::back_inserter(picked), [](tag_t f) { return f != NULL_TAG; });
    if (!picked.empty()) OM_set_tags(parms, P::tangent_faces_1AttId, static_cast<int>(picked.size()), picked.data());
    *feature = record;
}

// The numbers are the creation methods stored by SECSRF_create_frec and tested by predicates such
// as SECSRF_is_fillet, so a method added here may need adding there and in the table of
// SECSRF_get_curves_count. Numbers outside 1 to 25 give an empty string.
const char* SECSRF_get_surf_type_str(int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), method);
    return name_in(method, {{1, "Five Points"},
                            {2, "Four Points-Slope"},
                            {3, "Ends-Slopes-Shoulder"},
                            {4, "Ends-Apex-Shoulder"},
                            {5, "Ends-Apex-Rho"},
                            {6, "Ends-Slopes-Rho"},
                            {7, "Ends-Slope-Arc"},
                            {8, "Three Points-Arc"},
                            {9, "Fillet-Shoulder"},
                            {10, "Fillet-Rho"},
                            {11, "Ends-Slopes-Hilite"},
                            {12, "Ends-Apex-Hilite"},
                            {13, "Fillet-Hilite"},
                            {14, "Two Points-Radius"},
                            {15, "Ends-Slopes-Cubic"},
                            {16, "Fillet-Bridge"},
                            {17, "Point-Radius-Angle-Arc"},
                            {18, "Linear-Tangent"},
                            {19, "Circular-Tangent"},
                            {20, "Circle"},
                            {21, "Fillet-Bridge Match Curvature"},
                            {22, "Fillet-Bridge Inherit Shape"},
                            {23, "Swoop"},
                            {24, "Clay Sweeper"},
                            {25, "Law Extension"}});
}

const char* SECSRF_get_cubic_status_str(int section_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), section_type);
    return name_in(section_type, {{0, "Conic"}, {1, "Cubic"}, {2, "Quintic"}});
}

// The codes differ from those of SECSRF_get_cubic_status_str: 1 means "Quintic" here but "Cubic"
// there, so the two must not be swapped.
const char* SECSRF_get_lofting_status_str(int fitting_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), fitting_type);
    return name_in(fitting_type, {{0, "Cubic"}, {1, "Quintic"}});
}

// These are the three codes SECSRF_change_rho_method accepts; 2 and 3 have no name and give an
// empty string.
const char* SECSRF_get_rho_defn_method_str(int rho_method) {
    hx::HostCall call(HX_CALL_SITE(__func__), rho_method);
    return name_in(rho_method, {{1, "Constant"}, {4, "Least Tension"}, {5, "General"}});
}

logical SECSRF_has_a_rho(const P* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    if (parms == nullptr) return false;
    const int m = parms->creation_method;
    // The methods whose names end in "Rho". Only the creation method counts, so the answer is true
    // even when no rho expression or law has been stored.
    return m == 5 || m == 6 || m == 10;
}

logical SECSRF_has_constant_rho(const P* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    // Both the method and the expression are needed: an expression left over after a change to
    // another rho method does not count as a constant rho.
    return parms && parms->rho_defn_method == 1 && parms->const_rho_exp != nullptr;
}

logical SECSRF_has_rho_law(const P* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    // Rho method 5, "General", is the one that takes a law; a law stored while another method is
    // set is not reported.
    return parms && parms->rho_defn_method == 5 && parms->rho_law_parm != nullptr;
}

logical SECSRF_has_a_radius_law(const P* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    // The slot alone decides, whatever the creation method, so features made by
    // TAN_TO_LAW_pi_method with a law count as well.
    return parms && parms->radius_law_parm != nullptr;
}

logical SECSRF_has_an_angle_law(const P* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    return parms && parms->angle_law_parm != nullptr;
}

int SECSRF_ck_edge_in_profile(const CM_profile* profile, int mode, tag_t* face) {
    // Cleared before the call is recorded, so the caller is not left with a stale tag.
    if (face) *face = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), profile, mode, face);
}

int SECSRF_display_profile_dir(const CMP_profile_s* spine, FEATURE_RECORD_p_t frec, int mode) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), spine, frec, mode);
}

logical SECSRF_is_valid_angle(double start, double end) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, end);
    if (call.programmed()) return call.result<logical>();
    // Both bounds are included and the two angles are judged separately, with no order between
    // them: 180 to 0 is valid, 0 to 180.5 is not.
    auto within = [](double a) { return std::isfinite(a) && a >= 0.0 && a <= 180.0; };
    return within(start) && within(end);
}

namespace {
struct TraceState {
    // One solution unless a test sets another number, so a plain trace succeeds with a single
    // curve.
    int solutions = 1;
};
TraceState& trace_state() {
    static TraceState s;
    return s;
}
// Puts the count back to 1 on a reset, so a number set by one test does not carry over to the
// next.
const hx::StateRegistrar trace_reset{"section-surface tracing", [] { trace_state() = TraceState{}; }};
}  // namespace

// The count stays in force for later traces until it is set again or reset. A negative number is
// accepted and acts as 0 in BSRF_Trace_tan_to_crv.
void hx::secsrf::set_trace_solutions(int count) { trace_state().solutions = count; }

// Shared by SECSRF_create_frec and TAN_TO_LAW_pi_method. The sheet has to come first because the
// feature is created with it as its body; the parameters are left for the caller to fill.
tag_t hx::secsrf::create_section_feature(tag_t part) {
    const tag_t sheet = section_sheet(part);
    if (sheet == NULL_TAG) return NULL_TAG;
    const tag_t feature =
        hx::feature::create_feature(part, {Norvik::SECSRF_feature_parmsClassId, "Section Surface", {sheet}});
    // No sheet is left behind without its feature.
    if (feature == NULL_TAG) hx::entity::delete_body(sheet);
    return feature;
}

int BSRF_Trace_tan_to_crv(const QF_CURVE_struct_s* string, const QF_CURVE_struct_s* spine, int n_faces,
                          const tag_t* faces, const int laws[3], double tolerance, int mode, int* n_solutions,
                          QF_CURVE_struct_s*** solutions) {
    hx::HostCall call(HX_CALL_SITE(__func__), string, spine, n_faces, faces, laws, tolerance, mode, n_solutions, solutions);
    // The outputs are cleared before the programmed result is looked at, so a programmed return
    // also leaves a count of 0 and a null array.
    if (n_solutions) *n_solutions = 0;
    if (solutions) *solutions = nullptr;
    if (call.programmed()) return call.result<int>();
    if (string == nullptr || n_solutions == nullptr || solutions == nullptr) return 1;
    const int n = std::max(0, trace_state().solutions);
    // No solution is a success, not an error: the caller gets 0 with a null array and must look at
    // the count.
    if (n == 0) return 0;
    auto** out = static_cast<QF_CURVE_struct_s**>(SM_calloc(static_cast<std::size_t>(n), sizeof(QF_CURVE_struct_s*)));
    if (out == nullptr) return 1;
    for (int i = 0; i < n; ++i) {
        // Each solution is a fresh curve made from the points of the input string; the spine,
        // faces, laws and tolerance have no effect on it.
        out[i] = QF_CURVE_create(string->n_points, string->points);
        if (out[i] == nullptr) {
            // Gives back the curves already made before freeing the array: a failure at i = 2
            // frees curves 0 and 1. The outputs were not yet set, so the caller still sees none.
            for (int j = 0; j < i; ++j) QF_CURVE_free(out[j]);
            SM_free(out);
            return 1;
        }
    }
    *n_solutions = n;
    *solutions = out;
    return 0;
}

int APEX_extract_apex_curve(tag_t face, int mode, tag_t* curve) {
    if (curve) *curve = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), face, mode, curve);
}

logical SECSRF_is_valid_radius(double start, double end) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, end);
    if (call.programmed()) return call.result<logical>();
    // Zero is rejected for either end, unlike in SECSRF_is_valid_angle, and the finite tests keep
    // out an infinite radius that would pass the comparison.
    return std::isfinite(start) && std::isfinite(end) && start > 0.0 && end > 0.0;
}

namespace {
bool method_in(const Norvik::SECSRF_feature_parms* parms, std::initializer_list<int> methods) {
    // Null parameters belong to no list, so the predicates built on this answer false for them
    // without a test of their own.
    return parms != nullptr && std::find(methods.begin(), methods.end(), parms->creation_method) != methods.end();
}
}  // namespace

int SECSRF_get_curves_count(int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), method);
    if (call.programmed()) return call.result<int>();
    // Indexed directly by creation method, with a leading 0 because the methods start at 1: method
    // 5, "Ends-Apex-Rho", gives 3. Method 23, the swoop, gives 0, the same answer as a number
    // outside the table.
    static constexpr int counts[] = {0, 5, 5, 5, 4, 3, 4, 3, 3, 3, 2, 6, 5, 4, 2, 4, 2, 1, 1, 1, 2, 2, 4, 0, 3, 1};
    return method >= 0 && method < int(std::size(counts)) ? counts[method] : 0;
}

logical SECSRF_is_fillet(const Norvik::SECSRF_feature_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    // The six methods that SECSRF_get_surf_type_str names with "Fillet"; they are not consecutive,
    // hence a list and not a range.
    return method_in(parms, {9, 10, 13, 16, 21, 22});
}

logical SECSRF_is_flange(const Norvik::SECSRF_feature_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    return method_in(parms, {17});
}

logical SECSRF_is_tangent(const Norvik::SECSRF_feature_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    return method_in(parms, {18, 19});
}

logical SECSRF_has_a_cubic(const Norvik::SECSRF_feature_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<logical>();
    // Goes by the creation method and not by the stored section type, so a section set to "Cubic"
    // under another method still gives false.
    return method_in(parms, {15, 16, 21, 22, 23, 24});
}

int SECSRF_is_valid(const Norvik::SECSRF_feature_parms* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<int>();
    // Any parameters pass, null ones included; a test that needs a failure has to program the
    // code.
    return 0;
}

void SECSRF_UI_is_valid(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    const char* text = ERROR_decode(code);
    // The message call takes an array of lines, so the address of the single pointer is passed
    // with a count of 1.
    mtMessage(MT_MESSAGE_ERROR, &text, 1);
}

int SECSRF_change_rho_method(Norvik::SECSRF_feature_parms* parms, int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, method);
    if (call.programmed()) return call.result<int>();
    // Refused before anything is written, so the old method stays. On success only the method code
    // changes; a stored rho expression or law remains and counts again once its method is set
    // back.
    if (parms == nullptr || (method != 1 && method != 4 && method != 5)) return 1;
    return OM_set_int(parms, P::rho_defn_methodAttId, method);
}

int SECSRF_temp_highlight_profile(const CM_profile* profile, int on) {
    // Nothing is drawn: the call is recorded with its arguments, so a test can check that each
    // highlight was switched off again.
    return hx::recorded<int>(HX_CALL_SITE(__func__), profile, on);
}

int SECSRF_temp_highlight_face(tag_t face, int on) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, on); }
