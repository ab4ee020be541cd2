// Reassociation of linked and extracted objects: per kind the dialog's title
// (linked or extracted), cue and new-source filter; Cancel stores nothing;
// a new source is stored with the update option and the source's user name;
// OK without a new source stores the current definition again for the
// kinds that do so; a route port refuses a source it may not take; a point
// from the "Point type" sub-dialog is used and deleted afterwards.
#include "earlier_release/solids/ui_extract_parms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "feature_editing/ui_extract.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_object.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Entry = int (*)(Norvik::FEATURE_RECORD*, int*);

// Declared ahead because kKinds takes its address, while its body needs the fixture class defined
// after the table. It gives the coordinate system's entry, which takes two more arguments, the
// common Entry signature.
int edit_csys(Norvik::FEATURE_RECORD* frec, int* response);

// One kind of linked object: its entry, the class of its feature's
// parameters, how its title is chosen, its texts and what OK stores.
struct Kind {
    const char* what;
    // Also serves as the identity of the kind: the tests compare this pointer to single out kinds
    // that behave differently, so two rows must not share an entry.
    Entry entry;
    // Held by address, so building the table does not read the class ids; feature_of dereferences
    // it when a test runs.
    const Norvik::OM::ClassId* parms_class;
    const char* linked_query;  // programmed true for the linked title; null: always linked
    const char* cue;
    const char* linked_title;
    const char* extracted_title;
    const char* triples;       // the filter's triples as the journal shows them
    const char* set_definition;
    // A value of -1 means the test expects nothing about the user name, as for the route port.
    int name_kind;             // of EXTRACT_apply_user_name_if_present
    bool stores_again_without_source;  // a smart object's current data, with no change of option
};

// Tests also reach rows by position: 0 is the coordinate system, 1 the point and 6 the route port.
// Add new kinds at the end or adjust those indexes. Where the query is null both titles are the
// same, since such a kind has one title.
const Kind kKinds[] = {
    {"coordinate system", &edit_csys, &Norvik::DATUM_CSYS_PARMSClassId, nullptr, "Select new co-ordinate system...",
     "Edit Linked Datum Co-ordinate System", "Edit Linked Datum Co-ordinate System", "[45, 0, -1]",
     "DATUM_CSYS_set_definition", 3, true},
    {"point", &UI_EXTRACT_point_edit, &Norvik::EXTRACT_point_parmsClassId, "EXTRACT_ask_has_ip_ref",
     "Select new point...", "Edit Linked Point", "Edit Extract Point", "[2, 0, -1]", "POINT_extract_set_definition", 0,
     false},
    {"datum plane", &UI_EXTRACT_dplane_edit, &Norvik::DATUM_plane_extract_parmsClassId, "SO_is_an_ip_so",
     "Select new plane...", "Edit Linked Datum Plane", "Edit Extract Datum Plane", "[197, 0, -1]",
     "DPLANE_extract_set_definition", 3, true},
    {"datum axis", &UI_EXTRACT_daxis_edit, &Norvik::DATUM_axis_extract_parmsClassId, "SO_is_an_ip_so",
     "Select new axis...", "Edit Linked Datum Axis", "Edit Extract Datum Axis", "[196, 0, -1]",
     "DAXIS_extract_set_definition", 3, true},
    {"sketch", &UI_EXTRACT_sketch_edit, &Norvik::SKETCH_PARMSClassId, "SO_is_an_ip_so", "Select new sketch...",
     "Edit Linked Sketch", "Edit Extract Sketch", "[134, 0, -1]", "SKET_extract_set_definition", 2, true},
    {"string", &UI_EXTRACT_string_edit, &Norvik::EXTRACT_string_parmsClassId, nullptr, "Select new string...",
     "Edit Linked String", "Edit Linked String", "[70, 3, 1] [70, 2, 20]", "EXTRACT_string_set_definition", 2,
     false},
    {"route port", &UI_EXTRACT_route_port_edit, &Norvik::EXTRACT_route_port_parmsClassId, "EXTRACT_ask_has_ip_ref",
     "Select new route port...", "Edit Linked Route Port", "Edit Extract Route Port", "[221, 0, -1]",
     "ROUTE_port_extract_set_definition", -1, false},
};

