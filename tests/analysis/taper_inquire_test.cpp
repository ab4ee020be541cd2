// Taper information: the draft-angle sets of every taper form, the
// reference point where the form has one, the draft direction, and the
// display of point and direction when the inquiry asks for it.
#include <optional>
#include <string>
#include <vector>

#include "analysis/taper_inquire.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/listing.h"
#include "hxmodelcore/taper.h"
#include "hxpartdoc/exp.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Fixture with one solid that the taper features are made on. The helpers build the angles, points
// and directions a feature refers to, and the checks read the listing and the journal.
class TaperInquireTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("tapered");
        body = part->solid(4);
    }
    // The order of the formulas is kept, and it decides the set numbers in the listing: 3, 4.5 and
    // 6 become Set1, Set2 and Set3.
    std::vector<tag_t> angles(const std::vector<std::string>& formulas) {
        std::vector<tag_t> tags;
        for (const std::string& f : formulas) {
            tag_t exp = NULL_TAG;
            EXP_create_system_exp(part->tag(), f.c_str(), &exp);
            tags.push_back(exp);
        }
        return tags;
    }
    // An ordinary point, which the listing calls non-associative, in contrast to the smart
    // direction below.
    tag_t plain_point() { return hx::entity::create_point(part->tag(), {1, 2, 3}); }
    // The direction is built from fixed numbers and never updates, yet the listing calls it
    // associative: being a smart object is what counts, not having a parent.
    tag_t smart_direction() {
        const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
        return DIRR_create_doubles(part->tag(), SO_update_never, origin, z);
    }
    std::vector<std::string> listed() { return hx::listing::lines(); }
    // The whole line must match, including its leading blanks.
    bool listed_line(const std::string& line) {
        for (const std::string& l : listed())
            if (l == line) return true;
        return false;
    }
    // This count covers the whole test so far, so a case has to compare it with the count before
    // its own inquiry.
    int drawn() { return static_cast<int>(journal().named("b601").size()); }

    std::optional<FixturePart> part;
    tag_t body = NULL_TAG;
};

// One taper form with what it is given and what the inquiry must show. point says whether a
// reference point is set, and display whether the inquiry asks for drawing.
struct TaperCase {
    const char* what;
    Norvik::OM::ClassId* class_id;
    std::vector<std::string> angles;
    bool point;
    bool display;
    std::vector<std::string> expect;      // lines the listing must hold
    std::vector<std::string> expect_not;  // lines it must not
    int drawn;                            // b601 calls
};

// Drawing needs the faces taper, a point and a request for display together. The rows drop these
// one at a time: without the request or the point there is no b601 call, and the edges taper draws
// nothing even with both.
TEST_F(TaperInquireTest, ListsWhatEachTaperFormHas) {
    const std::string point_line = "Ref Point: Non-associative Draft plane reference point.";
    const std::string direction_line = "Direction: Associative Draft direction.";
    const TaperCase cases[] = {
        {"faces taper with three sets, display asked", &Norvik::TAPER_PARMSClassId, {"3", "4.5", "6"}, true, true,
         {"Set1 Draft Angle = 3", "Set2 Draft Angle = 4.5", "Set3 Draft Angle = 6", point_line, direction_line}, {}, 1},
        {"faces taper, display not asked", &Norvik::TAPER_PARMSClassId, {"3"}, true, false,
         {"Set1 Draft Angle = 3", point_line, direction_line}, {}, 0},
        {"faces taper without a point: nothing drawn", &Norvik::TAPER_PARMSClassId, {"3"}, false, true,
         {direction_line}, {point_line}, 0},
        {"edges taper with a point", &Norvik::DD_taper_edges_body_parmsClassId, {"7", "8"}, true, true,
         {"Set1 Draft Angle = 7", "Set2 Draft Angle = 8", point_line, direction_line}, {}, 0},
        {"tangent taper: no point is listed", &Norvik::DD_taper_faces_body_parmsClassId, {"9"}, false, false,
         {"Set1 Draft Angle = 9", direction_line}, {point_line}, 0},
    };
    for (const TaperCase& k : cases) {
        SCOPED_TRACE(k.what);
        // The listing is emptied first, since a point line left by an earlier case would break the
        // cases that expect none.
        listUIcleanText();
        const int drawn_before = drawn();
        const tag_t feature = part->feature(*k.class_id, "Taper", {body});
        ASSERT_TRUE(hx::taper::set_angles(feature, angles(k.angles)));
        const tag_t point = k.point ? plain_point() : NULL_TAG;
        // The parameter record is looked up under each of the three forms, and a null result skips
        // the form that does not apply. The tangent form is given only a direction.
        if (auto* p = hx::taper::faces_parms(feature)) p->smart_point = point, p->smart_dir = smart_direction();
        if (auto* p = hx::taper::edges_parms(feature)) p->smart_point = point, p->smart_dir = smart_direction();
        if (auto* p = hx::taper::tangent_parms(feature)) p->smart_dir = smart_direction();
        INQUIRE_PARAMETERS parms{0, k.display ? 1 : 0};
        int handled = 0;
        // The faces taper has an inquiry of its own, while the edges and tangent forms share one.
        const auto inquire = k.class_id == &Norvik::TAPER_PARMSClassId ? UI_TAPER__inquire_taper_faces : UI_TAPER__inquire_body_taper;
        EXPECT_EQ(inquire(hx::feature::record(feature), 0, &parms, &handled), 0);
        EXPECT_EQ(handled, 1);
        for (const std::string& line : k.expect) EXPECT_TRUE(listed_line(line)) << line;
        for (const std::string& line : k.expect_not) EXPECT_FALSE(listed_line(line)) << line;
        EXPECT_EQ(drawn() - drawn_before, k.drawn);
    }
}

