// The feature popup as the user meets it: which operations the host offers
// for selected features, with which labels and cascades, and which is the
// default action of a double-click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hxdialog/gs.h"
#include "hxdialog/mb.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxcore/object_class.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// Declared by hand with C linkage, so the name carries no parameter types: if the definition ever
// gains a parameter, this line must change with it, because the linker will not notice the
// difference.
extern "C" void UI_FEAT_register_feature_gs_operations();

namespace {

// Registrations hold their classes as plain ints, so the enumerators are cast before comparing.
// The vectors are compared element by element, which means that an additional class on a node
// fails a test just as a missing one does.
std::vector<int> ids(std::initializer_list<Norvik::OM::ClassId> classes) {
    std::vector<int> out;
    for (auto c : classes) out.push_back(static_cast<int>(c));
    return out;
}

hx::feature::Flags flags_with(bool shown, bool history_free = false, std::string type = "") {
    hx::feature::Flags f;
    f.shown = shown;
    f.history_free = history_free;
    f.type = std::move(type);
    return f;
}

// Registers the feature operations before each test, so a test body starts with one registration
// per operation. Tests about what the registry holds beforehand, or about a registration that goes
// wrong, use the plain FeaturePopupRegistry suite and make the call themselves.
class FeaturePopup : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        UI_FEAT_register_feature_gs_operations();
    }
    tag_t feature(const std::string& name, Norvik::OM::ClassId cls = Norvik::BLOCK_PARMSClassId) { return part.feature(cls, name); }
    // Asks for the offers of the whole selection, then describes just the one for `operation`. An
    // operation that is not offered gives an empty vector, so comparing with {} means "not in the
    // popup". A line reads cascade, operation, label, as in "Filter" > 33831 "Remove All of Type";
    // an entry without a label is its number alone, as with 19610. `offer` points into `offers`,
    // which therefore has to stay alive until the description is made.
    std::vector<std::string> entries(const std::vector<tag_t>& selection, int operation) {
        auto offers = hx::popup::offers(selection);
        const hx::popup::Offer* offer = hx::popup::find(offers, operation);
        return offer ? hx::popup::describe({*offer}) : std::vector<std::string>{};
    }
    bool offered(const std::vector<tag_t>& selection, int operation) { return !entries(selection, operation).empty(); }

    // gtest makes a new fixture object for each test, so features added by one test are not in the
    // part of another. As a member it is built before SetUp runs.
    FixturePart part{"plate"};
};

TEST_F(FeaturePopup, FirstRegistrationCreatesEachOperationAndASecondAddsReuses) {
    const int operations[] = {33810, 33827, 33818, 2069, 19686, 33816, 2081, 2049, 33809, 2119};
    for (int op : operations) {
        auto regs = hx::popup::registrations(op);
        // SetUp has already registered once, so one node is expected here. The size is asserted,
        // not just expected, because regs[0] is read next.
        ASSERT_EQ(regs.size(), 1u) << op;
        EXPECT_FALSE(regs[0].reuse) << op;
        EXPECT_EQ(regs[0].classes, ids({Norvik::FEATURE_RECORDClassId})) << op;
    }
    // The second call must not replace anything: the first node stays at index 0 and the new one
    // follows at index 1, marked as a reuse.
    UI_FEAT_register_feature_gs_operations();
    for (int op : operations) {
        auto regs = hx::popup::registrations(op);
        ASSERT_EQ(regs.size(), 2u) << op;
        EXPECT_TRUE(regs[1].reuse) << op;
    }
    EXPECT_TRUE(journal().contains("GS_add_reuse_of_operation", "2119"));
}

TEST(FeaturePopupRegistry, AnOperationAnotherLibraryRegisteredGetsTheFeatureNodeAsAReuse) {
    // Plays the part of another library: a node with room for one class, filled with the face
    // class and registered for 2049 before the feature operations are. The feature registration
    // then finds the operation taken.
    GS_button_registration_s* other = GS_new_registration_node(1);
    other->classes[0] = static_cast<int>(Norvik::Solid::FaceClassId);
    GS_register_operation(2049, other, nullptr);
    UI_FEAT_register_feature_gs_operations();
    auto regs = hx::popup::registrations(2049);
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].classes, ids({Norvik::Solid::FaceClassId}));
    EXPECT_TRUE(regs[1].reuse);
    // Section 7 is what the 2049 row of the node table below expects, so it identifies the second
    // node as the feature one and shows that a reuse node is filled in like a first one.
    EXPECT_EQ(regs[1].node->section, 7);
}

