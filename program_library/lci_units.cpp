// The compilation-unit interface, front-end side.
#include "lci_units.h"

#include <cstdio>
#include <cstring>

#include "deps.h"
#include "diag.h"
#include "heap.h"
#include "host.h"
#include "ilgen.h"
#include "lexinput.h"
#include "p_pragmas.h"
#include "search.h"
#include "tm.h"

// Saved compilation states, innermost first: push_currency adds one before a nested compilation
// and pop_currency takes it off again.
currency_struct *currency_stack = nullptr;
lci_analysis_hooks_struct lci_analysis_hooks = {};

namespace {

// Popped entries wait here for the next push, so the heap grows only with the greatest nesting
// depth.
currency_struct *currency_reserve = nullptr;
// Holds the stack entries and the specless_subp nodes. Neither is freed singly;
// lci_units_reset_state returns the memory in one step.
heap_struct *lci_heap_ptr = nullptr;

struct simple_name_list_struct {
  designator_ptr simple_name;
  simple_name_list_struct *next;
};
// Names for which lci_find_lib_unit_spec searched the disk and found no declaration. They are
// compared by pointer and stay until the state is reset.
simple_name_list_struct *specless_subp = nullptr;

heap_struct *lci_heap() {
  if (lci_heap_ptr == nullptr) lci_heap_ptr = mr_new_heap();
  return lci_heap_ptr;
}

// The hook behind messages that belong to the current token. With no scan state there is no token
// to ask for.
source_position_struct token_position() {
  if (scan_state_stack_top == nullptr) return NULL_SOURCE_POSITION;
  token_struct *token = tm_current_token();
  return token != nullptr ? token->tok_source_position : NULL_SOURCE_POSITION;
}

source_position_struct designator_position(designator_ptr d) {
  if (d == nullptr || d->designator_source_position_ == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(d);
}

designator_ptr cu_designator(comp_unit_ptr cu) {
  if (cu == nullptr || cu->sym.sym_ref_sym == nullptr) return nullptr;
  return cu->sym.sym_ref_sym->sym_designator;
}

source_position_struct cu_name_position(comp_unit_ptr cu) { return designator_position(cu_designator(cu)); }

// Gives NO_KIND for a null unit or one without a record, so callers can compare kinds without
// testing pointers first.
unit_kind_enum cu_kind(comp_unit_ptr cu) {
  return cu != nullptr && cu->unit_info != nullptr ? cu->unit_info->unit_kind : NO_KIND;
}

bool is_subunit_kind(int kind) {
  return kind == SUBP_SUBUNIT || kind == PKG_SUBUNIT || kind == TASK_SUBUNIT || kind == PROT_SUBUNIT;
}

// Subunits count as bodies here, which decides how lci_name_comp_unit looks up a saved unit of the
// same name.
bool is_body_kind(int kind) { return kind == SUBP_BODY || kind == PKG_BODY || is_subunit_kind(kind); }

// Called from lci_finish_source when a source is done. The loop goes on after a pinned unit,
// because the remaining units must still be saved to be found by name.
bool save_source_comp_units(source_info_struct *source) {
  bool none_pinned = true;
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u == nullptr || u->comp_unit == nullptr) continue;
    comp_unit_ptr cu = u->comp_unit;
    if (!saved_comp_unit(cu)) {
      // A link left over from another chain must not go along into the saved units.
      cu->next = nullptr;
      save_comp_unit(cu);
    }
    if (cu->do_not_reclaim) none_pinned = false;
    if (lci_trace_reclamation() && cu->memory_pool != nullptr) {
      long chunks = 0;
      for (heap_chunk_struct *c = cu->memory_pool->hs_first_chunk; c != nullptr; c = c->hc_next) {
        // Counts the chunks up to the last one in use; any chained behind it are left out. The
        // trace takes a chunk as 4K, so three chunks print as 12K.
        chunks++;
        if (c == cu->memory_pool->hs_last_chunk) break;
      }
      printf("  Heap of comp-unit %s %s (heap %p) = %ldK.\n", u->unit_name != nullptr ? u->unit_name : "",
             unit_kind_enum2str(u->unit_kind), static_cast<void *>(cu->memory_pool), chunks * 4);
    }
  }
  return none_pinned;
}

bool cu_do_not_reclaim(comp_unit_struct *cu) { return cu != nullptr && cu->do_not_reclaim; }

// Gives up a compilation unit: its heap goes back, and it is analysed
// again from its source when it is needed.
void discard_comp_unit(comp_unit_struct *cu) {
  // The unit leaves the saved units first, so that no lookup can return it once its heap is gone.
  if (cu == nullptr) return;
  if (saved_comp_unit(cu)) cu_remove_saved_comp_unit(cu);
  // The record may already point to a newer analysis of the unit; only a link to this one is cut.
  if (cu->unit_info != nullptr && cu->unit_info->comp_unit == cu) cu->unit_info->comp_unit = nullptr;
  if (cu->memory_pool != nullptr) mr_return_heap(cu->memory_pool);
  cu->memory_pool = nullptr;
  cu->unit_info = nullptr;
  // Otherwise the current pointer would go on naming a unit without heap or record.
  if (cu == current_comp_unit) current_comp_unit = nullptr;
}

// Initializing this constant installs the hooks during program start-up, without an explicit call.
// The false leaves the reclamation function out; a later call with true adds it.
const bool installed_at_start = (lci_install_comp_unit_layer(false), true);

// Whether `ancestor` is `unit` or one of its parents.
bool is_ancestor_or_self(comp_unit_ptr ancestor, comp_unit_ptr unit) {
  for (comp_unit_ptr x = unit; x != nullptr; x = x->parent)
    if (x == ancestor) return true;
  return false;
}

// Gives an empty string rather than null, so the result can go straight into a lookup or a
// message.
const char *cu_name(comp_unit_ptr cu) {
  return cu != nullptr && cu->unit_info != nullptr && cu->unit_info->unit_name != nullptr ? cu->unit_info->unit_name
                                                                                          : "";
}

