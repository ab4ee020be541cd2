// What the host's trim and snip commands ask of the library: the text of a
// trim-to-geometry code, whether snip surface can cut a face, and snip
// surface's messages.
#include <cmath>
#include <iterator>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/trim_sheet.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

// Both ends belong to the range: 672060 and 672084 are shown, 672059 and 672085 are not.
constexpr int kFirstTrimToGeometryCode = 672060;
constexpr int kLastTrimToGeometryCode = 672084;
constexpr double kRangeTolerance = 1e-5;

enum class Dialog { information, question };

struct SnipMessage {
    int code;
    Dialog dialog;
    const char* title;
    // The second line may be null; show() then passes a line count of 1, so the null is not handed
    // over as text to display.
    const char* lines[2];
};

// Searched by code, so the order of the rows does not matter. Codes 2, 3 and 4 are the refusals of
// SNIPSRF_UI__validate_face_to_snip. Its 0 has no row and would end in the unknown-error dialog.
constexpr SnipMessage kSnipMessages[] = {
    {2, Dialog::information, "Snip Surface", {"Cannot snip the face.", "It belongs to multi face body."}},
    {3, Dialog::information, "Snip Surface", {"Cannot snip the face.", "Face has been trimmed."}},
    {4, Dialog::information, "Snip Surface", {"Cannot snip the face.", "Surface is not parametric type."}},
    {5, Dialog::information, "Snip Surface", {"Cannot determine pick position.", "Respecify the region point."}},
    {6, Dialog::question, "Feature Creation", {"Unable to replace original face.", "Do you want to create a new surface?"}},
    {7, Dialog::information, "Feature Creation", {"Unable to create Snip Surface feature.", nullptr}},
    {8, Dialog::information, "Snip Surface", {"Minimum degree limit exceeded.", "Using minimum limit of 1."}},
    {9, Dialog::information, "Snip Surface", {"Maximum degree limit exceeded.", "Using maximum limit of 24."}},
    {10, Dialog::information, "Snip Surface", {"Minimum patch limit exceeded.", "Using minimum limit of 1."}},
    {11, Dialog::information, "Snip Surface", {"Maximum patch limit exceeded.", "Using maximum limit of 999."}},
    {12, Dialog::information, "Snip Surface", {"Cannot snip the face.", nullptr}},
};

// Feature errors whose own host report stands for the message.
constexpr int kReportedCodes[] = {670533, 670534, 670535, 670536, 670537, 670961};

// An information message answers -2 whatever the host dialog returns; a question passes on the
// dialog's own response, which the caller must look at.
int show(const SnipMessage& m) {
    const int count = m.lines[1] != nullptr ? 2 : 1;
    if (m.dialog == Dialog::information) {
        mtInformationDialog(m.title, m.lines, count, 1, nullptr);
        return -2;
    }
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {1, "&Yes"};
    buttons.button[1] = {1, "&No"};
    return mtInformationDialog(m.title, m.lines, count, 1, &buttons);
}

}  // namespace

// False means that the code lies outside the range and nothing was shown, so the caller can still
// report it in another way.
bool TTG_UI_display_message(int code) {
    if (code < kFirstTrimToGeometryCode || code > kLastTrimToGeometryCode) return false;
    mtStatusArea(ERROR_decode(code));
    return true;
}

int SNIPSRF_UI__validate_face_to_snip(tag_t face) {
    int n_faces = 0;
    tag_t* faces = nullptr;
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    tag_t body = NULL_TAG;
    // A failed query counts as no faces, so it gives the same answer 2 as a body with several
    // faces.
    if (JQ_FACE_ask_body(kernel_face, &body) != 0 || JQ_BODY_ask_faces(body, &n_faces, &faces) != 0) n_faces = 0;
    JQ_MEMORY_free(faces);
    if (n_faces != 1) return 2;
    double u[2], v[2];
    // Parameter limits that cannot be read are answered like a trimmed face, with 3.
    if (KI_enfapr(kernel_face, u, v, nullptr) != 0) return 3;
    tag_t surface = NULL_TAG;
    int surface_class = 0;
    if (JQ_FACE_ask_surf(kernel_face, &surface) != 0 || KI_outsur(surface, &surface_class) != 0 ||
        surface_class != JQ_SURF_BSURF)
        return 4;
    double range[4];
    if (ensupa(surface, range) != 0) return 3;
    // Puts the face's limits in the order of the surface's range so that one loop compares them. A
    // face ending at u = 0.8 on a surface ending at u = 1 differs by 0.2, far above 1e-5, and
    // gives 3.
    const double box[4] = {u[0], u[1], v[0], v[1]};
    for (int k = 0; k < 4; ++k)
        if (std::fabs(box[k] - range[k]) > kRangeTolerance) return 3;
    return 0;
}

int SNIPSRF_UI_display_msg(int code) {
    for (const SnipMessage& m : kSnipMessages)
        if (m.code == code) return show(m);
    for (int reported : kReportedCodes)
        if (reported == code) {
            // These codes get the host's own error report instead of a dialog from the table, and
            // the same -2 as an information message.
            CMERR_print_error(code);
            return -2;
        }
    const char* line = "Unknown error occured.";
    mtErrorDialog("Unknown Error", &line, 1, 1, nullptr);
    return -2;
}
