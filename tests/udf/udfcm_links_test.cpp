// The module's linked features: the link type each kind of linked feature
// answers, and the re-pointing of linked points on arcs and curves, of face
// extracts and of mirrored bodies at what the placement mapped their sources to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/om_tag_set.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/extracted_body.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "udf/udfcm_module.h"

namespace {

// The one text for every link that cannot be re-pointed because its source is absent or not
// unique. A source that is merely not mapped gives no message.
constexpr const char* kBroken = "VESKO Link is broken in Module Library part file.";

// A module part and a part beside it, both components of the displayed
// assembly: a link of the module re-pointed at an object of the other part
// is placed through both instance paths (a new transform).
class ModuleLinkTest : public HostTest {
protected:
    // Both parts are placed in the assembly, which is displayed while the module part is the work
    // part. The instance tags are kept because the re-pointing is given the module's instance to
    // place the new source from.
    void SetUp() override {
        HostTest::SetUp();
        module_part = hx::part::create_part("MOD_links.prt");
        other = hx::part::create_part("other.prt");
        assembly = hx::part::create_part("asm.prt");
        hx::part::Component named{};
        hx::part::add_component(assembly, other, named, &holder);
        hx::part::add_component(assembly, module_part, named, &module_instance);
        hx::part::set_displayed_part(assembly);
        hx::part::set_work_part(module_part);
        map = OM_create_tag_map();
        transform = hx::entity::create_object(module_part, 1, 0);
        // A standing answer: each transform created in a test is this same object unless a test
        // queues others. That lets the tests recognise it in the journal.
        hx::program("XFORM__create").returns(transform);
    }
    // The map goes before the host is taken down, in the reverse order of SetUp.
    void TearDown() override {
        OM_delete_object(map);
        HostTest::TearDown();
    }
    tag_t feature(Norvik::OM::ClassId cls, const char* name, std::vector<tag_t> parents = {}) {
        return hx::feature::create_feature(module_part, {cls, name, std::move(parents)});
    }
    // The points go round a unit circle in quarter turns and end where they began, so 90 degrees
    // falls on the second point (0, 1, 0). Several tests also use an arc simply as a distinct
    // object, for instance as an old transform.
    tag_t arc(tag_t part) {
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_ARC);
        hx::skin::set_curve_points(curve, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
        return curve;
    }
    // A feature of the module part that a link was made from.
    tag_t source_feature() { return feature(Norvik::BLOCK_PARMSClassId, "SOURCE"); }
    // An extracted point of the module defined on a smart point of `kind`
    // (on an arc at 90 degrees, on a curve at 0.25) taken from `source`.
    tag_t linked_point(hx::smart::Kind kind, tag_t source) {
        const tag_t curve = arc(module_part);
        // Any kind other than the arc angle is treated as a point on a curve.
        const double value = kind == hx::smart::Kind::point_on_arc_angle ? 90 : 0.25;
        const tag_t scalar = SCALAR_create_double(module_part, SO_update_within_modeling, value, 0);
        const tag_t defining = kind == hx::smart::Kind::point_on_arc_angle
                                   ? POINT_create_on_arc_angle(module_part, SO_update_within_modeling, curve, scalar)
                                   : POINT_create_on_curve(module_part, SO_update_within_modeling, curve, scalar);
        // The feature has the same class for both kinds. What tells them apart is the smart point
        // answered as the defining entity.
        const tag_t point = feature(Norvik::EXTRACT_point_parmsClassId, "POINT");
        hx::feature::set_parents(point, {source});
        hx::extract_definitions::set_made_object(point, hx::entity::create_point(module_part, {0, 0, 0}));
        // This answer holds for whatever point is asked about until it is programmed again. After
        // a second call of this helper the first point would seem to be defined on the second
        // one's smart point, so each point must be used before the next is made.
        hx::program("IP_ask_defining_entity_of_so").returns(defining);
        return point;
    }
    // A replaced or abandoned transform is recognised by its tag in the update log. This shows
    // that it was handed over for deletion, not that it is already gone.
    bool logged_for_deletion(tag_t object) {
        return hx::journal().contains_fields("UPDATE_log_entity_to_delete", {std::to_string(object)});
    }
    // Takes the latest call of that name. Without one the list is empty, so callers assert the
    // size before they index into it.
    std::vector<std::string> fields_of(const std::string& call) {
        const auto entries = hx::journal().named(call);
        return entries.empty() ? std::vector<std::string>{} : entries.back().fields;
    }

