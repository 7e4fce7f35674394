// Protected units: protected type declarations, single protected
// declarations (an object of an anonymous protected type), the protected
// definition both share, and protected bodies, body stubs and subunits.
//
// A protected type is a protected first subtype with its own region and a
// component list for the components of its private part; inside the unit a
// current instance object named like the unit stands for the object being
// operated on. A protected body is a subtype symbol whose subtype is a
// protected body subtype made from the declaration it completes.
#include "p_protected.h"

#include "diag.h"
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
#include "switches.h"
#include "symbols.h"
#include "task_protected.h"
#include "types.h"
#include "xref.h"

namespace {

// After an error that skipped the rest of the source ("nested too deeply")
// the units around it close quietly.
bool pt_abandoned() { return prs_cur() == lc_eof && message_counts.error_count > 0; }

void pt_match(lexical_class_enum expected) {
  if (pt_abandoned()) return;
  tm_match(expected);
}

void pt_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

void pt_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

// The tokens a missing name leaves in place: they belong to what follows.
bool pt_token_follows_name(lexical_class_enum c) {
  return c == IS || c == lc_left_paren || c == lc_semicolon || c == lc_eof;
}

// The defining identifier of a protected unit, consumed. Any other token
// is reported and stands for the name (skipped unless it begins what
// follows the name).
designator_ptr pt_defining_identifier(const char *action, source_position start) {
  designator_ptr name;
  if (prs_cur() == IDENTIFIER) {
    name = new_designator(tm_current_token());
    pt_set_span_start(name, start);
    tm_advance();
    return name;
  }
  error_msg("9.4(2)", prs_cur_pos(), action, "Identifier expected not %s", prs_cur_print_name());
  name = new_dummy_designator("__missing_name", prs_cur_pos());
  pt_set_span_start(name, start);
  if (!pt_token_follows_name(prs_cur())) tm_advance();
  return name;
}

// True when the current token is an identifier spelled as `name` (case is
// ignored: spellings are interned by their canonical form).
bool pt_current_identifier_is(designator_ptr name) {
  if (name == nullptr || prs_cur() != IDENTIFIER) return false;
  spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
  return spelling != nullptr && spelling->sp_canon == designator_canon(name);
}

// The optional identifier after END, compared with the unit's name and
// skipped.
void pt_check_end_identifier(designator_ptr name, const char *message) {
  if (prs_cur() != IDENTIFIER) return;
  if (!pt_current_identifier_is(name))
    error_msg("9.4(9)", prs_cur_pos(), "Continuing", message, "does not match defining identifier");
  tm_advance();
}

region_struct *pt_current_region_record() { return vis_current_region().region_ref_region; }

void pt_count_completion_required() {
  region_struct *r = pt_current_region_record();
  if (r != nullptr) r->region_completions_required_in_body_part++;
}

void pt_count_completion_done() {
  region_struct *r = pt_current_region_record();
  if (r != nullptr) r->region_completions_done_in_this_part++;
}

// The current instance of a protected type or body: an aliased variable
// with the unit's name and subtype.
void pt_make_current_instance(sym_ref unit_sym, designator_ptr name, subtype_ref protected_subtype) {
  obj_sym_ref instance = new_stand_alone_obj_sym(name, true, false);
  instance.sym_ref_sym->obj_sym_subtype = protected_subtype;
  set_sym_current_instance(unit_sym, obj_sym_to_sym(instance));
}

// [NEW interface_list WITH] after IS (Ada 2005).
void pt_parse_interfaces(subtype_ref protected_subtype) {
  if (!fdrv_opts.ada2005_mode || prs_cur() != NEW) return;
  tm_advance();
  prs_parse_interface_list(subtype_interface_list(protected_subtype));
  tm_match(WITH);
  subtype_mark_tagged(protected_subtype, true);
}

// The interface checks and the inherited primitives of a protected type.
void pt_check_interfaces(subtype_ref protected_subtype) {
  bool has_ancestor = subtype_has_an_ancestor(protected_subtype);
  if (has_ancestor || fdrv_opts.ada2005_mode) subtype_check_interface_descendant(protected_subtype);
  if (has_ancestor) subtype_inherit_primitive_subprograms(protected_subtype);
}

// The entry count as a restriction feature (Max_Protected_Entries).
void pt_record_entries(subtype_ref protected_subtype, designator_ptr name) {
  if (protected_subtype_has_entry_decls(protected_subtype))
    lci_add_used_feature_with_value(F_PROTECTED_ENTRIES, protected_subtype_number_of_entries(protected_subtype),
                                    designator_source_position(name));
}

// Runs one item parser and, when it consumed nothing (it stopped at the
// token it was given after its report), skips through the next semicolon so
// that the loops over items always end.
template <typename F>
void pt_parse_item(F parse) {
  source_position start = prs_cur_pos();
  lexical_class_enum start_class = prs_cur();
  parse();
  if (prs_cur() != lc_eof && prs_cur() == start_class && prs_cur_pos().srcpos_char_pos == start.srcpos_char_pos)
    err_ignore_through_semicolon();
}

// An overriding indicator before a protected operation (Ada 2005) is read
// and ignored, as in declarative parts.
void pt_consume_overriding_indicator(prog_unit_context_enum mode) {
  prs_classify_current(mode);
  if (!fdrv_opts.ada2005_mode) return;
  if (prs_cur() == NOT && prs_next() == OVERRIDING) {
    tm_advance();
    information_msg("6.1-2005", prs_cur_pos(), "not-overriding qualifier currently ignored");
    tm_advance();
  } else if (prs_cur() == OVERRIDING) {
    tm_advance();
    information_msg("6.1-2005", prs_cur_pos(), "overriding qualifier currently ignored");
  } else {
    return;
  }
  prs_classify_current(mode);
}

// One item of the visible part of a protected definition.
void pt_parse_visible_item() {
  pt_consume_overriding_indicator(PROG_UNIT_IN_PROT_SPEC);
  switch (prs_cur()) {
    // A pragma or a representation clause names operations declared
    // before it (pragma Inline (F), for E'Address use ...).
    case FOR:
      vis_make_introduced_declarations_visible();
      prs_parse_representation_clause();
      break;
    case PRAGMA:
      vis_make_introduced_declarations_visible();
      prs_parse_pragma(pragma_in_declaration);
      break;
    case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: prs_parse_subprogram_declaration(); break;
    case ENTRY: prs_parse_entry_declaration(); break;
    default:
      error_msg("9.4(5)", prs_cur_pos(), "Skipping to after next semicolon",
                "Only subprograms, entries and representation clauses %s %s", "can appear as protected operations, not",
                prs_cur_print_name());
      err_ignore_through_semicolon();
      break;
  }
}

// One item of the private part of a protected definition.
void pt_parse_private_item(subtype_ref protected_subtype) {
  pt_consume_overriding_indicator(PROG_UNIT_IN_PROT_SPEC);
  switch (prs_cur()) {
    case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: prs_parse_subprogram_declaration(); break;
    case PRAGMA: prs_parse_pragma(pragma_in_declaration); break;
    case ENTRY: prs_parse_entry_declaration(); break;
    case IDENTIFIER: prs_parse_component_declaration(protected_subtype_comp_list(protected_subtype)); break;
    default:
      error_msg("9.4(6)", prs_cur_pos(), "Skipping to after next semicolon",
                "Only subprograms, entries, components, and pragmas %s %s", "can appear as protected elements, not",
                prs_cur_print_name());
      err_ignore_through_semicolon();
      break;
  }
}

// One item of a protected body.
void pt_parse_body_item() {
  pt_consume_overriding_indicator(PROG_UNIT_IN_PROT_BODY);
  switch (prs_cur()) {
    case PRAGMA: prs_parse_pragma(pragma_in_declaration); break;
    case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: prs_parse_subprogram_declaration(); break;
    case PROCEDURE_BODY: case FUNCTION_BODY: prs_parse_subprogram_body(); break;
    case ENTRY: prs_parse_entry_body(); break;
    default:
      error_msg("9.4(5)", prs_cur_pos(), "Skipping to after next semicolon",
                "Only subprograms, entries and pragmas can appear %s %s", " as protected operations, not",
                prs_cur_print_name());
      err_ignore_through_semicolon();
      break;
  }
}

}  // namespace

