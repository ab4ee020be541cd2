// Assemblies of the stand-in: the occurrence tree of a three-level assembly
// and its queries, components added and removed (undoable), out-of-date
// components and the structure update; component picks into tag sets and
// their highlight.
#include <cmath>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/assembly_select.h"
#include "hxcore/om_tag_set.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/tag_sets.h"

namespace {

// Stored row by row, so x' = -y and y' = x. The nut's shift (10, 0, 0) in sub becomes (0, 10, 0)
// in asm before asm's own shift is added.
constexpr double kQuarterTurn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // about Z: x -> y
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// asm holds sub at (100, 0, 0) turned a quarter about Z; sub holds bolt at
// (0, 0, 5) and nut at (10, 0, 0).
class AssemblyTest : public HostTest {
protected:
    // The parts are created first and sub is filled before it goes into asm. The lookups come last
    // because they search trees that must already exist.
    void SetUp() override {
        HostTest::SetUp();
        bolt = hx::part::create_part("bolt.prt");
        nut = hx::part::create_part("nut.prt");
        sub = hx::part::create_part("sub.prt");
        assembly = hx::part::create_part("asm.prt");
        // add returns an occurrence in sub's own tree. The test keeps the instance behind it,
        // which is a different tag from both bolt_in_asm and bolt_below_sub.
        bolt_in_sub = instance_of(add(sub, bolt, kIdentity, {0, 0, 5}));
        add(sub, nut, kIdentity, {10, 0, 0});
        sub_in_asm = add(assembly, sub, kQuarterTurn, {100, 0, 0});
        hx::part::set_work_part(assembly);
        root = OCC_ask_root_of_occ_part(assembly);
        sub_root = OCC_ask_root_of_occ_part(sub);
        bolt_in_asm = below(sub_in_asm, bolt);
        nut_in_asm = below(sub_in_asm, nut);
        bolt_below_sub = below(sub_root, bolt);
    }

    tag_t add(tag_t parent, tag_t child, const double rotation[9], std::vector<double> shift) {
        return hx::part::create_occurrence(parent, child, rotation, shift.data());
    }
    // The result of the lookup is used at once, so the tag must be an occurrence that exists; a
    // part or an instance will not do.
    static tag_t instance_of(tag_t occurrence) { return hx::part::find_occurrence(occurrence)->instance; }
    // Searches the direct children only and gives NULL_TAG when none has the part as its
    // prototype. If the part occurs twice under the parent, the last child wins. The array belongs
    // to the caller and is released with SM_free.
    static tag_t below(tag_t parent, tag_t part) {
        tag_t* children = nullptr;
        const int n = OCC_ask_children_of_part_occ(parent, &children);
        tag_t found = NULL_TAG;
        for (int i = 0; i < n; ++i)
            if (OCC_ask_prototype_of_occ(children[i]) == part) found = children[i];
        SM_free(children);
        return found;
    }
    // The tags are copied into the vector before the host's array is freed. A count of 0 gives an
    // empty vector.
    static std::vector<tag_t> occurrences_of(tag_t assy, tag_t part) {
        tag_t* found = nullptr;
        const int n = OCC_ask_occs_of_part_in_assy(assy, part, &found);
        std::vector<tag_t> out(found, found + n);
        SM_free(found);
        return out;
    }