    tag_t module_part = NULL_TAG, other = NULL_TAG, assembly = NULL_TAG, holder = NULL_TAG, module_instance = NULL_TAG;
    Norvik::OM_tag_map* map = nullptr;
    tag_t transform = NULL_TAG;  // what the re-pointing places the new source by
};

// The class alone decides the type for these features. The block stands for a feature that is not
// linked. Extracted points are left out because their type depends on more than their class, as
// the next test shows.
TEST_F(ModuleLinkTest, EachLinkedFeatureAnswersItsLinkType) {
    const struct {
        const char* what;
        Norvik::OM::ClassId cls;
        int type;
    } cases[] = {
        {"curve", Norvik::EXTRACT_curve_parmsClassId, 1},
        {"string", Norvik::EXTRACT_string_parmsClassId, 2},
        {"sketch", Norvik::SKETCH_PARMSClassId, 3},
        {"datum axis", Norvik::DATUM_axis_extract_parmsClassId, 4},
        {"datum plane", Norvik::DATUM_plane_extract_parmsClassId, 5},
        {"body", Norvik::EXTRBDY_feature_parmsClassId, 6},
        {"route segment", Norvik::EXTRACT_route_segment_parmsClassId, 7},
        {"mirror", Norvik::MODL_mirror_body_parmsClassId, 11},
        {"face", Norvik::EXTRACT_face_parmsClassId, 12},
        {"region", Norvik::EXTRACT_region_parmsClassId, 13},
        {"block", Norvik::BLOCK_PARMSClassId, UDFCM_LINK_TYPE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(feature(c.cls, c.what)), c.type);
    }
}

TEST_F(ModuleLinkTest, AnExtractedPointTakesItsTypeFromWhatItIsDefinedOn) {
    const tag_t source = source_feature();
    // The point is built and asked about in one expression, before the next one replaces the
    // programmed defining entity.
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(linked_point(hx::smart::Kind::point_on_arc_angle, source)), 9);
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(linked_point(hx::smart::Kind::point_on_curve, source)), 10);
    // Defined on a plain point: any other extracted point.
    const tag_t point = linked_point(hx::smart::Kind::point_on_curve, source);
    // The feature stays the same and only the answer about its definition changes. Type 0 is thus
    // a linked point without a rule for arcs or curves, which is kept apart from no link at all.
    hx::program("IP_ask_defining_entity_of_so").returns(hx::entity::create_point(module_part, {1, 1, 1}));
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(point), 0);
    // Without a defining entity it is no linked feature.
    hx::program("IP_ask_defining_entity_of_so").returns(NULL_TAG);
    EXPECT_EQ(UDFCM__UTIL_ask_link_frec_type(point), UDFCM_LINK_TYPE_NONE);
}

// Both point rules: the mapped source takes the link with the point's own
// angle or parameter, and the old transform goes.
TEST_F(ModuleLinkTest, ALinkedPointFollowsItsMappedSourceWithItsAngleOrParameter) {
    // The two rules differ in the host call and in the value handed on: 90 for the angle, 0.25 for
    // the curve parameter. Everything else is checked alike.
    const struct {
        const char* what;
        hx::smart::Kind kind;
        int type;
        const char* call;
        double value;
    } cases[] = {
        {"on arc", hx::smart::Kind::point_on_arc_angle, 9, "VESKO_set_linked_pt_angle", 90},
        {"on curve", hx::smart::Kind::point_on_curve, 10, "VESKO_set_linked_pt_curve", 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hx::journal().clear();
        // A new source is made in each round, so the second round also starts unmapped although
        // the map still holds the entry of the first.
        const tag_t source = source_feature(), mapped = arc(other), old_transform = arc(module_part);
        const tag_t point = linked_point(c.kind, source);
        hx::program("VESKO_ask_link_xform").returns(old_transform);
        // Not mapped: the point keeps its source, without a message.
        EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, point, c.type, map), 0);
        EXPECT_FALSE(hx::journal().contains(c.call));
        EXPECT_FALSE(hx::journal().contains("message"));
        // The call is repeated with only this entry added, so the mapping alone accounts for the
        // new link.
        OM_insert_into_tag_map(map, source, mapped);
        EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, point, c.type, map), 0);
        const std::vector<std::string> fields = fields_of(c.call);
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0], std::to_string(point));
        EXPECT_EQ(fields[1], std::to_string(mapped));
        // The journal keeps fields as text, so the value is compared as a number and not by its
        // spelling.
        EXPECT_DOUBLE_EQ(std::stod(fields[2]), c.value);
        EXPECT_EQ(fields[3], std::to_string(transform)) << "placed through the assembly context";
        // After a successful link the point uses the new transform and the old one is no longer
        // needed. Logging the new one for deletion as well would take away the placement just set.
        EXPECT_TRUE(logged_for_deletion(old_transform));
        EXPECT_FALSE(logged_for_deletion(transform));
    }
}

