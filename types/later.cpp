// Operations of the layer's later modules (representation items, task and
// protected types). Until those modules
// exist each reports that the construct was not yet analysed and gives the
// null answer named below.
#include "lex.h"
#include "subtype_record.h"

static void not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

bool subtype_discrims_are_static(subtype_ref) {
  not_yet_analysed("subtype_discrims_are_static");
  return false;
}

const ui_struct *subtype_specified_size(subtype_ref) {
  not_yet_analysed("subtype_specified_size");
  return nullptr;
}

const ui_struct *subtype_specified_alignment(subtype_ref) {
  not_yet_analysed("subtype_specified_alignment");
  return nullptr;
}

// The kind queries of task and protected types read the data model alone,
// so they answer already (no such type can be made yet).
bool subtype_is_task(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_TASK;
}
bool subtype_is_protected(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && subtype_type_kind(subtype) == TYPE_KIND_PROTECTED;
}
static bool own_kind_is(subtype_ref subtype, type_kind_enum kind) {
  return !is_null_subtype_ref(subtype) && is_first_subtype(subtype) && fsi(subtype).type_kind == kind;
}
bool subtype_is_task_body(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_TASK) && fsi(subtype).type_info.task_type_info.is_body != 0;
}
bool subtype_is_task_body_stub(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_TASK) && fsi(subtype).type_info.task_type_info.is_stub != 0;
}
bool subtype_is_protected_body(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_PROTECTED) && fsi(subtype).type_info.protected_type_info.is_body != 0;
}
bool subtype_is_protected_body_stub(subtype_ref subtype) {
  return own_kind_is(subtype, TYPE_KIND_PROTECTED) && fsi(subtype).type_info.protected_type_info.is_stub != 0;
}
comp_unit_struct *task_body_comp_unit(subtype_ref) {
  not_yet_analysed("task_body_comp_unit");
  return nullptr;
}
comp_unit_struct *protected_body_comp_unit(subtype_ref) {
  not_yet_analysed("protected_body_comp_unit");
  return nullptr;
}
region_ref task_subtype_region(subtype_ref) {
  not_yet_analysed("task_subtype_region");
  return NULL_REGION_REF;
}
region_ref protected_subtype_region(subtype_ref) {
  not_yet_analysed("protected_subtype_region");
  return NULL_REGION_REF;
}

bool subtype_is_atomic(subtype_ref) {
  not_yet_analysed("subtype_is_atomic");
  return false;
}

bool subtype_is_volatile(subtype_ref) {
  not_yet_analysed("subtype_is_volatile");
  return false;
}


// Stream attribute clauses (representation items) and task parts of types.
bool subtype_input_is_specified(subtype_ref) {
  not_yet_analysed("subtype_input_is_specified");
  return false;
}
bool subtype_input_is_privately_specified(subtype_ref) {
  not_yet_analysed("subtype_input_is_privately_specified");
  return false;
}
bool subtype_output_is_specified(subtype_ref) {
  not_yet_analysed("subtype_output_is_specified");
  return false;
}
bool subtype_output_is_privately_specified(subtype_ref) {
  not_yet_analysed("subtype_output_is_privately_specified");
  return false;
}
bool subtype_read_is_specified(subtype_ref) {
  not_yet_analysed("subtype_read_is_specified");
  return false;
}
bool subtype_read_is_privately_specified(subtype_ref) {
  not_yet_analysed("subtype_read_is_privately_specified");
  return false;
}
bool subtype_write_is_specified(subtype_ref) {
  not_yet_analysed("subtype_write_is_specified");
  return false;
}
bool subtype_write_is_privately_specified(subtype_ref) {
  not_yet_analysed("subtype_write_is_privately_specified");
  return false;
}
bool subtype_has_task_ancestor(subtype_ref) {
  not_yet_analysed("subtype_has_task_ancestor");
  return false;
}

// Primitive operations of types: the plain cases (an untagged type with
// nothing to override) are real; tagged types and overridings come with
// the primitive-operation module.
// Whether an element of the type's list holds an inherited homograph of the
// subprogram (the case where an overriding must be decided). An explicitly
// declared homograph is not overridden (its declaration was reported).
static bool h32_list_has_inherited_homograph(subtype_ref first_subtype, subp_sym_ref subp) {
  for (subp_list_element_struct *e = fsi(first_subtype).type_primitive_operations.head; e != nullptr; e = e->next) {
    subp_sym_ref views[2] = {e->visible_subp, e->private_subp};
    for (subp_sym_ref view : views) {
      if (view.sym_ref_sym == nullptr) continue;
      if (first_subtype.subtype_ref_context != nullptr && view.sym_ref_context != nullptr)
        view.sym_ref_context = improve_context(first_subtype.subtype_ref_context, view.sym_ref_context);
      if (subp_is_inherited(view) && subps_are_homographs(view, subp)) return true;
    }
  }
  return false;
}

