// Composite type definitions: array type definitions, record type
// definitions and record extensions, their component lists, component
// declarations and variant parts.
//
// A record's components are declared in the record region, entered at
// RECORD_COMPONENT_POSITION while the component list is parsed, and are
// made visible together after END RECORD. Each variant gets a component
// list of its own, linked to its enclosing list and to the variant after
// it; the choices of all the variants of one variant part are checked for
// overlaps and gaps together after the last variant.
#include "diag.h"
#include "expressions.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "scanner.h"
#include "symbols.h"
#include "types.h"

// The logical position at which a record region is entered for its
// components.
static constexpr logical_position RECORD_COMPONENT_POSITION = 499999;

// Variant parts open at once (each variant's component list is parsed by a
// recursive call); bounded like every other nested construct.
static uint32_t ra_variant_depth = 0;
// Set by ra_parse_variant_part when the nesting limit is hit, cleared by ra_start_record. While it
// is set the input has already been skipped to the end of the unit, so the component list and
// variant parsers return without matching the closing tokens, which would only raise more
// messages.
static bool ra_too_deep = false;

// A plastic subtype is the placeholder used here after an earlier error. Checks go through this
// test first, so that one bad declaration does not set off a chain of further messages, and so
// that a null reference never reaches the subtype queries.
static bool ra_subtype_is_real(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype);
}

