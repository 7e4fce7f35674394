// Building resolved trees: calls with their controlling and other actuals,
// implicit calls, operator results, conversions, dereferences,
// assignments, selected components and range subtypes.
#include "diag.h"
#include "expr_syms.h"
#include "heap.h"
#include "tree_internal.h"

// These builders turn resolved operands and names into typed trees, each deriving the result's
// type, tag kind, staticness, accessibility and error flags from its parts. Most legality errors
// are attached to the new tree instead of printed, so they surface only if that interpretation is
// chosen. Calls combine the tags of their controlling actuals, and a call through a renaming of a
// predefined operator is handed to the operator builders instead. Operator trees with a wildcard
// operand are returned before tag checks and evaluation, because those depend on the final operand
// types. An implicit call collects the formals' defaults and then goes through the ordinary call
// builder.
static const char *const DISPATCH_MIX_MSG =
    "LRM:3.9.2(8) A call on a dispatching operation shall not have both dynamically tagged and statically tagged "
    "controlling operands, Continuing";
static const char *const ABSTRACT_CALL_MSG = "LRM:3.9.3(7) A call on an abstract subprogram shall be a dispatching call, Continuing";
static const char *const OTHERS_BINARY_MSG =
    "LRM:4.3.3(10) An OTHERS choice is allowed for an array_aggregate only if an applicable index constraint applies "
    "to the array_aggregate, Continuing";
static const char *const OTHERS_UNARY_MSG =
    "LRM:4.3.3(11) An OTHERS choice is allowed not allowed in this context because there is no "
    "applicable_index_constraint,  Continuing";

static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// Accepts null, so the helpers below can be used on missing operands. It must hold before typed()
// is used, because other tree classes do not carry these attributes.
static bool is_typed_or_range(const tree_struct *tree) { return tree != nullptr && tree_is_typed_or_range(tree); }

static bool has_any_wildcard(const tree_struct *tree) {
  return is_typed_or_range(tree) &&
         (tree->sem_attributes.typed_sem_info.tree_has_wildcard || tree->sem_attributes.typed_sem_info.tree_is_wildcard);
}

// An aggregate with others, or an operand that needs an applicable
// constraint, where none applies.
static bool needs_applicable_constraint(const tree_struct *tree) {
  // Both forms count because the flag covers typed trees that need a constraint without being
  // aggregates with OTHERS themselves.
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_aggregate && tree->tree_suboperands.aggregate_suboperands.has_others) return true;
  return is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_needs_applicable_constraint;
}

// Stores the error in the tree without printing it. A rejected interpretation therefore stays
// quiet, while a chosen one is reported during resolution.
static void park(tree_struct *tree, const char *message, source_position position) {
  put_error_info_in_tree(tree, new_tree_error(message, position));
}

// ---------------------------------------------------------------------------
// Tagged kinds
// ---------------------------------------------------------------------------

tagged_kind_enum access_param_tagged_kind(tree_ref actual_param) {
  // For an access parameter the tag that matters is that of the designated object, so the result
  // follows the designated type: class-wide gives dynamic_tag, all else static_tag. An actual with
  // no usable access type also ends up as static_tag, so callers never see an indeterminate result
  // from here.
  tree_struct *actual = actual_param.tree_info;
  subtype_ref access_type = subtype_if_object_or_value(actual);
  subtype_ref designated = NULL_SUBTYPE_REF;
  if (!is_null_subtype_ref(access_type) && subtype_is_access_to_obj(access_type))
    designated = access_to_obj_subtype_designated_subtype(access_type);
  // When the access type is missing or anonymous, the object behind the value says more about the
  // tag. For X'Access the prefix decides: X of type T'Class gives dynamic_tag, X of type T gives
  // static_tag. An initialized allocator is judged by its initial value in the same way.
  if (actual != nullptr && (is_null_subtype_ref(access_type) || subtype_is_of_anonymous_type(access_type))) {
    if (actual->tree_kind == tr_allocator &&
        !is_null_tree_ref(actual->tree_suboperands.allocator_suboperands.allocator_initialization)) {
      designated = subtype_if_object_or_value(actual->tree_suboperands.allocator_suboperands.allocator_initialization.tree_info);
    } else if (actual->tree_kind == tr_attribute &&
               (actual->tree_suboperands.attribute_suboperands.attribute_kind == attr_access ||
                actual->tree_suboperands.attribute_suboperands.attribute_kind == attr_unchecked_access)) {
      designated = subtype_if_object_or_value(actual->tree_suboperands.attribute_suboperands.attribute_prefix.tree_info);
    }
  }
  return !is_null_subtype_ref(designated) && subtype_is_classwide(designated) ? dynamic_tag : static_tag;
}

