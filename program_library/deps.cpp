// Dependences, their closure, and invalidation.
#include "deps.h"

#include <cstdint>
#include <string>
#include <vector>

#include "diag.h"
#include "host.h"
#include "search.h"
#include "switches.h"

namespace {

// Records how units and their sources depend on one another, and withdraws sources whose units
// another file takes over. lti_add_dependency links the two sources, reports errors in the
// depended-on one, then puts a reference in both units' lists. conflict_walk finds clashing units
// and hands the losing source to lti_invalidate_source, which follows the dependents lists built
// earlier and discards the compilation units resting on it. The current source steers both halves:
// what it comes to depend on gets a raised active_count, which bars invalidation, and the
// discarding walk reports back when it reaches that source.
const char errors_key[] = "depended-on file has errors";
const char errors_text[] = "which contains errors";

// A null source gives an empty string, and a source without a library path is expanded against an
// empty path. The buffer is copied into the returned string, so c_str() on the temporary holds
// until the end of the calling expression.
std::string full_name(source_info_struct *source) {
  if (source == nullptr) return "";
  char buffer[HOST_MAX_PATH];
  const char *path = source->lib_info != nullptr && source->lib_info->path != nullptr ? source->lib_info->path : "";
  full_path_name(path, source->source_name, buffer);
  return buffer;
}

const char *name_of(source_info_struct *source) {
  return source != nullptr && source->source_name != nullptr ? source->source_name : "";
}

// A report about `source` is left out when it was displayed already at
// this level while only analysing.
bool report_suppressed(source_info_struct *source, dependency_kind_enum kind) {
  if (switch_display_redundant_messages) return false;
  // The record is keyed by addresses, not by text: errors_key serves just as a distinct address,
  // and equal source names stored separately count as different.
  bool already = message_already_displayed(reinterpret_cast<uintptr_t>(errors_key),
                                           reinterpret_cast<uintptr_t>(source->source_name), kind) != 0;
  return already && switch_analyze_only;
}

// The source from which the errors of `source` come: following resolved
// dependences on sources with errors. A source being searched reads as
// clean, which ends cycles.
source_info_struct *error_origin(source_info_struct *source) {
  // maxsev doubles as the visited mark. The first entry with severity 10 or more is followed and
  // the rest of the list is ignored. If A and B have errors and depend on each other, a search
  // from A sets A to 0, moves to B, finds A at 0 there and returns B.
  int32_t saved = source->maxsev;
  source->maxsev = 0;
  source_info_struct *origin = source;
  for (alt_source_info_struct *e = source->depend_on_files_head; e != nullptr; e = e->next_source)
    if (e->source_info != nullptr && e->source_info->maxsev >= 10) {
      origin = error_origin(e->source_info);
      break;
    }
  // Must run on every way out; a return added above it would leave the source looking free of
  // errors.
  source->maxsev = saved;
  return origin;
}

// Needs a non-null depended_on. SEM_DEPENDENCY gives an error, other kinds a warning.
void report_errors(dependency_kind_enum kind, source_info_struct *depended_on, source_position_struct position) {
  if (report_suppressed(depended_on, kind)) return;
  source_info_struct *origin = error_origin(depended_on);
  if (origin == depended_on) {
    if (kind == SEM_DEPENDENCY)
      error_msg(nullptr, position, nullptr, "Unit depends on source file %s %s", name_of(depended_on), errors_text);
    else
      warning_msg(nullptr, position, nullptr, "Unit needs body from source file %s %s", name_of(depended_on),
                  errors_text);
    return;
  }
  // Checked again under the origin, because several direct sources can lead to the same file with
  // errors.
  if (report_suppressed(origin, kind)) return;
  if (kind == SEM_DEPENDENCY)
    error_msg(nullptr, position, nullptr, "Via file %s, unit depends on file %s %s", name_of(depended_on),
              name_of(origin), errors_text);
  else
    warning_msg(nullptr, position, nullptr, "Via file %s, unit %s file %s %s", name_of(depended_on),
                "needs a body which depends on", name_of(origin), errors_text);
}

// Compares pointers, so an entry whose source_info is still null does not match a target.
alt_source_info_struct *entry_for(source_info_struct *source, source_info_struct *target) {
  for (alt_source_info_struct *e = source->depend_on_files_head; e != nullptr; e = e->next_source)
    if (e->source_info == target) return e;
  return nullptr;
}

void append_entry(source_info_struct *source, source_info_struct *target, dependency_kind_enum kind) {
  alt_source_info_struct *e = lti_new_alt_source_info();
  e->source_info = target;
  e->source_name = lti_heap_strdup(name_of(target));
  e->source_time = target->source_time;
  e->source_dep_kind = kind;
  e->next_source = nullptr;
  // The tail is used just when it is set and really last. Otherwise the list is walked from its
  // head, which also covers an empty list, where the link found is the head itself.
  if (source->depend_on_files_tail != nullptr && source->depend_on_files_tail->next_source == nullptr)
    source->depend_on_files_tail->next_source = e;
  else {
    alt_source_info_struct **link = &source->depend_on_files_head;
    while (*link != nullptr) link = &(*link)->next_source;
    *link = e;
  }
  source->depend_on_files_tail = e;
  // Counts entries made on behalf of the source being compiled; lti_invalidate_source refuses a
  // target whose count is above zero.
  if (source == lti_current_source()) target->active_count++;
}

// A SRCDEP entry resolved by name and time in the current library, cached.
source_info_struct *resolve_source(alt_source_info_struct *e) {
  // A failed lookup leaves the field null, so the next call tries again; callers must expect null.
  if (e->source_info == nullptr)
    e->source_info = path_source_and_time_info(e->source_name, e->source_time, lti_current_lib());
  return e->source_info;
}

// Builds a self-contained reference with its own copies of both names. next_unit is left for the
// function that links it, and a unit without a source gets time 0.
alt_unit_info_struct *reference_to(unit_info_struct *unit, dependency_kind_enum kind, source_position_struct pos) {
  alt_unit_info_struct *ref = lti_new_alt_unit_info();
  ref->name = lti_heap_strdup(unit->unit_name);
  ref->kind = unit->unit_kind;
  ref->source_name = lti_heap_strdup(name_of(unit->source_info));
  ref->source_time = unit->source_info != nullptr ? unit->source_info->source_time : 0;
  ref->location = pos;
  ref->unit_info = unit;
  ref->dep_kind = kind;
  return ref;
}

// Adds `ref` to the list, or merges its kind into a reference to the same
// unit; true when it was added.
bool add_reference(alt_unit_info_struct **list, alt_unit_info_struct *ref, unit_info_struct *unit) {
  // Done before the list is scanned, so that the search for an existing reference sees whatever
  // this call brings in.
  lti_read_info_on_need(unit->source_info);
  for (alt_unit_info_struct *r = *list; r != nullptr; r = r->next_unit)
    if (r->unit_info != nullptr && r->unit_info == ref->unit_info) {
      // The reference already listed keeps its place and location and takes just the combined
      // kind; ref itself stays unlinked. References with a null unit_info are not merged, so they
      // can occur repeatedly.
      r->dep_kind = preceeding_dep_kind(r->dep_kind, ref->dep_kind);
      return false;
    }
  ref->next_unit = *list;
  *list = ref;
  unit->unit_modified = 1;
  return true;
}

// Without a hook, or without a compilation unit, nothing is held back.
bool must_stay(comp_unit_struct *comp_unit) {
  return comp_unit != nullptr && lti_comp_unit_hooks.do_not_reclaim != nullptr &&
         lti_comp_unit_hooks.do_not_reclaim(comp_unit);
}

// Discards the compilation units analysed against `unit`; true when the
// unit leads back to the source being compiled (nothing of it is then
// discarded).
bool discard_resting_on(unit_info_struct *unit) {
  source_info_struct *current = lti_current_source();
  // The current source's own units end the walk; true tells the callers up the chain to put their
  // compilation units back.
  if (unit->source_info == current && current != nullptr) return true;
  if (must_stay(unit->comp_unit)) {
    error_msg(nullptr, NULL_SOURCE_POSITION, "register the new source before compiling",
              "Compiling %s would make %s obsolete, but it has already been used for a builtin attribute or operation",
              name_of(current), full_name(unit->source_info).c_str());
    return true;
  }
  if (unit->comp_unit == nullptr && current == nullptr) return false;
  if (current != nullptr) {
    lti_read_info_on_need(current);
    // A source the current one already depends on is kept with its analysis, and the walk does not
    // go past it.
    for (alt_source_info_struct *e = current->depend_on_files_head; e != nullptr; e = e->next_source)
      if (resolve_source(e) == unit->source_info && unit->source_info != nullptr) return false;
    if (unit->comp_unit == nullptr) return false;
  }

  comp_unit_struct *comp_unit = unit->comp_unit;
  // By this point comp_unit is not null. Meeting the unit again further down finds null and
  // returns false, so mutual dependents cannot recurse forever.
  unit->comp_unit = nullptr;  // detached for the walk: a cycle ends here
  lti_read_info_on_need(unit->source_info);
  bool leads_back = false;
  for (alt_unit_info_struct *d = unit->dependents; d != nullptr; d = d->next_unit) {
    unit_info_struct *dependent = lti_alt_unit_unit_info(d);
    if (dependent == nullptr || dependent->source_info == nullptr) continue;
    // The dependent's whole source is visited, not just the one unit. Its units are gathered
    // first, so the nested calls do not run while this list is being traversed.
    std::vector<unit_info_struct *> units;
    for (unit_info_list_struct *n = dependent->source_info->unit_info_list_head; n != nullptr; n = n->next_unit_info)
      if (n->unit_info != nullptr) units.push_back(n->unit_info);
    // No early exit on true: the remaining units are still visited.
    for (unit_info_struct *w : units)
      if (discard_resting_on(w)) leads_back = true;
  }
  unit->dependents = nullptr;
  if (leads_back) {
    unit->comp_unit = comp_unit;
  } else if (lti_comp_unit_hooks.discard != nullptr) {
    lti_comp_unit_hooks.discard(comp_unit);
  }
  return leads_back;
}

// Tells whether a unit of kind `other` in another file may stand beside one being declared, as a
// SUBP_BODY may beside its SUBP_DECL. Two units of the same kind do not pass, and a declared kind
// without a case conflicts with everything.
bool may_coexist(int declared, int other) {
  switch (declared) {
    case SUBP_DECL:
      return other == SUBP_BODY || other == SUBP_RENAME;
    case SUBP_BODY:
      return other == SUBP_DECL || other == SUBP_GENERIC;
    case SUBP_GENERIC:
      return other == SUBP_BODY;
    case SUBP_RENAME:
      return other == SUBP_DECL;
    case PKG_DECL:
      return other == PKG_BODY || other == LIM_PKG_DECL;
    case PKG_BODY:
      return other == PKG_DECL || other == PKG_GENERIC;
    case PKG_GENERIC:
      return other == PKG_BODY;
    case LIM_PKG_DECL:
      return other == PKG_DECL || other == PKG_BODY;
    default:
      return false;
  }
}

// A source name may be stored with or without its directory, so both plain and expanded forms are
// compared crosswise.
bool same_source_file(source_info_struct *a, source_info_struct *b) {
  if (a == nullptr || b == nullptr) return false;
  std::string fa = full_name(a), fb = full_name(b);
  return lti_same_file(a->source_name, b->source_name) || lti_same_file(fa.c_str(), fb.c_str()) ||
         lti_same_file(a->source_name, fb.c_str()) || lti_same_file(fa.c_str(), b->source_name);
}

unit_info_struct *conflict_walk(lib_info_struct *lib, unit_info_struct *unit, const char *name, int kind,
                                bool invalidate_old) {
  if (lib == nullptr || name == nullptr) return nullptr;
  // Copied out of the hash table before the loop, since invalidation runs inside it.
  std::vector<unit_info_struct *> bucket;
  for (unit_info_list_struct *n = lbh_lookup_unit_info_list(lib->unit_hashtbl, name); n != nullptr;
       n = n->next_unit_info)
    if (n->unit_info != nullptr) bucket.push_back(n->unit_info);

  unit_info_struct *last = nullptr;
  for (unit_info_struct *x : bucket) {
    if (x == unit || x->source_info == nullptr) continue;
    if (unit->source_info != nullptr && x->source_info == unit->source_info) continue;
    // Also skips sources invalidated earlier in this loop: if an old file holds two clashing
    // units, the first pass withdraws it and the second adds no further message.
    if (x->invalid || x->source_info->invalid) continue;
    // A hash of 0 counts as not set and leaves the decision to the name comparison.
    if (unit->hashvalue != 0 && unit->hashvalue != x->hashvalue) continue;
    if (!strcaseeq(x->unit_name, unit->unit_name) && !strcaseeq(x->unit_name, name)) continue;
    if (same_source_file(x->source_info, unit->source_info)) continue;
    if (may_coexist(kind, x->unit_kind)) continue;

    // With invalidate_old the file found in the library gives way; otherwise the unit's own source
    // does, and the file found stays.
    source_info_struct *stays = invalidate_old ? unit->source_info : x->source_info;
    source_info_struct *goes = invalidate_old ? x->source_info : unit->source_info;
    if (goes != nullptr) lti_invalidate_source(goes);
    // A refused supersession has been reported as an error already.
    if (goes == nullptr || goes->invalid)
      information_msg("10.1", NULL_SOURCE_POSITION, "Unit %s in file %s, invalidates file %s", name, name_of(stays),
                      name_of(goes));
    last = x;
  }
  return last;
}

}  // namespace

