// Subprogram bodies and subprogram body stubs: finding what the body
// completes, conformance, naming the compilation unit, and the region,
// label and heap discipline of the body around its declarative part and
// statements.
#include "p_subp_body.h"

#include "diag.h"
#include "ilgen.h"
#include "lci.h"
#include "lci_units.h"
#include "lti.h"
#include "msgrec.h"
#include "options.h"
#include "p_decl_part.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "p_stmts.h"
#include "p_subp_decl.h"
#include "parser.h"
#include "stmt_syms.h"
#include "subp_body.h"
#include "switches.h"
#include "symbols.h"
#include "util.h"
#include "xref.h"

// The IL-generation entries of a subprogram body. Code generation of bodies
// is not part of the build yet: analysis-only runs emit nothing, any other
// run says what is missing.
static void sb_emit_later(const char *operation, source_position where) {
  if (switch_analyze_only || region_state_no_emitting()) return;
  internal_msg(where, "Continuing", "%s: not yet analysed", operation);
}
static void sb_emit_subp_body_decl(subp_sym_ref) { sb_emit_later("EMIT_subp_body_decl", prs_cur_pos()); }
static void sb_emit_subp_body_begin(subp_sym_ref, source_position where, bool) {
  sb_emit_later("EMIT_subp_body_begin", where);
}
static void sb_emit_subp_body_end(source_position where) { sb_emit_later("EMIT_subp_body_end", where); }
static void sb_emit_decl_walk_to_next_body() { sb_emit_later("EMIT_decl_walk_to_next_body", prs_cur_pos()); }

// After an error that skipped the rest of the source ("nested too deeply"),
// the bodies around it close quietly instead of adding a chain of parse
// errors for the ends that were skipped. A source that merely ends early
// has no error yet and gets the ordinary reports.
static bool sb_abandoned() { return prs_cur() == lc_eof && message_counts.error_count > 0; }

// The rest of the body needs a designator for its symbol, its positions and its messages. When the
// name parser gives null, a placeholder at the current token stands in and the analysis goes on.
static designator_ptr sb_name_or_dummy(designator_ptr name) {
  if (name != nullptr) return name;
  return new_dummy_designator("__missing_name", prs_cur_pos());
}

// The flag is tested before the cast, because the position is treated as a
// full_source_position_struct, with a start and an end, when spanning information is on.
static void sb_set_span_start(designator_ptr d, source_position start) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_start_position = start;
}

static void sb_set_span_end(designator_ptr d, source_position end) {
  if (!sourcepos_spanning_info_needed || d == nullptr) return;
  reinterpret_cast<full_source_position_struct *>(d->designator_source_position_)->fsrcpos_end_position = end;
}

static void sb_record_completion(sym_ref declaration, source_position where) {
  if (switch_save_xref_info) xref_build_completion(declaration, where);
}

// Step 2: the declaration a (non-subunit) body completes, or null when the
// body stands alone.
static subp_sym_ref sb_find_declaration(subp_sym_ref body, designator_ptr name) {
  // The lookup takes the body's symbol, so its profile has to be parsed first. The body's region
  // must not be entered yet: the completion counter raised below is that of the current region,
  // where the declaration stands.
  source_position_struct name_pos = designator_source_position(name);
  sym_ref decl = NULL_SYM_REF;
  // Finding nothing is no error: the body then serves as its own declaration. Within a protected
  // body it gets the local convention here, as there is no declaration to copy one from.
  if (vis_lookup_corresponding_declaration(subp_sym_to_sym(body), &decl) == not_found || is_null_sym_ref(decl)) {
    if (vis_immediately_enclosed_in_protected_body())
      set_profile_calling_convention(subp_profile(body), CONVENTION_PROTECTED_LOCAL_SUBP);
    return NULL_SUBP_SYM_REF;
  }
  if (sym_kind(decl) == SYM_KIND_GENERIC_SUBP) {
    internal_msg(name_pos, "Continuing", "%s: not yet analysed", "generic subprogram body");
    return NULL_SUBP_SYM_REF;
  }
  if (sym_kind(decl) != SYM_KIND_SUBP) {
    error_msg("8.3(26)", name_pos, "continuing", "an illegal homograph of %s declared in the same region",
              designator_chars(name));
    return NULL_SUBP_SYM_REF;
  }
  subp_sym_ref spec = sym_to_subp_sym(decl);
  // An inherited subprogram is overridden by the body, not completed. The convention is not
  // copied, the completion counter stays as it is and conformance is not checked.
  if (subp_is_inherited(spec)) {
    set_subp_overrides(body, true);
    return NULL_SUBP_SYM_REF;
  }
  if (subp_kind(spec) == SUBP_KIND_ENTRY) {
    error_msg("6.3(4)", name_pos, "continuing", "a subprogram body may not %s", "complete an entry_declaration");
    return NULL_SUBP_SYM_REF;
  }
  if (!subp_requires_completion(spec)) {
    error_msg("3.11.1(7)", name_pos, "continuing", "subprogram body is a homograph of another %s",
              "subprogram which does not require a completion");
    return NULL_SUBP_SYM_REF;
  }
  // Link, convention and counter are set before conformance is checked. A body with a mismatched
  // profile therefore still counts as the completion, and the region does not count the
  // declaration as uncompleted.
  set_subp_spec_from_body(body, spec);
  set_profile_calling_convention(subp_profile(body), profile_calling_convention(subp_profile(spec)));
  vis_current_region().region_ref_region->region_completions_done_in_this_part++;
  sb_record_completion(decl, name_pos);
  if (!profiles_are_fully_conformant(subp_profile(spec), subp_profile(body), true))
    error_msg("6.3(4)", prs_cur_pos(), "continuing", "subprogram body is not fully conformant with %s",
              "the subprogram declaration that it completes");
  return spec;
}