class ReassociationTest : public HostTest {
protected:
    // The base set-up runs first because the points and the programmed answer belong to the host
    // it prepares. The part is a member, so it already exists here. Programming the defining
    // entity gives the linked object a current source in each test of this fixture.
    void SetUp() override {
        HostTest::SetUp();
        object = hx::entity::create_point(part.tag(), {1, 2, 3});
        source = hx::entity::create_point(part.tag(), {4, 5, 6});
        hx::program("IP_ask_defining_entity_of_so").returns(source);
    }
    // The feature of the kind, holding the linked object.
    Norvik::FEATURE_RECORD* feature_of(const Kind& kind) {
        const tag_t feature = part.feature(*kind.parms_class, kind.what);
        hx::extract_definitions::set_made_object(feature, object);
        // edit_csys is a plain function without access to the fixture, so the object is handed to
        // it through this static. feature_of must run before that entry is called.
        csys_object = object;
        return FREC_ask_frec_of_tag(feature);
    }
    hx::dialog::DialogView dialog() { return hx::dialog::current(); }

    FixturePart part{"reassociated"};
    tag_t object = NULL_TAG, source = NULL_TAG;

public:
    // Static, so it keeps its value from one test to the next until feature_of overwrites it.
    static tag_t csys_object;
};
tag_t ReassociationTest::csys_object = NULL_TAG;

int edit_csys(Norvik::FEATURE_RECORD* frec, int* response) {
    // The 2.5 is the display scale that TheCoordinateSystemKeepsItsDisplayScale looks for in the
    // dialog and in the journal.
    return UI_EXTRACT_edit_csys(frec, ReassociationTest::csys_object, 2.5, response);
}

TEST_F(ReassociationTest, TitlesCuesAndFiltersPerKind) {
    for (const Kind& kind : kKinds) {
        for (bool linked : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (linked ? ", linked" : ", extracted"));
            journal().clear();
            // A kind without a query runs both rounds under the same conditions and must show the
            // linked title in both.
            if (kind.linked_query != nullptr) hx::program(kind.linked_query).returns(linked);
            Norvik::FEATURE_RECORD* frec = feature_of(kind);
            // The inspection runs while the dialog is open inside kind.entry, so the locals it
            // captures by reference are still alive. The queued Cancel then closes the dialog,
            // which the entry reports as response 2; OK gives 3 in the tests below.
            hx::user()
                .inspect([&] {
                    // The conditional binds looser than ||, so the linked title is expected when
                    // the object is linked or when the kind has no query.
                    EXPECT_EQ(dialog().title, linked || kind.linked_query == nullptr ? kind.linked_title
                                                                                     : kind.extracted_title);
                    EXPECT_EQ(dialog().cue, kind.cue);
                    EXPECT_EQ(dialog().item("Point type").visible, kind.entry == &UI_EXTRACT_point_edit);
                })
                .press("Cancel");
            int response = 0;
            EXPECT_EQ(kind.entry(frec, &response), 0);
            EXPECT_EQ(response, 2);
            EXPECT_TRUE(journal().contains("SEL_enable_filter_triples", kind.triples));
            EXPECT_FALSE(journal().contains(kind.set_definition)) << "Cancel stores nothing";
            // The datum plane, datum axis and sketch share one query, so the programmed answer is
            // removed before the next round sets its own.
            if (kind.linked_query != nullptr) hx::clear_program(kind.linked_query);
        }
    }
}

TEST_F(ReassociationTest, ANewSourceIsStoredWithTheUpdateOptionAndItsName) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = feature_of(kind);
        // A string takes wires; it stores the feature that made one.
        const bool string = kind.entry == &UI_EXTRACT_string_edit;
        const tag_t picked = string ? hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE)
                                    : hx::entity::create_point(part.tag(), {7, 8, 9});
        // The string entry is given a curve but stores the feature that made it. Looking that
        // feature up here gives the tag the stored source is compared with; for the other kinds
        // maker stays null and the pick itself is expected.
        const Norvik::FEATURE_RECORD* maker = string ? frec_by_eid(picked) : nullptr;
        // The filter's kind is checked apart: here it lets any pick through.
        hx::program("SEL_enable_filter_triples").returns(0);
        hx::user().select({picked}).press("OK");
        int response = 0;
        EXPECT_EQ(kind.entry(frec, &response), 0);
        EXPECT_EQ(response, 3);
        // A string's definition is kept under the tag of its feature, while the other kinds keep
        // theirs under the linked object.
        const tag_t stored_object = kind.entry == &UI_EXTRACT_string_edit ? frec->Tag() : object;
        hx::extract_definitions::Definition d;
        // Stops the test here on failure, because d is filled in by this call and is read right
        // after it.
        ASSERT_TRUE(hx::extract_definitions::definition_of(stored_object, &d));
        EXPECT_EQ(d.source, maker != nullptr ? maker->Tag() : picked);
        // The coordinate system and the route port store no update option, so 0 is expected for
        // them.
        const bool takes_option = kind.entry != &edit_csys && kind.entry != &UI_EXTRACT_route_port_edit;
        // An extracted object is read at its time stamp.
        EXPECT_EQ(d.update_option, takes_option ? SO_update_within_modeling : 0);
        if (kind.name_kind >= 0) {
            // The name comes from the picked entity, even for a string, whose stored source is the
            // feature. For a sketch the journal text looked for is "2, " followed by the tag of
            // the pick.
            EXPECT_TRUE(journal().contains("EXTRACT_apply_user_name_if_present",
                                           std::to_string(kind.name_kind) + ", " + std::to_string(picked)));
        }
    }
}

