// The alignment point editor's sets kept in step with the user's section
// list: adding, deleting, swapping, reversing and replacing sections with
// the invariants checked after each, closed sections starting at their
// first handle, refused loads, and nothing left on screen after delete.
#include "brevel_release.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "earlier_release/surfaces/dpal_client.h"
#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/evc.h"
#include "standin/host_call.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

class DpalClientTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        DPAL_init(&client);
    }
    void TearDown() override {
        if (client.dpal_data != nullptr) DPAL_delete(&client);
        SkinTest::TearDown();
    }
    SC_section* section_of(std::vector<tag_t> objects) {
        const double tolerances[3] = {0.001, 0.001, 0.5};
        return hx::collectors::new_section(part, tolerances, objects);
    }
    // Sections on curves[i] (the unit lines x = i along y), with one set per y.
    int load(const std::vector<int>& lines, const std::vector<std::vector<double>>& ys) {
        std::vector<SC_section*> sections;
        std::vector<std::vector<PNT3_s>> rows;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            sections.push_back(section_of({curves[static_cast<std::size_t>(lines[i])]}));
            rows.emplace_back();
            for (double y : ys[i]) rows.back().push_back({double(lines[i]), y, 0});
        }
        std::vector<PNT3_s*> pointers;
        for (auto& row : rows) pointers.push_back(row.data());
        const int sets = ys.empty() ? 0 : static_cast<int>(ys[0].size());
        return DPAL__load(&client, static_cast<int>(sections.size()), sections.data(), sets, pointers.data(), true);
    }
    const DPAL__data_s& d() const { return *client.dpal_data; }

    // Every invariant of a loaded editor; each handle stands where its curve
    // is at its parameter.
    void expect_invariants() const {
        const std::size_t m = d().sets.size();
        ASSERT_EQ(d().handles.size(), static_cast<std::size_t>(d().nsections));
        ASSERT_EQ(d().curves.size(), d().handles.size());
        for (std::size_t i = 0; i < d().handles.size(); ++i) {
            const auto& list = d().handles[i];
            ASSERT_EQ(list.size(), m) << "section " << i;
            for (std::size_t k = 0; k < m; ++k) {
                const DPAL_handle_s* h = list[k];
                EXPECT_EQ(h->section, static_cast<int>(i));
                EXPECT_EQ(h->set, d().sets[k]);
                ASSERT_EQ(d().sets[k]->count, d().nsections);
                EXPECT_EQ(distance(d().sets[k]->points[i], h->position), 0.0);
                EXPECT_LT(distance(curve_point(d().curves[i], h->parameter), h->position), 1e-9)
                    << "section " << i << " set " << k;
                if (k > 0) { EXPECT_LE(list[k - 1]->parameter, h->parameter); }
            }
        }
    }
    static double distance(const PNT3_s& a, const PNT3_s& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    static PNT3_s curve_point(const DPAL_section_curve_s& c, double u) {
        double t = c.sense * u + c.offset;
        if (c.closed) t = c.t0 + std::fmod(std::fmod(t - c.t0, c.t1 - c.t0) + (c.t1 - c.t0), c.t1 - c.t0);
        double out[3] = {};
        EVC_evaluate(c.evaluator, 0, t, out);
        return {out[0], out[1], out[2]};
    }
    std::vector<double> xs() const {
        std::vector<double> out;
        for (const auto& list : d().handles) out.push_back(list.empty() ? -1 : list.front()->position.x);
        return out;
    }
    std::vector<double> parameters(int section) const {
        std::vector<double> out;
        for (const DPAL_handle_s* h : d().handles[static_cast<std::size_t>(section)]) out.push_back(h->parameter);
        return out;
    }
    // A closed square of side 1 in z = 0 from (x, 0), by arc length over [0, 1].
    tag_t square(double x) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}, {x, 0, 0}});
        return c;
    }

    DPAL_client_s client{};
};

