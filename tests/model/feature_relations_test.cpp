// How the features of a part relate: parents and children, order and time
// stamps, instance arrays and groups; suppression with its reasons and by
// expression; the redefinition state; and what undo gives back.
#include <map>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// base <- hole <- pocket; an array "holes" of hole (the set and two
// instances), a group "cuts" of pocket and the array.
class FeatureRelationsTest : public HostTest {
protected:
    FixturePart part{"bracket"};
    // Maps the short names used in the tests to feature tags. Reading a missing key with f["x"]
    // adds an empty entry to the map, so only names that SetUp stored should be looked up that
    // way.
    std::map<std::string, tag_t> f;

    // The order of creation is the part order that the tests spell out, and a parent has to exist
    // before its child can refer to it. A fatal assertion in here keeps the test body from running
    // on a half-built part.
    void SetUp() override {
        HostTest::SetUp();
        const tag_t solid = part.solid(6);
        f["base"] = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid});
        f["hole"] = part.feature(Norvik::BLOCK_PARMSClassId, "Hole", {solid});
        f["pocket"] = part.feature(Norvik::BLOCK_PARMSClassId, "Pocket", {solid});
        ASSERT_EQ(hx::feature::set_parents(f["hole"], {f["base"]}), 0);
        ASSERT_EQ(hx::feature::set_parents(f["pocket"], {f["hole"]}), 0);
        // The count of 3 includes the master hole, so the array adds two instances, not three.
        f["holes"] = hx::iset::create_array(f["hole"], ISET_KIND_LINEAR, 3, "Holes");
        ASSERT_NE(f["holes"], NULL_TAG);
        const auto& instances = hx::iset::find_array(f["holes"])->instances;
        // Has to hold before the two entries are read by index below.
        ASSERT_EQ(instances.size(), 2u);
        f["holes.1"] = instances[0];
        f["holes.2"] = instances[1];
        // The group's tag is written straight into the map: f["cuts"] creates the entry and its
        // address is the output argument. Map entries stay in place when others are added, so the
        // address holds during the call.
        ASSERT_EQ(hx::feature::make_group(part.tag(), "Cuts", {f["pocket"], f["holes"]}, false, &f["cuts"]), 0);
    }

    // Looks the record up afresh on each call, so no test keeps a pointer across an undo. An
    // unknown name throws from at() instead of adding an empty entry to the map.
    FEATURE_RECORD_p_t rec(const std::string& name) { return hx::feature::record(f.at(name)); }

    // Searches the map backwards, from tag to name. A tag the fixture did not record becomes "?"
    // and its number, for example "?57", so an unexpected feature shows up in the compared string
    // instead of dropping out.
    std::string name_of_tag(tag_t t) const {
        for (const auto& [name, tag] : f)
            if (tag == t) return name;
        return "?" + std::to_string(t);
    }
    // Joins the names with single spaces in the order given, so comparing the result checks order
    // as well as membership. An empty list gives "".
    std::string names(const std::vector<tag_t>& tags) const {
        std::string out;
        for (tag_t t : tags) out += (out.empty() ? "" : " ") + name_of_tag(t);
        return out;
    }
    // Takes over the list: the tags are copied out first, then the array is freed, so a caller
    // must not touch it afterwards.
    std::string names(FEATURE_RECORD_p_t* list, int count) const {
        std::vector<tag_t> tags;
        for (int i = 0; i < count; ++i) tags.push_back(list[i]->Tag());
        SM_free(list);
        return names(tags);
    }

    // Only reads the list, unlike the array overload; the caller still has to delete it. A null
    // list reads as empty.
    std::string names(const Norvik::CM_LIST* list) const {
        std::vector<tag_t> tags;
        for (int i = 0; list && i < list->count; ++i) tags.push_back(list->nodes[i]->Tag());
        return names(tags);
    }

    // The query fills a set that is created and deleted here. The cast is unchecked, so it relies
    // on the set holding nothing but feature records. The tags are copied out before the set goes.
    std::string parents(const std::string& feature, int option) {
        Norvik::OM::Set* set = OM_create_set();
        EXPECT_EQ(FMI_invoke_ask_parents(rec(feature), option, set), 0);
        std::vector<tag_t> tags;
        for (Norvik::OM::Object* member : *set) tags.push_back(static_cast<FEATURE_RECORD_p_t>(member)->Tag());
        OM_delete_object(set);
        return names(tags);
    }
    // The null list and zero count matter because EXPECT_EQ does not stop on failure: a query that
    // wrote nothing then reads as "". The array is freed by names.
    std::string children(const std::string& feature) {
        int n = 0;
        FEATURE_RECORD_p_t* list = nullptr;
        EXPECT_EQ(FMI_invoke_ask_children(rec(feature), &n, &list), 0);
        return names(list, n);
    }
    // Reads the feature list stored in the part, which is a different route from the
    // FREC_cycle_frecs walk used further down.
    std::string order() { return names(hx::part::find_part(part.tag())->features); }
    int members_of_cuts() {
        int n = 0;
        FEATURE_RECORD_p_t* list = nullptr;
        EXPECT_EQ(FSET_ask_group_members(rec("cuts"), &n, &list), 0);
        SM_free(list);
        return n;
    }
};

