// B-Surface Analysis and Spline Analysis: options dialog, selection (Back
// returns to the options), then each picked object numbered from 1,
// labelled on the screen and handed to the host's information routine.
#include "analysis/info_interactive.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxentity/entity.h"
#include "hxentity/info_analysis.h"
#include "hxmessages/ledit.h"
#include "hxmessages/listing.h"

namespace {

// Both tools run the same loop: the options dialog, then a selection, then one pass over the
// picked objects that labels, lists and analyses each. Back in the selection starts the loop
// again; Back or Cancel in the dialog, or a selection answer other than 1, 3 or 5, ends the tool
// with that answer left in *response. The dialogs and the listing passes share option records in
// static storage. Cleanup hangs on scope: picked objects are let go before the listing device
// closes, and the selection record outlives both.
constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kResponseOffset = 5;
constexpr int kLabelMode = -6;
constexpr int kSplineType = 9;
constexpr int kAcrossParts = 3;

// The options dialog's answer as the tool's response; false when it ends the tool.
bool options_accepted(int result, int* response) {
    *response = result + kResponseOffset;
    // A dialog result of -4 becomes 1 (Back) and -3 becomes 2 (Cancel); both end the tool, as no
    // step comes before the dialog. A result of -2 becomes 3 and goes on.
    return *response != kBack && *response != kCancel;
}

// Unhighlights the objects the selection record holds one by one: what is
// left to do when the host could not hand out their list or unhighlight it.
void unhighlight_each(const QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    if (SEL_extract_objects(selection, &count, &objects) != 0) return;
    // The guard copies the pointer, so it must come after the call that fills it; set up earlier,
    // it would hold null and free nothing.
    brevel::ScopeExit free_objects([objects] {
        if (objects != nullptr) SM_free(objects);
    });
    for (int i = 0; i < count; ++i) DSS_HILT_unhighlight_object(objects[i]);
}

// The objects picked: their list, unhighlighted and freed, and the
// selection record emptied, on every way out.
class PickedObjects {
public:
    explicit PickedObjects(QJUI_selection_s* selection) : selection_(selection) {
        // A destructor does not run for an object whose constructor threw, so release() is called
        // by hand. list_ is still null then, which sends the cleanup through unhighlight_each().
        try {
            list_ = SEL_ask_list(selection);
        } catch (...) {
            release();
            throw;
        }
    }
    PickedObjects(const PickedObjects&) = delete;
    PickedObjects& operator=(const PickedObjects&) = delete;
    // A destructor is noexcept by default, and an error leaving the cleanup would then terminate
    // the program.
    ~PickedObjects() noexcept(false) { release(); }
    int count() const { return list_ == nullptr ? 0 : list_->count; }
    // Nothing is checked here: i must lie in 0 to count() - 1, which also rules out a null list,
    // since count() is then 0.
    tag_t at(int i) const { return list_->objects[i].object; }

private:
    void release() {
        end_.run([this] {
            bool unlit = false;
            // The order matters: the fallback reads what the first step left in unlit, the list is
            // freed only after its last use, and the record is emptied last because
            // unhighlight_each() still extracts objects from it.
            brevel::end_all(
                [this, &unlit] { unlit = list_ != nullptr && SEL_unhighlight_list(list_) == 0; },
                [this, &unlit] {
                    if (!unlit) unhighlight_each(selection_);
                },
                [this] {
                    if (list_ != nullptr) SEL_free_list(list_);
                },
                [this] { SEL_clear_list(selection_); });
        });
    }

    // Borrowed: the caller's record must outlive this object.
    QJUI_selection_s* selection_;
    SEL_list_p list_ = nullptr;
    brevel::GuardEnd end_;
};

// Keeps the listing device open for its own lifetime. Built with false it does nothing at either
// end, so the listing routines can create it without a branch.
class ListingDevice {
public:
    explicit ListingDevice(bool open) : open_(open) {
        if (open_) BASE_LISTWIN_open_device();
    }
    ListingDevice(const ListingDevice&) = delete;
    ListingDevice& operator=(const ListingDevice&) = delete;
    ~ListingDevice() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (open_) BASE_LISTWIN_close_device();
        });
    }

private:
    bool open_;
    brevel::GuardEnd end_;
};

// Labels the object on the screen with its number.
void label_object(tag_t object, int number) {
    const C_MSG_s format = C_MSG_title("%I");
    C_MSG_s line{};
    // If formatting fails the object simply gets no label, and its analysis still runs.
    if (xledit(&format, &line, &number) == 0) gt520(&line, object, kLabelMode, 0);
}

