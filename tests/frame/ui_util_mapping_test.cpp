// The reference-mapping dialog as a user drives it: the tree it builds, the
// automatic mapping, the buttons, and what the caller gets back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_nodes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxdialog/easytl.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "frame/ui_util_mapping_display.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Norvik::OM::Set;

// Fixture that drives one mapping dialog per run(). A test fills lefts, rights and required,
// queues the user's steps on hx::user(), and then calls run(), which works off that queue. So the
// script has to be complete before run(): nothing can be added from outside while the dialog is
// open, except through inspect callbacks that were queued earlier.
class MappingTest : public HostTest {
protected:
    // A named object of the model (an object-manager object with a tag).
    tag_t object(const char* name) {
        tag_t t = Set::create()->askTag();
        Norvik::OM::UserObjectName::Set(t, name);
        return t;
    }
    // The objects of a layout by name, each made at its first use ("A#2": a
    // second object named A), and the name of each.
    struct Named {
        explicit Named(MappingTest& of) : test(of) {}
        MappingTest& test;
        std::map<std::string, tag_t> objects;
        std::map<tag_t, std::string> names;
        tag_t operator()(const std::string& name) {
            // try_emplace inserts NULL_TAG as a placeholder and reports whether the name is new,
            // so the object is made once and later uses of the name get the same tag.
            auto [it, added] = objects.try_emplace(name, NULL_TAG);
            if (added) {
                // The part before '#' becomes the user name: "B#1" makes an object named "B".
                // Without a '#', find returns npos and substr keeps the whole string.
                it->second = test.object(name.substr(0, name.find('#')).c_str());
                // The reverse map keeps the full key with its suffix, so that expected results can
                // tell C#1 from C#2 although both objects have the user name "C".
                names[it->second] = name;
            }
            return it->second;
        }
        // Tags come back in list order, which is also the order in which names not seen before are
        // created.
        std::vector<tag_t> all(const std::vector<std::string>& list) {
            std::vector<tag_t> out;
            for (const std::string& name : list) out.push_back((*this)(name));
            return out;
        }
    };
    // An empty list gives an empty set, not a null pointer. As the required set these two mean
    // different things to the dialog, see EmptyRequiredSetIsFullyMapped.
    Set* set_of(std::vector<tag_t> tags) {
        Set* s = Set::create();
        for (tag_t t : tags) s->add(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(t)));
        return s;
    }
    // One set pair; split display off (no second part shown).
    void pair(std::vector<tag_t> left, std::vector<tag_t> right) {
        // Both vectors grow together, so index i of lefts and index i of rights form one set pair.
        // run() passes only the size of lefts as the count for both.
        lefts.push_back(set_of(left));
        rights.push_back(set_of(right));
    }
    // Opens the dialog on the sets collected so far. count and results go in holding the initial
    // pairs and come out holding what the dialog hands back. The init call has to come first,
    // since the assignments after it replace single fields of the initialised record.
    UI_UTIL_mapping_status_t run(std::vector<UI_UTIL_mapping_results_s> initial = {}) {
        UI_UTIL_mapping_init_data(&data);
        data.split_display = false;
        data.n_left_sets = static_cast<int>(lefts.size());
        // The record points into the vectors' own storage, so lefts and rights must not grow or be
        // cleared while the dialog is open.
        data.left_sets = lefts.data();
        data.right_sets = rights.data();
        data.required_set = required;
        data.ext_functions[0] = external_filter;
        data.ext_appl_data[0] = external_filter_data;
        count = static_cast<int>(initial.size());
        // The old pointer is overwritten without being freed. A test that calls run() more than
        // once has to free results between the calls.
        results = nullptr;
        if (!initial.empty()) {
            // The array comes from SM_alloc because the dialog gets the address of the pointer and
            // may exchange the block, and the tests release whatever comes back with SM_free.
            results = static_cast<UI_UTIL_mapping_results_s*>(SM_alloc(sizeof(UI_UTIL_mapping_results_s) * initial.size()));
            for (std::size_t i = 0; i < initial.size(); ++i) results[i] = initial[i];
        }
        return UI_UTIL_mapping_dialog(&data, &count, &results, &response);
    }
    // Builds one initial pair. The init call fills the remaining fields, flip and pick point among
    // them, before the two objects are set.
    static UI_UTIL_mapping_results_s mapped(tag_t l, tag_t r) {
        UI_UTIL_mapping_results_s p;
        UI_UTIL_mapping_init_mapping_result(&p);
        p.left_object = l;
        p.right_object = r;
        return p;
    }
    void TearDown() override {
        // Tests that free results themselves set it to nullptr afterwards; otherwise this call
        // would free the same block twice.
        SM_free(results);
        HostTest::TearDown();
    }
    // What the tree shows as "text [icon]" rows, in tree order.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (auto& r : hx::tree::rows()) out.push_back(r.text + " [" + r.icon + "]");
        return out;
    }

    // Parallel lists: lefts[i] is mapped onto rights[i].
    std::vector<Set*> lefts, rights;
    // Null means that the caller names no required objects, which is not the same as an empty set.
    Set* required = nullptr;
    // The caller's selection filter and its data, handed in by run().
    void* external_filter = nullptr;
    void* external_filter_data = nullptr;
    // A member rather than a local of run(), so that a test can still look at the record after the
    // dialog has returned or thrown.
    UI_UTIL_mapping_data_t data{};
    int count = 0, response = 0;
    UI_UTIL_mapping_results_s* results = nullptr;
};

