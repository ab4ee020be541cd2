// The text index of Unsuppress Feature's rows: it must find the same rows,
// in the same order, as a walk of every row comparing texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "feature_editing/unsuppress_rows.h"

namespace {

using brevel::feature_editing::RowIndex;

// The walk the index replaces: every row in list order whose text is selected.
std::vector<int> rows_by_walk(const std::vector<std::string>& texts, const std::vector<std::string>& selected) {
    const std::set<std::string> wanted(selected.begin(), selected.end());
    std::vector<int> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (wanted.count(texts[i]) > 0) rows.push_back(static_cast<int>(i));
    return rows;
}

TEST(UnsuppressRowIndex, FindsWhatTheWalkFinds) {
    struct Case {
        const char* what;
        std::vector<std::string> texts, selected;
        std::vector<int> rows;
    };
    const std::vector<std::string> list{"Block(1)", "Hole(2)", "Block(3)", "Hole(2)", "Pad(5)"};
    const Case cases[] = {
        {"nothing selected", list, {}, {}},
        {"selected out of list order", list, {"Pad(5)", "Block(1)"}, {0, 4}},
        {"a shared text names both rows", list, {"Hole(2)"}, {1, 3}},
        {"a text selected twice counts once", list, {"Block(3)", "Block(3)"}, {2}},
        {"a text of no row", list, {"Gone(9)", "Block(3)"}, {2}},
        {"an empty list", {}, {"Block(1)"}, {}},
    };
    for (const Case& c : cases) {
        const RowIndex index(c.texts);
        EXPECT_EQ(index.rows_of(c.selected), c.rows) << c.what;
        EXPECT_EQ(index.rows_of(c.selected), rows_by_walk(c.texts, c.selected)) << c.what;
    }
}

TEST(UnsuppressRowIndex, AgreesWithTheWalkOnALongList) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) texts.push_back("Block(" + std::to_string(i % 4000) + ")");  // some texts twice
    std::vector<std::string> selected;
    for (int i = 0; i < 60; ++i) selected.push_back("Block(" + std::to_string((i * 977) % 4100) + ")");
    EXPECT_EQ(RowIndex(texts).rows_of(selected), rows_by_walk(texts, selected));
}

}  // namespace
