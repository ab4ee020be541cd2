// The undoable tables find their rows by a hash index beside the ordered
// rows: after every kind of change, undo and redo of it, and a copy or move
// of the table, a lookup answers exactly what the ordered rows hold.
#include "standin/model_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using Table = hx::model::LoggedTable<std::string>;

// Every tag the case may touch is looked up, present or not.
void expect_lookups_match_rows(const Table& table, const std::vector<tag_t>& tags) {
    for (tag_t tag : tags) {
        SCOPED_TRACE(tag);
        const auto it = table.rows().find(tag);
        const std::string* found = table.find(tag);
        ASSERT_EQ(found != nullptr, it != table.rows().end());
        EXPECT_EQ(table.has(tag), found != nullptr);
        if (found != nullptr) {
            EXPECT_EQ(found, &it->second);  // the row itself, not a copy
            EXPECT_EQ(*found, it->second);
        }
    }
}

struct Case {
    const char* name;
    std::function<void(Table&)> change;  // made after a mark, on rows 1 "one" and 2 "two"
};

class ModelTableTest : public HostTest {};

TEST_F(ModelTableTest, LookupsFollowEveryChangeItsUndoAndACopyOrMove) {
    const std::vector<tag_t> tags{1, 2, 3, 4};
    const std::vector<Case> cases{
        {"a row added", [](Table& t) { t.put(3, "three", "add"); }},
        {"a row replaced", [](Table& t) { t.put(1, "uno", "replace"); }},
        {"a row changed", [](Table& t) { t.change(2, [](std::string& r) { r += "!"; }, "change"); }},
        {"a row changed in place",
         [](Table& t) {
             t.change_in_place(2, [](std::string& r) { r += "?"; }, [](std::string& r) { r.pop_back(); }, "in place");
         }},
        {"a row erased", [](Table& t) { t.erase(1, "erase"); }},
        {"erased, then made again", [](Table& t) {
             t.erase(2, "erase");
             t.put(2, "again", "add");
             t.put(4, "four", "add");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        table.put(1, "one", "seed");
        table.put(2, "two", "seed");
        // What a watcher was told, row by row: the rows themselves at every step.
        std::map<tag_t, std::string> seen;
        table.watch([&seen](tag_t tag, const std::string* row) {
            if (row != nullptr)
                seen[tag] = *row;
            else
                seen.erase(tag);
        });
        EXPECT_EQ(seen, table.rows()) << "told of the rows held when it began";
        const std::map<tag_t, std::string> before = table.rows();
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, c.name);
        c.change(table);
        expect_lookups_match_rows(table, tags);
        EXPECT_EQ(seen, table.rows());
        const std::map<tag_t, std::string> after = table.rows();

        ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
        EXPECT_EQ(table.rows(), before);
        expect_lookups_match_rows(table, tags);
        EXPECT_EQ(seen, before) << "undo";

        c.change(table);  // redone by hand
        EXPECT_EQ(table.rows(), after);
        Table copy = table;
        expect_lookups_match_rows(copy, tags);
        for (tag_t tag : tags) {
            if (table.find(tag) != nullptr) {
                EXPECT_NE(copy.find(tag), table.find(tag));  // the copy's own rows
            }
        }
        Table moved = std::move(copy);
        expect_lookups_match_rows(moved, tags);
        EXPECT_EQ(moved.rows(), after);
        table = Table{};  // as a session reset assigns fresh tables
        expect_lookups_match_rows(table, tags);
        EXPECT_TRUE(seen.empty()) << "the assigned table's rows replaced the watched ones";
        table.put(3, "three", "after the reset");
        table = moved;
        EXPECT_EQ(seen, after) << "a copy assigned";
        table.clear();
        EXPECT_TRUE(seen.empty()) << "cleared";
        EXPECT_EQ(table.find(2), nullptr);
        UNDO_QJ_delete_mark(mark, nullptr);
    }
}

}  // namespace
