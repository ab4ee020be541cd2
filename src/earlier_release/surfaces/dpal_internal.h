// What the alignment point editor's modules share behind its entries: the
// section curves, the handles and sets on screen, and the record's state.
#pragma once

#include <cstddef>
#include <vector>

#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_points.h"

namespace dpal::detail {

inline constexpr const char* kSource = "brevel/no/ind/dpal";

// The record behind the client, with the checking build's assertion when
// there is none.
bool has_record(DPAL_client_s* client);
bool loaded(const DPAL__data_s* d);
void notify(DPAL__data_s* d, DPAL_point_change_reason_t reason, int index);

// Section curves: the point at an editor parameter (raises 670155 when the
// curve cannot be evaluated), the parameter of a point's projection (raises
// 670155), the same without raising (false when it fails), the evaluator
// of a section's single curve (raises 672082), and its release.
PNT3_s point_at(const DPAL_section_curve_s& c, double u);
double project(const DPAL_section_curve_s& c, const PNT3_s& p);
bool try_project(const DPAL_section_curve_s& c, const PNT3_s& p, double* u);
DPAL_section_curve_s section_curve(SC_section* section);
void free_curve(DPAL_section_curve_s& c);

// Handles and sets on screen.
DPAL_handle_s* new_handle(DPAL__data_s* d, int section, const PNT3_s& position, double parameter);
void move_handle(DPAL_handle_s* h, const PNT3_s& position, double parameter);
DPAL_point_set_s* new_set(DPAL__data_s* d);
void destroy_handle(DPAL_handle_s* h);
void destroy_set(DPAL_point_set_s* s);
void renumber(DPAL__data_s* d);
void copy_all_sets(DPAL__data_s* d);
void release(DPAL__data_s* d);
void copy_set_points(DPAL__data_s* d, std::size_t k);
void redraw_set(DPAL_point_set_s* s);
void refresh_lines(DPAL__data_s* d);
void flush_display();
void reparameterise(DPAL__data_s* d, int section);

// Where the editor's handles are: the handle of a display object (null for
// none of the editor's), its 1-based position in its section's list (0 for
// none), and a section's range and handle parameters as the rules take them.
DPAL_handle_s* handle_of(const DPAL__data_s* d, tag_t object);
int position_of(const DPAL__data_s* d, const DPAL_handle_s* h);
SectionHandles section_handles(const DPAL__data_s* d, int section);

// No current handle: the tag-0 case of DPAL__update_current_set.
void clear_current(DPAL__data_s* d);

}  // namespace dpal::detail

// On-screen editing entries shared by the editor's modules.
void DPAL__update_current_set(tag_t handle, bool show_field, DPAL__data_s* d);
void DPAL__unmanage_gwifs(DPAL__data_s* d);
void DPAL__destroy_gwifs(DPAL__data_s* d);
