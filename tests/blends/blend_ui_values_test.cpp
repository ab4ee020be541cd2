// Edge Blend: variable-radius points and setbacks, the value checks, the
// preview faces, apply with its confirmation, the transfer to the host's
// blend record and back, and the radius fields in the graphics window.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "blends/blend_ui.h"
#include "blends/blend_ui_internal.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmessages/messages.h"
#include "hxmodel/blend.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kRadiusField = 107000, kButtonsField = 107001;

void unpick(tag_t object) {
    auto a = std::make_unique<hx::PickAction>();
    a->object = object, a->deselect = true;
    hx::user().push(std::move(a));
}

void press_field(int field, int item) {
    auto a = std::make_unique<hx::FieldAction>();
    a->field_id = field, a->item = item, a->press = true;
    hx::user().push(std::move(a));
}

// A snapped click at a model point on `edge`.
void click_on(tag_t edge, double x, double y, double z) { hx::pick(edge, hx::GesturePoint{x, y, z, true}, true); }

std::vector<std::string> list_rows() { return hx::dialog::current().at(UI_BLEND_ITEM_LIST).entries; }

// A unit cube on a block feature. Edge k runs from (0,0,0) along x (0), y
// (4) and z (8): the three meet at the origin.
class BlendValuesTest : public HostTest {
public:
    BlendValuesTest() {
        hx::set_customer_default("Model_BlendRadius_EU", 0.25);
        hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    }

    FixturePart part{"block"};
    tag_t cube = hx::topology::create_block(part.tag());
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    std::vector<tag_t> edges = hx::entity::find(cube)->edges;
    tag_t x_edge = edges.at(0), y_edge = edges.at(4), z_edge = edges.at(8);
    Norvik::UICOMP_blend component;

    int create() { return BLEND_create_blend_menu(&component); }
    int edit(tag_t feature, int* response) { return BLEND_edit_blend_menu(&component, FREC_ask_frec_of_tag(feature), response); }

    std::size_t blends() const {
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        std::size_t n = 0;
        for (int i = 0; i < count; ++i) n += hx::blend::find(FREC_ask_feature_tag(frecs[i])) != nullptr ? 1 : 0;
        SM_free(frecs);
        return n;
    }

    // A blend of the three edges at the origin, each with its setback there,
    // and a point in the middle of the x edge.
    tag_t corner_blend() {
        hx::blend::Stored stored;
        stored.radius = "3";
        stored.has_setbacks = true;
        for (tag_t e : {x_edge, y_edge, z_edge}) {
            hx::blend::StoredEdge entry(e, NULL_TAG);
            entry.start_setback = "0.5";
            stored.edges.push_back(entry);
        }
        stored.edges[0].points.push_back({0.5, 0.5, "2"});
        return hx::blend::create_feature(part.tag(), cube, stored);
    }
};

// A click near an existing point of the same edge selects its row; one
// farther than the distance tolerance (0.0254) adds a point.
TEST_F(BlendValuesTest, PointClicksCoincideWithinTheDistanceTolerance) {
    struct Case {
        const char* name;
        double x;
        std::size_t rows;
    };
    for (const Case c : {Case{"same spot", 0.5, 1}, Case{"in tolerance", 0.52, 1}, Case{"just outside", 0.53, 2}}) {
        SCOPED_TRACE(c.name);
        hx::pick(x_edge);
        hx::user().set("Allow Variable and Setback", "1");
        click_on(x_edge, 0.5, 0.3, 0.0);
        click_on(x_edge, c.x, 0.0, 0.2);
        hx::user()
            .inspect([&] {
                const BLEND_dialog_data_s& d = UI_BLEND__record();
                ASSERT_EQ(static_cast<std::size_t>(d.n_points), c.rows);
                EXPECT_EQ(list_rows().size(), c.rows);
                EXPECT_EQ(list_rows().front(), "pt0  R = 5");
                EXPECT_NEAR(d.points[0].position[0], 0.5, 1e-12);
                EXPECT_EQ(d.points[0].position[1], 0.0);  // on the edge, not at the click
                EXPECT_EQ(hx::dialog::current().at(UI_BLEND_ITEM_LIST).selected, std::vector<int>{int(c.rows) - 1});
                EXPECT_FALSE(hx::dialog::current().item("Allow Variable and Setback").sensitive);
            })
            .press("Cancel");
        create();
        EXPECT_THAT(hx::blend::live_previews(), IsEmpty());
    }
}

