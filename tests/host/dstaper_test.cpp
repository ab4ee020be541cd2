// Body tapers: a feature made from the command's record loads back equal
// (its edges found again through their references, a consumed one as
// NULL_TAG), an edit changes what the feature keeps and undo puts it back,
// and a record the host cannot use makes nothing.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/dstaper.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace dstaper_test {

using ::testing::ElementsAreArray;

// A count of zero or less gives an empty vector without reading the pointer. The tags are copied
// in order, so the result does not depend on the list being kept.
std::vector<tag_t> entities_of(const DSTAPER_ref_list_s& list) {
    return list.count > 0 ? std::vector<tag_t>(list.entities, list.entities + list.count) : std::vector<tag_t>{};
}

// Holds one good taper record, data, which each test feeds to the host as it is, edited or spoilt.
// The base fixture is set up first and torn down last, so the record is freed while the host is
// still up.
class DstaperTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("taper");
        hx::part::set_work_part(part);
        sheet = hx::entity::create_body(part, true, 4);
        parting = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 1}, {0, 0, 1});
        const hx::entity::Entity* body = hx::entity::find(sheet);
        // Copies, so the tests need not rely on the body pointer staying valid.
        edges = body->edges;
        faces = body->faces;
        // Has to come before set_list, which frees whatever pointers the lists hold.
        DSTAPER_init_taper_data(&data);
        data.body = sheet;
        data.parting_plane = parting;
        // The values are kept as text and evaluated by the host, which is why a later case can
        // spoil this one with "2 +".
        std::strcpy(data.draw_angle, "3.5");
        std::strcpy(data.repair_radius, "0.25");
        set_list(&data.loop_above, {edges[0], edges[1]});
        set_list(&data.loop_below, {edges[2]});
    }
    void TearDown() override {
        DSTAPER_free_taper_data(&data);
        HostTest::TearDown();
    }
    // Replaces a list, freeing its old arrays first. The two arrays run in parallel, reference i
    // belonging to entity i, and the references start as NULL_TAG.
    static void set_list(DSTAPER_ref_list_s* list, const std::vector<tag_t>& tags) {
        SM_free(list->entities);
        SM_free(list->references);
        *list = {static_cast<int>(tags.size()), static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size())),
                 static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()))};
        for (std::size_t i = 0; i < tags.size(); ++i) list->entities[i] = tags[i], list->references[i] = NULL_TAG;
    }
    tag_t create() {
        // Starts at -1 so that the 0 has to come from the call. The check is an EXPECT because
        // gtest's ASSERT macros cannot be used in a function that returns a value; callers test
        // the tag themselves.
        int code = -1;
        const tag_t feature = DSTAPER_create_feature(&data, &code);
        EXPECT_EQ(code, 0);
        return feature;
    }
    int feature_count() const {
        int count = 0;
        // A null record starts the cycle, each record then asks for the next, and null ends it.
        for (FEATURE_RECORD_p_t f = FREC_cycle_frecs(part, nullptr); f != nullptr; f = FREC_cycle_frecs(part, f)) ++count;
        return count;
    }
    tag_t part = NULL_TAG, sheet = NULL_TAG, parting = NULL_TAG;
    std::vector<tag_t> edges, faces;
    DSTAPER_taper_data_s data{};
};

TEST_F(DstaperTest, AnEdgesTaperLoadsBackWhatItWasMadeFrom) {
    // These three are nonzero, so a load that left its zeroed record alone could not pass.
    data.match_taper = 1;
    data.draft_method = 1;
    data.repair_method = 2;
    const tag_t feature = create();
    ASSERT_NE(feature, NULL_TAG);
    FEATURE_RECORD_s* record = hx::feature::record(feature);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record);
    EXPECT_TRUE(OM_check_ptr_class(parms, Norvik::DSTAPER_edges_double_sidedClassId));
    // The test sets no tolerance of its own, and this starts at 0, so a positive value must come
    // from the feature.
    double tolerance = 0;
    ASSERT_EQ(OM_ask_real(parms, Norvik::DSTAPER_feature_parms::dist_tolAttId, &tolerance), 0);
    EXPECT_GT(tolerance, 0);

    DSTAPER_taper_data_s loaded{};
    ASSERT_EQ(DSTAPER_load_ui_taper_data(record, &loaded), 0);
    EXPECT_EQ(loaded.body, sheet);
    EXPECT_EQ(loaded.parting_plane, parting);
    EXPECT_EQ(loaded.type, 0);
    EXPECT_EQ(loaded.match_taper, 1);
    EXPECT_EQ(loaded.draft_method, 1);
    EXPECT_EQ(loaded.repair_method, 2);
    EXPECT_STREQ(loaded.draw_angle, "3.5");
    EXPECT_STREQ(loaded.repair_radius, "0.25");
    EXPECT_THAT(entities_of(loaded.loop_above), ElementsAreArray({edges[0], edges[1]}));
    EXPECT_THAT(entities_of(loaded.loop_below), ElementsAreArray({edges[2]}));
    EXPECT_EQ(loaded.faces.count, 0);
    // The record went in with NULL_TAG references, so these were made along with the feature.
    for (int i = 0; i < loaded.loop_above.count; ++i) EXPECT_NE(loaded.loop_above.references[i], NULL_TAG);

    // Edges the model no longer has are named by their references alone.
    ASSERT_TRUE(hx::entity::delete_body(sheet));
    DSTAPER_taper_data_s after{};
    ASSERT_EQ(DSTAPER_load_ui_taper_data(record, &after), 0);
    // The list keeps its length of 2 when the edges are gone; the entries turn to NULL_TAG instead
    // of dropping out.
    EXPECT_THAT(entities_of(after.loop_above), ElementsAreArray({NULL_TAG, NULL_TAG}));
    // The same two references as before the body was deleted. The first loaded record is freed
    // only after this comparison, which reads its array.
    EXPECT_THAT(std::vector<tag_t>(after.loop_above.references, after.loop_above.references + 2),
                ElementsAreArray(loaded.loop_above.references, 2));
    DSTAPER_free_taper_data(&loaded);
    DSTAPER_free_taper_data(&after);
    // Freeing also resets the list, so the record holds no stale pointer.
    EXPECT_EQ(after.loop_above.count, 0);
    EXPECT_EQ(after.loop_above.entities, nullptr);
}

