// Interface kinds and progenitor lists of types: fields of the first-subtype
// record.
#include <cstdio>
#include <initializer_list>

#include "subtype_record.h"

// Keeps the interface kind and progenitor list of a type on its first-subtype record and checks
// derived types and new dispatching operations against the Ada rules named in the messages. The
// kind queries take a subtype of a type, treat null and plastic ones as not an interface, and step
// to the first subtype; the setters demand a first subtype. The descendant check reads the stored
// kind and list, so both must be recorded before it runs. Violations go to error_msg and nothing
// is returned, so callers carry on after an error.
bool subtype_is_interface(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  return fsi(subtype_first_subtype(subtype)).subtype_interface_kind != NOT_AN_INTERFACE;
}
// Appends at the tail, so the list keeps the order of the calls. Duplicates are not filtered, and
// a null list is ignored.
void subtype_add_interface(interface_list_struct *list, subtype_ref subtype) {
  if (list == nullptr) return;
  // The element comes from whichever heap is current at the call, and nothing here frees it.
  auto *element = static_cast<interface_list_element_struct *>(
      mr_alloc(mr_the_current_heap, sizeof(interface_list_element_struct)));
  element->subtype = subtype;
  element->next = nullptr;
  // A null tail marks the empty list: the first element becomes head and tail, and later ones are
  // linked behind the old tail.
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
  // This is the address of the list inside the record, not a copy, so adding through it changes
  // the type itself.
  return &fsi(type).interface_list;
}
void set_subtype_interface_list(subtype_ref type, interface_list_struct *list) {
  CONSISTENCY_CHECK(is_first_subtype(type));
  // Only the list header is copied; the elements stay shared with the source list. An element
  // added later through one header leaves the tail and length of the other as they were. A null
  // argument keeps the present list.
  if (list != nullptr) fsi(type).interface_list = *list;
}

subtype_interface_kind_enum subtype_interface_kind(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return NOT_AN_INTERFACE;
  return fsi(subtype_first_subtype(subtype)).subtype_interface_kind;
}

bool subtype_is_classwide_interface(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  if (subtype_type_kind(subtype) != TYPE_KIND_CLASSWIDE) return false;
  // The class-wide type's own record is not asked for a kind; its root decides.
  subtype_ref root = classwide_subtype_root(subtype);
  return !is_null_subtype_ref(root) && subtype_is_interface(subtype_first_subtype(root));
}

void print_interface_kind(subtype_ref subtype) {
  switch (subtype_interface_kind(subtype)) {
    case NON_LIMITED_INTERFACE: printf("subtype has non limited interface \n"); break;
    case LIMITED_INTERFACE: printf("subtype has limited interface \n"); break;
    case SYNCHRONIZED_INTERFACE: printf("subtype has synchronized interface \n"); break;
    case PROTECTED_INTERFACE: printf("subtype has protected interface \n"); break;
    case TASK_INTERFACE: printf("subtype has task interface \n"); break;
    default: printf("subtype is not an interface \n"); break;
  }
}

