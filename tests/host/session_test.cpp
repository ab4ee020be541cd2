// The session-file format: words, quoting, checking before running.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "hxcore/sm.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/udf.h"
#include "hxmodel/varoff.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using hx::session::SessionError;

// Covers the session format in the two stages it passes through: parse_file turns a file's text
// into lines, and run carries them out with a Replay that holds the bound names. Some mistakes are
// refused while reading, such as an unknown keyword, a wrong argument count or a bad out part.
// Others show only while running, such as a name that is not bound or a word that is no number.
// The tests tell the stages apart by where the SessionError comes from, and use the allocator
// counts, the journal and the bound names to show what a line did.
class SessionTest : public HostTest {
protected:
    std::string write_session(const std::string& text) {
        std::string path = write_session_file(text);
        return path;
    }
};

TEST_F(SessionTest, WordsAndQuotedTexts) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"alloc a 12", {"alloc", "a", "12"}},
        {"  mark m visible \"Reverse Normal\"  # trailing", {"mark", "m", "visible", "Reverse Normal"}},
        {"error-text 5 \"say \\\"hi\\\" \\\\ now\"", {"error-text", "5", "say \"hi\" \\ now"}},
        {"# only a comment", {}},
        {"x \"\"", {"x", ""}},
    };
    // Quotes keep blanks inside one word, and a # outside them ends the line, so the second case
    // gives four words. An empty quoted text still counts as a word: x "" gives two.
    for (auto& c : cases) EXPECT_EQ(hx::session::split_words(c.line), c.words) << c.line;
}

TEST_F(SessionTest, BadQuotingIsRefused) {
    // In order: a quote that never closes, text right after a closing quote, a quote that opens
    // inside a word, and an escape other than the quote and backslash ones accepted above.
    for (const char* bad : {"x \"open", "x \"a\"b", "x a\"b\"", "x \"bad \\q escape\""})
        EXPECT_THROW(hx::session::split_words(bad), SessionError) << bad;
}

TEST_F(SessionTest, MalformedLineIsReportedWithFileAndLineBeforeAnythingRuns) {
    std::string path = write_session("alloc a 8\nfrobnicate 1\n");
    try {
        hx::session::parse_file(path);
        FAIL();
    } catch (const SessionError& e) {
        EXPECT_NE(std::string(e.what()).find(":2: unknown keyword \"frobnicate\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u);  // line 1 did not run
}

// Only a regular file is read: a named pipe nobody writes to is refused at
// once (the alarm ends a reader that waits for a writer), a device or a
// folder alike.
TEST_F(SessionTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const std::string folder = ::testing::TempDir();
    // The process id keeps test programs running at the same time apart; mkfifo fails when the
    // path already exists.
    const std::string pipe = folder + "pipe-" + std::to_string(::getpid()) + ".session";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    struct Case {
        std::string path;
        const char* refusal;
    };
    const Case cases[] = {
        {pipe, "a named pipe, not a session file"},
        {"/dev/null", "a character device, not a session file"},
        {folder, "a folder, not a session file"},
        {folder + "none-" + std::to_string(::getpid()) + ".session", "cannot open the session file: No such file"},
    };
    ::alarm(20);
    // A failed check in this loop is recorded without leaving the test, so the lines after it
    // still cancel the alarm and remove the pipe. An alarm left pending would end the whole test
    // program during some later test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            hx::session::parse_file(c.path);
            ADD_FAILURE() << "read";
        } catch (const SessionError& e) {
            // With a start position of 0, rfind can match only at the front, so this checks how
            // the message begins and lets more text follow.
            EXPECT_EQ(std::string(e.what()).rfind(c.path + ": " + c.refusal, 0), 0u) << e.what();
        }
    }
    ::alarm(0);
    std::remove(pipe.c_str());
}

TEST_F(SessionTest, WrongArgumentCountShowsUsage) {
    std::string path = write_session("alloc a\n");
    EXPECT_THROW(
        {
            try {
                hx::session::parse_file(path);
            } catch (const SessionError& e) {
                EXPECT_NE(std::string(e.what()).find("usage: alloc NAME BYTES"), std::string::npos);
                // Thrown on so that the EXPECT_THROW around the block sees it; the inner catch is
                // there only to read the message.
                throw;
            }
        },
        SessionError);
}

TEST_F(SessionTest, ReplayBindsNamesAndRefusesUnknownOnes) {
    hx::session::Replay replay;
    auto lines = hx::session::parse_file(write_session("alloc a 8\nmark m invisible \"M\"\nundo-to m\ndelete-to m\nfree a\n"));
    hx::session::run(replay, lines);
    EXPECT_EQ(hx::allocator_stats().live_blocks, 0u);
    EXPECT_TRUE(journal().has_subsequence({"alloc", "mark.set", "mark.undone", "mark.deleted", "free"}));

    // Reading this line succeeds, since the parse stands outside the EXPECT_THROW. Only the replay
    // knows which names are bound, so the refusal comes from run.
    auto bad = hx::session::parse_file(write_session("free nothing\n"));
    EXPECT_THROW(hx::session::run(replay, bad), SessionError);
    // Here the name is bound, but to a mark, and free accepts only a block.
    auto wrong_kind = hx::session::parse_file(write_session("mark b visible \"B\"\nfree b\n"));
    EXPECT_THROW(hx::session::run(replay, wrong_kind), SessionError);
    // Mark b was set before the second line was refused, and no line deletes it, so the check for
    // leftover marks is skipped.
    skip_balance_check("undo marks");
}

TEST_F(SessionTest, NotANumberIsRefused) {
    hx::session::Replay replay;
    auto lines = hx::session::parse_file(write_session("alloc a twelve\n"));
    EXPECT_THROW(hx::session::run(replay, lines), SessionError);
    // The refused line must not leave its name bound.
    EXPECT_FALSE(replay.has("a"));
}

// "alloc ... int OFFSET VALUE" fills members of the record the block stands
// for; an offset outside the block or off a 4-byte boundary, or a word that
// is not "int", refuses the line before a block is made.
TEST_F(SessionTest, AllocWritesIntsIntoTheBlock) {
    hx::session::Replay replay;
    hx::session::run(replay, hx::session::parse_file(write_session("alloc r 16 zeroed int 4 7 int 12 -2\n")));
    const auto* words = reinterpret_cast<const int*>(replay.lookup("r", "block"));
    // Sixteen bytes hold four ints. Offset 4 is index 1 and gets 7, offset 12 is index 3 and gets
    // -2, and zeroed accounts for the other two.
    EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0, 7, 0, -2}));
    // Offset 6 is no multiple of 4, offset 8 starts just past the end of an 8-byte block, the
    // third line lacks a value, and the last has a wrong word.
    for (const char* bad : {"alloc b 8 int 6 1\n", "alloc b 8 int 8 1\n", "alloc b 8 zeroed int 4\n",
                            "alloc b 8 zeroed word 4 1\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(hx::session::run(replay, hx::session::parse_file(write_session(bad))), SessionError);
        EXPECT_FALSE(replay.has("b"));
    }
    SM_free(const_cast<int*>(words));
    // The test has freed the block itself, so the name must go too, or the replay would keep the
    // address of freed memory.
    replay.unbind("r");
}

