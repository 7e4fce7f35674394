// Representation and operational items of types, recorded on the first
// subtype: the record, the three degrees of being specified, the specify
// operations and their queries, and the items a derived type inherits.
#include <cstring>

#include "lci.h"
#include "options.h"
#include "subtype_record.h"
#include "target_base.h"
#include "uint.h"
#include "ureal.h"

// ---------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------

static subtype_rep_spec_struct *rep_of_first(subtype_ref first) {
  // Reads the reference as given and does not step to the first subtype, so the caller has to pass
  // one. Null means that nothing has been recorded, and the queries below turn that into false.
  if (is_null_subtype_ref(first)) return nullptr;
  return fsi(first).subtype_rep_spec_info;
}

// The record of the type's first subtype (full view where visible), or null.
static subtype_rep_spec_struct *rep_of(subtype_ref subtype) {
  // Goes through the first subtype because the record hangs there: a subtype declared later with
  // its own constraint answers with the items of its type.
  if (is_null_subtype_ref(subtype)) return nullptr;
  return rep_of_first(subtype_first_subtype(subtype));
}

// Makes an empty record without attaching it to a type; set_subtype_rep_spec_info does that.
subtype_rep_spec_struct *new_subtype_rep_spec_info(subtype_ref) {
  auto *rep = static_cast<subtype_rep_spec_struct *>(mr_alloc(mr_the_current_heap, sizeof(subtype_rep_spec_struct)));
  // The zero fill is what makes the flags start as false. Without it the queries would read
  // whatever the heap block held.
  memset(static_cast<void *>(rep), 0, sizeof(*rep));
  // The positions live in a second block so that the record stays small when spans are not kept.
  // span_info then stays null, and span_of and writable_span both allow for that.
  if (sourcepos_spanning_info_needed) {
    auto *span = static_cast<subtype_rep_spec_span_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(subtype_rep_spec_span_struct)));
    memset(static_cast<void *>(span), 0, sizeof(*span));
    rep->span_info = span;
  }
  return rep;
}

// Attaches the record and replaces one that is already there, so the items of the old record would
// be lost. specify_something_specified_on_subtype tests for null first for that reason.
void set_subtype_rep_spec_info(subtype_ref subtype, subtype_rep_spec_struct *rep) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(subtype), "is_first_subtype(subtype)");
  fsi(subtype).subtype_rep_spec_info = rep;
}

// May be called repeatedly: an existing record is kept, so a second clause on a type adds its item
// to those of the first.
void specify_something_specified_on_subtype(subtype_ref subtype) {
  if (fsi(subtype).subtype_rep_spec_info == nullptr)
    set_subtype_rep_spec_info(subtype, new_subtype_rep_spec_info(subtype));
}

// The existence of the record is the whole answer, whatever its flags say. A record must therefore
// not be made just to look something up, and a refused clause must not leave one behind.
bool subtype_has_something_specified(subtype_ref subtype) { return rep_of(subtype) != nullptr; }

// The record of a first subtype, made when it has none.
static subtype_rep_spec_struct *writable_rep(subtype_ref first_subtype) {
  // The record has to exist before it is read back on the next line, so callers can write through
  // the result without a null test.
  specify_something_specified_on_subtype(first_subtype);
  return fsi(first_subtype).subtype_rep_spec_info;
}

// The full type to which an item given for a private type applies too;
// null otherwise. The item goes to the completion whether or not the full
// view is visible here, so that the type's queries, which read the full
// view where it is visible, find it either way.
static subtype_ref private_completion(subtype_ref first_subtype) {
  // The kind is tested first because type_info.private_type_info is the part that belongs to
  // private types. The completion itself can be null too, so callers test the result in either
  // case.
  if (fsi(first_subtype).type_kind != TYPE_KIND_PRIVATE) return NULL_SUBTYPE_REF;
  return fsi(first_subtype).type_info.private_type_info.completion;
}

// The stored expressions are shared by the views of the type. This gives the reader the expression
// as seen through the context of the first subtype's reference, and leaves the stored tree as it
// was recorded.
static tree_ref improved(subtype_ref subtype, tree_ref tree) {
  context_ptr context = subtype_first_subtype(subtype).subtype_ref_context;
  // With no context, or no expression, there is nothing to translate and the tree goes back
  // unchanged.
  if (context == nullptr || is_null_tree_ref(tree)) return tree;
  return tree_with_improved_context(context, tree);
}

// Gives messages and symbols a position even when the expression is missing or carries no
// location; they then get NULL_SOURCE_POSITION.
static source_position_struct tree_position(tree_ref tree) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(tree_ref_info(tree));
}

// The argument is also turned into text, so the message of a failed check names the variable as it
// is spelled at the place of use.
#define FIRST_SUBTYPE_CHECK(s) CONSISTENCY_CHECK_TEXT(is_first_subtype(s), "is_first_subtype(" #s ")")

// ---------------------------------------------------------------------------
// Items of the common part
// ---------------------------------------------------------------------------

// The two flags of an item with its value, repeated on a private type's
// completion.
#define COMMON_SPECIFY(first_subtype, flag, field, value, self_call)      \
  FIRST_SUBTYPE_CHECK(first_subtype);                                     \
  {                                                                       \
    subtype_rep_spec_struct *rep_ = writable_rep(first_subtype);          \
    rep_->flag##_is_specified = true;                                     \
    rep_->flag##_is_directly_specified = true;                            \
    field;                                                                \
    (void)value;                                                          \
  }                                                                       \
  {                                                                       \
    subtype_ref completion_ = private_completion(first_subtype);          \
    if (!is_null_subtype_ref(completion_)) self_call;                     \
  }

// The last macro argument and the field assignment use completion_ and rep_, which COMMON_SPECIFY
// declares inside its own blocks. The call for the completion goes to specify_subtype_size and not
// back here, so the full type passes the fixed point test on its own account before its record is
// written.
static void record_size(subtype_ref first_subtype, tree_ref size) {
  COMMON_SPECIFY(first_subtype, size, rep_->specified_size = size, size, specify_subtype_size(completion_, size));
}

