// Law extension create command: the steps run in order (reference, base
// curve, spine, length law, angle law, create); Back moves one step back,
// Cancel ends the command, and after each creation attempt the command
// starts again at the reference step.
#include "frame/extnd_law_ui.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/highlight.h"
#include "hxeval/curve_enquiry.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/geom_vec.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/extnd_law.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxcore/sm.h"
#include "hxsteps/law_ui.h"

namespace {

constexpr const char* kUndoName = "Law Extension";
constexpr const char* kFirstFaceTitle = "Law Extension*Select face*Measure Angle from Plane";
constexpr const char* kNextFaceTitle = "Law Extension*Select next face";
constexpr const char* kPlaneTitle = "Specify Angle Reference Plane";
constexpr const char* kBaseCurveTitle = "Law Extension*Select base curve string";
constexpr const char* kSpineTitle = "Law Extension*Select spine curve string";
constexpr int kFaceFilter = 72;

// Classic menu answers.
constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kOk = 3;
constexpr int kAlternative = 4;
constexpr int kSelected = 5;

constexpr const char* kZeroLength = "Curve is zero length";
constexpr const char* kPerpendicular = "Curve is perpendicular to reference plane";
constexpr const char* kNotSmooth = "Failed to form a smooth curve from profile";
constexpr const char* kNotOnSurface = "Curve is not on surface";

// Pairs an error code of the feature creation with the text the user sees; feature_message
// searches the table and falls back to kOtherFeatureError, so code 3, which has no row, gets the
// general text.
struct FeatureMessage {
    int error;
    const char* text;
};
constexpr FeatureMessage kFeatureMessages[] = {
    {2, "Maximum size exceeded"},
    {4, "User abort"},
    {5, "Unable to construct the extended curve"},
    {6, "Illegal spine defined"},
    {7, "Invalid local coordinate system"},
    {8, "Failed to form a smooth sheet from input faces"},
};
constexpr const char* kOtherFeatureError = "Unable to construct surface";

using LawTexts = const char* [MODL_LAW_UI_TEXTS];
// The order is fixed: ask_law hands entry i to the law dialog as its text i, so both tables must
// keep the same sequence of prompts.
constexpr LawTexts kLengthTexts = {
    "Law Extension*Choose Law length option", "Define length values",     "Law Extension*Specify length Law curve",
    "Base Curve",                            "Enter parameter expression", "Enter function expression",
    "Enter point on base curve",             "Define length value at this point", "Select edit length Law value",
};
constexpr LawTexts kAngleTexts = {
    "Law Extension*Choose Law angle option", "Define angle values",        "Law Extension*Specify angle Law curve",
    "Law Extension*Base Curve",             "Enter Parameter Expression", "Enter Function Expression",
    "Enter Point on Base Curve",            "Define Angle Value at this Point", "Select Edit Angle Value Law",
};

// What the next run's dialogs show: the values last accepted and the plane
// last given.
struct ExtndLawMemory {
    double length_values[2] = {1.0, 1.0};
    double angle_values[2] = {0.0, 0.0};
    int vector_option = 0;
    V7040_plane_s plane{};
};
// The function-local static outlives each run, which is how a later start of the command offers
// the earlier values again.
ExtndLawMemory& memory() {
    static ExtndLawMemory m;
    return m;
}

// The state of one run of the command; what it holds is released when the
// run ends, however it ends.
struct ExtndLawRun {
    // Only the first n_faces entries of faces are valid; removing a face lowers the count and
    // leaves the old tag behind in the array.
    int n_faces = 0;
    tag_t faces[EXTND_LAW_MAX_FACES] = {};
    // Filled in piece by piece: ask_plane writes the plane, check_against_plane normalises its
    // normal, and ask_law sets the two start values. It is not reset between creations, so the
    // plane point is offered again in the next round.
    EXTND_LAW_block_s block{};
    double tolerances[2] = {};          // distance, angle
    double profile_tolerances[2] = {};  // the same, raised to at least 1e-6 and 1
    CM_profile* base = nullptr;
    CM_profile* spine = nullptr;
    Norvik::MODL_law* length_law = nullptr;
    Norvik::MODL_law* angle_law = nullptr;

    ExtndLawRun() = default;
    ExtndLawRun(const ExtndLawRun&) = delete;
    ExtndLawRun& operator=(const ExtndLawRun&) = delete;
    // Declared noexcept(false) because the deletes are host calls; without it, an exception
    // leaving the destructor would terminate the program.
    ~ExtndLawRun() noexcept(false) {
        end_.run([this] { release_all(); });
    }
    brevel::GuardEnd end_;

