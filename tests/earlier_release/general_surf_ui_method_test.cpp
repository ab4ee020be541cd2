// General-surface data layer: the string lists and their invariants, object
// and curve-feature picks, side constraints with implicit faces, the
// builder record (arrangement and validation codes), the exchange of the
// two directions, grid counts put back and the host's feature record.
#include "earlier_release/freeform/general_surf_ui_method.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method_edit.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/gensurf_calls.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = std::array<double, 3>;

// A builder record with its two profiles, given back at the end.
struct BuilderRecord {
    GENSURF_data_t record;
    CMP_profile_s profiles[2]{};
    BuilderRecord() {
        // Runs before the profiles are attached, so that it cannot overwrite their pointers.
        GENSURF_data_init(&record);
        record.section_profile = &profiles[0];
        record.guide_profile = &profiles[1];
    }
    ~BuilderRecord() {
        CMP_free_cmp_profile(&profiles[0]);
        CMP_free_cmp_profile(&profiles[1]);
        // Rebuild options loaded into the record are its own block, apart from the caller's
        // options, so each of the two is freed by its holder.
        if (record.rebuild) REBUILD_init_api_data(REBUILD_FREE, &record.rebuild);
    }
};

// Gives each test a part and freshly initialised work data. Tests change the data either through
// the GENSURF calls or by writing fields directly, and the lists are read back through the helpers
// below.
class GensurfTest : public HostTest {
protected:
    FixturePart part{"studio"};
    GENSURF_ui_data_s data;

    void SetUp() override {
        HostTest::SetUp();
        GENSURF_ui_data_init(&data, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Goes before the base teardown, so that the strings and texts of the work data are given
        // back before the fixture looks for leaks.
        GENSURF_ui_data_free(&data, true);
        HostTest::TearDown();
    }

    // The curve runs from the first point to the second; the direction checks in the tests rest on
    // that order.
    tag_t line(P from, P to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // Appends a string of the objects (their own references) to a list.
    void add_string(bool sections, std::vector<tag_t> objects, int direction = 1) {
        const int n = static_cast<int>(objects.size());
        // Three coordinates per object, all zero here. At least one element is allocated so that
        // an empty string also passes real blocks. None of the three blocks is freed here: the
        // list takes them over.
        auto* points = static_cast<double*>(SM_calloc(static_cast<std::size_t>(3 * std::max(n, 1)), sizeof(double)));
        auto* own = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(tag_t)));
        auto* refs = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(tag_t)));
        std::copy(objects.begin(), objects.end(), own);
        std::copy(objects.begin(), objects.end(), refs);
        // The new string goes in after this index, which puts it at the end of the list.
        const int last = GENSURF_STRING_ask_last_string_index(&data, sections);
        // An empty string gets direction 0, as an empty slot has. A failed ASSERT leaves this
        // helper and not the calling test, which then goes on with a shorter list.
        ASSERT_EQ(GENSURF_STRING_add_string(&data, sections, last, n ? direction : 0, n, points, own, refs, 0, nullptr), 0);
    }
    std::vector<tag_t> objects_of(bool sections, int index) {
        return GENSURF_STRING_get_string(&data, sections)->slots[static_cast<std::size_t>(index)].objects;
    }
    // The first object of each string, in list order.
    std::vector<tag_t> firsts(bool sections) {
        const GENSURF_STRING_s* list = GENSURF_STRING_get_string(&data, sections);
        std::vector<tag_t> out;
        for (int i = 0; i < list->count; ++i) {
            const auto& objects = list->slots[static_cast<std::size_t>(i)].objects;
            // An empty string yields NULL_TAG and keeps its place, so positions in the result
            // match string indices.
            out.push_back(objects.empty() ? NULL_TAG : objects.front());
        }
        return out;
    }
    // Slots: count + spare of them, the ones past count empty.
    void expect_list_invariants(const GENSURF_STRING_s& list) {
        // The slot vector is longer than the list: count strings in use, then spare slots ready
        // for the next ones. With 3 strings and 2 spare slots it holds 5 entries, and entries 3
        // and 4 must be blank, or a later string would start with old objects.
        EXPECT_GE(list.spare, 0);
        EXPECT_LE(list.spare, GENSURF_SPARE_SLOTS);
        ASSERT_EQ(static_cast<int>(list.slots.size()), list.count + list.spare);
        for (std::size_t i = static_cast<std::size_t>(list.count); i < list.slots.size(); ++i) {
            EXPECT_TRUE(list.slots[i].objects.empty()) << "spare slot " << i;
            EXPECT_EQ(list.slots[i].direction, 0) << "spare slot " << i;
        }
    }
};

