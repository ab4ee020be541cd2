// Law handles as laws: runtime laws trimmed to a part of the spine for
// previews, and station values given by expressions of the part, which the
// laws keep so that they follow later edits of those expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "standin/journal.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr tag_t kSpine = 6201;

class GlsLawsTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;
    void* spine = nullptr;

    // A bent quadratic spine over [0, 1] and a length-and-angle client on it.
    void SetUp() override {
        HostTest::SetUp();
        spine = gls_test::bind_bent_spine(kSpine);
        ASSERT_NE(spine, nullptr);
        GLS_reset(&client);
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
    }
    void TearDown() override {
        GLS_delete(&client);
        evcrvf(spine);
        hx::geom::unbind_curve(kSpine);
        HostTest::TearDown();
    }
    Norvik::GLS* add(double t, bool end, const char* length, const char* angle, int code) {
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        gls_test::place_at_parameter(t, nullptr, &s);
        const double key = t;
        Norvik::GLS* g = GLS__create_system(end ? &key : nullptr, &s, client.interaction, end, false);
        if (g == nullptr) return nullptr;
        g->set_length(length);
        g->set_angle(angle);
        g->SetLengthTransitionType(code);
        g->SetAngleTransitionType(code);
        return g;
    }
    // Keys at 0, 0.5 and 1: lengths 2, 8, 4 and angles 10, 40, 20, blended.
    void three_keys() {
        add(0.0, true, "2", "10", GLS_TRANSITION_BLEND);
        add(1.0, true, "4", "20", GLS_TRANSITION_BLEND);
        add(0.5, false, "8", "40", GLS_TRANSITION_BLEND);
        ASSERT_EQ(manager->size_of(), 3);
    }
    static double at(int id, double t) {
        double v = std::nan("");
        EXPECT_EQ(MODL_law_ev_e(id, 0, t, &v), 0);
        return v;
    }
    static void free_ids(int ids[3]) {
        for (int i = 0; i < 3; ++i)
            if (ids[i]) MODL_law_id_free(ids[i]);
    }
};

TEST_F(GlsLawsTest, TrimmedLawsAnswerTheOriginalLawsOverTheRange) {
    three_keys();
    int whole[3];
    ASSERT_EQ(GLS_create_runtime_law(&client, whole), 0);
    double range[2] = {0.2, 0.7};
    QF_CURVE_struct_s* trimmed_spine = nullptr;
    int trimmed[3];
    ASSERT_EQ(GLS_create_trimmed_runtime_law(&client, range, &trimmed_spine, trimmed), 0);
    ASSERT_NE(trimmed_spine, nullptr);
    EXPECT_EQ(trimmed[2], 0);  // no second length law for this law type
    // The length law runs over the trimmed spine's unit parameter; the angle
    // law is not trimmed and still runs over the whole spine.
    const struct {
        double u, t;
    } stations[] = {{0.0, 0.2}, {0.5, 0.45}, {1.0, 0.7}, {-0.5, 0.2}, {1.5, 0.7}};  // beyond: the end values
    ASSERT_NE(trimmed[0], 0);
    for (const auto& s : stations) EXPECT_NEAR(at(trimmed[0], s.u), at(whole[0], s.t), 1e-12) << s.u;
    ASSERT_NE(trimmed[1], 0);
    for (double t : {0.0, 0.2, 0.45, 1.0}) EXPECT_NEAR(at(trimmed[1], t), at(whole[1], t), 1e-12) << t;
    for (int law = 0; law < 2; ++law) EXPECT_NE(at(whole[law], 0.0), at(whole[law], 0.2)) << law;  // a trim would show
    // The trimmed spine is the spine over the range, on the unit parameter.
    double r[2], p[9], q[9];
    ASSERT_EQ(evcrvp(trimmed_spine, r), 0);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 1.0);
    ASSERT_EQ(evcrve(trimmed_spine, 0.5, 1, p), 0);
    ASSERT_EQ(evcrve(spine, 0.45, 1, q), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], q[i], 1e-12);
        EXPECT_NEAR(p[3 + i], 0.5 * q[3 + i], 1e-12);  // the tangent by the unit parameter
    }
    evcrvf(trimmed_spine);
    free_ids(whole);
    free_ids(trimmed);
}