// A Size for an ordinary fixed point type of its own (not derived, no
// Small, not a generic formal) lays the type out again in that size; false
// when it cannot be, after the message.
static bool fixed_size_fits(subtype_ref first_subtype, tree_ref size) {
  // True means that there is no objection to recording the size, which includes the types this
  // test does not concern. False is returned only after the error has been reported, so the caller
  // has nothing to add.
  first_subtype_struct &f = fsi(first_subtype);
  // The kind test has to stand first: fixed_subtype_small_is_specified checks that its argument is
  // a fixed point type, and the || stops before it for other kinds.
  if (f.type_kind != TYPE_KIND_ORDINARY_FIXED || !is_null_subtype_ref(f.parent_subtype) ||
      fixed_subtype_small_is_specified(first_subtype) || f.is_generic_formal)
    return true;
  fixed_type_info_struct &fi = f.type_info.fixed_type_info;
  ur_ptr delta = types_tree_real_value(fixed_subtype_delta(first_subtype));
  ui_ptr bits = types_tree_integer_value(size);
  // A delta or size whose value is not known here, or a missing requested bound, leaves nothing to
  // calculate with. The size is then accepted and the ranges stay as they are.
  if (delta == nullptr || bits == nullptr || fi.requested_low_bound == nullptr || fi.requested_high_bound == nullptr)
    return true;
  // Works from the bounds as requested in the declaration, not from the current range, which an
  // earlier layout may have set. A null base in the result means that no base type of this size
  // holds the delta and the range.
  fixed_info_struct info = fixed_decl_with_size_to_base(delta, bits, fi.requested_low_bound, fi.requested_high_bound);
  if (info.base == nullptr) {
    // The message says that the clause is ignored, and the false result makes that true:
    // specify_subtype_size returns before it records anything.
    error_msg("13.1(12)", tree_position(size), "ignoring size clause",
              "The required precision and range cannot be represented in the specified size");
    return false;
  }
  // The ranges change only after a base has been found, so a refused size leaves the type as it
  // was.
  set_fixed_first_subtype_ranges_from_info(first_subtype, info);
  return true;
}

// Tests first and records afterwards. For a private type the record is written on both views, the
// completion through the call inside record_size.
void specify_subtype_size(subtype_ref first_subtype, tree_ref size) {
  FIRST_SUBTYPE_CHECK(first_subtype);
  // A Size the full type refuses is recorded on neither view.
  subtype_ref completion = private_completion(first_subtype);
  // The test has to look at the completion where there is one. The private view has the kind
  // private, so fixed_size_fits would accept any size for it.
  if (!fixed_size_fits(is_null_subtype_ref(completion) ? first_subtype : completion, size)) return;
  record_size(first_subtype, size);
}

// Also true for a Size taken over from a parent type, because subtype_inherit_rep_items sets this
// flag in the new record.
bool subtype_size_is_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->size_is_specified;
}
// Set by a clause on the type itself or on its private view, and left false by inheritance. This
// is how a type's own Size is told from its parent's.
bool subtype_size_is_directly_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->size_is_directly_specified;
}
// The record is used without a null test, so the caller must have asked subtype_size_is_specified
// first.
tree_ref subtype_specified_size_tree(subtype_ref subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_size_is_specified(subtype), "subtype_size_is_specified(first_subtype)");
  return improved(subtype, rep_of(subtype)->specified_size);
}
// Null when no Size was given, and also when the expression has no value known here. A caller that
// must tell the two apart asks subtype_size_is_specified first, as specify_fixed_subtype_small
// does.
const ui_struct *subtype_specified_size(subtype_ref subtype) {
  if (!subtype_size_is_specified(subtype)) return nullptr;
  return types_tree_integer_value(subtype_specified_size_tree(subtype));
}

// Calls itself for the completion, so both views of a private type hold the same expression.
// Unlike Size, an alignment changes no ranges and has no test to pass before it is recorded.
static void record_alignment(subtype_ref first_subtype, tree_ref alignment) {
  COMMON_SPECIFY(first_subtype, alignment, rep_->specified_alignment = alignment, alignment,
                 record_alignment(completion_, alignment));
}
void specify_subtype_alignment(subtype_ref first_subtype, tree_ref alignment) {
  record_alignment(first_subtype, alignment);
}
bool subtype_alignment_is_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->alignment_is_specified;
}
bool subtype_alignment_is_directly_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->alignment_is_directly_specified;
}
// As with Size, the alignment must be known to be specified before this is called.
tree_ref subtype_specified_alignment_tree(subtype_ref subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_alignment_is_specified(subtype), "subtype_alignment_is_specified(first_subtype)");
  return improved(subtype, rep_of(subtype)->specified_alignment);
}
// Null either without an alignment or with one whose value is not known here.
const ui_struct *subtype_specified_alignment(subtype_ref subtype) {
  if (!subtype_alignment_is_specified(subtype)) return nullptr;
  return types_tree_integer_value(subtype_specified_alignment_tree(subtype));
}

// There is no value to store, hence the empty field argument. Only the atomic flag is set; that an
// atomic type is volatile too is worked out by subtype_is_volatile.
void specify_subtype_is_atomic(subtype_ref first_subtype) {
  COMMON_SPECIFY(first_subtype, atomic, (void)0, 0, specify_subtype_is_atomic(completion_));
}
bool subtype_is_atomic(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->atomic_is_specified;
}
bool subtype_atomic_is_directly_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->atomic_is_directly_specified;
}

void specify_subtype_is_volatile(subtype_ref first_subtype) {
  COMMON_SPECIFY(first_subtype, volatile, (void)0, 0, specify_subtype_is_volatile(completion_));
}
// Atomic implies volatile. After specify_subtype_is_atomic alone this answers true, while
// subtype_volatile_is_directly_specified still answers false because no volatile item was given.
bool subtype_is_volatile(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && (rep->volatile_is_specified || rep->atomic_is_specified);
}
// Looks at the volatile flag alone, so it tells whether the item itself was given and not whether
// the type behaves as volatile.
bool subtype_volatile_is_directly_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->volatile_is_directly_specified;
}

// Repeated on the completion like the other common items, so a query finds it through either view
// of a private type.
void specify_subtype_is_asynchronous(subtype_ref first_subtype) {
  COMMON_SPECIFY(first_subtype, asynchronous, (void)0, 0, specify_subtype_is_asynchronous(completion_));
}
bool subtype_is_asynchronous(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->asynchronous_is_specified;
}
bool subtype_asynchronous_is_directly_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->asynchronous_is_directly_specified;
}

