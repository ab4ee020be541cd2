// What the classic commands told the user: the lines of the message boxes
// the journal recorded (events `message` {kind, title, line...}).
#pragma once

#include <algorithm>
#include <string>

#include "standin/journal.h"

// Whether a message showed `line` as one of its lines.
inline bool message_shown(const std::string& line) {
    for (const hx::JournalEntry& e : hx::journal().named("message"))
        if (e.fields.size() > 2 && std::find(e.fields.begin() + 2, e.fields.end(), line) != e.fields.end())
            return true;
    return false;
}
