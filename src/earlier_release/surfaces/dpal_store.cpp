// The alignment point sets stored into a section profile: each point as
// the curve of its section it lies on and its place along that curve.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "earlier_release/surfaces/dpal_points.h"
#include "frame/scope_guards.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/evc.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/toler.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

constexpr int kProjectionFailed = 3;  // the closest-point query could not run

using Pairs = std::vector<tag_t>;

// The pair of one point: where on the section's curves it lies.
int locate(const std::vector<tag_t>& curves, const PNT3_s& point, double tolerance, tag_t pair[2]) {
    pair[0] = 0;
    pair[1] = 0;
    const double at[3] = {point.x, point.y, point.z};
    for (std::size_t j = 0; j < curves.size(); ++j) {
        int error = 0;
        const tag_t snapshot = CMP_ask_curve_snapshot(curves[j], nullptr, 0, 0, &error);
        if (snapshot == NULL_TAG) return error != 0 ? error : CMP_ERR_NO_SNAPSHOT;
        hx::eval::OpenEvaluator curve;
        if (!curve.open(snapshot)) return DPAL_WRITE_NOT_PROJECTED;
        double range[2] = {0, 1}, t = 0, foot[3] = {};
        if (EVC_ask_curve_limits(curve.handle, range) != 0 ||
            EVC_ask_closest_point(curve.handle, at, &t, foot) == kProjectionFailed)
            return DPAL_WRITE_NOT_PROJECTED;
        const double dx = foot[0] - at[0], dy = foot[1] - at[1], dz = foot[2] - at[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) >= tolerance) continue;
        const double percent = range[1] == range[0] ? 0 : (t - range[0]) / (range[1] - range[0]) * 100.0;
        pair[0] = static_cast<tag_t>(j + 1);
        pair[1] = static_cast<tag_t>(SKIN_alignment_value(percent));
        return 0;
    }
    return 0;  // near no curve: position 0, code 0
}

// New integer lists holding the pairs, deleted again unless handed over.
struct NewLists {
    NewLists() = default;
    NewLists(const NewLists&) = delete;
    NewLists& operator=(const NewLists&) = delete;
    ~NewLists() noexcept(false) {
        end_.run([this] { brevel::end_each(lists, [](tag_t list) { KI_delist(list); }); });
    }
    int add(const Pairs& pairs) {
        tag_t list = NULL_TAG;
        if (const int status = KI_crlist(KI_LIST_TYPE_INTEGERS, &list)) return status;
        lists.push_back(list);
        for (tag_t word : pairs)
            if (const int status = KI_ptinli(list, word)) return status;
        return 0;
    }
    std::vector<tag_t> lists;
    brevel::GuardEnd end_;
};

// The first derivative of a curve at its start or its end.
int end_derivative(tag_t curve, bool at_end, double derivative[3]) {
    int error = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(curve, nullptr, 0, 0, &error);
    if (snapshot == NULL_TAG) return error != 0 ? error : CMP_ERR_NO_SNAPSHOT;
    hx::eval::OpenEvaluator evaluator;
    double range[2] = {0, 1}, out[6] = {};
    if (!evaluator.open(snapshot) || EVC_ask_curve_limits(evaluator.handle, range) != 0 ||
        EVC_evaluate(evaluator.handle, 1, at_end ? range[1] : range[0], out) != 0)
        return CMP_ERR_NO_SNAPSHOT;
    std::copy(out + 3, out + 6, derivative);
    return 0;
}

}  // namespace

namespace dpal {

int section_corners(const CMP_profile_s* profile, std::vector<SectionCorners>* corners) {
    corners->clear();
    if (profile == nullptr) return CMP_ERR_NOT_A_PROFILE;
    const std::vector<tag_t> strings = SKIN_list_entries(profile->strings);
    const std::vector<tag_t> flags = SKIN_list_entries(profile->flags);
    const double tolerance = TOLER_ask_distance_tol();
    std::vector<SectionCorners> found(strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i < flags.size() && (static_cast<int>(flags[i]) & CMP_STRING_NO_CORNERS) != 0) continue;
        const std::vector<tag_t> curves = SKIN_list_entries(strings[i]);
        for (std::size_t c = 0; c + 1 < curves.size(); ++c) {
            double end[3], start[3];
            if (const int status = end_derivative(curves[c], true, end)) return status;
            if (const int status = end_derivative(curves[c + 1], false, start)) return status;
            if (!is_corner(end, start, tolerance)) continue;
            ++found[i].count;
            if (c < 32) found[i].mask |= 1u << c;  // the mask holds the first 32 junctions
        }
    }
    *corners = std::move(found);
    return 0;
}

int write_alignment_lists(CMP_profile_s* profile, int nsections, int nsets, PNT3_s* const* points, double tolerance) {
    if (profile == nullptr || profile->alignments == NULL_TAG) return CMP_ERR_NOT_A_PROFILE;
    if (nsections < 2 || nsets <= 0 || points == nullptr) return DPAL_WRITE_NOTHING_TO_WRITE;
    const std::vector<tag_t> strings = SKIN_list_entries(profile->strings);
    // Everything is found before anything is written: a curve that cannot
    // be read leaves the profile as it was.
    std::vector<Pairs> sections(static_cast<std::size_t>(nsections));
    for (int i = 0; i < nsections; ++i) {
        const std::vector<tag_t> curves =
            i < static_cast<int>(strings.size()) ? SKIN_list_entries(strings[static_cast<std::size_t>(i)]) : std::vector<tag_t>{};
        for (int k = 0; k < nsets; ++k) {
            tag_t pair[2];
            if (const int status = locate(curves, points[i][k], tolerance, pair)) return status;
            sections[static_cast<std::size_t>(i)].insert(sections[static_cast<std::size_t>(i)].end(), pair, pair + 2);
        }
    }
    NewLists made;
    for (const Pairs& pairs : sections)
        if (const int status = made.add(pairs)) return status;
    // A list the profile took is the profile's (the host cannot take an
    // entry back out of a list): only those it did not take go again.
    while (!made.lists.empty()) {
        if (const int status = KI_ptinli(profile->alignments, made.lists.front())) return status;
        made.lists.erase(made.lists.begin());
    }
    return 0;
}

}  // namespace dpal
