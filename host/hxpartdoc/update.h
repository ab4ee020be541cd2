// Model update: objects logged for update are brought up to date by the
// next UPDATE_do_update, which a test can program to throw a host exception.
#pragma once

#include <functional>

#include "hxcore/types.h"

int UPDATE_log_object_to_update(tag_t object);
// The same, saying why (event "update.logged" {object, changed|created}).
int UPDATE_log_object_changed(tag_t object);
int UPDATE_log_object_created(tag_t object);
// Takes the object off the list (`mode` as the library passes it, 0); 0
// also when it was not on it.
int UPDATE_unlog_object(tag_t object, int mode);
logical UPDATE_is_object_logged(tag_t object);
// The same calls, as the sweep and replace commands name them for a single
// entity.
logical UPDATE_is_entity_logged(tag_t entity);
int UPDATE_unlog_entity(tag_t entity);
int UPDATE_log_entity_changed(tag_t entity);
logical UPDATE_is_list_empty();
// Brings the model up to date when objects wait on the list, so the caller
// starts from an empty one. Returns what the update returned, 0 when
// nothing waited.
int UPDATE_check_empty_list();
// Updates every logged object (event "model.updated" with their count) and
// empties the list. Returns 0. While the update lock is set the update
// waits instead (event "update.deferred" {times asked}) and runs once when
// the lock is taken off; UPDATE_is_update_in_progress is true only while an
// update runs.
int UPDATE_do_update();
int UPDATE_do_update_no_message();
logical UPDATE_is_update_in_progress();
// The feature library's and the edit commands' names of the same question.
logical CM_update_is_in_progress();
logical UPDATE_is_in_update();
// Whether the host is in an edit during update (the user edits a feature
// the update failed on); hx::update::set_in_edu sets it for tests.
logical UPDATE_is_in_edu();

// Edit-during-update options. UPDATE_disable_edu_options disables the
// options of the mask and answers the mask disabled before; the default
// option is set and asked. A command puts both back as it found them
// (balance check "edu options").
int UPDATE_disable_edu_options(int mask);
void UPDATE_set_def_edu_option(int option);
int UPDATE_ask_def_edu_option();
// Deletion at the next update: objects logged here (once each, in order;
// undoable) are deleted by UPDATE_do_update, or at once without updating the
// model by UPDATE_do_delete_no_update. The deletion is undoable; an object
// gone by then is skipped. Logging a null tag answers UPDATE_ERR_NO_OBJECT.
inline constexpr int UPDATE_ERR_NO_OBJECT = 2401;
int UPDATE_log_entity_to_delete(tag_t object);
// The same for an object an edit replaced (a region of a recreated feature).
int UPDATE_log_object_to_be_deleted(tag_t object);
int UPDATE_do_delete_no_update();

namespace hx::update {
// A service whose objects are neither object-manager objects nor plain
// entities deletes them at the flush: the deleter answers whether the tag
// was one of its own (and deleted it, undoably).
struct DeleterRegistrar {
    explicit DeleterRegistrar(std::function<bool(tag_t)> deleter);
};
// A service that brings its own objects up to date runs as a step of every
// update, after the deletions.
struct StepRegistrar {
    explicit StepRegistrar(std::function<void()> step);
};
void set_in_edu(bool in_edu);
// How many times an update was asked while the lock was set, since the last
// update ran.
int deferred_updates();
}  // namespace hx::update

// The update lock: while locked, updates wait. UPDATE_lock locks and answers
// the state before (0 unlocked); UPDATE_set_lock_state puts a state back.
// A command leaves the lock as it found it (balance check "update lock").
// An injected failure of UPDATE_lock raises (it has no code to answer).
int UPDATE_lock();
int UPDATE_ask_lock_state();
void UPDATE_set_lock_state(int state);
