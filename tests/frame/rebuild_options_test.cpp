// Rebuild-option items inside a small surface dialog built the way the
// calling dialogs build them: clamped integers, tolerance texts, the swap of
// directions, the visibility rule and the reports of a failed rebuild.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/rebuild_options.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxdisplay/dss_temp.h"
#include "hxmodel/refit.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Runs the rebuild-option callbacks inside a real dialog and compares what the items show with
// what the record stores. RebuildDialog creates the record, lays out the items and registers the
// callbacks with that record as their data. A test sets the record, queues the user's steps with
// hx::user(), and then calls run(), which plays them; steps queued later would come too late.
// Inspect steps look at the open dialog, while the record is read after run() returns.
const char* const kTypes[] = {"None", "Manual", "Advanced"};

// A surface dialog with the rebuild layout at base 2 (two items before it),
// its record and the item array the record's callbacks are registered on.
class RebuildDialog {
public:
    // Creates the record and then lays out the items from it. The extra counts and the swap flag
    // must be set before build(), which reads them to choose items and callbacks. Block flags,
    // rebuild types and continuities may still be changed up to run(), because the refresh on
    // opening applies them.
    RebuildDialog(int extra1, int extra2, bool swap = false) {
        REBUILD_init_api_data(REBUILD_CREATE, &record);
        // Two labels stand before the rebuild group, so the group is item 2 and its first option
        // menu item 3.
        record->base_index = 2;
        record->extra_item_count[0] = extra1;
        record->extra_item_count[1] = extra2;
        record->block_shown[0] = record->block_shown[1] = 1;
        record->swap = swap;
        build();
    }
    // The callbacks hold the record's plain address, so the record has to outlive the last run()
    // and is freed here.
    ~RebuildDialog() { REBUILD_init_api_data(REBUILD_FREE, &record); }

    int index(int role) const { return MODL_refit_ui_ask_item_index(role, record); }
    // The array's address is taken here, after the vector has stopped growing; an address taken
    // during build() could be left dangling by a later push_back.
    int run() { return mtDialog("Rebuild test", "Surface", static_cast<int>(items.size()), items.data()); }

    REBUILD_data_s* record = nullptr;
    std::vector<MT_item_s> items;
    // Cells for the values of integer, toggle and menu items, chosen by item position in add().
    int integers[16] = {};
    char texts[3][40] = {"0.01", "0.5", "0.05"};

private:
    // Makes one item of the given kind and appends it. The argument list of mtVaAddItems depends
    // on the kind and ends with 0, so a new kind with a value or label needs its own case; the
    // default passes neither.
    void add(int kind, const char* label, MT_callback_t callback = nullptr, int reason = 0) {
        MT_item_s item;
        MT_initialize_item(&item);
        // items.size() is the position this item is about to take. The remainder keeps it inside
        // the 16 cells: with both extras, Max Segments 2 is item 16 and gets cell 0, which is free
        // because item 0 is a label.
        int* value = &integers[items.size() % 16];
        switch (kind) {
        case MT_INTEGER_ITEM: case MT_TOGGLE_ITEM: mtVaAddItems(kind, &item, value, label, 0); break;
        // The 3 is the number of entries in kTypes and has to change with it.
        case MT_OPTION_MENU_ITEM: mtVaAddItems(kind, &item, value, label, 3, kTypes, 0); break;
        case MT_TEXT_ITEM: {
            // Text items take the buffers in the order they are added: G0, G1, G2. There are three
            // buffers, so a fourth text item would run past them. The 40 passed below is the size
            // of one buffer.
            char* text = texts[tolerance_count_++];
            mtVaAddItems(kind, &item, text, 40, label, 0);
            break;
        }
        case MT_GROUP_BEGIN_ITEM: case MT_PAGE_BEGIN_ITEM: mtVaAddItems(kind, &item, label, 0); break;
        case MT_LABEL_ITEM: mtVaAddItems(kind, &item, label, 0); break;
        default: mtVaAddItems(kind, &item, 0); break;
        }
        // Appended after the item is set up, with the record as the callback's data. Items added
        // without a callback, such as labels and group marks, register nothing.
        if (callback) item.callbacks[item.callback_count++] = {reason, callback, record};
        items.push_back(item);
    }