TEST_F(ReassociationTest, OkWithoutANewSourceFollowsTheKind) {
    // These answers describe a smart object whose update option is already the one a new source
    // would be stored with. A definition stored in this test therefore does not come from a
    // changed option.
    hx::program("SO_is_so").returns(1);
    hx::program("SO_ask_update_option").returns(SO_update_within_modeling);
    hx::program("EXTRACT_string_ask_update_order").returns(0).out(1, SO_update_within_modeling);
    hx::program("IP_ask_data_of_extract_so").returns(0);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = feature_of(kind);
        hx::user().press("OK");
        int response = 0;
        EXPECT_EQ(kind.entry(frec, &response), 0);
        EXPECT_EQ(response, 3);
        // An equality, so it checks both directions: a datum plane must store its definition
        // again, and a point must not.
        EXPECT_EQ(journal().contains(kind.set_definition), kind.stores_again_without_source);
        // The point and the route port set the terminal feature on OK even though no source was
        // picked.
        const bool sets_terminal = kind.entry == &UI_EXTRACT_point_edit || kind.entry == &UI_EXTRACT_route_port_edit;
        EXPECT_EQ(journal().contains("SO_set_terminal_frec"), sets_terminal);
    }
}

TEST_F(ReassociationTest, TheCoordinateSystemKeepsItsDisplayScale) {
    Norvik::FEATURE_RECORD* frec = feature_of(kKinds[0]);
    hx::user().inspect([&] { EXPECT_EQ(dialog().item("Display Scale Factor").value, "2.5"); }).press("OK");
    int response = 0;
    EXPECT_EQ(edit_csys(frec, &response), 0);
    // The scale was shown but not edited, and OK still passes it on with the object's tag.
    EXPECT_TRUE(journal().contains("DATUM_CSYS_set_display_scale_factor", std::to_string(object) + ", 2.5"));
}

TEST_F(ReassociationTest, ARoutePortRefusesASourceItMayNotTake) {
    struct Case {
        const char* what;
        // The port_ flags describe the port being edited and the source_ flags the newly picked
        // one. Stock compares the two: a port with stock needs a fabrication stock port as its
        // source. A terminal source is refused by itself, and a multiport source needs a multiport
        // to go to.
        bool port_has_stock, source_fabrication_stock, source_terminal, source_multiport, port_multiport;
        // Null marks a source that must be accepted; the checks below read it as the expected
        // outcome.
        const char* message;
    };
    const Case cases[] = {
        {"a stock port from a port that is no fabrication stock port", true, false, false, false, false,
         "A linked port may not be reassociated to a \nstock or terminal port."},
        {"a port from a terminal port", false, false, true, false, false,
         "A linked port may not be reassociated to a \nstock or terminal port."},
        {"a single port from a multiport", false, false, false, true, false,
         "A linked multiport may not be reassociated \nto a non multiport source."},
        {"a multiport from a multiport", false, false, false, true, true, nullptr},
    };
    const Kind& port_kind = kKinds[6];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = feature_of(port_kind);
        const tag_t picked = hx::entity::create_point(part.tag(), {7, 8, 9});
        hx::program("ROUTE_port_has_stock").returns(c.port_has_stock);
        hx::program("ROUTE_port_is_fabrication_stock_port").returns(c.source_fabrication_stock);
        hx::program("ROUTE_port_is_terminal_port").returns(c.source_terminal);
        // Two one-time answers to the same query, used up in call order: the first is for the
        // picked source, the second for the edited port. In the third case they are true and then
        // false, which gives the refusal. A change in the order of the entry's questions would
        // swap them.
        hx::program_next("ROUTE_port_is_multiport").returns(c.source_multiport);
        hx::program_next("ROUTE_port_is_multiport").returns(c.port_multiport);
        // The picks here are plain points, which the route port filter would not let through.
        hx::program("SEL_enable_filter_triples").returns(0);
        hx::user().select({picked}).press("OK");
        // Queued for refused sources alone, since an accepted one opens no error box to consume
        // the answer.
        if (c.message != nullptr) hx::user().answer(1);  // the error box
        int response = 0;
        EXPECT_EQ(port_kind.entry(frec, &response), 0);
        EXPECT_EQ(response, 3) << "a refused port still ends with OK";
        hx::extract_definitions::Definition d;
        // The object keeps whatever an earlier case stored, so finding a definition is not enough;
        // its source must be the point made in this round. The && keeps d.source from being read
        // when there is no definition.
        const bool stored = hx::extract_definitions::definition_of(object, &d) && d.source == picked;
        EXPECT_EQ(stored, c.message == nullptr);
        if (c.message != nullptr) { EXPECT_TRUE(journal().contains("mtErrorDialog", "Invalid Reassociation")); }
        EXPECT_TRUE(journal().contains("SO_set_terminal_frec")) << "the terminal feature is set in every case";
        // A port refused over stock or a terminal source may not reach the multiport question, so
        // leftover answers are dropped before they could shift those of the next case.
        hx::clear_program("ROUTE_port_is_multiport");
    }
}