    tag_t bolt, nut, sub, assembly, bolt_in_sub, sub_in_asm, root, sub_root, bolt_in_asm, nut_in_asm, bolt_below_sub;
};

TEST_F(AssemblyTest, TheTreeFollowsTheComponentsOfEveryLevel) {
    ASSERT_NE(root, NULL_TAG);
    EXPECT_EQ(OCC_ask_root_of_occ_part(bolt), NULL_TAG);  // no assembly
    EXPECT_EQ(below(root, sub), sub_in_asm);
    ASSERT_NE(bolt_in_asm, NULL_TAG);
    EXPECT_NE(bolt_in_asm, bolt_below_sub);  // one occurrence per tree
    EXPECT_EQ(occurrences_of(assembly, bolt), std::vector<tag_t>{bolt_in_asm});
    EXPECT_EQ(occurrences_of(assembly, sub), std::vector<tag_t>{sub_in_asm});
    EXPECT_TRUE(occurrences_of(bolt, sub).empty());
    EXPECT_EQ(OCC_ask_child_of_instance(bolt_in_sub), bolt);
    EXPECT_TRUE(OCC_is_instance(bolt_in_sub));
    EXPECT_TRUE(OCC_is_part_occurrence(bolt_in_asm));
    EXPECT_FALSE(OCC_is_part_occurrence(bolt));

    // A component added to sub afterwards shows below every occurrence of sub.
    const tag_t washer = hx::part::create_part("washer.prt");
    add(sub, washer, kIdentity, {0, 0, 0});
    EXPECT_EQ(occurrences_of(assembly, washer).size(), 1u);
    EXPECT_NE(below(sub_root, washer), NULL_TAG);
    // No part may contain itself.
    double shift[3] = {0, 0, 0};
    // bolt already sits in asm by way of sub, so putting asm into bolt would close a loop over two
    // levels. This call reports it with NULL_TAG, the next one with an error code.
    EXPECT_EQ(hx::part::create_occurrence(bolt, assembly, kIdentity, shift), NULL_TAG);
    // Starts as a value other than NULL_TAG, so the check after the call shows that the refusal
    // cleared it.
    tag_t instance = 1;
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(ASSY_add_part_to_assembly(sub, assembly, nullptr, nullptr, 1, m, 1, &instance), ASSY_ERR_CYCLE);
    EXPECT_EQ(instance, NULL_TAG);
}

TEST_F(AssemblyTest, QueriesOverTheThreeLevelTree) {
    struct Case {
        const char* what;
        // Wide enough for both a tag and a logical, so one table holds all the queries. They are
        // answered while the table is built, before the loop compares anything.
        long long answer;  // a tag or a logical
        long long expected;
    } cases[] = {
        {"prototype of the bolt's occurrence", OCC_ask_prototype_of_occ(bolt_in_asm), bolt},
        {"prototype of sub's occurrence", OCC_ask_prototype_of_occ(sub_in_asm), sub},
        {"bolt of the assembly remapped into sub", OCC_remap_occurrence(sub_root, sub_in_asm, bolt_in_asm),
         bolt_below_sub},
        {"the work occurrence remapped is the root", OCC_remap_occurrence(sub_root, sub_in_asm, sub_in_asm),
         sub_root},
        {"an occurrence outside the work occurrence", OCC_remap_occurrence(sub_root, bolt_in_asm, nut_in_asm),
         NULL_TAG},
        {"sub's bolt in the assembly", OCC_ask_equivalent_part_occ(root, bolt_below_sub), bolt_in_asm},
        {"the assembly's bolt in sub", OCC_ask_equivalent_part_occ(sub_root, bolt_in_asm), bolt_below_sub},
        {"bolt is below sub", OCC_is_descendant_of_part_occ(sub_in_asm, bolt_in_asm), true},
        {"an occurrence is its own descendant", OCC_is_descendant_of_part_occ(sub_in_asm, sub_in_asm), true},
        {"sub is not below bolt", OCC_is_descendant_of_part_occ(bolt_in_asm, sub_in_asm), false},
        {"sub's own tree is not below the assembly's", OCC_is_descendant_of_part_occ(root, bolt_below_sub), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
}

TEST_F(AssemblyTest, PointsAndDirectionsMoveThroughEveryLevel) {
    // The bolt's origin: (0, 0, 5) in sub, then turned (stays) and moved to
    // (100, 0, 5); its x axis turns into y. A missing level of the transform
    // or a rotation applied the wrong way shows in one of the rows.
    struct Case {
        const char* what;
        tag_t occurrence;
        // The three conversions share one signature, so a row picks its function and the loop
        // stays the same for points, directions and the way back.
        int (*move)(tag_t, double[3]);
        double in[3];
        double out[3];
    } cases[] = {
        {"bolt origin", bolt_in_asm, OCC_transform_point, {0, 0, 0}, {100, 0, 5}},
        {"point on the bolt's x axis", bolt_in_asm, OCC_transform_point, {1, 0, 0}, {100, 1, 5}},
        {"nut origin", nut_in_asm, OCC_transform_point, {0, 0, 0}, {100, 10, 0}},
        {"bolt x direction", bolt_in_asm, OCC_transform_direction, {1, 0, 0}, {0, 1, 0}},
        {"bolt point back", bolt_in_asm, OCC_untransform_point, {100, 1, 5}, {1, 0, 0}},
        {"sub's bolt, in sub", bolt_below_sub, OCC_transform_point, {1, 0, 0}, {1, 0, 5}},
    };
    for (const Case& c : cases) {
        // The calls change the coordinates in place, so each row works on a copy. For the nut
        // origin, (0, 0, 0) becomes (10, 0, 0) in sub, the turn makes it (0, 10, 0), and asm's
        // shift gives (100, 10, 0).
        double v[3] = {c.in[0], c.in[1], c.in[2]};
        ASSERT_EQ(c.move(c.occurrence, v), 0) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-12) << c.what << " [" << i << "]";
    }
    // bolt is a part, not an occurrence, so there is no transform to apply. The refused call must
    // leave the point as it was.
    double untouched[3] = {1, 2, 3};
    EXPECT_EQ(OCC_transform_point(bolt, untouched), OCC_ERR_NOT_OCCURRENCE);
    EXPECT_EQ(untouched[0], 1);
}

// The walk's visitor: records each occurrence and stops after `stop_after`.
struct Visit {
    // With NULL_TAG the visitor asks for no stop, because the walk hands it real occurrences, and
    // so the whole tree is visited.
    tag_t stop_after = NULL_TAG;
    std::vector<tag_t> seen;
};
logical record_visit(tag_t occurrence, void* data) {
    auto* visit = static_cast<Visit*>(data);
    // Recorded before the comparison, so the occurrence that ends the walk is itself the last
    // entry in seen.
    visit->seen.push_back(occurrence);
    return occurrence != visit->stop_after;
}

TEST_F(AssemblyTest, TheTreeWalkVisitsParentsFirstAndStopsWhenAsked) {
    Visit all;
    ASSERT_EQ(OCC_apply_to_part_occ_tree(root, record_visit, &all, 0), 0);
    EXPECT_EQ(all.seen, (std::vector<tag_t>{root, sub_in_asm, bolt_in_asm, nut_in_asm}));

    Visit until_bolt{bolt_in_asm, {}};
    // A walk ended by its visitor still returns 0. The nut comes after the bolt among sub's
    // children and is therefore missing from the list.
    ASSERT_EQ(OCC_apply_to_part_occ_tree(root, record_visit, &until_bolt, 0), 0);
    EXPECT_EQ(until_bolt.seen, (std::vector<tag_t>{root, sub_in_asm, bolt_in_asm}));

    Visit refused;
    // A last argument of 1 is refused even for a good root, and a part is refused even with 0.
    // Both calls share one visitor, which must stay empty: the refusal comes before the first
    // visit.
    EXPECT_EQ(OCC_apply_to_part_occ_tree(root, record_visit, &refused, 1), OCC_ERR_BAD_TRAVERSAL);
    EXPECT_EQ(OCC_apply_to_part_occ_tree(bolt, record_visit, &refused, 0), OCC_ERR_NOT_OCCURRENCE);
    EXPECT_TRUE(refused.seen.empty());
}

TEST_F(AssemblyTest, OutOfDateComponentsAreCountedAndUpdated) {
    hx::part::set_out_of_date(bolt_in_asm, true);
    // The counts start at -1, so a 0 found afterwards was written by the call and not left over.
    int n_parts = -1, n_stale = -1, n_missing = -1;
    tag_t* stale = nullptr;
    char** missing = nullptr;
    ASSERT_EQ(OCC_ask_out_of_date_components(assembly, &n_parts, &n_stale, &stale, &n_missing, &missing), 0);
    EXPECT_EQ(n_parts, 3);  // sub, bolt, nut
    ASSERT_EQ(n_stale, 1);
    // The mark was put on an occurrence, but the query lists the part behind it: bolt, not
    // bolt_in_asm.
    EXPECT_EQ(stale[0], bolt);
    EXPECT_EQ(n_missing, 0);
    EXPECT_EQ(missing, nullptr);
    SM_free(stale);
    EXPECT_EQ(OCC_ask_part_occ_out_of_date(bolt_in_asm, "bolt.prt"), 1);
    EXPECT_EQ(OCC_ask_part_occ_out_of_date(nut_in_asm, "nut.prt"), 0);

    // An update that meets promotions throws and changes nothing.
    hx::program_next("OCC_load_out_of_date_structure").throws(OCC_ERR_PROMOTIONS_IGNORED);
    // ADD_FAILURE is reached only if the call returns normally. The check after the block shows
    // that the bolt is still out of date.
    try {
        OCC_load_out_of_date_structure(assembly, NULL_TAG);
        ADD_FAILURE() << "the structure update should have thrown";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), OCC_ERR_PROMOTIONS_IGNORED);
    }
    EXPECT_EQ(OCC_ask_part_occ_out_of_date(bolt_in_asm, "bolt.prt"), 1);

