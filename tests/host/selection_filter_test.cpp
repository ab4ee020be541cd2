// What a selection record lets a pick take: the entity types and subtype
// entries it enables and the post-filter in force, asked before its filter
// procedure; a refused pick fails the script unless the script expects it.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/sel_scope.h"
#include "hxdialog/sel_select.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::HasSubstr;

// The members are made in the order they are declared, and each uses those above it: the part
// first, then the body, then the face and edge taken from it. Moving one up would read a member
// that isn't set yet.
class SelectionFilterTest : public HostTest {
protected:
    FixturePart part{"filters"};
    tag_t body = part.sheet(2);
    tag_t face = hx::entity::find(body)->faces[0];
    tag_t edge = hx::entity::find(body)->edges[0];
    tag_t spline = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    tag_t facets = part.facet(hx::facet::tetra());
    // Only zeroed here; each test calls SEL_set_defaults on it before use.
    QJUI_selection_s record{};
};

// Returning false refuses the object. Only an edge of the body behind the pointer gets false;
// other objects, and tags that name no entity, pass. The pointer is read on each call, so the tag
// it points to has to live as long as the filter is set.
logical refuses_edges_of(tag_t object, void* body) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return !(e && e->subtype == ENTITY_SUBTYPE_EDGE && e->body == *static_cast<tag_t*>(body));
}

// Accepts whatever reaches it, so a refusal in a test that installs it comes from the enabled
// types or entries.
int takes_all(tag_t, QJUI_selection_s*, void*) { return 1; }

TEST_F(SelectionFilterTest, EnabledTypesAndThePostFilterDecideBeforeThePickCounts) {
    struct Case {
        const char* what;
        std::vector<int> types;
        // Entries and types are numbered separately, and the same number can mean different
        // things: 71 as a type enables faces, 71 as an entry enables bodies, and faces have the
        // entry 72.
        std::vector<int> entries;
        tag_t object;
        bool taken;
    };
    const Case cases[] = {
        {"nothing enabled takes anything", {}, {}, edge, true},
        {"a spline type takes a spline", {ENTITY_TYPE_SPLINE}, {}, spline, true},
        {"a spline type refuses a face", {ENTITY_TYPE_SPLINE}, {}, face, false},
        {"the solid type takes an edge", {ENTITY_TYPE_SOLID}, {}, edge, true},
        {"the face type takes a face", {71}, {}, face, true},
        {"the face type refuses a body", {71}, {}, body, false},
        {"the feature type takes a feature", {SEL_type_feature}, {}, feature, true},
        {"the feature type refuses a spline", {SEL_type_feature}, {}, spline, false},
        {"a face entry takes a face", {}, {72}, face, true},
        {"an edge entry refuses a face", {}, {73}, face, false},
        {"a body entry takes a body", {}, {71}, body, true},
        {"a facet entry takes a facet body", {}, {139}, facets, true},
        {"a facet entry refuses a body", {}, {139}, body, false},
        {"types and entries add up", {ENTITY_TYPE_SPLINE}, {73}, edge, true},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty filter. Enables add up, so without this the types of
        // earlier cases would still be in force.
        ASSERT_EQ(SEL_set_defaults(&record, 0, 0, takes_all, nullptr, nullptr), 0);
        // A case that enables nothing passes a count of 0, which is accepted whatever the pointer
        // is; a null pointer is refused only together with a count above 0.
        EXPECT_EQ(SEL_enable_rm_types(&record, static_cast<int>(c.types.size()), c.types.data()), 0) << c.what;
        EXPECT_EQ(SEL_enable_rm_subtypes(&record, static_cast<int>(c.entries.size()), c.entries.data()), 0) << c.what;
        EXPECT_EQ(hx::selection::offered(&record, c.object), c.taken) << c.what;
    }
    // The whole-type switches enable their kinds the same way.
    struct Switch {
        const char* what;
        std::function<int(QJUI_selection_s*)> enable;
        tag_t object;
        bool taken;
    };
    const Switch switches[] = {
        {"all wires take a spline", [](auto* r) { return SEL_enable_all_wires(r, false); }, spline, true},
        {"all wires refuse a face", [](auto* r) { return SEL_enable_all_wires(r, false); }, face, false},
        {"all edges take an edge", [](auto* r) { return SEL_enable_all_edges(r, false); }, edge, true},
        {"all faces take a face", [](auto* r) { return SEL_enable_all_faces(r, false); }, face, true},
        {"all faces refuse an edge", [](auto* r) { return SEL_enable_all_faces(r, false); }, edge, false},
        {"standard types take an edge", [](auto* r) { return SEL_enable_all_std_types(r); }, edge, true},
        {"standard types refuse a feature", [](auto* r) { return SEL_enable_all_std_types(r); }, feature, false},
        {"dual features take a feature", [](auto* r) { return SEL_enable_all_dual_features(r); }, feature, true},
    };
    for (const Switch& c : switches) {
        // Run without a filter procedure, so the enabled kinds alone decide.
        SEL_set_defaults(&record, 0, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.enable(&record), 0) << c.what;
        EXPECT_EQ(hx::selection::offered(&record, c.object), c.taken) << c.what;
    }
    // Clearing the filter, or disabling every type, takes the restriction away.
    const int splines[] = {ENTITY_TYPE_SPLINE};
    SEL_enable_rm_types(&record, 1, splines);
    // An empty filter takes everything rather than nothing, so after clearing, the face is offered
    // although just splines were enabled before.
    EXPECT_EQ(SEL_clear_filter(&record), 0);
    EXPECT_TRUE(hx::selection::offered(&record, face));
    SEL_enable_rm_types(&record, 1, splines);
    EXPECT_EQ(SEL_disable_all_types(&record.type_filter), 0);
    EXPECT_TRUE(hx::selection::offered(&record, face));
    // The post-filter refuses until it is reset.
    SEL_set_post_filter(refuses_edges_of, &body);
    // No types are enabled at this point, so it is the post-filter alone that turns the edge down.
    EXPECT_FALSE(hx::selection::offered(&record, edge));
    EXPECT_TRUE(hx::selection::offered(&record, face));
    // The post-filter is set without naming a record, so it isn't tied to this one and has to be
    // taken away again. It also points at the fixture's body, which goes with the test.
    SEL_set_post_filter(nullptr, nullptr);
    EXPECT_TRUE(hx::selection::offered(&record, edge));
}

