// Writing a text into a fixed-size field of the host. The field holds
// size-1 characters and its end; a longer text is cut there and ended, never
// written past it. The answer says whether the whole text fit: a field that
// shows a display text takes the cut, a field that keeps what the user typed
// refuses the text instead (the caller checks the answer before it writes).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace brevel {

// Formats into `out` (`size` bytes); true when the whole text fit.
template <typename... Args>
[[nodiscard]] inline bool format_fits(char* out, std::size_t size, const char* format, Args... args) {
    const int written = std::snprintf(out, size, format, args...);
    return written >= 0 && static_cast<std::size_t>(written) < size;
}

// Copies `text` (none is empty); true when the whole text fit.
[[nodiscard]] inline bool copy_fits(char* out, std::size_t size, const char* text) {
    return format_fits(out, size, "%s", text != nullptr ? text : "");
}

// A display text, or a copy known to fit: at most size-1 characters, the
// rest cut on purpose (the bounded format says so to the compiler as well).
inline void copy_cut(char* out, std::size_t size, const char* text) {
    if (size == 0) return;
    std::snprintf(out, size, "%.*s", static_cast<int>(size - 1), text != nullptr ? text : "");
}

// True when `text` fits a field of `size` bytes whole.
inline bool text_fits(const char* text, std::size_t size) {
    return text == nullptr || std::strlen(text) < size;
}

}  // namespace brevel
