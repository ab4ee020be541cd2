// Styled sweep data and features (see stysweep.h for the stand-in's geometry).
#include "hxmodelgeom/stysweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evc.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using Point = std::array<double, 3>;

// What a feature keeps of the data it was made from: the data's own values
// with the profiles (the feature's from then on) and no blocks.
struct FeatureRow {
    // The blocks and texts in here are nulled by row_of_data, yet n_sections keeps the source
    // record's count while its sections pointer is null. Loop over the vector below, not over
    // values.n_sections.
    STYSWEEP_data_t values{};
    // The records are stored with a null curve; the curve itself stays with the data it was read
    // from, and populate_parm makes a new one.
    std::vector<STYSWEEP_section_s> sections;
    // Copies of the two tolerance texts, "" where the data had a null one.
    std::array<std::string, 2> texts;
    // The first face of the body made with the feature; set_parms carries it over when it replaces
    // the row.
    tag_t face = NULL_TAG;
    // Per section: the curve points of an inserted section (whose profile the
    // caller takes out before the feature is made), else empty.
    std::vector<std::vector<Point>> inserted_curves;
};

struct State {
    // Keyed by the feature's tag. A changed feature gets a whole new row through put; rows are not
    // edited in place.
    hx::model::LoggedTable<FeatureRow> features;
    // Set through set_rebuild_status; any value but 0 makes rebuild_ssw_bsurf report a pending
    // rebuild.
    int rebuild_status = 0;
};

// A static inside the function is built at its first use, so code that runs during static
// initialisation elsewhere can still reach it.
State& stysweep_state() {
    static State s;
    return s;
}

// The reset assigns a new State, so the feature rows and the rebuild status go together, and a
// FeatureRow pointer obtained earlier must not be used after it.
const hx::StateRegistrar reset_state{"styled sweep features", [] { stysweep_state() = State{}; }};

// Stores the code where the caller asked for one and hands it back, so that `return fail(error,
// code)` keeps the return value and *error equal.
int fail(int* error, int code) {
    if (error) *error = code;
    return code;
}

// The points of a profile's curves end to end; empty when a curve has no geometry.
std::vector<Point> profile_points(const CM_profile* profile) {
    std::vector<Point> points;
    if (profile == nullptr || profile->n_curves <= 0 || profile->curves == nullptr) return points;
    for (int i = 0; i < profile->n_curves; ++i) {
        const auto* own = hx::skin::curve_points(profile->curves[i]);
        // One curve without usable points empties the whole result, so callers don't work with a
        // profile that has a gap in it.
        if (own == nullptr || own->size() < 2) return {};
        // A point equal to the last one kept is dropped, which joins curves at their common end:
        // (0,0,0)-(1,0,0) followed by (1,0,0)-(1,1,0) gives three points, not four. The comparison
        // is exact, so ends that differ by rounding both stay, with a tiny segment between them.
        for (const Point& p : *own)
            if (points.empty() || p != points.back()) points.push_back(p);
    }
    // A profile whose points all coincide ends up with one point and counts as empty. Callers may
    // therefore take a non-empty result to hold at least two points.
    return points.size() >= 2 ? points : std::vector<Point>{};
}

// Makes a new curve record from the points, which the caller owns and releases with QF_CURVE_free;
// null for fewer than two points.
QF_CURVE_struct_s* curve_of(const std::vector<Point>& points) {
    if (points.size() < 2) return nullptr;
    std::vector<double[3]> raw(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) std::copy(points[i].begin(), points[i].end(), raw[i]);
    return QF_CURVE_create(static_cast<int>(points.size()), raw.data());
}

Point point_at(const std::vector<Point>& points, double t) {
    // The curve goes also when the evaluation throws (a fault injected there).
    const std::unique_ptr<QF_CURVE_struct_s, void (*)(QF_CURVE_struct_s*)> curve(curve_of(points), QF_CURVE_free);
    // Starts at zero, so points that make no curve give the origin. Callers that must tell this
    // from a real point check for empty points first.
    double out[6] = {};
    if (curve) evcrve(curve.get(), std::clamp(t, 0.0, 1.0), 0, out);
    return {out[0], out[1], out[2]};
}

