// Whether a failing command gave the model back. A command that sets an undo
// mark promises that, failing, it undoes to it: the host's command boundary
// compares the model at the command's end with the model when the command
// set its latest mark, and a difference is a half-applied change the
// designer is left with — unless that mark is visible and still there: a
// step the designer can undo, or the model is as it was at an earlier mark
// of the command or at its start. The fault sweep turns the check on in its
// replays.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx::rollback {

// Turns the check on for the rest of the process; off, commands run
// unwatched and a mark costs nothing.
void enable();

// Runs one command the host starts for a session line (`command` names it:
// "file:12 call ENTRY"); `run` answers whether the command failed by its
// answer (an error status). A host exception that leaves it is a failure
// too, and goes on; any other exception leaves it unchecked. A command the
// command runs is part of it.
void watch(const std::string& command, const std::function<bool()>& run);

// Whether a command's answer says it failed: an error code (above 0), or
// the Cancel response (-3), after which nothing may stay either.
bool failing_answer(int answer);
// Whether a command's response says it failed (a host command's answer, a
// feature edit's result). A command answers the dialog's response (OK -2,
// Cancel -3, Back -4) or, by the classic convention, the response plus 5
// (Back 1, Cancel 2, OK 3; 4 to 6 the other classic answers); only Cancel
// in either form, or a value above them (an error code), is a failure. An
// OK is no failure, whichever convention it answers by.
bool failing_response(int result);

// The undo service: mark `id` is being set. Each one of a watched command
// takes the model the command now promises to return to.
void mark_set(int id, bool visible);
// The undo service: mark `id` was made visible (a step the designer can
// undo) or invisible after it was set. A hidden mark shown and still there
// when the command fails leaves an undoable step; a visible one hidden for a
// while is still taken as visible (the designer's acts meanwhile included).
void mark_visibility_set(int id, bool visible);
// The undo service: mark `id` was deleted. The latest mark, invisible and
// deleted with no undo since it was set, kept what the command made: no
// promise is left. A visible one deleted so hides the change in the step
// before it: the promise stays.
void mark_deleted(int id);
// The scripted user acted. After a visible mark (a step the designer can
// undo) the command has handed the designer what it made: it kept it, and
// promises nothing more until its next mark.
void user_acted();

// The undo services: a command asks the host to undo (noted before the
// call's fault or programmed answer can refuse it), and an undo runs. A
// command whose undo the host refused kept its promise as far as it could:
// it gets no verdict.
void undo_asked();
void undo_ran();

// A failing command that set a mark and left the model other than at it.
struct Finding {
    std::string command;
    std::string changes;  // as hx::model::describe_changes names them
};
// The findings since the host was reset, oldest first.
const std::vector<Finding>& findings();

}  // namespace hx::rollback