namespace {

// Falls back to the null position when the symbol, its designator or the position is absent, so
// the checks can still report.
source_position designator_position_of(sym_ref sym) {
  if (is_null_sym_ref(sym)) return NULL_SOURCE_POSITION;
  designator_ptr d = sym.sym_ref_sym->sym_designator;
  if (d == nullptr || d->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(d);
}

bool kind_in(subtype_interface_kind_enum k, std::initializer_list<subtype_interface_kind_enum> accepted) {
  for (subtype_interface_kind_enum a : accepted)
    if (k == a) return true;
  return false;
}

}  // namespace

// Checks a derived type against its parent and then against each progenitor in turn, so one type
// can draw several messages.
void subtype_check_interface_descendant(subtype_ref derived_type) {
  if (is_null_subtype_ref(derived_type) || subtype_is_plastic(derived_type)) return;
  source_position pos = designator_position_of(subtype_originating_sym(derived_type));
  bool limited = subtype_is_limited(derived_type);
  subtype_ref parent = subtype_parent(derived_type);
  // This test concerns the parent alone and runs even when the progenitor list is empty.
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent) && !subtype_is_limited(parent) && limited)
    error_msg("3.9.4(12)", pos, nullptr, "A descendant of a non-limited parent %s", " shall be non-limited");

  // The kind and the list are taken from the full view, while limitedness and parent above come
  // from the view passed in.
  subtype_ref first = subtype_first_subtype_full_view(derived_type);
  subtype_interface_kind_enum own_kind = subtype_interface_kind(first);
  type_kind_enum type_kind = subtype_type_kind(first);
  for (interface_list_element_struct *e = fsi(first).interface_list.head; e != nullptr; e = e->next) {
    subtype_interface_kind_enum k = subtype_interface_kind(e->subtype);
    // A null or plastic progenitor also yields NOT_AN_INTERFACE, so an earlier error does not
    // cause another one here.
    if (k == NOT_AN_INTERFACE) continue;
    if (k == NON_LIMITED_INTERFACE && limited) {
      error_msg("3.9.4(12)", pos, nullptr, "A descendant of a nonlimited interface %s", " shall be nonlimited.");
      // Moving on keeps the same progenitor from being reported again by the kind rules below.
      continue;
    }
    // For a type that is not itself an interface, only task and protected types restrict the kind.
    // A task type with a PROTECTED_INTERFACE progenitor is reported; with a SYNCHRONIZED_INTERFACE
    // one it passes.
    if (own_kind == NOT_AN_INTERFACE) {
      if (type_kind == TYPE_KIND_TASK && !kind_in(k, {LIMITED_INTERFACE, SYNCHRONIZED_INTERFACE, TASK_INTERFACE}))
        error_msg("3.9.4(13)", pos, nullptr, "Task types can only inherit from task or %s",
                  " synchronized or limited interface.");
      if (type_kind == TYPE_KIND_PROTECTED &&
          !kind_in(k, {LIMITED_INTERFACE, SYNCHRONIZED_INTERFACE, PROTECTED_INTERFACE}))
        error_msg("3.9.4(14)", pos, nullptr, "Protected types can only inherit from protected or %s",
                  " synchronized or limited interface.");
      continue;
    }
    // An interface accepts only certain kinds as progenitors. With own kind
    // SYNCHRONIZED_INTERFACE, a LIMITED_INTERFACE progenitor passes and a TASK_INTERFACE one is
    // reported.
    switch (own_kind) {
      case NON_LIMITED_INTERFACE:
        if (!kind_in(k, {NON_LIMITED_INTERFACE, LIMITED_INTERFACE}))
          error_msg("3.9.4(15)", pos, nullptr, "Nonlimited interfaces can only inherit from %s",
                    " non-limited or limited interfaces.");
        break;
      case LIMITED_INTERFACE:
        if (k != LIMITED_INTERFACE)
          error_msg("3.9.4(12)", pos, nullptr, "Limited interfaces can only inherit from %s", " limited interfaces.");
        break;
      case SYNCHRONIZED_INTERFACE:
        if (!kind_in(k, {LIMITED_INTERFACE, SYNCHRONIZED_INTERFACE}))
          error_msg("3.9.4(15)", pos, nullptr, "Syncronized interfaces can only inherit from %s",
                    " synchronized or limited interfaces.");
        break;
      case PROTECTED_INTERFACE:
        if (!kind_in(k, {LIMITED_INTERFACE, SYNCHRONIZED_INTERFACE, PROTECTED_INTERFACE}))
          error_msg("3.9.4(14)", pos, nullptr, "Protected interfaces can only inherit from %s",
                    " protected or synchronized or limited interfaces.");
        break;
      case TASK_INTERFACE:
        if (!kind_in(k, {LIMITED_INTERFACE, SYNCHRONIZED_INTERFACE, TASK_INTERFACE}))
          error_msg("3.9.4(13)", pos, nullptr, "Task interfaces can only inherit from %s",
                    " task or synchronized or limited interfaces.");
        break;
      default:
        break;
    }
  }
}