void set_identity(double m[9]) {
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix stored row by row.
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

// Overwrites the whole record, its profile and curve pointers included, and frees nothing: the
// record passed in must not own a curve.
void default_section(STYSWEEP_section_s& s) {
    s = STYSWEEP_section_s{};
    s.scale_value = 1.0;
    s.scale_control = 1.0;
    s.scale_position = 0.5;
    set_identity(s.rotation);
}

// Releases the curves and the array. The profiles are left alone, since the records only refer to
// them. Pointer and count are cleared together, so the data can take a new array or be freed
// afterwards.
void free_sections(STYSWEEP_data_t* data) {
    if (data->sections)
        for (int i = 0; i < data->n_sections; ++i) QF_CURVE_free(data->sections[i].curve);
    SM_free(data->sections);
    data->sections = nullptr;
    data->n_sections = 0;
}

// Also takes a half-made record from new_data: the zeroed allocation leaves the texts not yet
// made, and the sections, as null pointers.
void free_data(STYSWEEP_data_t* data) {
    free_sections(data);
    for (char*& text : data->tolerance_text) SM_free(text), text = nullptr;
    SM_free(data);
}

STYSWEEP_data_t* new_data() {
    auto* data = static_cast<STYSWEEP_data_t*>(SM_calloc(1, sizeof(STYSWEEP_data_t)));
    if (data == nullptr) return nullptr;
    for (char*& text : data->tolerance_text) {
        // The size must match the 1024 given to snprintf wherever these texts are written. Zeroed
        // memory makes a fresh text the empty string.
        text = static_cast<char*>(SM_calloc(1024, 1));
        if (text == nullptr) {
            free_data(data);
            return nullptr;
        }
    }
    data->fixed_string = -1;
    // The starts are 0 from the zeroed allocation, so a new record covers the unit range in both
    // directions.
    data->u_end = data->v_end = 1.0;
    data->host_parameter = STYSWEEP_DEFAULT_PARAMETER;
    return data;
}

double polyline_length(const std::vector<Point>& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1], points[i][2] - points[i - 1][2]);
    return length;
}

// The point of a polyline at the unit arc-length parameter t (as its curve
// record is evaluated), without a host call.
Point point_on_polyline(const std::vector<Point>& points, double t) {
    // The distance still to go along the polyline. With points (0,0,0), (3,0,0), (3,1,0) and t =
    // 0.875 the length is 4 and this is 3.5; the first segment uses up 3, and the remaining 0.5 of
    // the second gives (3, 0.5, 0).
    double wanted = std::clamp(t, 0.0, 1.0) * polyline_length(points);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        const double seg = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        // The last segment takes whatever is left, so a remainder a little too long from rounding
        // still ends on the last point, with the fraction below capped at 1.
        if (wanted <= seg || i + 1 == points.size()) {
            // A segment of no length would divide by zero; its start point is used instead.
            const double f = seg > 0 ? std::min(wanted / seg, 1.0) : 0.0;
            return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
        }
        wanted -= seg;
    }
    // Reached only with fewer than two points: the single point, or the origin when there is none.
    return points.empty() ? Point{} : points.front();
}

// Where a curve across the guide comes nearest to it, sampled along the
// guide: the unit parameters on the curve and on the guide. `closest`
// (point, out unit parameter, out foot) answers the curve's nearest point,
// false when the curve cannot be evaluated.
template <class Closest>
bool station(const std::vector<Point>& guide, Closest closest, double* on_section, double* on_guide) {
    if (guide.size() < 2) return false;
    // The guide parameter is found to the nearest 1/400 of the guide's length and is not refined
    // afterwards. 401 samples are taken, both ends included.
    constexpr int kSamples = 400;
    double best = -1;
    for (int i = 0; i <= kSamples; ++i) {
        const double g = static_cast<double>(i) / kSamples;
        const Point p = point_on_polyline(guide, g);
        double t = 0, foot[3] = {0, 0, 0};
        // Leaves at once, so after a false result the outputs may already hold the best of the
        // earlier samples.
        if (!closest(p.data(), &t, foot)) return false;
        const double d = std::hypot(foot[0] - p[0], foot[1] - p[1], foot[2] - p[2]);
        // A negative best means no sample yet. The strict comparison keeps the first of several
        // equally near samples, the one closest to the guide's start.
        if (best < 0 || d < best) {
            best = d;
            *on_guide = g;
            *on_section = t;
        }
    }
    return true;
}

