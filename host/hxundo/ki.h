// The kernel interface of the host: its journal comments, interface
// parameters and the kernel error record.
#pragma once

// The host's kernel error record; the first field is the kernel's error
// handling mode.
struct vkierr_s {
    int mode;
    int last_code;
};
extern "C" vkierr_s vkierr;

// Writes a comment of `length` characters into the kernel journal.
int KI_coment(const int* length, const char* text);
// Sets kernel interface parameter `parameter`.
int KI_seintp(int parameter, int value, int reserved);