const sync_body_kind protected_body_kind = {"protected", "is not a protected declaration",
                                            "subunit is not a protected body stub", subtype_has_protected_ancestor,
                                            subtype_is_protected_body, subtype_is_protected_body_stub};

// ---------------------------------------------------------------------------
// Protected declarations
// ---------------------------------------------------------------------------

void prs_parse_protected_type_declaration() {
  source_position start = prs_cur_pos();
  tm_match(PROTECTED);
  tm_match(TYPE);
  designator_ptr name = pt_defining_identifier(nullptr, start);
  subtype_sym_ref type_decl = new_subtype_sym(name);
  sym_ref type_sym = subtype_sym_to_sym(type_decl);
  subtype_sym_ref partial_view = vis_find_corresponding_partial_type(type_decl);
  vis_introduce_without_homograph_check(type_sym);

  region_ref discrim_part = NULL_REGION_REF;
  if (prs_cur() == lc_left_paren) {
    source_position paren_pos = prs_cur_pos();
    discrim_part = prs_parse_discriminant_part(type_decl);
    if (is_null_region_ref(discrim_part) || number_of_syms_in_region_part(discrim_part) == 0) {
      error_msg("9.4(2)", paren_pos, "ignoring unknown_discriminant_part",
                "a protected_type_declaration must have a %s", "known_discriminant_part");
      discrim_part = NULL_REGION_REF;
    } else {
      set_region_containing_sym(discrim_part, type_sym);
    }
  }

  subtype_ref protected_type = new_protected_first_subtype(type_sym, discrim_part);
  set_subtype_sym_subtype(type_decl, protected_type);
  set_subtype_originating_sym_if_null(protected_type, type_sym);
  set_region_containing_sym(protected_subtype_region(protected_type), type_sym);

  pt_match(IS);
  pt_parse_interfaces(protected_type);

  if (!is_null_subtype_sym_ref(partial_view)) {
    set_subtype_completion_of(protected_type, subtype_sym_subtype(partial_view));
    do_type_completion_legality_checks(partial_view, type_decl);
  }
  pt_make_current_instance(type_sym, name, protected_type);

  vis_enter_region(protected_subtype_region(protected_type), REGION_AFTER_FORMAL_PART);
  prs_parse_protected_definition(protected_type);
  vis_exit_region();
  vis_make_introduced_declarations_visible();

  pt_check_interfaces(protected_type);
  if (!is_null_subtype_sym_ref(partial_view))
    subtype_add_primitive_subprograms_from_partial_type(protected_type, subtype_sym_subtype(partial_view));

  pt_count_completion_required();
  pt_record_entries(protected_type, name);

  pt_set_span_end(name, prs_cur_pos());
  pt_match(lc_semicolon);
}

