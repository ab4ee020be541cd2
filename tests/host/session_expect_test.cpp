// `expect` lines: each kind against a small journal, lines refused when read,
// failures collected with their report, and kinds added by other services.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using hx::session::SessionError;

// A kind registered the way another service adds its own: it holds when the
// journal has an event `dialog.open` with the given title.
const hx::session::ExpectationRegistrar dialog_open_kind{{
    "dialog-open", "dialog-open \"TITLE\"", 1, 1,
    [](hx::session::Replay&, const hx::session::Line& line) -> std::string {
        return hx::journal().contains_fields("dialog.open", {line.arg(0)}) ? "" : "no such dialog";
    },
    {"dialog.open"},
}};

class ExpectTest : public HostTest {
protected:
    // Journal positions in reports count from the test's own first entry.
    void SetUp() override {
        HostTest::SetUp();
        journal().clear();
    }

    std::string write_session(const std::string& text) {
        std::string path = write_session_file(text);
        return path;
    }

    // Replays `text`; returns the failure reports.
    std::vector<std::string> replay(const std::string& text) {
        hx::session::Replay r;
        hx::session::run(r, hx::session::parse_file(write_session(text)));
        return r.failures;
    }

    // What a user of the stand-in saw: two marks, a message, a status line,
    // a listing line and a few host calls.
    void small_journal() {
        auto& j = journal();
        j.add_call("UNDO_QJ_set_mark", {"1", "\"Reverse Normal\""});
        j.add_event("mark.set", {"1", "Reverse Normal", "visible"});
        j.add_event("status", "Select sheet bodies");
        j.add_call("UF_DISP_refresh", {});
        j.add_event("message", {"error", "Reverse Normal", "No sheet body selected", "Select one and retry"});
        j.add_event("listing", "Body 12: 4 faces");
        j.add_event("mark.undone", {"1", "Reverse Normal", "visible"});
        j.add_event("mark.deleted", {"2", "Reverse Normal attempt", "invisible"});
    }

    // Replays each case against the journal as it stands.
    void check_journal_cases();
};

void ExpectTest::check_journal_cases() {
    struct Case {
        const char* line;
        const char* found;  // empty when the expectation holds; else a fragment of what is reported
    } cases[] = {
        {"expect call UNDO_QJ_set_mark", ""},
        {"expect call UNDO_QJ_set_mark \"Reverse Normal\"", ""},
        {"expect call UNDO_QJ_set_mark Flip", "calls: UNDO_QJ_set_mark(1, \"Reverse Normal\")"},
        {"expect call mark.set", "no call of mark.set"},  // an event is not a call
        {"expect call UF_DISP_refresh", ""},
        {"expect no-call UF_DISP_refresh", "1 call(s), the first UF_DISP_refresh()"},
        {"expect no-call UNDO_QJ_undo_to_mark", ""},
        {"expect event mark.set 1 \"Reverse Normal\"", ""},
        {"expect event mark.set 1 \"Reverse\"", "no event mark.set with fields \"1\" \"Reverse\""},
        {"expect event status", ""},
        {"expect no-event message error", "1 event(s)"},
        {"expect no-event message warning", ""},
        {"expect count mark.set 1", ""},
        {"expect count UF_DISP_refresh 2", "1 entry named UF_DISP_refresh"},
        {"expect count UNDO_QJ_delete_mark 0", ""},
        {"expect sequence UNDO_QJ_set_mark status message mark.undone", ""},
        {"expect sequence message status", "up to message at #4, but no status after it"},
        {"expect sequence listing_x status", "no entry named listing_x"},
        {"expect message \"Reverse Normal\"", ""},
        {"expect message \"Reverse Normal\" \"Select one and retry\"", ""},
        {"expect message \"Reverse Normal\" \"No sheet body selected \"", "messages shown: message: error,"},
        {"expect message \"Reverse Normals\"", "messages shown"},
        {"expect message error", "messages shown"},  // the kind is not the title
        {"expect status \"Select sheet bodies\"", ""},
        {"expect status \"Select sheet body\"", "status lines shown: status: \"Select sheet bodies\""},
        {"expect listing \"Body 12: 4 faces\"", ""},
        {"expect listing \"Body 12\"", "listing lines shown"},
        {"expect mark set \"Reverse Normal\"", ""},
        {"expect mark set \"Reverse Normal\" visible", ""},
        {"expect mark set \"Reverse Normal\" invisible", "marks set: \"Reverse Normal\" visible"},
        {"expect mark undone \"Reverse Normal\"", ""},
        {"expect mark deleted \"Reverse Normal attempt\" invisible", ""},
        {"expect mark deleted \"Reverse Normal\"", "marks deleted: \"Reverse Normal attempt\" invisible"},
        {"expect dialog-open \"Reverse Normal\"", "no such dialog"},
    };
    for (const auto& c : cases) {
        auto failures = replay(c.line);
        if (*c.found == '\0') {
            EXPECT_TRUE(failures.empty()) << c.line << "\n" << (failures.empty() ? "" : failures[0]);
        } else {
            ASSERT_EQ(failures.size(), 1u) << c.line;
            EXPECT_NE(failures[0].find(c.found), std::string::npos) << c.line << "\n" << failures[0];
        }
    }
}

