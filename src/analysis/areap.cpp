// The Analysis menu's area and mass analyses: the dispatch of its items,
// area of faces, mass of solids, and the area and mass analyses from curves
// (boundaries, or bounded planes made for the analysis). The numbers come
// from the host's mass-property services; this module chooses the flow, the
// defaults and units, checks the input and hands the results to the report.
#include "analysis/areap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/areap_internal.h"
#include "analysis/mass_menus.h"
#include "analysis/massprp.h"
#include "analysis/ui_vdac.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxmachining/boundary.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"
#include "hxpartdoc/update.h"
#include "hxundo/ki.h"
#include "hxuihelp/list_highlight.h"
#include "surfaces_from_curves/skin_bplane.h"

namespace brevel::areap {

// Built on the first call and shared by the curve flows for the rest of the run: the method menu,
// the tolerance question and the boundary computation pass their results on through it, and
// areap_init decides what a new analysis resets.
AreapState& state() {
    static AreapState s;
    return s;
}

double default_boundary_tolerance() { return acom.metric_part == 1 ? 0.03 : 0.001; }

}  // namespace brevel::areap

namespace {

using namespace brevel::mass;
using brevel::HelpContext;
using brevel::LaterGuard;
using brevel::ScopeExit;
using brevel::UndoButtonLock;
using brevel::areap::state;

constexpr int kAreaKind = 2, kMassKind = 3;
constexpr int kStateStarted = 1, kStateReentered = 2, kStateSkipDensity = 4, kStateEndedEmpty = 99;
// These two lie above kStateEndedEmpty, so areap_run_curve_analysis can tell finished results from
// cancelled or empty endings, which it finds by the range kCancel to 99. With 100 the report gets
// the analysis kind, with 101 it gets kind 1.
constexpr int kResultsReady = 100, kPlanarResultsReady = 101;
constexpr int kFaceList = 10001, kBodyList = 10003;
constexpr const char* kBoundedPlaneTitle = "Analysis*Choose boundary or bounded plane creation method";
constexpr const char* kBoundaryTitle = "Analysis*Choose boundary creation method";

bool ends(int response) { return response == kBack || response == kCancel || response == kAlternative; }

// The density and units code of `qxdens` as found, put back on every way out.
class DensityKept {
public:
    DensityKept() : density_(qxdens.density), units_(qxdens.units) {}
    DensityKept(const DensityKept&) = delete;
    DensityKept& operator=(const DensityKept&) = delete;
    ~DensityKept() {
        qxdens.density = density_;
        qxdens.units = units_;
    }

private:
    double density_;
    int units_;
};

// The default selection scope set for a flow and the one found put back.
class DefaultScopeSet {
public:
    explicit DefaultScopeSet(int scope) : previous_(SEL_ask_default_scope()) { SEL_set_default_scope(scope); }
    DefaultScopeSet(const DefaultScopeSet&) = delete;
    DefaultScopeSet& operator=(const DefaultScopeSet&) = delete;
    // Destructors are noexcept by default, and an exception leaving one would end the program;
    // noexcept(false) lets an error from the cleanup reach the caller instead.
    ~DefaultScopeSet() noexcept(false) { end(); }
    void end() {
        end_.run([this] { SEL_set_default_scope(previous_); });
    }

private:
    int previous_;
    brevel::GuardEnd end_;
};

// A kernel-interface list owned by a flow: deleted when the flow leaves it.
class OwnedList {
public:
    OwnedList() = default;
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList() noexcept(false) { reset(); }
    tag_t get() const { return list_; }
    // For calls that write a new list handle: the list held so far is deleted first, so one object
    // can be filled again in a loop without leaking. A handle taken earlier with get() is stale
    // after this.
    tag_t* out() {
        reset();
        return &list_;
    }
    void reset() {
        if (list_ == NULL_TAG) return;
        // The member is cleared before the delete runs, so if that step throws, a later reset or
        // the destructor finds NULL_TAG and does not delete the same list twice.
        const tag_t list = list_;
        list_ = NULL_TAG;
        end_.run_again([list] { KI_delist(list); });
    }
    int count() const {
        int n = 0;
        return list_ != NULL_TAG && KI_colist(list_, &n) == 0 ? n : 0;
    }

private:
    tag_t list_ = NULL_TAG;
    brevel::GuardEnd end_;
};

// The kernel's message of the error a computation just reported, or "".
std::string kernel_message() {
    if (vkierr.error_flag == 0) return "";
    // The text is built from the reported length, not up to a terminating zero. The clamp keeps a
    // negative length from turning into a huge size_t and a too long one from reading past the
    // message buffer.
    const int length = std::clamp(vkierr.message_length, 0, VKIERR_MESSAGE_CAPACITY);
    return std::string(vkierr.message, static_cast<std::size_t>(length));
}

void show_error_dialog(const char* title, const std::string& text) {
    const char* lines[1] = {text.c_str()};
    mtErrorDialog(title, lines, 1, false, nullptr);
}

// ---- the curve-based analyses -------------------------------------------

void areap_init() {
    auto& s = state();
    s.options[0] = 1;
    s.options[1] = 2;
    s.boundary_record[0] = acom.boundary_base + 41;
    s.boundary_record[1] = s.boundary_record[2] = 0;
    // Start option 2 keeps the density, tolerance, method and units of the run before; any other
    // option sets them anew. The sampler tolerances below follow mascom.tolerance in both cases,
    // so they must be set after this block.
    if (s.start_option != 2) {
        mascom.density = qxdens.density;
        mascom.tolerance = 0.01;
        s.method = brevel::areap::kNoMethod;
        s.units = acom.metric_part == 1 ? 2 : 1;
    }
    s.sampler_tolerances[0] = s.sampler_tolerances[1] = mascom.tolerance;
    d7390();
    b120();
    for (int type : {3, 5, 6, 8, 9}) b123(type);
}

// The boundary-method menu of the analysis `kind`; sets the method.
int areap_ask_boundary_method(int kind) {
    auto& s = state();
    const int response =
        kind == kAreaKind
            ? choice_menu(C_MSG_title(kBoundedPlaneTitle),
                          "Boundary (Permanent)*Boundary (Temporary)*Face (Permanent)*Face (Temporary)*", s.method, 4)
            : choice_menu(C_MSG_title(kBoundaryTitle), "Permanent*Temporary*", 0, 0);
    // Item responses count from kFirstItem, which is 5, so the third area item answers 7 and gives
    // method 3, Face (Permanent). The mass menu offers just the first two methods. An answer below
    // kFirstItem clears the method.
    s.method = response >= kFirstItem ? response - 4 : brevel::areap::kNoMethod;
    return response;
}

void areap_set_units() {
    int u = MODL_ui_get_units();
    // Renumbers the user's unit code for mascom: 1 becomes 2, 3 and 4 stay as they are, and 5
    // becomes 6 and then 4. qxdens.units follows the part's own system, not this choice. Both are
    // shared values that the calling flows put back.
    if (u != 3 && u != 4) u += 1;
    if (u == 6) u = 4;
    mascom.units = u;
    state().units = u;
    qxdens.units = acom.metric_part == 1 ? MASS_UNITS_GRAM_CM : MASS_UNITS_POUND_INCH;
}

int areap_ask_sampler_tolerance() {
    auto& s = state();
    for (;;) {
        // Each pass starts again from the stored tolerance, so a refused entry is dropped. Nothing
        // is written until a value is at least the length tolerance; leaving the menu keeps the
        // old one in mascom and in the sampler pair.
        double value = s.sampler_tolerances[0];
        const int response = value_menu(C_MSG_title("Boundary Sampler"), "Tolerance*", &value);
        if (ends(response)) return response;
        if (value < EQ_ask_length_tolerance()) {
            show_message(MT_MESSAGE_ERROR, "Tolerance Too Small");
            continue;
        }
        mascom.tolerance = value;
        s.sampler_tolerances[0] = s.sampler_tolerances[1] = value;
        return response;
    }
}

void areap_compute_boundary_properties() {
    auto& s = state();
    double wcs[12];
    std::copy(std::begin(acom.wcs), std::end(acom.wcs), wcs);
    ba101(s.sampler_tolerances, s.boundary_record, wcs);
    const int saved[2] = {mascom.options[0], mascom.options[1]};
    mascom.options[0] = 1;
    mascom.options[1] = 2;
    ScopeExit restore([&saved] {
        mascom.options[0] = saved[0];
        mascom.options[1] = saved[1];
    });
    s460(s.options, &mascom);
}

// Deletes the boundaries of the temporary method once computed.
void delete_temporary_boundaries() {
    if (state().method != brevel::areap::kBoundaryTemporary) return;
    be110();
    UPDATE_do_update();
}

}  // namespace