void lti_add_dependency(dependency_kind_enum kind, unit_info_struct *dependent, unit_info_struct *depended_on,
                        source_position_struct position, bool *has_errors) {
  CONSISTENCY_CHECK_TEXT(dependent != nullptr, "unit_info != NULL");
  CONSISTENCY_CHECK_TEXT(depended_on != nullptr, "unit_info != NULL");
  source_info_struct *d_source = depended_on->source_info;
  // Worked out before the early return below, so a caller passing NEED_DEPENDENCY still learns
  // about errors although nothing is recorded.
  bool errors = d_source != nullptr && lti_source_maxsev(d_source) > 9;
  if (has_errors != nullptr) *has_errors = errors;
  if (kind == NEED_DEPENDENCY || kind == NO_DEPENDENCY || dependent == depended_on) return;

  source_info_struct *s_source = dependent->source_info;
  if (s_source != nullptr && d_source != nullptr && s_source != d_source) {
    // Between sources only semantic and code dependences are kept.
    lti_add_source_srcdep(d_source, s_source, kind == CODE_DEPENDENCY ? CODE_DEPENDENCY : SEM_DEPENDENCY);
    if (errors) report_errors(kind, d_source, position);
  }
  // Two separate references are built because next_unit can link a node into just one list. The
  // pair lets closures be followed forwards and invalidation backwards.
  lti_add_unit_depends_on(reference_to(depended_on, kind, position), dependent);
  lti_add_unit_dependent(reference_to(dependent, kind, position), depended_on);
}

