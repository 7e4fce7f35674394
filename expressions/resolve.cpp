// Top-down resolution of an interpretation list to an expected type or a
// class of types, with the preference for root numeric types, the
// no-interpretation and ambiguity reports, and the legality checks every
// chosen tree passes. Silent (tentative) resolutions report nothing and
// work on copies of the wildcard trees they fix.
#include "diag.h"
#include "expr_syms.h"
#include "lci.h"
#include "tree_internal.h"

// Both public resolvers walk an interpretation list, count the trees that fit and act on that
// total: one fit is returned, none gives a plastic tree or a null tree, and more than one is
// ambiguous and goes on with the first. Interpretations with a definite type are counted before
// wildcard ones, which are examined only while the definite count is below two. The survivor
// passes through settle and then the legality checks, whose result is either printed or handed
// back through error_info. A universal expected type is redirected to the class resolver, and the
// subtype resolver is a wrapper that reclassifies the result of expected-type resolution.
static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

static bool is_wildcard_interp(const tree_struct *tree) {
  return tree_is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// The kind bits are alternatives, so a tree passes if it meets any requested one. A mask with none
// of the three bits, such as RESOLVE_SAME_TYPE alone, filters nothing out.
static bool considered(tree_struct *tree, resolve_mask mask) {
  constexpr resolve_mask KINDS = RESOLVE_RANGE | RESOLVE_RANGE_OR_SUBTYPE | RESOLVE_OBJECT_OR_VALUE;
  if ((mask & KINDS) == 0) return true;
  return ((mask & RESOLVE_RANGE) != 0 && tree->tree_class == cl_range) ||
         ((mask & RESOLVE_RANGE_OR_SUBTYPE) != 0 && tree_is_range_or_subtype(tree)) ||
         ((mask & RESOLVE_OBJECT_OR_VALUE) != 0 && tree_is_object_or_value(tree));
}

// Gives nullptr when the first subtype has no originating symbol or that symbol has no designator,
// so callers need a wording that works without a name.
static const char *first_subtype_name(subtype_ref type) {
  sym_ref origin = subtype_originating_sym(subtype_first_subtype(type));
  if (origin.sym_ref_sym == nullptr || origin.sym_ref_sym->sym_designator == nullptr) return nullptr;
  return designator_chars(origin.sym_ref_sym->sym_designator);
}

// ---------------------------------------------------------------------------
// Legality checks
// ---------------------------------------------------------------------------

static tree_error_info_ptr static_value_check(tree_ref tree, subtype_ref expected) {
  // The verdict is taken from the error output alone; null means the value is acceptable for the
  // expected type.
  tree_error_info_ptr error = nullptr;
  is_legal_in_non_static_context(tree, expected, &error);
  return error;
}

// A null expected_type means the caller resolves to a class, which skips the tag checks and
// changes what the OTHERS and static checks compare against. From the OTHERS check onwards a test
// runs only while no error has been found, so an earlier error hides later ones. *error_info is
// written on every call, with null when nothing is wrong. Nothing is printed or attached to the
// tree here; that is left to the caller.
void ovl_do_resolve_legality_checks(tree_struct *result_tree, subtype_ref expected_type, resolve_mask resolve_context,
                                    tree_error_info_ptr *error_info) {
  tree_error_info_ptr error = nullptr;
  source_position position = tree_source_position(result_tree);
  bool has_expected = !is_null_subtype_ref(expected_type);
  // A subtype mark used with no expected type is where use of a wide character, floating or fixed
  // point type gets recorded. This is bookkeeping and cannot produce an error.
  if (!has_expected && tree_is_subtype_mark(result_tree)) {
    subtype_ref subtype = tree_ref_subtype(tree_ref{nullptr, result_tree});
    if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype)) {
      subtype_ref first = subtype_first_subtype(subtype);
      // Types are compared by the identity of their first subtypes, so a constrained subtype of
      // the wide string type still matches. The null test covers a standard type that is not set.
      auto is = [&](subtype_ref standard) {
        return !is_null_subtype_ref(standard) && subtype_first_subtype(standard).subtype_ref_subtype == first.subtype_ref_subtype;
      };
      if (is(global_std.std_wide_character) || is(global_std.std_wide_string))
        lci_add_used_feature(F_WIDE_CHARACTERS, position);
      else if (subtype_is_float(first))
        lci_add_used_feature(F_FLOATING_POINT, position);
      else if (subtype_is_fixed(first))
        lci_add_used_feature(F_FIXED_POINT, position);
    }
  }
  // Both tag rules compare the tree with an expected type, so they need one. Callers for which the
  // rule does not hold switch them off with RESOLVE_NO_TAG_CHECKS.
  if (has_expected && (resolve_context & RESOLVE_NO_TAG_CHECKS) == 0) {
    if (tree_tagged_kind(result_tree) == dynamic_tag && !subtype_is_classwide(expected_type))
      error = new_tree_error(
          "LRM:3.9.2(9) If the expected type of a name or expression is a tagged type, then it shall not be "
          "dynamically tagged unless it is a controlling operand in a call on a dispatching operation, Continuing",
          position);
    // The access counterpart of the rule above: with an anonymous access-to-T expected, a value
    // whose type designates T'Class is rejected. A plastic type on the tree is left alone, which
    // avoids a follow-on error.
    if (subtype_is_access_to_variable(expected_type) && subtype_is_of_anonymous_type(expected_type)) {
      subtype_ref designated = access_to_obj_subtype_designated_first_subtype(expected_type);
      subtype_ref object = subtype_if_object_or_value(result_tree);
      if (subtype_is_tagged(designated) && !subtype_is_classwide(designated) && !is_null_subtype_ref(object) &&
          !subtype_is_plastic(object) && subtype_is_access_to_obj(object) &&
          subtype_is_classwide(access_to_obj_subtype_designated_first_subtype(object)))
        error = new_tree_error(
            "LRM:3.9.2(9) If the expected type of an expression is an anonymous access-to-specific tagged type, then "
            "it shall not be of a access-to-classwide type unless it is a controlling operand in a call on a "
            "dispatching operation, Continuing",
            position);
    }
  }
  if (error == nullptr && (resolve_context & RESOLVE_NO_CONSTRAINT_CHECK) == 0) {
    // The need for a constraint can come from the aggregate itself or from a typed tree flagged as
    // needing one, so an aggregate nested in another expression is caught too.
    bool others = (result_tree->tree_kind == tr_aggregate && result_tree->tree_suboperands.aggregate_suboperands.has_others) ||
                  (result_tree->tree_class == cl_typed && typed(result_tree).tree_needs_applicable_constraint);
    // With String expected, (others => ' ') has no bounds to fill and is rejected; with a
    // constrained String (1 .. 5) it passes. Without an expected type there is no constraint at
    // all, so such a tree is always rejected here.
    if (others && (!has_expected || !subtype_is_constrained(expected_type)))
      error = new_tree_error(
          "LRM:4.3.3(10) An OTHERS choice is allowed for an array_aggregate only if an applicable index constraint "
          "applies to the array_aggregate, Continuing",
          position);
  }
  // A tree still tag_indeterminate at this point has had no controlling tag supplied by its
  // context, so a result of an abstract type cannot come from a dispatching call.
  if (error == nullptr && (resolve_context & RESOLVE_NO_ABSTRACT_CHECK) == 0 &&
      tree_tagged_kind(result_tree) == tag_indeterminate) {
    subtype_ref object = subtype_if_object_or_value(result_tree);
    if (!is_null_subtype_ref(object) && subtype_is_abstract(object))
      error = new_tree_error("LRM:3.9.3(7) A call on an abstract subprogram shall be a dispatching call, Continuing",
                             position);
  }
  // Only is_static trees have a value to test; maybe_static ones are skipped. Without an expected
  // type, the value is tested against the tree's own subtype.
  if (error == nullptr && tree_is_typed_or_range(result_tree) && expr_staticness(result_tree) == is_static &&
      (resolve_context & RESOLVE_NO_STATIC_CHECK) == 0) {
    subtype_ref against = has_expected ? expected_type : typed(result_tree).tree_subtype;
    context_ptr context = expr_current_context();
    // A range written as L .. R has no single value, so each bound is tested separately, and the
    // right one only if the left is acceptable. Other trees, including range attributes, are
    // tested whole.
    if ((resolve_context & RESOLVE_RANGE) != 0 && result_tree->tree_kind == tr_binary_operator) {
      const binary_operator_suboperands_struct &range = result_tree->tree_suboperands.binary_operator_suboperands;
      error = static_value_check(tree_ref{context, range.left_operand.tree_info}, against);
      if (error == nullptr) error = static_value_check(tree_ref{context, range.right_operand.tree_info}, against);
    } else {
      error = static_value_check(tree_ref{context, result_tree}, against);
    }
  }
  *error_info = error;
}

