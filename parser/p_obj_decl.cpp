// Object, number and exception declarations: the head shared by every
// declaration that begins with defining identifiers and a colon, and the
// three tails (named numbers, exceptions, objects and object renamings).
//
// An identifier list is analysed once per identifier: the structural
// scanner links each comma of the list to the colon that ends it, so the
// parser goes from an identifier straight to the colon, analyses the rest
// of the declaration for that identifier, and comes back to the comma for
// the next one. Every object of the list thus gets its own subtype and
// initialization trees.
#include "diag.h"
#include "expressions.h"
#include "lexinput.h"
#include "lti.h"
#include "options.h"
#include "switches.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "symbols.h"
#include "types.h"

// The comma that follows the identifier being declared, when it is one of a
// list; null for the last (or only) identifier.
static token_struct *obj_list_comma = nullptr;

// Where the scanned-token queue stood when the list's comma was read: the
// queue may be used again only while it is the same queue.
struct obj_queue_mark {
  scanstate_struct *state;
  int32_t normal_token_count;
};

static obj_queue_mark obj_current_queue_mark() {
  return obj_queue_mark{scan_state_stack_top, scan_state_stack_top->ss_normal_token_count};
}

static bool obj_queue_is_unchanged(obj_queue_mark mark) {
  return mark.state == scan_state_stack_top && tm_is_scanning() &&
         mark.normal_token_count == scan_state_stack_top->ss_normal_token_count;
}

// Whether `target` comes after `from` in the scanned-token queue, before
// the scanner's lookahead (the tokens the parser may still be moved to).
static bool obj_queue_reaches(token_struct *from, token_struct *target) {
  scanstate_struct *ss = scan_state_stack_top;
  for (token_struct *t = from; t != nullptr && t != ss->ss_scan_lookahead; t = t->tok_forwarding_tok) {
    if (t == target) return true;
  }
  return false;
}

// Moves the parser to a token of the scanned-token queue.
static void obj_move_to_queued_token(token_struct *token) { scan_state_stack_top->ss_top_scanned_token = token; }

static void obj_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

static void obj_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

static bool obj_tree_is_plastic(tree_ref tree) {
  return is_null_tree_ref(tree) || tree.tree_info->tree_kind == tr_plastic;
}

// The current unit is declared pure.
static bool obj_unit_is_pure() {
  return current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr &&
         lti_unit_pure(current_comp_unit->unit_info);
}

// The current unit is preelaborated (pure units are).
static bool obj_unit_is_preelaborated() {
  return current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr &&
         (lti_unit_preelab(current_comp_unit->unit_info) || lti_unit_pure(current_comp_unit->unit_info));
}

static int obj_current_accessibility_level() { return region_accessibility_level(vis_current_region()); }

// ---------------------------------------------------------------------------
// The head

void prs_parse_object_or_exception_declaration() {
  for (;;) {
    source_position first_position = prs_cur_pos();
    if (prs_cur() != IDENTIFIER) {
      error_msg("3.3.1(2)", first_position, "Continuing", "Identifier expected not %s", prs_cur_print_name());
    }
    designator_ptr designator = new_designator(tm_current_token());
    obj_set_span_start(designator, first_position);
    bool hides_local = vis_name_hides_local_declaration(designator);
    if (prs_cur() != lc_eof) tm_advance();

    obj_list_comma = nullptr;
    obj_queue_mark mark = obj_current_queue_mark();
    if (prs_cur() == lc_comma) {
      token_struct *comma = tm_current_token();
      token_struct *colon = comma->tok_un.tok_un_object_subtype;
      if (tm_is_scanning() && colon != nullptr && obj_queue_reaches(comma, colon)) {
        obj_list_comma = comma;
        mark = obj_current_queue_mark();
        obj_move_to_queued_token(colon);
      }
      // Without a link to the colon the comma is reported as the colon's
      // place by the match below.
    }
    tm_match(lc_colon);

    bool is_aliased = false;
    bool is_constant = false;
    if (prs_cur() == ALIASED) {
      is_aliased = true;
      tm_advance();
    }
    if (prs_cur() == CONSTANT) {
      is_constant = true;
      tm_advance();
      if (prs_cur() == ALIASED) {
        error_msg("3.3.1(2)", prs_cur_pos(), "continuing", "ALIASED must precede CONSTANT in object declaration");
        is_aliased = true;
        tm_advance();
      }
    }

    switch (prs_cur()) {
      case IS_ASSIGNED:
      case lc_equal:
        prs_parse_number_declaration(designator, is_aliased, is_constant);
        break;
      case EXCEPTION:
        prs_parse_exception_declaration(designator, is_aliased, is_constant);
        break;
      default: {
        obj_sym_ref obj = prs_parse_object_declaration(designator, is_aliased, is_constant);
        if (hides_local && obj.sym_ref_sym != nullptr) specify_sym_is_local_hider(obj_sym_to_sym(obj));
        break;
      }
    }
    obj_set_span_end(designator, prs_cur_pos());

    token_struct *comma = obj_list_comma;
    obj_list_comma = nullptr;
    if (comma == nullptr) break;
    // Back to the comma of the list, then to the next identifier. When the
    // queue was left (an error skipped past the declaration), the rest of
    // the list cannot be read again.
    if (!obj_queue_is_unchanged(mark) || !obj_queue_reaches(comma, tm_current_token())) break;
    obj_move_to_queued_token(comma);
    tm_advance();
  }
  tm_match(lc_semicolon);
  vis_make_introduced_declarations_visible();
}

