// Name lookup over the region view stack: direct names, expanded names,
// use-visibility through the uses cache, and local hiding.
#include <cstring>
#include <string>

#include "diag.h"
#include "sym_internal.h"

// Finds the declarations a designator can mean by walking the linked region views from the
// innermost outward, with a separate pass over the uses cache held in the top view. Results are
// symbol trees chained through tree_next, and the returned status tells whether a search stopped
// at a declaration or ran through. Use clauses are recorded on the current region and then
// flattened into that cache by vis_validate_uses_cache, which has to run again before a lookup can
// see a newly added clause. The type collectors at the end read the same stack and cache, but
// gather type declarations instead of the meanings of one name.
sym_ref vis_candidate_sym(tree_list_ref list, tree_struct *candidate) {
  sym_ref sym = candidate->tree_suboperands.sym_suboperands.sym;
  (void)list;
  return sym;
}

// Candidates keep the order in which the search meets them: newest first
// within a region part, inner regions before outer ones, then the
// use-visible declarations in cache order.
static void append_tree(tree_list_ref *list, tree_struct *tree) {
  // An empty list is one whose head pointer is null, so the first tree becomes the head.
  if (list->tree_info == nullptr) {
    list->tree_info = tree;
    return;
  }
  // The successors of the new tree are left alone, so a whole chain can be appended in one call,
  // as lookup_use_visible does with the candidates of a used region.
  tree_struct *last = list->tree_info;
  while (last->tree_next != nullptr) last = last->tree_next;
  last->tree_next = tree;
}

static void add_candidate(tree_list_ref *list, sym_ref sym, designator_ptr designator) {
  source_position where = designator != nullptr ? designator_source_position(designator) : NULL_SOURCE_POSITION;
  tree_struct *tree = new_sym_tree(where, sym);
  // append_tree keeps whatever follows the tree it is given, so a single candidate has to be cut
  // off from anything else first.
  tree->tree_next = nullptr;
  append_tree(list, tree);
}

// A region of an instance of a library generic is searched through the
// generic's augmented region when this unit has augmented the generic.
static region_ref fixup_gen_lib_unit_instance_region(region_ref region) {
  context_ptr context = region.region_ref_context;
  // Each test that fails hands back the region unchanged, so callers can pass any region through
  // here without checking it first.
  if (context == nullptr || !context_is_for_instance(context)) return region;
  sym_ref owner = region_containing_sym(region);
  if (owner.sym_ref_sym == nullptr || sym_is_augmented(owner) || !sym_is_instance(owner)) return region;
  generic_sym_ref generic = generic_of_instance(owner);
  if (generic.sym_ref_sym == nullptr || !generic_is_library_unit(generic)) return region;
  sym_ref augmented = aug_mapping_lookup(generic_sym_to_sym(generic));
  if (augmented.sym_ref_sym == nullptr) return region;
  region_ref fixed = generic_augmented_region(sym_to_generic_sym(augmented));
  if (fixed.region_ref_region == nullptr) return region;
  // The generic's region takes over the context of the instance, so that meanings found in it are
  // still tied to this instance.
  fixed.region_ref_context = context;
  return fixed;
}

static bool list_is_empty(tree_list_ref list) { return list.tree_info == nullptr; }

// Traces a body, or a renaming that serves as a body, back to its specification and compares that
// with the declaration by symbol address. A completion without a specification gives a null symbol
// and completes nothing.
static bool sym_is_completion_of(sym_ref completion, sym_ref declaration) {
  if (completion.sym_ref_sym->sym_kind != SYM_KIND_SUBP) return false;
  subp_sym_ref subp = sym_to_subp_sym(completion);
  subp_sym_ref spec = NULL_SUBP_SYM_REF;
  if (subp_is_body(subp))
    spec = subp_spec_from_body(subp);
  else if (subp_is_renaming_as_body(subp))
    spec = subp_spec_from_renaming_as_body(subp);
  return spec.sym_ref_sym != nullptr && spec.sym_ref_sym == reinterpret_cast<subp_sym_struct *>(declaration.sym_ref_sym);
}