// ---------------------------------------------------------------------------
// The outcome of a count
// ---------------------------------------------------------------------------

// Propagates the survivor's own type through it when an operand is still
// open; returns the tree to continue with.
static tree_struct *settle(tree_struct *survivor, bool particular, bool report_errors) {
  // Only a survivor with a definite type needs this, since one that came from the wildcard
  // resolvers was already resolved there. The last argument asks for copies in silent mode, so the
  // result may be a different tree from the survivor and callers must continue with the return
  // value. A null result from the propagation keeps the survivor.
  if (particular && tree_is_typed_or_range(survivor) && (typed(survivor).tree_has_wildcard || typed(survivor).tree_is_wildcard)) {
    tree_ref propagated = propagate_type_through_wildcard_tree(tree_ref{nullptr, survivor}, typed(survivor).tree_subtype,
                                                               !report_errors);
    if (!is_null_tree_ref(propagated)) return propagated.tree_info;
  }
  return survivor;
}

// A tree that already carries an error is not checked again, so one fault does not raise a second
// message. A new error is first put in the tree, and then both old and new ones are printed the
// same way.
static void report_legality(tree_struct *tree, subtype_ref expected, resolve_mask mask) {
  if (tree->tree_error_status == 0) {
    tree_error_info_ptr error = nullptr;
    ovl_do_resolve_legality_checks(tree, expected, mask, &error);
    if (error != nullptr) put_error_info_in_tree(tree, error);
  }
  if (tree->tree_error_status != 0)
    error_msg_from_tree(tree, "", tree_source_position(tree), "Continuing", "Some legality rule is violated in the expression");
}