// ---------------------------------------------------------------------------
// Named numbers

void prs_parse_number_declaration(designator_ptr defining_identifier, bool is_aliased, bool is_constant) {
  if (is_aliased)
    error_msg("3.3.2(2)", prs_cur_pos(), "ignoring ALIASED", "ALIASED unexpected in a number declaration");
  if (!is_constant)
    error_msg("3.3.2(2)", prs_cur_pos(), "assuming CONSTANT", "CONSTANT required in a number declaration");
  tm_match(IS_ASSIGNED);
  obj_sym_ref number = new_named_number_sym(defining_identifier);
  vis_introduce(obj_sym_to_sym(number));
  tree_ref value = prs_parse_static_numeric_expr();
  if (is_null_tree_ref(value)) value = new_plastic_tree_ref(prs_cur_pos());
  number.sym_ref_sym->obj_sym_init_expr = value;
  subtype_ref subtype = is_null_tree_ref(value) ? NULL_SUBTYPE_REF : tree_ref_subtype(value);
  if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
  number.sym_ref_sym->obj_sym_subtype = subtype;
}

// ---------------------------------------------------------------------------
// Exceptions and exception renamings

exception_sym_ref prs_parse_exception_declaration(designator_ptr defining_identifier, bool is_aliased,
                                                  bool is_constant) {
  if (is_aliased)
    error_msg("3.3.1(2)", prs_cur_pos(), "ignoring ALIASED", "ALIASED unexpected in exception declaration");
  if (is_constant)
    error_msg("3.3.1(2)", prs_cur_pos(), "ignoring CONSTANT", "CONSTANT unexpected in exception declaration");
  tm_match(EXCEPTION);
  exception_sym_ref exception = new_exception_sym(defining_identifier);
  vis_introduce(exception_sym_to_sym(exception));
  if (prs_cur() == RENAMES) {
    tm_advance();
    exception_sym_ref renamed = prs_parse_exception_name();
    if (renamed.sym_ref_sym != nullptr) {
      set_exception_renames(exception, renamed);
      if (obj_list_comma != nullptr)
        error_msg("8.5.2(2)", obj_list_comma->tok_source_position, "continuing",
                  "only one defining_identifier allowed in %s", "an exception renaming declaration");
    }
  }
  return exception;
}

// ---------------------------------------------------------------------------
// Objects

// The earlier declaration that this one completes: a deferred constant of
// the region not completed yet.
static bool obj_is_uncompleted_deferred_constant(sym_ref prior) {
  if (sym_kind(prior) != SYM_KIND_OBJ) return false;
  obj_sym_ref obj = sym_to_obj_sym(prior);
  if (obj_sym_kind(obj) != OBJ_KIND_STAND_ALONE || !obj_is_constant(obj)) return false;
  if (!is_null_tree_ref(obj.sym_ref_sym->obj_sym_init_expr)) return false;
  // A second full declaration of the same constant is a homograph, not a
  // second completion.
  return obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.completion.sym_ref_sym == nullptr;
}

// Elementary subtypes, constrained subtypes and the erroneous subtype are
// definite without further question.
static bool obj_subtype_is_indefinite(subtype_ref subtype) {
  if (subtype_is_plastic(subtype) || subtype_is_elementary(subtype)) return false;
  if (subtype_is_constrained(subtype)) return false;
  return !subtype_is_definite(subtype);
}