namespace brevel::areap {

// The 2D record of `mascom` from the sheet results of bounded planes (mass
// at density 1): the kernel works in centimetres for a metric part, so
// lengths scale by 10 and areas by 100 there.
void areap_store_plane_properties(const double r[MASS_RESULT_COUNT]) {
    // Only the 32 reals of the 2D record: the fields of `mascom` after it
    // (tolerance, density, solid type, options, units) stay as they are.
    std::fill(std::begin(mascom.area2d), std::end(mascom.area2d), 0.0);
    // Density 1 makes mass and area the same number, so each result scales by its power of length:
    // for a metric part 10 for a length, 100 for an area, 1000 for a first moment (A * L) and
    // 10000 for a second moment (A * A).
    int metric = 0;
    BASE_ask_part_info(&metric);
    const double L = metric ? 10.0 : 1.0, A = metric ? 100.0 : 1.0;
    double* d = mascom.area2d;
    d[0] = L * r[0];
    d[1] = A * r[1];
    // Written as a negation so that a NaN area stops here too, as does zero or less. The entries
    // from d[2] on then stay 0, and the division by d[1] at the end is not reached.
    if (!(d[1] > 0)) return;
    const double m = r[2], zc = r[5];
    d[2] = L * r[3];
    d[3] = L * r[4];
    d[4] = A * L * r[6];
    d[5] = A * L * r[7];
    // A moment about an in-plane axis includes the sheet's height off that plane, and m * zc * zc
    // takes this share out. With m = 4, zc = 3 and r[9] = 40 it leaves 40 - 36 = 4, stored as
    // 40000 in a metric part.
    d[6] = A * A * (r[9] - m * zc * zc);
    d[7] = A * A * (r[10] - m * zc * zc);
    d[8] = A * A * r[12];
    d[9] = A * A * r[13];
    d[10] = d[8] + d[9];
    d[11] = A * A * r[18];
    d[12] = A * A * r[21];
    std::copy(r + 22, r + 31, d + 13);
    d[22] = A * A * r[32];
    d[23] = A * A * r[33];
    // Radii of gyration for the five moments d[6] to d[10]: a moment of 40000 over an area of 400
    // gives 10. Subtracting the height share can leave a tiny negative moment by rounding, which
    // the max turns to 0 before the root.
    for (int k = 0; k < 5; ++k) d[24 + k] = std::sqrt(std::max(0.0, d[6 + k] / d[1]));
}

}  // namespace brevel::areap