void lti_add_unit_depends_on(alt_unit_info_struct *ref, unit_info_struct *unit) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  CONSISTENCY_CHECK_TEXT(ref != nullptr, "alt_unit_info != NULL");
  add_reference(&unit->depends_on, ref, unit);
}

void lti_add_unit_dependent(alt_unit_info_struct *ref, unit_info_struct *unit) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  CONSISTENCY_CHECK_TEXT(ref != nullptr, "alt_unit_info != NULL");
  // ref_count grows for a newly added reference from a different source; a merged one was counted
  // when first added.
  if (add_reference(&unit->dependents, ref, unit) && ref->unit_info != nullptr &&
      ref->unit_info->source_info != unit->source_info && unit->source_info != nullptr)
    unit->source_info->ref_count++;
}

void lti_add_unit_dependent(alt_unit_info_struct *ref, unit_info_struct *unit, dependency_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(ref != nullptr, "alt_unit_info != NULL");
  // Set before the call, so that the given kind takes part in a merge.
  ref->dep_kind = kind;
  lti_add_unit_dependent(ref, unit);
}

void lti_add_unit_need(alt_unit_info_struct *ref, unit_info_struct *unit) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  CONSISTENCY_CHECK_TEXT(ref != nullptr, "alt_unit_info != NULL");
  // The reference itself becomes the list node, so it must not be in another list. Duplicates are
  // kept.
  ref->next_unit = unit->needs;
  unit->needs = ref;
  unit->unit_modified = 1;
}