// Null in *error_info does not prove the tree correct: a tree with an error status of its own
// skips the checks and also yields null. A caller that cares must look at tree_error_status as
// well.
static void silent_legality(tree_struct *tree, subtype_ref expected, resolve_mask mask, tree_error_info_ptr *error_info) {
  *error_info = nullptr;
  if (tree->tree_error_status == 0) ovl_do_resolve_legality_checks(tree, expected, mask, error_info);
}

// An empty list has no tree to take a position or context from, so the current token and the
// current context stand in.
static tree_ref plastic_at(tree_list_ref interps) {
  source_position position = interps.tree_info != nullptr ? tree_source_position(interps.tree_info)
                                                          : expr_current_token_position();
  context_ptr context = interps.tree_info != nullptr ? interps.tree_context : expr_current_context();
  return tree_ref{context, new_plastic_tree(position)};
}

// ---------------------------------------------------------------------------
// Expected type
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_to_exp_type(tree_list_ref interps, subtype_ref expected_type, resolve_mask resolve_context,
                                 bool report_errors, bool *is_ambiguous, tree_error_info_ptr *error_info) {
  // Callers may pass null for either output; the sinks let the rest of the code write without
  // testing. The outputs are written only by silent calls that get past the early returns below,
  // so a caller should initialize them beforehand.
  bool ambiguous_sink = false;
  tree_error_info_ptr error_sink = nullptr;
  if (is_ambiguous == nullptr) is_ambiguous = &ambiguous_sink;
  if (error_info == nullptr) error_info = &error_sink;
  // An empty list is a caller's mistake, not a failed match, so it is reported internally and
  // yields a plastic tree even in silent mode.
  if (interps.tree_info == nullptr) {
    internal_msg(expr_current_token_position(), "Retuning plastic tree", "ovl_resolve_to_exp_type: unexpected empty tree list");
    return plastic_at(interps);
  }
  // A plastic expected type stems from an earlier error. The result is a plastic tree with no
  // message, or a null tree when silent.
  if (subtype_is_plastic(expected_type))
    return report_errors ? plastic_at(interps) : tree_ref{interps.tree_context, nullptr};
  // No single type can be matched against a universal expected type, so any type of the
  // corresponding class is accepted instead.
  type_class universal = universal_class_bit(expected_type);
  if (universal != TYPE_CLASS_NONE)
    return ovl_resolve_to_class(interps, universal, resolve_context, report_errors, is_ambiguous, error_info);
  if (interps.tree_info->tree_kind == tr_plastic)
    return report_errors ? interps : tree_ref{interps.tree_context, nullptr};

  subtype_ref expected_first = subtype_first_subtype(expected_type);
  bool same = (resolve_context & RESOLVE_SAME_TYPE) != 0;
  tree_struct *candidate = nullptr;
  int particular = 0;
  bool wildcards = false;
  // The walk follows the original node's tree_next, not that of the converted tree, so it does not
  // depend on how the conversion links its result.
  for (tree_struct *tree = interps.tree_info; tree != nullptr; tree = tree->tree_next) {
    tree_struct *seen = convert_universal_type_to_wildcard(tree);
    if (!considered(seen, resolve_context)) continue;
    // Wildcards are only noted here. Whether they fit depends on the expected type, and that is
    // worked out after the loop for the whole list.
    if (is_wildcard_interp(seen)) {
      wildcards = true;
      continue;
    }
    bool fits = same ? tree_has_same_type(seen, expected_first) : tree_has_acceptable_type(seen, expected_first);
    if (!fits) continue;
    // Two fits already prove ambiguity, so the loop stops there and candidate stays the first one.
    // Wildcards after that point go unseen, which does no harm because they are not consulted at a
    // count of two.
    if (++particular == 1) {
      candidate = seen;
    } else {
      break;
    }
  }
  tree_struct *chosen = candidate;
  int wildcard_count = 0;
  if (particular < 2 && wildcards) {
    tree_ref from_wildcard = resolve_wildcard_interps_of_exp_type(interps, expected_type, !report_errors, same,
                                                                  particular, &wildcard_count);
    // A definite candidate takes precedence over a wildcard one. With one of each, total is 2 and
    // the definite tree is the one that goes on as the ambiguous choice.
    if (chosen == nullptr) chosen = from_wildcard.tree_info;
  }
  int total = particular + wildcard_count;
  context_ptr context = interps.tree_context;

  if (total == 1) {
    // When the choice came from the wildcards, candidate is null and the comparison is false, so
    // settle leaves the tree as it is.
    chosen = settle(chosen, chosen == candidate, report_errors);
    if (report_errors) {
      if (chosen->tree_is_ambiguous)
        error_msg("8.6(31)", tree_source_position(chosen), "Returning first interpretation", "The expression is ambiguous");
      report_legality(chosen, expected_type, resolve_context);
    } else {
      *is_ambiguous = false;
      silent_legality(chosen, expected_type, resolve_context, error_info);
    }
    return tree_ref{context, chosen};
  }
  // A silent failure is a null tree plus an error the caller may show later; a reporting call must
  // return something usable, hence the plastic tree.
  if (total == 0) {
    if (!report_errors) {
      *is_ambiguous = false;
      *error_info = new_tree_error(
            "LRM:8.6(20) The expression has no interpretation as an expression of the expected type, Continuing",
            tree_source_position(interps.tree_info));
      return tree_ref{context, nullptr};
    }
    tree_ref plastic = plastic_at(interps);
    // A lone interpretation with a plastic subtype comes from an expression already in error, so
    // no further message is given.
    if (!tree_list_is_single_with_plastic_subtype(interps)) {
      const char *type_string = same ? "type" : "expected type";
      const char *reference = "8.6(28)";
      const char *action = "Continuing";
      // In Ada, (5) is a parenthesized expression, not an array aggregate with one component; that
      // has to be written as (1 => 5). The message is changed to suggest this when an array type
      // was expected.
      if (interps.tree_info->tree_is_parenthesized && subtype_is_array(expected_type)) {
        reference = "4.3.3(5)";
        action = "\"<index> =>\" may be needed to produce single-component array aggregate";
        type_string = same ? "array type" : "expected array type";
      }
      source_position position = tree_source_position(interps.tree_info);
      sym_ref origin = subtype_originating_sym(expected_first);
      const char *name = first_subtype_name(expected_type);
      if (origin.sym_ref_sym != nullptr && sym_kind(origin) == SYM_KIND_SUBTYPE && name != nullptr)
        error_msg(reference, position, action, "Expression has no possible interpretation as an expression of the %s %s%s",
                  type_string, name, subtype_is_classwide(expected_type) ? "'Class" : "");
      else if (name != nullptr)
        error_msg(reference, position, action, "Expression has no possible interpretation as an expression of the %s %s",
                  type_string, name);
      else
        error_msg(reference, position, action, "Expression has no possible interpretation as an expression of the %s",
                  type_string);
    }
    return plastic;
  }
  // Ambiguous: the first candidate goes on.
  if (report_errors) {
    // The mark stays on the tree, so anything built on it inherits the doubt. Silent calls leave
    // the tree unmarked and use *is_ambiguous instead; they still return a non-null tree, so a
    // null test alone does not detect ambiguity.
    chosen->tree_is_ambiguous = true;
    const char *name = first_subtype_name(expected_type);
    error_msg("8.6(31)", tree_source_position(chosen), "Returning first interpretation",
              "Expression is ambiguous when interpreted as an expression of the expected type %s",
              name != nullptr ? name : "");
    report_legality(chosen, expected_type, resolve_context);
  } else {
    silent_legality(chosen, expected_type, resolve_context, error_info);
    *is_ambiguous = true;
  }
  return tree_ref{context, chosen};
}