namespace {

using brevel::areap::areap_store_plane_properties;

// The bounded planes of one analysis and the lists made from them; the
// features of the temporary method go with the analysis.
struct BoundedPlanes {
    bool temporary = false;
    OwnedList features, faces, bodies;
    brevel::GuardEnd end_;

    BoundedPlanes() = default;
    BoundedPlanes(const BoundedPlanes&) = delete;
    BoundedPlanes& operator=(const BoundedPlanes&) = delete;
    ~BoundedPlanes() noexcept(false) { cleanup(); }

    void cleanup() {
        end_.run([this] {
            brevel::end_all([this] { delete_temporary_features(); }, [this] { features.reset(); },
                            [this] { faces.reset(); }, [this] { bodies.reset(); });
        });
    }

private:
    void delete_temporary_features() {
        if (!temporary || features.get() == NULL_TAG) return;
        const int count = features.count();
        // The tags are copied out before anything is deleted, so the deletion does not walk a list
        // whose features are disappearing. List positions count from 1, the vector from 0.
        std::vector<tag_t> made(static_cast<std::size_t>(count), NULL_TAG);
        for (int i = 1; i <= count; ++i) KI_gtinli(features.get(), i, &made[static_cast<std::size_t>(i - 1)]);
        brevel::end_each(made, [](tag_t feature) {
            if (Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature)) ui_delete_feature(frec);
        });
        DSS_REFRSH_refresh_display();
    }
};