TEST_F(GlsLawsTest, StationsBetweenTrimmedEndsTakeTheLawAtTheirOwnParameter) {
    add(0.2, true, "2", "0", GLS_TRANSITION_LINEAR);
    add(0.8, true, "6", "0", GLS_TRANSITION_LINEAR);
    Norvik::GLS* middle = add(0.35, false, "0", "0", GLS_TRANSITION_UNKNOWN);
    middle->SetAngleTransitionType(GLS_TRANSITION_LINEAR);
    ASSERT_EQ(GLS__update_gls_manager(client.interaction, nullptr, GLS_CHANGE_NONE, false), GLS_UPDATE_OK);
    EXPECT_TRUE(hx::journal().contains("MODL_law_trim_type_8_law"));
    char length[134], angle[134];
    middle->get_length_and_angle(length, angle, nullptr);
    EXPECT_STREQ(length, "3.000000");  // 2 + (0.35 - 0.2) / 0.6 * 4
}

// The rules trim the law only when the end stations leave more of the spine
// uncovered than the trim tolerances allow.
TEST_F(GlsLawsTest, EndStationsNearTheSpineEndsDoNotTrimTheRules) {
    const struct { double s0, s1; bool trimmed; } cases[] = {
        {0.00005, 0.9995, false}, {0.0002, 1.0, true}, {0.0, 0.998, true}, {0.0, 1.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s0 << " to " << c.s1);
        GLS_delete(&client);
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        add(c.s0, true, "2", "10", GLS_TRANSITION_LINEAR);
        add(c.s1, true, "6", "30", GLS_TRANSITION_LINEAR);
        Norvik::GLS* middle = add(0.5, false, "0", "0", GLS_TRANSITION_UNKNOWN);
        ASSERT_NE(middle, nullptr);
        hx::journal().clear();
        ASSERT_EQ(GLS__update_gls_manager(client.interaction, nullptr, GLS_CHANGE_NONE, false), GLS_UPDATE_OK);
        EXPECT_EQ(hx::journal().contains("MODL_law_trim_type_8_law"), c.trimmed);
        char length[134], angle[134];
        middle->get_length_and_angle(length, angle, nullptr);
        EXPECT_NEAR(std::stod(length), 2 + (0.5 - c.s0) / (c.s1 - c.s0) * 4, 1e-3);
    }
}

// A drag or typed lengths on the middle key, one event after another: the
// stations that follow the law show its value after every event, a value
// that comes back brings its text back, and an end whose text names an
// expression follows an edit of it made between two events.
TEST_F(GlsLawsTest, ScriptedLengthEventsKeepTheFollowingStationsOnTheLaw) {
    const tag_t len = part.expression("len", "1");
    add(0.0, true, "len", "10", GLS_TRANSITION_LINEAR);
    add(1.0, true, "1", "10", GLS_TRANSITION_LINEAR);
    Norvik::GLS* middle = add(0.5, false, "2", "10", GLS_TRANSITION_LINEAR);
    Norvik::GLS* quarter = add(0.25, false, "1", "10", GLS_TRANSITION_UNKNOWN);
    Norvik::GLS* three_quarters = add(0.75, false, "1", "10", GLS_TRANSITION_UNKNOWN);
    ASSERT_NE(quarter, nullptr);
    ASSERT_NE(three_quarters, nullptr);
    const struct Event {
        const char* middle_length;
        const char* len;  // an edit of the expression before the event, or none
        const char* quarter, *three_quarters;
    } events[] = {
        {"2.000000", nullptr, "1.500000", "1.500000"},
        {"3.000000", nullptr, "2.000000", "2.000000"},
        {"2.000000", nullptr, "1.500000", "1.500000"},
        {"2.000000", "3", "2.500000", "1.500000"},
        {"4.000000", nullptr, "3.500000", "2.500000"},
    };
    const auto length_of = [](Norvik::GLS* s) {
        char length[134], angle[134];
        s->get_length_and_angle(length, angle, nullptr);
        return std::string(length);
    };
    for (const Event& e : events) {
        SCOPED_TRACE(testing::Message() << "middle " << e.middle_length << ", len " << (e.len ? e.len : "as it was"));
        if (e.len != nullptr) {
            ASSERT_EQ(EXP_edit_exp(len, e.len), 0);
        }
        middle->set_length(e.middle_length);
        ASSERT_EQ(GLS__update_gls_manager(client.interaction, middle, DYNVEC_LENGTH_TEXT, true), GLS_UPDATE_OK);
        EXPECT_EQ(length_of(quarter), e.quarter);
        EXPECT_EQ(length_of(three_quarters), e.three_quarters);
    }
}

