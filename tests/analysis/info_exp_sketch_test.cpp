// Expression Information by sketch: the list of sketches with expressions
// and its scroll rule, picks and list selections that choose sketches, and
// the listing on Apply, OK and a double click.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/info_exp.h"
#include "hxcore/object_class.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxmessages/listing.h"
#include "hxpartdoc/exp.h"
#include "hxsketch/sket.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Exercises the listing of expressions by sketch. The fixture builds a part with three sketches,
// two holding a dimension with an expression and one without. The tests queue filters, picks,
// double clicks and buttons, run INFO_EXP_list_sketch_menu, and then check the list rows and the
// listing window. The scroll rule is checked apart from the dialog, by direct calls.
constexpr int kDimensionType = 26;

TEST(InfoExpSketchListTest, TheSelectedNameScrollsIntoView) {
    struct Case {
        int position, count, top;
    };
    // The results fit position - 7, held between 0 and count - 15. Position 20 of 40 gives 13; 38
    // would give 31 but is held at 25; 5 would fall below 0; and 15 entries leave no room to
    // scroll.
    const Case cases[] = {
        {20, 40, 13}, {38, 40, 25}, {5, 40, 0}, {7, 40, 0}, {8, 40, 1}, {31, 40, 24}, {32, 40, 25}, {12, 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(INFO_EXP_list_top_row(c.position, c.count), c.top) << c.position << " of " << c.count;
}

class InfoExpSketchTest : public HostTest {
protected:
    // The members are initialised in this order, and the sketches use the part, the expressions
    // and the lines, so they must stay last.
    FixturePart part{"base"};
    tag_t width = part.expression("width", "10");
    tag_t depth = part.expression("depth", "4");
    tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t loose_line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t first = sketch("FIRST", {width}, {line});
    tag_t second = sketch("SECOND", {depth}, {});
    // It has a member but no dimension, hence no expression, and must not appear in the list.
    tag_t bare = sketch("BARE", {}, {loose_line});

    tag_t sketch(const std::string& name, const std::vector<tag_t>& exps, const std::vector<tag_t>& members) {
        const tag_t s = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(s, name);
        hx::sketch::set_members(s, members);
        // An expression reaches a sketch through a dimension, so each one gets a dimension object
        // of its own.
        for (tag_t e : exps) hx::sketch::add_dimension(s, hx::entity::create_object(part.tag(), kDimensionType, 0), e);
        return s;
    }
    bool listed(const std::string& line) {
        const auto& lines = hx::listing::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> rows;
    // Starts as true, so a false value can only have been read from the dialog.
    bool ok_sensitive = true;
    void inspect() {
        // The view is copied while the dialog waits, so that the tests can check it after the menu
        // has returned. Item 2 is the sketch list.
        hx::user().inspect([this] {
            const hx::dialog::DialogView view = hx::dialog::current();
            rows = view.at(2).entries;
            ok_sensitive = view.ok_sensitive;
        });
    }
};

TEST_F(InfoExpSketchTest, TheFilterListsTheSketchesWithExpressionsThatMatch) {
    struct Case {
        const char* pattern;
        std::vector<std::string> rows;
    };
    const Case cases[] = {{"*", {"FIRST", "SECOND"}}, {"S*", {"SECOND"}}, {"NONE*", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        hx::user().set("Filter", c.pattern);
        inspect();
        hx::user().press("Cancel");
        INFO_EXP_list_sketch_menu();
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(InfoExpSketchTest, ADoubleClickListsThatSketchAndClosesAsOK) {
    // No button is queued: the double click has to end the dialog by itself.
    hx::user().double_click(2, "SECOND");
    INFO_EXP_list_sketch_menu();
    EXPECT_TRUE(listed("List Expressions by Sketch"));
    EXPECT_TRUE(listed("Sketch: SECOND"));
    EXPECT_TRUE(listed("    depth=4"));
    EXPECT_FALSE(listed("Sketch: FIRST"));
    EXPECT_EQ(journal().count("mtDialogExtended"), 1u);  // ended as OK: not opened again
}

TEST_F(InfoExpSketchTest, ApplyListsThePickedSketchAndKeepsTheDialogWaiting) {
    // The line is a member of FIRST, so picking it chooses that sketch without touching the list.
    hx::user().select({line});
    hx::user().press("Apply");
    inspect();
    hx::user().press("Cancel");
    INFO_EXP_list_sketch_menu();
    EXPECT_TRUE(listed("Sketch: FIRST"));
    EXPECT_TRUE(listed("    width=10"));
    EXPECT_FALSE(listed("Sketch: SECOND"));
    EXPECT_FALSE(ok_sensitive);
}

TEST_F(InfoExpSketchTest, AnObjectOfASketchWithoutExpressionsChoosesNothing) {
    // The picked line belongs only to BARE, so the pick leads to a sketch that the list does not
    // offer.
    hx::user().select({loose_line});
    inspect();
    hx::user().press("Cancel");
    INFO_EXP_list_sketch_menu();
    EXPECT_EQ(rows, (std::vector<std::string>{"FIRST", "SECOND"}));
    // Highlight calls are journalled with the object's tag as text in the first field; none may
    // name BARE.
    for (const auto& lit : journal().named("DSS_HILT_highlight_object"))
        EXPECT_NE(lit.fields.at(0), std::to_string(bare));
    EXPECT_FALSE(journal().contains("BASE_LISTWIN_open_device"));
}

}  // namespace
