// Task and entry declarations and bodies: task types and single tasks with
// their task definitions, task bodies and task body stubs, entry
// declarations of task and protected units (entry families included), and
// protected entry bodies with their entry index and barrier.
//
// A task type is a task first subtype with its own region; a single task is
// an object of an anonymous task type; a task body is a subtype symbol whose
// subtype is a task body subtype linked to the type it completes; an entry is
// a subprogram symbol of kind entry.
#include "p_task.h"

#include "diag.h"
#include "expressions.h"
#include "feature_sets.h"
#include "heap.h"
#include "ilgen.h"
#include "lci.h"
#include "lci_units.h"
#include "lti.h"
#include "msgrec.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "stmt_syms.h"
#include "subp_body.h"
#include "switches.h"
#include "symbols.h"
#include "task_protected.h"
#include "types.h"
#include "xref.h"

namespace {

// The IL-generation entries of task and entry bodies. Code generation of
// bodies is not part of the build yet: analysis-only runs emit nothing, any
// other run says what is missing.
void tk_emit_later(const char *operation, source_position where) {
  // Nothing is reported when no code would be produced anyway, either because the run only
  // analyses or because emission is switched off for the current region.
  if (switch_analyze_only || region_state_no_emitting()) return;
  internal_msg(where, "Continuing", "%s: not yet analysed", operation);
}

// After an error that skipped the rest of the source ("nested too deeply")
// the bodies around it close quietly.
bool tk_abandoned() { return prs_cur() == lc_eof && message_counts.error_count > 0; }

// Used for the closing tokens of bodies and definitions. Once the source has been abandoned it
// does nothing, so one early error does not bring a missing END or semicolon for each construct
// still open.
void tk_match(lexical_class_enum expected) {
  if (tk_abandoned()) return;
  tm_match(expected);
}

// The cast to the full position record is made only while spanning information is kept; the guard
// has to stay in front of it.
void tk_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

void tk_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

// The defining identifier of a task unit: the designator of the current
// identifier (consumed), or a stand-in name after the error is reported.
designator_ptr tk_defining_identifier(const char *reference, const char *action, source_position start) {
  designator_ptr name;
  // The unexpected token is reported but not consumed, so it is still there for the next match.
  // The placeholder gets the same span start as a real name would.
  if (prs_cur() != IDENTIFIER) {
    error_msg(reference, prs_cur_pos(), action, "Identifier expected not %s", prs_cur_print_name());
    name = new_dummy_designator("__missing_name", prs_cur_pos());
    tk_set_span_start(name, start);
    return name;
  }
  // The designator is built from the current token, so this must happen before tm_advance moves
  // past it.
  name = new_designator(tm_current_token());
  tk_set_span_start(name, start);
  tm_advance();
  return name;
}

designator_ptr tk_name_or_dummy(designator_ptr name) {
  if (name != nullptr) return name;
  return new_dummy_designator("__missing_name", prs_cur_pos());
}

// True when the current token is an identifier spelled as `name`.
bool tk_current_identifier_is(designator_ptr name) {
  if (name == nullptr || prs_cur() != IDENTIFIER) return false;
  spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
  // The canonical forms of the two spellings are compared, not their source text. The token is not
  // consumed; the callers advance past it whether or not it matches.
  return spelling != nullptr && spelling->sp_canon == designator_canon(name);
}

region_struct *tk_current_region_record() { return vis_current_region().region_ref_region; }

// Raised for each task and each protected entry that needs a body. Its counterpart
// tk_count_completion_done is raised by the body, and the two counters are compared once the
// declarations of an enclosing body have been read.
void tk_count_completion_required() {
  region_struct *r = tk_current_region_record();
  if (r != nullptr) r->region_completions_required_in_body_part++;
}

void tk_count_completion_done() {
  region_struct *r = tk_current_region_record();
  if (r != nullptr) r->region_completions_done_in_this_part++;
}

// The current instance of a task type or task body: an aliased variable
// with the task's name and subtype.
void tk_make_current_instance(sym_ref task_sym, designator_ptr name, subtype_ref task_subtype) {
  // The instance carries the task's own name, so that inside the unit this name stands for the
  // current task and not for the type.
  obj_sym_ref instance = new_stand_alone_obj_sym(name, true, false);
  instance.sym_ref_sym->obj_sym_subtype = task_subtype;
  set_sym_current_instance(task_sym, obj_sym_to_sym(instance));
}

// [IS [NEW interface_list WITH] task_definition], IS being current. With
// `make_instance` the current instance of the type is created first.
void tk_parse_is_part(sym_ref task_sym, designator_ptr name, subtype_ref task_subtype, bool make_instance) {
  tm_advance();
  // NEW is accepted only in Ada 2005 mode. Otherwise it stays the current token, reaches
  // prs_parse_task_item and is reported there as something that cannot be a task item.
  if (fdrv_opts.ada2005_mode && prs_cur() == NEW) {
    tm_advance();
    prs_parse_interface_list(subtype_interface_list(task_subtype));
    tm_match(WITH);
    subtype_mark_tagged(task_subtype, true);
  }
  // Comes before the region is entered, so the definition can already refer to the task by name.
  // Single tasks pass false, because their name already denotes an object.
  if (make_instance) tk_make_current_instance(task_sym, name, task_subtype);
  vis_enter_region(task_subtype_region(task_subtype), REGION_AFTER_FORMAL_PART);
  prs_parse_task_definition(name);
  vis_exit_region();
}

// The checks and inheritance shared by task types and single tasks, and
// the restriction feature of the entries.
void tk_after_definition(subtype_ref task_subtype) {
  // The interface check runs for a type with an ancestor, and in Ada 2005 mode for every task.
  // Primitive subprograms are inherited only when there is an ancestor to take them from.
  bool has_ancestor = subtype_has_an_ancestor(task_subtype);
  if (has_ancestor || fdrv_opts.ada2005_mode) subtype_check_interface_descendant(task_subtype);
  if (has_ancestor) subtype_inherit_primitive_subprograms(task_subtype);
}

void tk_record_task_entries(subtype_ref task_subtype, designator_ptr name) {
  // The number of entries is recorded only when there are entry declarations, so a task without
  // entries does not count as using the feature.
  if (task_subtype_has_entry_decls(task_subtype))
    lci_add_used_feature_with_value(F_TASK_ENTRIES, task_subtype_number_of_entries(task_subtype),
                                    designator_source_position(name));
}

// ( parameter_specification {; parameter_specification} ), the opening
// parenthesis already consumed, into the current region.
void tk_parse_formal_part_rest() {
  for (;;) {
    prs_parse_parameter_specification(false, false);
    switch (prs_cur()) {
      case lc_right_paren:
        tm_advance();
        return;
      case lc_semicolon:
        tm_advance();
        break;
      case lc_eof:
        tm_match(lc_right_paren);
        return;
      default:
        tm_match(lc_semicolon);
        break;
    }
    // A second test for the end of the source, needed after a separator: with a source that stops
    // after "(X : Integer;" the loop would otherwise ask for another parameter with no tokens
    // left.
    if (prs_cur() == lc_eof) {
      tm_match(lc_right_paren);
      return;
    }
  }
}

// 9.5.2(13): no access parameters for the entries of a task.
void tk_check_access_parameters(subp_sym_ref entry) {
  // Entries of protected units may have access parameters, so the check stops here for them.
  if (subp_is_protected_entry(entry)) return;
  region_ref params = profile_parameter_region_with_improve(subp_profile(entry));
  if (params.region_ref_region == nullptr) return;
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, params);
  sym_ref decl = NULL_SYM_REF;
  while (get_next_decl(&it, &decl)) {
    if (decl.sym_ref_sym == nullptr || sym_kind(decl) != SYM_KIND_OBJ) continue;
    subtype_ref subtype = obj_subtype(sym_to_obj_sym(decl));
    if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) continue;
    // Both conditions are needed: a parameter of a named access type is allowed, and so is an
    // anonymous type that is not an access to an object.
    if (subtype_is_of_anonymous_type(subtype) && subtype_is_access_to_obj(subtype))
      error_msg("9.5.2(13)", prs_cur_pos(), "Continuing", "access parameters disallowed for entries in tasks");
  }
}