TEST_F(ExpectTest, KindsHoldOrReportWhatWasFound) {
    small_journal();
    check_journal_cases();
}

// A long session moves its oldest entries out of memory: expectations still
// read them, and positions still count from the first entry.
TEST_F(ExpectTest, KindsReadEntriesALongSessionMovedOutOfMemory) {
    small_journal();
    // Each entry past the held ones moves the oldest out, and the held bytes
    // fill first: the small journal's entries leave.
    for (std::size_t i = 0; i < hx::Journal::kHeldEntries + 8; ++i)
        journal().add_call("DSS_refresh_view", {std::to_string(i)});
    ASSERT_GT(journal().first_held(), 8u) << "the small journal's entries left memory";
    check_journal_cases();
}

TEST_F(ExpectTest, TheJournalHoldsABoundedPartInMemoryAndLosesNoEntry) {
    const std::size_t total = 3 * hx::Journal::kHeldEntries + 5;
    for (std::size_t i = 0; i < total; ++i) journal().add_call("DSS_refresh_view", {std::to_string(i)});
    journal().add_event("status", "Select the sheet");
    EXPECT_LE(journal().entries().size(), hx::Journal::kHeldEntries);
    EXPECT_LE(journal().held_bytes(), hx::Journal::kHeldBytes);
    EXPECT_EQ(journal().size(), total + 1);
    EXPECT_EQ(journal().count("DSS_refresh_view"), total);
    EXPECT_TRUE(journal().contains_fields("DSS_refresh_view", {"0"})) << "the oldest entry, out of memory";
    EXPECT_TRUE(journal().contains_fields("DSS_refresh_view", {std::to_string(total - 1)}));
    EXPECT_TRUE(journal().contains("status", "sheet"));
    EXPECT_EQ(journal().named("DSS_refresh_view").front().fields, std::vector<std::string>{"0"});
    EXPECT_EQ(journal().last_named({"DSS_refresh_view"}), total - 1);
    EXPECT_EQ(journal().last_named({"no.such"}), journal().size());
    EXPECT_EQ(journal().excerpt(0, 1), "  #0 DSS_refresh_view(0)\n  #1 DSS_refresh_view(1)\n");
    EXPECT_EQ(journal().tail(1), "  #" + std::to_string(total) + " status: \"Select the sheet\"\n");
    EXPECT_TRUE(journal().has_subsequence({"DSS_refresh_view", "status"}));
    journal().clear();
    EXPECT_EQ(journal().size(), 0u);
    EXPECT_EQ(journal().first_held(), 0u);
    EXPECT_EQ(journal().count("DSS_refresh_view"), 0u) << "emptied, the moved entries are gone too";
}