// Combines the operands' tag kinds for an operator on a tagged type. A dynamic and a static
// operand together are an error, while an indeterminate operand adapts to the other one:
// tag_indeterminate on the left with dynamic_tag on the right gives dynamic_tag.
void set_binary_op_tagged_kind(tree_struct *tree) {
  CONSISTENCY_CHECK_TEXT(tree->tree_kind == tr_binary_operator, "tree_kind(value)==tr_binary_operator");
  binary_operator_suboperands_struct *binary = &tree->tree_suboperands.binary_operator_suboperands;
  operator_info_ptr op = binary->binary_operator;
  // For this pattern the right operand is a range, not a second controlling operand, so there is
  // nothing to combine and the Boolean result has no tag.
  if (op != nullptr && op->operator_pattern == T_Range_Bool) {
    typed(tree).tree_tagged_kind = no_tag;
    return;
  }
  tagged_kind_enum left = tree_tagged_kind(binary->left_operand.tree_info);
  tagged_kind_enum right = tree_tagged_kind(binary->right_operand.tree_info);
  tagged_kind_enum result = left;
  bool error = false;
  switch (left) {
    case dynamic_tag:
      error = right == static_tag;
      result = error ? no_tag : dynamic_tag;
      break;
    case static_tag:
      error = right == dynamic_tag;
      result = error ? no_tag : static_tag;
      break;
    case no_tag:
    case tag_indeterminate:
      error = right == no_tag;
      result = error ? no_tag : right;
      break;
    default:
      internal_msg(tree_source_position(tree), "Continuing", "set_binary_op_tagged_kind: unexpected tag kind");
      break;
  }
  // The error goes on the operator tree, so it stands even when the next line drops the tag kind.
  // A T_T_Bool operator yields Boolean, which has no tag whatever its operands were.
  if (error) park(tree, DISPATCH_MIX_MSG, tree_source_position(tree));
  typed(tree).tree_tagged_kind = op != nullptr && op->operator_pattern == T_T_Bool ? no_tag : result;
}

// ---------------------------------------------------------------------------
// Operator trees
// ---------------------------------------------------------------------------

tree_struct *build_binary_op_result_tree(source_position location, operator_info_ptr op_info, tree_ref left_operand,
                                         tree_ref right_operand, subtype_ref subtype) {
  tree_struct *tree = new_binary_operator_tree(location, op_info, left_operand, right_operand);
  tree_struct *left = left_operand.tree_info, *right = right_operand.tree_info;
  // The right operand may be a range, as in a membership test, and its bounds can still be open,
  // so it counts in either class. The left one counts only as a typed tree.
  typed(tree).tree_has_wildcard = (left != nullptr && left->tree_class == cl_typed && has_any_wildcard(left)) ||
                                  has_any_wildcard(right);
  // The result is no more static than its weaker operand: is_static with maybe_static gives
  // maybe_static, and one non-static or untyped operand makes it not_static.
  if (is_typed_or_range(left) && is_typed_or_range(right) && expr_staticness(left) != not_static &&
      expr_staticness(right) != not_static)
    expr_set_staticness(tree, expr_staticness(left) == maybe_static || expr_staticness(right) == maybe_static
                                  ? maybe_static
                                  : is_static);
  else
    expr_set_staticness(tree, not_static);
  // Done before the early returns, so that even an untyped or still open tree carries the flags of
  // its operands.
  inherit_all_tree_booleans(tree, left, right);
  // A null subtype means the result type is not known yet; the tree goes back without type, tag
  // checks or evaluation.
  if (is_null_subtype_ref(subtype)) return tree;
  // Operators yield the type and not the operands' constrained subtype: adding two Natural values
  // gives an Integer, so no range constraint is carried over.
  typed(tree).tree_subtype = subtype_first_subtype(subtype);
  // Tag kinds, applicable constraints and values all depend on types an open operand does not have
  // yet, so none of them is worked out here.
  if (typed(tree).tree_has_wildcard) return tree;
  if (subtype_is_tagged(subtype) && op_info->operator_pattern != T_T_Bool) set_binary_op_tagged_kind(tree);
  // An operand of an operator gets no index constraint from the context, so the bounds for its
  // OTHERS choice would be unknown even if the whole expression had a constrained expected type.
  if (needs_applicable_constraint(left) || needs_applicable_constraint(right)) park(tree, OTHERS_BINARY_MSG, location);
  // Evaluation comes last because it relies on the type and staticness set above.
  evaluate_binary_operator_if_possible(tree, subtype);
  return tree;
}