// Step 3: the stub a subunit completes.
static subp_sym_ref sb_find_stub(subp_sym_ref body, designator_ptr name) {
  // Unlike an ordinary body, a subunit cannot stand alone, so a failed lookup is an error. The
  // completion counter is not touched here: a stub that completes a declaration raises it in
  // sb_find_declaration.
  source_position_struct name_pos = designator_source_position(name);
  sym_ref stub_sym = NULL_SYM_REF;
  if (vis_lookup_corresponding_stub(name, &stub_sym) == not_found || is_null_sym_ref(stub_sym)) {
    error_msg("10.1.3(9)", name_pos, "continuing", "corresponding stub not found for subunit");
    return NULL_SUBP_SYM_REF;
  }
  if (sym_kind(stub_sym) == SYM_KIND_GENERIC_SUBP) {
    internal_msg(name_pos, "Continuing", "%s: not yet analysed", "generic subprogram subunit");
    return NULL_SUBP_SYM_REF;
  }
  if (sym_kind(stub_sym) != SYM_KIND_SUBP || !subp_is_body_stub(sym_to_subp_sym(stub_sym))) {
    error_msg("10.1.3.(10)", name_pos, "continuing", "corresponding stub found for subprogram %s",
              "subunit is not a subprogram body stub");
    return NULL_SUBP_SYM_REF;
  }
  subp_sym_ref stub = sym_to_subp_sym(stub_sym);
  // The stub takes the part of the declaration: its convention and its overriding mark are copied
  // to the subunit's body, since sb_find_declaration is not run for a subunit.
  set_subp_corresponding_stub(body, stub);
  set_profile_calling_convention(subp_profile(body), profile_calling_convention(subp_profile(stub)));
  if (subp_overrides(stub)) set_subp_overrides(body, true);
  sb_record_completion(stub_sym, name_pos);
  vis_set_subunit_visibility_in_current_region(stub_sym);
  if (!profiles_are_fully_conformant(subp_profile(stub), subp_profile(body), true))
    error_msg("6.3(4)", name_pos, "continuing", "subprogram subunit is not fully conformant %s",
              "with its corresponding subprogram body stub");
  return stub;
}

// Step 11: a stub's identifier is unique in its declarative part, apart
// from the declaration it completes.
static void sb_check_stub_uniqueness(subp_sym_ref body, designator_ptr name) {
  source_position_struct name_pos = designator_source_position(name);
  if (designator_is_operator(name)) {
    error_msg("10.1.3(14)", name_pos, "continuing", "Operators can't be separate");
    return;
  }
  tree_list_ref list = {vis_current_context(), nullptr};
  lookup_status_enum status = vis_lookup_direct_name_in_current_region(name, &list);
  CONSISTENCY_CHECK_TEXT(status != not_found, "status != not_found");
  if (status == not_found) return;
  for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
    sym_ref meaning = vis_candidate_sym(list, tree);
    if (is_null_sym_ref(meaning) || meaning.sym_ref_sym == subp_sym_to_sym(body).sym_ref_sym) continue;
    bool subp_like = sym_kind(meaning) == SYM_KIND_SUBP;
    if (!subp_like && sym_kind(meaning) == SYM_KIND_GENERIC_SUBP) {
      sym_ref instance = sym_current_instance(meaning);
      subp_like = !is_null_sym_ref(instance) && sym_kind(instance) == SYM_KIND_SUBP;
      if (subp_like) meaning = instance;
    }
    // Other subprograms of the same name are allowed unless they are stubs, which lets through the
    // completed declaration and plain overloads. With two overloads of P declared, the first "P is
    // separate" passes; the second meets the first stub and is reported.
    if (subp_like && !subp_is_body_stub(sym_to_subp_sym(meaning))) continue;
    error_msg("10.1.3(14)", name_pos, "continuing", "Identifiers for stubs must be unique within declarative_part");
    return;
  }
}

