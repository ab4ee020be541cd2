// Message boxes, the status and cue lines, and the host's message texts.
// A message box waits for the scripted user's answer: button 1 answers -2,
// button 2 -4, button 3 -3, unless the button record gives its own responses.
#pragma once

#include <string>

#include "hxcore/types.h"

struct MT_BUTTON_s {
    logical show;
    const char* label;
};

// The three buttons of a message box; without a record only an "OK" button
// shows. A button whose response is set answers that response instead of
// its position's answer.
struct MT_BUTTONS_t {
    MT_BUTTON_s button[3];
    int response[3] = {0, 0, 0};
};

inline constexpr int MT_MESSAGE_ERROR = 0;
inline constexpr int MT_MESSAGE_WARNING = 1;
inline constexpr int MT_MESSAGE_INFORMATION = 2;

// Message box of kind 0 error, 1 warning, 2 information; returns the answer.
int mtMessage(int kind, const char* const* lines, int count);
int mtErrorDialog(const char* title, const char* const* lines, int count, logical flag, const MT_BUTTONS_t* buttons);
// An error dialog titled `title` with the host's message for `code` (the
// text ERROR_decode gives) as its one line; answers as mtErrorDialog.
int mtCFIErrorDialog(const char* title, int code);
int mtWarningDialog(const char* title, const char* const* lines, int count, logical flag, const MT_BUTTONS_t* buttons);
int mtInformationDialog(const char* title, const char* const* lines, int count, logical flag,
                        const MT_BUTTONS_t* buttons);
// The options of a message box: its buttons (label and response), default
// button and whether it shows the "do not show again" choice.
struct MT_msg_box_options_s {
    MT_BUTTONS_t buttons;
    int default_button;
    logical allow_dismiss;
};
// The host's defaults: one "OK" button answering -2, default button 1.
void mtMsgBoxDefaultOptions(MT_msg_box_options_s* options);
// A warning box with those options; answers the chosen button's response.
int mtWarningBox(const char* title, const char* const* lines, int count, const MT_msg_box_options_s* options);
// A message the user may have switched off by its identifier; then it shows
// nothing and answers -2.
int MT_user_controlled_message(const char* identifier, int kind, const char* title, const char* text, logical flag,
                               const MT_BUTTONS_t* buttons);

// The host's text of an error code, at most 127 characters and a terminator.
void UIERROR_decode_error(char buffer[128], int code);
// The host's handling of an error a command caught: an error dialog titled
// `context` with the code's text (`type` the exception's kind, kept as
// given); answers whether the error may be acknowledged (true unless
// programmed).
logical UIERROR_process_error(int code, int type, const char* context);
// Shows the host's last error in a message box (with an optional title).
int UIERROR_display_last_error(const char* title);
// Erases temporary display (0: all of it).
// The host's message translation: this host shows texts as they are, less a
// key prefix "##" and two digits ("##92Normal" reads "Normal"; a malformed
// prefix stays). The result points into `text`.
const char* nat110(const char* text);

void mtStatusArea(const char* text);
void mtStatusAreaImmediate(const char* text);
void mtClearStatusArea();
// An error of a typed value, reported in the status area (event "status").
void TSERR_report_error(const char* message);
void mtPromptArea(const char* text);
// Empties the prompt line (event "prompt" with no text).
void mtClearPromptArea();
// The message a host service left pending for the next prompt (a refused
// pick's reason, ...), null when none is; with `take` 1 it is no longer
// pending afterwards (the text stays readable until the next take).
const char* QJUI_ask_message(int take);

namespace hx::messages {
// Switches a user-controlled message off, as the user's "do not show again".
void switch_off(const std::string& identifier);
const std::string& status_text();
const std::string& prompt_text();
// Leaves a message pending for the next prompt (QJUI_ask_message).
void set_pending_message(const std::string& text);
}  // namespace hx::messages