// Follows the steps of the binary builder with one operand: an untyped or open tree is returned
// early, and evaluation comes last. There is no second tag to conflict with, so the operand's tag
// kind is simply taken over.
tree_struct *build_unary_op_result_tree(source_position location, operator_info_ptr op_info, tree_ref right_operand,
                                        subtype_ref subtype) {
  tree_struct *tree = new_unary_operator_tree(location, op_info, right_operand);
  tree_struct *operand = right_operand.tree_info;
  typed(tree).tree_has_wildcard = operand != nullptr && operand->tree_class == cl_typed && has_any_wildcard(operand);
  expr_set_staticness(tree, is_typed_or_range(operand) ? expr_staticness(operand) : not_static);
  inherit_all_tree_booleans(tree, operand, nullptr);
  if (is_null_subtype_ref(subtype)) return tree;
  typed(tree).tree_subtype = subtype_first_subtype(subtype);
  if (typed(tree).tree_has_wildcard) return tree;
  if (subtype_is_tagged(subtype)) typed(tree).tree_tagged_kind = tree_tagged_kind(operand);
  if (needs_applicable_constraint(operand)) park(tree, OTHERS_UNARY_MSG, location);
  evaluate_unary_operator_if_possible(tree, subtype);
  return tree;
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

// The symbol a call name denotes, when it is a symbol or selected tree of
// a subprogram.
static bool call_name_subp(tree_struct *name, subp_sym_ref *subp) {
  // Writes *subp only when it returns true. A call through a dereferenced access value has no such
  // symbol and gives false, which makes build_call_tree treat it as non-dispatching.
  if (name == nullptr) return false;
  sym_ref sym = NULL_SYM_REF;
  if (name->tree_kind == tr_sym)
    sym = name->tree_suboperands.sym_suboperands.sym;
  else if (name->tree_kind == tr_selected)
    sym = name->tree_suboperands.selected_suboperands.selected_name;
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_SUBP) return false;
  *subp = sym_to_subp_sym(sym);
  return true;
}

// Builds an operator tree in place of a call, so that a call through the renaming gets the same
// staticness and evaluation as the operator itself. The renaming's name is recorded in the tree,
// since the operator alone would not show how the source wrote it.
static tree_struct *build_renamed_operator_call(tree_ref call_name, tree_ref renamed, profile_ref profile,
                                                tree_ref *actuals, actual_count num_actuals) {
  CONSISTENCY_CHECK_TEXT(renamed.tree_info->tree_class == cl_callable,
                         "tree_class(tree_ref_info(renamed_call_name))==cl_callable");
  operator_info_ptr op = renamed.tree_info->sem_attributes.callable_sem_info.callable_operator_info;
  CONSISTENCY_CHECK(op != nullptr && num_actuals >= 1);
  source_position position = tree_source_position(call_name.tree_info);
  subtype_ref result = profile_return_subtype_with_improve(profile);
  sym_ref name_sym = expr_improved(call_name.tree_context, call_name.tree_info->tree_suboperands.sym_suboperands.sym);
  tree_struct *tree;
  // T_T is the one unary pattern handled here; every other pattern needs two actuals, which the
  // check below enforces.
  if (op->operator_pattern == T_T) {
    tree = build_unary_op_result_tree(position, op, actuals[0], result);
    tree->tree_suboperands.unary_operator_suboperands.unary_call_name = name_sym;
    return tree;
  }
  CONSISTENCY_CHECK(num_actuals >= 2);
  // A comparison has to be built and evaluated on its operand type, but its result is Boolean. For
  // a renamed "=" on Integer, the tree is built with Integer and only then retyped; passing
  // Boolean to the builder would give the evaluation the wrong operand type.
  if (op->operator_pattern == T_T_Bool) {
    subtype_ref operand_type = subtype_first_subtype(subtype_if_object_or_value(actuals[0].tree_info));
    tree = build_binary_op_result_tree(position, op, actuals[0], actuals[1], operand_type);
    typed(tree).tree_subtype = global_std.std_boolean;
  } else {
    tree = build_binary_op_result_tree(position, op, actuals[0], actuals[1], result);
  }
  tree->tree_suboperands.binary_operator_suboperands.binary_call_name = name_sym;
  return tree;
}

