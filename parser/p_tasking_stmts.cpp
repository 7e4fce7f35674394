// Tasking statements: accept, delay, abort and requeue statements, entry
// calls of the select forms, and the four select forms (selective accept,
// conditional entry call, timed entry call, asynchronous select), plus the
// select statement of no valid form. The structural scanner has already
// told the select forms apart by their token class.
#include "p_task.h"

#include "diag.h"
#include "expressions.h"
#include "feature_sets.h"
#include "heap.h"
#include "ilgen.h"
#include "lci.h"
#include "lex.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "special_contexts.h"
#include "stmt_syms.h"
#include "switches.h"
#include "symbols.h"
#include "tm.h"
#include "types.h"
#include "util.h"

namespace {

// Tells an empty statement list from one with statements by looking at the current token only;
// nothing is consumed.
bool ts_ending_token(lexical_class_enum c) { return lc_has(c, LC_ENDS_SEQUENCE); }

// After a "nested too deeply" error the rest of the source was skipped: the
// statements around it end quietly.
bool ts_abandoned() { return prs_cur() == lc_eof; }

// Used for the tokens that close a construct. At the end of the source each enclosing statement
// still runs its remaining matches while unwinding, and the test keeps them from each asking for a
// token that cannot come.
void ts_match(lexical_class_enum expected) {
  if (ts_abandoned()) return;
  tm_match(expected);
}

// The operand of a tree in the tree's context.
tree_ref ts_descend(tree_ref tree, tree_ref operand) {
  // The parent's context replaces the operand's own, so symbols below are read in the same context
  // as the tree they were reached from. Without a parent context the operand is returned
  // unchanged.
  if (tree.tree_context != nullptr) return tree_ref{tree.tree_context, operand.tree_info};
  return operand;
}

// A null tree counts as plastic, so callers can use this one test before they dereference
// tree_info or ask for a subtype.
bool ts_is_plastic(tree_ref tree) { return tree.tree_info == nullptr || tree.tree_info->tree_kind == tr_plastic; }

// The statement list of a select alternative that may be empty.
void prs_parse_stmt_s_opt() {
  if (ts_ending_token(prs_cur())) return;
  prs_parse_stmt_s();
}

// The entry call of a select form, through its ";".
tree_ref prs_parse_entry_call_statement() {
  tree_ref call = prs_parse_assign_or_call(true);
  tm_match(lc_semicolon);
  return call;
}

// True when the current token is an identifier followed by "," or ":": the
// "(" before it opened a formal part.
bool ts_formal_part_follows() {
  // Looks one token ahead and consumes nothing. In "accept E (A, B : T)" the identifier is
  // followed by "," and in "accept E (A : T)" by ":", so both open formal parts; in "accept E (I)"
  // or "accept E (I + 1)" neither follows, and the parenthesis holds a family index.
  return prs_cur() == IDENTIFIER && (prs_next() == lc_comma || prs_next() == lc_colon);
}

// The formal part of an accept statement, its "(" consumed, into the
// current region.
void ts_parse_accept_formal_part() {
  // Each pass parses one parameter specification and then needs ")" or ";". Any other token is
  // reported as a missing ";" and the loop goes on with the next specification. End of source is
  // tested both before and after the separator, because the loop would otherwise keep asking for
  // specifications that cannot come.
  for (;;) {
    prs_parse_parameter_specification(false, false);
    lexical_class_enum c = prs_cur();
    if (c == lc_right_paren) {
      tm_advance();
      return;
    }
    if (c == lc_eof) {
      tm_match(lc_right_paren);
      return;
    }
    if (c == lc_semicolon)
      tm_advance();
    else
      tm_match(lc_semicolon);
    if (prs_cur() == lc_eof) {
      tm_match(lc_right_paren);
      return;
    }
  }
}

// The region of an accept statement: one level inside the region on top of
// the visibility stack, owned by the accept symbol. Not entered.
region_ref ts_new_accept_region(stmt_sym_ref accept) {
  // With no enclosing region the defaults stay at 0, so the accept region gets level 1 and nesting
  // 1; inside a region of level 3 it gets level 4.
  region_ref enclosing = vis_current_region();
  int level = 0;
  bool within_generic = false;
  int nesting = 0;
  sym_ref enclosing_owner = NULL_SYM_REF;
  if (enclosing.region_ref_region != nullptr) {
    level = region_accessibility_level(enclosing);
    within_generic = region_is_within_generic(enclosing);
    nesting = region_nesting_level(enclosing);
    enclosing_owner = region_containing_sym(enclosing);
  }
  sym_ref accept_sym = stmt_sym_to_sym(accept);
  // This link and the region's containing symbol set below form a chain from symbol to region to
  // symbol. The requeue statement's accessibility check climbs that chain outwards, so both links
  // must be in place for an accept.
  set_sym_containing_region(accept_sym, enclosing);
  region_ref region = new_empty_region(accept_sym, level + 1, within_generic, nesting + 1);
  set_stmt_sym_region(accept, region);
  set_stmt_sym_enclosing_sym(accept, enclosing_owner);
  set_region_containing_sym(region, accept_sym);
  return region;
}

void ts_enter_accept_region(region_ref region) {
  // The handler flag is read before the region is entered, because entering changes the top view.
  // Copying it to the new view keeps an accept statement written inside an exception handler
  // marked as being in that handler.
  region_view_struct *outer = vis_top_view();
  bool in_handler = outer != nullptr && outer->region_view_in_handler;
  vis_enter_region(region, REGION_BEGIN);
  region_view_struct *inner = vis_top_view();
  if (in_handler && inner != nullptr) inner->region_view_in_handler = 1;
}

// The single meaning of a lookup, as an entry; null when the lookup found
// no meaning or several, or the meaning is no subprogram.
bool ts_single_meaning(tree_list_ref meanings, subp_sym_ref *entry) {
  // The result says only whether there was exactly one meaning. If that meaning is no subprogram
  // the result is still true and *entry is left untouched, so the caller must initialise it to
  // null and test it separately.
  tree_struct *first = meanings.tree_info;
  if (first == nullptr || first->tree_next != nullptr) return false;
  sym_ref sym = vis_candidate_sym(meanings, first);
  if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_SUBP) *entry = sym_to_subp_sym(sym);
  return true;
}

