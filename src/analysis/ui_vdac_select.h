// The model checker's services around the graphics window: the classes'
// selection filters and geometry sets, the entity ids of a violation, the
// highlight of violations and object lists with markers and cone heads,
// the remembered view, and the display hooks the engine calls while it
// checks.
#pragma once

#include "hxdialog/sel.h"
#include "hxdisplay/dss_fit.h"
#include "hxvalidation/vdac.h"

// The host selection's filter masks in the layout of a class filter: types
// (words 0 to 7), subtypes (9 to 13), the four attribute sets (14 to 20,
// 21 to 29, 30, 31) and the first set's bit count (32).
struct UI_VDAC__filter_masks_t {
    unsigned words[33];
};

// The largest bit count of the first attribute set: its seven words hold
// bits 1 to 223; a count read from a file is bounded to it.
inline constexpr unsigned UI_VDAC_FIRST_SET_MAX_BITS = 7 * 32 - 1;

// Copies the bits of every range of a filter (types 0-255, subtypes 0-156,
// the attribute sets with their ranges, the first up to its bounded count)
// and the bounded count from `from` to `to`, setting and clearing each;
// whether any bit of `to` changed. Nothing outside the ranges is touched.
bool UI_VDAC__copy_filter_bits(const unsigned from[33], unsigned to[33]);

// A filter loaded into a selection record and its masks: the record cleared
// with the mode and options given, each subtype and type of the filter
// enabled one by one, the masks copied.
void UI_VDAC__load_class_filter(const VDAC_cfg_sel_criteria_s* filter, int mode, int options,
                                QJUI_selection_s* selection, UI_VDAC__filter_masks_t* masks);
// The masks stored back into the class's filter; whether anything changed.
// A changed drawings filter marks the drawings head (bit 0 cleared, bit 1 set).
bool UI_VDAC__store_class_filter(const UI_VDAC__filter_masks_t* masks, VDAC_sel_class_head_s* head,
                                 VDAC_cfg_sel_criteria_s* filter);

// The entity ids of a violation into `tags` (emptied first): with
// sub-entities its entity ids by its flag bits, else (or when none) its
// objects; an id is never added twice in a row nor when zero. The item is
// copied out when `item` is not null. The number of ids.
int UI_VDAC_ask_ce_item_eids(const VDAC_ce_item_list_s* entry, bool sub_entities, VDAC_ce_tag_list_lh_s* tags,
                             VDAC_ce_item_s* item);
// Highlights or unhighlights one violation, with cone heads and markers of
// `kind` at its points when asked.
void UI_VDAC_hilite(const VDAC_ce_item_list_s* entry, bool highlight, bool sub_entities, bool markers,
                    VDAC_tdm_e_t kind, bool fit, VDAC_ce_tag_list_lh_s* work);
// Highlights or unhighlights a list of objects: an instance by its part
// occurrence, a feature by its record; a host error skips one object.
void UI_VDAC_hilite_objects(const VDAC_ce_tag_list_lh_s* tags, bool highlight);

// The box of a list's objects as the remembered view fits them (a solid
// body by its solid box); whether any object was added. A host error skips
// one object.
bool UI_VDAC__ask_bounding_box(const VDAC_ce_tag_list_lh_s* tags, DSS_FIT_Bounds_Box_t* box);
// Fits the remembered view to the box of the list's objects with a margin
// of 0.12 of each side; nothing for an empty list, no box, or no
// remembered view.
void UI_VDAC_fit_objects(const VDAC_ce_tag_list_lh_s* tags);
// The comparison that orders mapped corner values from largest to
// smallest: a value that is not greater or equal goes after the other.
int UI_VDAC__compare_descending(const void* a, const void* b);
// Remembers the work view (sequence number and tag) and keeps its setup
// with the host, unless a view is remembered already.
void UI_VDAC_save_view();
// Gives the remembered view its kept setup back when asked to and a view
// is remembered; the view is forgotten in every case.
void UI_VDAC_restore_view(bool restore);
// The remembered view's sequence number, -1 when none is remembered.
int UI_VDAC__remembered_vseq();

// The engine's cone-head and marker hooks.
using UI_VDAC_conehead_hook_t = void (*)(Norvik::Math::Point3*, const Norvik::Math::Vector3*);
using UI_VDAC_markers_hook_t = void (*)(QF_VDAC_point_s*, VDAC_tdm_e_t, int);
UI_VDAC_conehead_hook_t UI_VDAC_ask_display_conehead();
UI_VDAC_markers_hook_t UI_VDAC_ask_display_markers();
// The host marker type of a checker marker kind: kinds 0 to 10 give 1 to
// 11, any other 3.
int UI_VDAC__marker_type(VDAC_tdm_e_t kind);