TEST_F(GensurfTest, StringListOperationsKeepTheOrderAndTheSlots) {
    struct Case {
        const char* name;
        int strings;                              // strings 0..n-1 appended first
        std::function<void(GENSURF_ui_data_s*)> op;  // then this
        std::vector<int> order;                   // the strings' first objects, by their number
    };
    // Each row builds its strings, applies one operation and names the order left. Moving the last
    // of 0 1 2 3 to index 2 shifts the strings from there on by one place and gives 0 1 3 2.
    const Case cases[] = {
        {"append", 3, [](GENSURF_ui_data_s*) {}, {0, 1, 2}},
        {"remove the middle", 3, [](GENSURF_ui_data_s* d) { GENSURF_STRING_remove_string(d, true, 1); }, {0, 2}},
        {"remove the last", 3, [](GENSURF_ui_data_s* d) { GENSURF_STRING_remove_string(d, true, 2); }, {0, 1}},
        {"swap", 3, [](GENSURF_ui_data_s* d) { GENSURF_STRING_swap_string(d, true, 0, 2); }, {2, 1, 0}},
        {"move last to the front", 4, [](GENSURF_ui_data_s* d) { GENSURF_STRING_move_last_to_index(d, true, 0); },
         {3, 0, 1, 2}},
        {"move last to the middle", 4, [](GENSURF_ui_data_s* d) { GENSURF_STRING_move_last_to_index(d, true, 2); },
         {0, 1, 3, 2}},
        {"growth past five slots", 12, [](GENSURF_ui_data_s*) {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"growth then removals", 7,
         [](GENSURF_ui_data_s* d) {
             GENSURF_STRING_remove_string(d, true, 0);
             // The index counts in the list as it now stands. After the first removal it is 1 2 3
             // 4 5 6, so index 4 takes out string 5 and not string 4.
             GENSURF_STRING_remove_string(d, true, 4);
         },
         {1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with empty lists; strings of the case before would shift the indices
        // used by the operation.
        GENSURF_ui_data_free(&data, true);
        GENSURF_ui_data_init(&data, nullptr, nullptr, nullptr, nullptr, nullptr);
        std::vector<tag_t> curves;
        for (int i = 0; i < c.strings; ++i) {
            curves.push_back(line({0, double(i), 0}, {1, double(i), 0}));
            add_string(true, {curves.back()});
        }
        c.op(&data);
        std::vector<tag_t> expected;
        for (int k : c.order) expected.push_back(curves[static_cast<std::size_t>(k)]);
        EXPECT_EQ(firsts(true), expected);
        expect_list_invariants(data.sections);
    }
}

TEST_F(GensurfTest, InsertingAfterAStringAndAFreshIndexKeepTheSlots) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0}), b = line({0, 1, 0}, {1, 1, 0}), c = line({0, 2, 0}, {1, 2, 0});
    add_string(false, {a});
    add_string(false, {c});
    // Built by hand because add_string appends, while this test has to name an earlier string to
    // insert after.
    auto* own = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
    auto* refs = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
    own[0] = refs[0] = b;
    // Inserts after string 0, so b lands between a and c and c moves to index 2.
    ASSERT_EQ(GENSURF_STRING_add_string(&data, false, 0, 1, 1, static_cast<double*>(SM_calloc(3, sizeof(double))),
                                        own, refs, 0, nullptr),
              0);
    EXPECT_EQ(firsts(false), (std::vector<tag_t>{a, b, c}));
    // Turns a spare slot into an empty string at the end, seen as NULL_TAG below. The list must
    // still have a valid number of spare slots afterwards.
    GENSURF_STRING_increase_index(&data, false);
    EXPECT_EQ(firsts(false), (std::vector<tag_t>{a, b, c, NULL_TAG}));
    expect_list_invariants(data.guides);
}

TEST_F(GensurfTest, BadInputGivesAnErrorAndLeavesTheLists) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0});
    // A body is a live object of the part but not one a string may hold, which separates the
    // object error from the index error.
    const tag_t face_body = part.sheet(1);
    add_string(true, {a});
    double point[3] = {0, 0, 0};
    struct Case {
        const char* name;
        std::function<int()> call;
        int code;
    };
    // One section string and no guide make index 1 the first one outside the sections, and index 0
    // already outside the guides. Null work data and a null point answer with the index error as
    // well.
    const Case cases[] = {
        {"remove outside", [&] { return GENSURF_STRING_remove_string(&data, true, 1); }, GENSURF_ERR_BAD_INDEX},
        {"remove negative", [&] { return GENSURF_STRING_remove_string(&data, true, -1); }, GENSURF_ERR_BAD_INDEX},
        {"swap outside", [&] { return GENSURF_STRING_swap_string(&data, true, 0, 3); }, GENSURF_ERR_BAD_INDEX},
        {"move into no string", [&] { return GENSURF_STRING_move_last_to_index(&data, false, 0); },
         GENSURF_ERR_BAD_INDEX},
        {"add to no string", [&] { return GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 4, point, a); },
         GENSURF_ERR_BAD_INDEX},
        {"null work data", [&] { return GENSURF_STRING_add_eid_to_ind_string(true, nullptr, true, true, 0, point, a); },
         GENSURF_ERR_BAD_INDEX},
        {"null point", [&] { return GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, nullptr, a); },
         GENSURF_ERR_BAD_INDEX},
        {"a body is no string object",
         [&] { return GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, point, face_body); },
         GENSURF_ERR_BAD_OBJECT},
        {"reverse no string", [&] { return GENSURF_STRING_reverse_direction(&data, false, 0); }, GENSURF_ERR_BAD_INDEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.code);
        // Checked after each call, since a refused call must leave both lists as they were and not
        // half changed.
        EXPECT_EQ(firsts(true), std::vector<tag_t>{a});
        EXPECT_EQ(data.guides.count, 0);
        expect_list_invariants(data.sections);
    }
}

