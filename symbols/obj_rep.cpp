// Representation items on stand-alone objects (Size, Storage_Size,
// Component_Size, Alignment, Atomic, Volatile, placement apart) and the
// legality check of renamed objects that depend on discriminants.
#include <cstring>

#include "diag.h"
#include "profile_internal.h"

// A failed precondition is reported as an internal error of the object
// module; the caller then gives its null answer and touches nothing.
static bool obj_rep_precondition(bool holds, const char *text, int line) {
  if (!holds) internal_err(false, "CCOMP/obj", "", line, "%s", text);
  return holds;
}

// Also false for a null symbol, so the item queries built on rep_of can be asked of a null object
// without a report.
static bool is_stand_alone(obj_sym_ref obj) {
  return obj.sym_ref_sym != nullptr && obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_STAND_ALONE;
}

// The record of an object, or null (any other kind, or no item yet).
static obj_rep_specs_ptr rep_of(obj_sym_ref obj) {
  // Reads the record of the very declaration passed in. A deferred constant and its completion are
  // separate symbols, and an item given on one is not found through the other.
  if (!is_stand_alone(obj)) return nullptr;
  return obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.rep_specs;
}

// The record of a stand-alone object, made at its first item.
static obj_rep_specs_ptr writable_rep(obj_sym_ref obj) {
  // Reads the stand-alone information without a test, so every caller first checks STAND_ALONE.
  stand_alone_obj_struct &info = obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info;
  if (info.rep_specs == nullptr) {
    auto *rep = static_cast<obj_rep_specs_ptr>(mr_alloc(mr_the_current_heap, sizeof(obj_rep_specs)));
    // Leaves all the "is specified" flags false, so making the record for one item does not make
    // the others look given.
    memset(rep, 0, sizeof(*rep));
    rep->specified_size = NULL_TREE_REF;
    rep->specified_storage_size = NULL_TREE_REF;
    rep->specified_component_size = NULL_TREE_REF;
    rep->specified_alignment = NULL_TREE_REF;
    rep->specified_segment_name = nullptr;
    rep->span_info = nullptr;
    // The position record is made together with the item record or not at all. If the option is
    // off at that moment, positions for this object are dropped later on.
    if (sourcepos_spanning_info_needed) {
      auto *span = static_cast<obj_rep_specs_span_ptr>(mr_alloc(mr_the_current_heap, sizeof(obj_rep_specs_span)));
      memset(span, 0, sizeof(*span));
      rep->span_info = span;
    }
    info.rep_specs = rep;
  }
  return info.rep_specs;
}

// The argument's own name goes into the report: STAND_ALONE(task_obj) gives the text
// "obj_sym_is_stand_alone(task_obj)". Being a macro, it also reports the line of the check.
#define STAND_ALONE(obj_name) obj_rep_precondition(is_stand_alone(obj_name), "obj_sym_is_stand_alone(" #obj_name ")", __LINE__)

// ---------------------------------------------------------------------------
// Size and Alignment
// ---------------------------------------------------------------------------

void specify_obj_size(obj_sym_ref obj, tree_ref size) {
  // Must come before writable_rep, which would otherwise treat the data of another kind of object
  // as stand-alone information.
  if (!STAND_ALONE(obj)) return;
  obj_rep_specs_ptr rep = writable_rep(obj);
  // The flag is kept apart from the tree, so a size given with a null tree still counts as
  // specified. A second call simply replaces the first value.
  rep->size_is_specified = true;
  rep->specified_size = size;
}

// Tells only whether an item was given on this object; a size that comes from its subtype is not
// considered.
bool obj_size_is_specified(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr && rep->size_is_specified;
}

tree_ref obj_specified_size(obj_sym_ref obj) {
  // Passing this test proves that the record exists, which is why the next line can use the result
  // of rep_of directly.
  if (!obj_rep_precondition(obj_size_is_specified(obj), "obj_size_is_specified(obj)", __LINE__)) return NULL_TREE_REF;
  return rep_of(obj)->specified_size;
}

// Follows the same pattern as the size: the record is made if needed, then flag and value are set
// together.
void specify_obj_alignment(obj_sym_ref obj, tree_ref alignment) {
  if (!STAND_ALONE(obj)) return;
  obj_rep_specs_ptr rep = writable_rep(obj);
  rep->alignment_is_specified = true;
  rep->specified_alignment = alignment;
}

