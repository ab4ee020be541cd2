// Classic picks and vector prompts answered by the scripted user: what each
// kind of action answers, the selection mask and pick filter asked before a
// pick counts, and typed vectors written only when they are whole.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_ftn.h"
#include "hxdialog/sel_select.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxuihelp/list_highlight.h"
#include "hxsteps/feat_dialogs.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::HasSubstr;

class ClassicPickTest : public HostTest {
protected:
    // The members are initialised in the order they are declared, and they build on one another:
    // the sheet needs the part, and the face and edge are looked up in the sheet. Moving part
    // below body would use it before it exists.
    FixturePart part{"picks"};
    tag_t body = part.sheet(2);
    tag_t face = hx::entity::find(body)->faces[0];
    tag_t edge = hx::entity::find(body)->edges[0];
    C_MSG_s title = C_MSG_title("Fillet*Select face");
};

// One scripted answer to a pick prompt: what the user does, the response the
// prompt gives and whether an object comes back.
struct PickCase {
    const char* what;
    std::function<void(hx::ScriptedUser&)> script;
    int response;
    bool picked;
};

// Pick filter that returns 0 to refuse and 1 to take. The second number of type is the subtype,
// which is what tells an edge; the tag and the two pointers are not looked at.
int refuses_edges(tag_t, const int type[2], void*, void*) { return type[1] == ENTITY_SUBTYPE_EDGE ? 0 : 1; }

TEST_F(ClassicPickTest, EachKindOfActionAnswersItsCodeAndObject) {
    const PickCase cases[] = {
        {"pick", [&](auto& u) { u.select({face}); }, 5, true},
        {"Back", [](auto& u) { u.answer(1); }, 1, false},
        {"Cancel", [](auto& u) { u.answer(2); }, 2, false},
        {"OK", [](auto& u) { u.answer(3); }, 3, false},
        {"alternative", [](auto& u) { u.answer(4); }, 4, false},
        {"refused pick, then a pick", [&](auto& u) { u.refused_pick(edge).select({face}); }, 5, true},
    };
    using Prompt = std::function<int(int*, tag_t*)>;
    // Wrappers bring the prompts to one shape, response and object out, so the same cases run on
    // each. The position that b109 also takes an array for is dropped.
    const std::pair<const char*, Prompt> prompts[] = {
        {"b100", [&](int* r, tag_t* t) { return b100(&title, 0, r, t); }},
        {"b109", [&](int* r, tag_t* t) { double at[3]; return b109(&title, 0, r, t, at); }},
        {"b1073", [&](int* r, tag_t* t) { return b1073(&title, 2, r, t); }},
        {"tol851", [&](int* r, tag_t* t) { return tol851(&title, r, t); }},
        {"b1077", [&](int* r, tag_t* t) { return b1077(&title, 0, r, t); }},
    };
    for (const auto& [name, prompt] : prompts)
        for (const PickCase& c : cases) {
            // The mask outlives a call, so it is cleared and then narrowed to faces with 72 before
            // each run. The refused pick depends on it: with an empty mask the edge would be
            // taken, and a refusal that the script expected but did not get is itself a failure.
            b120();
            b1271(72);
            c.script(hx::user());
            int response = 0;
            tag_t picked = NULL_TAG;
            EXPECT_EQ(prompt(&response, &picked), 0) << name << ": " << c.what;
            EXPECT_EQ(response, c.response) << name << ": " << c.what;
            EXPECT_EQ(picked, c.picked ? face : NULL_TAG) << name << ": " << c.what;
            if (picked != NULL_TAG) gt310(picked);  // a pick stays lit until its caller takes it off
        }
    EXPECT_TRUE(journal().contains_fields("cue", {"Fillet", "Select face"}));
    EXPECT_TRUE(journal().contains_fields("pick.refused", {std::to_string(edge)}));
}

