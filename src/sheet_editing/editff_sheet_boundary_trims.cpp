// The refusal of a sheet that trimmed-sheet features have trimmed: their
// time stamps listed ten to a line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec.h"
#include "hxfeature/bref_frecs.h"
#include "hxmessages/messages.h"
#include "sheet_editing/editff_sheet_boundary.h"

namespace {

constexpr std::size_t kLine = 132;
constexpr int kStampsPerLine = 10;
constexpr int kMostLines = 13;

}  // namespace

void sheet_boundary_list_trims(int count, const int* stamps) {
    // Sorts a copy, so the caller's array keeps its order.
    std::vector<int> sorted(stamps, stamps + count);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> lines{"The selected sheet body was trimmed using the following TRIMMED SHEET features:"};
    // 23 stamps give lines of ten, ten and three. At most 13 such lines are built, which keeps the
    // dialog to a bounded height.
    for (int first = 0; first < count && first / kStampsPerLine < kMostLines; first += kStampsPerLine) {
        std::string line = "    ";
        for (int k = first; k < std::min(count, first + kStampsPerLine); ++k) {
            char stamp[24];
            std::snprintf(stamp, sizeof stamp, " %d,", sorted[static_cast<std::size_t>(k)]);
            // The indent takes 4 characters and a ten-digit stamp 12 with its blank and comma, so
            // ten of them reach 124 and fit within 132.
            if (line.size() + std::char_traits<char>::length(stamp) > kLine) break;
            line += stamp;
        }
        lines.push_back(line);
    }
    if (count / kStampsPerLine > kMostLines) lines.push_back("          .....................");
    lines.push_back("Use Edit Feature -> Delete to delete features in the above list.");
    std::vector<const char*> texts;
    // The dialog takes plain pointers into the strings of `lines`, so `lines` must be complete by
    // now and outlive the call.
    for (const auto& l : lines) texts.push_back(l.c_str());
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {1, "OK"};
    mtInformationDialog("Information", texts.data(), static_cast<int>(texts.size()), 1, &buttons);
}

int sheet_boundary_check_trimmed(tag_t body) {
    const tag_t bref = BREF_ask_bref_of_eidbody(body);
    if (bref == NULL_TAG) return 1;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_all_frecs_of_bref(bref, &count, &frecs);
    brevel::ScopeExit release([&] { SM_free(frecs); });
    std::vector<int> stamps;
    // Only features that ST_is_ST_frec recognises count; a body made by other features alone
    // passes with 0 and shows no dialog.
    for (int k = 0; k < count; ++k)
        if (ST_is_ST_frec(frecs[k])) stamps.push_back(FREC_ask_time_stamp(frecs[k]));
    if (stamps.empty()) return 0;
    sheet_boundary_list_trims(static_cast<int>(stamps.size()), stamps.data());
    return 2;
}