TEST_F(SelectionFilterTest, BadEnablesChangeNothing) {
    const int spline_type[] = {ENTITY_TYPE_SPLINE};
    // One more entry than a filter can hold. The array really has that many, so it is the count
    // that gets the call refused, not a read past its end.
    const int too_many[SEL_max_filter_triples + 1] = {};
    SEL_set_defaults(&record, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(SEL_enable_rm_types(nullptr, 1, spline_type), 1);
    EXPECT_EQ(SEL_enable_rm_types(&record, 1, nullptr), 1);
    EXPECT_EQ(SEL_enable_rm_types(&record, -1, spline_type), 1);
    EXPECT_EQ(SEL_enable_rm_subtypes(&record, SEL_max_filter_triples + 1, too_many), 1);
    // With nothing enabled the record takes anything, so an offered face shows that none of the
    // refused calls left a restriction behind.
    EXPECT_TRUE(hx::selection::offered(&record, face));  // still nothing enabled
}

TEST_F(SelectionFilterTest, APickOfADisabledTypeFailsTheScriptUnlessExpected) {
    const int splines[] = {ENTITY_TYPE_SPLINE};
    SEL_set_defaults(&record, 0, 0, nullptr, nullptr, nullptr);
    SEL_enable_rm_types(&record, 1, splines);
    hx::user().select({face});
    // The refusal comes out of the selection call as an exception, since the script picked
    // something a user couldn't have picked. The failure text names the object, and the record
    // holds nothing afterwards.
    EXPECT_THROW(SEL_select_multiple("Select splines", "Splines", 0, nullptr, &record), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("refuses " + std::to_string(face)));
    EXPECT_TRUE(hx::selection::held(&record).empty());

    // Announces the refusal beforehand, so the script goes on to the spline and the OK instead of
    // throwing; the refused face is still written to the journal.
    hx::user().refused_pick(face).select({spline}).answer(3);
    ASSERT_EQ(SEL_select_multiple("Select splines", "Splines", 0, nullptr, &record), 3);
    EXPECT_EQ(hx::selection::held(&record), std::vector<tag_t>{spline});
    EXPECT_TRUE(journal().contains_fields("selection.refused", {std::to_string(face)}));
    // The accepted spline is still held and lit after the call, so the test gives back both.
    SEL_clear_list(&record);
    DSS_HILT_unhighlight_object(spline);
}


// The reason-coded callbacks: what the select callback heard, and the
// candidate filter's replacement of a face by its feature.
struct HeardGestures {
    std::vector<std::pair<int, tag_t>> reasons;  // (reason or 13 for a preselection, object)
    // When the filter is offered this face it puts the other object in its place.
    tag_t replace_face = NULL_TAG;
    tag_t by = NULL_TAG;
    DLG_cb_data_s* dialog = nullptr;
};

// The candidate comes by pointer and may be exchanged; what stands there on return is what gets
// picked and reported. It answers 1 each time, so it refuses nothing itself.
int candidate_filter(tag_t* candidate, int, void* data, QJUI_selection_s*) {
    auto* heard = static_cast<HeardGestures*>(data);
    if (*candidate == heard->replace_face) *candidate = heard->by;
    return 1;
}

int select_cb(DLG_cb_data_s* dialog, void* data, SEL_pick_data_s* pick) {
    auto* heard = static_cast<HeardGestures*>(data);
    heard->dialog = dialog;
    // A preselection carries the same reason as a real selection and differs only in its gesture,
    // so it is noted as 13 to keep the two apart in the list.
    heard->reasons.emplace_back(pick->gesture == SEL_GESTURE_PRESELECTION ? 13 : pick->reason, pick->object);
    return 0;
}

TEST_F(SelectionFilterTest, ReasonCodedCallbacksHearEveryGestureAndTheFilterMayReplaceTheCandidate) {
    HeardGestures heard{{}, face, feature};
    // Unlike in the older form below, the two numbers are not 0 and the filter takes its candidate
    // by pointer; set up this way, the record passes on reason-coded gestures.
    ASSERT_EQ(SEL_set_defaults(&record, 9604, 256, candidate_filter, select_cb, &heard), 0);
    DLG_cb_data_s dialog{};

    EXPECT_TRUE(hx::selection::pick(&record, face, &dialog));
    EXPECT_THAT(hx::selection::held(&record), ::testing::ElementsAre(feature));
    EXPECT_EQ(heard.dialog, &dialog);
    // The face is exchanged for the feature again, which the record already has. The pick returns
    // false and the callback hears nothing, so the list below has a single entry with reason 1.
    EXPECT_FALSE(hx::selection::pick(&record, face)) << "the replacement is held already";

    SEL_pick_data_s chain{SEL_REASON_CHAIN, SEL_REASON_CHAIN, edge, {1, 2, 3}, NULL_TAG, nullptr};
    EXPECT_TRUE(hx::selection::gesture(&record, chain));
    SEL_pick_data_s preselect{SEL_REASON_SELECT, SEL_GESTURE_PRESELECTION, spline, {}, NULL_TAG, nullptr};
    EXPECT_TRUE(hx::selection::gesture(&record, preselect));
    // A snapped point has no object, only coordinates, so the callback must cope with a null tag.
    SEL_pick_data_s snap{SEL_REASON_SNAP_POINT, SEL_REASON_SNAP_POINT, NULL_TAG, {4, 5, 6}, NULL_TAG, nullptr};
    EXPECT_TRUE(hx::selection::gesture(&record, snap));
    SEL_pick_data_s twice{SEL_REASON_DOUBLE_CLICK, SEL_REASON_DOUBLE_CLICK, edge, {}, NULL_TAG, nullptr};
    EXPECT_TRUE(hx::selection::gesture(&record, twice));
    EXPECT_TRUE(hx::selection::release(&record, edge));
    EXPECT_FALSE(hx::selection::release(&record, edge)) << "not held any more";

    // In the order made: the pick, already exchanged for the feature (1), the chain (5), the
    // preselection (13), the snapped point (31), the double click (33) and the release (3). The
    // second release found nothing held and adds no entry.
    EXPECT_THAT(heard.reasons, ::testing::ElementsAre(std::pair{1, feature}, std::pair{5, edge}, std::pair{13, spline},
                                                      std::pair{31, NULL_TAG}, std::pair{33, edge},
                                                      std::pair{3, edge}));
    EXPECT_THAT(hx::selection::held(&record), ::testing::ElementsAre(feature)) << "only selections hold objects";
}

// With both numbers 0 a double click is turned away and gesture returns false, though the filter
// would take the edge; a plain pick of the same edge still works.
TEST_F(SelectionFilterTest, TheOlderFormHearsNoReasonCodedGestures) {
    ASSERT_EQ(SEL_set_defaults(&record, 0, 0, takes_all, nullptr, nullptr), 0);
    SEL_pick_data_s twice{SEL_REASON_DOUBLE_CLICK, SEL_REASON_DOUBLE_CLICK, edge, {}, NULL_TAG, nullptr};
    EXPECT_FALSE(hx::selection::gesture(&record, twice));
    EXPECT_TRUE(hx::selection::pick(&record, edge));
}

}  // namespace