// The nearest point of a polyline to p, with its unit arc-length parameter
// (the parameter the polyline's curve record is evaluated at).
void closest_on_polyline(const std::vector<Point>& points, const double p[3], double* t, double foot[3]) {
    // With fewer than two points the loop doesn't run and neither t nor foot is written, so
    // callers pass a polyline that has at least one segment.
    const double length = polyline_length(points);
    double best = -1, along = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double seg2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        // The share of the segment at which p projects onto it, held to the segment's ends. For a
        // = (0,0,0), b = (4,0,0) and p = (1,2,0) it is 4 / 16 = 0.25, which gives the foot (1,0,0)
        // at distance 2. A segment of no length uses its start.
        const double f = seg2 > 0 ? std::clamp(((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / seg2, 0.0, 1.0) : 0.0;
        const double q[3] = {a[0] + f * ab[0], a[1] + f * ab[1], a[2] + f * ab[2]};
        const double d = std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
        if (best < 0 || d < best) {
            best = d;
            *t = length > 0 ? (along + f * std::sqrt(seg2)) / length : 0.0;
            std::copy(q, q + 3, foot);
        }
        // Length of the segments passed so far; it turns the share within one segment into a
        // parameter of the whole polyline.
        along += std::sqrt(seg2);
    }
}

// A new section record: the defaults, its pivot where its profile meets
// guide 1 (0, 0 when either has no geometry).
void new_section(STYSWEEP_section_s& s, const CM_profile* profile, const CM_profile* guide1) {
    // Comes first, so that the early return below leaves a complete record with its pivot at 0, 0.
    default_section(s);
    const std::vector<Point> section = profile_points(profile);
    const std::vector<Point> guide = profile_points(guide1);
    if (section.empty() || guide.empty()) return;
    // The result can be ignored: the guide has at least two points here and the lambda does not
    // fail, so station has no way to return false.
    station(guide, [&section](const double* p, double* t, double foot[3]) {
        closest_on_polyline(section, p, t, foot);
        return true;
    }, &s.on_section, &s.on_guide);
}

// Sets the section count and profiles: a slot that keeps its profile keeps
// its values, a slot with another profile gets a new record. Every record
// holds the curve of its profile.
bool set_sections(STYSWEEP_data_t* data, int n, CM_profile** profiles, const int* inserted, const CM_profile* guide1) {
    // The new array is built beside the old one, so when this allocation fails the data still has
    // its sections as they were.
    auto* sections = static_cast<STYSWEEP_section_s*>(SM_calloc(n, sizeof(STYSWEEP_section_s)));
    if (sections == nullptr) return false;
    for (int i = 0; i < n; ++i) {
        // Records are matched by slot, not searched for by profile. Going from profiles A, B to X,
        // A, B changes slots 0 and 1 and adds slot 2, so all three get new records and the values
        // set for A and B are lost.
        if (i < data->n_sections && data->sections[i].profile == profiles[i]) {
            sections[i] = data->sections[i];
            data->sections[i].curve = nullptr;  // moves with the record
        } else {
            new_section(sections[i], profiles[i], guide1);
        }
        sections[i].profile = profiles[i];
        sections[i].inserted = inserted ? inserted[i] : 0;
        // A kept record's curve is not made again, even if the profile's own curves have changed
        // since. The curve stays null for a profile without geometry, which is not counted as a
        // failure here.
        if (sections[i].curve == nullptr) sections[i].curve = curve_of(profile_points(profiles[i]));
    }
    // Only now, since the loop reads the old records. Curves that moved were nulled there and so
    // are not freed with the old array.
    free_sections(data);
    data->sections = sections;
    data->n_sections = n;
    return true;
}

// The second guide is required for every sweep type but 0. Null section entries are refused even
// when the caller marks them as inserted; geometry is not looked at here.
int check_profiles(int sweep_type, CM_profile* guide1, CM_profile* guide2, int n, CM_profile** sections) {
    if (guide1 == nullptr || (sweep_type != 0 && guide2 == nullptr)) return STYSWEEP_ERR_BAD_PROFILE;
    if (n <= 0 || sections == nullptr) return STYSWEEP_ERR_BAD_PROFILE;
    for (int i = 0; i < n; ++i)
        if (sections[i] == nullptr) return STYSWEEP_ERR_BAD_PROFILE;
    return 0;
}

// Stores the profile pointers as they come, without copying the profiles. The sections are not
// touched; set_sections handles those and has to be called separately.
void set_profiles_and_values(STYSWEEP_data_t* data, int scale_method, int transition, CM_profile* guide1,
                             CM_profile* guide2, CM_profile* spine, CM_profile* scale, tag_t vector, double u_start,
                             double u_end, double v_start, double v_end) {
    data->scale_method = scale_method;
    data->transition = transition;
    data->guide1 = guide1, data->guide2 = guide2, data->spine = spine, data->scale = scale;
    data->vector = vector;
    data->u_start = u_start, data->u_end = u_end, data->v_start = v_start, data->v_end = v_end;
}

FeatureRow row_of_data(const STYSWEEP_data_t* data, tag_t face) {
    FeatureRow row;
    // A plain member copy, which shares the data's blocks until the next lines null them. Without
    // that the row would point into memory the caller frees.
    row.values = *data;
    row.values.sections = nullptr;
    row.values.rebuild = nullptr;
    for (char*& text : row.values.tolerance_text) text = nullptr;
    for (int i = 0; i < data->n_sections; ++i) {
        STYSWEEP_section_s s = data->sections[i];
        std::vector<Point> points;
        // An inserted section can lose its profile later, so its points are copied out while the
        // curve is at hand. The other sections get an empty entry, which keeps this vector in step
        // with the sections by index.
        if (s.inserted && s.curve != nullptr)
            for (int k = 0; k < s.curve->n_points; ++k)
                points.push_back({s.curve->points[k][0], s.curve->points[k][1], s.curve->points[k][2]});
        row.inserted_curves.push_back(std::move(points));
        // Clears the pointer in the local copy only; the data keeps and still owns its curve.
        s.curve = nullptr;
        row.sections.push_back(s);
    }
    for (int i = 0; i < 2; ++i) row.texts[i] = data->tolerance_text[i] ? data->tolerance_text[i] : "";
    row.face = face;
    return row;
}

// Guides, spine, scale profile and sections, in that order and without the nulls. A profile used
// in two places is listed twice.
std::vector<CM_profile*> profiles_of(const STYSWEEP_data_t* data) {
    std::vector<CM_profile*> all{data->guide1, data->guide2, data->spine, data->scale};
    for (int i = 0; i < data->n_sections; ++i) all.push_back(data->sections[i].profile);
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    return all;
}

// Null when the feature is not live, or is live but has no row in the table, as with a feature of
// another kind.
const FeatureRow* row_of(FEATURE_RECORD_p_t feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    return live ? stysweep_state().features.find(live->Tag()) : nullptr;
}

}  // namespace