static bool obj_subtype_has_interrupt_handlers(subtype_ref subtype) {
  if (subtype_type_kind(subtype) != TYPE_KIND_PROTECTED) return false;
  interrupt_handler_iterator iterator;
  start_interrupt_handler_iterator(&iterator, subtype);
  subp_sym_ref handler;
  return get_next_interrupt_handler_subp(&iterator, &handler);
}

// The checks of a full constant declaration that completes `deferred`.
static void obj_check_completion(obj_sym_ref deferred, obj_sym_ref obj, bool is_aliased, bool is_constant) {
  source_position here = prs_cur_pos();
  if (!is_constant)
    error_msg("7.4(2)", here, "continuing", "the completion of a deferred constant declaration %s",
              "must also be a CONSTANT declaration");
  if (!vis_immediately_enclosed_in_pkg_spec() || obj_sym_to_sym(deferred).sym_ref_sym->sym_logical_position > 999999)
    error_msg("7.4(3)", here, "continuing", "a deferred constant completed by a full constant %s",
              "declaration must appear in a package visible part");
  if (!vis_immediately_enclosed_in_private_part())
    error_msg("7.4(4)", here, "continuing", "the completion of a deferred constant must appear %s",
              "immediately in the private part of the same package");
  subtype_ref deferred_subtype = obj_subtype(deferred);
  subtype_ref full_subtype = obj_subtype(obj);
  if (!subtypes_are_of_same_type(deferred_subtype, full_subtype)) {
    error_msg("7.4(5)", here, "continuing", "deferred and full constants must have the same type");
  } else if (subtype_is_constrained(deferred_subtype) && !subtypes_statically_match(deferred_subtype, full_subtype)) {
    error_msg("7.4(6)", here, "continuing", "if the subtype of a deferred constant is %s %s",
              "constrained then the subtype of the full constant", "must statically match it");
  }
  if (obj_is_aliased(deferred) && !is_aliased)
    error_msg("7.4(7)", here, "continuing", "the completion of a deferred constant must be %s",
              "specified ALIASED if the deferred constant was");
  deferred.sym_ref_sym->obj_sym_info.stand_alone_obj_info.completion = obj;
  region_ref region = vis_current_region();
  region.region_ref_region->region_completions_done_in_this_part++;
  remove_from_region_priv_compl_list(region, obj_sym_to_sym(deferred));
}