// A point moved onto another point of its edge takes that point's place.
TEST_F(BlendValuesTest, PointMovedOntoAnotherRemovesIt) {
    hx::pick(x_edge);
    hx::user().set("Allow Variable and Setback", "1");
    click_on(x_edge, 0.2, 0, 0);
    click_on(x_edge, 0.7, 0, 0);
    hx::user()
        .press("Modify Point")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Parameter").value, "0.7"); })
        .set("Parameter", "0.2")
        .press("OK")
        .inspect([] {
            const BLEND_dialog_data_s& d = UI_BLEND__record();
            ASSERT_EQ(d.n_points, 1);
            EXPECT_EQ(d.points[0].number, 1);
            EXPECT_NEAR(d.points[0].parameter, 0.2, 1e-12);
            EXPECT_EQ(list_rows(), std::vector<std::string>{"pt1  R = 5"});
        })
        .press("Cancel");
    create();
}

// "Modify Setback" starts at the distance the text gives (an expression of
// the part) and writes the new one measured from the setback's vertex.
TEST_F(BlendValuesTest, ModifySetbackMeasuresFromItsVertex) {
    tag_t r = NULL_TAG;
    EXP_create_system_exp(part.tag(), "r=0.1", &r);
    // Edges 3, 7 and 11 end at the corner (1, 1, 1).
    struct Case {
        const char* name;
        std::vector<tag_t> corner;
        bool at_start;
        const char* distance;
        const char* shown;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"start, 2*r", {x_edge, y_edge, z_edge}, true, "2*r", "0.2", "0.3", "0.30000"},
        {"end", {edges.at(3), edges.at(7), edges.at(11)}, false, "0.25", "0.25", "0.4", "0.60000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::blend::Stored stored;
        stored.has_setbacks = true;
        for (tag_t e : c.corner) {
            hx::blend::StoredEdge entry(e, NULL_TAG);
            (c.at_start ? entry.start_setback : entry.end_setback) = c.distance;
            stored.edges.push_back(entry);
        }
        const tag_t blend = hx::blend::create_feature(part.tag(), cube, stored);
        hx::user()
            .choose(UI_BLEND_ITEM_LIST, {std::string("vertex0  D0 = ") + c.distance})
            .press("Modify Setback")
            .inspect([&] { EXPECT_EQ(hx::dialog::current().item("Parameter").value, c.shown); })
            .set("Parameter", c.typed)
            .press("OK")
            .inspect([&] { EXPECT_STREQ(UI_BLEND__record().setback_vertices[0].distances[0], c.written); })
            .press("Cancel");
        int response = 0;
        edit(blend, &response);
    }
}

// A setback needs a vertex where three or more selected edges meet; a used
// vertex, the middle of an edge and a vertex of two selected edges are refused.
TEST_F(BlendValuesTest, SetbackClicksNeedACornerOfThreeEdges) {
    const tag_t x_to_corner = edges.at(5);  // (1,0,0)-(1,1,0): meets the x edge at (1,0,0)
    for (tag_t e : {x_edge, y_edge, z_edge, x_to_corner}) hx::pick(e);
    hx::user().set("Allow Variable and Setback", "1").set("Specify Setback Data", "1");
    struct Case {
        const char* name;
        tag_t edge;
        double x, y, z;
        const char* prompt;
    };
    const Case cases[] = {
        {"corner of three", x_edge, 0, 0, 0, "Select edges or vertices"},
        {"used vertex", y_edge, 0, 0, 0, "Vertex corner is already selected"},
        {"middle", y_edge, 0, 0.5, 0, "A middle point is invalid for vertices"},
        {"vertex of two", x_edge, 1, 0, 0, "Vertex cannot be selected"},
    };
    for (const Case& c : cases) {
        click_on(c.edge, c.x, c.y, c.z);
        hx::user().inspect([&] {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(hx::messages::prompt_text(), c.prompt);
            EXPECT_EQ(UI_BLEND__record().n_setback_vertices, 1);
            EXPECT_EQ(list_rows(), (std::vector<std::string>{"vertex0  D0 = 0.25", "vertex0  D1 = 0.25", "vertex0  D2 = 0.25"}));
        });
    }
    hx::user().press("Cancel");
    create();
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_text", "\"vertex0\""));
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_text", "\"D2\""));
}