// Each case has one left object in the required set, which gives it a node without an initial
// pair. The row is read right after opening, so it shows what the automatic mapping did with no
// pick from the user.
TEST_F(MappingTest, AutomaticMappingOnOpening) {
    struct Case {
        const char* what;
        std::vector<const char*> candidates;  // "self" is the left object itself
        const char* left_name;
        // Expected row; not compared when left_name is empty.
        std::string row;
    };
    // The third and fourth case look alike but differ in the object. In the third, "L" is a second
    // object with the same user name, so the row reads "L -> L". In the fourth, the candidate is
    // the left object itself, and the row shows just "L" with the arrowright icon.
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
        // The loop shares one fixture, so the set pair of the previous case has to go or the
        // dialog would get two pairs.
        lefts.clear(), rights.clear();
        tag_t left = object(c.left_name);
        std::vector<tag_t> candidates;
        for (const char* name : c.candidates)
            candidates.push_back(std::string(name) == "self" ? left : object(name));
        pair({left}, candidates);
        required = set_of({left});
        std::vector<std::string> shown;
        // Steps run in the order they are queued: the rows are copied before Cancel closes the
        // dialog and the tree with it.
        hx::user().inspect([&] { shown = rows(); }).press("Cancel");
        run();
        // Has to be an ASSERT, since shown[0] is read below and an empty list would be indexed out
        // of range.
        ASSERT_EQ(shown.size(), 1u);
        // For the unnamed object only the icon is checked; whatever text the tree shows for it is
        // left open.
        if (*c.left_name)
            EXPECT_EQ(shown[0], c.row);
        else
            EXPECT_NE(shown[0].find("[questionmark2]"), std::string::npos) << shown[0];
    }
}