// The family subtype of an entry declaration; the current token is the
// first token of the discrete subtype definition.
void tk_parse_family(subp_sym_ref entry) {
  region_view_struct *view = vis_top_view();
  // Marks the view as restricting discriminants and the current instance while the family's
  // subtype is parsed, and clears the mark right after. The top view is fetched again for that
  // instead of keeping the pointer across the parse call.
  if (view != nullptr) view->region_view_restricted_discrim_and_cur_inst = 1;
  subtype_ref family = prs_parse_discrete_subtype_defn();
  view = vis_top_view();
  if (view != nullptr) view->region_view_restricted_discrim_and_cur_inst = 0;
  // Anything but a usable discrete subtype is dropped, and the entry is left without a family
  // subtype.
  if (!is_null_subtype_ref(family) && !subtype_is_plastic(family) && subtype_is_discrete(family)) {
    set_subp_entry_family_subtype(entry, family);
    if (subtype_is_constrained(family)) subtype_check_okay_for_constraint(family);
  }
  tm_match(lc_right_paren);
}

// The family conformance rules of 9.5.2(17) between an entry declaration
// and its body.
void tk_check_family_conformance(subp_sym_ref spec, bool body_has_index, subtype_ref body_family,
                                 source_position where) {
  bool spec_is_family = subp_is_entry_family(spec);
  if (!spec_is_family && body_has_index) {
    error_msg("9.5.2(17)", where, "Continuing", "entry body shouldn't have entry_index_specification");
    return;
  }
  if (spec_is_family && !body_has_index) {
    error_msg("9.5.2(17)", where, "Continuing", "entry body for family should have %s", "entry_index_specification");
    return;
  }
  // Nothing is left to compare if neither side has a family, or if the body's index specification
  // gave no usable subtype. No message about conformance follows in the second case.
  if (!spec_is_family || is_null_subtype_ref(body_family)) return;
  subtype_ref spec_family = subp_entry_family_subtype(spec);
  // Besides having the same type, both sides must be written the same way. A declaration with the
  // range 1 .. 3 and a body that names a subtype do not conform, even if that subtype has the same
  // bounds.
  bool conform = subtypes_are_of_same_type(spec_family, body_family) &&
                 subtype_represents_a_range(spec_family) == subtype_represents_a_range(body_family);
  if (conform) {
    bool spec_constrained = subtype_is_constrained(spec_family);
    bool body_constrained = subtype_is_constrained(body_family);
    // One side constrained and the other not is already a mismatch. If neither is, or if bounds
    // are not given separately on both sides, the bounds are not compared.
    if (spec_constrained != body_constrained) {
      conform = false;
    } else if (spec_constrained && subtype_range_constraint_has_distinct_bounds(spec_family) &&
               subtype_range_constraint_has_distinct_bounds(body_family)) {
      // The bounds are compared as expressions under the full conformance rule, not by value, and
      // both the low and the high one must agree.
      conform = tree_refs_are_fully_conformant(subtype_low_bound(spec_family), subtype_low_bound(body_family), true) &&
                tree_refs_are_fully_conformant(subtype_high_bound(spec_family), subtype_high_bound(body_family), true);
    }
  }
  if (!conform) error_msg("9.5.2(17)", where, "Continuing", "entry indicies must fully conform");
}