TEST(FeaturePopupRegistry, ANodeTheRegistryCannotMakeSkipsOnlyThatOperation) {
    hx::program_next("GS_new_registration_node");  // the first node: 33810
    UI_FEAT_register_feature_gs_operations();
    // Only one call was programmed, so later nodes are made as usual. 33812 and 2119 show that
    // registration goes on after the gap instead of stopping at it.
    EXPECT_FALSE(GS_is_registered(33810));
    EXPECT_TRUE(GS_is_registered(33812));
    EXPECT_TRUE(GS_is_registered(2119));
}

// One row of expected node contents. Rows are filled by position, so the order of members here is
// the order of the columns. The three bools say only whether the node has such a callback, not
// which function it is. For example, the 2049 row reads group 6, four zeros, section 7, and a
// sensitivity callback but no label builder or default action.
struct NodeCase {
    int operation;
    int group, kind, option_a, option_b, candidate, section;
    bool label, sensitivity, default_action;
};

TEST_F(FeaturePopup, NodeFieldsFollowThePassesAndTheRows) {
    const NodeCase cases[] = {
        {33810, 4, 0, 1, 0, 0, 0, true, true, false},   {33812, 4, 2, 0, 0, 0, 0, true, true, false},
        {33827, 4, 2, 1, 0, 0, 0, true, false, false},  {19619, 4, 0, 1, 0, 0, 0, false, true, false},
        {33818, 1, 2, 1, 0, 0, 0, true, true, false},   {19626, 1, 0, 1, 0, 0, 0, true, false, false},
        {2069, 2, 0, 0, 0, 1, 2, false, true, true},    {42001, 2, 0, 0, 0, 1, 0, false, true, false},
        {19605, 2, 0, 1, 0, 1, 2, false, true, true},   {19686, 2, 0, 1, 0, 1, 3, true, true, true},
        {19610, 2, 0, 0, 0, 0, 4, true, true, false},   {33816, 2, 2, 0, 0, 0, 0, true, true, false},
        {19608, 2, 2, 0, 0, 0, 1, false, true, false},  {2049, 6, 0, 0, 0, 0, 7, false, true, false},
        {33815, 6, 2, 0, 0, 0, 0, true, true, false},   {33809, 6, 2, 0, 0, 0, 0, false, false, false},
        {2119, 8, 0, 0, 1, 1, 0, false, false, false},
    };
    for (const auto& c : cases) {
        auto regs = hx::popup::registrations(c.operation);
        // A failed assertion leaves the whole test, so the rows after it go unchecked; the
        // expectations below let the loop continue and name the operation that differs.
        ASSERT_EQ(regs.size(), 1u) << c.operation;
        const GS_button_registration_s& n = *regs[0].node;
        EXPECT_EQ(n.group, c.group) << c.operation;
        EXPECT_EQ(n.invocation_kind, c.kind) << c.operation;
        EXPECT_EQ(n.option_a, c.option_a) << c.operation;
        EXPECT_EQ(n.option_b, c.option_b) << c.operation;
        EXPECT_EQ(n.default_candidate, c.candidate) << c.operation;
        EXPECT_EQ(n.section, c.section) << c.operation;
        EXPECT_EQ(n.label_builder != nullptr, c.label) << c.operation;
        EXPECT_EQ(n.sensitivity != nullptr, c.sensitivity) << c.operation;
        EXPECT_EQ(n.default_action != nullptr, c.default_action) << c.operation;
    }
}

// `shown` and `suppressed` run in parallel, one element per selected feature. The loop takes its
// length from `shown` and indexes both, so a row must give them equal lengths.
struct ShowHideCase {
    const char* name;
    std::vector<bool> shown;       // per selected feature
    std::vector<bool> suppressed;  // per selected feature
    std::vector<std::string> expected;
};