// The four stream attributes.
#define STREAM_ITEM(item)                                                                           \
  void specify_subtype_##item(subtype_ref first_subtype, tree_ref subp_name, bool is_privately_specified) { \
    COMMON_SPECIFY(first_subtype, item,                                                             \
                   (rep_->specified_##item = subp_name,                                             \
                    rep_->item##_is_privately_specified = is_privately_specified),                  \
                   0, specify_subtype_##item(completion_, subp_name, is_privately_specified));      \
  }                                                                                                 \
  bool subtype_##item##_is_specified(subtype_ref subtype) {                                         \
    subtype_rep_spec_struct *rep = rep_of(subtype);                                                 \
    return rep != nullptr && rep->item##_is_specified;                                              \
  }                                                                                                 \
  bool subtype_##item##_is_directly_specified(subtype_ref subtype) {                                \
    subtype_rep_spec_struct *rep = rep_of(subtype);                                                 \
    return rep != nullptr && rep->item##_is_directly_specified;                                     \
  }                                                                                                 \
  bool subtype_##item##_is_privately_specified(subtype_ref subtype) {                               \
    subtype_rep_spec_struct *rep = rep_of(subtype);                                                 \
    return rep != nullptr && rep->item##_is_privately_specified;                                    \
  }                                                                                                 \
  tree_ref subtype_specified_##item(subtype_ref subtype) {                                          \
    CONSISTENCY_CHECK_TEXT(subtype_##item##_is_specified(subtype),                                  \
                           "subtype_" #item "_is_specified(first_subtype)");                        \
    return improved(subtype, rep_of(subtype)->specified_##item);                                    \
  }
// Each use makes the specify operation, its three flag queries and the reader of the subprogram
// name. The name and the privately specified flag are stored by one parenthesised comma
// expression, since COMMON_SPECIFY takes a single field argument. A derived type inherits the name
// but not the privately specified flag.
STREAM_ITEM(read)
STREAM_ITEM(write)
STREAM_ITEM(input)
STREAM_ITEM(output)
#undef STREAM_ITEM

void specify_subtype_external_tag(subtype_ref first_subtype, tree_ref tag) {
  // Must hold for the completion as well, since the macro calls this operation again for it.
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(first_subtype), "subtype_is_tagged(first_subtype)");
  COMMON_SPECIFY(first_subtype, external_tag, rep_->specified_external_tag = tag, 0,
                 specify_subtype_external_tag(completion_, tag));
}
// The two external tag flags are set together, and subtype_inherit_rep_items copies neither. A
// derived type thus starts without an external tag even when its parent has one.
bool subtype_external_tag_is_specified(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->external_tag_is_specified;
}
bool subtype_external_tag_is_directly_specfied(subtype_ref subtype) {
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep != nullptr && rep->external_tag_is_directly_specified;
}
// Precondition: the tag has been specified. The record is read without a null test.
tree_ref subtype_specified_external_tag(subtype_ref subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_external_tag_is_specified(subtype), "subtype_external_tag_is_specified(first_subtype)");
  return improved(subtype, rep_of(subtype)->specified_external_tag);
}

// ---------------------------------------------------------------------------
// Pack and the subtype's own position
// ---------------------------------------------------------------------------

void set_subtype_is_packed(subtype_ref first_subtype) {
  // Pack is a flag of the first subtype itself and not an item of the record. Setting it makes no
  // record, so a type that is packed and has no other item still answers false to
  // subtype_has_something_specified.
  FIRST_SUBTYPE_CHECK(first_subtype);
  CONSISTENCY_CHECK_TEXT(subtype_is_composite(first_subtype), "subtype_is_composite(first_subtype)");
  fsi(first_subtype).is_packed = true;
  // The completion is packed by the same operation, so it passes the same checks for a composite
  // first subtype.
  subtype_ref completion = private_completion(first_subtype);
  if (!is_null_subtype_ref(completion)) set_subtype_is_packed(completion);
}
// Accepts any subtype of the type, or a null reference, for which the answer is false.
bool subtype_is_packed(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return false;
  return fsi(subtype_first_subtype(subtype)).is_packed;
}
source_position_ptr subtype_pack_position(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return nullptr;
  return fsi(subtype_first_subtype(subtype)).pack_position;
}
// The position is dropped when spans are not kept. subtype_pack_position then returns what the
// first subtype already held.
void specify_subtype_pack_position(subtype_ref subtype, source_position_ptr position) {
  if (!sourcepos_spanning_info_needed) return;
  fsi(subtype_first_subtype(subtype)).pack_position = position;
}
// Read from the subtype itself and not from its first subtype: each subtype declaration has a
// position of its own.
source_position_ptr subtype_position(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return nullptr;
  return rec(subtype)->subtype_position;
}
// Stored whether or not spans are kept, unlike the positions of the items. The reference must not
// be null here, though the getter allows it.
void specify_subtype_position(subtype_ref subtype, source_position_ptr position) {
  rec(subtype)->subtype_position = position;
}

// ---------------------------------------------------------------------------
// Kind-specific items
// ---------------------------------------------------------------------------

#define KIND_CHECK(pred, s) CONSISTENCY_CHECK_TEXT(pred(s), #pred "(" #s ")")

// The kind is checked before the record is looked up because u.fixed has a meaning for fixed point
// types alone.
bool fixed_subtype_small_is_specified(subtype_ref fixed_subtype) {
  KIND_CHECK(subtype_is_fixed, fixed_subtype);
  subtype_rep_spec_struct *rep = rep_of(fixed_subtype);
  return rep != nullptr && rep->u.fixed.small_is_specified;
}

// The least size the type's current range needs with the chosen base and
// small.
static const ui_struct *size_with_small(subtype_ref fixed_subtype, const fixed_info_struct &info) {
  // The calculation below assumes a binary base. For any other radix the size of the chosen base
  // is taken as the size needed.
  if (!ui_is_equal(fixed_base_radix(info.base), &ui_two)) return fixed_base_size(info.base);
  ur_ptr low = types_tree_real_value(subtype_low_bound(fixed_subtype));
  ur_ptr high = types_tree_real_value(subtype_high_bound(fixed_subtype));
  // Bounds without a known value give null, which the caller takes as no objection.
  if (low == nullptr || high == nullptr) return nullptr;
  // Dividing by the small turns the bounds into the integers that represent them. With a small of
  // 0.25 and the range -10.0 .. 10.0 they are -40 and 40, which need 7 bits in two's complement
  // (-64 .. 63).
  return twos_comp_integer_size(ur_trunc_to_ui(ur_divide(low, info.real_small)),
                                ur_trunc_to_ui(ur_divide(high, info.real_small)));
}