// Surface lines (builder-surface, face-surface) take grids up to the 256 x 256
// poles designers drag; a count or order out of range is refused with its
// reason and leaves the answer programmed before in place.
TEST_F(SessionTest, SurfaceLinesTakeGridsUpTo256PolesEachWay) {
    hx::session::Replay replay;
    // The largest grid allowed is also the answer that has to survive the refusals below.
    hx::session::run(replay, hx::session::parse_file(write_session("builder-surface BSRF_cre_swoop_sf 256 256 4 4\n")));
    struct Bad {
        const char* counts;
        const char* message;
    } bad[] = {
        {"257 256 4 4", "pole counts run from 2 to 256 and orders from 2 to 20"},
        {"256 257 4 4", "pole counts run from 2 to 256 and orders from 2 to 20"},
        {"1 4 2 2", "pole counts run from 2 to 256 and orders from 2 to 20"},
        {"40 40 21 4", "pole counts run from 2 to 256 and orders from 2 to 20"},
        {"4 4 5 4", "an order above its pole count"},
    };
    // Each row breaks one limit. Order 21 comes with 40 poles so that only the order range can
    // refuse it, while order 5 lies in the range but exceeds its 4 poles.
    for (const Bad& c : bad) {
        const std::string line = std::string("builder-surface BSRF_cre_swoop_sf ") + c.counts + "\n";
        try {
            hx::session::run(replay, hx::session::parse_file(write_session(line)));
            ADD_FAILURE() << line;
        } catch (const SessionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    int status = -1;
    BSURF_DATA* answered = BSRF_cre_swoop_sf(nullptr, nullptr, nullptr, &status);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answered->n_poles_u, 256);
    EXPECT_EQ(answered->n_poles_v, 256);
    // Indices start at 0, so this is the last pole in both directions. Reading it shows that the
    // full grid is there and not just its counts.
    EXPECT_DOUBLE_EQ(BSURF_pole(answered, 255, 255)[0], 255.0);
    ev4350(answered);
}

// "program ... out NAME VALUE" sets out-parameters by declared name or by
// position; a bad out part is refused when the file is read.
TEST_F(SessionTest, ProgrammedOutValues) {
    struct Bad {
        const char* line;
        const char* message;
    } bad[] = {
        {"program FREF_ask_face_of_fref_1 returns 0 out surface 9", "has no parameter named \"surface\""},
        {"program FREF_ask_face_of_fref_1 returns 0 out face", "each out-value is \"out NAME VALUE\""},
        {"program FREF_ask_face_of_fref_1 returns 0 into face 9", "expected \"out\", got \"into\""},
        {"program FREF_ask_face_of_fref_1 returns 0 out @x 9", "expected @N"},
        {"program FREF_ask_face_of_fref_1 gives 0", "expected \"returns\" or \"throws\""},
    };
    for (const Bad& c : bad) {
        // These lines are parsed and never run, so a message can come only from reading.
        try {
            hx::session::parse_file(write_session(std::string(c.line) + "\n"));
            ADD_FAILURE() << c.line;
        } catch (const SessionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    hx::session::Replay replay;
    hx::session::run(replay, hx::session::parse_file(write_session(
                                 "program FREF_ask_face_of_fref_1 returns 0 out face 900\n"
                                 "program UI_FEAT_increment_index returns 0 out @1 2 out done 1\n")));
    // Starts as NULL_TAG so that 900 can come only from the programmed answer.
    tag_t face = NULL_TAG;
    FREF_ask_face_of_fref_1(5, 1, 6, &face);
    EXPECT_EQ(face, 900u);
    int index = 0, done = 0;
    // Positions count from 0: @1 is the second parameter, which receives 2, while done is found by
    // its declared name.
    UI_FEAT_increment_index(3, &index, 4, &done);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(done, 1);
}

}  // namespace