// A call named at run time ("XFM_" + method, as member call sites are) keeps
// its name after the caller's text is gone, and the name reads as text.
TEST_F(ExpectTest, NamesMadeAtRunTimeOutliveTheTextTheyCameFrom) {
    for (const char* method : {"set_position", "ask_scale"}) {
        auto name = std::make_unique<std::string>(std::string("XFM_") + method);
        journal().add_call(*name, {"7"});
        name->assign(64, 'z');  // the caller reuses its text, then frees it
    }
    ASSERT_EQ(journal().entries().size(), 2u);
    const hx::JournalEntry& first = journal().entries()[0];
    EXPECT_EQ(first.name, "XFM_set_position");
    EXPECT_EQ(first.text(), "XFM_set_position(7)");
    EXPECT_EQ(std::string(first.name) + "/" + journal().entries()[1].name, "XFM_set_position/XFM_ask_scale");
    EXPECT_NE(first.name, journal().entries()[1].name);
    const hx::JournalEntry again{hx::EntryKind::event, std::string("XFM_set_") + "position", {}};
    EXPECT_EQ(first.name, again.name);
    // A name from a caller's buffer, rewritten at the same address.
    char reused[32] = "XFM_ask_scale";
    journal().add_event(reused, std::string("1"));
    std::snprintf(reused, sizeof reused, "%s", "XFM_set_position");
    journal().add_event(reused, std::string("2"));
    ASSERT_EQ(journal().entries().size(), 4u);
    EXPECT_EQ(journal().entries()[2].text(), "XFM_ask_scale: 1");
    EXPECT_EQ(journal().entries()[3].text(), "XFM_set_position: 2");
    EXPECT_EQ(journal().count("XFM_ask_scale"), 2u);
    EXPECT_TRUE(journal().has_subsequence({"XFM_set_position", "XFM_ask_scale"}));
}

// Entries read back from the spill file, from the bytes not yet written to
// it and from memory are the entries as added: kinds, empty fields, spaced
// and long texts, a call without arguments. A run of long texts leaves
// memory by bytes long before it reaches the held entries; a text larger
// than the whole hold stays in memory while it is the newest.
TEST_F(ExpectTest, EntriesMovedOutOfMemoryReadBackAsTheyWereAdded) {
    struct Added {
        hx::EntryKind kind;
        std::string name;
        std::vector<std::string> fields;
    };
    const std::string long_text(3000, 'x');
    const auto mixed = [&](std::size_t i) -> Added {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0: return {hx::EntryKind::call, "UF_DISP_refresh", {}};
        case 1: return {hx::EntryKind::call, "MT_steps_set_selected_array", {n, "", "\"a, b\""}};
        case 2: return {hx::EntryKind::event, "status", {"Select sheet " + n}};
        default: return {hx::EntryKind::event, "listing", {i % 1000 == 3 ? long_text : n, ""}};
        }
    };
    // Texts of 200 to 5,000 bytes, each its own, and now and then one larger
    // than the whole hold.
    const auto long_texts = [](std::size_t i) -> Added {
        const std::size_t length = i % 997 == 500 ? hx::Journal::kHeldBytes + 10 : 200 + (i * 7919) % 4800;
        std::string text(length, static_cast<char>('a' + i % 26));
        text.replace(0, std::min(length, std::size_t{20}), std::to_string(i) + " ");
        if (i % 2) return {hx::EntryKind::call, "UF_MODL_ask_face_data", {std::to_string(i), text, "\"" + text + "\""}};
        return {hx::EntryKind::event, "listing", {text}};
    };
    struct Run {
        const char* what;
        std::size_t total;
        std::function<Added(std::size_t)> make;
        std::string excerpt_at_1;  // entry 1, read back from the file
    } runs[] = {
        {"mixed", 2 * hx::Journal::kHeldEntries + 7, mixed, "  #1 MT_steps_set_selected_array(1, , \"a, b\")\n"},
        {"long texts", 4000, long_texts, ""},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        journal().clear();
        std::vector<Added> added;
        for (std::size_t i = 0; i < run.total; ++i) {
            added.push_back(run.make(i));
            const Added& a = added.back();
            if (a.kind == hx::EntryKind::call) journal().add_call(a.name, a.fields);
            else journal().add_event(a.name, a.fields);
            ASSERT_EQ(journal().entries().back().fields, a.fields) << "the newest entry is held, entry " << i;
            if (journal().entries().size() > 1) { ASSERT_LE(journal().held_bytes(), hx::Journal::kHeldBytes) << "entry " << i; }
        }
        const std::size_t held = journal().entries().size();
        EXPECT_EQ(journal().first_held() + held, run.total);
        EXPECT_GT(journal().first_held(), 0u);
        EXPECT_LE(held, hx::Journal::kHeldEntries);
        EXPECT_LE(journal().held_bytes(), hx::Journal::kHeldBytes);
        EXPECT_GT(journal().held_bytes(), hx::Journal::kHeldBytes / 2) << "the entries moved out made room, no more";
        std::size_t i = 0, wrong = 0;
        journal().visit([&](const hx::JournalEntry& e) {
            if (i < added.size() && (e.kind != added[i].kind || e.name != added[i].name || e.fields != added[i].fields)) {
                if (wrong++ == 0) ADD_FAILURE() << "entry " << i << " read back as " << e.text().substr(0, 200);
            }
            ++i;
            return true;
        });
        EXPECT_EQ(i, run.total);
        EXPECT_EQ(wrong, 0u);
        // The queries that read from the file, the waiting bytes and memory.
        const Added& last = added.back();
        EXPECT_EQ(journal().last_named({last.name}), run.total - 1);
        EXPECT_EQ(journal().named(added[0].name).front().fields, added[0].fields);
        EXPECT_TRUE(journal().contains_fields(added[1].name, added[1].fields));
        std::string boundary;  // the newest entry moved out and the oldest held
        for (std::size_t k = journal().first_held() - 1; k <= journal().first_held(); ++k)
            boundary += "  #" + std::to_string(k) + " " + hx::JournalEntry{added[k].kind, added[k].name, added[k].fields}.text() + "\n";
        EXPECT_EQ(journal().excerpt(journal().first_held() - 1, 0) + journal().excerpt(journal().first_held(), 0), boundary);
        if (!run.excerpt_at_1.empty()) { EXPECT_EQ(journal().excerpt(1, 0), run.excerpt_at_1); }
    }
}