// The first source is mapped and the point would follow it if it were alone. With two sources
// there is no single one to follow, so the link is reported as broken. The result is still 0,
// because a broken link is shown to the user and not returned as an error.
TEST_F(ModuleLinkTest, ALinkedPointWithMoreThanOneSourceIsBroken) {
    const tag_t source = source_feature(), second = source_feature();
    const tag_t point = linked_point(hx::smart::Kind::point_on_arc_angle, source);
    hx::feature::set_parents(point, {source, second});
    OM_insert_into_tag_map(map, source, arc(other));
    hx::user().answer(1);
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, point, 9, map), 0);
    EXPECT_TRUE(hx::journal().contains("message", kBroken));
    EXPECT_FALSE(hx::journal().contains("VESKO_set_linked_pt_angle"));
}

// The new transform is made before the link is set, so a failing call leaves it without a user and
// it has to be let go. The old transform must stay, since the link was not changed. The host's
// code comes back unaltered, 1090101 here.
TEST_F(ModuleLinkTest, AHostErrorLetsTheNewTransformGoAndIsShown) {
    const tag_t source = source_feature(), old_transform = arc(module_part);
    const tag_t point = linked_point(hx::smart::Kind::point_on_curve, source);
    OM_insert_into_tag_map(map, source, arc(other));
    hx::program("VESKO_ask_link_xform").returns(old_transform);
    hx::program("VESKO_set_linked_pt_curve").returns(1090101);
    // Closes the error dialog, which is counted below to show that the failure is reported once.
    hx::user().answer(1);
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, point, 10, map), 1090101);
    EXPECT_TRUE(logged_for_deletion(transform));
    EXPECT_FALSE(logged_for_deletion(old_transform));
    EXPECT_EQ(hx::journal().count("message"), 1u) << "the error dialog";
}