// The rules read every station's texts at every event. A number text keeps
// its value, so the host is asked for it once (whichever station shows it);
// a text that names an expression is asked every time, as its expression may
// have been edited.
TEST_F(GlsLawsTest, EventsAskTheHostOnlyForNewNumberTextsAndExpressions) {
    part.expression("len", "3");
    add(0.0, true, "len", "10", GLS_TRANSITION_BLEND);
    add(1.0, true, "4", "20", GLS_TRANSITION_BLEND);
    Norvik::GLS* middle = add(0.5, false, "8", "40", GLS_TRANSITION_BLEND);
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(GLS__update_gls_manager(client.interaction, middle, GLS_CHANGE_STATION, false), GLS_UPDATE_OK);
    const struct Event {
        const char* middle_length;  // typed before the event, or none
        std::vector<std::string> asked;  // in station order
        double middle_value;
    } events[] = {
        {nullptr, {"len"}, 8.0},
        {"9", {"len", "9"}, 9.0},
        {nullptr, {"len"}, 9.0},
        {"8", {"len"}, 8.0},  // a number seen before
        {"len", {"len", "len"}, 3.0},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(testing::Message() << "middle " << (e.middle_length ? e.middle_length : "as it was"));
        if (e.middle_length) middle->set_length(e.middle_length);
        hx::journal().clear();
        ASSERT_EQ(GLS__update_gls_manager(client.interaction, middle, GLS_CHANGE_STATION, false), GLS_UPDATE_OK);
        std::vector<std::string> asked;
        for (const auto& call : hx::journal().named("EXP_ask_value_of_exp_str"))
            asked.push_back(call.fields.at(1).substr(1, call.fields.at(1).size() - 2));  // the text, unquoted
        EXPECT_EQ(asked, e.asked);
        int ids[3] = {};
        ASSERT_EQ(GLS_create_runtime_law(&client, ids), 0);
        EXPECT_NEAR(at(ids[0], 0.5), e.middle_value, 1e-9);
        free_ids(ids);
    }
}