// The symbol a resolved name denotes, when it is a subprogram or entry.
subp_sym_ref ts_resolved_subp(tree_ref tree) {
  // The entry recorded for the tree is tried first. Only a plain symbol node is examined further,
  // and its kind is tested before the conversion to a subprogram symbol.
  if (tree.tree_info == nullptr) return NULL_SUBP_SYM_REF;
  subp_sym_ref entry = tree_ref_entry_sym(tree);
  if (entry.sym_ref_sym != nullptr) return entry;
  if (tree.tree_info->tree_kind != tr_sym) return NULL_SUBP_SYM_REF;
  sym_ref sym = sym_with_improvement(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_SUBP) return NULL_SUBP_SYM_REF;
  return sym_to_subp_sym(sym);
}

// Compares canonical spellings and leaves the token in place. A null name, or a current token that
// is no identifier, gives false.
bool ts_identifier_is(designator_ptr name) {
  if (name == nullptr || prs_cur() != IDENTIFIER) return false;
  spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
  return spelling != nullptr && spelling->sp_canon == designator_canon(name);
}

// Whether a requeue target is part of a formal parameter of the construct
// `owner`: a selected component (through an entry family's index) whose
// prefix chain reaches a formal parameter declared in the construct.
bool name_is_part_of_formal(tree_ref name, sym_ref owner) {
  // For "P.Q.E(3)" the index is stripped first, leaving "P.Q.E". The loop then steps to the prefix
  // "P.Q" and from there to "P", which is a plain symbol and is tested. A bare "E" has no prefix,
  // so the result is false.
  if (name.tree_info != nullptr && name.tree_info->tree_kind == tr_indexed)
    name = ts_descend(name, name.tree_info->tree_suboperands.indexed_suboperands.indexed_prefix);
  // The step limit bounds the walk whatever the shape of the tree.
  for (int steps = 0; steps < 10000 && name.tree_info != nullptr && name.tree_info->tree_kind == tr_selected;
       steps++) {
    tree_ref prefix = ts_descend(name, name.tree_info->tree_suboperands.selected_suboperands.selected_prefix);
    tree_struct *p = prefix.tree_info;
    if (p == nullptr) return false;
    if (p->tree_kind == tr_sym) {
      sym_ref sym = sym_with_improvement(prefix.tree_context, p->tree_suboperands.sym_suboperands.sym);
      // The kind is tested before the object conversion. The last test demands that the
      // parameter's region belongs to `owner` itself, so a formal of an outer construct does not
      // count.
      if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_OBJ &&
          obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_FORMAL_PARAM &&
          sym_refs_are_equal(region_containing_sym(sym_containing_region(sym)), owner))
        return true;
    }
    name = prefix;
  }
  return false;
}

// Whether a subtype is of Ada.Real_Time.Time or Ada.Calendar.Time. Only
// the unit the type's name points to is asked for: a library without the
// other unit gives no message about it.
bool ts_is_time_type(subtype_ref subtype) {
  // The first subtype supplies the name, so a subtype declared from Time is still recognised. The
  // name only selects which library type to fetch; the answer comes from comparing the types
  // themselves, so a matching name alone is not enough.
  subtype_ref first = subtype_first_subtype(subtype);
  sym_ref type_sym = is_null_subtype_ref(first) ? NULL_SYM_REF : subtype_originating_sym(first);
  const char *name = type_sym.sym_ref_sym != nullptr ? sym_full_expanded_name(type_sym) : nullptr;
  if (name == nullptr) return false;
  subtype_ref time = NULL_SUBTYPE_REF;
  if (strcaseeq(name, "Ada.Real_Time.Time"))
    time = subtype_real_time_time();
  else if (strcaseeq(name, "Ada.Calendar.Time"))
    time = subtype_calendar_time();
  return !is_null_subtype_ref(time) && !subtype_is_plastic(time) && subtypes_are_of_same_type(subtype, time);
}

}  // namespace