// RM 10.1.2(8): the with clauses of the current unit that name private children.
void check_withed_privates(comp_unit_ptr cu) {
  // The rule is applied to the library unit itself, so a subunit first climbs through its parents
  // to the body it belongs to. The with clauses examined remain those of cu.
  comp_unit_ptr u = cu;
  while (u != nullptr && u->is_subunit && u->parent != nullptr) u = u->parent;
  if (u == nullptr) return;
  // The declaration of a body that has one.
  comp_unit_ptr decl = nullptr;
  bool body_with_decl = false;
  unit_kind_enum kind = cu_kind(u);
  if (kind == PKG_BODY || kind == SUBP_BODY) {
    comp_unit_ptr saved_current = current_comp_unit;
    current_comp_unit = nullptr;  // the body itself does not answer for its declaration
    decl = lci_find_comp_unit(cu_name(u), false);
    current_comp_unit = saved_current;
    if (decl != nullptr && decl != u) {
      unit_kind_enum dk = cu_kind(decl);
      // Only a declaration of the matching sort counts: a package for a package body, a subprogram
      // for a subprogram body. A subprogram body that serves as its own declaration is checked as
      // a declaration below.
      body_with_decl = kind == PKG_BODY ? (dk == PKG_DECL || dk == PKG_GENERIC)
                                        : (dk == SUBP_DECL || dk == SUBP_GENERIC);
    }
  }
  withed_private_iterator it;
  start_withed_private_cu_iterator(&it, cu);
  source_position position;
  comp_unit_ptr p;
  while (get_next_withed_private_cu(&it, &position, &p)) {
    // The parent of the private child decides who may name it.
    comp_unit_ptr c = p != nullptr ? p->parent : nullptr;
    if (body_with_decl) {
      // For a body it is enough that its declaration is that parent or lies below it, whether or
      // not anything on the way is private.
      if (c == nullptr || is_ancestor_or_self(c, decl)) continue;
      error_msg("10.1.2(8)", position, nullptr,
                "a body or subunit that withs a private child unit %s",
                "must also be a descendant of the private child's parent");
      continue;
    }
    bool legal = false;
    // Climbs from the unit towards the child's parent, looking for a private unit strictly below
    // that parent. Take a private child P.A: the public unit P.B climbs to P without meeting a
    // private unit, so the with clause is an error, while a private P.C satisfies the rule at the
    // first step.
    for (comp_unit_ptr x = u; x != nullptr; x = x->parent) {
      // The unit is not below the child's parent at all, so climbing further cannot make the
      // clause legal.
      if (c != nullptr && !is_ancestor_or_self(c, x)) break;
      if (x == c) break;
      if (x->is_private) {
        legal = true;
        break;
      }
    }
    if (!legal)
      error_msg("10.1.2(8)", position, nullptr, "a library unit declaration that withs a private %s %s",
                "child unit must also be a private descendant of the", "private child's parent");
  }
}

// Says whether a unit may share a file with another unit of the same name that is already listed.
// Order counts: a package body may follow its declaration, but a declaration after its body finds
// no case here and is refused, as is a second copy of the same kind.
bool pair_allowed(unit_kind_enum current, unit_kind_enum other) {
  switch (current) {
    case SUBP_BODY: return other == SUBP_DECL || other == SUBP_GENERIC;
    case PKG_BODY: return other == PKG_DECL || other == PKG_GENERIC || other == LIM_PKG_DECL;
    case PKG_DECL: return other == LIM_PKG_DECL;
    case LIM_PKG_DECL: return other == PKG_DECL;
    default: return false;
  }
}

// Whether a unit of a source is being analysed further out on the stack.
bool recursion_on_stack(source_info_struct *needed, bool limited, currency_struct **entry) {
  for (currency_struct *c = currency_stack; c != nullptr; c = c->next_currency) {
    // An entry without a source means that no file was being compiled at that level, so the search
    // ends there.
    if (c->source == nullptr) return false;
    // Library, view and file name are compared instead of record pointers, because
    // lci_start_source makes a new record for each compilation of a file.
    if (c->source->lib_info == needed->lib_info && lti_source_limited_view(c->source) == limited &&
        same_filename(c->source->source_name, needed->source_name)) {
      *entry = c;
      return true;
    }
  }
  return false;
}

// Warns that a unit is needed from a file whose analysis is still open, then lists the files from
// the current one outwards to that file.
void report_recursion(const char *full_name, source_info_struct *needed, currency_struct *entry) {
  int saved = current_suppressed_msg();
  int user = fdrv_opts.suppressed_msg;
  // Messages are let through unless information and warnings are both switched off in the present
  // state and in the user's options as well. Suppression that is only in force for the moment does
  // not hide this report.
  bool both_suppressed = (saved & (INFO_MSG | WARNING_MSG)) == (INFO_MSG | WARNING_MSG) &&
                         (user & (INFO_MSG | WARNING_MSG)) == (INFO_MSG | WARNING_MSG);
  if (!both_suppressed) unsuppress_msg(INFO_MSG | WARNING_MSG);
  warning_msg("10.1(4)", cu_name_position(current_comp_unit), "may need to reorder units in source files",
              "Recursively trying to analyze unit \"%s\" in file \"%s\" while already analyzing that file",
              full_name, needed->source_name);
  information_msg(nullptr, NULL_SOURCE_POSITION, "Files involved in recursion problem:");
  if (current_src_info != nullptr)
    information_msg(nullptr, NULL_SOURCE_POSITION, "%s", current_src_info->source_name);
  for (currency_struct *c = currency_stack; c != nullptr; c = c->next_currency) {
    if (c->source == nullptr) break;
    // search_disk_library has just pushed the current source, so it would otherwise be listed
    // twice.
    if (c->source != current_src_info) information_msg(nullptr, NULL_SOURCE_POSITION, "%s", c->source->source_name);
    if (c == entry) break;
  }
  set_current_suppressed_msg(saved);
}

