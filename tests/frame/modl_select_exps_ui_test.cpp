// Picking expressions in the RPO-dimension, feature-parameter and
// sketch-dimension dialogs: the rows shown, rows and graphics selection
// kept in step, OK only with a choice, and nothing left lit or shown.
#include "frame/modl_select_exps_ui.h"

#include <optional>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/rpo.h"
#include "hxsketch/sket.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int dimension_type = 26;
// Index of the expression list among the dialog's items. The RPO and sketch dialogs keep the
// graphics selection in item 2; the parameters dialog has only two items and so has no such
// selection.
constexpr int list_item = 0;

// What a dialog routine hands back; frees the caller's array.
struct Outcome {
    // The routines are expected to return 0 or 1, so -99 can't be mistaken for an answer.
    int status = -99;
    int response = 0;
    std::vector<tag_t> tags;
    // Kept apart from tags because an empty vector can't tell a null array from an allocated one
    // of length 0.
    bool tags_null = true;
};

using SelectFn = int (*)(char*, unsigned, int*, unsigned**, int*);

// Calls one of the three routines, which share a signature, and copies its array before freeing
// it. The dialog runs inside this call, so a test must queue its user actions and inspections
// first.
Outcome run(SelectFn select, tag_t object) {
    Outcome out;
    int count = -1;
    // Starting from null would hide a routine that never writes its output, since tags_null would
    // then come out true by itself.
    unsigned* tags = reinterpret_cast<unsigned*>(&out);  // must be overwritten
    char cue[] = "Select expressions";
    out.status = select(cue, object, &count, &tags, &out.response);
    out.tags_null = tags == nullptr;
    if (tags) out.tags.assign(tags, tags + count);
    SM_free(tags);
    return out;
}

// This and the two helpers below read the dialog that is open at that moment, so they belong
// inside inspect callbacks, which are played while the routine runs.
std::vector<std::string> rows() { return hx::dialog::current().at(list_item).entries; }
std::vector<int> chosen_rows() { return hx::dialog::current().at(list_item).selected; }
bool ok_sensitive() { return hx::dialog::current().ok_sensitive; }

// Supplies a block feature and three expressions. Because d2 is defined from d1, its row must read
// "d2 = d1*2": the lists show the formula and not the value 20.
class SelectExpsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("positioned");
        feature = part->feature(Norvik::BLOCK_PARMSClassId, "Block");
        d1 = part->expression("d1", "10");
        d2 = part->expression("d2", "d1*2");
        d3 = part->expression("d3", "5");
    }
    tag_t dimension() { return hx::entity::create_object(part->tag(), dimension_type, 0); }
    // Optional so that the part is built in SetUp, after HostTest::SetUp has run, and not together
    // with the fixture object.
    std::optional<FixturePart> part;
    tag_t feature = NULL_TAG, d1 = NULL_TAG, d2 = NULL_TAG, d3 = NULL_TAG;
};

// Gives the feature three constraints, of which two take rows. The last field of a constraint says
// whether it has transform data, which decides if its dimension can be picked on screen.
class RpoDimsTest : public SelectExpsTest {
protected:
    void SetUp() override {
        SelectExpsTest::SetUp();
        dim1 = dimension();
        dim2 = dimension();
        link_dim = dimension();
        hx::rpo::add_constraint(feature, {0, d1, dim1, true});
        // Placed between the other two on purpose: dim2 belongs to the third constraint but to row
        // 1, so code that used the constraint's index as the row number would fail.
        hx::rpo::add_constraint(feature, {Norvik::LINK_FACE_PARMSClassId, d3, link_dim, true});
        hx::rpo::add_constraint(feature, {0, d2, dim2, true});
    }
    tag_t dim1 = NULL_TAG, dim2 = NULL_TAG, link_dim = NULL_TAG;
};

// An empty RPO list still opens the dialog and returns 0, with OK held insensitive. The parameter
// and sketch routines instead return 1 without a dialog when they have nothing to list.
TEST_F(SelectExpsTest, FeatureWithoutRpoDimensionsShowsAnEmptyList) {
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().title, "RPO Dimensions");
        EXPECT_TRUE(rows().empty());
        EXPECT_FALSE(ok_sensitive());
    });
    hx::user().press("Cancel");
    Outcome out = run(MODL_ui_select_rpo_dims, feature);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.response, MT_CANCEL_RESPONSE);
    EXPECT_TRUE(out.tags_null);
    EXPECT_FALSE(hx::rpo::shown(feature));
}

