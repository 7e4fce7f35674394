// Applying a name to a parenthesized association list: calls, entry-family
// members, indexed components, slices and type conversions, with the
// explanation of why nothing fits.
#include <cstring>
#include <strings.h>

#include "diag.h"
#include "expr_syms.h"
#include "heap.h"
#include "host.h"
#include "tree_internal.h"

namespace {

// Offers an association list to every interpretation of a prefix and collects the trees that fit.
// ovl_build_apply_interps first settles type marks, indexable attributes and predefined operators,
// then widens the prefix with implicit calls and dereferences and hands each interpretation to the
// call, index, slice or entry-family code. These builders mostly stay silent on a mismatch and
// return nothing, so that other interpretations can still win. If the list stays empty, a second
// pass runs the call builder in its explaining mode, which appends reasons to a message the caller
// has already opened with start_msg and must close with end_msg. Failures end in a plastic tree,
// which later steps accept without a new message.
typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// The class is tested first because the typed attributes are read only from a cl_typed tree.
bool is_typed_wildcard(const tree_struct *tree) {
  return tree != nullptr && tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// Goes through the first subtype, so a constrained subtype is reported under the name of the type
// it came from. Gives an empty string rather than null, so the result can go straight to a %s.
const char *subtype_name(subtype_ref type) {
  if (is_null_subtype_ref(type)) return "";
  sym_ref origin = subtype_originating_sym(subtype_first_subtype(type));
  if (origin.sym_ref_sym == nullptr || origin.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(origin.sym_ref_sym->sym_designator);
}

const char *sym_name(sym_ref sym) {
  return sym.sym_ref_sym != nullptr && sym.sym_ref_sym->sym_designator != nullptr
             ? designator_chars(sym.sym_ref_sym->sym_designator)
             : "";
}

// An object that is not a formal parameter counts as MODE_IN, which exempts it from the variable
// check for OUT and IN OUT actuals.
mode_kind formal_mode(obj_sym_ref formal) {
  if (obj_sym_kind(formal) != OBJ_KIND_FORMAL_PARAM) return MODE_IN;
  return formal.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode;
}

// The formals of a profile's parameter region, in declaration order.
int collect_formals(profile_ref profile, obj_sym_ref *formals, int room) {
  // Returns the full number of formals even when it exceeds room; only the first room entries are
  // stored. Callers rely on this to count first, size their arrays and then call again to fill
  // them.
  region_ref parameters = profile_parameter_region_with_improve(profile);
  if (is_null_region_ref(parameters)) return 0;
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, parameters);
  sym_ref decl;
  int n = 0;
  while (get_next_decl(&iter, &decl)) {
    // Other declarations in the region are passed over without using up a number, so n is the
    // position of a formal among the formals.
    if (sym_kind(decl) != SYM_KIND_OBJ) continue;
    if (n < room) formals[n] = sym_to_obj_sym(decl);
    n++;
  }
  return n;
}

// With room 0 nothing is stored, so the null array is never touched.
int count_formals(profile_ref profile) { return collect_formals(profile, nullptr, 0); }

// The formal's type for a mismatch reason.
void add_formal_type(subtype_ref type) {
  const char *classwide = subtype_is_classwide(type) ? "'Class" : "";
  // A classwide type is printed as its root's name followed by 'Class.
  subtype_ref named = subtype_is_classwide(type) ? classwide_subtype_root(type) : type;
  // An anonymous access type has no name to print, so the text is put together from what it
  // designates: an object type, a function's result or a procedure's first formal.
  if (subtype_is_access(type) && subtype_is_of_anonymous_type(type)) {
    if (subtype_is_access_to_obj(type)) {
      subtype_ref d = access_to_obj_subtype_designated_subtype(type);
      add_to_msg(": access %s%s", subtype_name(d), subtype_is_classwide(d) ? "'Class" : "");
    } else {
      profile_ref p = access_to_subp_subtype_designated_profile(type);
      if (profile_is_function(p)) {
        subtype_ref r = profile_return_subtype_with_improve(p);
        add_to_msg(": access function(...) return %s%s", subtype_name(r), subtype_is_classwide(r) ? "'Class" : "");
      } else {
        // Only the first formal is printed, so one slot is enough; the returned count can still be
        // larger and serves only to tell whether there is a formal at all.
        obj_sym_ref first[1];
        if (collect_formals(p, first, 1) > 0) {
          subtype_ref f = obj_subtype(first[0]);
          add_to_msg(": access procedure(%s%s,...)", subtype_name(f), subtype_is_classwide(f) ? "'Class" : "");
        } else {
          add_to_msg(": access procedure");
        }
      }
    }
    return;
  }
  add_to_msg(": %s%s", subtype_name(named), classwide);
}

// Three parallel arrays indexed by formal position, held inline for up to LOCAL formals and on a
// temporary heap beyond that. The pointers normally refer to the object's own members, so it must
// not be copied: a copy would point into the original. Nothing taken from the arrays by address
// may outlive the object.
struct actual_arrays {
  static constexpr int LOCAL = 10;
  tree_ref local_actuals[LOCAL];
  bool local_given[LOCAL];
  obj_sym_ref local_formals[LOCAL];
  tree_ref *actuals = local_actuals;
  bool *given = local_given;
  obj_sym_ref *formals = local_formals;
  heap_struct *temp = nullptr;
  mark_struct mark;
  explicit actual_arrays(int count) {
    // Ten formals still fit inline; with eleven, all three arrays move to the heap together.
    if (count > LOCAL) {
      temp = mr_create_temp_heap();
      mr_mark(temp, &mark);
      size_t n = static_cast<size_t>(count);
      actuals = static_cast<tree_ref *>(mr_alloc(temp, sizeof(tree_ref) * n));
      given = static_cast<bool *>(mr_alloc(temp, sizeof(bool) * n));
      formals = static_cast<obj_sym_ref *>(mr_alloc(temp, sizeof(obj_sym_ref) * n));
    }
    // Only actuals and given get starting values. The formals stay unset until collect_formals
    // fills them.
    for (int i = 0; i < count; i++) {
      actuals[i] = NULL_TREE_REF;
      given[i] = false;
    }
  }
  ~actual_arrays() {
    if (temp != nullptr) mr_release(temp, &mark);
  }
};

// Accepts only a choice list made of one plain identifier; others, several choices and any other
// kind of token are refused. *identifier is written only on success.
bool single_identifier_choice(assoc_ptr assoc, token_struct **identifier) {
  if (!assoc_has_single_choice(assoc) || assoc_has_others_choice(assoc)) return false;
  choice_iterator cursor;
  start_choice_iter_over(&cursor, assoc);
  tree_list_ref choice = get_next_choice(&cursor);
  tree_struct *t = choice.tree_info;
  if (t == nullptr || t->tree_kind != tr_token || t->tree_suboperands.token_suboperands.token.tok_lexical_class != IDENTIFIER)
    return false;
  *identifier = &t->tree_suboperands.token_suboperands.token;
  return true;
}

}  // namespace

// Tells whether an actual may stand for an OUT or IN OUT formal. On failure the reason is left in
// *error_msg_out, which is null on success, so a caller can go by that alone.
bool legality_check_for_out_inout_param(tree_ref expr, tree_error_info_ptr *error_msg_out) {
  tree_struct *t = expr.tree_info;
  *error_msg_out = nullptr;
  // For an untagged conversion the value must also travel back after the call, so convertibility
  // is tested from the target type to the operand's type. An operand without a known type skips
  // this test.
  if (t->tree_kind == tr_conversion && !subtype_is_tagged(typed(t).tree_subtype)) {
    tree_ref operand = expr_descend(expr, t->tree_suboperands.conversion_suboperands.conversion_operand);
    subtype_ref operand_type = subtype_if_object_or_value(operand.tree_info);
    const char *message = nullptr;
    if (!is_null_subtype_ref(operand_type) &&
        !type_is_convertible_to_target_type(typed(t).tree_subtype, NULL_TREE_REF, operand_type, &message)) {
      *error_msg_out = new_tree_error(
          "LRM:4.6(24) In a view conversion for an untagged type, the target type shall be convertible(back) to the "
          "operand type, Continuing",
          tree_source_position(t));
      return false;
    }
    // The conversion takes over the operand's variable status. This has to happen before the test
    // below, which reads that status from the conversion tree itself.
    typed(t).tree_is_variable = tree_is_variable_object(operand.tree_info);
  }
  if (tree_ref_is_name(expr) && tree_is_variable_object(t)) return true;
  *error_msg_out = new_tree_error(
      "LRM:6.4.1(5) If the mode is IN OUT or OUT, the actual shall be a name that denotes a variable, Continuing",
      tree_source_position(t));
  return false;
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

static tree_struct *anonymous_profile_call(tree_ref prefix, profile_ref profile, assoc_list_ptr assoc_list, bool give_error) {
  // This path reports its errors directly during the building pass, so the explaining pass has
  // nothing to add.
  if (give_error) return nullptr;
  int count = number_of_formals_in_anonymous_profile(profile);
  actual_arrays arrays(count);
  profile_type_iterator types;
  start_profile_type_iterator(&types, profile);
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  // Formals here are known by type only. That is why each must have a positional actual: there are
  // no names to match and no defaults to fill in.
  for (int i = 0; i < count; i++) {
    subtype_ref formal_type = NULL_SUBTYPE_REF;
    get_next_profile_type(&types, &formal_type);
    assoc_ptr assoc = get_next_assoc(&cursor);
    if (assoc == nullptr) {
      error_msg_from_tree(prefix.tree_info, "6.4.1(3)", tree_source_position(prefix.tree_info), "Continuing",
                          "There are fewer actual parameters than formal parameters");
      return nullptr;
    }
    if (assoc_has_choice_list(assoc)) {
      error_msg_from_tree(prefix.tree_info, "6.4(7)", tree_source_position(prefix.tree_info), "Continuing",
                          "A named association is not allowed in a call when the prefix %s", "is an attribute reference");
      return nullptr;
    }
    tree_ref actual = ovl_resolve_to_exp_type(assoc_expr(assoc), formal_type, RESOLVE_OBJECT_OR_VALUE | RESOLVE_NO_TAG_CHECKS,
                                              true, nullptr, nullptr);
    if (actual.tree_info == nullptr || actual.tree_info->tree_kind == tr_plastic) {
      // The prefix is marked as being in error because resolving the actual failed.
      prefix.tree_info->tree_error_status = -1;
      return nullptr;
    }
    arrays.actuals[i] = actual;
  }
  // The loop took exactly one association per formal, so anything left is surplus: with two
  // formals and three actuals, the third turns up here.
  if (get_next_assoc(&cursor) != nullptr) {
    error_msg_from_tree(prefix.tree_info, "6.4.1(3)", tree_source_position(prefix.tree_info), "Continuing",
                        "There are more actual parameters than formal parameters");
    return nullptr;
  }
  return build_call_tree(prefix, profile, count, arrays.actuals, false, nullptr);
}

// Fits the associations to the callable's formals. With give_error false it builds the call, or
// returns null if the shape or an actual's type does not fit; legality errors are attached to the
// call rather than preventing it. With give_error true it always returns null and appends the
// reasons to the message already open. *bad_assoc is set only when a positional association
// follows a named one, which the caller reports itself.
tree_struct *ovl_build_call_interp_or_give_error(tree_ref prefix, assoc_list_ptr assoc_list, bool *bad_assoc,
                                                 bool give_error) {
  *bad_assoc = false;
  tree_struct *p = prefix.tree_info;
  profile_ref profile = tree_ref_callable_profile(prefix);
  if (profile.profile_ref_profile == nullptr) return nullptr;
  // An intrinsic profile is matched by its types alone, without the formal symbols the code below
  // depends on.
  if (profile_is_intrinsic(profile)) return anonymous_profile_call(prefix, profile, assoc_list, give_error);
  int count = count_formals(profile);
  actual_arrays arrays(count);
  collect_formals(profile, arrays.formals, count);
  subtype_ref dispatch_type = NULL_SUBTYPE_REF;
  bool dispatching = tree_is_dispatching_on_type(p, &dispatch_type);
  bool ambiguous = false, fits = true, named_seen = false;
  tree_error_info_ptr call_error = nullptr;
  int positional = 0;
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor)) {
    // Position of the formal this association fills; it indexes all three arrays.
    int slot;
    bool named = assoc_has_choice_list(assoc);
    if (named) {
      token_struct *identifier = nullptr;
      if (!single_identifier_choice(assoc, &identifier)) {
        if (give_error) add_to_msg(", only a single identifier is allowed in front of \"=>\" in a call");
        return nullptr;
      }
      designator_ptr designator = new_designator(identifier);
      obj_sym_ref formal = parameter_by_name(profile, designator);
      slot = -1;
      // The formal found by name is turned into a position by comparing symbols. A name that is
      // unknown, or not among the collected formals, leaves slot at -1.
      for (int i = 0; i < count && formal.sym_ref_sym != nullptr; i++)
        if (arrays.formals[i].sym_ref_sym == formal.sym_ref_sym) slot = i;
      if (slot < 0) {
        if (give_error) add_to_msg(", there is no formal named \"%s\"", designator_chars(designator));
        return nullptr;
      }
      named_seen = true;
    } else {
      // Once a named association has been seen, position no longer says which formal is meant.
      if (named_seen) {
        *bad_assoc = true;
        return nullptr;
      }
      if (positional >= count) {
        if (give_error) add_to_msg(", too many parameters");
        return nullptr;
      }
      slot = positional++;
    }
    obj_sym_ref formal = arrays.formals[slot];
    // Catches a formal filled twice, by two names or by position and name. In F (1, A => 2), where
    // A is the first formal, both associations arrive at slot 0.
    if (arrays.given[slot]) {
      if (give_error) add_to_msg(", param %s was specified one than once", sym_name(obj_sym_to_sym(formal)));
      return nullptr;
    }
    arrays.given[slot] = true;
    tree_list_ref expression = assoc_expr(assoc);
    if (expression.tree_info == nullptr) continue;
    subtype_ref formal_type = obj_subtype(formal);
    bool controlling = dispatching && param_is_controlling(formal, dispatch_type);
    // A controlling operand is resolved with RESOLVE_NO_ABSTRACT_CHECK added to the usual mask.
    resolve_mask mask = RESOLVE_OBJECT_OR_VALUE | RESOLVE_NO_TAG_CHECKS | (controlling ? RESOLVE_NO_ABSTRACT_CHECK : 0);
    bool actual_ambiguous = false;
    tree_error_info_ptr error = nullptr;
    tree_ref actual = ovl_resolve_to_exp_type(expression, formal_type, mask, false, &actual_ambiguous, &error);
    arrays.actuals[slot] = actual;
    ambiguous = ambiguous || actual_ambiguous;
    // An error does not by itself drop the interpretation. The building pass keeps the first one
    // in call_error and attaches it to the finished call; the explaining pass turns it into text
    // naming the formal, by number as well if the actual was positional.
    if (error != nullptr) {
      if (give_error) {
        const char *formal_name = sym_name(obj_sym_to_sym(formal));
        if (named)
          add_to_msg(", type mismatch for param %s", formal_name);
        else
          add_to_msg(", type mismatch for param %d, %s", slot + 1, formal_name);
        add_formal_type(formal_type);
        tree_struct *first = expression.tree_info;
        if (tree_is_object_or_value(first)) {
          const char *found = tree_ref_type_name(tree_ref{expression.tree_context, first});
          add_to_msg(" (found %s)", found != nullptr ? found : "");
        } else {
          add_to_msg(" (actual param is not an object or value)");
        }
      } else if (call_error == nullptr) {
        call_error = error;
      }
    }
    // Without any tree for the actual, the building pass gives up at once. The explaining pass
    // carries on, so that one message can list every parameter that does not fit.
    if (actual.tree_info == nullptr) {
      if (!give_error) return nullptr;
      fits = false;
      continue;
    }
    // The checks below produce errors to attach to a built call, and the explaining pass builds
    // none.
    if (give_error) continue;
    tree_struct *a = actual.tree_info;
    tree_error_info_ptr found = nullptr;
    bool others = (a->tree_kind == tr_aggregate && a->tree_suboperands.aggregate_suboperands.has_others) ||
                  (a->tree_class == cl_typed && typed(a).tree_needs_applicable_constraint);
    if (call_error == nullptr && others && callable_tree_is_formal_subp(p))
      found = new_tree_error(
          "LRM:4.3.3(16) No applicable index constraint is defined for a call on a generic formal subprogram, Continuing",
          tree_source_position(a));
    // An anonymous access formal gets a separate convertibility test on the resolved actual, on
    // top of the resolution against its type.
    if (found == nullptr && subtype_is_access(formal_type) && subtype_is_of_anonymous_type(formal_type)) {
      tree_error_info_ptr reason = nullptr;
      if (!tree_type_is_convertible(formal_type, actual, &reason))
        found = new_tree_error(
            "LRM:6.4.1(6) The type of the actual parameter associated with an access parameter shall be convertible "
            "to the anonymous access type, Continuing",
            tree_source_position(a));
    }
    if (found == nullptr && formal_mode(formal) != MODE_IN) legality_check_for_out_inout_param(actual, &found);
    // A dynamically tagged actual is accepted only for a classwide formal or a controlling
    // operand; otherwise it is an error on the call.
    if (found == nullptr && call_error == nullptr && tree_tagged_kind(a) == dynamic_tag &&
        !subtype_is_classwide(formal_type) && !controlling)
      found = new_tree_error(
          "LRM:3.9.2(9) If the expected type of a name or expression is a tagged type, then it shall not be "
          "dynamically tagged unless it is a controlling operand in a call on a dispatching operation, Continuing",
          tree_source_position(a));
    // The same rule seen through an access value: an anonymous access to a specific tagged type
    // may not receive an access-to-classwide actual unless the operand is controlling. Null and
    // plastic types are passed over, so an earlier error does not lead to a second one.
    if (found == nullptr && call_error == nullptr && !controlling && subtype_is_access_to_variable(formal_type) &&
        subtype_is_of_anonymous_type(formal_type)) {
      subtype_ref designated = access_to_obj_subtype_designated_first_subtype(formal_type);
      subtype_ref object = subtype_if_object_or_value(a);
      if (subtype_is_tagged(designated) && !subtype_is_classwide(designated) && !is_null_subtype_ref(object) &&
          !subtype_is_plastic(object) && subtype_is_access_to_obj(object) &&
          subtype_is_classwide(access_to_obj_subtype_designated_first_subtype(object)))
        found = new_tree_error(
            "LRM:3.9.2(9) If the expected type of an expression is an anonymous access-to-specific tagged type, then "
            "it shall not be of a access-to-classwide type unless it is a controlling operand in a call on a "
            "dispatching operation, Continuing",
            tree_source_position(a));
    }
    // Only the first error is kept, so the order of the checks decides which one the user sees.
    if (call_error == nullptr) call_error = found;
  }
  // Formals without an association take their default expression. This runs after all
  // associations, because a named one may fill any position.
  for (int i = 0; i < count; i++) {
    if (arrays.given[i]) continue;
    tree_ref initial = obj_initialization_expr(arrays.formals[i]);
    if (is_null_tree_ref(initial)) {
      if (!give_error) return nullptr;
      add_to_msg(", missing actual for param %s", sym_name(obj_sym_to_sym(arrays.formals[i])));
      fits = false;
      continue;
    }
    arrays.actuals[i] = initial;
  }
  if (give_error || !fits) return nullptr;
  return build_call_tree(prefix, profile, count, arrays.actuals, ambiguous, call_error);
}