// Each name is resolved from the directory of its own library, since equal files may be registered
// under different relative names.
bool same_file_in_lib(source_info_struct *a, source_info_struct *b) {
  if (a == nullptr || b == nullptr) return false;
  if (same_filename(a->source_name, b->source_name)) return true;
  char pa[HOST_MAX_PATH], pb[HOST_MAX_PATH];
  full_path_name(a->lib_info ? lti_lib_path(a->lib_info) : "", a->source_name, pa);
  full_path_name(b->lib_info ? lti_lib_path(b->lib_info) : "", b->source_name, pb);
  return files_are_same(pa, pb);
}

// Looks for a loaded unit; without one searches the disk (unless `kind`
// forbids it) and looks again.
comp_unit_ptr find_or_search(const char *full_name, bool find_body, unit_kind_class_enum uclass,
                             dependency_kind_enum kind, designator_ptr name) {
  // The disk search returns nothing itself. It has the source analysed, which saves its units, and
  // so the second lookup can find what the first did not.
  comp_unit_ptr found = lci_find_comp_unit(full_name, find_body);
  if (found == nullptr) {
    search_disk_library(full_name, uclass, kind, name, false);
    found = lci_find_comp_unit(full_name, find_body);
  }
  return found;
}

// Looks only at direct dependences, comparing unit records by pointer.
bool depends_on_unit(unit_info_struct *unit, unit_info_struct *supplier) {
  for (alt_unit_info_struct *d = unit->depends_on; d != nullptr; d = d->next_unit)
    if (lti_alt_unit_unit_info(d) == supplier) return true;
  return false;
}

}  // namespace

// Can be called more than once: it assigns the same hooks again. Passing true also lets the heap
// manager call lci_reclaim_comp_units; a later false does not undo that.
void lci_install_comp_unit_layer(bool reclaim) {
  lci_front_end_hooks.save_source_comp_units = save_source_comp_units;
  lci_front_end_hooks.current_token_position = token_position;
  lci_front_end_hooks.read_lib_unitless_sources = [](lib_info_struct *lib) {
    // The state is saved before the library changes, and pop_currency brings back the caller's
    // library, source and unit afterwards.
    push_currency();
    lci_set_current_lib(lib);
    // Saving the source configuration compiles the library's
    // configuration-pragma files into its own record.
    cfg_push_source_config();
    cfg_pop_source_config();
    pop_currency();
  };
  lti_comp_unit_hooks.do_not_reclaim = cu_do_not_reclaim;
  lti_comp_unit_hooks.discard = discard_comp_unit;
  if (reclaim) mr_set_reclamation_function(lci_reclaim_comp_units);
  (void)installed_at_start;
}

// ---------------------------------------------------------------------------
// Compilation units
// ---------------------------------------------------------------------------

void lci_new_comp_unit() {
  // Makes a unit and its record and makes both current. It needs a current source, to which the
  // record is tied. The unit has no name or kind until lci_name_comp_unit, and joins the source's
  // list only in lci_finish_comp_unit.
  comp_unit_ptr cu = cu_new_comp_unit();
  unit_info_struct *unit = lti_new_unit_info();
  cu->unit_info = unit;
  current_comp_unit = cu;
  current_unit_info = unit;
  // Each unit gets a heap of its own, so that it can later be given back whole without touching
  // other units.
  cu->memory_pool = mr_new_heap();
  mr_set_comp_unit(cu->memory_pool, cu);
  lti_set_unit_source(current_src_info, unit);
  lti_set_unit_comp_unit(cu, unit);
}

void lci_name_comp_unit(unit_kind_enum unit_kind, sym_ref sym) {
  comp_unit_ptr cu = current_comp_unit;
  unit_info_struct *unit = current_unit_info;
  // lci_new_comp_unit must have run before.
  CONSISTENCY_CHECK(cu != nullptr && unit != nullptr);
  designator_ptr d = sym.sym_ref_sym != nullptr ? sym.sym_ref_sym->sym_designator : nullptr;
  // The name is built from the parent and the symbol's designator, so cu->parent has to be set by
  // now.
  const char *full_name = cu_full_unit_name(cu->parent, d);
  if (cu->is_limited)
    cu->limited_view = cu;
  else
    cu->full_view = cu;
  lti_set_unit_name(full_name, unit);
  lti_set_unit_kind(unit_kind, unit);
  if (current_src_info != nullptr) lti_set_source_modified(true, current_src_info);

  // Sources that supplied this unit before are out of date once it comes from this one. What was
  // invalidated is kept for the dependence check further down.
  unit_info_struct *invalidated[2] = {lti_invalidate_other_sources(unit), nullptr};
  comp_unit_ptr saved = lookup_saved_comp_unit(full_name, is_body_kind(unit_kind), false);
  if (saved != nullptr && saved != cu && saved->unit_info != nullptr) {
    source_info_struct *saved_source = saved->unit_info->source_info;
    if (saved_source != nullptr && saved_source->lib_info == current_lib) {
      // A saved unit of the same library hands over its link to the view that cu is not itself, so
      // that both views can be reached from cu.
      if (cu->is_limited)
        cu->full_view = saved->full_view;
      else
        cu->limited_view = saved->limited_view;
    } else if (saved_source != nullptr) {
      // The saved unit of this name came from another library, so its source is no longer the one
      // to use.
      lti_invalidate_source(saved_source);
      invalidated[1] = saved->unit_info;
    }
  }
  cu->sym = sym;

  source_position_struct name_pos = designator_position(d);
  if (current_src_info != nullptr) {
    // If this source already depends on a file it has just invalidated, the sources contradict
    // each other, and the error names that file.
    for (unit_info_struct *inv : invalidated) {
      if (inv == nullptr || inv->source_info == nullptr) continue;
      for (alt_source_info_struct *e = lti_source_srcdep_list(current_src_info); e != nullptr; e = e->next_source)
        if (lti_alt_source_info(e) == inv->source_info)
          error_msg("10.1(4)", name_pos, "correct source", "This unit has invalidated file %s that it depends on",
                    inv->source_info->source_name);
    }
  }
  // Subunits are exempt, since having a generic package as parent does not make them its children.
  if (cu->parent != nullptr && cu_kind(cu->parent) == PKG_GENERIC && !cu->is_subunit && sym.sym_ref_sym != nullptr &&
      !is_generic_sym_kind(sym.sym_ref_sym->sym_kind))
    error_msg("10.1.1(17)", name_pos, nullptr, "a child of a generic must also be generic");
  // Comes after the name, kind and parent are settled, because the check finds the unit's
  // declaration by name and chooses its rule by kind.
  check_withed_privates(cu);
  EMIT_comp_unit_name(full_name, unit_kind);
}

