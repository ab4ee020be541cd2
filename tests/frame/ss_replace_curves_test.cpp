// Replacing a studio surface's defining curve: meshes, sweeps and curve fits
// take the new curve in the old one's place with its direction, any other
// kind is refused, and lists longer than any fixed limit work.
#include "frame/ss_replace_curves.h"

#include <optional>

#include "hxcore/wf.h"
#include "hxentity/entity.h"
#include "hxmodel/ss_parms.h"
#include "hxpartdoc/update.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The tests build studio surfaces directly in the host's model, call a replace function on the
// feature's record and then read the stored lists back. One part per test owns the curves and the
// surfaces.
class SsReplaceCurvesTest : public HostTest {
protected:
    // The part is held in an optional so that it can be built here, after the base fixture has set
    // up the host, and not when the test object is constructed.
    void SetUp() override {
        HostTest::SetUp();
        part_.emplace("studio");
    }
    std::optional<FixturePart> part_;

    std::vector<tag_t> curves(int n) {
        std::vector<tag_t> out;
        for (int i = 0; i < n; ++i) out.push_back(hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE));
        return out;
    }
    // Without directions every curve gets 1, so three tags give {1, 1, 1}. Directions that are
    // passed must match the tags in number, as nothing here checks it.
    static hx::studio::Curves list(std::vector<tag_t> tags, std::vector<int> dirs = {}) {
        if (dirs.empty()) dirs.assign(tags.size(), 1);
        return {std::move(tags), std::move(dirs)};
    }
    // A curve fit uses only the first list, so the second may be left out. The alignment, spine
    // and fit values are fixed nonzero numbers, so a test can tell when a replacement drops one of
    // them.
    tag_t surface(int type, hx::studio::Curves first, hx::studio::Curves second = {}) {
        hx::studio::Surface s;
        s.type = type;
        s.lists[0] = std::move(first);
        s.lists[1] = std::move(second);
        s.alignment = 4;
        s.spine = 77;
        s.fit_values[0] = 3;
        s.fit_values[1] = 9;
        return hx::studio::create_surface(part_->tag(), s);
    }
    static Norvik::FEATURE_RECORD* frec(tag_t feature) { return FREC_ask_frec_of_tag(feature); }
};

TEST_F(SsReplaceCurvesTest, MeshTakesTheNewCurveInThePrimaryOrCrossList) {
    auto c = curves(5);
    tag_t fresh = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    // Each pass builds its own mesh, so the first replacement cannot affect the second. c[1] is
    // the last primary curve and c[3] the middle cross curve.
    for (tag_t old : {c[1], c[3]}) {
        tag_t mesh = surface(SS_TYPE_MESH, list({c[0], c[1]}), list({c[2], c[3], c[4]}));
        // The order of the pair matters in all three replace functions: the new curve first, the
        // old one second.
        unsigned pair[2] = {fresh, old};
        int status = 0;
        replace_ssmesh_curves(frec(mesh), pair, &status);
        EXPECT_EQ(status, 0);
        const auto* s = hx::studio::surface_of(mesh);
        // With old = c[1] this expects primary {c[0], fresh} and an untouched cross list {c[2],
        // c[3], c[4]}; with old = c[3] only the cross list changes, to {c[2], fresh, c[4]}.
        std::vector<tag_t> primary{c[0], old == c[1] ? fresh : c[1]};
        std::vector<tag_t> cross{c[2], old == c[3] ? fresh : c[3], c[4]};
        EXPECT_EQ(s->lists[0].curves, primary);
        EXPECT_EQ(s->lists[1].curves, cross);
        EXPECT_TRUE(UPDATE_is_object_logged(mesh));
    }
    // No worklist made during the replacements may still be alive once they return.
    EXPECT_EQ(hx::worklist::live_count(), 0u);
}

