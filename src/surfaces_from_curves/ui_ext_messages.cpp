// The law extension's numbered messages: a title and one or two lines each,
// shown in the shared message box.

#include "surfaces_from_curves/ui_ext.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// One row of the table. The number is the lookup key, and a null second line marks a message of a
// single line.
struct Message {
    int number;
    const char* title;
    const char* lines[2];
};

constexpr const char* law_extension = "Law Extension";
constexpr const char* multiple_segment_law = "Multiple Segment Law";
// Shared as the second line of the three messages about evaluating the law system.
constexpr const char* not_valid_reference = "The base curve or the direction reference may not be valid.";

// Rows are found by number, not by position, so their order is free but each number must be
// unique: a later duplicate would never be shown. Callers use the numbers as literals, for example
// 9 to 12 for the general law checks and 17 for failed dynamic laws, so renumbering a row means
// changing them too.
constexpr Message messages[] = {
    {2, law_extension, {"The base curve selected does not lie entirely on the reference surface.", nullptr}},
    {3, law_extension, {"Cannot resolve local reference coordinate system.", "The reference direction specified is not valid."}},
    {4, law_extension, {"A reference direction has not been specified.", nullptr}},
    {5, law_extension, {"The base curve is of zero length.", nullptr}},
    {6, law_extension, {"Failed to form base curve from the selected string.", nullptr}},
    {7, law_extension, {"Failed to form spine curve from the selected string.", nullptr}},
    {8, law_extension, {"The spine curve selected is not smooth.", nullptr}},
    {9, law_extension, {"The spine curve has changed or has not been specified.", "Redefine the length law."}},
    {10, law_extension, {"The spine curve has changed or has not been specified.", "Redefine the angle law."}},
    {11, law_extension, {"Length law has not been specified.", nullptr}},
    {12, law_extension, {"Angle law has not been specified.", nullptr}},
    {13, "Edit Law Extension", {"Unable to load all the referenced faces.", "A face might be modeled away."}},
    {14, multiple_segment_law, {"Unable to evaluate law system at the start of the base curve.", not_valid_reference}},
    {15, multiple_segment_law, {"Unable to evaluate law system at the end of the base curve.", not_valid_reference}},
    {16, multiple_segment_law, {"Unable to evaluate law system on the base curve.", not_valid_reference}},
    {17, multiple_segment_law, {"Unable to create multiple segment laws.", nullptr}},
};

}  // namespace

// A number without a row shows nothing, and the caller is not told.
void UI_EXT__raise_message(int number, int kind) {
    for (const Message& m : messages) {
        if (m.number != number) continue;
        // The count keeps the message box from reading the null line: message 4 passes 1 and
        // message 3 passes 2.
        const int count = m.lines[1] ? 2 : 1;
        UI_show_message_box(kind, m.title, m.lines, count);
        return;
    }
}