TEST_F(ClassicPickTest, MaskAndFilterDecideBeforeAPickCounts) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        tag_t object;
        bool taken;
    };
    // The order matters, since mask and filter carry over from case to case unless the setup
    // clears them. b120 clears both: the "body type" case takes an edge right after a case that
    // registered refuses_edges. b125 clears only the types, so the filter still refuses the edge.
    // Faces and edges are of type ENTITY_TYPE_SOLID with a subtype of their own, which is why the
    // body type takes an edge.
    const Case cases[] = {
        {"empty mask takes anything", [] { b120(); }, edge, true},
        {"face mask takes a face", [] { b120(); b1271(72); }, face, true},
        {"face mask refuses an edge", [] { b120(); b1271(72); }, edge, false},
        {"edge mask takes an edge", [] { b124(); b123(73); }, edge, true},
        {"b125 clears the types", [] { b1271(72); b125(); }, edge, true},
        {"b125 keeps the pick filter", [] { b120(); gt1052x_register_filter(refuses_edges, nullptr); b125(); }, edge, false},
        {"body type takes an edge of it", [] { b120(); b123(ENTITY_TYPE_SOLID); }, edge, true},
        {"pick filter refuses an edge", [] { b120(); gt1052x_register_filter(refuses_edges, nullptr); }, edge, false},
        {"pick filter takes a face", [] { b120(); gt1052x_register_filter(refuses_edges, nullptr); }, face, true},
    };
    for (const Case& c : cases) {
        c.setup();
        EXPECT_EQ(hx::classic::pick_allowed(c.object), c.taken) << c.what;
    }
    // An unexpected refusal fails the script and writes nothing.
    b120();
    b1271(72);
    hx::user().select({edge});
    // An answer would overwrite the -1, so finding it afterwards shows that the refusal comes
    // before the outputs are written.
    int response = -1;
    tag_t picked = NULL_TAG;
    EXPECT_THROW(b100(&title, 0, &response, &picked), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("selection filter of \"Fillet*Select face\" refuses"));
    EXPECT_EQ(response, -1);
    EXPECT_EQ(picked, NULL_TAG);
    // A refusal the script expects of a pick the filter takes fails too.
    hx::user().refused_pick(face);
    EXPECT_THROW(b100(&title, 0, &response, &picked), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("the script expected a refusal"));
}

TEST_F(ClassicPickTest, SavedPickStateComesBackAfterANestedPrompt) {
    b120();
    b1271(72);
    // The record keeps the pick state on the caller's side, so a nested prompt may clear and reset
    // the mask as it likes, and the outer one still gets its faces-only mask back.
    B1250_state_s saved{};
    ASSERT_EQ(b1250(&saved), 0);
    b124();
    b123(73);
    EXPECT_FALSE(hx::classic::pick_allowed(face));
    ASSERT_EQ(b1251(&saved), 0);
    EXPECT_TRUE(hx::classic::pick_allowed(face));
    EXPECT_FALSE(hx::classic::pick_allowed(edge));
    // One past the record's room for types. b1251 has to check the count before it changes
    // anything: the current mask takes faces only, and the edge is still refused afterwards.
    saved.count = B1250_MAX_TYPES + 1;
    EXPECT_EQ(b1251(&saved), 1) << "a state no b1250 wrote is refused";
    EXPECT_FALSE(hx::classic::pick_allowed(edge)) << "and leaves the mask";
}

// No action is queued, so the prompt has nothing to answer with and throws ScriptExhausted; the
// message quotes the title with its star, which tells which prompt ran dry.
TEST_F(ClassicPickTest, AnEmptyScriptNamesTheWaitingPrompt) {
    int response = 0;
    tag_t picked = NULL_TAG;
    EXPECT_THROW(b100(&title, 0, &response, &picked), hx::ScriptExhausted);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("selection menu \"Fillet*Select face\" waits for a pick or an answer"));
}

TEST_F(ClassicPickTest, VectorPromptsWriteAWholeVectorOrNothing) {
    C_MSG_s vector_title = C_MSG_title("Instance*Specify Circular Array rotation axis");
    using Prompt = std::function<int(double*)>;
    // The prompts hand back their response in different ways: b600, b600a and
    // UI_FEAT_vector_dialog through a pointer, the short b600 as its return value. The wrappers
    // return it in each case.
    const std::pair<const char*, Prompt> prompts[] = {
        {"b600", [&](double* v) { int m = 0, o = 0, d = 1, r = 0; b600(&vector_title, &m, &o, &d, v, &r); return r; }},
        {"b600a", [&](double* v) {
             int m = 0, o = 0, d = 1, r = 0;
             double at[3] = {7, 7, 7};
             b600a(&vector_title, &m, &o, &d, v, at, &r);
             EXPECT_EQ(at[0], 7.0) << "the point stays";
             return r;
         }},
        {"UI_FEAT_vector_dialog", [](double* v) { int r = 0; UI_FEAT_vector_dialog("Specify vector", &r, v); return r; }},
        {"b600 short", [](double* v) { return b600("Define Drag Vector", v); }},
    };
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        double x;
    };
    // A typed vector and a bare OK both answer 3, so the response does not say whether the vector
    // changed. The 2 shows that the vector is stored as typed and not scaled to unit length.
    const Case cases[] = {
        {"typed vector", [](auto& u) { u.vector(2, 0, 0); }, 3, 2},
        {"OK keeps it", [](auto& u) { u.answer(3); }, 3, 1},
        {"Back", [](auto& u) { u.answer(1); }, 1, 1},
        {"Cancel", [](auto& u) { u.answer(2); }, 2, 1},
    };
    for (const auto& [name, prompt] : prompts) {
        for (const Case& c : cases) {
            double v[3] = {1, 0, 0};
            c.script(hx::user());
            EXPECT_EQ(prompt(v), c.response) << name << ": " << c.what;
            EXPECT_EQ(v[0], c.x) << name << ": " << c.what;
        }
        double v[3] = {1, 0, 0};
        hx::user().vector(0, 0, 0);
        EXPECT_THROW(prompt(v), hx::ScriptRefused) << name;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("takes no zero vector")) << name;
        EXPECT_EQ(v[0], 1.0) << name << ": a zero vector writes nothing";
    }
    EXPECT_TRUE(journal().contains_fields("cue", {"Instance", "Specify Circular Array rotation axis"}));
}

