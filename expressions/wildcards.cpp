// Wildcard types: building the trees whose type only the context fixes,
// testing a particular type against a wildcard, hiding lists, and
// expanding a wildcard into the visible types that satisfy it.
#include "diag.h"
#include "expr_syms.h"
#include "heap.h"
#include "spell.h"
#include "tree_internal.h"

// ---------------------------------------------------------------------------
// Building wildcard trees
// ---------------------------------------------------------------------------

static wildcard_info *wildcard_of(tree_struct *tree) { return &tree->sem_attributes.typed_sem_info.tree_wildcard; }

// Every builder that calls this gives the tree a range instead of a type: the subtype is cleared,
// and the two classes and the operator mask bound what context may supply. A candidate's class
// must hold each minimum bit and no bit outside the maximum. Visibility, required operators and
// extended_info are not touched here, so a builder that needs them must set them itself.
static void set_kind(tree_struct *tree, type_class minimum, type_class maximum, operator_mask possible) {
  tree->sem_attributes.typed_sem_info.tree_is_wildcard = true;
  tree->sem_attributes.typed_sem_info.tree_subtype = NULL_SUBTYPE_REF;
  wildcard_info *wildcard = wildcard_of(tree);
  wildcard->wc_possible_operators = possible;
  wildcard->wc_wildcard_extra.minimum_class = minimum;
  wildcard->wc_wildcard_extra.maximum_class = maximum;
}

// With 0x34 as minimum and 0x10234 as maximum, a candidate class must contain 0x34 and may add
// only 0x10000 and 0x200.
tree_struct *build_wildcard_character_literal(token_struct *token, region_ref region) {
  designator_ptr designator = new_designator(token);
  tree_struct *tree = new_character_literal_tree(token->tok_source_position, cl_typed, designator);
  set_kind(tree, 0x34, 0x10234, 0x83e0000);
  wildcard_info *wildcard = wildcard_of(tree);
  // A region limits the candidate types to those declared in it. With a null region, Ada 83 mode
  // asks for direct visibility, and otherwise visibility puts no limit on the type.
  if (!is_null_region_ref(region)) {
    wildcard->wc_visibility = op_in_region;
    wildcard->wc_visibility_region = region;
  } else {
    wildcard->wc_visibility = fdrv_opts.ada83_mode ? op_direct_visibility : op_no_requirement;
  }
  expr_set_staticness(tree, is_static);
  return tree;
}

// ANY_CHARACTER_COMPONENT makes combine_extra_particular look at the component type of a candidate
// array, so a one-dimensional array passes only if its components have the character class.
// Staticness is maybe_static here, while the character literal is marked is_static at once.
tree_struct *build_wildcard_string_literal(source_position position, const spelling_struct *spelling) {
  tree_struct *tree = new_string_literal_tree(position, spelling->sp_chars, spelling->sp_contains_extended != 0);
  set_kind(tree, 0x9900, 0x19b00, 0x3fe000);
  wildcard_of(tree)->wc_wildcard_extra.extended_info = ANY_CHARACTER_COMPONENT;
  expr_set_staticness(tree, maybe_static);
  return tree;
}

// The range is wide, since an aggregate alone says little about its type: from 0xa00 up to
// 0x19f00, so the bits 0x10000, 0x8000, 0x1000, 0x400 and 0x100 are optional.
tree_struct *build_wildcard_aggregate(source_position position, assoc_list_ptr assoc_list) {
  tree_struct *tree = new_aggregate_tree(position, NULL_TREE_REF, NULL_TREE_REF, false, false, assoc_list);
  set_kind(tree, 0xa00, 0x19f00, 0x23ffc00);
  return tree;
}

// The maximum 0x16200 leaves 0x4000 optional, where the allocator wildcard requires it.
// NULL_ACCESS means that nothing is known of the designated type, so it rules out no access type
// that fits the class range.
tree_struct *build_wildcard_null_literal(source_position position) {
  tree_struct *tree = new_null_literal_tree(position);
  set_kind(tree, 0x2000, 0x16200, 0x20000);
  wildcard_of(tree)->wc_wildcard_extra.extended_info = NULL_ACCESS;
  return tree;
}

