// Binary predefined operator interpretations: for one operator and two
// operand lists, every interpretation its predefined signatures give,
// typed by a particular operand or carrying the combined wildcard of two
// open operands. Operand wildcards are never changed: the work is done on
// copies.
#include "diag.h"
#include "tree_internal.h"

namespace {

// One interpretation of an operand after conversion. Exactly one of the two descriptions is in
// use: when wildcard is true, w points into tree's own attributes and type is null; otherwise type
// is set and w is null. Because w is not a copy, code that narrows a wildcard for one signature
// first copies *w into a local.
struct operand {
  tree_struct *tree;
  bool wildcard;
  subtype_ref type;  // the particular type
  wildcard_info *w;  // the operand's own wildcard
};

typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// A null subtype matches nothing, not even another null, so an operand whose type is unknown can't
// pair up by accident.
bool same_type(subtype_ref a, subtype_ref b) {
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// FALSE when the interpretation does not take part.
bool take_part(tree_struct *tree, bool range_operand, bool base_type, operand *out) {
  // A range operand, the right side of a membership test, must be a range or subtype; other
  // operands must be objects or values. Whatever fails the test is skipped without a message.
  if (range_operand ? !tree_is_range_or_subtype(tree) : !tree_is_object_or_value(tree)) return false;
  // A universal type is turned into a wildcard here, so the signatures below handle such operands
  // through their open cases. From here on the converted tree t is used, not the one passed in.
  tree_struct *t = convert_universal_type_to_wildcard(tree);
  out->tree = t;
  out->wildcard = tree_is_typed_or_range(t) && typed(t).tree_is_wildcard;
  out->w = out->wildcard ? &typed(t).tree_wildcard : nullptr;
  out->type = NULL_SUBTYPE_REF;
  // An open operand leaves before the type lookup, with type still null.
  if (out->wildcard) return true;
  // base_type asks for the base subtype, which the signatures with a T operand use for their
  // operator and type tests. Without it the operand's own subtype is kept, as the membership tests
  // and the component side of "&" need.
  subtype_ref type = range_operand ? subtype_if_object_value_range_subtype(t)
                                   : (base_type ? tree_base_subtype(t) : subtype_if_object_or_value(t));
  // An operand of a plastic type yields no interpretation, so an earlier error doesn't spread into
  // new results.
  if (is_null_subtype_ref(type) || subtype_is_plastic(type)) return false;
  out->type = type;
  return true;
}

bool particular_test(subtype_ref type, wildcard_info *w, bool ambiguous) {
  return combine_particular_and_wildcard(type, w, ambiguous);
}

// Collects the results of one signature. The entry point makes a fresh builder for each signature,
// so gathered starts empty every time and holds only that signature's trees.
struct builder {
  source_position position;
  context_ptr context;
  wildcard_hiding_ptr hiding;
  tree_struct *gathered = nullptr;  // this signature's results, newest first

  // Builds one result and puts it at the head of gathered. A non-null result_wildcard makes the
  // result open, and type is then ignored; callers may therefore pass a type that is null in that
  // case.
  tree_struct *add(operator_info_ptr op, operand &l, operand &r, subtype_ref type, const wildcard_info *result_wildcard) {
    tree_struct *tree = build_binary_op_result_tree(position, op, tree_ref{context, l.tree}, tree_ref{context, r.tree},
                                                    result_wildcard != nullptr ? NULL_SUBTYPE_REF : type);
    if (result_wildcard != nullptr) {
      typed(tree).tree_is_wildcard = true;
      typed(tree).tree_subtype = NULL_SUBTYPE_REF;
      // The wildcard is copied by value, so callers can pass the address of a local. The hiding
      // list must be added after this copy, which would otherwise overwrite it.
      typed(tree).tree_wildcard = *result_wildcard;
      if (hiding != nullptr) add_wc_hiding_list_to_wildcard_info(&typed(tree).tree_wildcard, hiding);
    }
    tree->tree_next = gathered;
    gathered = tree;
    return tree;
  }
  // Tests a type that is already known against the hiding list. Open results can't be tested yet,
  // so add() stores the list in their wildcard instead.
  bool hidden(subtype_ref type, operator_mask bit) const {
    return hiding != nullptr && subtype_is_on_hiding_list(hiding, type, bit);
  }
};

bool region_is_standard(region_ref region) {
  // While package Standard has no symbol yet, no region counts as Standard, and its region is not
  // asked for.
  if (global_std.std_pkg_standard.sym_ref_sym == nullptr) return false;
  return regions_are_equal(region, pkg_region(global_std.std_pkg_standard));
}

// Calls f for the interpretations that take part. A return inside a lambda passed as f skips only
// the current operand, not the rest of the list. The link to the next tree is read after f
// returns, so f must not relink the list it is walking.
template <typename F>
void for_each(tree_list_ref list, bool range_operand, bool base_type, F f) {
  for (tree_struct *t = list.tree_info; t != nullptr; t = t->tree_next) {
    operand o;
    if (take_part(t, range_operand, base_type, &o)) f(o);
  }
}

// T_T_T, T_T_Bool, T_T_Range.
void same_type_signature(builder &b, operator_info_ptr op, tree_list_ref left, tree_list_ref right,
                         operator_visibility_enum v, region_ref region) {
  operator_mask bit = op->operator_bit_mask;
  for_each(left, false, true, [&](operand &l) {
    // A private copy of the left wildcard, narrowed once by operator and visibility and then
    // shared by the whole walk over the right operands.
    wildcard_info wl{};
    if (l.wildcard) {
      wl = *l.w;
      if (!combine_operators(&wl, bit) || !combine_visibility_wildcard(&wl, v, region)) return;
      if (op->operator_name == op_concatenate) wl.wc_wildcard_extra.minimum_class |= 0x9800;
    } else if ((subtype_operator_mask(l.type) & bit) == 0 || !combine_visibility_particular(l.type, v, region)) {
      return;
    }
    for_each(right, false, true, [&](operand &r) {
      subtype_ref type = NULL_SUBTYPE_REF;
      wildcard_info combined;
      bool is_wildcard = false;
      if (!r.wildcard) {
        if (l.wildcard) {
          // The right type is tested against wl rather than l.w, because wl also carries the
          // operator and visibility demands.
          if (!particular_test(r.type, &wl, l.tree->tree_is_ambiguous)) return;
          type = r.type;
        } else {
          if (!same_type(r.type, l.type)) return;
          type = l.type;
        }
      } else if (l.wildcard) {
        // Combining changes the target, so it starts from a new copy of wl. Otherwise the demands
        // of one right operand would still be present when the next one is tried.
        combined = wl;
        if (!combine_wildcards(&combined, r.w)) return;
        is_wildcard = true;
      } else {
        // Here the left type is settled and already checked, so it only has to suit the right
        // operand's own wildcard.
        if (!particular_test(l.type, r.w, r.tree->tree_is_ambiguous)) return;
        type = l.type;
      }
      // Only a settled type can be looked up on the hiding list; an open result takes the list
      // along through add().
      if (!is_wildcard && b.hidden(type, bit)) return;
      tree_struct *result = b.add(op, l, r, type, is_wildcard ? &combined : nullptr);
      if (op->operator_pattern == T_T_Range) {
        CONSISTENCY_CHECK_TEXT(result->tree_class == cl_typed, "tree_class(interp)==cl_typed");
        // The class is changed last, because add() builds the result and fills in its attributes
        // as a typed tree.
        result->tree_class = cl_range;
      }
    });
  });
}

// The left operand is a value and the right one a range or subtype. Both keep their own subtypes
// instead of the base subtype, and neither operator masks nor visibility are tested.
void membership_signature(builder &b, operator_info_ptr op, tree_list_ref left, tree_list_ref right) {
  for_each(left, false, false, [&](operand &l) {
    for_each(right, true, false, [&](operand &r) {
      subtype_ref type = NULL_SUBTYPE_REF;
      wildcard_info combined;
      bool is_wildcard = false, class_error = false;
      if (!r.wildcard) {
        if (l.wildcard) {
          if (!particular_test(r.type, l.w, l.tree->tree_is_ambiguous)) return;
          type = r.type;
        } else {
          subtype_ref s = l.type, s2 = r.type;
          // With a tagged or class-wide tested type, the two types may differ as long as one is
          // class-wide and covers the other. For example, a value of T'Class tested against a
          // tagged type in that class is accepted, while two unrelated tagged types are not.
          if (subtype_is_tagged(s2) || subtype_is_classwide(s2)) {
            bool accepted = (subtype_is_classwide(s) && subtype_is_in_class(s2, s)) ||
                            (subtype_is_classwide(s2) && subtype_is_in_class(s, s2)) || same_type(s, s2);
            if (!accepted) return;
          } else if (!same_type(s2, s)) {
            return;
          }
          // This pair still gives a result, which gets an error message attached below.
          class_error = subtype_is_classwide(s) && !subtype_is_tagged(s2);
          // The result records the type of the tested value, which can differ from the type named
          // on the right.
          type = s;
        }
      } else if (l.wildcard) {
        combined = *l.w;
        if (!combine_wildcards(&combined, r.w)) return;
        is_wildcard = true;
      } else {
        if (!particular_test(l.type, r.w, r.tree->tree_is_ambiguous)) return;
        type = l.type;
      }
      // add() would attach the hiding list to an open result, so the list is taken away for this
      // one call and put back for the next pair.
      wildcard_hiding_ptr saved = b.hiding;
      b.hiding = nullptr;  // membership takes no hiding list
      tree_struct *result = b.add(op, l, r, type, is_wildcard ? &combined : nullptr);
      b.hiding = saved;
      source_position at = tree_source_position(r.tree);
      // At most one message goes into the result, and the class-wide one comes first. The
      // interpretation itself is kept either way.
      if (class_error)
        put_error_msg_in_tree(result, at,
                              "LRM:4.5.2(4) For a membership test, if the simple_expression is of a tagged class-wide "
                              "type, then the tested type shall be (visibly) tagged, Continuing");
      else if (r.tree->tree_is_parenthesized)
        put_error_msg_in_tree(result, at, "LRM:4.4(3) For a membership test, the tested type cannot be parenthesized, Continuing");
    });
  });
}

// T_Int_T, T_RootInt_T (left of the type) and their mirrors.
void fixed_operand_signature(builder &b, operator_info_ptr op, tree_list_ref left, tree_list_ref right,
                             operator_visibility_enum v, region_ref region) {
  operator_mask bit = op->operator_bit_mask;
  // For the mirrored patterns the operand of type T stands on the right. With Int_T_T the left
  // operand is the integer and the right one decides the result type.
  bool mirrored = op->operator_pattern == Int_T_T || op->operator_pattern == RootInt_T_T;
  subtype_ref fixed_type = (op->operator_pattern == T_Int_T || op->operator_pattern == Int_T_T) ? global_std.std_integer
                                                                                                : global_std.std_root_integer;
  // Without the predefined type nothing can match, so the signature gives no results.
  if (is_null_subtype_ref(fixed_type)) return;
  tree_list_ref typed_side = mirrored ? right : left, other_side = mirrored ? left : right;
  for_each(typed_side, false, true, [&](operand &t) {
    wildcard_info wt{};
    if (t.wildcard) {
      wt = *t.w;
      if (!combine_operators(&wt, bit) || !combine_visibility_wildcard(&wt, v, region)) return;
    } else if ((subtype_operator_mask(t.type) & bit) == 0 || !combine_visibility_particular(t.type, v, region) ||
               b.hidden(t.type, bit)) {
      return;
    }
    for_each(other_side, false, false, [&](operand &o) {
      // An open operand must accept the fixed type and a particular one must be exactly of it.
      // Another integer type does not match std_integer.
      if (o.wildcard ? !particular_test(fixed_type, o.w, o.tree->tree_is_ambiguous) : !same_type(o.type, fixed_type)) return;
      // The operands go back into source order, since add() takes them as left and right.
      operand &l = mirrored ? o : t;
      operand &r = mirrored ? t : o;
      b.add(op, l, r, t.type, t.wildcard ? &wt : nullptr);
    });
  });
}

bool operand_is_universal_fixed(const operand &o) {
  if (o.wildcard) return wildcard_is_universal_fixed(o.w);
  return same_type(o.type, global_std.std_universal_fixed);
}

void fixed_fixed_signature(builder &b, operator_info_ptr op, tree_list_ref left, tree_list_ref right, region_ref region) {
  // These operators belong to Standard, so a selected operator gives results only when its prefix
  // region is Standard. A null region means direct use and passes.
  if (!is_null_region_ref(region) && !region_is_standard(region)) return;
  if (is_null_subtype_ref(global_std.std_universal_fixed)) return;
  operator_mask bit = op->operator_bit_mask;
  auto fits = [&](const operand &o) {
    // An open operand fits when it can have this operator and needs no other. With bit 0b01,
    // required 0b01 passes since nothing is left after masking, while required 0b11 leaves 0b10
    // and fails.
    if (o.wildcard) return (o.w->wc_required_operators & ~bit) == 0 && (o.w->wc_possible_operators & bit) != 0;
    return (subtype_operator_mask(o.type) & bit) != 0;
  };
  for_each(left, false, false, [&](operand &l) {
    if (!fits(l)) return;
    for_each(right, false, false, [&](operand &r) {
      if (!fits(r)) return;
      // The result is a particular universal_fixed even for open operands, and the two operand
      // types are not compared with each other.
      tree_struct *result = b.add(op, l, r, global_std.std_universal_fixed, nullptr);
      const char *message =
          "LRM:4.5.5(20) The fixed-fixed multiplying operators shall not be used in a context where the expected type "
          "for the result is universal_fixed, Continuing";
      // One message is enough for the pair, so the right operand is looked at only when the left
      // is not universal_fixed.
      if (operand_is_universal_fixed(l))
        put_error_msg_in_tree(result, tree_source_position(l.tree), message);
      else if (operand_is_universal_fixed(r))
        put_error_msg_in_tree(result, tree_source_position(r.tree), message);
    });
  });
}

// The component forms of "&".
void concatenation_signature(builder &b, tree_list_ref left, tree_list_ref right, operator_visibility_enum v,
                             region_ref region) {
  operator_info_ptr cat = &operator_sets[op_concatenate]->operator_set[1];
  bool done = false;
  for (tree_struct *lt = left.tree_info; lt != nullptr && !done; lt = lt->tree_next) {
    operand l;
    if (!take_part(lt, false, false, &l)) continue;
    for (tree_struct *rt = right.tree_info; rt != nullptr && !done; rt = rt->tree_next) {
      operand r;
      if (!take_part(rt, false, false, &r)) continue;
      // Two aggregates say nothing about the array type, so one open result marked ambiguous
      // stands for the pair. Setting done ends both loops, and no further operand pairs are tried.
      if (tree_is_aggregate(l.tree) && tree_is_aggregate(r.tree)) {
        wildcard_info w = cat_pat_wildcard_info(v, region);
        tree_struct *result = b.add(cat, l, r, NULL_SUBTYPE_REF, &w);
        result->tree_is_ambiguous = true;
        done = true;
        break;
      }
      tree_struct *pair_result = nullptr;  // the counted result of this pair
      // Call this after the result has been added. The first counted result is remembered; a
      // second one marks the first as ambiguous and returns false, which ends the work on this
      // pair. Both trees stay in gathered.
      auto counted = [&](tree_struct *result) {
        if (pair_result != nullptr) {
          pair_result->tree_is_ambiguous = true;
          return false;
        }
        pair_result = result;
        return true;
      };
      bool pair_done = false;
      // Variants are tried in turn for the same pair. A break inside the switch only rejects the
      // current variant, and the loop goes on with the next.
      for (int member = 0; member < cat_pat_operator_set_length() && !pair_done; member++) {
        operator_info_ptr variant = operator_set_of_cat_pat_op(member);
        operator_mask bit = variant->operator_bit_mask;
        // Checks that array is a known array type with this operator, that its component type
        // suits the other operand, and that the operator is neither hidden nor out of view.
        auto array_fits = [&](subtype_ref array, operand &component, bool check_visibility) {
          if (is_null_subtype_ref(array) || !subtype_is_array(array) || (subtype_operator_mask(array) & bit) == 0) return false;
          bool component_fits =
              component.wildcard
                  ? combine_particular_array_and_wildcard_component(array, component.w, component.tree->tree_is_ambiguous)
                  : same_type(array_subtype_component_subtype(array), component.type);
          if (!component_fits || b.hidden(array, bit)) return false;
          return !check_visibility || combine_visibility_particular(array, v, region);
        };
        switch (variant->operator_pattern) {
          case T_C_T:
          case C_T_T: {
            bool array_left = variant->operator_pattern == T_C_T;
            operand &array_side = array_left ? l : r;
            operand &component_side = array_left ? r : l;
            if (!array_side.wildcard) {
              // The operand was taken with its own subtype, since it may also serve as a
              // component, so the base subtype needed for an array is fetched here.
              subtype_ref array = tree_base_subtype(array_side.tree);
              // The operator-visibility requirement holds for the array
              // type whatever the component operand is.
              if (!array_fits(array, component_side, true)) break;
              tree_struct *result = b.add(variant, l, r, array, nullptr);
              // With a known array and an open component the result is not counted, so it can't
              // make the pair ambiguous or stop the remaining variants.
              if (!component_side.wildcard && !counted(result)) pair_done = true;
            } else {
              // A fresh copy for this variant, so that demands tried here don't carry over to the
              // next variant or pair.
              wildcard_info w = *array_side.w;
              if (!combine_operators(&w, bit) || !combine_visibility_wildcard(&w, v, region)) break;
              bool ok = component_side.wildcard
                            ? combine_wildcards_array_and_component(&w, component_side.w)
                            : combine_wildcard_array_and_particular_component(
                                  &w, subtype_first_subtype(component_side.type), array_side.tree->tree_is_ambiguous);
              if (!ok) break;
              tree_struct *result = b.add(variant, l, r, NULL_SUBTYPE_REF, &w);
              if (!counted(result)) pair_done = true;
            }
            break;
          }
          // Two components never name the array type, so the result is open in all four cases: its
          // wildcard describes an array with the component found from the operands.
          case C_C_T: {
            wildcard_info w;
            if (!l.wildcard && !r.wildcard) {
              if (!same_type(l.type, r.type)) break;
              w = cat_c_c_type_info(v, region, subtype_first_subtype(l.type));
            } else if (!l.wildcard) {
              if (!particular_test(subtype_first_subtype(l.type), r.w, r.tree->tree_is_ambiguous)) break;
              w = cat_c_c_type_info(v, region, subtype_first_subtype(l.type));
            } else if (!r.wildcard) {
              if (!particular_test(subtype_first_subtype(r.type), l.w, l.tree->tree_is_ambiguous)) break;
              w = cat_c_c_type_info(v, region, subtype_first_subtype(r.type));
            } else {
              wildcard_info component = *l.w;
              if (!combine_wildcards(&component, r.w)) break;
              w = cat_c_c_wildcard_info(v, region, &component);
            }
            tree_struct *result = b.add(variant, l, r, NULL_SUBTYPE_REF, &w);
            if (!counted(result)) pair_done = true;
            break;
          }
          default:
            internal_msg(b.position, "Continuing", "ovl_build_cat_op_interps: unexpected operator pattern");
            break;
        }
      }
    }
  }
}

}  // namespace

tree_list_ref ovl_build_binary_wildcard_op_interps(source_position position, operator_enum op, tree_list_ref left,
                                                   tree_list_ref right, region_ref region, wildcard_hiding_ptr hiding_list) {
  tree_list_ref result = {expr_current_context(), nullptr};
  // A null region means the operator was used directly; otherwise it has to be visible in that
  // region.
  operator_visibility_enum v = is_null_region_ref(region) ? op_direct_visibility : op_in_region;
  const operator_enum_info *info = operator_sets[op];
  for (int i = 0; i < info->operator_set_length; i++) {
    operator_info_ptr signature = &info->operator_set[i];
    builder b{position, result.tree_context, hiding_list};
    switch (signature->operator_pattern) {
      case T_T_T:
      case T_T_Bool:
      case T_T_Range:
        // An operator that can't be overloaded carries no visibility demand, even when a region is
        // given.
        same_type_signature(b, signature, left, right, info->operator_is_overloadable ? v : op_no_requirement, region);
        break;
      case T_Range_Bool: {
        membership_signature(b, signature, left, right);
        if (b.gathered != nullptr) {
          tree_list_ref memberships = {result.tree_context, b.gathered};
          // Membership results are resolved to Boolean at once instead of being left to the
          // caller, and the line after next cuts the list to a single interpretation.
          tree_ref boolean = ovl_resolve_interps_to_standard_boolean(memberships, nullptr);
          b.gathered = boolean.tree_info;
          if (b.gathered != nullptr) b.gathered->tree_next = nullptr;
        }
        break;
      }
      case T_Int_T:
      case T_RootInt_T:
      case Int_T_T:
      case RootInt_T_T: fixed_operand_signature(b, signature, left, right, v, region); break;
      case Any_Any_Any: fixed_fixed_signature(b, signature, left, right, region); break;
      case Cat_Pat: concatenation_signature(b, left, right, v, region); break;
      default: break;
    }
    if (b.gathered != nullptr) add_to_tree_list_ref(&result, b.gathered);
  }
  // When no signature matched, the list is empty and nothing has been reported, so the caller has
  // to deal with that case.
  return result;
}