// Asks for the objects; the selection's response (1 Back, 3 or 5 go on).
int select_objects(QJUI_selection_s* selection, const int (*triples)[3], int triple_count, const char* cue,
                   const char* title) {
    SEL_set_defaults(selection, 32, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(selection, triple_count, triples);
    return SEL_select_multiple(cue, title, 0, nullptr, selection);
}

bool goes_on(int response) { return response == 3 || response == 5; }

int bsurf_options_dialog() {
    INFO_bsurf_options_t& o = INFO_bsurf_options();
    MT_item_s items[3];
    for (auto& item : items) MT_initialize_item(&item);
    // The toggles are given the addresses of the persistent fields themselves, so no step here
    // copies answers back after the dialog.
    mtVaAddItems(MT_TOGGLE_ITEM, &items[0], &o.show_patch_boundaries, "Show Patch Boundaries", 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[1], &o.show_poles, "Show Poles", 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[2], &o.output_listing, "Output to Listing Window", 0);
    return mtDialog("Choose options for B-Surface Analysis", "B-Surface Analysis", 3, items);
}

int spline_options_dialog() {
    static const char* const levels[] = {"None", "Short", "##03Complete"};
    INFO_spline_options_t& o = INFO_spline_options();
    MT_item_s items[5];
    for (auto& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[0], &o.show_knot_points, "Show Knot Points", 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[1], &o.show_poles, "Show Poles", 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[2], &o.show_defining_points, "Show Defining Points", 0);
    // The separator takes up slot 3, so the radio box sits at index 4 and the dialog is given 5
    // items.
    mtVaAddItems(MT_SEPARATOR_ITEM, &items[3], 0);
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[4], &o.output_level, "Output to Information Window", 3, levels, 0);
    return mtDialog("Choose options for Spline Analysis", "Spline Analysis", 5, items);
}

// The listing device is the caller's: it closes after the picked objects are let go.
using LaterListing = brevel::LaterGuard<ListingDevice>;

void list_bsurfaces(const PickedObjects& picked, LaterListing& device) {
    const INFO_bsurf_options_t& o = INFO_bsurf_options();
    const bool listing = o.output_listing != 0;
    // Opened here and not by the caller, so that leaving the selection with Back or Cancel never
    // opens the device.
    device.emplace(listing);
    if (listing && o.show_patch_boundaries != 0) {
        base_ListWin_OutputLine("Display fonts: C0 - dotted; C1 - dashed; C2 - solid");
        base_ListWin_OutputSep(1);
    }
    for (int i = 0; i < picked.count(); ++i) {
        // Indexes start at 0, shown numbers at 1. The screen label and the listing heading use the
        // same number, so a reader can match them.
        const int number = i + 1;
        label_object(picked.at(i), number);
        if (listing) {
            base_ListWin_OutputInteger("Information on b-surface # ", number);
            base_ListWin_OutputSep(0);
        }
        INFO_bsurf(picked.at(i), o.show_patch_boundaries != 0, o.show_poles != 0, listing);
        if (listing) base_ListWin_OutputSep(2);
    }
}

void list_splines(const PickedObjects& picked, LaterListing& device) {
    INFO_spline_options_t& o = INFO_spline_options();
    // Levels 1 and 2 both open the device; INFO_spline() receives the level itself.
    const bool listing = o.output_level > 0;
    device.emplace(listing);
    if (listing) {
        base_ListWin_OutputLine("Display symbols: C0= filled square with 2 rings / C1= filled square with 1 ring / "
                                "C2= filled square / Poles=o / Defining Points=+");
        base_ListWin_OutputSep(1);
    }
    for (int i = 0; i < picked.count(); ++i) {
        const int number = i + 1;
        const tag_t object = picked.at(i);
        int type = 0, subtype = 0;
        // With the option on and picks of type 9, another type, then 9 again, only the first is
        // analysed with defining points. The cleared field is the persistent one, so it is also
        // off in the next dialog.
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        // Only a spline curve keeps defining points: an edge turns the option off for good.
        if (type != kSplineType) o.show_defining_points = 0;
        label_object(object, number);
        if (listing) {
            base_ListWin_OutputInteger("Information on spline # ", number);
            base_ListWin_OutputSep(0);
        }
        INFO_spline(object, o.show_knot_points != 0, o.show_poles != 0, o.show_defining_points != 0, o.output_level);
        if (listing) base_ListWin_OutputSep(2);
    }
}

}  // namespace

// The record is built with its defaults on the first call, and later calls return the same object,
// so changes last until the process ends.
INFO_bsurf_options_t& INFO_bsurf_options() {
    static INFO_bsurf_options_t options;
    return options;
}

INFO_spline_options_t& INFO_spline_options() {
    static INFO_spline_options_t options;
    return options;
}

void INFO_bsurf_interactive(int* response) {
    static constexpr int kBsurfaces[1][3] = {{70, 2, 26}};
    *response = -2;
    // For example, dialog -2 stores 3, a selection answer of 1 loops back, and dialog -4 then
    // stores 1 and returns.
    for (;;) {
        if (!options_accepted(bsurf_options_dialog(), response)) return;
        QJUI_selection_s selection{};
        *response = select_objects(&selection, kBsurfaces, 1, "Select B-Surface", "B-Surface Analysis");
        LaterListing device;
        // Built before the response is tested, so Back and Cancel also unhighlight and empty the
        // selection. Being declared after device, it is destroyed first.
        PickedObjects picked(&selection);
        if (*response == kBack) continue;
        if (!goes_on(*response)) return;
        list_bsurfaces(picked, device);
        return;
    }
}

void INFO_spline_interactive(int* response) {
    static constexpr int kSplines[2][3] = {{70, 3, 6}, {9, -1, 0}};
    *response = 3;
    for (;;) {
        if (!options_accepted(spline_options_dialog(), response)) return;
        QJUI_selection_s selection{};
        brevel::SelectionScope scope(kAcrossParts);
        *response = select_objects(&selection, kSplines, 2, "Select spline", "Spline Analysis");
        // Ended right after the selection, so fetching the picked list and analysing it happen
        // outside the across-parts scope.
        scope.end();
        LaterListing device;
        PickedObjects picked(&selection);
        if (*response == kBack) continue;
        if (!goes_on(*response)) return;
        list_splines(picked, device);
        return;
    }
}