    // Lays the items out in the order that MODL_refit_ui_ask_item_index counts on. An item added,
    // dropped or moved here shifts the positions after it and breaks the expected indexes in the
    // tests.
    void build() {
        add(MT_LABEL_ITEM, "Section");
        add(MT_LABEL_ITEM, "Spine");
        add(MT_GROUP_BEGIN_ITEM, "Rebuild");
        // A caller registers each block's callbacks by the direction it shows.
        const bool swap = record->swap != 0;
        // The label names the block, not the direction: when swapped, "Type 1" is still the first
        // menu but carries the callback of direction 2.
        add(MT_OPTION_MENU_ITEM, "Type 1", swap ? MODL_refit_ui_rb_type2_cb : MODL_refit_ui_rb_type1_cb, MT_REASON_VALUE_CHANGED);
        add(MT_INTEGER_ITEM, "Degree 1", swap ? MODL_refit_ui_degree2_cb : MODL_refit_ui_degree1_cb, MT_REASON_ACTIVATE);
        // The toggle comes before the Advanced group, so it moves that group and all that follows
        // by one: Max Degree 1 from 6 to 7, Type 2 from 10 to 11.
        if (record->extra_item_count[0]) add(MT_TOGGLE_ITEM, "Extra 1");
        add(MT_GROUP_BEGIN_ITEM, "Advanced 1");
        add(MT_INTEGER_ITEM, "Max Degree 1", swap ? MODL_refit_ui_max_degree2_cb : MODL_refit_ui_max_degree1_cb, MT_REASON_ACTIVATE);
        add(MT_INTEGER_ITEM, "Max Segments 1", swap ? MODL_refit_ui_max_segments2_cb : MODL_refit_ui_max_segments1_cb, MT_REASON_ACTIVATE);
        add(MT_GROUP_END_ITEM, nullptr);
        add(MT_SEPARATOR_ITEM, nullptr);
        add(MT_OPTION_MENU_ITEM, "Type 2", swap ? MODL_refit_ui_rb_type1_cb : MODL_refit_ui_rb_type2_cb, MT_REASON_VALUE_CHANGED);
        add(MT_INTEGER_ITEM, "Degree 2", swap ? MODL_refit_ui_degree1_cb : MODL_refit_ui_degree2_cb, MT_REASON_ACTIVATE);
        // Moves just the rest of the second block and the tolerances. With both extras Max Degree
        // 2 goes from 13 to 15 and G0 from 18 to 20.
        if (record->extra_item_count[1]) add(MT_TOGGLE_ITEM, "Extra 2");
        add(MT_GROUP_BEGIN_ITEM, "Advanced 2");
        add(MT_INTEGER_ITEM, "Max Degree 2", swap ? MODL_refit_ui_max_degree1_cb : MODL_refit_ui_max_degree2_cb, MT_REASON_ACTIVATE);
        add(MT_INTEGER_ITEM, "Max Segments 2", swap ? MODL_refit_ui_max_segments1_cb : MODL_refit_ui_max_segments2_cb, MT_REASON_ACTIVATE);
        add(MT_GROUP_END_ITEM, nullptr);
        add(MT_SEPARATOR_ITEM, nullptr);
        add(MT_LABEL_ITEM, "Tolerances");
        add(MT_TEXT_ITEM, "G0", MODL_refit_ui_g0_tol_cb, MT_REASON_ACTIVATE);
        add(MT_TEXT_ITEM, "G1", MODL_refit_ui_g1_tol_cb, MT_REASON_ACTIVATE);
        add(MT_TEXT_ITEM, "G2", MODL_refit_ui_g2_tol_cb, MT_REASON_ACTIVATE);
        // Refreshes the items when the dialog opens, which is how record values set after
        // construction reach the screen. It is kept last so that tests can replace its callback
        // through items.back(). It bypasses add() because its callback goes through the argument
        // list.
        MT_item_s open;
        MT_initialize_item(&open);
        // The plus sign turns the lambda into a plain function pointer, the form a variable
        // argument list can carry.
        mtVaAddItems(MT_OPEN_CB_ITEM, &open, +[](DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) {
            MODL_refit_ui_refresh_items(d, static_cast<REBUILD_data_s*>(r));
            return 1;
        }, record, 0);
        items.push_back(open);
    }
    int tolerance_count_ = 0;
};

class RebuildOptionsTest : public HostTest {};