// ---------------------------------------------------------------------------
// Accept statements
// ---------------------------------------------------------------------------

void prs_parse_accept_statement() {
  // The accept's symbol, region and profile are built first, then the entry is found by one of two
  // routes. With a family index the name must have a single meaning, because the index's type
  // comes from it; without one, the name is resolved against the finished profile. Conformance is
  // checked next, then the optional "do" part is parsed inside the region, and the placement rules
  // are checked around the exit from it.
  source_position position = prs_cur_pos();
  tm_match(ACCEPT);
  stmt_sym_ref accept = new_accept_sym();
  source_position name_pos = prs_cur_pos();
  designator_ptr entry_name = prs_cur() == IDENTIFIER ? new_designator(tm_current_token()) : nullptr;

  region_ref region = ts_new_accept_region(accept);
  profile_ref profile = new_profile(region);
  set_stmt_sym_accept_profile(accept, profile);

  // Looked up in the surrounding context, before the accept's own region is entered and while the
  // name is still the current token. The meanings are kept because choosing among them may have to
  // wait for the formal part.
  tree_list_ref meanings = {vis_current_context(), nullptr};
  if (entry_name != nullptr) (void)vis_lookup_direct_name(entry_name, &meanings);
  tm_match(IDENTIFIER);

  subp_sym_ref entry = NULL_SUBP_SYM_REF;
  tree_ref index = NULL_TREE_REF;
  bool has_index = false;
  if (prs_cur() != lc_left_paren) {
    ts_enter_accept_region(region);
  } else {
    tm_advance();
    if (ts_formal_part_follows()) {
      ts_enter_accept_region(region);
      ts_parse_accept_formal_part();
    } else {
      // The family must be known before the index is parsed, since its subtype is the expected
      // type of the expression. The profile cannot help to choose here: any formal part comes
      // after the index, as in "accept E (I) (X : T)".
      has_index = true;
      if (!ts_single_meaning(meanings, &entry))
        error_msg("9.5.2", prs_cur_pos(), "ignoring entry_direct_name", "ambiguous entry_name");
      subtype_ref index_type;
      if (entry.sym_ref_sym != nullptr && subp_is_entry_family(entry)) {
        index_type = subp_entry_family_subtype(entry);
      } else {
        error_msg("9.5.2(11)", prs_cur_pos(), "Ignoring entry_index", "direct_name does not denote an entry family");
        // A plastic subtype lets the index expression be parsed and the tokens consumed although
        // no index type is known.
        index_type = new_plastic_first_subtype();
      }
      index = prs_parse_expression_of_type(index_type);
      tm_match(lc_right_paren);
      // Entered only after the index, so names in the index are looked up outside the accept's
      // region, while the formal part that may follow is declared inside it.
      ts_enter_accept_region(region);
      if (prs_cur() == lc_left_paren) {
        tm_advance();
        ts_parse_accept_formal_part();
      }
    }
  }
  // By now every path has entered the region and parsed whatever formals there are. The signature
  // is computed before the profile is used to resolve the entry and to test conformance.
  calculate_profile_type_signature(profile);

  if (!has_index) {
    tree_ref result;
    if (meanings.tree_info != nullptr) {
      bool is_ambiguous = false;
      tree_error_info_ptr error_info = nullptr;
      result = ovl_resolve_to_exp_profile(meanings, profile, true, &is_ambiguous, &error_info);
    } else {
      error_msg("9.5.2", prs_cur_pos(), "ignoring", "No visible entry_name");
      // The plastic result skips the checks below and leaves `entry` null, so an unknown name
      // yields no further messages about conformance or the entry's kind.
      result = new_plastic_tree_ref(name_pos);
    }
    if (!ts_is_plastic(result)) {
      if (result.tree_info->tree_is_ambiguous)
        error_msg("9.5.2", prs_cur_pos(), "using first meaning found", "ambiguous entry_name");
      // An ambiguous result is still used. A family named without an index is reported but kept as
      // the entry, so the later checks still have something to compare with.
      entry = ts_resolved_subp(result);
      if (entry.sym_ref_sym != nullptr && subp_is_entry_family(entry))
        error_msg("9.5.2(14)", prs_cur_pos(), "Continuing", "accept_statement must have family index if entry has family");
    }
  }

  // Set before the conformance test, because Ada's conformance rules take in the calling
  // convention.
  set_profile_calling_convention(profile, CONVENTION_TASK_ENTRY);
  if (switch_save_xref_info && entry.sym_ref_sym != nullptr)
    xref_build_possibly_extern_ref(subp_sym_to_sym(entry), name_pos, NYI_REF);

  if (entry.sym_ref_sym != nullptr) {
    // At most one of the two messages is given: the kind is tested only when the profiles conform.
    // The entry stays recorded in either case.
    if (!profiles_are_fully_conformant(subp_profile(entry), profile, true))
      error_msg("9.5.2(14)", prs_cur_pos(), "ignoring entry_direct_name", "entry and accept profiles are not fully conformant");
    else if (subp_kind(entry) != SUBP_KIND_ENTRY)
      error_msg("9.5.2", prs_cur_pos(), "continuing", "accept_statement must accept entry");
  }

  set_stmt_sym_accept_corresponding_entry(accept, entry);
  // Comes after resolution and conformance and before the "do" part, whose statements are the ones
  // that need to name the formals.
  vis_make_introduced_declarations_visible();

  // Whether the body has handlers is read from the DO token, so it must be taken before that token
  // is consumed. The start of the accept is emitted with this fact before any statement of the
  // body has been parsed.
  auto *info = static_cast<accept_info_struct *>(accept.sym_ref_sym->special_info);
  bool with_do = prs_cur() == DO;
  bool handlers = with_do && tm_current_token()->tok_un.tok_un_begin_info.token_has_handlers;
  if (info != nullptr) {
    info->accept_is_trivial = !with_do;
    info->accept_handlers = handlers;
  }

  EMIT_accept_stmt_start(position, accept, index, profile, region, handlers);

  if (with_do) {
    tm_advance();
    prs_parse_stmt_s();
    // A stray WHEN is handed to the handler parser as well, so handlers written without EXCEPTION
    // are still consumed before END is matched.
    if (prs_cur() == EXCEPTION || prs_cur() == WHEN) prs_parse_exception_handler_s();
    ts_match(END);
    if (prs_cur() == IDENTIFIER) {
      if (!ts_identifier_is(entry_name))
        error_msg("9.5.2(9)", prs_cur_pos(), "continuing", "Entry_identifier at end of accept_statement %s",
                  "does not match entry_direct_name");
      tm_advance();
    }
  }
  EMIT_accept_stmt_end(prs_cur_pos());

  // Runs before the region is left, while this accept is still the innermost one on the visibility
  // stack. "accept E do accept E; end E;" is reported at the inner accept; an inner accept of a
  // different entry F is not.
  sym_ref innermost = vis_innermost_entry_body_or_accept();
  if (innermost.sym_ref_sym != nullptr && sym_kind(innermost) == SYM_KIND_ACCEPT_STMT) {
    sym_ref outer = vis_enclosing_accept();
    if (outer.sym_ref_sym != nullptr && entry.sym_ref_sym != nullptr &&
        sym_refs_are_equal(subp_sym_to_sym(stmt_sym_accept_corresponding_entry(sym_to_stmt_sym(outer))),
                           subp_sym_to_sym(entry)))
      error_msg("9.5.2(15)", position, "Continuing", "Accept statement must not be within another %s %s",
                "accept statement that corresponds to the same", "entry declaration");
  }
  vis_exit_region();

  // The body may be represented by a subtype symbol or by an object symbol, and both are reduced
  // to a task subtype. The entry's containing region must then be that task's own region, which
  // rejects an entry of another task. If no subtype can be found the check is passed over.
  if (vis_innermost_enclosing_body_is_task_body()) {
    if (entry.sym_ref_sym != nullptr) {
      sym_ref body = vis_innermost_enclosing_body();
      subtype_ref task_subtype = NULL_SUBTYPE_REF;
      if (body.sym_ref_sym != nullptr && sym_kind(body) == SYM_KIND_SUBTYPE)
        task_subtype = subtype_sym_subtype(sym_to_subtype_sym(body));
      else if (body.sym_ref_sym != nullptr && sym_kind(body) == SYM_KIND_OBJ)
        task_subtype = obj_subtype(sym_to_obj_sym(body));
      if (!is_null_subtype_ref(task_subtype) &&
          !regions_are_equal(sym_containing_region(subp_sym_to_sym(entry)), task_subtype_region(task_subtype)))
        error_msg("9.5.2(14)", position, "Continuing", "Entry name must denote an entry_declaration in the %s",
                  "corresponding task declaration");
    }
  } else {
    error_msg("9.5.9(14)", position, "Continuing", "The innermost enclosing body of an accept statement %s",
              "must be a task body");
  }
  // The flag is shared state set by the asynchronous select parser below, so it is also seen by
  // accept statements nested deeper in its statements.
  if (inside_asynchronous_select)
    error_msg("9.5.2(15)", position, "Continuing", "Accept statement must not be within an %s",
              "asynchronous_select inner to the enclosing task body");

  ts_match(lc_semicolon);
  // The region link is dropped only here, after the last step that uses it through this symbol.
  if (prs_stmt_heap_release_applies()) set_stmt_sym_region(accept, NULL_REGION_REF);
}

