// New-style instances of the instance-array service: the parameters class,
// its slaves' expressions and names, the edit of its parameters; and the
// type name a circular array answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/iset.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks how an instance feature keeps a list of slave expressions with their names, how its
// parameter edits are counted, and which type name an array feature answers. Each test starts from
// a part with one solid body carrying two features, one of the instance class and one block that
// serves as the counterexample. The tests go from a feature's tag to its record and on to its
// parameters object. Slaves are written through the iset service and read back through a helper
// that also releases the arrays it was given.
class InstanceParmsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Built here and not as a plain member, so that the part comes into being only after the
        // base SetUp has run.
        part.emplace("instances");
        body = part->solid(1);
        instance = part->feature(Norvik::ModlFeature::InstanceParmsClassId, "Instance", {body});
        block = part->feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    }
    Norvik::ModlFeature::InstanceParms* parms_of(tag_t feature) {
        // The cast is unchecked: pass only the tag of a feature made with the instance parameters
        // class, not the block's.
        return static_cast<Norvik::ModlFeature::InstanceParms*>(FREC_ask_parms(FREC_ask_frec_of_tag(feature)));
    }
    // What GetExpsOfSlaves answers, the arrays given back.
    std::vector<hx::iset::Slave> slaves_of(tag_t feature) {
        // With -1 as the start, a call that leaves the count alone gives an empty vector, since
        // the loop then makes no turn.
        int count = -1;
        tag_t* exps = nullptr;
        TEXT_p_t* names = nullptr;
        EXPECT_EQ(parms_of(feature)->GetExpsOfSlaves(&count, &exps, &names), 0);
        std::vector<hx::iset::Slave> slaves;
        for (int i = 0; i < count; ++i) {
            slaves.push_back({exps[i], TEXT_ask_string(names[i])});
            // Each name is a text of its own and goes back through TEXT_free, while the two arrays
            // are released whole once the loop no longer needs their entries.
            TEXT_free(names[i]);
        }
        SM_free(exps);
        SM_free(names);
        return slaves;
    }
    std::optional<FixturePart> part;
    tag_t body = NULL_TAG, instance = NULL_TAG, block = NULL_TAG;
};

TEST_F(InstanceParmsTest, OnlyFeaturesOfTheClassAreNewStyleInstances) {
    EXPECT_TRUE(Norvik::ModlFeature::IsFeatureJZ75Instance(FREC_ask_frec_of_tag(instance)));
    EXPECT_FALSE(Norvik::ModlFeature::IsFeatureJZ75Instance(FREC_ask_frec_of_tag(block)));
    EXPECT_FALSE(Norvik::ModlFeature::IsFeatureJZ75Instance(nullptr));
    EXPECT_FALSE(hx::iset::set_slaves(block, {{NULL_TAG, "x"}})) << "a block keeps no slaves";
}

TEST_F(InstanceParmsTest, SlavesAnswerInOrderAndUndoTakesThemBack) {
    EXPECT_TRUE(slaves_of(instance).empty());
    const tag_t length = part->expression("len", "10"), width = part->expression("wid", "20");
    // The expressions are made before the mark and the slaves after it, so the undo covers the
    // slave list alone.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "slaves");
    ASSERT_TRUE(hx::iset::set_slaves(instance, {{length, "Length"}, {width, "Width"}}));
    const std::vector<hx::iset::Slave> slaves = slaves_of(instance);
    ASSERT_EQ(slaves.size(), 2u);
    EXPECT_EQ(slaves[0].exp, length);
    EXPECT_EQ(slaves[0].name, "Length");
    EXPECT_EQ(slaves[1].exp, width);
    EXPECT_EQ(slaves[1].name, "Width");
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_TRUE(slaves_of(instance).empty());
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(InstanceParmsTest, NullPointersAreRefused) {
    int count = 0;
    tag_t* exps = nullptr;
    TEXT_p_t* names = nullptr;
    // Each call leaves out a different output pointer, so a missing check on one of them cannot
    // hide behind the others.
    EXPECT_EQ(parms_of(instance)->GetExpsOfSlaves(nullptr, &exps, &names), 1);
    EXPECT_EQ(parms_of(instance)->GetExpsOfSlaves(&count, nullptr, &names), 1);
    EXPECT_EQ(parms_of(instance)->GetExpsOfSlaves(&count, &exps, nullptr), 1);
}

TEST_F(InstanceParmsTest, ParameterEditsAreCountedPerFeature) {
    const tag_t other = part->feature(Norvik::ModlFeature::InstanceParmsClassId, "Other", {body});
    parms_of(instance)->EditFeatureParameters();
    parms_of(instance)->EditFeatureParameters();
    parms_of(other)->EditFeatureParameters();
    // Two edits on one feature and one on the other must give 2 and 1; a counter shared by the
    // class would answer 3 for both.
    EXPECT_EQ(hx::iset::parameter_edits(instance), 2);
    EXPECT_EQ(hx::iset::parameter_edits(other), 1);
    EXPECT_EQ(hx::iset::parameter_edits(block), 0);
}

// A circular array answers the host's own type name; the others keep the
// name of their parameters' class.
TEST_F(InstanceParmsTest, CircularArrayAnswersItsTypeName) {
    struct Case {
        int kind;
        const char* type;
    };
    const Case cases[] = {{ISET_KIND_CIRCULAR, "CIRCULAR_ISET"},
                          {ISET_KIND_LINEAR, "Norvik::LINEAR_ISET_PARMS"},
                          {ISET_KIND_TRANSFORM, "Norvik::ISET_parms"}};
    for (const Case& c : cases) {
        const tag_t set = hx::iset::create_array(block, c.kind, 2, "Array");
        char* type = FREC_ask_type(FREC_ask_frec_of_tag(set));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::string(type), c.type);
        SM_free(type);
    }
}

}  // namespace