TEST_F(FeaturePopup, ShowHideCascadeFollowsTheShownHiddenAndSuppressedFeatures) {
    // 33818 is the operation of the cascade, while 2056 and 2054 are the entries inside it. Two
    // shown features give no cascade at all, a suppressed one among three shown brings Hide alone,
    // and one shown with one hidden brings Show and then Hide. A single hidden feature gets
    // nothing.
    const ShowHideCase cases[] = {
        {"all shown, none suppressed", {true, true}, {false, false}, {}},
        {"all shown, one suppressed", {true, true, true}, {false, false, true}, {"\"Show/Hide\" > 2054 \"Hide\""}},
        {"mixed", {true, false}, {false, false}, {"\"Show/Hide\" > 2056 \"Show\"", "\"Show/Hide\" > 2054 \"Hide\""}},
        {"one hidden feature alone", {false}, {false}, {}},
    };
    for (const auto& c : cases) {
        std::vector<tag_t> selection;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            // The rows share one part, so features of earlier rows are still there; the index
            // keeps names apart within a row, as in "mixed0" and "mixed1". Only those pushed into
            // `selection` count for the result.
            tag_t f = feature(std::string(c.name) + std::to_string(i));
            hx::feature::set_flags(f, flags_with(c.shown[i]));
            if (c.suppressed[i]) hx::feature::set_suppressed(f, true);
            selection.push_back(f);
        }
        EXPECT_EQ(entries(selection, 33818), c.expected) << c.name;
    }
}

TEST_F(FeaturePopup, FilterCascadeDependsOnTheSelectionSizeAndHistoryMode) {
    tag_t a = feature("A"), b = feature("B");
    auto one = entries({a}, 33827);
    // One feature gives five removal entries at 0 to 4 that are not all checked by text, a
    // separator at 5, whose operation is 0, and the two timestamp entries. Two features replace
    // that timestamp pair with the single range entry at index 6, hence seven.
    ASSERT_EQ(one.size(), 8u);
    EXPECT_EQ(one[0], "\"Filter\" > 33831 \"Remove All of Type\"");
    EXPECT_EQ(one[5], "\"Filter\" > 0 separator");
    EXPECT_EQ(one[6], "\"Filter\" > 33836 \"Remove All Above Timestamp\"");
    EXPECT_EQ(one[7], "\"Filter\" > 33837 \"Remove All Below Timestamp\"");
    auto two = entries({a, b}, 33827);
    ASSERT_EQ(two.size(), 7u);
    EXPECT_EQ(two[6], "\"Filter\" > 33838 \"Remove All Outside Range\"");

    // Without history the cascade goes away for one feature, yet two features keep all seven
    // entries. The mode is set last because the counts above need history.
    hx::part::set_no_history(part.tag(), true);
    EXPECT_TRUE(entries({a}, 33827).empty());
    EXPECT_EQ(entries({a, b}, 33827).size(), 7u);
}

TEST_F(FeaturePopup, ReorderBeforeShowsTwentyNearestTargetsThenMore) {
    std::vector<tag_t> features;
    // With F25 selected there are 24 possible targets before it. The nearest twenty are listed
    // backwards, F24 at index 0 down to F5 at index 19, and "More..." stands in for the other
    // four, which makes 21 entries.
    for (int i = 1; i <= 25; ++i) features.push_back(feature("F" + std::to_string(i)));
    auto offers = hx::popup::offers({features.back()});
    const hx::popup::Offer* before = hx::popup::find(offers, 33816);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->cascade_label, "Reorder Before");
    ASSERT_EQ(before->entries.size(), 21u);
    EXPECT_EQ(before->entries[0].operation, 33816);
    EXPECT_EQ(before->entries[0].label, "F24(24)");
    // Each target entry carries the record of the feature to reorder against; features[23] is F24
    // because the vector counts from zero. "More..." names no target, so its client data is null.
    EXPECT_EQ(before->entries[0].client_data, hx::feature::record(features[23]));
    EXPECT_EQ(before->entries[19].label, "F5(5)");
    EXPECT_EQ(before->entries[20].operation, 33825);
    EXPECT_EQ(before->entries[20].label, "More...");
    EXPECT_EQ(before->entries[20].client_data, nullptr);
    // Nothing comes after the last feature; the first has nothing before it.
    EXPECT_EQ(hx::popup::find(offers, 33817), nullptr);
    auto first = hx::popup::offers({features.front()});
    EXPECT_EQ(hx::popup::find(first, 33816), nullptr);
    ASSERT_NE(hx::popup::find(first, 33817), nullptr);
    // The same limit holds in the other direction: F1 has 24 features after it, so twenty targets
    // and a closing "More...", which here has operation 33826 instead of 33825.
    EXPECT_EQ(hx::popup::find(first, 33817)->entries.size(), 21u);
    EXPECT_EQ(hx::popup::find(first, 33817)->entries.back().operation, 33826);
}