// The rules remember what they gave the stations that follow a law and the
// law they gave it from, and write each value's text once. A table of edits
// is run twice, remembering and evaluating everything anew at every event:
// after every edit every station shows the same texts, the rules answer the
// same, and the remembering run asks the host for no more law values (for
// none of an untouched law's).
TEST_F(GlsLawsTest, RememberedLawValuesGiveWhatEvaluatingAnewGives) {
    const tag_t len = part.expression("len", "2");
    enum What { kLength, kAngle, kLengthAsIs, kExpression, kCode };
    const struct Edit {
        int station;  // in key order
        What what;
        const char* text;  // typed; the expression's formula; or, for a code, unused
        int code;          // kCode: the station's new length code
        bool untouched_law;  // the other law needs no new values
    } edits[] = {
        {3, kLength, "6", 0, true},        // the middle key: lengths follow, angles stay
        {3, kLength, "6", 0, true},        // the same value again
        {3, kAngle, "35", 0, true},        // angles follow, lengths stay
        {3, kLength, "2", 0, true},        // back to a value seen before
        {0, kExpression, "3", 0, false},   // an end's expression edited between events
        {1, kLength, "5.25", 0, false},    // a following station typed: it becomes a key
        {4, kLengthAsIs, "7", 0, false},   // a following station's text changed behind the rules: put back
        {3, kAngle, "35", 0, false},       // the same angle again after it
        {3, kCode, nullptr, GLS_TRANSITION_CONSTANT, false},
        {5, kAngle, "-0", 0, false},       // an end key's angle: a negative zero
        {3, kLength, "1e-7", 0, false},    // a value under the text's resolution
    };
    struct Outcome {
        std::vector<std::string> texts;  // per station: length and angle
        int status = 0;
        std::size_t law_values = 0;  // MODL_law_ev_e calls
        bool operator==(const Outcome& o) const { return texts == o.texts && status == o.status; }
    };
    const auto run = [&](bool remember) {
        GLS_delete(&client);
        ASSERT_EQ(EXP_edit_exp(len, "2"), 0);
        GLS_reset(&client);
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        brevel::gls::use_rule_caches(remember);
        add(0.0, true, "len", "10", GLS_TRANSITION_BLEND);
        add(1.0, true, "4", "20", GLS_TRANSITION_LINEAR);
        add(0.5, false, "8", "40", GLS_TRANSITION_BLEND);
        for (double t : {0.2, 0.35, 0.8}) add(t, false, "1", "1", GLS_TRANSITION_UNKNOWN);
        ASSERT_EQ(manager->size_of(), 6);
        ASSERT_EQ(GLS__update_gls_manager(client.interaction, nullptr, GLS_CHANGE_NONE, false), GLS_UPDATE_OK);
    };
    const auto edit = [&](const Edit& e) {
        Norvik::GLS* s = gls_test::station_at(manager, e.station);
        EXPECT_NE(s, nullptr);
        if (s == nullptr) return Outcome{};
        int change = GLS_CHANGE_STATION;
        Norvik::GLS* changed = s;
        switch (e.what) {
        case kLength: s->set_length(e.text), change = DYNVEC_LENGTH_TEXT; break;
        case kAngle: s->set_angle(e.text), change = DYNVEC_ANGLE_TEXT; break;
        case kLengthAsIs: s->set_length(e.text), change = GLS_CHANGE_NONE, changed = nullptr; break;
        case kExpression: EXPECT_EQ(EXP_edit_exp(len, e.text), 0); break;
        case kCode: s->SetLengthTransitionType(e.code); break;
        }
        hx::journal().clear();
        Outcome o;
        o.status = GLS__update_gls_manager(client.interaction, changed, change, true);
        o.law_values = hx::journal().named("MODL_law_ev_e").size();
        for (int i = 0; i < manager->size_of(); ++i) {
            char length[134] = "", angle[134] = "";
            gls_test::station_at(manager, i)->get_length_and_angle(length, angle, nullptr);
            o.texts.push_back(length);
            o.texts.push_back(angle);
        }
        return o;
    };
    std::vector<Outcome> remembered, anew;
    run(true);
    for (const Edit& e : edits) remembered.push_back(edit(e));
    run(false);
    for (const Edit& e : edits) anew.push_back(edit(e));
    brevel::gls::use_rule_caches(true);
    ASSERT_EQ(remembered.size(), anew.size());
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "edit " << i);
        EXPECT_EQ(remembered[i].status, GLS_UPDATE_OK);
        EXPECT_EQ(remembered[i].texts, anew[i].texts);
        EXPECT_EQ(remembered[i].status, anew[i].status);
        EXPECT_LE(remembered[i].law_values, anew[i].law_values);
        // Three stations follow each law: an untouched law's three values
        // are not asked for.
        if (edits[i].untouched_law) { EXPECT_LE(remembered[i].law_values + 3, anew[i].law_values); }
    }
}