// A barrier that is the simple name of an entity declared in `region`.
bool tk_is_simple_name_in(tree_ref barrier, region_ref region) {
  tree_struct *tree = barrier.tree_info;
  // A prefix makes it a selected name, and any operator or call gives another kind of node. With
  // Open declared in the region, the barrier "Open" passes this test, while "not Open" and "Count
  // > 0" do not.
  if (tree == nullptr || tree->tree_kind != tr_sym || tree->tree_suboperands.sym_suboperands.sym_prefix != nullptr)
    return false;
  sym_ref sym = sym_with_improvement(barrier.tree_context, tree->tree_suboperands.sym_suboperands.sym);
  if (sym.sym_ref_sym == nullptr) return false;
  return regions_are_equal(sym_containing_region(sym), region);
}

}  // namespace

// The task or protected declaration a (non-subunit) body completes, or
// null; `declaration` receives the symbol that declared it.
subtype_ref prs_find_body_declaration(const sync_body_kind &kind, sym_ref body_sym, designator_ptr name,
                                      sym_ref *declaration) {
  source_position name_pos = designator_source_position(name);
  sym_ref decl = NULL_SYM_REF;
  // The declaration parameter is written only on success, so callers must set it to null
  // beforehand and can test it afterwards.
  if (vis_lookup_corresponding_declaration(body_sym, &decl) == not_found || decl.sym_ref_sym == nullptr) {
    error_msg("9.1(8)", name_pos, "continuing", "corresponding %s declaration not found for %s", kind.word,
              designator_chars(name));
    return NULL_SUBTYPE_REF;
  }
  subtype_ref declared = NULL_SUBTYPE_REF;
  // A task type is found as a subtype symbol and a single task as an object. Any other kind leaves
  // declared null and ends in the last error below.
  if (sym_kind(decl) == SYM_KIND_SUBTYPE)
    declared = subtype_sym_subtype(sym_to_subtype_sym(decl));
  else if (sym_kind(decl) == SYM_KIND_OBJ)
    declared = obj_subtype(sym_to_obj_sym(decl));
  // The found symbol must be the one that introduced the type. After "task type Worker;" and "W1 :
  // Worker;", a body for W1 finds an object whose subtype originates from Worker and not from W1,
  // so it is rejected.
  if (!is_null_subtype_ref(declared) && !subtype_is_plastic(declared) && kind.has_ancestor(declared) &&
      is_first_subtype(declared) && sym_refs_are_equal(subtype_originating_sym(declared), decl)) {
    // The lookup can also find an earlier body, since a body is itself a subtype symbol. That case
    // is told apart here, so it is reported as a duplicate.
    if (kind.is_body(declared)) {
      error_msg("9.1(8)", name_pos, "continuing", "duplicate %s body", kind.word);
      return NULL_SUBTYPE_REF;
    }
    *declaration = decl;
    return declared;
  }
  error_msg("9.1(8)", name_pos, "continuing", "corresponding declaration for %s %s", designator_chars(name),
            kind.not_a_declaration);
  return NULL_SUBTYPE_REF;
}

