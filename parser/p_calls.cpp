// Assignment statements and procedure or entry calls, and the rules on
// calls of protected operations.
#include "parser.h"
#include "p_parse_util.h"
#include "expressions.h"
#include "symbols.h"

namespace {

bool prs_is_null_or_plastic(tree_ref tree) {
  return tree.tree_info == nullptr || tree.tree_info->tree_kind == tr_plastic;
}

// TRUE when the body is that of a function declared in a protected unit.
bool prs_sym_is_protected_function(sym_ref body) {
  if (is_null_sym_ref(body) || sym_kind(body) != SYM_KIND_SUBP) return false;
  subp_sym_ref subp = sym_to_subp_sym(body);
  if (!subp_declared_in_protected_unit(subp)) return false;
  profile_ref profile = subp_profile(subp);
  return profile.profile_ref_profile != nullptr && profile_is_function(profile);
}

}  // namespace

tree_ref prs_parse_assign_or_call(bool must_be_entry_call) {
  tree_list_ref name = prs_parse_name(true, false);
  tree_ref result = NULL_TREE_REF;
  if (prs_cur() == IS_ASSIGNED || prs_cur() == lc_equal) {
    source_position position = prs_cur_pos();
    if (must_be_entry_call) {
      error_msg("9.5.3(3)", position, "Continuing", "Entry call expected");
      // The rest of the assignment is no part of an entry call.
      err_ignore_up_to_semicolon();
      return new_plastic_tree_ref(position);
    }
    // An equals sign is reported by the match and read as the assignment.
    tm_match(IS_ASSIGNED);
    tree_list_ref source = prs_parse_subexpr(PRS_PREC_EXPRESSION, false);
    result = ovl_build_assign_interp(position, name, source);
  } else {
    result = ovl_resolve_call_or_mci(name, must_be_entry_call);
    if (result.tree_info != nullptr && result.tree_info->tree_kind == tr_call)
      prs_check_protected_operation_name(
          tree_with_improved_context(result.tree_context, result.tree_info->tree_suboperands.call_suboperands.call_name));
  }
  return walk_tree(result, prs_name_actions());
}

void prs_check_protected_operation_name(tree_ref prot_op_name) {
  if (prs_is_null_or_plastic(prot_op_name)) return;
  bool applies = false;
  if (tree_ref_is_protected_subp_name(prot_op_name)) {
    profile_ref profile = tree_ref_callable_profile(prot_op_name);
    applies = profile.profile_ref_profile == nullptr || !profile_is_function(profile);
  }
  if (!applies) {
    subp_sym_ref entry = tree_ref_entry_sym(prot_op_name);
    applies = entry.sym_ref_sym != nullptr && subp_declared_in_protected_unit(entry);
  }
  if (!applies) return;
  source_position name_position = tree_source_position(prot_op_name.tree_info);
  tree_ref name = prot_op_name;
  // A member of an entry family: the family is named by the prefix.
  if (name.tree_info->tree_kind == tr_indexed)
    name = tree_with_improved_context(name.tree_context, name.tree_info->tree_suboperands.indexed_suboperands.indexed_prefix);
  if (prs_is_null_or_plastic(name)) return;
  if (name.tree_info->tree_kind == tr_sym) {
    // An internal call.
    if (prs_sym_is_protected_function(vis_innermost_enclosing_body()))
      error_msg("9.5.1(21)", name_position, "continuing", "Protected function cannot contain internal %s",
                "call to a protected procedure");
  } else if (name.tree_info->tree_kind == tr_selected) {
    // An external call: the prefix is the target object.
    tree_ref target =
        tree_with_improved_context(name.tree_context, name.tree_info->tree_suboperands.selected_suboperands.selected_prefix);
    if (!prs_is_null_or_plastic(target) && !tree_ref_is_variable(target))
      error_msg("9.5(9)", tree_source_position(target.tree_info), "continuing",
                "Target object in protected procedure call, entry call, or requeue must be a variable");
  }
}

