// Body Design Preferences: what OK, Apply and Cancel write back to the
// host's two body-design flags.
#include <string>
#include <vector>

#include "analysis/bdes_pref.h"
#include "hxdialog/mt_inspect.h"
#include "hxvehicle/bdes_prefs.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Scripts the preferences dialog and counts how often each flag's setter appears in the journal.
// Choices and presses are queued first, then BDES_PREF_dialog runs through them, and the flags are
// read back afterwards.
class BodyDesignPrefsTest : public HostTest {
protected:
    size_t deform_writes() { return journal().named("BDES_PREF_set_deform_flag").size(); }
    size_t views_writes() { return journal().named("BDES_PREF_set_body_design_views_flag").size(); }
};

TEST_F(BodyDesignPrefsTest, WritesOnOkAndApplyOnly) {
    struct Case {
        const char* what;
        bool deform_before;
        std::vector<const char*> choices;  // chosen then pressed: an entry, or "Apply"
        const char* ends_with;
        size_t writes;
        bool deform_after;
    };
    const Case cases[] = {
        {"OK unchanged writes both flags as they were", true, {}, "OK", 1, true},
        {"OK with Emboss Sheet", false, {"Emboss Sheet"}, "OK", 1, true},
        {"Cancel writes nothing", false, {"Emboss Sheet"}, "Cancel", 0, false},
        {"Cancel after Apply keeps what Apply wrote", false, {"Emboss Sheet", "Apply"}, "Cancel", 1, true},
        {"Apply then OK writes twice", true, {"Punch Holes", "Apply"}, "OK", 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BDES_PREF_set_deform_flag(k.deform_before);
        BDES_PREF_set_body_design_views_flag(true);
        // The two setter calls just above are journalled too, so only the growth from here on
        // belongs to the dialog.
        const size_t deform_before = deform_writes(), views_before = views_writes();
        for (const char* step : k.choices) {
            // Compared as a std::string, because == on two char pointers would compare addresses.
            if (std::string(step) == "Apply")
                hx::user().press("Apply");
            else
                hx::user().choose("Sheet/Form Feature Output", {step});
        }
        hx::user().press(k.ends_with);
        BDES_PREF_dialog(0, nullptr, nullptr);
        // In the last case Apply writes false and OK writes it again, so the growth is 2. Cancel
        // adds nothing and does not take back an earlier Apply.
        EXPECT_EQ(deform_writes() - deform_before, k.writes);
        EXPECT_EQ(views_writes() - views_before, k.writes);
        EXPECT_EQ(BDES_PREF_get_deform_flag() != 0, k.deform_after);
        EXPECT_TRUE(BDES_PREF_get_body_design_views_flag());  // never changed by the dialog
    }
}

// Reads the choice while the dialog is open, in a queued inspect step; after Cancel there is no
// current dialog to ask. A true flag shows as entry "1" and a false one as "0". As shown starts
// empty, an inspection that never ran would fail both passes.
TEST_F(BodyDesignPrefsTest, TheChoiceShowsTheHostsDeformFlag) {
    for (bool deform : {false, true}) {
        SCOPED_TRACE(deform ? "deform" : "punch");
        BDES_PREF_set_deform_flag(deform);
        std::string shown;
        hx::user().inspect([&shown] { shown = hx::dialog::current().item("Sheet/Form Feature Output").value; });
        hx::user().press("Cancel");
        BDES_PREF_dialog(0, nullptr, nullptr);
        EXPECT_EQ(shown, deform ? "1" : "0");
    }
}

}  // namespace