// Every reader answers the same whatever part of the journal left memory:
// journals of sizes around the points where blocks of entries move out,
// each read against the list of what was added (a journal that never
// spills). The points are found by adding, not assumed. Entries with
// fields leave by bytes; bare ones, the smallest, by their number.
TEST_F(ExpectTest, EveryReaderAnswersTheSameAcrossTheSpillBoundaries) {
    for (bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare entries" : "entries with fields");
        journal().clear();
        const char* const names[] = {"DSS_refresh_view", "status", "MT_steps_set_selected_array"};
        const auto make = [&](std::size_t i) {
            char field[16];
            std::snprintf(field, sizeof field, "%06zu", i);
            hx::JournalEntry e{i % 3 == 1 ? hx::EntryKind::event : hx::EntryKind::call, names[i % 3], {}};
            if (!bare && i % 5 != 4) e.fields = {field, i % 2 ? "a b" : ""};
            return e;
        };
        const auto add = [&](std::size_t i) {
            const hx::JournalEntry e = make(i);
            if (e.kind == hx::EntryKind::call) journal().add_call(e.name, e.fields);
            else journal().add_event(e.name, e.fields);
        };
        // The sizes at which the first, second and tenth blocks moved out.
        std::vector<std::size_t> spills;
        for (std::size_t i = 0, held = 0; spills.size() < 10; ++i) {
            add(i);
            if (journal().first_held() != held) spills.push_back(i + 1);
            held = journal().first_held();
        }
        std::vector<std::size_t> sizes{1, 2};
        for (std::size_t at : {spills[0], spills[1], spills[9]})
            for (std::size_t n : {at - 1, at, at + 1}) sizes.push_back(n);

        for (std::size_t total : sizes) {
            SCOPED_TRACE("entries: " + std::to_string(total));
            journal().clear();
            std::vector<hx::JournalEntry> added;
            for (std::size_t i = 0; i < total; ++i) {
                add(i);
                added.push_back(make(i));
            }
            const auto same = [](const hx::JournalEntry& a, const hx::JournalEntry& b) {
                return a.kind == b.kind && a.name == b.name.str() && a.fields == b.fields;
            };
            ASSERT_EQ(journal().size(), total);
            std::size_t i = 0, wrong = 0;
            journal().visit([&](const hx::JournalEntry& e) {
                wrong += i >= total || !same(e, added[i]);
                ++i;
                return true;
            });
            EXPECT_EQ(i, total);
            EXPECT_EQ(wrong, 0u);
            // The held entries are the newest ones.
            const auto& held = journal().entries();
            ASSERT_EQ(journal().first_held() + held.size(), total);
            for (std::size_t k = 0; k < held.size(); ++k)
                ASSERT_TRUE(same(held[k], added[journal().first_held() + k])) << "held entry " << k;

            const auto expected_count = [&](const std::string& name) {
                return static_cast<std::size_t>(std::count_if(added.begin(), added.end(), [&](const auto& e) { return e.name == name; }));
            };
            const auto expected_last = [&](const std::vector<std::string>& wanted) {
                for (std::size_t k = total; k-- > 0;)
                    if (std::find(wanted.begin(), wanted.end(), added[k].name) != wanted.end()) return k;
                return total;
            };
            const auto line = [&](std::size_t k) { return "  #" + std::to_string(k) + " " + added[k].text() + "\n"; };
            for (const char* name : names) {
                EXPECT_EQ(journal().count(name), expected_count(name)) << name;
                EXPECT_EQ(journal().named(name).size(), expected_count(name)) << name;
                EXPECT_EQ(journal().last_named({name}), expected_last({name})) << name;
            }
            EXPECT_EQ(journal().last_named({"status", "DSS_refresh_view"}), expected_last({"status", "DSS_refresh_view"}));
            EXPECT_EQ(journal().last_named({"no.such"}), total);
            // The oldest entry and the newest, whichever part holds them.
            EXPECT_TRUE(journal().contains_fields(added[0].name, added[0].fields));
            EXPECT_TRUE(journal().contains_fields(added.back().name, added.back().fields));
            EXPECT_EQ(journal().contains(added.back().name, added.back().args()), true);
            EXPECT_FALSE(journal().contains_fields("DSS_refresh_view", {"999999"}));
            std::size_t last = 0;
            const std::vector<std::string> order{names[0], names[1], names[2], names[0]};
            const std::size_t matched = std::min<std::size_t>(total, order.size());
            EXPECT_EQ(journal().matched_prefix(order, &last), matched);
            EXPECT_EQ(last, matched - 1);
            // Excerpts around the newest entry moved out and the oldest held, and the tail.
            for (std::size_t at : {std::size_t{0}, journal().first_held(), total - 1}) {
                const std::size_t from = at > 0 ? at - 1 : 0, to = std::min(total, at + 2);
                std::string around;
                for (std::size_t k = from; k < to; ++k) around += line(k);
                EXPECT_EQ(journal().excerpt(at, 1), around) << "at " << at;
            }
            std::string tail;
            for (std::size_t k = total > 3 ? total - 3 : 0; k < total; ++k) tail += line(k);
            EXPECT_EQ(journal().tail(3), tail);
            EXPECT_LE(held.size(), hx::Journal::kHeldEntries);
            EXPECT_LE(journal().held_bytes(), hx::Journal::kHeldBytes);
        }
        if (bare) { EXPECT_EQ(spills[0], hx::Journal::kHeldEntries + 1) << "bare entries leave by their number"; }
    }
}