// Picks of a new string go into the next spare slot, which committing
// keeps; the slot after it takes none.
TEST_F(GensurfTest, PicksOfTheStringBeingMadeStayWhenItIsCommitted) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0});
    const tag_t b = line({1, 0, 0}, {2, 0, 0});
    add_string(true, {a});
    double pick[3] = {1.9, 0, 0};
    // With one string in the list, index 1 is the slot of the string being made; index 2 lies past
    // it and is refused.
    EXPECT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 2, pick, b), GENSURF_ERR_BAD_INDEX);
    EXPECT_EQ(GENSURF_STRING_reverse_direction(&data, true, 1), GENSURF_ERR_BAD_INDEX);  // nothing picked yet
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 1, pick, b), 0);
    EXPECT_EQ(GENSURF_STRING_ask_num_objects_in_string(&data, true, 1), 1);
    // The pick is held in slot 1 while count is still 1. Code that walks the list up to count does
    // not see it until increase_index commits it.
    EXPECT_EQ(data.sections.count, 1);
    GENSURF_STRING_increase_index(&data, true);
    EXPECT_EQ(data.sections.count, 2);
    EXPECT_EQ(objects_of(true, 1), std::vector<tag_t>{b});
    expect_list_invariants(data.sections);
}

TEST_F(GensurfTest, RemovingObjectsEmptiesOrRedirectsTheString) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0});
    const tag_t b = line({1, 0, 0}, {2, 0, 0});
    const tag_t stranger = line({5, 5, 0}, {6, 5, 0});
    // Opens an empty string 0 for the picks to go into.
    GENSURF_STRING_increase_index(&data, true);
    // Lies next to the start of a, so the string takes the direction of the curve, 1.
    double pick[3] = {0.1, 0, 0};
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, pick, a), 0);
    EXPECT_EQ(GENSURF_STRING_ask_direction(&data, true, 0), 1);

    // The only object goes whichever object is named.
    EXPECT_EQ(GENSURF_STRING_remove_eid_from_ind_string(&data, true, 0, stranger), 0);
    EXPECT_EQ(GENSURF_STRING_ask_num_objects_in_string(&data, true, 0), 0);
    EXPECT_EQ(GENSURF_STRING_ask_direction(&data, true, 0), 0);

    // Removing the first of two takes the direction from the new first:
    // b now runs the other way, so its kept pick point lies at its end.
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, pick, a), 0);
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, pick, b), 0);
    // Picking an object again answers 0, not an error, and leaves the string as it is.
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, pick, b), 0);  // a duplicate
    EXPECT_EQ(objects_of(true, 0), (std::vector<tag_t>{a, b}));
    // The kept pick at x = 0.1 is nearer to x = 1 than to x = 2. Once b runs from 2 to 1 that is
    // its end, so the direction worked out on removal must be -1.
    hx::skin::set_curve_points(b, {{2, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(GENSURF_STRING_remove_eid_from_ind_string(&data, true, 0, a), 0);
    EXPECT_EQ(objects_of(true, 0), std::vector<tag_t>{b});
    EXPECT_EQ(GENSURF_STRING_ask_direction(&data, true, 0), -1);

    // An object the string does not hold changes nothing.
    ASSERT_EQ(GENSURF_STRING_add_eid_to_ind_string(true, &data, true, true, 0, pick, a), 0);
    // With two objects in the string the name does matter, unlike the case of a single object
    // above: a tag it does not hold is refused and reported as an internal error.
    EXPECT_EQ(GENSURF_STRING_remove_eid_from_ind_string(&data, true, 0, stranger), GENSURF_ERR_BAD_OBJECT);
    EXPECT_EQ(objects_of(true, 0), (std::vector<tag_t>{b, a}));
    EXPECT_TRUE(journal().contains("error.internal", "Cannot remove object"));
}

TEST_F(GensurfTest, ACurveFeatureStoredEndToStartRunsFromThePick) {
    const tag_t c1 = line({0, 0, 0}, {1, 0, 0}), c2 = line({1, 0, 0}, {2, 0, 0}), c3 = line({2, 0, 0}, {3, 0, 0});
    const tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "Curve");
    // The feature lists its curves from the far end, x = 3, back to x = 0.
    hx::gensurf::set_curves_of_feature(feature, {c3, c2, c1});
    GENSURF_STRING_increase_index(&data, true);
    // Near the start of c1, a little off the curve. The order has to be turned round so that the
    // string begins there, with direction 1.
    double pick[3] = {0.2, 0.1, 0};
    ASSERT_EQ(GENSURF_STRING_add_feature_to_ind_string(&data, true, true, 0, pick, feature), 0);
    EXPECT_EQ(objects_of(true, 0), (std::vector<tag_t>{c1, c2, c3}));
    EXPECT_EQ(GENSURF_STRING_ask_direction(&data, true, 0), 1);

    // The string shows the feature in place of its curves, and the feature
    // goes with all of them.
    int count = 0;
    tag_t* shown = nullptr;
    // The array is allocated for the caller, who frees it with SM_free.
    ASSERT_EQ(GENSURF_STRING_get_sel_objects(&data, true, 0, &count, &shown), 0);
    EXPECT_EQ(std::vector<tag_t>(shown, shown + count), std::vector<tag_t>{feature});
    SM_free(shown);
    EXPECT_EQ(GENSURF_STRING_remove_feature_from_ind_string(&data, true, 0, feature), 0);
    EXPECT_EQ(GENSURF_STRING_ask_num_objects_in_string(&data, true, 0), 0);
    // The feature's curves are gone by now, so a second removal finds nothing to take out and
    // answers with an error.
    EXPECT_EQ(GENSURF_STRING_remove_feature_from_ind_string(&data, true, 0, feature), GENSURF_ERR_BAD_OBJECT);
}

// Adds a sheet whose border edge can serve as a section. Such a string has a face next to it,
// which a side's continuity can use without the user picking one; a plain line has none.
class GensurfSidesTest : public GensurfTest {
protected:
    // A sheet of one face whose first edge bounds that face only, and the
    // edge's reference.
    tag_t sheet = NULL_TAG, face = NULL_TAG, edge = NULL_TAG, eref = NULL_TAG;
    void SetUp() override {
        GensurfTest::SetUp();
        // The pair {0, -1} makes an edge with face 0 on one side and no face on the other.
        sheet = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}}, {{0, -1}});
        face = hx::entity::find(sheet)->faces.front();
        edge = hx::entity::find(sheet)->edges.front();
        eref = CMP_ask_eref_of_edge(edge);
    }
    // Section 0 is the sheet's border edge (by reference), section 1 a line.
    void two_sections() {
        // add_string would store the edge as its own reference. Here object and reference differ,
        // so the string is built by hand with the edge in one array and its eref in the other.
        auto* own = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
        auto* refs = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
        own[0] = edge;
        refs[0] = eref;
        // Index -1 is what to insert after when the list is still empty.
        ASSERT_EQ(GENSURF_STRING_add_string(&data, true, -1, 1, 1, static_cast<double*>(SM_calloc(3, sizeof(double))),
                                            own, refs, 0, nullptr),
                  0);
        add_string(true, {line({0, 3, 0}, {1, 3, 0})});
    }
};

