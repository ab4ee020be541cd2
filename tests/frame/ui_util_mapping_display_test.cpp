// The display of a mapping run: the split layout and the part preview, what
// restoring puts back, the direction arrow and the reference-direction cone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/ui_util_mapping_display.h"
#include "frame/upcall_registries.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Puts parts, sections and directions on the test host's display, undoes it and checks what is
// left. A display run lives in a UI_UTIL_mapping_display_data_t: it is initialised, filled with
// views and layout by the display call, and emptied by the restore call, which needs the same
// record to put the earlier layout back. The functions without a record argument work on shared
// state, as do the two that report the current views. Arrows have a record of their own with a
// matching create and delete, while a cone is replaced or removed by the next call that displays a
// direction.
class MappingDisplayTest : public HostTest {};

TEST_F(MappingDisplayTest, SamePartDisplayAndRestore) {
    struct Case {
        const char* what;
        bool split;
        bool layout_fails;
        bool expect_new_layout;
    };
    const Case cases[] = {
        {"split display shows two new views side by side", true, false, true},
        {"without split display both sides are the work view", false, false, false},
        {"a layout the host cannot make leaves the work view", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePart part("left");
        const tag_t work_view = DSS_VIEW_ask_work_view();
        const tag_t layout_before = DISPLAY_ask_current_layout();
        if (c.layout_fails) hx::program_next("LAYOUT_create_layout").returns(0);
        UI_UTIL_mapping_display_data_t d;
        UI_UTIL_mapping__init_display(&d);
        // Set after the initialisation, which leaves the split on by itself, as the host error
        // test below relies on.
        d.split_display = c.split;
        UI_UTIL_mapping__display_part(false, part.tag(), "UDF", "User Defined Feature Definition", &d);
        if (c.expect_new_layout) {
            EXPECT_NE(DISPLAY_ask_current_layout(), layout_before);
            EXPECT_NE(d.left_view, d.right_view);
            EXPECT_NE(d.left_view, work_view);
            EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), d.left_view);
            EXPECT_EQ(UI_UTIL_mapping_ask_work_view(), d.right_view);
            EXPECT_EQ(d.left_vseq, DSS_VIEW_ask_vseq_of_tag(d.left_view));
        } else {
            EXPECT_EQ(DISPLAY_ask_current_layout(), layout_before);
            EXPECT_EQ(d.left_view, work_view);
            EXPECT_EQ(d.right_view, work_view);
            EXPECT_EQ(d.left_vseq, 1);
        }
        UI_UTIL_mapping__restore_work_part(&d);
        // After the restore the record names no view or layout, the left view query gives NULL_TAG
        // and the work view query falls back to the host's own work view. The next row starts from
        // this state.
        EXPECT_EQ(DISPLAY_ask_current_layout(), layout_before);
        EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), NULL_TAG);
        EXPECT_EQ(UI_UTIL_mapping_ask_work_view(), work_view);
        EXPECT_EQ(d.left_view, NULL_TAG);
        EXPECT_EQ(d.mapping_layout, NULL_TAG);
    }
    // The created views and layout of the split case go with the next update;
    // the views of the failed case are given back at once.
    EXPECT_EQ(hx::journal().count("UPDATE_log_entity_to_delete"), 5);
}

TEST_F(MappingDisplayTest, RestoringAnUnusedRecordOnlyResetsTheViews) {
    FixturePart part("left");
    UI_UTIL_mapping_display_part(false, part.tag(), "UDF", "Title");
    ASSERT_NE(UI_UTIL_mapping_ask_mgw_view(), NULL_TAG);
    const tag_t split_layout = DISPLAY_ask_current_layout();
    // A zeroed record has no layout of its own, so restoring it clears the shared views but must
    // leave the split layout standing. The restore call without a record still knows that layout
    // and brings the default one back.
    UI_UTIL_mapping_display_data_t unused{};
    UI_UTIL_mapping__restore_work_part(&unused);
    EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), NULL_TAG);
    EXPECT_EQ(DISPLAY_ask_current_layout(), split_layout);
    UI_UTIL_mapping_restore_work_part();
    EXPECT_EQ(DISPLAY_ask_current_layout(), DSS_LYT_default_layout);
}

