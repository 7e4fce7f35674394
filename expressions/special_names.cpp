// Names in special contexts: call statements, expected profiles, subtype
// marks, tasks, labels, loops, interrupt handlers, requeue targets and the
// declarations of the current region. Each resolver keeps what its context
// admits and reports itself (the profile resolver also has a silent mode).
#include "diag.h"
#include "expr_syms.h"
#include "lci.h"
#include "options.h"
#include "switches.h"
#include "tree_internal.h"

#include <cstring>

namespace {

// The kind test has to come first: the typed semantic attributes are read only for a tree that is
// typed or a range.
bool is_typed_wildcard(const tree_struct *tree) {
  return tree_is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// An empty list has no tree to take a position from, so messages then point at the token being
// parsed.
source_position list_position(tree_list_ref list) {
  return list.tree_info != nullptr ? tree_source_position(list.tree_info) : expr_current_token_position();
}

// Error result shared by the resolvers that give a tree. It pairs a new plastic tree with the
// current expression context, so callers get a non-null tree even after a failure.
tree_ref plastic_in_current_region(source_position position) {
  return tree_ref{expr_current_context(), new_plastic_tree(position)};
}

// A plastic first interpretation whose error was never reported gets the
// general message once.
void report_pending_plastic(tree_struct *tree, const char *text) {
  // Status 1 marks an error that nobody has reported yet. Setting -1 afterwards stops a second
  // message while the tree still counts as erroneous wherever the status is compared with 0.
  if (tree->tree_error_status == 1) {
    error_msg("8.6(28)", tree_source_position(tree), "Continuing", "%s", text);
    tree->tree_error_status = -1;
  }
}

// Accepts null and any kind of tree, giving the null symbol unless the tree is a plain symbol.
// Callers can therefore chain it onto called_name without testing in between.
sym_ref sym_of_tree(const tree_struct *tree) {
  return tree != nullptr && tree->tree_kind == tr_sym ? tree->tree_suboperands.sym_suboperands.sym : NULL_SYM_REF;
}

// Gives an empty text, not null, for a missing symbol or designator, because the result goes
// straight into %s arguments.
const char *sym_name_of(sym_ref sym) {
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

// The name printed for a label or loop name: the symbol's, or for any other
// tree the name's spelling is not at hand, so an empty text.
const char *interp_name(const tree_struct *tree) { return sym_name_of(sym_of_tree(tree)); }

// Gives the null tree for anything but a call. A qualified expression among the interpretations of
// a call statement therefore ends up with no symbol in the ambiguity listing.
tree_ref called_name(tree_struct *call) {
  return call->tree_kind == tr_call ? call->tree_suboperands.call_suboperands.call_name : NULL_TREE_REF;
}

// Keeps what follows the last slash: "src/a.ads" becomes "a.ads", and a path without a slash is
// returned whole. The result points into the argument, so it lives only as long as that text does.
const char *without_directory(const char *path) {
  if (path == nullptr) return "";
  const char *slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// A profile can hold its parameters in two ways, as an anonymous array or as declarations in a
// parameter region, and the array is looked at first. A null profile and a null region both count
// as having no parameters.
bool profile_has_no_parameters(profile_ref profile) {
  if (profile.profile_ref_profile == nullptr) return true;
  if (profile.profile_ref_profile->profile_anonymous_parameter_array != nullptr)
    return number_of_formals_in_anonymous_profile(profile) == 0;
  region_ref parameters = profile_parameter_region_with_improve(profile);
  if (is_null_region_ref(parameters)) return true;
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, parameters);
  sym_ref decl;
  // One step of the iterator is enough: the first declaration found already proves that there is a
  // parameter.
  return !get_next_decl(&iter, &decl);
}

}  // namespace

// ---------------------------------------------------------------------------
// Procedure calls, entry calls and code statements
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_call_or_mci(tree_list_ref interps, bool must_be_entry_call) {
  // Works in three stages: filter the interpretations down to statements, settle an ambiguity by
  // taking the first one left, then check the legality of a sole survivor. An interpretation list
  // that is empty or starts with a plastic tree skips all three.
  tree_struct *first = interps.tree_info;
  if (first == nullptr) return plastic_in_current_region(expr_current_token_position());
  if (first->tree_kind == tr_plastic) {
    report_pending_plastic(first, "Expression or name has no acceptable interpretation");
    return interps;
  }
  // Saved before filtering, since the loop may remove the first tree and the "expected" messages
  // still need a place to point at.
  source_position first_position = tree_source_position(first);
  // The iterator works on this local list head, so removing the first tree moves kept. An empty
  // kept after the loop means that nothing was acceptable.
  tree_list_ref kept = interps;
  tree_iterator iter;
  start_tree_iter_over(&iter, &kept);
  for (tree_struct *t = get_next_tree(&iter); t != nullptr; t = get_next_tree(&iter)) {
    bool keep = false;
    if (t->tree_kind == tr_call) {
      keep = !call_tree_is_function_call(t);
      // Ada 2005 lets a procedure call stand where an entry call was required before, so the entry
      // test applies only when that mode is off.
      if (keep && must_be_entry_call && !fdrv_opts.ada2005_mode) keep = tree_is_an_entry(called_name(t).tree_info);
    } else if (t->tree_kind == tr_qualified) {
      // A qualified expression can be a code statement. Whether its type really comes from
      // System.Machine_Code is checked only once it is the sole survivor.
      keep = true;
    }
    if (!keep) remove_tree_in_iterator(&iter);
  }
  if (kept.tree_info == nullptr) {
    if (must_be_entry_call)
      error_msg("9.5.3(3)", first_position, "Continuing", "Entry call expected");
    else
      error_msg("5.1(4)", first_position, "Continuing", "Procedure call, entry call, or code statement expected");
    return plastic_in_current_region(first_position);
  }
  tree_struct *chosen = kept.tree_info;
  if (chosen->tree_next != nullptr) {
    if (must_be_entry_call) {
      error_msg("9.5.3(3)", tree_source_position(chosen), "Returning first interpretation", "Entry call is ambiguous");
    } else {
      start_msg(ERROR_MSG, "8.6(31)", tree_source_position(chosen), nullptr, "Ambiguous call");
      const char *last_file = nullptr;
      bool first_definition = true;
      for (tree_struct *t = chosen; t != nullptr; t = t->tree_next) {
        sym_ref name = sym_of_tree(called_name(t).tree_info);
        // Candidates without a named symbol have no definition to point at and are passed over.
        // They do not clear first_definition, so the introductory wording still goes with the
        // first one listed.
        if (name.sym_ref_sym == nullptr || name.sym_ref_sym->sym_designator == nullptr) continue;
        long line = static_cast<long>(srcpos_line(designator_source_position(name.sym_ref_sym->sym_designator)));
        if (first_definition)
          add_to_msg(", possible definitions of %s appear at line %ld", sym_name_of(name), line);
        else
          add_to_msg(", line %ld", line);
        first_definition = false;
        const char *file = without_directory(sym_file_name(name));
        if (last_file != nullptr && std::strcmp(file, last_file) == 0)
          add_to_msg(" (same file)");
        else
          add_to_msg(" of file %s", file);
        last_file = file;
      }
      end_msg(".");
    }
    // Callers expect a single interpretation, so the rest of the chain is cut off. This changes
    // the node itself, not a copy. The legality checks below are skipped because an error has
    // already been given.
    chosen->tree_next = nullptr;
    return tree_ref{kept.tree_context, chosen};
  }
  // The tests are exclusive and ordered, so one statement draws at most one message here. A
  // violated rule or an ambiguity still returns the chosen tree, whereas a wrong type or tree kind
  // replaces it by a plastic one.
  if (chosen->tree_error_status != 0) {
    error_msg_from_tree(chosen, "", tree_source_position(chosen), "Returning non-legal expression",
                        "Some legality rule is violated in the procedure call, entry call, or mci statement");
  } else if (chosen->tree_is_ambiguous) {
    error_msg("8.6(31)", tree_source_position(chosen), "Returning first interpretation", "The expression is ambiguous");
  } else if (chosen->tree_kind == tr_qualified && !tree_type_is_in_machine_code(chosen)) {
    error_msg("13.8(5)", tree_source_position(chosen), "Continuing", "The qualified expression must be of a type declared %s",
              "in System.Machine_Code");
    return plastic_in_current_region(tree_source_position(chosen));
  } else if (chosen->tree_kind != tr_call && chosen->tree_kind != tr_qualified) {
    internal_msg(tree_source_position(chosen), "Returning plastic", "Tree of wrong kind, %d, remained after resolution",
                 static_cast<int>(chosen->tree_kind));
    return plastic_in_current_region(tree_source_position(chosen));
  }
  return tree_ref{kept.tree_context, chosen};
}

// ---------------------------------------------------------------------------
// Callable entities of an expected profile
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_to_exp_profile(tree_list_ref interps, profile_ref exp_profile, bool report_errors,
                                    bool *is_ambiguous, tree_error_info_ptr *) {
  // Counts the fits from two sources: declared entities whose profile conforms, and predefined
  // operators that a wildcard stands for. Exactly one fit in total resolves the name, two or more
  // make it ambiguous, and none is a failure.
  tree_struct *first = interps.tree_info;
  if (first == nullptr)
    return report_errors ? plastic_in_current_region(expr_current_token_position()) : NULL_TREE_REF;
  if (first->tree_kind == tr_plastic) return interps;
  if (exp_profile.profile_ref_profile == nullptr) {
    internal_msg(tree_source_position(first), "Continuing",
                 "Cannot perform overload resolution because expected profile is null");
    return plastic_in_current_region(tree_source_position(first));
  }
  tree_list_ref list = interps;
  bool operator_is_hidden = false;
  if (first->tree_kind == tr_predefined_operator && is_typed_wildcard(first)) {
    // The visible operator symbols go in front of the wildcard, which stays
    // in the list for the predefined operators.
    tree_list_ref visible = convert_wildcard_operator_to_syms(list, &operator_is_hidden);
    if (visible.tree_info != nullptr) {
      tree_struct *last = visible.tree_info;
      while (last->tree_next != nullptr) last = last->tree_next;
      // Linking to first brings along whatever follows it, so the combined list holds the visible
      // symbols and then the whole original list.
      last->tree_next = first;
      list = visible;
    }
  }

  // The loop counts only declared entities. Wildcards are merely noted, because what they fit
  // depends on the expected profile and is worked out after the loop.
  int candidates = 0;
  tree_struct *candidate = nullptr;
  bool wildcards = false;
  tree_struct *operator_wildcard = nullptr;
  for (tree_struct *t = list.tree_info; t != nullptr; t = t->tree_next) {
    if (is_typed_wildcard(t)) {
      wildcards = true;
      if (t->tree_kind == tr_predefined_operator) operator_wildcard = t;
      continue;
    }
    if (!tree_has_profile(t)) continue;
    profile_ref profile = expr_profile_with_improvement(list.tree_context, tree_profile(t));
    if (!profiles_are_type_conformant(profile, exp_profile)) continue;
    if (++candidates == 1) {
      candidate = t;
    } else {
      // Two conforming entities already make the name ambiguous. Clearing the flag skips the
      // wildcard search, which could not change that outcome.
      wildcards = false;
      break;
    }
  }
  // If the only declared candidate has the very profile of the predefined operator, the type
  // involved is handed to the wildcard search. Counting that predefined operator as well would
  // turn a total of 1 into 2, and a user-defined "+" on its own type would be reported as
  // ambiguous.
  subtype_ref hiding_type = NULL_SUBTYPE_REF;
  if (candidates == 1 && operator_wildcard != nullptr) {
    subtype_ref hidden = NULL_SUBTYPE_REF;
    operator_enum op = operator_wildcard->tree_suboperands.predefined_operator_suboperands.predefined_op;
    profile_ref profile = expr_profile_with_improvement(list.tree_context, tree_profile(candidate));
    if (operator_symbol_and_profile_matches_predefined(op, profile, &hidden) != nullptr) hiding_type = hidden;
  }
  tree_ref result{list.tree_context, candidate};
  int total = candidates;
  // Passing !report_errors keeps the search in step with the mode of this call. It is left out
  // when the operator is hidden, so then only declared entities count.
  if (wildcards && candidates < 2 && !operator_is_hidden) {
    int fitting = 0;
    tree_ref from_wildcard =
        resolve_wildcard_interps_of_profile(list, exp_profile, hiding_type, !report_errors, candidates, &fitting);
    // A declared candidate stays the result even if a wildcard fits too. With no candidate and one
    // fit, the total is 0 + 1 and the wildcard's tree is returned; with one of each it is 2, and
    // the ambiguity is reported at the declared one.
    if (candidate == nullptr && from_wildcard.tree_info != nullptr) result = from_wildcard;
    total += fitting;
  }
  if (total == 1) {
    tree_struct *r = result.tree_info;
    if (report_errors && r != nullptr) {
      if (r->tree_error_status != 0)
        error_msg_from_tree(r, "", tree_source_position(r), "Continuing", "Some legality rule is violated in the callable %s",
                            "entity name");
      else if (r->tree_is_ambiguous)
        error_msg("8.6(31)", tree_source_position(r), "Returning first interpretation", "The name is ambiguous");
    }
    return result;
  }
  if (total >= 2) {
    // In silent mode the flag is only set to true and never cleared, so the caller must initialize
    // it to false. The first interpretation is returned in both modes.
    if (report_errors)
      error_msg_from_tree(result.tree_info, "8.6(31)", tree_source_position(result.tree_info),
                          "Returning first interpretation",
                          "Name is ambiguous when interpreted as a callable entity of the expected profile");
    else if (is_ambiguous != nullptr)
      *is_ambiguous = true;
    return result;
  }
  if (!report_errors) return NULL_TREE_REF;
  error_msg("8.6(28)", tree_source_position(first), "Continuing",
            "Name has no possible interpretation as a callable entity with the given expected profile");
  return plastic_in_current_region(tree_source_position(first));
}

// ---------------------------------------------------------------------------
// Subtype marks
// ---------------------------------------------------------------------------

subtype_ref ovl_resolve_name_as_subtype(tree_list_ref interps) {
  // Admits exactly one interpretation, which must be a subtype mark. Every failure gives a new
  // plastic subtype, so the caller never has to handle a null one.
  tree_struct *first = interps.tree_info;
  if (first == nullptr) return new_plastic_first_subtype();
  if (first->tree_kind == tr_plastic) {
    report_pending_plastic(first, "Name has no acceptable interpretation");
    return new_plastic_first_subtype();
  }
  // Cross references are generated before the checks below, so a name that turns out to be
  // ambiguous or no subtype mark has still been walked.
  if (switch_save_xref_info) {
    tree_walk_actions actions{};
    actions.generate_xrefs = true;
    actions.set_source_span = sourcepos_spanning_info_needed != 0;
    walk_tree(interps, actions);
  }
  source_position position = tree_source_position(first);
  if (first->tree_next != nullptr) {
    error_msg("3.2.2(8)", position, "Continuing", "The subtype mark is ambiguous");
    return new_plastic_first_subtype();
  }
  if (!tree_is_subtype_mark(first)) {
    error_msg("3.2.2(8)", position, "Continuing", "The name does not resolve to a subtype mark");
    return new_plastic_first_subtype();
  }
  subtype_ref subtype = tree_ref_subtype(interps);
  // A plastic subtype does not get the general legality message, as it already stands for an
  // earlier failure.
  if (first->tree_error_status != 0 && !subtype_is_plastic(subtype))
    error_msg_from_tree(first, "", position, "Returning non-legal subtype name", "Some legality rule is violated in the subtype mark");
  else if (first->tree_is_ambiguous)
    error_msg("8.6(31)", position, "Returning first name", "The subtype mark is ambiguous");
  if (!subtype_is_plastic(subtype)) {
    // Feature use is judged on the first subtype, so a constrained subtype of Wide_String counts
    // like Wide_String itself. The subtype returned remains the one that was named.
    subtype_ref type = subtype_first_subtype(subtype);
    // The null test keeps a standard subtype that is not set from matching anything.
    auto is = [&](subtype_ref standard) {
      return !is_null_subtype_ref(standard) && subtype_first_subtype(standard).subtype_ref_subtype == type.subtype_ref_subtype;
    };
    if (is(global_std.std_wide_character) || is(global_std.std_wide_string))
      lci_add_used_feature(F_WIDE_CHARACTERS, position);
    else if (subtype_is_float(type))
      lci_add_used_feature(F_FLOATING_POINT, position);
    else if (subtype_is_fixed(type))
      lci_add_used_feature(F_FIXED_POINT, position);
  }
  return subtype;
}

// ---------------------------------------------------------------------------
// Tasks, labels and loops
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_name_as_task(tree_list_ref name_list) {
  // A task name must be an object or value whose subtype has a task ancestor, so naming a task
  // type is not enough. A plastic tree is handed back as it is, without a message.
  tree_struct *first = name_list.tree_info;
  if (first == nullptr) return plastic_in_current_region(expr_current_token_position());
  if (first->tree_kind == tr_plastic) return name_list;
  if (first->tree_next != nullptr) {
    error_msg("9.8(3)", tree_source_position(first), "Continuing", "Task name is ambiguous");
    return plastic_in_current_region(tree_source_position(first));
  }
  if (tree_is_object_or_value(first)) {
    subtype_ref subtype = tree_ref_subtype(name_list);
    // Null and plastic subtypes are ruled out before the ancestor test. Such a name falls through
    // to the error below.
    if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && subtype_has_task_ancestor(subtype))
      return name_list;
  }
  error_msg_from_tree(first, "9.8(3)", tree_source_position(first), "Continuing", "The name is not a task name");
  return plastic_in_current_region(tree_source_position(first));
}

namespace {

// Shared by labels and loops, which differ only in the symbol kind and the message texts. Both
// texts are used as format strings with the name as their one argument, so each must contain
// exactly one %s.
stmt_sym_ref resolve_statement_name(tree_list_ref name_list, sym_kind_enum kind, const char *reference,
                                    const char *ambiguous_text, const char *wrong_text) {
  tree_struct *first = name_list.tree_info;
  if (first == nullptr) return NULL_STMT_SYM_REF;
  if (first->tree_kind == tr_plastic) {
    report_pending_plastic(first, "Name has no acceptable interpretation");
    return NULL_STMT_SYM_REF;
  }
  if (first->tree_next != nullptr) {
    error_msg(reference, tree_source_position(first), "Continuing", ambiguous_text, interp_name(first));
    return NULL_STMT_SYM_REF;
  }
  sym_ref sym = sym_of_tree(first);
  if (sym.sym_ref_sym != nullptr && sym_kind(sym) == kind) {
    if (first->tree_error_status != 0) return NULL_STMT_SYM_REF;
    // The symbol is improved in the context of the name before the conversion, while its kind has
    // been tested on the symbol as found in the tree.
    return sym_to_stmt_sym(expr_improved(name_list.tree_context, sym));
  }
  error_msg(reference, tree_source_position(first), "Continuing", wrong_text, interp_name(first));
  return NULL_STMT_SYM_REF;
}

}  // namespace

stmt_sym_ref ovl_resolve_name_as_label(tree_list_ref name_list) {
  return resolve_statement_name(name_list, SYM_KIND_STMT_LABEL, "5.8(3)", "Label name %s is ambiguous",
                                "The name %s is not a label name");
}

stmt_sym_ref ovl_resolve_name_as_loop(tree_list_ref name_list) {
  return resolve_statement_name(name_list, SYM_KIND_LOOP_STMT, "5.7(3)", "Loop name %s is ambiguous",
                                "The name %s is not a loop name");
}

// ---------------------------------------------------------------------------
// Interrupt handlers and requeue targets
// ---------------------------------------------------------------------------

tree_ref ovl_resolve_name_as_handler(tree_list_ref name_list) {
  // Filters the interpretations down to protected procedures without parameters. Functions and
  // entries of a protected object are rejected too.
  tree_struct *first = name_list.tree_info;
  if (first == nullptr) return plastic_in_current_region(expr_current_token_position());
  if (first->tree_kind == tr_plastic) return name_list;
  source_position position = tree_source_position(first);
  tree_list_ref kept = name_list;
  tree_iterator iter;
  start_tree_iter_over(&iter, &kept);
  for (tree_struct *t = get_next_tree(&iter); t != nullptr; t = get_next_tree(&iter)) {
    // tree_has_profile closes the condition because the next step reads the profile of every tree
    // still kept.
    bool keep = tree_ref_is_protected_subp_name(tree_ref{kept.tree_context, t}) && !tree_is_an_entry(t) &&
                tree_has_profile(t);
    if (keep) {
      profile_ref profile = expr_profile_with_improvement(kept.tree_context, tree_profile(t));
      // A null return subtype is what tells a procedure from a function here.
      keep = is_null_subtype_ref(profile_return_subtype_with_improve(profile)) && profile_has_no_parameters(profile);
    }
    if (!keep) remove_tree_in_iterator(&iter);
  }
  tree_struct *chosen = kept.tree_info;
  if (chosen == nullptr) {
    error_msg("C.3.1(5)", position, "Continuing",
              "Name has no interpretation as a protected procedure with a parameterless profile");
    return plastic_in_current_region(position);
  }
  if (chosen->tree_next != nullptr) {
    error_msg("C.3.1(5)", tree_source_position(chosen), "Returning first interpretation",
              "Name is ambiguous as a protected procedure with a parameterless profile");
    return kept;
  }
  if (chosen->tree_error_status != 0)
    error_msg_from_tree(chosen, "", tree_source_position(chosen), "Continuing", "Some legality rule is violated in the handler name");
  return kept;
}

// Accepts an entry that has no parameters or one whose profile conforms to that of the innermost
// entry body or accept statement around the requeue. The target must be a bare name, so a form
// with actual parameters is refused.
tree_ref ovl_resolve_name_as_entry_for_requeue(tree_list_ref name_list) {
  tree_struct *first = name_list.tree_info;
  if (first == nullptr) return plastic_in_current_region(expr_current_token_position());
  if (first->tree_kind == tr_plastic) {
    report_pending_plastic(first, "Name has no acceptable interpretation");
    return tree_ref{expr_current_context(), first};
  }
  source_position position = tree_source_position(first);
  // An accept statement supplies the profile of the entry it accepts, while an entry body is a
  // subprogram symbol with a profile of its own. If neither is found this stays null, and only
  // entries without parameters can pass.
  profile_ref enclosing = NULL_PROFILE_REF;
  sym_ref body = vis_innermost_entry_body_or_accept();
  if (body.sym_ref_sym != nullptr) {
    if (sym_kind(body) == SYM_KIND_ACCEPT_STMT) {
      subp_sym_ref entry = stmt_sym_accept_corresponding_entry(sym_to_stmt_sym(body));
      if (entry.sym_ref_sym != nullptr) enclosing = subp_profile(entry);
    } else if (sym_kind(body) == SYM_KIND_SUBP) {
      enclosing = subp_profile(sym_to_subp_sym(body));
    }
  }
  // Remembers that an entry was named but with parameters, so that an empty result can be
  // explained by that mistake instead of the general message.
  bool removed_entry_call = false;
  tree_list_ref kept = name_list;
  tree_iterator iter;
  start_tree_iter_over(&iter, &kept);
  for (tree_struct *t = get_next_tree(&iter); t != nullptr; t = get_next_tree(&iter)) {
    bool keep = false;
    if (t->tree_kind != tr_call && tree_is_an_entry(t) && tree_has_profile(t)) {
      profile_ref profile = expr_profile_with_improvement(kept.tree_context, tree_profile(t));
      // Inside accept E(X : Integer), both F and F(Y : Integer) are possible targets, but F(Z :
      // Float) is not. The null test is needed because there may be no enclosing profile to
      // compare with.
      keep = profile_has_no_parameters(profile) ||
             (enclosing.profile_ref_profile != nullptr && profiles_are_type_conformant(profile, enclosing));
    } else if (t->tree_kind == tr_call && tree_is_an_entry(called_name(t).tree_info)) {
      removed_entry_call = true;
    }
    if (!keep) remove_tree_in_iterator(&iter);
  }
  tree_struct *chosen = kept.tree_info;
  if (chosen == nullptr) {
    if (removed_entry_call)
      error_msg("9.5.4(2)", position, "only specify the entry name", "Parameters should not be provided in a requeue statement");
    else
      error_msg("9.5.4(3)", position, "Continuing", "The name has no interpretation as an entry with either no %s %s",
                "parameters or that is type conformant with the profile of the ",
                "innermost enclosing entry body or accept statement");
    return plastic_in_current_region(position);
  }
  if (chosen->tree_next != nullptr) {
    error_msg("9.5.4(3)", tree_source_position(chosen), "Using first interpretation",
              "The name is ambiguous when interpreted as an entry with %s %s",
              "either no parameter or that is type conformant with the profile",
              "of the innermost enclosing entry body or accept statement");
    // Leaves a mark on the first interpretation, so later users of the tree can see that the
    // choice was not unique.
    chosen->tree_is_ambiguous = true;
  }
  return kept;
}

// ---------------------------------------------------------------------------
// Declarations of the current region
// ---------------------------------------------------------------------------

namespace {

// The body of a unit that has a separate declaration: any body but that of
// a subprogram declared by its body.
bool current_region_body_has_declaration(sym_ref body) {
  if (sym_kind(body) == SYM_KIND_SUBP) return subp_spec_from_body(sym_to_subp_sym(body)).sym_ref_sym != nullptr;
  return true;
}

}  // namespace

tree_ref ovl_resolve_name_in_current_region(tree_list_ref name_list, bool is_pragma) {
  source_position position = list_position(name_list);
  tree_struct *first = name_list.tree_info;
  // No message is given here: there is nothing to resolve, and the caller gets a plastic tree at
  // the name's position.
  if (first == nullptr || first->tree_kind == tr_plastic) return plastic_in_current_region(position);
  bool first_is_sym = first->tree_kind == tr_sym;
  const char *first_name = first_is_sym ? designator_chars(first->tree_suboperands.sym_suboperands.sym.sym_ref_sym->sym_designator) : "";
  region_ref current = vis_current_region();
  sym_ref enclosing_unit = is_null_region_ref(current) ? NULL_SYM_REF : region_containing_sym(current);
  int kept_count = 0;
  bool body_named = false;
  bool body_has_declaration = false;
  bool body_is_stub = false;
  bool enclosing_named = false;
  bool wildcard_kept = false;
  sym_ref prior = NULL_SYM_REF;

  tree_list_ref kept = name_list;
  tree_iterator iter;
  start_tree_iter_over(&iter, &kept);
  for (tree_struct *t = get_next_tree(&iter); t != nullptr; t = get_next_tree(&iter)) {
    if (t->tree_kind == tr_sym) {
      sym_ref sym = sym_with_improvement(kept.tree_context, t->tree_suboperands.sym_suboperands.sym);
      if (!vis_sym_in_current_region(sym)) {
        if (is_pragma && !is_null_sym_ref(enclosing_unit) && sym.sym_ref_sym == enclosing_unit.sym_ref_sym)
          enclosing_named = true;
        remove_tree_in_iterator(&iter);
        continue;
      }
      bool in_part = vis_sym_in_current_region_part(sym);
      if (sym_is_body(sym)) {
        body_named = true;
        body_has_declaration = current_region_body_has_declaration(sym);
        body_is_stub = sym_is_body_stub(sym);
        if (!in_part && is_pragma && sym_is_overloadable(sym)) {
          prior = sym;
          kept_count++;
          remove_tree_in_iterator(&iter);
          continue;
        }
        kept_count++;
        continue;
      }
      if (is_pragma) {
        // Dropped without being recorded in prior, so an inherited subprogram never causes the
        // warning about prior declarations.
        if (sym_is_inherited_subp(sym)) {
          remove_tree_in_iterator(&iter);
          continue;
        }
        if (!in_part && sym_is_overloadable(sym)) {
          prior = sym;
          kept_count++;
          remove_tree_in_iterator(&iter);
          continue;
        }
      }
      kept_count++;
      continue;
    }
    if (!is_pragma && t->tree_kind == tr_predefined_operator) {
      wildcard_kept = true;
      continue;
    }
    remove_tree_in_iterator(&iter);
  }

  // Comes before the body and empty-list checks, because an empty list is the normal case here. If
  // a declaration in the region fits the name, that one wins and the enclosing unit is not
  // considered.
  if (is_pragma && enclosing_named && kept.tree_info == nullptr) {
    if (sym_is_body(enclosing_unit) && current_region_body_has_declaration(enclosing_unit)) {
      error_msg("10.1.5(4,6)", position, "move pragma so that it applies to the declaration of the unit",
                "A program unit pragma must denote the declaration of the unit, not its body");
      return plastic_in_current_region(position);
    }
    if (sym_is_subunit(enclosing_unit)) {
      error_msg("10.1.5", position, "move pragma so that it applies to the stub of the subunit",
                "Program unit pragmas are not supported on subunits");
      return plastic_in_current_region(position);
    }
    if (!ovl_current_region_part_only_has_pragmas()) {
      error_msg("10.1.5(5)", position, "move pragma before any nested declarations",
                "A program unit pragma that denotes the enclosing unit must precede any nested declarations");
      return plastic_in_current_region(position);
    }
    // The tree that named the unit was removed by the loop, so a new symbol tree is made at the
    // position of the name.
    return tree_ref{vis_current_context(), new_sym_tree(position, enclosing_unit)};
  }
  // Any body among the interpretations lands here, even if other declarations were kept. For a
  // representation clause that is an error at once, since the body has frozen the entity.
  if (body_named) {
    if (!is_pragma) {
      error_msg("13.14(19)", position, "move representation clause so that it immediately follows declaration of entity",
                "A representation clause for an entity must appear before the entity is frozen (a body freezes all "
                "entities declared prior to it)");
      return plastic_in_current_region(position);
    }
    static const char *const late_pragma =
        "A program unit pragma must denote the declaration of the unit, and be immediately inside the declaration "
        "(right after the \"is\") unless the declaration is an instantiation or a (generic) subprogram declaration";
    if (body_has_declaration) {
      error9x_warn83("10.1.5(4,6)", position, "move pragma so that it does not follow body of unit", nullptr, nullptr,
                     nullptr, nullptr, "%s", late_pragma);
      return plastic_in_current_region(position);
    }
    // A stub without a separate declaration serves as the declaration and goes on to the checks
    // below. For a full body the option can only silence the warning, and not at compilation unit
    // level; the result is plastic either way.
    if (!body_is_stub) {
      if (!(fdrv_opts.allow_late_inlines && !vis_at_comp_unit_level()))
        warning_msg("10.1.5(4,6)", position, "move pragma so that it does not follow body of unit", "%s", late_pragma);
      return plastic_in_current_region(position);
    }
  }
  (void)wildcard_kept;
  if (kept.tree_info == nullptr) {
    if (first_is_sym) {
      if (is_pragma) {
        error9x_warn83("13.1(5)", position, "Ignoring pragma", nullptr, nullptr, nullptr, nullptr,
                       "The direct name %s has no interpretation as a declaration in the immediate region", first_name);
      } else {
        error_msg("13.1(5)", position, "Ignoring representation clause",
                  "The direct name %s has no interpretation as a declaration in the immediate region", first_name);
      }
    } else {
      error_msg("13.1(5)", position, is_pragma ? "Ignoring representation pragma" : "Ignoring representation clause",
                "The operator symbol has no interpretation as a declaration in the immediate region");
    }
    return plastic_in_current_region(position);
  }
  if (!is_pragma && kept.tree_info->tree_next != nullptr) {
    error_msg("13.1(5)", position, "renaming may be used to provide a non-overloaded name",
              "The direct name denotes more than one declaration in the immediate region");
    kept.tree_info->tree_is_ambiguous = true;
    // The else branch is reached only with something kept from the current part. If the sole match
    // was a prior declaration, the list was empty and the function has already returned.
    kept.tree_info->tree_next = nullptr;
  } else if (!is_null_sym_ref(prior)) {
    source_position where = prior.sym_ref_sym->sym_designator != nullptr
                                ? designator_source_position(prior.sym_ref_sym->sym_designator)
                                : NULL_SOURCE_POSITION;
    warning_msg("13.1(6)", position, "ignoring prior declaration",
                "\"%s\" also denotes a declaration from a prior region part, at line %ld in file %s",
                designator_chars(prior.sym_ref_sym->sym_designator), static_cast<long>(srcpos_line(where)),
                sym_file_name(prior));
  }
  (void)kept_count;
  return kept;
}

bool ovl_current_region_part_only_has_pragmas() {
  region_ref part = vis_current_region();
  if (is_null_region_ref(part)) return true;
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, part);
  sym_ref decl;
  while (get_next_decl(&iter, &decl))
    if (sym_kind(decl) != SYM_KIND_PRAGMA) return false;
  return true;
}
