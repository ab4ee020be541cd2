// The reference-mapping dialog as a user drives it: the tree it builds, the
// automatic mapping, the buttons, and what the caller gets back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ui_util_mapping.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxdialog/easytl.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using Norvik::OM::Set;

class MappingTest : public HostTest {
protected:
    // A named object of the model (an object-manager object with a tag).
    tag_t object(const char* name) {
        tag_t t = Set::create()->askTag();
        Norvik::OM::UserObjectName::Set(t, name);
        return t;
    }
    Set* set_of(std::vector<tag_t> tags) {
        Set* s = Set::create();
        for (tag_t t : tags) s->add(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(t)));
        return s;
    }
    // One set pair; split display off (no second part shown).
    void pair(std::vector<tag_t> left, std::vector<tag_t> right) {
        lefts.push_back(set_of(left));
        rights.push_back(set_of(right));
    }
    UI_UTIL_mapping_status_t run(std::vector<UI_UTIL_mapping_results_s> initial = {}) {
        UI_UTIL_mapping_init_data(&data);
        data.split_display = false;
        data.n_left_sets = static_cast<int>(lefts.size());
        data.left_sets = lefts.data();
        data.right_sets = rights.data();
        data.required_set = required;
        count = static_cast<int>(initial.size());
        results = nullptr;
        if (!initial.empty()) {
            results = static_cast<UI_UTIL_mapping_results_s*>(SM_alloc(sizeof(UI_UTIL_mapping_results_s) * initial.size()));
            for (std::size_t i = 0; i < initial.size(); ++i) results[i] = initial[i];
        }
        return UI_UTIL_mapping_dialog(&data, &count, &results, &response);
    }
    static UI_UTIL_mapping_results_s mapped(tag_t l, tag_t r) {
        UI_UTIL_mapping_results_s p;
        UI_UTIL_mapping_init_mapping_result(&p);
        p.left_object = l;
        p.right_object = r;
        return p;
    }
    void TearDown() override {
        SM_free(results);
        HostTest::TearDown();
    }
    // What the tree shows as "text [icon]" rows, in tree order.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (auto& r : hx::tree::rows()) out.push_back(r.text + " [" + r.icon + "]");
        return out;
    }

    std::vector<Set*> lefts, rights;
    Set* required = nullptr;
    UI_UTIL_mapping_data_t data{};
    int count = 0, response = 0;
    UI_UTIL_mapping_results_s* results = nullptr;
};

TEST_F(MappingTest, AutomaticMappingOnOpening) {
    struct Case {
        const char* what;
        std::vector<const char*> candidates;  // "self" is the left object itself
        const char* left_name;
        std::string row;
    };
    const Case cases[] = {
        {"one free candidate is taken", {"R1"}, "L", "L -> R1 [checkgreen]"},
        {"two free candidates tie and stay unmapped", {"R1", "R2"}, "L", "L [questionmark2]"},
        {"a candidate of the same user name wins a tie", {"R1", "L"}, "L", "L -> L [checkgreen]"},
        {"the left object itself is taken among other candidates", {"R1", "self"}, "L", "L [arrowright]"},
        {"an empty user name never matches by name", {"", ""}, "", ""},
    };
    // Name matching is for displayable objects; these stand for faces and curves.
    hx::program("RM_displayable_entity").returns(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lefts.clear(), rights.clear();
        tag_t left = object(c.left_name);
        std::vector<tag_t> candidates;
        for (const char* name : c.candidates)
            candidates.push_back(std::string(name) == "self" ? left : object(name));
        pair({left}, candidates);
        required = set_of({left});
        std::vector<std::string> shown;
        hx::user().inspect([&] { shown = rows(); }).press("Cancel");
        run();
        ASSERT_EQ(shown.size(), 1u);
        if (*c.left_name)
            EXPECT_EQ(shown[0], c.row);
        else
            EXPECT_NE(shown[0].find("[questionmark2]"), std::string::npos) << shown[0];
    }
}

TEST_F(MappingTest, OutcomeOfTheRun) {
    // Cancel hands back nothing, whatever was mapped.
    tag_t l1 = object("L1"), r1 = object("R1");
    pair({l1}, {r1});
    hx::user().press("Cancel");
    EXPECT_EQ(run({mapped(l1, r1)}), UI_UTIL_MAPPING_NOT_MAPPED);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(results, nullptr);
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
}

TEST_F(MappingTest, EmptyRequiredSetIsFullyMapped) {
    tag_t l1 = object("L1");
    pair({l1}, {object("R1"), object("R2")});
    required = set_of({});
    hx::user().press("OK");
    EXPECT_EQ(run(), UI_UTIL_MAPPING_FULLY_MAPPED);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(hx::journal().contains("message", "Not all entitities have been mapped"));
}

