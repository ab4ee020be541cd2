// Guards of the face-analysis tools: a copy of a selection's objects and a
// display list of the host's surface display, each given back on every way
// out of the scope that made it.
#pragma once

#include "frame/scope_guards.h"
#include "hxdialog/sel.h"
#include "hxdisplay/srfanl.h"

namespace brevel::faceanl {

// The host's type and subtype of a face, as the tools' filters name it.
inline constexpr int kFaceType = 70;
inline constexpr int kFaceSubtype = 2;

// A copy of the objects a selection holds, freed at the end of the scope.
class SelectionCopy {
public:
    explicit SelectionCopy(const QJUI_selection_s* selection) : list_(SEL_ask_list(selection)) {}
    SelectionCopy(const SelectionCopy&) = delete;
    SelectionCopy& operator=(const SelectionCopy&) = delete;
    ~SelectionCopy() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            SEL_list_p list = list_;
            list_ = nullptr;
            if (list != nullptr) SEL_free_list(list);
        });
    }
    SEL_list_p list() const { return list_; }
    int count() const { return list_ == nullptr ? 0 : list_->count; }
    tag_t at(int i) const { return list_->objects[i].object; }

private:
    SEL_list_p list_;
    GuardEnd end_;
};

// A display list, made on the first object added (or at once), deleted at
// the end of the scope.
class DisplayList {
public:
    enum Making { at_once, on_first_object };
    explicit DisplayList(Making making = at_once) {
        if (making == at_once) make();
    }
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    ~DisplayList() noexcept(false) { end(); }
    void add(tag_t object) {
        if (list_ == nullptr) make();
        if (list_ != nullptr) DSS_LIST_add_object(list_, object);
    }
    DSS_LIST_p get() const { return list_; }
    void end() {
        end_.run([this] {
            DSS_LIST_p list = list_;
            list_ = nullptr;
            if (list != nullptr) DSS_LIST_delete(list);
        });
    }

private:
    void make() {
        if (DSS_LIST_create_unordered_list(&list_) != 0) list_ = nullptr;
    }
    DSS_LIST_p list_ = nullptr;
    GuardEnd end_;
};

// Removes the highlight from every object a selection holds (or a copy of
// them holds).
void unhighlight_selection(const QJUI_selection_s* selection);
void unhighlight_selection(const SelectionCopy& selected);

}  // namespace brevel::faceanl