bool obj_alignment_is_specified(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr && rep->alignment_is_specified;
}

// Asking without a specified alignment is an error of the caller: it is reported and gives a null
// tree.
tree_ref obj_specified_alignment(obj_sym_ref obj) {
  if (!obj_rep_precondition(obj_alignment_is_specified(obj), "obj_alignment_is_specified(obj)", __LINE__)) {
    return NULL_TREE_REF;
  }
  return rep_of(obj)->specified_alignment;
}

// ---------------------------------------------------------------------------
// Storage_Size of task objects, Component_Size of array objects
// ---------------------------------------------------------------------------

static bool is_task_obj(obj_sym_ref task_obj) {
  // The test goes through obj_subtype, so a renaming is judged by the renamed tree and a deferred
  // constant by its completion once that is visible.
  return obj_rep_precondition(subtype_is_task(obj_subtype(task_obj)), "subtype_is_task(obj_subtype(task_obj))",
                              __LINE__);
}

// Like is_task_obj, this reports a wrong object and does not merely answer false.
static bool is_array_obj(obj_sym_ref array_obj) {
  return obj_rep_precondition(subtype_is_array(obj_subtype(array_obj)), "subtype_is_array(obj_subtype(array_obj))",
                              __LINE__);
}

void specify_obj_storage_size(obj_sym_ref task_obj, tree_ref storage_size) {
  // The order matters: the first test stops a null symbol, which the second would dereference in
  // obj_subtype.
  if (!STAND_ALONE(task_obj) || !is_task_obj(task_obj)) return;
  obj_rep_specs_ptr rep = writable_rep(task_obj);
  rep->storage_size_is_specified = true;
  rep->specified_storage_size = storage_size;
}

bool obj_storage_size_is_specified(obj_sym_ref task_obj) {
  // A null object is quietly answered with false, but an object that is not a task is reported.
  // Callers must know that they hold a task object before they ask.
  if (task_obj.sym_ref_sym == nullptr || !is_task_obj(task_obj)) return false;
  obj_rep_specs_ptr rep = rep_of(task_obj);
  return rep != nullptr && rep->storage_size_is_specified;
}

tree_ref obj_specified_storage_size(obj_sym_ref task_obj) {
  // For an object that is not a task two errors are reported, one by the nested query and one by
  // this check.
  if (!obj_rep_precondition(obj_storage_size_is_specified(task_obj), "obj_storage_size_is_specified(task_obj)",
                            __LINE__)) {
    return NULL_TREE_REF;
  }
  return rep_of(task_obj)->specified_storage_size;
}

// Needs a stand-alone object of an array subtype. If either test fails, no record is made.
void specify_obj_component_size(obj_sym_ref array_obj, tree_ref component_size) {
  if (!STAND_ALONE(array_obj) || !is_array_obj(array_obj)) return;
  obj_rep_specs_ptr rep = writable_rep(array_obj);
  rep->component_size_is_specified = true;
  rep->specified_component_size = component_size;
}

// Has the same precondition as the storage size query: anything but an array is reported, and a
// null object gives false.
bool obj_component_size_is_specified(obj_sym_ref array_obj) {
  if (array_obj.sym_ref_sym == nullptr || !is_array_obj(array_obj)) return false;
  obj_rep_specs_ptr rep = rep_of(array_obj);
  return rep != nullptr && rep->component_size_is_specified;
}

tree_ref obj_specified_component_size(obj_sym_ref array_obj) {
  // Once this holds, the object is known to be a stand-alone array with a record, so the value can
  // be read without further tests.
  if (!obj_rep_precondition(obj_component_size_is_specified(array_obj),
                            "obj_component_size_is_specified(array_obj)", __LINE__)) {
    return NULL_TREE_REF;
  }
  return rep_of(array_obj)->specified_component_size;
}

// ---------------------------------------------------------------------------
// Atomic, Volatile, placement apart
// ---------------------------------------------------------------------------

void specify_obj_is_atomic(obj_sym_ref obj) {
  if (!STAND_ALONE(obj)) return;
  // Only the Atomic flag is set here. That an atomic object is also volatile is worked out by
  // obj_is_volatile and not stored.
  writable_rep(obj)->atomic_is_specified = true;
}