TEST_F(RpoDimsTest, PickOnScreenSelectsTheRowAndOkFollows) {
    hx::user().inspect([] {
        // The link-face constraint takes no row.
        EXPECT_EQ(rows(), (std::vector<std::string>{"d1 = 10", "d2 = d1*2"}));
        EXPECT_FALSE(ok_sensitive());
    });
    // Picking in the graphics must choose the matching row, and deselecting must clear it again.
    // The final pick of dim1 shows that the result is d1, the expression behind the dimension, and
    // not the dimension's own tag.
    hx::user().select({dim2});
    hx::user().inspect([this] {
        EXPECT_EQ(chosen_rows(), std::vector<int>{1});
        EXPECT_TRUE(ok_sensitive());
        EXPECT_TRUE(hx::rpo::shown(feature));
    });
    hx::user().deselect({dim2});
    hx::user().inspect([this] {
        EXPECT_TRUE(chosen_rows().empty());
        EXPECT_FALSE(ok_sensitive());
        EXPECT_FALSE(DSS_HILT_is_highlighted(dim2));
    });
    hx::user().select({dim1});
    hx::user().press("OK");
    Outcome out = run(MODL_ui_select_rpo_dims, feature);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.response, MT_OK_RESPONSE);
    EXPECT_EQ(out.tags, std::vector<tag_t>{d1});
    EXPECT_FALSE(hx::rpo::shown(feature));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(RpoDimsTest, ChosenRowsLightAndSelectTheirDimensions) {
    // The opposite direction to the test above: rows are chosen, and the dialog must put their
    // dimensions into the graphics selection and light them.
    hx::user().choose(list_item, {"d1 = 10", "d2 = d1*2"});
    hx::user().inspect([this] {
        EXPECT_EQ(hx::dialog::current().at(2).objects, (std::vector<tag_t>{dim1, dim2}));
        EXPECT_TRUE(DSS_HILT_is_highlighted(dim1));
        EXPECT_TRUE(DSS_HILT_is_highlighted(dim2));
        EXPECT_TRUE(ok_sensitive());
    });
    // Choosing replaces the whole choice, so the d1 row is dropped here and dim1 must leave the
    // selection and go dark while dim2 stays lit.
    hx::user().choose(list_item, {"d2 = d1*2"});
    hx::user().inspect([this] {
        EXPECT_EQ(hx::dialog::current().at(2).objects, std::vector<tag_t>{dim2});
        EXPECT_FALSE(DSS_HILT_is_highlighted(dim1));
        EXPECT_TRUE(DSS_HILT_is_highlighted(dim2));
    });
    hx::user().press("OK");
    Outcome out = run(MODL_ui_select_rpo_dims, feature);
    EXPECT_EQ(out.tags, std::vector<tag_t>{d2});
    // The unhighlighting must happen between the begin and end of a series of changes.
    EXPECT_TRUE(journal().has_subsequence({"DSS_ATTR_begin_series_of_changes", "DSS_HILT_unhighlight_object",
                                           "DSS_ATTR_end_series_of_changes"}));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(RpoDimsTest, CancelReturnsNoTagsAndLeavesNothingLit) {
    // A row is chosen first so that Cancel has a lit dimension and a shown feature to clean up;
    // cancelling at once would prove little.
    hx::user().choose(list_item, {"d1 = 10"});
    hx::user().press("Cancel");
    Outcome out = run(MODL_ui_select_rpo_dims, feature);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.response, MT_CANCEL_RESPONSE);
    EXPECT_TRUE(out.tags_null);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    EXPECT_FALSE(hx::rpo::shown(feature));
}

TEST_F(RpoDimsTest, OnlyDimensionsWithTransformDataCanBePicked) {
    tag_t fixed = dimension();
    hx::rpo::add_constraint(feature, {0, d3, fixed, false});
    tag_t stranger = dimension();
    // Each of the three ends without a row for its own reason: fixed has no transform data,
    // stranger is in no constraint of this feature, and link_dim passes the filter but its
    // constraint is left out of the list. That makes two refusals out of three picks.
    hx::user().select({fixed, stranger, link_dim});
    hx::user().inspect([] {
        EXPECT_TRUE(chosen_rows().empty());
        EXPECT_FALSE(ok_sensitive());
    });
    hx::user().press("Cancel");
    run(MODL_ui_select_rpo_dims, feature);
    EXPECT_EQ(journal().count("select.refused"), 2u) << "the link-face dimension has transform data but no row";
}

TEST_F(RpoDimsTest, InstanceOfASetListsItsMastersDimensions) {
    tag_t instance = part->feature(Norvik::BLOCK_PARMSClassId, "Instance");
    hx::feature::set_flags(instance, {false, "ISET_MEMBER", true});
    // The instance's own constraint is counted, but its master's are listed.
    hx::rpo::add_constraint(instance, {0, d3, dimension(), true});
    hx::feature::set_flags(feature, {false, "INSTANCE", true});
    hx::program("get_initial_master").returns(feature);
    // A row "d3 = 5" here would mean that the instance's own constraint was listed instead of its
    // master's.
    hx::user().inspect([] { EXPECT_EQ(rows(), (std::vector<std::string>{"d1 = 10", "d2 = d1*2"})); });
    hx::user().press("Cancel");
    EXPECT_EQ(run(MODL_ui_select_rpo_dims, instance).status, 0);
}

