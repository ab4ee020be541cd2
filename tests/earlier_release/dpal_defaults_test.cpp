// Where the alignment point sets come from: the default sets from the
// corners of the strings, the points of a section that joins or replaces
// one, and the sets a feature keeps in its stored section profiles.
#include "brevel_release.h"

#include <string>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_points.h"
#include "hxentity/kernel_interface.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

TEST(DpalDefaultPlan, TheMostCornersGiveTheSetsAndTheReference) {
    struct Case {
        std::string name;
        std::vector<std::vector<double>> corners;
        std::vector<bool> excluded;
        int count, reference;
    };
    const std::vector<Case> cases{
        {"2, 2 and 1 corners", {{0.3, 0.7}, {0.4, 0.6}, {0.65}}, {false, false, false}, 2, 0},
        {"no corner anywhere", {{}, {}}, {false, false}, 0, -1},
        {"every section kept out of the count", {{}, {}}, {true, true}, 2, -1},
        {"the second reaches the most", {{0.5}, {0.2, 0.8}}, {false, false}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dpal::DefaultPlan plan = dpal::default_plan(c.corners, c.excluded);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.reference, c.reference);
    }
    // The one-corner section: its corner takes the reference slot nearest it.
    const std::vector<std::vector<double>> corners{{0.3, 0.7}, {0.4, 0.6}, {0.65}};
    const dpal::DefaultPlan plan = dpal::default_plan(corners, {false, false, false});
    const dpal::DefaultPlacement one = dpal::default_placement(plan, corners, 2);
    EXPECT_EQ(one.kind, dpal::DefaultPlacement::arc_lengths);
    EXPECT_EQ(one.fractions, (std::vector<double>{0.3, 0.65}));
    EXPECT_EQ(dpal::default_placement(plan, corners, 1).kind, dpal::DefaultPlacement::corner_points);
    EXPECT_EQ(dpal::equal_steps(0, 1, 2), (std::vector<double>{1.0 / 3, 2.0 / 3}));
    EXPECT_EQ(dpal::template_slots({0.2, 0.5, 0.8}, {0.45}), (std::vector<double>{0.2, 0.45, 0.8}));
    EXPECT_EQ(dpal::template_slots({0.2, 0.75}, {0.1, 0.7, 0.9}), (std::vector<double>{0.1, 0.7}));
}

class DpalDefaultsTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        DPAL_init(&client);
    }
    void TearDown() override {
        if (client.dpal_data != nullptr) DPAL_delete(&client);
        for (CM_profile* p : stored) hx::profile::delete_stored(p);
        SkinTest::TearDown();
    }
    tag_t line(double x, double length) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x, length, 0}});
        return c;
    }
    tag_t square(double x) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}, {x, 0, 0}});
        return c;
    }
    // Sections of single curves, with the profile of their strings.
    void sections_of(const std::vector<tag_t>& on) {
        std::vector<std::vector<tag_t>> strings;
        for (tag_t c : on) {
            const double tolerances[3] = {0.001, 0.001, 0.5};
            sections.push_back(hx::collectors::new_section(part, tolerances, {c}));
            strings.push_back({c});
        }
        ASSERT_EQ(hx::profile::append_strings(&profiles[0], strings, "test sections"), 0);
    }
    int load_default() {
        return DPAL_load_default(&client, &profiles[0], static_cast<int>(sections.size()), sections.data());
    }
    std::vector<double> ys(int section) const {
        std::vector<double> out;
        for (const DPAL_handle_s* h : client.dpal_data->handles[static_cast<std::size_t>(section)])
            out.push_back(h->position.y);
        return out;
    }
    static void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "point " << k;
    }

    DPAL_client_s client{};
    std::vector<SC_section*> sections;
    std::vector<CM_profile*> stored;
};

// Open sections without corners load no set; all-closed ones the start set;
// sections all kept out of the corner count two sets at equal steps.
TEST_F(DpalDefaultsTest, DefaultSetsOfSectionsWithoutCorners) {
    sections_of({line(0, 10), line(1, 10)});
    ASSERT_EQ(load_default(), 0);
    EXPECT_TRUE(DPAL_is_loaded(&client));
    EXPECT_TRUE(client.dpal_data->sets.empty());

    int no_corners = CMP_STRING_NO_CORNERS;
    ASSERT_EQ(KI_ptinli(profiles[0].flags, 1, 1, &no_corners), 0);
    ASSERT_EQ(KI_ptinli(profiles[0].flags, 2, 1, &no_corners), 0);
    ASSERT_EQ(load_default(), 0);
    expect_near(ys(0), {10.0 / 3, 20.0 / 3});
    expect_near(ys(1), {10.0 / 3, 20.0 / 3});
}

