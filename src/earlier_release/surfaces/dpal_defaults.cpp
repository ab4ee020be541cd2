// Where the alignment point sets come from: the default sets of a list of
// sections (from the corners of their strings), the points a section gets
// when it joins or replaces one of an alignment, and the sets a feature
// keeps in its stored section profiles.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_internal.h"
#include "earlier_release/surfaces/dpal_points.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodel/ffu_geometry.h"
#include "surfaces_from_curves/skin_edit.h"

using namespace dpal::detail;

namespace {

// Computes point positions for whole sections and hands them to the loader as one row per section.
// For defaults and for a joining section, the path runs from the profile's strings to corner
// places, then to a plan, then to points taken from corners, arc lengths or equal parameter steps.
// Stored sets skip the plan and evaluate the curves and fractions kept in each profile. Failures
// in computing the points come back as status codes, and the points are complete before
// DPAL__load, DPAL__add_section or DPAL__update_section is called, so such a failure leaves the
// editor's sets as they were.
constexpr int kNotPlaced = 2;  // a point that cannot be placed by arc length

using Rows = std::vector<std::vector<PNT3_s>>;

// The points of each row as the loader takes them.
std::vector<PNT3_s*> pointers_of(Rows& rows) {
    std::vector<PNT3_s*> out;
    for (auto& row : rows) out.push_back(row.data());
    return out;
}

// A curve of a string as the corner computation reads it: its snapshot's
// evaluator, range and length.
struct StringCurve {
    hx::eval::OpenEvaluator evaluator;
    double range[2] = {0, 1};
    double length = 0;
};

int open_string_curve(tag_t curve, StringCurve* out) {
    int error = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(curve, nullptr, 0, 0, &error);
    // The query's own code is preferred; the general one stands in when no snapshot came back but
    // no error was reported.
    if (snapshot == NULL_TAG) return error != 0 ? error : CMP_ERR_NO_SNAPSHOT;
    if (!out->evaluator.open(snapshot) || EVC_ask_curve_limits(out->evaluator.handle, out->range) != 0)
        return CMP_ERR_NO_SNAPSHOT;
    out->length = ev_crv_length(out->evaluator.handle, out->range[0], out->range[1], 0.0);
    return 0;
}

// Per section: its corners as normalised arc lengths and their points (the
// end of each curve a corner follows), in curve order.
struct SectionCornerPlaces {
    std::vector<double> places;
    std::vector<PNT3_s> points;
};

int corner_places(const CMP_profile_s* profile, int nsections, std::vector<SectionCornerPlaces>* out,
                  std::vector<bool>* excluded) {
    std::vector<dpal::SectionCorners> corners;
    if (const int status = dpal::section_corners(profile, &corners)) return status;
    const std::vector<tag_t> strings = SKIN_list_entries(profile->strings);
    const std::vector<tag_t> flags = SKIN_list_entries(profile->flags);
    out->assign(static_cast<std::size_t>(nsections), {});
    excluded->assign(static_cast<std::size_t>(nsections), false);
    for (int i = 0; i < nsections; ++i) {
        // A section beyond the end of the flag list counts as not excluded.
        const auto at = static_cast<std::size_t>(i);
        (*excluded)[at] = at < flags.size() && (static_cast<int>(flags[at]) & CMP_STRING_NO_CORNERS) != 0;
        // Sections without corners keep empty lists, and their curves are never opened.
        if (at >= corners.size() || corners[at].count == 0 || at >= strings.size()) continue;
        const std::vector<tag_t> curves = SKIN_list_entries(strings[at]);
        std::vector<double> ends;
        std::vector<PNT3_s> end_points;
        double walked = 0;
        for (tag_t curve : curves) {
            StringCurve c;
            if (const int status = open_string_curve(curve, &c)) return status;
            double end[3] = {};
            if (EVC_evaluate(c.evaluator.handle, 0, c.range[1], end) != 0) return CMP_ERR_NO_SNAPSHOT;
            // Running length up to the end of this curve; after the loop it is the length of the
            // whole string, by which the places are divided.
            walked += c.length;
            ends.push_back(walked);
            end_points.push_back({end[0], end[1], end[2]});
        }
        // Bit c of the mask marks a corner between curve c and the next, so the last curve's end
        // is never one, and 32 bits bound the loop. With lengths 2, 3 and 5 the ends are 2, 5 and
        // 10; a mask with only bit 1 set gives place 5 / 10 = 0.5 and the end point of the second
        // curve.
        for (std::size_t c = 0; c + 1 < curves.size() && c < 32; ++c) {
            if ((corners[at].mask & (1u << c)) == 0) continue;
            (*out)[at].places.push_back(walked > 0 ? ends[c] / walked : 0.0);
            (*out)[at].points.push_back(end_points[c]);
        }
    }
    return 0;
}

// The section's single curve as the point computations take it: its tag
// and evaluator (672082 when it gives other than one curve).
struct SectionCurve {
    tag_t curve = NULL_TAG;
    hx::eval::OpenEvaluator evaluator;
    double range[2] = {0, 1};
};

// Does the same single-curve test as section_curve, but answers a code where that one raises, so
// callers here can simply return it.
int open_section_curve(SC_section* section, SectionCurve* out) {
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    const int status = SC_section_ask_entities(section, &n, &entities, &senses);
    out->curve = status == 0 && n == 1 ? entities[0] : NULL_TAG;
    SM_free(entities);
    SM_free(senses);
    if (out->curve == NULL_TAG) return DPAL_ERR_SECTION_CURVES;
    if (!out->evaluator.open(out->curve) || EVC_ask_curve_limits(out->evaluator.handle, out->range) != 0)
        return DPAL_ERR_SECTION_CURVES;
    return 0;
}

// The points at normalised arc lengths of the section's curve.
int points_by_arc_length(const SectionCurve& c, const std::vector<double>& fractions, std::vector<PNT3_s>* out) {
    const double length = ev_crv_length(c.evaluator.handle, c.range[0], c.range[1], 0.0);
    for (double f : fractions) {
        double parameter = 0, point[3] = {};
        // Fractions are scaled to real length: 0.25 on a curve of length 8 looks for the point 2
        // along it. The first point that cannot be placed ends the call, with the earlier ones
        // already appended to out.
        if (FFU_locate_pnt_on_crv_by_arclength(c.curve, f * length, &parameter, point) != 0) return kNotPlaced;
        out->push_back({point[0], point[1], point[2]});
    }
    return 0;
}

// The values are the curve's own parameters, not fractions. Points are appended, so the caller
// provides an empty list.
int points_at_parameters(const SectionCurve& c, const std::vector<double>& parameters, std::vector<PNT3_s>* out) {
    for (double t : parameters) {
        double point[3] = {};
        if (EVC_evaluate(c.evaluator.handle, 0, t, point) != 0) return DPAL_ERR_NOT_PROJECTED;
        out->push_back({point[0], point[1], point[2]});
    }
    return 0;
}

// The default points of section i under the plan.
int default_points(const dpal::DefaultPlan& plan, const std::vector<SectionCornerPlaces>& places,
                   SC_section* section, int i, std::vector<PNT3_s>* out) {
    out->clear();
    // A plan without points is a success with an empty row, and the section's curve is not even
    // opened.
    if (plan.count == 0) return 0;
    std::vector<std::vector<double>> corners;
    for (const SectionCornerPlaces& p : places) corners.push_back(p.places);
    const dpal::DefaultPlacement placement = dpal::default_placement(plan, corners, i);
    if (placement.kind == dpal::DefaultPlacement::corner_points) {
        *out = places[static_cast<std::size_t>(i)].points;
        return 0;
    }
    SectionCurve c;
    if (const int status = open_section_curve(section, &c)) return status;
    if (placement.kind == dpal::DefaultPlacement::arc_lengths) return points_by_arc_length(c, placement.fractions, out);
    // The remaining case spaces the points evenly in parameter, which need not be even in length.
    return points_at_parameters(c, dpal::equal_steps(c.range[0], c.range[1], plan.count), out);
}

bool usable_sections(int nsections, SC_section** sections) {
    // The count and the array are tested before the elements, so all_of never walks a null array.
    return nsections > 0 && sections != nullptr &&
           std::all_of(sections, sections + nsections, [](SC_section* s) { return s != nullptr; });
}

// The normalised arc length from the curve's start to the point's foot.
int arc_length_fraction(const SectionCurve& c, const PNT3_s& p, double* fraction) {
    const double at[3] = {p.x, p.y, p.z};
    double t = 0, foot[3] = {};
    const int status = EVC_ask_closest_point(c.evaluator.handle, at, &t, foot);
    if (status != 1 && status != 2) return DPAL_ERR_NOT_PROJECTED;
    const double length = ev_crv_length(c.evaluator.handle, c.range[0], c.range[1], 0.0);
    *fraction = length > 0 ? ev_crv_length(c.evaluator.handle, c.range[0], t, 0.0) / length : 0.0;
    return 0;
}

// The points of row r of the new section list, one per current set.
int joining_points(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections, int r,
                   std::vector<PNT3_s>* out) {
    int n = 0, m = 0;
    PNT3_s** rows = nullptr;
    DPAL__ask_alignment_data(client, &n, &m, &rows);
    // Copies the first section's points so that the host's rows can be freed at once, ahead of the
    // many early returns below. Without rows both ends are null and the list is empty.
    std::vector<PNT3_s> first(rows != nullptr ? rows[0] : nullptr, rows != nullptr ? rows[0] + m : nullptr);
    DPAL__free_alignment_data(n, m, rows);
    // No sets means no points for the new section, which is a success.
    if (m == 0) return 0;
    std::vector<SectionCornerPlaces> places;
    std::vector<bool> excluded;
    if (const int status = corner_places(profile, nsections, &places, &excluded)) return status;
    std::vector<std::vector<double>> corners;
    for (const SectionCornerPlaces& p : places) corners.push_back(p.places);
    const dpal::DefaultPlan plan = dpal::default_plan(corners, excluded);
    // When the default plan for the new list has as many points as there are sets, the section
    // simply takes its default points. Otherwise the first section's points serve as the template.
    if (plan.count == m) return default_points(plan, places, sections[r], r, out);
    // The first section's points give the template, along the new list's first section.
    SectionCurve template_curve;
    if (const int status = open_section_curve(sections[0], &template_curve)) return status;
    // Each slot is the fraction of the template curve's length at which a point of the first
    // section lies. Carrying fractions lets sections of different length share them.
    std::vector<double> slots;
    for (const PNT3_s& p : first) {
        double f = 0;
        if (const int status = arc_length_fraction(template_curve, p, &f)) return status;
        slots.push_back(f);
    }
    SectionCurve own;
    if (const int status = open_section_curve(sections[r], &own)) return status;
    // The slots are matched with this section's own corner places before they are turned into
    // points along its curve.
    return points_by_arc_length(own, dpal::template_slots(slots, corners[static_cast<std::size_t>(r)]), out);
}

}  // namespace