// A face extract is re-pointed by its seed, not by its sources: its own
// face, else the one seed face it grew from. The feature's parent (a
// source the general rule would take) is mapped too, elsewhere.
TEST_F(ModuleLinkTest, AFaceExtractFollowsItsFaceOrItsSingleSeedFace) {
    // Three faces are needed: the extract's own face, its seed and a second seed that makes the
    // choice ambiguous.
    const tag_t body = hx::entity::create_body(module_part, false, 3);
    const tag_t face = hx::entity::find(body)->faces[0], seed = hx::entity::find(body)->faces[1],
                second_seed = hx::entity::find(body)->faces[2];
    const tag_t target = hx::entity::create_body(other, false, 3);
    const tag_t mapped_face = hx::entity::find(target)->faces[0], mapped_seed = hx::entity::find(target)->faces[1];
    // The face and the first seed are mapped to different faces of the target, so the linked tag
    // tells which of them was followed. In the first case both are present and the face wins.
    OM_insert_into_tag_map(map, face, mapped_face);
    OM_insert_into_tag_map(map, seed, mapped_seed);
    const tag_t source = source_feature();
    // If the parent were followed instead, this arc would appear as the new source, and the broken
    // cases would be linked as well.
    OM_insert_into_tag_map(map, source, arc(other));
    const struct {
        const char* what;
        tag_t face;
        std::vector<tag_t> seeds;
        tag_t linked_to;  // NULL_TAG: broken, nothing linked
    } cases[] = {
        {"its face", face, {seed}, mapped_face},
        {"its one seed", NULL_TAG, {seed}, mapped_seed},
        {"two seeds", NULL_TAG, {seed, second_seed}, NULL_TAG},
        {"neither", NULL_TAG, {}, NULL_TAG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hx::journal().clear();
        // Each case gets its own extract, so no link data from an earlier round can take part.
        const tag_t extract = feature(Norvik::EXTRACT_face_parmsClassId, "FACE", {source});
        hx::extracted_body::Held held;
        held.base = body;
        held.base_face = c.face;
        held.seed_faces = c.seeds;
        ASSERT_TRUE(hx::extracted_body::set(extract, held));
        // Only the two broken cases raise a message, so only they need an answer: two seeds leave
        // the source open, and no seed leaves nothing to follow.
        if (c.linked_to == NULL_TAG) hx::user().answer(1);  // the broken link's message
        // The result is 0 in all four cases. The broken ones differ only in the message and in the
        // absence of the link call.
        EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, extract, 12, map), 0);
        if (c.linked_to == NULL_TAG) {
            EXPECT_TRUE(hx::journal().contains("message", kBroken));
            EXPECT_FALSE(hx::journal().contains("VESKO_set_link_data"));
            continue;
        }
        EXPECT_FALSE(hx::journal().contains("message"));
        const std::vector<std::string> fields = fields_of("VESKO_set_link_data");
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0], std::to_string(extract));
        // The second field is the new source, which tells the own face from the seed. The third is
        // the transform made for its placement.
        EXPECT_EQ(fields[1], std::to_string(c.linked_to));
        EXPECT_EQ(fields[2], std::to_string(transform));
    }
}

// The map is empty here. The extract has a definite face, so the link is sound and simply stays as
// it is, without the message a missing or ambiguous seed would raise.
TEST_F(ModuleLinkTest, AFaceExtractWhoseSeedIsNotMappedKeepsItsLink) {
    const tag_t body = hx::entity::create_body(module_part, false, 2);
    const tag_t extract = feature(Norvik::EXTRACT_face_parmsClassId, "FACE", {source_feature()});
    hx::extracted_body::Held held;
    held.base = body;
    held.base_face = hx::entity::find(body)->faces[0];
    ASSERT_TRUE(hx::extracted_body::set(extract, held));
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, extract, 12, map), 0);
    EXPECT_FALSE(hx::journal().contains("VESKO_set_link_data"));
    EXPECT_FALSE(hx::journal().contains("message"));
}

// A mirror depends on two sources, its body and its plane, and holds a transform for each: the
// link's own and the one of the plane. The tests follow all of them, the two old ones and the two
// new ones.
class MirrorLinkTest : public ModuleLinkTest {
protected:
    void SetUp() override {
        // Has to come first: it makes the module part used below and sets the standing answer for
        // new transforms, which the queued ones then precede.
        ModuleLinkTest::SetUp();
        body = hx::entity::create_body(module_part, false, 2);
        plane = hx::entity::create_datum(module_part, 197, {0, 0, 0}, {0, 0, 1});
        // This and the old transform are arcs only to have distinct tags that can be found in the
        // deletion log.
        plane_placement = arc(module_part);
        old_transform = arc(module_part);
        mirror = feature(Norvik::MODL_mirror_body_parmsClassId, "MIRROR");
        hx::program("VESKO_ask_link_xform").returns(old_transform);
        // The body's and the plane's transforms, in this order.
        for (tag_t& t : placed) {
            t = hx::entity::create_object(module_part, 1, 0);
            // Two distinct objects are queued because the standing answer would give body and
            // plane the same tag, and a swap of the two could not be seen.
            hx::program_next("XFORM__create").returns(t);
        }
    }
    // Sets what the mirror is made from. Either tag may be NULL_TAG to stand for a lost source,
    // while the placement of the plane is filled in regardless. A failed ASSERT ends only this
    // helper and not the test.
    void hold(tag_t base, tag_t mirror_plane) {
        hx::extracted_body::Held held;
        held.base = base;
        held.mirror_plane = mirror_plane;
        held.mirror_xform = plane_placement;
        ASSERT_TRUE(hx::extracted_body::set(mirror, held));
    }
    tag_t body = NULL_TAG, plane = NULL_TAG, plane_placement = NULL_TAG, old_transform = NULL_TAG, mirror = NULL_TAG;
    tag_t placed[2] = {};
};

