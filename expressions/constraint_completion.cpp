// Index and discriminant constraints of subtype indications: the
// parenthesized list after a subtype mark, read as an association list,
// checked against the array's indices or the type's discriminants, resolved
// and turned into the constrained subtype. On any error the subtype mark's
// own subtype is the answer and the rest of the constraint is not examined.
#include "diag.h"
#include "expr_syms.h"
#include "heap.h"
#include "tree_internal.h"

namespace {

// Completes index and discriminant constraints on array, discriminated and access subtypes. Both
// entry points first refuse a mark that is already constrained, looking through an access subtype
// to what it designates, and at the end wrap the new subtype in an access copy when the mark was
// an access subtype. The index path appends one index subtype per association as it goes. The
// discriminant path has two passes: walk_discrim_assocs fills an array of values by discriminant
// position, then its caller reads that array in discriminant order, checks it for holes and builds
// the value list.
const char *subtype_name_of(subtype_ref subtype) {
  sym_ref origin = subtype_originating_sym(subtype_first_subtype(subtype));
  if (origin.sym_ref_sym == nullptr || origin.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(origin.sym_ref_sym->sym_designator);
}

const char *obj_name_of(obj_sym_ref obj) {
  sym_ref sym = obj_sym_to_sym(obj);
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

// A null tree and a tr_plastic tree both count as a failed resolution. Callers give no message of
// their own for it and return at once, so such a tree does not get into a constraint.
bool is_plastic_result(tree_ref result) { return result.tree_info == nullptr || result.tree_info->tree_kind == tr_plastic; }

// The expression of an association and its position, for the messages
// given at the association.
source_position assoc_position(assoc_ptr assoc, source_position fallback) {
  tree_list_ref expr = assoc_expr(assoc);
  return expr.tree_info != nullptr ? tree_source_position(expr.tree_info) : fallback;
}

// The access subtype's constrained copy designating `designated`.
subtype_ref access_designating(subtype_ref access_subtype, subtype_ref designated) {
  // The designated subtype is changed on a new secondary subtype and not on the mark's, because
  // other uses of the mark must go on designating the unconstrained subtype.
  subtype_ref result = new_equivalent_secondary_subtype(access_subtype);
  set_access_to_obj_subtype_designated_subtype(result, designated);
  return result;
}

// Storage of the discriminant values: local for a few, else from the
// temporary heap under a mark (a big temporary beyond one arena request).
constexpr int LOCAL_DISCRIM_VALUES = 10;

struct discrim_values {
  tree_ref local[LOCAL_DISCRIM_VALUES];
  // Points at the local array until the constructor finds it too small, so readers go through
  // values and need not know which of the three storages is in use.
  tree_ref *values = local;
  heap_struct *temp = nullptr;
  mark_struct mark{};
  bigtemp_element_struct *saved_bigtemp = nullptr;
  bool big = false;

  explicit discrim_values(int count) {
    if (count > LOCAL_DISCRIM_VALUES) {
      size_t bytes = sizeof(tree_ref) * static_cast<size_t>(count);
      if (bytes > MR_MAX_ALLOC) {
        big = true;
        // The list head is saved before the allocation, since the destructor hands it to
        // _mr_release_bigtemp as the state to return to.
        saved_bigtemp = mr_bigtemp_list;
        values = static_cast<tree_ref *>(_mr_allocate_bigtemp(bytes));
      } else {
        temp = mr_create_temp_heap();
        mr_mark(temp, &mark);
        values = static_cast<tree_ref *>(mr_alloc(temp, bytes));
      }
    }
    // Null stands for a discriminant that has no value yet. The check for missing values in
    // ovl_complete_discriminant_constraint depends on this fill, as the local array starts out
    // uninitialized.
    for (int i = 0; i < count; i++) values[i] = NULL_TREE_REF;
  }
  ~discrim_values() {
    if (big) _mr_release_bigtemp(saved_bigtemp);
    if (temp != nullptr) mr_release(temp, &mark);
  }
  // A copy would keep a values pointer into the other object's local array, and both destructors
  // would release the same heap storage, so copying is ruled out.
  discrim_values(const discrim_values &) = delete;
  discrim_values &operator=(const discrim_values &) = delete;
};

// The position (0-based) of a discriminant of the subtype, or -1.
int discrim_position(subtype_ref discriminated, obj_sym_ref discrim) {
  discrim_iterator iter;
  start_discrim_iterator(&iter, discriminated);
  obj_sym_ref next;
  // Discriminants are matched by symbol pointer alone; the context in the reference takes no part.
  // The result serves as an index into the values array, which follows the same iteration order.
  for (int i = 0; get_next_discrim(&iter, &next); i++)
    if (next.sym_ref_sym == discrim.sym_ref_sym) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Index constraints
// ---------------------------------------------------------------------------

subtype_ref ovl_complete_index_constraint(source_position location, subtype_ref named_subtype,
                                          assoc_list_ptr assoc_list) {
  bool through_access = subtype_is_access_to_obj(named_subtype);
  subtype_ref array_subtype = named_subtype;
  // For an access mark the constraint applies to the designated array. Both levels must be
  // unconstrained: the access subtype itself and then the subtype it designates.
  if (through_access) {
    if (subtype_is_constrained(named_subtype)) {
      error_msg("3.6.1(5)", location, "Returning the subtype mark",
                "An index_constraint cannot appear in a subtype indication with a subtype mark which denotes a "
                "constrained access subtype");
      return named_subtype;
    }
    array_subtype = access_to_obj_subtype_designated_subtype(named_subtype);
    if (subtype_is_constrained(array_subtype)) {
      error_msg("3.6.1(5)", location, "Returning the subtype mark",
                "An index_constraint cannot appear in a subtype indication with a subtype mark which denotes an "
                "access type to a constrained array subtype");
      return named_subtype;
    }
  } else if (subtype_is_constrained(named_subtype)) {
    error_msg("3.6.1(5)", location, "Returning the subtype mark",
              "An index_constraint cannot appear in a subtype indication with a subtype mark which denotes a "
              "constrained array subtype");
    return named_subtype;
  }

  subtype_ref constrained = new_secondary_subtype_with_index_constraint(array_subtype);
  array_index_subtype_iterator indices;
  start_array_index_subtype_iterator(&indices, array_subtype);
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  subtype_ref index_subtype = NULL_SUBTYPE_REF;
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor)) {
    if (assoc_has_choice_list(assoc)) {
      error_msg("3.6.1(2)", location, "Returning the subtype mark", "An index constraint cannot have named components");
      return named_subtype;
    }
    // Associations and indices advance in step. For an array with two indices, a third association
    // finds none left here, while a single association leaves the second index to be found by the
    // check after the loop.
    if (!get_next_index_subtype(&indices, &index_subtype)) {
      error_msg("3.6.1(5)", location, "Returning the subtype mark", "The index constraint has too many components");
      return named_subtype;
    }
    tree_list_ref expr = assoc_expr(assoc);
    tree_struct *first = expr.tree_info;
    subtype_ref new_index = NULL_SUBTYPE_REF;
    if (first != nullptr && first->tree_class == cl_range) {
      tree_ref range = ovl_resolve_to_exp_type(expr, index_subtype, RESOLVE_SAME_TYPE | RESOLVE_RANGE, true, nullptr,
                                               nullptr);
      if (is_plastic_result(range)) return named_subtype;
      // The new range is built on what subtype_pre_constraint_subtype gives and not on the index
      // subtype itself, unless that is a first subtype, which is used as it is.
      subtype_ref unconstrained =
          is_first_subtype(index_subtype) ? index_subtype : subtype_pre_constraint_subtype(index_subtype);
      new_index = build_subtype_from_range_tree(unconstrained, range);
      set_subtype_represents_a_range(new_index);
    } else if (first != nullptr && (first->tree_class == cl_subtype || tree_is_subtype_mark(first))) {
      // A subtype mark supplies the index subtype directly, with no range tree to build from. The
      // form of the tree is tested before resolution because the two forms go to different
      // resolvers.
      tree_ref mark = ovl_resolve_subtype_of_exp_type(expr, index_subtype, true, true, nullptr, nullptr);
      if (is_plastic_result(mark)) return named_subtype;
      new_index = tree_ref_subtype(mark);
    } else {
      // An absent or plastic expression ends the constraint without a message; only a tree that is
      // neither a range nor a subtype mark is reported.
      if (first != nullptr && first->tree_kind != tr_plastic)
        error_msg("3.6.1(2)", location, "Returning subtype mark", "The index constraint must be a discrete_range");
      return named_subtype;
    }
    if (is_null_subtype_ref(new_index) || subtype_is_plastic(new_index)) return named_subtype;
    add_array_index_subtype(constrained, new_index);
  }
  if (get_next_index_subtype(&indices, &index_subtype)) {
    error_msg("3.6.1(6)", location, "Returning subtype mark",
              "An index constraint must provide a discrete range for each index of the array type");
    return named_subtype;
  }
  return through_access ? access_designating(named_subtype, constrained) : constrained;
}

// ---------------------------------------------------------------------------
// Discriminant constraints
// ---------------------------------------------------------------------------

namespace {

constexpr const char *EXACTLY_ONE = "A discriminant_constraint must provide exactly one value for each discriminant";

// The walk over the associations; FALSE when it ended on an error (reported
// or left to the resolver).
bool walk_discrim_assocs(source_position location, subtype_ref discriminated, assoc_list_ptr assoc_list, int count,
                         tree_ref *values) {
  discrim_iterator positional;
  start_discrim_iterator(&positional, discriminated);
  // Counts values over both forms, positional associations and the single choices of named ones,
  // so A | B => 1 adds two. While only positional associations have been seen it is also the next
  // free slot, which holds because none may follow a named one.
  int given = 0;
  bool seen_named = false;
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor)) {
    tree_list_ref expr = assoc_expr(assoc);
    if (!assoc_has_choice_list(assoc)) {
      if (seen_named) {
        error_msg("3.7.1(4)", expr.tree_info != nullptr ? tree_source_position(expr.tree_info) : NULL_SOURCE_POSITION,
                  "Returning the subtype mark",
                  "A named association cannot precede a positional association in a discriminant_association");
        return false;
      }
      obj_sym_ref discrim;
      if (given >= count || !get_next_discrim(&positional, &discrim)) {
        error_msg("3.7.1(8)", location, "Returning subtype mark", "%s", EXACTLY_ONE);
        return false;
      }
      // The expected type is the first subtype behind the discriminant's subtype, so bounds that
      // the discriminant's own subtype adds play no part in resolving the expression.
      tree_ref value = ovl_resolve_to_exp_type(expr, subtype_first_subtype(obj_subtype(discrim)),
                                               RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
      if (is_plastic_result(value)) return false;
      values[given++] = value;
      continue;
    }
    if (assoc_has_others_choice(assoc)) {
      error_msg("3.7.1(3)", assoc_position(assoc, location), "Returning the subtype mark",
                "A discriminant_association cannot use OTHERS=>");
      return false;
    }
    choice_iterator choices;
    start_choice_iter_over(&choices, assoc);
    tree_ref value = NULL_TREE_REF;
    subtype_ref first_type = NULL_SUBTYPE_REF;
    for (tree_list_ref choice = get_next_choice(&choices); choice.tree_info != nullptr;
         choice = get_next_choice(&choices)) {
      tree_struct *c = choice.tree_info;
      source_position at = tree_source_position(c);
      if (c->tree_kind != tr_token || c->tree_suboperands.token_suboperands.token.tok_lexical_class != IDENTIFIER) {
        error_msg("3.7.1(5)", at, "Returning subtype mark", "A discriminant_selector_name must be an identifier");
        return false;
      }
      // The limit is on choices, so repeated names cannot go on past count. A repeat within it
      // overwrites its slot and shows up as another discriminant without a value: with
      // discriminants A and B, (1, A => 2) brings given to 2 and leaves B empty for the caller to
      // report.
      if (++given > count) {
        error_msg("3.7.1(8)", location, "Returning subtype mark", "%s", EXACTLY_ONE);
        return false;
      }
      token_struct *identifier = &c->tree_suboperands.token_suboperands.token;
      obj_sym_ref discrim = discrim_by_name(discriminated, new_designator(identifier));
      int position = discrim.sym_ref_sym != nullptr ? discrim_position(discriminated, discrim) : -1;
      if (position < 0) {
        error_msg("3.7.1(5)", at, "Returning subtype mark", "The identifier %s does not denote a discriminant of the subtype %s",
                  designator_chars(new_designator(identifier)), subtype_name_of(discriminated));
        return false;
      }
      subtype_ref discrim_type = subtype_first_subtype(obj_subtype(discrim));
      // The expression is resolved once, for the first choice, and that one tree is shared by all
      // choices of the association. Later choices are therefore only compared in type with the
      // first: for A | B => 1, B must have the type of A.
      if (is_null_tree_ref(value)) {
        first_type = discrim_type;
        value = ovl_resolve_to_exp_type(expr, discrim_type, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
        if (is_plastic_result(value)) return false;
      } else if (!subtypes_are_of_same_type(first_type, discrim_type)) {
        error_msg("3.7.1(8)", at, "Returning subtype mark",
                  "All named discriminants in the same discriminant_association must be of the same type");
        return false;
      }
      values[position] = value;
    }
    seen_named = true;
  }
  return true;
}

}  // namespace

subtype_ref ovl_complete_discriminant_constraint(source_position location, subtype_ref named_subtype,
                                                 assoc_list_ptr assoc_list) {
  bool through_access = subtype_is_access_to_obj(named_subtype);
  subtype_ref discriminated = named_subtype;
  if (through_access) {
    if (subtype_is_constrained(named_subtype)) {
      error_msg("3.7.1(7)", location, "Returning the subtype mark", "A discriminant_constraint cannot appear in %s %s",
                "a subtype indication with a subtype mark which denotes a", "constrained access subtype");
      return named_subtype;
    }
    discriminated = access_to_obj_subtype_designated_subtype(named_subtype);
    if (subtype_is_constrained(discriminated)) {
      error_msg("3.7.1(7)", location, "Returning the subtype mark", "A discriminant_constraint cannot appear in a subtype %s %s",
                "indication with a subtype mark which denotes an access type to a", "constrained discriminated subtype");
      return named_subtype;
    }
  } else if (subtype_is_constrained(named_subtype)) {
    error_msg("3.7.1(7)", location, "Returning the subtype mark", "A discriminant_constraint cannot appear in %s %s",
              "a subtype indication with a subtype mark which denotes", "a constrained discriminated subtype");
    return named_subtype;
  }

  int count = subtype_number_of_discrims(discriminated);
  // A negative count is taken as no discriminants, so neither the storage size nor the loops see a
  // negative number.
  if (count < 0) count = 0;
  discrim_values storage(count);
  tree_ref *values = storage.values;
  if (!walk_discrim_assocs(location, discriminated, assoc_list, count, values)) return named_subtype;

  tree_ref_list_ptr list = nullptr;
  discrim_iterator iter;
  start_discrim_iterator(&iter, discriminated);
  obj_sym_ref discrim;
  // The list follows discriminant order and not the order written: (B => 2, A => 1) gives 1 and
  // then 2 when A comes first in the type.
  for (int i = 0; i < count && get_next_discrim(&iter, &discrim); i++) {
    if (is_null_tree_ref(values[i])) {
      error_msg("3.7.1(8)", location, "Returning subtype mark", "No value was provided for the discriminant %s",
                obj_name_of(discrim));
      return named_subtype;
    }
    subtype_ref discrim_type = obj_subtype(discrim);
    // Access discriminants of an anonymous type get a convertibility check on top of resolution.
    // It is made for each such discriminant against its own subtype, even when several share one
    // expression.
    if (subtype_is_access(discrim_type) && subtype_is_of_anonymous_type(discrim_type)) {
      tree_error_info_ptr reason = nullptr;
      if (!tree_type_is_convertible(discrim_type, values[i], &reason)) {
        error_msg("3.7.1(9)", tree_source_position(values[i].tree_info), "Returning subtype mark",
                  "The expression must be type convertible to the %s %s",
                  "anonymous access type of the access discriminant", obj_name_of(discrim));
        return named_subtype;
      }
    }
    // The pointer stays on the head of the list. With no discriminants it remains null, and the
    // constraint is then built from a null list.
    if (list == nullptr)
      list = new_tree_ref_list(values[i]);
    else
      append_to_tree_ref_list(list, values[i]);
  }
  subtype_ref constrained = new_secondary_subtype_with_discriminant_constraint(discriminated, list);
  return through_access ? access_designating(named_subtype, constrained) : constrained;
}