// Records a Small after checking it against the requested range and against a Size given earlier.
// The checks come before the first write, except in the short path where there is nothing to
// check. This works on the fixed point type itself and passes nothing on to a completion.
void specify_fixed_subtype_small(subtype_ref fixed_subtype, tree_ref small) {
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(fixed_subtype), "subtype_is_fixed(fixed_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(fixed_subtype), "is_first_subtype(fixed_subtype)");
  fixed_type_info_struct &fi = fsi(fixed_subtype).type_info.fixed_type_info;
  ur_ptr value = types_tree_real_value(small);
  ur_ptr current = types_tree_real_value(fi.small_ref);
  // Compares values and not trees, so a clause that repeats the current small in another notation
  // counts as the same.
  bool same = value != nullptr && current != nullptr && ur_is_equal(value, current);
  if (same || value == nullptr || fi.requested_low_bound == nullptr || fi.requested_high_bound == nullptr) {
    // The same small (or one that cannot be checked here): the ranges stay.
    writable_rep(fixed_subtype)->u.fixed.small_is_specified = true;
    // The expression is replaced even when its value is equal, so small_ref refers to the one in
    // the clause from here on.
    fi.small_ref = small;
    return;
  }
  // Chooses the base again for the given small and the bounds requested in the declaration. A null
  // base means that none can hold them.
  fixed_info_struct info = fixed_decl_with_small_to_base(value, fi.requested_low_bound, fi.requested_high_bound);
  const char *text = nullptr;
  if (info.base == nullptr) {
    text = "The required precision and range cannot be represented with the specified Small";
  } else if (subtype_size_is_specified(fixed_subtype)) {
    // A Size recorded earlier stays binding. If the range needs 7 bits with the new small, a Size
    // of 8 passes and a Size of 6 refuses the Small. The range used is the one the type has before
    // the new ranges are set below.
    const ui_struct *needed = size_with_small(fixed_subtype, info);
    const ui_struct *given = subtype_specified_size(fixed_subtype);
    if (needed != nullptr && given != nullptr && ui_is_greater_than(needed, given))
      text = "The required precision and range cannot be represented with the specified Size and Small";
  }
  if (text != nullptr) {
    // The refusal leaves the type untouched: no record is made, and the ranges and small_ref keep
    // their values. The text is passed as an argument and not as the format.
    error_msg("13.1(12)", tree_position(small), "ignoring Small specification", "%s", text);
    return;
  }
  // Reached with a base that holds the range and, where both sizes are known, fits the Size. The
  // flag, the ranges and small_ref have to change together, since later queries read them
  // separately.
  writable_rep(fixed_subtype)->u.fixed.small_is_specified = true;
  set_fixed_first_subtype_ranges_from_info(fixed_subtype, info);
  fi.small_ref = small;
}

// Storage_Pool and Storage_Size of an access type: read on the root of the
// derivation chain; giving one declares the implicit freezing point of the
// type at the clause.
static subtype_rep_spec_struct *root_rep(subtype_ref access_to_obj_subtype) {
  // Since readers go to the root, a derived access type sees the pool and size of its ancestor
  // without a copy in its own record. That is why subtype_inherit_rep_items has no case for access
  // types.
  KIND_CHECK(subtype_is_access_to_obj, access_to_obj_subtype);
  subtype_ref root = subtype_ultimate_ancestor(access_to_obj_subtype);
  // Without an ancestor the type is its own root.
  if (is_null_subtype_ref(root)) root = access_to_obj_subtype;
  return rep_of(root);
}

static void declare_freezing_pragma(subtype_ref access_type, tree_ref expression) {
  source_position_struct position = tree_position(expression);
  stmt_sym_ref pragma = new_pragma_sym(new_dummy_designator("_FREEZE", position));
  sym_ref origin = rec(access_type)->originating_sym;
  // The type's symbol is translated into the context through which the type is referred to. A type
  // without an originating symbol passes its null reference on as it is.
  if (origin.sym_ref_sym != nullptr) origin = sym_with_improvement(access_type.subtype_ref_context, origin);
  set_pragma_stmt_sym_associated_sym(pragma, origin);
  // The symbols all carry the same name, so a type given both a pool and a size has two of them.
  // They are entered without the homograph check, which looks for such repeated declarations.
  vis_introduce_without_homograph_check(stmt_sym_to_sym(pragma));
}

// Common entry of the two specify operations. A derived type is ruled out because the queries read
// the root: an item recorded on the derived type would not be found by them.
static subtype_rep_spec_struct *access_specify_rep(subtype_ref access_to_obj_first_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_access_to_obj(access_to_obj_first_subtype),
                         "subtype_is_access_to_obj(access_to_obj_first_subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(access_to_obj_first_subtype),
                         "is_first_subtype(access_to_obj_first_subtype)");
  CONSISTENCY_CHECK_TEXT(!subtype_is_derived(access_to_obj_first_subtype),
                         "!subtype_is_derived(access_to_obj_first_subtype)");
  return writable_rep(access_to_obj_first_subtype);
}

void specify_access_to_obj_subtype_storage_pool(subtype_ref access_to_obj_first_subtype, tree_ref pool) {
  subtype_rep_spec_struct *rep = access_specify_rep(access_to_obj_first_subtype);
  rep->u.acc_to_obj.storage_pool_is_specified = true;
  rep->u.acc_to_obj.specified_storage_pool = pool;
  declare_freezing_pragma(access_to_obj_first_subtype, pool);
}
void specify_access_to_obj_subtype_storage_size(subtype_ref access_to_obj_first_subtype, tree_ref size) {
  subtype_rep_spec_struct *rep = access_specify_rep(access_to_obj_first_subtype);
  rep->u.acc_to_obj.storage_size_is_specified = true;
  rep->u.acc_to_obj.specified_storage_size = size;
  declare_freezing_pragma(access_to_obj_first_subtype, size);
}
// True for a derived type when its root was given a pool.
bool access_to_obj_subtype_storage_pool_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = root_rep(s);
  return rep != nullptr && rep->u.acc_to_obj.storage_pool_is_specified;
}
tree_ref access_to_obj_subtype_specified_storage_pool(subtype_ref s) {
  subtype_rep_spec_struct *rep = root_rep(s);
  // The check covers the existence of the root's record, which may hold other items alone. Ask
  // access_to_obj_subtype_storage_pool_is_specified before relying on the result.
  CONSISTENCY_CHECK_TEXT(rep != nullptr, "subtype_has_something_specified(ultimate_ancestor)");
  return improved(s, rep->u.acc_to_obj.specified_storage_pool);
}
bool access_to_obj_subtype_storage_size_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = root_rep(s);
  return rep != nullptr && rep->u.acc_to_obj.storage_size_is_specified;
}
tree_ref access_to_obj_subtype_specified_storage_size(subtype_ref s) {
  subtype_rep_spec_struct *rep = root_rep(s);
  // As for the pool, the check does not cover the flag, so the storage size query has to come
  // first.
  CONSISTENCY_CHECK_TEXT(rep != nullptr, "subtype_has_something_specified(ultimate_ancestor)");
  return improved(s, rep->u.acc_to_obj.specified_storage_size);
}