// A host error while the split views are emptied still brings the user's
// layout back and ends the mapping's UI state; the error is passed on.
TEST_F(MappingDisplayTest, RestoringAfterAHostErrorStillPutsTheLayoutBack) {
    FixturePart part("left");
    const tag_t layout_before = DISPLAY_ask_current_layout();
    UI_UTIL_mapping_display_data_t d;
    UI_UTIL_mapping__init_display(&d);
    UI_UTIL_mapping__display_part(false, part.tag(), "UDF", "User Defined Feature Definition", &d);
    ASSERT_NE(DISPLAY_ask_current_layout(), layout_before);
    // Armed only after the display, so that an earlier call of the same function cannot use up the
    // error.
    hx::program_next("ES_VDE_remove_all_showvw").throws(81);
    EXPECT_THROW(UI_UTIL_mapping__restore_work_part(&d), Norvik::Error::Exception);
    EXPECT_EQ(DISPLAY_ask_current_layout(), layout_before);
    EXPECT_EQ(d.mapping_layout, NULL_TAG);
}

// The assembly up-calls of a test host: the preview lives in one view.
struct PreviewRecord {
    tag_t view;
};
// Global because the up-calls are plain functions: the callback writes the view here and the test
// reads it. The record outlives the preview, so removing the preview has nothing to free.
PreviewRecord g_preview{};
// Adds a fresh view, hands out 4242 as the component tag and passes the record's address under the
// type PVT_view_info_s. The new view travels to the caller behind that pointer, and 4242 must turn
// up again when the component is removed.
void preview_component(bool, unsigned, unsigned, unsigned, double[4][4], unsigned* component, bool,
                       PVT_view_info_s** view_info, const char*, const char*, char*) {
    g_preview.view = hx::view::add_view({});
    *component = 4242;
    *view_info = reinterpret_cast<PVT_view_info_s*>(&g_preview);
}
void include_ref_matrix(unsigned, unsigned, char*, unsigned* reference, double[4][4]) { *reference = 77; }
void remove_preview(PVT_view_info_s*) {}

TEST_F(MappingDisplayTest, AnotherPartIsPreviewedAndRemoved) {
    // The up-calls are matched by position and must be registered before the other part is
    // displayed, since its preview is built through them.
    const BREVEL_REG_data_s upcalls{&preview_component, &include_ref_matrix, &remove_preview};
    BREVEL_REG_register(&upcalls);
    FixturePart other("definition");
    FixturePart work("work");
    // Mode 3 is set on the work view first, so that finding it on the preview's view shows that
    // the mode was carried over.
    VIEW_set_display_mode(DSS_VIEW_ask_work_view(), 3);
    UI_UTIL_mapping_display_part(true, other.tag(), "UDF", "User Defined Feature Definition");
    EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), g_preview.view);
    EXPECT_EQ(UI_UTIL_mapping_ask_work_view(), DSS_VIEW_ask_work_view());
    int mode = 0;
    VIEW_ask_display_mode(g_preview.view, &mode);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(DISPLAY_ask_current_layout(), DSS_LYT_default_layout);
    UI_UTIL_mapping_restore_work_part();
    EXPECT_TRUE(hx::journal().contains("ASSY_remove_component", "4242"));
    EXPECT_EQ(hx::journal().count("PVT_delete_preview"), 1);
    EXPECT_EQ(UI_UTIL_mapping_ask_mgw_view(), NULL_TAG);
}