// Minimum and maximum are both 0x10000 and no operator is possible, so operators_match accepts
// only an empty operator mask and the class must be exactly 0x10000. The class is started first
// because set_kind writes into the typed part of the tree.
tree_struct *build_wildcard_box_tree(source_position position) {
  tree_struct *tree = new_box_tree(position);
  expr_start_class(tree, cl_typed);
  set_kind(tree, 0x10000, 0x10000, 0);
  return tree;
}

// The designated subtype of an allocator lives in a record of its own, so
// that combining two allocator wildcards never writes through a subtype
// reference the allocator tree still holds.
extended_type_info_ptr new_extended_type_info(subtype_ref subtype, const wildcard_info *wildcard) {
  // No constructor runs on heap memory obtained this way, so the fields have to be assigned here.
  // A non-null ext_subtype takes precedence wherever the record is read; ext_wildcard is consulted
  // only when the subtype is null. A wildcard passed in is copied by structure assignment, so a
  // hiding list it points to stays shared.
  auto *record = static_cast<extended_type_info_ptr>(mr_alloc(mr_current_heap, sizeof(extended_type_info_struct)));
  record->ext_subtype = subtype;
  if (wildcard != nullptr)
    record->ext_wildcard = *wildcard;
  else
    initialize_wildcard_info(&record->ext_wildcard);
  record->ext_profile = NULL_PROFILE_REF;
  return record;
}

// An explicit subtype wins over the one taken from the initial value. If both are null, the record
// keeps a null ext_subtype, and combine_extra_allocator then tests the designated type against the
// freshly initialized wildcard in the record.
tree_struct *build_wildcard_allocator(source_position position, subtype_ref subtype, tree_ref initial_value) {
  tree_struct *tree = new_allocator_tree(position, subtype, initial_value);
  set_kind(tree, 0x6000, 0x16200, 0x20000);
  subtype_ref designated = subtype;
  if (is_null_subtype_ref(designated) && !is_null_tree_ref(initial_value))
    designated = subtype_if_object_value_range_subtype(initial_value.tree_info);
  wildcard_of(tree)->wc_wildcard_extra.extended_info =
      extended_info_from_record(new_extended_type_info(designated, nullptr));
  tree->sem_attributes.typed_sem_info.tree_accessibility_level = -1;
  return tree;
}

// Gets the same range and NULL_ACCESS marker as the null literal, so the prefix plays no part when
// a candidate type is tested against the wildcard; it is only kept in the tree.
tree_struct *build_wildcard_attribute_reference(source_position position, attribute_kind_enum attribute,
                                                tree_ref prefix) {
  tree_struct *tree = new_attribute_tree(position, cl_typed, attribute, prefix);
  set_kind(tree, 0x2000, 0x16200, 0x20000);
  wildcard_of(tree)->wc_wildcard_extra.extended_info = NULL_ACCESS;
  return tree;
}

// Unlike the other builders this one does not go through set_kind: it records just the wildcard
// flag and where the operator may be looked up. convert_wildcard_operator_to_syms later reads that
// region to choose between a selected and a direct lookup.
tree_struct *build_wildcard_operator(source_position position, operator_enum op, region_ref visibility) {
  tree_struct *tree = new_predefined_operator_tree(position, op);
  tree->sem_attributes.typed_sem_info.tree_is_wildcard = true;
  wildcard_info *wildcard = wildcard_of(tree);
  if (!is_null_region_ref(visibility)) {
    wildcard->wc_visibility = op_in_region;
    wildcard->wc_visibility_region = visibility;
  } else {
    wildcard->wc_visibility = op_direct_visibility;
  }
  return tree;
}