TEST_F(ClassicPickTest, SeveralObjectsAreHeldUntilDone) {
    const tag_t second = hx::entity::find(body)->faces[1];
    b120();
    b1271(72);
    // b108 answers 5 once for the whole set and gives no object itself. The objects wait in a list
    // outside the call: b231 counts them, b232 hands out the next one at each call in picking
    // order and returns 1 after the last, and b233 empties the list.
    hx::user().select({face, second});
    int response = 0, count = -1;
    ASSERT_EQ(b108(&title, 0, &response), 0);
    EXPECT_EQ(response, 5);
    ASSERT_EQ(b231(&count), 0);
    EXPECT_EQ(count, 2);
    tag_t a = NULL_TAG, b = NULL_TAG, c = NULL_TAG;
    EXPECT_EQ(b232(&a), 0);
    EXPECT_EQ(b232(&b), 0);
    EXPECT_EQ(b232(&c), 1) << "none after the last";
    EXPECT_EQ(a, face);
    EXPECT_EQ(b, second);
    EXPECT_EQ(b233(), 0);
    b231(&count);
    EXPECT_EQ(count, 0);

    // One object the mask refuses refuses the whole pick: none is held.
    hx::user().select({face, edge});
    // The face comes first and passes the mask, so a prompt that stored picks one at a time would
    // hold one object here.
    EXPECT_THROW(b108(&title, 0, &response), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("refuses " + std::to_string(edge)));
    b231(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(ClassicPickTest, PointAxisAndPlanePromptsWriteOnlyWhatTheUserGave) {
    // The plane passes through (0, 0, 2) with its normal along y, so picking it gives 0 for both
    // the point's x and the normal's z.
    const tag_t dplane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 3, 0});
    C_MSG_s cue = C_MSG_title("Change edge and cross tangents*Specify aim point");
    // Where each prompt's outputs end up, whatever its signature. The slots other than the
    // response start at 9, so a 9 afterwards means that the prompt did not write there or has no
    // such output.
    struct Result {
        int response;
        double point[3], direction[3];
        tag_t plane;
    };
    using Prompt = std::function<void(Result&)>;
    const Prompt point_prompt = [&](Result& r) { int m = 0, o = 0; b401(&cue, &m, &o, &r.response, r.point); };
    const Prompt point_prompt_2 = [&](Result& r) { int m = 0, o = 0, w = 0; b4001(&cue, &m, &o, &r.response, &w, r.point); };
    const Prompt axis_prompt = [&](Result& r) { int o = 0, a = 0; b650(&cue, &o, &a, r.point, r.direction, &r.response); };
    // b500 describes the axis by two points in six numbers, not by a point and a direction. With
    // the point (4, 5, 6) and the vector (0, 0, 2) the second point is (4, 5, 8), so the direction
    // slot ends with 8 in z.
    const Prompt line_prompt = [&](Result& r) {
        int o = 0, m = 0;
        double axis[6] = {9, 9, 9, 9, 9, 9};
        b500(&cue, &o, &m, axis, &r.response);
        std::copy(axis, axis + 3, r.point);
        std::copy(axis + 3, axis + 6, r.direction);  // the line's second point
    };
    const Prompt plane_prompt = [&](Result& r) { int o = 0; v7010(&cue, &o, &r.response, r.point, r.direction, &r.plane); };
    // The length 2 tells the prompts apart: b650 hands the vector back as given, with 2 in z, b500
    // adds it to the point, and v7010 gives a unit normal, with 1 in z.
    const double normal[3] = {0, 0, 2}, at[3] = {4, 5, 6};
    struct Case {
        const char* what;
        const Prompt* prompt;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        double x, nz;
        // A typed plane writes NULL_TAG over the 9, a picked datum plane writes its own tag, and
        // Cancel leaves the 9.
        tag_t plane;
    } cases[] = {
        {"b401 position", &point_prompt, [](auto& u) { u.position(4, 0, 0); }, 5, 4, 9, 9},
        {"b401 Back", &point_prompt, [](auto& u) { u.answer(1); }, 1, 9, 9, 9},
        {"b4001 position", &point_prompt_2, [](auto& u) { u.position(4, 0, 0); }, 5, 4, 9, 9},
        {"b650 axis", &axis_prompt, [&](auto& u) { u.plane(normal, at); }, 3, 4, 2, 9},
        {"b650 Cancel", &axis_prompt, [](auto& u) { u.answer(2); }, 2, 9, 9, 9},
        {"b500 line", &line_prompt, [&](auto& u) { u.plane(normal, at); }, 3, 4, 8, 9},
        {"b500 Back", &line_prompt, [](auto& u) { u.answer(1); }, 1, 9, 9, 9},
        {"v7010 typed plane", &plane_prompt, [&](auto& u) { u.plane(normal, at); }, 3, 4, 1, NULL_TAG},
        {"v7010 datum plane", &plane_prompt, [&](auto& u) { u.select({dplane}); }, 3, 0, 0, dplane},
        {"v7010 Cancel", &plane_prompt, [](auto& u) { u.answer(2); }, 2, 9, 9, 9},
    };
    for (const Case& c : cases) {
        Result r{0, {9, 9, 9}, {9, 9, 9}, 9};
        c.script(hx::user());
        (*c.prompt)(r);
        EXPECT_EQ(r.response, c.response) << c.what;
        EXPECT_EQ(r.point[0], c.x) << c.what;
        EXPECT_EQ(r.direction[2], c.nz) << c.what;
        EXPECT_EQ(r.plane, c.plane) << c.what;
    }
    Result r{0, {9, 9, 9}, {9, 9, 9}, 9};
    hx::user().select({edge});
    EXPECT_THROW(plane_prompt(r), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("takes datum planes and planar faces only"));
    EXPECT_EQ(r.point[0], 9.0);
    EXPECT_EQ(r.plane, 9u);
}