// ---------------------------------------------------------------------------
// Delay, abort and requeue statements
// ---------------------------------------------------------------------------

tree_ref prs_parse_delay_statement() {
  // Parses either form and returns the expression without emitting anything; the caller emits,
  // because the timed entry call and the asynchronous select pass the expression to their own EMIT
  // calls. In the relative form Duration is the expected type, so a literal such as 0.5 resolves
  // directly. The "until" form has no single expected type, so its type is checked afterwards.
  source_position position = prs_cur_pos();
  tm_match(DELAY);
  tree_ref expr;
  if (prs_cur() != UNTIL) {
    lci_add_used_feature(F_RELATIVE_DELAY, position);
    expr = prs_parse_expression_of_type(global_std.std_duration);
  } else {
    tm_advance();
    expr = prs_parse_nonlim_expression();
    // A plastic expression or subtype is passed over, so a faulty expression is not also reported
    // as being no Time type.
    subtype_ref subtype = ts_is_plastic(expr) ? NULL_SUBTYPE_REF : tree_ref_subtype(expr);
    if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype)) {
      if (!ts_is_time_type(subtype))
        error_msg("9.6(6)", prs_cur_pos(), "Continuing", "delay_expression shall be a Time type");
    }
  }
  ts_match(lc_semicolon);
  return expr;
}