// Whether an overloadable candidate is hidden by one already in the list;
// an inherited element that the candidate overrides leaves the list.
static bool vis_sym_is_hidden(sym_ref candidate, tree_list_ref *list) {
  // The candidate is converted to a subprogram symbol at once, and its profile is then compared
  // with each subprogram in the list. Elements of other kinds are passed over. The call can also
  // change the list, so it is more than a query.
  profile_ref profile = subp_profile(sym_to_subp_sym(candidate));
  tree_iterator iterator;
  start_tree_iter_over(&iterator, list);
  for (tree_struct *tree = get_next_tree(&iterator); tree != nullptr; tree = get_next_tree(&iterator)) {
    sym_ref element = vis_candidate_sym(*list, tree);
    if (element.sym_ref_sym == nullptr || element.sym_ref_sym->sym_kind != SYM_KIND_SUBP) continue;
    if (!sym_profiles_are_type_conformant(profile, subp_profile(sym_to_subp_sym(element)))) continue;
    // Elements were added from the inside outward, so a conformant one from another region hides
    // the candidate. With P (Integer) in the list, an outer P (Integer) is hidden, while an outer
    // P (Float) does not conform and stays a candidate.
    if (!regions_are_equal(sym_containing_region(element), sym_containing_region(candidate))) return true;
    // Within one region an explicit declaration wins over an inherited one whichever is met first:
    // an inherited candidate is dropped here, and an inherited element is removed just below.
    if (sym_is_inherited_subp(candidate)) return true;
    if (sym_is_inherited_subp(element)) {
      // Removal goes through the iterator because the loop is walking the same chain. The caller
      // then adds the candidate that replaces the element.
      remove_tree_in_iterator(&iterator);
      return false;
    }
    // The search meets the newest declaration first, so a body can already be in the list when its
    // specification turns up. Keeping both would make one subprogram look like two overloads.
    if (sym_is_completion_of(element, candidate)) return true;
    if (sym_is_body_stub(candidate) && sym_is_subunit(element)) return true;
  }
  return false;
}

// A view of the stack that belongs to the current instance `instance`.
static region_view_struct *view_of_current_instance(sym_struct *instance) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    sym_ref owner = region_containing_sym(view->region_view_region);
    if (owner.sym_ref_sym == nullptr) continue;
    // A view matches when its owner is the instance itself or when the owner names it as its
    // current instance. The innermost match is returned.
    if (owner.sym_ref_sym == instance || owner.sym_ref_sym->sym_current_instance == instance) return view;
  }
  return nullptr;
}

// Adds the meanings found in one view and tells the caller whether to go on outward. The result
// not_found means go on, even when overloadable candidates were added; visible and not_yet_visible
// both end the walk. Callers that search one region only must therefore look at the list as well
// as the status.
lookup_status_enum vis_region_lookup(designator_ptr designator, region_view_struct *view, tree_list_ref *list) {
  region_meanings_iterator iterator;
  start_region_meanings_iterator(&iterator, designator, fixup_gen_lib_unit_instance_region(view->region_view_region));
  sym_ref meaning;
  while (get_next_meaning(&iterator, &meaning)) {
    logical_position position = meaning.sym_ref_sym->sym_logical_position;
    // Two marks split the region. With a visible mark of 5 and an introduced mark of 6, a meaning
    // at position 7 is skipped, one at 6 is found but not yet visible, and one at 5 is visible.
    if (position > view->region_view_introduced_mark) continue;
    if (meaning.sym_ref_sym->sym_current_instance != nullptr) {
      region_view_struct *own = view_of_current_instance(meaning.sym_ref_sym->sym_current_instance);
      if (own != nullptr) {
        sym_ref instance = sym_current_instance(meaning);
        // Symbols other than objects take the context of the view that shows the instance; an
        // object keeps the context that came with it.
        if (instance.sym_ref_sym->sym_kind != SYM_KIND_OBJ) instance.sym_ref_context = own->region_view_region.region_ref_context;
        meaning = instance;
        // Clamping lets a unit be named inside itself before its declaration is complete. With a
        // visible mark of 3 and an introduced mark of 4, a meaning at 4 is treated as if it stood
        // at 3. The position was read before the meaning was replaced, so it is still that of the
        // original symbol.
        if (position > view->region_view_visible_mark) position = view->region_view_visible_mark;
      }
    }
    // Such an object ends the search of this region but not of the outer ones, and candidates
    // gathered so far stay in the list.
    if (meaning.sym_ref_sym->sym_kind == SYM_KIND_OBJ && is_for_full_view_only(sym_to_obj_sym(meaning))) {
      return not_found;
    }
    bool overloadable = sym_is_overloadable(meaning);
    // A declaration that cannot be overloaded is taken only when nothing was found before it. If
    // candidates exist it is hidden by them, yet it still ends the walk, because it in turn hides
    // what lies farther out.
    if (!overloadable) {
      if (list_is_empty(*list)) {
        add_candidate(list, meaning, designator);
        return position > view->region_view_visible_mark ? not_yet_visible : visible;
      }
      // A generic subprogram met after other candidates is passed over without ending the walk.
      if (meaning.sym_ref_sym->sym_kind == SYM_KIND_GENERIC_SUBP) continue;
      return visible;
    }
    // An overloadable declaration that is not yet visible is reported only when it is the first
    // thing found; otherwise the search stops with the candidates it already has.
    if (position > view->region_view_visible_mark) {
      if (list_is_empty(*list)) {
        add_candidate(list, meaning, designator);
        return not_yet_visible;
      }
      return visible;
    }
    // Overloads pile up here, and the loop runs on so that more can be added from this region and
    // the outer ones.
    if (!vis_sym_is_hidden(meaning, list)) add_candidate(list, meaning, designator);
  }
  return not_found;
}

