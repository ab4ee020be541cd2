// The Analysis menu's button callback: one table says, per entry code, the
// bracket the host puts around the command, whether the command selects
// across parts, and which command runs.
#include "analysis/ui_info_analysis.h"

#include <algorithm>
#include <iterator>

#include "analysis/areap.h"
#include "analysis/info_interactive.h"
#include "analysis/ui_faceanl.h"
#include "frame/scope_guards.h"
#include "hxdialog/ui_exits.h"
#include "hxdialog/ui_special.h"
#include "hxdialog/uifw.h"

namespace {

constexpr int kAcrossParts = 3;
constexpr int kFaceAnalysisState = 91;

enum class Bracket { exception, special };
enum class Command { geometric_properties, spline_info, bsurf_info, face_analysis, section_inertia, classic };

struct MenuEntry {
    int code;
    Bracket bracket;
    bool scope;          // the default selection scope across parts
    Command command;
};

// Codes 11 to 14 are the face analysis of types 1 to 4; every code not
// listed goes to the classic analyses.
constexpr MenuEntry kEntries[] = {
    {0, Bracket::exception, true, Command::geometric_properties},
    {8, Bracket::special, false, Command::spline_info},
    {9, Bracket::special, false, Command::bsurf_info},
    {11, Bracket::special, false, Command::face_analysis},
    {12, Bracket::special, false, Command::face_analysis},
    {13, Bracket::special, false, Command::face_analysis},
    {14, Bracket::special, false, Command::face_analysis},
    {17, Bracket::special, true, Command::section_inertia},
};
constexpr MenuEntry kOtherCodes{-1, Bracket::exception, true, Command::classic};

const MenuEntry& entry_of(int code) {
    const auto* found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                     [code](const MenuEntry& e) { return e.code == code; });
    return found != std::end(kEntries) ? *found : kOtherCodes;
}

// The bracket around a command, closed on every way out.
class CommandBracket {
public:
    explicit CommandBracket(Bracket kind) : kind_(kind) {
        if (kind_ == Bracket::special)
            qjUIbeginSpecial();
        else
            qjUIbeginException();
    }
    CommandBracket(const CommandBracket&) = delete;
    CommandBracket& operator=(const CommandBracket&) = delete;
    ~CommandBracket() noexcept(false) {
        end_.run([this] {
            if (kind_ == Bracket::special)
                qjUIendSpecial();
            else
                qjUIendException();
        });
    }

private:
    Bracket kind_;
    brevel::GuardEnd end_;
};

// The main menubar's face-analysis state for the length of the analysis.
class MenubarState {
public:
    explicit MenubarState(int state) : state_(state) {
        MB_ask_main_menubar();
        smUIenterState(state_);
    }
    MenubarState(const MenubarState&) = delete;
    MenubarState& operator=(const MenubarState&) = delete;
    ~MenubarState() noexcept(false) {
        end_.run([this] { smUIexitState(state_); });
    }

private:
    int state_;
    brevel::GuardEnd end_;
};

void run_command(const MenuEntry& entry, int code, int* client_code) {
    int response = 0;
    switch (entry.command) {
    case Command::geometric_properties:
        UIFW_create_command("Norvik::ModlAOUI::GeometricProperties", nullptr, nullptr);
        break;
    case Command::section_inertia:
        UIFW_create_command("Norvik::ModlAOUI::SectionInertiaAnalysis", nullptr, nullptr);
        break;
    case Command::spline_info: INFO_spline_interactive(&response); break;
    case Command::bsurf_info: INFO_bsurf_interactive(&response); break;
    case Command::face_analysis: {
        MenubarState state(kFaceAnalysisState);
        UI_FACEANL_create_dialog(static_cast<UI_FA_dialog_t>(code - 10));
        break;
    }
    case Command::classic: AREAP_faces(client_code); break;
    }
}

}  // namespace

void bcb_Info_Analysis(int, void* client_data, MB_callback_info_t*) {
    auto* code = static_cast<int*>(client_data);
    if (code == nullptr) return;
    const MenuEntry& entry = entry_of(*code);
    CommandBracket bracket(entry.bracket);
    brevel::LaterGuard<brevel::SelectionScope> scope;
    if (entry.scope) scope.emplace(kAcrossParts);
    run_command(entry, *code, code);
}