// Pairs the actuals with the formals, sorts them into controlling and other lists, then derives
// the result's tag kind and the call's legality. actual_interps must hold num_actuals entries in
// formal order, with defaults already filled in; null entries are skipped. An error passed in by
// the caller takes precedence over most of those found here. The result can be an operator tree
// instead of a call.
tree_struct *build_call_tree(tree_ref call_name, profile_ref call_profile, actual_count num_actuals,
                             tree_ref *actual_interps, bool is_ambiguous, tree_error_info_ptr error_info) {
  tree_struct *name = call_name.tree_info;
  source_position position = tree_source_position(name);
  subp_sym_ref subp = NULL_SUBP_SYM_REF;
  bool named_subp = call_name_subp(name, &subp);
  bool dispatching = named_subp && subp_is_dispatching(subp);
  subtype_ref dispatch_type = dispatching ? subp_dispatching_on(subp) : NULL_SUBTYPE_REF;

  tree_error_info_ptr error = error_info;
  // These accumulate over all actuals and are applied to the call at the end, after evaluate_call
  // may have replaced the tree.
  tree_error_status_kind actual_status = 0;
  bool actual_ambiguous = false;
  uint8_t depends_discrim = 0, depends_acc_discrim = 0;
  bool depends_instance = false;
  // The tag kind agreed on so far by the controlling actuals; no_tag means none has contributed
  // yet.
  tagged_kind_enum running = no_tag;
  source_position indeterminate_position = NULL_SOURCE_POSITION;
  actual_list_ptr others = nullptr, controlling = nullptr;

  // The formals in profile order: an intrinsic profile gives subtypes only.
  bool anonymous = call_profile.profile_ref_profile != nullptr && profile_is_intrinsic(call_profile);
  profile_type_iterator types_iter;
  region_part_decls_iterator decls_iter;
  if (anonymous)
    start_profile_type_iterator(&types_iter, call_profile);
  else if (call_profile.profile_ref_profile != nullptr)
    start_region_part_decls_iterator(&decls_iter, profile_parameter_region_with_improve(call_profile));
  for (actual_count i = 0; i < num_actuals; i++) {
    obj_sym_ref formal = NULL_OBJ_SYM_REF;
    subtype_ref formal_type = NULL_SUBTYPE_REF;
    if (anonymous) {
      // Running out of formals, or reaching the return type, leaves the formal type null. The
      // actual is still recorded, only without checks against a formal.
      if (!get_next_profile_type(&types_iter, &formal_type) || types_iter.return_type_given) formal_type = NULL_SUBTYPE_REF;
    } else if (call_profile.profile_ref_profile != nullptr) {
      sym_ref decl;
      if (get_next_decl(&decls_iter, &decl) && sym_kind(decl) == SYM_KIND_OBJ) {
        formal = sym_to_obj_sym(decl);
        formal_type = obj_subtype(formal);
      }
    }
    tree_ref actual = actual_interps[i];
    tree_struct *a = actual.tree_info;
    // The formal has been fetched by now, so skipping a null actual does not shift the pairing of
    // those that follow.
    if (a == nullptr) continue;
    source_position actual_position = tree_source_position(a);
    // A type that must be passed by reference gives the callee direct access to the object, and
    // the formal's type would not tell it that the object is atomic or volatile. Passing by copy
    // would avoid this, so other formals are not checked.
    if (error == nullptr && !is_null_subtype_ref(formal_type) && subtype_must_be_by_ref(formal_type) &&
        ((tree_ref_is_atomic_object(actual) && !subtype_is_atomic(formal_type)) ||
         (tree_ref_is_volatile_object(actual) && !subtype_is_volatile(formal_type))))
      error = new_tree_error(
          "LRM:C.6(12) May not pass atomic/volatile object as parameter when formal type is non-atomic/volatile type "
          "that requires pass by reference, Continuing",
          actual_position);
    actual_ambiguous = actual_ambiguous || a->tree_is_ambiguous;
    actual_status = static_cast<tree_error_status_kind>(actual_status | a->tree_error_status);
    depends_discrim |= a->tree_depends_on_discriminant;
    depends_acc_discrim |= a->tree_depends_on_acc_discrim;
    depends_instance = depends_instance || a->tree_depends_on_current_instance;
    // Formals of an intrinsic profile have no symbol, so their actuals always go to the other
    // list.
    if (dispatching && formal.sym_ref_sym != nullptr && param_is_controlling(formal, dispatch_type)) {
      // An access parameter controls through the object it designates, so the tag kind of the
      // access value itself would be of no use.
      tagged_kind_enum kind =
          subtype_is_access_to_obj(formal_type) ? access_param_tagged_kind(actual) : tree_ref_tagged_kind(actual);
      // An indeterminate kind gives way to any later one, while a dynamic or static kind stays.
      // The sequence indeterminate, dynamic, indeterminate therefore ends as dynamic_tag; dynamic
      // followed by static is the forbidden mix and leaves running at dynamic_tag.
      if (running == no_tag) {
        running = kind;
        // Kept for the abstract call error below, which points at this actual instead of at the
        // call name.
        if (kind == tag_indeterminate) indeterminate_position = actual_position;
      } else if (running == tag_indeterminate) {
        running = kind;
      } else if ((running == dynamic_tag && kind == static_tag) || (running == static_tag && kind == dynamic_tag)) {
        if (error == nullptr) error = new_tree_error(DISPATCH_MIX_MSG, actual_position);
      }
      append_to_actual_list(&controlling, actual, formal);
    } else {
      append_to_actual_list(&others, actual, formal);
    }
  }

  tree_ref renamed = NULL_TREE_REF;
  // The operator builders collect flags from the operands themselves, so they get the original
  // actuals and not the lists built above.
  if (tree_ref_is_renaming_of_predefined_operator(call_name, call_profile, &renamed))
    return build_renamed_operator_call(call_name, renamed, call_profile, actual_interps, num_actuals);

  subtype_ref result = call_profile.profile_ref_profile != nullptr && profile_is_function(call_profile)
                           ? profile_return_subtype_with_improve(call_profile)
                           : NULL_SUBTYPE_REF;
  // Without a result type the call is cl_other and has no typed attributes, which is why the
  // writes through typed() are confined to the block below.
  tree_struct *call = new_call_tree(position, is_null_subtype_ref(result) ? cl_other : cl_typed, call_name,
                                    call_profile, num_actuals, others, controlling);
  bool controlling_result = false;
  if (!is_null_subtype_ref(result)) {
    typed(call).tree_subtype = result;
    // Only limited (composite) results can be returned by reference.
    if (!subtype_is_elementary(result) && subtype_is_return_by_ref(result))
      typed(call).tree_accessibility_level = tree_ref_accessibility_level(call_name);
    // Evaluation may return another tree, so the tag kind, error status and dependency flags are
    // set afterwards on whatever it returns.
    call = evaluate_call(call);
    if (subtype_is_classwide(result)) {
      // A class-wide result always has its tag determined at run time, even when the call itself
      // does not dispatch.
      typed(call).tree_tagged_kind = dynamic_tag;
    } else if (dispatching && !is_null_subtype_ref(dispatch_type) && subtypes_are_of_same_type(result, dispatch_type)) {
      // A result of the dispatching type takes its tag from the controlling actuals. With none, as
      // for a parameterless function returning T, it is tag_indeterminate and the surrounding
      // context has to settle it.
      typed(call).tree_tagged_kind = running == no_tag ? tag_indeterminate : running;
      controlling_result = true;
    } else if (subtype_is_tagged(result)) {
      // A result of some other specific tagged type has a tag known at compile time.
      typed(call).tree_tagged_kind = static_tag;
    }
  }
  call->tree_error_status = static_cast<tree_error_status_kind>(call->tree_error_status | name->tree_error_status);
  call->tree_is_ambiguous = call->tree_is_ambiguous || name->tree_is_ambiguous;

  if (named_subp && tree_is_abstract_subp(name)) {
    // An indeterminate call with a controlling result is accepted for now because an enclosing
    // call may still supply the tag. If none does, the legality checks made during resolution
    // reject it.
    bool dispatches = running == dynamic_tag || (running == tag_indeterminate && controlling_result);
    if (!dispatches && error == nullptr) error = new_tree_error(ABSTRACT_CALL_MSG, position);
  } else if (running == tag_indeterminate && !controlling_result && !is_null_subtype_ref(dispatch_type) &&
             subtype_is_abstract(dispatch_type)) {
    error = new_tree_error(ABSTRACT_CALL_MSG, indeterminate_position);
  }

  call->tree_is_ambiguous = call->tree_is_ambiguous || is_ambiguous || actual_ambiguous;
  tree_error_status_kind status = static_cast<tree_error_status_kind>(name->tree_error_status | actual_status);
  // A fault in the name or an actual is passed on instead of adding an error of the call's own,
  // which would probably be a consequence of it. Otherwise the first error found is attached.
  if (status != 0)
    call->tree_error_status = static_cast<tree_error_status_kind>(call->tree_error_status | status);
  else if (error != nullptr)
    put_error_info_in_tree(call, error);
  call->tree_depends_on_discriminant = depends_discrim;
  call->tree_depends_on_acc_discrim = depends_acc_discrim;
  call->tree_depends_on_current_instance = depends_instance || name->tree_depends_on_current_instance;
  return call;
}