// Wraps the building mode for callers that want a list. The tree in it is null when the call does
// not fit, and a misplaced positional association is not told apart from other mismatches.
tree_list_ref ovl_build_call_interp(tree_ref call_name, assoc_list_ptr assoc_list) {
  bool bad_assoc = false;
  tree_struct *call = ovl_build_call_interp_or_give_error(call_name, assoc_list, &bad_assoc, false);
  return tree_list_ref{expr_current_context(), call};
}

// ---------------------------------------------------------------------------
// Indexing and slices
// ---------------------------------------------------------------------------

// The copies of an array interpretation: one, or one per type of an open
// prefix.
static tree_list_ref array_copies(tree_ref tree) {
  // Works on copies because each result built later takes one as its own prefix. An ordinary copy
  // has its tree_next cleared, or it would bring the prefix's other interpretations with it.
  if (is_typed_wildcard(tree.tree_info)) return expand_wildcard(tree);
  tree_ref copy = copy_tree_ref(tree);
  copy.tree_info->tree_next = nullptr;
  return copy;
}

// Builds one indexed component for each array type the prefix can have, provided every index
// resolves and their number equals the number of dimensions. Returns null if none fits and reports
// nothing itself.
static tree_struct *indexed_interps(tree_ref array, assoc_list_ptr assoc_list, context_ptr context) {
  tree_struct *built = nullptr;
  tree_list_ref copies = array_copies(array);
  for (tree_struct *c = copies.tree_info; c != nullptr;) {
    // The link is saved first, since the node is cut from its list to become a prefix on its own.
    tree_struct *next = c->tree_next;
    c->tree_next = nullptr;
    subtype_ref array_type = subtype_if_object_or_value(c);
    if (is_null_subtype_ref(array_type) || !subtype_is_array(array_type)) {
      c = next;
      continue;
    }
    int dimensions = array_subtype_num_of_dimensions(array_type);
    array_index_subtype_iterator index_iter;
    start_array_index_subtype_iterator(&index_iter, array_type);
    index_list_ptr indices = nullptr;
    int resolved = 0;
    // Ambiguity, error status and the dependency flags start from the prefix and gather those of
    // each index, so the component reflects all its parts.
    bool ok = true, ambiguous = c->tree_is_ambiguous;
    tree_error_info_ptr first_error = nullptr;
    tree_error_status_kind status = c->tree_error_status;
    uint8_t depends = c->tree_depends_on_discriminant, depends_acc = c->tree_depends_on_acc_discrim;
    bool depends_instance = c->tree_depends_on_current_instance;
    assoc_iterator cursor;
    start_assoc_iter_over(&cursor, assoc_list);
    for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr && ok; assoc = get_next_assoc(&cursor)) {
      subtype_ref index_type;
      // Fails on a named association and on more indexes than the array has dimensions.
      if (assoc_has_choice_list(assoc) || !get_next_index_subtype(&index_iter, &index_type)) {
        ok = false;
        break;
      }
      bool index_ambiguous = false;
      tree_error_info_ptr error = nullptr;
      tree_ref index = ovl_resolve_to_exp_type(assoc_expr(assoc), index_type, RESOLVE_OBJECT_OR_VALUE, false,
                                               &index_ambiguous, &error);
      if (index.tree_info == nullptr) {
        ok = false;
        break;
      }
      if (indices == nullptr)
        indices = new_tree_ref_list(index);
      else
        append_to_tree_ref_list(indices, index);
      resolved++;
      ambiguous = ambiguous || index_ambiguous || index.tree_info->tree_is_ambiguous;
      status = static_cast<tree_error_status_kind>(status | index.tree_info->tree_error_status);
      if (first_error == nullptr) first_error = error;
      depends |= index.tree_info->tree_depends_on_discriminant;
      depends_acc |= index.tree_info->tree_depends_on_acc_discrim;
      depends_instance = depends_instance || index.tree_info->tree_depends_on_current_instance;
    }
    // Too few indexes end here: one index on a two-dimensional array resolves without trouble, but
    // 1 is not 2 and no tree is built.
    if (ok && resolved == dimensions) {
      tree_struct *indexed = new_indexed_tree(tree_source_position(c), cl_typed, tree_ref{context, c}, indices);
      subtype_ref component = array_subtype_component_subtype(array_type);
      typed(indexed).tree_subtype = component;
      typed(indexed).tree_is_variable = tree_is_variable_object(c);
      // A component of a classwide type carries its tag at run time, so it counts as dynamically
      // tagged; a specific tagged type is static.
      if (subtype_is_tagged(component)) typed(indexed).tree_tagged_kind = subtype_is_classwide(component) ? dynamic_tag : static_tag;
      typed(indexed).tree_accessibility_level = tree_ref_accessibility_level(tree_ref{context, c});
      typed(indexed).tree_has_wildcard = tree_is_typed_or_range(c) && (typed(c).tree_has_wildcard || typed(c).tree_is_wildcard);
      indexed->tree_is_ambiguous = ambiguous;
      indexed->tree_error_status = status;
      indexed->tree_depends_on_discriminant = depends;
      indexed->tree_depends_on_acc_discrim = depends_acc;
      indexed->tree_depends_on_current_instance = depends_instance;
      // An error is attached only when neither the prefix nor an index already has an error
      // status.
      if (first_error != nullptr && status == 0) put_error_info_in_tree(indexed, first_error);
      // Adds at the front, so the results come out in the reverse order of the copies.
      indexed->tree_next = built;
      built = indexed;
    }
    c = next;
  }
  return built;
}