// Whole layouts, each run to OK: the tree on opening, then what the caller
// gets (newest pair first) and the outcome. Objects are named; "X#2" is
// another object of user name "X"; a name used twice is the same object.
TEST_F(MappingTest, LayoutsMapTheSameWhateverTheirSize) {
    // One complete run in names: pairs holds the left and right names of each set pair, rows the
    // tree on opening, and results the returned pairs as "left->right", separated by blanks.
    struct Layout {
        const char* what;
        std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs;
        std::vector<std::string> required;
        std::vector<std::pair<std::string, std::string>> initial;
        std::vector<std::string> rows;
        std::string results;
        UI_UTIL_mapping_status_t status;
    };
    // Candidates can run out while nodes are being mapped. In the case with the second pass, B can
    // only take X. That leaves Y as the one free candidate of both A and C; A gets it, and C then
    // has nothing free and stays open. The expected result is therefore "B->X A->Y" with a partial
    // outcome, although C began with two candidates.
    const Layout layouts[] = {
        {"names settle ties in set order, the rest stays open",
         {{{"A", "B", "C"}, {"X", "B#1", "Y", "C#1", "C#2"}}},
         {"A", "B", "C"},
         {},
         {"A [questionmark2]", "B -> B [checkgreen]", "C -> C [checkgreen]"},
         "C->C#1 B->B#1",
         UI_UTIL_MAPPING_PARTIALLY_MAPPED},
        {"an initial pair leaves one free candidate for the required object",
         {{{"A", "B"}, {"X", "Y"}}},
         {"A"},
         {{"B", "Y"}},
         {"B -> Y [checkgreen]", "A -> X [checkgreen]"},
         "A->X B->Y",
         UI_UTIL_MAPPING_FULLY_MAPPED},
        {"each set pair offers its own candidates",
         {{{"A"}, {"X"}}, {{"B"}, {"Y", "Z"}}},
         {"A", "B"},
         {},
         {"A -> X [checkgreen]", "B [questionmark2]"},
         "A->X",
         UI_UTIL_MAPPING_PARTIALLY_MAPPED},
        {"a left object that is its own candidate maps to itself and is no free candidate",
         {{{"A", "B"}, {"A", "W"}}},
         {"A", "B"},
         {},
         {"A [arrowright]", "B -> W [checkgreen]"},
         "B->W A->A",
         UI_UTIL_MAPPING_FULLY_MAPPED},
        {"a name match takes a candidate away from the tie of an older node",
         {{{"A", "B"}, {"X", "B#1"}}},
         {"A", "B"},
         {},
         {"A -> X [checkgreen]", "B -> B [checkgreen]"},
         "B->B#1 A->X",
         UI_UTIL_MAPPING_FULLY_MAPPED},
        {"two free candidates tie for every node",
         {{{"A", "B"}, {"X", "Y"}}},
         {"A", "B"},
         {},
         {"A [questionmark2]", "B [questionmark2]"},
         "",
         UI_UTIL_MAPPING_NOT_MAPPED},
        {"a candidate taken in the second pass settles the tie of a node it already counted",
         {{{"A", "C"}, {"X", "Y"}}, {{"B"}, {"X"}}},
         {"A", "B", "C"},
         {},
         {"A -> Y [checkgreen]", "B -> X [checkgreen]", "C [questionmark2]"},
         "B->X A->Y",
         UI_UTIL_MAPPING_PARTIALLY_MAPPED},
        {"a required object in no set has a node without candidates",
         {{{"A"}, {"X"}}},
         {"A", "Q"},
         {},
         {"A -> X [checkgreen]", "Q [questionmark2]"},
         "A->X",
         UI_UTIL_MAPPING_PARTIALLY_MAPPED},
        {"a required right object is its own left object",
         {{{"A"}, {"X", "Y"}}},
         {"X"},
         {},
         {"X [arrowright]"},
         "X->X",
         UI_UTIL_MAPPING_FULLY_MAPPED},
        {"initial pairs outside the sets are dropped, the others kept in order",
         {{{"A", "B"}, {"X", "Y"}}},
         {},
         {{"A", "Y"}, {"Q", "X"}, {"B", "X"}},
         {"A -> Y [checkgreen]", "B -> X [checkgreen]"},
         "B->X A->Y",
         UI_UTIL_MAPPING_PARTIALLY_MAPPED},
    };
    hx::program("RM_displayable_entity").returns(1);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        lefts.clear(), rights.clear();
        // New for each layout, so "X" in one layout is not the same object as "X" in the layout
        // before.
        Named named(*this);
        for (auto& [left, right] : layout.pairs) pair(named.all(left), named.all(right));
        // An empty list is passed as null, meaning that nothing is named as required. The layout
        // that does this ends partially mapped although both of its left objects have a partner.
        required = layout.required.empty() ? nullptr : set_of(named.all(layout.required));
        std::vector<UI_UTIL_mapping_results_s> initial;
        // A name that stands in no set pair, such as Q, is created here at its first use. That
        // makes it a valid object outside the sets, which is what the dropped pair needs.
        for (auto& [l, r] : layout.initial) initial.push_back(mapped(named(l), named(r)));
        std::vector<std::string> shown;
        hx::user().inspect([&] { shown = rows(); }).press("OK");
        // OK brings up a warning when something is still unmapped, and it needs an answer. A fully
        // mapped run asks nothing, so an answer queued for it would be left over for the next
        // layout.
        if (layout.status != UI_UTIL_MAPPING_FULLY_MAPPED) hx::user().answer(1);
        EXPECT_EQ(run(initial), layout.status);
        EXPECT_EQ(shown, layout.rows);
        std::string got;
        // The returned order is part of the check, as the string is built from index 0 upwards. A
        // tag that is not in names would add an empty name and so fail the comparison.
        for (int i = 0; i < count; ++i)
            got += (i ? " " : "") + named.names[results[i].left_object] + "->" + named.names[results[i].right_object];
        EXPECT_EQ(got, layout.results);
        // run() starts the next layout by overwriting the pointer, so the block has to be released
        // here.
        SM_free(results);
        results = nullptr;
    }
}

