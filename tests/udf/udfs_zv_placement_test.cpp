// Rule-language placement: the placement dialog's OK or Apply writes the
// placement rule text instead of an instance, a text that cannot be made
// fails the pass and leaves the model as it was, and the entry list is the
// library's or the application's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_zv_placement.h"

namespace {

class ZvPlacementTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        char prompt[] = "Placement datum";
        char* prompts[] = {prompt};
        definition = UDFS_create_def(features.data(), 2, nullptr, 0, &datum, prompts, 1, "BRACKET", 1);
        ASSERT_NE(definition, nullptr);
    }
    void TearDown() override {
        SM_free(text);
        HostTest::TearDown();
    }
    int place(bool* created) {
        char name[] = "Placement datum";
        char* names[] = {name};
        tag_t references[] = {datum};
        return UDFS_zv_placement_dialog(false, part.tag(), "", "", definition, features.data(), 2, nullptr, 0,
                                        references, names, 1, "", "", created, &text);
    }
    int instances() {
        int n = 0;
        for (FEATURE_RECORD_p_t f = FREC_cycle_frecs(part.tag(), nullptr); f != nullptr;
             f = FREC_cycle_frecs(part.tag(), f))
            n += UDFS_is_a_udfs(f) ? 1 : 0;
        return n;
    }
    std::string target_text() { return "HostPointer(" + std::to_string(target) + ")"; }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t datum = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM", {body});
    tag_t target = part.feature(Norvik::BLOCK_PARMSClassId, "TARGET", {body});
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    std::vector<FEATURE_RECORD_p_t> features{hx::feature::record(pocket), hx::feature::record(boss)};
    FEATURE_RECORD_p_t definition = nullptr;
    char* text = nullptr;
};

TEST_F(ZvPlacementTest, OkWritesTheRuleTextAndPlacesNothing) {
    hx::user().select({target}).press("OK");
    bool created = false;
    EXPECT_EQ(place(&created), MT_OK_RESPONSE);
    EXPECT_TRUE(created);
    ASSERT_NE(text, nullptr);
    const std::string written = text;
    EXPECT_EQ(written.rfind("{ { ", 0), 0u) << written;
    EXPECT_NE(written.find(" }, { "), std::string::npos) << "no expressions: the first list is empty";
    EXPECT_NE(written.find(target_text()), std::string::npos) << written;
    EXPECT_EQ(written.substr(written.size() - 7), ",0,{} }") << "Work is written as layer 0";
    EXPECT_EQ(instances(), 0);
    EXPECT_TRUE(journal().contains("mtDialogExtended", "\"BRACKET\""));
}

// Apply writes a text and shows the dialog again; the next OK writes a new
// one in its place (the first is freed: the fixture sees no leak).
TEST_F(ZvPlacementTest, ApplyThenOkWritesANewText) {
    hx::user().select({target}).press("Apply").press("OK");
    bool created = false;
    EXPECT_EQ(place(&created), MT_OK_RESPONSE);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find(target_text()), std::string::npos) << text;
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
}

TEST_F(ZvPlacementTest, CancelWritesNoText) {
    hx::user().press("Cancel");
    bool created = true;
    EXPECT_EQ(place(&created), MT_CANCEL_RESPONSE);
    EXPECT_FALSE(created);
    EXPECT_EQ(text, nullptr);
}

// A reference whose object is gone by OK has no rule text: the pass fails
// with its message, nothing is written and the model is as before.
TEST_F(ZvPlacementTest, AReferenceMappedToADeletedObjectFailsThePass) {
    hx::user()
        .select({target})
        .inspect([this] {
            UPDATE_log_entity_to_delete(target);
            UPDATE_do_delete_no_update();
        })
        .press("OK");
    bool created = false;
    EXPECT_EQ(place(&created), MT_CANCEL_RESPONSE);
    EXPECT_FALSE(created);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(journal().contains_fields("error.print", {"3001"}));
    EXPECT_NE(hx::feature::record(target), nullptr) << "the pass is undone";
    EXPECT_EQ(instances(), 0);
}

// The entry list: a library given as "application" in any case with an
// application name is the application's; without one it is a library
// name, "No Library" when there is none of that name.
TEST_F(ZvPlacementTest, TheEntryListIsTheLibrarysOrTheApplications) {
    struct Case {
        const char* library;
        const char* application;
        const char* asked;  // the journal call that lists the entries
        const char* fragment;
    } cases[] = {
        {"Application", "sheetmetal", "UDFS_ask_udfs_from_application", "\"sheetmetal\""},
        {"APPLICATION", "", "UDFS_ask_udfs_from_library", "\"No Library\""},
        {"", nullptr, "UDFS_ask_udfs_from_library", "\"No Library\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        journal().clear();
        char name[] = "holes";
        std::string library = c.library, application = c.application ? c.application : "";
        tag_t loaded = 99;
        EXPECT_EQ(UDFS_bui_create_inst_frec_zv_uifw(nullptr, name, library.data(),
                                                    c.application ? application.data() : nullptr, &text, &loaded),
                  MT_OK_RESPONSE);
        EXPECT_TRUE(journal().contains(c.asked, c.fragment));
        EXPECT_TRUE(journal().contains_fields("error.print", {"671394"})) << "no such entry";
        EXPECT_EQ(loaded, 99u) << "no feature walk, no part";
        EXPECT_EQ(text, nullptr);
    }
}

}  // namespace
