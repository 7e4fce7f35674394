// Generic declarations (RM 12.1), their formal parts with formal objects,
// formal subprograms and formal packages (RM 12.4, 12.6, 12.7), and generic
// renaming declarations (RM 8.5.5). Formal types are in p_generic_types.cpp.
//
// Generics are shared: the generic symbol owns the formal-part region, its
// current instance stands for the unit inside its own declaration, and each
// formal that varies between instances is a generic formal tree with an
// instance (ILI) slot of the region that declares it.
#include "diag.h"
#include "expressions.h"
#include "ilgen.h"
#include "lci.h"
#include "lci_units.h"
#include "lti.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "p_subp_decl.h"
#include "p_type_decl.h"
#include "parser.h"
#include "symbols.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Moving within the scanned-token queue
// ---------------------------------------------------------------------------

// Whether `from` reaches `target` in the scanned-token queue, before the
// scanner's lookahead (the tokens the parser may still be moved to).
static bool gen_queue_reaches(token_struct *from, token_struct *target) {
  // The links lead forward only and the lookahead token itself is excluded. In a queue A, B, C, L
  // with L as the lookahead, C is reached from A, but neither L from A nor A from B.
  scanstate_struct *ss = scan_state_stack_top;
  for (token_struct *t = from; t != nullptr && t != ss->ss_scan_lookahead; t = t->tok_forwarding_tok) {
    if (t == target) return true;
  }
  return false;
}

// Makes `tok` the current token; false (nothing moved) when it is not a
// token of the queue at or after `from`.
static bool gen_move_to(token_struct *from, token_struct *tok) {
  // The scanning test comes first because the queue is consulted only in scanning mode; the reach
  // test keeps the parser from being moved backwards or past the scanned tokens.
  if (!tm_is_scanning() || tok == nullptr || !gen_queue_reaches(from, tok)) return false;
  scan_state_stack_top->ss_top_scanned_token = tok;
  return true;
}

// Reports only. Skipping tokens and leaving regions is left to the caller, which tells the user
// through `action` what it will do.
static void gen_unrecoverable(source_position where, const char *action) {
  error_msg("12.1(2)", where, action, "Unrecoverable syntax error in generic declaration");
}

// Falls back on the current region when the symbol has no containing region, so that a slot can be
// allocated in either case.
static region_ref gen_region_of(sym_ref sym) {
  region_ref region = sym_containing_region(sym);
  return is_null_region_ref(region) ? vis_current_region() : region;
}

// Gives callers a designator in every case, so that a symbol can be created and declared even when
// the name could not be parsed.
static designator_ptr gen_name_or_dummy(designator_ptr d) {
  return d != nullptr ? d : new_dummy_designator("Error", prs_cur_pos());
}

// ---------------------------------------------------------------------------
// Generic declarations
// ---------------------------------------------------------------------------

// Passes over the unit's name, read once already from the linked token.
static void gen_pass_over_unit_name() {
  // An operator symbol is a single string token. Any other name may be expanded: for P.Q.R the
  // identifier P is matched first and the loop then runs twice.
  if (prs_cur() == CHAR_STRING) {
    tm_advance();
    return;
  }
  tm_match(IDENTIFIER);
  while (prs_cur() == lc_period) {
    tm_advance();
    tm_match(IDENTIFIER);
  }
}