TEST_F(GensurfSidesTest, ContinuityWithoutPicksTakesTheBorderFacesElseGoesOut) {
    two_sections();
    // Sides 0 and 1 belong to the section strings, sides 2 and 3 to the guides, as the exchange of
    // directions in a later test shows.
    data.side_continuity[0] = 1;  // the border edge's string: its face
    data.side_continuity[1] = 2;  // a plain line: nothing, sent as 0
    data.side_continuity[2] = 0;
    BuilderRecord builder;
    GENSURF_data_t& gendata = builder.record;
    ASSERT_EQ(GENSURF_load_uidata_to_gendata(&data, &gendata), 0);
    EXPECT_EQ(gendata.continuity[0], 1);
    // Stops the test before faces[0][0] is read when the side has no faces.
    ASSERT_EQ(gendata.n_faces[0], 1);
    EXPECT_EQ(gendata.faces[0][0], face);
    // The 2 asked for above is lowered to 0 in the builder record, as the side has no face to be
    // continuous with.
    EXPECT_EQ(gendata.continuity[1], 0);
    EXPECT_EQ(gendata.n_faces[1], 0);
    EXPECT_EQ(gendata.simple_lead[0], 1);

    // A picked body keeps the side's continuity without faces; a side with
    // an active flag collects its implicit faces as picks.
    data.side_active[1] = 1;
    GENSURF_STRING_add_object_to_constraints(&data, sheet);
    EXPECT_EQ(data.side_bodies[1], std::vector<tag_t>{sheet});
    GENSURF_STRING_add_object_to_constraints(&data, sheet);  // once only
    EXPECT_EQ(data.side_bodies[1].size(), 1u);
    data.side_active[1] = 0;
    // The flag moves from side 1 to side 0, so what is collected and removed next concerns side 0.
    data.side_active[0] = 1;
    int count = 0;
    tag_t* all = nullptr;
    GENSURF_retrieve_all_constraints(&data, 0, &count, &all);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(all[0], face);
    SM_free(all);
    // Retrieving is not a plain read: the border face that was implied is now stored among the
    // side's picks, and can therefore be removed like one.
    EXPECT_EQ(data.side_faces[0], std::vector<tag_t>{face});
    GENSURF_STRING_remove_object_from_constraints(&data, face);
    EXPECT_TRUE(data.side_faces[0].empty());
}

TEST_F(GensurfSidesTest, ArrangementCodes) {
    struct Case {
        int sections, guides, code;
    };
    // In these cases code 3 means no guides, 1 a single string in one direction crossed by the
    // other, and 2 at least two strings in both.
    for (const Case& c : {Case{2, 0, 3}, Case{1, 0, 3}, Case{1, 3, 1}, Case{3, 1, 1}, Case{2, 2, 2}, Case{4, 3, 2}})
        EXPECT_EQ(GENSURF_arrangement_code(c.sections, c.guides), c.code) << c.sections << " x " << c.guides;
}