// A section's curves go to the right view of a split display of the work
// part, and nowhere when the display is another or has no layout.
TEST_F(MappingDisplayTest, ASectionsCurvesAreShownInTheRightViewOfASplitWorkPart) {
    struct Case {
        const char* what;
        bool split, layout_fails, other_part, pass_a_curve;
        bool shown;
    };
    // The curves appear when three things hold: the display has a split layout, it shows the work
    // part, and the tag is a section. Each later row breaks one of these and expects both views
    // unchanged.
    const Case cases[] = {
        {"split display of the work part", true, false, false, false, true},
        {"without split display", false, false, false, false, false},
        {"a layout the host cannot make", true, true, false, false, false},
        {"another part displayed", true, false, true, false, false},
        {"a curve, not a section", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePart part("work");
        const tag_t lines[2] = {hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE),
                                hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE)};
        const double tolerances[3] = {0.01, 0.01, 0.5};
        const tag_t section = OM_ask_object_tag(hx::collectors::new_section(part.tag(), tolerances, {lines[0], lines[1]}));
        if (c.layout_fails) hx::program_next("LAYOUT_create_layout").returns(0);
        UI_UTIL_mapping_display_data_t d;
        UI_UTIL_mapping__init_display(&d);
        d.split_display = c.split;
        UI_UTIL_mapping__display_part(false, part.tag(), "UDF", "User Defined Feature Definition", &d);
        // The fresh curve serves only as a tag that differs from the work part's; no second part
        // has to be built.
        if (c.other_part) d.displayed_part = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        // Taken after the display, so that whatever the split itself put into the views is not
        // counted as the section's doing.
        const std::vector<tag_t> left_before = hx::view::shown_in_view(d.left_view);
        const std::vector<tag_t> right_before = hx::view::shown_in_view(d.right_view);
        UI_UTIL_mapping__show_section_in_view(c.pass_a_curve ? lines[0] : section, &d);
        std::vector<tag_t> right = hx::view::shown_in_view(d.right_view);
        if (c.shown) {
            EXPECT_EQ(right.size(), right_before.size() + 2);
            EXPECT_NE(std::find(right.begin(), right.end(), lines[0]), right.end());
            EXPECT_NE(std::find(right.begin(), right.end(), lines[1]), right.end());
            EXPECT_EQ(hx::view::shown_in_view(d.left_view), left_before) << "the left view shows the definition";
        } else {
            EXPECT_EQ(right, right_before);
            EXPECT_EQ(hx::view::shown_in_view(d.left_view), left_before);
        }
        UI_UTIL_mapping__restore_work_part(&d);
    }
}

struct Arrow {
    bool blank = true;
    std::vector<double> tip;
};
// Reads the arrow's head as the host has it. A non-zero return means there are no attributes to
// read, and the default arrow goes back, which counts as hidden; otherwise the second geometry
// point is taken as the tip.
Arrow head_of(const UI_UTIL_MAPPING__dir_t& dir) {
    DISP_OBJ_object_attr_s attr{};
    Arrow a;
    if (DISP_OBJ_ask_object_attr(dir.head_object, &attr) != 0) return a;
    a.blank = attr.blank;
    a.tip.assign(attr.geometry.points[1], attr.geometry.points[1] + 3);
    return a;
}

TEST_F(MappingDisplayTest, DirectionArrow) {
    struct Case {
        const char* what;
        double direction[3];
        bool flip;
        bool shown;
        std::vector<double> tip;
    };
    // With origin (1, 2, 3) and direction (0, 0, 2) the tip lies at (1, 2, 5); flipped, it lies 2
    // the other way, at (1, 2, 1). Lengths of 0 and 1e-11 give no usable direction, so the head
    // must be hidden.
    const Case cases[] = {
        {"along its direction", {0, 0, 2}, false, true, {1, 2, 5}},
        {"reversed", {0, 0, 2}, true, true, {1, 2, 1}},
        {"a direction without length is not shown", {0, 0, 0}, false, false, {}},
        {"nor a length below the host's tolerance", {1e-11, 0, 0}, false, false, {}},
    };
    FixturePart part("work");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UI_UTIL_MAPPING__dir_t dir;
        UI_UTIL_mapping_init_dir_data(&dir);
        UI_UTIL_mapping_create_disp_objects(part.tag(), NULL_TAG, &dir);
        ASSERT_NE(dir.head_object, NULL_TAG);
        EXPECT_TRUE(head_of(dir).blank) << "created hidden";
        // An arrow shown before for another object is not left standing.
        UI_UTIL_mapping_show_direction(&dir, true);
        const double origin[3] = {1, 2, 3};
        // The display objects exist already. The show call reads origin, direction and flip from
        // the record, so moving the arrow needs no new objects.
        std::copy(origin, origin + 3, dir.origin);
        std::copy(c.direction, c.direction + 3, dir.direction);
        dir.flip = c.flip;
        UI_UTIL_mapping_show_direction(&dir, true);
        Arrow a = head_of(dir);
        EXPECT_EQ(!a.blank, c.shown);
        if (c.shown) {
            EXPECT_EQ(a.tip, c.tip);
        }
        UI_UTIL_mapping_show_direction(&dir, false);
        EXPECT_TRUE(head_of(dir).blank);
        // Kept because the delete resets the tags in the record, after which the parent could no
        // longer be asked about.
        const tag_t parent = dir.parent_object;
        UI_UTIL_mapping_delete_disp_objects(&dir);
        EXPECT_FALSE(DISP_OBJ_is_display_object(parent));
        EXPECT_EQ(dir.head_object, NULL_TAG);
    }
}