// Adds the finished unit to its source, unless it never received a name. Another unit of the same
// name in the file is accepted only in the pairs that pair_allowed lists.
void lci_finish_comp_unit() {
  unit_info_struct *unit = current_unit_info;
  if (unit == nullptr || unit->unit_name == nullptr || unit->unit_name[0] == '\0') return;
  CONSISTENCY_CHECK(unit->unit_kind <= LAST_UNIT_KIND);
  source_info_struct *src = current_src_info;
  if (src == nullptr) return;
  bool listed = false, refused = false;
  for (unit_info_list_struct *n = src->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *other = n->unit_info;
    if (other == nullptr) continue;
    // The unit may be in the list already; it is then neither compared with itself nor added
    // twice.
    if (other == unit) {
      listed = true;
      continue;
    }
    // Unequal hash values rule out equal names cheaply; the letter-case-blind comparison settles
    // the rest.
    if (other->hashvalue != unit->hashvalue || other->unit_name == nullptr ||
        !strcaseeq(other->unit_name, unit->unit_name))
      continue;
    if (!pair_allowed(unit->unit_kind, other->unit_kind)) refused = true;
  }
  // The source is marked invalid, but the unit is still added to its list below.
  if (refused) {
    error_msg("10.1(4)", cu_name_position(current_comp_unit), "correct source",
              "The same unit cannot appear more than once in a file");
    lti_set_source_invalid(true, src);
  }
  if (!listed) lti_add_source_unit(unit, src);
}

// Sets up the unit for the predefined environment. Unlike lci_new_comp_unit it makes no heap, and
// without a current source the unit has no record. The record joins the source's list at once,
// without waiting for lci_finish_comp_unit.
void lci_initialize_standard_comp_unit() {
  standard_cu = cu_new_comp_unit();
  current_comp_unit = standard_cu;
  if (current_src_info != nullptr) {
    unit_info_struct *unit = lti_new_unit_info();
    standard_cu->unit_info = unit;
    current_unit_info = unit;
    lti_set_unit_source(current_src_info, unit);
    lti_set_unit_comp_unit(standard_cu, unit);
    lti_add_source_unit(unit, current_src_info);
  }
}

designator_ptr lci_designator() { return cu_designator(current_comp_unit); }

void lci_add_unit_needs_body() {
  // Without a current unit the kind is NO_KIND, which ends in the failing default case, so
  // current_unit_info cannot be null at the call below.
  unit_kind_enum kind = lci_unit_kind();
  unit_kind_enum body;
  switch (kind) {
    case SUBP_DECL:
    case SUBP_GENERIC: body = SUBP_BODY; break;
    case PKG_DECL:
    case PKG_GENERIC: body = PKG_BODY; break;
    default: CONSISTENCY_CHECK_TEXT(false, "unit kind has no body"); return;
  }
  lci_add_unit_needs(current_unit_info->unit_name, body);
}

// ---------------------------------------------------------------------------
// The saved compilation state
// ---------------------------------------------------------------------------

void push_currency() {
  // Saves the present state but changes only emitter_visibility; setting the library, source and
  // in_recursive_call for the nested work is up to the caller. Each call needs a matching
  // pop_currency.
  currency_struct *entry = currency_reserve;
  if (entry != nullptr)
    currency_reserve = entry->next_currency;
  else
    entry = static_cast<currency_struct *>(mr_alloc(lci_heap(), sizeof(currency_struct)));
  entry->lib = current_lib;
  entry->source = current_src_info;
  entry->unit = current_unit_info;
  entry->comp_unit = current_comp_unit;
  entry->in_recursive_call = in_recursive_call;
  entry->saved_emitter_visibility = emitter_visibility;
  // Nested work starts with the emitter hidden, and pop_currency restores the earlier setting.
  emitter_visibility = false;
  currency_struct *previous = currency_stack;
  entry->next_currency = previous;
  currency_stack = entry;
  // Builds the chain of units already analysed further out, which lookups in nested work may use.
  // Suppose source A has units and needs B: the entry holds A's list. If B then needs C after
  // finishing a unit, the new entry holds B's list and links to A's entry.
  if (current_src_info != nullptr && current_src_info->unit_info_list_head != nullptr) {
    entry->prior_units = current_src_info->unit_info_list_head;
    entry->next_with_units =
        in_recursive_call && previous != nullptr && previous->prior_units != nullptr ? previous : nullptr;
  } else if (in_recursive_call && previous != nullptr) {
    // This source has no units yet, so the entry repeats what the one below offers. A level with
    // nothing to add then does not cut the chain: B without units passes on A's list.
    entry->prior_units = previous->prior_units;
    entry->next_with_units = previous->next_with_units;
  } else {
    entry->prior_units = nullptr;
    entry->next_with_units = nullptr;
  }
}