// Removing a point's edge removes its point; with no point left the preview
// of the edges comes back.
TEST_F(BlendValuesTest, DeselectingAnEdgeTakesItsPointsAndBringsPreviewsBack) {
    hx::pick(x_edge);
    hx::pick(y_edge);
    hx::user().set("Allow Variable and Setback", "1");
    click_on(x_edge, 0.25, 0, 0);
    hx::user().inspect([] {
        EXPECT_EQ(UI_BLEND__record().n_points, 1);
        EXPECT_EQ(hx::blend::live_previews().size(), 2u);
        for (tag_t face : hx::blend::live_previews()) EXPECT_TRUE(hx::blend::preview_blanked(face));
    });
    unpick(x_edge);
    hx::user()
        .inspect([] {
            EXPECT_EQ(UI_BLEND__record().n_points, 0);
            EXPECT_THAT(list_rows(), IsEmpty());
            ASSERT_EQ(hx::blend::live_previews().size(), 1u);
            EXPECT_FALSE(hx::blend::preview_blanked(hx::blend::live_previews()[0]));
        })
        .press("Cancel");
    create();
}

// A setback vertex of three edges goes with any of them; one of four edges
// keeps the other three.
TEST_F(BlendValuesTest, DeselectingAnEdgeOfASetbackVertex) {
    const tag_t grid = hx::topology::create_grid(part.tag(), 2, 2);
    part.feature(Norvik::BLOCK_PARMSClassId, "Block", {grid});
    const std::vector<tag_t>& g = hx::entity::find(grid)->edges;
    // The grid's middle vertex (1, 1, 0): edges 2 and 8 end there, 3 and 9 start there.
    hx::blend::Stored four;
    four.has_setbacks = true;
    for (auto [index, at_start] : {std::pair{2, false}, {3, true}, {8, false}, {9, true}}) {
        hx::blend::StoredEdge e(g.at(index), NULL_TAG);
        (at_start ? e.start_setback : e.end_setback) = "0.25";
        four.edges.push_back(e);
    }
    struct Case {
        const char* name;
        tag_t feature;
        tag_t removed;
        int vertices;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"three edges", corner_blend(), y_edge, 0, {}},
        {"four edges", hx::blend::create_feature(part.tag(), grid, four), g.at(3), 1,
         {"vertex0  D0 = 0.25", "vertex0  D1 = 0.25", "vertex0  D2 = 0.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::user().inspect([&] {
            EXPECT_EQ(UI_BLEND__record().n_setback_vertices, 1);
            EXPECT_EQ(hx::dialog::current().item("Modify Setback").visible, true);
        });
        unpick(c.removed);
        hx::user()
            .inspect([&] {
                EXPECT_EQ(UI_BLEND__record().n_setback_vertices, c.vertices);
                EXPECT_EQ(list_rows(), c.rows);
            })
            .press("Cancel");
        int response = 0;
        edit(c.feature, &response);
        EXPECT_EQ(response, MT_CANCEL_RESPONSE);
    }
}

// Deselecting an edge takes both its points and its setbacks, whichever
// mode the list shows: the other mode's rows would otherwise reach the host
// on an edge that is no longer blended.
TEST_F(BlendValuesTest, DeselectedEdgeTakesItsPointsAndSetbacksInEitherMode) {
    struct Case {
        const char* name;
        const char* setback_mode;
    };
    for (const Case& c : {Case{"setback mode", "1"}, Case{"point mode", "0"}}) {
        SCOPED_TRACE(c.name);
        const tag_t blend = corner_blend();
        hx::user().set("Specify Setback Data", c.setback_mode);
        unpick(x_edge);
        hx::user()
            .inspect([] {
                EXPECT_EQ(UI_BLEND__record().n_points, 0);
                EXPECT_EQ(UI_BLEND__record().n_setback_vertices, 0);
                EXPECT_THAT(list_rows(), IsEmpty());
            })
            .press("OK");
        int response = 0;
        EXPECT_EQ(edit(blend, &response), 0);
        const hx::blend::Stored* s = hx::blend::find(blend);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->has_setbacks);
        ASSERT_EQ(s->edges.size(), 2u);
        for (const hx::blend::StoredEdge& e : s->edges) {
            EXPECT_NE(e.edge, x_edge);
            EXPECT_TRUE(e.points.empty());
            EXPECT_EQ(e.start_setback, "-1.0");
        }
    }
}