// The formal part, up to the unit token. False when the declaration was
// abandoned (the formal-part region has then been left).
static bool gen_parse_formal_part(token_struct *unit_tok) {
  // On success the unit token is still the current token and the formal-part region is still open;
  // the caller passes the one and leaves the other.
  for (;;) {
    switch (prs_cur()) {
      case PRAGMA:
        prs_parse_pragma(pragma_after_semicolon);
        break;
      case SUBTYPE:
        error_msg("12.1(6)", prs_cur_pos(), "Ignoring subtype parameter",
                  "Subtypes are not allowed as generic formal parameters.");
        err_ignore_through_semicolon();
        break;
      case WITH:
      case TYPE:
      case IDENTIFIER:
        prs_parse_generic_formal_parameter_declaration();
        break;
      case USE:
      case USE_TYPE:
        prs_parse_use_clause();
        break;
      case PROCEDURE:
      case FUNCTION:
      case PACKAGE:
        return true;
      case TASK:
      case PROTECTED:
        // TASK TYPE or PROTECTED TYPE reads as an attempt at a formal type, so it is skipped and
        // the formal part goes on. Without TYPE the word must start the unit itself, which ends
        // the generic.
        if (prs_next() == TYPE) {
          error_msg("12.1(6)", prs_cur_pos(), "Continuing", "Task and protected types are not allowed as %s",
                    "formal parameters.");
          err_ignore_through_semicolon();
          break;
        }
        error_msg("12.1(2)", prs_cur_pos(), "Continuing", "generic unit must be a package or a subprogram.");
        // The region is left before the item is parsed, so that the task or protected unit is
        // declared in the enclosing region and not among the formals.
        vis_exit_region();
        prs_parse_basic_declarative_item(true);
        return false;
      default: {
        source_position where = prs_cur_pos();
        gen_unrecoverable(where, "Ignoring generic");
        // Skipping from the unit token passes over all remaining formals at once; from the current
        // token it would end at the next formal's semicolon. If the move is not possible, skipping
        // starts where the parser stands.
        gen_move_to(tm_current_token(), unit_tok);
        err_ignore_through_semicolon();
        vis_exit_region();
        return false;
      }
    }
  }
}

