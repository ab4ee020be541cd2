// Replacement-assistant rows: the text of a match row for short, long and
// one-sided matches and for objects with and without a match name; the
// group rows' counts and icons; accepting a match once; the match's objects
// lit while its row is selected; no row for an assistant without a tree.
#include "feature_editing/ui_pem_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxdialog/easytl.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/pem.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

// Checks the rows that UI_PEM nodes put into a tree and the text made for a match. The fixture
// builds the faces and the curve to be matched and a tree, and hands the tree to the nodes through
// the shared data record, which also carries the group tags. Rows are then read back from the
// tree, lit objects from the highlight counts, and state changes from the match or the journal.
// Matches and nodes are collected as they are made and deleted before the tree is destroyed.
class UiPemTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("replaced");
        hx::part::set_work_part(part);
        for (int i = 0; i < 13; ++i) faces.push_back(face_of(hx::entity::create_body(part, true, 1)));
        curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::entity::set_name(faces[0], "TOP");
        // The 7 becomes part of the object texts, so different faces read alike as Face7 and a
        // name listed twice shows as a repeated text.
        hx::program("TAG_ask_sub_file_id_of_tag").returns(7);
        tree = Norvik::EASYTL_appFactory::Create(&control, "", nullptr, nullptr);
        data.tree = tree;
        data.tag = part;
    }
    void TearDown() override {
        for (Norvik::OM::Object* made : made_objects)
            if (OM_valid_pointer(made)) OM_delete_object(made);
        tree->Destroy();
        HostTest::TearDown();
    }
    static tag_t face_of(tag_t body) { return hx::entity::find(body)->faces.at(0); }
    Norvik::PEM* match(std::vector<tag_t> olds, std::vector<tag_t> news, int type = PEM_MATCH_BY_NAME) {
        Norvik::PEM* pem = nullptr;
        // Only the size of olds is passed, so news must be just as long; a missing partner is
        // given as NULL_TAG, not left out.
        PEM_create(static_cast<int>(olds.size()), olds.data(), news.data(), type, &pem);
        made_objects.push_back(reinterpret_cast<Norvik::OM::Object*>(pem));
        return pem;
    }
    std::string row_text(const std::vector<tag_t>& olds, const std::vector<tag_t>& news) {
        int type = 0, subtype = 0;
        return UI_PEM_match_row_text(static_cast<int>(olds.size()), olds.data(), news.data(), NULL_TAG, NULL_TAG, &type,
                                     &subtype);
    }
    // A group row and a match row under it.
    Norvik::UI_PEM_pem_node* match_row(Norvik::PEM* pem, Norvik::UI_PEM_ref_node** group = nullptr) {
        auto* g = Norvik::UI_PEM_ref_nodeFactory::add_to_tree(&data, "Faces");
        made_objects.push_back(g);
        // The new row finds its parent through these tags, so they are set before it is added;
        // with both naming the same group it lands there whatever kind of object is matched.
        data.face_group = data.curve_group = OM_ask_object_tag(g);
        auto* row = Norvik::UI_PEM_pem_nodeFactory::add_to_tree(&data, pem);
        made_objects.push_back(row);
        if (group != nullptr) *group = g;
        return row;
    }

    tag_t part = NULL_TAG, curve = NULL_TAG;
    std::vector<tag_t> faces;
    int control = 0;
    Norvik::EASYTL_app* tree = nullptr;
    UI_PEM__data_s data{};
    std::vector<Norvik::OM::Object*> made_objects;
};