// One matching type is enough. Meanings that are not subprograms are refused before the conversion
// to a subprogram symbol.
static bool primitive_on_listed_type(sym_ref meaning, used_type_list_struct *types) {
  if (meaning.sym_ref_sym->sym_kind != SYM_KIND_SUBP) return false;
  for (used_type_list_struct *t = types; t != nullptr; t = t->next) {
    if (subp_is_primitive_on_type(sym_to_subp_sym(meaning), t->used_type)) return true;
  }
  return false;
}

static lookup_status_enum lookup_use_visible(designator_ptr designator, tree_list_ref *list) {
  region_view_struct *top = vis_top_view();
  // The directly visible candidates are set aside as the answer to fall back on when use-visible
  // declarations cancel each other out.
  tree_list_ref remembered = *list;
  bool non_overloadable_found = false;
  for (use_cache_struct *entry = top->region_view_uses_cache; entry != nullptr; entry = entry->next_use) {
    // An entry with a type list comes from use type clauses alone, which make operators visible
    // and no other names.
    if (entry->used_type_list != nullptr && !designator_is_operator(designator)) continue;
    // The candidates of one used region are collected apart from the rest, so that they can hide
    // each other without affecting those of other used regions.
    tree_list_ref private_list = {list->tree_context, nullptr};
    region_meanings_iterator iterator;
    start_region_meanings_iterator(&iterator, designator, fixup_gen_lib_unit_instance_region(entry->used_region));
    sym_ref meaning;
    bool leave_region = false;
    while (!leave_region && get_next_meaning(&iterator, &meaning)) {
      // A use clause opens the visible part only, so declarations from the private part onward are
      // skipped.
      if (meaning.sym_ref_sym->sym_logical_position >= REGION_BEGIN_PRIVATE_PART) continue;
      if (!sym_is_overloadable(meaning)) {
        // A name that cannot be overloaded is use-visible only if it is the sole one. When two
        // used packages both declare an object Count, the first is added, the second finds the
        // list filled, and the result falls back to the direct candidates.
        if (!list_is_empty(*list) || !list_is_empty(private_list)) {
          *list = remembered;
          return list_is_empty(*list) ? not_found : visible;
        }
        add_candidate(list, meaning, designator);
        non_overloadable_found = true;
        leave_region = true;
        continue;
      }
      // The same conflict in the other order: an overloadable meaning turns up after one that
      // cannot be overloaded was accepted from an earlier used region.
      if (non_overloadable_found) {
        *list = remembered;
        return list_is_empty(*list) ? not_found : visible;
      }
      if (entry->used_type_list != nullptr && !primitive_on_listed_type(meaning, entry->used_type_list)) continue;
      // Hidden by a directly visible homograph or by one of its own region;
      // homographs of two used packages are both use-visible (8.4(11)),
      // so the candidates of the other used regions hide nothing.
      if (vis_sym_is_hidden(meaning, &remembered) || vis_sym_is_hidden(meaning, &private_list)) continue;
      add_candidate(&private_list, meaning, designator);
    }
    if (private_list.tree_info != nullptr) append_tree(list, private_list.tree_info);
  }
  return list_is_empty(*list) ? not_found : visible;
}

