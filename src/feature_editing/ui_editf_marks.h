// What the Edit Feature commands share: main-menubar entry 19617 made
// unavailable for a command's run, the marks a command holds while its
// step runs, and the host error for a mark that could not be deleted.
#pragma once

#include <string>

#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/mb.h"
#include "hxfeature/frec.h"
#include "hxundo/undo.h"

namespace brevel::editf {

inline constexpr int kEditEntry = 19617;

// Entry 19617 of the main menubar is unavailable for the scope and
// available again on every way out.
class EditEntryUnavailable {
public:
    EditEntryUnavailable() { MB_set_availability(MB_ask_main_menubar(), kEditEntry, false); }
    EditEntryUnavailable(const EditEntryUnavailable&) = delete;
    EditEntryUnavailable& operator=(const EditEntryUnavailable&) = delete;
    ~EditEntryUnavailable() noexcept(false) { end(); }
    void end() { end_.run([] { MB_set_availability(MB_ask_main_menubar(), kEditEntry, true); }); }

private:
    GuardEnd end_;
};

// The marks a command holds for its current pass (0: none). What the
// command no longer holds it has zeroed; whatever a host exception leaves
// held is undone to and deleted, newest first.
struct HeldMarks {
    int edit = 0;
    int undo = 0;
    // Undoes to and deletes the held marks; each is forgotten even when the
    // host refuses (the refused mark is the host's to keep).
    void drop();
};

// The held marks stay while the edit runs, whatever the host recycles
// meanwhile (not recyclable), and are recyclable again at the end.
class MarksKept {
public:
    MarksKept(const HeldMarks& marks, const char* name) : edit_(marks.edit), undo_(marks.undo), name_(name) {
        set(false);
    }
    MarksKept(const MarksKept&) = delete;
    MarksKept& operator=(const MarksKept&) = delete;
    ~MarksKept() noexcept(false) { end(); }
    void end() { end_.run([this] { set(true); }); }

private:
    void set(bool recyclable) {
        end_all([&] { if (edit_ != 0) UNDO_QJ_set_mark_recyclable(edit_, name_, recyclable); },
                [&] { if (undo_ != 0) UNDO_QJ_set_mark_recyclable(undo_, name_, recyclable); });
    }
    int edit_;
    int undo_;
    const char* name_;
    GuardEnd end_;
};

// The feature's own parents (FMI_invoke_ask_parents, option 0), in the
// order the host answers them; none when the host cannot answer.
std::vector<Norvik::FEATURE_RECORD*> feature_parents(Norvik::FEATURE_RECORD* feature);
// A suppressed feature's report line: its name and, in braces, the variable
// of the expression that keeps it suppressed.
std::string suppressed_feature_line(Norvik::FEATURE_RECORD* feature);

// Raises the host error "failed to delete undo mark" with the source name.
[[noreturn]] void raise_mark_not_deleted(const char* source, int status);

}  // namespace brevel::editf