// Reads a callable name as a call without actuals. Null means this is not possible: the tree has
// no profile, or some formal has no default. Callers must treat that as a missing interpretation
// and not as an error.
tree_struct *build_implicit_call_tree(tree_struct *tree) {
  profile_ref profile = tree_profile(tree);
  if (profile.profile_ref_profile == nullptr) return nullptr;
  tree_ref name = {expr_current_context(), tree};
  if (profile_is_intrinsic(profile)) {
    // An intrinsic profile lists only types and so offers no defaults; any formal rules out the
    // call.
    if (number_of_formals_in_anonymous_profile(profile) > 0) return nullptr;
    return build_call_tree(name, profile, 0, nullptr, false, nullptr);
  }
  region_ref parameters = profile_parameter_region_with_improve(profile);
  int count = is_null_region_ref(parameters) ? 0 : number_of_syms_in_region_part(parameters);
  if (count == 0) return build_call_tree(name, profile, 0, nullptr, false, nullptr);
  constexpr int LOCAL_ACTUALS = 10;
  tree_ref local[LOCAL_ACTUALS];
  tree_ref *actuals = local;
  heap_struct *temp = nullptr;
  mark_struct mark;
  // Up to ten defaults fit in the local array; a profile with eleven or more takes its array from
  // a temporary heap.
  if (count > LOCAL_ACTUALS) {
    temp = mr_create_temp_heap();
    mr_mark(temp, &mark);
    actuals = static_cast<tree_ref *>(mr_alloc(temp, sizeof(tree_ref) * static_cast<size_t>(count)));
  }
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, parameters);
  sym_ref decl;
  int n = 0;
  bool all_defaulted = true;
  while (n < count && get_next_decl(&iter, &decl)) {
    tree_ref initial = sym_kind(decl) == SYM_KIND_OBJ ? obj_initialization_expr(sym_to_obj_sym(decl)) : NULL_TREE_REF;
    // One formal without a default settles the matter. With three formals of which the second has
    // none, the loop stops at n = 1 and null is returned.
    if (is_null_tree_ref(initial)) {
      all_defaulted = false;
      break;
    }
    actuals[n++] = initial;
  }
  // Comparing n with count also covers an iteration that ends early, so build_call_tree never
  // reads an entry that was not filled.
  tree_struct *call = all_defaulted && n == count ? build_call_tree(name, profile, n, actuals, false, nullptr) : nullptr;
  // Must follow the build, which reads the actuals from this heap.
  if (temp != nullptr) mr_release(temp, &mark);
  return call;
}

