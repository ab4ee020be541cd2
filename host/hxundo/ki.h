// The kernel interface of the host: its journal comments, interface
// parameters and the kernel error record.
#pragma once

inline constexpr int VKIERR_MESSAGE_CAPACITY = 132;

// The host's kernel error record; the first field is the kernel's error
// handling mode. `qxerr` and `qxerr_message` fill the error flag (1 while
// the last code they reported was not 0) and the counted message text.
struct vkierr_s {
    int mode;
    int last_code;
    int error_flag;
    int message_length;
    char message[VKIERR_MESSAGE_CAPACITY];
};
extern "C" vkierr_s vkierr;

// Writes a comment of `length` characters into the kernel journal.
int KI_coment(const int* length, const char* text);
// Sets kernel interface parameter `parameter`.
int KI_seintp(int parameter, int value, int reserved);