// Position of the symbol's own name, used where the parser has already moved past the component. A
// symbol without a designator or without a recorded position yields NULL_SOURCE_POSITION instead
// of a null dereference.
static source_position ra_sym_position(sym_ref sym) {
  designator_ptr designator = sym.sym_ref_sym->sym_designator;
  if (designator == nullptr || designator->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(designator);
}

// ---------------------------------------------------------------------------
// Component definitions and array type definitions
// ---------------------------------------------------------------------------

subtype_ref prs_parse_component_definition() {
  // ALIASED is consumed here and not reported back, so a caller that needs to know about it must
  // look at the current token before making this call.
  if (prs_cur() == ALIASED) tm_advance();
  // Outside Ada 2005 mode neither NOT NULL nor ACCESS is recognized at this point; such tokens go
  // on to the subtype indication parser.
  if (fdrv_opts.ada2005_mode) {
    if (prs_cur() == NOT) {
      tm_advance();
      tm_match(NuLL);
    }
    if (prs_cur() == ACCESS) return prs_parse_access_type_definition(true);
  }
  // Also reached when NOT NULL was read and something other than ACCESS follows, so a null
  // exclusion in front of a subtype name is accepted.
  return prs_parse_subtype_indication(false);
}

// The checks shared by array components and record components on the
// component subtype, reported at the current token.
static void ra_check_definite(subtype_ref component_subtype) {
  if (ra_subtype_is_real(component_subtype) && !subtype_is_definite(component_subtype))
    error_msg("3.6(10)", prs_cur_pos(), "continuing", "component subtype must be definite");
}

// Null and plastic subtypes pass silently. Both the array and the record component paths call this
// after the definiteness check, so one subtype can draw both messages.
static void ra_check_not_abstract(subtype_ref component_subtype) {
  if (ra_subtype_is_real(component_subtype) && subtype_is_abstract(component_subtype))
    error_msg("3.9.3(8)", prs_cur_pos(), nullptr, "The type of a component shall not be abstract");
}

// An aliased component of a discriminated subtype must be constrained.
static bool ra_aliased_needs_constraint(subtype_ref component_subtype) {
  // The cheap test for a real subtype comes first because the two queries after it need a subtype
  // that exists. Callers add their own condition that the component is aliased and its type not
  // limited.
  return ra_subtype_is_real(component_subtype) && subtype_has_known_discrims(component_subtype) &&
         !subtype_is_constrained(component_subtype);
}

// Compares with the predefined Character subtype itself, so a type derived from it does not match.
// The null test covers the case where that predefined entry is not set.
static bool ra_is_standard_character(subtype_ref subtype) {
  return ra_subtype_is_real(subtype) && !is_null_subtype_ref(global_std.std_character) &&
         subtype_refs_are_equal(subtype, global_std.std_character);
}

// The first index decides whether the array is unconstrained, and each later index is compared
// with that choice. In "array (Integer range <>, 1 .. 3)" the first index sets unconstrained, so
// the second is reported under 3.6(4) but still added. An index that cannot be used only sets bad,
// and parsing goes on to the component subtype so that the tokens of the definition are consumed.
subtype_ref prs_parse_array_type_definition() {
  tm_match(ARRAY);
  subtype_ref array = new_array_first_subtype();
  tm_match(lc_left_paren);
  bool bad = false;
  subtype_ref index = prs_parse_index_subtype_defn();
  bool unconstrained = ra_subtype_is_real(index) && subtype_is_range_box_index(index);
  if (ra_subtype_is_real(index))
    add_array_index_subtype(array, index);
  else
    bad = true;
  while (prs_cur() == lc_comma) {
    tm_advance();
    index = prs_parse_index_subtype_defn();
    if (!ra_subtype_is_real(index)) {
      bad = true;
      continue;
    }
    bool range_box = subtype_is_range_box_index(index);
    if (unconstrained && !range_box)
      error_msg("3.6(4)", prs_cur_pos(), "allowing it anyway", "unconstrained array index must have RANGE <>");
    else if (!unconstrained && range_box)
      error_msg("3.6(5)", prs_cur_pos(), "allowing it anyway", "constrained array can't have a RANGE <> index");
    add_array_index_subtype(array, index);
  }
  if (!unconstrained && ra_is_standard_character(index))
    warn83_msg(nullptr, prs_cur_pos(), "Continuing", "5", nullptr, nullptr,
               "In Ada83, Standard.Character has 128 elements. In Ada95,\n"
               "        it has 256.  Thus, in Ada95, the array bounds of the\n"
               "        specified type may be bigger than you expected. \n",
               "In Ada95, this array type has range 0..255, not 0..127");
  tm_match(lc_right_paren);
  tm_match(OF);
  // The token is tested before prs_parse_component_definition runs, because that call advances
  // past ALIASED and the information would be lost.
  if (prs_cur() == ALIASED) set_array_subtype_components_are_aliased(array);
  bool aliased = prs_cur() == ALIASED;
  subtype_ref component = prs_parse_component_definition();
  ra_check_definite(component);
  // Replacing null by a plastic subtype means the array gets a component subtype even after a
  // failed parse, and the calls below have a subtype to work on.
  if (is_null_subtype_ref(component)) component = new_plastic_first_subtype();
  set_array_subtype_component_subtype(array, component);
  ra_check_not_abstract(component);
  if (aliased && !subtype_is_limited(component) && ra_aliased_needs_constraint(component))
    error_msg("3.6(11)", prs_cur_pos(), nullptr, "Nominal subtype of component must be constrained");
  // With a bad index the half-built array is dropped in favour of a plastic subtype, which keeps
  // later uses of the type from being checked against a wrong number of dimensions.
  return bad ? new_plastic_first_subtype() : array;
}

// ---------------------------------------------------------------------------
// Component declarations
// ---------------------------------------------------------------------------

// Whether `from` reaches `target` in the scanned-token queue, before the
// scanner's lookahead (the tokens the parser may still be moved to).
static bool ra_queue_reaches(token_struct *from, token_struct *target) {
  // Follows the forwarding links from one token to the next. Reaching the lookahead or the end of
  // the chain gives false, as does a target that lies behind the starting token, since the links
  // are followed forwards.
  scanstate_struct *ss = scan_state_stack_top;
  for (token_struct *t = from; t != nullptr && t != ss->ss_scan_lookahead; t = t->tok_forwarding_tok) {
    if (t == target) return true;
  }
  return false;
}

// The record type whose region is on top of the visibility stack, null
// outside one (protected types).
static subtype_ref ra_enclosing_record_type() {
  // Works from the region back to its symbol and from there to the subtype. It therefore depends
  // on the record parsers having set both the region's containing symbol and the symbol's subtype
  // before they parse components.
  region_ref region = vis_current_region();
  if (is_null_region_ref(region)) return NULL_SUBTYPE_REF;
  sym_ref owner = region_containing_sym(region);
  if (owner.sym_ref_sym == nullptr || sym_kind(owner) != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_REF;
  subtype_ref type = subtype_sym_subtype(sym_to_subtype_sym(owner));
  if (!ra_subtype_is_real(type) || !subtype_is_record(type)) return NULL_SUBTYPE_REF;
  return type;
}

// A scalar component subtype made by its own declaration may not be
// constrained by a discriminant.
static void ra_check_scalar_discrim_constraint(obj_sym_ref component, subtype_ref subtype) {
  if (!ra_subtype_is_real(subtype) || !subtype_is_scalar(subtype)) return;
  sym_ref origin = subtype_originating_sym(subtype);
  // A subtype declared elsewhere already has another originating symbol and is left alone. One
  // created by this component got the component as its origin in ra_parse_component_tail, which
  // must happen before this check.
  if (origin.sym_ref_sym != obj_sym_to_sym(component).sym_ref_sym) return;
  if (!subtype_has_range_constraint(subtype) || !subtype_range_constraint_has_distinct_bounds(subtype)) return;
  // The low bound is tried first and the high bound only when the low one does not depend on a
  // discriminant. For "C : Integer range 1 .. D" the low bound 1 fails the test, then D is found
  // and its position is used for the message.
  tree_ref bound = subtype_low_bound(subtype);
  if (is_null_tree_ref(bound) || !bound.tree_info->tree_depends_on_discriminant) {
    bound = subtype_high_bound(subtype);
    if (is_null_tree_ref(bound) || !bound.tree_info->tree_depends_on_discriminant) return;
  }
  // A bound without a recorded location falls back to the current token, so the message still has
  // a place to point to.
  source_position where =
      bound.tree_info->tree_location != nullptr ? tree_source_position(bound.tree_info) : prs_cur_pos();
  error_msg("3.8(12)", where, nullptr, "discriminant can't constrain scalar component");
}

// From the colon of one component to the end of its default expression.
static void ra_parse_component_tail(comp_list_ref comp_list, designator_ptr designator) {
  tm_match(lc_colon);
  // Must be read before the component definition is parsed, which consumes the ALIASED token.
  bool aliased = prs_cur() == ALIASED;
  obj_sym_ref component = new_component_sym(designator, aliased);
  sym_ref component_sym = obj_sym_to_sym(component);
  // Introduced before its subtype is parsed, but not yet visible: that happens for the whole
  // record at once after the component list.
  vis_introduce(component_sym);

  // The restriction on discriminants and the current instance holds just while the component
  // definition is parsed. It must be lifted again before the default expression, which is parsed
  // without it.
  region_view_struct *view = vis_top_view();
  if (view != nullptr) view->region_view_restricted_discrim_and_cur_inst = 1;
  subtype_ref subtype = prs_parse_component_definition();
  // The top view is fetched again rather than kept from before the parse, so the flag is cleared
  // on the view that is on top now.
  view = vis_top_view();
  if (view != nullptr) view->region_view_restricted_discrim_and_cur_inst = 0;
  if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();

  ra_check_definite(subtype);
  component.sym_ref_sym->obj_sym_subtype = subtype;
  if (ra_subtype_is_real(subtype)) {
    // Only a subtype with no origin yet takes this component as its origin.
    // ra_check_scalar_discrim_constraint relies on that to tell a subtype made here from a named
    // one.
    set_subtype_originating_sym_if_null(subtype, component_sym);
    if (!is_first_subtype(subtype) && subtype_is_constrained(subtype)) subtype_check_okay_for_constraint(subtype);
  }
  ra_check_not_abstract(subtype);
  if (aliased && ra_aliased_needs_constraint(subtype)) {
    // Inside a protected type the lookup gives null and no error is raised. A limited record is
    // exempt as well.
    subtype_ref record = ra_enclosing_record_type();
    if (!is_null_subtype_ref(record) && !subtype_is_limited(record))
      error_msg("3.6(11)", ra_sym_position(component_sym), nullptr,
                "Nominal subtype of component must be constrained");
  }
  ra_check_scalar_discrim_constraint(component, subtype);

  // An equal sign is let in as a likely slip for the assignment symbol: the match reports it, and
  // the default expression is still parsed instead of being left in the input.
  if (prs_cur() == IS_ASSIGNED || prs_cur() == lc_equal) {
    tm_match(IS_ASSIGNED);
    if (ra_subtype_is_real(subtype) && subtype_is_limited(subtype))
      error_msg("3.8(8)", prs_cur_pos(), "continuing", "default_expression not permitted for a %s",
                "component of a limited type");
    tree_ref init = prs_parse_default_expression(subtype);
    component.sym_ref_sym->obj_sym_init_expr = init;
  }
  // Added last, when subtype and default expression are already stored, so the list receives a
  // finished component.
  add_to_comp_list(comp_list, component);
}

void prs_parse_component_declaration(comp_list_ref comp_list) {
  if (prs_cur() == PRAGMA) {
    prs_parse_pragma(pragma_in_declaration);
    return;
  }
  for (;;) {
    source_position where = prs_cur_pos();
    if (prs_cur() != IDENTIFIER)
      error_msg("3.8(6)", where, "Continuing", "Identifier expected here not %s", prs_cur_print_name());
    designator_ptr designator = new_designator(tm_current_token());
    prs_set_designator_span(designator, where, where);
    // At the end of the input there is nothing to step over. Any other token is consumed even if
    // it was not an identifier, so the parser makes progress.
    if (prs_cur() != lc_eof) tm_advance();

    // An identifier list: straight to the colon, back to the comma after,
    // so that each component gets its own subtype and default trees.
    token_struct *comma = nullptr;
    scanstate_struct *state = scan_state_stack_top;
    // Remembered so that after the tail the loop can tell whether the token queue is still the one
    // the comma belongs to; a changed count rules out going back.
    int32_t count = state->ss_normal_token_count;
    if (prs_cur() == lc_comma) {
      // For a comma in an identifier list this link leads to the colon that ends the list. It is
      // used only if the colon is ahead in the queue of scanned tokens, since the parser can be
      // moved only among those.
      token_struct *colon = tm_current_token()->tok_un.tok_un_object_subtype;
      if (tm_is_scanning() && colon != nullptr && ra_queue_reaches(tm_current_token(), colon)) {
        comma = tm_current_token();
        scan_state_stack_top->ss_top_scanned_token = colon;
      }
      // Without a link the comma stands where the colon should: the match
      // of the tail reports it.
    }
    ra_parse_component_tail(comp_list, designator);
    if (comma == nullptr) break;
    // When an error skipped past the declaration, the rest of the list
    // cannot be read again.
    if (state != scan_state_stack_top || !tm_is_scanning() || count != state->ss_normal_token_count ||
        !ra_queue_reaches(comma, tm_current_token()))
      break;
    // Moves back to the comma; the advance that follows puts the next identifier in place for the
    // next turn of the loop.
    scan_state_stack_top->ss_top_scanned_token = comma;
    tm_advance();
  }
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Component lists and variant parts
// ---------------------------------------------------------------------------

static void ra_parse_variant_part(comp_list_ref comp_list);

void prs_parse_component_list(comp_list_ref comp_list) {
  if (ra_too_deep) return;
  bool seen = false;
  switch (prs_cur()) {
    case IDENTIFIER:
    case PRAGMA:
      while (prs_cur() == IDENTIFIER || prs_cur() == PRAGMA) {
        if (prs_cur() == IDENTIFIER) seen = true;
        prs_parse_component_declaration(comp_list);
        if (ra_too_deep) return;
      }
      // A variant part can only close the list, so components are not looked for after it.
      if (prs_cur() == CASE) {
        ra_parse_variant_part(comp_list);
        seen = true;
      }
      break;
    case NuLL:
      tm_advance();
      tm_match(lc_semicolon);
      seen = true;
      break;
    case CASE:
      ra_parse_variant_part(comp_list);
      seen = true;
      break;
    default:
      error_msg("3.8(4)", prs_cur_pos(), "Skipping to after next semicolon",
                "Components must be IDENTIFIER, CASE or NULL, not %s", prs_cur_print_name());
      err_ignore_through_semicolon();
      break;
  }
  if (ra_too_deep) return;
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_in_variant);
  if (!seen) error_msg("3.8(7)", prs_cur_pos(), "Continuing", "Expecting component declaration");
}

static void ra_parse_variant_part(comp_list_ref comp_list) {
  // Tested before the counter goes up, so at most SOURCE_NESTING_LIMIT variant parts are open at
  // once. Past that the rest of the unit is skipped and ra_too_deep makes the enclosing calls
  // unwind, which bounds the recursion through prs_parse_component_list.
  if (ra_variant_depth >= SOURCE_NESTING_LIMIT) {
    error_msg(nullptr, prs_cur_pos(), "skipping the rest of the unit", "nested too deeply");
    while (prs_cur() != lc_eof) tm_advance();
    ra_too_deep = true;
    return;
  }
  ra_variant_depth++;
  tm_match(CASE);
  obj_sym_ref discrim = prs_parse_discrim_direct_name();
  subtype_ref choice_subtype;
  if (discrim.sym_ref_sym != nullptr) {
    choice_subtype = obj_subtype(discrim);
    // An unusable discriminant gets a plastic choice subtype. The variants are still parsed and
    // linked, while the discreteness and coverage checks are left out.
    if (is_null_subtype_ref(choice_subtype)) choice_subtype = new_plastic_first_subtype();
    if (!subtype_is_plastic(choice_subtype) && !subtype_is_discrete(choice_subtype))
      error_msg("3.8.1(7)", prs_cur_pos(), nullptr, "Discriminant must be of a discrete type");
  } else {
    choice_subtype = new_plastic_first_subtype();
  }
  tm_match(IS);

  choice_lst_ptr gathered = nullptr;
  choice_lst_ptr gathered_tail = nullptr;
  bool others_seen = false;
  comp_list_ref previous = NULL_COMP_LIST_REF;
  while (!ra_too_deep && (prs_cur() == WHEN || prs_cur() == PRAGMA)) {
    if (prs_cur() == PRAGMA) {
      prs_parse_pragma(pragma_in_variant);
      continue;
    }
    tm_match(WHEN);
    discrete_choice_list_ref choices = prs_parse_discrete_choice_list(choice_subtype);
    // Checked before this variant's own choices are recorded, so OTHERS in the last variant
    // passes, while any variant after it, a second OTHERS included, is reported.
    if (others_seen)
      error_msg("3.8.1(8)", prs_cur_pos(), "Continuing", "others must appear in the last discrete_choice_list");
    if (is_others_discrete_choice_list_ref(choices)) {
      others_seen = true;
    } else {
      discrete_choice_list_iterator cursor;
      tree_ref choice;
      start_discrete_choice_list_iterator(&cursor, choices);
      while (get_next_discrete_choice(&cursor, &choice)) {
        // The call moves gathered_tail to the new node. After the first append the tail is also
        // the head, which is when gathered is set; later appends leave the head alone.
        append_choice_to_choice_list(&gathered_tail, choice);
        if (gathered == nullptr) gathered = gathered_tail;
      }
    }
    comp_list_ref variant = new_comp_list(discrim, choices, comp_list);
    // The enclosing list points to its first variant only, and the rest are reached from one
    // variant to the next. With variants A, B and C the list leads to A, A to B and B to C.
    if (comp_list_first_subvariant(comp_list).comp_list_ref_comp_list == nullptr)
      set_comp_list_first_subvariant(comp_list, variant);
    if (previous.comp_list_ref_comp_list != nullptr) set_comp_list_next_variant(previous, variant);
    previous = variant;
    tm_match(RIGHT_SHAFT);
    // The recursive step: a variant's list may itself end in a variant part, whose choices are
    // gathered and checked in that inner call, apart from these.
    prs_parse_component_list(variant);
  }
  // Lowered before the early return below, so the count stays balanced while the calls unwind.
  ra_variant_depth--;
  if (ra_too_deep) return;

  // The overlap and gap checks both work on the sorted list, so variants may be written in any
  // order. For a discriminant of range 1 .. 5 with choices 4 and 1 .. 2, the values 3 and 5 are
  // left uncovered and reported unless OTHERS is present.
  gathered = sort_choice_list(gathered);
  if (choice_list_overlaps(gathered))
    error_msg("3.8.1(18)", prs_cur_pos(), "Continuing", "discrete_choices shall not cover the same value");
  if (!others_seen && !subtype_is_plastic(choice_subtype) && choice_list_has_gap(gathered, choice_subtype)) {
    start_msg(ERROR_MSG, "3.8.1(17)", prs_cur_pos(), nullptr, "each value of range of subtype shall be %s",
              "covered (either explicitly or by \"others\")");
    // Adds the uncovered choices to the message opened by start_msg, so it has to stand between
    // that call and end_msg.
    diagnose_choice_list_with_gaps(gathered, choice_subtype);
    end_msg(", Continuing");
  }
  tm_match(END_CASE);
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Record type definitions and record extensions
// ---------------------------------------------------------------------------

// The current instance of a record type: an object with the type's
// designator and its first subtype, registered on the type's symbol.
static void ra_make_current_instance(subtype_sym_ref type_decl, subtype_ref type, bool is_aliased) {
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  obj_sym_ref instance = new_stand_alone_obj_sym(type_sym.sym_ref_sym->sym_designator, is_aliased, false);
  instance.sym_ref_sym->obj_sym_subtype = type;
  set_sym_current_instance(type_sym, obj_sym_to_sym(instance));
}

// A new parse of a record definition: no variant part is open.
static void ra_start_record() {
  // Without this reset, a too-deep nesting met in an earlier record would make
  // prs_parse_component_list return at once for the next one.
  ra_variant_depth = 0;
  ra_too_deep = false;
}

// Each component declared in `region` whose subtype is limited, reported
// with `report`.
template <typename Report>
static void ra_for_each_limited_component(region_ref region, Report report) {
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, region);
  sym_ref decl;
  while (get_next_decl(&it, &decl)) {
    // The region may hold other declarations too. Discriminants and inherited components are also
    // passed over, so an extension is judged by the components it adds itself.
    if (sym_kind(decl) != SYM_KIND_OBJ) continue;
    obj_sym_ref obj = sym_to_obj_sym(decl);
    if (obj_sym_kind(obj) != OBJ_KIND_COMPONENT || component_is_inherited(obj)) continue;
    subtype_ref subtype = obj_subtype(obj);
    if (ra_subtype_is_real(subtype) && subtype_is_limited(subtype)) report(decl);
  }
}

subtype_ref prs_parse_record_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                             subtype_sym_ref partial_view, bool is_abstract, bool is_tagged,
                                             bool is_limited) {
  ra_start_record();
  subtype_ref type = new_record_first_subtype(type_decl, discrim_part, is_abstract, is_tagged, is_limited);
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  // The symbol gets its subtype, and the region below its containing symbol, before any component
  // is parsed: ra_enclosing_record_type follows exactly these links.
  set_subtype_sym_subtype(type_decl, type);
  set_subtype_originating_sym_if_null(type, type_sym);
  region_ref region = record_subtype_region(type);
  set_region_containing_sym(region, type_sym);

  bool may_be_limited;
  if (!(partial_view.sym_ref_sym == nullptr)) {
    subtype_ref partial = subtype_sym_subtype(partial_view);
    set_subtype_completion_of(type, partial);
    // An untagged record without LIMITED can still turn out limited through its components, so it
    // counts as possibly limited. When it completes a partial view, that view must also be
    // incomplete or limited. The result decides whether the current instance is aliased.
    may_be_limited = (is_limited || !is_tagged) && ra_subtype_is_real(partial) &&
                     (subtype_is_incomplete(partial) || subtype_is_limited(partial));
  } else {
    may_be_limited = is_limited || !is_tagged;
  }

  // With no components to declare, the region is never entered and no current instance is made, so
  // there is nothing to undo before returning.
  if (prs_cur() == NULL_RECORD) {
    tm_advance();
    return type;
  }
  tm_match(RECORD);
  ra_make_current_instance(type_decl, type, may_be_limited);
  vis_enter_region(region, RECORD_COMPONENT_POSITION);
  prs_parse_component_list(record_subtype_comp_list(type));
  if (ra_too_deep) {
    // The rest of the unit was skipped.
    vis_exit_region();
    return type;
  }
  // Runs after the component list is complete and while the record region is still entered. An
  // untagged record is not checked, as it simply becomes limited through such a component.
  if (is_tagged && !is_limited)
    ra_for_each_limited_component(region, [](sym_ref component) {
      error_msg("7.5(2)", ra_sym_position(component), nullptr, "Limited components are not allowed in a %s %s",
                "tagged record unless LIMITED was specified in", "the type definition");
    });
  tm_match(END_RECORD);
  vis_make_introduced_declarations_visible();
  vis_exit_region();
  return type;
}

// The components of `parent` (a record or a private extension) inherited
// into the region of the extension being declared.
static void ra_inherit_components(subtype_ref parent, bool from_full_view) {
  region_ref parent_region;
  if (subtype_is_record(parent))
    parent_region = record_subtype_region(parent);
  else if (subtype_is_private_extension(parent))
    parent_region = private_subtype_region(parent);
  else
    return;
  // A parent without a region has nothing to pass on.
  if (is_null_region_ref(parent_region)) return;
  region_part_decls_iterator it;
  start_region_part_decls_iterator(&it, parent_region);
  sym_ref decl;
  while (get_next_decl(&it, &decl)) {
    CONSISTENCY_CHECK_TEXT(sym_kind(decl) == SYM_KIND_OBJ && (obj_sym_kind(sym_to_obj_sym(decl)) == OBJ_KIND_COMPONENT ||
                                                              obj_sym_kind(sym_to_obj_sym(decl)) == OBJ_KIND_DISCRIM),
                           "sym_is_component_obj(next_decl)");
    obj_sym_ref parent_component = sym_to_obj_sym(decl);
    // Discriminants are not copied here; just the ordinary components are.
    if (obj_sym_kind(parent_component) == OBJ_KIND_DISCRIM) continue;
    obj_sym_ref inherited = new_inherited_component(parent_component);
    // Marks components that the parent declares itself in its full view. Those the parent had
    // inherited are copied without this mark.
    if (from_full_view && !component_is_inherited(parent_component))
      inherited.sym_ref_sym->obj_sym_info.component_obj_info.is_for_full_view_only = 1;
    // Introduces into the region on top of the stack, so the caller must already have entered the
    // extension's region.
    vis_introduce(obj_sym_to_sym(inherited));
  }
}

subtype_ref prs_parse_record_extension(region_ref discrim_part, subtype_sym_ref type_decl,
                                       subtype_sym_ref partial_view, bool is_abstract, subtype_ref parent) {
  ra_start_record();
  // Callers must deal with a plastic parent themselves; here it is a broken precondition, not a
  // source error.
  CONSISTENCY_CHECK_TEXT(!subtype_is_plastic(parent), "!subtype_is_plastic(parent_subtype)");
  const char *refusal_ref = nullptr;
  const char *refusal = nullptr;
  if (!subtype_is_tagged(parent)) {
    refusal_ref = "3.4(5)";
    refusal = "parent type of a record extension must be a tagged type";
  } else if (subtype_type_kind(parent) == TYPE_KIND_CLASSWIDE) {
    refusal_ref = "3.9.1(3)";
    refusal = "parent type of a record extension may not be class-wide";
  }
  if (refusal != nullptr) {
    error_msg(refusal_ref, prs_cur_pos(), "Skipping to end of record definition", "%s", refusal);
    // Skipping the whole definition lets the parser resume after END RECORD instead of reporting
    // its components one by one.
    err_ignore_through_end_record();
    return new_plastic_first_subtype();
  }

  // Deriving from a completely defined parent freezes it at this point. An incomplete parent is
  // reported instead, and the extension is still built.
  if (subtype_is_completely_defined(parent))
    set_subtype_is_frozen(parent, prs_cur_pos());
  else
    error_msg("3.4(4)", prs_cur_pos(), nullptr, "A type must be completely defined prior to being %s",
              "specified as the parent type in a derived_type_definition");

  // The parent may be a constrained subtype, while the declaring symbol, its region and its
  // accessibility level belong to the first subtype.
  subtype_ref parent_first = subtype_first_subtype(parent);
  sym_ref parent_sym = subtype_originating_sym(parent_first);
  CONSISTENCY_CHECK_TEXT(parent_sym.sym_ref_sym != nullptr, "!is_null_sym_ref(parent_sym)");
  bool in_generic_body = false;
  bool same_body =
      vis_region_in_same_generic_body(vis_current_region(), sym_containing_region(parent_sym), &in_generic_body);
  if (in_generic_body && !same_body)
    error_msg("3.9.1(4)", prs_cur_pos(), nullptr, "A type extension may not be declared in a generic body %s",
              "if the parent type is declared outside that body");
  // A larger level means deeper nesting. A parent declared at level 0 and extended in a region at
  // level 1 is an error, as the extension could outlive nothing its parent depends on yet not be
  // known at the outer level.
  if (sym_accessibility_level(parent_sym) < region_accessibility_level(vis_current_region()))
    error_msg("3.9.1(3)", prs_cur_pos(), nullptr, "the accessibility level of a record extension may %s",
              "not be statically deeper than that of its parent type");

  subtype_ref type = new_record_extension_first_subtype(type_decl, discrim_part, is_abstract, parent);
  if (is_null_subtype_ref(type)) {
    err_ignore_through_end_record();
    return new_plastic_first_subtype();
  }
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  set_subtype_sym_subtype(type_decl, type);
  set_subtype_originating_sym_if_null(type, type_sym);
  region_ref region = record_subtype_region(type);
  set_region_containing_sym(region, type_sym);
  // A parent convention other than Ada becomes the default of the extension.
  if (sym_convention(parent_sym) != CONVENTION_ADA) set_sym_default_convention(type_sym, sym_convention(parent_sym));
  if (!(partial_view.sym_ref_sym == nullptr)) set_subtype_completion_of(type, subtype_sym_subtype(partial_view));

  ra_make_current_instance(type_decl, type, subtype_is_limited(type));
  vis_enter_region(region, RECORD_COMPONENT_POSITION);
  // The type has discriminants but no discriminant part of its own, so they come from the parent;
  // the mark is then cleared on the region's view.
  if (subtype_has_known_discrims(type) && is_null_region_ref(discrim_part)) vis_top_view()->region_view_visible_mark = 0;

  // Inside the package of a private parent, the components of its full
  // view are inherited (seen only where that full view is).
  subtype_ref source = parent_first;
  bool from_full_view = false;
  if (subtype_is_private(parent_first)) {
    subtype_ref full = full_view_of_first_subtype(parent_first);
    // The full view counts only if it exists and differs from the view at hand, and it replaces
    // the parent as source only when its region encloses the current one.
    if (ra_subtype_is_real(full) && !subtype_refs_are_equal(full, parent_first)) {
      sym_ref full_sym = subtype_originating_sym(full);
      if (full_sym.sym_ref_sym != nullptr) {
        CONSISTENCY_CHECK_TEXT(sym_kind(full_sym) == SYM_KIND_SUBTYPE, "sym_kind(full_sym) == SYM_KIND_SUBTYPE");
        if (vis_region_is_enclosing(sym_containing_region(full_sym))) {
          source = full;
          from_full_view = true;
        }
      }
    }
  }
  // Done before the extension's own list is parsed, so the inherited components are already
  // declared in the region when new ones are introduced.
  ra_inherit_components(source, from_full_view);

  // Unlike a plain null record, the region is already entered and may hold inherited components,
  // so these are made visible and the region is left before returning.
  if (prs_cur() == NULL_RECORD) {
    tm_advance();
    vis_make_introduced_declarations_visible();
    vis_exit_region();
    return type;
  }
  tm_match(RECORD);
  prs_parse_component_list(record_subtype_comp_list(type));
  if (ra_too_deep) {
    vis_exit_region();
    return type;
  }
  if (!subtype_is_limited(parent))
    ra_for_each_limited_component(region, [](sym_ref component) {
      error_msg("3.9.1(3)", ra_sym_position(component), nullptr, "Record extension of a nonlimited type does not %s",
                "allow limited components");
    });
  tm_match(END_RECORD);
  vis_make_introduced_declarations_visible();
  vis_exit_region();
  return type;
}