// The task or protected declaration a subunit completes, through its stub;
// `stub` receives the stub when it is a body stub of that kind.
subtype_ref prs_find_body_stub(const sync_body_kind &kind, designator_ptr name, sym_ref *stub, sym_ref *declaration) {
  source_position name_pos = designator_source_position(name);
  sym_ref found = NULL_SYM_REF;
  if (vis_lookup_corresponding_stub(name, &found) == not_found || found.sym_ref_sym == nullptr) {
    error_msg("10.1.3(9)", name_pos, "continuing", "corresponding body_stub not found for subunit");
    return NULL_SUBTYPE_REF;
  }
  if (sym_kind(found) != SYM_KIND_SUBTYPE) {
    error_msg("10.1.3(12)", name_pos, "continuing", "corresponding stub found for %s %s", kind.word,
              kind.not_a_stub);
    return NULL_SUBTYPE_REF;
  }
  subtype_ref stub_subtype = subtype_sym_subtype(sym_to_subtype_sym(found));
  // A stub of the wrong kind is reported, but the function goes on, so that visibility is still
  // set up. The stub parameter then keeps the value the caller gave it.
  if (!is_null_subtype_ref(stub_subtype) && kind.is_body_stub(stub_subtype)) {
    *stub = found;
  } else {
    error_msg("10.1.3(12)", name_pos, "continuing", "corresponding stub found for %s %s", kind.word,
              kind.not_a_stub);
  }
  // Done for every subtype symbol found, before the checks that can return null, so the subunit's
  // body is analysed with the visibility set even if it completes nothing.
  vis_set_subunit_visibility_in_current_region(found);
  if (is_null_subtype_ref(stub_subtype)) return NULL_SUBTYPE_REF;
  subtype_ref completed = subtype_completion_of(stub_subtype);
  // Only a declaration of the same kind can be completed by the body.
  if (is_null_subtype_ref(completed) || !kind.has_ancestor(completed) || kind.is_body(completed))
    return NULL_SUBTYPE_REF;
  *declaration = subtype_originating_sym(completed);
  return completed;
}

// Supplies the wording and the three predicates with which prs_find_body_declaration and
// prs_find_body_stub work, so those two functions need no knowledge of tasks. The order is by
// position: the two message endings, then the tests for ancestor, body and body stub.
const sync_body_kind task_body_kind = {"task", "is not a task declaration", "subunit is not a task body stub",
                                       subtype_has_task_ancestor, subtype_is_task_body, subtype_is_task_body_stub};


// True while the triggering alternative and the abortable part of an
// asynchronous select are parsed; cleared for the duration of a task body.
bool inside_asynchronous_select = false;

// The flag is global and outlives a single parse, so it has to be cleared before a fresh one.
void prs_tasking_reset_state() { inside_asynchronous_select = false; }

// ---------------------------------------------------------------------------
// Task declarations
// ---------------------------------------------------------------------------

void prs_parse_task_type_declaration() {
  source_position start = prs_cur_pos();
  tm_match(TASK);
  tm_match(TYPE);
  designator_ptr name = tk_defining_identifier("9.1(2)", nullptr, start);
  subtype_sym_ref type_decl = new_subtype_sym(name);
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  // The partial view is looked up before the full type is introduced. It is kept for the
  // completion steps after the definition has been parsed.
  subtype_sym_ref partial_view = vis_find_corresponding_partial_type(type_decl);
  vis_introduce_without_homograph_check(type_sym);

  region_ref discrim_part = NULL_REGION_REF;
  if (prs_cur() == lc_left_paren) {
    source_position paren_pos = prs_cur_pos();
    discrim_part = prs_parse_discriminant_part(type_decl);
    // A discriminant part that is missing or empty is reported and then dropped, so the type goes
    // on as one without discriminants.
    if (is_null_region_ref(discrim_part) || number_of_syms_in_region_part(discrim_part) == 0) {
      error_msg("9.1(2)", paren_pos, "ignoring unkown_discriminant_part", "a task_type_declaration must have a %s",
                "known_discriminant_part");
      discrim_part = NULL_REGION_REF;
    } else {
      set_region_containing_sym(discrim_part, type_sym);
    }
  }

  subtype_ref task_type = new_task_first_subtype(type_sym, discrim_part);
  // The type is attached to its symbol before the definition is parsed, because the entries and
  // the current instance created there refer to it.
  set_subtype_sym_subtype(type_decl, task_type);
  set_subtype_originating_sym_if_null(task_type, type_sym);
  set_region_containing_sym(task_subtype_region(task_type), type_sym);

  // The IS part is optional: "task type T;" declares a task with no entries and goes straight on
  // to the steps below.
  if (prs_cur() == IS) tk_parse_is_part(type_sym, name, task_type, true);

  // The link to the partial view and the legality checks need the finished definition, interfaces
  // included, so they wait until here.
  if (!is_null_subtype_sym_ref(partial_view)) {
    set_subtype_completion_of(task_type, subtype_sym_subtype(partial_view));
    do_type_completion_legality_checks(partial_view, type_decl);
  }
  vis_make_introduced_declarations_visible();
  tk_after_definition(task_type);
  // Runs after tk_after_definition, so subprograms inherited from ancestors are already in place
  // when those of the partial type are added.
  if (!is_null_subtype_sym_ref(partial_view))
    subtype_add_primitive_subprograms_from_partial_type(task_type, subtype_sym_subtype(partial_view));

  tk_count_completion_required();
  tk_record_task_entries(task_type, name);

  tk_set_span_end(name, prs_cur_pos());
  if (switch_save_xref_info) xref_build_possibly_extern_ref(type_sym, prs_cur_pos(), END_OF_TASK_REF);
  tm_match(lc_semicolon);
}

