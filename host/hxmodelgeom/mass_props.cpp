// Face areas, programmed analyses and patch integrals of the classic
// mass-property routines.
#include "hxmodelgeom/mass_props.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_interface.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The map holds just the faces that were given an area; face_area reads a missing one as 1.0. A
// function-local static is built on first use, so code running during another file's static
// initialization can call this too.
std::map<tag_t, double>& areas() {
    static std::map<tag_t, double> a;
    return a;
}

// What an analysis of solids or sheets answers.
struct AnalysisAnswer {
    // Both arrays start at full length because answer_analysis indexes them up to the fixed counts
    // without looking at their size.
    std::vector<double> results = std::vector<double>(QXMASS_RESULT_COUNT, 0.0);
    std::vector<double> errors = std::vector<double>(QXMASS_ERROR_COUNT, 0.0);
    bool converged = true;
};

// The two analysis answers stay in force and are given again on each call until replaced, while
// patch_integrals is a queue that sp322 uses up one set per call.
struct Programmed {
    AnalysisAnswer solids;
    AnalysisAnswer sheets;
    std::deque<std::vector<double>> patch_integrals;
};

Programmed& programmed() {
    static Programmed p;
    return p;
}

// Both stores are cleared together. Assigning a fresh Programmed brings back zero results with
// converged true and drops patch integrals still queued.
const hx::StateRegistrar reset_areas{"face areas", [] {
    areas().clear();
    programmed() = Programmed{};
}};

// Writes an analysis's answer, or zeros for a failed one, and its status.
void answer_analysis(const AnalysisAnswer& answer, int code, double results[QXMASS_RESULT_COUNT],
                     double errors[QXMASS_ERROR_COUNT], int* converged, int* status) {
    // A null array ends its loop at once, so a caller may leave out whichever output it does not
    // want.
    for (int i = 0; results && i < QXMASS_RESULT_COUNT; ++i) results[i] = code == 0 ? answer.results[i] : 0;
    for (int i = 0; errors && i < QXMASS_ERROR_COUNT; ++i) errors[i] = code == 0 ? answer.errors[i] : 0;
    // The flag does not depend on code: a failed analysis has zero results but still reports the
    // convergence that was programmed.
    if (converged) *converged = answer.converged ? 1 : 0;
    if (status) *status = code;
}

AnalysisAnswer padded(std::vector<double> results, std::vector<double> errors, bool converged) {
    results.resize(QXMASS_RESULT_COUNT, 0.0);
    errors.resize(QXMASS_ERROR_COUNT, 0.0);
    return AnalysisAnswer{std::move(results), std::move(errors), converged};
}

}  // namespace

void qxmass(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
            int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, kind, results, errors, status);
    // Clearing comes before any check, so each failing path below leaves zeros without cleaning up
    // for itself.
    for (int i = 0; results && i < QXMASS_RESULT_COUNT; ++i) results[i] = 0;
    for (int i = 0; errors && i < QXMASS_ERROR_COUNT; ++i) errors[i] = 0;
    // A programmed 0 does not skip the work: the list is still read and summed. A programmed error
    // skips both and goes straight to *status.
    int code = call.programmed() ? call.result<int>() : 0;
    int count = 0;
    // The kind is tested first, so a list of another kind is refused without being read, and count
    // stays 0.
    if (code == 0 && (kind != QXMASS_KIND_FACES || KI_colist(list, &count) != 0)) code = QXMASS_ERR_BAD_LIST;
    double total = 0, perimeter = 0;
    // List positions count from 1. The test of code ends the loop at the first bad entry.
    for (int i = 1; code == 0 && i <= count; ++i) {
        tag_t face = NULL_TAG;
        // An unreadable entry and a tag that is no face both become -1, as does a face whose set
        // area is -1. The -1 does reach total, but total is written only while code is 0.
        const double area = KI_gtinli(list, i, &face) == 0 ? hx::mass::face_area(face) : -1;
        if (area < 0) code = QXMASS_ERR_BAD_LIST;
        total += area;
        // The perimeter is that of a square: area 9 has side 3 and adds 12. Two faces without a
        // set area give perimeter 8 and area 2.
        perimeter += area > 0 ? 4 * std::sqrt(area) : 0;
    }
    if (code == 0 && results) {
        results[QXMASS_PERIMETER] = perimeter;
        results[QXMASS_AREA] = total;
    }
    if (status) *status = code;
}