// Returns the very tree it was given when its type is not universal, so a caller can't assume a
// fresh tree. Otherwise the change is made on a copy and the original keeps its subtype. The
// subtype is read from the original before the copy's own is cleared.
tree_struct *convert_universal_type_to_wildcard(tree_struct *tree) {
  subtype_ref subtype = subtype_if_object_value_range_subtype(tree);
  type_class bit = universal_class_bit(subtype);
  if (bit == TYPE_CLASS_NONE) return tree;
  tree_struct *copy = copy_tree(tree);
  wildcard_info *wildcard = wildcard_of(copy);
  copy->sem_attributes.typed_sem_info.tree_is_wildcard = true;
  copy->sem_attributes.typed_sem_info.tree_subtype = NULL_SUBTYPE_REF;
  wildcard->wc_required_operators = 0;
  wildcard->wc_visibility = op_no_requirement;
  wildcard->wc_visibility_region = NULL_REGION_REF;
  wildcard->wc_wildcard_extra.extended_info = 0;
  // Each case sets a lower and an upper class bound. For integers these are 0x31 and 0x10231, so a
  // candidate may add only 0x10200 to the minimum; for reals, 0x22 and 0x102e2 also leave 0x80 and
  // 0x40 open.
  if (bit == TYPE_CLASS_INTEGER) {
    wildcard->wc_possible_operators = 0xbfe1c7f;
    wildcard->wc_wildcard_extra.minimum_class = 0x31;
    wildcard->wc_wildcard_extra.maximum_class = 0x10231;
  } else if (bit == TYPE_CLASS_REAL) {
    wildcard->wc_possible_operators = 0x39fe03cf;
    wildcard->wc_wildcard_extra.minimum_class = 0x22;
    wildcard->wc_wildcard_extra.maximum_class = 0x102e2;
  } else {
    wildcard->wc_possible_operators = ANY_FIXED_OP_MASK;
    // This required operator is the mark by which wildcard_is_universal_fixed recognizes the
    // result, together with a minimum class that has a fixed bit. Changing the value here means
    // changing the comparison there.
    wildcard->wc_required_operators = 0x20000000;
    wildcard->wc_wildcard_extra.minimum_class = 0x62;
    wildcard->wc_wildcard_extra.maximum_class = 0x10262;
  }
  return copy;
}

// Looks at the first tree of the list only, and that must be a predefined operator. The operator
// becomes a designator and is looked up by name: as a selected name if the wildcard holds a
// region, else directly. In the selected case the operator's prefix is carried over to each symbol
// found, so the expanded name is not lost.
tree_list_ref convert_wildcard_operator_to_syms(tree_list_ref list, bool *operator_is_hidden) {
  tree_struct *op_tree = list.tree_info;
  CONSISTENCY_CHECK_TEXT(op_tree != nullptr && op_tree->tree_kind == tr_predefined_operator,
                         "tree_is_wildcard_operator(op_tree)");
  auto *designator = static_cast<designator_ptr>(mr_alloc(mr_current_heap, sizeof(designator_struct)));
  init_operator_designator(designator, op_tree->tree_suboperands.predefined_operator_suboperands.predefined_op,
                           tree_source_position(op_tree));
  tree_list_ref meanings = NULL_TREE_LIST_REF;
  region_ref region = wildcard_of(op_tree)->wc_visibility_region;
  lookup_status_enum status;
  if (!is_null_region_ref(region)) {
    status = vis_lookup_selector_name(designator, region, &meanings);
    if (status == visible)
      for (tree_struct *meaning = meanings.tree_info; meaning != nullptr; meaning = meaning->tree_next)
        if (meaning->tree_kind == tr_sym)
          meaning->tree_suboperands.sym_suboperands.sym_prefix =
              op_tree->tree_suboperands.predefined_operator_suboperands.sym_prefix;
  } else {
    status = vis_lookup_direct_name(designator, &meanings);
  }
  // Any failed lookup gives a null list; the flag tells the caller whether the cause was a name
  // that is not yet visible, as opposed to one not found for some other reason.
  if (status != visible) {
    *operator_is_hidden = status == not_yet_visible;
    return NULL_TREE_LIST_REF;
  }
  *operator_is_hidden = false;
  return meanings;
}

// ---------------------------------------------------------------------------
// Testing a particular type
// ---------------------------------------------------------------------------

