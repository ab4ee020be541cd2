// Instance-set highlight: a set on a sheet body highlights the feature it
// links to, any other set is highlighted as a plain feature, a suppressed
// set or one without a body does nothing, and the registration is made once.
#include "curves/iset_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class IsetHighlightTest : public HostTest {
protected:
    FixturePart part{"arrays"};
    tag_t master = NULL_TAG;

    // The host is set up first, so that ISET_init_ui_method has something to register its
    // highlight functions with.
    void SetUp() override {
        HostTest::SetUp();
        ISET_init_ui_method();
    }
    tag_t array_on(bool sheet, int kind) {
        const tag_t body = sheet ? part.sheet(2) : part.solid(2);
        // Replaced by each call, so a test must compare with master before it builds the next
        // array.
        master = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
        return hx::iset::create_array(master, kind, 3, "Array");
    }
    int highlight(tag_t feature, bool on) {
        // Clears the journal first, so that the counts and searches that follow see the records of
        // this one call.
        journal().clear();
        return FMI_invoke_highlight(hx::feature::record(feature), on);
    }
    bool highlighted(tag_t feature, const char* state) {
        return journal().contains_fields("feature.highlight", {std::to_string(feature), state});
    }
};

struct Case {
    const char* name;
    bool sheet;
    int kind;
    bool through_master;  // else the set itself, as a plain feature
};

TEST_F(IsetHighlightTest, SheetSetsShowThroughTheirMasterOthersAsPlainFeatures) {
    const Case cases[] = {
        {"linear on a sheet", true, ISET_KIND_LINEAR, true},
        {"circular on a sheet", true, ISET_KIND_CIRCULAR, true},
        {"linear on a solid", false, ISET_KIND_LINEAR, false},
        {"circular on a solid", false, ISET_KIND_CIRCULAR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t set = array_on(c.sheet, c.kind);
        ASSERT_NE(set, NULL_TAG);
        for (const char* state : {"on", "off"}) {
            EXPECT_EQ(highlight(set, std::string(state) == "on"), 0);
            // One record rules out that the set and its master are both highlighted, whichever of
            // them is expected.
            EXPECT_EQ(journal().count("feature.highlight"), 1u);
            EXPECT_TRUE(highlighted(c.through_master ? master : set, state));
        }
    }
}

TEST_F(IsetHighlightTest, SuppressedOrBodilessSetHighlightsNothing) {
    // A linear set on a sheet would otherwise highlight its master, so the empty journal comes
    // from the suppression.
    const tag_t suppressed = array_on(true, ISET_KIND_LINEAR);
    ASSERT_TRUE(hx::feature::set_suppressed(suppressed, true));
    EXPECT_EQ(highlight(suppressed, true), 0);
    EXPECT_EQ(journal().count("feature.highlight"), 0u);

    // Made directly as a feature with no bodies, which array_on can't give. The call still returns
    // 0: having nothing to show is not an error.
    const tag_t bodiless = part.feature(Norvik::CIRCULAR_ISET_PARMSClassId, "Array", {});
    EXPECT_EQ(highlight(bodiless, true), 0);
    EXPECT_EQ(journal().count("feature.highlight"), 0u);
}

TEST_F(IsetHighlightTest, TransformSetsKeepTheHostHighlight) {
    const tag_t set = array_on(true, ISET_KIND_TRANSFORM);
    EXPECT_EQ(highlight(set, true), 0);
    // The set itself is highlighted although it lies on a sheet, where linear and circular sets
    // pass the highlight to their master.
    EXPECT_TRUE(highlighted(set, "on"));
}

TEST_F(IsetHighlightTest, RegistersBothClassesOnlyOnce) {
    // SetUp made these two records; the second call below must add none.
    EXPECT_EQ(journal().count("FMI_set_highlight"), 2u);
    journal().clear();
    ISET_init_ui_method();
    EXPECT_EQ(journal().count("FMI_set_highlight"), 0u);
}

}  // namespace
