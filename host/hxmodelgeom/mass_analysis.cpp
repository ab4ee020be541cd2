// The stand-in's calls of the library's area and mass analyses beside the
// mass computations: face checks, kernel properties of bodies, the listing
// of results, centroid objects, the classic boundary and surface routines
// and the registered property handlers.
#include "hxmodelgeom/mass_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/csys.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/mass_props.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

// Answers the host calls of area and mass analysis from a small model instead of real geometry.
// Each entry point with behaviour of its own first opens a HostCall with its arguments; a
// programmed answer ends the call there, before the argument checks and before any state changes.
// Otherwise it answers from the entity and part tables, from other host services or with fixed
// values, and the remaining entry points only pass their arguments to hx::recorded. Handlers,
// created tags and the boundary counter live in one shared AnalysisState, which the functions in
// hx::mass read back and the registered reset clears.
MASCOM_3D_s mascom3d{{}, 0, {}, 0.0, 1.0};

namespace {

// What the calls leave behind between resets. The points and csys vectors keep tags in creation
// order, and registrations counts calls for both kinds of handler together. next_boundary holds
// the last tag handed out, not the next one, because es1400 increments it before use.
struct AnalysisState {
    STUB_sp410_fn_t sp410 = nullptr;
    STUB_s409_fn_t s409 = nullptr;
    int registrations = 0;
    std::vector<tag_t> points;
    std::vector<tag_t> csys;
    tag_t next_boundary = 0x7a000000;
};

// The function-local static is built on first use, so a handler can be registered during static
// initialization, whatever order the translation units start in.
AnalysisState& state() {
    static AnalysisState s;
    return s;
}

// Puts mascom3d and the analysis state back to their starting values. The registration count
// restarts at 0 while the handlers survive, so after a reset a handler can be present although
// registration_count() is 0.
const hx::StateRegistrar reset_analysis{"mass analysis", [] {
    mascom3d = MASCOM_3D_s{};
    mascom3d.end_zc = 1.0;
    // Both handlers must be read out before the state is overwritten below, or they would be lost
    // with it.
    const STUB_sp410_fn_t sp410 = state().sp410;
    const STUB_s409_fn_t s409 = state().s409;
    state() = AnalysisState{};
    // The handlers stay registered as long as the library is loaded.
    state().sp410 = sp410;
    state().s409 = s409;
}};

// Gives null for an unknown tag as well as for an entity that is not a solid's face, so callers
// need one null test for both cases.
const hx::entity::Entity* face_entity(tag_t face) {
    const hx::entity::Entity* f = hx::entity::find(face);
    return f != nullptr && f->type == ENTITY_TYPE_SOLID && f->subtype == ENTITY_SUBTYPE_FACE ? f : nullptr;
}

// Without a work part the answer is metric; only a part that is found with units other than
// millimetres gives false.
bool metric_work_part() {
    const hx::part::PartRecord* part = hx::part::find_part(hx::part::work_part());
    return part == nullptr || part->units == PART_UNITS_MM;
}

// Labels of the listed results, as the classic report labels them.
constexpr const char* result_labels[41] = {
    "Area",       "Volume",     "Mass",       "Xcbar",      "Ycbar",      "Zcbar",      "Moment XC",
    "Moment YC",  "Moment ZC",  "Rel Con X",  "Rel Con Y",  "Rel Con Z",  "Rel Cent X", "Rel Cent Y",
    "Rel Cent Z", "Spherical",  "Rel Con Yz", "Rel Con Xz", "Rel Con Xy", "Rel Cnt Yz", "Rel Cnt Xz",
    "Rel Cnt Xy", "Xp(X)",      "Xp(Y)",      "Xp(Z)",      "Yp(X)",      "Yp(Y)",      "Yp(Z)",
    "Zp(X)",      "Zp(Y)",      "Zp(Z)",      "About Xp",   "About Yp",   "About Zp",   "Radius Con X",
    "Radius Con Y", "Radius Con Z", "Radius Cent X", "Radius Cent Y", "Radius Cent Z", "Radius Spherical"};
// The position is the link to the value: label i names errors[i], so reordering the labels would
// mislabel the listing without any error.
constexpr const char* error_labels[MASS_ERROR_COUNT] = {
    "Error Area",       "Error Volume",     "Error Mass",        "Error Cofg Radius", "Error Moment XC",
    "Error Moment YC",  "Error Moment ZC",  "Error Mom Inr XC",  "Error Mom Inr YC",  "Error Mom Inr ZC",
    "Error Prdct Yczc", "Error Prdct Xczc", "Error Prdct Xcyc"};
constexpr const char* area_labels[MASS_2D_RECORD_COUNT] = {
    "Perimeter",     "Area",          "Xbar",          "Ybar",          "Rel YC",      "Rel XC",
    "Rel Con X",     "Rel Con Y",     "Rel Cent X",    "Rel Cent Y",    "Polar",       "Rel Con Xy",
    "Rel Cnt Xy",    "Axis 1",        "Axis 2",        "Axis 3",        "Xp(X)",       "Xp(Y)",
    "Axis 5",        "Yp(X)",         "Yp(Y)",         "Axis 8",        "About Xp",    "About Yp",
    "Radius Con X",  "Radius Con Y",  "Radius Cent X", "Radius Cent Y", "Radius Polar", "Diameter",
    "Center XC",     "Center YC"};

// Pairs values and labels by index with no bounds check, so both arrays must hold at least count
// entries.
void list_values(const double* values, const char* const* labels, int count) {
    for (int i = 0; i < count; ++i) base_ListWin_OutputReal(labels[i], values[i]);
}

// Lists nothing, and does not open the device, unless both arrays are given. Results 0 to 40 are
// listed under their labels, 41 to 45 are left out, and 46 follows separately as the density, so
// the results array must reach index 46.
void list_mass_properties(const double results[MASS_RESULT_COUNT], const double errors[MASS_ERROR_COUNT]) {
    if (results == nullptr || errors == nullptr) return;
    BASE_LISTWIN_open_device();
    base_ListWin_OutputSep(-1);
    list_values(results, result_labels, 41);
    base_ListWin_OutputReal("Density", results[46]);
    list_values(errors, error_labels, MASS_ERROR_COUNT);
    BASE_LISTWIN_close_device();
}

}  // namespace