// Each valid name is emitted as its own abort with the position of the whole statement: "abort A,
// B;" gives two. A name of the wrong type is reported and left out, and the rest of the list is
// still handled.
void prs_parse_abort_statement() {
  source_position position = prs_cur_pos();
  tm_match(ABORT);
  for (;;) {
    tree_ref name = prs_parse_task_name();
    if (!ts_is_plastic(name)) {
      subtype_ref subtype = tree_ref_subtype(name);
      if (!is_null_subtype_ref(subtype) && subtype_has_task_ancestor(subtype))
        EMIT_abort_stmt(position, name);
      else
        error_msg("9.8(3)", prs_cur_pos(), "Continuing", "Each task_name is expected to be of any task type");
    }
    if (prs_cur() == lc_comma) {
      tm_advance();
      continue;
    }
    ts_match(lc_semicolon);
    return;
  }
}

// The innermost callable construct is fixed before the target is parsed and supplies the profile
// for the conformance check, the starting point for the accessibility check, and the construct
// passed to the emitter.
void prs_parse_requeue_statement() {
  source_position position = prs_cur_pos();
  tm_match(REQUEUE);
  sym_ref construct = vis_innermost_callable_construct();
  profile_ref enclosing_profile = NULL_PROFILE_REF;
  tree_ref target;
  profile_ref target_profile;
  // The target is parsed even without a construct so that the tokens are consumed. The enclosing
  // profile stays null, which turns off the conformance check, and the accessibility check tests
  // for the null construct itself.
  if (construct.sym_ref_sym == nullptr) {
    target = prs_parse_entry_name();
    target_profile = ts_is_plastic(target) ? NULL_PROFILE_REF : tree_ref_callable_profile(target);
    error_msg("9.5.4(4)", prs_cur_pos(), "Continuing", "A requeue_statement must be within a callable construct");
  } else {
    bool is_accept = sym_kind(construct) == SYM_KIND_ACCEPT_STMT;
    if (is_accept) {
      // For an accept the profile compared is that of the accepted entry, not the one built from
      // the accept statement. If the entry was not resolved the profile stays null and conformance
      // is not tested.
      subp_sym_ref accepted = stmt_sym_accept_corresponding_entry(sym_to_stmt_sym(construct));
      if (accepted.sym_ref_sym != nullptr) enclosing_profile = subp_profile(accepted);
    } else if (sym_kind(construct) == SYM_KIND_SUBP) {
      enclosing_profile = subp_profile(sym_to_subp_sym(construct));
    }
    target = prs_parse_entry_name();
    target_profile = ts_is_plastic(target) ? NULL_PROFILE_REF : tree_ref_callable_profile(target);
    // A procedure declared inside a task or entry body is itself the innermost callable construct,
    // so a requeue in it is reported even though an entry body may lie further out.
    bool is_entry = sym_kind(construct) == SYM_KIND_SUBP && subp_kind(sym_to_subp_sym(construct)) == SUBP_KIND_ENTRY;
    if (!is_accept && !is_entry)
      error_msg("9.5.4(4)", prs_cur_pos(), "Continuing",
                "The innermost enclosing body or callable construct for a requeue_statement shall be either an "
                "entry_body or an accept_statement");
  }

  // A target without parameters needs no conformance: from an entry with (X : Integer), a requeue
  // to a parameterless entry passes, while one to an entry with parameters must match. Parameters
  // are counted from the region when there is one, otherwise from the anonymous profile.
  if (target_profile.profile_ref_profile != nullptr && enclosing_profile.profile_ref_profile != nullptr) {
    region_ref params = profile_parameter_region_with_improve(target_profile);
    bool has_params = params.region_ref_region != nullptr ? number_of_syms_in_region_part(params) > 0
                                                          : number_of_formals_in_anonymous_profile(target_profile) != 0;
    if (has_params && !profiles_are_subtype_conformant(target_profile, enclosing_profile, false))
      error_msg("9.5.4(5)", prs_cur_pos(), "Continuing",
                "Profile must be subtype conformant with profile of the innermost enclosing callable construct");
  }

  // A larger level means deeper nesting. With an entry body at level 2, a target at level 3 is
  // rejected unless it is part of one of the body's formals; a target at level 2 or less passes.
  if (!ts_is_plastic(target) && construct.sym_ref_sym != nullptr) {
    int32_t target_level = tree_ref_accessibility_level(target);
    if (sym_kind(construct) == SYM_KIND_SUBP && subp_is_entry_body(sym_to_subp_sym(construct)) &&
        sym_accessibility_level(construct) < target_level && !name_is_part_of_formal(target, construct))
      error_msg("9.5.4(6)", prs_cur_pos(), "Continuing",
                "Target object must either be a part of a formal parameter of the entry_body, or be accessible from "
                "the declarative region of the enclosing protected unit");
    if (!name_is_part_of_formal(target, construct)) {
      // Climbs from the construct through its containing regions and stops at the task's subtype,
      // at a symbol with no region, or at the step limit. Accepts can be nested, so each one
      // passed on the way is compared with the target's level.
      sym_ref owner = construct;
      for (int steps = 0; owner.sym_ref_sym != nullptr && steps < 100000; steps++) {
        if (sym_kind(owner) == SYM_KIND_SUBTYPE) {
          subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(owner));
          if (!is_null_subtype_ref(subtype) && subtype_has_task_ancestor(subtype)) break;
        }
        if (sym_kind(owner) == SYM_KIND_ACCEPT_STMT && sym_accessibility_level(owner) < target_level)
          error_msg("9.5.4(6)", prs_cur_pos(), "Continuing",
                    "Target object must either be a part of a formal parameter of the accept_statement, or be "
                    "accessible from innermost enclosing declarative region not enclosed by an accept_statement of "
                    "the task unit");
        region_ref region = sym_containing_region(owner);
        if (region.region_ref_region == nullptr) break;
        owner = region_containing_sym(region);
      }
    }
  }

  bool with_abort = false;
  if (prs_cur() == WITH) {
    tm_advance();
    tm_match(ABORT);
    with_abort = true;
  }
  EMIT_requeue_stmt(position, target, construct, with_abort);
  ts_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Select statements