// The stations' number texts are read through what the rules remember of
// them: each station's last text and the texts of the work part seen so far,
// in a table of a few thousand that starts afresh when full. A table of
// edits is run remembering and asking the host for every text: every read
// gives the same values, bit for bit, and remembering never asks more.
TEST_F(GlsLawsTest, RememberedNumberTextsGiveWhatAskingTheHostGives) {
    const tag_t len = part.expression("len", "2");
    const std::string long_number = "1" + std::string(39, '0') + ".5";  // too long to be remembered
    const struct Edit {
        int station;         // in key order; -1 every station
        const char* length;  // typed, or null: as it was
        const char* angle;
        const char* formula;  // the expression's new formula, or null
        int distinct;         // > 0: that many new texts typed one after another, read after each
    } edits[] = {
        {-1, "1", "1", nullptr, 0},  // one text at every station
        {0, ".5", "5.", nullptr, 0},
        {1, "-0", "+2", nullptr, 0},
        {2, "1e3", "1E-3", nullptr, 0},
        {3, "len", "2.50", nullptr, 0},
        {-1, nullptr, nullptr, "7", 0},  // the expression edited between reads
        {1, long_number.c_str(), "0", nullptr, 0},
        {2, nullptr, nullptr, nullptr, 6000},  // more texts than the table holds
        {0, "1.0001", ".5", nullptr, 0},       // texts seen before the table started afresh
        {3, "5.", "1e3", nullptr, 0},
        {-1, "2", "3", nullptr, 0},
    };
    struct Reads {
        std::vector<double> values;  // per read: every station's length and angle
        std::size_t asked = 0;       // EXP_ask_value_of_exp_str calls
    };
    const auto read = [&](Reads& r) {
        GLS_law_arrays_t a;
        ASSERT_EQ(GLS__ask_system_law_data(manager, client.law_type, 0, &a), 0);
        for (int i = 0; i < a.n; ++i)
            for (int l = 0; l < 2; ++l) r.values.push_back(a.values[l] ? a.values[l][i] : -1.0);
        GLS__free_law_arrays(&a);
    };
    const auto run = [&](bool remember) {
        Reads r;
        GLS_delete(&client);
        EXPECT_EQ(EXP_edit_exp(len, "2"), 0);
        GLS_reset(&client);
        client.law_type = GLS_LENGTH_AND_ANGLE_LAW;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        brevel::gls::use_rule_caches(remember);
        for (double t : {0.0, 1.0}) add(t, true, "1", "1", GLS_TRANSITION_LINEAR);
        for (double t : {0.3, 0.6}) add(t, false, "1", "1", GLS_TRANSITION_LINEAR);
        EXPECT_EQ(manager->size_of(), 4);
        hx::journal().clear();
        for (const Edit& e : edits) {
            if (e.formula) EXPECT_EQ(EXP_edit_exp(len, e.formula), 0);
            for (int i = 0; i < manager->size_of(); ++i) {
                if (e.station >= 0 && i != e.station) continue;
                Norvik::GLS* s = gls_test::station_at(manager, i);
                if (e.length) s->set_length(e.length);
                if (e.angle) s->set_angle(e.angle);
            }
            for (int k = 0; k < e.distinct; ++k) {
                gls_test::station_at(manager, e.station)->set_length(std::to_string(1.0 + k * 1e-4).c_str());
                read(r);
            }
            read(r);
            r.asked += hx::journal().named("EXP_ask_value_of_exp_str").size();
            hx::journal().clear();
        }
        return r;
    };
    const Reads remembered = run(true);
    const Reads anew = run(false);
    brevel::gls::use_rule_caches(true);
    ASSERT_EQ(remembered.values.size(), anew.values.size());
    for (std::size_t i = 0; i < anew.values.size(); ++i)
        ASSERT_EQ(std::memcmp(&remembered.values[i], &anew.values[i], sizeof(double)), 0)
            << "value " << i << ": " << remembered.values[i] << " remembered, " << anew.values[i] << " asked";
    EXPECT_LT(remembered.asked, anew.asked);
}

// A station's typed text longer than its field is cut to the field, and the
// cut text is what the vector evaluates and keeps.
TEST_F(GlsLawsTest, ATypedLengthLongerThanItsFieldIsCut) {
    Norvik::GLS* s = add(0.0, true, "1", "1", GLS_TRANSITION_LINEAR);
    ASSERT_NE(s, nullptr);
    const std::string typed = "2" + std::string(200, '0');
    s->set_length(typed.c_str());
    char length[GLS_TEXT_SIZE + 1] = "";
    s->get_length_and_angle(length, nullptr, nullptr);
    EXPECT_EQ(std::string(length), typed.substr(0, GLS_TEXT_SIZE - 1));
    EXPECT_DOUBLE_EQ(s->GetDynamicVector()->get_length(), 2e131);
}

