// Package declarations (specifications, instantiations, renamings),
// package bodies and package body stubs.
#include "ilgen.h"
#include "symbols.h"
#include "lci_units.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_parse_util.h"
#include "switches.h"
#include "xref.h"

// Parses Ada package declarations and bodies, and builds the symbol, region and emitted code that
// go with them. A declaration becomes a renaming, an instance or a full specification; a body is
// first tied to its specification or stub, then parsed in a region built on the specification's
// region. Each region counts the completions it owes and those already given, and these counts
// decide when a missing body or full declaration is reported. The compilation-unit test must be
// made before a new region is entered, since it depends on the current region. Packages that fail
// to resolve still get an empty region, so parsing can go on.
static region_ref new_empty_region_for(pkg_sym_ref pkg) {
  region_ref cur = vis_current_region();
  region_ref r = new_empty_region(pkg_sym_to_sym(pkg), region_accessibility_level(cur), region_is_within_generic(cur),
                                  region_nesting_level(cur) + 1);
  set_pkg_region(pkg, r);
  return r;
}

// The name parser can yield null after a syntax error. The dummy named "Error" takes its place, so
// the symbol constructors below get a designator with a usable position.
static designator_ptr name_or_dummy(designator_ptr d) {
  return d != nullptr ? d : new_dummy_designator("Error", prs_cur_pos());
}

// The caller must already have entered the region of `pkg` and started its specification state.
// Parsing stops after END and the optional closing name; the semicolon is left for the caller to
// match.
void prs_parse_package_specification_completion(pkg_sym_ref pkg) {
  region_ref region = pkg_region(pkg);
  region_struct *r = region.region_ref_region;
  // The slot is set up before any item is parsed, and only when both the current region is generic
  // and an enclosing generic declaration is in progress.
  if (region_is_within_generic(vis_current_region()) && vis_enclosed_in_generic_declaration())
    set_region_ili_slot(region, region_allocate_ili_ref_slot(region));
  while (prs_cur() != PRIVATE && prs_cur() != END && prs_cur() != lc_eof) prs_parse_basic_declarative_item(1);
  // The visible part has to complete exactly what it owes, so a difference either way leads to the
  // incomplete-type check.
  if (r->region_completions_required_in_visible_part != r->region_completions_done_in_this_part)
    print_region_inc_type_err_if_any(region);
  // The counter is shared by successive parts. Without this reset, completions from the visible
  // part would be counted again as work done in the private part.
  r->region_completions_done_in_this_part = 0;
  if (prs_cur() == PRIVATE) {
    tm_advance();
    vis_enter_private_part();
    while (prs_cur() != END && prs_cur() != lc_eof) prs_parse_basic_declarative_item(1);
    // Completions beyond what the private part itself owes are credited against the body. With 2
    // required here, 3 done and 4 required in the body, the surplus is 1 and the body then owes 3.
    int surplus = r->region_completions_done_in_this_part - r->region_completions_required_in_private_part;
    if (surplus > 0) r->region_completions_required_in_body_part -= surplus;
    print_region_priv_compl_err_if_any(region);
  } else if (r->region_completions_required_in_private_part > 0) {
    // There is no private part at all, yet something declared earlier needs one for its
    // completion.
    print_region_priv_compl_err_if_any(region);
  }
  print_subp_override_error_if_any(region);
  if (pkg_is_library_unit(pkg)) vis_freeze_current_region();
  // Taken before END is matched, because matching moves the current token and the cross reference
  // must point at END itself.
  source_position_struct end_pos = prs_cur_pos();
  tm_match(END);
  if (switch_save_xref_info) xref_build_possibly_extern_ref(pkg_sym_to_sym(pkg), end_pos, END_OF_PACKAGE_REF);
  // The closing name is optional in Ada; when present it has to match the defining name. The
  // position is saved first because parsing the name moves past it.
  if (prs_cur() == IDENTIFIER) {
    source_position_struct where = prs_cur_pos();
    if (!prs_parse_end_program_unit_name(pkg_sym_to_sym(pkg)))
      error_msg("7.1(4)", where, "Continuing", "Identifier at end of package %s must match defining name",
                designator_chars(pkg_sym_to_sym(pkg).sym_ref_sym->sym_designator));
  }
}

// Renamings and instances are only introduced when their symbol is created. They become visible
// here, once the rest of the declaration has been parsed, so the new name is not yet visible while
// the renamed or generic name is being looked up.
static void finish_instance_or_renaming() {
  vis_make_introduced_declarations_visible();
  tm_match(lc_semicolon);
}