TEST_F(ExpectTest, MalformedExpectationsAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"expect", "usage: expect KIND ARGUMENTS..."},
        {"expect dialog-layout Trim", "unknown expectation \"dialog-layout\" (the kinds are listed in"},
        {"expect call", "usage: expect call FUNCTION [\"ARGUMENT FRAGMENT\"]"},
        {"expect count mark.set", "usage: expect count NAME N"},
        {"expect count mark.set two", "\"two\" is not an integer"},
        {"expect count mark.set -1", "N must not be negative"},
        {"expect sequence alloc", "usage: expect sequence NAME NAME..."},
        {"expect status \"a\" \"b\"", "usage: expect status \"TEXT\""},
        {"expect mark made \"Trim\"", "expected \"set\", \"undone\" or \"deleted\", got \"made\""},
        {"expect mark set \"Trim\" hidden", "expected \"visible\" or \"invisible\", got \"hidden\""},
        {"expect balanced leaks", "no balance check is named \"leaks\""},
        {"expect status \"open", "unterminated quoted text"},
    };
    for (const auto& c : cases) {
        std::string path = write_session(std::string("alloc early 8\n") + c.line + "\n");
        try {
            hx::session::parse_file(path);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const SessionError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(path + ":2: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.line << "\n" << what;
        }
    }
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u);  // line 1 never ran
}