// The face of the bounded plane a feature made, or NULL_TAG.
tag_t plane_face(tag_t feature, tag_t* body) {
    // Leaves body untouched when the feature has no record, so the caller has to start it at
    // NULL_TAG. Otherwise body is set even if no face is found.
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature);
    if (frec == nullptr) return NULL_TAG;
    const tag_t kernel_body = FREC_ask_top_target_of_frec(frec);
    *body = QX_look_checking(kernel_body);
    OwnedList kernel_faces;
    tag_t kernel_face = NULL_TAG;
    if (kernel_body == NULL_TAG || KI_idcoen(kernel_body, JQ_CLASS_FACE, kernel_faces.out()) != 0) return NULL_TAG;
    if (KI_gtinli(kernel_faces.get(), 1, &kernel_face) != 0) return NULL_TAG;
    kernel_faces.reset();
    return QX_look_checking(kernel_face);
}

// Whether the face is planar and parallel to the work plane.
bool parallel_to_work_plane(tag_t face) {
    double normal[3];
    if (face == NULL_TAG || qxfnrm(face, normal) != 0) return false;
    const double work_z[3] = {acom.wcs[6], acom.wcs[7], acom.wcs[8]};
    return v1103(normal, work_z, 2) == 1;
}

// Area through bounded planes made from the designer's curves; answers the
// response (Back, Cancel, 4, or OK with the 2D record stored).
int areap_bounded_plane_properties() {
    const bool permanent = state().method == brevel::areap::kFacePermanent;
    DensityKept density;
    // Unit density makes the computed mass equal to the area, which areap_store_plane_properties
    // relies on. DensityKept puts the former density back on return.
    qxdens.density = 1.0;
    LaterGuard<DefaultScopeSet> scope;
    if (permanent) scope.emplace(1);

    // Declared after the density and scope guards, so it is destroyed first: temporary features
    // are deleted while both settings are still those of the analysis.
    BoundedPlanes planes;
    planes.temporary = !permanent;
    int menu_state = 0;
    *planes.features.out() = SKIN_create_bplane_menu_2(0, &menu_state);
    if (planes.features.get() == NULL_TAG) UPDATE_do_delete_no_update();
    if (menu_state == kCancel) return kCancel;
    if (planes.features.get() == NULL_TAG) return menu_state == kBack ? kBack : kCancel;

    if (KI_crlist(kFaceList, planes.faces.out()) != 0 || KI_crlist(kBodyList, planes.bodies.out()) != 0)
        return kCancel;
    const int count = planes.features.count();
    for (int i = 1; i <= count; ++i) {
        tag_t feature = NULL_TAG, body = NULL_TAG;
        KI_gtinli(planes.features.get(), i, &feature);
        const tag_t face = plane_face(feature, &body);
        // One unsuitable face ends the whole analysis. The return destroys planes, which removes
        // the features of the temporary method but leaves permanent ones in the part.
        if (!parallel_to_work_plane(face)) {
            show_message(MT_MESSAGE_ERROR, "Curves not parallel to work plane.");
            return kCancel;
        }
        KI_ptinli(planes.faces.get(), face);
        KI_ptinli(planes.bodies.get(), body);
    }

    const int saved_kind = masprp.kind;
    masprp.kind = 1;
    int response = 0;
    {
        ScopeExit restore_kind([saved_kind] { masprp.kind = saved_kind; });
        s7002t(&response);
    }
    if (response == kBack || response == kCancel) return response;

    double results[MASS_RESULT_COUNT] = {}, errors[MASS_ERROR_COUNT] = {};
    int converged = 0, status = 0;
    INFO_SAN_analyze_sheets(planes.faces.get(), count, 3, results, errors, &converged, &status);
    if (status != 0) qxerr(status);
    // The sheet analysis puts the area first, while the 2D record wants the perimeter in slot 0
    // and the area in slot 1. The area moves over before the perimeter of the bodies, converted by
    // the qxmass4 factor, overwrites slot 0.
    results[1] = results[0];
    errors[1] = errors[0];
    const int tokens[2] = {KI_MASSPR_PERIMETER, KI_MASSPR_PERIMETER_ERROR};
    OwnedList perimeter;
    if (KI_masspr(planes.bodies.get(), 2, tokens, perimeter.out()) == 0) {
        double values[2] = {0, 0};
        KI_gtrlli(perimeter.get(), 1, 2, values);
        const double factor = qxmass4();
        results[0] = values[0] * factor;
        errors[0] = values[1] * factor;
    }
    areap_store_plane_properties(results);
    return response;
}