// ---------------------------------------------------------------------------
// Class
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_to_class(tree_list_ref interps, type_class cls, resolve_mask resolve_context, bool report_errors,
                              bool *is_ambiguous, tree_error_info_ptr *error_info) {
  bool ambiguous_sink = false;
  tree_error_info_ptr error_sink = nullptr;
  if (is_ambiguous == nullptr) is_ambiguous = &ambiguous_sink;
  if (error_info == nullptr) error_info = &error_sink;
  if (interps.tree_info == nullptr) {
    internal_msg(expr_current_token_position(), "Retuning plastic tree", "ovl_resolve_to_class: unexpected empty tree list");
    return plastic_at(interps);
  }
  if (interps.tree_info->tree_kind == tr_plastic)
    return report_errors ? interps : tree_ref{interps.tree_context, nullptr};
  context_ptr context = interps.tree_context;
  bool range = (resolve_context & RESOLVE_RANGE) != 0;
  tree_struct *chosen = nullptr;
  bool chosen_particular = false;
  int total = 0;
  tree_error_info_ptr wildcard_error = nullptr;
  // The root type preference is tried before anything is counted, since a numeric literal would
  // otherwise fit many types of the class. For a scalar class the integer root goes first and the
  // real root is tried only if that finds nothing.
  if ((cls & (TYPE_CLASS_INTEGER | TYPE_CLASS_DISCRETE | TYPE_CLASS_SCALAR)) != 0)
    chosen = preference_to_root_type(interps, TYPE_CLASS_INTEGER, true, !report_errors, range).tree_info;
  if (chosen == nullptr && (cls & (TYPE_CLASS_REAL | TYPE_CLASS_SCALAR)) != 0)
    chosen = preference_to_root_type(interps, TYPE_CLASS_REAL, true, !report_errors, range).tree_info;
  if (chosen != nullptr) {
    // A preferred root interpretation counts as the sole one, whatever else is in the list.
    // chosen_particular stays false, so settle does not propagate a type through it again.
    total = 1;
  } else {
    constexpr resolve_mask KINDS = RESOLVE_RANGE | RESOLVE_RANGE_OR_SUBTYPE | RESOLVE_OBJECT_OR_VALUE;
    int particular = 0;
    bool wildcards = false;
    for (tree_struct *tree = interps.tree_info; tree != nullptr; tree = tree->tree_next) {
      tree_struct *seen = convert_universal_type_to_wildcard(tree);
      // When no kind is asked for, calls without a typed result, such as procedure calls, must
      // still be kept out, as they have no type that could belong to a class.
      if ((resolve_context & KINDS) != 0) {
        if (!considered(seen, resolve_context)) continue;
      } else if (seen->tree_kind == tr_call && seen->tree_class != cl_typed) {
        continue;
      }
      // TYPE_CLASS_ANY skips the class test, so interpretations with no matching class bit get
      // through too.
      if (cls != TYPE_CLASS_ANY && (tree_type_class(seen) & cls) == 0) continue;
      if (is_wildcard_interp(seen)) {
        wildcards = true;
        continue;
      }
      if (++particular == 1) {
        chosen = seen;
        chosen_particular = true;
      } else {
        break;
      }
    }
    int wildcard_count = 0;
    // The same limit as for an expected type: wildcards matter only while fewer than two definite
    // trees fit. wildcard_error keeps the reason they failed, for the silent result below.
    if (particular < 2 && wildcards) {
      tree_ref from_wildcard = resolve_wildcard_interps_of_class(interps, cls, &wildcard_error, particular, &wildcard_count);
      if (chosen == nullptr) chosen = from_wildcard.tree_info;
    }
    total = particular + wildcard_count;
  }
  const char *words = type_class_string(cls);
  if (total == 1) {
    chosen = settle(chosen, chosen_particular, report_errors);
    if (!report_errors) {
      *is_ambiguous = false;
      // With a null expected type the legality checks apply no tag rules and reject any OTHERS
      // choice, unless resolve_context disables that check.
      silent_legality(chosen, NULL_SUBTYPE_REF, resolve_context, error_info);
      return tree_ref{context, chosen};
    }
    // The check runs before the ambiguity message, but its error is printed after it, so the user
    // reads about the ambiguity first.
    if (chosen->tree_error_status == 0) {
      tree_error_info_ptr error = nullptr;
      ovl_do_resolve_legality_checks(chosen, NULL_SUBTYPE_REF, resolve_context, &error);
      if (error != nullptr) put_error_info_in_tree(chosen, error);
    }
    if (chosen->tree_is_ambiguous)
      error_msg("8.6(31)", tree_source_position(chosen), "Continuing", "The expression is ambiguous");
    if (chosen->tree_error_status != 0)
      error_msg_from_tree(chosen, "", tree_source_position(chosen), "Continuing",
                          "Some legality rule is violated in the expression");
    return tree_ref{context, chosen};
  }
  if (total == 0) {
    // The error handed back may be null, because it is set only if wildcards were consulted and
    // explained their failure. The null tree is what signals that nothing fits.
    if (!report_errors) {
      *is_ambiguous = false;
      *error_info = wildcard_error;
      return tree_ref{context, nullptr};
    }
    tree_ref plastic = plastic_at(interps);
    if (!tree_list_is_single_with_plastic_subtype(interps))
      error_msg("8.6(28)", tree_source_position(interps.tree_info), "Continuing",
                "Expression has no possible interpretation as an expression of %s type", words);
    return plastic;
  }
  if (report_errors) {
    chosen->tree_is_ambiguous = true;
    error_msg("8.6(31)", tree_source_position(chosen), "Returning first interpretation",
              "Expression is ambiguous when interpreted as an expression of %s", words);
    report_legality(chosen, NULL_SUBTYPE_REF, resolve_context);
  } else {
    silent_legality(chosen, NULL_SUBTYPE_REF, resolve_context, error_info);
    *is_ambiguous = true;
  }
  return tree_ref{context, chosen};
}