// Arrays.
static subtype_rep_spec_struct *array_rep(subtype_ref array_subtype) {
  // The array queries come through here so that u.array is not read for a type of another kind.
  // The result is null when the type has no record.
  KIND_CHECK(subtype_is_array, array_subtype);
  return rep_of(array_subtype);
}
static subtype_rep_spec_struct *array_specify_rep(subtype_ref array_first_subtype) {
  // The writing counterpart: it insists on the first subtype and makes the record if needed.
  KIND_CHECK(subtype_is_array, array_first_subtype);
  FIRST_SUBTYPE_CHECK(array_first_subtype);
  return writable_rep(array_first_subtype);
}
// Covers an inherited component size too; the query after it is limited to one given for this
// type.
bool array_subtype_component_size_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = array_rep(s);
  return rep != nullptr && rep->u.array.component_size_is_specified;
}
bool array_subtype_component_size_is_directly_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = array_rep(s);
  return rep != nullptr && rep->u.array.component_size_is_directly_specified;
}
tree_ref array_subtype_specified_component_size(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(array_subtype_component_size_is_specified(s),
                         "array_subtype_component_size_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.array.specified_component_size);
}
// Sets both flags, as the common items do, but does not go through COMMON_SPECIFY, so nothing is
// repeated on a private type's completion. The same holds for the other kind-specific items.
void specify_array_subtype_component_size(subtype_ref array_first_subtype, tree_ref size) {
  subtype_rep_spec_struct *rep = array_specify_rep(array_first_subtype);
  rep->u.array.component_size_is_specified = true;
  rep->u.array.component_size_is_directly_specified = true;
  rep->u.array.specified_component_size = size;
}
#define ARRAY_COMPONENT_FLAG(item)                                                 \
  bool array_subtype_components_are_directly_specified_##item(subtype_ref s) {     \
    subtype_rep_spec_struct *rep = array_rep(s);                                   \
    return rep != nullptr && rep->u.array.components_are_directly_specified_##item; \
  }                                                                                \
  void specify_array_subtype_components_are_##item(subtype_ref array_first_subtype) { \
    subtype_rep_spec_struct *rep = array_specify_rep(array_first_subtype);         \
    rep->u.array.components_are_specified_##item = true;                           \
    rep->u.array.components_are_directly_specified_##item = true;                  \
  }
// Each use makes the directly specified query and the specify operation. The general queries are
// written out below because the volatile one also has to count atomic components.
ARRAY_COMPONENT_FLAG(atomic)
ARRAY_COMPONENT_FLAG(volatile)
ARRAY_COMPONENT_FLAG(asynchronous)
#undef ARRAY_COMPONENT_FLAG
bool array_subtype_components_are_atomic(subtype_ref s) {
  subtype_rep_spec_struct *rep = array_rep(s);
  return rep != nullptr && rep->u.array.components_are_specified_atomic;
}
// Atomic components are volatile too. An array given only atomic components answers true here and
// false to the directly specified volatile query.
bool array_subtype_components_are_volatile(subtype_ref s) {
  subtype_rep_spec_struct *rep = array_rep(s);
  return rep != nullptr && (rep->u.array.components_are_specified_volatile || rep->u.array.components_are_specified_atomic);
}
bool array_subtype_components_are_asynchronous(subtype_ref s) {
  subtype_rep_spec_struct *rep = array_rep(s);
  return rep != nullptr && rep->u.array.components_are_specified_asynchronous;
}
// This comes from the array's type information and not from the record, so it can be true for an
// array that has no record.
bool array_subtype_components_are_aliased(subtype_ref s) {
  KIND_CHECK(subtype_is_array, s);
  return fsi(subtype_first_subtype(s)).type_info.array_type_info.components_are_aliased;
}