TEST_F(MirrorLinkTest, BothMappedTheMirrorTakesBodyAndPlaneEachWithItsTransform) {
    hold(body, plane);
    const tag_t new_body = hx::entity::create_body(other, false, 2);
    const tag_t new_plane = hx::entity::create_datum(other, 197, {0, 0, 5}, {0, 0, 1});
    // Mapping one of the two is not enough. The first call must also create no transform: it would
    // use up placed[0], and the body would later be given placed[1].
    OM_insert_into_tag_map(map, body, new_body);
    // Only the body mapped: left as it is.
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, mirror, 11, map), 0);
    EXPECT_FALSE(hx::journal().contains("VESKO_set_link_mirror_data"));
    OM_insert_into_tag_map(map, plane, new_plane);
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, mirror, 11, map), 0);
    const std::vector<std::string> fields = fields_of("VESKO_set_link_mirror_data");
    // The order is mirror, body, body transform, plane, plane transform. The sixth field is
    // counted but not compared.
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0], std::to_string(mirror));
    EXPECT_EQ(fields[1], std::to_string(new_body));
    EXPECT_EQ(fields[3], std::to_string(new_plane));
    EXPECT_EQ(fields[2], std::to_string(placed[0])) << "one transform each";
    EXPECT_EQ(fields[4], std::to_string(placed[1]));
    // The mirror gives up two transforms at once, that of the link and that of the plane, so both
    // must be logged.
    EXPECT_TRUE(logged_for_deletion(old_transform));
    EXPECT_TRUE(logged_for_deletion(plane_placement));
}

// Both sources are mapped, so only the tag missing from the mirror itself can stop the
// re-pointing. Each round leaves out one of them, first the body and then the plane.
TEST_F(MirrorLinkTest, AMirrorWithoutBodyOrPlaneIsBroken) {
    OM_insert_into_tag_map(map, body, hx::entity::create_body(other, false, 2));
    OM_insert_into_tag_map(map, plane, hx::entity::create_datum(other, 197, {0, 0, 5}, {0, 0, 1}));
    for (const auto& [base, mirror_plane] : {std::pair{NULL_TAG, plane}, std::pair{body, NULL_TAG}}) {
        // Without this, the message of the first round would satisfy the check of the second.
        hx::journal().clear();
        hold(base, mirror_plane);
        hx::user().answer(1);
        EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, mirror, 11, map), 0);
        EXPECT_TRUE(hx::journal().contains("message", kBroken));
        EXPECT_FALSE(hx::journal().contains("VESKO_set_link_mirror_data"));
    }
}

// Both transforms already exist when the link call fails, so both are let go, not only the last
// one made. The two old ones remain because the mirror still uses them, and the host's code is
// returned after a single dialog.
TEST_F(MirrorLinkTest, AHostErrorLetsBothNewTransformsGo) {
    hold(body, plane);
    OM_insert_into_tag_map(map, body, hx::entity::create_body(other, false, 2));
    OM_insert_into_tag_map(map, plane, hx::entity::create_datum(other, 197, {0, 0, 5}, {0, 0, 1}));
    hx::program("VESKO_set_link_mirror_data").returns(1090101);
    hx::user().answer(1);
    EXPECT_EQ(UDFCM__UTIL_reparent_frec(module_instance, mirror, 11, map), 1090101);
    EXPECT_TRUE(logged_for_deletion(placed[0]));
    EXPECT_TRUE(logged_for_deletion(placed[1]));
    EXPECT_FALSE(logged_for_deletion(old_transform));
    EXPECT_FALSE(logged_for_deletion(plane_placement));
    EXPECT_EQ(hx::journal().count("message"), 1u) << "the error dialog";
}

}  // namespace