// The prompts that take several objects, as each is called.
struct MultiPrompt {
    const char* name;
    std::function<int(QJUI_selection_s*, std::vector<tag_t>*)> run;  // the answer and what came back
};

std::vector<MultiPrompt> multi_prompts() {
    // Static, because the returned lambdas still use the array after this function has ended.
    static const int face_triple[3] = {ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0};
    auto held = [](QJUI_selection_s* s, std::vector<tag_t>* out) { *out = hx::selection::held(s); };
    // Adapts the prompts that hand back a counted array. They take their filter as triples and not
    // from the selection record, which the lambda leaves unused; face_triple gives them the same
    // faces-only rule that the tests set on the record.
    auto by_triple = [](auto prompt) {
        return [prompt](QJUI_selection_s*, std::vector<tag_t>* out) {
            int count = -1;
            // A pointer that is neither null nor usable, so the check below proves that the prompt
            // itself wrote null when it had nothing to return. Count and pointer must both be
            // written on every answer, since the range below is built from them.
            tag_t* objects = reinterpret_cast<tag_t*>(1);
            const int answer = prompt("Edit Sheet Boundary*Select faces", "", 0, 1, face_triple, &count, &objects);
            out->assign(objects, objects + count);
            if (count == 0) {
                EXPECT_EQ(objects, nullptr);
            }
            // The array belongs to the caller, who frees it with SM_free after copying; after an
            // empty answer this passes null.
            SM_free(objects);
            return answer;
        };
    };
    return {
        {"SEL_select_multiple",
         [held](QJUI_selection_s* s, std::vector<tag_t>* out) {
             const int answer = SEL_select_multiple("Select holes to remove", "Select holes to remove", 0, nullptr, s);
             held(s, out);
             return answer;
         }},
        {"SEL_select_class",
         [held](QJUI_selection_s* s, std::vector<tag_t>* out) {
             const int answer = SEL_select_class("Select edges to be replaced", nullptr, s, 1);
             held(s, out);
             return answer;
         }},
        {"SEL_select_faces", by_triple(SEL_select_faces)},
        {"SEL_select_bodies", by_triple(SEL_select_bodies)},
    };
}