// Records.
bool record_subtype_bit_order_is_specified(subtype_ref s) {
  // Bit order follows the pattern of the common items: one flag for given or inherited, one for
  // given here, and the expression.
  KIND_CHECK(subtype_is_record, s);
  subtype_rep_spec_struct *rep = rep_of(s);
  return rep != nullptr && rep->u.record.bit_order_is_specified;
}
bool record_subtype_bit_order_is_directly_specified(subtype_ref s) {
  KIND_CHECK(subtype_is_record, s);
  subtype_rep_spec_struct *rep = rep_of(s);
  return rep != nullptr && rep->u.record.bit_order_is_directly_specified;
}
// The flag must be set; the record is read without a null test.
tree_ref record_subtype_specified_bit_order(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(record_subtype_bit_order_is_specified(s),
                         "record_subtype_bit_order_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.record.specified_bit_order);
}
// Changes the bit order alone. Whether the layout is specified is kept separately, in
// rep_ancestor.
void specify_record_subtype_bit_order(subtype_ref record_first_subtype, tree_ref bit_order) {
  KIND_CHECK(subtype_is_record, record_first_subtype);
  FIRST_SUBTYPE_CHECK(record_first_subtype);
  subtype_rep_spec_struct *rep = writable_rep(record_first_subtype);
  rep->u.record.bit_order_is_specified = true;
  rep->u.record.bit_order_is_directly_specified = true;
  rep->u.record.specified_bit_order = bit_order;
}
// rep_ancestor names the type whose clause lays out this record: null without a clause, the type
// itself for a clause of its own, an ancestor for an inherited layout. The two queries below tell
// these cases apart by this field alone.
subtype_ref record_subtype_rep_ancestor(subtype_ref s) {
  KIND_CHECK(subtype_is_record, s);
  subtype_ref first = subtype_first_subtype(s);
  // The stored reference is translated into the context of the first subtype before it is handed
  // out; the field itself is left alone.
  return types_improve_subtype(first.subtype_ref_context, fsi(first).type_info.record_type_info.rep_ancestor);
}
bool record_subtype_layout_is_specified(subtype_ref s) {
  KIND_CHECK(subtype_is_record, s);
  return !is_null_subtype_ref(fsi(subtype_first_subtype(s)).type_info.record_type_info.rep_ancestor);
}
bool record_subtype_layout_is_directly_specified(subtype_ref s) {
  KIND_CHECK(subtype_is_record, s);
  subtype_ref first = subtype_first_subtype(s);
  subtype_ref ancestor = fsi(first).type_info.record_type_info.rep_ancestor;
  // Compares the subtypes without their contexts, so the type still matches itself when it is
  // reached through another context. A null ancestor does not match, which gives false without a
  // clause.
  return ancestor.subtype_ref_subtype == first.subtype_ref_subtype;
}
void set_record_subtype_layout_is_directly_specified(subtype_ref record_first_subtype) {
  KIND_CHECK(subtype_is_record, record_first_subtype);
  FIRST_SUBTYPE_CHECK(record_first_subtype);
  // The record may stay without a single flag. It is made so that subtype_has_something_specified
  // answers true for a type that has just a layout clause.
  specify_something_specified_on_subtype(record_first_subtype);
  // Pointing the field at the type itself is the mark of a clause of its own.
  fsi(record_first_subtype).type_info.record_type_info.rep_ancestor = record_first_subtype;
}

// Enumeration representation clauses.
subtype_ref enumeration_subtype_rep_ancestor(subtype_ref s) {
  // Works like the record counterpart: the type's own clause makes the field refer to the type
  // itself.
  KIND_CHECK(subtype_is_enumeration, s);
  subtype_ref first = subtype_first_subtype(s);
  return types_improve_subtype(first.subtype_ref_context, fsi(first).type_info.enumeration_type_info.rep_ancestor);
}
bool enumeration_subtype_rep_is_directly_specified(subtype_ref s) {
  KIND_CHECK(subtype_is_enumeration, s);
  subtype_ref first = subtype_first_subtype(s);
  subtype_ref ancestor = fsi(first).type_info.enumeration_type_info.rep_ancestor;
  return ancestor.subtype_ref_subtype == first.subtype_ref_subtype;
}
// Kept beside rep_ancestor and set by a separate call, so having a clause does not by itself make
// this true.
bool enumeration_subtype_rep_is_non_confirming(subtype_ref s) {
  KIND_CHECK(subtype_is_enumeration, s);
  return fsi(subtype_first_subtype(s)).type_info.enumeration_type_info.rep_is_non_confirming != 0;
}
void set_enumeration_subtype_rep_is_directly_specified(subtype_ref enum_first_subtype) {
  KIND_CHECK(subtype_is_enumeration, enum_first_subtype);
  FIRST_SUBTYPE_CHECK(enum_first_subtype);
  // As with a record layout, the record is made just to show that something is specified; the
  // clause itself is noted in rep_ancestor.
  specify_something_specified_on_subtype(enum_first_subtype);
  fsi(enum_first_subtype).type_info.enumeration_type_info.rep_ancestor = enum_first_subtype;
}
// Accepts any subtype of the type and stores the flag on the first one, unlike the setter above,
// which insists on the first subtype.
void set_enumeration_subtype_rep_is_non_confirming(subtype_ref enum_subtype, bool flag) {
  KIND_CHECK(subtype_is_enumeration, enum_subtype);
  fsi(subtype_first_subtype(enum_subtype)).type_info.enumeration_type_info.rep_is_non_confirming = flag;
}

// Task and protected types: Storage_Size and the priorities. A dynamic
// value uses a restriction feature.
static void note_dynamic(tree_ref expression, feature_t feature) {
  // A missing or static expression uses no feature. Otherwise the feature is noted at the position
  // of the expression, which is where a message about it would have to point.
  if (!is_null_tree_ref(expression) && !tree_ref_is_static(expression))
    lci_add_used_feature(feature, tree_position(expression));
}
static subtype_rep_spec_struct *task_rep(subtype_ref s) {
  // The kind check guards the reading of u.task, as array_rep does for arrays.
  KIND_CHECK(subtype_is_task, s);
  return rep_of(s);
}
static subtype_rep_spec_struct *task_specify_rep(subtype_ref task_subtype) {
  KIND_CHECK(subtype_is_task, task_subtype);
  FIRST_SUBTYPE_CHECK(task_subtype);
  return writable_rep(task_subtype);
}
// The item is recorded whether or not the expression is static; a dynamic one is noted as a use of
// F_STATIC_STORAGE_SIZE in addition.
void specify_task_subtype_storage_size(subtype_ref task_subtype, tree_ref size) {
  subtype_rep_spec_struct *rep = task_specify_rep(task_subtype);
  rep->u.task.storage_size_is_specified = true;
  rep->u.task.storage_size_is_directly_specified = true;
  rep->u.task.specified_storage_size = size;
  note_dynamic(size, F_STATIC_STORAGE_SIZE);
}
void specify_task_subtype_storage_size_by_pragma(subtype_ref task_subtype, tree_ref size) {
  // Has to come first: it checks the type and makes the record that the next line writes to
  // without a null test.
  specify_task_subtype_storage_size(task_subtype, size);
  rep_of_first(task_subtype)->u.task.storage_size_is_specified_by_pragma = true;
}
bool task_subtype_storage_size_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = task_rep(s);
  return rep != nullptr && rep->u.task.storage_size_is_specified;
}
bool task_subtype_storage_size_is_directly_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = task_rep(s);
  return rep != nullptr && rep->u.task.storage_size_is_directly_specified;
}
bool task_subtype_storage_size_is_specified_by_pragma(subtype_ref s) {
  subtype_rep_spec_struct *rep = task_rep(s);
  return rep != nullptr && rep->u.task.storage_size_is_specified_by_pragma;
}
tree_ref task_subtype_specified_storage_size(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(task_subtype_storage_size_is_specified(s),
                         "task_subtype_storage_size_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.task.specified_storage_size);
}
// Priorities have no directly specified flag, and a derived task type does not inherit them, so a
// priority found on a type was given for that type.
void specify_task_subtype_priority(subtype_ref task_subtype, tree_ref priority) {
  subtype_rep_spec_struct *rep = task_specify_rep(task_subtype);
  rep->u.task.priority_is_specified = true;
  rep->u.task.specified_priority = priority;
  note_dynamic(priority, F_STATIC_PRIORITIES);
}
void specify_task_subtype_interrupt_priority(subtype_ref task_subtype, tree_ref priority) {
  subtype_rep_spec_struct *rep = task_specify_rep(task_subtype);
  rep->u.task.interrupt_priority_is_specified = true;
  // Both kinds of priority share this field, and the flags alone tell which kind was given. A
  // later call of either operation replaces the expression.
  rep->u.task.specified_priority = priority;
  note_dynamic(priority, F_STATIC_PRIORITIES);
}
bool task_subtype_priority_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = task_rep(s);
  return rep != nullptr && rep->u.task.priority_is_specified;
}
tree_ref task_subtype_specified_priority(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(task_subtype_priority_is_specified(s), "task_subtype_priority_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.task.specified_priority);
}
bool task_subtype_interrupt_priority_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = task_rep(s);
  return rep != nullptr && rep->u.task.interrupt_priority_is_specified;
}
// Returns the same field as task_subtype_specified_priority, but checks the interrupt flag first,
// so the caller has to ask for the right kind.
tree_ref task_subtype_specified_interrupt_priority(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(task_subtype_interrupt_priority_is_specified(s),
                         "task_subtype_interrupt_priority_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.task.specified_priority);
}

static subtype_rep_spec_struct *protected_rep(subtype_ref s) {
  // Protected types repeat the scheme of task types with their own part of the record,
  // u.protected_.
  KIND_CHECK(subtype_is_protected, s);
  return rep_of(s);
}
static subtype_rep_spec_struct *protected_specify_rep(subtype_ref protected_subtype) {
  KIND_CHECK(subtype_is_protected, protected_subtype);
  FIRST_SUBTYPE_CHECK(protected_subtype);
  return writable_rep(protected_subtype);
}
// A dynamic priority is recorded like a static one and also noted as a use of F_STATIC_PRIORITIES.
void specify_protected_subtype_priority(subtype_ref protected_subtype, tree_ref priority) {
  subtype_rep_spec_struct *rep = protected_specify_rep(protected_subtype);
  rep->u.protected_.priority_is_specified = true;
  rep->u.protected_.specified_priority = priority;
  note_dynamic(priority, F_STATIC_PRIORITIES);
}
void specify_protected_subtype_interrupt_priority(subtype_ref protected_subtype, tree_ref priority) {
  subtype_rep_spec_struct *rep = protected_specify_rep(protected_subtype);
  rep->u.protected_.interrupt_priority_is_specified = true;
  // Shared with the ordinary priority, as for tasks.
  rep->u.protected_.specified_priority = priority;
  note_dynamic(priority, F_STATIC_PRIORITIES);
}
bool protected_subtype_priority_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = protected_rep(s);
  return rep != nullptr && rep->u.protected_.priority_is_specified;
}
tree_ref protected_subtype_specified_priority(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(protected_subtype_priority_is_specified(s),
                         "protected_subtype_priority_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.protected_.specified_priority);
}
bool protected_subtype_interrupt_priority_is_specified(subtype_ref s) {
  subtype_rep_spec_struct *rep = protected_rep(s);
  return rep != nullptr && rep->u.protected_.interrupt_priority_is_specified;
}
// Precondition: the interrupt priority flag is set, not merely the one for an ordinary priority.
tree_ref protected_subtype_specified_interrupt_priority(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(protected_subtype_interrupt_priority_is_specified(s),
                         "protected_subtype_interrupt_priority_is_specified(first_subtype)");
  return improved(s, rep_of(s)->u.protected_.specified_priority);
}

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

static subtype_rep_spec_span_struct *span_of(subtype_ref subtype) {
  // Null both without a record and with a record made while spans were not kept. The position
  // getters pass that null on.
  subtype_rep_spec_struct *rep = rep_of(subtype);
  return rep == nullptr ? nullptr : rep->span_info;
}
// The span record a setter writes: only while spans are kept, and in the
// record the item's specify operation (or the clause's setter) made.
static subtype_rep_spec_span_struct *writable_span(subtype_ref subtype) {
  // With spans off the setters do nothing, and above all make no record.
  if (!sourcepos_spanning_info_needed) return nullptr;
  subtype_ref first = subtype_first_subtype(subtype);
  // This makes a record when the type has none, after which subtype_has_something_specified is
  // true. A position should therefore be set after its item has been accepted, and not for a
  // clause that was refused.
  subtype_rep_spec_struct *rep = writable_rep(first);
  // The record can be older than the need for spans, so its span part is made here on first use,
  // zeroed like the one in new_subtype_rep_spec_info.
  if (rep->span_info == nullptr) {
    auto *span = static_cast<subtype_rep_spec_span_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(subtype_rep_spec_span_struct)));
    memset(static_cast<void *>(span), 0, sizeof(*span));
    rep->span_info = span;
  }
  return rep->span_info;
}

