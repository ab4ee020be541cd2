// The host's world record of the kernel session.
#pragma once

struct PSWRLD_s {
    int solid_journal;  // 1 while the kernel journal records
};

extern PSWRLD_s pswrld;