TEST_F(DpalDefaultsTest, ClosedSectionsGetTheStartSet) {
    sections_of({square(0), square(50)});
    ASSERT_EQ(load_default(), 0);
    ASSERT_EQ(client.dpal_data->sets.size(), 1u);
    EXPECT_EQ(client.dpal_data->sets[0]->points[1].x, 50);
}

// A section of two curves has no single curve to place points on: the load
// answers so and nothing is loaded.
TEST_F(DpalDefaultsTest, ASectionOfTwoCurvesIsRefused) {
    const double tolerances[3] = {0.001, 0.001, 0.5};
    const tag_t a = line(0, 10), b = line(1, 10);
    const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(c, {{1, 10, 0}, {5, 10, 0}});
    sections.push_back(hx::collectors::new_section(part, tolerances, {a}));
    sections.push_back(hx::collectors::new_section(part, tolerances, {b, c}));
    ASSERT_EQ(hx::profile::append_strings(&profiles[0], {{a}, {b, c}}, "test sections"), 0);
    EXPECT_EQ(load_default(), DPAL_ERR_SECTION_CURVES);
    EXPECT_FALSE(DPAL_is_loaded(&client));
    EXPECT_EQ(DPAL_load_default(&client, nullptr, 2, sections.data()), CMP_ERR_NOT_A_PROFILE);
}

// A section that joins three sets follows the first section's points by
// relative arc length; one picked again takes its place the same way.
TEST_F(DpalDefaultsTest, AJoiningSectionFollowsTheFirstByArcLength) {
    sections_of({line(0, 10), line(1, 10)});
    std::vector<PNT3_s> a{{0, 2, 0}, {0, 5, 0}, {0, 8, 0}}, b{{1, 2, 0}, {1, 5, 0}, {1, 8, 0}};
    PNT3_s* rows[] = {a.data(), b.data()};
    ASSERT_EQ(DPAL__load(&client, 2, sections.data(), 3, rows, false), 0);

    const tag_t added = line(2, 20);
    const double tolerances[3] = {0.001, 0.001, 0.5};
    sections.push_back(hx::collectors::new_section(part, tolerances, {added}));
    ASSERT_EQ(hx::profile::append_strings(&profiles[0], {{added}}, "test section"), 0);
    ASSERT_EQ(DPAL_add_alignment_points(&client, &profiles[0], 3, sections.data(), -1), 0);
    ASSERT_EQ(client.dpal_data->nsections, 3);
    expect_near(ys(2), {4, 10, 16});

    const tag_t shorter = line(1, 5);
    sections[1] = hx::collectors::new_section(part, tolerances, {shorter});
    ASSERT_EQ(DPAL_update_alignment_points(&client, &profiles[0], 3, sections.data(), 1), 0);
    expect_near(ys(1), {1, 2.5, 4});
    EXPECT_EQ(DPAL_add_alignment_points(&client, &profiles[0], 3, sections.data(), 7), CMP_ERR_BAD_STRINGS);
    EXPECT_EQ(client.dpal_data->nsections, 3);
}

// The stored sets: each point on its curve at its fraction; a first profile
// that keeps none loads nothing, a profile keeping fewer points than the
// sets or a null profile is refused with nothing loaded.
TEST_F(DpalDefaultsTest, SetsKeptInStoredProfiles) {
    const tag_t a = line(0, 10), b = line(1, 20);
    sections_of({a, b});
    stored = {hx::profile::new_stored({a}), hx::profile::new_stored({b})};
    int status = -1;
    DPAL_load_from_profile(&client, 2, sections.data(), stored.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(DPAL_is_loaded(&client)) << "no set kept";

    ASSERT_EQ(hx::profile::set_alignment_points(stored[0], {{0, 0.25}, {0, 0.5}}), 0);
    ASSERT_EQ(hx::profile::set_alignment_points(stored[1], {{0, 0.1}}), 0);
    DPAL_load_from_profile(&client, 2, sections.data(), stored.data(), &status);
    EXPECT_EQ(status, CMP_ERR_BAD_STRINGS);
    EXPECT_FALSE(DPAL_is_loaded(&client));

    ASSERT_EQ(hx::profile::set_alignment_points(stored[1], {{0, 0.1}, {0, 0.9}}), 0);
    DPAL_load_from_profile(&client, 2, sections.data(), stored.data(), &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(client.dpal_data->sets.size(), 2u) << "no start set";
    expect_near(ys(0), {2.5, 5});
    expect_near(ys(1), {2, 18});

    DPAL_load_from_profile(&client, 2, sections.data(), nullptr, &status);
    EXPECT_EQ(status, CMP_ERR_NOT_A_PROFILE);
}

}  // namespace