// After every pick the automatic mapping works from a record of the nodes
// that the picks keep current; walking every node and counting every
// candidate anew is the reference. Each layout and its picks run both ways:
// the tree after every step, the lit objects, the pairs handed back and the
// outcome are the same. Picks of objects no selected node takes are refused
// by the filter, releases of objects no node holds change nothing, and the
// release of a node's left object deletes the node.
TEST_F(MappingTest, PicksMapAsTheWalkOverEveryNodeMaps) {
    struct Layout {
        const char* what;
        std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs;
        std::vector<std::string> required;
        std::vector<std::pair<std::string, std::string>> initial;
        std::vector<std::string> steps;  // "pick X", "release X"
    };
    // In the first layout both nodes start with X and Y free and stay open. "pick X" gives X to
    // the selected node, the other one then counts a single free candidate and takes Y with no
    // pick of its own. "release Y" frees Y, but it is again the only free candidate and is mapped
    // once more.
    const Layout layouts[] = {
        {"a pick leaves the other node one free candidate; released, it is taken again",
         {{{"A", "B"}, {"X", "Y"}}},
         {"A", "B"},
         {},
         {"pick X", "release Y", "pick Y", "release X", "pick Y", "pick X"}},
        {"single candidates free one after another, newest node first",
         {{{"A"}, {"X", "Y", "Z"}}, {{"B"}, {"Y", "Z"}}, {{"C"}, {"Z", "W"}}, {{"D"}, {"W"}}},
         {"A", "B", "C", "D"},
         {},
         {"pick Z", "pick W", "release Z", "pick Y", "release W", "pick X", "pick Z"}},
        {"names and identities map again after a release; a tie stays open",
         {{{"A", "B", "C"}, {"X", "B#1", "Y", "C", "Z"}}},
         {"A", "B", "C"},
         {},
         {"pick Z", "release B#1", "pick B#1", "release C", "pick Y", "release Q", "pick X"}},
        {"the oldest and the newest node deleted between picks",
         {{{"A", "B", "C"}, {"X", "Y", "Z"}}},
         {"A", "B"},
         {{"C", "Z"}},
         {"pick X", "release C", "release Y", "pick Z", "release X", "pick Y", "release B", "pick X", "pick Z"}},
        {"a node without candidates and objects held by two nodes",
         {{{"A", "B"}, {"X", "Y"}}},
         {"A", "B", "Q"},
         {},
         {"pick X", "pick X", "release X", "pick Y", "release Y", "pick X"}},
    };
    hx::program("RM_displayable_entity").returns(1);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        lefts.clear(), rights.clear();
        Named named(*this);
        for (auto& [left, right] : layout.pairs) pair(named.all(left), named.all(right));
        required = set_of(named.all(layout.required));
        std::vector<UI_UTIL_mapping_results_s> initial;
        for (auto& [l, r] : layout.initial) initial.push_back(mapped(named(l), named(r)));
        // Creates the objects that only the steps mention, such as Q in "release Q". The steps
        // look names up with at(), which throws for a name that has not been created. The text
        // after the blank is the name.
        for (const std::string& step : layout.steps) named(step.substr(step.find(' ') + 1));

        // What one run showed and returned. rows and lit get one entry per look, so the same index
        // in both belongs to the same step.
        struct Seen {
            std::vector<std::vector<std::string>> rows;
            std::vector<std::size_t> lit;
            std::string results;
            UI_UTIL_mapping_status_t status{};
            bool operator==(const Seen&) const = default;
        };
        // Plays the whole script once, with the record of nodes or with the full walk. Both calls
        // use the same objects, sets and initial pairs, so a difference between the two results
        // can only come from the way of mapping.
        const auto run_steps = [&](bool record) {
            // The switch is static and stays as set after the run, so it is put back to the record
            // at the end, before later tests use the dialog.
            brevel::mapping::RunNodes::use(record);
            Seen seen;
            const auto look = [&] {
                seen.rows.push_back(rows());
                seen.lit.push_back(hx::highlight::lit().size());
            };
            // The first look comes before any step, so entry 0 is the tree on opening and entry i
            // is the tree after step i.
            hx::user().inspect(look);
            for (const std::string& step : layout.steps) {
                const std::string name = step.substr(step.find(' ') + 1);
                // rfind with position 0 matches only at the start of the string, so this tests for
                // the prefix "pick"; a step that begins otherwise is taken as a release.
                if (step.rfind("pick", 0) == 0) {
                    hx::pick(named.objects.at(name));
                } else {
                    // A release is a pick action with deselect set, queued on the same script so
                    // that it keeps its place among the picks and looks.
                    auto a = std::make_unique<hx::PickAction>();
                    a->object = named.objects.at(name);
                    a->deselect = true;
                    hx::user().push(std::move(a));
                }
                hx::user().inspect(look);
            }
            // Whether the warning appears depends on the layout, so the answer is queued in any
            // case and the queue is emptied after the run if nobody asked for it.
            hx::user().press("OK").answer(1);
            seen.status = run(initial);
            hx::user().clear();  // the warning's answer when everything was mapped
            for (int i = 0; i < count; ++i)
                seen.results += (i ? " " : "") + named.names[results[i].left_object] + "->" +
                                named.names[results[i].right_object];
            SM_free(results);
            results = nullptr;
            brevel::mapping::RunNodes::use(true);
            return seen;
        };
        const Seen by_record = run_steps(true);
        const Seen by_walk = run_steps(false);
        // One look on opening and one after each step: six steps give seven entries. A smaller
        // number would mean that the dialog did not work through the script, and the comparison
        // below would cover only part of it.
        ASSERT_EQ(by_record.rows.size(), layout.steps.size() + 1);
        // Compared step by step instead of as whole lists, so that a failure names the first step
        // at which the two ways part.
        for (std::size_t i = 0; i < by_record.rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "after step " << i);
            EXPECT_EQ(by_record.rows[i], by_walk.rows[i]);
            EXPECT_EQ(by_record.lit[i], by_walk.lit[i]);
        }
        EXPECT_EQ(by_record.results, by_walk.results);
        EXPECT_EQ(by_record.status, by_walk.status);
        // The steps changed the tree: the picks were taken, not all refused.
        EXPECT_NE(by_record.rows.front(), by_record.rows.back());
    }
}