int ufexit(int exit_number, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), exit_number, status);
    if (call.programmed()) return call.result<int>();
    if (status) *status = 0;  // no exit installed
    return 0;
}

// Shows the text in the status area and also writes it to the error log. It is passed as an
// argument to a fixed format, so a percent sign in the message is printed as it stands.
void qjerr(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    if (call.programmed() || text == nullptr) return;
    mtStatusArea(text);
    ERROR_lprintf("%s\n", text);
}

// Only checks that the tag is a known face; the tolerance is recorded with the call but has no
// influence on the answer.
int bodver(tag_t face, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, tolerance);
    if (call.programmed()) return call.result<int>();
    return face_entity(face) != nullptr ? 0 : MASS_ERR_NO_OBJECT;
}

const hx::ParameterNames qxfnrm_names{"qxfnrm", {"face", "normal"}};

// Copies the normal stored with the face entity, with no evaluation of the surface. A curved face
// has no single normal and gives MASS_ERR_NOT_PLANAR; on either error the output array is left
// untouched.
int qxfnrm(tag_t face, double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = face_entity(face);
    if (f == nullptr || normal == nullptr) return MASS_ERR_NO_OBJECT;
    if (f->surface_kind != JQ_SURF_PLANE) return MASS_ERR_NOT_PLANAR;
    normal[0] = f->normal.x, normal[1] = f->normal.y, normal[2] = f->normal.z;
    return 0;
}
const hx::AnswersOnFailure v1103_fails{"v1103", -1};