// Answers for the item on the object alone. Whether the object is atomic for any reason, its
// subtype included, is the question of obj_is_atomic.
bool obj_atomic_is_specified(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr && rep->atomic_is_specified;
}

// Independent of the Atomic item: either may be given first, and neither clears the other.
void specify_obj_is_volatile(obj_sym_ref obj) {
  if (!STAND_ALONE(obj)) return;
  writable_rep(obj)->volatile_is_specified = true;
}

bool obj_volatile_is_specified(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr && rep->volatile_is_specified;
}

// The subtype is asked first and is enough for any kind of object. After that only components and
// stand-alone objects can carry an item of their own; parameters, discriminants and renamings
// depend on their subtype alone. The symbol must not be null.
bool obj_is_atomic(obj_sym_ref obj) {
  if (subtype_is_atomic(obj_subtype(obj))) return true;
  switch (obj.sym_ref_sym->obj_sym_kind) {
    case OBJ_KIND_COMPONENT: return obj.sym_ref_sym->obj_sym_info.component_obj_info.atomic_is_specified != 0;
    case OBJ_KIND_STAND_ALONE: return obj_atomic_is_specified(obj);
    default: return false;
  }
}

// Atomic implies volatile, both for the subtype and for the object's own items. With only Atomic
// given on an object, obj_volatile_is_specified is false while this is true.
bool obj_is_volatile(obj_sym_ref obj) {
  subtype_ref subtype = obj_subtype(obj);
  if (subtype_is_atomic(subtype) || subtype_is_volatile(subtype)) return true;
  switch (obj.sym_ref_sym->obj_sym_kind) {
    case OBJ_KIND_COMPONENT: {
      const component_obj_struct &c = obj.sym_ref_sym->obj_sym_info.component_obj_info;
      return c.atomic_is_specified || c.volatile_is_specified;
    }
    case OBJ_KIND_STAND_ALONE: return obj_atomic_is_specified(obj) || obj_volatile_is_specified(obj);
    default: return false;
  }
}

// Also the condition for the segment name to count, see obj_segment_name_is_specified.
void specify_obj_is_apart(obj_sym_ref obj) {
  if (!STAND_ALONE(obj)) return;
  writable_rep(obj)->is_apart = true;
}

bool obj_is_apart(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr && rep->is_apart;
}

void specify_obj_segment_name(obj_sym_ref obj, const char *segment_name) {
  if (!STAND_ALONE(obj)) return;
  obj_rep_specs_ptr rep = writable_rep(obj);
  rep->segment_name_is_specified = true;
  // Only the pointer is stored, so the text must live as long as the object's record.
  rep->specified_segment_name = segment_name;
}

bool obj_segment_name_is_specified(obj_sym_ref obj) {
  obj_rep_specs_ptr rep = rep_of(obj);
  // A name counts only for an object that is placed apart. After specify_obj_segment_name alone
  // this is still false; it becomes true once specify_obj_is_apart has been called, in either
  // order.
  return rep != nullptr && rep->is_apart && rep->segment_name_is_specified;
}

// Reports an error if the name does not count, even when one has been stored for an object that is
// not apart.
const char *obj_specified_segment_name(obj_sym_ref obj) {
  if (!obj_rep_precondition(obj_segment_name_is_specified(obj), "obj_segment_name_is_specified(obj)", __LINE__)) {
    return nullptr;
  }
  return rep_of(obj)->specified_segment_name;
}

// ---------------------------------------------------------------------------
// Positions of the items (kept only with "-kspan")
// ---------------------------------------------------------------------------

static obj_rep_specs_span_ptr span_of(obj_sym_ref obj) {
  // Null if the object has no item yet or if its record was made without positions.
  obj_rep_specs_ptr rep = rep_of(obj);
  return rep != nullptr ? rep->span_info : nullptr;
}

// Each use defines a setter and a getter for one field. The setter never creates a record, so the
// item has to be specified before its position; a position given too early is dropped without a
// report. The getter answers null when no position is kept.
#define OBJ_REP_POSITION(field)                                                     \
  void specify_obj_##field(obj_sym_ref obj, source_position_ptr position) {         \
    if (!sourcepos_spanning_info_needed) return;                                    \
    obj_rep_specs_span_ptr span = span_of(obj);                                     \
    if (span != nullptr) span->field = position;                                    \
  }                                                                                 \
  source_position_ptr obj_##field(obj_sym_ref obj) {                                \
    obj_rep_specs_span_ptr span = span_of(obj);                                     \
    return span != nullptr ? span->field : nullptr;                                 \
  }