int STYSWEEP_init_api_data(int mode, STYSWEEP_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, data);
    // A programmed result is returned before the arguments are looked at, so neither the checks
    // nor the work below take place.
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYSWEEP_ERR_BAD_ARGUMENT;
    // The caller's pointer is cleared along with the record, so freeing a second time through the
    // same pointer does nothing.
    if (mode == STYSWEEP_FREE) {
        if (*data) free_data(*data);
        *data = nullptr;
        return 0;
    }
    // An unknown mode leaves *data as it was.
    if (mode != STYSWEEP_CREATE) return STYSWEEP_ERR_BAD_ARGUMENT;
    *data = new_data();
    return *data ? 0 : STYSWEEP_ERR_NO_MEMORY;
}

int STYSWEEP_create_st_swp_data(int sweep_type, int orientation, int reference, int hinge, int alternate_solution,
                                int option, int preview, int scale_method, int transition, int fixed_string,
                                int user_defined_solution, CM_profile* guide1, CM_profile* guide2, CM_profile* spine,
                                CM_profile* scale, tag_t vector, int n_sections, CM_profile** sections,
                                const int* inserted, char* const tolerance_texts[2], double u_start, double u_end,
                                double v_start, double v_end, STYSWEEP_data_t** data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), sweep_type, orientation, reference, hinge, alternate_solution, option, preview,
                      scale_method, transition, fixed_string, user_defined_solution, guide1, guide2, spine, scale,
                      vector, n_sections, sections, inserted, tolerance_texts, u_start, u_end, v_start, v_end, data,
                      error);
    if (error) *error = 0;
    // Returns ahead of the line that clears *data, so a programmed call leaves the caller's
    // pointer unchanged.
    if (call.programmed()) return fail(error, call.result<int>());
    if (data == nullptr) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    *data = nullptr;
    if (const int bad = check_profiles(sweep_type, guide1, guide2, n_sections, sections); bad != 0)
        return fail(error, bad);
    STYSWEEP_data_t* made = new_data();
    // The sections come before the remaining values because they are the last step that can fail;
    // *data is set only once the record is complete.
    if (made == nullptr || !set_sections(made, n_sections, sections, inserted, guide1)) {
        if (made) free_data(made);
        return fail(error, STYSWEEP_ERR_NO_MEMORY);
    }
    made->sweep_type = sweep_type, made->orientation = orientation, made->reference = reference;
    made->hinge = hinge, made->alternate_solution = alternate_solution, made->fixed_string = fixed_string;
    set_profiles_and_values(made, scale_method, transition, guide1, guide2, spine, scale, vector, u_start, u_end,
                            v_start, v_end);
    // Texts are cut to 1023 characters. One that is not given stays empty, as new_data left it.
    for (int i = 0; i < 2; ++i)
        if (tolerance_texts && tolerance_texts[i]) std::snprintf(made->tolerance_text[i], 1024, "%s", tolerance_texts[i]);
    *data = made;
    return 0;
}