TEST_F(ReassociationTest, AFeatureWithoutItsObjectOpensNoDialog) {
    // Built without feature_of, so no made object is recorded for the feature. The entry then
    // changes response from 0 to 2, as for Cancel, without a dialog. A null record also returns 0.
    const tag_t feature = part.feature(Norvik::EXTRACT_point_parmsClassId, "Extract Point");
    int response = 0;
    EXPECT_EQ(UI_EXTRACT_point_edit(FREC_ask_frec_of_tag(feature), &response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_EQ(UI_EXTRACT_point_edit(nullptr, &response), 0);
}

// The earlier release registers the reassociation entries.
TEST_F(ReassociationTest, TheEditHooksOfTheLinkedClassesAreTheReassociationEntries) {
    // The hooks must be registered before FMI_invoke_do_edit_dialog can find an entry through the
    // feature's class.
    UI_EXTRACT_init_methods();
    for (const Kind& kind : kKinds) {
        // edit_csys is this test's own adapter and not an entry that could be registered; the
        // sketch is left out as well.
        if (kind.entry == &edit_csys || kind.entry == &UI_EXTRACT_sketch_edit) continue;
        SCOPED_TRACE(kind.what);
        Norvik::FEATURE_RECORD* frec = feature_of(kind);
        hx::user().press("Cancel");
        int response = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
        EXPECT_EQ(response, 2);
        // The linked queries are not programmed here, so kinds that have one show the extracted
        // title. The title is read from the last closed dialog because Cancel has already ended
        // it.
        EXPECT_EQ(hx::dialog::last_closed().title, kind.linked_query == nullptr ? kind.linked_title
                                                                               : kind.extracted_title);
    }
}

// A point defined with the "Point type" sub-dialog becomes the new source;
// the temporary point is deleted after the dialog whether it ends with OK
// or Cancel.
TEST_F(ReassociationTest, APointFromThePointTypeSubDialogIsUsedThenDeleted) {
    struct Case {
        const char* button;
        int response;
        bool stored;
    };
    for (const Case& c : {Case{"OK", 3, true}, Case{"Cancel", 2, false}}) {
        SCOPED_TRACE(c.button);
        journal().clear();
        Norvik::FEATURE_RECORD* frec = feature_of(kKinds[1]);
        std::vector<tag_t> held;
        // The three typed values are the coordinates of the new point. The list of held objects is
        // copied while the dialog is still open, between defining the point and pressing the
        // button, because the tag is needed after the dialog has gone.
        hx::user()
            .press("Point type")
            .type({"7", "8", "9"})
            .inspect([&] { held = dialog().at(11).objects; })
            .press(c.button);
        int response = 0;
        EXPECT_EQ(UI_EXTRACT_point_edit(frec, &response), 0);
        EXPECT_EQ(response, c.response);
        // Guards held[0] below: without the stop, an empty list would be indexed.
        ASSERT_EQ(held.size(), 1u) << "the defined point is held as the new source";
        const tag_t made = held[0];
        hx::extract_definitions::Definition d;
        // In the Cancel round the object may still carry the definition stored by the OK round.
        // Comparing with the point made in this round keeps that older definition from counting as
        // stored.
        EXPECT_EQ(hx::extract_definitions::definition_of(object, &d) && d.source == made, c.stored);
        // The point is first logged for deletion and the update then carries it out, so both
        // entries are expected for either button.
        EXPECT_TRUE(journal().contains_fields("UPDATE_log_entity_to_delete", {std::to_string(made)}));
        EXPECT_TRUE(journal().contains("UPDATE_do_update"));
        EXPECT_TRUE(journal().contains("UI_POINT_construct", "\"Define extract point\""));
    }
}

}  // namespace