lookup_status_enum vis_lookup_direct_name(designator_ptr designator, tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    lookup_status_enum status = vis_region_lookup(designator, view, list);
    // The first region that settles the matter ends the walk. Until then the list is carried from
    // view to view, so that inner candidates can hide outer ones.
    if (status != not_found) return status;
  }
  if (!list_is_empty(*list)) return visible;
  return lookup_use_visible(designator, list);
}

lookup_status_enum vis_lookup_statement_identifier(designator_ptr designator, tree_list_ref *list) {
  return vis_lookup_direct_name(designator, list);
}

lookup_status_enum vis_lookup_direct_name_in_current_region(designator_ptr designator, tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  lookup_status_enum status = vis_region_lookup(designator, vis_top_view(), list);
  // Overloadable candidates leave the region search with not_found, so the list decides whether
  // anything was seen.
  if (status == not_found && !list_is_empty(*list)) status = visible;
  return status;
}

lookup_status_enum vis_lookup_selector_name(designator_ptr selector, region_ref prefix_region, tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  region_ref part = prefix_region.region_ref_region->region_next != nullptr ? region_preceding_part(prefix_region)
                                                                            : prefix_region;
  region_view_struct copy;
  region_view_struct *found = nullptr;
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    // A prefix that is open at this point is searched with the marks of its own view, so the
    // selector sees what is visible from inside it so far.
    if (region_is_part_of_region(part, view->region_view_region)) {
      found = view;
      break;
    }
  }
  if (found != nullptr) {
    copy = *found;
  } else {
    // Seen from outside, both the search and its visibility end with the visible part of the
    // prefix.
    init_region_view(&copy, prefix_region, REGION_END_VISIBLE_PART);
  }
  // The search works on a local copy cut off from the chain, and the views on the stack are not
  // touched.
  copy.region_view_next = nullptr;
  lookup_status_enum status = vis_region_lookup(selector, &copy, list);
  if (status == not_found && !list_is_empty(*list)) status = visible;
  return status;
}

lookup_status_enum vis_lookup_corresponding_stub(designator_ptr name, sym_ref *stub) {
  tree_list_ref list = {vis_current_context(), nullptr};
  // The status is ignored because stubs may sit among several overloads; only the list is
  // examined. The first body stub wins, and *stub is left unwritten when there is none.
  vis_region_lookup(name, vis_top_view(), &list);
  for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
    sym_ref sym = vis_candidate_sym(list, tree);
    if (sym_is_body_stub(sym)) {
      *stub = sym;
      return visible;
    }
  }
  return not_found;
}

// ---------------------------------------------------------------------------
// Local hiding
// ---------------------------------------------------------------------------

void vis_report_local_hiding(designator_ptr name, sym_ref hidden) {
  const char *expanded = sym_full_expanded_name(hidden);
  source_position hidden_position = hidden.sym_ref_sym->sym_designator != nullptr
                                        ? designator_source_position(hidden.sym_ref_sym->sym_designator)
                                        : NULL_SOURCE_POSITION;
  std::string file_suffix;
  const char *hidden_file = extract_file_name(sym_file_name(hidden));
  // This name stands in when the current unit has no source recorded, so that the comparison below
  // still has something to compare with.
  const char *current_file = "standard.ada";
  if (current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr) {
    source_info_struct *source = lti_unit_source(current_comp_unit->unit_info);
    if (source != nullptr && lti_source_name(source) != nullptr) current_file = extract_file_name(lti_source_name(source));
  }
  // The file is mentioned only when both names are known and differ, because a line number alone
  // would mislead for a declaration in another file.
  if (current_file != nullptr && hidden_file != nullptr && strcmp(hidden_file, current_file) != 0) {
    file_suffix = " of file ";
    file_suffix += hidden_file;
  }
  // The hint about expanded names is dropped when the full name contains a '#'.
  warning_msg("8.3(5)", designator_source_position(name),
              strchr(expanded, '#') == nullptr ? "outer declaration is accessible via an expanded name" : nullptr,
              "Local declaration of %s hides enclosing declaration %s at line %ld%s", designator_chars(name), expanded,
              static_cast<long>(srcpos_line(hidden_position)), file_suffix.c_str());
}