// Builds a slice for each one-dimensional array type the prefix can have. The list is empty if the
// association is not a range or subtype, or if it does not resolve against any index type;
// reporting that is left to the caller.
tree_list_ref ovl_build_slice_interp(tree_ref tree, assoc_list_ptr assoc_list) {
  context_ptr context = expr_current_context();
  tree_list_ref range = assoc_list_expr(assoc_list);
  tree_struct *first = range.tree_info;
  // Only the first interpretation of the association is looked at to decide whether it can be a
  // slice.
  if (first == nullptr || !(first->tree_class == cl_range || first->tree_class == cl_subtype || tree_is_subtype_mark(first)))
    return NULL_TREE_LIST_REF;
  tree_list_ref result = {context, nullptr};
  tree_list_ref copies = array_copies(tree);
  for (tree_struct *c = copies.tree_info; c != nullptr;) {
    tree_struct *next = c->tree_next;
    c->tree_next = nullptr;
    subtype_ref array_type = subtype_if_object_or_value(c);
    if (is_null_subtype_ref(array_type) || !subtype_is_array(array_type) || !array_subtype_is_one_dimensional(array_type)) {
      c = next;
      continue;
    }
    array_index_subtype_iterator index_iter;
    start_array_index_subtype_iterator(&index_iter, array_type);
    subtype_ref index_type = NULL_SUBTYPE_REF;
    get_next_index_subtype(&index_iter, &index_type);
    bool ambiguous = tree.tree_info->tree_is_ambiguous;
    tree_error_info_ptr error = nullptr;
    subtype_ref slice_index = NULL_SUBTYPE_REF;
    if (first->tree_class == cl_range) {
      tree_ref resolved = ovl_resolve_to_exp_type(range, index_type, RESOLVE_RANGE, false, &ambiguous, &error);
      // The explicit range becomes a subtype over the base of the index type, not over the index
      // subtype itself.
      if (resolved.tree_info != nullptr)
        slice_index = build_subtype_from_range_tree(subtype_base_subtype(index_type), resolved);
    } else {
      tree_ref resolved = ovl_resolve_to_exp_type(range, index_type, RESOLVE_RANGE_OR_SUBTYPE, false, &ambiguous, &error);
      if (resolved.tree_info != nullptr) {
        if (resolved.tree_info->tree_class != cl_subtype) {
          // The subtype must be read before the class is changed, because the lines below rewrite
          // the node in place as a cl_subtype tree.
          subtype_ref named = tree_ref_subtype(resolved);
          resolved.tree_info->tree_class = cl_subtype;
          resolved.tree_info->sem_attributes.subtype_sem_info.tree_subtype = named;
        }
        slice_index = resolved.tree_info->sem_attributes.subtype_sem_info.tree_subtype;
      }
    }
    if (!is_null_subtype_ref(slice_index)) {
      // Each slice has its own expansion as its prefix.
      tree_struct *slice = new_slice_tree(tree_source_position(c), tree_ref{context, c});
      // The slice keeps the array type but gets a new index constraint, to which the resolved
      // subtype is then added.
      subtype_ref slice_type = new_secondary_subtype_with_index_constraint(array_type);
      add_array_index_subtype(slice_type, slice_index);
      typed(slice).tree_subtype = slice_type;
      inherit_all_tree_booleans(slice, tree.tree_info, nullptr);
      // Must come after inherit_all_tree_booleans, since it adds to the flag already on the slice;
      // in the other order the inherited value could replace it.
      slice->tree_is_ambiguous = slice->tree_is_ambiguous || ambiguous;
      if (error != nullptr) put_error_info_in_tree(slice, error);
      typed(slice).tree_is_variable = tree_is_variable_object(c);
      typed(slice).tree_has_wildcard = tree_is_typed_or_range(tree.tree_info) &&
                                       (typed(tree.tree_info).tree_has_wildcard || typed(tree.tree_info).tree_is_wildcard);
      add_to_tree_list_ref(&result, slice);
    }
    c = next;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Type conversions
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_type_conversion_interp(tree_list_ref subtype_mark, assoc_list_ptr assoc) {
  // Returns either the conversion or a plastic tree, never an empty list. Errors are reported
  // here, as a type mark leaves no other interpretation to try.
  context_ptr context = expr_current_context();
  tree_struct *mark = subtype_mark.tree_info;
  source_position position = tree_source_position(mark);
  // The subtype the mark names: its first interpretation that is one.
  subtype_ref target = NULL_SUBTYPE_REF;
  for (tree_struct *t = mark; t != nullptr; t = t->tree_next)
    if (tree_is_subtype_mark(t) || t->tree_class == cl_subtype) {
      target = tree_ref_subtype(tree_ref{subtype_mark.tree_context, t});
      break;
    }
  // A missing or plastic target gives a plastic result without a message.
  if (is_null_subtype_ref(target) || subtype_is_plastic(target)) return tree_list_ref{context, new_plastic_tree(position)};
  if (!assoc_list_is_parenthesized_expr(assoc)) {
    error_msg("4.6(2)", position, "Continuing", "Operand to type conversion must be a single expression or name");
    return tree_list_ref{context, new_plastic_tree(position)};
  }
  // A static scalar target uses RESOLVE_NO_STATIC_CHECK in place of RESOLVE_OBJECT_OR_VALUE.
  resolve_mask mask = subtype_is_scalar(target) && subtype_is_static(target) ? RESOLVE_NO_STATIC_CHECK : RESOLVE_OBJECT_OR_VALUE;
  // The operand is resolved against any type class, so the target type gives no help in choosing
  // between its interpretations. Whether the two types fit is decided only afterwards.
  tree_ref operand = ovl_resolve_to_class(assoc_list_expr(assoc), TYPE_CLASS_ANY, mask, true, nullptr, nullptr);
  if (operand.tree_info == nullptr || operand.tree_info->tree_kind == tr_plastic)
    return tree_list_ref{context, new_plastic_tree(position)};
  tree_error_info_ptr reason = nullptr;
  if (tree_type_is_convertible(target, operand, &reason)) {
    tree_struct *conversion = build_conversion_tree(position, target, operand);
    return tree_list_ref{context, conversion};
  }
  // The reason goes into the operand's tree before the message is issued from that same tree.
  if (reason != nullptr) put_error_info_in_tree(operand.tree_info, reason);
  error_msg_from_tree(operand.tree_info, "4.6(4)", tree_source_position(operand.tree_info), "Continuing",
                      "The type of the subtype mark and that of the expression or name are not convertible");
  return tree_list_ref{context, new_plastic_tree(position)};
}

// ---------------------------------------------------------------------------
// Applying a name
// ---------------------------------------------------------------------------

// Whether the callable interpretation's formals fit the associations by
// number and names.
static bool formal_part_fits(tree_ref prefix, assoc_list_ptr assoc_list) {
  // Follows the slot assignment of the call builder but resolves no actual. It picks out the
  // callables where only the types can be at fault, so those are worth explaining. Intrinsic
  // profiles are left out, having no formals to compare.
  profile_ref profile = tree_ref_callable_profile(prefix);
  if (profile.profile_ref_profile == nullptr || profile_is_intrinsic(profile)) return false;
  int count = count_formals(profile);
  actual_arrays arrays(count);
  collect_formals(profile, arrays.formals, count);
  int positional = 0;
  bool named_seen = false;
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor)) {
    int slot = -1;
    if (assoc_has_choice_list(assoc)) {
      token_struct *identifier = nullptr;
      if (!single_identifier_choice(assoc, &identifier)) return false;
      obj_sym_ref formal = parameter_by_name(profile, new_designator(identifier));
      for (int i = 0; i < count && formal.sym_ref_sym != nullptr; i++)
        if (arrays.formals[i].sym_ref_sym == formal.sym_ref_sym) slot = i;
      if (slot < 0) return false;
      named_seen = true;
    } else {
      if (named_seen || positional >= count) return false;
      slot = positional++;
    }
    if (arrays.given[slot]) return false;
    arrays.given[slot] = true;
  }
  // A formal without an association is acceptable only if it has a default expression.
  for (int i = 0; i < count; i++)
    if (!arrays.given[i] && is_null_tree_ref(obj_initialization_expr(arrays.formals[i]))) return false;
  return true;
}