// Compares directions by the cosine of their angle, giving 1 within tolerance, 0 outside it and -1
// for a null or zero-length vector. Lengths are divided out, so the inputs need not be unit
// vectors. Mode 2 ignores the sense: (0,0,1) against (0,0,-2) has cosine -1, which mode 2 turns
// into 1 and accepts, while other modes reject it at a small tolerance.
int v1103(const double a[3], const double b[3], int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{a}, hx::RealsArg<3>{b}, mode);
    if (call.programmed()) return call.result<int>();
    if (a == nullptr || b == nullptr) return -1;
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (la == 0 || lb == 0) return -1;
    const double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // The tolerance is in degrees. The cosine falls as the angle grows, so being within tolerance
    // means a cosine at or above this limit.
    const double limit = std::cos(srfc1.angle_tolerance * M_PI / 180.0);
    return (mode == 2 ? std::fabs(cosine) : cosine) >= limit ? 1 : 0;
}

int qxelst(tag_t* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return MASS_ERR_NO_OBJECT;
    return KI_crlist(KI_LIST_TYPE_TAGS, list);
}

// Builds a list of reals with one value per token, in token order; tokens other than
// KI_MASSPR_PERIMETER get 0. The result list is created only after every body has been found, so
// an unknown body returns the error with *result unwritten.
int KI_masspr(tag_t bodies, int token_count, const int* tokens, tag_t* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), bodies, token_count, tokens, result);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    // The pointer and count tests come first, so KI_colist, which also fills count for the loop
    // below, runs only for a usable request.
    if (result == nullptr || tokens == nullptr || token_count < 1 || KI_colist(bodies, &count) != 0)
        return MASS_ERR_NO_OBJECT;
    double perimeter = 0;
    // List positions count from 1, hence the inclusive upper bound.
    for (int i = 1; i <= count; ++i) {
        tag_t body = NULL_TAG;
        KI_gtinli(bodies, i, &body);
        const hx::entity::Entity* b = hx::entity::find(body);
        if (b == nullptr) return MASS_ERR_NO_OBJECT;
        // Each face counts as a square of the same area: an area of 25 adds 4 * 5 = 20, so a cube
        // of side 5 gives 120 over its six faces. Edges shared by two faces are therefore counted
        // for both. The clamp keeps a negative area from turning the whole sum into NaN.
        for (tag_t face : b->faces) perimeter += 4 * std::sqrt(std::max(0.0, hx::mass::face_area(face)));
    }
    std::vector<double> values;
    for (int t = 0; t < token_count; ++t) values.push_back(tokens[t] == KI_MASSPR_PERIMETER ? perimeter : 0.0);
    if (const int status = KI_crlist(KI_LIST_TYPE_REALS, result); status != 0) return status;
    return KI_ptrlli(*result, 1, token_count, values.data());
}

void MODL_ui_info_masspr(const double results[MASS_RESULT_COUNT], const double errors[MASS_ERROR_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), results, errors);
    if (!call.programmed()) list_mass_properties(results, errors);
}

// Produces the same listing as MODL_ui_info_masspr but is recorded under its own name.
void modl_ui_info_masspr_ftn(const double results[MASS_RESULT_COUNT], const double errors[MASS_ERROR_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), results, errors);
    if (!call.programmed()) list_mass_properties(results, errors);
}

void modl_ui_info_areapr_ftn(const double record[MASS_2D_RECORD_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed() || record == nullptr) return;
    BASE_LISTWIN_open_device();
    base_ListWin_OutputSep(-1);
    list_values(record, area_labels, MASS_2D_RECORD_COUNT);
    BASE_LISTWIN_close_device();
}

int UNITS_ask_custom_density_text(char** text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    if (call.programmed()) return call.result<int>();
    if (text == nullptr) return MASS_ERR_NO_OBJECT;
    *text = SM_string_copy("Kg/Meters");
    return 0;
}

const hx::ParameterNames part_info_names{"BASE_ask_part_info", {"metric"}};

int BASE_ask_part_info(int* metric) {
    hx::HostCall call(HX_CALL_SITE(__func__), metric);
    if (call.programmed()) return call.result<int>();
    if (metric == nullptr) return MASS_ERR_NO_OBJECT;
    *metric = metric_work_part() ? 1 : 0;
    return 0;
}

