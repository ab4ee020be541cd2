// `expect point on FACE U V`: a point of the work part lies on the face at
// the face parameters, or the report lists where the points on it are.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

// Runs pieces of session text against one replay. The replay lives as long as the test, so names
// declared by one `run` can be used by the next and by `point_on`.
class SmartSessionTest : public HostTest {
protected:
    hx::session::Replay replay;

    std::vector<std::string> run(const std::string& text) {
        // Emptied first, so the returned list holds only the failures of this text.
        replay.failures.clear();
        hx::session::run(replay, hx::session::parse_file(write_session_file(text)));
        return replay.failures;
    }
    tag_t point_on(const char* face, double u, double v) {
        const tag_t su = JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 1, u, 0);
        const tag_t sv = JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 1, v, 0);
        // The face is looked up by its session name, so the text that declares it must have run
        // before.
        return JA_POINT_COLLECTION_create_point_on_surface(NULL_TAG, 1, hx::session::tag_word(replay, face), su, sv);
    }
};

TEST_F(SmartSessionTest, APointOnAFaceHoldsItsParametersOrTheReportSaysWhere) {
    ASSERT_THAT(run("part p\nbody sheet1 sheet 2\nface f1 sheet1 1\nface f2 sheet1 2\n"), ::testing::IsEmpty());
    ASSERT_NE(point_on("f1", 0.25, 0.75), NULL_TAG);
    struct Case {
        const char* line;
        const char* found;  // null: the expectation holds
    };
    // The single point is on f1 at (0.25, 0.75). A difference of 1e-10 in u still matches, swapped
    // parameters do not, and f2 shows that the face counts as well as the numbers.
    const Case cases[] = {
        {"expect point on f1 0.25 0.75", nullptr},
        {"expect point on f1 0.2500000001 0.75", nullptr},
        {"expect point on f1 0.75 0.25", "the points on the face are at (u, v) 0.25 0.75"},
        {"expect point on f2 0.25 0.75", "no point lies on the face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> failures = run(std::string(c.line) + "\n");
        if (c.found == nullptr) {
            EXPECT_THAT(failures, ::testing::IsEmpty());
        } else {
            // An ASSERT, because the next line reads the first element.
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_THAT(failures[0], ::testing::HasSubstr(c.found));
        }
    }
}

}  // namespace