// The host's answer to the validation of each list gives the dialog's code.
TEST_F(GensurfSidesTest, ValidationAnswersGiveTheHostsCodes) {
    struct Case {
        int answer;
        int section_code;  // -1: no code (an internal error, and loading goes on)
        int guide_code;
    };
    // Answer 8 passes for sections but stops guides. Answers 3 and 7 give the same code for both
    // lists. Answer 9 has no code of its own: loading answers 0 and the report of an unrecognized
    // code in the journal is the sign that it came.
    const Case cases[] = {{0, 0, 0},           {8, 0, 670969},      {1, 670227, 670335}, {2, 670228, 670336},
                          {3, 670155, 670155}, {4, 670232, 670223}, {5, 670241, 670224}, {6, 670242, 670226},
                          {7, 670018, 670018}, {9, 0, 0}};
    add_string(true, {line({0, 0, 0}, {1, 0, 0})});
    add_string(true, {line({0, 1, 0}, {1, 1, 0})});
    add_string(false, {line({0, 0, 0}, {0, 1, 0})});
    for (const Case& c : cases) {
        for (const bool sections : {true, false}) {
            SCOPED_TRACE(testing::Message() << "answer " << c.answer << (sections ? " sections" : " guides"));
            // Sections are validated before guides, so a good answer is queued first to let the
            // call reach the guides.
            if (!sections) hx::program_next("CMP_validate_strings_with_start_eid").returns(0);
            hx::program_next("CMP_validate_strings_with_start_eid").returns(c.answer);
            // The journal check below looks for the report of this answer, which one left from an
            // earlier case would falsify.
            journal().clear();
            BuilderRecord builder;
            GENSURF_data_t& gendata = builder.record;
            EXPECT_EQ(GENSURF_load_uidata_to_gendata(&data, &gendata), sections ? c.section_code : c.guide_code);
            EXPECT_EQ(journal().contains("error.internal", "unrecognized error code"), c.answer == 9);
            // Drops answers that were not used up. A section code ends loading before the guides
            // are validated, and a leftover answer would shift those of the next case.
            hx::clear_program("CMP_validate_strings_with_start_eid");
        }
    }
}

TEST_F(GensurfSidesTest, TolerancesBelowTheLengthToleranceAreRefusedUnlessSimple) {
    add_string(true, {line({0, 0, 0}, {1, 0, 0})});
    struct Case {
        int simple;
        const char* texts[3];
        int code;
    };
    // The texts are distance, angle and distance: a zero in the middle gives the angle error, a
    // zero in either outer place the distance error. With simple set all three may be zero.
    const Case cases[] = {{0, {"0.1", "0.5", "0.1"}, 0},
                          {0, {"0.1", "0", "0.1"}, GENSURF_ERR_ANGLE_TOLERANCE},
                          {0, {"0", "0.5", "0.1"}, GENSURF_ERR_DISTANCE_TOLERANCE},
                          {0, {"0.1", "0.5", "0"}, GENSURF_ERR_DISTANCE_TOLERANCE},
                          {1, {"0", "0", "0"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.simple << " " << c.texts[0] << " " << c.texts[1] << " " << c.texts[2]);
        data.simple = c.simple;
        for (int i = 0; i < 3; ++i) std::snprintf(data.tolerances[i], 1024, "%s", c.texts[i]);
        BuilderRecord builder;
        GENSURF_data_t& gendata = builder.record;
        EXPECT_EQ(GENSURF_load_uidata_to_gendata(&data, &gendata), c.code);
    }
}

// A record whose value texts cannot be had is refused whole: init and
// reinit answer OM_ERR_NO_MEMORY with no text kept (the fixture's leak check
// sees what would be left), and succeed once the allocations do.
TEST_F(GensurfTest, ValueTextsThatCannotBeHadRefuseTheRecord) {
    const double ranges[8] = {}, tolerances[3] = {0.01, 0.5, 0.01};
    const int continuity[4] = {};
    // Moves the failure on by one allocation each time, through init and reinit. When a call makes
    // fewer than nth allocations the fault does not strike and the call succeeds, which is why
    // both outcomes are accepted below.
    for (int nth = 1; nth <= 12; ++nth) {
        SCOPED_TRACE(nth);
        for (const bool reinit : {false, true}) {
            GENSURF_ui_data_s record;
            hx::fail_nth_allocation(nth);
            const int code = reinit ? GENSURF_ui_data_reinit(&record, nullptr, 0, NULL_TAG, ranges, tolerances, continuity, 1, 0)
                                    : GENSURF_ui_data_init(&record, nullptr, nullptr, nullptr, nullptr, nullptr);
            // Disarmed at once, so that a fault that has not struck cannot hit an allocation of
            // the checks or of the next call.
            hx::disarm_faults();
            if (code != 0) {
                EXPECT_EQ(code, OM_ERR_NO_MEMORY);
                // Both must be null, also when the failure came after one of them had its texts;
                // no half-filled record is left behind.
                EXPECT_EQ(record.ranges, nullptr);
                EXPECT_EQ(record.tolerances, nullptr);
            } else {
                ASSERT_NE(record.ranges, nullptr);
                ASSERT_NE(record.tolerances, nullptr);
            }
            // Freeing must also work on a record that was refused, whose texts are null.
            GENSURF_ui_data_free(&record, true);
        }
    }
}

TEST_F(GensurfTest, EmptyStringsAreAllRemovedAlsoWhenAdjacent) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0}), g = line({0, 0, 0}, {0, 1, 0});
    add_string(true, {});
    add_string(true, {a});
    add_string(false, {});
    // Two empty guides side by side: a loop that steps on after each removal would pass over the
    // second, because it has moved into the index just handled.
    add_string(false, {});
    add_string(false, {g});
    add_string(false, {});
    // Start at -1, a value no count can have, so the checks show that both were written. The
    // answers are the numbers removed: one section, and three of four guides.
    int sections = -1, guides = -1;
    GENSURF_STRING_clean_empty_strings(&data, &sections, &guides);
    EXPECT_EQ(sections, 1);
    EXPECT_EQ(guides, 3);
    EXPECT_EQ(firsts(true), std::vector<tag_t>{a});
    EXPECT_EQ(firsts(false), std::vector<tag_t>{g});
    expect_list_invariants(data.guides);
}