TEST_F(MappingTest, OutcomeOfTheRun) {
    // Cancel hands back nothing, whatever was mapped.
    tag_t l1 = object("L1"), r1 = object("R1");
    pair({l1}, {r1});
    hx::user().press("Cancel");
    // The initial pair gives the dialog a finished mapping to throw away; without it an empty
    // result would prove nothing about Cancel.
    EXPECT_EQ(run({mapped(l1, r1)}), UI_UTIL_MAPPING_NOT_MAPPED);
    EXPECT_EQ(count, 0);
    // run() had put an allocated block here for the initial pair, so the null shows that the
    // dialog also resets the caller's pointer and not just the count.
    EXPECT_EQ(results, nullptr);
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
}

// With nothing required there is nothing left open, so the outcome is fully mapped with zero
// pairs. No answer is queued after OK, as the warning must not appear.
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
    // The newest node is the one selected on opening. The row is chosen by its text, without the
    // icon, before the button acts on the selection.
    hx::select_row("L2 -> R2");
    hx::user().press("Delete Node").press("OK").answer(1);
    // No required set is given, so deleting a node is allowed. The deleted pair still counts
    // against the outcome: one of two initial pairs left is partial.
    EXPECT_EQ(run({mapped(l1, r1), mapped(l2, r2)}), UI_UTIL_MAPPING_PARTIALLY_MAPPED);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].left_object, l1);
    EXPECT_EQ(results[0].right_object, r1);
    EXPECT_EQ(response, MT_OK_RESPONSE);
    EXPECT_TRUE(hx::journal().contains("message", "Not all entitities have been mapped"));
}

TEST_F(MappingTest, RequiredObjectsPartlyMapped) {
    tag_t l1 = object("L1"), l2 = object("L2"), r1 = object("R1");
    // With R1 held by L1, both R2 and R3 are free for L2. With only one of them, L2 would be
    // mapped automatically and the outcome would be full.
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
    // The answer closes the message that refuses the deletion. The rows are read after it, to show
    // that the node is still in the tree.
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
    // Nodes are made in the order of the initial pairs, so L3 is the newest and the one deleted.
    // The tree lists the remaining nodes oldest first, while the results list them newest first.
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
    // mapped() leaves flip unset, so a true value can only come from the button.
    EXPECT_TRUE(results[0].flip);
}

// An initial pair takes the pick point and flip the host keeps for it; a
// pair without one keeps the origin and no flip.
TEST_F(MappingTest, InitialPairsTakeThePickPointsTheHostKeeps) {
    tag_t l1 = object("L1"), r1 = object("R1"), l2 = object("L2"), r2 = object("R2");
    pair({l1, l2}, {r1, r2});
    const double kept[3] = {4, 5, 6};
    // Kept for the pair L1 and R1 only, with the flip argument set to 1; L2 and R2 have no entry
    // and serve as the counter-check.
    CMCP_set_object_pick_point(l1, r1, kept, 1, 0);
    hx::user().press("OK");
    run({mapped(l1, r1), mapped(l2, r2)});
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        // The pair is recognised by its left object and not by its index, since results come back
        // newest first.
        const bool first = results[i].left_object == l1;
        SCOPED_TRACE(first ? "kept" : "none kept");
        EXPECT_EQ(results[i].flip, first);
        EXPECT_EQ(results[i].pick_point[2], first ? 6.0 : 0.0);
    }
    // The host keeps the points beyond the dialog, so they are cleared here before another test
    // maps objects.
    CMCP_init_object_pick_point();
}