void lti_add_unit_needs(unit_info_struct *unit, const char *name, unit_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  alt_unit_info_struct *ref = lti_new_alt_unit_info();
  // A copy: the reference outlives the caller's text.
  ref->name = lti_heap_strdup(name);
  ref->kind = kind;
  ref->dep_kind = NO_DEPENDENCY;
  lti_add_unit_need(ref, unit);
}

void lti_add_source_srcdep(source_info_struct *depended_on, source_info_struct *source, dependency_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  CONSISTENCY_CHECK_TEXT(depended_on != nullptr, "src_info != NULL");
  if (depended_on == source) return;
  CONSISTENCY_CHECK(kind == SEM_DEPENDENCY || kind == CODE_DEPENDENCY);
  alt_source_info_struct *e = entry_for(source, depended_on);
  if (e != nullptr) {
    // A semantic dependence outranks a code one, so an entry can rise from CODE_DEPENDENCY to
    // SEM_DEPENDENCY but not fall back. When nothing rises the closure is skipped too; after a
    // rise it runs again to lift the indirect entries as well.
    if (e->source_dep_kind == kind || kind == CODE_DEPENDENCY) return;
    e->source_dep_kind = kind;
  } else {
    append_entry(source, depended_on, kind);
  }
  // One level: the depended-on source's own list holds its closure.
  for (alt_source_info_struct *d = lti_source_srcdep_list(depended_on); d != nullptr; d = d->next_source) {
    // Code dependences are not passed on. If A gains a semantic dependence on B, and B lists C as
    // semantic and D as code, A gets B and C but not D.
    if (d->source_dep_kind != SEM_DEPENDENCY) continue;
    source_info_struct *x = resolve_source(d);
    // In a cycle the depended-on source lists this one, which must not become its own dependence.
    if (x == nullptr || x == source) continue;
    alt_source_info_struct *f = entry_for(source, x);
    if (f != nullptr) {
      if (kind != CODE_DEPENDENCY && f->source_dep_kind != kind) f->source_dep_kind = kind;
    } else {
      append_entry(source, x, kind);
    }
  }
}