    // An update that runs brings the component up to date; undo takes it back.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "update");
    ASSERT_EQ(OCC_load_out_of_date_structure(assembly, NULL_TAG), 0);
    // stale still holds the address freed above. The nullptr check below therefore also proves
    // that the query resets the pointer when it has nothing to list.
    ASSERT_EQ(OCC_ask_out_of_date_components(assembly, &n_parts, &n_stale, &stale, &n_missing, &missing), 0);
    EXPECT_EQ(n_stale, 0);
    EXPECT_EQ(stale, nullptr);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(OCC_ask_part_occ_out_of_date(bolt_in_asm, "bolt.prt"), 1);
}

TEST_F(AssemblyTest, UndoTakesAnAddedComponentAwayAndRemovingOneIsUndoable) {
    const tag_t washer = hx::part::create_part("washer.prt");
    // Row by row, with the shift in the fourth column: entry 11 is the z shift of 7. asm's quarter
    // turn about Z and its shift along x leave z alone, so the washer's origin has z = 7 in asm
    // too.
    const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 7, 0, 0, 0, 1};
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "add");
    tag_t instance = NULL_TAG;
    ASSERT_EQ(ASSY_add_part_to_assembly(sub, washer, "", nullptr, 1, shift, 1, &instance), 0);
    // The washer went into sub, so it must also turn up once in asm's tree. With no occurrence,
    // at() throws instead of reading past the end.
    const tag_t in_asm = occurrences_of(assembly, washer).at(0);
    double origin[3] = {0, 0, 0};
    OCC_transform_point(in_asm, origin);
    EXPECT_NEAR(origin[2], 7, 1e-12);
    // The call passed an empty name, so the component takes its name from the part: WASHER from
    // washer.prt.
    EXPECT_EQ(hx::part::find_instance(instance)->name, "WASHER");
    // Going back to the mark does not use it up. The same mark is used again below to take the
    // removal back, and is deleted only after that.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_TRUE(occurrences_of(assembly, washer).empty());
    EXPECT_FALSE(OCC_is_instance(instance));

    // Removing sub takes its occurrences and those below it away; undo
    // brings back the same tags.
    ASSERT_EQ(ASSY_remove_component(sub_in_asm), 0);
    EXPECT_TRUE(occurrences_of(assembly, bolt).empty());
    // sub was asm's only component. Without it asm has no occurrence tree left, and its root reads
    // NULL_TAG just as for a plain part such as bolt.
    EXPECT_EQ(OCC_ask_root_of_occ_part(assembly), NULL_TAG);
    EXPECT_NE(bolt_below_sub, NULL_TAG);
    EXPECT_TRUE(OCC_is_part_occurrence(bolt_below_sub));  // sub's own tree stays
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(occurrences_of(assembly, bolt), std::vector<tag_t>{bolt_in_asm});
    EXPECT_EQ(ASSY_remove_component(bolt), ASSY_ERR_NOT_COMPONENT);
}