// Accelerator 4 reverses an unreversed pair and accelerator 2 a reversed one;
// the other way round they change nothing.
TEST_F(MappingTest, AcceleratorsReverseTheSelectedPair) {
    // The keys pressed one after another on a pair that starts unreversed, and the flip expected
    // at the end. {4, 4} tells the accelerators from a toggle: the second 4 finds the pair
    // reversed already and leaves it so. {4, 2, 4} goes to true, back to false and to true again.
    struct Case {
        std::vector<int> keys;
        bool flip;
    } cases[] = {{{4}, true}, {{2}, false}, {{4, 2}, false}, {{4, 4}, true}, {{4, 2, 4}, true}};
    hx::program("CMCP_get_ref_direction").returns(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        lefts.clear(), rights.clear();
        tag_t l1 = object("L1"), r1 = object("R1");
        pair({l1}, {r1});
        // Queued ahead of OK, so the keys act while the dialog is open and the node is selected.
        for (int key : c.keys) hx::user().accelerator(key);
        hx::user().press("OK");
        run({mapped(l1, r1)});
        ASSERT_EQ(count, 1);
        EXPECT_EQ(results[0].flip, c.flip);
        SM_free(results);
        results = nullptr;
    }
}

// Without right sets there are no set pairs: the initial pairs and the
// required objects still come up as nodes, without candidate sets.
TEST_F(MappingTest, WithoutRightSetsInitialPairsAndRequiredObjectsAppear) {
    tag_t l1 = object("L1"), r1 = object("R1"), l2 = object("L2");
    lefts.push_back(set_of({l1, l2}));
    required = set_of({l2});
    std::vector<std::string> shown;
    hx::user().inspect([&] { shown = rows(); }).press("OK").answer(1);
    // The record is filled by hand because run() passes the address of the rights vector, and
    // data() of an empty vector need not be null. Here the right sets have to be a true null
    // pointer with one left set beside it.
    UI_UTIL_mapping_init_data(&data);
    data.split_display = false;
    data.n_left_sets = 1;
    data.left_sets = lefts.data();
    data.right_sets = nullptr;
    data.required_set = required;
    count = 1;
    results = static_cast<UI_UTIL_mapping_results_s*>(SM_alloc(sizeof(UI_UTIL_mapping_results_s)));
    results[0] = mapped(l1, r1);
    UI_UTIL_mapping_dialog(&data, &count, &results, &response);
    // L1 keeps its initial pair although no set offers R1, whereas with set pairs such a pair is
    // dropped. L2 comes from the required set and has no candidates to choose from, so it stays
    // open and OK asks for an answer.
    EXPECT_EQ(shown, (std::vector<std::string>{"L1 -> R1 [checkgreen]", "L2 [questionmark2]"}));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].left_object, l1);
    EXPECT_EQ(results[0].right_object, r1);
}