TEST_F(ClassicPickTest, SeveralPicksAreHeldUntilTheAnswer) {
    const tag_t second = hx::entity::find(body)->faces[1];
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int answer;
        std::vector<tag_t> held;
    };
    // Picks add up in picking order until an answer ends the prompt. In the release case face and
    // second are held, face is let go, and OK hands back second alone. After 1 or 2 the result is
    // empty even though a face was held a moment before.
    const Case cases[] = {
        {"two picks, OK", [&](auto& u) { u.select({face}).select({second}).answer(3); }, 3, {face, second}},
        {"a pick released again", [&](auto& u) { u.select({face, second}).deselect({face}).answer(3); }, 3, {second}},
        {"OK with none", [](auto& u) { u.answer(3); }, 3, {}},
        {"Back lets go of the picks", [&](auto& u) { u.select({face}).answer(1); }, 1, {}},
        {"Cancel lets go of the picks", [&](auto& u) { u.select({face}).answer(2); }, 2, {}},
        {"an expected refusal, then a pick", [&](auto& u) { u.refused_pick(edge).select({second}).answer(3); }, 3, {second}},
    };
    for (const MultiPrompt& prompt : multi_prompts())
        for (const Case& c : cases) {
            QJUI_selection_s selection{};
            SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
            const int faces[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0}};
            SEL_enable_filter_triples(&selection, 1, faces);
            c.script(hx::user());
            std::vector<tag_t> got;
            EXPECT_EQ(prompt.run(&selection, &got), c.answer) << prompt.name << ": " << c.what;
            EXPECT_EQ(got, c.held) << prompt.name << ": " << c.what;
            for (tag_t f : {face, second})
                EXPECT_EQ(hx::highlight::is_highlighted(f), std::count(got.begin(), got.end(), f) == 1)
                    << prompt.name << ": " << c.what << ": a held pick is lit, a released one is not";
            // Held picks stay lit after the prompt returns. They are taken off here because the
            // next case checks that the faces it does not hold are dark.
            for (tag_t f : got) DSS_HILT_unhighlight_object(f);
            // Zero pending means that the prompt used the whole script and did not return before
            // its closing answer.
            EXPECT_EQ(hx::user().pending(), 0u) << prompt.name << ": " << c.what;
        }
    EXPECT_TRUE(journal().contains_fields("selection.refused", {std::to_string(edge)}));
}

TEST_F(ClassicPickTest, SeveralPicksRefuseWhatTheFilterRefuses) {
    for (const MultiPrompt& prompt : multi_prompts()) {
        QJUI_selection_s selection{};
        SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
        const int faces[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0}};
        SEL_enable_filter_triples(&selection, 1, faces);
        hx::user().select({edge});
        std::vector<tag_t> got;
        EXPECT_THROW(prompt.run(&selection, &got), hx::ScriptRefused) << prompt.name;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("refuses " + std::to_string(edge))) << prompt.name;
        EXPECT_TRUE(hx::selection::held(&selection).empty()) << prompt.name;
        // Unlike b100, these prompts have no alternative: 4 is refused, and only 1, 2 or 3 closes
        // them.
        hx::user().answer(4);
        EXPECT_THROW(prompt.run(&selection, &got), hx::ScriptRefused) << prompt.name << ": no answer 4";
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("waits for picks or an answer 1, 2 or 3")) << prompt.name;
    }
    // The record's filter procedure is asked too.
    QJUI_selection_s selection{};
    // The filter procedure gets the tag to refuse through the last argument, the address of the
    // fixture's face, which must stay valid while the prompt runs. No triples are set on this
    // record, so it is the procedure that refuses the face and not a type rule.
    SEL_set_defaults(&selection, 0, 0, [](tag_t o, QJUI_selection_s*, void* refused) { return o == *static_cast<tag_t*>(refused) ? 0 : 1; },
                     nullptr, const_cast<tag_t*>(&face));
    hx::user().select({face});
    EXPECT_THROW(SEL_select_multiple("Select target bodies", "Split Body", 0, nullptr, &selection), hx::ScriptRefused);
    hx::user().take_failure();
    EXPECT_TRUE(hx::selection::held(&selection).empty());
}