// The rows for all sections are finished before DPAL__load, which releases the old sets; a corner
// or point that fails therefore leaves the current load alone.
int DPAL_load_default(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections) {
    if (!has_record(client)) return CMP_ERR_NOT_A_PROFILE;
    if (profile == nullptr) return CMP_ERR_NOT_A_PROFILE;
    if (!usable_sections(nsections, sections)) return CMP_ERR_BAD_STRINGS;
    std::vector<SectionCornerPlaces> places;
    std::vector<bool> excluded;
    if (const int status = corner_places(profile, nsections, &places, &excluded)) return status;
    std::vector<std::vector<double>> corners;
    for (const SectionCornerPlaces& p : places) corners.push_back(p.places);
    const dpal::DefaultPlan plan = dpal::default_plan(corners, excluded);
    Rows rows(static_cast<std::size_t>(nsections));
    for (int i = 0; i < nsections; ++i)
        if (const int status = default_points(plan, places, sections[i], i, &rows[static_cast<std::size_t>(i)]))
            return status;
    std::vector<PNT3_s*> pointers = pointers_of(rows);
    return DPAL__load(client, nsections, sections, plan.count, pointers.data(), true);
}

void DPAL_load_from_profile(DPAL_client_s* client, int nsections, SC_section** sections, CM_profile_s** profiles,
                            int* status) {
    int ignored = 0;
    // Gives the rest of the function one place to write its code, even when the caller passes no
    // status pointer.
    int& out = status != nullptr ? *status : ignored;
    out = 0;
    if (!has_record(client)) return;
    if (profiles == nullptr || !usable_sections(nsections, sections) ||
        !std::all_of(profiles, profiles + nsections, [](CM_profile_s* p) { return p != nullptr; })) {
        out = CMP_ERR_NOT_A_PROFILE;
        return;
    }
    // The first profile fixes the number of sets. Later profiles may keep more points, of which
    // the first m are used, but not fewer.
    const int m = profiles[0]->n_alignment_points;
    if (m <= 0) return;  // the feature keeps no set
    Rows rows(static_cast<std::size_t>(nsections));
    for (int i = 0; i < nsections; ++i) {
        const CM_profile_s* p = profiles[i];
        if (p->n_alignment_points < m || p->alignment_curves == nullptr || p->alignment_parameters == nullptr) {
            out = CMP_ERR_BAD_STRINGS;  // a section keeps fewer points than the sets
            return;
        }
        for (int k = 0; k < m; ++k) {
            // Point k is stored as a curve index and a position on that curve, so the index is
            // checked before it reaches the curve array.
            const int index = p->alignment_curves[k];
            if (index < 0 || index >= p->n_curves) {
                out = CMP_ERR_BAD_STRINGS;
                return;
            }
            StringCurve c;
            if (const int code = open_string_curve(p->curves[index], &c)) {
                out = code;
                return;
            }
            const double f = p->alignment_parameters[k];
            double point[3] = {};
            // The stored value is a fraction of the curve's parameter range, not of its length: on
            // a range of 2 to 6, 0.25 evaluates at 3.
            if (EVC_evaluate(c.evaluator.handle, 0, c.range[0] + f * (c.range[1] - c.range[0]), point) != 0) {
                out = CMP_ERR_NO_SNAPSHOT;
                return;
            }
            rows[static_cast<std::size_t>(i)].push_back({point[0], point[1], point[2]});
        }
    }
    std::vector<PNT3_s*> pointers = pointers_of(rows);
    out = DPAL__load(client, nsections, sections, m, pointers.data(), false);
}