// Runs independent checks first, each with its own message, and then the private-part rule, which
// leaves early as soon as it cannot apply.
void subtype_check_legality_of_new_dispatching_op(subtype_ref first_subtype, subp_sym_ref new_op) {
  if (is_null_subtype_ref(first_subtype) || subtype_is_plastic(first_subtype) || is_null_sym_ref(subp_sym_to_sym(new_op)))
    return;
  subtype_ref type = subtype_first_subtype(first_subtype);
  if (!subtype_is_tagged(type)) return;
  sym_ref op_sym = subp_sym_to_sym(new_op);
  source_position pos = designator_position_of(op_sym);
  subp_sym_struct *op = new_op.sym_ref_sym;
  bool op_abstract = op->is_abstract != 0;

  if (op_abstract && !subtype_is_abstract(type))
    error_msg("3.9.3(3)", pos, nullptr, "an abstract subprogram cannot be a primitive %s",
              "subprogram of a non-abstract tagged type");
  // Null procedures pass as well as abstract operations.
  if (subtype_is_interface(type) && !op_abstract && op->is_null == 0)
    error_msg("3.9.4(10)", pos, nullptr, "an interface type can only have  %s", "primitives of type abstract or null");

  sym_ref type_sym = subtype_originating_sym(type);
  bool in_instance = type.subtype_ref_context != nullptr && context_is_for_instance(type.subtype_ref_context);
  // Outside an instance, a type without a subtype symbol is reported just like a frozen one.
  if (!in_instance && (is_null_sym_ref(type_sym) || sym_kind(type_sym) != SYM_KIND_SUBTYPE || sym_is_frozen(type_sym)))
    error_msg("3.9.2(13)", pos, nullptr, "a primitive subprogram of a tagged type %s",
              "may not be declared after the type is frozen");

  profile_ref profile = subp_profile(new_op);
  // An intrinsic operation passes only when subp_corresponding_equal yields an operation for it.
  if (profile.profile_ref_profile != nullptr && profile_calling_convention(profile) == CONVENTION_INTRINSIC &&
      is_null_sym_ref(subp_sym_to_sym(subp_corresponding_equal(new_op))))
    error_msg("3.9.2(10)", pos, nullptr, "a dispatching operation may not be of convention %s", "Intrinsic");

  // A new abstract operation (or a function that becomes abstract when
  // inherited) in the private part must override one of the visible part.
  logical_position op_position = op_sym.sym_ref_sym->sym_logical_position;
  if (op_position < REGION_BEGIN_PRIVATE_PART) return;
  if (!is_null_sym_ref(type_sym) && op_position < type_sym.sym_ref_sym->sym_logical_position) return;
  bool returns_type = false;
  if (profile.profile_ref_profile != nullptr) {
    subtype_ref result = profile_return_subtype_with_improve(profile);
    returns_type = !is_null_subtype_ref(result) && !subtype_is_plastic(result) && subtypes_are_of_same_type(result, type);
  }
  if (!op_abstract && !returns_type) return;
  subtype_ref view = type;
  subtype_ref partial = subtype_completion_of(type);
  // The rule looks at the view clients see: a private partial view replaces the full type, but an
  // incomplete one does not.
  if (!is_null_subtype_ref(partial) && !subtype_is_plastic(partial) && !subtype_is_incomplete(partial)) view = partial;
  if (!subtype_is_tagged(view)) return;
  sym_ref view_sym = subtype_originating_sym(view);
  if (is_null_sym_ref(view_sym) || view_sym.sym_ref_sym->sym_logical_position > REGION_END_VISIBLE_PART) return;
  if (subp_overrides(new_op)) {
    for (subp_list_element_struct *e = fsi(type).type_primitive_operations.head; e != nullptr; e = e->next) {
      subp_sym_ref visible = e->visible_subp;
      if (is_null_sym_ref(subp_sym_to_sym(visible)) || visible.sym_ref_sym == new_op.sym_ref_sym) continue;
      if (!subp_is_overridden(visible) || !subps_are_homographs(visible, new_op)) continue;
      // An overridden visible homograph settles the matter if it is abstract or the new operation
      // is not. An abstract function overriding a visible concrete one therefore still reaches the
      // message.
      if (subp_sym_to_sym(visible).sym_ref_sym->sym_logical_position <= REGION_END_VISIBLE_PART &&
          (visible.sym_ref_sym->is_abstract != 0 || !op_abstract))
        return;
      break;
    }
  }
  error_msg("3.9.3(10)", pos, "move declaration to visible part",
            "A new primitive subprogram that is abstract (or a function that will become so on inheritance) must not "
            "be declared in the private part");
}