static bool same_type(subtype_ref a, subtype_ref b) {
  // A null reference matches nothing, not even another null, so callers may pass unset subtypes
  // without a test of their own.
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// The caller must already have reduced its argument to a first subtype, as only the standard side
// is reduced here. A standard type that is still null compares as false.
static bool is_std(subtype_ref first, subtype_ref standard) {
  return !is_null_subtype_ref(standard) &&
         first.subtype_ref_subtype == subtype_first_subtype(standard).subtype_ref_subtype;
}

static bool operators_match(operator_mask mask, operator_mask required, operator_mask possible) {
  // Holds exactly when required is contained in mask and mask is contained in possible. With
  // required 0x2 and possible 0x7, mask 0x6 gives 0x6 on both sides; mask 0x4 gives 0x6 against
  // 0x4 and fails; mask 0xa gives 0xa against 0x2 and fails.
  return (mask | required) == (mask & possible);
}

// The universal-type rule between a required type S and a candidate D.
static bool universal_rule(subtype_ref s, subtype_ref d) {
  // If either side is universal, it is enough that the other side's class has the matching bit. S
  // is examined first; two types that are both not universal must be the same type.
  type_class s_bit = universal_class_bit(s);
  if (s_bit != TYPE_CLASS_NONE) return (subtype_type_class(d) & s_bit) != 0;
  type_class d_bit = universal_class_bit(d);
  if (d_bit != TYPE_CLASS_NONE) return (subtype_type_class(s) & d_bit) != 0;
  return same_type(s, d);
}

// With no required operators the answer is false whatever the list holds, since the lookup tests
// the entry's mask against an empty one.
static bool hidden_by_list(wildcard_hiding_ptr list, subtype_ref type, operator_mask required) {
  return subtype_is_on_hiding_list(list, type, required);
}

// Three groups of types are told apart. The universal and root types of the standard package count
// as directly visible without a lookup; a type with no originating symbol passes only if nothing
// is required; any other type is judged by its declaring region and by whether its operators are
// directly visible.
bool combine_visibility_particular(subtype_ref type, operator_visibility_enum visibility, region_ref region) {
  subtype_ref first = subtype_first_subtype(type);
  if (is_std(first, global_std.std_universal_integer) || is_std(first, global_std.std_universal_real) ||
      is_std(first, global_std.std_universal_fixed) || is_std(first, global_std.std_root_integer) ||
      is_std(first, global_std.std_root_real)) {
    if (visibility == op_no_requirement || visibility == op_direct_visibility) return true;
    if (visibility == op_in_region || visibility == op_in_region_and_used) {
      // Without a symbol for the standard package there is no region to compare with, so a region
      // requirement fails.
      if (global_std.std_pkg_standard.sym_ref_sym == nullptr) return false;
      return regions_are_equal(region, subtype_region_of_type(first));
    }
  } else if (subtype_originating_sym(first).sym_ref_sym == nullptr) {
    // The comparison depends on the order of the enumeration's values: those after
    // op_in_region_and_used leave this branch and end at the message below.
    if (visibility <= op_in_region_and_used) return visibility == op_no_requirement;
  } else {
    region_ref declared = subtype_region_of_type(type);
    switch (visibility) {
      case op_no_requirement: return true;
      case op_in_region: return regions_are_equal(declared, region);
      case op_in_region_and_used:
        return regions_are_equal(declared, region) && vis_operators_of_type_are_directly_visible(type);
      case op_direct_visibility: return vis_operators_of_type_are_directly_visible(type);
    }
  }
  internal_msg(expr_current_token_position(), "Returning false", "combine_visibility_particular: unexpected visibility");
  return false;
}

// Tests the designated type of an access type against what the allocator supplies. With a null
// ext_subtype it repeats the steps of combine_particular_and_wildcard on the nested wildcard:
// operators, visibility, extra information, then hiding unless the tree is ambiguous.
static bool combine_extra_allocator(subtype_ref type, wildcard_extra_ptr extra, bool ambiguous) {
  CONSISTENCY_CHECK(subtype_is_access(type));
  if (extra->extended_info == NULL_ACCESS) return true;
  extended_type_info_ptr record = extended_info_record(extra->extended_info);
  if (record == nullptr || !subtype_is_access_to_obj(type)) return false;
  subtype_ref designated = access_to_obj_subtype_designated_first_subtype(type);
  if (is_null_subtype_ref(record->ext_subtype)) {
    wildcard_info *w = &record->ext_wildcard;
    if (!operators_match(subtype_operator_mask(designated), w->wc_required_operators, w->wc_possible_operators))
      return false;
    if (!combine_visibility_particular(designated, w->wc_visibility, w->wc_visibility_region)) return false;
    if (!combine_extra_particular(designated, &w->wc_wildcard_extra, ambiguous)) return false;
    return ambiguous || !hidden_by_list(w->wc_hiding_list, designated, w->wc_required_operators);
  }
  subtype_ref s = record->ext_subtype;
  // A classwide designated type accepts any subtype in its class. If only the allocated subtype is
  // classwide, its root must be the designated type itself. Only when neither is classwide does
  // the universal rule decide.
  if (subtype_is_classwide(designated)) return subtype_is_in_class(s, designated);
  if (subtype_is_classwide(s)) return same_type(classwide_subtype_root(s), designated);
  return universal_rule(s, designated);
}

// The class range is tested first, so the access and array branches below see only classes that
// fit. What extended_info means depends on the branch: for access types it describes the
// designated type, for one-dimensional arrays the component type. Nested wildcards lead back into
// combine_particular_and_wildcard, one level down at a time.
bool combine_extra_particular(subtype_ref particular, wildcard_extra_ptr extra, bool wildcard_is_ambiguous) {
  type_class cls = subtype_type_class(particular);
  if ((extra->minimum_class & ~cls) != 0 || (cls & ~extra->maximum_class) != 0) return false;
  if (subtype_is_access(particular)) {
    // The bit in the minimum class separates allocators from other access wildcards. Allocators
    // need the stricter test, which turns down an access type that does not designate an object.
    if ((extra->minimum_class & TYPE_CLASS_ACCESS_TO_OBJECT) != 0)
      return combine_extra_allocator(particular, extra, wildcard_is_ambiguous);
    if (extra->extended_info == NULL_ACCESS) return true;
    if (subtype_is_access_to_obj(particular)) {
      extended_type_info_ptr record = extended_info_record(extra->extended_info);
      if (record == nullptr) return true;
      subtype_ref designated = access_to_obj_subtype_designated_first_subtype(particular);
      if (is_null_subtype_ref(record->ext_subtype))
        return combine_particular_and_wildcard(designated, &record->ext_wildcard, wildcard_is_ambiguous);
      subtype_ref s = record->ext_subtype;
      if (subtype_is_classwide(designated)) return subtype_is_in_class(s, designated);
      // An anonymous access-to-variable type gets one allowance more: a classwide S is accepted
      // when its root is the designated type, which universal_rule alone need not grant.
      if (subtype_is_of_anonymous_type(particular) && subtype_is_access_to_variable(particular) &&
          subtype_is_classwide(s) && same_type(classwide_subtype_root(s), designated))
        return true;
      return universal_rule(s, designated);
    }
    NYI_msg("", expr_current_token_position(), "Returning true",
            "combine_extra_particular for access to subp types is NYI");
    return true;
  }
  // Component information matters only for one-dimensional arrays, and zero means that nothing is
  // known about the component, so the class range has already settled the matter.
  if ((cls & TYPE_CLASS_ONE_DIMENSIONAL) == 0 || extra->extended_info == 0) return true;
  subtype_ref component = array_subtype_component_subtype(particular);
  type_class component_class = subtype_type_class(component);
  switch (extra->extended_info) {
    case ANY_COMPOSITE_COMPONENT:
      // Both bits must be present: a component that is composite but limited is refused, and so is
      // a non-limited one that is not composite.
      return (component_class & (TYPE_CLASS_NON_LIMITED | TYPE_CLASS_COMPOSITE)) ==
             (TYPE_CLASS_NON_LIMITED | TYPE_CLASS_COMPOSITE);
    case ANY_CHARACTER_COMPONENT: return (component_class & TYPE_CLASS_CHARACTER) != 0;
    case NULL_ACCESS:
      internal_msg(expr_current_token_position(), "Continuing",
                   "combine_extra_particular: this should never happen--the wildcard array's component type is "
                   "NULL_ACCESS");
      return true;
    default: break;
  }
  // The marker values were handled in the switch, so extended_info is now taken to refer to a
  // record, and its subtype is read without a null test.
  extended_type_info_ptr record = extended_info_record(extra->extended_info);
  if (is_null_subtype_ref(record->ext_subtype))
    return combine_particular_and_wildcard(component, &record->ext_wildcard, wildcard_is_ambiguous);
  return universal_rule(record->ext_subtype, component);
}

// Null and plastic types are refused before anything is asked of them. All four conditions must
// then hold: operators, visibility, class with extra information, and not being hidden. An
// ambiguous wildcard skips the hiding test, because its list need not apply to each of its
// interpretations.
bool combine_particular_and_wildcard(subtype_ref particular, wildcard_info_ptr wildcard, bool wildcard_is_ambiguous) {
  if (is_null_subtype_ref(particular) || subtype_is_plastic(particular)) return false;
  if (!operators_match(subtype_operator_mask(particular), wildcard->wc_required_operators,
                       wildcard->wc_possible_operators))
    return false;
  if (!combine_visibility_particular(particular, wildcard->wc_visibility, wildcard->wc_visibility_region))
    return false;
  if (!combine_extra_particular(particular, &wildcard->wc_wildcard_extra, wildcard_is_ambiguous)) return false;
  return wildcard_is_ambiguous || !hidden_by_list(wildcard->wc_hiding_list, particular, wildcard->wc_required_operators);
}

// An ambiguous aggregate can have gathered several of the three COMPONENT_CAT bits from different
// interpretations, and no candidate has to satisfy them all at once. Each bit present is tried
// alone, with the other two dropped. If required holds 0x18000, a mask with 0x8000 but not 0x10000
// fails the first attempt and can pass the second.
bool wildcard_tree_operators_match_mask(tree_struct *tree, operator_mask mask) {
  wildcard_info *wildcard = wildcard_of(tree);
  operator_mask required = wildcard->wc_required_operators;
  operator_mask possible = wildcard->wc_possible_operators;
  constexpr operator_mask COMPONENT_CAT = 0x1c000;
  if (tree_is_aggregate(tree) && (required & COMPONENT_CAT) != 0 && tree->tree_is_ambiguous) {
    for (operator_mask variant : {0x10000, 0x8000, 0x4000}) {
      if ((required & variant) == 0) continue;
      operator_mask only = (required & ~COMPONENT_CAT) | variant;
      if (operators_match(mask, only, possible | 0x2000)) return true;
    }
    return false;
  }
  return operators_match(mask, required, possible);
}

// True does not imply that enum_subp is set: for types descended from the two standard character
// types it stays null. For other types the literal is looked up in the region that declares the
// type, and a meaning counts only if it returns that type, since several enumerations in one
// region may share a literal.
bool character_is_legal_for_type(subtype_ref type, designator_ptr character, subp_sym_ref *enum_subp) {
  *enum_subp = NULL_SUBP_SYM_REF;
  subtype_ref ancestor = subtype_ultimate_ancestor(type);
  if (same_type(ancestor, global_std.std_character) || same_type(ancestor, global_std.std_wide_character)) return true;
  tree_list_ref meanings = NULL_TREE_LIST_REF;
  if (vis_lookup_selector_name(character, subtype_region_of_type(type), &meanings) != visible) return false;
  for (tree_struct *meaning = meanings.tree_info; meaning != nullptr; meaning = meaning->tree_next) {
    sym_ref sym = meaning->tree_suboperands.sym_suboperands.sym;
    CONSISTENCY_CHECK_TEXT(sym_kind(sym) == SYM_KIND_SUBP, "sym_kind(tree_sym(sym))==SYM_KIND_SUBP");
    subp_sym_ref subp = sym_to_subp_sym(sym);
    CONSISTENCY_CHECK_TEXT(subp_kind(subp) == SUBP_KIND_ENUMERAL, "subp_is_enumeral( sym_to_subp_sym(tree_sym(sym)))");
    if (same_type(profile_return_subtype_with_improve(subp_profile(subp)), type)) {
      *enum_subp = subp;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Hiding lists
// ---------------------------------------------------------------------------

void insert_in_wc_hiding_list(wildcard_hiding_ptr *head, subtype_ref type, operator_mask mask) {
  // An entry for the same type is widened with the new mask bits instead of being duplicated. This
  // matters because subtype_is_on_hiding_list decides on the first entry that matches. New entries
  // go to the end, so last must trail the loop, and the head is written only when the list was
  // empty.
  wildcard_hiding_ptr last = nullptr;
  for (wildcard_hiding_ptr entry = *head; entry != nullptr; entry = entry->wc_hiding_next) {
    if (same_type(entry->wc_hiding_subtype, type)) {
      entry->wc_hiding_mask |= mask;
      return;
    }
    last = entry;
  }
  auto *entry = static_cast<wildcard_hiding_ptr>(mr_alloc(mr_current_heap, sizeof(_wildcard_hiding_struct)));
  entry->wc_hiding_subtype = type;
  entry->wc_hiding_mask = mask;
  entry->wc_hiding_next = nullptr;
  if (last == nullptr)
    *head = entry;
  else
    last->wc_hiding_next = entry;
}

// An empty wildcard takes over the given list itself, not a copy, so its entries are then shared
// with whoever else holds that list and a later insertion changes them for both. Otherwise the
// entries are merged one by one and the given list is left as it was.
void add_wc_hiding_list_to_wildcard_info(wildcard_info_ptr wildcard, wildcard_hiding_ptr list) {
  if (wildcard->wc_hiding_list == nullptr) {
    wildcard->wc_hiding_list = list;
    return;
  }
  for (wildcard_hiding_ptr entry = list; entry != nullptr; entry = entry->wc_hiding_next)
    insert_in_wc_hiding_list(&wildcard->wc_hiding_list, entry->wc_hiding_subtype, entry->wc_hiding_mask);
}

// One shared bit is enough to count as hidden. A type with an entry whose mask has nothing in
// common with the argument is treated like a type with no entry.
bool subtype_is_on_hiding_list(wildcard_hiding_ptr list, subtype_ref type, operator_mask mask) {
  for (wildcard_hiding_ptr entry = list; entry != nullptr; entry = entry->wc_hiding_next)
    if (same_type(entry->wc_hiding_subtype, type)) return (entry->wc_hiding_mask & mask) != 0;
  return false;
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

type_class wildcard_extended_type_class(wildcard_info_ptr wildcard) {
  // Gives a class for the component or designated type as far as it is known. No information is
  // answered like a composite component; a record answers with its subtype's class, or else with
  // the minimum class of its nested wildcard, which is a lower bound and not an exact class.
  uintptr_t info = wildcard->wc_wildcard_extra.extended_info;
  if (info == 0 || info == ANY_COMPOSITE_COMPONENT) return TYPE_CLASS_COMPOSITE | TYPE_CLASS_NON_LIMITED;
  if (info == ANY_CHARACTER_COMPONENT) return TYPE_CLASS_CHARACTER;
  extended_type_info_ptr record = extended_info_record(info);
  if (record == nullptr) return TYPE_CLASS_NONE;
  if (!is_null_subtype_ref(record->ext_subtype)) return subtype_type_class(record->ext_subtype);
  return record->ext_wildcard.wc_wildcard_extra.minimum_class;
}

bool wildcard_is_universal_fixed(wildcard_info_ptr wildcard) {
  // The required mask must equal this one bit, not merely contain it, so a wildcard that has
  // gathered further required operators no longer qualifies.
  return wildcard->wc_required_operators == 0x20000000 &&
         (wildcard->wc_wildcard_extra.minimum_class & TYPE_CLASS_FIXED) != 0;
}

// ---------------------------------------------------------------------------
// Expanding
// ---------------------------------------------------------------------------

static subtype_ref candidate_subtype(tree_struct *candidate) {
  // Candidates may be object symbols as well as subtype symbols; an object stands for the subtype
  // it was declared with. Any other kind of symbol breaks the check.
  CONSISTENCY_CHECK(candidate->tree_kind == tr_sym);
  sym_ref sym = candidate->tree_suboperands.sym_suboperands.sym;
  if (sym_kind(sym) == SYM_KIND_SUBTYPE) return subtype_sym_subtype(sym_to_subtype_sym(sym));
  CONSISTENCY_CHECK(sym_kind(sym) == SYM_KIND_OBJ);
  return obj_subtype(sym_to_obj_sym(sym));
}

// Visibility picks the lookup that collects the candidates, which is why the filter below does not
// test it again. With no requirement the search still covers just the directly visible types, so
// the result is not a list of every type that could match.
tree_list_ref expand_wildcard_type(tree_struct *wildcard_tree) {
  wildcard_info *wildcard = wildcard_of(wildcard_tree);
  tree_list_ref candidates = NULL_TREE_LIST_REF;
  switch (wildcard->wc_visibility) {
    case op_in_region: vis_find_all_types_in_region(wildcard->wc_visibility_region, &candidates); break;
    case op_no_requirement:
    case op_direct_visibility: vis_find_all_directly_visible_types(&candidates); break;
    case op_in_region_and_used:
      vis_find_all_types_in_region_and_directly_visible(wildcard->wc_visibility_region, &candidates);
      break;
    default:
      internal_msg(tree_source_position(wildcard_tree), "Returning NULL_TREE_REF",
                   "expand_wildcard_type:unexpected operator visibility kind");
      return NULL_TREE_LIST_REF;
  }
  bool ambiguous = wildcard_tree->tree_is_ambiguous;
  tree_iterator iter;
  start_tree_iter_over(&iter, &candidates);
  for (tree_struct *candidate = get_next_tree(&iter); candidate != nullptr; candidate = get_next_tree(&iter)) {
    subtype_ref type = candidate_subtype(candidate);
    // The operator test goes through the tree and not only its wildcard_info, so that ambiguous
    // aggregates get their one-bit-at-a-time treatment. Removal is done through the iterator,
    // which keeps the walk valid while the list shrinks.
    bool keep = wildcard_tree_operators_match_mask(wildcard_tree, subtype_operator_mask(type)) &&
                combine_extra_particular(type, &wildcard->wc_wildcard_extra, ambiguous) &&
                (ambiguous || !hidden_by_list(wildcard->wc_hiding_list, type, wildcard->wc_required_operators));
    if (!keep) remove_tree_in_iterator(&iter);
  }
  return candidates;
}

// Turns one wildcard interpretation into a list with one typed copy per candidate type, in
// candidate order. The interpretation must be a typed wildcard tree. The result keeps its context,
// and its tree_info stays null if no candidate survives.
tree_list_ref expand_wildcard(tree_ref interpretation) {
  tree_struct *tree = interpretation.tree_info;
  CONSISTENCY_CHECK(tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_is_wildcard);
  tree_list_ref result = {interpretation.tree_context, nullptr};
  tree_list_ref candidates = expand_wildcard_type(tree);
  tree_struct *last = nullptr;
  for (tree_struct *candidate = candidates.tree_info; candidate != nullptr; candidate = candidate->tree_next) {
    tree_ref copy = propagate_type_through_wildcard_tree(interpretation, candidate_subtype(candidate), true);
    // A type that fits the outer tree can still fail further down, in which case propagation gives
    // a null tree and the candidate is dropped.
    if (is_null_tree_ref(copy)) continue;
    // The link is cleared before the copy is appended, so that the last copy ends the new list
    // whatever it pointed to before.
    copy.tree_info->tree_next = nullptr;
    if (last == nullptr)
      result.tree_info = copy.tree_info;
    else
      last->tree_next = copy.tree_info;
    last = copy.tree_info;
  }
  return result;
}