// The inquiry is called without parameters, so null has to be accepted. With the parent reported
// as gone, the listing adds its note while the values still appear: Y = 2 can come only from the
// point, as the direction's Y is 0.
TEST_F(TaperInquireTest, PointAndDirectionValuesAndAGoneParent) {
    const tag_t feature = part->feature(Norvik::TAPER_PARMSClassId, "Taper", {body});
    hx::taper::set_angles(feature, angles({"5"}));
    Norvik::TAPER_PARMS* p = hx::taper::faces_parms(feature);
    p->smart_point = plain_point();
    const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
    p->smart_dir = DIRR_create_doubles(part->tag(), SO_update_never, origin, x);
    // This answer holds for all later calls in the test, not just the next one.
    hx::program("SO_ask_parent_status").returns(SO_PARENT_GONE);
    int handled = 0;
    UI_TAPER__inquire_taper_faces(hx::feature::record(feature), 0, nullptr, &handled);
    // The point (1, 2, 3) is listed before the direction (1, 0, 0): the
    // newest Z is the direction's.
    ASSERT_NE(hx::listing::value_of("           Z"), nullptr);
    // If the direction were listed first, the newest Z would be the point's 3.
    EXPECT_EQ(*hx::listing::value_of("           Z"), "0");
    EXPECT_TRUE(listed_line("           Referenced object does not exist in current model."));
    EXPECT_TRUE(listed_line("           Y = 2"));
}

// The parent status is programmed as gone, but the direction is a plain object with no parent to
// lose, so the note must not appear. Only a smart direction may lead to it.
TEST_F(TaperInquireTest, ANonAssociativeDirectionNeverSaysItsParentIsGone) {
    const tag_t feature = part->feature(Norvik::DD_taper_faces_body_parmsClassId, "Taper", {body});
    hx::taper::set_angles(feature, angles({"5"}));
    hx::taper::tangent_parms(feature)->smart_dir = plain_point();  // a plain object, not smart
    // The plain object here is really a point, so the query for its direction is programmed to
    // succeed and the listing can go on.
    hx::program("FMI_invoke_ask_direction").returns(0);
    hx::program("SO_ask_parent_status").returns(SO_PARENT_GONE);
    int handled = 0;
    UI_TAPER__inquire_body_taper(hx::feature::record(feature), 0, nullptr, &handled);
    EXPECT_TRUE(listed_line("Direction: Non-associative Draft direction."));
    EXPECT_FALSE(listed_line("           Referenced object does not exist in current model."));
}

}  // namespace
