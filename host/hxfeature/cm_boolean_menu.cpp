/*
 * Turns the caller's sign into a menu entry for gt101 and the menu's response back into a sign.
 */
#include "hxfeature/cm_boolean_menu.h"

#include "hxdialog/gt.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"

int CM_boolean_menu(tag_t target, int* sign, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, sign, response);
    if (call.programmed()) return call.result<int>();
    if (sign == nullptr || response == nullptr) return 1;
    const C_MSG_s title = C_MSG_title("Boolean*Select boolean operation");
    const C_MSG_s entries = C_MSG_entries("Create*Unite*Subtract*Intersect*");
    int shown = *sign >= CM_SIGN_CREATE && *sign <= CM_SIGN_INTERSECT ? *sign : CM_SIGN_CREATE;
    // Items count from 1 and signs from 0, so Subtract (2) is shown as item 3.
    int item = shown + 1, flags = 0;
    gt101(&title, &entries, &item, &flags, response);
    // Entries answer from 5 up: response 7 gives sign 2, and the caller sees plain 5.
    if (*response >= 5) *sign = *response - 5, *response = 5;
    else if (*response == 3) *sign = shown;
    return 0;
}