int STYSWEEP_update_st_swp_data(STYSWEEP_data_t* data, int option, int preview, int scale_method, int transition,
                                CM_profile* guide1, CM_profile* guide2, CM_profile* spine, CM_profile* scale,
                                tag_t vector, int n_sections, CM_profile** sections, const int* inserted,
                                double u_start, double u_end, double v_start, double v_end, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, option, preview, scale_method, transition, guide1, guide2, spine, scale, vector,
                      n_sections, sections, inserted, u_start, u_end, v_start, v_end, error);
    if (error) *error = 0;
    if (call.programmed()) return fail(error, call.result<int>());
    if (data == nullptr) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    // Uses the sweep type stored when the data was created; an update cannot change it.
    if (const int bad = check_profiles(data->sweep_type, guide1, guide2, n_sections, sections); bad != 0)
        return fail(error, bad);
    // The only step that can fail goes first, so the data is either fully updated or unchanged.
    // The guide is passed in because data->guide1 still holds the old one, and new sections need
    // their pivot on the new guide; sections that keep their slot keep their old pivot.
    if (!set_sections(data, n_sections, sections, inserted, guide1)) return fail(error, STYSWEEP_ERR_NO_MEMORY);
    set_profiles_and_values(data, scale_method, transition, guide1, guide2, spine, scale, vector, u_start, u_end,
                            v_start, v_end);
    return 0;
}