// The layout's item of each role, with and without extra items and swapped.
TEST_F(RebuildOptionsTest, ItemIndexesFollowTheLayout) {
    struct Case {
        int extra1, extra2;
        bool swap;
        std::vector<int> roles;  // indexes of roles 1..11
    };
    // Roles 1 to 8 come in pairs, direction 1 then direction 2: type, degree, max degree, max
    // segments. Swapping exchanges the two of each pair, so {3, 10} becomes {10, 3}, while the
    // tolerance roles 9 to 11 stay at 18, 19 and 20.
    const Case cases[] = {
        {0, 0, false, {3, 10, 4, 11, 6, 13, 7, 14, 18, 19, 20}},
        {1, 1, false, {3, 11, 4, 12, 7, 15, 8, 16, 20, 21, 22}},
        {0, 0, true, {10, 3, 11, 4, 13, 6, 14, 7, 18, 19, 20}},
    };
    for (const Case& c : cases) {
        RebuildDialog dialog(c.extra1, c.extra2, c.swap);
        std::vector<int> got;
        for (int role = 1; role <= 11; ++role) got.push_back(dialog.index(role));
        EXPECT_EQ(got, c.roles) << "extras " << c.extra1 << c.extra2 << " swap " << c.swap;
        // Roles just outside 1..11 answer 0. Item 0 is the "Section" label, so 0 cannot be
        // mistaken for a role's item.
        EXPECT_EQ(dialog.index(0), 0);
        EXPECT_EQ(dialog.index(12), 0);
        // The labels of the built dialog sit where the indexes say.
        EXPECT_EQ(dialog.items[std::size_t(dialog.index(REBUILD_ROLE_G2_TOL))].label, std::string("G2"));
    }
}

// Typed integers are clamped into their range; the item shows and the record stores the clamped value.
TEST_F(RebuildOptionsTest, TypedIntegersAreClamped) {
    // stored picks the record field that the typed item should reach; a lambda without captures
    // converts to this pointer.
    struct Typed {
        const char* item;
        const char* typed;
        int shown;
        int (*stored)(const REBUILD_data_s*);
    };
    // Degrees and max degrees are held to 2..24, segments to 1..1000. The cases go past both ends,
    // 1 to 2 and 25 to 24, and 7 shows that a value inside the range is kept.
    const Typed cases[] = {
        {"Degree 1", "1", 2, [](const REBUILD_data_s* r) { return r->degree[0]; }},
        {"Degree 1", "25", 24, [](const REBUILD_data_s* r) { return r->degree[0]; }},
        {"Degree 2", "7", 7, [](const REBUILD_data_s* r) { return r->degree[1]; }},
        {"Max Degree 2", "0", 2, [](const REBUILD_data_s* r) { return r->max_degree[1]; }},
        {"Max Segments 1", "0", 1, [](const REBUILD_data_s* r) { return r->max_segments[0]; }},
        {"Max Segments 2", "1500", 1000, [](const REBUILD_data_s* r) { return r->max_segments[1]; }},
    };
    for (const Typed& c : cases) {
        RebuildDialog dialog(0, 0);
        // The items for a degree show when the type is Manual, those for maxima when it is
        // Advanced, so the type must fit the item the user types into.
        dialog.record->rebuild_type[0] = REBUILD_MANUAL;
        dialog.record->rebuild_type[1] = REBUILD_MANUAL;
        // find returning 0 means that the label starts with "Max".
        if (std::string(c.item).find("Max") == 0) dialog.record->rebuild_type[0] = dialog.record->rebuild_type[1] = REBUILD_ADVANCED;
        std::string item = c.item;
        int shown = c.shown;
        // The inspect step runs between the typing and OK, so it sees the clamped value while the
        // dialog is still open.
        hx::user().set(c.item, c.typed).inspect([item, shown] {
            EXPECT_EQ(hx::dialog::current().item(item).value, std::to_string(shown)) << item;
        }).press("OK");
        EXPECT_EQ(dialog.run(), MT_OK_RESPONSE);
        EXPECT_EQ(c.stored(dialog.record), c.shown) << c.item << " " << c.typed;
    }
}

