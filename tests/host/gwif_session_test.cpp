// The session lines of graphics-window field boxes: `type-field` with a
// quoted text, and `expect field`, which reads what an item (by position or
// by name) shows.
#include <string>
#include <vector>

#include "hxdialog/gwif.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

// Field id of the box that SetUp makes. The session strings spell it out as 990001, and 990002 is
// kBox + 1, so changing it means changing those lines as well.
constexpr int kBox = 990001;

class GwifSessionTest : public HostTest {
protected:
    // Item 0's value. The items are given the addresses of text and toggle, so both are fixture
    // members that last through the test, while the item array itself ends with SetUp.
    char text[133] = "10";
    int toggle = 1;
    DLG_cb_data_s* box = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        MT_item_s items[2];
        MT_initialize_item(&items[0]);
        items[0].kind = MT_TEXT_ITEM;
        items[0].label = "XC";
        items[0].value = text;
        items[0].text_size = sizeof text;
        MT_initialize_item(&items[1]);
        items[1].kind = MT_TOGGLE_ITEM;
        items[1].label = "Infer G1";
        // The first item has a label but no name. That difference is what lets "infer_g1" find
        // this item while "XC" is reported as no name of the box.
        items[1].name = "infer_g1";
        items[1].value = &toggle;
        MT_gwif_attributes_s attributes{};
        MT_gwif_init_attributes(&attributes, kBox);
        box = MT_gwif_create(2, items, &attributes, nullptr, true, nullptr);
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override {
        // The box goes before the base fixture is torn down, the reverse of the order in SetUp.
        MT_gwif_delete(box);
        HostTest::TearDown();
    }
    // Writes the text to a session file, parses it and runs it on a fresh Replay, so failures do
    // not carry over from one call to the next. A line the parser refuses throws SessionError
    // instead of adding a failure.
    std::vector<std::string> replay(const std::string& session) {
        hx::session::Replay r;
        hx::session::run(r, hx::session::parse_file(write_session_file(session)));
        return r.failures;
    }
};

TEST_F(GwifSessionTest, AFieldShowsItsTextOrTheReportSaysWhatItShows) {
    struct Case {
        const char* line;
        const char* found;  // null: the expectation holds
    };
    // The box has items 0 and 1, so position 2 is the first one past the end. No box 990002 exists
    // in this test.
    const Case cases[] = {
        {"expect field 990001 0 \"10\"", nullptr},
        {"expect field 990001 1 \"1\"", nullptr},
        {"expect field 990001 0 \"12\"", "the item shows \"10\""},
        {"expect field 990001 2 \"1\"", "the box has 2 items"},
        {"expect field 990001 infer_g1 \"1\"", nullptr},
        {"expect field 990001 infer_g1 \"0\"", "the item shows \"1\""},
        {"expect field 990001 XC \"10\"", "the box has no item named \"XC\""},
        {"expect field 990002 0 \"10\"", "no field box 990002"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const auto failures = replay(std::string(k.line) + "\n");
        if (k.found == nullptr) {
            EXPECT_TRUE(failures.empty());
            continue;
        }
        // Must be fatal, because the next line reads failures[0].
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(k.found), std::string::npos) << failures[0];
    }
}

TEST_F(GwifSessionTest, AFieldLineNeedsAnItemFromZeroOrAName) {
    // Both lines name a box that exists and are refused while parsing, before anything is
    // replayed: -1 is neither a position nor a name, and the second line has no quoted text to
    // compare with.
    EXPECT_THROW(hx::session::parse_file(write_session_file("expect field 990001 -1 \"10\"\n")),
                 hx::session::SessionError);
    EXPECT_THROW(hx::session::parse_file(write_session_file("expect field 990001 0\n")), hx::session::SessionError);
}

// Boxes are found by handle and by field id through an index: a deleted box
// is found by neither, the others keep theirs, and its id can be used again.
TEST_F(GwifSessionTest, ADeletedBoxIsFoundNoMoreAndItsIdCanBeUsedAgain) {
    // Makes a box with a single text item under the given id, or answers null when the id is
    // taken. The boxes made here share the fixture's text buffer.
    auto make = [this](int id) {
        MT_item_s item;
        MT_initialize_item(&item);
        item.kind = MT_TEXT_ITEM;
        item.label = "X";
        item.value = text;
        item.text_size = sizeof text;
        MT_gwif_attributes_s attributes{};
        MT_gwif_init_attributes(&attributes, id);
        return MT_gwif_create(1, &item, &attributes, nullptr, false, nullptr);
    };
    DLG_cb_data_s* first = make(kBox + 1);
    DLG_cb_data_s* middle = make(kBox + 2);
    DLG_cb_data_s* last = make(kBox + 3);
    ASSERT_TRUE(first && middle && last);
    EXPECT_EQ(make(kBox + 2), nullptr);  // an id in use is refused
    // The middle of three is deleted so that the lookups below cover a neighbour made before it
    // and one made after it.
    ASSERT_EQ(MT_gwif_delete(middle), 0);
    MT_gwif_position_s at{};
    const double anchor[3] = {1, 2, 3};
    MT_gwif_init_pos_for_absolute(&at, anchor, 0, nullptr);
    // The old handle is passed on purpose: the lookup by handle must miss it and answer 1, where a
    // live box answers 0 two lines on.
    EXPECT_EQ(MT_gwif_set_position(middle, &at), 1);
    EXPECT_EQ(MT_gwif_ask_dialog_data(kBox + 2), nullptr);
    EXPECT_EQ(MT_gwif_set_position(last, &at), 0);
    ASSERT_TRUE(hx::gwif::find(kBox + 3).has_value());
    // The position was set through the handle and is read back through the id, so both must lead
    // to the same box.
    EXPECT_EQ(hx::gwif::find(kBox + 3)->anchor[2], 3.0);
    EXPECT_EQ(MT_gwif_ask_dialog_data(kBox + 1), first);
    DLG_cb_data_s* again = make(kBox + 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MT_gwif_ask_dialog_data(kBox + 2), again);
    // The ids come in order of creation: the fixture's box first, and the reused id at the end,
    // not in its former place.
    EXPECT_EQ((std::vector<int>{kBox, kBox + 1, kBox + 3, kBox + 2}), hx::gwif::field_ids());
    // The fixture's own box is left out, since TearDown deletes it.
    for (DLG_cb_data_s* b : {first, last, again}) EXPECT_EQ(MT_gwif_delete(b), 0);
    EXPECT_EQ(MT_gwif_delete(again), 1);
}

}  // namespace