// Stands in for a class's rollback method and agrees for any record, so the result depends only on
// whether a method is registered.
logical can_rollback(Norvik::FEATURE_RECORD*) { return true; }

TEST_F(FeaturePopup, EditWithRollbackTestsASingleFeatureOnly) {
    tag_t a = feature("A"), b = feature("B");
    // No rollback method registered: one feature cannot be redefined.
    EXPECT_TRUE(entries({a}, 19686).empty());
    // The single-feature query above may have left calls in the journal. Clearing it makes the
    // zero count below speak for the two-feature selection alone, which is offered without asking
    // whether its features can roll back.
    journal().clear();
    EXPECT_EQ(entries({a, b}, 19686), std::vector<std::string>{"19686 \"Edit with Rollback...\""});
    EXPECT_EQ(journal().count("FMI_invoke_can_edit_with_rollback"), 0);

    // The method is registered for the block class, not for one feature, so `a`, made earlier, now
    // passes the test that kept it out before.
    FMI_set_can_edit_with_rollback(Norvik::BLOCK_PARMSClassId, can_rollback);
    auto offers = hx::popup::offers({a});
    ASSERT_NE(hx::popup::find(offers, 19686), nullptr);
    EXPECT_TRUE(hx::popup::find(offers, 19686)->entries[0].flag);
    EXPECT_EQ(hx::popup::find(offers, 19686)->entries[0].section, 3);
}

TEST_F(FeaturePopup, SecondaryTabIsEditedOnlyInNoHistoryModeAndFlangesNever) {
    tag_t tab = feature("Tab", Norvik::ZORP_SEC_TABClassId);
    tag_t flange = feature("Flange", Norvik::ZORP_FLANGEClassId);
    tag_t block = feature("Block");
    EXPECT_FALSE(offered({tab}, 19605));
    EXPECT_FALSE(offered({tab}, 20585));
    EXPECT_FALSE(offered({flange}, 19605));
    // The block is the control: it can be edited in the same part and mode in which the tab and
    // the flange are refused. Switching history off then admits the tab to both operations but
    // leaves the flange out.
    EXPECT_TRUE(offered({block}, 19605));
    hx::part::set_no_history(part.tag(), true);
    EXPECT_TRUE(offered({tab}, 19605));
    EXPECT_TRUE(offered({tab}, 20585));
    EXPECT_FALSE(offered({flange}, 19605));
}

