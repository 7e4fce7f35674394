// Interface kinds and progenitor lists of types: fields of the first-subtype
// record.
#include "subtype_record.h"

bool subtype_is_interface(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  return fsi(subtype_first_subtype(subtype)).subtype_interface_kind != NOT_AN_INTERFACE;
}
void subtype_add_interface(interface_list_struct *list, subtype_ref subtype) {
  if (list == nullptr) return;
  auto *element = static_cast<interface_list_element_struct *>(
      mr_alloc(mr_the_current_heap, sizeof(interface_list_element_struct)));
  element->subtype = subtype;
  element->next = nullptr;
  if (list->tail == nullptr)
    list->head = element;
  else
    list->tail->next = element;
  list->tail = element;
  list->length++;
}
void set_subtype_interface_kind(subtype_ref type, uint8_t kind) {
  CONSISTENCY_CHECK(is_first_subtype(type));
  fsi(type).subtype_interface_kind = static_cast<subtype_interface_kind_enum>(kind);
}
interface_list_struct *subtype_interface_list(subtype_ref type) {
  CONSISTENCY_CHECK(is_first_subtype(type));
  return &fsi(type).interface_list;
}
void set_subtype_interface_list(subtype_ref type, interface_list_struct *list) {
  CONSISTENCY_CHECK(is_first_subtype(type));
  if (list != nullptr) fsi(type).interface_list = *list;
}