void prs_parse_single_task_declaration() {
  source_position start = prs_cur_pos();
  tm_match(TASK);
  designator_ptr name = tk_defining_identifier("9.1(3)", "continuing", start);
  obj_sym_ref task_obj = new_stand_alone_obj_sym(name, true, false);
  sym_ref obj_sym = obj_sym_to_sym(task_obj);
  vis_introduce(obj_sym);
  // The object is passed as the symbol from which the anonymous type originates. This is what
  // later lets prs_find_body_declaration accept the object as the declaration of a task body.
  subtype_ref task_type = new_task_first_subtype(obj_sym, NULL_REGION_REF);
  task_obj.sym_ref_sym->obj_sym_subtype = task_type;
  set_subtype_originating_sym_if_null(task_type, obj_sym);
  set_region_containing_sym(task_subtype_region(task_type), obj_sym);
  // Made visible before the definition is parsed, unlike a task type, because inside the
  // definition the name refers to this object and no current instance is created.
  vis_make_introduced_declarations_visible();

  if (prs_cur() == IS) tk_parse_is_part(obj_sym, name, task_type, false);

  tk_count_completion_required();
  tk_after_definition(task_type);
  tk_record_task_entries(task_type, name);
  // The object declaration freezes its anonymous type, so this comes only after the definition,
  // the inheritance and the entries are done. A task type is not frozen at this point.
  set_subtype_is_frozen(task_type, prs_cur_pos());

  tk_set_span_end(name, prs_cur_pos());
  if (switch_save_xref_info) xref_build_possibly_extern_ref(obj_sym, prs_cur_pos(), END_OF_TASK_REF);
  tm_match(lc_semicolon);
}

void prs_parse_task_definition(designator_ptr task_name) {
  bool in_private_part = false;
  for (;;) {
    lexical_class_enum c = prs_cur();
    // Only the first PRIVATE opens the private part. A second one falls through to
    // prs_parse_task_item, which reports it as not being a task item.
    if (c == PRIVATE && !in_private_part) {
      tm_advance();
      vis_enter_private_part();
      in_private_part = true;
      continue;
    }
    if (c == END) {
      tm_advance();
      break;
    }
    if (c == lc_eof) {
      // The missing END is reported here unless the source was abandoned after an earlier error,
      // and the name check below is skipped.
      tk_match(END);
      return;
    }
    prs_parse_task_item();
  }
  // The closing name is optional. When it differs from the defining name it is reported and still
  // consumed, so the caller finds the semicolon next.
  if (prs_cur() == IDENTIFIER) {
    if (!tk_current_identifier_is(task_name))
      error_msg_stop_IL("9.1(7)", prs_cur_pos(), "continuing", "task identifier does not match defining identifier, %s",
                        designator_chars(task_name));
    tm_advance();
  }
}

void prs_parse_task_item() {
  switch (prs_cur()) {
    case PRAGMA:
      prs_parse_pragma(pragma_in_declaration);
      return;
    case ENTRY:
      prs_parse_entry_declaration();
      return;
    case FOR:
      prs_parse_representation_clause();
      return;
    default:
      error_msg("9.1(5)", prs_cur_pos(), "Skipping to after next semicolon", "Only entries, rep clauses, and pragmas can appear %s %s",
                "as task items, not", prs_cur_print_name());
      // Skipping through the semicolon moves the parser forward, which the loop in
      // prs_parse_task_definition relies on to get past a wrong token.
      err_ignore_through_semicolon();
      return;
  }
}

// ---------------------------------------------------------------------------
// Task bodies and task body stubs
// ---------------------------------------------------------------------------