TEST_F(FeaturePopup, GroupEditIsRefusedForEveryWeldAndLocatorType) {
    const char* excluded[] = {
        "SPOT_WELD", "SPOT_WELD_NON_ASSOCIATIVE", "ARC_SPOT_WELD", "ARC_SPOT_WELD_NON_ASSOCIATIVE", "CLINCH_WELD",
        "CLINCH_WELD_NON_ASSOCIATIVE", "DOLLOP_WELD", "DOLLOP_WELD_NON_ASSOCIATIVE", "GROOVE_WELD",
        "GROOVE_WELD_NON_ASSOCIATIVE", "FILLET_WELD", "FILLET_WELD_NON_ASSOCIATIVE", "WELD_FILLET",
        "WELD_FILLET_NON_ASSOCIATIVE", "EDGE_WELD", "EDGE_WELD_NON_ASSOCIATIVE", "PLUG_WELD",
        "PLUG_WELD_NON_ASSOCIATIVE", "SLOT_WELD", "SLOT_WELD_NON_ASSOCIATIVE", "TAPE_WELD",
        "TAPE_WELD_NON_ASSOCIATIVE", "SEAM_WELD", "SEAM_WELD_NON_ASSOCIATIVE", "BEAD_WELD",
        "BEAD_WELD_NON_ASSOCIATIVE", "DAT_POINT", "MEASUREMENT_POINT", "CERTIFICATION_POINT",
        "CERTIFICATION_POINT_NON_ASSOC", "SURFACE_VECTOR", "TRIM_VECTOR", "HOLE_VECTOR", "SLOT_VECTOR",
        "HEM_VECTOR", "SURFACE_DAT_LOCATION", "HOLE_DAT_LOCATION", "SLOT_DAT_LOCATION", "PIN_DAT_LOCATION",
        "SURFACE_DAT_LOCATION_NON_ASSOC", "HOLE_DAT_LOCATION_NON_ASSOC", "SLOT_DAT_LOCATION_NON_ASSOC",
        "PIN_DAT_LOCATION_NON_ASSOC", "SURFACE_MEASUREMENT_LOCATION", "HOLE_MEASUREMENT_LOCATION",
        "SLOT_MEASUREMENT_LOCATION", "PIN_MEASUREMENT_LOCATION", "SURFACE_MEA_LOCATION_NON_ASSOC",
        "HOLE_MEA_LOCATION_NON_ASSOC", "SLOT_MEA_LOCATION_NON_ASSOC", "PIN_MEA_LOCATION_NON_ASSOC",
        "spot_weld",  // the comparison ignores case
    };
    // The type is given both to the group and to its flags so that the two agree. The group has no
    // members, which shows that the refusal rests on the type and not on the contents.
    auto group = [&](const std::string& type) {
        tag_t g = hx::feature::create_group(part.tag(), type, {});
        hx::feature::set_flags(g, flags_with(true, false, type));
        return g;
    };
    for (const char* type : excluded) EXPECT_FALSE(offered({group(type)}, 19685)) << type;
    EXPECT_TRUE(offered({group("FSET")}, 19685));
    // Begins with the excluded "SPOT_WELD" but is a different type, so names must be compared
    // whole and not by prefix.
    EXPECT_TRUE(offered({group("SPOT_WELDING_GUN")}, 19685));
    EXPECT_FALSE(offered({feature("Block")}, 19685));  // not a group
}

TEST_F(FeaturePopup, GroupMembersAndRemoveFromGroup) {
    tag_t a = feature("A"), b = feature("B"), loose = feature("C");
    tag_t g = hx::feature::create_group(part.tag(), "Group", {a, b});
    EXPECT_EQ(entries({g}, 33902), std::vector<std::string>{"33902 \"Remove All Members\""});
    EXPECT_EQ(entries({a, b}, 33903), std::vector<std::string>{"33903 \"Remove From Feature Group\""});
    // One selected feature outside any group is enough to withdraw the entry for the whole
    // selection.
    EXPECT_TRUE(entries({a, loose}, 33903).empty());
    // An empty group has no members to remove, so 33902 is missing, but nothing prevents embedding
    // it.
    tag_t e = hx::feature::create_group(part.tag(), "Empty", {});
    EXPECT_FALSE(offered({e}, 33902));
    EXPECT_TRUE(offered({e}, 33904));
    // A group one of whose members belongs to another group cannot be embedded.
    EXPECT_TRUE(offered({g}, 33904));
    // Puts A into a second group while it stays in `g`. Nothing about `g` itself changes, yet the
    // entry offered just before is now refused.
    hx::feature::create_group(part.tag(), "Other", {a});
    EXPECT_FALSE(offered({g}, 33904));
}

TEST_F(FeaturePopup, DimensionsEntryDependsOnTheFeatureDimensionApplication) {
    tag_t a = feature("A");
    hx::program("MODL_is_feature_valid_to_display_dimensions").returns(1);
    auto plain = hx::popup::offers({a});
    ASSERT_NE(hx::popup::find(plain, 33810), nullptr);
    EXPECT_EQ(hx::popup::describe({*hx::popup::find(plain, 33810)}),
              std::vector<std::string>{"33810 \"Display Dimensions\""});
    // The offer is still found under 33810, but its entry now carries operation 19480 and another
    // label, so the popup must act on the entry's number, not on that of the offer.
    hx::program("Norvik::ModlFeature::AllowFeatureDimensionApp").returns(1);
    auto app = hx::popup::offers({a});
    const auto& entry = hx::popup::find(app, 33810)->entries.at(0);
    EXPECT_EQ(entry.operation, 19480);
    EXPECT_EQ(entry.label, "Show Dimensions");
    EXPECT_TRUE(entry.flag);
    // In a drawing of the drafting side the entry is not offered.
    hx::program("APP_ask_current_application").returns(1);
    EXPECT_FALSE(offered({a}, 33810));
}