void qxmass3(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
             int* converged, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, kind, results, errors, converged, status);
    int count = 0;
    // A programmed code replaces the list check, so a programmed 0 delivers the solids answer even
    // for a list that cannot be read. The kind is recorded but not tested.
    int code = call.programmed() ? call.result<int>() : KI_colist(list, &count) != 0 ? QXMASS_ERR_BAD_LIST : 0;
    answer_analysis(programmed().solids, code, results, errors, converged, status);
}

void INFO_SAN_analyze_sheets(tag_t list, int count, int kind, double results[QXMASS_RESULT_COUNT],
                             double errors[QXMASS_ERROR_COUNT], int* converged, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, kind, results, errors, converged, status);
    int listed = 0;
    // The order decides which error wins: a count of 3 on a list of 2 answers QXMASS_ERR_BAD_LIST
    // whatever the kind. KI_colist must run before listed is compared.
    int code = call.programmed()                        ? call.result<int>()
               : KI_colist(list, &listed) != 0 || count < 1 || count > listed ? QXMASS_ERR_BAD_LIST
               : kind != 3 && kind != 4                 ? QXMASS_ERR_BAD_KIND
                                                        : 0;
    answer_analysis(programmed().sheets, code, results, errors, converged, status);
}

int INFO_SAN_ask_sheet_normal(tag_t sheet, double point[3], double normal[3], int* orientation) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, point, normal, orientation);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* body = hx::entity::find(sheet);
    if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY || !body->sheet || body->faces.empty())
        return QXMASS_ERR_NOT_A_SHEET;
    // The first face stands for the whole sheet. Its lookup and the null checks come before the
    // first write, so a refused call leaves the outputs alone.
    const hx::entity::Entity* face = hx::entity::find(body->faces.front());
    if (face == nullptr || point == nullptr || normal == nullptr || orientation == nullptr)
        return QXMASS_ERR_NOT_A_SHEET;
    const double p[3] = {face->point.x, face->point.y, face->point.z};
    const double n[3] = {face->normal.x, face->normal.y, face->normal.z};
    std::copy(p, p + 3, point);
    std::copy(n, n + 3, normal);
    *orientation = QX_face_ask_normdir(face->tag) == 0 ? -1 : 1;
    return 0;
}

double qxmass4() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<double>();
    return qxsfac.kernel_to_part;
}

int sp322(const int* solid_type, const double* tolerance, const double* surface_data, const int patch[2],
          double partial[SP322_INTEGRAL_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), solid_type, tolerance, surface_data, patch, partial);
    if (call.programmed()) return call.result<int>();
    // Arguments are checked before the queue is touched, so a refused call does not use up a set
    // meant for the next one.
    if (!solid_type || !tolerance || !surface_data || !patch || !partial) return QXMASS_ERR_BAD_LIST;
    std::vector<double> integrals(SP322_INTEGRAL_COUNT, 0.0);
    if (auto& queued = programmed().patch_integrals; !queued.empty()) {
        integrals = std::move(queued.front());
        queued.pop_front();
    }
    // The copy relies on integrals having exactly SP322_INTEGRAL_COUNT entries, which
    // queue_patch_integrals ensures by resizing.
    std::copy(integrals.begin(), integrals.end(), partial);
    return 0;
}

void s400t() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

void s403(int* state, int* kind, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), state, kind, response);
    if (!call.programmed() && response) *response = 3;
}

int s406() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int s407() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int s408() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

namespace hx::mass {

double face_area(tag_t face) {
    const hx::entity::Entity* f = hx::entity::find(face);
    if (f == nullptr || f->type != ENTITY_TYPE_SOLID || f->subtype != ENTITY_SUBTYPE_FACE) return -1;
    // Looking up with find matters: operator[] would insert 0 for an unset face and turn its
    // default area of 1 into 0 from then on. A stored 0 remains a real area.
    auto it = areas().find(face);
    return it == areas().end() ? 1.0 : it->second;
}

void set_face_area(tag_t face, double area) { areas()[face] = area; }

void program_solids(std::vector<double> results, std::vector<double> errors, bool converged) {
    programmed().solids = padded(std::move(results), std::move(errors), converged);
}

void program_sheets(std::vector<double> results, std::vector<double> errors, bool converged) {
    programmed().sheets = padded(std::move(results), std::move(errors), converged);
}

void queue_patch_integrals(std::vector<double> integrals) {
    integrals.resize(SP322_INTEGRAL_COUNT, 0.0);
    programmed().patch_integrals.push_back(std::move(integrals));
}

}  // namespace hx::mass
