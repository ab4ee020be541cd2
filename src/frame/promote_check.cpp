// Promote body may run only when the session allows promotions and the work
// part is an assembly. When promotions are off the user is told so; a
// developer (host checking level above zero) may switch them on with
// "Enable Now".
#include "frame/promote_check.h"

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "hxmodel/promote.h"
#include "hxpartdoc/part.h"

namespace {

constexpr const char* kTitle = "Promote Body";
constexpr int kPromotionsOff = 674851;
constexpr int kNotAnAssembly = 674852;
constexpr int kEnableNowResponse = -3;  // the message box's third button

int show_error(int code, const MT_BUTTONS_t* buttons) {
    const char* lines[] = {ERROR_decode(code)};
    return mtErrorDialog(kTitle, lines, 1, false, buttons);
}

// Promotions are switched on only by an explicit "Enable Now": an OK, or a
// box closed any other way, leaves them off and stops the command.
bool promotions_allowed() {
    if (PROM_allow_promotions()) return true;
    const bool offer_enable = MACH__checking_level > 0;
    MT_BUTTONS_t buttons{{{true, "OK"}, {false, nullptr}, {offer_enable, "Enable Now"}}};
    int response = show_error(kPromotionsOff, &buttons);
    if (!offer_enable || response != kEnableNowResponse) return false;
    PROM_enable_promotions();
    return true;
}

}  // namespace

int AllowPromotionsCheck() {
    if (!promotions_allowed()) return 0;
    if (OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(CONTEXT_ask_work_part())) != NULL_TAG) return 1;
    show_error(kNotAnAssembly, nullptr);
    return 0;
}
