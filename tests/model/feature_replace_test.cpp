// Replacing features: the outputs of a feature and of a placed user-defined
// feature (a group standing for its members), the map between an old and a
// new one, the body swap with its undo, the children to reparent, the
// features a replace deletes and the features that go together.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/feature_mapping.h"
#include "hxpartdoc/part.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_redef.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Bodies A, B and C. On A: base <- hole <- pocket, and an array "holes" of
// hole. The old user-defined feature "old" is an embedded group of tool1
// (on B) and rib1 (on A), with "child" built on tool1 (on B); the new one,
// "new", groups rib2 (on A) and tool2 (on C) in the other order, with "fin"
// built on tool2 (on C).
class FeatureReplaceTest : public HostTest {
protected:
    // The part is built with the fixture object, so it already exists when SetUp makes bodies and
    // features in it.
    FixturePart part{"housing"};
    // Fixture names to feature tags. The names are those the expected strings use, so a feature
    // made inside a test has to be stored here before it can be printed by name.
    std::map<std::string, tag_t> f;
    // A body and its reference share one letter here, so both print alike; body() and bref() tell
    // them apart again.
    std::map<tag_t, std::string> body_names;  // bodies and their references

    void SetUp() override {
        HostTest::SetUp();
        std::map<std::string, tag_t> bodies;
        for (const char* name : {"A", "B", "C"}) bodies[name] = part.solid(6);
        using namespace Norvik;
        // Makes a feature on exactly one body and files its tag under the feature's own name.
        // bodies.at throws on a letter that was not made above.
        auto feature = [&](const std::string& name, OM::ClassId type, const std::string& body) {
            f[name] = part.feature(type, name, {bodies.at(body)});
        };
        // The order of the calls from here on is the part's feature order, which several tests
        // compare literally; moving one changes their expected strings.
        feature("base", BLOCK_PARMSClassId, "A");
        feature("hole", BLEND_PARMSClassId, "A");
        feature("pocket", BREP_PARMSClassId, "A");
        ASSERT_EQ(hx::feature::set_parents(f["hole"], {f["base"]}), 0);
        ASSERT_EQ(hx::feature::set_parents(f["pocket"], {f["hole"]}), 0);
        // An array of 3 counts the master: hole is the first, and the two instances found below
        // are the others. The array is a child of hole, the instances are children of the array.
        f["holes"] = hx::iset::create_array(f["hole"], ISET_KIND_LINEAR, 3, "holes");
        ASSERT_NE(f["holes"], NULL_TAG);
        f["holes.1"] = hx::iset::find_array(f["holes"])->instances.at(0);
        f["holes.2"] = hx::iset::find_array(f["holes"])->instances.at(1);
        feature("tool1", BLOCK_PARMSClassId, "B");
        feature("rib1", BLEND_PARMSClassId, "A");
        // The member order given here shows up in results: the outputs of "old" are listed as B A,
        // after tool1 and then rib1.
        ASSERT_EQ(hx::feature::make_group(part.tag(), "old", {f["tool1"], f["rib1"]}, true, &f["old"]), 0);
        feature("child", BREP_PARMSClassId, "B");
        ASSERT_EQ(hx::feature::set_parents(f["child"], {f["tool1"]}), 0);
        feature("tool2", BLOCK_PARMSClassId, "C");
        feature("rib2", BLEND_PARMSClassId, "A");
        // tool2 is made before rib2 but listed after it, so a result that follows the group's
        // members (A C) differs from one that follows creation (C A).
        ASSERT_EQ(hx::feature::make_group(part.tag(), "new", {f["rib2"], f["tool2"]}, true, &f["new"]), 0);
        feature("fin", BREP_PARMSClassId, "C");
        ASSERT_EQ(hx::feature::set_parents(f["fin"], {f["tool2"]}), 0);
        for (const auto& [name, body] : bodies) {
            body_names[body] = name;
            body_names[BREF_ask_bref_of_eidbody(body)] = name;
        }
    }