// Row-major product: entry (0,1), for example, is a[0]*b[1] + a[1]*b[4] + a[2]*b[7]. With any null
// argument nothing is written.
void MTX3_multiply(const double a[9], const double b[9], double product[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b, product);
    if (call.programmed() || !a || !b || !product) return;
    double p[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    // The product is built in a local array and copied last, so product may be the same array as a
    // or b.
    std::copy(p, p + 9, product);
}

int ES_create_csys(const double origin[3], const double matrix[9], tag_t* csys) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{origin}, matrix, csys);
    if (call.programmed()) return call.result<int>();
    if (!origin || !matrix || !csys) return MASS_ERR_NO_OBJECT;
    *csys = hx::entity::create_csys(hx::part::work_part(), origin, matrix);
    // Remembered for created_csys(); a programmed call returns earlier and adds nothing here.
    state().csys.push_back(*csys);
    return 0;
}

int k0290(const double position[3], tag_t* point) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{position}, point);
    if (call.programmed()) return call.result<int>();
    if (!position || !point) return MASS_ERR_NO_OBJECT;
    *point = hx::entity::create_point(hx::part::work_part(), {position[0], position[1], position[2]});
    state().points.push_back(*point);
    return 0;
}

int k0291(tag_t point) {
    hx::HostCall call(HX_CALL_SITE(__func__), point);
    if (call.programmed()) return call.result<int>();
    return hx::entity::find(point) != nullptr ? 0 : MASS_ERR_NO_OBJECT;
}

// Runs the host's face selection and changes both its marking of the picks and its response code.
// Null outputs give 2 without opening the selection, and a null cue is replaced by an empty one.
int sel_ftn_select_faces(const char* title, const char* cue, int option_a, int option_b, int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, cue, option_a, option_b, count, faces);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || faces == nullptr) return 2;
    const int any_face[3] = {ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, -1};
    // The host's face selection: the user's picks come back on OK, marked
    // the classic way (gt311, taken off with gt310) instead of the selection's own highlight.
    const int response = SEL_select_faces(title, cue ? cue : "", 0, 1, any_face, count, faces);
    for (int i = 0; i < *count; ++i) {
        DSS_HILT_unhighlight_object((*faces)[i]);
        gt311((*faces)[i]);
    }
    // Response 3 becomes 5 only when faces came back: 3 with two faces gives 5, 3 with none stays
    // 3, and other responses pass through unchanged.
    return response == 3 && *count > 0 ? 5 : response;
}

// Deletion takes two steps: the entity is logged first, then the logged deletions are carried out.
// If logging fails, its status is returned and the second step does not run.
int ui_delete_feature(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr) return MASS_ERR_NO_OBJECT;
    if (const int status = UPDATE_log_entity_to_delete(frec->Tag()); status != 0) return status;
    return UPDATE_do_delete_no_update();
}

// Takes a list of features and deletes them in one pass. Tags that cannot be read or have no
// feature record are skipped; the call fails with MASS_ERR_NO_OBJECT only if the list is
// unreadable or nothing usable remains.
int ui_delete_feature(tag_t features) {
    hx::HostCall call(HX_CALL_SITE(__func__), features);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    if (KI_colist(features, &count) != 0) return MASS_ERR_NO_OBJECT;
    std::vector<tag_t> live;
    for (int i = 1; i <= count; ++i) {
        tag_t feature = NULL_TAG;
        if (CM_gtcmtgli(features, i, 1, &feature) == 0 && FREC_ask_frec_of_tag(feature) != nullptr)
            live.push_back(feature);
    }
    if (live.empty()) return MASS_ERR_NO_OBJECT;
    // All features are logged before the single delete call, and the first logging failure returns
    // before that call is reached.
    for (tag_t feature : live)
        if (const int status = UPDATE_log_entity_to_delete(feature); status != 0) return status;
    return UPDATE_do_delete_no_update();
}

int ba101(const double tolerances[2], const int record[3], const double wcs[12]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), hx::RealsArg<2>{tolerances}, record, wcs);
}
int s460(const int options[2], MASCOM_s* record) { return hx::recorded<int>(HX_CALL_SITE(__func__), options, record); }
int d7390() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int k1402(int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), mode); }