TEST_F(DpalClientTest, SectionEditsKeepEverySetOnEverySection) {
    struct Case {
        std::string name;
        std::function<void(DpalClientTest*)> edit;
        std::vector<double> lines;  // the curve of each section, by its x
        int section;                // whose parameters are checked
        std::vector<double> params;
        std::size_t sets;
    };
    const std::vector<Case> cases{
        {"add at index 0",
         [this](DpalClientTest*) {
             const PNT3_s points[] = {{10, 0.3, 0}, {10, 0.6, 0}};
             EXPECT_EQ(DPAL__add_section(&client, 0, section_of({curves[10]}), 2, points), 0);
         },
         {10, 0, 1, 2}, 0, {0.3, 0.6}, 2},
        {"add last",
         [this](DpalClientTest*) {
             const PNT3_s points[] = {{11, 0.1, 0}, {11, 0.9, 0}};
             EXPECT_EQ(DPAL__add_section(&client, -1, section_of({curves[11]}), 2, points), 0);
         },
         {0, 1, 2, 11}, 3, {0.1, 0.9}, 2},
        {"add with a point count that is not the set count",
         [this](DpalClientTest*) {
             const PNT3_s points[] = {{11, 0.1, 0}};
             EXPECT_EQ(DPAL__add_section(&client, -1, section_of({curves[11]}), 1, points), 0);
         },
         {0, 1, 2}, 2, {0.25, 0.75}, 2},
        {"add a section of two curves: ended without it",
         [this](DpalClientTest*) {
             const PNT3_s points[] = {{11, 0.1, 0}, {11, 0.9, 0}};
             EXPECT_EQ(DPAL__add_section(&client, -1, section_of({curves[11], curves[12]}), 2, points),
                       DPAL_ERR_SECTION_CURVES);
         },
         {0, 1, 2}, 2, {0.25, 0.75}, 2},
        {"delete the middle section", [this](DpalClientTest*) { DPAL_delete_nth_section(&client, 1); }, {0, 2}, 1,
         {0.25, 0.75}, 2},
        {"delete outside the list", [this](DpalClientTest*) {
             DPAL_delete_nth_section(&client, -1);
             DPAL_delete_nth_section(&client, 3);
         },
         {0, 1, 2}, 0, {0.25, 0.75}, 2},
        {"swap the outer sections", [this](DpalClientTest*) { DPAL_swap_sections(&client, 0, 2); }, {2, 1, 0}, 0,
         {0.25, 0.75}, 2},
        {"swap outside the list", [this](DpalClientTest*) { DPAL_swap_sections(&client, 0, 5); }, {0, 1, 2}, 0,
         {0.25, 0.75}, 2},
        {"reverse the middle section", [this](DpalClientTest*) { DPAL_reverse_nth_section(&client, 1); },
         {0, 1, 2}, 1, {0.25, 0.75}, 2},
        {"replace the middle section",
         [this](DpalClientTest*) {
             const PNT3_s points[] = {{12, 0.4, 0}, {12, 0.5, 0}};
             DPAL__update_section(&client, 1, section_of({curves[12]}), 2, points);
         },
         {0, 12, 2}, 1, {0.4, 0.5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load({0, 1, 2}, {{0.25, 0.75}, {0.25, 0.75}, {0.25, 0.75}}), 0);
        c.edit(this);
        expect_invariants();
        EXPECT_EQ(xs(), c.lines);
        EXPECT_EQ(d().sets.size(), c.sets);
        const std::vector<double> got = parameters(c.section);
        ASSERT_EQ(got.size(), c.params.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.params[k], 1e-9);
    }
}

// A reversed section pairs set 1 with its former last handle; a replace
// that cannot project its points changes nothing.
TEST_F(DpalClientTest, ReverseTurnsTheHandlesAndAFailedReplaceChangesNothing) {
    ASSERT_EQ(load({0, 1}, {{0.2, 0.5, 0.9}, {0.2, 0.5, 0.9}}), 0);
    DPAL_reverse_nth_section(&client, 1);
    expect_invariants();
    EXPECT_NEAR(d().sets[0]->points[1].y, 0.9, 1e-12);
    EXPECT_NEAR(d().sets[2]->points[1].y, 0.2, 1e-12);

    const PNT3_s points[] = {{12, 0.4, 0}, {12, 0.5, 0}, {12, 0.6, 0}};
    EXPECT_THROW(DPAL__update_section(&client, 1, section_of({curves[12], curves[13]}), 3, points),
                 Norvik::Error::Exception);
    expect_invariants();
    EXPECT_EQ(xs(), (std::vector<double>{0, 1}));
}

// Deleting a section can leave two neighbouring sets the same: the later
// goes, the first and last sets included.
TEST_F(DpalClientTest, DeletingASectionMergesSetsThatBecameTheSame) {
    ASSERT_EQ(load({0, 1}, {{0.25, 0.75}, {0.5, 0.5}}), 0);
    DPAL_delete_nth_section(&client, 0);
    expect_invariants();
    EXPECT_EQ(d().sets.size(), 1u);
}

// All-closed sections loaded with the start set: set 1 at the starts, each
// curve starting at its first handle; a reversal moves the seam to the new
// first handle.
TEST_F(DpalClientTest, ClosedSectionsStartAtTheirFirstHandle) {
    std::vector<SC_section*> sections{section_of({square(0)}), section_of({square(5)})};
    std::vector<PNT3_s> a{{1, 0, 0}, {1, 1, 0}}, b{{6, 0, 0}, {6, 1, 0}};
    PNT3_s* rows[] = {a.data(), b.data()};
    ASSERT_EQ(DPAL__load(&client, 2, sections.data(), 2, rows, true), 0);
    EXPECT_TRUE(d().all_closed);
    expect_invariants();
    ASSERT_EQ(d().sets.size(), 3u);
    EXPECT_EQ(distance(d().sets[0]->points[0], {0, 0, 0}), 0.0);
    EXPECT_EQ(distance(d().sets[0]->points[1], {5, 0, 0}), 0.0);
    const std::vector<double> loaded = parameters(0);
    EXPECT_NEAR(loaded[0], 0, 1e-12);
    EXPECT_NEAR(loaded[1], 0.25, 1e-9);
    EXPECT_NEAR(loaded[2], 0.5, 1e-9);

    DPAL_reverse_nth_section(&client, 0);
    expect_invariants();
    EXPECT_EQ(distance(d().sets[0]->points[0], {1, 1, 0}), 0.0);  // the former third handle
    const std::vector<double> reversed = parameters(0);
    EXPECT_NEAR(reversed[0], 0, 1e-12);
    EXPECT_NEAR(reversed[1], 0.25, 1e-9);
    EXPECT_NEAR(reversed[2], 0.5, 1e-9);
}

// A section of two curves is refused and nothing stays loaded; an unloaded
// client has no data and nothing to write.
TEST_F(DpalClientTest, RefusedLoadsAndUnloadedClients) {
    std::vector<SC_section*> sections{section_of({curves[0]}), section_of({curves[1], curves[2]})};
    std::vector<PNT3_s> a{{0, 0.5, 0}}, b{{1, 0.5, 0}};
    PNT3_s* rows[] = {a.data(), b.data()};
    EXPECT_EQ(DPAL__load(&client, 2, sections.data(), 1, rows, false), DPAL_ERR_SECTION_CURVES);
    EXPECT_FALSE(DPAL_is_loaded(&client));
    int n = -1, m = -1;
    PNT3_s** points = rows;
    DPAL__ask_alignment_data(&client, &n, &m, &points);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(DPAL_write_alignment_points(&client, &profiles[0], 0.01), DPAL_WRITE_NOTHING_TO_WRITE);
    DPAL_client_s none{};
    EXPECT_FALSE(DPAL_is_loaded(&none));
    EXPECT_EQ(DPAL_write_alignment_points(&none, &profiles[0], 0.01), DPAL_WRITE_NOTHING_TO_WRITE);
    DPAL_swap_sections(&client, 0, 1);  // nothing loaded: nothing happens
    EXPECT_FALSE(DPAL_is_loaded(&client));
}

void record_change(void* user_data, DPAL_point_change_reason_t reason, int index) {
    static_cast<std::vector<std::pair<int, int>>*>(user_data)->push_back({reason, index});
}

// The loaded sets are written into the profile; the user hears of the load
// with its own data; nothing the editor drew survives its delete.
TEST_F(DpalClientTest, WritesNotifiesAndLeavesNothingOnScreen) {
    const std::size_t before = hx::display::objects().size();
    std::vector<std::pair<int, int>> heard;
    DPAL_delete(&client);
    client.user_data = &heard;
    DPAL_init(&client);
    DPAL_register_change_notify_cb(&client, record_change);
    ASSERT_EQ(load({0, 1}, {{0.25, 0.75}, {0.25, 0.75}}), 0);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{DPAL_POINTS_LOADED, -1}}));
    EXPECT_GT(hx::display::objects().size(), before);
    DPAL_blank(&client, true);

    ASSERT_EQ(hx::profile::append_strings(&profiles[0], {{curves[0]}, {curves[1]}}, "test sections"), 0);
    const std::size_t lists = SKIN_list_entries(profiles[0].alignments).size();
    ASSERT_EQ(DPAL_write_alignment_points(&client, &profiles[0], 0.01), 0);
    const std::vector<tag_t> all = SKIN_list_entries(profiles[0].alignments);
    ASSERT_EQ(all.size(), lists + 2);
    EXPECT_EQ(SKIN_list_entries(all[lists + 1]), (std::vector<tag_t>{1, 2500, 1, 7500}));

    DPAL_delete(&client);
    EXPECT_EQ(client.dpal_data, nullptr);
    EXPECT_EQ(hx::display::objects().size(), before);
}

}  // namespace