void prs_parse_single_protected_declaration() {
  source_position start = prs_cur_pos();
  tm_match(PROTECTED);
  designator_ptr name = pt_defining_identifier("continuing", start);
  obj_sym_ref protected_obj = new_stand_alone_obj_sym(name, true, false);
  sym_ref obj_sym = obj_sym_to_sym(protected_obj);
  vis_introduce(obj_sym);
  subtype_ref protected_type = new_protected_first_subtype(obj_sym, NULL_REGION_REF);
  protected_obj.sym_ref_sym->obj_sym_subtype = protected_type;
  set_subtype_originating_sym_if_null(protected_type, obj_sym);
  set_region_containing_sym(protected_subtype_region(protected_type), obj_sym);
  vis_make_introduced_declarations_visible();

  pt_match(IS);
  pt_parse_interfaces(protected_type);

  // 10.2.1(9) concerns what library-level elaboration creates: an object
  // declared inside a subprogram of a preelaborated unit is not elaborated
  // then.
  region_struct *enclosing = pt_current_region_record();
  bool at_library_level = enclosing == nullptr || enclosing->region_accessibility_level == 0;

  vis_enter_region(protected_subtype_region(protected_type), REGION_AFTER_FORMAL_PART);
  prs_parse_protected_definition(protected_type);
  if (at_library_level && current_unit_info != nullptr && current_unit_info->preelab &&
      protected_subtype_has_entry_decls(protected_type))
    error_msg("10.2.1(9)", prs_cur_pos(), "continuing", "default-initialized protected object is not allowed when %s",
              "using pragma Pure or pragma Preelaborate");
  vis_exit_region();

  pt_count_completion_required();
  pt_record_entries(protected_type, name);
  set_subtype_is_frozen(protected_type, prs_cur_pos());
  pt_check_interfaces(protected_type);

  pt_set_span_end(name, prs_cur_pos());
  pt_match(lc_semicolon);
}

void prs_parse_protected_definition(subtype_ref protected_subtype) {
  sym_ref unit_sym = subtype_originating_sym(protected_subtype);
  designator_ptr name = unit_sym.sym_ref_sym != nullptr ? unit_sym.sym_ref_sym->sym_designator : nullptr;

  while (prs_cur() != PRIVATE && prs_cur() != END && prs_cur() != lc_eof) pt_parse_item(pt_parse_visible_item);
  if (prs_cur() == PRIVATE) {
    tm_advance();
    vis_enter_private_part();
    while (prs_cur() != END && prs_cur() != lc_eof)
      pt_parse_item([protected_subtype] { pt_parse_private_item(protected_subtype); });
  }
  if (prs_cur() != END) {
    pt_match(END);
    return;
  }
  tm_advance();
  pt_check_end_identifier(name, "Identifier at end of protected definition %s");
}

