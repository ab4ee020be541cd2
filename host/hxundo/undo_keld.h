// Kernel undo partitions and the host's journaling state. A command that
// opens a partition or makes another one current puts the default partition
// back before it ends (balance check "kernel partition"); undo to a mark
// restores the partition that was current at the mark.
#pragma once

#include "hxcore/types.h"

// The default partition, current when a session starts.
inline constexpr int UNDO_KELD_DEFAULT_PARTITION = 1;
inline constexpr int UNDO_KELD_ERR_BAD_PARTITION = 2301;

// Creates a partition and makes it current; answers it.
int UNDO_KELD_cre_partition();
// Creates a partition into *partition without changing the current one; 0 or an error code.
int UNDO_KELD_create_partition(int* partition);
// Makes the partition current; 0, or UNDO_KELD_ERR_BAD_PARTITION.
int UNDO_KELD_set_current_partition(int partition);
// Makes the default partition current and answers the one current before.
int UNDO_KELD_set_default_partition();
int UNDO_KELD_ask_current_partition();

// The host's journaling state: whether it records, replays, and pauses.
struct JournalState {
    bool recording = false;
    bool replaying = false;
    bool paused = false;
    JournalState() = default;
    JournalState(bool rec, bool rep, bool pause) : recording(rec), replaying(rep), paused(pause) {}
    friend bool operator==(const JournalState&, const JournalState&) = default;
};
// A test programs it as an integer: bit 0 recording, bit 1 replaying, bit 2 paused.
JournalState JAM_get_journal_state();