obj_sym_ref prs_parse_object_declaration(designator_ptr defining_identifier, bool is_aliased, bool is_constant) {
  source_position name_position = designator_source_position(defining_identifier);
  obj_sym_ref obj = new_stand_alone_obj_sym(defining_identifier, is_aliased, is_constant);
  sym_ref sym = obj_sym_to_sym(obj);

  // An earlier declaration of the name: the deferred constant this one
  // completes, or an illegal homograph.
  obj_sym_ref deferred = NULL_OBJ_SYM_REF;
  sym_ref prior = NULL_SYM_REF;
  if (vis_lookup_corresponding_declaration(sym, &prior) == visible && !is_null_sym_ref(prior)) {
    if (!obj_is_uncompleted_deferred_constant(prior)) {
      error_msg("8.3(26)", name_position, "declaring object anyway", "illegal homograph of %s found in current region",
                designator_chars(defining_identifier));
    } else {
      deferred = sym_to_obj_sym(prior);
      if (sym_is_imported(prior))
        error_msg("3.11.1(7)", name_position, "continuing", "Deferred constant already completed by pragma Import");
      if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(prior, name_position);
    }
  }
  vis_introduce_without_homograph_check(sym);

  // The subtype.
  subtype_ref subtype;
  bool is_subtype_mark = false;
  // A subtype indication in error gives the unconstrained subtype: its
  // object is not reported again for lacking an initial value.
  int errors_before_subtype = get_msg_count(ERROR_MSG);
  if (prs_cur() == ARRAY) {
    subtype = prs_parse_array_type_definition();
    if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
    if (!subtype_is_plastic(subtype)) init_composite_type_limitedness_and_extra_ops(subtype);
  } else {
    subtype = prs_parse_subtype_indication(false);
    if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
    is_subtype_mark = subtype_is_plastic(subtype) || !is_null_sym_ref(subtype_originating_sym(subtype));
  }
  obj.sym_ref_sym->obj_sym_subtype = subtype;
  set_subtype_originating_sym_if_null(subtype, sym);

  if (obj_current_accessibility_level() > 0 && obj_subtype_has_interrupt_handlers(subtype))
    error_msg("C.3.1(8)", name_position, "continuing", "object of protected_type with interrupt_handler %s",
              "must be a library level declaration");

  bool is_completion = deferred.sym_ref_sym != nullptr;
  bool is_renaming = false;
  bool is_default_initialized = false;
  bool is_deferred_constant = false;
  lexical_class_enum c = prs_cur();
  bool no_initialization = c == lc_comma || c == lc_colon || c == lc_semicolon ||
                           (c != RENAMES && c != IS_ASSIGNED && c != lc_equal &&
                            (!is_constant || subtype_is_limited(subtype)));
  if (no_initialization) {
    bool subtype_in_error = get_msg_count(ERROR_MSG) != errors_before_subtype;
    if (!is_constant && !subtype_in_error && obj_subtype_is_indefinite(subtype))
      error_msg("3.3.1(5)", prs_cur_pos(), "continuing", "an object declaration with an indefinite %s",
                "subtype must have an initialization expression");
    if (subtype_is_abstract(subtype))
      error_msg("3.9.3(8)", prs_cur_pos(), nullptr, "Type of an object may not be abstract");
    if (is_completion)
      error_msg("7.4(2)", prs_cur_pos(), "continuing", "a deferred constant declaration must be %s",
                "completed by a full constant declaration");
    if (is_constant) {
      is_deferred_constant = true;
      region_struct *region = vis_current_region().region_ref_region;
      if (vis_immediately_enclosed_in_pkg_spec()) {
        region->region_completions_required_in_private_part++;
        add_to_region_sym_list(&region->region_completions_required_for_private_types, sym);
      } else {
        region->region_completions_required_in_body_part++;
      }
    }
    is_default_initialized = true;
  } else if (c == RENAMES) {
    is_renaming = true;
    source_position here = prs_cur_pos();
    if (is_completion)
      error_msg("7.4(2)", here, "continuing", "a deferred constant must be completed by a full %s",
                "constant declaration, not an object renaming declaration");
    if (is_aliased) error_msg("8.5.1(2)", here, "continuing", "ALIASED unexpected in an object renaming declaration");
    if (is_constant)
      error_msg("8.5.1(2)", here, "continuing", "CONSTANT unexpected in an object renaming declaration");
    if (!is_subtype_mark)
      error_msg("8.5.1(2)", here, "continuing", "the subtype of an object renaming must be specified %s",
                "by a subtype_mark only");
    tm_advance();
    tree_ref renamed = prs_parse_name_of_type(subtype);
    if (!obj_tree_is_plastic(renamed)) {
      if (tree_ref_is_object(renamed)) {
        set_obj_renames(obj, renamed);
      } else {
        error_msg("8.5.1(4)", tree_source_position(renamed.tree_info), "continuing",
                  "the renamed enitity of an object renaming declaration %s", "must be an object");
      }
      do_object_renaming_legality_checks(renamed, false);
    }
  } else {
    if (subtype_is_limited(subtype))
      error_msg("3.3.1(5)", prs_cur_pos(), "continuing", "initialization expression not permitted for %s",
                "an object of a limited type");
    tm_match(IS_ASSIGNED);
    tree_ref init = prs_parse_expression_of_type(subtype);
    if (is_null_tree_ref(init)) init = new_plastic_tree_ref(prs_cur_pos());
    obj.sym_ref_sym->obj_sym_init_expr = init;
    if (is_completion) obj_check_completion(deferred, obj, is_aliased, is_constant);
  }

  if (!is_deferred_constant) {
    set_subtype_is_frozen(obj_subtype(obj), prs_cur_pos());
    if (is_default_initialized && obj_unit_is_preelaborated() && obj_current_accessibility_level() == 0 &&
        !vis_enclosed_in_generic_declaration() && subtype_is_not_preelaborable(subtype))
      error_msg("10.2.1(9)", prs_cur_pos(), "continuing", "default-initialized object is not allowed when using %s",
                "pragma Pure or pragma Preelaborate");
  }
  if (is_renaming && obj_list_comma != nullptr)
    error_msg("8.5.1(2)", obj_list_comma->tok_source_position, "continuing",
              "only one defining_identifier allowed in %s", "an object renaming declaration");
  if (obj_current_accessibility_level() == 0 && obj_unit_is_pure() && !obj_is_constant(obj))
    error_msg("10.2.1(16)", name_position, "continuing", "Declaration of a variable is not allowed %s %s %s",
              "except within a subprogram, generic subprogram,", "task unit, or protected unit when using",
              "pragma pure");
  return obj;
}