// This use defines specify_obj_size_position and obj_size_position; the others follow the same
// scheme.
OBJ_REP_POSITION(size_position)
OBJ_REP_POSITION(storage_size_position)
OBJ_REP_POSITION(component_size_position)
OBJ_REP_POSITION(alignment_position)
OBJ_REP_POSITION(atomic_position)
OBJ_REP_POSITION(volatile_position)
#undef OBJ_REP_POSITION

// ---------------------------------------------------------------------------
// Renamed objects that depend on discriminants (8.5.1(5), 12.4(7))
// ---------------------------------------------------------------------------

static tree_ref in_context_of(tree_ref name, tree_ref operand) {
  // A part of a name is stored relative to the name it belongs to, so it takes over that context.
  // Without one it is used as it stands.
  if (name.tree_context == nullptr || operand.tree_info == nullptr) return operand;
  return tree_with_improved_context(name.tree_context, operand);
}

// Walks from the renamed name outwards through its prefixes and reports at most one error. Take
// R.A(3), where R is an unconstrained variable with a default for its discriminant N, and A has
// the bounds 1 .. N. The index is removed, A depends on N, and R is neither constrained nor
// aliased, so the name is rejected: an assignment to R could change N and with it the component.
void do_object_renaming_legality_checks(tree_ref renamed_object, bool is_generic_check) {
  tree_ref name = renamed_object;
  // An array element depends on discriminants through the array it belongs to, so the indexing is
  // removed to reach the selected component.
  while (name.tree_info != nullptr && tree_kind(name.tree_info) == tr_indexed) {
    name = in_context_of(name, name.tree_info->tree_suboperands.indexed_suboperands.indexed_prefix);
  }
  while (name.tree_info != nullptr && tree_kind(name.tree_info) == tr_selected) {
    const selected_suboperands_struct &selected = name.tree_info->tree_suboperands.selected_suboperands;
    // The selector is taken in the context of the name, so that the component's subtype and list
    // are seen as they are for this particular prefix.
    sym_ref selector = sym_with_improvement(name.tree_context, selected.selected_name);
    tree_ref prefix = in_context_of(name, selected.selected_prefix);
    // The rule concerns variables only. A prefix that is constant cannot be assigned a value with
    // other discriminants, and the walk ends there.
    if (prefix.tree_info == nullptr || !tree_ref_is_variable(prefix)) return;
    // The order of these tests matters: the symbol must be an object before it is converted, and a
    // component before component_depends_on_discrim is asked, which reports an error for other
    // kinds.
    if (selector.sym_ref_sym != nullptr && selector.sym_ref_sym->sym_kind == SYM_KIND_OBJ &&
        sym_to_obj_sym(selector).sym_ref_sym->obj_sym_kind == OBJ_KIND_COMPONENT &&
        component_depends_on_discrim(sym_to_obj_sym(selector))) {
      subtype_ref prefix_subtype = tree_ref_subtype(prefix);
      // Only an unconstrained but definite prefix can change its discriminants by assignment. An
      // aliased view is exempt here.
      if (!subtype_is_constrained(prefix_subtype) && subtype_is_definite(prefix_subtype) &&
          !tree_ref_is_aliased_view(prefix)) {
        // The rule is the same for both uses; the flag only selects the paragraph cited and the
        // wording.
        if (is_generic_check) {
          error_msg("12.4(7)", sym_current_token_position(), nullptr, "the actual for a generic formal object %s",
                    "must not depend on discriminants of an unconstrained variable");
        } else {
          error_msg("8.5.1(5)", sym_current_token_position(), nullptr,
                    "the renamed enitity of an object renaming declaration %s",
                    "must not depend on discriminants of an unconstrained variable");
        }
        return;
      }
    }
    // Goes on with the enclosing object: for R.A.B the prefix R.A is checked first and then R,
    // since a dependence at either level is enough to reject the name.
    name = prefix;
  }
}