// Handles three forms, chosen by the tokens after the name: RENAMES, IS NEW for an instance, and
// IS for a specification. Each successful form consumes the final semicolon.
void prs_parse_package_declaration() {
  tm_match(PACKAGE);
  // Saved now because later steps enter regions and still need to know whether the declaration
  // itself stood at the compilation-unit level.
  bool at_unit_level = vis_at_comp_unit_level();
  designator_ptr name = name_or_dummy(prs_parse_defining_program_unit_name());
  if (prs_cur() == RENAMES) {
    tm_advance();
    pkg_sym_ref pkg = new_pkg_sym_no_region(name);
    vis_introduce(pkg_sym_to_sym(pkg));
    if (at_unit_level) lci_name_comp_unit(PKG_RENAME, pkg_sym_to_sym(pkg));
    pkg_sym_ref renamed = prs_parse_package_name();
    // The renamed package could not be resolved. An empty region lets later uses of the new name
    // find a region.
    if (renamed.sym_ref_sym == nullptr) {
      new_empty_region_for(pkg);
    } else {
      set_pkg_renames(pkg, renamed);
      // A library-level renaming has to name a library unit whose unit information is available.
      // It then takes on that unit's Pure and Preelaborate properties.
      if (at_unit_level) {
        comp_unit_ptr cu = pkg_comp_unit(renamed);
        if (pkg_is_library_unit(renamed) && cu != nullptr && cu->unit_info != nullptr) {
          if (lti_unit_pure(cu->unit_info)) lci_add_pragma_pure();
          if (lti_unit_preelab(cu->unit_info)) lci_add_pragma_preelaborate();
        } else {
          error_msg("10.1.1(14)", designator_source_position(name), nullptr,
                    "Library unit renaming must rename a library unit");
        }
      }
    }
    finish_instance_or_renaming();
    return;
  }
  // No symbol has been created yet, so returning here leaves nothing half declared. The offending
  // token is not consumed.
  if (prs_cur() != IS) {
    error_msg("7.1(3)", prs_cur_pos(), nullptr, "parse error in package declaration");
    return;
  }
  tm_advance();
  if (prs_cur() == NEW) {
    tm_advance();
    pkg_sym_ref pkg = new_pkg_instance(name);
    vis_introduce(pkg_sym_to_sym(pkg));
    if (at_unit_level) lci_name_comp_unit(PKG_INST, pkg_sym_to_sym(pkg));
    source_position_struct generic_pos = prs_cur_pos();
    generic_sym_ref generic = prs_parse_generic_name();
    // Actuals are optional: without a left parenthesis the instance is made with a null
    // association list.
    assoc_list_ptr actuals = prs_cur() == lc_left_paren ? prs_parse_assoc_list(false, true) : nullptr;
    if (!is_null_generic_sym_ref(generic) && sym_kind(generic_sym_to_sym(generic)) != SYM_KIND_GENERIC_PKG) {
      error_msg("12.3(2)", generic_pos, nullptr, "generic package name expected");
      // A generic subprogram, for example, is dropped here after the error, so the code below
      // treats it like an unresolved name and gives the instance an empty region.
      generic = NULL_GENERIC_SYM_REF;
    }
    if (is_null_generic_sym_ref(generic)) {
      new_empty_region_for(pkg);
    } else {
      instantiate_generic_pkg(pkg, generic, actuals);
      // Instantiation can finish without setting a region; the empty one fills that gap.
      if (pkg_region(pkg).region_ref_region == nullptr) new_empty_region_for(pkg);
      // The mark is skipped only when all three hold: the generic is a library unit, needs no
      // completion and its symbol is not a body. In every other case the enclosing subprogram is
      // recorded as having a nested body.
      if (!(generic_is_library_unit(generic) && !generic_requires_completion(generic) &&
            !sym_is_body(generic_sym_to_sym(generic))))
        mark_enclosing_subp_as_having_nested_body(vis_current_region());
    }
    finish_instance_or_renaming();
    return;
  }
  // A specification is declared at once, unlike the two forms above, so its name can be used
  // inside its own declarations.
  pkg_sym_ref pkg = new_pkg_sym(name);
  vis_declare(pkg_sym_to_sym(pkg));
  if (at_unit_level) lci_name_comp_unit(PKG_DECL, pkg_sym_to_sym(pkg));
  vis_enter_region(pkg_region(pkg), REGION_BEGIN);
  region_state_start_pkg_spec(false);
  prs_parse_package_specification_completion(pkg);
  // Read after the private part has lowered it by any surplus, and before the region is left.
  int body_required = pkg_region(pkg).region_ref_region->region_completions_required_in_body_part;
  region_state_end_pkg_spec();
  vis_exit_region();
  // A nested package that needs a body makes the enclosing region owe one completion, however many
  // its own body owes: a count of 3 inside still adds 1 outside. Library-level packages have no
  // enclosing package to charge.
  if (body_required > 0 && !at_unit_level)
    vis_current_region().region_ref_region->region_completions_required_in_body_part++;
  set_pkg_end_position(pkg, prs_cur_pos());
  tm_match(lc_semicolon);
}