// A host exception in the middle of making laws leaves no work array, law
// record, law id, law or trimmed spine behind.
TEST_F(GlsLawsTest, AHostExceptionWhileMakingLawsLeavesNothingBehind) {
    const auto update = [](GLS_client_s* c) { GLS__update_gls_manager(c->interaction, nullptr, GLS_CHANGE_NONE, false); };
    const auto final_laws = [](GLS_client_s* c) {
        Norvik::MODL_law* laws[3];
        if (GLS_create_law(c, nullptr, laws) == 0)
            for (auto* l : laws) MODL_law_pm_free(l);
    };
    const auto trimmed_runtime = [](GLS_client_s* c) {
        double range[2] = {0.3, 0.7};
        QF_CURVE_struct_s* trimmed_spine = nullptr;
        int ids[3];
        if (GLS_create_trimmed_runtime_law(c, range, &trimmed_spine, ids) == 0) {
            free_ids(ids);
            evcrvf(trimmed_spine);
        }
    };
    // Loading keys (into a manager the case leaves empty).
    const auto load = [](GLS_client_s* c) {
        const int codes[] = {2, 2, 3};
        const double params[] = {0.0, 0.4, 1.0}, values[] = {1, 2, 3};
        int error = 0;
        Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(3, codes, params, values, nullptr, nullptr, &error);
        Norvik::MODL_law* laws[3] = {law, law, nullptr};
        brevel::ScopeExit free_law([&] { MODL_law_pm_free(law); });
        GLS_load_manager(laws, c);
    };
    const struct {
        const char* function;
        int nth;
        std::function<void(GLS_client_s*)> run;
        bool with_stations;  // a load starts from an empty manager
    } cases[] = {
        {"MODL_law_rd_ini", 1, update, true},           {"MODL_law_trim_type_8_law", 1, update, true},
        {"MODL_law_ev_e", 1, update, true},             {"MODL_law_rd_ini", 2, update, true},
        {"MODL_law_mk_multi_seg_pm", 2, final_laws, true},
        {"MODL_law_rd_ini", 2, trimmed_runtime, true},  {"MODL_law_trim_type_8_law", 1, trimmed_runtime, true},
        {"MODL_law_pm_2_td", 2, load, false},           {"evcrve", 2, load, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " call " << c.nth);
        GLS_delete(&client);
        const std::size_t blocks = hx::allocator_stats().live_blocks;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        if (c.with_stations) {
            add(0.2, true, "2", "10", GLS_TRANSITION_LINEAR);
            add(0.8, true, "6", "30", GLS_TRANSITION_LINEAR);
            add(0.5, false, "0", "0", GLS_TRANSITION_UNKNOWN);
        }
        hx::fail_nth_call(c.function, c.nth, 9001, hx::FailMode::throw_exception);
        EXPECT_THROW(c.run(&client), Norvik::Error::Exception);
        GLS_delete(&client);  // the stations, and what a load made before the exception
        EXPECT_EQ(hx::allocator_stats().live_blocks, blocks);
    }
}

TEST_F(GlsLawsTest, ARangeCoveringTheSpineIsNotTrimmed) {
    three_keys();
    const double ranges[][2] = {{0.0, 1.0}, {0.00005, 0.9995}};
    for (const auto& given : ranges) {
        double range[2] = {given[0], given[1]};
        QF_CURVE_struct_s* trimmed_spine = reinterpret_cast<QF_CURVE_struct_s*>(&range);
        int ids[3];
        ASSERT_EQ(GLS_create_trimmed_runtime_law(&client, range, &trimmed_spine, ids), 0);
        EXPECT_EQ(trimmed_spine, nullptr);
        EXPECT_EQ(hx::journal().count("MODL_law_trim_type_8_law"), 0u);
        EXPECT_NEAR(at(ids[0], 0.5), 8.0, 1e-12);
        free_ids(ids);
    }
}

TEST_F(GlsLawsTest, BadRangesAreRefusedAndLeaveNothing) {
    three_keys();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double range[2];
        const char* why;
    } cases[] = {
        {{0.7, 0.2}, "reversed"},       {{0.5, 0.5}, "empty"},
        {{nan, 0.5}, "not a number"},   {{0.2, nan}, "not a number at the end"},
        {{-0.5, 0.5}, "before the spine"}, {{0.2, 1.5}, "beyond the spine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        double range[2] = {c.range[0], c.range[1]};
        QF_CURVE_struct_s* trimmed_spine = nullptr;
        int ids[3] = {-1, -1, -1};
        EXPECT_EQ(GLS_create_trimmed_runtime_law(&client, range, &trimmed_spine, ids), MODL_LAW_ERR_RANGE);
        EXPECT_EQ(trimmed_spine, nullptr);
        EXPECT_EQ(ids[0], 0);
        EXPECT_EQ(ids[1], 0);
        EXPECT_EQ(ids[2], 0);
    }
    // The fixture's balance check finds no runtime law id and no block left.
}