TEST_F(ClassicPickTest, SelectionPromptsWithAMenuAnswerPicksEntriesAndButtons) {
    C_MSG_s menu = C_MSG_entries("Adjustable - No*");
    using Prompt = std::function<int(int*, tag_t*)>;
    struct Named {
        const char* name;
        Prompt run;
        bool has_menu;
    };
    const Named prompts[] = {
        {"sel_ftn_select_with_menu", [&](int* r, tag_t* t) { return sel_ftn_select_with_menu(&title, &menu, r, t); }, true},
        {"sel_ftn_select_with_menu_x",
         [&](int* r, tag_t* t) { double at[3]; return sel_ftn_select_with_menu_x(&title, &menu, 0, r, t, at); }, true},
        {"sel_ftn_select_no_menu_x",
         [&](int* r, tag_t* t) { double at[3]; return sel_ftn_select_no_menu_x(&title, 0, r, t, at); }, false},
        {"sel_ftn_select_single_face",
         [&](int* r, tag_t* t) { return sel_ftn_select_single_face(&title, nullptr, 0, 1, 70, 2, 20, r, t); }, false},
    };
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        bool picked;
        // True for a case that chooses a menu entry. Prompts without a menu skip it, and the
        // refusal that one of them gives instead is checked after the loop.
        bool needs_menu;
    };
    // With a menu, 5 is still the pick, so the first entry answers 6 and not 5 as in gt101.
    const Case cases[] = {
        {"pick", [&](auto& u) { u.select({face}); }, 5, true, false},
        {"menu entry", [](auto& u) { u.choose("Adjustable - No"); }, 6, false, true},
        {"Back", [](auto& u) { u.answer(1); }, 1, false, false},
        {"Cancel", [](auto& u) { u.answer(2); }, 2, false, false},
        {"OK", [](auto& u) { u.answer(3); }, 3, false, false},
        {"refused pick, then a pick", [&](auto& u) { u.refused_pick(edge).select({face}); }, 5, true, false},
    };
    for (const Named& prompt : prompts)
        for (const Case& c : cases) {
            if (c.needs_menu && !prompt.has_menu) continue;
            b120();
            b1271(72);
            c.script(hx::user());
            int response = 0;
            tag_t picked = NULL_TAG;
            EXPECT_EQ(prompt.run(&response, &picked), 0) << prompt.name << ": " << c.what;
            EXPECT_EQ(response, c.response) << prompt.name << ": " << c.what;
            EXPECT_EQ(picked, c.picked ? face : NULL_TAG) << prompt.name << ": " << c.what;
            if (picked != NULL_TAG) gt310(picked);
        }
    // No menu, no entry; no answer 4.
    int response = 0;
    tag_t picked = NULL_TAG;
    hx::user().choose("Adjustable - No");
    EXPECT_THROW(sel_ftn_select_no_menu_x(&title, 0, &response, &picked, nullptr), hx::ScriptRefused);
    hx::user().take_failure();
    hx::user().answer(4);
    EXPECT_THROW(sel_ftn_select_with_menu(&title, &menu, &response, &picked), hx::ScriptRefused);
    hx::user().take_failure();
}

TEST_F(ClassicPickTest, SingleFaceAndBodyPromptsTakeOnlyTheirType) {
    struct Case {
        const char* what;
        std::function<int(int*, tag_t*)> prompt;
        // What the prompt must refuse and what it must take. The body prompt is offered a face of
        // that very body: it refuses the face and does not climb from it to the body.
        tag_t refused, taken;
    };
    const Case cases[] = {
        {"a face, not an edge", [&](int* r, tag_t* t) { return sel_ftn_select_single_face(&title, nullptr, 0, 1, 70, 2, 20, r, t); }, edge, face},
        {"a body, not a face", [&](int* r, tag_t* t) { return sel_ftn_select_single_body(&title, 70, 0, r, t); }, face, body},
    };
    for (const Case& c : cases) {
        b120();  // an empty mask takes anything: the prompt's own type decides
        hx::user().refused_pick(c.refused).select({c.taken});
        int response = 0;
        tag_t picked = NULL_TAG;
        ASSERT_EQ(c.prompt(&response, &picked), 0) << c.what;
        EXPECT_EQ(response, 5) << c.what;
        EXPECT_EQ(picked, c.taken) << c.what;
        gt310(picked);
        // The same object, now as an ordinary pick, makes the call fail. Above, refused_pick
        // announced the refusal, so the prompt went on to the next action.
        hx::user().select({c.refused});
        EXPECT_THROW(c.prompt(&response, &picked), hx::ScriptRefused) << c.what;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("refuses " + std::to_string(c.refused))) << c.what;
    }
    EXPECT_EQ(sel_ftn_select_single_body(&title, 70, 0, nullptr, nullptr), 1) << "no response, no prompt";
}

TEST_F(ClassicPickTest, SeveralObjectsLandInTheSharedRecordUpToTheLimit) {
    const std::vector<tag_t> faces = hx::entity::find(body)->faces;
    ASSERT_GE(faces.size(), 2u);
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int limit;
        int response;
        std::vector<tag_t> held;
    };
    // With room for one, a pick of two keeps the first face, drops the second and answers 4
    // instead of 5. So 4 means a full record here, not the alternative it is for b100.
    const Case cases[] = {
        {"two faces", [&](auto& u) { u.select({faces[0], faces[1]}); }, 100, 5, {faces[0], faces[1]}},
        {"more than the limit: full", [&](auto& u) { u.select({faces[0], faces[1]}); }, 1, 4, {faces[0]}},
        {"Back", [](auto& u) { u.answer(1); }, 100, 1, {}},
        {"Cancel", [](auto& u) { u.answer(2); }, 100, 2, {}},
        {"OK without picks", [](auto& u) { u.answer(3); }, 100, 3, {}},
    };
    for (const Case& c : cases) {
        b120();
        b1271(72);
        // The record is shared and keeps its contents between prompts. b102 has to reset the count
        // even when nothing is picked, or a caller would read seven stale tags after Back.
        acom.selection_count = 7;  // left from an earlier pick
        c.script(hx::user());
        int response = 0;
        ASSERT_EQ(b102(&title, 6, &c.limit, &response), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(std::vector<tag_t>(acom.selection, acom.selection + acom.selection_count), c.held) << c.what;
        for (tag_t f : c.held) gt600(f);
    }
    // One object the mask refuses refuses the whole pick and leaves the record.
    acom.selection_count = 0;
    const int limit = 100;
    int response = -1;
    hx::user().select({faces[0], edge});
    EXPECT_THROW(b102(&title, 6, &limit, &response), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("refuses " + std::to_string(edge)));
    EXPECT_EQ(acom.selection_count, 0);
    EXPECT_EQ(response, -1);
    const int no_room = 0;
    EXPECT_EQ(b102(&title, 6, &no_room, &response), 1) << "a limit below one asks nothing";
    EXPECT_EQ(b102(&title, 6, nullptr, &response), 1);
}