int STYSWEEP_update_local_section(STYSWEEP_data_t* data, int index, int option, double first_position,
                                  double second_position, int mode, int flag, double increment,
                                  const double scale_factors[3], double scale_curve_values[3],
                                  int scale_curve_ints[2], double scale_value, double scale_control,
                                  double scale_position, QF_CURVE_struct_s** curve, double pivot[3],
                                  double axes[9], int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, option, first_position, second_position, mode, flag, increment,
                      scale_factors, scale_curve_values, scale_curve_ints, scale_value, scale_control, scale_position,
                      curve, pivot, axes, error);
    if (curve) *curve = nullptr;
    if (error) *error = 0;
    if (call.programmed()) return fail(error, call.result<int>());
    if (data == nullptr || curve == nullptr || pivot == nullptr || axes == nullptr) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    // Indices count from 0 up to n_sections - 1.
    if (index < 0 || index >= data->n_sections) return fail(error, STYSWEEP_ERR_BAD_SECTION);
    STYSWEEP_section_s& section = data->sections[index];
    const std::vector<Point> points = profile_points(section.profile);
    // May be empty: the pivot is then taken on the section at first_position instead of on the
    // guide at second_position.
    const std::vector<Point> guide = profile_points(data->guide1);
    if (points.empty()) return fail(error, STYSWEEP_ERR_BAD_PROFILE);
    // The pivot first: its evaluation may throw, and the section changes and
    // the curve is the caller's only once nothing can fail.
    const Point at = guide.empty() ? point_at(points, first_position) : point_at(guide, second_position);
    *curve = curve_of(points);
    if (*curve == nullptr) return fail(error, STYSWEEP_ERR_NO_MEMORY);
    // Only mode 3 turns the frame. The increment is in degrees and adds to the rotation kept in
    // the section, so two calls with 45 turn it by 90.
    if (mode == 3 && increment != 0.0) {
        // Turn the section's frame about its third axis.
        const double a = increment * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
        double* r = section.rotation;
        // Copies of the first two rows, because the loop overwrites both while it still needs the
        // old values. A turn of 90 degrees takes rows (1,0,0) and (0,1,0) to (0,1,0) and (-1,0,0);
        // the third row is unchanged.
        const double x[3] = {r[0], r[1], r[2]}, y[3] = {r[3], r[4], r[5]};
        for (int k = 0; k < 3; ++k) r[k] = c * x[k] + s * y[k], r[3 + k] = -s * x[k] + c * y[k];
    }
    std::copy(at.begin(), at.end(), pivot);
    std::copy(section.rotation, section.rotation + 9, axes);
    // Stored as given, also outside 0 to 1; only the evaluation of the pivot clamps them.
    section.on_section = first_position, section.on_guide = second_position;
    section.scale_value = scale_value, section.scale_control = scale_control, section.scale_position = scale_position;
    return 0;
}

// Builds a four-pole patch by carrying the first section along guide 1. On success the caller gets
// two separate surfaces, the result and its copy in *auxiliary; on failure the result is null and
// the reason is in *error.
BSURF_DATA* STYSWEEP_create_bsrf(STYSWEEP_data_t* data, BSURF_DATA** auxiliary, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, auxiliary, error);
    if (auxiliary) *auxiliary = nullptr;
    if (error) *error = 0;
    if (call.programmed()) {
        fail(error, call.result<int>());
        return nullptr;
    }
    if (data == nullptr || auxiliary == nullptr || data->n_sections <= 0) {
        fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
        return nullptr;
    }
    // Only section 0 enters the surface; further sections don't change it.
    const std::vector<Point> section = profile_points(data->sections[0].profile);
    const std::vector<Point> guide = profile_points(data->guide1);
    if (section.empty() || guide.empty()) {
        fail(error, STYSWEEP_ERR_BAD_PROFILE);
        return nullptr;
    }
    // Section along u (its U limits), guide along v (the V limits).
    const Point s0 = point_at(section, data->u_start), s1 = point_at(section, data->u_end);
    // The guide's start is the reference: the section is moved by how far the guide has travelled
    // from there, so at v = 0 it stays where its profile lies.
    const Point g0 = point_at(guide, 0.0), ga = point_at(guide, data->v_start), gb = point_at(guide, data->v_end);
    double poles[16];
    const Point rows[2] = {ga, gb};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const Point& s = i == 0 ? s0 : s1;
            // Four numbers per pole with u running fastest, so the poles start at 0, 4, 8 and 12.
            double* p = poles + 4 * (2 * j + i);
            // For a section point (1,0,0) and a guide from (0,0,0) to (0,0,10), the pole at v_end
            // = 1 is (1,0,10).
            for (int k = 0; k < 3; ++k) p[k] = s[k] + rows[j][k] - g0[k];
            p[3] = 1.0;
        }
    BSURF_DATA* surface = nullptr;
    if (BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface) != 0 || surface == nullptr) {
        fail(error, STYSWEEP_ERR_NO_MEMORY);
        return nullptr;
    }
    *auxiliary = BSURF_copy(surface);
    if (*auxiliary == nullptr) {
        ev4350(surface);
        fail(error, STYSWEEP_ERR_NO_MEMORY);
        return nullptr;
    }
    return surface;
}

QF_CURVE_struct_s* STYSWEEP__cnvt_prof_2_cv(void* reserved, const CM_profile* profile, const double tolerances[2],
                                            int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), reserved, profile, tolerances, error);
    if (error) *error = 0;
    if (call.programmed()) {
        fail(error, call.result<int>());
        return nullptr;
    }
    // A null profile or one without geometry gives a null curve with *error still 0, so callers
    // have to test the pointer as well. The curve is the caller's to free.
    return curve_of(profile_points(profile));
}