TEST_F(GlsLawsTest, AHostTrimErrorFreesTheLawsMadeSoFar) {
    three_keys();
    hx::program("MODL_law_trim_type_8_law").returns(740099);
    double range[2] = {0.2, 0.7};
    QF_CURVE_struct_s* trimmed_spine = nullptr;
    int ids[3];
    EXPECT_EQ(GLS_create_trimmed_runtime_law(&client, range, &trimmed_spine, ids), 740099);
    EXPECT_EQ(trimmed_spine, nullptr);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
}

TEST_F(GlsLawsTest, WithoutStationsNoLawIsMade) {
    double range[2] = {0.2, 0.7};
    QF_CURVE_struct_s* trimmed_spine = nullptr;
    int ids[3] = {-1, -1, -1};
    EXPECT_EQ(GLS_create_trimmed_runtime_law(&client, range, &trimmed_spine, ids), 1);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(trimmed_spine, nullptr);
}

TEST_F(GlsLawsTest, LawArraysKeepTheExpressionsTheStationsName) {
    const tag_t len = part.expression("len", "25");
    add(0.0, true, "len", "10", GLS_TRANSITION_LINEAR);
    add(1.0, true, "3", "20", GLS_TRANSITION_LINEAR);
    add(0.5, false, "len*2", "15", GLS_TRANSITION_LINEAR);
    GLS_law_arrays_t a;
    ASSERT_EQ(GLS__ask_system_law_data(manager, GLS_LENGTH_AND_ANGLE_LAW, 2, &a), 0);
    ASSERT_EQ(a.n, 3);
    EXPECT_EQ(EXP_ask_exp_of_object(a.expressions[0][0]), len);
    EXPECT_EQ(a.expressions[0][1], nullptr);  // a formula is no expression of its own
    EXPECT_EQ(a.expressions[0][2], nullptr);  // nor is a plain number
    EXPECT_EQ(a.expressions[1][0], nullptr);
    EXPECT_EQ(a.values[0][1], 50.0);
    GLS__free_law_arrays(&a);
    // Without purpose 2 no expressions are looked up.
    ASSERT_EQ(GLS__ask_system_law_data(manager, GLS_LENGTH_AND_ANGLE_LAW, 0, &a), 0);
    EXPECT_EQ(a.expressions[0], nullptr);
    GLS__free_law_arrays(&a);
}

TEST_F(GlsLawsTest, FinalLawsFollowAnExpressionEditAndItsUndo) {
    const tag_t len = part.expression("len", "25");
    add(0.0, true, "len", "10", GLS_TRANSITION_LINEAR);
    add(1.0, true, "len/5", "20", GLS_TRANSITION_LINEAR);
    const auto start_length = [&]() {
        Norvik::MODL_law* laws[3];
        EXPECT_EQ(GLS_create_law(&client, nullptr, laws), 0);
        if (laws[0] == nullptr) return std::make_pair(-1.0, NULL_TAG);
        const auto result = std::make_pair(laws[0]->values[0], EXP_ask_exp_of_object(laws[0]->expressions[0]));
        const double end = laws[0]->values[1];
        EXPECT_DOUBLE_EQ(end, result.first / 5);
        for (auto* l : laws) MODL_law_pm_free(l);
        return result;
    };
    EXPECT_EQ(start_length(), std::make_pair(25.0, len));
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "edit len");
    ASSERT_EQ(EXP_edit_exp(len, "30"), 0);
    EXPECT_EQ(start_length(), std::make_pair(30.0, len));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_EQ(start_length(), std::make_pair(25.0, len));
}