int areap_area_using_curves() {
    HelpContext help("gwy_ana_props_curves");
    const int saved_units = qxdens.units;
    ScopeExit restore([saved_units] { qxdens.units = saved_units; });
    for (;;) {
        int response = areap_ask_boundary_method(kAreaKind);
        if (response == kBack || response == kCancel) return response;
        if (response < kFirstItem) continue;  // OK without a choice asks again
        areap_set_units();
        // Methods from kFacePermanent up measure bounded planes and skip the sampler tolerance;
        // the lower ones work on boundaries. On both paths, Back from a later step returns to the
        // method menu.
        if (state().method >= brevel::areap::kFacePermanent) {
            response = areap_bounded_plane_properties();
            if (response == kBack) continue;
            return ends(response) ? response : kPlanarResultsReady;
        }
        response = brevel::areap::areap_boundary_menu(kAreaKind, state().method);
        if (response == kBack) continue;
        if (response == kCancel) return response;
        k1402(1);
        response = areap_ask_sampler_tolerance();
        if (response == kBack) continue;
        if (ends(response)) return response;
        areap_compute_boundary_properties();
        delete_temporary_boundaries();
        return kResultsReady;
    }
}

int areap_mass_using_curves() {
    HelpContext help("gwy_ana_mass_curves_sheets");
    auto& s = state();
    // kStateSkipDensity goes straight to the method menu with the density and tolerance already in
    // mascom. Other states run s404 first, and the sampler tolerances are taken again after it
    // because areap_init copied them before that call.
    if (acom.analysis_state != kStateSkipDensity) {
        int response = s.start_option;
        s404(&response);
        if (response == kBack || response == kCancel || response == kAlternative) return response;
        if (mascom.solid_type >= 4) return response;  // the sheet analyses ran inside s404
        s.sampler_tolerances[0] = s.sampler_tolerances[1] = mascom.tolerance;
    }
    for (;;) {
        int response = areap_ask_boundary_method(kMassKind);
        acom.analysis_state = kStateStarted;
        if (response == kOk || response == kAlternative) continue;
        if (response == kBack || response == kCancel) return response;
        response = brevel::areap::areap_boundary_menu(kMassKind, s.method);
        if (response == kBack) continue;
        if (response == kCancel) return response;
        k1402(1);
        areap_compute_boundary_properties();
        delete_temporary_boundaries();
        return kResultsReady;
    }
}

void areap_run_curve_analysis() {
    const int saved_units = mascom.units;
    ScopeExit restore([saved_units] { mascom.units = saved_units; });
    int code = 0;
    AREAP_2d3d(&code);
    int analysis_state = acom.analysis_state, kind = acom.analysis_kind;
    if (code == kBack) {
        DSS_ATTN_clear_all();
    } else if (code >= kCancel && code <= kStateEndedEmpty) {
        analysis_state = kStateEndedEmpty;
    } else if (code == kResultsReady || code == kPlanarResultsReady) {
        // s403 works on local copies. What it does to the state is stored afterwards, while the
        // analysis kind is written back as it was before the report.
        int report_kind = code == kResultsReady ? kind : 1, response = 0;
        s403(&analysis_state, &report_kind, &response);
    }
    acom.analysis_state = analysis_state;
    acom.analysis_kind = kind;
}