static void h32_append(subtype_ref first_subtype, subp_sym_ref subp) {
  auto *e = static_cast<subp_list_element_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_list_element_struct)));
  bool is_private = subp.sym_ref_sym->sym_info.sym_logical_position > REGION_BEGIN_PRIVATE_PART;
  e->visible_subp = is_private ? NULL_SUBP_SYM_REF : subp;
  e->private_subp = is_private ? subp : NULL_SUBP_SYM_REF;
  e->next = nullptr;
  subp_list_struct &ops = fsi(first_subtype).type_primitive_operations;
  if (ops.tail != nullptr)
    ops.tail->next = e;
  else
    ops.head = e;
  ops.tail = e;
  ops.length++;
}

// Untagged types with nothing to override: the subprogram is appended.
// Tagged types (dispatching indices, overriding) are not yet analysed.
void subtype_add_primitive_subprogram(subtype_ref first_subtype, subp_sym_ref primitive_subprogram) {
  if (subtype_is_tagged(first_subtype) || h32_list_has_inherited_homograph(first_subtype, primitive_subprogram)) {
    not_yet_analysed("subtype_add_primitive_subprogram");
    return;
  }
  h32_append(first_subtype, primitive_subprogram);
}

void subtype_add_subp_as_primitive_if_overrides(subtype_ref first_subtype, subp_sym_ref subp) {
  if (subtype_is_tagged(first_subtype) || h32_list_has_inherited_homograph(first_subtype, subp)) {
    not_yet_analysed("subtype_add_subp_as_primitive_if_overrides");
    return;
  }
  // Nothing in the list is overridden: only an operator matching a
  // predefined operator of the type becomes primitive.
  designator_ptr d = subp.sym_ref_sym->sym_info.sym_designator;
  if (d == nullptr || !designator_is_operator(d)) return;
  operator_enum op = string_is_operator(designator_canon(d));
  if (op == op_not_an_operator) return;
  subtype_ref operand = NULL_SUBTYPE_REF;
  if (operator_symbol_and_profile_matches_predefined(op, subp_profile(subp), &operand) == nullptr) return;
  if (is_null_subtype_ref(operand) || !subtypes_are_of_same_type(operand, first_subtype)) return;
  set_subp_is_primitive_on_type(subp, first_subtype);
  h32_append(first_subtype, subp);
}

void check_prefixed_view_of_primitive(subp_sym_ref, subtype_ref) {
  not_yet_analysed("check_prefixed_view_of_primitive");
}

// The rule for a limited descendant of a nonlimited parent holds for every
// derived type; the progenitor rules wait for the interface module.
void subtype_check_interface_descendant(subtype_ref derived_type) {
  if (is_null_subtype_ref(derived_type) || subtype_is_plastic(derived_type)) return;
  subtype_ref parent = subtype_parent(derived_type);
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent) && !subtype_is_limited(parent) &&
      subtype_is_limited(derived_type)) {
    sym_ref origin = subtype_originating_sym(derived_type);
    source_position pos = NULL_SOURCE_POSITION;
    designator_ptr d = is_null_sym_ref(origin) ? nullptr : origin.sym_ref_sym->sym_designator;
    if (d != nullptr && d->designator_source_position_ != nullptr) pos = designator_source_position(d);
    error_msg("3.9.4(12)", pos, nullptr, "A descendant of a non-limited parent %s", " shall be non-limited");
  }
  const interface_list_struct &progenitors = fsi(subtype_first_subtype_full_view(derived_type)).interface_list;
  if (progenitors.length > 0 && progenitors.head != nullptr)
    not_yet_analysed("subtype_check_interface_descendant");
}


// A derived type whose parent has no primitive operations, and which has
// no progenitors, inherits nothing; inheriting operations waits for the
// primitive-operation module.
void subtype_inherit_primitive_subprograms(subtype_ref derived_type) {
  if (is_null_subtype_ref(derived_type) || subtype_is_plastic(derived_type)) return;
  subtype_ref full = subtype_first_subtype_full_view(derived_type);
  bool has_progenitors = fsi(full).interface_list.length > 0 && fsi(full).interface_list.head != nullptr;
  subtype_ref parent = subtype_parent(derived_type);
  bool parent_has_primitives = false;
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent)) {
    subtype_ref ancestor = subtype_is_record_extension(derived_type) ? subtype_first_subtype_full_view(parent)
                                                                     : subtype_first_subtype(parent);
    parent_has_primitives = fsi(ancestor).type_primitive_operations.length > 0;
  }
  if (has_progenitors || parent_has_primitives) not_yet_analysed("subtype_inherit_primitive_subprograms");
}
void check_for_incomplete_type_in_limited_view(subtype_ref) {
  not_yet_analysed("check_for_incomplete_type_in_limited_view");
}

bool subtype_has_user_defined_primitives(subtype_ref) {
  not_yet_analysed("subtype_has_user_defined_primitives");
  return false;
}

void start_interrupt_handler_iterator(interrupt_handler_iterator *iterator, subtype_ref) {
  not_yet_analysed("start_interrupt_handler_iterator");
  iterator->context = nullptr;
  iterator->next = nullptr;
}

bool get_next_interrupt_handler_subp(interrupt_handler_iterator *, subp_sym_ref *handler) {
  *handler = NULL_SUBP_SYM_REF;
  return false;
}