TEST_F(SelectExpsTest, ParametersWithoutValidExpressionReturnOneWithoutDialog) {
    tag_t gone = part->expression("gone", "1");
    EXP_delete_exp(gone);
    // The first case has no expressions at all, the second only one that was deleted. Both must
    // count as nothing to show.
    const std::vector<std::vector<hx::rpo::LabelledExp>> cases = {{}, {{gone, "Length"}}};
    for (const auto& expressions : cases) {
        hx::rpo::set_expressions(feature, expressions);
        Outcome out = run(MODL_ui_select_parameters, feature);
        EXPECT_EQ(out.status, 1);
        EXPECT_TRUE(out.tags_null);
        EXPECT_EQ(out.tags.size(), 0u);
    }
    EXPECT_EQ(journal().count("dialog.open"), 0u);
}

TEST_F(SelectExpsTest, ParametersShowLabelsAndReturnChosenInListOrder) {
    tag_t gone = part->expression("gone", "1");
    EXP_delete_exp(gone);
    // The deleted expression sits in the middle, so the rows must close up over it and still map
    // to the right tags: row 0 is d2 and row 1 is d1.
    hx::rpo::set_expressions(feature, {{d2, "Width"}, {gone, "Lost"}, {d1, "Length"}});
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().title, "Feature Parameters");
        EXPECT_EQ(hx::dialog::current().items.size(), 2u);
        EXPECT_EQ(rows(), (std::vector<std::string>{"Width: d2 = d1*2", "Length: d1 = 10"}));
        EXPECT_FALSE(ok_sensitive());
    });
    // Chosen in the reverse of the list order, while the result expected below is d2 then d1; the
    // order of the rows decides, not the order of choosing.
    hx::user().choose(list_item, {"Length: d1 = 10", "Width: d2 = d1*2"});
    hx::user().inspect([] { EXPECT_TRUE(ok_sensitive()); });
    hx::user().press("OK");
    Outcome out = run(MODL_ui_select_parameters, feature);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.response, MT_OK_RESPONSE);
    EXPECT_EQ(out.tags, (std::vector<tag_t>{d2, d1}));
    EXPECT_EQ(journal().count("DSS_HILT_highlight_object"), 0u) << "parameters have no dimensions to light";
}

TEST_F(SelectExpsTest, InstanceParametersComeFromItsInitialMaster) {
    tag_t instance = part->feature(Norvik::BLOCK_PARMSClassId, "Instance");
    hx::feature::set_flags(instance, {false, "INSTANCE", true});
    // Only the master gets expressions, so the "Depth" row can't have come from the instance.
    hx::rpo::set_expressions(feature, {{d3, "Depth"}});
    hx::program("get_initial_master").returns(feature);
    hx::user().inspect([] { EXPECT_EQ(rows(), std::vector<std::string>{"Depth: d3 = 5"}); });
    hx::user().press("Cancel");
    Outcome out = run(MODL_ui_select_parameters, instance);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(out.tags_null);
}

// Two sketches: the one under test has two dimensions with expressions and, between them, bare
// without one; foreign belongs to the other sketch. The rows must skip bare, which makes dim2 row
// 1.
class SketchDimsTest : public SelectExpsTest {
protected:
    void SetUp() override {
        SelectExpsTest::SetUp();
        sketch = hx::entity::create_object(part->tag(), 100, 0);
        other_sketch = hx::entity::create_object(part->tag(), 100, 0);
        dim1 = dimension();
        dim2 = dimension();
        bare = dimension();
        foreign = dimension();
        hx::sketch::add_dimension(sketch, dim1, d1);
        hx::sketch::add_dimension(sketch, bare, NULL_TAG);
        hx::sketch::add_dimension(sketch, dim2, d2);
        hx::sketch::add_dimension(other_sketch, foreign, d3);
    }

public:
    // Public because the filter test forms pointers such as &SketchDimsTest::dim1 inside a class
    // derived from this one, and C++ doesn't allow that for a protected member named through the
    // base.
    tag_t sketch = NULL_TAG, other_sketch = NULL_TAG, dim1 = NULL_TAG, dim2 = NULL_TAG, bare = NULL_TAG,
          foreign = NULL_TAG;
};