void prs_parse_generic_declaration() {
  token_struct *generic_tok = tm_current_token();
  source_position generic_pos = prs_cur_pos();
  // The scanner's link from GENERIC to the word that starts the unit. It is followed only after
  // the current token has proved to be GENERIC_DECLARATION and the link to be non-null.
  auto *unit_tok = static_cast<token_struct *>(generic_tok->tok_un.tok_un_words[0]);
  // A task or protected declaration after GENERIC leaves the scanner
  // without a unit to link: it is read as an ordinary declaration.
  if (tm_is_scanning() && (prs_next() == TASK || prs_next() == PROTECTED) &&
      tm_next_token()->tok_forwarding_tok != nullptr &&
      tm_next_token()->tok_forwarding_tok->tok_lexical_class != TYPE) {
    tm_advance();
    error_msg("12.1(2)", prs_cur_pos(), "Continuing", "generic unit must be a package or a subprogram.");
    prs_parse_basic_declarative_item(true);
    return;
  }
  if (prs_cur() != GENERIC_DECLARATION || unit_tok == nullptr) {
    gen_unrecoverable(generic_pos, "ignoring generic");
    err_ignore_through_semicolon();
    return;
  }
  // Outside scanning mode the link cannot be followed.
  if (!gen_move_to(generic_tok, unit_tok)) {
    gen_unrecoverable(prs_cur_pos(), "ignoring generic");
    err_ignore_through_semicolon();
    return;
  }

  // The unit and its name.
  bool is_package = false;
  bool is_function = false;
  designator_ptr name;
  // The unit's kind and name are read ahead of the formal part because the generic symbol is
  // created from them, and that symbol owns the region in which the formals are declared.
  if (prs_cur() == FUNCTION) {
    is_function = true;
    tm_advance();
    name = gen_name_or_dummy(prs_parse_defining_designator());
    // An operator symbol is reported but kept as the name, and gen_pass_over_unit_name accepts it
    // again on the second pass.
    if (designator_is_operator(name))
      error_msg("12.1(7)", designator_source_position(name), "continuing",
                "defining name of a generic may not be an operator_symbol");
  } else {
    if (prs_cur() == PROCEDURE) {
      tm_advance();
    } else {
      // Whatever is neither FUNCTION nor PROCEDURE is treated as a package, and tm_match deals
      // with a token that is not PACKAGE.
      is_package = true;
      tm_match(PACKAGE);
    }
    name = gen_name_or_dummy(prs_parse_defining_program_unit_name());
  }
  // The span starts at GENERIC; its end is set once the specification has been read.
  prs_set_designator_span(name, generic_pos, NULL_SOURCE_POSITION);

  // Taken before the formal-part region is entered, while the current region is still the one that
  // holds the generic. The answer is needed again at the end, to decide whether a body is owed to
  // that region.
  bool at_unit_level = vis_at_comp_unit_level();
  generic_sym_ref generic = new_generic_sym(name, is_package ? SYM_KIND_GENERIC_PKG : SYM_KIND_GENERIC_SUBP);
  sym_ref gsym = generic_sym_to_sym(generic);
  region_ref formal_region = generic.sym_ref_sym->generic_sym_formal_part_region;
  pkg_sym_ref pkg_ci = NULL_PKG_SYM_REF;
  subp_sym_ref subp_ci = NULL_SUBP_SYM_REF;
  if (is_package)
    pkg_ci = new_pkg_current_instance(name, formal_region);
  else
    subp_ci = new_subp_current_instance(name, formal_region);
  if (at_unit_level) lci_name_comp_unit(is_package ? PKG_GENERIC : SUBP_GENERIC, gsym);

  // Back to GENERIC for the formal part.
  scan_state_stack_top->ss_top_scanned_token = generic_tok;
  // Steps over GENERIC to the first formal, or straight to the unit token when the formal part is
  // empty.
  tm_advance();
  // The order matters: the generic belongs to the enclosing region, so it is introduced before the
  // formal-part region becomes the current one.
  vis_introduce(gsym);
  vis_enter_region(formal_region, REGION_BEGIN);
  if (!gen_parse_formal_part(unit_tok)) {
    // The generic was introduced: it keeps an empty current instance, so
    // that later uses of it find a well-formed (if empty) generic.
    set_sym_current_instance(gsym, is_package ? pkg_sym_to_sym(pkg_ci) : subp_sym_to_sym(subp_ci));
    return;
  }

  // The unit token.
  tm_advance();
  vis_exit_region();
  // Done when the formal part is complete, so this slot comes after those that the formals have
  // taken from the region.
  set_region_ili_slot(formal_region, region_allocate_ili_ref_slot(formal_region));
  gen_pass_over_unit_name();
  // Matched by the pop at the end of the function. The early returns all lie above this call, so
  // none of them leaves a list behind.
  create_inst_and_stub_list_for_generic(generic);

  if (is_package) {
    // Set before the specification is parsed, and the name is made visible right after IS, because
    // declarations inside the package may refer to the package itself. A generic subprogram gets
    // both only after its profile.
    set_sym_current_instance(gsym, pkg_sym_to_sym(pkg_ci));
    if (switch_save_xref_info) xref_build_def(gsym);
    tm_match(IS);
    vis_make_introduced_declarations_visible();
    region_ref spec_region = pkg_region(pkg_ci);
    vis_enter_region(spec_region, REGION_AFTER_FORMAL_PART);
    region_state_start_pkg_spec(true);
    prs_parse_package_specification_completion(pkg_ci);
    // Read while the specification's region is still open; the count is used below, after the
    // region has been left.
    int body_required = spec_region.region_ref_region->region_completions_required_in_body_part;
    set_pkg_end_position(pkg_ci, prs_cur_pos());
    set_generic_end_position(generic, prs_cur_pos());
    prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
    region_state_end_pkg_spec();
    vis_exit_region();
    tm_match(lc_semicolon);
    // However many declarations inside need completion, the enclosing region owes one body. A
    // specification with three procedures gives a count of 3 but adds only 1 here. A library unit
    // has no enclosing declarative region to charge.
    if (!at_unit_level && body_required > 0)
      vis_current_region().region_ref_region->region_completions_required_in_body_part++;
  } else {
    // The profile belongs to the current instance and is filled in place by the parsing calls
    // below.
    profile_ref profile = subp_profile(subp_ci);
    if (is_function)
      prs_parse_parameter_and_result_profile(profile, false);
    else
      prs_parse_parameter_profile(profile, false);
    set_sym_current_instance(gsym, subp_sym_to_sym(subp_ci));
    if (switch_save_xref_info) xref_build_def(gsym);
    set_generic_end_position(generic, prs_cur_pos());
    prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
    tm_match(lc_semicolon);
    // Made visible only after the semicolon, so that the profile cannot refer to the subprogram
    // being declared.
    vis_make_introduced_declarations_visible();
    // Unlike a package, a generic subprogram needs a body in every case, so no count is consulted.
    if (!at_unit_level) vis_current_region().region_ref_region->region_completions_required_in_body_part++;
  }
  region_state_gen_spec_analyzed();
  pop_current_inst_and_stub_list();
}