void prs_parse_task_body() {
  source_position start = prs_cur_pos();
  tm_match(TASK_BODY);
  designator_ptr name = tk_defining_identifier("9.1(6)", "continuing", start);
  source_position name_pos = designator_source_position(name);
  subtype_sym_ref body_decl = new_subtype_sym(name);
  sym_ref body_sym = subtype_sym_to_sym(body_decl);

  sym_ref stub = NULL_SYM_REF;
  sym_ref declaration = NULL_SYM_REF;
  bool at_unit_level = vis_at_comp_unit_level();
  // At compilation unit level the body is a subunit and is matched through its stub. Anywhere else
  // it is matched with a declaration in the same region.
  subtype_ref task_type = at_unit_level ? prs_find_body_stub(task_body_kind, name, &stub, &declaration)
                                        : prs_find_body_declaration(task_body_kind, body_sym, name, &declaration);

  // The body subtype is created even when no declaration was found, so the rest of the body can
  // still be parsed and checked.
  subtype_ref body = new_task_first_subtype_body(task_type);
  // A body that has a compilation unit of its own is a subunit and does not count, since its stub
  // was counted where it stands.
  if (!is_null_subtype_ref(task_type) && task_body_comp_unit(body) == nullptr) {
    tk_count_completion_done();
    if (switch_save_xref_info && declaration.sym_ref_sym != nullptr) xref_build_completion(declaration, name_pos);
  }

  set_subtype_sym_subtype(body_decl, body);
  set_subtype_originating_sym_if_null(body, body_sym);
  set_region_containing_sym(task_subtype_region(body), body_sym);
  if (stub.sym_ref_sym != nullptr && vis_current_context() != nullptr) copy_sym_llst_slot_num(stub, body_sym);

  tm_match(IS);
  vis_introduce_without_homograph_check(body_sym);

  // A stub ends here: it has no region, declarations or statements. It is marked as a stub,
  // recorded as needing a subunit and made visible at once, and the semicolon is matched before
  // the return.
  if (prs_cur() == SEPARATE) {
    tm_advance();
    if (!vis_immediately_enclosed_in_comp_unit())
      error_msg("10.1.3(13)", prs_cur_pos(), "continuing", "a body stub must appear immediately within a comp unit");
    set_task_body_is_stub(body);
    lci_add_unit_needs(sym_full_expanded_name(body_sym), TASK_SUBUNIT);
    vis_make_introduced_declarations_visible();
    add_stub_to_current_inst_and_stub_list(body_sym);
    tk_set_span_end(name, prs_cur_pos());
    tm_match(lc_semicolon);
    region_state_stub_analyzed();
    return;
  }

  if (task_body_comp_unit(body) != nullptr) lci_name_comp_unit(TASK_SUBUNIT, body_sym);
  tk_make_current_instance(body_sym, name, body);
  tk_emit_later("EMIT_task_body_decl", prs_cur_pos());
  region_view_struct *enclosing_view = vis_top_view();
  mark_struct *heap_mark = nullptr;
  // The mark is taken before the body's region is entered, so that storage used for the body can
  // be given back after the region is left.
  if (enclosing_view != nullptr && mr_the_current_heap != nullptr)
    heap_mark = mr_mark(mr_the_current_heap, &enclosing_view->region_view_heap_mark);
  vis_enter_region(task_subtype_region(body), REGION_BEGIN_BODY_PART);
  region_state_start_task_body();

  prs_parse_declarative_part();
  source_position end_pos = prs_cur_pos();
  if (!tk_abandoned()) {
    region_struct *r = tk_current_region_record();
    // The two counters must be equal once the declarations are read. With two nested tasks
    // declared and one body given, 1 differs from 2, and the incomplete declarations are printed.
    if (r != nullptr && r->region_completions_done_in_this_part != r->region_completions_required_in_body_part)
      print_region_inc_type_err_if_any(vis_current_region());

    // The labels of the enclosing body are set aside, so that this body starts with its own, and
    // are put back after its statements.
    label_save_struct labels;
    save_label_lists(&labels);
    declare_labels();
    tk_emit_later("EMIT_task_body_begin", prs_cur_pos());
    tm_match(BEGiN);
    bool saved_async = inside_asynchronous_select;
    // A task body nested in an asynchronous select is not itself part of that select, so its
    // statements are parsed with the flag cleared. The saved value is restored afterwards.
    inside_asynchronous_select = false;
    prs_parse_handled_stmt_s();
    inside_asynchronous_select = saved_async;
    restore_label_lists(&labels);
    // Taken before END is matched, so the cross-reference below points at the end of the body. If
    // parsing was abandoned, the position after the declarations is kept.
    end_pos = prs_cur_pos();
  }

  tk_emit_later("EMIT_task_body_end", prs_cur_pos());
  set_task_body_end_position(body, prs_cur_pos());
  bool do_release = false;
  region_state_end_task_body(&do_release);
  vis_exit_region();
  if (switch_save_xref_info) {
    xref_build_label_info();
    xref_build_possibly_extern_ref(body_sym, end_pos, END_OF_TASK_REF);
  }
  // Released only when the region state allows it and a mark was taken. A subunit keeps its
  // storage.
  if (do_release && heap_mark != nullptr && !at_unit_level) mr_release(mr_the_current_heap, heap_mark);

  if (!tk_abandoned()) {
    tm_match(END);
    if (prs_cur() == IDENTIFIER) {
      if (!tk_current_identifier_is(name))
        error_msg_stop_IL("9.1(7)", prs_cur_pos(), "continuing",
                          "task identifier does not match defining identifier, %s", designator_chars(name));
      tm_advance();
    }
  }
  tk_set_span_end(name, prs_cur_pos());
  tk_match(lc_semicolon);
  vis_make_introduced_declarations_visible();
}