// ---------------------------------------------------------------------------
// Conversions, dereferences, assignments
// ---------------------------------------------------------------------------

tree_struct *build_conversion_tree(source_position location, subtype_ref subtype, tree_ref operand) {
  tree_struct *tree = new_conversion_tree(location, subtype, operand);
  // Evaluated before the tag attributes and the operand's flags are set; those describe the view
  // and not the value.
  evaluate_conversion_if_possible(tree);
  // In Ada a tagged conversion is a view of the same object and not a new value. The tag kind
  // therefore follows the target type, while being variable, aliased or at a given accessibility
  // level follows the operand. Other conversions leave these attributes alone.
  if (subtype_is_tagged(subtype)) {
    typed(tree).tree_tagged_kind = subtype_is_classwide(subtype) ? dynamic_tag : static_tag;
    typed(tree).tree_is_variable = tree_is_variable_object(operand.tree_info);
    typed(tree).tree_is_aliased = tree_ref_is_aliased_view(operand);
    typed(tree).tree_accessibility_level = tree_ref_accessibility_level(operand);
  }
  inherit_all_tree_booleans(tree, operand.tree_info, nullptr);
  return tree;
}

static bool region_is_subprogram(region_ref region) {
  if (is_null_region_ref(region)) return false;
  sym_ref owner = region_containing_sym(region);
  return owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_SUBP;
}