// ---------------------------------------------------------------------------
// Formal objects
// ---------------------------------------------------------------------------

// ":" mode subtype_mark [":=" default] for one formal object.
static void gen_parse_formal_object_tail(designator_ptr designator) {
  tm_match(lc_colon);
  bool is_in_out = false;
  // Without a mode the object is IN, as it is with IN alone. IN OUT sets the flag, and a lone OUT
  // is reported and then treated as IN OUT, so two cases remain below.
  if (prs_cur() == IN_MODE) {
    tm_advance();
    if (prs_cur() == OUT_MODE) {
      tm_advance();
      is_in_out = true;
    }
  } else if (prs_cur() == OUT_MODE) {
    error_msg("12.4(6)", prs_cur_pos(), "Mode assumed to be IN OUT", "Mode of formal object must be IN or IN OUT");
    tm_advance();
    is_in_out = true;
  }

  obj_sym_ref obj = new_stand_alone_obj_sym(designator, false, !is_in_out);
  sym_ref sym = obj_sym_to_sym(obj);
  // Introduced before the subtype mark is read, but made visible only by gen_parse_formal_objects
  // after the whole list.
  vis_introduce(sym);
  source_position mark_pos = prs_cur_pos();
  subtype_ref mark = prs_parse_subtype_mark(false);
  // A plastic subtype stands in for a mark that could not be read. The `plastic` flag then holds
  // back the checks below, so that one bad mark does not cause further messages.
  if (is_null_subtype_ref(mark)) mark = new_plastic_first_subtype();
  bool plastic = subtype_is_plastic(mark);
  // Formal objects of a tagged type are aliased by the language rules, without the reserved word.
  if (!plastic && subtype_is_tagged(mark)) obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.is_aliased = 1;
  // The slot comes from the region that declares the object, through which each instance supplies
  // its own actual.
  int slot = region_allocate_ili_ref_slot(gen_region_of(sym));
  context_ptr context = vis_current_region().region_ref_context;
  source_position where = prs_cur_pos();

  tree_ref formal_tree;
  subtype_ref subtype = mark;
  // Both modes reach the actual through a formal tree that carries the slot. An IN object has that
  // tree as its initial value, while an IN OUT object is a renaming of it.
  if (!is_in_out) {
    obj.sym_ref_sym->obj_sym_subtype = subtype;
    formal_tree = new_tree_ref(context, new_generic_formal_in_object_tree(where, subtype, slot));
    obj.sym_ref_sym->obj_sym_init_expr = formal_tree;
    if (!plastic) {
      // Limited is tested first, so a type that is both limited and abstract gets a single
      // message.
      if (subtype_is_limited(mark))
        error_msg("12.4(8)", mark_pos, "Continuing", "The type of a generic formal object must be %s", "non-limited");
      else if (subtype_is_abstract(mark))
        error_msg("3.9.3(8)", mark_pos, "Continuing", "The type of a generic formal object of mode IN %s",
                  "cannot be abstract");
    }
  } else {
    if (!plastic) {
      if (subtype_is_scalar(mark) || subtype_is_string(mark)) {
        // The actual's constraint is not known here.
        subtype = new_equivalent_secondary_subtype(mark);
        set_subtype_originating_sym_if_null(subtype, subtype_originating_sym(mark));
        set_subtype_non_static(subtype);
      } else {
        // For a type with defaulted discriminants, a constraint in the mark says nothing about the
        // actual. If S is R (5) and R's discriminant has a default, the first subtype R has known
        // discriminants with defaults, so the object gets R and not S. Other marks are kept as
        // written.
        subtype_ref first = subtype_first_subtype(mark);
        if (!is_null_subtype_ref(first) && subtype_has_known_discrims(first) && subtype_discrims_have_defaults(first))
          subtype = first;
      }
    }
    obj.sym_ref_sym->obj_sym_subtype = subtype;
    formal_tree = new_tree_ref(context, new_generic_formal_in_out_object_tree(where, subtype, slot));
    set_obj_renames(obj, formal_tree);
  }

  if (prs_cur() == IS_ASSIGNED) {
    tm_advance();
    if (is_in_out) {
      // The expression is parsed all the same, to bring the parser past it, and its tree is
      // dropped.
      error_msg("12.4(6)", prs_cur_pos(), "Default ignored", "Default expression not allowed for IN OUT formal");
      (void)prs_parse_default_expression(subtype);
    } else {
      // The default is stored on the formal tree, because the object's initial value is already
      // the formal tree itself.
      tree_ref default_expr = prs_parse_default_expression(subtype);
      if (!is_null_tree_ref(default_expr)) set_generic_formal_tree_default_expr(formal_tree, default_expr);
    }
  }
  prs_set_designator_span(designator, NULL_SOURCE_POSITION, prs_cur_pos());
}