int STYSWEEP_set_sect_station(void* curve, const CM_profile* guide, double* on_section, double* on_guide, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, guide, on_section, on_guide, error);
    if (error) *error = 0;
    if (call.programmed()) return fail(error, call.result<int>());
    if (curve == nullptr || on_section == nullptr || on_guide == nullptr) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    const std::vector<Point> points = profile_points(guide);
    if (points.size() < 2) return fail(error, STYSWEEP_ERR_BAD_PROFILE);
    double limits[2] = {0, 1};
    if (EVC_ask_curve_limits(curve, limits) != 0) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    // station works with unit parameters, so the host's parameter is mapped through the curve's
    // limits: with limits 2 and 6, t = 3 becomes 0.25. Status 3 from the host ends the search as a
    // failure.
    const auto closest = [&](const double* p, double* unit, double foot[3]) {
        double t = 0;
        if (EVC_ask_closest_point(curve, p, &t, foot) == 3) return false;
        *unit = limits[1] > limits[0] ? (t - limits[0]) / (limits[1] - limits[0]) : 0.0;
        return true;
    };
    if (!station(points, closest, on_section, on_guide)) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    return 0;
}

int STYSWEEP_create_frec(STYSWEEP_data_t* data, FEATURE_RECORD_p_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature, error);
    if (feature) *feature = nullptr;
    if (error) *error = 0;
    if (call.programmed()) return fail(error, call.result<int>());
    if (data == nullptr || feature == nullptr) return fail(error, STYSWEEP_ERR_BAD_ARGUMENT);
    if (data->n_sections <= 0 || data->sections == nullptr) return fail(error, STYSWEEP_ERR_BAD_PROFILE);
    // An inserted section may come without its profile: its curve stands for it.
    for (int i = 0; i < data->n_sections; ++i) {
        // Checked for every section before anything is created, so a bad section leaves no body or
        // feature behind.
        const STYSWEEP_section_s& section = data->sections[i];
        const bool by_curve = section.profile == nullptr && section.inserted && section.curve != nullptr;
        if (!by_curve && (section.profile == nullptr || profile_points(section.profile).empty()))
            return fail(error, STYSWEEP_ERR_BAD_PROFILE);
    }
    const std::vector<Point> guide = profile_points(data->guide1);
    const tag_t part = CONTEXT_ask_work_part();
    if (guide.empty() || part == NULL_TAG) return fail(error, STYSWEEP_ERR_BAD_PROFILE);
    // The body's single face is placed at the middle of guide 1; the sections have no influence on
    // it.
    const Point middle = point_at(guide, 0.5);
    const tag_t body =
        hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {middle[0], middle[1], middle[2]}, {0, 0, 1}}});
    const tag_t created = hx::feature::create_feature(part, {Norvik::STYSWEEP_feature_parmsClassId, "Styled Sweep", {body}});
    const hx::entity::Entity* b = hx::entity::find(body);
    if (created == NULL_TAG || b == nullptr) return fail(error, STYSWEEP_ERR_NOT_STYSWEEP);
    Norvik::FEATURE_RECORD* record = hx::feature::record(created);
    // Links each profile to the new feature's record, since the row refers to the profiles without
    // copying them.
    for (CM_profile* profile : profiles_of(data)) CMP_fix_up_links(CMP_LINK, record, profile);
    // The row takes copies of the values and texts, so the caller still owns the data and frees it
    // as usual.
    stysweep_state().features.put(created, row_of_data(data, b->faces.front()), "styled sweep feature");
    *feature = record;
    return 0;
}

int STYSWEEP_set_parms(FEATURE_RECORD_p_t feature, STYSWEEP_data_t* data, int option, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data, option, error);
    if (error) *error = 0;
    if (call.programmed()) return fail(error, call.result<int>());
    const FeatureRow* row = row_of(feature);
    if (row == nullptr || data == nullptr) return fail(error, STYSWEEP_ERR_NOT_STYSWEEP);
    Norvik::FEATURE_RECORD* record = hx::feature::live(feature);
    for (CM_profile* profile : profiles_of(data)) CMP_fix_up_links(CMP_LINK, record, profile);
    // Replaces the row as a whole. The face is handed over from the old row because the data
    // doesn't carry it.
    stysweep_state().features.put(record->Tag(), row_of_data(data, row->face), "styled sweep parameters");
    return 0;
}

