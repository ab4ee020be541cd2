// The lines of a multi-line text item (kind 39): the item shows one text
// whose lines are separated by line feeds.
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_state.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

using namespace hx::mt_detail;

namespace {

// Null stands both for a missing item and for an item of another kind, so the callers need only
// one test.
ItemState* multi_line_item(DLG_cb_data_s* dialog, int item) {
    ItemState* s = find_item(dialog, item);
    return s != nullptr && s->item->kind == MT_MULTILINE_TEXT_ITEM ? s : nullptr;
}

}  // namespace

// Joins the array up to its null terminator: {"a", "b", nullptr} becomes "a\nb", and a null array
// gives an empty text.
int MT_set_multi_line_text(DLG_cb_data_s* dialog, int item, const char* const* lines) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, lines);
    if (call.programmed()) return call.result<int>();
    ItemState* s = multi_line_item(dialog, item);
    if (s == nullptr) return 1;
    std::string text;
    for (int k = 0; lines != nullptr && lines[k] != nullptr; ++k) text += (k ? "\n" : "") + std::string(lines[k]);
    s->shown_text = text;
    // The bound variable may receive less than the item shows: write_bound cuts the text to the
    // variable's size, while shown_text keeps all of it.
    write_bound(*s);
    return 0;
}

// Both outputs are reset first, so a programmed answer or a failure leaves them at 0 and null;
// they are filled only once every line has been copied.
int MT_ask_multi_line_text(DLG_cb_data_s* dialog, int item, int* count, char*** lines) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, count, lines);
    if (count) *count = 0;
    if (lines) *lines = nullptr;
    if (call.programmed()) return call.result<int>();
    ItemState* s = multi_line_item(dialog, item);
    if (s == nullptr || count == nullptr || lines == nullptr) return 1;
    std::vector<std::string> split;
    std::size_t start = 0;
    // Empty lines count: "a\n\nb" splits into "a", "" and "b", and "a\n" into "a" and "".
    for (;;) {
        const std::size_t end = s->shown_text.find('\n', start);
        split.push_back(s->shown_text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The loop yields one empty piece even for an empty text; dropping it makes that text answer
    // no lines.
    if (s->shown_text.empty()) split.clear();
    if (split.empty()) return 0;
    auto** array = static_cast<char**>(SM_alloc(split.size() * sizeof(char*)));
    if (array == nullptr) return 1;
    for (std::size_t k = 0; k < split.size(); ++k) {
        array[k] = SM_string_copy(split[k].c_str());
        if (array[k] == nullptr) {
            // Only the first k entries hold copies at this point, so k is the count to free along
            // with the array.
            MT_free_multi_line_text(static_cast<int>(k), array);
            return 1;
        }
    }
    *count = static_cast<int>(split.size());
    *lines = array;
    return 0;
}

const hx::GivesBack free_lines_gives_back{"MT_free_multi_line_text"};

// The count must be the one handed out with the array, since it alone bounds the loop; the strings
// go first because their pointers are read from the array.
void MT_free_multi_line_text(int count, char** lines) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, lines);
    if (lines == nullptr) return;
    for (int k = 0; k < count; ++k) SM_free(lines[k]);
    SM_free(lines);
}