TEST_F(GensurfTest, SwitchingDirectionsTwiceRestoresTheWorkData) {
    const tag_t a = line({0, 0, 0}, {1, 0, 0}), g = line({0, 0, 0}, {0, 1, 0});
    add_string(true, {a});
    add_string(false, {g});
    const tag_t sheet = part.sheet(1);
    data.side_continuity[0] = 1;
    data.side_continuity[3] = 2;
    data.side_active[1] = 1;
    data.side_bodies[1] = {sheet};
    std::snprintf(data.ranges[0], 1024, "0.25");
    // Turns the work data into comparable texts: the eight ranges, continuity, active flag and
    // number of bodies for each side, and the first object of each list. Anything else the switch
    // might alter is not seen by the comparison.
    const auto snapshot = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i) out.push_back(data.ranges[i]);
        for (int s = 0; s < 4; ++s)
            out.push_back(std::to_string(data.side_continuity[s]) + "/" + std::to_string(data.side_active[s]) + "/" +
                          std::to_string(data.side_bodies[s].size()));
        out.push_back(std::to_string(firsts(true).front()) + "," + std::to_string(firsts(false).front()));
        return out;
    };
    const auto before = snapshot();
    GENSURF_switch_uv(&data);
    EXPECT_EQ(firsts(true), std::vector<tag_t>{g});
    // Sides are exchanged in pairs, 0 with 2 and 1 with 3, so they follow their strings into the
    // other direction.
    EXPECT_EQ(data.side_continuity[2], 1);
    EXPECT_EQ(data.side_bodies[3], std::vector<tag_t>{sheet});
    // The eight ranges change places as two halves of four: index 0 goes to 4.
    EXPECT_STREQ(data.ranges[4], "0.25");
    // Shows that the snapshot notices a single switch; otherwise the equality after the second one
    // would prove little.
    EXPECT_NE(snapshot(), before);
    GENSURF_switch_uv(&data);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GensurfTest, GridCountsComeBackForFacesFoundAnywhereInTheSavedList) {
    const tag_t body = part.sheet(3);
    const std::vector<tag_t> faces = hx::entity::find(body)->faces;
    data.frec = hx::feature::record(part.feature(Norvik::GENERAL_SURF_parmsClassId, "Studio Surface", {body}));
    // Saved before the middle face was made: the faces after it keep theirs.
    data.saved_faces = {faces[0], faces[2]};
    data.saved_grid_counts = {GENSURF_grid_count_s{{7, 8}}, GENSURF_grid_count_s{{9, 10}}};
    // Puts the same 40 on all faces, a value that differs from the saved counts, so that what is
    // read later must come from the restoring call.
    for (tag_t f : faces) ES_write_grid_counts(f, 40, 40);
    GENSURF_set_default_grid_count(&data, false);
    int u = 0, v = 0, du = 0, dv = 0;
    ES_read_grid_counts(faces[0], &u, &v);
    // Both counts are packed into one number for the comparison: 7 and 8 give 708, 9 and 10 give
    // 910.
    EXPECT_EQ(u * 100 + v, 708);
    ES_read_grid_counts(faces[2], &u, &v);
    EXPECT_EQ(u * 100 + v, 910);
    ES_read_grid_counts(faces[1], &u, &v);
    // The expected defaults are not written into the test: the counts found are compared with
    // those the host gives when told to write its defaults on the same face.
    ES_write_def_grid_counts(faces[1]);
    ES_read_grid_counts(faces[1], &du, &dv);
    EXPECT_EQ(u * 100 + v, du * 100 + dv);  // the new face: the defaults

    // The preview resolution goes to every face of the shown body; the
    // saved counts stay.
    data.body = body;
    // The preview call takes just the resolution and finds the work data through this global
    // pointer. It is set back to null afterwards so that it does not outlive the test's data.
    GENSURF_set_global_work_ptr(&data);
    GENSURF_update_preview_grid_count(4);
    GENSURF_set_global_work_ptr(nullptr);
    const int lines = ANIM_OBJ_grid_line_number(4);
    for (tag_t f : faces) {
        ES_read_grid_counts(f, &u, &v);
        EXPECT_EQ(u * 100 + v, lines * 100 + lines);
    }
    // Had the preview written its line number into the saved counts, the user's own values could
    // not be restored later.
    EXPECT_EQ(data.saved_grid_counts[1].counts[0], 9);
}