// These three texts go with the library-package-body diagnostic issued in prs_parse_package_body.
static const char *const LIB_PKG_CAUSE =
    "1. Missing functions in package specification.  (possible)\n        2. Attempt to add body when none is "
    "allowed.\n";
static const char *const LIB_PKG_REMEDY =
    "1. Delete body.\n        2. Add missing function specs to package specification.\n        3. Add pragma "
    "Elaborate_Body to the specification.\n";
static const char *const LIB_PKG_NOTES =
    "Ada83 allowed bodies to specifications whether \n        or not they were needed.  Ada9x prohibits\n        "
    "them unless they are needed.\n";

// Finds what the body completes, introduces its symbol, then either records a stub and returns or
// parses the whole body. Lookup errors do not stop the parse: `spec` stays null and the body gets
// a region of its own.
void prs_parse_package_body() {
  // Later code may force this switch on for the statement part, so both ways out of the function
  // put the saved value back.
  int saved_no_heap_release = switch_no_heap_release;
  tm_match(PACKAGE_BODY);
  designator_ptr name = name_or_dummy(prs_parse_defining_program_unit_name());
  source_position_struct name_pos = designator_source_position(name);
  pkg_sym_ref body = new_pkg_body_sym(name);
  // Only the outermost body of a subunit matches a stub; a package body nested inside it is
  // matched against a declaration in the usual way.
  bool is_subunit_body = current_comp_unit != nullptr && current_comp_unit->is_subunit && vis_at_comp_unit_level();
  pkg_sym_ref spec = NULL_PKG_SYM_REF;
  // The body of a generic package: its own generic symbol, whose current
  // instance is the package body.
  generic_sym_ref gbody = NULL_GENERIC_SYM_REF;
  if (is_subunit_body) {
    sym_ref stub = NULL_SYM_REF;
    if (vis_lookup_corresponding_stub(name, &stub) != visible || is_null_sym_ref(stub)) {
      error_msg("10.1.3(9)", name_pos, "continuing", "corresponding stub not found for subunit");
    } else if (sym_kind(stub) == SYM_KIND_PKG) {
      set_pkg_corresponding_stub(body, sym_to_pkg_sym(stub));
      if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(stub, name_pos);
      vis_set_subunit_visibility_in_current_region(stub);
      // A stub is itself a body symbol, so the specification is reached through it rather than
      // found by a separate lookup.
      spec = pkg_spec_from_body(sym_to_pkg_sym(stub));
    } else if (sym_kind(stub) == SYM_KIND_GENERIC_PKG && !is_null_sym_ref(sym_current_instance(stub))) {
      // For a generic stub, the current instance holds the package body symbol. The new generic
      // body mirrors that pairing, and both the generic and its package are linked to their
      // counterparts in the stub.
      pkg_sym_ref stub_body = sym_to_pkg_sym(sym_current_instance(stub));
      gbody = new_generic_body_sym(sym_to_generic_sym(stub));
      set_sym_current_instance(generic_sym_to_sym(gbody), pkg_sym_to_sym(body));
      set_generic_corresponding_stub(gbody, sym_to_generic_sym(stub));
      set_pkg_corresponding_stub(body, stub_body);
      if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(stub, name_pos);
      vis_set_subunit_visibility_in_current_region(stub);
      spec = pkg_spec_from_body(stub_body);
    } else {
      error_msg("10.1.3(10)", name_pos, "continuing", "corresponding stub found for package %s",
                "subunit is not a package body stub");
    }
  } else {
    sym_ref decl = NULL_SYM_REF;
    if (vis_lookup_corresponding_declaration(pkg_sym_to_sym(body), &decl) != visible || is_null_sym_ref(decl)) {
      error_msg("7.2(4)", name_pos, "continuing", "corresponding package spec not found");
    } else if (sym_kind(decl) == SYM_KIND_PKG) {
      pkg_sym_ref p = sym_to_pkg_sym(decl);
      if (pkg_is_renaming(p))
        error_msg("7.2(4)", name_pos, "continuing", "package body cannot complete a package renaming");
      else if (pkg_is_body(p))
        error_msg("7.2(4)", name_pos, "continuing", "duplicate package body");
      else
        spec = p;
      if (spec.sym_ref_sym != nullptr && switch_save_xref_info && current_comp_unit != standard_cu)
        xref_build_completion(decl, name_pos);
    } else if (sym_kind(decl) == SYM_KIND_GENERIC_PKG) {
      generic_sym_ref generic = sym_to_generic_sym(decl);
      sym_ref current = sym_current_instance(decl);
      if (generic_is_renaming(generic)) {
        error_msg("7.2(4)", name_pos, "continuing", "package body cannot complete a generic renaming");
      } else if (is_null_sym_ref(current) || pkg_is_body(sym_to_pkg_sym(current))) {
        // The generic's current instance should still be the specification. When it is missing or
        // already a body, this body is treated as a second one.
        error_msg("7.2(4)", name_pos, "continuing", "duplicate package body");
      } else {
        gbody = new_generic_body_sym(generic);
        set_sym_current_instance(generic_sym_to_sym(gbody), pkg_sym_to_sym(body));
        spec = sym_to_pkg_sym(current);
        // An augmented generic needs a package instance made from its specification, and that
        // instance replaces `spec` for the rest of the body.
        if (sym_is_augmented(decl)) spec = new_augmented_pkg_instance(spec, generic);
        if (switch_save_xref_info && current_comp_unit != standard_cu) xref_build_completion(decl, name_pos);
      }
    } else {
      error_msg("7.2(4)", name_pos, "continuing", "corresponding declaration found for pkg body %s",
                "is not a [generic] package spec");
    }
  }
  region_ref spec_region = NULL_REGION_REF;
  if (spec.sym_ref_sym != nullptr) {
    spec_region = pkg_region(spec);
    set_pkg_spec_from_body(body, spec);
    // Counted only when the specification called for a body, to match the single completion
    // charged to the enclosing region. An optional body is left out, as it would upset the
    // equality test made on that region later.
    if (spec_region.region_ref_region->region_completions_required_in_body_part > 0 ||
        pkg_requires_completion(spec))
      vis_current_region().region_ref_region->region_completions_done_in_this_part++;
    comp_unit_ptr spec_cu = pkg_comp_unit(spec);
    if (spec_cu != nullptr && spec_cu->unit_info != nullptr) {
      if (lti_unit_pure(spec_cu->unit_info)) lci_add_pragma_pure();
      if (lti_unit_preelab(spec_cu->unit_info)) lci_add_pragma_preelaborate();
    }
  }
  bool is_generic = !is_null_generic_sym_ref(gbody);
  sym_ref introduced = is_generic ? generic_sym_to_sym(gbody) : pkg_sym_to_sym(body);
  // The body shares its name with the specification, so the usual homograph check would reject it.
  // For a generic, the generic symbol is introduced rather than its package.
  vis_introduce_without_homograph_check(introduced);
  vis_make_introduced_declarations_visible();
  tm_match(IS);
  // A stub stops here: it has no region, emitted body or declarative part. It is recorded as
  // needing a subunit, and the saved switch is restored before returning.
  if (prs_cur() == SEPARATE) {
    tm_advance();
    if (!vis_immediately_enclosed_in_comp_unit())
      error_msg("10.1.3(13)", prs_cur_pos(), "continuing", "a body stub must appear immediately within a comp unit");
    set_pkg_is_stub(body, true);
    lci_add_unit_needs(sym_full_expanded_name(pkg_sym_to_sym(body)), PKG_SUBUNIT);
    if (!is_generic) add_stub_to_current_inst_and_stub_list(pkg_sym_to_sym(body));
    region_state_stub_analyzed();
    tm_match(lc_semicolon);
    switch_no_heap_release = saved_no_heap_release;
    return;
  }
  bool is_comp_unit = vis_at_comp_unit_level();
  if (is_subunit_body) {
    lci_name_comp_unit(PKG_SUBUNIT, introduced);
  } else if (is_comp_unit) {
    lci_name_comp_unit(PKG_BODY, introduced);
    if (spec.sym_ref_sym != nullptr) {
      // The context clause of the specification also applies to its body.
      if (pkg_comp_unit(spec) != nullptr) vis_merge_context_clause(pkg_comp_unit(spec));
      // Ada 95 forbids a library package body that its specification does not require, whereas Ada
      // 83 allowed one.
      if (!pkg_requires_completion(spec))
        error9x_warn83("7.2(4)", name_pos, "continuing", "28", LIB_PKG_CAUSE, LIB_PKG_REMEDY, LIB_PKG_NOTES,
                       "Library package %s shouldn't have completion", designator_chars(name));
    }
  }
  region_ref body_region;
  if (spec.sym_ref_sym != nullptr) {
    // The body region starts from the specification's region, so its declarations are available in
    // the body. The containing symbol is then changed to the one introduced for the body.
    body_region = new_concatenated_region(spec_region);
    set_region_containing_sym(body_region, introduced);
    set_pkg_region(body, body_region);
  } else {
    body_region = new_empty_region_for(body);
  }
  // Fetched before the body region is entered, since afterwards the top view would be the body's
  // own. Its mark field is used for the heap mark below.
  region_view_struct *enclosing_view = vis_top_view();
  mark_struct *heap_mark = nullptr;
  // Generic bodies take no heap mark, so they can never reach the release at the end. Their
  // instance-and-stub list is opened here and popped after END; their body declaration is emitted
  // only once the region has been entered.
  if (is_generic) {
    create_inst_and_stub_list_for_generic(gbody);
  } else {
    EMIT_pkg_body_decl(body);
    if (enclosing_view != nullptr && mr_the_current_heap != nullptr)
      heap_mark = mr_mark(mr_the_current_heap, &enclosing_view->region_view_heap_mark);
  }
  vis_enter_region(body_region, REGION_BEGIN_BODY_PART);
  if (spec.sym_ref_sym != nullptr) {
    region_state_start_pkg_body(pkg_region_state(spec));
    // The body inherits the specification's outstanding count, so the check after the declarative
    // part covers both what the specification left open and what the body adds.
    body_region.region_ref_region->region_completions_required_in_body_part =
        spec_region.region_ref_region->region_completions_required_in_body_part;
  } else {
    region_state_start_pkg_body(nullptr);
  }
  if (is_generic) EMIT_pkg_body_decl(body);
  prs_parse_declarative_part();
  region_struct *br = body_region.region_ref_region;
  if (br->region_completions_required_in_body_part != br->region_completions_done_in_this_part) {
    if (spec.sym_ref_sym != nullptr) print_region_inc_type_err_if_any(spec_region);
    print_region_inc_type_err_if_any(body_region);
    find_completion_error(body_region);
  }
  // Heap release is held off while the statements of a nested body are parsed.
  if (!is_comp_unit) switch_no_heap_release = 1;
  // BEGIN and its statements are optional. If END follows the declarations directly, the
  // declarative part is closed without them.
  if (prs_cur() != END) {
    EMIT_pkg_body_begin(body, prs_cur_pos(), false);
    tm_match(BEGiN);
    prs_parse_handled_sequence_of_statements();
  } else {
    region_state_end_decl_part();
  }
  tm_match(END);
  if (switch_save_xref_info) xref_build_possibly_extern_ref(pkg_sym_to_sym(body), prs_cur_pos(), END_OF_PACKAGE_REF);
  if (prs_cur() == IDENTIFIER) {
    source_position_struct where = prs_cur_pos();
    if (!prs_parse_end_program_unit_name(introduced))
      error_msg("7.2(3)", where, "Continuing", "Identifier at end of package body %s must match defining name",
                designator_chars(name));
  }
  // The current token is normally the semicolon here, so the end position is taken before it is
  // matched.
  set_pkg_end_position(body, prs_cur_pos());
  if (is_generic) {
    set_generic_end_position(gbody, prs_cur_pos());
    pop_current_inst_and_stub_list();
  }
  EMIT_pkg_body_end(prs_cur_pos());
  bool do_release = false;
  region_state_end_pkg_body(&do_release);
  vis_exit_region();
  if (switch_save_xref_info) xref_build_label_info();
  // Release needs agreement from the region state, a specification to fall back on, a mark taken
  // earlier and a nested, non-generic body. The body is then pointed at the specification's region
  // instead of its own concatenated one.
  if (do_release && spec.sym_ref_sym != nullptr && heap_mark != nullptr && !is_comp_unit) {
    mr_release(mr_the_current_heap, heap_mark);
    set_pkg_region(body, spec_region);
  }
  switch_no_heap_release = saved_no_heap_release;
  tm_match(lc_semicolon);
}