// Runs the same checks after OK, after Cancel and after an exception from the host, so whatever
// the dialog sets up has to be undone on all three ways out.
TEST_F(MappingTest, CallerKeepsItsSetsAndNothingIsLeftOnEveryExit) {
    enum class End { ok, cancel, host_exception };
    for (End end : {End::ok, End::cancel, End::host_exception}) {
        SCOPED_TRACE(static_cast<int>(end));
        lefts.clear(), rights.clear();
        tag_t l1 = object("L1");
        pair({l1}, {object("R1")});
        required = set_of({l1});
        // Taken before the run to check that the record still points to the caller's own arrays
        // afterwards, even if the dialog worked on others in between.
        Set** caller_left = lefts.data();
        Set** caller_right = rights.data();
        // Counted after the test's own objects and sets exist, so a higher count later means
        // objects left behind by the dialog, and a lower one means that it deleted some of the
        // caller's.
        const std::size_t objects_before = hx::om::live_object_count();
        if (end == End::ok) hx::user().press("OK");
        if (end == End::cancel) hx::user().press("Cancel");
        // Makes a host call made by the dialog fail, so that run() is left by an exception with no
        // user step played.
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

// Faces of a sheet, mapped through reference objects as callers hold topology in sets.
class FaceMappingTest : public MappingTest {
protected:
    // Builds a sheet of four named faces and one set pair. The sets hold reference objects, while
    // picks and highlights work on the faces themselves. The base class is complete before this
    // body runs, so pair() and set_of() can be used here.
    FaceMappingTest() : part("work") {
        const tag_t body = part.sheet(4);
        faces = hx::entity::find(body)->faces;
        const char* names[] = {"F0", "F1", "F2", "F3"};
        for (int i = 0; i < 4; ++i) hx::entity::set_name(faces[i], names[i]);
        // The left side stays a reference object in the results and shows its own name "L" in the
        // tree. A mapped right side shows the name of the face, as in "L -> F2".
        left = hx::feature::entity_reference(faces[0]);
        Norvik::OM::UserObjectName::Set(left, "L");
        // F0 is to be mapped onto F1 or F2; F3 is no candidate.
        pair({left}, {hx::feature::entity_reference(faces[1]), hx::feature::entity_reference(faces[2])});
        required = set_of({left});
        data.left_part = data.right_part = part.tag();
    }
    // The arrowhead on screen (the dialog's only handle head).
    static tag_t arrowhead() {
        // Goes by type and subtype, as the test has no tag of the dialog's arrow. The result is
        // NULL_TAG when no such object is on display.
        for (tag_t t : hx::display::objects()) {
            int kind = 0, subkind = 0;
            if (DISP_OBJ_ask_type_and_subtype(t, &kind, &subkind) == 0 && kind == 2 && subkind == 7) return t;
        }
        return NULL_TAG;
    }
    static bool shown(tag_t object) {
        // An object whose attributes cannot be read counts as not shown, as does a blanked one.
        // The arrow may therefore be either missing or hidden for the same answer.
        DISP_OBJ_object_attr_s attr{};
        return DISP_OBJ_ask_object_attr(object, &attr) == 0 && !attr.blank;
    }
    // Queues the release of a picked object, in its place among the other steps.
    static void unpick(tag_t object) {
        auto a = std::make_unique<hx::PickAction>();
        a->object = object;
        a->deselect = true;
        hx::user().push(std::move(a));
    }

    FixturePart part;
    std::vector<tag_t> faces;
    tag_t left = NULL_TAG;
};

TEST_F(FaceMappingTest, PickingARightFaceMapsTheSelectedNode) {
    std::vector<std::string> before, after;
    bool lit_while_open = false, arrow_before = true, arrow_after = false;
    // The script reads the state, makes a pick to be refused and one to be taken, and reads the
    // state again. Nothing in these callbacks runs before run() is called.
    hx::user().inspect([&] {
        before = rows();
        arrow_before = shown(arrowhead());
    });
    hx::pick(faces[3]);  // not a candidate of the node: the filter refuses it
    hx::pick(faces[2]);
    hx::user().inspect([&] {
        after = rows();
        // The faces are asked, not the reference objects in the sets: lighting a node means
        // lighting the geometry that its references stand for.
        lit_while_open = hx::highlight::is_highlighted(faces[0]) && hx::highlight::is_highlighted(faces[2]);
        arrow_after = shown(arrowhead());
    });
    hx::user().press("OK");
    EXPECT_EQ(run(), UI_UTIL_MAPPING_FULLY_MAPPED);
    // Two candidates tie on opening; the pick settles it.
    EXPECT_EQ(before, std::vector<std::string>{"L [questionmark2]"});
    EXPECT_EQ(after, std::vector<std::string>{"L -> F2 [checkgreen]"});
    EXPECT_TRUE(hx::journal().contains("select.refused", std::to_string(faces[3])));
    EXPECT_TRUE(lit_while_open);
    EXPECT_FALSE(arrow_before) << "no arrow before the node has a right object";
    EXPECT_TRUE(arrow_after);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].left_object, left);
    // The pair holds the picked face itself, not the reference object through which the right set
    // offered it.
    EXPECT_EQ(results[0].right_object, faces[2]);
    // Highlights belong to the open dialog and have to be gone once it has returned.
    EXPECT_TRUE(hx::highlight::lit().empty());
    EXPECT_TRUE(hx::display::objects().empty()) << "the arrow goes with the dialog";
}

TEST_F(FaceMappingTest, DoubleClickOnTheArrowheadReversesThePair) {
    // The arrow shows only once the node has a right object, so this pick has to come before the
    // double click.
    hx::pick(faces[1]);
    // F1's arrow stands at its midpoint (1, 0, 0), which the work view shows at (1, 0).
    hx::double_click(NULL_TAG, {1, 0});
    hx::user().press("OK");
    run();
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(results[0].flip);
}

TEST_F(FaceMappingTest, ReleasingTheRightFaceUnmapsTheNode) {
    std::vector<std::string> after;
    hx::pick(faces[1]);
    // With the pick released, F1 and F2 are both free and tie again, so the node stays open. A
    // single candidate would be mapped again at once and the release could not be seen.
    unpick(faces[1]);
    hx::user().inspect([&] { after = rows(); }).press("OK").answer(1);
    EXPECT_EQ(run(), UI_UTIL_MAPPING_NOT_MAPPED);
    EXPECT_EQ(after, std::vector<std::string>{"L [questionmark2]"});
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(hx::highlight::lit().empty());
}

TEST_F(FaceMappingTest, EachRunPicksFromItsOwnCandidates) {
    // The dialog reads its candidate sets once per run: a run that follows
    // must not answer from the sets of the one before.
    hx::pick(faces[1]);
    hx::user().press("OK");
    run();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].right_object, faces[1]);
    SM_free(results);
    results = nullptr;

    // Only the right set is exchanged; the left object and the required set stay as they were. F1
    // was accepted a moment ago and now has to be refused.
    rights[0] = set_of({hx::feature::entity_reference(faces[3])});
    // Emptied so that the refusal found below must come from the second run.
    hx::journal().clear();
    hx::pick(faces[1]);  // a candidate of the last run only
    hx::pick(faces[3]);
    hx::user().press("OK");
    run();
    EXPECT_TRUE(hx::journal().contains("select.refused", std::to_string(faces[1])));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].right_object, faces[3]);
}