// Issues the warning itself when it returns true, so a second call for the same name would repeat
// it. Failed lookups and names that are not yet visible give false.
bool vis_name_hides_local_declaration(designator_ptr name) {
  tree_list_ref list;
  if (vis_lookup_direct_name(name, &list) != visible || list.tree_info == nullptr) return false;
  sym_ref candidate = vis_candidate_sym(list, list.tree_info);
  // Overloadable declarations can coexist with a new one of the same name, so they are not
  // reported.
  if (sym_is_overloadable(candidate)) return false;
  region_view_struct *top = vis_top_view();
  region_ref candidate_region = sym_containing_region(candidate);
  // A declaration in the same region is not hidden by nesting.
  if (region_is_part_of_region(candidate_region, top->region_view_region)) return false;
  // Regions at accessibility level 0 or below give no warning; the check starts at level 1.
  if (region_accessibility_level(top->region_view_region) <= 0) return false;
  for (region_view_struct *view = top; view != nullptr; view = view->region_view_next) {
    region_ref region = view->region_view_region;
    if (regions_are_equal(region, candidate_region) || region_is_part_of_region(candidate_region, region) ||
        region_is_part_of_region(region, candidate_region)) {
      vis_report_local_hiding(name, candidate);
      return true;
    }
    sym_ref owner = region_containing_sym(region);
    int kind = owner.sym_ref_sym != nullptr ? owner.sym_ref_sym->sym_kind : -1;
    // Regions with no owner, or owned by objects, exceptions or statement labels, are looked
    // through. For a name declared in a block of procedure P and also in P, a block owned by a
    // label is passed and the view of P then matches. The >= relies on the order of the
    // enumeration, so a kind added after SYM_KIND_STMT_LABEL would be looked through too.
    if (kind == -1 || kind == SYM_KIND_OBJ || kind == SYM_KIND_EXCEPTION || kind >= SYM_KIND_STMT_LABEL) continue;
    if (mr_comp_unit(candidate.sym_ref_sym) == nullptr && standard_cu != nullptr) {
      vis_report_local_hiding(name, candidate);
      return true;
    }
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Use clauses and the uses cache
// ---------------------------------------------------------------------------

static logical_position use_clause_position() {
  region_view_struct *top = vis_top_view();
  sym_ref owner = region_containing_sym(top->region_view_region);
  if (owner.sym_ref_sym != nullptr) {
    comp_unit_ptr unit = sym_comp_unit(owner);
    // Position 0 marks a clause given while the top region belongs to another unit than the
    // current one, as Standard does during a context clause. vis_merge_context_clause picks
    // clauses out by this value.
    if (unit != nullptr && unit != current_comp_unit) return 0;
  }
  // Raising the mark makes everything introduced so far visible at the use clause, so this call
  // changes the top view as well as returning a position.
  top->region_view_visible_mark = top->region_view_introduced_mark;
  return top->region_view_introduced_mark;
}

void vis_use_pkg(pkg_sym_ref pkg) {
  region_ref region = pkg_region(pkg);
  if (region.region_ref_region == nullptr) return;
  region_add_pkg_use(vis_current_region(), region, use_clause_position());
  vis_validate_uses_cache();
}

void vis_use_type(subtype_ref type) {
  // Clauses are stored by first subtype, so naming any subtype of a type leads to the same entry.
  subtype_ref first = subtype_first_subtype(type);
  if (first.subtype_ref_subtype == nullptr) return;
  sym_ref type_sym = subtype_originating_sym(first);
  if (type_sym.sym_ref_sym == nullptr) return;
  region_ref declaring = sym_containing_region(type_sym);
  if (declaring.region_ref_region == nullptr) return;
  sym_ref owner = region_containing_sym(declaring);
  if (owner.sym_ref_sym == nullptr || owner.sym_ref_sym->sym_kind != SYM_KIND_PKG) return;
  // A type declared in the private part cannot be named by a use type clause from outside, so it
  // is ignored.
  if (type_sym.sym_ref_sym->sym_logical_position >= REGION_BEGIN_PRIVATE_PART) return;
  region_add_type_use(vis_current_region(), first, declaring, use_clause_position());
  vis_validate_uses_cache();
}

static bool region_is_on_stack(region_ref region) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    if (region_is_part_of_region(region, view->region_view_region)) return true;
  }
  return false;
}

