// The feature order behind sorting: after every kind of change of a part's
// features (creation, reorder, deletion, undo and redo of each, a feature of
// another part) the remembered positions answer what a walk of the part's
// order answers, for the host's comparator and for a sort with any other
// comparator.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxcore/om_object.h"
#include "hxfeature/cm_list.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The same order through a comparator the sort cannot recognise.
int sort_by_wrapper(FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b); }

class FeatureOrderIndexTest : public HostTest {
public:  // the table of edits below works through these
    FixturePart part{"bracket"};
    std::vector<tag_t> made;  // every feature made, live or not

    void SetUp() override {
        HostTest::SetUp();
        for (int i = 0; i < 6; ++i) add_feature();
    }

    void add_feature() {
        made.push_back(part.feature(Norvik::BLOCK_PARMSClassId, "Block" + std::to_string(made.size())));
    }

    // The part's order, walked feature by feature.
    std::vector<FEATURE_RECORD_p_t> walked() const {
        std::vector<FEATURE_RECORD_p_t> out;
        for (FEATURE_RECORD_p_t f = FREC_cycle_frecs(part.tag(), nullptr); f; f = FREC_cycle_frecs(part.tag(), f))
            out.push_back(f);
        return out;
    }

    void expect_sorts_as_walked(std::uint32_t seed) {
        const std::vector<FEATURE_RECORD_p_t> order = walked();
        ASSERT_FALSE(order.empty());
        std::vector<FEATURE_RECORD_p_t> shuffled = order;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        for (auto compare : {&FREC_sort_frecs, &sort_by_wrapper}) {
            std::vector<FEATURE_RECORD_p_t> sorted = shuffled;
            CM_sort_node_list(sorted.data(), static_cast<int>(sorted.size()), compare);
            EXPECT_EQ(sorted, order) << (compare == &FREC_sort_frecs ? "host comparator" : "other comparator");
        }
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t j = 0; j < order.size(); ++j)
                EXPECT_EQ(FREC_sort_frecs(order[i], order[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " against " << j;
    }

    void move_first_after_last() {
        const std::vector<FEATURE_RECORD_p_t> order = walked();
        Norvik::CM_LIST* moving = CM_create_list();
        CM_append_node(moving, order.front());
        int error = 0;
        ASSERT_EQ(reorder_feature(order.back(), moving, 2, 0, &error), 0);
        CM_delete_list(moving);
    }
};

struct OrderEdit {
    const char* what;
    std::function<void(FeatureOrderIndexTest&)> edit;
};

TEST_F(FeatureOrderIndexTest, RememberedPositionsAnswerAsTheWalkAfterEveryChange) {
    // A record still held by the caller after its feature went.
    FEATURE_RECORD_p_t deleted = nullptr;
    int mark = 0;
    const std::vector<OrderEdit> edits{
        {"as made", [](FeatureOrderIndexTest&) {}},
        {"a feature added", [](FeatureOrderIndexTest& t) { t.add_feature(); }},
        {"the first moved to the end", [](FeatureOrderIndexTest& t) { t.move_first_after_last(); }},
        {"a mark", [&mark](FeatureOrderIndexTest&) { mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Order"); }},
        {"a feature deleted", [&deleted](FeatureOrderIndexTest& t) {
             deleted = t.walked()[2];
             ASSERT_TRUE(hx::feature::delete_feature(deleted->Tag()));
         }},
        {"moved again", [](FeatureOrderIndexTest& t) { t.move_first_after_last(); }},
        {"a feature of another part", [](FeatureOrderIndexTest&) {
             const tag_t other = hx::part::create_part("other");
             ASSERT_NE(hx::feature::create_feature(other, {Norvik::BLOCK_PARMSClassId, "Elsewhere", {}}), NULL_TAG);
         }},
        {"a record deleted by the object manager alone", [&deleted](FeatureOrderIndexTest& t) {
             // Not through the feature's deletion: the object manager's own.
             deleted = t.walked()[1];
             (void)FREC_sort_frecs(deleted, t.walked()[0]);  // remembered while it lived
             ASSERT_EQ(OM_delete_object(deleted), 0);
         }},
        {"undone to the mark", [&mark, &deleted](FeatureOrderIndexTest&) {
             ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
             deleted = nullptr;  // live again: it sorts as any other
         }},
        {"added after the undo", [](FeatureOrderIndexTest& t) { t.add_feature(); }},
    };
    std::uint32_t seed = 1;
    for (const OrderEdit& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit(*this);
        expect_sorts_as_walked(seed++);
        if (deleted != nullptr) {
            // A feature that went has no place in the order.
            EXPECT_EQ(FREC_sort_frecs(deleted, walked().front()), -1);
            EXPECT_EQ(FREC_sort_frecs(walked().front(), deleted), 1);
        }
    }
}

TEST_F(FeatureOrderIndexTest, FeaturesOfTwoPartsSortEachInItsOwnPart) {
    const tag_t other = hx::part::create_part("other");
    const tag_t a = hx::feature::create_feature(other, {Norvik::BLOCK_PARMSClassId, "A", {}});
    const tag_t b = hx::feature::create_feature(other, {Norvik::BLOCK_PARMSClassId, "B", {}});
    // Asked alternately, each part's positions are its own.
    EXPECT_EQ(FREC_sort_frecs(hx::feature::record(b), hx::feature::record(a)), 1);
    EXPECT_EQ(FREC_sort_frecs(hx::feature::record(made[0]), hx::feature::record(made[5])), -1);
    EXPECT_EQ(FREC_sort_frecs(hx::feature::record(a), hx::feature::record(b)), -1);
    expect_sorts_as_walked(9);
}

}  // namespace