void pop_currency() {
  currency_struct *entry = currency_stack;
  CONSISTENCY_CHECK(entry != nullptr);
  currency_stack = entry->next_currency;
  // The setters are used instead of plain assignments so that the lti layer follows along.
  lci_set_current_lib(entry->lib);
  lci_set_current_source(entry->source);
  // Must follow the call that sets the source, which clears the current unit.
  current_unit_info = entry->unit;
  current_comp_unit = entry->comp_unit;
  in_recursive_call = entry->in_recursive_call;
  emitter_visibility = entry->saved_emitter_visibility;
  entry->next_currency = currency_reserve;
  currency_reserve = entry;
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

bool lci_comp_unit_is_correct_kind(comp_unit_ptr unit, bool find_body) {
  // Tells whether a loaded unit answers a search for a body (find_body true) or for a declaration.
  // Limited views count as declarations; which view is wanted is tested by the caller.
  switch (cu_kind(unit)) {
    case SUBP_DECL:
    case SUBP_GENERIC:
    case PKG_DECL:
    case PKG_GENERIC:
    case LIM_PKG_DECL: return !find_body;
    case SUBP_BODY: {
      // A subprogram body also answers for the declaration when it has none of its own: it must
      // not be generic, must really be a body, and must have no separate specification.
      if (find_body) return true;
      sym_ref sym = unit->sym;
      if (sym.sym_ref_sym == nullptr || is_generic_sym_kind(sym.sym_ref_sym->sym_kind)) return false;
      if (sym_kind(sym) != SYM_KIND_SUBP) return false;
      subp_sym_ref subp = sym_to_subp_sym(sym);
      return subp_is_body(subp) && subp_spec_from_body(subp).sym_ref_sym == nullptr;
    }
    case PKG_BODY: return find_body;
    // These kinds answer both searches. lci_find_subunit_with_kind relies on that when it looks
    // for subunits with find_body false.
    case SUBP_INST:
    case SUBP_RENAME:
    case SUBP_GENERIC_RENAME:
    case PKG_INST:
    case PKG_RENAME:
    case PKG_GENERIC_RENAME:
    case SUBP_SUBUNIT:
    case PKG_SUBUNIT:
    case TASK_SUBUNIT:
    case PROT_SUBUNIT: return true;
    default: CONSISTENCY_CHECK_TEXT(false, "unknown unit kind"); return false;
  }
}

comp_unit_ptr lci_find_comp_unit_any_view(const char *full_name, bool find_body, bool full_view) {
  // Looks in four places in turn: the units of the current source, units finished further out on
  // the stack, the unit being analysed, and last the saved units. Nothing is read from disk.
  if (full_name == nullptr) return nullptr;
  comp_unit_ptr result = nullptr;
  if (current_src_info != nullptr) {
    unit_info_list_struct *lists[2] = {current_src_info->unit_info_list_head, nullptr};
    currency_struct *more = nullptr;
    if (in_recursive_call && currency_stack != nullptr && currency_stack->prior_units != nullptr) {
      // If the nested source has units of its own, they are searched first and the chain starts at
      // the stack's top entry. If it has none, that entry's units take the first place and the
      // chain starts behind it, so they are not walked twice.
      if (current_src_info->unit_info_list_head != nullptr) {
        more = currency_stack;
      } else {
        lists[0] = currency_stack->prior_units;
        more = currency_stack->next_with_units;
      }
    }
    auto walk = [&](unit_info_list_struct *list) {
      for (unit_info_list_struct *n = list; n != nullptr; n = n->next_unit_info) {
        unit_info_struct *u = n->unit_info;
        if (u == nullptr || u->invalid || u->unit_name == nullptr || !strcaseeq(u->unit_name, full_name)) continue;
        comp_unit_ptr cu = u->comp_unit;
        // The name matches but the unit is not loaded: this list is given up, and the search goes
        // on elsewhere.
        if (cu == nullptr) return;
        // The walk does not stop at a match, so the last fitting unit of a list wins.
        if (lci_comp_unit_is_correct_kind(cu, find_body) && (cu->is_limited == 0) == full_view) result = cu;
      }
    };
    walk(lists[0]);
    for (int guard = 0; result == nullptr && more != nullptr && guard < 100000; guard++) {
      walk(more->prior_units);
      more = more->next_with_units;
    }
  }
  if (result != nullptr) return result;
  // The unit being analysed is usually not in its source's list yet, so it answers for itself
  // here, but only in a search for a declaration.
  if (!find_body && current_comp_unit != nullptr && current_comp_unit->sym.sym_ref_sym != nullptr &&
      current_comp_unit->unit_info != nullptr && current_comp_unit->unit_info->unit_name != nullptr &&
      strcaseeq(current_comp_unit->unit_info->unit_name, full_name) &&
      lci_comp_unit_is_correct_kind(current_comp_unit, false) && (current_comp_unit->is_limited == 0) == full_view)
    return current_comp_unit;
  return lookup_saved_comp_unit(full_name, find_body, full_view);
}

comp_unit_ptr lci_find_comp_unit(const char *full_name, bool find_body) {
  return lci_find_comp_unit_any_view(full_name, find_body, true);
}

// Records that the current unit depends on the one found and keeps the supplier's source out of
// reclamation. has_errors may be null; otherwise it is cleared first, so it is false even when
// nothing is recorded.
void lci_add_dependency(dependency_kind_enum kind, comp_unit_ptr found, designator_ptr simple_name, bool *has_errors) {
  if (has_errors != nullptr) *has_errors = false;
  if (current_unit_info == nullptr || found == nullptr || found->unit_info == nullptr) return;
  source_info_struct *supplier = found->unit_info->source_info;
  if (supplier != nullptr) {
    // A source with no references may be waiting in the list of sources without dependents, and
    // must leave it now that another source uses it.
    if (supplier != current_unit_info->source_info && supplier->ref_count == 0)
      remove_from_no_dependents_list(supplier);
    // Held for the length of the call below, so that the count cannot stand at zero meanwhile. The
    // hold is taken back afterwards, and whatever lti_add_dependency counted remains.
    supplier->ref_count++;
  }
  lti_add_dependency(kind, current_unit_info, found->unit_info, designator_position(simple_name), has_errors);
  if (supplier != nullptr) supplier->ref_count--;
  // A unit lacks this information as soon as one unit it depends on semantically lacks it.
  if (kind == SEM_DEPENDENCY && !found->has_llst_info && current_comp_unit != nullptr)
    current_comp_unit->has_llst_info = false;
}

// Finds a library unit by its parent and simple name, analysing its source if it is not loaded,
// and records a semantic dependence on it.
comp_unit_ptr lci_find_lib_unit(comp_unit_ptr parent, designator_ptr simple_name) {
  const char *full_name = cu_full_unit_name(parent, simple_name);
  comp_unit_ptr found = find_or_search(full_name, false, ANY_CLASS, SEM_DEPENDENCY, simple_name);
  // A subunit answers a search for a declaration too, but it is not a library unit.
  if (found == nullptr || is_subunit_kind(cu_kind(found))) return nullptr;
  if (current_src_info != nullptr && current_unit_info != nullptr)
    lci_add_dependency(SEM_DEPENDENCY, found, simple_name, nullptr);
  return found;
}

comp_unit_ptr lci_find_limited_lib_unit(comp_unit_ptr parent, designator_ptr simple_name) {
  const char *full_name = cu_full_unit_name(parent, simple_name);
  comp_unit_ptr found = lci_find_comp_unit_any_view(full_name, false, false);
  if (found != nullptr) return found;
  // The kind LIM_DEPENDENCY makes the search ask for the limited view of the source; the
  // dependence recorded afterwards is of kind NEED_DEPENDENCY.
  search_disk_library(full_name, ANY_CLASS, LIM_DEPENDENCY, simple_name, false);
  found = lci_find_comp_unit_any_view(full_name, false, false);
  if (found != nullptr && current_src_info != nullptr && current_unit_info != nullptr)
    lci_add_dependency(NEED_DEPENDENCY, found, simple_name, nullptr);
  return found;
}

// Finds the declaration that belongs to a body of the given kind. Null means that there is none of
// the matching sort; a subprogram body may then stand on its own. Only SYM_KIND_SUBP and
// SYM_KIND_PKG can lead to a result.
comp_unit_ptr lci_find_lib_unit_spec(comp_unit_ptr parent, designator_ptr simple_name, sym_kind_enum body_kind) {
  const char *full_name = cu_full_unit_name(parent, simple_name);
  comp_unit_ptr found = lci_find_comp_unit(full_name, false);
  auto is_subp_decl = [](comp_unit_ptr cu) { return cu_kind(cu) == SUBP_DECL || cu_kind(cu) == SUBP_GENERIC; };
  auto is_pkg_decl = [](comp_unit_ptr cu) { return cu_kind(cu) == PKG_DECL || cu_kind(cu) == PKG_GENERIC; };
  if (found != nullptr) {
    if (body_kind == SYM_KIND_SUBP ? !is_subp_decl(found) : body_kind == SYM_KIND_PKG ? !is_pkg_decl(found) : true)
      return nullptr;
  } else if (body_kind == SYM_KIND_SUBP) {
    // An earlier search for this name found nothing, so the disk is not searched again.
    for (simple_name_list_struct *s = specless_subp; s != nullptr; s = s->next)
      if (s->simple_name == simple_name) return nullptr;
    // If the library knows the name only as a subprogram body, the search is skipped. It would
    // look for a declaration, miss it, and go on to automatic registration.
    if (search_and_reg) {
      unit_info_struct *u = lti_path_unit_info_of_class(full_name, main_lib, ANY_CLASS);
      if (u != nullptr && u->unit_kind == SUBP_BODY) return nullptr;
    }
    search_disk_library(full_name, DECL_CLASS, SEM_DEPENDENCY, simple_name, false);
    found = lci_find_comp_unit(full_name, false);
    if (found == nullptr) {
      // Remembers the failure. A subprogram body without a declaration is legal, so this miss is
      // an ordinary result and not an error.
      auto *node = static_cast<simple_name_list_struct *>(mr_alloc(lci_heap(), sizeof(simple_name_list_struct)));
      node->simple_name = simple_name;
      node->next = specless_subp;
      specless_subp = node;
      return nullptr;
    }
    if (!is_subp_decl(found)) return nullptr;
  } else {
    search_disk_library(full_name, DECL_CLASS, SEM_DEPENDENCY, simple_name, false);
    found = lci_find_comp_unit(full_name, false);
    if (found == nullptr || !is_pkg_decl(found) || body_kind != SYM_KIND_PKG) return nullptr;
  }
  if (current_unit_info != nullptr) lci_add_dependency(SEM_DEPENDENCY, found, simple_name, nullptr);
  return found;
}

// Finds a body and records a dependence of the given kind. For NEED_DEPENDENCY only units already
// loaded are considered, and no source is analysed.
comp_unit_ptr lci_find_lib_unit_body_with_kind(dependency_kind_enum kind, comp_unit_ptr parent,
                                               designator_ptr simple_name) {
  const char *full_name = cu_full_unit_name(parent, simple_name);
  comp_unit_ptr found = lci_find_comp_unit(full_name, true);
  if (found == nullptr && kind != NEED_DEPENDENCY) {
    search_disk_library(full_name, BODY_CLASS, kind, simple_name, false);
    found = lci_find_comp_unit(full_name, true);
  }
  if (found == nullptr) return nullptr;
  unit_kind_enum k = cu_kind(found);
  // An instance stands for its own body; renamings and subunits, which the lookup also accepts,
  // are turned away here.
  if (k != SUBP_BODY && k != SUBP_INST && k != PKG_BODY && k != PKG_INST) return nullptr;
  bool has_errors = false;
  if (current_unit_info != nullptr) lci_add_dependency(kind, found, simple_name, &has_errors);
  // A semantic dependence is returned even if recording it met errors; for the other kinds the
  // body then counts as not found.
  if (kind != SEM_DEPENDENCY && has_errors) return nullptr;
  return found;
}

// Finds a subunit, analysing its source if need be. A loaded one is used for code or need only if
// it was analysed against this very parent.
comp_unit_ptr lci_find_subunit_with_kind(dependency_kind_enum kind, comp_unit_ptr parent, designator_ptr simple_name) {
  const char *full_name = cu_full_unit_name(parent, simple_name);
  comp_unit_ptr found = lci_find_comp_unit(full_name, false);
  if (found == nullptr) {
    if (kind == NEED_DEPENDENCY) return nullptr;
    search_disk_library(full_name, SUBUNIT_CLASS, kind, simple_name, false);
    found = lci_find_comp_unit(full_name, false);
    if (found == nullptr) return nullptr;
  } else if ((kind == CODE_DEPENDENCY || kind == NEED_DEPENDENCY) && parent != nullptr &&
             parent->unit_info != nullptr && found->unit_info != nullptr &&
             !depends_on_unit(found->unit_info, parent->unit_info)) {
    // Analysed against another parent: analyse it afresh.
    source_info_struct *src = found->unit_info->source_info;
    if (src != nullptr) {
      // The units of that source are taken out of the saved units, since otherwise the lookup
      // after the search would return the old analysis again.
      for (unit_info_list_struct *n = src->unit_info_list_head; n != nullptr; n = n->next_unit_info)
        if (n->unit_info != nullptr && n->unit_info->comp_unit != nullptr &&
            saved_comp_unit(n->unit_info->comp_unit))
          cu_remove_saved_comp_unit(n->unit_info->comp_unit);
      // lci_finish_source keeps an older record only if the file times agree. Zero makes them
      // differ, so the record of the new analysis takes this one's place.
      src->source_time = 0;
    }
    if (kind == NEED_DEPENDENCY) return nullptr;
    search_disk_library(full_name, SUBUNIT_CLASS, kind, simple_name, false);
    found = lci_find_comp_unit(full_name, false);
    if (found == nullptr) return nullptr;
  }
  if (!is_subunit_kind(cu_kind(found))) return nullptr;
  bool has_errors = false;
  if (current_unit_info != nullptr) lci_add_dependency(kind, found, simple_name, &has_errors);
  if (kind != SEM_DEPENDENCY && has_errors) return nullptr;
  return found;
}

// Finds the source that holds a unit and has it analysed as a nested compilation. Nothing is
// returned: the caller looks the unit up again. The state is pushed first and popped at the one
// exit, so the changes made in between do not reach the caller.
void search_disk_library(const char *full_name, unit_kind_class_enum unit_class, dependency_kind_enum kind,
                         designator_ptr unit_ident, bool block_autoreg) {
  push_currency();
  in_recursive_call = true;
  unit_info_struct *unit = main_lib != nullptr ? lti_path_unit_info_of_class(full_name, main_lib, unit_class) : nullptr;
  if (unit != nullptr && unit->source_info != nullptr) {
    source_info_struct *needed = unit->source_info;
    bool limited = kind == LIM_DEPENDENCY;
    // The declaration sits in the very file being compiled, in the same library and view.
    // Analysing that file again from inside itself could not help.
    bool being_compiled = unit_class == DECL_CLASS && current_src_info != nullptr &&
                          needed->lib_info == current_src_info->lib_info &&
                          lti_source_limited_view(current_src_info) == limited &&
                          same_file_in_lib(needed, current_src_info);
    currency_struct *entry = nullptr;
    if (being_compiled) {
      // Already being compiled: nothing is analysed.
    } else if (kind == SEM_DEPENDENCY && recursion_on_stack(needed, limited, &entry)) {
      report_recursion(full_name, needed, entry);
    } else if (limited && recursion_on_stack(needed, true, &entry)) {
      // Its limited view is being read further out (a child unit that
      // names a parent declared later in the same file): reading it again
      // would never end. The unit is not found.
    } else if (lci_analysis_hooks.recurse != nullptr) {
      lib_info_struct *lib = needed->lib_info;
      // The needed source may belong to another library on the search path, and its name and
      // options are understood from there.
      lci_set_current_lib(lib);
      const char *path = lib != nullptr ? lti_lib_path(lib) : "";
      lci_analysis_hooks.recurse(needed->source_name, path, lti_lib_source_dfltcompsw(needed->source_name, lib),
                                 limited);
    }
  } else if (unit == nullptr && !block_autoreg && search_and_reg && !strcaseeq(full_name, "system.rts.configuration") &&
             lci_analysis_hooks.autoreg_unit != nullptr && main_lib != nullptr) {
    source_info_struct *preserve = nullptr;
    currency_struct *top = currency_stack;
    // The top entry is the caller's state, pushed above. Its source is passed on for keeping only
    // if the library's table holds that very record.
    if (top->source != nullptr && top->lib != nullptr &&
        lbh_lookup_source_info(lti_lib_source_hashtbl(top->lib), top->source->source_name) == top->source)
      preserve = top->source;
    // What the library holds in memory goes to disk before autoreg_unit runs, and the mark asks
    // for the library to be read again afterwards.
    lti_write_library(main_lib);
    lti_set_lib_force_reread(true, main_lib);
    lci_analysis_hooks.autoreg_unit(full_name, unit_class, preserve);
    // Searches once more, now with registration blocked, so a unit that is still unknown ends the
    // search instead of starting another round.
    search_disk_library(full_name, unit_class, kind, unit_ident, true);
  }
  pop_currency();
}

void lci_set_search_and_reg() { search_and_reg = true; }

void lci_read_all_unitless_sources() {
  if (current_lib == nullptr) return;
  // Compiles the current library's sources without units, each with the options registered for it.
  // Without the hook nothing is compiled, but the current source is still cleared at the end.
  if (lci_analysis_hooks.pre_compile != nullptr) {
    source_info_list_struct *it;
    start_source_info_iter_over(&it, lti_lib_unitless_source_list(current_lib));
    while (source_info_struct *src = get_next_source_info(&it))
      lci_analysis_hooks.pre_compile(src->source_name, lti_lib_path(current_lib),
                                     lti_lib_source_dfltcompsw(src->source_name, current_lib));
  }
  lci_set_current_source_null();
}

lib_info_struct *lci_read_system_unitless_sources() { return lci_make_system_library_known(); }

// ---------------------------------------------------------------------------
// Categorization queries
// ---------------------------------------------------------------------------

static unit_info_struct *categorized_unit(comp_unit_ptr unit) {
  if (unit == nullptr || unit->unit_info == nullptr) return nullptr;
  // A record can be present before its information file has been read, so the file is read before
  // a category is looked at.
  lti_read_info_on_need(unit->unit_info->source_info);
  return unit->unit_info;
}

bool lci_unit_preelab(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  return u != nullptr && u->preelab;
}
bool lci_unit_pure(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  // This query and the next three test the bit of one category, where supplier_passes compares by
  // rank. A stricter category therefore does not answer for a looser one unless its value contains
  // that bit too.
  return u != nullptr && (u->lib_type & DECLARED_PURE);
}
bool lci_unit_shared_passive(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  return u != nullptr && (u->lib_type & SHARED_PASSIVE);
}
bool lci_unit_remote_types(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  return u != nullptr && (u->lib_type & REMOTE_TYPES);
}
bool lci_unit_remote_call_interface(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  return u != nullptr && (u->lib_type & REMOTE_CALL_INTERFACE);
}
bool lci_unit_call_calls_remote(comp_unit_ptr unit) {
  unit_info_struct *u = categorized_unit(unit);
  return u != nullptr && u->all_calls_remote;
}

// ---------------------------------------------------------------------------
// Reclamation of compilation-unit heaps
// ---------------------------------------------------------------------------

static bool eligible_after_reclamation(source_info_struct *source) {
  // A source qualifies only if its units are loaded and none is pinned: an unloaded unit has no
  // heap to give back. Empty list entries do not count against it.
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u == nullptr) continue;
    if (u->comp_unit == nullptr || u->comp_unit->do_not_reclaim) return false;
  }
  return true;
}