// The curve-based analysis of menu item 1 (area) or 4 (mass).
void curve_analysis(int option) {
    if (option == 1) {
        int status = 0;
        // The user exit may replace the area analysis: a positive status ends here, 0 goes on, and
        // a negative one reports the failure and still runs the built-in analysis.
        ufexit(23, &status);
        if (status > 0) return;  // the user exit did the analysis
        if (status < 0) qjerr("User exit failure");
    }
    acom.analysis_state = kStateStarted;
    acom.analysis_kind = option == 1 ? kAreaKind : kMassKind;
    s400t();
    UndoButtonLock lock;
    areap_run_curve_analysis();
}

// ---- faces and solids ---------------------------------------------------

// Faces picked for the area analysis, into `list`: the response (5 picks).
int pick_faces(tag_t list) {
    b120();
    b1271(72);  // faces
    const C_MSG_s title = C_MSG_title("Area Analysis");
    const int limit = ACOM_SELECTION_CAPACITY;
    int response = 0;
    b102(&title, 0, &limit, &response);
    // Picks are added only on the item response; on Back, OK or Cancel the list stays as it was.
    // They are appended, so the caller has to supply an empty list.
    for (int i = 0; i < acom.selection_count && response == kFirstItem; ++i) KI_ptinli(list, acom.selection[i]);
    return response;
}

// Answers false when the user leaves by Back or Cancel, with the stored accuracy unchanged. A
// value out of range brings the warning and then the question again, starting from the stored
// accuracy, so an entry of 1.5 is not kept.
bool ask_accuracy_parameter() {
    for (;;) {
        double value = qxdens.accuracy;
        const int response =
            value_menu(C_MSG_title("Area Analysis*Specify accuracy parameter"), "Parameter*", &value);
        if (response == kBack || response == kCancel) return false;
        if (in_unit_range(value)) {
            qxdens.accuracy = value;
            return true;
        }
        const char* lines[1] = {"Parameter Must Be in Range (0.0 - 1.0)"};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "OK"};
        mtWarningDialog("Area Analysis -- Accuracy Parameter", lines, 1, false, &buttons);
    }
}

void areap_area_using_faces() {
    HelpContext help("gwy_ana_props_faces");
    OwnedList faces, spare;
    qxelst(faces.out());
    qxelst(spare.out());
    DensityKept density;
    while (ask_accuracy_parameter()) {
        for (;;) {
            const int response = pick_faces(faces.get());
            // Back or OK leaves the picking loop and asks for the accuracy again; any other answer
            // but a pick ends the analysis.
            if (response == kBack || response == kOk) break;
            if (response != kFirstItem) return;
            masprp.units = units_code_of(modl_ui_get_units_ftn());
            qxdens.units = masprp.units;
            masprp.density = qxdens.density;
            double results[MASS_RESULT_COUNT] = {}, errors[MASS_ERROR_COUNT] = {};
            int status = 0, report = kOk;
            qxmass(faces.get(), QXMASS_KIND_FACES, results, errors, &status);
            if (status != 0) qxerr(status);
            // An error flagged by the kernel counts even when status is 0. After an error, report
            // is still kOk, so the lists are renewed and picking goes on.
            if (status != 0 || vkierr.error_flag != 0) {
                show_error_dialog("Area using Faces", kernel_message());
            } else {
                const int kind = 1;
                const tag_t list = faces.get();
                qxoupr(&kind, &list, results, errors, &report);
            }
            gt310s(faces.get());
            // Each pass starts from empty lists.
            qxelst(faces.out());
            qxelst(spare.out());
            if (report == kCancel) return;
        }
    }
}

