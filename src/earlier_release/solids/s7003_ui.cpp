// Simple Interference: the user chooses how interference is shown, picks
// two bodies and sees either the interfering face pairs one by one or the
// interference solids made under the mark "Interference Solid"; then the
// next first body, until the user backs out or cancels.
#include <algorithm>
#include <string>

#include "earlier_release/solids/simple_analysis_menus.h"
#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/measurement.h"
#include "hxpartdoc/update.h"
#include "hxundo/ki.h"

namespace {

using brevel::ScopeExit;

enum Answer { BACK = 1, CANCEL = 2, FIRST = 5, SECOND = 6 };
enum Mode { HIGHLIGHT_FACES = 1, CREATE_SOLIDS = 2 };
// Codes the interference answers that are no error of the command.
constexpr int kNotErrors[] = {546, 1015};

int menu(const char* title_text, const char* entries_text) {
    const C_MSG_s title = C_MSG_title(title_text);
    const C_MSG_s entries = C_MSG_entries(entries_text);
    for (;;) {
        int choice = 1, flags = 0, answer = CANCEL;
        if (gt101(&title, &entries, &choice, &flags, &answer) != 0) return CANCEL;
        if (answer != 3 && answer != 4) return answer;
    }
}

void tell(int kind, const char* text) {
    const char* lines[] = {text};
    mtMessage(kind, lines, 1);
}

// The kernel lists an interference answered, deleted on every way out.
struct InterferenceLists {
    tag_t first = NULL_TAG, second = NULL_TAG;
    int count = 0;
    int error = 0;
    InterferenceLists() = default;
    InterferenceLists(const InterferenceLists&) = delete;
    InterferenceLists& operator=(const InterferenceLists&) = delete;
    ~InterferenceLists() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            brevel::end_all([this] { delete_list(first); }, [this] { delete_list(second); });
        });
    }

private:
    static void delete_list(tag_t& list) {
        const tag_t l = list;
        list = NULL_TAG;
        if (l != NULL_TAG) KI_delent(l);
    }
    brevel::GuardEnd end_;
};

// True when the host reported an error the command shows.
bool host_error(int error) {
    for (int code : kNotErrors)
        if (error == code) return false;
    qxerr_message(error);
    return vkierr.error_flag != 0;
}

// Steps through the interfering face pairs: false when the user cancelled.
bool show_pairs(const InterferenceLists& found) {
    const C_MSG_s title = C_MSG_title("Simple Interference*Display interfering faces");
    const C_MSG_s entries = C_MSG_entries("Continue*Terminate*");
    for (int i = 1; i <= found.count; ++i) {
        tag_t face1 = NULL_TAG, face2 = NULL_TAG;
        KI_gtinli(found.first, i, &face1);
        KI_gtinli(found.second, i, &face2);
        gt311(face1);
        gt311(face2);
        int answer = CANCEL;
        {
            ScopeExit unlight([face1, face2] { brevel::end_all([face1] { gt310(face1); }, [face2] { gt310(face2); }); });
            int choice = 1, flags = 0;
            gt101(&title, &entries, &choice, &flags, &answer);
        }
        if (answer == CANCEL) return false;
        if (answer != FIRST) return true;
    }
    return true;
}

// Measures the pair: false when the user cancelled while the pairs showed.
bool measure(tag_t body1, tag_t body2, int mode, bool all_pairs) {
    int mark = CMERR_set_undo_mark("Interference Solid");
    InterferenceLists found;
    qxintf(body1, body2, mode, all_pairs, &found.first, &found.second, &found.count, &found.error);
    if (host_error(found.error)) {
        // The record's text is counted, not terminated.
        const int length = std::clamp(vkierr.message_length, 0, VKIERR_MESSAGE_CAPACITY);
        tell(MT_MESSAGE_ERROR, std::string(vkierr.message, static_cast<std::size_t>(length)).c_str());
        cmundo();
        return true;
    }
    if (found.count <= 0) {
        const char* text = "There are no interfering faces";
        if (mode == CREATE_SOLIDS) {
            InterferenceLists faces;
            qxintf(body1, body2, HIGHLIGHT_FACES, true, &faces.first, &faces.second, &faces.count, &faces.error);
            if (host_error(faces.error)) return true;  // the mark stays, as the host left it
            text = faces.count <= 0 ? "No interference between bodies" : "Only faces or edges interfere";
        }
        tell(MT_MESSAGE_INFORMATION, text);
        CMERR_undo_and_delete_mark(&mark);
        return true;
    }
    if (mode == CREATE_SOLIDS) {
        int error = 0;
        qxprc1(found.first, found.count, &gt600, &error);
        found.end();
        UPDATE_do_update_no_message();
        return true;
    }
    return show_pairs(found);
}

// Picks the bodies and measures them, pair after pair: BACK or CANCEL.
int pick_and_measure(int mode, bool all_pairs) {
    const C_MSG_s first_title = C_MSG_title("Simple Interference*Select Body 1");
    const C_MSG_s second_title = C_MSG_title("Simple Interference*Select Body 2");
    for (;;) {
        int answer = CANCEL;
        tag_t body1 = NULL_TAG;
        b1077(&first_title, 2, &answer, &body1);
        if (answer == BACK || answer == CANCEL) return answer;
        if (answer != FIRST || body1 == NULL_TAG) continue;
        tag_t body2 = NULL_TAG;
        for (;;) {
            answer = CANCEL;
            b1077(&second_title, 4, &answer, &body2);
            if (answer == FIRST && body2 != NULL_TAG) break;
            if (answer == BACK || answer == CANCEL) break;
        }
        if (answer == BACK || answer == CANCEL) {
            gt310(body1);
            if (answer == CANCEL) return CANCEL;
            continue;
        }
        gt310(body1);
        gt310(body2);
        if (!measure(body1, body2, mode, all_pairs)) return CANCEL;
    }
}

}  // namespace

void s7003(int* response) {
    int answer = CANCEL;
    for (;;) {
        answer = menu("Simple Interference*Choose interference display method",
                      "Highlight Faces*Create Interference Solid*");
        if (answer != FIRST && answer != SECOND) break;
        int mode = CREATE_SOLIDS;
        bool all_pairs = false;
        if (answer == FIRST) {
            mode = HIGHLIGHT_FACES;
            const int how = menu("Simple Interference*Choose highlight method", "Find First Pair of Faces*Find All Pairs*");
            if (how == BACK) continue;
            if (how != FIRST && how != SECOND) {
                answer = CANCEL;
                break;
            }
            all_pairs = how == SECOND;
        }
        answer = pick_and_measure(mode, all_pairs);
        if (answer == CANCEL) break;
    }
    if (response != nullptr) *response = answer > CANCEL ? 3 : answer;
}