// ---------------------------------------------------------------------------

namespace {

// Emission is interleaved with parsing: each alternative is announced, its statements are parsed,
// then its end is emitted. `index` numbers the alternatives from 0 and ends as their count; with
// two accepts and a delay they get 0, 1 and 2, and the count is 3. The flags carry what has been
// seen from one alternative to the next, so that forbidden mixtures are reported at the later one.
void prs_parse_selective_accept_statement() {
  source_position start = prs_cur_pos();
  tm_match(SELECTIVE_ACCEPT);
  EMIT_selective_accept_stmt_start(start);
  bool accept_seen = false;
  bool terminate_seen = false;
  bool delay_seen = false;
  bool delay_until_form = false;
  int index = 0;
  for (;;) {
    tree_ref guard = NULL_TREE_REF;
    // The guard stays null when there is no WHEN, and is passed on to the alternative in that
    // form.
    if (prs_cur() == WHEN) {
      tm_advance();
      guard = prs_parse_any_boolean();
      tm_match(RIGHT_SHAFT);
    }
    source_position alt_pos = prs_cur_pos();
    switch (prs_cur()) {
      case TERMINATE:
        // A terminate alternative has no statement list, so it is consumed here token by token and
        // has no end-of-alternative call. It still takes up a number in `index`.
        tm_advance();
        if (delay_seen)
          error_msg("9.7.1(9)", alt_pos, "Ignoring terminate alternative", "A terminate alternative is not allowed if there are %s.",
                    "delay alternatives");
        if (terminate_seen)
          error_msg("9.7.1(9)", alt_pos, "Ignoring terminate alternative", "Only one terminate alternative is allowed.");
        lci_add_used_feature(F_TERMINATE_ALTERNATIVES, alt_pos);
        EMIT_sa_terminate_altr(alt_pos, guard);
        tm_match(lc_semicolon);
        terminate_seen = true;
        break;
      case ACCEPT:
        // Emitted before parsing, because parsing the accept statement emits too. ACCEPT is not
        // consumed here: the accept is simply the first statement of the list parsed next.
        EMIT_sa_accept_altr(alt_pos, guard, index);
        accept_seen = true;
        prs_parse_stmt_s();
        EMIT_selective_accept_end_altr(prs_cur_pos());
        break;
      case DELAY: {
        if (terminate_seen)
          error_msg("9.7.1(10)", alt_pos, "Ignoring delay alternative", "Delay alternatives are not allowed if there is a %s.",
                    "terminate alternative");
        // Peeks past DELAY, which is left for the statement parser. The first delay fixes the form
        // and later ones are compared with it: "delay 1.0; or delay until T;" is reported at the
        // second.
        bool is_until = prs_next() == UNTIL;
        if (!delay_seen)
          delay_until_form = is_until;
        else if (is_until != delay_until_form)
          error_msg("9.7.1(13)", alt_pos, "Ignoring delay alternative", "All delay alternatives in a %s must be either %s or %s",
                    "selective_accept", "delay_until_statements", "delay_relative_statements");
        EMIT_sa_delay_altr(alt_pos, guard, index);
        delay_seen = true;
        prs_parse_stmt_s();
        EMIT_selective_accept_end_altr(prs_cur_pos());
        break;
      }
      default:
        // The statements are parsed even after the error, so that the loop can find a following
        // OR.
        error_msg("9.7.1(4)", alt_pos, "Ignoring select alternative", "Select alternative must begin with %s, %s, or %s.",
                  "accept statement", "delay statement", "terminate");
        prs_parse_stmt_s();
        EMIT_selective_accept_end_altr(prs_cur_pos());
        break;
    }
    index++;
    if (prs_cur() != OR) break;
    tm_advance();
  }

  source_position after_pos = prs_cur_pos();
  // Skipped at the end of the source, where an accept alternative may simply not have been
  // reached.
  if (!accept_seen && !ts_abandoned())
    error_msg("9.7.1(8)", after_pos, "Ignoring selective accept statement",
              "Selective accept must contain at least one accept alternative.");
  lci_add_used_feature_with_value(F_SELECT_ALTERNATIVES, index, after_pos);

  if (prs_cur() == ELSE) {
    tm_advance();
    if (terminate_seen || delay_seen)
      error_msg("9.7.1(11)", after_pos, "Ignoring else part", "An else part is not allowed if there are %s or %s alternatives.",
                "delay", "terminate");
    // The else part is given the count of alternatives, one more than the highest number used by
    // them.
    EMIT_sa_else_altr(after_pos, index);
    prs_parse_stmt_s();
    EMIT_selective_accept_end_altr(prs_cur_pos());
  }
  ts_match(END_SELECT);
  EMIT_selective_accept_stmt_end(prs_cur_pos(), index);
  ts_match(lc_semicolon);
}

// The dispatcher has already tested the opening token, so it is just advanced over. The call is
// parsed before the start is emitted, since the emitter needs its tree, and the same tree is
// passed again at the end. Statements after the call may be absent; the else part goes through the
// parser that does not allow for an empty list.
void prs_parse_conditional_entry_call_statement() {
  source_position start = prs_cur_pos();
  tm_advance();
  tree_ref call = prs_parse_entry_call_statement();
  EMIT_conditional_entry_call_start(start, call);
  prs_parse_stmt_s_opt();
  EMIT_conditional_entry_call_else(prs_cur_pos());
  tm_match(ELSE);
  prs_parse_stmt_s();
  EMIT_conditional_entry_call_end(start, prs_cur_pos(), call);
  ts_match(END_SELECT);
  ts_match(lc_semicolon);
}

// The position of OR is saved because the delay expression must be parsed before the second branch
// can be emitted. Both the call and the delay are passed again to the closing emit call.
void prs_parse_timed_entry_call_statement() {
  source_position start = prs_cur_pos();
  tm_advance();
  tree_ref call = prs_parse_entry_call_statement();
  EMIT_timed_entry_call_start(start, call);
  prs_parse_stmt_s_opt();
  source_position or_pos = prs_cur_pos();
  tm_match(OR);
  tree_ref delay = prs_parse_delay_statement();
  EMIT_timed_entry_call_or(or_pos, delay);
  prs_parse_stmt_s_opt();
  EMIT_timed_entry_call_end(start, prs_cur_pos(), call, delay);
  ts_match(END_SELECT);
  ts_match(lc_semicolon);
}

// The old flag value is saved and restored, not just cleared: when an asynchronous select nested
// in another one ends, the outer one is still in force. No path may return between the two
// assignments, or later accept statements would be reported wrongly.
void prs_parse_asynchronous_select_statement() {
  source_position start = prs_cur_pos();
  bool saved = inside_asynchronous_select;
  inside_asynchronous_select = true;
  tm_match(ASYNCHRONOUS_TRANSFER_OF_CONTROL);
  // The trigger is a delay or an entry call. Either is parsed in full before the start is emitted,
  // because the emitter takes its tree.
  if (prs_cur() == DELAY) {
    tree_ref delay = prs_parse_delay_statement();
    EMIT_async_select_delay_start(start, delay);
  } else {
    tree_ref call = prs_parse_entry_call_statement();
    EMIT_async_select_entry_start(start, call);
  }
  prs_parse_stmt_s_opt();
  EMIT_async_select_abortable_part(prs_cur_pos());
  tm_match(THEN);
  tm_match(ABORT);
  prs_parse_stmt_s();
  inside_asynchronous_select = saved;
  EMIT_async_select_stmt_end(prs_cur_pos());
  ts_match(END_SELECT);
  ts_match(lc_semicolon);
}

}  // namespace