// A rebuild type outside 0..2 (as a caller may pass it) becomes 2; a role outside 1..8 stores nothing.
TEST_F(RebuildOptionsTest, RebuildTypeAndUnknownRole) {
    RebuildDialog dialog(0, 0);
    // Takes the place of the refresh from build(). Running at opening gives the callbacks the data
    // of a live dialog, which the test could not supply from outside.
    dialog.items.back().callback = +[](DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) {
        auto* record = static_cast<REBUILD_data_s*>(r);
        QJUI_value_cb_s v{};
        // 3 is one past the last menu entry; the record and the menu must both end up at 2.
        v.integer = 3;
        MODL_refit_ui_rb_type1_cb(d, record, &v);
        QJUI_value_cb_s other{};
        other.integer = 9;
        MODL_refit_ui_set_rb_data_int(d, &other, record, 2, 24, 5, 9);
        EXPECT_EQ(other.integer, 9);  // nothing clamped for a role that stores nothing
        return 1;
    };
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().item("Type 1").value, "2");
        // Max Degree 1 shows for Advanced alone, so its being visible proves that the corrected
        // type was applied to the items too.
        EXPECT_TRUE(hx::dialog::current().item("Max Degree 1").visible);
    }).press("OK");
    dialog.run();
    EXPECT_EQ(dialog.record->rebuild_type[0], 2);
}

// With the swap flag the first block edits direction 2.
TEST_F(RebuildOptionsTest, SwapMakesTheFirstBlockEditDirectionTwo) {
    RebuildDialog dialog(0, 0, true);
    // Advanced is chosen first because it brings Max Degree 1 into view. The 30 then goes through
    // direction 2's callback and is held to 24.
    hx::user().choose("Type 1", {"Advanced"}).set("Max Degree 1", "30")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Max Degree 1").value, "24"); })
        .press("OK");
    dialog.run();
    EXPECT_EQ(dialog.record->rebuild_type[1], REBUILD_ADVANCED);
    // Direction 1 keeps its type, so the choice was moved to the other direction and not stored
    // for both.
    EXPECT_EQ(dialog.record->rebuild_type[0], REBUILD_NONE);
    EXPECT_EQ(dialog.record->max_degree[1], 24);
}

// Tolerances: typed expressions are evaluated on the work part; zero, negative
// or unreadable text becomes the default surface tolerance, shown in the item.
TEST_F(RebuildOptionsTest, ToleranceTexts) {
    // Gives the typed expressions a work part to be evaluated on: with tol at 0.002, "tol*2"
    // stores 0.004.
    FixturePart part("surface");
    part.expression("tol", "0.002");
    struct Case {
        const char* item;
        const char* typed;
        int index;
        double stored;
        bool replaced;
    };
    // The fallback tolerance is a global value; 0.0254 occurs in none of the typed texts, so
    // finding it means the text was replaced.
    srfc1.distance_tolerance = 0.0254;
    // 1e-11 is positive but is still replaced: a value this close to zero counts as zero. The
    // index is the G number of the item.
    const Case cases[] = {
        {"G0", "tol*2", 0, 0.004, false},
        {"G1", "0", 1, 0.0254, true},
        {"G1", "-3", 1, 0.0254, true},
        {"G2", "1e-11", 2, 0.0254, true},
        {"G2", "nonsense(", 2, 0.0254, true},
    };
    for (const Case& c : cases) {
        RebuildDialog dialog(0, 0);
        dialog.record->rebuild_type[0] = REBUILD_MANUAL;  // so that the G2 item is sensitive
        // The second half of the condition for a sensitive G2 item: some boundary has to be G2.
        dialog.record->boundary_continuity[1] = 2;
        std::string item = c.item;
        bool replaced = c.replaced;
        std::string typed = c.typed;
        hx::user().set(c.item, c.typed).inspect([=] {
            // An accepted expression stays as typed: the item shows "tol*2" and not 0.004. The
            // record's text follows the same rule, as checked after the run.
            EXPECT_EQ(hx::dialog::current().item(item).value, replaced ? "0.0254" : typed) << item << " " << typed;
        }).press("OK");
        dialog.run();
        EXPECT_DOUBLE_EQ(dialog.record->tolerance[c.index], c.stored) << c.typed;
        EXPECT_STREQ(dialog.record->tolerance_text[c.index], c.replaced ? "0.0254" : c.typed);
    }
}