TEST_F(SsReplaceCurvesTest, SweepReplacementCarriesTheGivenDirection) {
    auto c = curves(4);
    tag_t fresh = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    // The old curve was reversed in the second list; the new one keeps its sense,
    // then the same sweep reverses a first-list curve's replacement.
    tag_t sweep = surface(SS_TYPE_SWEEP, list({c[0], c[1]}, {1, -1}), list({c[2], c[3]}, {-1, 1}));
    // c[2] stands first in the second list with direction -1. The call passes 1, so that list's
    // directions go from {-1, 1} to {1, 1}, while the first list keeps {1, -1}.
    unsigned pair[2] = {fresh, c[2]};
    int status = 0;
    replace_ssweep_curves(frec(sweep), pair, 1, &status);
    const auto* s = hx::studio::surface_of(sweep);
    EXPECT_EQ(s->lists[1].curves, (std::vector<tag_t>{fresh, c[3]}));
    EXPECT_EQ(s->lists[1].directions, (std::vector<int>{1, 1}));
    EXPECT_EQ(s->lists[0].directions, (std::vector<int>{1, -1}));

    tag_t second = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    unsigned pair2[2] = {second, c[0]};
    // Works on the sweep the first call already changed. c[0] had direction 1 and its replacement
    // takes the -1 passed here, giving {-1, -1}, since c[1] was reversed from the start. The
    // pointer s is not fetched again and must show the new state.
    replace_ssweep_curves(frec(sweep), pair2, -1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->lists[0].curves, (std::vector<tag_t>{second, c[1]}));
    EXPECT_EQ(s->lists[0].directions, (std::vector<int>{-1, -1}));
    EXPECT_EQ(s->alignment, 4);  // further values handed back unchanged
    EXPECT_EQ(s->spine, 77u);
    EXPECT_TRUE(UPDATE_is_object_logged(sweep));
}

TEST_F(SsReplaceCurvesTest, CurveFitRewritesItsRowsAndKeepsItsValues) {
    auto c = curves(3);
    tag_t fresh = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    // The middle curve starts with direction 0, so the 1 passed with its replacement is visible:
    // {1, 0, -1} becomes {1, 1, -1}.
    tag_t fit = surface(SS_TYPE_CURVE_FIT, list({c[0], c[1], c[2]}, {1, 0, -1}));
    unsigned pair[2] = {fresh, c[1]};
    int status = 0;
    replace_sscfit_curves(frec(fit), pair, 1, &status);
    const auto* s = hx::studio::surface_of(fit);
    EXPECT_EQ(s->lists[0].curves, (std::vector<tag_t>{c[0], fresh, c[2]}));
    EXPECT_EQ(s->lists[0].directions, (std::vector<int>{1, 1, -1}));
    EXPECT_EQ(s->fit_values[0], 3);
    EXPECT_EQ(s->fit_values[1], 9);
    EXPECT_TRUE(UPDATE_is_object_logged(fit));
    EXPECT_EQ(hx::worklist::live_count(), 0u);
}

