// The selection clipboard manager: clients register for a clipboard data
// type and answer the cut, copy, paste and delete commands on the current
// selection. The manager keeps the list of selected objects it works on, may
// run a transient selection (objects picked inside another command), and
// lets a client claim the selection as its private one.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

// Event callback of a client: the event number and the object concerned
// (null when there is none).
using PSCM_event_cb_t = void (*)(unsigned event, SEL_selected_object_s* object);

// A client's registration, filled by the client; unnamed fields stay zero.
struct PSCM_registration_s {
    int version;                // the record's version, 10
    PSCM_event_cb_t event_cb;   // called with every event
    int accepts_selection;      // 1: the client follows selection events
    int clipboard_datatype;     // from CLIPBOARD_establish_datatype
    unsigned char wants_private_selection;  // 1: the client may claim a private selection
    unsigned char reserved[3];
    void* reserved_data;
};

// Registers a client; its identifier (from 0), or -1 for a record without a
// callback or of another version. Clients stay registered for the session.
int PSCM_client_register(const PSCM_registration_s* registration);
// Calls `callback` for each object of the manager's list (`transient` false:
// the persistent one; `client` -1 for any client) with `data`, in list
// order, until it answers false. 0.
using PSCM_object_cb_t = logical (*)(tag_t object, void* data);
int PSCM_for_all_client_objects(int client, logical transient, PSCM_object_cb_t callback, void* data);
logical PSCM_is_transient_selection_active();
// Number of objects in the manager's list (`transient` false: the persistent one).
int PSCM_ask_num_objects_in_list(logical transient);
// The tags of the persistent list in order, an array the caller frees with
// SM_free (null with a count of 0). Returns 0.
int SEL_PSCM_ask_tags_in_persistent_list(int* count, tag_t** tags);
// What the persistent list holds: 0 nothing, 2 features only, 1 any other
// objects (features among them or not).
int SEL_PSCM_ask_psl_obj_category();
// The features of the persistent list that `valid` accepts (all of them
// when it is null), in list order, at most `max_count` (0: no limit): a host
// block in *frecs (SM_free; null for none). Answers their count.
using SEL_frec_filter_fn_t = logical (*)(Norvik::FEATURE_RECORD* frec);
int SEL_inherit_frecs(SEL_frec_filter_fn_t valid, int max_count, Norvik::FEATURE_RECORD*** frecs);
// The persistent context: where the user made the last pick into the
// persistent selection, the pick point and the view it was made in.
// 0, or 1 (a zero point and NULL_TAG) when nothing was picked into it since
// the host started; taking the persistent selection over does not clear it.
int SEL_PSCM_ask_persistent_pick(double point[3], tag_t* view);
// Turns a client's private selection on (with the client's selection code)
// or off. 0, or 1 for an unknown client.
int PSCM_set_client_private_selection(int client, logical on, int code);

// The persistent selection as a selection list the host keeps (its
// context): the manager's list at the time of asking. Adding an object to it
// (SEL_add_to_list, SEL_add_tag_to_list) selects the object persistently.
// Never null unless programmed; the caller does not free it.
SEL_list_s* SEL_ask_persistent_context();
// Clears the persistent selection list; the four options are the host's,
// kept as given. 0.
int SEL_PSCM_clear_psls(int option1, int option2, int option3, int option4);

// Empties the manager's list of the objects of `client` (-1: of every
// client): what the user had selected for cut, copy and paste is gone. 0.
int PSCM_remove_all_objects(int client);

namespace hx::pscm {
// Whether `list` is the persistent context SEL_ask_persistent_context
// answers; adds the object to the persistent list (once) when it is.
bool is_persistent_context(const SEL_list_s* list);
bool add_to_persistent_list(tag_t object);
// The clipboard events the manager sends its clients.
enum Event : unsigned { kSelected = 3, kDeselected = 4, kCut = 7, kCopy = 8, kDelete = 9, kPaste = 10 };
// What the user has selected: the manager's persistent list.
void set_list(const std::vector<tag_t>& objects);
const std::vector<tag_t>& list();
// The user picked into the persistent selection at `point` of the work view
// (SEL_PSCM_ask_persistent_pick).
void set_persistent_pick(const double point[3]);
void set_transient_selection_active(bool active);
// Sends an event to every registered client, as the manager does when the
// user selects, deselects or runs a clipboard command.
void send_event(unsigned event, tag_t object = NULL_TAG);
int client_count();
struct PrivateSelection {
    bool on = false;
    int code = 0;
};
PrivateSelection private_selection(int client);
}  // namespace hx::pscm