// A string's direction cone is drawn where the work part is shown: through
// the work occurrence's transform in an assembly context (a quarter turn
// about Z and a shift), as worked out outside one.
TEST_F(GensurfTest, DirectionConeStandsWhereTheWorkOccurrenceShowsTheString) {
    struct Case {
        const char* name;
        bool in_context;
        P point, direction;
    };
    // The quarter turn takes the point (2, 0, 0) to (0, 2, 0) and the shift of 100 along X to
    // (100, 2, 0). The direction (1, 0, 0) becomes (0, 1, 0), turned but not shifted. The case
    // outside an assembly comes first, because the work part set by the other is not set back in
    // the loop.
    const Case cases[] = {
        {"work part alone", false, {2, 0, 0}, {1, 0, 0}},
        {"in an assembly", true, {100, 2, 0}, {0, 1, 0}},
    };
    add_string(true, {line({2, 0, 0}, {10, 0, 0})});
    const double quarter_about_z[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, shift[3] = {100, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.in_context) {
            const tag_t assembly = hx::part::create_part("assembly");
            hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), quarter_about_z, shift));
            ASSERT_TRUE(CONTEXT_ask_in_context());
        }
        GENSURF_STRING_display_one_string(true, true, 0, &data, 1);
        const unsigned label = data.sections.slots[0].direction_label;
        ASSERT_NE(label, 0u);
        const std::vector<hx::temp::Cone> cones = hx::temp::cones_of_label(static_cast<int>(label));
        ASSERT_EQ(cones.size(), 1u);
        // The cone's size on the screen is not under test, so the direction is compared at unit
        // length; a zero length must stop the test before the division.
        const double length = std::hypot(cones[0].direction[0], cones[0].direction[1], cones[0].direction[2]);
        ASSERT_GT(length, 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cones[0].point[k], c.point[static_cast<std::size_t>(k)], 1e-9) << k;
            EXPECT_NEAR(cones[0].direction[k] / length, c.direction[static_cast<std::size_t>(k)], 1e-9) << k;
        }
        GENSURF_STRING_display_one_string(true, true, 0, &data, 0);
    }
}

TEST_F(GensurfTest, ARemovedStringDeletesItsSnapshots) {
    const tag_t sheet = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}}, {{0, -1}});
    const tag_t eref = CMP_ask_eref_of_edge(hx::entity::find(sheet)->edges.front());
    const tag_t a = line({0, 0, 0}, {1, 0, 0});
    add_string(true, {a});
    // The string made by add_string refers to the line itself. An edge reference is put in its
    // place, since the snapshot set takes no other kind.
    data.sections.slots[0].references = {eref};
    GENSURF_add_grefs_to_snapshot_set(&data, 1, &eref);
    GENSURF_add_grefs_to_snapshot_set(&data, 1, &a);  // no edge reference: not kept
    EXPECT_EQ(data.snapshot_set, std::vector<tag_t>{eref});
    journal().clear();
    EXPECT_EQ(GENSURF_STRING_remove_string(&data, true, 0), 0);
    // Removing the string has to clear the set as well as delete the snapshot in the host; a
    // reference left in the set would point to a deleted one.
    EXPECT_TRUE(data.snapshot_set.empty());
    ASSERT_EQ(journal().count("CMP_delete_snapshot"), 1u);
    EXPECT_TRUE(journal().contains("CMP_delete_snapshot", std::to_string(eref)));
}

// The host keeps the builder record in the feature: loading it back gives
// the same strings and constraints, and undo takes the feature away.
// The rebuild options of the builder record become the feature's refit
// data; an edit writes them again, and undoing the edit brings back the
// ones before; an edit without options keeps the feature's.
TEST_F(GensurfSidesTest, RebuildOptionsAreKeptAsRefitDataUndoably) {
    two_sections();
    REBUILD_data_s* options = nullptr;
    ASSERT_EQ(REBUILD_init_api_data(REBUILD_CREATE, &options), 0);
    // Frees the options on each way out, also when an ASSERT ends the test early.
    brevel::ScopeExit free_options([&options] { REBUILD_init_api_data(REBUILD_FREE, &options); });
    // One call stands for one accepted dialog: the first creates the feature, and as that sets
    // data.frec, the later ones edit it.
    const auto build = [&](int degree, bool with_options) {
        // The options are changed even when they are not passed on, so a wrongly used set would
        // show up as a changed degree.
        options->rebuild_type[0] = REBUILD_MANUAL;
        options->degree[0] = degree;
        BuilderRecord builder;
        ASSERT_EQ(GENSURF_load_uidata_to_gendata(&data, &builder.record), 0);
        if (with_options) {
            ASSERT_EQ(rebuild_load_rb_data_to_gendata(options, &builder.record), 0);
        }
        const int status = data.frec ? GENSURF_STRING_edit_frec(data.frec, false, false, &data, &builder.record)
                                     : GENSURF_STRING_create_frec(false, false, &data, &builder.record, 0);
        ASSERT_EQ(status, 0);
    };
    const auto kept_degree = [this] {
        const gensurf_parms::Parms parms = gensurf_parms::read(data.frec);
        // -1 tells a feature without refit data from one with a degree.
        return parms.refit ? parms.refit->degree[0] : -1;
    };
    build(5, true);
    ASSERT_NE(data.frec, nullptr);
    EXPECT_EQ(kept_degree(), 5);
    EXPECT_EQ(gensurf_parms::read(data.frec).refit->rebuild_type[0], REBUILD_MANUAL);
    // Set after the creation, so that undoing takes back the two edits and leaves the feature with
    // its first options.
    const tag_t mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "studio test");
    build(7, true);
    EXPECT_EQ(kept_degree(), 7);
    // The options say 9 but do not go into the builder record, so the feature keeps the 7 of the
    // edit before.
    build(9, false);
    EXPECT_EQ(kept_degree(), 7);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(kept_degree(), 5);
}