// Separates A (1 .. 3) from A (I): a single parenthesized item whose first interpretation is a
// range or subtype means a slice, anything else an index list.
static bool is_slice_list(assoc_list_ptr assoc_list) {
  if (!assoc_list_is_parenthesized_expr(assoc_list)) return false;
  tree_struct *first = assoc_list_expr(assoc_list).tree_info;
  return first != nullptr && tree_is_range_or_subtype(first);
}

// Appends one clause on why this interpretation failed; a message must already be open. Prefixes
// that are neither callable, entry family nor array add nothing.
static void explain(tree_ref prefix, assoc_list_ptr assoc_list, const char **last_file) {
  tree_struct *p = prefix.tree_info;
  if (tree_is_callable_entity(p)) {
    if (p->tree_kind == tr_sym) {
      sym_ref sym = p->tree_suboperands.sym_suboperands.sym;
      source_position declared = sym.sym_ref_sym->sym_designator != nullptr
                                     ? designator_source_position(sym.sym_ref_sym->sym_designator)
                                     : NULL_SOURCE_POSITION;
      add_to_msg("; if calling the %s at line %ld", sym_name(sym), static_cast<long>(srcpos_line(declared)));
      const char *file = sym_file_name(sym);
      const char *short_name = file != nullptr ? extract_file_name(file) : "";
      // *last_file carries the last printed file name from one clause to the next, so a run of
      // candidates from one file names it once and then says "(same file)". The pointer itself is
      // kept, not a copy of the text.
      if (*last_file == nullptr || strcmp(*last_file, short_name) != 0) {
        add_to_msg(" of file %s", short_name);
        *last_file = short_name;
      } else {
        add_to_msg(" (same file)");
      }
    } else {
      add_to_msg("; if interpreted as a call");
    }
    bool bad = false;
    // Run only for the text it appends; in this mode the returned tree is always null.
    ovl_build_call_interp_or_give_error(prefix, assoc_list, &bad, true);
  } else if (tree_is_entry_family(p)) {
    add_to_msg("; index mismatch if calling an entry family member");
  } else if (tree_is_array_object(p)) {
    add_to_msg(is_slice_list(assoc_list) ? "; subtype mismatch if slicing an array" : "; index mismatch if indexing an array");
  }
}