// Gives back the heaps of one source per call and returns the number of units released; 0 means
// that no candidate was left. The oldest source goes first, and the one being compiled is passed
// over.
int lci_reclaim_comp_units() {
  source_info_struct *current = lti_current_source();
  no_dependents_struct *node = no_dependents_list_tail;
  while (node != nullptr && node->source_ptr == current) node = node->prev_unit;
  if (node == nullptr || node->source_ptr == nullptr) return 0;
  source_info_struct *victim = node->source_ptr;
  // The victim leaves the list before its units are taken apart, so it cannot be chosen again.
  remove_from_no_dependents_list(victim);
  bool trace = lci_trace_reclamation();
  if (trace) printf("** Reclaiming:\n");
  int count = 0;
  for (unit_info_list_struct *n = victim->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u == nullptr || u->comp_unit == nullptr) continue;
    comp_unit_ptr cu = u->comp_unit;
    lti_set_unit_comp_unit(nullptr, u);
    // The trace reads the chunks, so it has to come before the heap is returned.
    if (trace && cu->memory_pool != nullptr) {
      long chunks = 0;
      for (heap_chunk_struct *c = cu->memory_pool->hs_first_chunk; c != nullptr; c = c->hc_next) {
        chunks++;
        if (c == cu->memory_pool->hs_last_chunk) break;
      }
      printf("  Heap of comp-unit %s %s (heap %p) = %ldK.\n", u->unit_name != nullptr ? u->unit_name : "",
             unit_kind_enum2str(u->unit_kind), static_cast<void *>(cu->memory_pool), chunks * 4);
    }
    if (cu->memory_pool != nullptr) mr_return_heap(cu->memory_pool);
    cu->memory_pool = nullptr;
    if (saved_comp_unit(cu)) cu_remove_saved_comp_unit(cu);
    cu->unit_info = nullptr;
    // The unit is no longer there to depend on anything, so its entry is taken out of each
    // supplier's list of dependents. One reference is dropped per entry removed, except within the
    // victim's own source.
    for (alt_unit_info_struct *d = u->depends_on; d != nullptr; d = d->next_unit) {
      unit_info_struct *supplier = lti_alt_unit_unit_info(d);
      if (supplier == nullptr) continue;
      for (alt_unit_info_struct *e = supplier->dependents; e != nullptr; e = e->next_unit) {
        if (e->unit_info != u) continue;
        delete_from_alt_unit_info_list(&supplier->dependents, e);
        if (supplier->source_info != nullptr && supplier->source_info != victim &&
            supplier->source_info->ref_count > 0)
          supplier->source_info->ref_count--;
        // The entry just deleted must not be used to step on, and one is removed for each
        // dependence.
        break;
      }
    }
    count++;
  }
  // Suppliers left without references become candidates themselves. If A alone depended on B,
  // giving up A takes B's count from 1 to 0 and adds B at the head, where it is the last to be
  // chosen.
  for (alt_source_info_struct *e = victim->depend_on_files_head; e != nullptr; e = e->next_source) {
    source_info_struct *s = e->source_info;
    if (s == nullptr || s->ref_count != 0) continue;
    if (eligible_after_reclamation(s)) add_to_head_of_no_dependents_list(s);
  }
  return count;
}

// Pins a unit. If its source has no references it may already be waiting for reclamation, and is
// taken off the list. A source that still has references is turned away later, when
// eligible_after_reclamation meets the mark.
void lci_prevent_reclamation(comp_unit_ptr unit) {
  if (unit == nullptr) return;
  unit->do_not_reclaim = 1;
  if (unit->unit_info != nullptr && unit->unit_info->source_info != nullptr &&
      unit->unit_info->source_info->ref_count == 0)
    remove_from_no_dependents_list(unit->unit_info->source_info);
}

void lci_units_reset_state() {
  // The stack, the reserve and the name list are made of nodes in this heap, so the pointers are
  // dropped together with its memory. The heap itself stays for later use.
  currency_stack = nullptr;
  currency_reserve = nullptr;
  specless_subp = nullptr;
  if (lci_heap_ptr != nullptr) mr_return_all_memory(lci_heap_ptr);
}