int um0160() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.programmed() ? call.result<int>() : 3;
}
const hx::AnswersOnFailure um0160_fails{"um0160", 2};

// Joins title and cue with an asterisk, so "Mass" and "Select" give "Mass*Select". Longer texts
// are cut to 132 characters to fit the buffer.
int fe299(const char* title, const char* cue, char message[133]) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, cue, message);
    if (call.programmed()) return call.result<int>();
    if (!title || !cue || !message) return MASS_ERR_NO_OBJECT;
    const std::string text = std::string(title) + "*" + cue;
    std::strncpy(message, text.c_str(), 132);
    // strncpy writes no terminator when the text has 132 characters or more, so the last byte is
    // set here.
    message[132] = '\0';
    return 0;
}

// Hands out a fresh number with no entity created behind it. The first after a reset is
// 0x7a000001, and the same sequence starts again after the next reset.
int es1400(tag_t* boundary) {
    hx::HostCall call(HX_CALL_SITE(__func__), boundary);
    if (call.programmed()) return call.result<int>();
    if (boundary == nullptr) return MASS_ERR_NO_OBJECT;
    *boundary = ++state().next_boundary;
    return 0;
}
int es0040(tag_t boundary, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), boundary, mode); }
int es1401(tag_t boundary, const BEDAT_s* definition) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), boundary, definition);
}

// Reports one loop for any face and uses the face's own tag for it. Only loops[0] is written; the
// other entries keep what the caller had there.
int es7130(tag_t face, int mode, int* count, tag_t loops[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, mode, count, loops);
    if (call.programmed()) return call.result<int>();
    if (face_entity(face) == nullptr || count == nullptr || loops == nullptr) return MASS_ERR_NO_OBJECT;
    *count = 1;
    loops[0] = face;
    return 0;
}

const hx::ParameterNames e8009_names{"e8009", {"face", "surface_data", "surface_type", "patches"}};

// Gives the same description for every known face: 32 zeros, surface type 1 and a single patch in
// both counts. The actual kind of the surface is not consulted.
int e8009(tag_t face, double surface_data[32], int* surface_type, int patches[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface_data, surface_type, patches);
    if (call.programmed()) return call.result<int>();
    if (face_entity(face) == nullptr || !surface_data || !surface_type || !patches) return MASS_ERR_NO_OBJECT;
    std::fill(surface_data, surface_data + 32, 0.0);
    *surface_type = 1;
    patches[0] = patches[1] = 1;
    return 0;
}
int e2421(const double surface_data[32], int u_patch, int v_patch) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), surface_data, u_patch, v_patch);
}

const hx::ParameterNames es1618_names{"es1618", {"face", "sign"}};

// The sign is 1 for every known face, whatever its stored normal.
int es1618(tag_t face, int* sign) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, sign);
    if (call.programmed()) return call.result<int>();
    if (face_entity(face) == nullptr || sign == nullptr) return MASS_ERR_NO_OBJECT;
    *sign = 1;
    return 0;
}

// The call is recorded with whether a handler was given, not with its address. Passing null
// removes the current handler yet still counts as a registration; a programmed call changes
// neither the handler nor the count.
void STUB_register_sp410_fp(STUB_sp410_fn_t handler) {
    hx::HostCall call(HX_CALL_SITE(__func__), handler != nullptr);
    if (call.programmed()) return;
    state().sp410 = handler;
    ++state().registrations;
}

void STUB_register_s409_fp(STUB_s409_fn_t handler) {
    hx::HostCall call(HX_CALL_SITE(__func__), handler != nullptr);
    if (call.programmed()) return;
    state().s409 = handler;
    ++state().registrations;
}

namespace hx::mass {
STUB_sp410_fn_t registered_sp410() { return state().sp410; }
STUB_s409_fn_t registered_s409() { return state().s409; }
int registration_count() { return state().registrations; }
// Returned by value, so a list taken before a reset or a further k0290 call does not change
// afterwards.
std::vector<tag_t> created_points() { return state().points; }
std::vector<tag_t> created_csys() { return state().csys; }
}  // namespace hx::mass