    void release_base() { release(base); }
    void release_spine() { release(spine); }
    void release_all() {
        brevel::end_all([this] { release(base); }, [this] { release(spine); }, [this] { release(length_law); },
                        [this] { release(angle_law); });
    }
    static void release(CM_profile*& p) {
        CM_profile* const gone = p;
        p = nullptr;  // released once, even when the host's delete fails
        if (gone) CMP_delete_profile(gone);
    }
    static void release(Norvik::MODL_law*& law) {
        Norvik::MODL_law* const gone = law;
        law = nullptr;
        if (gone) MODL_law_pm_free(gone);
    }
};

// Each step function returns the step to run next, so the order of the menus lives in those return
// values and not in the loop that calls them.
enum class Step { reference, base_curve, spine, length_law, angle_law, create, end };

void show(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// ---- Reference: faces, or a plane ----------------------------------------

void clear_faces(ExtndLawRun& run) {
    while (run.n_faces > 0) gt310(run.faces[--run.n_faces]);
}

// The vector dialog: 1 returns to the menu (-1 here), 3 or any other answer
// ends the step with the plane. A plane without a direction is no reference:
// the base curve could not be checked against it and the feature would
// refuse it, so OK with a zero normal returns to the menu as well.
int ask_plane(ExtndLawRun& run) {
    const C_MSG_s title = C_MSG_title(kPlaneTitle);
    // The dialog edits a copy, so going back or giving a zero normal leaves the remembered plane
    // as it was. The vector option is passed by address instead, and a change to it stays whatever
    // the answer.
    V7040_plane_s plane = memory().plane;
    double point[3] = {run.block.plane_point[0], run.block.plane_point[1], run.block.plane_point[2]};
    int answer = 0;
    v7040(&title, &memory().vector_option, &answer, &plane, point);
    if (answer == kBack) return -1;
    if (answer == kOk && hx::geom::length3(plane.normal) <= 0.0) return -1;
    // Only OK commits the plane. Another answer, such as Cancel, is returned with the block
    // untouched, and select_reference decides what follows.
    if (answer == kOk) {
        memory().plane = plane;
        for (int k = 0; k < 3; ++k) {
            run.block.plane_normal[k] = plane.normal[k];
            run.block.plane_point[k] = point[k];
        }
    }
    return answer;
}

// Every entry starts with no faces, also when the user comes back from the base curve, so the
// reference is always chosen afresh. The result is either at least one face or an accepted plane;
// check_base_curve tells them apart by n_faces.
Step select_reference(ExtndLawRun& run, int* response) {
    clear_faces(run);
    b120();
    b1271(kFaceFilter);
    int answer = 0;
    for (bool done = false; !done;) {
        const bool first = run.n_faces == 0;
        const C_MSG_s title = C_MSG_title(first ? kFirstFaceTitle : kNextFaceTitle);
        tag_t face = NULL_TAG;
        b1073(&title, first ? 2 : 4, &answer, &face);
        if (answer == kSelected && face != NULL_TAG) {
            run.faces[run.n_faces++] = face;
            // A full array ends the loop at once, which keeps the next selection from writing past
            // it. The answer is then still kSelected and leads on to the base curve.
            done = run.n_faces == EXTND_LAW_MAX_FACES;
        } else if (first && answer == kAlternative) {
            const int plane_answer = ask_plane(run);
            // A result of -1 leaves the loop running with no faces, so the first menu comes up
            // again with its plane alternative.
            if (plane_answer >= 0) answer = plane_answer, done = true;
        } else if (!first && answer == kBack) {
            // Back undoes one face at a time. With two faces chosen, the first Back leaves one and
            // the second none, which restores the first menu; a third Back then ends the command.
            gt310(run.faces[--run.n_faces]);
        } else if (answer == kCancel || answer == kBack || (!first && answer == kOk)) {
            done = true;
        }
        // OK with nothing chosen asks again: there is no reference yet.
    }
    DSS_ATTN_clear_all();
    *response = answer;
    if (answer == kBack || answer == kCancel) {
        clear_faces(run);
        return Step::end;
    }
    return Step::base_curve;
}

// ---- Base curve and its check --------------------------------------------

// The evaluator curves of a check, freed when it ends.
struct CheckCurves {
    // Owns n separate curves, the array that holds them and the joined curve. Members start out
    // empty so that a check failing halfway can be cleaned up in the same way.
    int n = 0;
    QF_CURVE_struct_s** parts = nullptr;
    QF_CURVE_struct_s* joined = nullptr;
    CheckCurves() = default;
    CheckCurves(const CheckCurves&) = delete;
    CheckCurves& operator=(const CheckCurves&) = delete;
    ~CheckCurves() noexcept(false) {
        end_.run([this] {
            // Declared before the curves are freed so that it runs after them: the array must
            // exist while its elements are visited, and it is released even if freeing a curve
            // throws.
            brevel::ScopeExit free_parts([this] {
                if (parts) SM_free(parts);
            });
            brevel::end_all([this] { brevel::end_each(std::span(parts, parts ? n : 0), evcrvf); },
                            [this] { evcrvf(joined); });
        });
    }
    brevel::GuardEnd end_;
};

// Tests a single point, the one at the middle parameter, and accepts the first face whose
// projection lies within the distance tolerance. It does not show that the whole curve lies on the
// faces.
bool on_reference_faces(const ExtndLawRun& run, QF_CURVE_struct_s* curve, double mid) {
    double point[6] = {};
    evcrve(curve, mid, 0, point);
    for (int i = 0; i < run.n_faces; ++i) {
        double foot[3] = {};
        if (em700p(run.faces[i], point, foot) == 3) continue;
        if (h301(point, foot) > run.tolerances[0]) continue;
        FCP_table_t* table = EV_ask_fcp_table();
        // The surface and the joined curve are both entered in the table because k43167 takes ids,
        // not pointers.
        const int surface_id = FCP_allocate_id(table, evsrfu(run.faces[i]));
        const int curve_id = FCP_allocate_id(table, curve);
        k43167(surface_id, curve_id, 2);
        // The curve is freed when the check ends: its ids go with it.
        FCP_free_id(surface_id);
        FCP_free_id(curve_id);
        return true;
    }
    return false;
}

// Shows where the angle is measured from: "0" along the base curve's
// binormal to the plane, "90" along the plane's normal.
void show_angle_reference(const double point[3], const double binormal[3], const double normal[3]) {
    b611(point, binormal, 2, 3);
    b611(point, normal, 2, 3);
    const double scale = DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    // Dividing by the view scale makes the label offset shrink in model space as the view is
    // enlarged: a unit length of 10 at scale 2 gives 5. A scale of zero or less counts as 1 to
    // avoid a division by zero.
    const double s = acom.unit_length / (scale > 0.0 ? scale : 1.0);
    double at_zero[3], at_ninety[3];
    for (int k = 0; k < 3; ++k) {
        at_zero[k] = point[k] + s * binormal[k];
        at_ninety[k] = point[k] + s * normal[k];
    }
    gt522(at_zero, "0");
    gt522(at_ninety, "90");
}

// Null when the curve suits the reference plane, else the message.
const char* check_against_plane(ExtndLawRun& run, QF_CURVE_struct_s* curve, int kind, const double vectors[6],
                                double mid) {
    double n[3];
    double magnitude = 0;
    // The reference step takes no plane without a direction (ask_plane).
    if (VEC3_unitize(run.block.plane_normal, 0.0, n, &magnitude) != 0) return nullptr;
    // The unit normal is stored back, so the block passed to the feature carries the same
    // direction that was checked here.
    for (int k = 0; k < 3; ++k) run.block.plane_normal[k] = n[k];
    // For unit vectors, 0.9999 corresponds to about 0.8 degrees: a direction closer than that to
    // the normal, either way round, is refused. The absolute value covers the opposite sense.
    if (kind == 1 && std::abs(hx::geom::dot3(vectors, n)) > 0.9999) return kPerpendicular;
    // Here the two vectors span the curve's plane. A curve in the XZ plane against a Z normal
    // gives a cross product along Y and a dot product of 0, so it is refused, as its plane stands
    // upright on the reference plane.
    if (kind == 2) {
        double plane_normal[3];
        hx::geom::cross3(vectors, vectors + 3, plane_normal);
        hx::geom::unitize3(plane_normal);
        if (std::abs(hx::geom::dot3(plane_normal, n)) < 1e-5) return kPerpendicular;
    }
    // With one derivative requested, the first three values are the point and the next three the
    // tangent.
    double at[6] = {};
    evcrve(curve, mid, 1, at);
    double b[3];
    hx::geom::cross3(at + 3, n, b);
    // The length must be tested before unitizing: a tangent parallel to the normal gives a zero
    // cross product with no direction to draw. This also covers kinds other than 1 and 2. A
    // tangent along X with a Z normal gives -Y and passes.
    if (hx::geom::length3(b) < 1e-8) return kPerpendicular;
    hx::geom::unitize3(b);
    show_angle_reference(at, b, n);
    return nullptr;
}

// Null when the base curve can be extended, else the message saying why not.
const char* check_base_curve(ExtndLawRun& run) {
    CheckCurves c;
    // The conditions run in order, each needing the one before. A base left null by an empty
    // selection or a failed conversion ends here too and gets the same message. Whatever was
    // already built is freed by c on return.
    if (run.base == nullptr || SKIN_assign_skin_profile(run.base, &c.n, &c.parts) != 0 ||
        convert_profile_2_cv(c.n, c.parts, run.tolerances[0] / 10.0, &c.joined) != 0 || c.joined == nullptr)
        return kNotSmooth;
    double range[2] = {};
    int kind = 0;
    double vectors[6] = {};
    evcrvp(c.joined, range);
    BoxCurve(c.joined, range, &kind, vectors);
    if (kind == 0) return kZeroLength;
    const double mid = 0.5 * (range[0] + range[1]);
    // Faces take precedence: once one is chosen, the plane in the block plays no part in the
    // check.
    if (run.n_faces > 0) return on_reference_faces(run, c.joined, mid) ? nullptr : kNotOnSurface;
    return check_against_plane(run, c.joined, kind, vectors, mid);
}

// Takes the selection as the profile and releases the selection.
void take_profile(tag_t selection, CM_profile** profile) {
    if (selection == NULL_TAG) return;
    // Set up before the list is read, so the selection is released on every way out, including an
    // empty list or a failed conversion.
    brevel::ScopeExit unselect([selection] { CMP_unselect_profiles(selection); });
    int count = 0;
    if (KI_colist(selection, &count) == 0 && count > 0) {
        // A failure is printed but not returned; callers see it only as a profile that was not
        // set.
        if (int status = CMP_set_cm_from_cmp(selection, profile); status != 0) CMERR_print_error(status);
    }
}

Step select_base_curve(ExtndLawRun& run, int* response) {
    run.release_base();
    const C_MSG_s title = C_MSG_title(kBaseCurveTitle);
    tag_t selection = NULL_TAG;
    int answer = 0;
    if (int status = CMP_select_profiles_dialog(&title, run.profile_tolerances, &selection, &answer); status != 0) {
        CMERR_print_error(status);
        // A failed dialog repeats this step and leaves the reported answer unchanged.
        return Step::base_curve;
    }
    *response = answer;
    if (answer == kBack) return Step::reference;
    if (answer == kCancel) return Step::end;
    take_profile(selection, &run.base);
    // A refused profile stays in run.base only until this step is entered again, where the first
    // line releases it.
    if (const char* problem = check_base_curve(run)) {
        show(problem);
        return Step::base_curve;
    }
    return Step::spine;
}

Step select_spine(ExtndLawRun& run, int* response) {
    run.release_spine();
    const C_MSG_s title = C_MSG_title(kSpineTitle);
    tag_t selection = NULL_TAG;
    int answer = 0;
    if (int status = CMP_select_profiles(5, 2, &title, run.profile_tolerances, &selection, &answer); status != 0) {
        CMERR_print_error(status);
        return Step::spine;
    }
    *response = answer;
    if (answer == kBack) return Step::base_curve;
    if (answer == kCancel) return Step::end;
    take_profile(selection, &run.spine);
    // There is no check here as there is for the base curve: the spine may stay null, and ask_law
    // then uses the dialog without one.
    return Step::length_law;
}

// ---- Laws ------------------------------------------------------------------

// One law dialog: with the spine when there is one. Accepted, the law and
// its values are kept and its start value goes into the law block.
Step ask_law(ExtndLawRun& run, const LawTexts& texts, Norvik::MODL_law*& law, double (&remembered)[2],
             double& start_value, Step back, Step next, int* response) {
    // Released on entry, so a law from an earlier visit is not overwritten and lost. Stepping back
    // from the angle law therefore leaves no angle law behind.
    ExtndLawRun::release(law);
    C_MSG_s messages[MODL_LAW_UI_TEXTS];
    const C_MSG_s* pointers[MODL_LAW_UI_TEXTS];
    for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) {
        // The pointers refer to these local messages, so both arrays have to stay alive until the
        // dialog call returns.
        messages[i] = C_MSG_title(texts[i]);
        pointers[i] = &messages[i];
    }
    // The last entry is a hundredth of the distance tolerance: 0.01 becomes 0.0001.
    const double tolerance_block[4] = {run.tolerances[0], 0.0, 0.1, run.tolerances[0] * 0.01};
    double values[2] = {remembered[0], remembered[1]};
    int answer = 0;
    law = run.spine ? MODL_law_ui_c_sp_pm(true, pointers, run.spine, values, nullptr, tolerance_block, &answer)
                    : MODL_law_ui_pm_cre(true, pointers, nullptr, values, nullptr, tolerance_block, &answer);
    *response = answer;
    // A law may come back even with Back or Cancel and is freed here. An answer other than Back
    // without a law ends the command.
    if (answer == kBack || answer == kCancel || law == nullptr) {
        ExtndLawRun::release(law);
        return answer == kBack ? back : Step::end;
    }
    remembered[0] = values[0];
    remembered[1] = values[1];
    start_value = values[0];
    return next;
}

// ---- Create ----------------------------------------------------------------

const char* feature_message(int error) {
    for (const FeatureMessage& m : kFeatureMessages)
        if (m.error == error) return m.text;
    return kOtherFeatureError;
}

Step create(ExtndLawRun& run) {
    DSS_ATTN_clear_all();
    // Set before the creation call so that a failed attempt can be rolled back; a mark of 0 is
    // treated as no mark and skips the undo.
    const int mark = CMERR_set_undo_mark(kUndoName);
    const CM_profile* profiles[2] = {run.base, run.spine};
    const Norvik::MODL_law* laws[2] = {run.length_law, run.angle_law};
    tag_t feature = NULL_TAG;
    int error = 0;
    int status = 0;
    {
        // A host exception leaves nothing of the attempt behind either.
        brevel::ScopeExit roll_back{[mark] {
            if (mark != 0) CMERR_undo_to_mark(mark, kUndoName);
        }};
        status = EXTND_LAW_pi_method(run.n_faces, run.faces, profiles, laws, &run.block, run.tolerances, &feature,
                                     &error);
        // Status and error must both be zero to keep the result; otherwise the guard undoes the
        // attempt when the block closes, before the message is shown.
        if (status == 0 && error == 0) roll_back.release();
    }
    // The feature's own error decides the text when there is one, otherwise the call status does:
    // error 8 with status 1 reports the sheet failure, while error 0 with status 5 reports the
    // extended curve.
    if (status == 0 && error == 0)
        DSS_REGEN_regen_object(feature);
    else
        show(feature_message(error != 0 ? error : status));
    clear_faces(run);
    run.release_all();
    // Success and failure both lead back to the start, so the loop ends only through a step that
    // returns Step::end.
    return Step::reference;
}

}  // namespace