namespace {

// "Delete" takes the current handle's set from every section (set 1 hands
// the seam of closed sections to the next set); "Delete All" every set;
// the user hears of each with the set's former position.
TEST_F(DpalClientTest, DeletingTheCurrentSetOrAllSets) {
    std::vector<std::pair<int, int>> heard;
    DPAL_delete(&client);
    client.user_data = &heard;
    DPAL_init(&client);
    DPAL_register_change_notify_cb(&client, record_change);
    std::vector<SC_section*> sections{section_of({square(0)}), section_of({square(5)})};
    std::vector<PNT3_s> a{{1, 0, 0}, {1, 1, 0}}, b{{6, 0, 0}, {6, 1, 0}};
    PNT3_s* rows[] = {a.data(), b.data()};
    ASSERT_EQ(DPAL__load(&client, 2, sections.data(), 2, rows, true), 0);
    ASSERT_EQ(d().sets.size(), 3u);

    DPAL_delete_current_set(&client);  // no current handle: nothing
    EXPECT_EQ(d().sets.size(), 3u);
    client.dpal_data->current_handle = d().handles[1][0]->object;
    client.dpal_data->current_section = 1;
    DPAL_delete_current_set(&client);
    expect_invariants();
    ASSERT_EQ(d().sets.size(), 2u);
    EXPECT_EQ(d().current_handle, NULL_TAG);
    EXPECT_EQ(d().current_section, -1);
    EXPECT_EQ(distance(d().sets[0]->points[1], {6, 0, 0}), 0.0);
    EXPECT_NEAR(d().handles[1][0]->parameter, 0, 1e-12);  // the seam moved to the next set
    EXPECT_NEAR(d().handles[1][1]->parameter, 0.25, 1e-9);

    DPAL_delete_all_sets(&client);
    expect_invariants();
    EXPECT_TRUE(d().sets.empty());
    EXPECT_TRUE(DPAL_is_loaded(&client));
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{
                         {DPAL_POINTS_LOADED, -1}, {DPAL_POINT_SET_DELETED, 0}, {DPAL_ALL_POINT_SETS_DELETED, -1}}));
}

}  // namespace

namespace {

// A host error while the editor lets go of its display still frees its
// record: the client is empty afterwards and nothing stays allocated.
TEST_F(DpalClientTest, DeleteFreesTheRecordWhenTheDisplayFails) {
    ASSERT_EQ(load({0, 1}, {{0.5}, {0.5}}), 0);
    hx::program_next("DISP_OBJ_make_display_current").throws(670946);
    EXPECT_THROW(DPAL_delete(&client), Norvik::Error::Exception);
    EXPECT_EQ(client.dpal_data, nullptr);
}

}  // namespace