// The type of the name decides the result: access-to-object gives a typed tree,
// access-to-subprogram a callable one that can then be called, and anything else an erroneous tree
// with a plastic type. Variability, tag and designated type come from the access type, not from
// whether the name itself is a variable.
tree_struct *build_dereference_tree(tree_ref name) {
  tree_struct *n = name.tree_info;
  source_position position = tree_source_position(n);
  // An 'Access prefix whose type is still open has no single designated type to dereference. This
  // is printed at once, and the plastic type keeps users of the result from failing on a missing
  // type.
  if (is_typed_or_range(n) && typed(n).tree_is_wildcard) {
    error_msg("3.10.2(2)", position, "Remove \"'[Unchecked_]Access.all\" or use an intermediate temp",
              "Expected type for '[Unchecked_]Access must be a single access type");
    tree_struct *tree = new_dereference_tree(position, cl_typed, name);
    tree->tree_is_ambiguous = true;
    typed(tree).tree_is_aliased = true;
    typed(tree).tree_subtype = new_plastic_first_subtype();
    return tree;
  }
  subtype_ref access = n->tree_kind == tr_plastic ? new_plastic_first_subtype() : subtype_if_object_or_value(n);
  tree_struct *tree;
  if (!is_null_subtype_ref(access) && subtype_is_access_to_obj(access)) {
    tree = new_dereference_tree(position, cl_typed, name);
    inherit_all_tree_booleans(tree, n, nullptr);
    typed(tree).tree_is_aliased = true;
    subtype_ref designated = access_to_obj_subtype_designated_first_subtype(access);
    typed(tree).tree_subtype = designated;
    if (subtype_is_tagged(designated)) typed(tree).tree_tagged_kind = subtype_is_classwide(designated) ? dynamic_tag : static_tag;
    // An access-to-constant type gives a constant view even if the access object itself can be
    // assigned.
    typed(tree).tree_is_variable = subtype_is_access_to_variable(access);
    if (subtype_type_kind(designated) == TYPE_KIND_INCOMPLETE)
      park(tree, "LRM:3.10.1(10) A dereference shall not be of an incomplete type, Continuing", position);
  } else if (!is_null_subtype_ref(access) && subtype_is_access_to_subp(access)) {
    tree = new_dereference_tree(position, cl_callable, name);
    tree->sem_attributes.callable_sem_info.callable_profile = access_to_subp_subtype_designated_profile(access);
    inherit_all_tree_booleans(tree, n, nullptr);
  } else {
    // Not an access value: an erroneous tree that reports nothing more.
    tree = new_dereference_tree(position, cl_typed, name);
    typed(tree).tree_subtype = new_plastic_first_subtype();
    // With -1 every status bit is set, so the status survives being combined with others when
    // calls are built. Returning here also keeps the accessibility code below from using an access
    // type that may be null.
    tree->tree_error_status = -1;
    return tree;
  }
  // The level applies to objects only. For a named access type it comes from where the ultimate
  // ancestor is declared, so a derived access type gets its parent's level. An anonymous type
  // declared in a subprogram gives -1, and any other anonymous one takes the level of the name.
  if (tree->tree_class == cl_typed) {
    int32_t level;
    if (!subtype_is_of_anonymous_type(access))
      level = region_accessibility_level(subtype_region_of_type(subtype_ultimate_ancestor(access)));
    else if (region_is_subprogram(subtype_region_of_type(access)))
      level = -1;
    else
      level = tree_ref_accessibility_level(name);
    typed(tree).tree_accessibility_level = level;
  }
  return tree;
}

// Only the correctness flags pass to the assignment; the other flags that the expression builders
// inherit are not taken over.
tree_struct *build_assignment_tree(source_position location, tree_ref lhs_tree, tree_ref rhs_tree) {
  tree_struct *tree = new_assign_tree(location, lhs_tree, rhs_tree);
  inherit_correctness_tree_booleans(tree, lhs_tree.tree_info, rhs_tree.tree_info);
  return tree;
}