TEST_F(ClassicPickTest, EdgeSelectionAnswersAListOfEdgesAndTheirBody) {
    const tag_t three_faces = part.sheet(3);
    const std::vector<tag_t> edges = hx::entity::find(three_faces)->edges;
    ASSERT_GE(edges.size(), 2u);
    const tag_t other_edge = edge;
    C_MSG_s chamfer = C_MSG_title("Chamfer");
    b120();
    hx::user().select({edges[0], edges[1]});
    int response = 0;
    tag_t list = NULL_TAG, on = NULL_TAG;
    ASSERT_EQ(b1076(&chamfer, &response, &list, &on), 0);
    EXPECT_EQ(response, 5);
    EXPECT_EQ(on, three_faces);
    int count = 0;
    ASSERT_EQ(KI_colist(list, &count), 0);
    ASSERT_EQ(count, 2);
    tag_t second = NULL_TAG;
    // List positions count from 1, so 2 is the second edge, edges[1].
    KI_gtinli(list, 2, &second);
    EXPECT_EQ(second, edges[1]);
    // The list belongs to the caller, who deletes it when done. gt310s works on the list, so it
    // has to run before KI_delist.
    gt310s(list);
    KI_delist(list);

    struct Refused {
        const char* what;
        std::vector<tag_t> objects;
        const char* why;
    };
    const Refused refused[] = {
        {"a face", {edges[0], face}, "takes edges only"},
        {"edges of two bodies", {edges[0], other_edge}, "takes edges of one body"},
    };
    for (const Refused& r : refused) {
        // Both are set back because the accepted call above filled them; otherwise the check for
        // NULL_TAG would see the old list's tag.
        list = on = NULL_TAG;
        hx::user().select(r.objects);
        EXPECT_THROW(b1076(&chamfer, &response, &list, &on), hx::ScriptRefused) << r.what;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(r.why)) << r.what;
        EXPECT_EQ(list, NULL_TAG) << r.what << ": no list is made";
    }
    hx::user().answer(2);
    ASSERT_EQ(b1076(&chamfer, &response, &list, &on), 0);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(list, NULL_TAG);
    EXPECT_EQ(b1076(&chamfer, &response, nullptr, &on), 1);
}


