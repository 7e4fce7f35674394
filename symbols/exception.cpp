// Exception symbols, and the exception-choice list with which the handler
// parser finds an exception named by two handlers of one frame.
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

// Creates exception symbols, links renamings to what they rename, and records which handler named
// which exception. A reference pairs a context with a symbol record; the renaming link lives in
// the record, so all references to that symbol share it. Duplicate detection follows those links
// first, then searches a list whose head element must already have been made by
// new_except_list_element.
exception_sym_ref new_exception_sym(designator_ptr designator) {
  auto *e = static_cast<exception_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(exception_sym_struct)));
  memset(e, 0, sizeof(*e));
  initialize_sym(&e->exception_sym_sym, SYM_KIND_EXCEPTION, designator);
  e->exception_sym_rename = NULL_EXCEPTION_SYM_REF;
  e->discard_names = false;
  return {vis_current_context(), e};
}

void set_exception_renames(exception_sym_ref exception, exception_sym_ref renames) {
  exception.sym_ref_sym->exception_sym_rename = renames;
}

// The stored context is improved only when both contexts are present.
static context_ptr composed_context(context_ptr query_context, context_ptr stored_context) {
  if (query_context != nullptr && stored_context != nullptr) return improve_context(query_context, stored_context);
  // Also reached when only the stored context is null, so the result can be null although the
  // query had a context.
  return stored_context;
}

// Follows a single link; a caller that wants the end of a chain must repeat the call until it gets
// a null symbol.
exception_sym_ref exception_renames(exception_sym_ref exception) {
  exception_sym_ref renamed = exception.sym_ref_sym->exception_sym_rename;
  if (renamed.sym_ref_sym == nullptr) return NULL_EXCEPTION_SYM_REF;
  return {composed_context(exception.sym_ref_context, renamed.sym_ref_context), renamed.sym_ref_sym};
}

void specify_exception_discard_names(exception_sym_ref exception) { exception.sym_ref_sym->discard_names = true; }
bool exception_has_discarded_names(exception_sym_ref exception) { return exception.sym_ref_sym->discard_names; }

void print_exception(exception_sym_ref exception) { print_sym(exception_sym_to_sym(exception)); }

except_list_ptr new_except_list_element() {
  auto *e = static_cast<except_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(except_list_struct)));
  memset(e, 0, sizeof(*e));
  e->next = nullptr;
  e->except_sym = NULL_EXCEPTION_SYM_REF;
  return e;
}

bool is_null_except_list_ptr(except_list_ptr list) { return list == nullptr || list->except_sym.sym_ref_sym == nullptr; }

// True only if a different handler named the exception before. If handler A names E twice, both
// calls return false and E is listed twice; when handler B then names E, the result is true and
// nothing is added.
bool exception_already_covered(except_list_ptr *list, exception_sym_ref exception, source_file_position which_handler) {
  if (exception.sym_ref_sym == nullptr) return false;
  // A renaming and the exception it renames are one exception; the guard
  // stops a cycle that erroneous input could make.
  for (int guard = 0; guard < 10000 && exception.sym_ref_sym->exception_sym_rename.sym_ref_sym != nullptr; guard++) {
    // If R2 renames R1 and R1 renames E, two passes turn R2 into E, and E is what gets compared
    // and stored.
    exception = exception_renames(exception);
  }
  CONSISTENCY_CHECK_TEXT(list != nullptr && *list != nullptr, "!is_null_ptr(*except_list)");
  if (list == nullptr || *list == nullptr) return false;
  except_list_ptr element = *list;
  // A fresh head has no symbol, so the first exception fills it in place and the caller's list
  // pointer never changes.
  if (element->except_sym.sym_ref_sym == nullptr) {
    element->except_sym = exception;
    element->handler_location = which_handler;
    return false;
  }
  sym_ref wanted = exception_sym_to_sym(exception);
  for (;;) {
    if (sym_refs_are_equal(exception_sym_to_sym(element->except_sym), wanted) &&
        element->handler_location != which_handler) {
      return true;
    }
    // Leaving before the step keeps element on the last node, where the new one is linked.
    if (element->next == nullptr) break;
    element = element->next;
  }
  except_list_ptr added = new_except_list_element();
  added->except_sym = exception;
  added->handler_location = which_handler;
  element->next = added;
  return false;
}