// Makes one selected tree for each symbol that the prefix type allows and drops the others, so the
// result may be empty. The new trees keep the order of sym_list, whose own nodes stay linked as
// they were. The prefix is shared by all of them and must not be null.
tree_list_ref build_selected_tree_list(tree_ref prefix, tree_list_ref sym_list) {
  tree_list_ref result = {sym_list.tree_context, nullptr};
  tree_struct *p = prefix.tree_info;
  subtype_ref prefix_type = subtype_if_object_or_value(p);
  bool task_or_protected = !is_null_subtype_ref(prefix_type) &&
                           (subtype_is_task(prefix_type) || subtype_is_protected(prefix_type));
  bool is_protected = !is_null_subtype_ref(prefix_type) && subtype_is_protected(prefix_type);
  // In Ada a parenthesized name is a value, so a component of (X) cannot be assigned even if X is
  // a variable.
  bool prefix_is_variable = !p->tree_is_parenthesized &&
                            (p->tree_kind == tr_sym ? sym_tree_is_variable(p)
                                                    : is_typed_or_range(p) && typed(p).tree_is_variable);
  tree_struct *last = nullptr;
  for (tree_struct *s = sym_list.tree_info; s != nullptr; s = s->tree_next) {
    if (s->tree_kind != tr_sym) continue;
    sym_ref sym = s->tree_suboperands.sym_suboperands.sym;
    source_position position = tree_source_position(s);
    tree_struct *selected = nullptr;
    if (sym_kind(sym) == SYM_KIND_SUBP) {
      // Only tasks and protected objects have entries or operations selected through the object;
      // for any other prefix a subprogram symbol is dropped.
      if (!task_or_protected) continue;
      subp_sym_ref subp = sym_to_subp_sym(sym);
      // An entry family needs an index before it can be called, so it gets no profile and is not
      // yet callable.
      if (subp_is_entry_family(subp)) {
        selected = new_selected_tree(position, cl_other, prefix, sym);
      } else {
        selected = new_selected_tree(position, cl_callable, prefix, sym);
        selected->sem_attributes.callable_sem_info.callable_profile = subp_profile(subp);
      }
    } else if (sym_kind(sym) == SYM_KIND_OBJ) {
      obj_sym_ref obj = sym_to_obj_sym(sym);
      obj_kind_enum kind = obj_sym_kind(obj);
      bool discriminant = kind == OBJ_KIND_DISCRIM;
      // Discriminants are visible from any prefix, but the components of a protected object are
      // hidden and so give no interpretation.
      if (!discriminant && !(kind == OBJ_KIND_COMPONENT && !is_protected)) continue;
      selected = new_selected_tree(position, cl_typed, prefix, sym);
      typed(selected).tree_subtype = obj_subtype(obj);
      typed(selected).tree_tagged_kind = sym_tree_tagged_kind(s);
      typed(selected).tree_is_aliased = obj_is_aliased(obj);
      // A discriminant cannot be assigned on its own, so it is constant even in a variable prefix.
      typed(selected).tree_is_variable = prefix_is_variable && !discriminant;
    } else {
      continue;
    }
    // Flags come from both the symbol tree and the prefix, so trouble in either one carries over
    // to the selection.
    inherit_all_tree_booleans(selected, s, p);
    if (last == nullptr)
      result.tree_info = selected;
    else
      last->tree_next = selected;
    last = selected;
  }
  return result;
}

// A range such as 1 .. 10 is a binary operator tree, and its two bounds become the constraint,
// each reached from the range's own context. Any other tree, such as A'Range, is kept whole as an
// attribute constraint. The range must be resolved and not null.
subtype_ref build_subtype_from_range_tree(subtype_ref subtype, tree_ref range) {
  tree_struct *r = range.tree_info;
  if (r->tree_kind == tr_binary_operator) {
    const binary_operator_suboperands_struct &b = r->tree_suboperands.binary_operator_suboperands;
    return new_secondary_subtype_with_range_constraint(subtype, expr_descend(range, b.left_operand),
                                                       expr_descend(range, b.right_operand));
  }
  return new_secondary_subtype_with_range_attr_ref_constraint(subtype, range);
}