// Solids picked for the mass analysis into a new list: the response. The
// picks' highlight goes whatever happens after the pick.
int pick_solids(OwnedList& list) {
    const int solids[3] = {ENTITY_TYPE_SOLID, 0, 36};
    int count = 0;
    tag_t* bodies = nullptr;
    const int response =
        SEL_select_bodies("Mass Analysis*Select solids to analyze", "", 0, 1, solids, &count, &bodies);
    // The picks are copied so that the selection's array can be freed at once, and the guard
    // unhighlights from this copy on every return below. A null array gives an empty vector.
    const std::vector<tag_t> picked(bodies, bodies + (bodies ? count : 0));
    if (bodies) SM_free(bodies);
    ScopeExit unhighlight([&picked] { brevel::end_each(picked, [](tag_t body) { DSS_HILT_unhighlight_object(body); }); });
    // OK with nothing picked is answered as Back, which takes the caller to its s7002t step
    // instead of analysing an empty list.
    if (response == kBack || response == kCancel || picked.empty()) return response == kOk ? kBack : response;
    if (KI_crlist(kFaceList, list.out()) != 0) return kCancel;
    for (tag_t body : picked) KI_ptinli(list.get(), body);
    return kOk;
}

void areap_mass_using_solids() {
    HelpContext help("gwy_ana_mass_solids");
    masprp.kind = 2;
    DensityKept density;
    qxdens.units = acom.metric_part == 1 ? MASS_UNITS_GRAM_CM : MASS_UNITS_POUND_INCH;
    for (;;) {
        int response = 0;
        s7002t(&response);
        if (response == kBack || response == kCancel) return;
        for (;;) {
            OwnedList solids;
            response = pick_solids(solids);
            if (response == kBack) break;
            if (response == kCancel) return;
            double results[MASS_RESULT_COUNT] = {}, errors[MASS_ERROR_COUNT] = {};
            int converged = 0, status = 0;
            qxmass3(solids.get(), masprp.kind, results, errors, &converged, &status);
            if (status != 0) qxerr(status);
            if (status != 0 || vkierr.error_flag != 0) {
                show_error_dialog("Mass using Solids", kernel_message());
                break;
            }
            // A result that did not converge goes to the report only if the warning answers 1;
            // otherwise solids are picked again.
            if (!converged && MODL_ui_nonconvergence_warning() != 1) continue;
            const int kind = 2;
            const tag_t list = solids.get();
            qxoupr(&kind, &list, results, errors, &response);
            if (response == kBack) continue;
            if (response == kCancel) return;
            break;
        }
    }
}

}  // namespace

void AREAP_2d3d(int* code) {
    if (code == nullptr) return;
    auto& s = state();
    if (*code == 23) areap_mass_using_curves();
    // Stored before areap_init, which tests the start option to decide what to keep. From here
    // code carries the outcome: the analysis state, unless one of the two flows replaces it.
    s.start_option = *code;
    *code = acom.analysis_state;
    // A re-entered analysis stops here, before areap_init, so its method and tolerances survive.
    if (acom.analysis_state == kStateReentered) return;
    areap_init();
    if (acom.analysis_kind == kAreaKind)
        *code = areap_area_using_curves();
    else if (acom.analysis_kind == kMassKind)
        *code = areap_mass_using_curves();
}

void AREAP_faces(int* option) {
    if (option == nullptr) return;
    switch (*option) {
    case 1:
    case 4:
        curve_analysis(*option);
        break;
    case 2: {
        // The braces end the lock with the analysis. In item 3, as in curve_analysis, s400t runs
        // before the lock is taken.
        UndoButtonLock lock;
        areap_area_using_faces();
        break;
    }
    case 3: {
        s400t();
        UndoButtonLock lock;
        areap_mass_using_solids();
        break;
    }
    case 5:
        UIFW_create_command("Norvik::ModlAOUI::SimpleInterference", nullptr, nullptr);
        break;
    case 6:
        UIFW_create_command("Norvik::ModlAOUI::ExamineGeometry", nullptr, nullptr);
        break;
    case 7:
        UI_VDAC_ask_compliance_dialog();
        break;
    case 16:
        UIFW_create_command("Norvik::ModlAOUI::DeviationChecking", nullptr, nullptr);
        break;
    default:
        break;  // 8 to 15 and any other item: nothing
    }
}
