// Feature dimension records: which records the feature module lists as
// displayed, the nearest one to a position, and their attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/feature_dims.h"
#include "support/host_fixture.h"

namespace {

// Adds dimension records to two block features and checks which of them the module lists, finds by
// position and answers attributes for. A record counts as displayed once its feature has been
// passed to display(), so tests add dimensions first, show features next and query last. The
// helpers read the displayed lists through the C-style calls, free the returned arrays and hand
// back plain values to compare.
class FeatureDimsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {}});
        other = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {}});
    }

    // A dimension of the feature whose text stands at (x, y, 0).
    tag_t dimension(tag_t feature, const char* name, double x, double y, int key = 1) {
        // The anchor stays at zero and no expression is attached, so records made here differ in
        // name, text position, feature and key alone.
        const double anchor[3] = {0, 0, 0}, origin[3] = {x, y, 0};
        return hx::dim_feat::add_dimension(feature, name, NULL_TAG, anchor, origin, key);
    }

    std::vector<std::string> displayed_names() {
        int count = 0;
        Norvik::DIMENSION** dims = nullptr;
        EXPECT_EQ(DIM_FEAT_ask_displayed_dims(&count, &dims), 0);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const char* name = nullptr;
            OM_ask_string(dims[i], Norvik::DIMENSION::nameAttId, &name);
            names.push_back(name ? name : "");
        }
        // Frees the array alone; the records stay with their features and can be listed again by
        // the next query.
        SM_free(dims);
        return names;
    }

    int displayed_feature_count() {
        int count = 0;
        FEATURE_RECORD_p_t* features = nullptr;
        EXPECT_EQ(DIM_FEAT_ask_displayed_frecs(&count, &features), 0);
        SM_free(features);
        return count;
    }

    void display(tag_t feature) {
        // Starts at -1, so the check for 0 also shows that the call wrote its status.
        int error = -1;
        DIM_FEAT_feature(FREC_ask_frec_of_tag(feature), 1, &error);
        EXPECT_EQ(error, 0);
    }

    tag_t part = NULL_TAG, block = NULL_TAG, other = NULL_TAG;
};

// Only the features shown list their records, each once, until everything
// is cleared.
TEST_F(FeatureDimsTest, DisplayedListFollowsTheFeaturesShown) {
    dimension(block, "p1", 0, 0);
    dimension(block, "p2", 10, 0, 2);
    dimension(other, "q1", 20, 0);
    EXPECT_TRUE(displayed_names().empty());
    display(block);
    // Shown twice on purpose: p1 and p2 must still be listed once each, and the feature counted
    // once.
    display(block);
    EXPECT_EQ(displayed_names(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(displayed_feature_count(), 1);
    display(other);
    EXPECT_EQ(displayed_names(), (std::vector<std::string>{"p1", "p2", "q1"}));
    EXPECT_EQ(displayed_feature_count(), 2);
    DIM_FEAT_delete_all();
    EXPECT_TRUE(displayed_names().empty());
    EXPECT_EQ(displayed_feature_count(), 0);
}

TEST_F(FeatureDimsTest, ClosestIsTheNearestDisplayedText) {
    const tag_t near_origin = dimension(block, "p1", 0, 0);
    const tag_t right = dimension(block, "p2", 10, 0);
    dimension(other, "hidden", 3, 3);  // its feature is not shown
    display(block);
    struct Case {
        double x, y, z;
        tag_t found;
    };
    // The texts stand at (0, 0) and (10, 0). From (3, 3, 50) the first is 4.24 away in the plane
    // and is found, so the height of 50 does not count. (30, 0) is 20 from the nearest text and
    // (5, 20) about 20.6, both too far, so nothing is found.
    const Case cases[] = {
        {1, 1, 0, near_origin}, {8, 0, 0, right}, {3, 3, 50, near_origin}, {30, 0, 0, NULL_TAG}, {5, 20, 0, NULL_TAG}};
    for (const Case& c : cases) {
        const double position[3] = {c.x, c.y, c.z};
        // Both start at 1, which is not NULL_TAG, so an output left unwritten would fail the
        // checks.
        tag_t found = 1, expression = 1;
        EXPECT_EQ(DIM_FEAT_find_closest(position, &found, &expression), 0);
        EXPECT_EQ(found, c.found) << c.x << ", " << c.y;
        EXPECT_EQ(expression, NULL_TAG);
    }
}

TEST_F(FeatureDimsTest, RecordsAnswerTheirAttributes) {
    // Six different numbers, so a mix-up of anchor and text origin, or of two coordinates, shows
    // in the values read back.
    const double anchor[3] = {1, 2, 3}, origin[3] = {4, 5, 6};
    const tag_t d = hx::dim_feat::add_dimension(block, "p1", NULL_TAG, anchor, origin, 2);
    Norvik::DIMENSION* record = DIM_FEAT_ask_dimension(d);
    ASSERT_NE(record, nullptr);
    double read[3] = {};
    ASSERT_EQ(OM_ask_reals(record, Norvik::DIMENSION::anchorAttId, read), 0);
    EXPECT_EQ(read[2], 3);
    ASSERT_EQ(OM_ask_reals(record, Norvik::DIMENSION::text_originAttId, read), 0);
    EXPECT_EQ(read[0], 4);
    // The -1 in manual tells a stored 0 from an attribute that was never read.
    int key = 0, manual = -1;
    OM_ask_int(record, Norvik::DIMENSION::display_keyAttId, &key);
    OM_ask_int(record, Norvik::DIMENSION::manualAttId, &manual);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(manual, 0);
    EXPECT_EQ(DIM_FEAT_ask_dimension(block), nullptr) << "a feature is no dimension";
    // A dimension needs a feature to belong to; without one no record is made and the null tag
    // comes back.
    EXPECT_EQ(hx::dim_feat::add_dimension(NULL_TAG, "x", NULL_TAG, anchor, origin, 1), NULL_TAG);
}

}  // namespace
