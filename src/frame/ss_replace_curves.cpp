// Studio-surface curve replacement for meshes, sweeps and curve fits. The
// curve lists are read into arrays sized from the counts the record holds
// (never into fixed-size arrays: a record may hold any number of curves).
#include "frame/ss_replace_curves.h"

#include <vector>

#include "feature_editing/ss_reversed_curves.h"
#include "frame/scope_guards.h"
#include "frame/scratch_lists.h"
#include "hxcore/wf.h"
#include "hxmodel/ss_parms.h"
#include "hxpartdoc/update.h"
#include "sheet_editing/ss_curve_lists.h"

namespace {

using brevel::ScratchLists;

// A list of defining curves with their directions, as the record holds it.
struct CurveList {
    // Parallel arrays: directions[i] belongs to curves[i], so both must keep the same length and
    // order.
    std::vector<tag_t> curves;
    std::vector<int> directions;
};

// Asks twice: the first call, with null arrays, gives the count, and the second fills arrays of
// that size. `which` selects the list, 0 or 1 for a sweep and 0 for a curve fit.
CurveList read_curves(const Norvik::FEATURE_PARMS* parms, int which) {
    int count = 0;
    SS_ask_curves(parms, which, &count, nullptr, nullptr);
    CurveList list{std::vector<tag_t>(static_cast<std::size_t>(count)), std::vector<int>(static_cast<std::size_t>(count))};
    SS_ask_curves(parms, which, &count, list.curves.data(), list.directions.data());
    return list;
}

// The reversed-curve list of the curves, with room for the replacement.
std::vector<tag_t> reversed_curves(const CurveList& list, int* length) {
    // For three curves this gives four slots: at most three are taken by the additions below, and
    // the last is left for the entry substitute may add.
    std::vector<tag_t> reversed(list.curves.size() + 1);
    *length = 0;
    for (std::size_t i = 0; i < list.curves.size(); ++i) {
        // The third field carries the old curve of a replacement, so it stays null for a plain
        // addition.
        SS_reversed_entry_s entry{list.curves[i], list.directions[i], NULL_TAG};
        ss_reversed_crv(SS_REVERSED_ADD, length, reversed.data(), &entry);
    }
    return reversed;
}

// Substitutes the pair in the list and keeps the reversed-curve list in step.
// True when the old curve was found.
bool substitute(CurveList& list, std::vector<tag_t>& reversed, int* n_reversed, int primary, int scratch,
                const unsigned pair[2], int direction) {
    const tag_t tags[2] = {pair[0], pair[1]};
    // The replacement is one for one. The vectors keep their size, and the count is not read back
    // after the call.
    int count = static_cast<int>(list.curves.size());
    int changed = 0, build = 1;
    j43ssr2(&count, list.curves.data(), list.directions.data(), &primary, &scratch, tags, &direction, &build, &changed);
    // Leaves before the reversed-curve list is touched, so a curve that was not found changes
    // neither the list nor the record.
    if (!changed) return false;
    // Names the new curve first and the curve it displaces last, following the order of `pair`.
    SS_reversed_entry_s entry{tags[0], direction, tags[1]};
    ss_reversed_crv(SS_REVERSED_REPLACE, n_reversed, reversed.data(), &entry);
    return true;
}

}  // namespace

void replace_ssmesh_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int* status) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (SS_ask_surface_type(parms) != SS_TYPE_MESH) {
        *status = -1;
        return;
    }
    // Declared outside the block so that the scratch lists are gone before the feature is logged
    // for update.
    bool changed = false;
    {
        ScratchLists scratch{"PRIMEC", "CROSSC", "SCRATC"};
        int n_primary = 0, n_cross = 0;
        // With null arrays the call yields just the two counts, which size the vectors for the
        // second call.
        get_ssmesh_curves(parms, &n_primary, nullptr, &n_cross, nullptr);
        std::vector<tag_t> primary(static_cast<std::size_t>(n_primary)), cross(static_cast<std::size_t>(n_cross));
        get_ssmesh_curves(parms, &n_primary, primary.data(), &n_cross, cross.data());
        const tag_t tags[2] = {pair[0], pair[1]};
        int replaced = 0, build = 1;
        // j4380f takes the lists by address, so it gets copies, and the handles held by `scratch`
        // stay as they are.
        int lists[3] = {scratch[0], scratch[1], scratch[2]};
        j4380f(&n_primary, primary.data(), &n_cross, cross.data(), &lists[0], &lists[1], &lists[2], tags, &build,
               &replaced);
        changed = replaced != 0;
        // Both lists go back together, even if the curve was replaced in just one of them. Without
        // a replacement the record is not written and no update is logged.
        if (changed) set_ssmesh_curves(parms, n_primary, primary.data(), n_cross, cross.data());
    }
    if (changed) UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
}