// Only the three tolerances the record holds can be written; without a record
// a temporary one takes the value and is freed (the fixture checks the allocator).
TEST_F(RebuildOptionsTest, ToleranceIndexOutsideTheRecordChangesNothing) {
    RebuildDialog dialog(0, 0);
    dialog.items.back().callback = +[](DLG_cb_data_s* d, void* r, QJUI_value_cb_s*) {
        auto* record = static_cast<REBUILD_data_s*>(r);
        QJUI_value_cb_s v{};
        // "0" is a text that gets replaced by the default, so an entry that was written after all
        // would change to 0.0254 and be noticed.
        v.text = "0";
        // Indexes on both sides of the valid 0..2, aimed at item 20, which is G2 in this layout;
        // its text must stay "0.05".
        for (int index : {-1, 3, 4, 5, 6}) MODL_refit_ui_tol_cb(d, &v, record, index, 20);
        // Without a record the default still reaches the screen, at item 19, which is G1, while
        // the dialog's own record stays as it was.
        MODL_refit_ui_tol_cb(d, &v, nullptr, 1, 19);
        return 1;
    };
    srfc1.distance_tolerance = 0.0254;
    const std::string before_text = dialog.record->tolerance_text[1];
    // Copied before run(), since the callback under test works on this same record.
    double before[3] = {dialog.record->tolerance[0], dialog.record->tolerance[1], dialog.record->tolerance[2]};
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().item("G2").value, "0.05");
        EXPECT_EQ(hx::dialog::current().item("G1").value, "0.0254");  // shown from the temporary record
    }).press("OK");
    dialog.run();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog.record->tolerance[i], before[i]);
    EXPECT_STREQ(dialog.record->tolerance_text[1], before_text.c_str());  // the record's own text is untouched
}

// One flag for each item looked at. The cases and visibility_of fill it by position, so the order
// of the fields must match both.
struct Visibility {
    bool group, type1, degree1, max_degree1, separator, type2, degree2, max_degree2, extra2;
};

// Reads the flags from the open dialog. The separator has no label and is taken by position; 9 is
// right as long as the first block has no extra item, which would move it to 10.
Visibility visibility_of(const hx::dialog::DialogView& v) {
    return {v.item("Rebuild").visible,      v.item("Type 1").visible, v.item("Degree 1").visible,
            v.item("Max Degree 1").visible, v.at(9).visible,         v.item("Type 2").visible,
            v.item("Degree 2").visible,     v.item("Max Degree 2").visible, v.item("Extra 2").visible};
}

// Which items show for the block flags and rebuild types.
TEST_F(RebuildOptionsTest, VisibilityFollowsBlocksAndTypes) {
    struct Case {
        int shown1, shown2, type1, type2;
        Visibility expected;
    };
    // The separator needs both blocks. A hidden block hides its items whatever its type, as in the
    // third case, where type 1 is Manual but Degree 1 stays hidden. Extra 2 shows in the second
    // case alone, where block 2 is shown and its type is None.
    const Case cases[] = {
        {1, 1, REBUILD_MANUAL, REBUILD_ADVANCED, {true, true, true, false, true, true, false, true, false}},
        {1, 1, REBUILD_ADVANCED, REBUILD_NONE, {true, true, false, true, true, true, false, false, true}},
        {0, 1, REBUILD_MANUAL, REBUILD_MANUAL, {true, false, false, false, false, true, true, false, false}},
        {1, 0, REBUILD_NONE, REBUILD_MANUAL, {true, true, false, false, false, false, false, false, false}},
        {0, 0, REBUILD_MANUAL, REBUILD_MANUAL, {false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // Extra 2 is needed for its flag; leaving out Extra 1 keeps the separator at position 9.
        RebuildDialog dialog(0, 1);
        dialog.record->block_shown[0] = c.shown1;
        dialog.record->block_shown[1] = c.shown2;
        dialog.record->rebuild_type[0] = c.type1;
        dialog.record->rebuild_type[1] = c.type2;
        Visibility got{};
        // got is captured by reference and filled while run() plays the script, so it can be read
        // once run() has returned.
        hx::user().inspect([&] { got = visibility_of(hx::dialog::current()); }).press("OK");
        dialog.run();
        const Visibility& e = c.expected;
        EXPECT_THAT((std::vector<bool>{got.group, got.type1, got.degree1, got.max_degree1, got.separator, got.type2,
                                       got.degree2, got.max_degree2, got.extra2}),
                    (std::vector<bool>{e.group, e.type1, e.degree1, e.max_degree1, e.separator, e.type2, e.degree2,
                                       e.max_degree2, e.extra2}))
            << "blocks " << c.shown1 << c.shown2 << " types " << c.type1 << c.type2;
    }
}

// Choosing a type re-applies the rule; the G2 tolerance is sensitive only
// while some direction rebuilds and a boundary is G2.
TEST_F(RebuildOptionsTest, TypeChangeAndG2Sensitivity) {
    RebuildDialog dialog(0, 0);
    // One boundary is G2 from the start, yet G2 is insensitive at first because neither direction
    // rebuilds; choosing Manual for direction 2 supplies the missing half.
    dialog.record->boundary_continuity_3 = 2;
    hx::user()
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("G2").sensitive); })
        .choose("Type 2", {"Manual"})
        .inspect([] {
            auto v = hx::dialog::current();
            EXPECT_TRUE(v.item("Degree 2").visible);
            EXPECT_FALSE(v.item("Max Degree 2").visible);
            EXPECT_TRUE(v.item("G2").sensitive);
        })
        .press("OK");
    dialog.run();

    // The opposite half: direction 1 rebuilds, but its boundary is only G1, so G2 stays
    // insensitive.
    RebuildDialog no_g2(0, 0);
    no_g2.record->rebuild_type[0] = REBUILD_MANUAL;
    no_g2.record->boundary_continuity[0] = 1;
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().item("G2").sensitive); }).press("OK");
    no_g2.run();
}