TEST_F(UiPemTest, MatchRowTexts) {
    std::vector<tag_t> twelve(faces.begin() + 1, faces.begin() + 13);
    struct Case {
        const char* what;
        std::vector<tag_t> olds, news;
        std::string text;
    };
    std::string eleven_faces;
    for (int i = 0; i < 11; ++i) eleven_faces += std::string(i ? ", " : "") + "Face7";
    // The number in brackets counts pairs, not names: a null and a face give [2] with one name.
    // Repeats are dropped by object and not by text, so two faces that both read Face7 are both
    // listed, while one face used for two pairs is listed once. With twelve names the text stops
    // after eleven and adds dots.
    const Case cases[] = {
        {"no pairs", {}, {}, ""},
        {"one pair, a match name on the old face", {faces[0]}, {faces[1]}, "[1] Face7(TOP) -> Face7"},
        {"an empty replacement side", {faces[1]}, {NULL_TAG}, "[1] Face7 ->  ? "},
        {"no old object", {NULL_TAG}, {curve}, "[1]  ?  -> Curve7"},
        {"the first old object missing: no separator before the first name", {NULL_TAG, faces[1]}, {faces[2], faces[2]},
         "[2] Face7 -> Face7"},
        {"twelve: eleven names and more", twelve, twelve, "[12] " + eleven_faces + "... -> " + eleven_faces + "..."},
        {"replacements named once each", {faces[1], faces[2]}, {faces[3], faces[3]}, "[2] Face7, Face7 -> Face7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(row_text(c.olds, c.news), c.text);
    }
}

TEST_F(UiPemTest, AMatchRowGoesUnderTheGroupOfItsLastObject) {
    data.face_group = 11;
    data.curve_group = 12;
    // The old object is a face in both rounds, so the curve's 0 can come only from the
    // replacement; got starts at -1 to show that the 0 was written.
    for (const auto& [object, subtype] : {std::pair{faces[1], ENTITY_SUBTYPE_FACE}, std::pair{curve, 0}}) {
        int type = -1, got = -1;
        const tag_t olds[] = {faces[2]};
        const tag_t news[] = {object};
        UI_PEM_match_row_text(1, olds, news, NULL_TAG, NULL_TAG, &type, &got);
        EXPECT_EQ(got, subtype);
    }
}

TEST_F(UiPemTest, GroupRowsCountTheirMatchedRows) {
    auto* group = Norvik::UI_PEM_ref_nodeFactory::add_to_tree(&data, "Faces");
    made_objects.push_back(group);
    struct Case {
        bool faces;
        int unmatched, total;
        const char* text;
        const char* icon;
    };
    // Matched is total less unmatched: 5 - 2 = 3. Anything left unmatched gives the question mark,
    // none the green check.
    const Case cases[] = {{true, 2, 5, "Faces (3 of 5 matched)", "questionmark2"},
                          {false, 0, 4, "Curves/Edges (4 of 4 matched)", "checkgreen"}};
    for (const Case& c : cases) {
        group->update_ref_node_text_and_icon(tree, c.faces, c.unmatched, c.total);
        const auto rows = hx::tree::rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, c.text);
        EXPECT_EQ(rows[0].icon, c.icon);
    }
}

TEST_F(UiPemTest, AcceptingTwiceSetsTheStateOnce) {
    Norvik::PEM* pem = match({faces[1]}, {faces[2]});
    Norvik::UI_PEM_pem_node* row = match_row(pem);
    row->on_double_click(&data);
    int state = 0;
    PEM_ask_match_type(pem, &state);
    EXPECT_EQ(state, PEM_MATCH_ACCEPTED);
    EXPECT_EQ(hx::tree::rows().back().icon, "checkgreen");
    journal().clear();
    row->accept_match(&data);
    EXPECT_EQ(journal().count("PEM_set_match_type"), 0u);
}

TEST_F(UiPemTest, SelectingARowLightsItsObjectsOnce) {
    Norvik::UI_PEM_ref_node* group = nullptr;
    match_row(match({faces[1], faces[2]}, {faces[3], faces[3]}), &group);
    // The group is selected, not the match, so the match's objects are lit through the row above
    // it. faces[3] replaces both old faces but must count 1, and a single deselect must leave
    // nothing lit.
    group->on_select(&data);
    EXPECT_EQ(hx::highlight::count(faces[1]), 1);
    EXPECT_EQ(hx::highlight::count(faces[3]), 1) << "a replacement named twice is lit once";
    group->on_deselect(&data);
    EXPECT_TRUE(hx::highlight::lit().empty());
    EXPECT_EQ(data.selection_list, nullptr);
}

TEST_F(UiPemTest, NoTreeOrNoMatchMakesNoRow) {
    UI_PEM__data_s no_tree = data;
    no_tree.tree = nullptr;
    made_objects.push_back(Norvik::UI_PEM_frec_nodeFactory::add_to_tree(&no_tree));
    made_objects.push_back(Norvik::UI_PEM_frec_nodeFactory::add_to_tree(nullptr));
    made_objects.push_back(Norvik::UI_PEM_pem_nodeFactory::add_to_tree(&data, nullptr));
    // Without a tree the node is still returned, only its row is missing; the calls below, given
    // no data, must not add one.
    auto* row = Norvik::UI_PEM_pem_nodeFactory::add_to_tree(&no_tree, match({faces[1]}, {faces[2]}));
    made_objects.push_back(row);
    row->on_select(nullptr);
    row->update_pem_node_text(nullptr);
    EXPECT_TRUE(hx::tree::rows().empty());
}

}  // namespace