// Steps 8 to 11: the rest of a body stub, from SEPARATE.
static void sb_parse_stub(subp_sym_ref body, designator_ptr name, bool inline_specified) {
  tm_advance();
  if (!vis_immediately_enclosed_in_comp_unit())
    error_msg("10.1.3(13)", prs_cur_pos(), "continuing", "a body stub must appear immediately within a comp unit");
  body.sym_ref_sym->body_info->is_stub = 1;
  lci_add_unit_needs(sym_full_expanded_name(subp_sym_to_sym(body)), SUBP_SUBUNIT);
  add_stub_to_current_inst_and_stub_list(subp_sym_to_sym(body));
  if (inline_specified) {
    set_subp_body_is_generic(body);
    set_subp_body_is_instance(body);
  }
  region_state_stub_analyzed();
  sb_set_span_end(name, prs_cur_pos());
  tm_match(lc_semicolon);
  sb_check_stub_uniqueness(body, name);
}

// Step 23: the designator after END, when there is one.
static void sb_check_end_designator(subp_sym_ref body, designator_ptr name) {
  // The designator is optional: with neither an identifier nor a string after END, nothing is
  // checked. The position is saved first, since parsing moves past the name and the message
  // belongs at its start.
  if (prs_cur() == IDENTIFIER) {
    source_position_struct where = prs_cur_pos();
    if (!prs_parse_end_program_unit_name(subp_sym_to_sym(body)))
      error_msg("6.3(3)", where, "Continuing", "Designator at end of subprogram %s must match the defining designator",
                designator_chars(name));
  } else if (prs_cur() == CHAR_STRING) {
    source_position_struct where = prs_cur_pos();
    spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
    const char *written = spelling != nullptr ? spelling->sp_chars : nullptr;
    if (written == nullptr || !strcaseeq(written, designator_chars(name)))
      error_msg("6.3(3)", where, "Continuing", "Designator at end of subprogram %s must match the defining designator",
                designator_chars(name));
    tm_advance();
  }
}

