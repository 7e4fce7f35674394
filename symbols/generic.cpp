// Generic units: the symbols of generic declarations, bodies and renamings,
// the augmented copy of a generic library unit, and the lists of instances
// and body stubs through which recursive instantiation (RM 12.3(19)) is
// found.
#include <cstdio>
#include <cstring>
#include <vector>

#include "sym_internal.h"

#include "diag.h"
#include "lci.h"
#include "scanner.h"
#include "switches.h"

// A chain of renamings longer than this can only come from a cycle that bad
// input made; following it stops there.
static constexpr int RENAMING_CHAIN_GUARD = 10000;

static generic_sym_struct *alloc_generic(designator_ptr designator, sym_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(is_generic_sym_kind(kind), "is_generic_sym_kind(kind)");
  auto *g = static_cast<generic_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(generic_sym_struct)));
  // Clearing the structure leaves the renaming, stub, list and region fields null, which the
  // accessors read as none. It has to come before initialize_sym, or it would wipe the symbol
  // part.
  memset(g, 0, sizeof(*g));
  initialize_sym(&g->generic_sym_sym, kind, designator);
  // Only a generic declared at compilation unit level gets a unit here. generic_is_comp_unit
  // relies on the field being null for a nested generic.
  g->generic_sym_comp_unit = vis_at_comp_unit_level() ? current_comp_unit : nullptr;
  g->generic_sym_end_position = NULL_SOURCE_POSITION;
  return g;
}

// Leaves the formal part region null, for callers that supply one themselves, as
// new_generic_body_sym does.
generic_sym_ref new_generic_sym_no_region(designator_ptr designator, sym_kind_enum kind) {
  return {vis_current_context(), alloc_generic(designator, kind)};
}

generic_sym_ref new_generic_sym(designator_ptr designator, sym_kind_enum kind) {
  generic_sym_ref generic = new_generic_sym_no_region(designator, kind);
  region_ref current = vis_current_region();
  int accessibility = current.region_ref_region != nullptr ? region_accessibility_level(current) : 0;
  // The formal part of a generic subprogram lies one accessibility level deeper than that of a
  // generic package. In a region at accessibility 2 and nesting 3, a generic subprogram gets 3 and
  // 4, and a generic package 2 and 4. With no current region a package gets 0 and 1.
  if (kind == SYM_KIND_GENERIC_SUBP) accessibility += 1;
  int nesting = current.region_ref_region != nullptr ? region_nesting_level(current) + 1 : 1;
  generic.sym_ref_sym->generic_sym_formal_part_region =
      new_empty_region(generic_sym_to_sym(generic), accessibility, true, nesting);
  return generic;
}

generic_sym_ref new_generic_body_sym(generic_sym_ref generic_decl) {
  const generic_sym_struct *decl = generic_decl.sym_ref_sym;
  generic_sym_ref body = new_generic_sym_no_region(
      decl->generic_sym_sym.sym_designator, static_cast<sym_kind_enum>(decl->generic_sym_sym.sym_kind));
  // The body shares the declaration's formal part region. generic_spec_from_body depends on this,
  // as it finds the declaration through the symbol that contains the region. Purity is copied
  // once, so marking the declaration pure later does not reach the body.
  body.sym_ref_sym->generic_sym_formal_part_region = generic_formal_part_region(generic_decl);
  body.sym_ref_sym->generic_sym_is_pure = generic_is_pure(generic_decl) ? 1 : 0;
  return body;
}