// Returns the interpretations that fit, or a plastic tree when there are none. The early returns
// below depend on the first interpretation alone. After them the prefix list is changed in place,
// and the error reporting at the end works on that changed list.
tree_list_ref ovl_build_apply_interps(tree_list_ref prefix, assoc_list_ptr assoc_list) {
  context_ptr context = expr_current_context();
  tree_struct *first = prefix.tree_info;
  if (first == nullptr) return tree_list_ref{context, new_plastic_tree(expr_current_token_position())};
  if (first->tree_kind == tr_plastic) return prefix;
  if (tree_is_subtype_mark(first)) return ovl_build_type_conversion_interp(prefix, assoc_list);
  // A'First (N) and the other attributes that take a dimension.
  if (tree_is_indexable_attribute(first))
    return complete_indexed_attribute_interp(tree_ref{prefix.tree_context, first}, assoc_list);
  if (first->tree_kind == tr_predefined_operator) return ovl_build_wildcard_op_call_interps(tree_ref{prefix.tree_context, first}, assoc_list);
  // Runs before the dereference pass, so that access values among the interpretations it adds are
  // dereferenced too.
  add_implicit_calls(&prefix);
  // Each access object is replaced in the list by its implicit dereference. The walk then moves on
  // to the node after it, so an access to an access is dereferenced only once. Wildcards stay as
  // they are, having no settled type.
  for (tree_struct **link = &prefix.tree_info; *link != nullptr; link = &(*link)->tree_next) {
    tree_struct *t = *link;
    if (tree_is_access_object(t) && !is_typed_wildcard(t)) {
      tree_struct *deref = build_dereference_tree(tree_ref{prefix.tree_context, t});
      deref->tree_suboperands.dereference_suboperands.dereference_is_implicit = 1;
      deref->tree_next = t->tree_next;
      *link = deref;
    }
  }
  tree_list_ref result = {context, nullptr};
  int interpretations = 0;
  for (tree_struct *p = prefix.tree_info; p != nullptr; p = p->tree_next) {
    interpretations++;
    tree_ref ref = {prefix.tree_context, p};
    bool bad_assoc = false;
    if (tree_is_callable_entity(p)) {
      tree_struct *call = ovl_build_call_interp_or_give_error(ref, assoc_list, &bad_assoc, false);
      if (call != nullptr) {
        // The call must be a single node before it is added, or a leftover link would join the
        // result list.
        call->tree_next = nullptr;
        add_to_tree_list_ref(&result, call);
      }
    } else if (tree_is_array_object(p)) {
      if (is_slice_list(assoc_list)) {
        tree_list_ref slices = ovl_build_slice_interp(ref, assoc_list);
        if (slices.tree_info != nullptr) add_to_tree_list_ref(&result, slices.tree_info);
      } else {
        tree_struct *indexed = indexed_interps(ref, assoc_list, prefix.tree_context);
        if (indexed != nullptr) add_to_tree_list_ref(&result, indexed);
      }
    } else if (tree_is_entry_family(p)) {
      // An entry family takes a single index, resolved against the family's index subtype. The
      // member built from it is itself callable and has the entry's profile, so its parameters are
      // not matched here.
      if (assoc_list_is_parenthesized_expr(assoc_list)) {
        subp_sym_ref entry = tree_entry_name(p);
        bool ambiguous = false;
        tree_error_info_ptr error = nullptr;
        tree_ref index = ovl_resolve_to_exp_type(assoc_list_expr(assoc_list), subp_entry_family_subtype(entry),
                                                 RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
        if (index.tree_info != nullptr) {
          tree_struct *member = new_indexed_tree(tree_source_position(p), cl_callable, ref, new_tree_ref_list(index));
          member->sem_attributes.callable_sem_info.callable_profile = subp_profile(entry);
          inherit_all_tree_booleans(member, p, index.tree_info);
          if (error != nullptr) put_error_info_in_tree(member, error);
          if (ambiguous) member->tree_is_ambiguous = true;
          add_to_tree_list_ref(&result, member);
        }
      }
    }
    // The fault lies in how the list is written, not in this candidate, so the search ends: with
    // what was found so far, or else with one message in place of a mismatch for each
    // interpretation.
    if (bad_assoc) {
      if (result.tree_info != nullptr) return result;
      error_msg("6.4(7)", tree_source_position(first), "Continuing", "A positional association cannot follow a named association");
      return tree_list_ref{context, new_plastic_tree(tree_source_position(first))};
    }
  }
  if (result.tree_info != nullptr) return result;
  source_position position = tree_source_position(prefix.tree_info);
  // A plastic association marks an earlier error, so the failure to fit is not reported again.
  if (assoc_list_has_plastic(assoc_list)) return tree_list_ref{context, new_plastic_tree(position)};
  if (interpretations > 1) {
    start_msg(ERROR_MSG, "8.6(28)", position, "Continuing", "Cannot resolve");
    const char *last_file = nullptr;
    int explained = 0;
    // First explains only the callables that fit by number and names, which keeps the message
    // short. With three overloads of which one takes two parameters, a two-actual call gets that
    // one clause.
    for (tree_struct *p = prefix.tree_info; p != nullptr; p = p->tree_next) {
      tree_ref ref = {prefix.tree_context, p};
      if (!tree_is_callable_entity(p) || !formal_part_fits(ref, assoc_list)) continue;
      explain(ref, assoc_list, &last_file);
      explained++;
    }
    // When no callable passes that filter, every interpretation gets its clause, arrays and entry
    // families included.
    if (explained == 0)
      for (tree_struct *p = prefix.tree_info; p != nullptr; p = p->tree_next) explain(tree_ref{prefix.tree_context, p}, assoc_list, &last_file);
    end_msg(".");
  } else {
    tree_struct *p = prefix.tree_info;
    // An only interpretation with a plastic subtype gives a plastic result without a message.
    if (tree_list_is_single_with_plastic_subtype(prefix)) return tree_list_ref{context, new_plastic_tree(position)};
    if (tree_is_callable_entity(p)) {
      start_msg(ERROR_MSG, "6.4.1(3)", position, "Continuing", "Parameter mismatch in call");
      bool bad = false;
      // The single candidate is run again in explaining mode, between start_msg and end_msg, so
      // its reasons become part of the one message.
      ovl_build_call_interp_or_give_error(tree_ref{prefix.tree_context, p}, assoc_list, &bad, true);
      end_msg(".");
    } else if (tree_is_array_object(p)) {
      if (is_slice_list(assoc_list))
        error_msg_from_tree(p, "4.1.2(4)", position, "continuing", "Type mismatch in array slice");
      else
        error_msg_from_tree(p, "4.1.1(3)", position, "continuing", "Index mismatch in array indexing");
    } else if (tree_is_entry_family(p)) {
      error_msg_from_tree(p, "9.5.2(20)", position, "continuing", "Index mismatch in entry family indexing");
    } else if (is_typed_wildcard(p) && p->tree_kind == tr_attribute) {
      error_msg_from_tree(p, "3.10.2(2)&8.6(27)", position, "continuing", "Use of 'Access or 'Unchecked access is ambiguous");
    } else {
      error_msg_from_tree(p, "4.1(7)", position, "continuing", "Prefix is not an array, subtype, or callable entity");
    }
  }
  // Reached after a message has been issued, so the caller gets a tree it can carry on with.
  return tree_list_ref{context, new_plastic_tree(position)};
}