TEST_F(GlsLawsTest, LoadedStationsNameTheLawsExpressions) {
    const tag_t len = part.expression("len", "12");
    const tag_t gone = part.expression("gone", "7");
    Norvik::EXP_expression* exps[] = {EXP_ask_object_of_exp(len), nullptr, EXP_ask_object_of_exp(gone)};
    const int codes[] = {2, 2, 3};
    const double params[] = {0.0, 0.4, 1.0}, values[] = {12.0, 5.0, 7.0}, angles[] = {0, 0, 0};
    int error = 0;
    Norvik::MODL_law* length = MODL_law_mk_multi_seg_pm(3, codes, params, values, exps, nullptr, &error);
    Norvik::MODL_law* angle = MODL_law_mk_multi_seg_pm(3, codes, params, angles, nullptr, nullptr, &error);
    ASSERT_NE(length, nullptr);
    ASSERT_EQ(EXP_delete_exp(gone), 0);
    Norvik::MODL_law* laws[3] = {length, angle, nullptr};
    ASSERT_EQ(GLS_load_manager(laws, &client), 0);
    MODL_law_pm_free(length);
    MODL_law_pm_free(angle);
    char texts[3][3][134] = {};
    Norvik::GLS** all = nullptr;
    int n = 0;
    manager->query_all_gls_systems(&all, &n);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; ++i) all[i]->get_length_and_angle(texts[i][0], texts[i][1], texts[i][2]);
    SM_free(all);
    EXPECT_STREQ(texts[0][0], "len");
    EXPECT_STREQ(texts[1][0], "5");
    EXPECT_STREQ(texts[2][0], "7");  // the deleted expression's value
    // The station named after the expression follows an edit of it.
    ASSERT_EQ(EXP_edit_exp(len, "16"), 0);
    GLS_law_arrays_t a;
    ASSERT_EQ(GLS__ask_system_law_data(manager, GLS_LENGTH_AND_ANGLE_LAW, 0, &a), 0);
    EXPECT_EQ(a.values[0][0], 16.0);
    GLS__free_law_arrays(&a);
}

TEST_F(GlsLawsTest, LawKeysAreReadAsTheLawTypeSays) {
    int error = 0;
    const int codes[] = {2, 2, 3};
    const double params[] = {0.0, 0.4, 1.0}, values[] = {1, 2, 3};
    Norvik::MODL_law* three = MODL_law_mk_multi_seg_pm(3, codes, params, values, nullptr, nullptr, &error);
    Norvik::MODL_law* two = MODL_law_mk_multi_seg_pm(2, codes, params, values, nullptr, nullptr, &error);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);
    const struct {
        GLS_law_type_t type;
        Norvik::MODL_law* laws[3];
        int error;
        int n;
        bool read[3];
    } cases[] = {
        {GLS_LENGTH_AND_ANGLE_LAW, {three, three, three}, 0, 3, {true, true, false}},
        {GLS_LENGTH_ANGLE_AND_LENGTH2_LAW, {three, three, three}, 0, 3, {true, true, true}},
        {GLS_LENGTH_ANGLE_AND_LENGTH2_LAW, {three, three, nullptr}, 0, 3, {true, true, false}},
        {GLS_ANGLE_LAW, {nullptr, two, nullptr}, 0, 2, {false, true, false}},
        {GLS_LENGTH_AND_ANGLE_LAW, {three, two, nullptr}, 1, 0, {}},  // key counts differ
        {GLS_LENGTH_LAW, {nullptr, three, nullptr}, 1, 0, {}},        // no length law
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " error " << c.error);
        Norvik::MODL_law* laws[3] = {c.laws[0], c.laws[1], c.laws[2]};
        GLS_law_arrays_t a;
        GLS__ask_law_parm_data(laws, c.type, &a, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(a.n, c.n);
        for (int l = 0; l < 3; ++l) EXPECT_EQ(a.codes[l] != nullptr, c.read[l]) << l;
        if (c.error == 0) {
            EXPECT_EQ(a.parameters[c.n - 1], params[c.n - 1]);
        }
        GLS__free_law_arrays(&a);
    }
    GLS_law_arrays_t a;
    GLS__ask_law_parm_data(nullptr, GLS_LENGTH_LAW, &a, &error);
    EXPECT_EQ(error, 1);
    MODL_law_pm_free(three);
    MODL_law_pm_free(two);
}

}  // namespace