TEST_F(ExpectTest, EveryFailureIsReportedAndTheReplayGoesOn) {
    auto failures = replay(
        "mark start visible \"Sew Sheets\"\n"
        "expect mark set \"Sew Sheet\"\n"
        "alloc late 16\n"
        "expect count alloc 2\n"
        "free late\n"
        "expect mark set \"Sew Sheets\"\n");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(journal().contains("free", "late"));  // lines after the failures ran

    const std::string& first = failures[0];
    EXPECT_EQ(first.find(":2: expected: expect mark set \"Sew Sheet\"\n  found: marks set: \"Sew Sheets\" visible\n"),
              first.find(':'))
        << first;
    EXPECT_NE(first.find("  nearest journal entries:\n  #0 UNDO_QJ_set_mark(1, \"Sew Sheets\")\n  #1 mark.set: 1,"),
              std::string::npos)
        << first;
    // The report of line 4 shows the journal around the newest `alloc`, not the marks before it.
    EXPECT_NE(failures[1].find(":4: expected: expect count alloc 2\n  found: 1 entry named alloc\n"), std::string::npos)
        << failures[1];
    EXPECT_NE(failures[1].find("#2 alloc: late, 16, done"), std::string::npos) << failures[1];
    skip_balance_check("undo marks");
}

TEST_F(ExpectTest, AFailureOnAnEmptyJournalSaysSo) {
    auto failures = replay("expect dialog-open \"Trim Sheet\"\n");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("found: no such dialog\n  nearest journal entries:\n  (journal is empty)\n"),
              std::string::npos)
        << failures[0];
}

TEST_F(ExpectTest, BalanceIsCheckedAgainstTheStartOfTheSession) {
    void* before = SM_alloc(8);  // the host's own, from before the session
    hx::session::Replay r;
    std::string error = hx::session::play(write_session("alloc kept 24\n"
                                                        "expect balanced\n"
                                                        "expect balanced allocator\n"
                                                        "free kept\n"
                                                        "expect balanced\n"),
                                          r);
    EXPECT_EQ(error, "");
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find(":2: expected: expect balanced\n  found: allocator: block #"), std::string::npos)
        << r.failures[0];
    EXPECT_NE(r.failures[0].find("of 24 bytes is still allocated\n"), std::string::npos) << r.failures[0];
    SM_free(before);
}

TEST_F(ExpectTest, PlayReportsTheLineThatEndedTheReplay) {
    struct Case {
        const char* text;
        const char* error;  // after "path:"
        std::size_t failures;
    } cases[] = {
        {"expect count alloc 1\nundo-to nowhere\nexpect count alloc 0\n", "2: unknown name \"nowhere\"", 1},
        {"alloc a 8\nfrobnicate\n", "2: unknown keyword \"frobnicate\"", 0},
        {"alloc a 8\nfree a\nexpect count free 1\n", "", 0},
    };
    for (const auto& c : cases) {
        hx::session::Replay r;
        std::string path = write_session(c.text);
        std::string error = hx::session::play(path, r);
        EXPECT_EQ(error, *c.error ? path + ":" + c.error : "") << c.text;
        EXPECT_EQ(r.failures.size(), c.failures) << c.text;
        hx::reset_host();
    }
}

TEST_F(ExpectTest, RenderedLinesReadBackAsTheSameWords) {
    std::vector<std::vector<std::string>> cases = {
        {"expect", "status", "Select faces"},
        {"expect", "message", "Say \"hi\"", "back\\slash", "two\nlines"},
        {"expect", "listing", "", "#not a comment"},
    };
    for (const auto& words : cases) {
        std::string text = hx::session::render(words);
        EXPECT_EQ(hx::session::split_words(text), words) << text;
    }
    EXPECT_EQ(hx::session::render({"expect", "status", "Done"}), "expect status Done");
}

}  // namespace
