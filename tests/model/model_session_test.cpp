// Session lines about the model: the expectation kinds `expression`,
// `exists` and `feature` against a small declared part, the edit-expression
// keyword, and the feature data and data files, with the lines they refuse.
#include <fstream>

#include "hxmodel/daf.h"
#include "hxmodel/sweep.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using hx::session::SessionError;

// Every session text in these tests is put after this small part, so the texts can use its names
// without declaring them. With width 20, height is 20/4 = 5 and their sum 25; after width is set
// to 40, height is 10. The two features have different parameter classes, and blend1 stands on no
// body. A changed name or number here alters the results expected further down, such as the
// feature counts and the values in the reports.
const char* const small_part =
    "part plate mm\n"
    "body sheet1 sheet 2\n"
    "feature flip1 FLIPNORMAL_feature_parms \"Reverse Normal\" sheet1\n"
    "feature blend1 BLEND_PARMS \"Blend\"\n"
    "expression width \"20\"\n"
    "expression height \"width/4\"\n";

class ModelSessionTest : public HostTest {
protected:
    std::string write_session(const std::string& text) {
        std::string path = write_session_file(small_part + text);
        return path;
    }

    // Replays the small part and `text`; the failure reports.
    std::vector<std::string> replay(const std::string& text) {
        // Each call starts with a new Replay. The whole file is parsed before its first line runs,
        // so a line refused on reading stops the session before anything is declared. An
        // expectation that does not hold is collected in failures, while a line that cannot be
        // used throws SessionError out of this method.
        hx::session::Replay r;
        hx::session::run(r, hx::session::parse_file(write_session(text)));
        return r.failures;
    }
};

TEST_F(ModelSessionTest, ExpectationsHoldOrReportWhatWasFound) {
    // FEATURE_PARMS counts 2 because it takes in both features, whatever their own class. A class
    // and a name must fit the same feature: BLEND_PARMS with the name "Reverse Normal" is absent
    // although each exists on its own. The last case deletes the body under a mark, sees it gone,
    // rolls back and sees it again.
    struct Case {
        const char* line;
        const char* found;  // empty when the expectation holds; else a fragment of the report
    } cases[] = {
        {"expect expression \"width+height\" 25", ""},
        {"expect expression \"width+height\" 26", "found: value 25"},
        {"expect expression \"width+\" 1", "found: error"},
        {"expect exists sheet1 yes", ""},
        {"expect exists flip1 no", "found: it exists"},
        {"expect feature FLIPNORMAL_feature_parms count 1", ""},
        {"expect feature FEATURE_PARMS count 2", ""},
        {"expect feature BLOCK_PARMS count 1", "found: 0 feature(s): none"},
        {"expect feature BLEND_PARMS \"Blend\" active", ""},
        {"expect feature BLEND_PARMS \"Reverse Normal\" absent", ""},
        {"expect feature FEATURE_PARMS \"Blend\" suppressed", "\"Reverse Normal\", \"Blend\""},
        {"edit-expression width \"40\"\nexpect expression \"height\" 10", ""},
        {"mark m invisible \"M\"\ndelete-body sheet1\nexpect exists sheet1 no\nundo-to m\ndelete-to m\n"
         "expect exists sheet1 yes",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto failures = replay(c.line);
        if (*c.found == '\0') {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            // Guards the front() below, and also makes sure that one wrong expectation gives
            // exactly one report. Being an ASSERT, it ends the test and the remaining cases do not
            // run.
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures.front().find(c.found), std::string::npos) << failures.front();
        }
    }
}

