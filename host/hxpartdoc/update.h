// Model update: objects logged for update are brought up to date by the
// next UPDATE_do_update, which a test can program to throw a host exception.
#pragma once

#include <functional>

#include "hxcore/types.h"

int UPDATE_log_object_to_update(tag_t object);
logical UPDATE_is_object_logged(tag_t object);
// Updates every logged object (event "model.updated" with their count) and
// empties the list. Returns 0.
int UPDATE_do_update();
int UPDATE_do_update_no_message();
// Deletion at the next update: objects logged here (once each, in order;
// undoable) are deleted by UPDATE_do_update, or at once without updating the
// model by UPDATE_do_delete_no_update. The deletion is undoable; an object
// gone by then is skipped. Logging a null tag answers UPDATE_ERR_NO_OBJECT.
inline constexpr int UPDATE_ERR_NO_OBJECT = 2401;
int UPDATE_log_entity_to_delete(tag_t object);
int UPDATE_do_delete_no_update();

namespace hx::update {
// A service whose objects are neither object-manager objects nor plain
// entities deletes them at the flush: the deleter answers whether the tag
// was one of its own (and deleted it, undoably).
struct DeleterRegistrar {
    explicit DeleterRegistrar(std::function<bool(tag_t)> deleter);
};
}  // namespace hx::update

// The update lock: while locked, updates wait. UPDATE_lock locks and answers
// the state before (0 unlocked); UPDATE_set_lock_state puts a state back.
// A command leaves the lock as it found it (balance check "update lock").
int UPDATE_lock();
int UPDATE_ask_lock_state();
void UPDATE_set_lock_state(int state);