// Refuses whatever is picked: 0 refuses, 1 accepts. The function is handed over as a void pointer,
// so the compiler cannot check it against the type the dialog calls; the parameters have to be
// kept in step by hand.
int refuse_all(tag_t*, void*, QJUI_selection_s*, UI_UTIL_mapping_filter_data_t* filter, void* appl_data) {
    // The filter record names the node the pick would map.
    *static_cast<tag_t*>(appl_data) = filter->found ? filter->left_object : NULL_TAG;
    return 0;
}

TEST_F(FaceMappingTest, ExternalFilterHasTheLastWord) {
    tag_t seen = NULL_TAG;
    // F1 is a candidate that the dialog's own filter lets through, as other tests show, so the
    // refusal must be the external filter's doing.
    hx::pick(faces[1]);
    hx::user().press("Cancel");
    external_filter = reinterpret_cast<void*>(&refuse_all);
    external_filter_data = &seen;
    run();
    EXPECT_EQ(seen, left);
    EXPECT_TRUE(hx::journal().contains("select.refused", std::to_string(faces[1])));
}

// What an accepting external filter was handed, per candidate.
struct FilterRecord {
    // The order matters: record_and_accept fills the members by position, and the expected records
    // in the test are written the same way.
    tag_t left, right;
    int nodes, mapped, set_pairs;
    bool found;
    bool operator==(const FilterRecord&) const = default;
};

int record_and_accept(tag_t*, void*, QJUI_selection_s*, UI_UTIL_mapping_filter_data_t* filter, void* appl_data) {
    // The values are copied during the call, because the second pick would otherwise be compared
    // with a record the dialog may have changed since.
    static_cast<std::vector<FilterRecord>*>(appl_data)->push_back(
        {filter->left_object, filter->right_object, filter->num_nodes, filter->num_mapped, filter->n_sets, filter->found});
    return 1;
}

TEST_F(FaceMappingTest, ExternalFilterIsToldTheNodesAndMappings) {
    std::vector<FilterRecord> seen;
    hx::pick(faces[1]);
    hx::pick(faces[2]);  // the node is mapped now: the pick would re-map it
    hx::user().press("OK");
    external_filter = reinterpret_cast<void*>(&record_and_accept);
    external_filter_data = &seen;
    run();
    // One node; the second candidate's record counts the node's mapping and
    // the mapping the pick would replace.
    const std::vector<FilterRecord> expected = {{left, NULL_TAG, 1, 0, 1, true}, {left, faces[1], 1, 2, 1, true}};
    // Comparing the whole vectors also checks the number of calls: one record for each of the two
    // picks.
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0].right_object, faces[2]);
}

// Fills the record itself, since run() turns split_display off. The flag is left as the init call
// sets it, and the changed layout shows that the display is then split.
TEST_F(FaceMappingTest, SplitDisplayIsPutBackOnEveryExit) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "host exception" : "cancel");
        const tag_t layout_before = DISPLAY_ask_current_layout();
        // Starts out equal to the layout before, so if the inspect step did not run, the check for
        // a different layout would fail instead of passing unnoticed.
        tag_t layout_while_open = layout_before;
        if (fail)
            hx::program_next("mtSetDialogWidth").throws(ERROR_INTERNAL_CODE);
        else
            hx::user().inspect([&] { layout_while_open = DISPLAY_ask_current_layout(); }).press("Cancel");
        UI_UTIL_mapping_init_data(&data);
        data.left_part = data.right_part = part.tag();
        data.part_name = "UDF";
        data.part_title = "User Defined Feature Definition";
        data.n_left_sets = static_cast<int>(lefts.size());
        data.left_sets = lefts.data();
        data.right_sets = rights.data();
        count = 0;
        results = nullptr;
        if (fail)
            EXPECT_THROW(UI_UTIL_mapping_dialog(&data, &count, &results, &response), Norvik::Error::Exception);
        else
            UI_UTIL_mapping_dialog(&data, &count, &results, &response);
        // In the failing pass no inspect step was queued, so there is no layout from the open
        // dialog to compare.
        if (!fail) {
            EXPECT_NE(layout_while_open, layout_before);
        }
        EXPECT_EQ(DISPLAY_ask_current_layout(), layout_before);
        // The view made for the second part must no longer be reported once the dialog is gone,
        // whether it was cancelled or left by an exception.
        EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), NULL_TAG);
        EXPECT_TRUE(hx::display::objects().empty());
    }
}

}  // namespace