// ---------------------------------------------------------------------------
// Entry declarations and entry bodies
// ---------------------------------------------------------------------------

void prs_parse_entry_declaration() {
  source_position start = prs_cur_pos();
  tm_match(ENTRY);
  designator_ptr name = tk_name_or_dummy(prs_parse_defining_program_unit_name());
  tk_set_span_start(name, start);
  subp_sym_ref entry = new_subp_entry_sym(name);
  profile_ref profile = subp_profile(entry);

  bool formal_part_open = false;
  if (prs_cur() == lc_left_paren) {
    tm_advance();
    // An opening parenthesis can start a family or the parameters. In "entry E (X : Integer)" the
    // identifier is followed by a colon, so it starts the parameters. In "entry E (Index) (X :
    // Integer)" it is followed by a parenthesis, so Index is the family and the second parenthesis
    // opens the parameters. "(1 .. 3)" has no identifier and is a family.
    if (prs_cur() == IDENTIFIER && (prs_next() == lc_comma || prs_next() == lc_colon)) {
      formal_part_open = true;
    } else {
      tk_parse_family(entry);
      if (prs_cur() == lc_left_paren) {
        tm_advance();
        formal_part_open = true;
      }
    }
  }

  // The parameter region is entered even without a formal part, so the profile gets its source
  // position in the same way in both cases.
  vis_enter_region(profile_parameter_region_with_improve(profile), REGION_BEGIN);
  specify_profile_source_position(profile, prs_cur_pos());
  if (formal_part_open) tk_parse_formal_part_rest();
  vis_exit_region();
  tk_check_access_parameters(entry);

  // The signature is computed once all parameters are known, and before the entry is introduced,
  // so that overloaded entries can be told apart by then.
  calculate_profile_type_signature(profile);
  vis_introduce(subp_sym_to_sym(entry));
  // Only an entry of a protected unit is completed by an entry body. An entry of a task has none,
  // so it must not raise the count.
  if (subp_is_protected_entry(entry)) tk_count_completion_required();
  tk_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
}