// Makes a getter and a setter for one field of the span record. Neither looks at the item's flag:
// a null position says that none was stored, not that the item is missing.
#define REP_POSITION(getter, setter, field)                               \
  source_position_ptr getter(subtype_ref subtype) {                       \
    subtype_rep_spec_span_struct *span = span_of(subtype);                \
    return span == nullptr ? nullptr : span->field;                       \
  }                                                                       \
  void setter(subtype_ref subtype, source_position_ptr position) {        \
    subtype_rep_spec_span_struct *span = writable_span(subtype);          \
    if (span != nullptr) span->field = position;                          \
  }
// The fields that begin with u. belong to one kind of type. The generated functions do not check
// the kind, so the caller has to pass a type of the matching kind.
REP_POSITION(subtype_size_position, specify_subtype_size_position, size_position)
REP_POSITION(subtype_alignment_position, specify_subtype_alignment_position, alignment_position)
REP_POSITION(subtype_atomic_position, specify_subtype_atomic_position, atomic_position)
REP_POSITION(subtype_volatile_position, specify_subtype_volatile_position, volatile_position)
REP_POSITION(subtype_asynchronous_position, specify_subtype_asynchronous_position, asynchronous_position)
REP_POSITION(subtype_read_position, specify_subtype_read_position, read_position)
REP_POSITION(subtype_write_position, specify_subtype_write_position, write_position)
REP_POSITION(subtype_input_position, specify_subtype_input_position, input_position)
REP_POSITION(subtype_output_position, specify_subtype_output_position, output_position)
REP_POSITION(subtype_tag_position, specify_subtype_tag_position, tag_position)
REP_POSITION(enum_subtype_rep_position, specify_enum_subtype_rep_position, u.enumeration.rep_position)
REP_POSITION(record_subtype_rep_position, specify_record_subtype_rep_position, u.record.rep_position)
REP_POSITION(fixed_subtype_small_position, specify_fixed_subtype_small_position, u.fixed.small_position)
REP_POSITION(access_to_obj_subtype_storage_pool_position, specify_access_to_obj_subtype_storage_pool_position,
             u.acc_to_obj.storage_pool_position)
REP_POSITION(access_to_obj_subtype_storage_size_position, specify_access_to_obj_subtype_storage_size_position,
             u.acc_to_obj.storage_size_position)
REP_POSITION(array_subtype_component_size_position, specify_array_subtype_component_size_position,
             u.array.component_size_position)
REP_POSITION(array_subtype_component_atomic_position, specify_array_subtype_component_atomic_position,
             u.array.component_atomic_position)