// The arrow's display objects are made with the host's attribute words: the
// parent 0xa200 (kept to the view given), shaft 0x42620 and head 0x42630,
// both children of the parent in the handle colour.
TEST_F(MappingDisplayTest, ArrowObjectsCarryTheHostAttributeWords) {
    FixturePart part("work");
    // A colour of the test's own choosing, so that 42 on shaft and head shows that they took the
    // answer of this query.
    hx::program("DISP_OBJ_ask_handle_color").returns(42);
    const tag_t one_view = 777;
    for (tag_t given : {NULL_TAG, one_view}) {
        SCOPED_TRACE(given == NULL_TAG ? "every view" : "one view");
        UI_UTIL_MAPPING__dir_t dir;
        UI_UTIL_mapping_init_dir_data(&dir);
        // The journal runs on through both rounds, so the second finds the first round's three
        // objects ahead of its own; the entries past this count are the ones compared.
        const std::size_t before = hx::journal().named("DISP_OBJ_create_object").size();
        UI_UTIL_mapping_create_disp_objects(part.tag(), given, &dir);
        auto all = hx::journal().named("DISP_OBJ_create_object");
        ASSERT_EQ(all.size(), before + 3);
        const std::vector<hx::JournalEntry> made(all.begin() + std::ptrdiff_t(before), all.end());
        const std::vector<std::string> owner_kind_words[3] = {{"28", "1", "0", "{mask 0xa200}"},
                                                               {"28", "10", "0", "{mask 0x42620}"},
                                                               {"28", "2", "7", "{mask 0x42630}"}};
        for (int i = 0; i < 3; ++i) {
            const auto& f = made[std::size_t(i)].fields;
            ASSERT_EQ(f.size(), 5u);
            EXPECT_EQ((std::vector<std::string>{f[0], f[2], f[3], f[4]}), owner_kind_words[i]) << "object " << i;
        }
        DISP_OBJ_object_attr_s parent{}, shaft{}, head{};
        DISP_OBJ_ask_object_attr(dir.parent_object, &parent);
        DISP_OBJ_ask_object_attr(dir.shaft_object, &shaft);
        DISP_OBJ_ask_object_attr(dir.head_object, &head);
        EXPECT_EQ(parent.view, given);
        EXPECT_EQ(parent.parent, NULL_TAG);
        for (const auto* child : {&shaft, &head}) {
            EXPECT_EQ(child->parent, dir.parent_object);
            EXPECT_EQ(child->color, 42);
            EXPECT_TRUE(child->blank);
        }
        EXPECT_EQ(head.size, 3.0);  // the head's style
        UI_UTIL_mapping_delete_disp_objects(&dir);
    }
}

TEST_F(MappingDisplayTest, ReferenceDirectionCone) {
    FixturePart part("work");
    const tag_t body = part.sheet(2);
    const tag_t face = hx::entity::find(body)->faces[1];
    UI_UTIL_mapping_display_direction(face, 1, true);
    auto cones = hx::temp::cones();
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_EQ(std::vector<double>(cones[0].point, cones[0].point + 3), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(std::vector<double>(cones[0].direction, cones[0].direction + 3), (std::vector<double>{0, 0, 1}));
    // In the view sequence given, with the host's cone settings.
    auto drawn = hx::journal().named("DSS_TEMP_display_coneheads");
    ASSERT_EQ(drawn.size(), 1u);
    // The first of the nine fields compared is the view sequence passed in the call above; fields
    // after the ninth are not checked.
    EXPECT_EQ(std::vector<std::string>(drawn[0].fields.begin(), drawn[0].fields.begin() + 9),
              (std::vector<std::string>{"1", "0", "1", "2", "0.6", "1", "0.075", "4", "1"}));
    // Showing another object's direction replaces the cone; an object without
    // a direction shows none.
    UI_UTIL_mapping_display_direction(body, 1, true);
    // The face's cone must go even though nothing takes its place, and no temporary label may stay
    // open behind it.
    EXPECT_TRUE(hx::temp::cones().empty());
    EXPECT_TRUE(hx::temp::open_labels().empty());
    // Shown again so that the call with NULL_TAG and false has a cone to take down.
    UI_UTIL_mapping_display_direction(face, 1, true);
    UI_UTIL_mapping_display_direction(NULL_TAG, 0, false);
    EXPECT_TRUE(hx::temp::cones().empty());
}

}  // namespace