void lti_invalidate_source(source_info_struct *source) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  source_info_struct *current = lti_current_source();
  // Refusal leaves `invalid` unset, which is how conflict_walk can tell that the source was not
  // withdrawn.
  if (source->active_count > 0) {
    std::string full = full_name(source);
    error_msg(nullptr, NULL_SOURCE_POSITION, "register this new source before compiling",
              "Cannot supersede %s with %s because %s depends on a unit defined in %s", full.c_str(),
              name_of(current), name_of(current), full.c_str());
    return;
  }
  source->invalid = 1;
  std::vector<unit_info_struct *> units;
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    if (n->unit_info == nullptr) break;
    units.push_back(n->unit_info);
  }
  for (unit_info_struct *u : units) {
    // The flag is set before dependents are followed, so a repeated call on this source does not
    // process the unit twice.
    if (u->invalid) continue;
    u->invalid = 1;
    if (must_stay(u->comp_unit)) {
      error_msg(nullptr, NULL_SOURCE_POSITION, "register this new source before compiling",
                "Cannot supersede %s with %s because it was already used for a builtin attribute or operation",
                full_name(source).c_str(), name_of(current));
      continue;
    }
    lti_read_info_on_need(u->source_info);
    for (alt_unit_info_struct *d = u->dependents; d != nullptr; d = d->next_unit) {
      unit_info_struct *dependent = lti_alt_unit_unit_info(d);
      if (dependent == nullptr) continue;
      // Once a dependent leads back to the current source, this unit's remaining dependents are
      // left alone.
      if (discard_resting_on(dependent)) break;
    }
  }
}

unit_info_struct *lti_invalidate_other_sources(unit_info_struct *unit) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  // The current library stands in just for a unit without a source. A source without a library
  // gives null, and conflict_walk then finds nothing.
  lib_info_struct *lib = unit->source_info != nullptr ? unit->source_info->lib_info : lti_current_lib();
  return conflict_walk(lib, unit, unit->unit_name, unit->unit_kind, true);
}

void lti_label_unit_check_invalidate(const char *name, unit_kind_enum kind, unit_info_struct *unit,
                                     lib_info_struct *lib, bool invalidate_old) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  // Runs while the unit still carries its old name, so clashes are sought before relabelling. A
  // null name skips the search and labels the unit with an empty string.
  conflict_walk(lib, unit, name, kind, invalidate_old);
  lti_strdup(&unit->unit_name, name != nullptr ? name : "");
  // Follows the renaming and precedes lbh_enter_unit_info, so the unit is entered with a hash that
  // fits its new name.
  unit->hashvalue = lbh_get_hashvalue(unit->unit_name);
  unit->unit_kind = kind;
  unit->unit_modified = 1;
  lib_info_struct *home = unit->source_info != nullptr && unit->source_info->lib_info != nullptr
                              ? unit->source_info->lib_info
                              : lib;
  if (home != nullptr) home->umap_modified = 1;
  if (unit->source_info != nullptr) unit->source_info->source_modified = 1;
  if (home != nullptr) lbh_enter_unit_info(home->unit_hashtbl, unit);
}