static void gen_parse_formal_objects() {
  // For `A, B : in T := E` the parser reads A, remembers the comma, jumps to the colon and parses
  // the tail through E. It then returns to the comma, steps to B, finds no comma after it and
  // parses the same tail in place. The semicolon is left to the caller.
  source_position list_start = prs_cur_pos();
  bool first = true;
  for (;;) {
    // The first token needs no test, since the caller came here on an IDENTIFIER.
    if (!first && prs_cur() != IDENTIFIER)
      error_msg("12.4(2)", prs_cur_pos(), "Continuing", "Identifier expected in generic formal object list");
    designator_ptr designator = prs_cur() == IDENTIFIER || prs_cur() == CHAR_LIT
                                    ? new_designator(tm_current_token())
                                    : new_dummy_designator(prs_cur_print_name(), prs_cur_pos());
    prs_set_designator_span(designator, list_start, NULL_SOURCE_POSITION);
    // End of file and a semicolon stay in place, so that the caller's match of the closing
    // semicolon can still find them.
    if (prs_cur() != lc_eof && prs_cur() != lc_semicolon) tm_advance();
    first = false;

    // An identifier list: straight to the colon, back to the comma after,
    // so that each object gets its own subtype, tree and default.
    token_struct *comma = nullptr;
    scanstate_struct *state = scan_state_stack_top;
    // Noted before the tail is parsed and compared afterwards; a different count means that the
    // scanner state no longer fits the remembered comma.
    int32_t count = state->ss_normal_token_count;
    if (prs_cur() == lc_comma) {
      // The comma token carries the scanner's link to the colon of its declaration. If the link
      // cannot be followed, `comma` stays null and the loop ends after one tail.
      token_struct *colon = tm_current_token()->tok_un.tok_un_object_subtype;
      if (tm_is_scanning() && colon != nullptr && gen_queue_reaches(tm_current_token(), colon)) {
        comma = tm_current_token();
        scan_state_stack_top->ss_top_scanned_token = colon;
      }
    }
    gen_parse_formal_object_tail(designator);
    if (comma == nullptr) break;
    // When an error skipped past the declaration, the rest of the list
    // cannot be read again.
    if (state != scan_state_stack_top || !tm_is_scanning() || count != state->ss_normal_token_count ||
        !gen_queue_reaches(comma, tm_current_token()))
      break;
    scan_state_stack_top->ss_top_scanned_token = comma;
    tm_advance();
  }
  // Delayed until the whole list has been read, so that neither the subtype mark nor the default
  // can refer to an object of the same list.
  vis_make_introduced_declarations_visible();
}