TEST_F(GensurfSidesTest, CreatedFeatureLoadsBackAndUndoRemovesIt) {
    two_sections();
    const tag_t guide = line({0, 0, 0}, {0, 3, 0});
    add_string(false, {guide});
    data.side_continuity[0] = 1;
    // Set before the creation, so that undoing removes the whole feature and not just a change to
    // it.
    const tag_t mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "studio test");
    BuilderRecord builder;
    GENSURF_data_t& gendata = builder.record;
    ASSERT_EQ(GENSURF_load_uidata_to_gendata(&data, &gendata), 0);
    ASSERT_EQ(GENSURF_STRING_create_frec(false, false, &data, &gendata, 0), 0);
    FEATURE_RECORD_p_t created = data.frec;
    ASSERT_NE(created, nullptr);
    EXPECT_NE(data.body, NULL_TAG);

    GENSURF_ui_data_s loaded;
    // The record is read into separate work data, so what is found below came from the feature and
    // not from data. The arrays passed in are temporaries that last until the end of this
    // statement.
    GENSURF_ui_data_reinit(&loaded, nullptr, 0, NULL_TAG, std::array<double, 8>{}.data(),
                           std::array<double, 3>{0.01, 0.5, 0.01}.data(), std::array<int, 4>{}.data(), 1, 0);
    // Starts at a value that is not success, so the check shows that the call has written it.
    int error = -1;
    GENSURF_parms_to_data(created, &loaded, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(loaded.sections.count, 2);
    EXPECT_EQ(loaded.sections.slots[0].objects, std::vector<tag_t>{edge});
    // The edge and its reference come back in their separate lists; mixing them up would make the
    // string lose its tie to the edge.
    EXPECT_EQ(loaded.sections.slots[0].references, std::vector<tag_t>{eref});
    ASSERT_EQ(loaded.guides.count, 1);
    EXPECT_EQ(loaded.guides.slots[0].objects, std::vector<tag_t>{guide});
    EXPECT_EQ(loaded.side_continuity[0], 1);
    // The face was not picked before, just implied by the border edge. It went into the builder
    // record on loading, so it comes back as a picked face, with the side marked active.
    EXPECT_EQ(loaded.side_faces[0], std::vector<tag_t>{face});
    EXPECT_EQ(loaded.side_active[0], 1);
    GENSURF_ui_data_free(&loaded, true);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The old pointer serves as a key for the lookup and is not read through after the undo.
    EXPECT_EQ(hx::feature::live(created), nullptr);
}

}  // namespace

namespace {

// The edit dialog of a general surface: a first section string kept as no
// section object goes to the N x N dialog (Cancel answers 2). Not a general
// surface, or no status: an error, nothing opened. (Duvuda Vodurod's own
// edit: ss_ui_test.cpp.)
TEST_F(GensurfSidesTest, EditDialogDispatchesByTheFirstSectionString) {
    two_sections();
    BuilderRecord builder;
    ASSERT_EQ(GENSURF_load_uidata_to_gendata(&data, &builder.record), 0);
    FEATURE_RECORD_p_t plain = nullptr;
    // Made straight from the builder record and not through GENSURF_STRING_create_frec, which
    // gives the feature whose first section string is no section object.
    ASSERT_EQ(GENERAL_SURF_create_frec(&builder.record, false, &plain), 0);
    FEATURE_RECORD_p_t other = hx::feature::record(part.feature(Norvik::FEATURE_PARMSClassId, "Other"));

    // Has to come before GENERAL_SURF_edit_dialog, since it sets up the methods of this dialog.
    GENERAL_SURF_init_ui_method();
    struct Case {
        const char* name;
        FEATURE_RECORD_p_t frec;
        bool with_status;
        int answer;
        int status;
    };
    // The status 99 in a row is the value the variable starts with, so expecting it means that the
    // call must not write a status when it refuses the feature.
    const Case cases[] = {
        {"older profiles", plain, true, 0, 2},
        {"no general surface", other, true, GENSURF_ERR_NOT_GENERAL_SURFACE, 99},
        {"no status", plain, false, GENSURF_ERR_NOT_GENERAL_SURFACE, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        const bool opens = c.status != 99;
        // Cancel is scripted just for the case that opens a dialog; in the others no dialog would
        // take the step and it would be left over.
        if (opens) hx::user().press("Cancel");
        int status = 99;
        EXPECT_EQ(GENERAL_SURF_edit_dialog(c.frec, c.with_status ? &status : nullptr), c.answer);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(journal().contains("mtDialogExtended"), opens);
        // Neither a cancelled nor a refused edit may leave a mark in the user's undo list.
        EXPECT_FALSE(journal().contains("UNDO_QJ_set_mark"));
    }
}

}  // namespace