generic_sym_ref new_augmented_generic_sym(generic_sym_ref unaug_generic_lib_unit) {
  // The source must be a library unit and must not be a copy itself, so the link back from the
  // copy leads straight to the original symbol. generic_formal_part_region uses that link to find
  // the real formal part.
  CONSISTENCY_CHECK_TEXT(generic_is_library_unit(unaug_generic_lib_unit),
                         "generic_is_library_unit(unaug_generic_lib_unit)");
  CONSISTENCY_CHECK_TEXT(!sym_is_augmented(generic_sym_to_sym(unaug_generic_lib_unit)),
                         "!sym_is_augmented(generic_sym_to_sym(unaug_generic_lib_unit))");
  generic_sym_struct *source = unaug_generic_lib_unit.sym_ref_sym;
  auto *copy = static_cast<generic_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(generic_sym_struct)));
  *copy = *source;
  // The copy is declared in the unit's own region, not in the chains of the
  // region that holds the source symbol.
  copy->generic_sym_sym.sym_next_declared_sym = nullptr;
  copy->generic_sym_sym.sym_next_colliding_sym = nullptr;
  copy->generic_sym_sym.sym_unaugmented_sym = &source->generic_sym_sym;
  generic_sym_ref result = {unaug_generic_lib_unit.sym_ref_context, copy};
  sym_struct *instance = source->generic_sym_sym.sym_current_instance;
  // A renaming gets no region here, because generic_augmented_region follows it to the generic it
  // renames and takes the region from there.
  if (source->generic_sym_rename.sym_ref_sym == nullptr && instance != nullptr) {
    sym_ref current_instance = {unaug_generic_lib_unit.sym_ref_context, instance};
    region_ref instance_region = NULL_REGION_REF;
    switch (instance->sym_kind) {
      case SYM_KIND_PKG: instance_region = pkg_region(sym_to_pkg_sym(current_instance)); break;
      case SYM_KIND_SUBP: instance_region = subp_region(sym_to_subp_sym(current_instance)); break;
      default: CONSISTENCY_CHECK_TEXT(false, "FALSE"); break;
    }
    if (instance_region.region_ref_region != nullptr) {
      region_ref region = new_augmented_region(instance_region, true);
      set_region_containing_sym(region, generic_sym_to_sym(result));
      // In an augmented copy this field holds the augmented region of the current instance, not a
      // formal part. generic_formal_part_region therefore goes back to the unaugmented symbol,
      // while generic_augmented_region reads the field of the copy. Mixing up the two accessors
      // gives the wrong region.
      copy->generic_sym_formal_part_region = region;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

generic_sym_ref generic_renames(generic_sym_ref generic) {
  generic_sym_ref stored = generic.sym_ref_sym->generic_sym_rename;
  if (stored.sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
  // The stored target may depend on the context the renaming is seen in, so its context is
  // improved with that of the renaming. The symbol itself stays the same.
  univ_ref_struct ref = {stored.sym_ref_context, stored.sym_ref_sym};
  improve_ref_context(generic.sym_ref_context, &ref);
  return {ref.univ_ref_context, stored.sym_ref_sym};
}

bool generic_is_renaming(generic_sym_ref generic) { return generic.sym_ref_sym->generic_sym_rename.sym_ref_sym != nullptr; }

// The generic at the end of the chain of renamings.
static generic_sym_ref final_renamed(generic_sym_ref generic) {
  // A renaming that leads straight back to itself ends the walk at once. A longer cycle runs until
  // the guard, and the generic reached by then is returned, so a caller can still get a renaming
  // for bad input.
  for (int guard = 0; guard < RENAMING_CHAIN_GUARD && generic_is_renaming(generic); guard++) {
    generic_sym_ref next = generic_renames(generic);
    if (next.sym_ref_sym == generic.sym_ref_sym) break;
    generic = next;
  }
  return generic;
}

region_ref generic_formal_part_region(generic_sym_ref generic) {
  if (generic.sym_ref_sym == nullptr) return NULL_REGION_REF;
  // Renamings are followed first and the augmented copy is left afterwards, since the end of the
  // chain could be a copy, whose field holds a different region.
  generic_sym_ref unaugmented = sym_to_generic_sym(sym_unaugmented_sym(generic_sym_to_sym(final_renamed(generic))));
  region_ref region = unaugmented.sym_ref_sym->generic_sym_formal_part_region;
  if (unaugmented.sym_ref_context == nullptr) return region;
  return region_with_improved_context(unaugmented.sym_ref_context, region);
}

region_ref generic_augmented_region(generic_sym_ref aug_gen_sym) {
  CONSISTENCY_CHECK_TEXT(generic_is_comp_unit(aug_gen_sym), "sym_is_comp_unit(generic_sym_to_sym(aug_gen_sym))");
  CONSISTENCY_CHECK_TEXT(sym_is_augmented(generic_sym_to_sym(aug_gen_sym)),
                         "sym_is_augmented(generic_sym_to_sym(aug_gen_sym))");
  generic_sym_ref generic = aug_gen_sym;
  // Renamings store unaugmented targets, so each step looks up the current unit's own copy of the
  // target. When there is no map or no entry, the walk goes on with the unaugmented symbol.
  for (int guard = 0; guard < RENAMING_CHAIN_GUARD && generic_is_renaming(generic); guard++) {
    generic_sym_ref actual_generic = generic_renames(generic);
    CONSISTENCY_CHECK_TEXT(generic_is_library_unit(actual_generic), "generic_is_library_unit(actual_generic)");
    CONSISTENCY_CHECK_TEXT(!sym_is_augmented(generic_sym_to_sym(actual_generic)),
                           "!sym_is_augmented(generic_sym_to_sym(actual_generic))");
    sym_ref augmented = current_comp_unit != nullptr && current_comp_unit->augmented_sym_map != nullptr
                            ? aug_mapping_lookup(generic_sym_to_sym(actual_generic))
                            : NULL_SYM_REF;
    generic_sym_ref next = augmented.sym_ref_sym != nullptr ? sym_to_generic_sym(augmented) : actual_generic;
    if (next.sym_ref_sym == generic.sym_ref_sym) break;
    generic = next;
  }
  region_ref region = generic.sym_ref_sym->generic_sym_formal_part_region;
  if (generic.sym_ref_context == nullptr) return region;
  return region_with_improved_context(generic.sym_ref_context, region);
}

// Purity is read at the end of the renaming chain, while set_generic_pure marks just the symbol it
// is given. The mark must therefore be set on the renamed generic for a renaming to count as pure.
bool generic_is_pure(generic_sym_ref generic) { return final_renamed(generic).sym_ref_sym->generic_sym_is_pure != 0; }
void set_generic_pure(generic_sym_ref generic) { generic.sym_ref_sym->generic_sym_is_pure = 1; }
source_position generic_end_position(generic_sym_ref generic) { return generic.sym_ref_sym->generic_sym_end_position; }
void set_generic_end_position(generic_sym_ref generic, source_position position) {
  generic.sym_ref_sym->generic_sym_end_position = position;
}
comp_unit_ptr generic_comp_unit(generic_sym_ref generic) { return generic.sym_ref_sym->generic_sym_comp_unit; }
void set_generic_comp_unit(generic_sym_ref generic, comp_unit_ptr unit) { generic.sym_ref_sym->generic_sym_comp_unit = unit; }
bool generic_is_comp_unit(generic_sym_ref generic) { return generic.sym_ref_sym->generic_sym_comp_unit != nullptr; }
// A subunit is a compilation unit but not a library unit, hence the last test. A null generic
// gives false here, whereas generic_is_comp_unit needs a symbol.
bool generic_is_library_unit(generic_sym_ref generic) {
  return generic.sym_ref_sym != nullptr && generic_is_comp_unit(generic) && !generic.sym_ref_sym->generic_sym_comp_unit->is_subunit;
}

void set_generic_renames(generic_sym_ref generic, generic_sym_ref rename) {
  // The target is stored without augmentation, because generic_augmented_region checks for that
  // and finds the copy for the current unit itself.
  generic_sym_ref stored = rename;
  if (sym_is_augmented(generic_sym_to_sym(rename))) {
    sym_ref unaugmented = sym_unaugmented_sym(generic_sym_to_sym(rename));
    CONSISTENCY_CHECK_TEXT(is_generic_sym_kind(sym_kind(unaugmented)), "is_generic_sym_kind(sym_kind(unaugmented))");
    stored = sym_to_generic_sym(unaugmented);
  }
  generic.sym_ref_sym->generic_sym_rename = stored;
  if (rename.sym_ref_sym != nullptr) {
    // Sharing the current instance lets the comparisons by current instance, such as those in
    // check_generic and generic_syms_denote_same_declaration, treat the renaming and its target as
    // one declaration.
    set_sym_current_instance(generic_sym_to_sym(generic), sym_current_instance(generic_sym_to_sym(rename)));
  }
}

generic_sym_ref generic_corresponding_stub(generic_sym_ref subunit) {
  generic_sym_struct *stub = subunit.sym_ref_sym->generic_corresponding_stub.sym_ref_sym;
  if (stub == nullptr) return NULL_GENERIC_SYM_REF;
  // The stub is returned in the context of the subunit that was passed in, not in the one stored
  // with it.
  return {subunit.sym_ref_context, stub};
}
void set_generic_corresponding_stub(generic_sym_ref subunit, generic_sym_ref stub) {
  subunit.sym_ref_sym->generic_corresponding_stub = stub;
}

generic_sym_ref generic_spec_from_body(generic_sym_ref body) {
  sym_ref spec = region_containing_sym(generic_formal_part_region(body));
  CONSISTENCY_CHECK_TEXT(spec.sym_ref_sym != nullptr && is_generic_sym_kind(sym_kind(spec)),
                         "is_generic_sym_kind(sym_kind(spec))");
  // Repeats the condition of the check above, so that null is returned if execution gets past a
  // failed check.
  if (spec.sym_ref_sym == nullptr || !is_generic_sym_kind(sym_kind(spec))) return NULL_GENERIC_SYM_REF;
  return sym_to_generic_sym(spec);
}

bool generic_requires_completion(generic_sym_ref generic) {
  // A renaming needs no body of its own. For other generics the current instance gives the answer,
  // and a generic without one needs no completion.
  if (generic_is_renaming(generic)) return false;
  sym_ref instance = sym_current_instance(generic_sym_to_sym(generic));
  if (instance.sym_ref_sym == nullptr) return false;
  return sym_requires_completion(instance);
}

generic_sym_ref generic_sym_of_instance(sym_ref instance) {
  if (instance.sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
  // Packages and subprograms are the two kinds handled as instances. Any other kind gives null,
  // which generic_instance_actual_part_region and check_generic take as nothing to do.
  switch (sym_kind(instance)) {
    case SYM_KIND_PKG: return pkg_is_instance_of(sym_to_pkg_sym(instance));
    case SYM_KIND_SUBP: return subp_is_instance_of(sym_to_subp_sym(instance));
    default: return NULL_GENERIC_SYM_REF;
  }
}
generic_sym_ref generic_of_instance(sym_ref instance) { return generic_sym_of_instance(instance); }

bool generic_syms_denote_same_declaration(generic_sym_ref a, generic_sym_ref b) {
  // Two null generics count as the same, but a null and a real one do not. This differs from
  // fp_generics_are_same, where a null gives false.
  if (a.sym_ref_sym == nullptr || b.sym_ref_sym == nullptr) return a.sym_ref_sym == b.sym_ref_sym;
  if (sym_refs_are_equal(sym_unaugmented_sym(generic_sym_to_sym(a)), sym_unaugmented_sym(generic_sym_to_sym(b)))) {
    return true;
  }
  sym_ref instance_a = sym_current_instance(generic_sym_to_sym(a));
  sym_ref instance_b = sym_current_instance(generic_sym_to_sym(b));
  if (instance_a.sym_ref_sym == nullptr || instance_b.sym_ref_sym == nullptr) return false;
  return syms_denote_same_declaration(instance_a, instance_b);
}

region_ref generic_instance_actual_part_region(sym_ref instance) {
  generic_sym_ref generic = generic_sym_of_instance(instance);
  if (generic.sym_ref_sym == nullptr) return NULL_REGION_REF;
  // Takes the generic's formal part region and puts the instance's context in its place, so that a
  // formal looked up there leads to the actual of that instance. For a subprogram the context
  // comes from the profile instead of the region.
  region_ref region = generic_formal_part_region(generic);
  if (region.region_ref_region == nullptr) return NULL_REGION_REF;
  if (sym_kind(instance) == SYM_KIND_PKG) {
    region.region_ref_context = pkg_region(sym_to_pkg_sym(instance)).region_ref_context;
  } else {
    region.region_ref_context = subp_profile(sym_to_subp_sym(instance)).profile_ref_context;
  }
  return region;
}

inst_and_stub_list_ptr generic_inst_and_stub_list(generic_sym_ref generic) {
  return generic.sym_ref_sym->generic_sym_inst_and_stub_list;
}
void set_generic_inst_and_stub_list(generic_sym_ref generic, inst_and_stub_list_ptr list) {
  generic.sym_ref_sym->generic_sym_inst_and_stub_list = list;
}

void print_generic(generic_sym_ref generic) {
  if (generic.sym_ref_sym == nullptr) {
    printf(" -- NULL GENERIC");
    return;
  }
  print_context(generic.sym_ref_context);
  print_sym(generic_sym_to_sym(generic));
  printf(" generic_sym_formal_part_region: ");
  // Prints the field as stored. For an augmented copy this is the augmented region, not what
  // generic_formal_part_region would return.
  print_region(generic.sym_ref_sym->generic_sym_formal_part_region);
  printf(" sym_current_instance: ");
  sym_ref instance = sym_current_instance(generic_sym_to_sym(generic));
  if (instance.sym_ref_sym != nullptr) print_sym(instance);
  if (generic_is_pure(generic)) printf(" PURE ");
  source_position end = generic.sym_ref_sym->generic_sym_end_position;
  if (!srcpos_is_null(end)) {
    printf("end position: ");
    printf(" at line %ld column %d", static_cast<long>(srcpos_line(end)), static_cast<int>(srcpos_col(end)));
  }
  printf("\n");
}

// ---------------------------------------------------------------------------
// Augmented-symbol map
// ---------------------------------------------------------------------------

void print_aug_mapping_table() {
  auto *map = current_comp_unit != nullptr ? static_cast<augmented_sym_map_struct *>(current_comp_unit->augmented_sym_map)
                                           : nullptr;
  printf("AUG MAPPING TABLE: %ld \n", static_cast<long>(reinterpret_cast<uintptr_t>(map)));
  if (map == nullptr) return;
  for (int bucket = 0; bucket < AUG_MAP_BUCKETS; bucket++) {
    sym_map_struct *entry = map->hash_table_mappings[bucket];
    if (entry == nullptr) continue;
    // Groups are numbered from the far end: bucket 0 is printed as AUG_MAP_BUCKETS - 1 and the
    // last bucket as 0. Empty buckets are not printed.
    printf("    Hash group %i\n", AUG_MAP_BUCKETS - 1 - bucket);
    for (; entry != nullptr; entry = entry->sym_map_colliding_map) {
      sym_struct *s = entry->sym_map_unaugmented_sym.sym_ref_sym;
      printf("        %s\n", s != nullptr && s->sym_designator != nullptr ? designator_chars(s->sym_designator) : "");
    }
  }
}

// ---------------------------------------------------------------------------
// Lists of instances and stubs; recursive instantiation
// ---------------------------------------------------------------------------

static inst_and_stub_list_ptr current_list() {
  // The current list is kept on the current compilation unit, so changing the unit also changes
  // the list that instances and stubs are added to. Without a unit there is no list.
  if (current_comp_unit == nullptr) return nullptr;
  return static_cast<inst_and_stub_list_ptr>(current_comp_unit->inst_and_stub_list);
}
static void set_current_list(inst_and_stub_list_ptr list) {
  if (current_comp_unit != nullptr) current_comp_unit->inst_and_stub_list = list;
}

static void push_link(inst_and_stub_list_ptr list, sym_ref sym) {
  auto *link = static_cast<inst_link_ptr>(mr_alloc(mr_the_current_heap, sizeof(inst_link_struct)));
  // New links go in at the front, so a walk that starts from inst_list_last meets the latest
  // instance or stub first.
  link->inst_link_next = list->inst_list_last;
  link->inst_link_sym = sym;
  list->inst_list_last = link;
}

static inst_and_stub_list_ptr new_list(generic_sym_ref enclosing_generic, inst_and_stub_list_ptr enclosing_list) {
  auto *list = static_cast<inst_and_stub_list_ptr>(mr_alloc(mr_the_current_heap, sizeof(inst_and_stub_list_struct)));
  list->inst_list_enclosing_generic = enclosing_generic;
  list->inst_list_last = nullptr;
  list->inst_list_enclosing_list = enclosing_list;
  return list;
}

// The generic declaration a list's generic belongs to (for a body, the
// declaration whose formal-part region it shares).
static generic_sym_ref list_enclosing_declaration(inst_and_stub_list_ptr list) {
  generic_sym_ref generic = list->inst_list_enclosing_generic;
  if (generic.sym_ref_sym == nullptr) return NULL_GENERIC_SYM_REF;
  // The symbol that contains the formal part region is the declaration, also when the list was
  // made for a body. If no generic contains the region, the list's own generic is used.
  sym_ref owner = region_containing_sym(generic_formal_part_region(generic));
  if (owner.sym_ref_sym == nullptr || !is_generic_sym_kind(sym_kind(owner))) return generic;
  return sym_to_generic_sym(owner);
}

void create_inst_and_stub_list_for_generic(generic_sym_ref generic) {
  inst_and_stub_list_ptr current = current_list();
  // A generic with a compilation unit takes the answer from that unit. One without counts as a
  // subunit only if it is the very symbol that the current unit, itself a subunit, was made for.
  bool is_subunit = generic_is_comp_unit(generic) ? generic.sym_ref_sym->generic_sym_comp_unit->is_subunit != 0
                                                  : current_comp_unit != nullptr && current_comp_unit->is_subunit &&
                                                        current_comp_unit->sym.sym_ref_sym == generic_sym_to_sym(generic).sym_ref_sym;
  if (current != nullptr && is_subunit) {
    // A generic body compiled as a subunit takes over the list its
    // compilation started.
    current->inst_list_enclosing_generic = generic;
    // A list that encloses itself stays current after a pop. It has to, because check_list later
    // reads the list of a subunit from its compilation unit.
    current->inst_list_enclosing_list = current;
    set_generic_inst_and_stub_list(generic, current);
    return;
  }
  inst_and_stub_list_ptr list = new_list(generic, current);
  // The list of a compilation unit also encloses itself, so popping never takes it off the unit.
  // With a library generic G and a generic N nested in it, the pop after N goes back to G's list,
  // and the pop after G leaves that list in place.
  if (generic_is_comp_unit(generic)) list->inst_list_enclosing_list = list;
  set_generic_inst_and_stub_list(generic, list);
  set_current_list(list);
}

void pop_current_inst_and_stub_list() {
  inst_and_stub_list_ptr current = current_list();
  // A pop without a current list is only noted with an information message, and nothing changes.
  if (current == nullptr) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "current list null in pop_current_inst_and_stub_list");
    return;
  }
  set_current_list(current->inst_list_enclosing_list);
}

void create_inst_and_stub_list_for_subunit(comp_unit_ptr parent) {
  if (parent == nullptr || current_comp_unit == nullptr) return;
  auto *parent_list = static_cast<inst_and_stub_list_ptr>(parent->inst_and_stub_list);
  if (parent_list == nullptr) return;
  // The subunit starts a fresh list for the generic that the parent's list belongs to, so
  // instantiations in the subunit are checked against that generic. The list has no enclosing one.
  // A parent without a list is not inside a generic, and the subunit then gets none either.
  set_current_list(new_list(list_enclosing_declaration(parent_list), nullptr));
}

void add_stub_to_current_inst_and_stub_list(sym_ref stub) {
  // Stubs are kept beside the instances so that check_list can later go on into their subunits.
  // With no current list there is no generic to check, and the stub is not recorded.
  inst_and_stub_list_ptr current = current_list();
  if (current == nullptr || stub.sym_ref_sym == nullptr) return;
  push_link(current, stub);
}

static const char *generic_name(generic_sym_ref generic) {
  if (generic.sym_ref_sym == nullptr || generic.sym_ref_sym->generic_sym_sym.sym_designator == nullptr) return "";
  return designator_chars(generic.sym_ref_sym->generic_sym_sym.sym_designator);
}

static source_position sym_name_position(sym_ref sym) {
  // The position pointer is tested as well as the designator, since the position is read through
  // it.
  if (sym.sym_ref_sym == nullptr || sym.sym_ref_sym->sym_designator == nullptr ||
      sym.sym_ref_sym->sym_designator->designator_source_position_ == nullptr) {
    return NULL_SOURCE_POSITION;
  }
  return designator_source_position(sym.sym_ref_sym->sym_designator);
}

// The search of one instantiation. Each generic is explored once: a generic
// already explored without finding the enclosing one cannot find it later
// in the same search (nothing is reported on the way), so a diamond of
// instantiations costs no more than a chain. The depth is bounded like any
// nesting of the source, which also stops a cycle of lists that units read
// from the library could make.
static std::vector<const sym_struct *> explored_generics;
// It is above 0 only while a search is running. The two outer entry points use this to tell
// whether they start a search, and only then clear explored_generics.
static uint32_t recursion_search_depth = 0;

static bool already_explored(const sym_struct *generic) {
  for (const sym_struct *g : explored_generics)
    if (g == generic) return true;
  return false;
}

static bool check_list(inst_and_stub_list_ptr list, generic_sym_ref enclosing, source_position position);

static bool check_generic(generic_sym_ref generic, generic_sym_ref enclosing, source_position position) {
  // Answers whether instantiating this generic would lead back to the enclosing one, either
  // directly or through instances in its declaration, its body or the subunits of its stubs. A
  // null on either side ends the search with no recursion found.
  if (generic.sym_ref_sym == nullptr || enclosing.sym_ref_sym == nullptr) return false;
  if (switch_emit_trace) {
    printf("In check_generic_for_recursion, instantiating %s, enclosed by %s\n", generic_name(generic),
           generic_name(enclosing));
  }
  // A renaming acts as the generic it renames.
  generic = final_renamed(generic);
  // Direct recursion is tested first: the generic is the enclosing one itself. Unaugmented symbols
  // are compared, so that a copy counts as its original, and the current instances below catch
  // separate symbols for one declaration.
  if (sym_refs_are_equal(sym_unaugmented_sym(generic_sym_to_sym(generic)),
                         sym_unaugmented_sym(generic_sym_to_sym(enclosing)))) {
    return true;
  }
  sym_ref instance_g = sym_current_instance(generic_sym_to_sym(generic));
  sym_ref instance_e = sym_current_instance(generic_sym_to_sym(enclosing));
  if (instance_g.sym_ref_sym != nullptr && instance_e.sym_ref_sym != nullptr &&
      syms_denote_same_declaration(instance_g, instance_e)) {
    return true;
  }
  const sym_struct *explored = sym_unaugmented_sym(generic_sym_to_sym(generic)).sym_ref_sym;
  // The depth limit is tested before the generic is marked, so a generic turned away for depth is
  // not remembered as explored and can still be searched along a shorter path.
  if (recursion_search_depth >= SOURCE_NESTING_LIMIT || already_explored(explored)) return false;
  // Marked before its lists are searched, so that a path which comes back to this generic stops at
  // already_explored instead of going round again.
  explored_generics.push_back(explored);
  recursion_search_depth++;
  bool found = check_list(generic_inst_and_stub_list(generic), enclosing, position);
  if (!found) {
    // The body has a symbol and a list of its own, so instances inside it are not in the
    // declaration's list. It is looked for only when the declaration's list has given no result.
    sym_ref body = find_body(generic_sym_to_sym(generic), NO_DEPENDENCY, nullptr);
    if (body.sym_ref_sym != nullptr && is_generic_sym_kind(sym_kind(body))) {
      found = check_list(generic_inst_and_stub_list(sym_to_generic_sym(body)), enclosing, position);
    }
  }
  recursion_search_depth--;
  return found;
}

static bool check_list(inst_and_stub_list_ptr list, generic_sym_ref enclosing, source_position position) {
  if (list == nullptr) return false;
  for (inst_link_ptr link = list->inst_list_last; link != nullptr; link = link->inst_link_next) {
    sym_ref sym = link->inst_link_sym;
    if (sym.sym_ref_sym == nullptr) continue;
    if (sym_is_body_stub(sym)) {
      // A stub holds no instances; those in its subunit are on the list of the subunit's
      // compilation unit. If the subunit cannot be found or has no unit, the stub is skipped
      // without a message.
      sym_ref subunit = find_subunit_given_stub(sym, NO_DEPENDENCY);
      comp_unit_ptr unit = subunit.sym_ref_sym != nullptr ? sym_comp_unit(subunit) : nullptr;
      if (unit != nullptr && recursion_search_depth < SOURCE_NESTING_LIMIT) {
        recursion_search_depth++;
        bool found = check_list(static_cast<inst_and_stub_list_ptr>(unit->inst_and_stub_list), enclosing, position);
        recursion_search_depth--;
        if (found) return true;
      }
      continue;
    }
    sym_kind_enum kind = sym_kind(sym);
    if (kind != SYM_KIND_PKG && kind != SYM_KIND_SUBP) continue;
    generic_sym_ref instantiated = generic_sym_of_instance(sym);
    if (check_generic(instantiated, enclosing, position)) {
      source_position at = sym_name_position(sym);
      // Messages come out as the search returns, innermost first. If G instantiates A, A
      // instantiates B and B instantiates G, the instance of G in B is reported first, then that
      // of B in A, and check_instantiation_for_recursion adds the last message.
      error_msg("12.3(19)", position, "", "Recursion: %s instantiated on line %ld of file %s",
                generic_name(instantiated), static_cast<long>(srcpos_line(at)), sym_file_name(sym));
      return true;
    }
  }
  return false;
}

bool check_generic_for_recursion(generic_sym_ref generic, generic_sym_ref enclosing, source_position position) {
  // Only the call that starts a search clears the record, both before and after. Clearing it
  // inside a running search would lose the generics already explored, and clearing it at the end
  // leaves no symbol pointers for the next search.
  bool outermost = recursion_search_depth == 0;
  if (outermost) explored_generics.clear();
  bool found = check_generic(generic, enclosing, position);
  if (outermost) explored_generics.clear();
  return found;
}

bool check_inst_and_stub_list_for_recursion(inst_and_stub_list_ptr list, generic_sym_ref enclosing,
                                            source_position position) {
  // Works like check_generic_for_recursion, but starts from a list instead of a generic, so the
  // generic that owns the list is neither compared with the enclosing one nor marked as explored.
  bool outermost = recursion_search_depth == 0;
  if (outermost) explored_generics.clear();
  bool found = check_list(list, enclosing, position);
  if (outermost) explored_generics.clear();
  return found;
}

void check_instantiation_for_recursion(sym_ref instance, generic_sym_ref generic) {
  inst_and_stub_list_ptr current = current_list();
  // Without a current list the instance is not inside a generic and cannot recurse in this way.
  // When in_recursive_call is set, the instance is neither checked nor recorded.
  if (current == nullptr || in_recursive_call) return;
  generic_sym_ref enclosing = list_enclosing_declaration(current);
  source_position position = sym_name_position(instance);
  if (check_generic_for_recursion(generic, enclosing, position)) {
    error_msg("12.3(19)", position, "continuing", "Indirect recursive instantiation of enclosing generic %s",
              generic_name(enclosing));
    return;
  }
  // The instance is recorded only after the check has passed, so a recursive one is left out and
  // later searches do not follow it round the same cycle.
  push_link(current, instance);
}