// ---------------------------------------------------------------------------
// Formal subprograms and formal packages
// ---------------------------------------------------------------------------

static bool gen_tree_is(tree_ref t, tree_kind_enum kind) {
  return t.tree_info != nullptr && tree_kind(t.tree_info) == kind;
}

static void gen_parse_formal_subprogram(source_position with_pos) {
  // The caller has already checked that the token is PROCEDURE or FUNCTION, so one test separates
  // them.
  bool is_function = prs_cur() != PROCEDURE;
  designator_ptr name;
  if (!is_function) {
    tm_advance();
    name = gen_name_or_dummy(prs_parse_defining_program_unit_name());
  } else {
    tm_match(FUNCTION);
    name = gen_name_or_dummy(prs_parse_defining_designator());
  }
  // Represented as a renaming whose target is the formal tree created below; calls inside the
  // generic thus go through the slot to the actual of the instance.
  subp_sym_ref subp = new_subp_renaming_sym(name);
  profile_ref profile = subp_profile(subp);
  if (is_function)
    prs_parse_parameter_and_result_profile(profile, false);
  else
    prs_parse_parameter_profile(profile, false);
  prs_set_designator_span(name, with_pos, NULL_SOURCE_POSITION);
  sym_ref sym = subp_sym_to_sym(subp);
  // Introduced only after the profile has been parsed, unlike a formal object, which is introduced
  // before its subtype mark.
  vis_introduce(sym);
  int slot = region_allocate_ili_ref_slot(gen_region_of(sym));
  tree_ref formal_tree =
      new_tree_ref(vis_current_region().region_ref_context, new_generic_formal_subp_tree(prs_cur_pos(), profile, slot));
  set_subp_is_renaming_of(subp, formal_tree);

  if (prs_cur() == IS) {
    tm_advance();
    if (prs_cur() == BOX) {
      // The subprogram visible at the point of instantiation.
      tm_advance();
      // The formal tree as its own default stands for the box. A named default stores a different
      // tree, and a formal without a default stores none.
      set_generic_formal_tree_default_expr(formal_tree, formal_tree);
    } else {
      source_position default_pos = prs_cur_pos();
      // The formal's profile is passed along so that an overloaded default name can be resolved
      // against it.
      tree_ref default_name = prs_parse_callable_entity_name(profile);
      if (!is_null_tree_ref(default_name)) {
        set_generic_formal_tree_default_expr(formal_tree, default_name);
        // A plastic default comes from an earlier error and gets no second message; a predefined
        // operator is likewise not compared. Other defaults must agree with the formal in their
        // parameter modes.
        if (!gen_tree_is(default_name, tr_predefined_operator) && !gen_tree_is(default_name, tr_plastic)) {
          profile_ref default_profile = tree_profile(default_name.tree_info);
          if (default_profile.profile_ref_profile != nullptr && !profiles_are_mode_conformant(profile, default_profile))
            error_msg("12.6(7)", default_pos, "Continuing", "A generic formal subprogram and its default %s",
                      "name must be mode conformant");
        }
      }
    }
  }
  // The default has been parsed by now, so its name could not resolve to the formal itself. The
  // operator and primitive checks follow once the declaration is visible.
  vis_make_introduced_declarations_visible();
  if (designator_is_operator(name)) check_operator(subp);
  check_for_primitive(subp);
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
}