// The order matters: name and profile are parsed into a fresh symbol, the declaration or stub is
// looked up, and the symbol is introduced into the enclosing region before IS. What follows
// decides between a stub, which ends there, and a full body, which enters its own region for
// declarations and statements.
void prs_parse_subprogram_body() {
  source_position start = prs_cur_pos();
  designator_ptr name;
  subp_sym_ref body;
  if (prs_cur() == PROCEDURE_BODY) {
    tm_advance();
    name = sb_name_or_dummy(prs_parse_defining_program_unit_name());
    body = new_subp_body_sym(name);
    prs_parse_parameter_profile(subp_profile(body), false);
  } else {
    tm_match(FUNCTION_BODY);
    name = sb_name_or_dummy(prs_parse_defining_designator());
    body = new_subp_body_sym(name);
    prs_parse_parameter_and_result_profile(subp_profile(body), false);
  }
  sb_set_span_start(name, start);
  sym_ref body_sym = subp_sym_to_sym(body);
  bool is_subunit = subp_is_subunit(body);

  // The search runs before the body's symbol is introduced, since afterwards a lookup of the name
  // could also find the body itself.
  subp_sym_ref completed = is_subunit ? sb_find_stub(body, name) : sb_find_declaration(body, name);

  // An inline body is analysed as a template without formals, which its
  // inlined calls expand; until the instantiation contexts that templates
  // need are built, such a body is analysed as an ordinary body (pragma
  // Inline is a recommendation, and stays recorded on the subprogram).
  constexpr bool inline_bodies_as_templates = false;
  bool inline_specified = inline_bodies_as_templates && subp_inline_specified(body_sym);
  // A completed declaration has the same name and normally the same profile, which a homograph
  // check would object to. Making the body visible now lets it call itself.
  vis_introduce_without_homograph_check(body_sym);
  vis_make_introduced_declarations_visible();
  // A body without a declaration is its own declaration, so it gets the operator and primitive
  // checks that prs_parse_subprogram_declaration makes otherwise. A body whose search ended in an
  // error comes here too.
  if (subp_spec_from_body(body).sym_ref_sym == nullptr && !is_subunit) {
    if (designator_is_operator(name)) check_operator(body);
    check_for_primitive(body);
  }
  if (sym_comp_unit(body_sym) == nullptr) vis_freeze_current_region();
  tm_match(IS);

  if (prs_cur() == SEPARATE) {
    sb_parse_stub(body, name, inline_specified);
    return;
  }

  // Naming the compilation unit; a library body takes the categorization of
  // its declaration's unit.
  bool at_unit_level = vis_at_comp_unit_level();
  if (is_subunit) {
    lci_name_comp_unit(SUBP_SUBUNIT, body_sym);
  } else if (at_unit_level) {
    lci_name_comp_unit(SUBP_BODY, body_sym);
    comp_unit_ptr spec_cu = completed.sym_ref_sym != nullptr ? subp_comp_unit(completed) : nullptr;
    if (spec_cu != nullptr && spec_cu->unit_info != nullptr) {
      if (lti_unit_pure(spec_cu->unit_info)) lci_add_pragma_pure();
      if (lti_unit_preelab(spec_cu->unit_info)) lci_add_pragma_preelaborate();
    }
  }

  region_ref body_region = subp_region(body);
  bool is_inline = inline_specified || (inline_bodies_as_templates && completed.sym_ref_sym == nullptr && !is_subunit &&
                                        fdrv_opts.allow_late_inlines && !at_unit_level);
  region_view_struct *enclosing_view = vis_top_view();
  mark_struct *heap_mark = nullptr;
  if (is_inline) {
    sb_emit_decl_walk_to_next_body();
    set_subp_body_is_generic(body);
    body_region = subp_region(body);
    vis_enter_region(body_region, REGION_BEGIN_BODY_PART);
    region_state_start_subp_body(false, true);
    sb_emit_subp_body_decl(body);
  } else {
    mark_subp_as_needing_out_of_line_body(body);
    sb_emit_subp_body_decl(body);
    // The mark is set before the body's region is entered, so that a later release gives back what
    // the body allocates and keeps what was there before. Without a view or a heap it stays null
    // and the release is skipped.
    if (enclosing_view != nullptr && mr_the_current_heap != nullptr)
      heap_mark = mr_mark(mr_the_current_heap, &enclosing_view->region_view_heap_mark);
    vis_enter_region(body_region, REGION_BEGIN_BODY_PART);
    region_state_start_subp_body(false, false);
  }

  prs_parse_declarative_part();
  source_position_struct end_pos = prs_cur_pos();
  if (!sb_abandoned()) {
    region_struct *br = vis_current_region().region_ref_region;
    // The counters now belong to the body's own region. Two procedures that need completion and
    // one body in the declarative part give 1 < 2 and start the search for the missing one; 2 < 2
    // is false and nothing is reported.
    if (br->region_completions_done_in_this_part < br->region_completions_required_in_body_part) {
      find_completion_error(vis_current_region());
      print_region_inc_type_err_if_any(vis_current_region());
    }

    label_save_struct labels;
    // The label lists of the surrounding code are put aside before this body's labels are
    // declared, and put back after its statements, so that the labels of nested bodies do not mix.
    save_label_lists(&labels);
    declare_labels();
    // Read while BEGIN is still current, and after its class is checked, because the handler flag
    // sits in the part of the token that depends on the class.
    bool has_handlers = prs_cur() == BEGiN && tm_current_token()->tok_un.tok_un_begin_info.token_has_handlers;
    sb_emit_subp_body_begin(body, prs_cur_pos(), has_handlers);
    tm_match(BEGiN);
    prs_parse_handled_stmt_s();
    restore_label_lists(&labels);

  }
  if (!sb_abandoned()) {
    end_pos = prs_cur_pos();
    tm_match(END);
    sb_check_end_designator(body, name);

    subp_body_info_struct *info = body.sym_ref_sym->body_info;
    // A return subtype marks a function; procedures have none and pass. For a function, either of
    // the two flags is enough to avoid the error.
    if (profile_return_subtype_with_improve(subp_profile(body)).subtype_ref_subtype != nullptr && info != nullptr &&
        !info->has_returns && !info->has_MCIs)
      error_msg("6.5(5)", prs_cur_pos(), "continuing", "function body %s must have at least one return",
                designator_chars(name));
  }

  // From here the steps run even for an abandoned body, because the region entered above has to be
  // left and the state opened by region_state_start_subp_body has to be closed.
  sb_emit_subp_body_end(prs_cur_pos());
  bool do_release = false;
  region_state_end_subp_body(&do_release);
  set_subp_end_position(body, prs_cur_pos());
  vis_exit_region();

  if (is_inline) {
    set_subp_body_is_instance(body);
    if (!switch_analyze_only) EMIT_decl(body_sym);
  }
  if (switch_save_xref_info) {
    xref_build_possibly_extern_ref(body_sym, end_pos, END_OF_SUBPROGRAM_REF);
    xref_build_label_info();
  }
  // Released after the cross-reference entries, which still use the body. The region state must
  // ask for it, a mark must have been taken, and the body must not be at unit level. The
  // designator written next was created before the mark, so it outlives the release.
  if (do_release && heap_mark != nullptr && !at_unit_level) mr_release(mr_the_current_heap, heap_mark);
  sb_set_span_end(name, prs_cur_pos());
  if (!sb_abandoned()) tm_match(lc_semicolon);
}
