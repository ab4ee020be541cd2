// The host's law dialogs on existing laws and on law data, as the scripted
// user answers them: typed values change the law (undoably) or the data,
// Back and Cancel change nothing.
#include <vector>

#include "hxdialog/gt.h"
#include "hxsteps/law_ui.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class LawUiTest : public HostTest {
protected:
    // The dialogs take an array of pointers to messages, so each text points at its message in the
    // same fixture. Both arrays are members so that they outlive every dialog call.
    LawUiTest() {
        for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) {
            messages_[i] = C_MSG_title(i == 0 ? "Select Law option" : "Define the function values");
            texts_[i] = &messages_[i];
        }
    }
    static double at(const Norvik::MODL_law* law, double t) {
        double v = 0;
        EXPECT_EQ(MODL_law_evaluate(law, t, &v), 0);
        return v;
    }
    C_MSG_s messages_[MODL_LAW_UI_TEXTS];
    const C_MSG_s* texts_[MODL_LAW_UI_TEXTS];
};

TEST_F(LawUiTest, AnAcceptedEditTakesTheTypedValuesAndUndoTakesThemBack) {
    int error = 0;
    Norvik::MODL_law* law = MODL_law_create_linear(1.0, 2.0, &error);
    double values[2] = {1.0, 2.0};
    int response = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Law edit");
    // The answers are queued before the call because the dialog asks for them while it runs.
    hx::user().type({"3", "7"});
    EXPECT_EQ(MODL_law_ui_pm_edit(true, texts_, 1, values, nullptr, law, &response), 1);
    // Acceptance shows twice: the call returns 1 and the response is 3. The values array is
    // updated along with the law.
    EXPECT_EQ(response, 3);
    EXPECT_EQ(values[1], 7.0);
    EXPECT_EQ(at(law, 1.0), 7.0);
    EXPECT_TRUE(hx::journal().contains("law.dialog", "plain edit"));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(at(law, 1.0), 2.0);

    // The law is back at 1.0 and 2.0, but the values array still holds the typed 7 because undo
    // does not reach a local variable. A dialog that applied the array on Back or Cancel would
    // therefore disturb the law.
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        hx::user().answer(answer);
        EXPECT_EQ(MODL_law_ui_e_sp_pm(true, texts_, 0, nullptr, values, nullptr, law, &response), 0);
        EXPECT_EQ(response, answer);
        EXPECT_EQ(at(law, 0.0), 1.0);
    }
    MODL_law_pm_free(law);
}

TEST_F(LawUiTest, LawDataDialogsWriteTheFirstAndLastStation) {
    MODL_law_t_data* data = MODL_law_cre_new_td(0);
    ASSERT_NE(data, nullptr);
    int response = 0;
    logical keep = true;
    hx::user().type({"0.5", "4"});
    // The data has two stations, so the first and last are entries 0 and 1.
    MODL_law_ui_td_cre(false, nullptr, 0, data, &response, &keep);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(data->values[0], 0.5);
    EXPECT_EQ(data->values[1], 4.0);

    hx::user().answer(2);
    // Cancelling reports 2 and leaves the values accepted before.
    MODL_law_ui_td_edit_ok(false, nullptr, 0, data, 0, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(data->values[1], 4.0);

    // A typed text that is no number is refused, not taken.
    hx::user().type({"x", "4"});
    EXPECT_THROW(MODL_law_ui_td_edit(false, nullptr, 0, data, &response), hx::ScriptedUserError);
    EXPECT_NE(hx::user().failure().find("takes two numbers"), std::string::npos);
    // The exception leaves the dialog before it can finish, so the balance check is switched off
    // for this test.
    skip_balance_check("scripted user");
    EXPECT_EQ(data->values[0], 0.5);
    MODL_law_td_free(data);
}

}  // namespace