static void gen_parse_formal_package(source_position with_pos) {
  tm_match(PACKAGE);
  designator_ptr name = gen_name_or_dummy(prs_parse_defining_program_unit_name());
  prs_set_designator_span(name, with_pos, NULL_SOURCE_POSITION);
  tm_match(IS);
  tm_match(NEW);
  pkg_sym_ref pkg = new_pkg_instance(name);
  vis_introduce(pkg_sym_to_sym(pkg));
  generic_sym_ref template_generic = prs_parse_generic_name();
  // Two tokens are examined because a left parenthesis may also open an association list: `(<>)`
  // takes the box path, `(T => Integer)` the list path.
  bool with_box = prs_cur() == lc_left_paren && prs_next() == BOX;
  assoc_list_ptr assocs = nullptr;
  if (with_box) {
    tm_advance();
    tm_match(BOX);
    tm_match(lc_right_paren);
  } else if (prs_cur() == lc_left_paren) {
    // Lookup is deferred, so a lone name stays a token tree until init_formal_pkg can match it
    // with the formals of the template. Without parentheses the list stays null.
    assocs = prs_parse_assoc_list(false, true);
  }
  // Tested after the actual part has been parsed, so that the parser stands at the end of the
  // declaration even when the generic's name was not found.
  if (is_null_generic_sym_ref(template_generic)) {
    // The name was reported; the formal stays an empty package so that its
    // later uses find nothing instead of failing.
    region_ref cur = vis_current_region();
    // The empty region takes its accessibility level and generic context from the current region
    // and lies one nesting level deeper.
    set_pkg_region(pkg, new_empty_region(pkg_sym_to_sym(pkg), region_accessibility_level(cur),
                                         region_is_within_generic(cur), region_nesting_level(cur) + 1));
  } else if (with_box) {
    init_formal_pkg_with_box(pkg, template_generic);
  } else {
    init_formal_pkg(pkg, template_generic, assocs);
  }
  vis_make_introduced_declarations_visible();
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
}