// Only looks at the opening token; each parser consumes it itself. Anything that is not one of the
// four recognised forms goes to the error parser.
void prs_parse_select_statement() {
  switch (prs_cur()) {
    case SELECTIVE_ACCEPT: prs_parse_selective_accept_statement(); return;
    case CONDITIONAL_ENTRY_CALL: prs_parse_conditional_entry_call_statement(); return;
    case TIMED_ENTRY_CALL: prs_parse_timed_entry_call_statement(); return;
    case ASYNCHRONOUS_TRANSFER_OF_CONTROL: prs_parse_asynchronous_select_statement(); return;
    default: prs_parse_select_error(); return;
  }
}

// A select statement of no valid form: parsed, reported, nothing emitted.
void prs_parse_select_error() {
  // Alternatives of all kinds are accepted in any mixture and only noted in the flags. The
  // messages are chosen from the flags after the loop, when the whole statement has been seen.
  tm_advance();
  bool terminate_seen = false;
  bool delay_seen = false;
  bool entry_call_seen = false;
  bool accept_seen = false;
  bool abortable_seen = false;
  bool else_seen = false;
  bool done = false;
  while (!done) {
    if (prs_cur() == WHEN) {
      tm_advance();
      (void)prs_parse_any_boolean();
      tm_match(RIGHT_SHAFT);
    }
    switch (prs_cur()) {
      case TERMINATE:
        tm_advance();
        lci_add_used_feature(F_TERMINATE_ALTERNATIVES, prs_cur_pos());
        tm_match(lc_semicolon);
        terminate_seen = true;
        break;
      case DELAY:
        prs_parse_stmt_s();
        delay_seen = true;
        break;
      // A leading identifier is taken for an entry call without checking what it denotes.
      case IDENTIFIER:
        prs_parse_stmt_s();
        entry_call_seen = true;
        break;
      case ACCEPT:
        prs_parse_stmt_s();
        accept_seen = true;
        break;
      default:
        error_msg("9.7(4)", prs_cur_pos(), "Ignoring select alternative",
                  "Select alternative must begin with %s, %s, %s, or %s.", "accept statement", "delay statement",
                  "entry call", "terminate");
        prs_parse_stmt_s();
        break;
    }
    // Only OR leads to another alternative; every other case ends the loop. END and END_SELECT are
    // left unconsumed for the match at the end.
    switch (prs_cur()) {
      case OR:
        tm_advance();
        break;
      case ELSE:
        tm_advance();
        prs_parse_stmt_s();
        else_seen = true;
        done = true;
        break;
      case END_SELECT:
      case END:
      case lc_eof:
        done = true;
        break;
      case THEN:
        tm_advance();
        tm_match(ABORT);
        prs_parse_stmt_s();
        abortable_seen = true;
        done = true;
        break;
      // Parses one more run of statements and then stops, so a token that fits nowhere cannot keep
      // the loop going.
      default:
        prs_parse_stmt_s();
        done = true;
        break;
    }
  }
  if (ts_abandoned()) return;
  // The two messages exclude each other, since the first needs an entry call and the second needs
  // there to be none. "select E; end select;" gets the first; a select with only delay
  // alternatives gets the second.
  if (!else_seen && entry_call_seen && !delay_seen && !abortable_seen)
    error_msg("9.7", prs_cur_pos(), "Ignoring select statement", "Selective entry call must contain %s, %s, or %s.",
              "delay alternative", "abortable part", "else part");
  if (!abortable_seen && !entry_call_seen && !accept_seen && !terminate_seen)
    error_msg("9.7.1(2)", prs_cur_pos(), "Ignoring select statement", "Select statement must contain either %s, %s, or %s.",
              "an accept alternative", "an entry call alternative", "an abortable part");
  ts_match(END_SELECT);
  ts_match(lc_semicolon);
}