    // f.at throws on a misspelt name, where f[name] would quietly add a null tag.
    FEATURE_RECORD_p_t rec(const std::string& name) { return hx::feature::record(f.at(name)); }
    // Both the body and its reference carry the letter, so the reference has to be skipped;
    // NULL_TAG if the letter is unknown.
    tag_t body(const std::string& name) {
        for (const auto& [tag, n] : body_names)
            if (n == name && !hx::feature::is_body_reference(tag)) return tag;
        return NULL_TAG;
    }
    // The counterpart of body(): picks the entry that is a reference. The swap maps and the root
    // queries work on these tags.
    tag_t bref(const std::string& body) {
        for (const auto& [tag, name] : body_names)
            if (name == body && hx::feature::is_body_reference(tag)) return tag;
        return NULL_TAG;
    }

    // Features are searched first, then bodies and references. An unknown tag prints as "?" and
    // its number, so a stray result shows up in the failed comparison instead of stopping the
    // test.
    std::string name_of(tag_t t) const {
        for (const auto& [name, tag] : f)
            if (tag == t) return name;
        auto it = body_names.find(t);
        return it == body_names.end() ? "?" + std::to_string(t) : it->second;
    }
    std::string names(const std::vector<tag_t>& tags) const {
        std::string out;
        for (tag_t t : tags) out += (out.empty() ? "" : " ") + name_of(t);
        return out;
    }
    // The cast is unchecked, so the set may hold feature records only. Sets of tags go through
    // tag_names instead.
    std::string names(Norvik::OM::Set* set) const {
        std::vector<tag_t> tags;
        for (Norvik::OM::Object* member : *set) tags.push_back(static_cast<FEATURE_RECORD_p_t>(member)->Tag());
        return names(tags);
    }
    // The flattened array belongs to the caller; it is copied into the vector before SM_free
    // releases it.
    std::string tag_names(Norvik::OM::Set* tag_set) const {
        int count = 0;
        tag_t* tags = nullptr;
        EXPECT_EQ(OM_flatten_tag_set(tag_set, &count, &tags), 0);
        std::vector<tag_t> out(tags, tags + count);
        SM_free(tags);
        return names(out);
    }
    // "key:value" per pair, in map order.
    std::string pairs(Norvik::OM_tag_map* map) const {
        // Keys and values both go through name_of, so a reference prints as its body's letter: a
        // pair from B's reference to tool1 reads "B:tool1".
        std::string out;
        for (int i = 0; i < map->count(); ++i)
            out += (out.empty() ? "" : " ") + name_of(map->keys()[i]) + ":" + name_of(map->values()[i]);
        return out;
    }
    // Adds the records in the order given, which lets a test use a set order that differs from
    // feature order. The caller deletes the set.
    Norvik::OM::Set* set_of(const std::vector<std::string>& features) {
        Norvik::OM::Set* set = OM_create_set();
        for (const auto& name : features) set->add(rec(name));
        return set;
    }
    // Where the features live: "tool1:B child:B ..." for the features asked,
    // then the features on each body.
    std::string placement() {
        // Placement is read from both sides, feature to reference and reference to features, so a
        // move that updated just one side would show. The trailing space is part of the strings
        // compared.
        std::string out;
        for (const char* name : {"tool1", "rib1", "child", "tool2", "rib2", "fin"}) {
            int count = 0;
            tag_t* brefs = nullptr;
            EXPECT_EQ(FREC_ask_brefs(rec(name), &count, &brefs), 0);
            out += std::string(name) + ":" + names(std::vector<tag_t>(brefs, brefs + count)) + " ";
            SM_free(brefs);
        }
        // A's own list is left out; for A the per-feature half above shows where rib1 and rib2
        // are.
        for (const char* body : {"B", "C"})
            out += std::string("| ") + body + ": " + names(hx::feature::features_on_bref(bref(body))) + " ";
        return out;
    }
};

// One feature and what is expected of it in both queries, each written in result order.
struct OutputCase {
    std::string feature;
    std::string outputs;      // bodies
    std::string bref_owners;  // body reference : owning feature
};