int STYSWEEP_populate_parm(FEATURE_RECORD_p_t feature, int option, STYSWEEP_data_t** data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, option, data, error);
    if (error) *error = 0;
    if (data) *data = nullptr;
    if (call.programmed()) return fail(error, call.result<int>());
    const FeatureRow* row = row_of(feature);
    if (row == nullptr || data == nullptr) return fail(error, STYSWEEP_ERR_NOT_STYSWEEP);
    STYSWEEP_data_t* made = new_data();
    if (made == nullptr) return fail(error, STYSWEEP_ERR_NO_MEMORY);
    char** texts = made->tolerance_text;
    // The assignment below copies the row's null text pointers over the new buffers, so these are
    // saved first and put back after it; otherwise they would be lost.
    const char* keep[2] = {texts[0], texts[1]};
    *made = row->values;
    made->tolerance_text[0] = const_cast<char*>(keep[0]), made->tolerance_text[1] = const_cast<char*>(keep[1]);
    // Needed before set_sections: the copied count is that of the original data, and with no array
    // behind it set_sections would read through a null pointer.
    made->sections = nullptr, made->n_sections = 0;
    std::vector<CM_profile*> profiles;
    std::vector<int> inserted;
    for (const STYSWEEP_section_s& s : row->sections) profiles.push_back(s.profile), inserted.push_back(s.inserted);
    // Builds the array and the curves from the profiles. The rebuild data is made anew, as the row
    // doesn't keep any.
    if (!set_sections(made, static_cast<int>(profiles.size()), profiles.data(), inserted.data(), made->guide1) ||
        REBUILD_init_api_data(REBUILD_CREATE, &made->rebuild) != 0) {
        free_data(made);
        return fail(error, STYSWEEP_ERR_NO_MEMORY);
    }
    // set_sections filled the records with defaults, so the kept values are put back here, all but
    // the curve, which is null in the row.
    for (std::size_t i = 0; i < row->sections.size(); ++i) {
        QF_CURVE_struct_s* curve = made->sections[i].curve;
        made->sections[i] = row->sections[i];
        made->sections[i].curve = curve;
        // A section without a usable profile gets its curve from the points kept when the row was
        // made.
        if (curve == nullptr && i < row->inserted_curves.size()) made->sections[i].curve = curve_of(row->inserted_curves[i]);
    }
    for (int i = 0; i < 2; ++i) std::snprintf(made->tolerance_text[i], 1024, "%s", row->texts[i].c_str());
    *data = made;
    return 0;
}

BSURF_DATA* rebuild_ssw_bsurf(const BSURF_DATA* surface, const REBUILD_data_s* rebuild, int* pending) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, rebuild, pending);
    if (pending) *pending = 0;
    if (call.programmed() || surface == nullptr || rebuild == nullptr) return nullptr;
    // Reduces the status to 0 or 1; the value itself is available from MODL_refit_get_rb_status.
    if (pending) *pending = stysweep_state().rebuild_status != 0 ? 1 : 0;
    // Returns a copy with the same shape; the input surface is not changed.
    return BSURF_copy(surface);
}

int MODL_refit_get_rb_status() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed result wins; otherwise the stored status is the answer.
    return call.result<int>(stysweep_state().rebuild_status);
}

namespace hx::stysweep {
void set_rebuild_status(int status) { stysweep_state().rebuild_status = status; }

bool feature_values(tag_t feature, int* n_sections, int* fixed_string) {
    const FeatureRow* row = stysweep_state().features.find(feature);
    // The row alone is not enough: the feature must also still have a record. On false neither
    // output is written.
    if (row == nullptr || hx::feature::record(feature) == nullptr) return false;
    // Taken from the vector, which holds the sections themselves. Either output may be null when
    // the caller doesn't want it.
    if (n_sections) *n_sections = static_cast<int>(row->sections.size());
    if (fixed_string) *fixed_string = row->values.fixed_string;
    return true;
}
}  // namespace hx::stysweep
