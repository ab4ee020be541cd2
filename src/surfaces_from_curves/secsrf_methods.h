// The section surface's creation methods: one table of the number a feature
// stores, the palette position and bitmap of the creation-options dialog,
// the step function that collects the method's inputs and the host command
// that edits such a feature. Creation, edit dispatch and listing all read it.
#pragma once

#include <span>

namespace brevel::secsrf {

struct Cycle;

// Collects one cycle's inputs and sets cycle.response (1 Back, 2 Cancel,
// 3 OK, 4 a creation inside the steps failed). Answers 0, or a host error
// code when the steps cannot run (FMI_ERR_NO_METHOD while they are not in
// the library).
using StepFunction = int (*)(Cycle& cycle);

struct Method {
    int number;               // what the feature stores as its creation method
    int palette;              // position in the options palette, -1 for none
    const char* bitmap;       // palette bitmap, null for none
    const char* function;     // name of the step function
    StepFunction steps;       // null: the number is made by another method's steps
    const char* edit_command; // host command editing such a feature, null for none
};

inline constexpr int palette_size = 20;
inline constexpr int swoop_selector = 21;  // the swoop cycle's selector; its feature stores 23
inline constexpr int swoop_method = 23;
inline constexpr int law_extension_method = 25;

std::span<const Method> methods();
// The row of a creation-method number, null for a number outside the table.
const Method* method_of_number(int number);
// The row shown at a palette position, null for a position outside 0..19.
const Method* method_at_palette(int position);

// Where the edit of a feature with this creation method goes.
enum class EditRoute { nothing, host_command, classic_loop };
struct EditTarget {
    EditRoute route;
    const char* command;  // for host_command
};
EditTarget edit_target(int method);

}  // namespace brevel::secsrf