TEST_F(FeaturePopup, SuppressAndUnsuppressEntries) {
    tag_t a = feature("A"), b = feature("B");
    hx::feature::set_suppressed(b, true);
    EXPECT_EQ(entries({a}, 19610), std::vector<std::string>{"19610"});
    EXPECT_FALSE(offered({a}, 19611));
    EXPECT_EQ(entries({b}, 19611), std::vector<std::string>{"19611"});
    // `a` is still unsuppressed here, so being free of history is the only thing that takes the
    // suppress entry away.
    hx::feature::set_flags(a, flags_with(true, true));
    EXPECT_FALSE(offered({a}, 19610));
}

// `sketch` picks the class of the feature and `no_history` the mode of its part; the preferences
// and `can_rollback` are answers programmed into the host. `operation` names the node whose
// default action is asked.
struct DefaultCase {
    const char* name;
    bool sketch, no_history;
    int sketch_pref, edit_pref;
    bool can_rollback;
    int operation;
    bool expected;
};

TEST_F(FeaturePopup, DefaultActionTests) {
    // For a sketch, 19605 is the default when history is off or the sketch preference is 1. For a
    // block that can roll back, edit preference 1 moves the default from 19605 to 19686, and
    // preference 0 gives it back to 19605. The last row shows 19685 accepting under preference 1
    // as well.
    const DefaultCase cases[] = {
        {"sketch, history, pref 0", true, false, 0, 0, false, 19605, false},
        {"sketch, no history", true, true, 0, 0, false, 19605, true},
        {"sketch, pref 1", true, false, 1, 0, false, 19605, true},
        {"sketch, no history, 2069", true, true, 0, 0, false, 2069, true},
        {"sketch, history, 2069", true, false, 0, 0, false, 2069, false},
        {"block, rollback pref, can roll back", false, false, 0, 1, true, 19605, false},
        {"block, rollback pref, 19686", false, false, 0, 1, true, 19686, true},
        {"block, edit pref 0", false, false, 0, 0, true, 19605, true},
        {"group edit", false, false, 0, 1, true, 19685, true},
    };
    for (const auto& c : cases) {
        hx::reset_host();
        // Each row works in its own part, not in the fixture's, so the history mode set for one
        // row does not reach the next.
        FixturePart p(c.name);
        hx::part::set_no_history(p.tag(), c.no_history);
        tag_t f = p.feature(c.sketch ? Norvik::SKETCH_PARMSClassId : Norvik::BLOCK_PARMSClassId, "F");
        hx::program("JAX_MODL_PREFS_get_sketch_default_action").returns(c.sketch_pref);
        hx::program("MODL_ask_edit_pref").returns(c.edit_pref);
        hx::program("FMI_invoke_can_edit_with_rollback").returns(c.can_rollback);
        const GS_button_registration_s* node = hx::popup::registrations(c.operation).at(0).node;
        ASSERT_NE(node->default_action, nullptr) << c.name;
        // Calls the node's callback directly, without the popup's choice among candidates, so each
        // row tests one operation's own answer.
        EXPECT_EQ(node->default_action(c.operation, f), c.expected) << c.name;
    }
}

TEST_F(FeaturePopup, DoubleClickOnAHistoryFreeFeatureEditsParameters) {
    tag_t a = feature("A");
    hx::feature::set_flags(a, flags_with(true, true));
    // Preference 1 is the value that favours 19686 in the table above. Here the whole choice is
    // made, not one callback, and parameter editing still has to win.
    hx::program("MODL_ask_edit_pref").returns(1);
    EXPECT_EQ(hx::popup::default_action(a), 19605);
}

}  // namespace