// Parses one formal with its semicolon. The two error paths have already skipped through a
// semicolon, so they return early and do not reach the final match, which would demand a second
// one.
void prs_parse_generic_formal_parameter_declaration() {
  switch (prs_cur()) {
    case TYPE:
      prs_parse_formal_type_declaration();
      break;
    case IDENTIFIER:
      gen_parse_formal_objects();
      break;
    case WITH: {
      // Kept so that the designator's span can start at WITH, which is passed before the kind of
      // formal is known.
      source_position with_pos = prs_cur_pos();
      tm_advance();
      if (prs_cur() == PROCEDURE || prs_cur() == FUNCTION) {
        gen_parse_formal_subprogram(with_pos);
      } else if (prs_cur() == PACKAGE) {
        gen_parse_formal_package(with_pos);
      } else {
        error_msg("12.1(2)", prs_cur_pos(), "Ignoring formal parameter", "%s unexpected after WITH",
                  prs_cur_print_name());
        err_ignore_through_semicolon();
        return;
      }
      break;
    }
    default:
      error_msg("12.1(2)", prs_cur_pos(), "Ignoring formal parameter",
                "%s unexpected while parsing a generic formal parameter", prs_cur_print_name());
      err_ignore_through_semicolon();
      return;
  }
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Generic renaming declarations
// ---------------------------------------------------------------------------

void prs_parse_generic_renaming_declaration() {
  // Reads the whole declaration first and checks the renamed generic afterwards, so the semicolon
  // is consumed whatever the checks find.
  source_position start = prs_cur_pos();
  tm_match(GENERIC_RENAME);
  sym_kind_enum expected_kind;
  bool expect_function = false;
  switch (prs_cur()) {
    case PROCEDURE:
      expected_kind = SYM_KIND_GENERIC_SUBP;
      break;
    case FUNCTION:
      expected_kind = SYM_KIND_GENERIC_SUBP;
      // Generic procedures and functions share one symbol kind, so this flag carries the
      // difference to the check at the end.
      expect_function = true;
      break;
    case PACKAGE:
      expected_kind = SYM_KIND_GENERIC_PKG;
      break;
    default:
      error_msg("8.5.5(2)", prs_cur_pos(), "skipping to after next semicolon",
                "expecting generic renaming declaration got %s", prs_cur_print_name());
      err_ignore_through_semicolon();
      return;
  }
  tm_advance();
  bool at_unit_level = vis_at_comp_unit_level();
  designator_ptr name = gen_name_or_dummy(prs_parse_defining_program_unit_name());
  prs_set_designator_span(name, start, NULL_SOURCE_POSITION);
  source_position name_pos = designator_source_position(name);
  // Created without a region of its own, since a renaming has no formal part.
  generic_sym_ref generic = new_generic_sym_no_region(name, expected_kind);
  sym_ref gsym = generic_sym_to_sym(generic);
  // Introduced here but made visible only after the renamed name has been read, so the declaration
  // cannot rename itself.
  vis_introduce(gsym);
  if (switch_save_xref_info) xref_build_def(gsym);
  if (at_unit_level)
    lci_name_comp_unit(expected_kind == SYM_KIND_GENERIC_PKG ? PKG_GENERIC_RENAME : SUBP_GENERIC_RENAME, gsym);
  tm_match(RENAMES);
  generic_sym_ref renamed = prs_parse_generic_name();
  vis_make_introduced_declarations_visible();
  prs_set_designator_span(name, NULL_SOURCE_POSITION, prs_cur_pos());
  tm_match(lc_semicolon);
  // The new name stays declared without a target. All checks below need the renamed generic.
  if (is_null_generic_sym_ref(renamed)) return;

  if (at_unit_level) {
    if (generic_is_library_unit(renamed)) {
      comp_unit_ptr unit = generic_comp_unit(renamed);
      if (unit != nullptr && unit->unit_info != nullptr) {
        // A library renaming takes over the categorization of the unit it renames. The two
        // properties are tested separately, so a unit that has both passes on both.
        if (lti_unit_pure(unit->unit_info)) lci_add_pragma_pure();
        if (lti_unit_preelab(unit->unit_info)) lci_add_pragma_preelaborate();
      }
    } else {
      error_msg("10.1.1(14)", name_pos, "continuing", "a library unit renaming must rename a library unit");
    }
  }

  // A child of a generic package is renamed only inside that generic.
  comp_unit_ptr renamed_unit = generic_comp_unit(renamed);
  // Only a child unit has a parent. For a child G.C of a generic package G, the rule holds when
  // G's formal-part region is among the enclosing regions, that is, when the renaming stands
  // inside G; elsewhere it is reported.
  if (renamed_unit != nullptr && renamed_unit->parent != nullptr) {
    sym_ref parent = renamed_unit->parent->sym;
    if (!is_null_sym_ref(parent) && sym_kind(parent) == SYM_KIND_GENERIC_PKG &&
        !vis_region_is_enclosing(generic_formal_part_region(sym_to_generic_sym(parent))))
      error_msg("10.1.1(17)", name_pos, nullptr, "a child of a generic package may only %s",
                "be renamed inside that generic package");
  }

  sym_ref renamed_sym = generic_sym_to_sym(renamed);
  bool same_kind = sym_kind(renamed_sym) == expected_kind;
  if (same_kind && expected_kind == SYM_KIND_GENERIC_SUBP) {
    // The return subtype in the current instance's profile tells a function from a procedure;
    // without a current instance the generic counts as a procedure. For `generic function F
    // renames P` with P a generic procedure, the kinds agree but there is no return subtype, so
    // `is_function` is FALSE, `expect_function` is TRUE and the renaming is rejected.
    sym_ref ci = sym_current_instance(renamed_sym);
    bool is_function = false;
    if (!is_null_sym_ref(ci))
      is_function = !is_null_subtype_ref(subp_profile(sym_to_subp_sym(ci)).profile_ref_profile->profile_return_subtype);
    same_kind = is_function == expect_function;
  }
  // The link to the renamed generic is set only when the kinds agree; after the message the new
  // symbol stays without one.
  if (same_kind)
    set_generic_renames(generic, renamed);
  else
    error_msg("8.5.5(3)", name_pos, "continuing", "a generic renaming declaration must rename a generic %s",
              "unit of the same kind");
}