TEST_F(ModelSessionTest, LinesThatCannotBeUsedAreRefused) {
    // The first group fails on the form of the words alone. The second is well formed and fails
    // only against the model: a name that is not there, an expression defined by itself, a hole
    // that does not fit, or an order of 1 where 2 is the least.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        // Refused when the file is read.
        {"expect exists sheet1 maybe", "expected \"yes\" or \"no\""},
        {"expect feature BLEND_PARMS count many", "many"},
        {"expect feature BLEND_PARMS \"Blend\" gone", "\"active\", \"suppressed\" or \"absent\""},
        {"expect expression \"width\" wide", "wide"},
        // Refused when the line runs.
        {"expect exists nowhere yes", "\"nowhere\" names no body, feature or entity"},
        {"expect feature NO_SUCH_PARMS count 1", "unknown feature-parameters class \"NO_SUCH_PARMS\""},
        {"edit-expression depth \"4\"", "the work part has no expression \"depth\""},
        {"edit-expression width \"width+1\"", "refused with"},
        {"edit-expression width \"1+\"", "refused with"},
        {"face top sheet1 1\nface-hole top 0 0.5 0.2 0.4", "\"top\" takes no such hole"},
        {"face top sheet1 1\nface-hole top 0.2 0.5 0.2 0.4\nface-hole top 0.4 0.6 0.3 0.5", "without touching another hole"},
        {"curve c fit 1", "an order of 2 to 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            replay(c.line);
            // Reached only if nothing was thrown. It does not stop the loop, so the other cases
            // still run. An expectation that merely fails does not throw either and would also end
            // up here.
            ADD_FAILURE() << "accepted";
        } catch (const SessionError& e) {
            // Only a fragment is compared, so the message may say more around it, such as where
            // the line stands.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Feature data and data files: a kind, field or word the stand-in cannot
// use is refused, and a refused line leaves the feature's data as it was.
TEST_F(ModelSessionTest, FeatureDataLinesThatCannotBeUsedAreRefused) {
    // One feature for each kind of data tried below, since the features of the small part take
    // none of it. The block has three faces but names two surface kinds, which is allowed; the
    // reverse, two kinds for one face, is among the refused lines.
    const std::string declared =
        "body block solid 3 cone plane\n"
        "feature wrap1 WRAP_UNWRAP_feature_parms \"Wrap/Unwrap Curve\" block\n"
        "feature daf1 DAF_parms \"Data Access\" block\n"
        "feature sw1 VSWEEP_parms \"Variational Sweep\"\n"
        "feature fl1 SFLANGE_feature_parms \"Silhouette Flange\" block\n"
        "feature av1 CPROJ_angvec_feature_parms \"Projected Curve\"\n"
        "feature thd1 THD_PARMS \"Detailed Thread\" block\n"
        "curve c1 0 0 0 4 0 0\n";
    // Where a line has several faults, the message shows which check comes first. The words are
    // checked before the feature: on wrap1, "trex rules block shot k1 e1" is refused for "shot",
    // and only the well-formed "trex rules block" for the kind of feature. The feature's kind
    // comes before the names, as with "vsweep nowhere 30 nothing" on wrap1, and on sw1 the
    // position 150 is refused before the unknown name "nowhere". Limits are tried one step
    // outside: face kind 7 of 0 to 6, flags 64 of 0 to 63.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        // Refused when the file is read.
        {"body odd solid 2 sphere", "expected plane, cylinder or cone, got \"sphere\""},
        {"body odd solid 1 cone plane", "more surface kinds than the body's 1 face(s)"},
        {"feature-data wrap1 bend 1", "unknown feature data \"bend\"; known: wrap, import-link, sweep, dimension, hole-series, sph-corner, replace-copies, replace-face, thread, bcurve, taper, blend, trex, face-blend, subdiv-isocline, styled-corner, nsided, general-surface, bridge, sflange, stybld, quilt, extracted-body, made-object, extract-region, studio, trim, reblend, untrim, offset-region, local-scale, move-region, pattern-face, boolean, axes, expressions, meta, thicken, enlarge, extension, attachments, instance-slaves, section, cproj, daf, sew, vsweep, midsurface, face-pair"},
        {"feature-data blend1 bcurve through 1 2", "the feature is no B-curve feature"},
        {"feature-data wrap1 wrap twist 1", "\"wrap\" takes one of: faces, plane, curves, choice, snapshot, collector"},
        {"feature-data wrap1 wrap plane", "expected \"wrap plane FACE\""},
        {"feature-data daf1 daf transform 1 0 0", "expected \"daf transform V1 ... V16\""},
        {"feature-data av1 cproj angle 0 0 1", "expected \"cproj angle X Y Z ANGLE\""},
        {"feature-data thd1 thread detailed 5 0 right 10 8.5 1.5 60 20",
         "expected \"thread detailed KIND FLAGS right|left MAJOR MINOR PITCH ANGLE LENGTH FACE\""},
        {"data-file a.bm import-body", "expected \"data-file NAME import-body DATE [brightmoor|other]\""},
        {"data-file a.bm import-body 5 step", "expected brightmoor or other, got \"step\""},
        {"data-file a.bm export 5", "expected import-body or udf-definition, got \"export\""},
        // Refused when the line runs.
        {"feature-data blend1 wrap collector 7", "the feature is no wrap/unwrap feature"},
        {"feature-data flip1 import-link a.bm 5", "the feature is no import body feature"},
        {"feature-data flip1 meta 4 0.01", "the feature is no meta feature (META_PARMS)"},
        {"feature-data flip1 expressions width \"Width\" width", "each expression takes its label"},
        {"feature-data flip1 boolean 1 copy", "after the operation come only udf and tool BODY"},
        {"feature-data wrap1 boolean 1 udf tool block", "the tool is no solid body of its own with a kernel body"},
        {"feature-data blend1 hole-series flip1", "the feature is no hole series"},
        {"feature-data wrap1 replace-face none 7", "the feature is no replace-face feature"},
        {"feature-data wrap1 replace-copies nowhere", "nowhere"},
        {"feature-data wrap1 instance-slaves \"Length\" c1", "the feature is no new-style instance"},
        {"feature-data wrap1 instance-slaves \"Length\" c1 \"Width\"", "expected pairs of \"NAME\" EXPRESSION"},
        {"feature-data wrap1 wrap faces nowhere", "nowhere"},
        {"feature-data wrap1 trex rules block", "the feature is no trim-and-extend feature"},
        {"feature-data wrap1 trex rules block snapshot k1", "after the collector: snapshot NAME EDGE, three words each"},
        {"feature-data wrap1 trex rules block shot k1 e1", "expected \"snapshot\", got \"shot\""},
        {"feature-data wrap1 wrap choice both", "expected wrap or unwrap, got \"both\""},
        {"feature-data daf1 daf sub-parameter Radius 2", "no sub-object declared before"},
        {"feature-data daf1 daf status high", "high"},
        {"data-file a.bm import-body -1", "a file date is not negative"},
        {"feature-data wrap1 vsweep nowhere 30 nothing", "the feature is no variational sweep"},
        {"feature-data sw1 vsweep nowhere 150 nothing", "the position is a percentage from 0 to 100"},
        {"feature-data sw1 vsweep block 30 block", "\"block\" is no sketch"},
        {"feature-data av1 cproj vector 0 0 1", "no projection along a vector (CPROJ_vector_feature_parms)"},
        {"feature-data flip1 cproj point width", "no projection toward a point"},
        {"feature-data av1 cproj angle 0 0 0 width", "a projection vector is not zero"},
        {"feature-data av1 cproj angle 0 0 1 nowhere", "nowhere"},
        {"feature-data thd1 thread detailed 7 0 right 10 8.5 1.5 60 20 block", "a face kind is 0 to 6"},
        {"feature-data thd1 thread detailed 5 64 right 10 8.5 1.5 60 20 block", "thread flags are 0 to 63"},
        {"feature-data thd1 thread detailed 5 0 up 10 8.5 1.5 60 20 block", "the rotation is right or left"},
        {"feature-data flip1 thread detailed 5 0 right 10 8.5 1.5 60 20 block", "no detailed thread (THD_PARMS)"},
        {"data-file a.udf udf-definition placement", "\"placement\" needs a value"},
        {"data-file a.udf udf-definition shape 2", "unknown definition word \"shape\""},
        {"data-file a.udf udf-definition prompt \"Height\"", "\"prompt\" needs a prompt and a variable name"},
        {"data-file a.udf udf-definition prompt \"\" h", "a prompt and its variable name are not empty"},
        {"data-file a.udf udf-definition name \"\"", "a definition's name is not empty"},
        {"feature-data wrap1 sflange 0 c1 block", "the feature is no silhouette flange"},
        {"feature-data fl1 sflange 3 c1 block", "a silhouette flange is of type 0, 1 or 2"},
        {"feature-data fl1 sflange 0 block block", "\"block\" is no curve"},
        {"feature-data fl1 sflange 0 c1 block", "\"block\" is no face"},
        {"feature-data fl1 sflange 0 c1 trimmed", "stands on one face or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            replay(declared + c.line);
            ADD_FAILURE() << "accepted";
        } catch (const SessionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The Replay is held here, not inside replay(), because its names are still needed after the
    // run has thrown.
    hx::session::Replay r;
    // Parsed outside the EXPECT_THROW, so the refusal must come from running the lines; an error
    // on reading would fail the test instead.
    const auto lines = hx::session::parse_file(write_session(declared +
                                                             "feature-data daf1 daf source Boss1 BOSS\n"
                                                             "feature-data daf1 daf constraint-set C1 0.1\n"
                                                             "feature-data daf1 daf topology T1 Face\n"
                                                             "feature-data daf1 daf sub-attribute Note n Text\n"));
    // The last line is the one refused, since no sub-object was declared before its attribute. The
    // three lines before it keep their effect: a refusal ends the run but does not roll back what
    // was already done.
    EXPECT_THROW(hx::session::run(r, lines), SessionError);
    const hx::daf::Data* data = hx::daf::find(static_cast<tag_t>(r.lookup("daf1", "feature")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->source_name, "Boss1");
    EXPECT_EQ(data->constraint_sets.size(), 1u);
    EXPECT_EQ(data->topology_objects.size(), 1u);
    // The refused attribute must not have made a sub-object to hang itself on.
    EXPECT_TRUE(data->sub_objects.empty());
}

// The refit data of a swept skin as the rebuild dialog stores it: read back
// in full, taken back by an undo, and a line with a word out of its range,
// a count other than eleven or a skin without refit data changes nothing.
TEST_F(ModelSessionTest, SkinRefitDataIsStoredUndoablyAndReadBack) {
    // The refit line comes after the type, because whether a skin has refit data depends on what
    // it is: the skin of type 3 further down is refused it.
    const std::string swept =
        "feature swept FF_SWEPT_PARMS \"Swept\"\n"
        "feature-parms swept type 1\n"
        "feature-parms swept refit 0 3 5 8 1 4 6 12 0.01 0.5 0.1\n";
    // The second case differs from the stored data only in the ninth value, 0.02 for 0.01, and the
    // report must give the stored one. In the undo case the new data is read back before the
    // rollback, which shows that it was really stored and then taken back. A swept feature that
    // was given no refit line answers "none".
    struct Case {
        const char* line;
        const char* found;  // empty when the expectation holds; else a fragment of the report
    } holds[] = {
        {"expect feature-attribute swept refit 0 3 5 8 1 4 6 12 0.01 0.5 0.1", ""},
        {"expect feature-attribute swept refit 0 3 5 8 1 4 6 12 0.02 0.5 0.1", "swept.refit is 0 3 5 8 1 4 6 12 0.01 0.5 0.1"},
        {"expect feature-attribute swept refit none", "swept.refit is 0 3 5 8"},
        {"mark m invisible \"M\"\nfeature-parms swept refit 2 3 5 8 1 4 6 12 0.02 0.5 0.1\n"
         "expect feature-attribute swept refit 2 3 5 8 1 4 6 12 0.02 0.5 0.1\nundo-to m\ndelete-to m\n"
         "expect feature-attribute swept refit 0 3 5 8 1 4 6 12 0.01 0.5 0.1",
         ""},
        {"feature bare FF_SWEPT_PARMS \"Swept\"\nexpect feature-attribute bare refit none", ""},
    };
    for (const auto& c : holds) {
        SCOPED_TRACE(c.line);
        const auto failures = replay(swept + c.line);
        if (*c.found == '\0') {
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures.front().find(c.found), std::string::npos) << failures.front();
        }
    }
    // Here found is a fragment of the error, not of a report. The cases show the ranges: the first
    // value is 0 to 2, the second 2 to 24, the fourth 1 to 1000, and the ninth must be above 0.
    // The word "none" must stand alone; with a 3 after it the line is taken as a list of values
    // that is too short.
    const Case refused[] = {
        {"feature-parms swept refit 0 3 5 8 1 4 6 12 0.01 0.5", "refit takes 11 values"},
        {"feature-parms swept refit 3 3 5 8 1 4 6 12 0.01 0.5 0.1", "\"3\" is not an integer from 0 to 2"},
        {"feature-parms swept refit 0 1 5 8 1 4 6 12 0.01 0.5 0.1", "\"1\" is not an integer from 2 to 24"},
        {"feature-parms swept refit 0 3 5 0 1 4 6 12 0.01 0.5 0.1", "\"0\" is not an integer from 1 to 1000"},
        {"feature-parms swept refit 0 3 5 8 1 4 6 12 0 0.5 0.1", "\"0\" is no tolerance above 0"},
        {"expect feature-attribute swept refit none 3", "refit takes 11 values"},
        {"feature skin SKIN_PARMS \"Skin\"\nfeature-parms skin type 3\n"
         "feature-parms skin refit 0 3 5 8 1 4 6 12 0.01 0.5 0.1",
         "a skin without refit data"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        hx::session::Replay r;
        try {
            // Parsing is inside the try as well, so a line may be refused on reading or on
            // running.
            hx::session::run(r, hx::session::parse_file(write_session(swept + c.line)));
            ADD_FAILURE() << "accepted";
        } catch (const SessionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.found), std::string::npos) << e.what();
        }
    }
}

// A sweep's option flags are stated by name: a name stands for its flag, a
// flag prints as its name, a bit of no name as its value both ways, and a
// word that names nothing stands for no flag.
TEST_F(ModelSessionTest, SweepOptionFlagsGoByName) {
    // The bit 0x20 has no name and so appears as its value in hexadecimal. The order of the names
    // is part of the check: 0x20 is written last in the flags but must come first in the list.
    struct Case {
        std::uint32_t flags;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {SWEEP_OPT_TUBE_ONE_SEGMENT, {"single-segment"}},
        {SWEEP_OPT_DIR_FROM_OBJECT | SWEEP_OPT_DIR_REVERSED, {"direction-object", "reversed"}},
        {SWEEP_OPT_LATER_LOOP | SWEEP_OPT_TAPER_AT_START | 0x20, {"0x20", "later-loop", "taper-at-start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(hx::sweep::option_names(c.flags), c.names);
        std::uint32_t back = 0;
        // Each name gives back its own flag, and together they must make up the starting value.
        // For no names the result stays 0.
        for (const std::string& name : c.names) back |= hx::sweep::option_flag(name);
        EXPECT_EQ(back, c.flags);
    }
    // Near misses: another word for the single segment, a prefix without digits, digits that are
    // not hexadecimal, nothing at all, and a known name in capitals, since case counts. The answer
    // 0 therefore means that the word is unknown, and a caller has to test for it.
    for (const char* word : {"one-segment", "0x", "0xzz", "", "Single-Segment"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(hx::sweep::option_flag(word), 0u);
    }
    // In a session line the unknown word must be an error. Taken as 0, a misspelt option would
    // quietly become an expectation of no flags.
    try {
        replay("expect feature-attribute flip1 option_flags one-segment");
        ADD_FAILURE() << "accepted";
    } catch (const SessionError& e) {
        EXPECT_NE(std::string(e.what()).find("\"one-segment\" names no sweep option"), std::string::npos) << e.what();
    }
}

// The two runs share the model: the second declares no part and still finds height, so what a
// session builds outlives its Replay.
TEST_F(ModelSessionTest, RefusedEditLeavesTheExpressionAsItWas) {
    // The new text would define width by itself, so the edit is refused.
    EXPECT_THROW(replay("edit-expression width \"width*2\""), SessionError);
    hx::session::Replay r;
    // The line is handed over ready split, because write_session would declare the small part anew
    // and hide a change left by the refused edit. Height is asked because it follows width: 5
    // means width is still 20, while a doubled width would give 10.
    hx::session::run(r, {{"inline", 1, {"expect", "expression", "height", "5"}}});
    EXPECT_TRUE(r.failures.empty());
}

}  // namespace