// Builds a fresh chain with one entry for each used region, gathered from all views on the stack.
// A null used_type_list means that the whole package is used; otherwise only the listed types are.
void vis_validate_uses_cache() {
  region_view_struct *top = vis_top_view();
  use_cache_struct *cache = nullptr;
  for (region_view_struct *view = top; view != nullptr; view = view->region_view_next) {
    region_uses_iterator iterator;
    start_region_uses_iterator(&iterator, view->region_view_region, view->region_view_visible_mark);
    region_ref used;
    subtype_ref used_type;
    while (get_next_use(&iterator, &used, &used_type)) {
      // Declarations of a region on the stack are directly visible already, so an entry for it
      // would only offer them a second time.
      if (region_is_on_stack(used)) continue;
      use_cache_struct *entry = cache;
      while (entry != nullptr && !regions_are_equal(entry->used_region, used)) entry = entry->next_use;
      if (used_type.subtype_ref_subtype == nullptr) {
        if (entry != nullptr) {
          // A package clause outranks use type clauses. After "use type P.T", a "use P" clears the
          // type list here; in the other order the type clause is skipped further down.
          entry->used_type_list = nullptr;
          continue;
        }
        entry = static_cast<use_cache_struct *>(mr_alloc(mr_the_current_heap, sizeof(use_cache_struct)));
        entry->used_region = used;
        entry->used_type_list = nullptr;
        entry->next_use = cache;
        cache = entry;
        continue;
      }
      if (entry != nullptr && entry->used_type_list == nullptr) continue;
      if (entry != nullptr) {
        bool present = false;
        for (used_type_list_struct *t = entry->used_type_list; t != nullptr; t = t->next) {
          if (subtype_refs_are_equal(t->used_type, used_type)) present = true;
        }
        if (present) continue;
      } else {
        entry = static_cast<use_cache_struct *>(mr_alloc(mr_the_current_heap, sizeof(use_cache_struct)));
        entry->used_region = used;
        entry->used_type_list = nullptr;
        // New entries go to the front, so the cache runs in the reverse of the order in which
        // regions were first met.
        entry->next_use = cache;
        cache = entry;
      }
      auto *t = static_cast<used_type_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(used_type_list_struct)));
      t->used_type = used_type;
      t->next = entry->used_type_list;
      // Until this link is made a new entry has a null list and would read as a use of the whole
      // package.
      entry->used_type_list = t;
    }
  }
  // Only the top view receives the chain, and that is the view the lookups read it from.
  top->region_view_uses_cache = cache;
}

// ---------------------------------------------------------------------------
// Type lists
// ---------------------------------------------------------------------------

static region_view_struct *view_containing(region_ref region) {
  for (region_view_struct *view = vis_top_view(); view != nullptr; view = view->region_view_next) {
    if (region_is_part_of_region(region, view->region_view_region)) return view;
  }
  return nullptr;
}

static void add_type_candidate(tree_list_ref *list, sym_ref sym) {
  tree_struct *tree = new_sym_tree(NULL_SOURCE_POSITION, sym);
  tree->tree_next = nullptr;
  append_tree(list, tree);
}

static bool is_type_declaration(sym_ref decl) {
  if (decl.sym_ref_sym->sym_kind == SYM_KIND_SUBTYPE) {
    subtype_ref subtype = subtype_sym_subtype(sym_to_subtype_sym(decl));
    // Only the first subtype counts as a type: "type T" qualifies, while "subtype S is T" does
    // not.
    return subtype.subtype_ref_subtype != nullptr && is_first_subtype(subtype);
  }
  // An object of an anonymous type stands in for that type, which has no declaration of its own.
  if (decl.sym_ref_sym->sym_kind == SYM_KIND_OBJ) {
    subtype_ref subtype = obj_subtype(sym_to_obj_sym(decl));
    return subtype.subtype_ref_subtype != nullptr && subtype_is_of_anonymous_type(subtype);
  }
  return false;
}