// An edit hands the host the whole record: the points and setbacks it
// loaded (one distance changed in the dialog), "-1.0" where an edge has no
// setback, and the new radius.
TEST_F(BlendValuesTest, EditWritesPointsAndSetbacksBack) {
    const tag_t blend = corner_blend();
    hx::user()
        .inspect([] {
            EXPECT_EQ(list_rows(), (std::vector<std::string>{"vertex0  D0 = 0.5", "vertex0  D1 = 0.5", "vertex0  D2 = 0.5"}));
        })
        .choose(UI_BLEND_ITEM_LIST, {"vertex0  D1 = 0.5"})
        .set("Setback Distance", "0.75")
        .inspect([] { EXPECT_EQ(list_rows().at(1), "vertex0  D1 = 0.75"); })
        .set("Default Radius", "4")
        .press("OK");
    int response = 0;
    EXPECT_EQ(edit(blend, &response), 0);
    EXPECT_EQ(response, MT_OK_RESPONSE);
    const hx::blend::Stored* s = hx::blend::find(blend);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->radius, "4");
    EXPECT_TRUE(s->has_setbacks);
    ASSERT_EQ(s->edges.size(), 3u);
    const char* starts[] = {"0.5", "0.75", "0.5"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->edges[i].start_setback, starts[i]);
        EXPECT_EQ(s->edges[i].end_setback, "-1.0");
    }
    ASSERT_EQ(s->edges[0].points.size(), 1u);
    EXPECT_EQ(s->edges[0].points[0].radius, "2");
    EXPECT_EQ(s->edges[0].points[0].stored_parameter, 0.5);
    EXPECT_TRUE(s->edges[1].points.empty());
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
    EXPECT_THAT(hx::entity::entities_of(part.tag(), ENTITY_TYPE_POINT), IsEmpty());  // markers gone
}

// OK of an edit without change logs nothing, unless the feature's value
// differs from the dialog's by more than 1e-10.
TEST_F(BlendValuesTest, UnchangedEditLogsOnlyARealDifference) {
    struct Case {
        const char* name;
        const char* stored_after_load;  // the feature's radius by the time of OK; null: unchanged
        bool logged;
    };
    for (const Case c : {Case{"unchanged", nullptr, false}, Case{"differs by 1e-11", "3.00000000001", false},
                         Case{"differs by 1e-9", "3.000000001", true}}) {
        SCOPED_TRACE(c.name);
        hx::blend::Stored stored;
        stored.radius = "3";
        stored.edges = {{x_edge, NULL_TAG}};
        const tag_t blend = hx::blend::create_feature(part.tag(), cube, stored);
        journal().clear();
        hx::user()
            .inspect([&] {
                if (c.stored_after_load == nullptr) return;
                hx::blend::Stored later = *hx::blend::find(blend);
                later.radius = c.stored_after_load;
                hx::blend::set(blend, later);
            })
            .press("OK");
        int response = 0;
        edit(blend, &response);
        EXPECT_EQ(response, MT_OK_RESPONSE);
        EXPECT_EQ(journal().contains("UPDATE_log_object_to_update"), c.logged);
        EXPECT_EQ(journal().contains("BLEND__load_blend_parms"), c.logged);
    }
}