TEST_F(AssemblyTest, BadComponentRequestsChangeNothing) {
    // The leading 2 stretches x to twice its length, which is no rigid placement, so the transform
    // is refused although the part and the parent are good.
    const double skewed[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    tag_t instance = 1;
    EXPECT_EQ(ASSY_add_part_to_assembly(sub, nut, nullptr, nullptr, 1, skewed, 1, &instance), ASSY_ERR_BAD_TRANSFORM);
    EXPECT_EQ(ASSY_add_part_to_assembly(sub, 999999, nullptr, nullptr, 1, nullptr, 1, &instance), PART_ERR_NO_PART);
    EXPECT_EQ(instance, NULL_TAG);
    // The one nut is the component from SetUp; the refused request added no second one.
    EXPECT_EQ(occurrences_of(assembly, nut).size(), 1u);
}

TEST_F(AssemblyTest, ComponentNamesAndReferenceSets) {
    struct Case {
        const char* file;
        const char* name;
    } cases[] = {{"bolt.prt", "BOLT"}, {"parts/m8-nut.prt", "M8-NUT"}, {"washer", "WASHER"}, {".prt", ".PRT"}};
    // The folder and the extension go and the rest becomes upper case: parts/m8-nut.prt gives
    // M8-NUT. For .prt nothing would be left before the extension, so the whole text stays and
    // gives .PRT.
    for (const Case& c : cases) {
        char* name = ASSY_generate_comp_name(c.file);
        ASSERT_NE(name, nullptr) << c.file;
        EXPECT_STREQ(name, c.name) << c.file;
        SM_free(name);
    }
    EXPECT_EQ(ASSY_generate_comp_name(nullptr), nullptr);

    const tag_t model = hx::occ::add_reference_set(bolt, "Model");
    // The set was added as "Model" and is found as "MODEL", so case does not matter. The lookup
    // covers only the part asked, which is why nut has none.
    EXPECT_EQ(OCC_find_ref_set_by_name(bolt, "MODEL"), model);
    EXPECT_EQ(OCC_find_ref_set_by_name(bolt, "Body"), NULL_TAG);
    EXPECT_EQ(OCC_find_ref_set_by_name(nut, "MODEL"), NULL_TAG);
}

TEST_F(AssemblyTest, TheWorkOccurrenceMapsItsPartsObjects) {
    PART_load_status_t status{};
    // From here the work part is sub while asm stays displayed. The two coordinate systems now
    // differ by sub's place in asm, which the conversions below rely on.
    ASSERT_EQ(JA_PART_set_work_component_with_options(sub_in_asm, 0, 0, &status), 0);
    EXPECT_EQ(CONTEXT_ask_work_part(), sub);
    EXPECT_EQ(ASSY_get_occ_in_work_occ(bolt_below_sub), bolt_in_asm);
    EXPECT_EQ(ASSY_get_occ_in_work_occ(bolt_in_asm), bolt_in_asm);  // already in the displayed tree
    // A point of the work part converts with the whole chain of transforms.
    double p[3] = {1, 0, 0};
    // The same array serves as input and output. (1, 0, 0) in sub turns into (0, 1, 0) and moves
    // to (100, 1, 0) in the displayed asm.
    CONTEXT_adjust_point(CONTEXT_WORK_PART, p, CONTEXT_DISPLAYED_PART, p);
    EXPECT_NEAR(p[0], 100, 1e-12);
    EXPECT_NEAR(p[1], 1, 1e-12);
    // Absolute coordinates (code 2) are the displayed part's; code 5 is none.
    double absolute[3] = {1, 0, 0}, same[3];
    ASSERT_EQ(CONTEXT_adjust_point(CONTEXT_WORK_PART, absolute, 2, absolute), 0);
    EXPECT_NEAR(absolute[0], 100, 1e-12);
    ASSERT_EQ(CONTEXT_adjust_point(2, absolute, CONTEXT_DISPLAYED_PART, same), 0);
    EXPECT_EQ(same[0], absolute[0]);
    EXPECT_EQ(CONTEXT_adjust_point(5, absolute, CONTEXT_DISPLAYED_PART, same), CONTEXT_ERR_BAD_CODE);
    // With asm itself as the work part, no occurrence lies between the two trees, so the query
    // hands its argument back unchanged.
    hx::part::set_work_part(assembly);
    EXPECT_EQ(ASSY_get_occ_in_work_occ(bolt_below_sub), bolt_below_sub);
}

// Component picks: the pick filter of a command that works below one
// occurrence (the occurrence itself refused), with what it was asked.
struct BelowFilter {
    tag_t top;
    std::vector<tag_t> asked;
    // Once a call arrives with its flag set this stays false, so a single check at the end covers
    // every call.
    bool flags_clear = true;
};
logical below_top(logical flag, tag_t occurrence, void* data) {
    auto* f = static_cast<BelowFilter*>(data);
    // Noted before the decision, so asked also lists the occurrences that the filter turns down.
    f->asked.push_back(occurrence);
    f->flags_clear = f->flags_clear && !flag;
    // The descendant query counts an occurrence as its own descendant. Without the second test the
    // top would be accepted as a pick.
    return OCC_is_descendant_of_part_occ(f->top, occurrence) && occurrence != f->top;
}

class AssemblyPickTest : public AssemblyTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because it creates sub_in_asm, which the filter takes
        // as its top.
        AssemblyTest::SetUp();
        filter.top = sub_in_asm;
        picks = OM_create_tag_set();
    }
    void TearDown() override {
        if (picks != nullptr) {
            // The highlight is held by the set, so it is put out while the set still exists. The
            // base TearDown follows last, after both are gone.
            UI_ASSY_clear_po_highlight(picks);
            OM_delete_object(picks);
        }
        AssemblyTest::TearDown();
    }
    // The address of the member is passed, so a pick that starts without a set can store a new one
    // there and TearDown will delete it.
    MENU_return_code_t pick_any(int* count = nullptr) {
        return UI_ASSY_select_any_part_occs("Select components", "Components", below_top, &filter, nullptr, nullptr,
                                            0, UI_ASSY_for_this_occ_only, nullptr, count, &picks);
    }
    MENU_return_code_t pick_one(int* count = nullptr) {
        return UI_ASSY_select_one_part_occ("Select component", "Component", below_top, &filter, nullptr, nullptr, 0,
                                           UI_ASSY_for_this_occ_only, nullptr, count, &picks);
    }

    BelowFilter filter;
    Norvik::OM::Set* picks = nullptr;
};