// The types of a region as seen from here: through the view that shows it,
// or from outside with the marks at the end of its visible part.
static void collect_types_of_region(region_ref region, tree_list_ref *list) {
  region_view_struct view;
  region_view_struct *shown = view_containing(region);
  if (shown != nullptr) {
    view = *shown;
  } else {
    init_region_view(&view, region, REGION_END_VISIBLE_PART);
  }
  region_decls_iterator iterator;
  start_region_decls_iterator(&iterator, view.region_view_region);
  sym_ref decl;
  while (get_next_decl_in_region(&iterator, &decl)) {
    // For a region seen from outside the mark is the end of its visible part, so private types
    // drop out here.
    if (decl.sym_ref_sym->sym_logical_position > view.region_view_visible_mark) continue;
    if (is_type_declaration(decl)) add_type_candidate(list, decl);
  }
}

static void collect_listed_types(used_type_list_struct *types, tree_list_ref *list) {
  for (used_type_list_struct *t = types; t != nullptr; t = t->next) {
    // Only the types named in the clauses are added, not the other types of their package. A type
    // with no originating symbol is skipped.
    sym_ref type_sym = subtype_originating_sym(t->used_type);
    if (type_sym.sym_ref_sym != nullptr) add_type_candidate(list, type_sym);
  }
}

lookup_status_enum vis_find_all_types_in_region(region_ref region, tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  collect_types_of_region(region, list);
  return list_is_empty(*list) ? not_found : visible;
}

lookup_status_enum vis_find_all_directly_visible_types(tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  region_view_struct *top = vis_top_view();
  // Types are listed by region, inner ones first, then by cache entry. No hiding is applied, so a
  // type stays in the list even if an inner declaration has the same name.
  for (region_view_struct *view = top; view != nullptr; view = view->region_view_next) {
    collect_types_of_region(view->region_view_region, list);
  }
  if (top != nullptr) {
    for (use_cache_struct *entry = top->region_view_uses_cache; entry != nullptr; entry = entry->next_use) {
      if (entry->used_type_list != nullptr) {
        collect_listed_types(entry->used_type_list, list);
      } else {
        collect_types_of_region(entry->used_region, list);
      }
    }
  }
  return list_is_empty(*list) ? not_found : visible;
}

lookup_status_enum vis_find_all_types_in_region_and_directly_visible(region_ref region, tree_list_ref *list) {
  *list = {vis_current_context(), nullptr};
  // An open region shows its types directly, so the cache matters only for a region that is not on
  // the stack.
  if (view_containing(region) != nullptr) {
    collect_types_of_region(region, list);
    return list_is_empty(*list) ? not_found : visible;
  }
  region_view_struct *top = vis_top_view();
  use_cache_struct *entry = top != nullptr ? top->region_view_uses_cache : nullptr;
  while (entry != nullptr && !regions_are_equal(entry->used_region, region)) entry = entry->next_use;
  // A region that is neither open nor used contributes nothing from here.
  if (entry == nullptr) return not_found;
  if (entry->used_type_list != nullptr) {
    collect_listed_types(entry->used_type_list, list);
  } else {
    collect_types_of_region(region, list);
  }
  return list_is_empty(*list) ? not_found : visible;
}

bool vis_operators_of_type_are_directly_visible(subtype_ref type) {
  subtype_ref first = subtype_first_subtype(type);
  if (first.subtype_ref_subtype == nullptr) return false;
  sym_ref type_sym = subtype_originating_sym(first);
  if (type_sym.sym_ref_sym == nullptr) return false;
  region_ref declaring = sym_containing_region(type_sym);
  if (declaring.region_ref_region == nullptr) return false;
  // Operators are declared along with their type, so an open declaring region makes them directly
  // visible without a use clause.
  if (view_containing(declaring) != nullptr) return true;
  region_view_struct *top = vis_top_view();
  for (use_cache_struct *entry = top != nullptr ? top->region_view_uses_cache : nullptr; entry != nullptr;
       entry = entry->next_use) {
    if (!regions_are_equal(entry->used_region, declaring)) continue;
    if (entry->used_type_list == nullptr) return true;
    for (used_type_list_struct *t = entry->used_type_list; t != nullptr; t = t->next) {
      // The comparison is by type and not by subtype, so any subtype of a listed type passes.
      if (subtypes_are_of_same_type(t->used_type, type)) return true;
    }
  }
  return false;
}