// The error dialog: status 20 has its own text, others the host's; the rail
// warning goes to the status area.
TEST_F(RebuildOptionsTest, ErrorDialogTexts) {
    hx::refit::set_status_text(7, "Rebuild exceeded the maximum segments.");
    // The flag makes the first call write the rail warning to the status area, next to the error
    // box.
    hx::program("M_RAIL_get_warning_flag").returns(333);
    // Each of the two calls below opens one box, so two answers are queued.
    hx::user().answer(1).answer(1);
    MODL_refit_ui_disp_rb_err(20, nullptr);
    EXPECT_EQ(hx::messages::status_text(), "Input curves are not continuous within the tolerances");
    // With the flag gone the second call must also remove the warning that the first one left in
    // the status area.
    hx::clear_program("M_RAIL_get_warning_flag");
    MODL_refit_ui_disp_rb_err(7, nullptr);
    EXPECT_EQ(hx::messages::status_text(), "");
    auto boxes = hx::journal().named("message");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(hx::journal().contains_fields(
        "message", {"error", "Warning", "Cannot rebuild closed sections, rebuild loft only."}));
    EXPECT_TRUE(hx::journal().contains_fields("message", {"error", "Warning", "Rebuild exceeded the maximum segments."}));
}

TEST_F(RebuildOptionsTest, StatusLineReport) {
    hx::refit::set_status_text(4, "Rebuild tolerance not met.");
    // Puts a text in place first, so that status 0 can be seen to clear the line.
    mtStatusArea("old");
    MODL_refit_ui_disp_rb_err_area(0, nullptr);
    EXPECT_EQ(hx::messages::status_text(), "");
    MODL_refit_ui_disp_rb_err_area(4, nullptr);
    EXPECT_TRUE(hx::journal().contains("uifw.status", "Rebuild tolerance not met."));
}

TEST_F(RebuildOptionsTest, LargestDeviationMarker) {
    // Before a deviation is set there is nothing to mark: the call answers false and creates no
    // label.
    EXPECT_FALSE(MODL_refit_ui_disp_rb_max_err_screen());
    EXPECT_TRUE(hx::temp::labels().empty());

    const double at[3] = {1, 2, 3};
    // The first argument becomes the G number in the text, and the deviation is shown with three
    // decimals: 1 and 0.01234 give "G1:0.012".
    hx::refit::set_max_error(1, 0.01234, at);
    EXPECT_TRUE(MODL_refit_ui_disp_rb_max_err_screen());
    auto labels = hx::temp::labels();
    ASSERT_EQ(labels.size(), 1u);
    const auto& shown = labels[0].drawings;
    // One label holds both drawings, the marker first and then the text, placed at the same point.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "markers");
    EXPECT_THAT(shown[0].points, ElementsAre(1, 2, 3));
    EXPECT_EQ(shown[1].kind, "text");
    EXPECT_EQ(shown[1].text, "  G1:0.012");
    EXPECT_THAT(shown[1].points, ElementsAre(1, 2, 3));
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_markers", "-3, 94, 3, 3, 1"));
    EXPECT_TRUE(journal().contains("DSS_TEMP_get_view_spec_from_opt", "-1"));
}

}  // namespace