TEST_F(SsReplaceCurvesTest, WrongKindIsRefusedAndAbsentCurveChangesNothing) {
    auto c = curves(3);
    tag_t fresh = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    tag_t mesh = surface(SS_TYPE_MESH, list({c[0]}), list({c[1]}));
    tag_t fit = surface(SS_TYPE_CURVE_FIT, list({c[0], c[1]}));
    tag_t sweep = surface(SS_TYPE_SWEEP, list({c[0]}), list({c[1]}));
    struct Case {
        const char* what;
        tag_t feature;
        // One signature for all rows. The lambdas capture nothing, so they convert to this pointer
        // type, and they fix the direction that the sweep and curve fit functions take and the
        // mesh function does not.
        void (*call)(Norvik::FEATURE_RECORD*, unsigned*, int*);
        tag_t old;
        int status;
    };
    // The wrong-kind rows name c[0], which every one of these surfaces holds, so only the kind can
    // cause the -1. The absent rows name c[2], which none of them holds.
    const Case cases[] = {
        {"mesh on a curve fit", fit, [](auto* f, unsigned* p, int* st) { replace_ssmesh_curves(f, p, st); }, c[0], -1},
        {"sweep on a mesh", mesh, [](auto* f, unsigned* p, int* st) { replace_ssweep_curves(f, p, 1, st); }, c[0], -1},
        {"fit on a sweep", sweep, [](auto* f, unsigned* p, int* st) { replace_sscfit_curves(f, p, 1, st); }, c[0], -1},
        {"mesh, curve absent", mesh, [](auto* f, unsigned* p, int* st) { replace_ssmesh_curves(f, p, st); }, c[2], 7},
        {"sweep, curve absent", sweep, [](auto* f, unsigned* p, int* st) { replace_ssweep_curves(f, p, -1, st); }, c[2], 7},
        {"fit, curve absent", fit, [](auto* f, unsigned* p, int* st) { replace_sscfit_curves(f, p, 1, st); }, c[2], 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A copy, not the pointer, because the pointer would show the state after the call and the
        // comparison would prove nothing.
        hx::studio::Surface before = *hx::studio::surface_of(k.feature);
        unsigned pair[2] = {fresh, k.old};
        // Starts at 7, a value no refusal gives, so a row expecting 7 shows that an absent curve
        // leaves the caller's status unwritten.
        int status = 7;
        k.call(frec(k.feature), pair, &status);
        EXPECT_EQ(status, k.status);
        const auto* after = hx::studio::surface_of(k.feature);
        EXPECT_EQ(after->lists[0].curves, before.lists[0].curves);
        EXPECT_EQ(after->lists[1].curves, before.lists[1].curves);
        // The features are shared between rows, so this also relies on no earlier row having
        // logged the same one.
        EXPECT_FALSE(UPDATE_is_object_logged(k.feature));
    }
    // A feature that is no studio surface at all.
    tag_t block = part_->feature(Norvik::BLOCK_PARMSClassId, "Block");
    // Here status starts at 0, so the -1 must have been written by the call.
    unsigned pair[2] = {fresh, c[0]};
    int status = 0;
    replace_ssmesh_curves(frec(block), pair, &status);
    EXPECT_EQ(status, -1);
}

TEST_F(SsReplaceCurvesTest, ListsLongerThanAnyFixedLimitAreReplacedWhole) {
    auto many = curves(150);
    auto few = curves(9);
    tag_t fresh = hx::entity::create_curve(part_->tag(), ENTITY_TYPE_SPLINE);
    // 120 primary and 30 cross curves. The curve replaced is the very last primary one, index 119,
    // so a list cut short anywhere would show.
    std::vector<tag_t> primary(many.begin(), many.begin() + 120), cross(many.begin() + 120, many.end());
    tag_t mesh = surface(SS_TYPE_MESH, list(primary), list(cross));
    unsigned pair[2] = {fresh, primary[119]};
    int status = 0;
    replace_ssmesh_curves(frec(mesh), pair, &status);
    // The surface was given copies of these vectors, so changing the local one after the call only
    // builds the expected list.
    primary[119] = fresh;
    EXPECT_EQ(hx::studio::surface_of(mesh)->lists[0].curves, primary);
    EXPECT_EQ(hx::studio::surface_of(mesh)->lists[1].curves, cross);

    std::vector<tag_t> first(few.begin(), few.begin() + 5), second(few.begin() + 5, few.end());
    tag_t sweep = surface(SS_TYPE_SWEEP, list(first), list(second));
    // second holds four curves, and its last is replaced with direction -1, which gives {1, 1, 1,
    // -1}.
    unsigned pair2[2] = {fresh, second[3]};
    replace_ssweep_curves(frec(sweep), pair2, -1, &status);
    second[3] = fresh;
    EXPECT_EQ(hx::studio::surface_of(sweep)->lists[0].curves, first);
    EXPECT_EQ(hx::studio::surface_of(sweep)->lists[1].curves, second);
    EXPECT_EQ(hx::studio::surface_of(sweep)->lists[1].directions, (std::vector<int>{1, 1, 1, -1}));
}

}  // namespace
