// Record lists of the host's work lists: typed records written and read
// back in order, skipped, rewound and cut back to a kept position; reads
// past the end or onto another kind fail and leave the position.
#include <gtest/gtest.h>

#include "hxcore/wf.h"
#include "support/host_fixture.h"

namespace {

class WorkListTest : public HostTest {
protected:
    int list = 0;
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(wf101("BSFILE", 1, &list), 0);
    }
    void TearDown() override {
        EXPECT_EQ(wf131(list), 0);
        HostTest::TearDown();
    }
};

TEST_F(WorkListTest, RecordsRoundTripInOrder) {
    const int header[1] = {2};
    const double point[4] = {1.5, -2, 3, 1};
    const tag_t tags[3] = {11, 12, 13};
    ASSERT_EQ(wf222(list, 1, header), 0);
    ASSERT_EQ(wf223(list, 4, point), 0);
    ASSERT_EQ(wf225(list, 3, tags), 0);
    ASSERT_EQ(wf243(list), 0);

    int n = 0;
    double p[4] = {};
    tag_t t[3] = {};
    EXPECT_EQ(wf212(list, 1, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(wf213(list, 4, p), 0);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], -2.0);
    EXPECT_EQ(wf215(list, 3, t), 0);
    EXPECT_EQ(t[2], 13u);

    // Skips walk the same records by kind.
    ASSERT_EQ(wf243(list), 0);
    EXPECT_EQ(wf232(list, 1), 0);
    EXPECT_EQ(wf218(list, 4), 0);
    EXPECT_EQ(wf235(list, 2), 0);
    EXPECT_EQ(wf215(list, 1, t), 0);
    EXPECT_EQ(t[0], 13u);
}

TEST_F(WorkListTest, BadReadsFailAndLeaveThePosition) {
    const int ints[2] = {4, 5};
    const double real = 0.25;
    ASSERT_EQ(wf222(list, 2, ints), 0);
    ASSERT_EQ(wf223(list, 1, &real), 0);
    ASSERT_EQ(wf243(list), 0);
    struct Case {
        const char* what;
        int (*read)(int list);
        int status;
    } cases[] = {
        {"doubles where ints are", [](int l) { double d[1]; return wf213(l, 1, d); }, WF_ERR_KIND},
        {"three ints where two are", [](int l) { int v[3]; return wf212(l, 3, v); }, WF_ERR_KIND},
        {"tags where ints are", [](int l) { return wf235(l, 1); }, WF_ERR_KIND},
        {"past the end", [](int l) { int v[4]; return wf212(l, 4, v); }, WF_ERR_END},
        {"a negative count", [](int l) { return wf232(l, -1); }, 1},
        {"an unknown list", [](int l) { return wf232(l + 100, 1); }, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(list), c.status) << c.what;
        int position = -1;
        ASSERT_EQ(wf242(list, &position), 0);
        EXPECT_EQ(position, 0) << c.what << " moved the position";
    }
    int v[2] = {};
    EXPECT_EQ(wf212(list, 2, v), 0) << "the records are still there to read";
    EXPECT_EQ(v[1], 5);
    double d = 0;
    EXPECT_EQ(wf213(list, 1, &d), 0);
    EXPECT_EQ(wf213(list, 1, &d), WF_ERR_END);
}

// A row entered last is taken back: return to the position kept before it
// and write the row again.
TEST_F(WorkListTest, ReturnToAKeptPositionDropsWhatFollows) {
    const int first[1] = {1}, second[1] = {2}, again[1] = {3};
    ASSERT_EQ(wf222(list, 1, first), 0);
    int read = 0, kept = -1;
    ASSERT_EQ(wf212(list, 1, &read), 0);  // the 1, and the position moves past it
    ASSERT_EQ(wf242(list, &kept), 0);
    EXPECT_EQ(kept, 1);
    ASSERT_EQ(wf222(list, 1, second), 0);
    ASSERT_EQ(wf241(list, kept), 0);
    ASSERT_EQ(wf222(list, 1, again), 0);
    ASSERT_EQ(wf243(list), 0);
    int v[2] = {};
    EXPECT_EQ(wf212(list, 2, v), 0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 3) << "the row written after the kept position was replaced";
    EXPECT_EQ(wf241(list, 5), WF_ERR_END);
}

TEST_F(WorkListTest, NamedScratchFiles) {
    ASSERT_EQ(wf100("curves", "", ""), 0);
    EXPECT_EQ(wf100("curves", "", ""), 1) << "one file per name";
    int unit = 0;
    ASSERT_EQ(wf120("curves", &unit), 0);
    const int row[1] = {7};
    EXPECT_EQ(wf222(unit, 1, row), 0);
    EXPECT_EQ(wf110("curves"), 0);
    EXPECT_EQ(wf120("curves", &unit), 1);
    EXPECT_EQ(wf110("curves"), 1);
}

}  // namespace