TEST_F(AssemblyPickTest, SeveralPicksGoThroughTheFilterAndStayLitUntilCleared) {
    // The sub-assembly itself is refused, the part is no occurrence; a
    // released pick goes out again.
    hx::user().select({sub_in_asm, bolt_in_asm, bolt}).select({nut_in_asm}).deselect({bolt_in_asm}).select({bolt_in_asm}).answer(3);
    int count = -1;
    EXPECT_EQ(pick_any(&count), MENU_OK);
    EXPECT_EQ(count, 2);
    // The set keeps the order of picking. bolt_in_asm was released and picked again, so it now
    // stands behind nut_in_asm.
    EXPECT_EQ(tag_set_members(picks), (std::vector<tag_t>{nut_in_asm, bolt_in_asm}));
    // Four questions for five picked objects: the part bolt is turned down before the filter is
    // asked. Releasing the bolt asks nothing, while picking it again asks once more.
    EXPECT_EQ(filter.asked, (std::vector<tag_t>{sub_in_asm, bolt_in_asm, nut_in_asm, bolt_in_asm}));
    EXPECT_TRUE(filter.flags_clear);
    // The lit tags come back in ascending order, not in the order of picking, so min and max build
    // the expected list whatever tags the two occurrences got.
    EXPECT_EQ(hx::highlight::highlighted(), (std::vector<tag_t>{std::min(bolt_in_asm, nut_in_asm), std::max(bolt_in_asm, nut_in_asm)}));
    EXPECT_EQ(hx::highlight::count(bolt_in_asm), 1);  // picked twice, lit once
    // One refusal is sub_in_asm, turned down by the filter; the other is the part bolt, which is
    // no occurrence.
    EXPECT_EQ(hx::journal().count("selection.refused"), 2);
    ASSERT_EQ(UI_ASSY_clear_po_highlight(picks), 0);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(AssemblyPickTest, EveryAnswerEndsThePickAndKeepsWhatWasPicked) {
    const struct {
        int answer;
        MENU_return_code_t code;
    } cases[] = {{1, MENU_BACK}, {2, MENU_CANCEL}, {3, MENU_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        hx::user().select({nut_in_asm}).answer(c.answer);
        EXPECT_EQ(pick_any(), c.code);
        EXPECT_EQ(tag_set_members(picks), std::vector<tag_t>{nut_in_asm});
        EXPECT_TRUE(DSS_HILT_is_highlighted(nut_in_asm));
        // The highlight goes out and the set is emptied after each answer, so the next case picks
        // the nut into an empty set with nothing lit.
        UI_ASSY_clear_po_highlight(picks);
        OM_delete_all_from_set(picks);
    }
}

TEST_F(AssemblyPickTest, OnePickEndsAtTheFirstAcceptedPickWithAllItCaught) {
    // A pick of only refused objects keeps the prompt waiting; a rectangle
    // catching two components ends it with both: the caller checks the count.
    hx::user().select({sub_in_asm}).select({bolt_in_asm, nut_in_asm}).answer(2);
    int count = 0;
    EXPECT_EQ(pick_one(&count), MENU_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tag_set_members(picks), (std::vector<tag_t>{bolt_in_asm, nut_in_asm}));
    EXPECT_EQ(hx::user().pending(), 1u);  // the answer is left for what comes next
    // The unused answer would otherwise be the first step of the script that follows.
    hx::user().clear();

    hx::user().deselect({bolt_in_asm});
    // No pick came before the release, so there is nothing to let go, and the script step is
    // refused by an exception instead of a return code.
    EXPECT_THROW(pick_one(), hx::ScriptRefused);
    hx::user().take_failure();
}

TEST_F(AssemblyPickTest, ASetMadeByThePickWhenNoneIsGiven) {
    UI_ASSY_clear_po_highlight(picks);
    // The set from SetUp is put out and deleted before the pointer is cleared, as nothing would
    // refer to it afterwards. The set that the pick makes lands in the same member and is deleted
    // by TearDown.
    OM_delete_object(picks);
    picks = nullptr;
    hx::user().select({bolt_in_asm});
    ASSERT_EQ(pick_one(), MENU_OK);
    ASSERT_NE(picks, nullptr);
    EXPECT_EQ(tag_set_members(picks), std::vector<tag_t>{bolt_in_asm});
}

TEST_F(AssemblyPickTest, BadPickRequestsAreReportedAndTakeNothing) {
    hx::user().select({bolt_in_asm});
    // One good pick waits in the script during all three bad requests. It is still pending at the
    // end, which shows that each request is refused before it reads any user input.
    EXPECT_EQ(UI_ASSY_select_any_part_occs("c", "t", nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr,
                                           &picks),
              MENU_CANCEL);  // traversal 1
    EXPECT_EQ(UI_ASSY_select_one_part_occ("c", "t", nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                          nullptr),
              MENU_CANCEL);  // no set pointer
    // A tag map passed as a tag set: a real object, but of the wrong class. A second pointer goes
    // to the call, so a change to it would show against not_tags.
    Norvik::OM::Set* not_tags = reinterpret_cast<Norvik::OM::Set*>(OM_create_tag_map());
    Norvik::OM::Set* given = not_tags;
    EXPECT_EQ(UI_ASSY_select_one_part_occ("c", "t", nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                          &given),
              MENU_CANCEL);
    EXPECT_EQ(given, not_tags);
    // One error for each of the three bad requests, so none of them is cancelled silently.
    EXPECT_EQ(hx::internal_errors().size(), 3u);
    EXPECT_EQ(hx::user().pending(), 1u);
    EXPECT_TRUE(tag_set_members(picks).empty());
    EXPECT_EQ(UI_ASSY_po_highlight(not_tags), OM_ERR_INVALID_OBJECT);
    EXPECT_EQ(UI_ASSY_clear_po_highlight(nullptr), OM_ERR_INVALID_OBJECT);
    OM_delete_object(not_tags);
    hx::user().clear();
}

TEST_F(AssemblyPickTest, EachSetHoldsItsOwnHighlight) {
    Norvik::OM::Set* other = OM_create_tag_set();
    OM_insert_into_tag_set(picks, bolt_in_asm);
    OM_insert_into_tag_set(other, bolt_in_asm);
    OM_insert_into_tag_set(other, nut_in_asm);
    ASSERT_EQ(UI_ASSY_po_highlight(picks), 0);
    ASSERT_EQ(UI_ASSY_po_highlight(picks), 0);  // lit once however often asked
    ASSERT_EQ(UI_ASSY_po_highlight(other), 0);
    // Two sets hold the bolt lit, and the repeated request for picks adds nothing: the count is 2,
    // not 3.
    EXPECT_EQ(hx::highlight::count(bolt_in_asm), 2);
    // Emptied before its highlight is cleared, a set still puts out what it lit.
    OM_delete_all_from_set(picks);
    // The set must remember what it lit, since its members are already gone. The bolt drops from 2
    // to 1 and stays lit for the other set.
    ASSERT_EQ(UI_ASSY_clear_po_highlight(picks), 0);
    EXPECT_EQ(hx::highlight::count(bolt_in_asm), 1);
    ASSERT_EQ(UI_ASSY_clear_po_highlight(other), 0);
    ASSERT_EQ(UI_ASSY_clear_po_highlight(other), 0);  // nothing left to put out
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    OM_delete_object(other);
}

}  // namespace