void replace_ssweep_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int direction, int* status) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (SS_ask_surface_type(parms) != SS_TYPE_SWEEP) {
        *status = -1;
        return;
    }
    bool changed = false;
    {
        ScratchLists scratch{"PRIMEC", "SCRATC"};
        // The further sweep values go back as they were read.
        int n_first = 0, n_second = 0, alignment = 0, orientation = 0, scaling = 0;
        tag_t spine = NULL_TAG;
        double distance_tolerance = 0, angle_tolerance = 0;
        // Reads the counts and the single values only; the curves follow through read_curves. The
        // setter below takes all these values again, so they have to be fetched beforehand.
        get_sssweep_curves(parms, &n_first, nullptr, nullptr, &n_second, nullptr, nullptr, &alignment, &orientation,
                           &scaling, &spine, &distance_tolerance, &angle_tolerance);

        CurveList first = read_curves(parms, 0);
        CurveList second = read_curves(parms, 1);
        // Joining both lists lets one substitution and one reversed-curve list cover the whole
        // sweep. The first list must come first, because the split below depends on that order.
        CurveList combined = first;
        combined.curves.insert(combined.curves.end(), second.curves.begin(), second.curves.end());
        combined.directions.insert(combined.directions.end(), second.directions.begin(), second.directions.end());

        int n_reversed = 0;
        std::vector<tag_t> reversed = reversed_curves(combined, &n_reversed);
        changed = substitute(combined, reversed, &n_reversed, scratch[0], scratch[1], pair, direction);
        if (changed) {
            const std::size_t split = first.curves.size();
            for (std::size_t i = 0; i < combined.curves.size(); ++i) {
                // Undoes the joining by position: with two curves in the first list, combined
                // index 3 goes to index 1 of the second. This works because the substitution keeps
                // the number and order of curves.
                CurveList& target = i < split ? first : second;
                std::size_t at = i < split ? i : i - split;
                target.curves[at] = combined.curves[i];
                // The direction is looked up in the reversed-curve list for every curve, not just
                // the new one, and replaces what was read from the record.
                target.directions[at] = ss_crv_dir(n_reversed, reversed.data(), combined.curves[i]);
            }
            set_sssweep_curves(parms, static_cast<int>(first.curves.size()), first.curves.data(),
                               first.directions.data(), static_cast<int>(second.curves.size()), second.curves.data(),
                               second.directions.data(), alignment, orientation, scaling, spine, distance_tolerance,
                               angle_tolerance);
        }
    }
    if (changed) UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
}

// Works like the sweep but on a single list, and its setter takes the curves as a scratch list of
// rows instead of arrays.
void replace_sscfit_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int direction, int* status) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (SS_ask_surface_type(parms) != SS_TYPE_CURVE_FIT) {
        *status = -1;
        return;
    }
    bool changed = false;
    {
        ScratchLists scratch{"PRIMEC", "SCRATC"};
        CurveList list = read_curves(parms, 0);
        int n_reversed = 0;
        std::vector<tag_t> reversed = reversed_curves(list, &n_reversed);
        changed = substitute(list, reversed, &n_reversed, scratch[0], scratch[1], pair, direction);
        if (changed) {
            // Made only when there is something to write, and kept in this scope so that it still
            // exists when set_sscfit_curves reads it.
            ScratchLists rows{"FILE1"};
            for (tag_t curve : list.curves) {
                // One row per curve, tag first and direction second, appended in the order of the
                // curve list.
                const int row[2] = {static_cast<int>(curve), ss_crv_dir(n_reversed, reversed.data(), curve)};
                wf228(rows[0], row);
            }
            int first = 0, second = 0;
            // The setter writes these two values along with the curves, so they are read here and
            // handed back unchanged.
            SS_ask_cfit_values(parms, &first, &second);
            int count = static_cast<int>(list.curves.size());
            set_sscfit_curves(parms, &count, rows[0], first, second);
        }
    }
    if (changed) UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
}