void prs_parse_entry_body() {
  // Remembered before other regions are entered, because the barrier is later tested against the
  // names declared here.
  region_ref protected_region = vis_current_region();
  source_position start = prs_cur_pos();
  tm_match(ENTRY);
  designator_ptr name = tk_name_or_dummy(prs_parse_defining_program_unit_name());
  source_position name_pos = designator_source_position(name);
  tk_set_span_start(name, start);
  subp_sym_ref body = new_subp_entry_body_sym(name);
  sym_ref body_sym = subp_sym_to_sym(body);
  region_ref body_region = subp_region(body);

  // ( FOR identifier IN discrete_subtype_definition )
  bool has_index_spec = false;
  obj_sym_ref index = NULL_OBJ_SYM_REF;
  subtype_ref family = NULL_SUBTYPE_REF;
  // The token after the parenthesis decides: FOR starts the index specification, and anything else
  // is left for the parameter profile.
  if (prs_cur() == lc_left_paren && prs_next() == FOR) {
    has_index_spec = true;
    tm_advance();
    tm_match(FOR);
    // Built before the identifier is matched, since it reads the current token.
    designator_ptr index_name = prs_cur() == IDENTIFIER ? new_designator(tm_current_token())
                                                        : new_dummy_designator("__missing_name", prs_cur_pos());
    tm_match(IDENTIFIER);
    tm_match(IN_MODE);
    subtype_ref defn = prs_parse_discrete_subtype_defn();
    if (!is_null_subtype_ref(defn) && !subtype_is_plastic(defn) && subtype_is_discrete(defn)) {
      family = defn;
      // The body's region is entered just to create the index inside it and is left again. Only a
      // usable discrete subtype gets this far; otherwise has_index_spec is true while family stays
      // null.
      vis_enter_region(body_region, REGION_BEGIN);
      index = new_entry_index_sym(index_name);
      index.sym_ref_sym->obj_sym_subtype = family;
      set_subtype_originating_sym_if_null(family, obj_sym_to_sym(index));
      vis_exit_region();
      set_subp_entry_index(body, index);
      set_subp_entry_family_subtype(body, family);
    }
    tm_match(lc_right_paren);
  }
  prs_parse_parameter_profile(subp_profile(body), false);

  sym_ref decl = NULL_SYM_REF;
  // The lookup needs the complete profile, because entries can be overloaded and the name alone
  // does not pick out the declaration.
  lookup_status_enum status = vis_lookup_corresponding_declaration(body_sym, &decl);
  if (status == not_found || decl.sym_ref_sym == nullptr || sym_kind(decl) != SYM_KIND_SUBP ||
      subp_kind(sym_to_subp_sym(decl)) != SUBP_KIND_ENTRY) {
    error_msg("9.5.2(16)", name_pos, "continuing", "entry_body must complete an entry_declaration");
  } else if (subp_is_entry_body(sym_to_subp_sym(decl))) {
    error_msg("9.5.2(16)", name_pos, "continuing", "duplicate entry body");
  } else if (!subp_requires_completion(sym_to_subp_sym(decl))) {
    error_msg("9.5.2(16)", name_pos, "continuing", "entry_body must complete an entry_declaration");
  } else {
    subp_sym_ref spec = sym_to_subp_sym(decl);
    // The link and the count come before the conformance checks, so a body that does not conform
    // is reported but still counts as the completion.
    set_subp_spec_from_body(body, spec);
    tk_count_completion_done();
    if (switch_save_xref_info) xref_build_completion(decl, name_pos);
    if (!profiles_are_fully_conformant(subp_profile(spec), subp_profile(body), true))
      error_msg("9.5.2(16)", name_pos, "continuing", "an entry body must be fully conformant %s",
                "the declaration that it completes");
    tk_check_family_conformance(spec, has_index_spec, family, name_pos);
  }

  // The body is introduced even if the lookup failed, so the barrier and the statements are still
  // analysed.
  vis_introduce_without_homograph_check(body_sym);
  vis_make_introduced_declarations_visible();

  // The barrier sees the entry index but not the parameters.
  vis_enter_region(body_region, REGION_BEGIN);
  if (index.sym_ref_sym != nullptr) {
    sym_ref index_sym = obj_sym_to_sym(index);
    vis_introduce(index_sym);
    index_sym.sym_ref_sym->sym_logical_position = 0;
  }
  tm_match(WHEN);
  source_position barrier_pos = prs_cur_pos();
  tree_ref barrier = prs_parse_any_boolean();
  if (barrier.tree_info != nullptr && barrier.tree_info->tree_kind != tr_plastic) {
    set_subp_entry_barrier(body, barrier);
    // A static barrier, or one that is just a name from the protected unit, is not recorded. With
    // Open and Count declared there, "when Open" adds nothing, while "when Count > 0" records the
    // use of the feature.
    if (!tree_ref_is_static(barrier) && !tk_is_simple_name_in(barrier, protected_region))
      lci_add_used_feature(F_BOOLEAN_ENTRY_BARRIERS, barrier_pos);
  }
  // The region is left after the barrier and entered again below as the body part, where the
  // declarations and statements are parsed.
  vis_exit_region();

  tk_emit_later("EMIT_entry_body_decl", prs_cur_pos());
  region_view_struct *enclosing_view = vis_top_view();
  mark_struct *heap_mark = nullptr;
  if (enclosing_view != nullptr && mr_the_current_heap != nullptr)
    heap_mark = mr_mark(mr_the_current_heap, &enclosing_view->region_view_heap_mark);
  tm_match(IS);
  vis_enter_region(body_region, REGION_BEGIN_BODY_PART);
  region_state_start_subp_body(false, false);

  prs_parse_declarative_part();
  // If the source was abandoned, the completion check, the statements and END are all passed over,
  // but the region and storage steps below still run, so what was opened is closed again.
  if (!tk_abandoned()) {
    region_struct *r = tk_current_region_record();
    if (r != nullptr) {
      if (r->region_completions_done_in_this_part != r->region_completions_required_in_body_part)
        print_region_inc_type_err_if_any(vis_current_region());
      r->region_completions_done_in_this_part = 0;
    }
    label_save_struct labels;
    save_label_lists(&labels);
    declare_labels();
    tk_emit_later("EMIT_entry_body_begin", prs_cur_pos());
    tm_match(BEGiN);
    prs_parse_handled_stmt_s();
    restore_label_lists(&labels);
    tk_match(END);
  }

  tk_emit_later("EMIT_entry_body_end", prs_cur_pos());
  bool do_release = false;
  // The region state is ended before the region is left, and it decides whether the storage taken
  // since the mark may be released.
  region_state_end_subp_body(&do_release);
  vis_exit_region();
  if (switch_save_xref_info) xref_build_label_info();
  if (do_release && heap_mark != nullptr) mr_release(mr_the_current_heap, heap_mark);

  if (prs_cur() == IDENTIFIER) {
    if (!tk_current_identifier_is(name))
      error_msg("9.5.2(9)", prs_cur_pos(), "Continuing", "Entry_identifier at end of accept_statement %s",
                "does not match entry_direct_name");
    tm_advance();
  }
  tk_set_span_end(name, prs_cur_pos());
  tk_match(lc_semicolon);
}