// Accepts a range or a subtype name. A null or plastic result is returned as it is; a name that
// denotes a subtype is turned into a cl_subtype tree in place, so callers get cl_subtype or
// cl_range for a real result.
tree_ref ovl_resolve_subtype_of_exp_type(tree_list_ref interps, subtype_ref expected_type, bool same_type,
                                         bool report_errors, bool *is_ambiguous, tree_error_info_ptr *error_info) {
  resolve_mask mask = RESOLVE_RANGE_OR_SUBTYPE | (same_type ? RESOLVE_SAME_TYPE : 0);
  tree_ref result = ovl_resolve_to_exp_type(interps, expected_type, mask, report_errors, is_ambiguous, error_info);
  tree_struct *tree = result.tree_info;
  if (tree != nullptr && tree->tree_kind != tr_plastic && tree->tree_class != cl_subtype && tree->tree_class != cl_range) {
    CONSISTENCY_CHECK_TEXT(tree_is_subtype_mark(tree), "tree_is_subtype_mark(tree_ref_info(result))");
    // The subtype is read while the tree still has the class and attributes it was resolved with;
    // the next two lines overwrite them.
    subtype_ref named = tree_ref_subtype(result);
    tree->tree_class = cl_subtype;
    tree->sem_attributes.subtype_sem_info.tree_subtype = named;
  }
  return result;
}