// One row of expected answers; the strings must match exactly, including the order of the names.
struct RelationCase {
    std::string feature;
    std::string parents;    // option 0
    std::string ancestors;  // option 1, oldest first
    std::string children;
};

// The group "cuts" has neither parents nor children although it holds two members, so membership
// is not parentage. Instances hang below the array: holes.2 has holes as its parent, and its
// ancestors run base, hole, holes.
TEST_F(FeatureRelationsTest, ParentsAndChildrenFollowTheDeclaredRelations) {
    const std::vector<RelationCase> cases{
        {"base", "", "", "hole"},
        {"hole", "base", "base", "pocket holes"},
        {"pocket", "hole", "base hole", ""},
        {"holes", "hole", "base hole", "holes.1 holes.2"},
        {"holes.2", "holes", "base hole holes", ""},
        {"cuts", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        EXPECT_EQ(parents(c.feature, 0), c.parents);
        EXPECT_EQ(parents(c.feature, 1), c.ancestors);
        EXPECT_EQ(children(c.feature), c.children);
    }
}

struct OrderCase {
    std::string a, b;
    int sort;         // FREC_sort_frecs(a, b)
    bool a_is_newer;  // FREC_search_greater_time_stamp(a, time stamp of b)
    bool a_is_older;  // FREC_search_lower_time_stamp(a, time stamp of b)
};

// Each row compares a pair in two ways, by position and by time stamp. For base against hole the
// sort gives -1 and base's stamp is lower; cuts against itself gives 0 and is neither greater nor
// lower, so both searches are strict.
TEST_F(FeatureRelationsTest, SortAndTimeStampsFollowTheFeatureOrder) {
    EXPECT_EQ(order(), "base hole pocket holes holes.1 holes.2 cuts");
    const std::vector<OrderCase> cases{
        {"base", "hole", -1, false, true},
        {"holes.2", "holes", 1, true, false},
        {"cuts", "cuts", 0, false, false},
        {"pocket", "holes.1", -1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " against " + c.b);
        EXPECT_EQ(FREC_sort_frecs(rec(c.a), rec(c.b)), c.sort);
        // Only b's stamp is read; a is passed by tag and the searches find its stamp themselves.
        const int stamp = FREC_ask_time_stamp(rec(c.b));
        EXPECT_EQ(static_cast<bool>(FREC_search_greater_time_stamp(f.at(c.a), stamp)), c.a_is_newer);
        EXPECT_EQ(static_cast<bool>(FREC_search_lower_time_stamp(f.at(c.a), stamp)), c.a_is_older);
    }
    // A reorder changes what sorts first; the index behind the sort follows.
    Norvik::CM_LIST* moving = CM_create_list();
    CM_append_node(moving, rec("cuts"));
    int error = 0;
    // With 1 as the third argument the moved feature lands before the target, so cuts goes from
    // last to first.
    ASSERT_EQ(reorder_feature(rec("base"), moving, 1, 0, &error), 0);
    CM_delete_list(moving);
    // The table above has already sorted by the old order, in which cuts came after base. A
    // position remembered from then would give 1 here.
    EXPECT_EQ(FREC_sort_frecs(rec("cuts"), rec("base")), -1);
    // Walking the part gives the same order.
    std::vector<tag_t> walked;
    // A null record starts the walk, each call returns the feature after the one passed, and null
    // ends it.
    for (FEATURE_RECORD_p_t w = FREC_cycle_frecs(part.tag(), nullptr); w; w = FREC_cycle_frecs(part.tag(), w))
        walked.push_back(w->Tag());
    EXPECT_EQ(names(walked), "cuts base hole pocket holes holes.1 holes.2");
}

// The queries are asked in both directions, from array to instances and back to the master. The
// master hole counts towards the array's 3 but is not itself an instance.
TEST_F(FeatureRelationsTest, ArraysAndGroupsAnswerTheirQueries) {
    EXPECT_TRUE(ISET_is_a_linear_iset_frec(rec("holes")));
    EXPECT_FALSE(ISET_is_a_circular_iset_frec(rec("holes")));
    EXPECT_TRUE(ISET_is_a_master_frec(rec("hole")));
    EXPECT_TRUE(ISET_is_an_instance_frec(rec("holes.1")));
    EXPECT_FALSE(ISET_is_an_instance_frec(rec("hole")));
    EXPECT_EQ(ISET_ask_iset_of_instance(rec("holes.2")), rec("holes"));
    EXPECT_EQ(ISET_ask_initial_master_of_ins(rec("holes.2")), rec("hole"));
    // Both variables serve two queries. names frees the first array before the second call
    // overwrites the pointer.
    int n = 0;
    FEATURE_RECORD_p_t* list = nullptr;
    ASSERT_EQ(ISET_ask_instances_of_master(rec("hole"), &n, &list), 0);
    EXPECT_EQ(names(list, n), "holes.1 holes.2");
    // Starts as something other than NULL_TAG, so the check below shows that the refused query
    // still resets its output.
    tag_t axis = 1;
    EXPECT_EQ(ISET_circular_ask_daxis(rec("holes"), &axis), ISET_ERR_NOT_AN_ARRAY);
    EXPECT_EQ(axis, NULL_TAG);

    EXPECT_TRUE(FSET_frec_is_a_group(rec("cuts")));
    EXPECT_EQ(FSET_frec_ask_group_of_member(rec("holes")), rec("cuts"));
    EXPECT_EQ(FSET_frec_ask_group_of_member(rec("base")), nullptr);
    ASSERT_EQ(FSET_ask_group_members(rec("cuts"), &n, &list), 0);
    // The array counts as one member; its instances are not listed as members of the group.
    EXPECT_EQ(names(list, n), "pocket holes");
    EXPECT_EQ(FREC_ask_frec_from_name(part.tag(), "Cuts"), rec("cuts"));
}

TEST_F(FeatureRelationsTest, BadRelationsAreRefusedAndChangeNothing) {
    // A parent cycle, and a parent later in the part.
    EXPECT_EQ(hx::feature::set_parents(f["base"], {f["pocket"]}), FREC_ERR_NOT_OLDER);
    // A feature named as its own parent is answered as a cycle. The call above would close a loop
    // too, through hole, but is answered by age, because pocket comes after base.
    EXPECT_EQ(hx::feature::set_parents(f["hole"], {f["hole"]}), FREC_ERR_PARENT_CYCLE);
    EXPECT_EQ(parents("base", 0), "");
    // An embedded group takes no member of another group, and no group takes
    // a member of an embedded one.
    FEATURE_RECORD_p_t members[] = {rec("pocket"), rec("base")};
    // pocket already belongs to cuts while base is free; one such member is enough to refuse the
    // whole group.
    EXPECT_EQ(FSET_create_fset(members, 2, true, "Hidden"), nullptr);
    // Set to true beforehand, so that reading false afterwards proves the call reported the
    // previous flag.
    logical old = true;
    ASSERT_EQ(FSET_set_hidden_flag(rec("cuts"), true, &old), 0);
    EXPECT_FALSE(old);
    // The same members are now refused for an ordinary group as well, because cuts has just been
    // hidden and pocket is in it.
    EXPECT_EQ(FSET_create_fset(members, 2, false, "Other"), nullptr);
    // This swaps the array for base: cuts now holds pocket and base, so base becomes a hidden
    // member.
    EXPECT_EQ(FSET_replace_members(rec("cuts"), members, 2), 0);  // its own group may take them
    EXPECT_TRUE(FSET_frec_is_a_hidden_member(rec("base")));
    // Shown again, the group may not be hidden while "Other" holds one of
    // its members; the popup's check answers as the change would.
    FEATURE_RECORD_p_t pocket[] = {rec("pocket")};
    // Has to come before the next group is made; while cuts is hidden, no other group may take
    // pocket.
    ASSERT_EQ(FSET_set_hidden_flag(rec("cuts"), false, &old), 0);
    ASSERT_NE(FSET_create_fset(pocket, 1, false, "Other"), nullptr);
    EXPECT_EQ(FSET_IsValidSetHiddenFlag(rec("cuts"), true), FSET_ERR_IN_OTHER_GROUP);
    EXPECT_EQ(FSET_set_hidden_flag(rec("cuts"), true, &old), FSET_ERR_IN_OTHER_GROUP);
    EXPECT_FALSE(FSET_ask_hidden_flag(rec("cuts")));
    EXPECT_EQ(FSET_IsValidSetHiddenFlag(rec("cuts"), false), 0);
    EXPECT_EQ(FSET_IsValidSetHiddenFlag(rec("base"), false), FSET_ERR_NOT_A_GROUP);
    FEATURE_RECORD_p_t self[] = {rec("cuts")};
    // A group cannot be its own member. The refusal leaves pocket and base in place, hence the
    // count of 2 below.
    EXPECT_EQ(FSET_replace_members(rec("cuts"), self, 1), FSET_ERR_BAD_MEMBER);
    EXPECT_EQ(members_of_cuts(), 2);
    // A clock expression that does not evaluate.
    const tag_t good = part.expression("turn", "15");
    const tag_t bad = part.expression("broken", "turn*2");
    // The refused edit leaves both expressions usable as clocks: the later call that passes them
    // both succeeds.
    ASSERT_EQ(EXP_edit_exp(good, "\"text\""), EXP_ERR_TYPE);  // the formula using it would break
    // The tag is that of the array itself; clocks go on its instances.
    EXPECT_EQ(hx::iset::clock(f["holes"], good, good), ISET_ERR_NOT_CLOCKABLE);
    // Both clocks are required. With one missing neither is set, as the next check confirms.
    EXPECT_EQ(hx::iset::clock(f["holes.1"], good, NULL_TAG), ISET_ERR_BAD_CLOCK);
    EXPECT_FALSE(ISET_is_instance_clocked(rec("holes.1")));
    ASSERT_EQ(hx::iset::clock(f["holes.1"], good, bad), 0);
    // One clocked instance is enough for the whole array to count as clocked.
    EXPECT_TRUE(ISET_is_iset_clocked(rec("holes")));
    // The caller provides room for two tags, which come back in the order they were passed to
    // clock.
    tag_t clocks[2] = {NULL_TAG, NULL_TAG};
    ASSERT_EQ(ISET_ask_clock_exp_of_instance(rec("holes.1"), clocks), 0);
    EXPECT_EQ(clocks[0], good);
    EXPECT_EQ(clocks[1], bad);
}

TEST_F(FeatureRelationsTest, UnclockingTakesTheClocksOffUndoably) {
    const tag_t turn = part.expression("turn", "15");
    ASSERT_EQ(hx::iset::clock(f["holes.1"], turn, turn), 0);
    ASSERT_EQ(hx::iset::clock(f["holes.2"], turn, turn), 0);
    // Set after both instances were clocked, so undoing to it brings the clocks back instead of
    // removing them.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Unclock");
    ASSERT_EQ(unclock_instance(rec("holes.1")), 0);
    EXPECT_FALSE(ISET_is_instance_clocked(rec("holes.1")));
    EXPECT_TRUE(ISET_is_instance_clocked(rec("holes.2")));
    // Still true because holes.2 keeps its clocks; the array stops counting as clocked only when
    // its last clocked instance is cleared.
    EXPECT_TRUE(ISET_is_iset_clocked(rec("holes")));
    // Takes an instance and clears the whole array it belongs to. Passing the array's own record
    // is refused, as checked below.
    ASSERT_EQ(unclock_iset(rec("holes.1")), 0);
    EXPECT_FALSE(ISET_is_iset_clocked(rec("holes")));
    // Not an instance of a linear or circular array: refused.
    EXPECT_EQ(unclock_instance(rec("hole")), ISET_ERR_NOT_CLOCKABLE);
    EXPECT_EQ(unclock_iset(rec("holes")), ISET_ERR_NOT_CLOCKABLE);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_TRUE(ISET_is_instance_clocked(rec("holes.1")));
    EXPECT_TRUE(ISET_is_instance_clocked(rec("holes.2")));
}

struct SuppressionCase {
    const char* value;  // of the suppression expression
    bool suppressed;
};

// The rows run suppressed, shown, suppressed, so both changes are covered. "2-2" shows that the
// evaluated value decides, not the text: it comes to 0 and suppresses just as "0" does.
TEST_F(FeatureRelationsTest, SuppressionByExpressionFollowsItsValueAtEachUpdate) {
    const tag_t show = part.expression("show_pocket", "1");
    ASSERT_EQ(SUP_set_suppress_exp(rec("pocket"), show), 0);
    EXPECT_FALSE(FREC_is_suppressed(rec("pocket")));
    for (const SuppressionCase& c : {SuppressionCase{"0", true}, {"1", false}, {"2-2", true}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(EXP_edit_exp(show, c.value), 0);
        // The edit changes the expression; the feature's flag is checked only after this update
        // has run.
        ASSERT_EQ(UPDATE_do_update(), 0);
        EXPECT_EQ(static_cast<bool>(FREC_is_suppressed(rec("pocket"))), c.suppressed);
        EXPECT_EQ(SUP_ask_suppress_flag(rec("pocket")), c.suppressed ? SUP_FLAG_EXPRESSION : 0);
        EXPECT_FALSE(SUP_is_manual_suppressed_frec(rec("pocket")));
    }
    // The expression's references name the feature; taking it off leaves the
    // user's own suppression alone.
    int n = 0;
    tag_t* refs = nullptr;
    ASSERT_EQ(EXP_ask_refs_of_exp(show, &n, &refs), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(refs[0], f["pocket"]);
    SM_free(refs);
    // The expression is still at 0 here, so the feature now has two reasons. Removing the
    // expression must clear its own flag only, which leaves exactly SUP_FLAG_MANUAL.
    ASSERT_TRUE(hx::feature::set_suppressed(f["pocket"], true));
    ASSERT_EQ(SUP_unset_suppress_exp(rec("pocket")), 0);
    EXPECT_EQ(SUP_ask_suppress_flag(rec("pocket")), SUP_FLAG_MANUAL);
    EXPECT_TRUE(FREC_is_suppressed(rec("pocket")));
    // Not an expression: refused.
    EXPECT_EQ(SUP_set_suppress_exp(rec("pocket"), f["base"]), SUP_ERR_BAD_EXPRESSION);
}

struct ReasonCase {
    int reason;  // SUP_FLAG_* set alone on the feature
    bool manual, insert_mode, edu, update_failure;
};

// Sets one reason at a time and asks all the queries, so a query that answers for another's flag
// fails. The expression row is false throughout: of the queries asked here, only the general one
// reports it.
TEST_F(FeatureRelationsTest, EachSuppressionReasonAnswersItsOwnQuery) {
    const std::vector<ReasonCase> cases{
        {SUP_FLAG_MANUAL, true, false, false, false},
        {SUP_FLAG_EXPRESSION, false, false, false, false},
        {SUP_FLAG_INSERT_MODE, false, true, false, false},
        {SUP_FLAG_EDU, false, false, true, false},
        {SUP_FLAG_UPDATE_FAILURE, false, false, false, true},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.reason);
        hx::feature::set_suppress_reason(f["hole"], c.reason, true);
        EXPECT_TRUE(SUP_is_feature_suppressed(rec("hole")));
        EXPECT_EQ(static_cast<bool>(SUP_is_manual_suppressed_frec(rec("hole"))), c.manual);
        EXPECT_EQ(static_cast<bool>(SUP_is_insert_mode_suppressed_frec(rec("hole"))), c.insert_mode);
        EXPECT_EQ(static_cast<bool>(SUP_is_edu_suppressed_frec(rec("hole"))), c.edu);
        EXPECT_EQ(static_cast<bool>(SUP_is_update_failure_suppressed(rec("hole"))), c.update_failure);
        // Clearing the reason keeps it from leaking into the next row, since all rows use the same
        // feature.
        hx::feature::set_suppress_reason(f["hole"], c.reason, false);
        EXPECT_FALSE(SUP_is_feature_suppressed(rec("hole")));
    }
    EXPECT_FALSE(SUP_is_edu_suppressed_frec(nullptr));
}

TEST_F(FeatureRelationsTest, SuppressionListsTakeDescendantsAndParentsAlong) {
    Norvik::CM_LIST* along = CM_create_list();
    // The list starts with the feature itself and goes on with its descendants in part order. The
    // parent base stays out, and so does the group cuts, although its members are taken.
    ASSERT_EQ(SUP_get_features_to_suppress(rec("hole"), along), 0);
    EXPECT_EQ(names(along), "hole pocket holes holes.1 holes.2");
    CM_delete_list(along);

    // Suppressed: hole (by the user) and base (by a failed update); asking
    // to unsuppress pocket brings both its suppressed ancestors along.
    hx::feature::set_suppressed(f["hole"], true);
    hx::feature::set_suppress_reason(f["base"], SUP_FLAG_UPDATE_FAILURE, true);
    Norvik::CM_LIST* suppressed = nullptr;
    // This query creates the list and the caller deletes it, whereas the call below extends a list
    // the caller made.
    ASSERT_EQ(SUP_get_unsuppress_feature_list(part.tag(), &suppressed), 0);
    EXPECT_EQ(names(suppressed), "base hole");
    CM_delete_list(suppressed);
    Norvik::CM_LIST* wanted = CM_create_list();
    CM_append_node(wanted, rec("pocket"));
    // Works in place: pocket keeps its position and the suppressed ancestors are appended, oldest
    // first.
    ASSERT_EQ(SUP_pre_unsuppress_feature_list(wanted), 0);
    EXPECT_EQ(names(wanted), "pocket base hole");
    CM_delete_list(wanted);
    EXPECT_EQ(SUP_pre_unsuppress_feature_list(nullptr), 1);
}

TEST_F(FeatureRelationsTest, UndoRestoresFlagsMembersAndTheArray) {
    const tag_t show = part.expression("show_pocket", "1");
    // The expression is made before the mark, so the undo reverts the edit of its value and not
    // its creation.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Features");
    ASSERT_EQ(SUP_set_suppress_exp(rec("pocket"), show), 0);
    ASSERT_EQ(EXP_edit_exp(show, "0"), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ASSERT_EQ(SUP_restore_feature_suppress_flag(rec("holes.1"), SUP_FLAG_INSERT_MODE | SUP_FLAG_EDU, false), 0);
    // A null list with count 0 empties the group but keeps it, so its members can still be asked
    // for.
    ASSERT_EQ(FSET_replace_members(rec("cuts"), nullptr, 0), 0);
    ASSERT_NE(hx::iset::create_array(f["pocket"], ISET_KIND_CIRCULAR, 4, "Pockets"), NULL_TAG);
    // These assertions confirm that the edits took effect; without them the checks after the undo
    // could pass because nothing had changed.
    ASSERT_TRUE(FREC_is_suppressed(rec("pocket")));
    ASSERT_TRUE(SUP_is_insert_mode_suppressed_frec(rec("holes.1")));
    ASSERT_EQ(members_of_cuts(), 0);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_FALSE(FREC_is_suppressed(rec("pocket")));
    EXPECT_EQ(SUP_ask_suppress_exp(rec("pocket")), NULL_TAG);
    EXPECT_EQ(SUP_ask_suppress_flag(rec("holes.1")), 0);
    EXPECT_EQ(members_of_cuts(), 2);
    EXPECT_FALSE(ISET_is_a_master_frec(rec("pocket")));
    // Features of the "Pockets" array are not in the name map, so any left over after the undo
    // would appear here as "?" entries.
    EXPECT_EQ(order(), "base hole pocket holes holes.1 holes.2 cuts");
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(FeatureRelationsTest, RedefinitionStateIsKeptAndTheCurrentFeatureComesBack) {
    EXPECT_EQ(CM_ask_redef_frec(), nullptr);
    CM_set_redef_frec(rec("hole"));
    EXPECT_EQ(CM_ask_redef_frec(), rec("hole"));
    CM_set_frec_to_mcf_after_redef(rec("pocket"));
    EXPECT_EQ(CM_ask_frec_to_mcf_after_redef(), rec("pocket"));
    // Passing true makes hole current. The later call with false makes cuts current, the last
    // feature in the part, and not the pocket stored just above.
    ASSERT_EQ(FREC_make_current_feature_for_edit(rec("hole"), true), 0);
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), rec("hole"));
    ASSERT_EQ(FREC_make_current_feature_for_edit(rec("hole"), false), 0);
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), rec("cuts"));
    // Null clears the remembered record, which is the state the first check of this test expects
    // to find.
    CM_set_redef_frec(nullptr);
    EXPECT_EQ(CM_ask_redef_frec(), nullptr);
}

}  // namespace