TEST_F(SketchDimsTest, SketchWithoutDrivenDimensionsReturnsOneWithoutDialog) {
    tag_t empty = hx::entity::create_object(part->tag(), 100, 0);
    hx::sketch::add_dimension(empty, dimension(), NULL_TAG);
    // Covers both ways to have nothing to list: a sketch whose only dimension has no expression,
    // and a sketch without dimensions. The routine must return before it touches the dimension
    // display, as the count of 0 below shows.
    for (tag_t s : {empty, hx::entity::create_object(part->tag(), 100, 0)}) {
        Outcome out = run(SKET_ui_select_sketch_dims, s);
        EXPECT_EQ(out.status, 1);
        EXPECT_TRUE(out.tags_null);
    }
    EXPECT_EQ(journal().count("dialog.open"), 0u);
    EXPECT_EQ(journal().count("SKET_activate_dims_of_sketch"), 0u);
}

TEST_F(SketchDimsTest, InactiveSketchShowsItsDimensionsWhileTheDialogRuns) {
    hx::program("SKET_ask_sketch_type").returns(1);
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().title, "Sketch Dimensions");
        EXPECT_EQ(rows(), (std::vector<std::string>{"d1 = 10", "d2 = d1*2"}));
    });
    hx::user().choose(list_item, {"d2 = d1*2"});
    hx::user().inspect([this] {
        EXPECT_TRUE(DSS_HILT_is_highlighted(dim2));
        EXPECT_EQ(hx::dialog::current().at(2).objects, std::vector<tag_t>{dim2});
    });
    // A pick on screen adds to what is already chosen, unlike choosing rows: row 1 stays and row 0
    // joins it, giving {0, 1}.
    hx::user().select({dim1});
    hx::user().inspect([] { EXPECT_EQ(chosen_rows(), (std::vector<int>{0, 1})); });
    hx::user().press("OK");
    Outcome out = run(SKET_ui_select_sketch_dims, sketch);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.tags, (std::vector<tag_t>{d1, d2}));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    const std::string s = std::to_string(sketch);
    // The sequence proves that one activation call comes before the dialog and one after it, but
    // it compares names only. The two checks that follow tell them apart by their arguments, 1 for
    // showing and 0 for putting back.
    EXPECT_TRUE(journal().has_subsequence({"SKET_activate_dims_of_sketch", "dialog.open", "dialog.close",
                                           "SKET_activate_dims_of_sketch"}));
    EXPECT_TRUE(journal().contains("SKET_activate_dims_of_sketch", s + ", 1, 0"));
    EXPECT_TRUE(journal().contains("SKET_activate_dims_of_sketch", s + ", 0, 0"));
}

TEST_F(SketchDimsTest, ActiveSketchKeepsItsDimensionsAsTheyAre) {
    // With this sketch already active, its dimensions must be neither shown before the dialog nor
    // switched off after it, so no activation call is expected at all.
    hx::program("SKET_ask_active_sketch").returns(sketch);
    hx::user().press("Cancel");
    Outcome out = run(SKET_ui_select_sketch_dims, sketch);
    EXPECT_EQ(out.response, MT_CANCEL_RESPONSE);
    EXPECT_TRUE(out.tags_null);
    EXPECT_EQ(journal().count("SKET_activate_dims_of_sketch"), 0u);
}

TEST_F(SketchDimsTest, FilterTakesOnlyThisSketchsUsableDimensions) {
    struct Case {
        const char* name;
        int sketch_type;
        int older_sketch_answer;  // es2654
        tag_t SketchDimsTest::*object;
        bool accepted;
    };
    // With sketch type 1 the es2654 answer has no effect: dim1 is accepted although it is 0, and
    // bare and foreign are refused although it is 1. With type 0 that answer alone decides, so
    // dim1 is refused on 0 and even bare is accepted on 1.
    const Case cases[] = {
        {"driven dimension", 1, 0, &SketchDimsTest::dim1, true},
        {"dimension without expression", 1, 1, &SketchDimsTest::bare, false},
        {"another sketch's dimension", 1, 1, &SketchDimsTest::foreign, false},
        {"older sketch, host refuses", 0, 0, &SketchDimsTest::dim1, false},
        {"older sketch, host accepts", 0, 1, &SketchDimsTest::bare, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        hx::program("SKET_ask_sketch_type").returns(k.sketch_type);
        hx::program("es2654").returns(k.older_sketch_answer);
        tag_t object = this->*k.object;
        hx::user().select({object});
        // Capturing the loop variable by reference is sound because the callback is played inside
        // run, before this iteration ends.
        hx::user().inspect([&] {
            EXPECT_EQ(hx::dialog::current().at(2).objects.size(), k.accepted ? 1u : 0u);
        });
        hx::user().press("Cancel");
        run(SKET_ui_select_sketch_dims, sketch);
    }
}

}  // namespace