int DPAL_add_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections,
                              int where) {
    if (!has_record(client) || !loaded(client->dpal_data)) return 0;
    if (profile == nullptr) return CMP_ERR_NOT_A_PROFILE;
    // An empty list with where = -1 gives r = -1, which the next test refuses. The unchanged where
    // is what DPAL__add_section receives, since it reads -1 as last too.
    const int r = where == -1 ? nsections - 1 : where;
    if (!usable_sections(nsections, sections) || r < 0 || r >= nsections) return CMP_ERR_BAD_STRINGS;
    std::vector<PNT3_s> points;
    // Worked out while the editor still holds the old sets, because joining_points reads their
    // number and the first section's points from it.
    if (const int status = joining_points(client, profile, nsections, sections, r, &points)) return status;
    return DPAL__add_section(client, where, sections[r], static_cast<int>(points.size()), points.data());
}

int DPAL_update_alignment_points(DPAL_client_s* client, CMP_profile_s* profile, int nsections, SC_section** sections,
                                 int index) {
    if (!has_record(client) || !loaded(client->dpal_data)) return 0;
    if (profile == nullptr) return CMP_ERR_NOT_A_PROFILE;
    if (!usable_sections(nsections, sections) || index < 0 || index >= nsections) return CMP_ERR_BAD_STRINGS;
    std::vector<PNT3_s> points;
    if (const int status = joining_points(client, profile, nsections, sections, index, &points)) return status;
    // Returns nothing and reports a point it cannot project by raising, so the 0 below is reached
    // only after a replacement that went through.
    DPAL__update_section(client, index, sections[index], static_cast<int>(points.size()), points.data());
    return 0;
}