TEST_F(DstaperTest, AnEditChangesTheFeatureAndUndoPutsItBack) {
    const tag_t feature = create();
    ASSERT_NE(feature, NULL_TAG);
    FEATURE_RECORD_s* record = hx::feature::record(feature);
    // Set after the feature is made, so undo takes back the edit and leaves the feature in place.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit Taper");
    std::strcpy(data.draw_angle, "7");
    // Type 1 tapers faces and is refused without any, so the face list is filled along with it.
    data.type = 1;
    set_list(&data.faces, {faces[0]});
    ASSERT_EQ(DSTAPER_edit_frec(&data, record), 0);
    DSTAPER_taper_data_s edited{};
    ASSERT_EQ(DSTAPER_load_ui_taper_data(record, &edited), 0);
    EXPECT_STREQ(edited.draw_angle, "7");
    EXPECT_EQ(edited.type, 1);
    EXPECT_THAT(entities_of(edited.faces), ElementsAreArray({faces[0]}));
    DSTAPER_free_taper_data(&edited);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    DSTAPER_taper_data_s undone{};
    ASSERT_EQ(DSTAPER_load_ui_taper_data(record, &undone), 0);
    // The record in data still says "7" here; the old "3.5" comes from the feature itself.
    EXPECT_STREQ(undone.draw_angle, "3.5");
    EXPECT_EQ(undone.type, 0);
    EXPECT_EQ(undone.faces.count, 0);
    DSTAPER_free_taper_data(&undone);
}

// Each record fault, applied to the good record: the code, and nothing made.
TEST_F(DstaperTest, ARecordTheHostCannotUseMakesNothing) {
    struct Case {
        const char* what;
        // The second argument is a solid body, used by just one of the cases.
        void (*spoil)(DSTAPER_taper_data_s&, tag_t other);
        int code;
    };
    const Case cases[] = {
        {"no body", [](DSTAPER_taper_data_s& d, tag_t) { d.body = NULL_TAG; }, DSTAPER_ERR_NO_BODY},
        {"a solid body", [](DSTAPER_taper_data_s& d, tag_t solid) { d.body = solid; }, DSTAPER_ERR_NO_BODY},
        {"no parting", [](DSTAPER_taper_data_s& d, tag_t) { d.parting_plane = NULL_TAG; }, DSTAPER_ERR_NO_PARTING},
        {"an angle that does not evaluate", [](DSTAPER_taper_data_s& d, tag_t) { std::strcpy(d.draw_angle, "2 +"); },
         DSTAPER_ERR_BAD_VALUE},
        {"a repair radius that does not evaluate",
         [](DSTAPER_taper_data_s& d, tag_t) { d.repair_method = 1, std::strcpy(d.repair_radius, "x y"); },
         DSTAPER_ERR_BAD_VALUE},
        {"faces type without faces", [](DSTAPER_taper_data_s& d, tag_t) { d.type = 1; }, DSTAPER_ERR_NO_REFERENCES},
        {"an edge list naming a face",
         [](DSTAPER_taper_data_s& d, tag_t) { d.loop_below.entities[0] = hx::entity::find(d.body)->faces[0]; },
         DSTAPER_ERR_BAD_ARGUMENT},
        {"a negative count", [](DSTAPER_taper_data_s& d, tag_t) { d.movable_edges.count = -1; }, DSTAPER_ERR_BAD_ARGUMENT},
    };
    const tag_t solid = hx::entity::create_body(part, false, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A shallow copy. Changing a field such as body or count stays in the copy, but writing
        // through a list pointer also changes data. Freeing the copy would release the fixture's
        // own arrays.
        DSTAPER_taper_data_s spoilt = data;  // the lists' arrays stay the fixture's
        c.spoil(spoilt, solid);
        const int before = feature_count();
        // Starts at 0, the success code, so the expected error has to be written by the call.
        int code = 0;
        EXPECT_EQ(DSTAPER_create_feature(&spoilt, &code), NULL_TAG);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(feature_count(), before);
        // Without this, the negative count case would still carry the face from the case before it
        // and have two faults at once.
        data.loop_below.entities[0] = edges[2];  // shared with the spoilt copy
    }
    int code = 0;
    EXPECT_EQ(DSTAPER_create_feature(nullptr, &code), NULL_TAG);
    EXPECT_EQ(code, DSTAPER_ERR_BAD_ARGUMENT);
    DSTAPER_taper_data_s loaded{};
    EXPECT_EQ(DSTAPER_load_ui_taper_data(nullptr, &loaded), DSTAPER_ERR_NOT_A_TAPER);
    // The code depends on what is null: a null taper record is a bad argument, a null feature
    // record is not a taper.
    EXPECT_EQ(DSTAPER_edit_frec(&data, nullptr), DSTAPER_ERR_NOT_A_TAPER);
}

}  // namespace dstaper_test