REP_POSITION(array_subtype_component_volatile_position, specify_array_subtype_component_volatile_position,
             u.array.component_volatile_position)
REP_POSITION(array_subtype_component_atomic_asynchronous, specify_array_subtype_component_asynchronous_position,
             u.array.component_asynchronous_position)
REP_POSITION(record_subtype_bit_order_position, specify_record_subtype_bit_order_position, u.record.bit_order_position)
REP_POSITION(protected_subtype_priority_position, specify_protected_subtype_priority_position,
             u.protected_.priority_position)
REP_POSITION(protected_subtype_interrupt_priority_position, specify_protected_subtype_interrupt_priority_position,
             u.protected_.interrupt_priority_position)
REP_POSITION(task_subtype_storage_size_position, specify_task_subtype_storage_size_position,
             u.task.storage_size_position)
REP_POSITION(task_subtype_priority_position, specify_task_subtype_priority_position, u.task.priority_position)
REP_POSITION(task_subtype_interrupt_priority_position, specify_task_subtype_interrupt_priority_position,
             u.task.interrupt_priority_position)
#undef REP_POSITION

// ---------------------------------------------------------------------------
// Inheritance by a derived type
// ---------------------------------------------------------------------------

void subtype_inherit_rep_items(subtype_ref new_type, subtype_ref parent) {
  // Fills the record of a derived type from its parent's. The general flags are copied and the
  // directly specified ones are left false, which is what tells an inherited item from one given
  // for the type itself.
  first_subtype_struct &f = fsi(new_type);
  // The new type must start without a record. If it kept a pointer to its parent's, a clause on
  // the new type would write into the parent's record.
  f.subtype_rep_spec_info = nullptr;
  subtype_ref pf = subtype_first_subtype(parent);
  const subtype_rep_spec_struct *p = rep_of_first(pf);
  if (p == nullptr) {
    // A parent can have a layout without having a record. Say R has a layout clause, D1 derives
    // from R and D2 from D1: D1 gets its rep_ancestor from R but no record, as no flag had to be
    // set, and D2 comes through this branch to reach R as well.
    if (subtype_type_kind(new_type) == TYPE_KIND_RECORD && subtype_is_record(parent) &&
        record_subtype_layout_is_specified(parent))
      f.type_info.record_type_info.rep_ancestor = record_subtype_rep_ancestor(parent);
    return;
  }
  subtype_rep_spec_struct *n = nullptr;
  // Makes the new record on the first item that needs it. A parent whose record holds just items
  // that are not inherited, such as an external tag, thus leaves the new type without a record.
  auto rep = [&]() {
    if (n == nullptr) {
      specify_something_specified_on_subtype(new_type);
      n = f.subtype_rep_spec_info;
    }
    return n;
  };
  if (p->size_is_specified) {
    // The call of rep() has to come before n is used, since n is null until the first call. The
    // blocks below keep the same order.
    rep()->size_is_specified = true;
    // The expression is translated through the parent's context before it is stored, as the new
    // type reads its own record with its own context.
    n->specified_size = improved(pf, p->specified_size);
  }
  if (p->alignment_is_specified) {
    rep()->alignment_is_specified = true;
    n->specified_alignment = improved(pf, p->specified_alignment);
  }
  if (p->atomic_is_specified) rep()->atomic_is_specified = true;
  // Here the implication is written into the record: from a parent with the atomic flag alone, the
  // new type gets both atomic and volatile.
  if (p->atomic_is_specified || p->volatile_is_specified) rep()->volatile_is_specified = true;
  if (p->asynchronous_is_specified) rep()->asynchronous_is_specified = true;
  // For the four stream attributes the flag and the subprogram name are inherited, while the
  // privately specified flag stays false.
  if (p->read_is_specified) {
    rep()->read_is_specified = true;
    n->specified_read = improved(pf, p->specified_read);
  }
  if (p->write_is_specified) {
    rep()->write_is_specified = true;
    n->specified_write = improved(pf, p->specified_write);
  }
  if (p->input_is_specified) {
    rep()->input_is_specified = true;
    n->specified_input = improved(pf, p->specified_input);
  }
  if (p->output_is_specified) {
    rep()->output_is_specified = true;
    n->specified_output = improved(pf, p->specified_output);
  }
  type_kind_enum kind = subtype_type_kind(new_type);
  type_kind_enum parent_kind = subtype_type_kind(pf);
  // What follows reads the parent's u, whose contents depend on its kind. If the two kinds differ,
  // for example when one of the types is private, the parts do not correspond and just the common
  // items are inherited.
  if (kind != parent_kind) return;
  switch (kind) {
    case TYPE_KIND_ARRAY: {
      const auto &pa = p->u.array;
      if (pa.component_size_is_specified) {
        rep()->u.array.component_size_is_specified = true;
        n->u.array.specified_component_size = improved(pf, pa.specified_component_size);
      }
      if (pa.components_are_specified_atomic) rep()->u.array.components_are_specified_atomic = true;
      // Copied as it stands, without adding atomic, because array_subtype_components_are_volatile
      // counts atomic components itself.
      if (pa.components_are_specified_volatile) rep()->u.array.components_are_specified_volatile = true;
      if (pa.components_are_specified_asynchronous) rep()->u.array.components_are_specified_asynchronous = true;
      break;
    }
    case TYPE_KIND_RECORD:
      if (p->u.record.bit_order_is_specified) {
        rep()->u.record.bit_order_is_specified = true;
        n->u.record.specified_bit_order = improved(pf, p->u.record.specified_bit_order);
      }
      // Passes on the parent's own rep_ancestor and not the parent, so a long chain still leads
      // straight to the type with the clause. The layout is then specified for the new type but
      // not directly specified.
      if (record_subtype_layout_is_specified(pf))
        f.type_info.record_type_info.rep_ancestor = record_subtype_rep_ancestor(pf);
      break;
    case TYPE_KIND_TASK:
      if (p->u.task.storage_size_is_specified) {
        rep()->u.task.storage_size_is_specified = true;
        // Copied together with the size it describes. n can be used here because rep() was called
        // on the line before.
        n->u.task.storage_size_is_specified_by_pragma = p->u.task.storage_size_is_specified_by_pragma;
        n->u.task.specified_storage_size = improved(pf, p->u.task.specified_storage_size);
      }
      // The two priorities of a task are not copied.
      break;
    // Nothing more is copied for the other kinds. Access types need no copy, since root_rep finds
    // their pool and storage size at the root of the derivation.
    default:
      break;
  }
}