// The face selection hands back the faces of one body (of the caller's
// body when it names one) with OK, lit no longer; answers give none.
TEST_F(ClassicPickTest, FaceSelectionAnswersTheFacesOfOneBody) {
    const tag_t solid = part.solid(3);
    const std::vector<tag_t> faces = hx::entity::find(solid)->faces;
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        tag_t on;
        // b1071 returns its response directly. Plain picks come back with OK, 3, and
        // pick_answering brings out a 5 with its face. OK without faces answers 3 as well, so a
        // caller has to look at the count.
        int response;
        std::vector<tag_t> picked;
    };
    const Case cases[] = {
        {"faces of any one body", [&](auto& u) { u.select({faces[0], faces[2]}); }, NULL_TAG, 3, {faces[0], faces[2]}},
        {"faces of the named body", [&](auto& u) { u.select({faces[1]}); }, solid, 3, {faces[1]}},
        {"a pick that answers 5", [&](auto& u) { u.pick_answering(faces[1], 5); }, solid, 5, {faces[1]}},
        {"Back", [](auto& u) { u.answer(1); }, solid, 1, {}},
        {"OK without faces", [](auto& u) { u.answer(3); }, NULL_TAG, 3, {}},
        {"alternative", [](auto& u) { u.answer(4); }, NULL_TAG, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(hx::user());
        int count = -1;
        tag_t* picked = nullptr;
        EXPECT_EQ(b1071("Offset Face", c.on, &count, &picked), c.response);
        // The range is built only when there is an array, so a null pointer after a bare answer
        // does no harm; the count is checked on its own in the next line.
        EXPECT_EQ(std::vector<tag_t>(picked, picked + (picked ? count : 0)), c.picked);
        EXPECT_EQ(count, static_cast<int>(c.picked.size()));
        for (tag_t f : c.picked) EXPECT_FALSE(hx::highlight::is_highlighted(f)) << f;
        SM_free(picked);
    }

    struct Refused {
        const char* what;
        tag_t on;
        std::vector<tag_t> objects;
        const char* why;
    };
    // In the last case the pick is a single face and so of one body, yet it lies on the fixture's
    // sheet and not on the solid the caller named.
    const Refused refused[] = {
        {"an edge", NULL_TAG, {faces[0], edge}, "takes faces only"},
        {"faces of two bodies", NULL_TAG, {faces[0], face}, "takes faces of one body"},
        {"a face of another body", solid, {face}, "takes faces of its body"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        int count = -1;
        tag_t* picked = nullptr;
        hx::user().select(r.objects);
        EXPECT_THROW(b1071("Offset Face", r.on, &count, &picked), hx::ScriptRefused);
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(r.why));
        EXPECT_EQ(picked, nullptr);
        // The count has gone from -1 to 0: this prompt clears it even when it refuses, where b100
        // leaves its outputs as they were.
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(b1071("Offset Face", NULL_TAG, nullptr, nullptr), 2) << "nothing to hand the faces back in";
}

TEST_F(ClassicPickTest, SelectionWithAMenuTellsItsTwoPicksApart) {
    C_MSG_s menu = C_MSG_entries("Chaining*Area*");
    // 5 and 6 are both picks, which lets the caller tell two uses of one prompt apart, and the
    // menu entries therefore start at 7: Chaining answers 7 and Area 8.
    const PickCase cases[] = {
        {"pick", [&](auto& u) { u.select({face}); }, 5, true},
        {"pick for the second use", [&](auto& u) { u.pick_answering(face, 6); }, 6, true},
        {"first entry", [](auto& u) { u.choose("Chaining"); }, 7, false},
        {"caller's entry", [](auto& u) { u.choose("Area"); }, 8, false},
        {"Back", [](auto& u) { u.answer(1); }, 1, false},
        {"alternative", [](auto& u) { u.answer(4); }, 4, false},
        {"refused pick, then a pick", [&](auto& u) { u.refused_pick(edge).pick_answering(face, 6); }, 6, true},
    };
    for (const PickCase& c : cases) {
        b120();
        b1271(72);
        c.script(hx::user());
        int response = 0;
        tag_t picked = NULL_TAG, view = NULL_TAG;
        ASSERT_EQ(b218(&title, &menu, &response, &picked, &view), 0) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(picked, c.picked ? face : NULL_TAG) << c.what;
        // The view comes back only with an object, and it is the work view; after a menu entry or
        // an answer it is NULL_TAG.
        EXPECT_EQ(view, c.picked ? hx::view::work_view() : NULL_TAG) << c.what;
        if (picked != NULL_TAG) gt310(picked);
    }
    // A pick answer the prompt does not offer fails the script and writes nothing.
    const std::pair<const char*, std::function<int(int*, tag_t*)>> refusing[] = {
        {"b218 has no pick answer 7", [&](int* r, tag_t* t) { return b218(&title, &menu, r, t, nullptr); }},
        {"b100 has one pick answer", [&](int* r, tag_t* t) { return b100(&title, 0, r, t); }},
    };
    for (const auto& [what, prompt] : refusing) {
        // rfind with start 0 is a test for a prefix, so the label picks the code: a text that
        // begins with b218 gets 7, the other gets 6. b218 offers 5 and 6 for picks, and its 7 is a
        // menu entry; b100 offers 5 alone. Renaming a label can change what is tested.
        hx::user().pick_answering(face, std::string(what).rfind("b218", 0) == 0 ? 7 : 6);
        int response = -1;
        tag_t picked = NULL_TAG;
        EXPECT_THROW(prompt(&response, &picked), hx::ScriptRefused) << what;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("does not answer")) << what;
        EXPECT_EQ(response, -1) << what;
        EXPECT_EQ(picked, NULL_TAG) << what;
    }
    EXPECT_EQ(b218(&title, &menu, nullptr, nullptr, nullptr), 1);
}

TEST_F(ClassicPickTest, ObjectUnderTheCursorIsTheCurrentContextsFirst) {
    // No context is set yet, so the call must succeed and overwrite the 99 with NULL_TAG: having
    // nothing under the cursor is no error.
    tag_t object = 99;
    ASSERT_EQ(gt138(&object), 0);
    EXPECT_EQ(object, NULL_TAG);
    // The order of the list decides, so the edge in front is the answer and not the face behind
    // it.
    hx::selection::set_current_context({edge, face});
    ASSERT_EQ(gt138(&object), 0);
    EXPECT_EQ(object, edge);
    hx::selection::set_current_context({});
    EXPECT_EQ(gt138(nullptr), 1);
}

}  // namespace