// A bad value stays in its field with the field's message; OK then refuses
// with the check's message and the dialog stays.
TEST_F(BlendValuesTest, BadValuesAreRefusedByTheFieldAndTheCheck) {
    struct Case {
        const char* item;
        const char* text;
        const char* field_message;
        const char* check_message;
    };
    // The distance tolerance is shown in variable mode.
    const Case cases[] = {
        {"Default Radius", "0", "Radius has to be > 0", "Default radius has to be > 0"},
        {"Default Radius", "2*", "Invalid radius value", "Invalid default radius value"},
        {"Distance Tolerance", "-0.1", "Tolerance must be greater than or equal to 0", "Tolerance has to be >= 0"},
        {"Distance Tolerance", "tol", "Invalid value", "Invalid tolerance value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.text);
        hx::pick(x_edge);
        hx::user().set("Allow Variable and Setback", "1");
        click_on(x_edge, 0.5, 0, 0);  // the tolerance counts once a point exists
        hx::user()
            .set(c.item, c.text)
            .inspect([&] { EXPECT_EQ(hx::messages::status_text(), c.field_message); })
            .press("OK")
            .inspect([&] {
                EXPECT_EQ(hx::messages::status_text(), c.check_message);
                EXPECT_EQ(hx::dialog::current().item(c.item).value, c.text);
            })
            .set(c.item, "1")
            .press("Cancel");
        create();
        EXPECT_EQ(blends(), 0u);
    }
}

// "Reject Result" takes the blend back and keeps the picks; the analysis
// entries come back to the menu; "Accept Result" keeps the blend.
TEST_F(BlendValuesTest, ConfirmationRejectsAndAnalysesBeforeAccepting) {
    hx::pick(x_edge);
    hx::pick(y_edge);
    hx::user().press("Confirm Upon Apply").press(UI_BLEND_ITEM_APPLY).answer(6);
    hx::user().inspect([&] {
        EXPECT_EQ(blends(), 0u);
        EXPECT_THAT(std::vector<tag_t>(UI_BLEND__record().edges, UI_BLEND__record().edges + UI_BLEND__record().n_edges),
                    ElementsAre(x_edge, y_edge));
        EXPECT_TRUE(hx::highlight::is_highlighted(x_edge));
        EXPECT_EQ(hx::blend::live_previews().size(), 2u);
    });
    // Interference, Examine Geometry, Deviation (left with Back), then Accept.
    hx::user().press(UI_BLEND_ITEM_APPLY).answer(7).answer(8).answer(9).answer(1).answer(5);
    hx::user().inspect([&] {
        EXPECT_EQ(blends(), 1u);
        EXPECT_EQ(UI_BLEND__record().n_edges, 0);
    });
    hx::user().press("Cancel");
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(blends(), 1u);
    EXPECT_TRUE(journal().contains("UIFW_create_command", "SimpleInterference"));
    EXPECT_TRUE(journal().contains("UIFW_create_command", "ExamineGeometry"));
    EXPECT_TRUE(journal().contains_fields("HELP_push_context", {"\"gwy_ana_dev_check\""}));
    EXPECT_THAT(hx::blend::live_previews(), IsEmpty());
}

// A host error of the apply is taken back and reported; the dialog stays
// with its picks and previews.
TEST_F(BlendValuesTest, HostErrorOfApplyIsUndoneAndReported) {
    hx::program("BLEND_create_feature").returns(BLEND_ERR_BAD_RADIUS);
    hx::pick(x_edge);
    hx::user()
        .press(UI_BLEND_ITEM_APPLY)
        .inspect([] {
            EXPECT_EQ(UI_BLEND__record().n_edges, 1);
            EXPECT_EQ(hx::blend::live_previews().size(), 1u);
        })
        .press("Cancel");
    create();
    EXPECT_TRUE(journal().contains_fields("CMERR_print_error", {std::to_string(BLEND_ERR_BAD_RADIUS)}));
    EXPECT_TRUE(journal().contains("CM_call_undo_frec_cbs"));
    EXPECT_EQ(journal().count("CM__display_error_feature"), 2u);
    EXPECT_EQ(blends(), 0u);
}

// Softened vertices change the blend's shape: no preview face is made.
TEST_F(BlendValuesTest, SoftenedVerticesShowNoPreview) {
    for (const bool soften : {false, true}) {
        SCOPED_TRACE(soften ? "softened" : "plain");
        if (soften) hx::user().press("Overflow Options").press("Soften Blend Vertices").press("OK");
        hx::pick(x_edge);
        hx::user()
            .inspect([&] { EXPECT_EQ(hx::blend::live_previews().size(), soften ? 0u : 1u); })
            .press("Cancel");
        create();
    }
}

// The radius field stands at the middle of the edge while the edge is
// picked; the buttons box acts as the dialog's OK and Cancel.
TEST_F(BlendValuesTest, RadiusFieldFollowsTheEdgeAndItsButtonsEndTheDialog) {
    struct Case {
        const char* name;
        int button;
        int response;
    };
    for (const Case c : {Case{"OK", 1, MT_OK_RESPONSE}, Case{"Cancel", 2, MT_CANCEL_RESPONSE}}) {
        SCOPED_TRACE(c.name);
        hx::blend::Stored stored;
        stored.edges = {{x_edge, NULL_TAG}, {y_edge, NULL_TAG}};
        const tag_t blend = hx::blend::create_feature(part.tag(), cube, stored);
        hx::user().inspect([&] {
            const auto field = hx::gwif::find(kRadiusField);
            ASSERT_TRUE(field.has_value());
            EXPECT_TRUE(field->shown);
            EXPECT_EQ(field->items.at(0).label, "Radius");
            EXPECT_EQ(field->anchor[1], 0.5);  // the middle of the y edge, the last one
            EXPECT_TRUE(hx::gwif::find(kButtonsField)->shown);
        });
        unpick(y_edge);
        hx::user().inspect([&] { EXPECT_EQ(hx::gwif::find(kRadiusField)->anchor[0], 0.5); });
        unpick(x_edge);
        hx::user().inspect([&] {
            EXPECT_FALSE(hx::gwif::find(kRadiusField)->shown);
            EXPECT_FALSE(hx::gwif::find(kButtonsField)->items.at(1).sensitive);
        });
        hx::pick(x_edge);
        press_field(kButtonsField, c.button);
        int response = 0;
        edit(blend, &response);
        EXPECT_EQ(response, c.response);
        EXPECT_TRUE(hx::gwif::field_ids().empty());
    }
}

}  // namespace