TEST_F(MappingTest, OneOfTwoInitialPairsLeftIsPartial) {
    tag_t l1 = object("L1"), l2 = object("L2"), r1 = object("R1"), r2 = object("R2");
    pair({l1, l2}, {r1, r2});
    hx::select_row("L2 -> R2");
    hx::user().press("Delete Node").press("OK").answer(1);
    EXPECT_EQ(run({mapped(l1, r1), mapped(l2, r2)}), UI_UTIL_MAPPING_PARTIALLY_MAPPED);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].left_object, l1);
    EXPECT_EQ(results[0].right_object, r1);
    EXPECT_EQ(response, MT_OK_RESPONSE);
    EXPECT_TRUE(hx::journal().contains("message", "Not all entitities have been mapped"));
}

TEST_F(MappingTest, RequiredObjectsPartlyMapped) {
    tag_t l1 = object("L1"), l2 = object("L2"), r1 = object("R1");
    pair({l1, l2}, {r1, object("R2"), object("R3")});
    required = set_of({l1, l2});
    hx::user().press("OK").answer(1);
    // L1 is given R1; L2 has two free candidates and stays unmapped.
    EXPECT_EQ(run({mapped(l1, r1)}), UI_UTIL_MAPPING_PARTIALLY_MAPPED);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].right_object, r1);
}

TEST_F(MappingTest, RequiredNodeCannotBeDeleted) {
    tag_t l1 = object("L1");
    pair({l1}, {object("R1"), object("R2")});
    required = set_of({l1});
    std::vector<std::string> after;
    hx::user().press("Delete Node").answer(1).inspect([&] { after = rows(); }).press("Cancel");
    run();
    EXPECT_TRUE(hx::journal().contains("message", "This entity must be mapped."));
    EXPECT_EQ(after, std::vector<std::string>{"L1 [questionmark2]"});
}

TEST_F(MappingTest, DeletingTheNewestNodeKeepsTheOthers) {
    tag_t l[3] = {object("L1"), object("L2"), object("L3")};
    tag_t r[3] = {object("R1"), object("R2"), object("R3")};
    pair({l[0], l[1], l[2]}, {r[0], r[1], r[2]});
    std::vector<std::string> after;
    // The newest node is selected on opening.
    hx::user().press("Delete Node").inspect([&] { after = rows(); }).press("OK").answer(1);
    run({mapped(l[0], r[0]), mapped(l[1], r[1]), mapped(l[2], r[2])});
    EXPECT_EQ(after, (std::vector<std::string>{"L1 -> R1 [checkgreen]", "L2 -> R2 [checkgreen]"}));
    ASSERT_EQ(count, 2);
    // Newest first.
    EXPECT_EQ(results[0].left_object, l[1]);
    EXPECT_EQ(results[1].left_object, l[0]);
}

TEST_F(MappingTest, ReverseDirectionFlipsTheSelectedPair) {
    tag_t l1 = object("L1"), r1 = object("R1");
    pair({l1}, {r1});
    // Objects without a reference direction leave the button insensitive.
    hx::program("CMCP_get_ref_direction").returns(0);
    hx::user().press("Reverse Direction").press("OK");
    run({mapped(l1, r1)});
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(results[0].flip);
}

TEST_F(MappingTest, CallerKeepsItsSetsAndNothingIsLeftOnEveryExit) {
    enum class End { ok, cancel, host_exception };
    for (End end : {End::ok, End::cancel, End::host_exception}) {
        SCOPED_TRACE(static_cast<int>(end));
        lefts.clear(), rights.clear();
        tag_t l1 = object("L1");
        pair({l1}, {object("R1")});
        required = set_of({l1});
        Set** caller_left = lefts.data();
        Set** caller_right = rights.data();
        const std::size_t objects_before = hx::om::live_object_count();
        if (end == End::ok) hx::user().press("OK");
        if (end == End::cancel) hx::user().press("Cancel");
        if (end == End::host_exception) hx::program_next("mtSetDialogWidth").throws(ERROR_INTERNAL_CODE);
        if (end == End::host_exception)
            EXPECT_THROW(run({mapped(l1, l1)}), Norvik::Error::Exception);
        else
            run({mapped(l1, l1)});
        EXPECT_EQ(data.left_sets, caller_left);
        EXPECT_EQ(data.right_sets, caller_right);
        EXPECT_EQ(data.required_set, required);
        EXPECT_EQ(hx::om::live_object_count(), objects_before);
        EXPECT_FALSE(hx::undo::undo_button_locked());
        EXPECT_EQ(hx::tree::live_apps(), 0u);
        SM_free(results);
        results = nullptr;
    }
}

}  // namespace
