// The free-form utilities' ordered list object (class FFU_list_c) and their
// deferred deletion. A list holds the caller's elements; the element
// destructor it is given runs once for each element the list drops (remove
// at, remove all, and the list's own deletion with OM_delete_object).
// Positions count from 1. A call on anything but a live list, or with a
// position outside the list, answers FFU_LIST_ERR_BAD_LIST or
// FFU_LIST_ERR_BAD_POSITION and changes nothing. A command deletes the
// lists it creates (balance check "ffu lists").
#pragma once

#include "hxcore/om_object.h"
#include "hxcore/types.h"

// The list's class, for OM_ask_class_descriptor and OM_create_object.
extern Norvik::OM::ClassId FFU_list_c;

class FFU_list_s : public Norvik::OM::MethodicObject {
public:
    void cascade_destroy() override;

protected:
    FFU_list_s(int memoryType, void* context);

private:
    friend struct FFUListAccess;
};

using FFU_list_element_destructor_t = void (*)(void* element);

inline constexpr int FFU_LIST_ERR_BAD_LIST = 2501;
inline constexpr int FFU_LIST_ERR_BAD_POSITION = 2502;

// Declares the list's schema and class once (later calls find them): 0.
int FFU_list_init_schema();
// A new empty list with its element destructor (null: elements are left alone).
FFU_list_s* FFU_list_create(FFU_list_element_destructor_t destructor);
int FFU_list_set_element_destructor(FFU_list_s* list, FFU_list_element_destructor_t destructor);
// The number of elements; -1 for a dead list.
int FFU_list_count(const FFU_list_s* list);
// The element at the position; null outside the list.
void* FFU_list_at(const FFU_list_s* list, int position);
int FFU_list_append(FFU_list_s* list, void* element);
// Inserts before `position`; position count + 1 appends.
int FFU_list_insert_at(FFU_list_s* list, int position, void* element);
int FFU_list_remove_at(FFU_list_s* list, int position);
int FFU_list_exchange(FFU_list_s* list, int first, int second);
int FFU_list_reverse(FFU_list_s* list);
// The position of the first element equal to `element`; -1 when absent.
int FFU_list_index_of(const FFU_list_s* list, const void* element);
int FFU_list_remove_all(FFU_list_s* list);

// Deferred deletion of the free-form commands: the object or entity goes at
// the next delete-update (UPDATE_log_entity_to_delete).
int FFU_ja_log_object_to_delete(Norvik::OM::Object* object);
int FFU_ja_log_entity_to_delete(tag_t entity);