void EXTND_LAW_ui_method(int* response) {
    int answer = 1;
    if (response) *response = answer;
    ExtndLawRun run;
    run.tolerances[0] = srfc1.distance_tolerance;
    run.tolerances[1] = srfc1.angle_tolerance;
    // Curve selection gets a lower limit on its tolerances: a distance of 1e-7 is raised to 1e-6
    // and an angle of 0.5 to 1, while larger values pass unchanged. The checks and the feature use
    // the unraised pair.
    run.profile_tolerances[0] = std::max(run.tolerances[0], 1e-6);
    run.profile_tolerances[1] = std::max(run.tolerances[1], 1.0);

    Step step = Step::reference;
    // The steps share run and write their answers into the same variable, so the last one written
    // is what the caller receives.
    while (step != Step::end) {
        switch (step) {
        case Step::reference: step = select_reference(run, &answer); break;
        case Step::base_curve: step = select_base_curve(run, &answer); break;
        case Step::spine: step = select_spine(run, &answer); break;
        case Step::length_law:
            step = ask_law(run, kLengthTexts, run.length_law, memory().length_values, run.block.length_start,
                           Step::spine, Step::angle_law, &answer);
            break;
        case Step::angle_law:
            step = ask_law(run, kAngleTexts, run.angle_law, memory().angle_values, run.block.angle_start,
                           Step::length_law, Step::create, &answer);
            break;
        case Step::create: step = create(run); break;
        case Step::end: break;
        }
    }
    // Released here first; the pointers are null afterwards, so the destructor finds nothing to
    // free a second time.
    run.release_all();
    DSS_ATTN_clear_all();
    if (response) *response = answer;
}