// ---------------------------------------------------------------------------
// Protected bodies and protected body stubs
// ---------------------------------------------------------------------------

void prs_parse_protected_body() {
  source_position start = prs_cur_pos();
  tm_match(PROTECTED_BODY);
  designator_ptr name = pt_defining_identifier("continuing", start);
  source_position name_pos = designator_source_position(name);
  subtype_sym_ref body_decl = new_subtype_sym(name);
  sym_ref body_sym = subtype_sym_to_sym(body_decl);

  sym_ref stub = NULL_SYM_REF;
  sym_ref declaration = NULL_SYM_REF;
  bool at_unit_level = vis_at_comp_unit_level();
  subtype_ref protected_type = at_unit_level ? prs_find_body_stub(protected_body_kind, name, &stub, &declaration)
                                             : prs_find_body_declaration(protected_body_kind, body_sym, name, &declaration);

  subtype_ref body = new_protected_first_subtype_body(protected_type);
  if (!is_null_subtype_ref(protected_type) && protected_body_comp_unit(body) == nullptr) {
    pt_count_completion_done();
    if (switch_save_xref_info && declaration.sym_ref_sym != nullptr) xref_build_completion(declaration, name_pos);
  }

  set_subtype_sym_subtype(body_decl, body);
  set_subtype_originating_sym_if_null(body, body_sym);
  set_region_containing_sym(protected_subtype_region(body), body_sym);
  if (stub.sym_ref_sym != nullptr && vis_current_context() != nullptr) copy_sym_llst_slot_num(stub, body_sym);

  pt_match(IS);
  vis_introduce_without_homograph_check(body_sym);

  if (prs_cur() == SEPARATE) {
    tm_advance();
    if (!vis_immediately_enclosed_in_comp_unit())
      error_msg("10.1.3(13)", prs_cur_pos(), "continuing", "a body stub must appear immediately within a comp unit");
    set_protected_body_is_stub(body);
    lci_add_unit_needs(sym_full_expanded_name(body_sym), PROT_SUBUNIT);
    vis_make_introduced_declarations_visible();
    add_stub_to_current_inst_and_stub_list(body_sym);
    pt_set_span_end(name, prs_cur_pos());
    pt_match(lc_semicolon);
    region_state_stub_analyzed();
    return;
  }

  if (protected_body_comp_unit(body) != nullptr) lci_name_comp_unit(PROT_SUBUNIT, body_sym);
  pt_make_current_instance(body_sym, name, body);

  EMIT_protected_body_decl(body_decl);
  region_view_struct *enclosing_view = vis_top_view();
  mark_struct *heap_mark = nullptr;
  if (enclosing_view != nullptr && mr_the_current_heap != nullptr)
    heap_mark = mr_mark(mr_the_current_heap, &enclosing_view->region_view_heap_mark);
  region_ref body_region = protected_subtype_region(body);
  vis_enter_region(body_region, REGION_BEGIN_BODY_PART);
  if (!is_null_subtype_ref(protected_type)) {
    region_struct *spec = protected_subtype_region(protected_type).region_ref_region;
    region_struct *r = pt_current_region_record();
    if (spec != nullptr && r != nullptr)
      r->region_completions_required_in_body_part = spec->region_completions_required_in_body_part;
  }
  region_state_start_prot_body();

  while (prs_cur() != END && prs_cur() != lc_eof) pt_parse_item(pt_parse_body_item);

  source_position end_pos = prs_cur_pos();
  if (!pt_abandoned()) {
    region_struct *r = pt_current_region_record();
    if (r != nullptr && r->region_completions_required_in_body_part != r->region_completions_done_in_this_part) {
      print_region_inc_type_err_if_any(vis_current_region());
      find_completion_error(vis_current_region());
    }
  }
  vis_freeze_current_region();

  EMIT_protected_body_end(body_decl, end_pos);
  bool do_release = false;
  region_state_end_prot_body(&do_release);
  vis_exit_region();
  if (switch_save_xref_info) {
    xref_build_possibly_extern_ref(body_sym, end_pos, END_OF_PROTECTED_REF);
    xref_build_label_info();
  }
  if (do_release && heap_mark != nullptr && !at_unit_level) mr_release(mr_the_current_heap, heap_mark);

  pt_match(END);
  if (!pt_abandoned()) pt_check_end_identifier(name, "Identifier at end of protected body %s");
  pt_set_span_end(name, prs_cur_pos());
  pt_match(lc_semicolon);
  vis_make_introduced_declarations_visible();
}