// A group answers through its members: "old" gives B from tool1 and A from rib1. A plain feature
// owns the output itself even if another feature started the body, so pocket, not base, is the
// owner on A.
TEST_F(FeatureReplaceTest, OutputsAndTheirOwnersComeFromTheFeaturesItStandsFor) {
    const std::vector<OutputCase> cases{
        {"old", "B A", "B:tool1 A:rib1"},
        {"new", "A C", "A:rib2 C:tool2"},
        {"pocket", "A", "A:pocket"},
        {"child", "B", "B:child"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        // This has to be a tag set: an object set is refused with OM_ERR_INVALID_OBJECT, as the
        // bad-argument test shows.
        Norvik::OM::Set* outputs = OM_create_tag_set();
        ASSERT_EQ(FEATURE_REPLACE_ask_output(rec(c.feature), outputs), 0);
        EXPECT_EQ(tag_names(outputs), c.outputs);
        OM_delete_object(outputs);
        Norvik::OM_tag_map* owners = OM_create_tag_map();
        ASSERT_EQ(FEATURE_REPLACE_find_output_brefs(rec(c.feature), owners), 0);
        EXPECT_EQ(pairs(owners), c.bref_owners);
        OM_delete_object(owners);
    }
}

// The expected map starts with the pair of the two features themselves, followed by the members in
// the old feature's order.
struct MapCase {
    std::string old_feature, new_feature;
    std::string map;
};

// Members are matched by class, not position: tool1 and tool2 are both blocks, rib1 and rib2 both
// blends, although the second group lists them the other way round. The two features asked about
// are paired even when their classes differ, as with "old" and pocket.
TEST_F(FeatureReplaceTest, FeatureMapPairsFeaturesOfOneTypeWhateverTheirOrder) {
    const std::vector<MapCase> cases{
        {"old", "new", "old:new tool1:tool2 rib1:rib2"},
        {"new", "old", "new:old rib2:rib1 tool2:tool1"},
        {"old", "pocket", "old:pocket"},  // no counterparts: the members stay out
        {"hole", "rib2", "hole:rib2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old_feature + " -> " + c.new_feature);
        Norvik::OM_tag_map* map = OM_create_tag_map();
        ASSERT_EQ(FEATURE_REPLACE_get_frec_map(rec(c.old_feature), rec(c.new_feature), map), 0);
        EXPECT_EQ(pairs(map), c.map);
        OM_delete_object(map);
    }
}

// The swap goes both ways: tool1 moves from B to C and tool2 from C to B. child and fin are built
// on them but belong to neither group, so they stay where they are.
TEST_F(FeatureReplaceTest, BodySwapMovesOnlyTheReplacedFeaturesAndUndoPutsThemBack) {
    const std::string before = placement();
    EXPECT_EQ(before, "tool1:B rib1:A child:B tool2:C rib2:A fin:C | B: tool1 child | C: tool2 fin ");
    Norvik::OM_tag_map* swap = OM_create_tag_map();
    ASSERT_EQ(OM_insert_into_tag_map(swap, bref("B"), bref("C")), 0);
    ASSERT_EQ(OM_insert_into_tag_map(swap, bref("A"), bref("A")), 0);  // both on A: nothing moves
    // The mark has to be set before the swap, since undoing to it is what brings the old placement
    // back.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Replace Feature");
    ASSERT_EQ(FEATURE_REPLACE_swap_brefs(rec("old"), rec("new"), swap), 0);
    // The lists on the bodies keep feature order and not order of arrival: tool1 comes to C last
    // but stands before fin, because it was made earlier.
    EXPECT_EQ(placement(), "tool1:C rib1:A child:B tool2:B rib2:A fin:C | B: child tool2 | C: tool1 fin ");

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(placement(), before);
    OM_delete_object(swap);
}

// The pairs run from a body of the old feature to a body of the new one; status is the code the
// refusal has to give.
struct SwapErrorCase {
    std::string what;
    std::string old_feature, new_feature;
    std::vector<std::pair<std::string, std::string>> pairs;  // bodies
    int status;
};

// A key must be an output of the old feature (B or A) and a value an output of the new one (A or
// C), with no value used twice. B to C and A to C are each valid alone but not together. The last
// two cases are refused because the features overlap, although B is an output of both.
TEST_F(FeatureReplaceTest, BadSwapsAreRefusedAndMoveNothing) {
    const std::vector<SwapErrorCase> cases{
        {"a new body that is no output of the new feature", "old", "new", {{"B", "B"}}, FEATURE_REPLACE_ERR_BAD_PAIR},
        {"an old body that is no output of the old feature", "old", "new", {{"C", "C"}},
         FEATURE_REPLACE_ERR_BAD_PAIR},
        {"a good pair before a bad one", "old", "new", {{"B", "C"}, {"A", "B"}}, FEATURE_REPLACE_ERR_BAD_PAIR},
        {"two old bodies onto one", "old", "new", {{"B", "C"}, {"A", "C"}}, FEATURE_REPLACE_ERR_BAD_PAIR},
        {"the feature with itself", "old", "old", {{"B", "B"}}, FEATURE_REPLACE_ERR_SAME_FEATURE},
        {"a group with its member", "old", "tool1", {{"B", "B"}}, FEATURE_REPLACE_ERR_SAME_FEATURE},
    };
    // Each case is compared with this one snapshot. The good pair B to C that precedes a bad one
    // must therefore leave no trace either.
    const std::string before = placement();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Norvik::OM_tag_map* swap = OM_create_tag_map();
        for (const auto& [from, to] : c.pairs) ASSERT_EQ(OM_insert_into_tag_map(swap, bref(from), bref(to)), 0);
        EXPECT_EQ(FEATURE_REPLACE_swap_brefs(rec(c.old_feature), rec(c.new_feature), swap), c.status);
        EXPECT_EQ(placement(), before);
        OM_delete_object(swap);
    }
}

// Bad arguments of the model's answers: a dead feature, no set or map, or a
// set of the wrong kind. Each answers its code and fills nothing.
TEST_F(FeatureReplaceTest, BadArgumentsAnswerTheirCodeAndFillNothing) {
    // One tag set, one object set and one map serve as arguments throughout, so anything filled in
    // by an earlier case would still be seen by the later checks.
    Norvik::OM::Set* tags = OM_create_tag_set();
    Norvik::OM::Set* objects = OM_create_set();
    Norvik::OM_tag_map* map = OM_create_tag_map();
    // An object of the object manager that is no feature.
    FEATURE_RECORD_p_t not_a_feature = reinterpret_cast<FEATURE_RECORD_p_t>(objects);
    struct Case {
        std::string what;
        // The calls are stored and run later in the loop. They capture the sets and the map by
        // reference, so these must not be deleted before the loop ends.
        std::function<int()> call;
        int status;
    };
    // The case of no body passes the tag of pocket, which is a live object but a feature, so a
    // check for a mere null tag would not be enough.
    const std::vector<Case> cases{
        {"outputs into an object set", [&] { return FEATURE_REPLACE_ask_output(rec("old"), objects); },
         OM_ERR_INVALID_OBJECT},
        {"outputs of no feature", [&] { return FEATURE_REPLACE_ask_output(not_a_feature, tags); }, FREC_ERR_NO_FEATURE},
        {"owners into no map", [&] { return FEATURE_REPLACE_find_output_brefs(rec("old"), nullptr); },
         OM_ERR_INVALID_OBJECT},
        {"map of no feature", [&] { return FEATURE_REPLACE_get_frec_map(rec("old"), not_a_feature, map); },
         FREC_ERR_NO_FEATURE},
        {"swap without pairs", [&] { return FEATURE_REPLACE_swap_brefs(rec("old"), rec("new"), nullptr); },
         OM_ERR_INVALID_OBJECT},
        {"children into no set", [&] { return MODL_REDEF_ask_children_to_reparent(objects, nullptr); },
         OM_ERR_INVALID_OBJECT},
        {"deletions of no body", [&] { return MODL_REDEF_get_frecs_to_delete(objects, f["pocket"], objects); },
         FREC_ERR_NO_BODY},
        {"companions of no feature", [&] { return MODL_REDEF_add_codep_repl_frecs(objects, not_a_feature); },
         FREC_ERR_NO_FEATURE},
        {"companions into no set", [&] { return MODL_REDEF_add_codep_replm_frecs(nullptr, rec("hole")); },
         OM_ERR_INVALID_OBJECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.status);
        EXPECT_EQ(OM_sizeof_set(tags), 0);
        EXPECT_EQ(OM_sizeof_set(objects), 0);
        EXPECT_EQ(map->count(), 0);
    }
    OM_delete_object(tags);
    OM_delete_object(objects);
    OM_delete_object(map);
}

// children lists the expected result in feature order, whatever the order of the originals.
struct ChildrenCase {
    std::vector<std::string> originals;
    std::string children;
};

// Only direct children count: hole gives pocket and the array, but not the array's instances. With
// the array among the originals too, its instances come in and the array itself drops out. tool1
// gives child alone, as the group holding tool1 is not its child.
TEST_F(FeatureReplaceTest, ChildrenToReparentAreTheOriginalsChildrenOutsideThem) {
    const std::vector<ChildrenCase> cases{
        {{"hole"}, "pocket holes"},
        {{"base"}, "hole"},
        {{"holes", "hole"}, "pocket holes.1 holes.2"},
        {{"base", "hole", "pocket"}, "holes"},
        {{"tool1"}, "child"},
        {{"pocket"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        Norvik::OM::Set* originals = set_of(c.originals);
        Norvik::OM::Set* children = set_of({"fin"});  // what the set held before goes
        ASSERT_EQ(MODL_REDEF_ask_children_to_reparent(originals, children), 0);
        EXPECT_EQ(names(children), c.children);
        OM_delete_object(originals);
        OM_delete_object(children);
    }

    // An original that is no feature: refused, the set left as it was.
    Norvik::OM::Set* originals = set_of({"hole"});
    Norvik::OM::Set* children = set_of({"base"});
    // The result set doubles as the intruder, being an object that is no feature. It follows hole,
    // so the valid original ahead of it must not have put its children into the result.
    originals->add(children);
    EXPECT_EQ(MODL_REDEF_ask_children_to_reparent(originals, children), FREC_ERR_NO_FEATURE);
    EXPECT_EQ(names(children), "base");
    // The originals go first, as they still hold a pointer to the other set.
    OM_delete_object(originals);
    OM_delete_object(children);
}

// While a feature is replaced the host makes the old one current: what is
// made meanwhile goes right after it, in the order it is made, until a
// feature is made current again; undo takes the insertion point back.
TEST_F(FeatureReplaceTest, FeaturesMadeWhileReplacingGoRightAfterTheOldOne) {
    // Looks the part up on each call, so it reads the present order and not a copy from before the
    // undo.
    const auto order = [this] { return names(hx::part::find_part(part.tag())->features); };
    const std::string before = order();
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Replace Feature");
    FEATURE_RECORD_p_t previous = nullptr;
    // Hands back the feature that was current until now. That is fin, the last one made, and it is
    // needed below to restore the insertion point.
    ASSERT_EQ(FEATURE_REPLACE_make_feat_current(rec("old"), &previous), 0);
    EXPECT_EQ(previous, rec("fin"));
    f["x"] = part.feature(Norvik::BLOCK_PARMSClassId, "x", {});
    f["y"] = part.feature(Norvik::BLOCK_PARMSClassId, "y", {});
    EXPECT_EQ(order(), "base hole pocket holes holes.1 holes.2 tool1 rib1 old x y child tool2 rib2 new fin");
    // With fin current again, z lands after fin at the end and no longer after y.
    ASSERT_EQ(FREC_make_current_feature(previous), 0);
    f["z"] = part.feature(Norvik::BLOCK_PARMSClassId, "z", {});
    EXPECT_EQ(order(), "base hole pocket holes holes.1 holes.2 tool1 rib1 old x y child tool2 rib2 new fin z");
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(order(), before);
    // Making w after the undo tests the insertion point itself: it goes to the end, not behind
    // "old" where x and y had been.
    f["w"] = part.feature(Norvik::BLOCK_PARMSClassId, "w", {});
    EXPECT_EQ(order(), before + " w");
    // previous still holds fin from above, so the null checked next must come from the failing
    // call.
    EXPECT_EQ(FEATURE_REPLACE_make_feat_current(nullptr, &previous), FREC_ERR_NO_FEATURE);
    EXPECT_EQ(previous, nullptr);
}

// One run of the reparenting: the links to start from, the two maps to pass, the children to treat
// and the parents expected afterwards, in order.
struct ReparentCase {
    std::string what;
    // With 1 only parents that belong to the old feature are replaced; with 0 other parents are
    // considered too.
    int mode;
    std::map<std::string, std::vector<std::string>> parents;  // set before
    std::vector<std::pair<std::string, std::string>> objects;   // bodies, old to new
    std::vector<std::pair<std::string, std::string>> features;  // features, old to new
    std::vector<std::string> children;
    int status;
    std::map<std::string, std::string> after;  // parents afterwards
};

// The children of a replaced feature take the new objects' features in
// place of the old ones' as each child sees them; a refusal leaves every
// child as it was. "tool3", on C, was made while "old" was current: before
// "child", so "child" sees it as C's feature; "fin" comes after it.
TEST_F(FeatureReplaceTest, ReparentingTakesTheFeaturesOfTheNewObjects) {
    FEATURE_RECORD_p_t previous = nullptr;
    ASSERT_EQ(FEATURE_REPLACE_make_feat_current(rec("old"), &previous), 0);
    // The feature order becomes old, tool3, child, tool2, rib2, new, fin. On C, child is thus
    // preceded by tool3 alone, and that is the parent it gets when B maps to C.
    f["tool3"] = part.feature(Norvik::BLOCK_PARMSClassId, "tool3", {body("C")});
    ASSERT_EQ(FREC_make_current_feature(previous), 0);
    // Mapping C to B shows the modes apart: fin keeps tool2 in mode 1, since tool2 is outside
    // "old", but in mode 0 it takes child, the latest feature on B before fin. Living on a mapped
    // body is not enough to be replaced: base, on A, stays a parent when A maps to C.
    const std::vector<ReparentCase> cases{
        {"a member's body", 1, {}, {{"B", "C"}}, {}, {"child"}, 0, {{"child", "tool3"}}},
        {"the group itself", 1, {{"child", {"old"}}}, {{"B", "C"}}, {}, {"child"}, 0, {{"child", "tool3"}}},
        {"by body reference", 1, {}, {{"B.ref", "C.ref"}}, {}, {"child"}, 0, {{"child", "tool3"}}},
        {"a parent outside the old feature stays", 1, {}, {{"C", "B"}}, {}, {"fin"}, 0, {{"fin", "tool2"}}},
        {"any parent in mode 0", 0, {}, {{"C", "B"}}, {}, {"fin"}, 0, {{"fin", "child"}}},
        {"a parent that made no mapped object", 0, {{"child", {"tool1", "base"}}}, {{"A", "C"}}, {}, {"child"}, 0,
         {{"child", "tool1 base"}}},
        {"an unmapped body", 1, {}, {{"A", "C"}}, {}, {"child"}, 0, {{"child", "tool1"}}},
        {"a feature pair", 0, {}, {}, {{"tool1", "tool3"}}, {"child"}, 0, {{"child", "tool3"}}},
        {"a newer parent undoes the others", 0, {}, {}, {{"tool1", "tool3"}, {"hole", "fin"}}, {"child", "pocket"},
         FREC_ERR_NOT_OLDER, {{"child", "tool1"}, {"pocket", "hole"}}},
        {"no live feature in mode 1", 1, {}, {{"B", "C"}}, {}, {"child"}, FREC_ERR_NO_FEATURE, {{"child", "tool1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Successful cases change the links for good, so the three children are set back before a
        // case applies its own parents.
        ASSERT_EQ(hx::feature::set_parents(f["child"], {f["tool1"]}), 0);
        ASSERT_EQ(hx::feature::set_parents(f["pocket"], {f["hole"]}), 0);
        ASSERT_EQ(hx::feature::set_parents(f["fin"], {f["tool2"]}), 0);
        for (const auto& [child, parents] : c.parents) {
            std::vector<tag_t> tags;
            for (const auto& p : parents) tags.push_back(f.at(p));
            ASSERT_EQ(hx::feature::set_parents(f.at(child), tags), 0);
        }
        // "B.ref" stands for the reference of body B and a bare "B" for the body, which lets the
        // same table try both kinds of key.
        const auto object = [this](const std::string& name) {
            return name.size() > 4 && name.substr(1) == ".ref" ? bref(name.substr(0, 1)) : body(name);
        };
        Norvik::OM_tag_map* objects = OM_create_tag_map();
        for (const auto& [from, to] : c.objects) ASSERT_EQ(OM_insert_into_tag_map(objects, object(from), object(to)), 0);
        // Stays null when a case has no feature pairs, so those cases also show that the feature
        // map may be left out.
        Norvik::OM_tag_map* features = nullptr;
        if (!c.features.empty()) {
            features = OM_create_tag_map();
            for (const auto& [from, to] : c.features) ASSERT_EQ(OM_insert_into_tag_map(features, f.at(from), f.at(to)), 0);
        }
        Norvik::OM::Set* children = set_of(c.children);
        // The expected status chooses the owner: a case that expects FREC_ERR_NO_FEATURE is run
        // with none. A new case expecting that code for another reason would lose its owner here
        // too.
        FEATURE_RECORD_p_t owner = c.status == FREC_ERR_NO_FEATURE ? nullptr : rec("old");
        EXPECT_EQ(FEATURE_MAPPING_reparent_frecs(c.mode, owner, features, objects, children), c.status);
        // This is checked after refusals as well. In the case of the newer parent, child could
        // have taken tool3, yet must be back on tool1 because pocket cannot take fin, which comes
        // after it.
        for (const auto& [child, parents] : c.after) EXPECT_EQ(names(hx::feature::parents_of(f.at(child))), parents);
        OM_delete_object(children);
        OM_delete_object(objects);
        if (features != nullptr) OM_delete_object(features);
    }
}

// root_body is the letter of the body whose reference is expected; the loop turns "" into
// NULL_TAG.
struct RootCase {
    std::vector<std::string> features;
    bool single_root;
    std::string root_body;  // "" for none
};

// A root is a feature that comes first on its body: base on A, tool1 on B, tool2 on C. With tool2
// and tool1 there are two, so the single-root answer is false, yet a root body is still found: B,
// as tool1 comes first in feature order.
TEST_F(FeatureReplaceTest, ReplacementsRootIsTheFeatureThatStartedTheirBody) {
    const std::vector<RootCase> cases{
        {{"tool2"}, true, "C"},
        {{"fin", "tool2"}, true, "C"},          // set order is not feature order
        {{"rib2", "fin"}, false, ""},           // on bodies others started
        {{"tool2", "tool1"}, false, "B"},       // two roots: the earlier one's body
        {{"base", "hole", "holes.1"}, true, "A"},
        {{"new"}, false, ""},                   // a group lives on no body itself
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& name : c.features) trace += name + " ";
        SCOPED_TRACE(trace);
        Norvik::OM::Set* frecs = set_of(c.features);
        Norvik::OM::Set* not_a_feature = OM_create_tag_set();
        // A tag set is an object but no feature; both queries have to pass over it, even when it
        // is the only member, as in the empty case.
        frecs->add(not_a_feature);  // counts for nothing
        EXPECT_EQ(MODL_REDEF_has_single_root_frec(frecs), c.single_root);
        EXPECT_EQ(MODL_REDEF_find_root_bref(frecs), c.root_body.empty() ? NULL_TAG : bref(c.root_body));
        OM_delete_object(frecs);
        OM_delete_object(not_a_feature);
    }
    EXPECT_FALSE(MODL_REDEF_has_single_root_frec(nullptr));
    EXPECT_EQ(MODL_REDEF_find_root_bref(nullptr), NULL_TAG);

    // The first feature of a body gone, the next one has started it.
    ASSERT_TRUE(hx::feature::delete_feature(f["tool2"]));
    Norvik::OM::Set* frecs = set_of({"fin"});
    EXPECT_TRUE(MODL_REDEF_has_single_root_frec(frecs));
    EXPECT_EQ(MODL_REDEF_find_root_bref(frecs), bref("C"));
    OM_delete_object(frecs);
}

// root names the body whose features are considered; deleted lists those expected in the result,
// in feature order.
struct DeleteCase {
    std::vector<std::string> replacements;
    std::string root;
    std::string deleted;
};

// The features on the root body minus the replacements: for rib2 on A that takes in the array and
// its instances as well as rib1, a member of "old". Features on other bodies are not listed.
TEST_F(FeatureReplaceTest, ReplaceDeletesTheOtherFeaturesOfTheReplacementsRootBody) {
    const std::vector<DeleteCase> cases{
        {{"tool2"}, "C", "fin"},
        {{"tool2", "fin"}, "C", ""},
        {{"rib2"}, "A", "base hole pocket holes holes.1 holes.2 rib1"},
        {{"tool1", "child"}, "B", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root + ": " + c.deleted);
        Norvik::OM::Set* replacements = set_of(c.replacements);
        Norvik::OM::Set* deleted = OM_create_set();
        ASSERT_EQ(MODL_REDEF_get_frecs_to_delete(replacements, bref(c.root), deleted), 0);
        EXPECT_EQ(names(deleted), c.deleted);
        OM_delete_object(replacements);
        OM_delete_object(deleted);
    }
}

struct TogetherCase {
    std::string feature;
    std::string together;
};

// Choosing one instance brings in the master, the array and the other instance, and one group
// member brings in the group and its other members. Being a child does not count: pocket comes
// alone although it is built on hole.
TEST_F(FeatureReplaceTest, ArraysAndEmbeddedGroupsAreChosenAndUnchosenWhole) {
    const std::vector<TogetherCase> cases{
        {"holes.1", "hole holes holes.1 holes.2"},
        {"hole", "hole holes holes.1 holes.2"},
        {"rib1", "tool1 rib1 old"},
        {"old", "tool1 rib1 old"},
        {"pocket", "pocket"},
    };
    using Codep = int (*)(Norvik::OM::Set*, FEATURE_RECORD_p_t);
    // The two pairs of functions, for the two sets a replace works with, must behave alike, so
    // both run through the same table.
    const std::pair<Codep, Codep> steps[] = {
        {MODL_REDEF_add_codep_repl_frecs, MODL_REDEF_remove_codep_repl_frecs},
        {MODL_REDEF_add_codep_replm_frecs, MODL_REDEF_remove_codep_replm_frecs},
    };
    for (const auto& [add, remove] : steps)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.feature);
            // child belongs to none of the cases. It shows that adding keeps what was chosen
            // before and that removing takes out no more than the whole that was added.
            Norvik::OM::Set* chosen = set_of({"child"});
            ASSERT_EQ(add(chosen, rec(c.feature)), 0);
            EXPECT_EQ(names(chosen), "child " + c.together);
            ASSERT_EQ(remove(chosen, rec(c.feature)), 0);
            EXPECT_EQ(names(chosen), "child");
            OM_delete_object(chosen);
        }
}

}  // namespace
