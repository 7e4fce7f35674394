// Elaboration order: the dependences that order the elaboration of a
// partition's units, the Elaborate_All levels, the ready lists, the three
// elaboration lists and the report of dependence cycles.
//
// Every needed library unit has a record with three lists of followers
// (units waiting for its declaration, for its body, and for the whole of
// its closure) and two counts of precursors it waits for. A unit whose
// counts reach 0 is ready and goes to a ready list; ready lists are served
// last in, first out. Pragma Elaborate_All and the calls of generated code
// into run-time packages put the follower on a higher level than the
// precursor: it waits until every unit of the precursor's level and below
// has its body elaborated.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "bld.h"
#include "diag.h"
#include "heap.h"
#include "search.h"

namespace {

// ---------------------------------------------------------------------------
// Records and lists

bld_libunit_struct **bucket_of(unit_info_struct *unit) {
  // The address of the unit is the key, so two units with the same name still get separate
  // records.
  return &bld_libunit_table[reinterpret_cast<uintptr_t>(unit) % BLD_LIBUNIT_BUCKETS];
}

elab_state_enum state_of(unit_info_struct *unit) { return lti_unit_elab_state(unit); }

void set_state(unit_info_struct *unit, elab_state_enum state) { lti_set_unit_elab_state(state, unit); }

bool spec_ready(bld_libunit_struct *rec) {
  return rec->spec_precursor_count == 0 && !lti_unit_elabbody(rec->libunit);
}

bool whole_ready(bld_libunit_struct *rec) {
  return rec->spec_precursor_count == 0 && rec->body_precursor_count == 0;
}

// Links come zeroed from list_heap, so a field the caller leaves unset is null or zero.
bld_follower_struct *new_follower() {
  auto *f = static_cast<bld_follower_struct *>(mr_alloc(list_heap, sizeof(bld_follower_struct)));
  std::memset(f, 0, sizeof *f);
  return f;
}

// ---------------------------------------------------------------------------
// Levels

// A level is complete when no needed unit of it or of a lower level still
// waits for its body.
bool level_complete(int32_t level) {
  // One busy low level holds back every level above it: with counts 0, 1, 0, level 0 is complete,
  // but levels 1 and 2 are not.
  for (int32_t l = 0; l <= level && l < MAX_ELAB_ALL_LEVELS; l++)
    if (elab_all_level_counts[l] != 0) return false;
  return true;
}

void release_follower(bld_follower_struct *link);

// Releasing a follower changes counts and ready lists but not the links themselves, so `next` can
// still be read afterwards.
void release_list(bld_follower_struct *list) {
  for (bld_follower_struct *f = list; f != nullptr; f = f->next) release_follower(f);
}

// Releases the followers waiting on every complete level, from level 0 up.
void release_complete_levels() {
  for (int32_t level = 0; level < num_elab_all_levels && level < MAX_ELAB_ALL_LEVELS; level++) {
    if (elab_all_level_counts[level] != 0) break;
    bld_follower_struct *waiting = global_needs_follower_list[level];
    if (waiting == nullptr) continue;
    // The list is detached before it is released, so a later call finds nothing here and no
    // precursor count is lowered twice for the same link.
    global_needs_follower_list[level] = nullptr;
    if (bld_trace()) std::printf("** Elab-all level %d now fully elab'ed\n", static_cast<int>(level));
    release_list(waiting);
  }
}

// Puts a copy of a follower link on the waiting list of a level.
void add_waiting_copy(bld_follower_struct *link, int32_t level) {
  CONSISTENCY_CHECK(level >= 0 && level < MAX_ELAB_ALL_LEVELS);
  // The original link is threaded through `next` on its precursor's needs_followers list. Putting
  // it on a second list would cut the first, so the level gets its own copy.
  bld_follower_struct *copy = new_follower();
  *copy = *link;
  copy->next = global_needs_follower_list[level];
  global_needs_follower_list[level] = copy;
}

// ---------------------------------------------------------------------------
// Reports

void report_step(bld_follower_struct *link) {
  const char *extra = "";
  // The note shows why a plain declaration dependence can be part of a cycle: the precursor's
  // declaration cannot go out before its body is ready too.
  if (link->dep_kind == Decl_Dependence && lti_unit_elabbody(link->precursor_info->libunit))
    extra = " which has pragma Elaborate_Body";
  bld_report_line("\t%s %s: %s %s%s", lti_unit_name(link->comp_unit), unit_kind_enum2str(lti_unit_kind(link->comp_unit)),
                  dependence_reason(link->dep_kind), lti_unit_name(link->precursor_info->libunit), extra);
}

void report_cycle_start(unit_info_struct *unit) {
  bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Circularity detected:");
}

// A cycle through an Elaborate_All or run-time dependence: the units
// reachable from `rec` through its followers are searched for `target`.
bool find_needs_cycle(bld_libunit_struct *rec, bld_libunit_struct *target, int32_t min_level,
                      std::vector<bld_libunit_struct *> *visited) {
  // The mark is set before the descent so that a loop among other units cannot recurse forever.
  // `visited` collects the marked records because the caller must set them back to Not_Looking,
  // the state find_circularity insists on.
  rec->cycle_checking = Looking_For_Needs_Cycle;
  visited->push_back(rec);
  bld_follower_struct *lists[3] = {rec->spec_followers, rec->body_followers, rec->needs_followers};
  for (bld_follower_struct *list : lists) {
    for (bld_follower_struct *f = list; f != nullptr; f = f->next) {
      bld_libunit_struct *next = f->libunit_info;
      // The steps are printed as the recursion unwinds, last link first. If the search starts at
      // A, B waits for A and the target P waits for B, the report reads "P depends on B", then "B
      // depends on A", and the caller adds the step from A to P.
      if (next == target) {
        report_cycle_start(f->libunit);
        report_step(f);
        return true;
      }
      if (next->cycle_checking == Looking_For_Needs_Cycle || next->cycle_checking == Needs_Circularity_Checked)
        continue;
      // Links hand a level on unchanged or one higher, so levels do not fall along a path already
      // propagated. A unit below the starting level is off that path, and its followers are not
      // searched.
      if (next->elab_level < min_level) {
        if (bld_trace())
          std::printf("*** quitting needs circularity check at %s %s, lev %d, precursor at lev %d\n",
                      lti_unit_name(next->libunit), unit_kind_enum2str(lti_unit_kind(next->libunit)),
                      static_cast<int>(next->elab_level), static_cast<int>(min_level));
        continue;
      }
      if (find_needs_cycle(next, target, min_level, visited)) {
        report_step(f);
        return true;
      }
    }
  }
  rec->cycle_checking = Needs_Circularity_Checked;
  return false;
}

// Raises the follower to the level its precursor demands and passes the rise on to the follower's
// own followers. `link` may be null: add_follower makes no link when there is nothing left to wait
// for, but the level still has to be carried over.
void propagate_level(bld_follower_struct *link, bld_libunit_struct *prec, bld_libunit_struct *fol,
                     dependence_kind_enum kind) {
  int32_t new_level;
  switch (kind) {
    case Decl_Dependence:
    case Body_Dependence:
      new_level = prec->elab_level;
      break;
    case Needs_Dependence:
    case RTS_Dependence:
      new_level = prec->elab_level + 1;
      // num_elab_all_levels is a count, not the highest index. With the precursor at level 2 the
      // follower goes to level 3, so levels 0 to 3 exist and the count must be at least 4.
      if (num_elab_all_levels < prec->elab_level + 2) num_elab_all_levels = prec->elab_level + 2;
      CONSISTENCY_CHECK_TEXT(num_elab_all_levels <= MAX_ELAB_ALL_LEVELS, "num_elab_all_levels <= MAX_ELAB_ALL_LEVELS");
      break;
    default:
      return;
  }
  // Levels only rise. This test also ends the recursion on a cycle of declaration and body links
  // alone, since the second time round the level is no higher.
  if (fol->elab_level >= new_level) return;
  // Coming back to a record whose rise is still in progress means a cycle. Through an
  // Elaborate_All or run-time link the level would grow on each round, so the rise stops here. A
  // declaration or body link goes on instead; if the cycle also holds a link that adds a level,
  // the recursion stops when it meets that one.
  if (fol->propagating_level) {
    if (error_state) return;
    if ((kind == Needs_Dependence || kind == RTS_Dependence) && link != nullptr) {
      std::vector<bld_libunit_struct *> visited;
      bool found = find_needs_cycle(fol, prec, fol->elab_level, &visited);
      for (bld_libunit_struct *r : visited) r->cycle_checking = Not_Looking;
      if (found) {
        report_step(link);
        bld_report_line("End of Circularity");
      }
      return;
    }
  }
  // The record may be entered again through a declaration or body link while an outer call is
  // still raising it. Restoring the saved value keeps the inner call from clearing the outer
  // call's mark.
  bool saved = fol->propagating_level;
  fol->propagating_level = true;
  // The count moves with the unit and must do so while elab_level still holds the old level.
  // Otherwise bld_uncount would later lower the wrong level, and followers would be released too
  // early or not at all.
  if (fol->level_counted) {
    elab_all_level_counts[fol->elab_level]--;
    elab_all_level_counts[new_level]++;
  }
  fol->elab_level = new_level;
  bld_follower_struct *lists[3] = {fol->spec_followers, fol->body_followers, fol->needs_followers};
  for (bld_follower_struct *list : lists)
    for (bld_follower_struct *f = list; f != nullptr; f = f->next) propagate_level(f, fol, f->libunit_info, f->dep_kind);
  fol->propagating_level = saved;
}

// ---------------------------------------------------------------------------
// Releasing followers

void release_follower(bld_follower_struct *link) {
  bld_libunit_struct *rec = link->libunit_info;
  // This is the same test by which add_follower chose the count to raise, so each release lowers
  // the count its link had raised.
  bool from_declaration = link->comp_unit == link->libunit;
  if (from_declaration)
    rec->spec_precursor_count--;
  else
    rec->body_precursor_count--;
  if (whole_ready(rec)) {
    // The unit may be waiting on processed_libunits or already on ready_specs; either way it moves
    // over. The test is needed because bld_move_to_list rejects a record that is already on the
    // target list.
    if (rec->list_header != &ready_libunits) {
      if (bld_trace()) std::printf("** %s libunit ready to be elaborated\n", lti_unit_name(rec->libunit));
      bld_move_to_list(rec, &ready_libunits);
    }
  } else if (from_declaration && spec_ready(rec) && rec->list_header != &ready_specs &&
             state_of(rec->libunit) < Elab_On_List) {
    if (bld_trace()) std::printf("** %s spec ready to be elaborated\n", lti_unit_name(rec->libunit));
    bld_move_to_list(rec, &ready_specs);
  }
}

// Drops the units at the front of a ready list whose elaboration is
// already settled by another route.
void drop_settled(libunit_list_struct *list) {
  // Only the front is examined. A settled unit further back is dropped when it comes to the front,
  // since elab_all_ready_units calls this before every choice.
  while (list->first != nullptr && state_of(list->first->libunit) == Needs_Elab_On_List) {
    if (bld_trace()) std::printf("*** Removing elab'ed libunit %s from ready list\n", lti_unit_name(list->first->libunit));
    bld_remove_from_list(list->first);
  }
}

void elaborate_declaration(bld_libunit_struct *rec) {
  append_to_list(rec->libunit);
  set_state(rec->libunit, Elab_On_List);
  // The followers are released but stay on the record's list, where propagate_level still walks
  // them if this unit's level rises later.
  release_list(rec->spec_followers);
}

// ---------------------------------------------------------------------------
// Cycles left after elaboration

bld_libunit_struct *search_followers(bld_follower_struct *list);

// Searches depth first through the units that wait for this one. Once a cycle closes, the unit
// where it closed is returned from call to call so that each caller prints its step, until the
// search is back at that unit. With `bodies_only` the path came in through the body, so units
// waiting only for the declaration are left out.
unit_info_struct *find_circularity(bld_libunit_struct *rec, bool bodies_only) {
  if (rec->cycle_checking == Spec_Body_Circularity_Checked) return nullptr;
  CONSISTENCY_CHECK(rec->cycle_checking == Not_Looking);
  unit_info_struct *unit = rec->libunit;
  bld_libunit_struct *found = nullptr;
  elab_state_enum state = state_of(unit);
  // A list is searched only while its followers can still be waiting: the declaration's until the
  // declaration is out, the body's until the body is out, and the closure's until the whole
  // closure is settled.
  if (state != Needs_Elab_On_List) {
    rec->cycle_checking = Looking_For_Body_Cycle;
    found = search_followers(rec->needs_followers);
    if (found == nullptr && state < Body_Elab_On_List) found = search_followers(rec->body_followers);
    if (found == nullptr && state < Elab_On_List && !bodies_only) {
      // The mark records that the path now leaves through the declaration. search_followers needs
      // this to tell a real cycle from one that comes back only to the body.
      rec->cycle_checking = Looking_For_Spec_Cycle;
      found = search_followers(rec->spec_followers);
    }
  }
  rec->cycle_checking = Spec_Body_Circularity_Checked;
  // The unwinding has reached the unit where the cycle closed. Null stops the outer callers from
  // printing steps that lie outside the cycle.
  if (found == rec) {
    bld_report_line("End of Circularity");
    return nullptr;
  }
  return found ? found->libunit : nullptr;
}

bld_libunit_struct *search_followers(bld_follower_struct *list) {
  for (bld_follower_struct *f = list; f != nullptr; f = f->next) {
    bld_libunit_struct *rec = f->libunit_info;
    bool bodies_only = f->comp_unit != f->libunit && !lti_unit_elabbody(f->libunit);
    bld_libunit_struct *result = nullptr;
    switch (rec->cycle_checking) {
      case Not_Looking: {
        unit_info_struct *u = find_circularity(rec, bodies_only);
        result = u ? bld_find_libunit(u) : nullptr;
        break;
      }
      case Looking_For_Spec_Cycle:
        // Suppose A's declaration depends on B and B's body depends on A. Starting from B's
        // declaration, the path returns to B's body only, which is no cycle: B's declaration, A's
        // declaration and B's body can go out in that order.
        if (bodies_only) break;
        [[fallthrough]];
      case Looking_For_Body_Cycle:
        report_cycle_start(f->libunit);
        result = rec;
        break;
      case Spec_Body_Circularity_Checked:
        continue;
      default:
        CONSISTENCY_CHECK_TEXT(false, "cycle_checking state in range");
    }
    if (result != nullptr) {
      report_step(f);
      return result;
    }
  }
  return nullptr;
}

// Sources whose objects are linked, and libraries whose unit-less sources
// were merged, in this attempt.
std::unordered_set<source_info_struct *> included_source_set;
std::unordered_set<lib_info_struct *> merged_library_set;

}  // namespace

// ---------------------------------------------------------------------------
// Interface

const char *dependence_reason(dependence_kind_enum kind) {
  // Each phrase stands between two names in report_step: the unit that waits comes first, its
  // precursor second.
  switch (kind) {
    case Decl_Dependence: return "depends on";
    case Body_Dependence: return "has pragma Elaborate for";
    case Needs_Dependence: return "has pragma Elaborate_All for";
    case RTS_Dependence: return "calls runtime routine in";
    default: return "";
  }
}

// Finds the record of a unit or creates it, so the result can be used without a null test. A new
// record is on no list, waits for nothing and has level 0.
bld_libunit_struct *bld_find_libunit(unit_info_struct *unit) {
  CONSISTENCY_CHECK(unit != nullptr);
  bld_libunit_struct **bucket = bucket_of(unit);
  for (bld_libunit_struct *rec = *bucket; rec != nullptr; rec = rec->next_in_hashtable)
    if (rec->libunit == unit) return rec;
  auto *rec = static_cast<bld_libunit_struct *>(mr_alloc(list_heap, sizeof(bld_libunit_struct)));
  std::memset(rec, 0, sizeof *rec);
  rec->libunit = unit;
  rec->cycle_checking = Not_Looking;
  rec->next_in_hashtable = *bucket;
  *bucket = rec;
  return rec;
}

// A record is on at most one list, the one list_header names; for a record on no list the call
// does nothing.
void bld_remove_from_list(bld_libunit_struct *rec) {
  libunit_list_struct *list = rec->list_header;
  if (list == nullptr) return;
  if (rec->prev_on_list != nullptr) {
    rec->prev_on_list->next_on_list = rec->next_on_list;
  } else {
    CONSISTENCY_CHECK_TEXT(list->first == rec, "unit found on the list its header names");
    list->first = rec->next_on_list;
  }
  if (rec->next_on_list != nullptr) rec->next_on_list->prev_on_list = rec->prev_on_list;
  rec->next_on_list = rec->prev_on_list = nullptr;
  rec->list_header = nullptr;
}

void bld_move_to_list(bld_libunit_struct *rec, libunit_list_struct *list) {
  CONSISTENCY_CHECK_TEXT(rec->list_header != list, "unit not already on the list");
  bld_remove_from_list(rec);
  // Insertion at the front is what makes the lists last in, first out. The record's own
  // prev_on_list is already null, as the list head requires, because removal clears it.
  rec->next_on_list = list->first;
  if (list->first != nullptr) list->first->prev_on_list = rec;
  list->first = rec;
  rec->list_header = list;
}

void bld_place_processed_unit(bld_libunit_struct *rec) {
  libunit_list_struct *target = whole_ready(rec) ? &ready_libunits : spec_ready(rec) ? &ready_specs : &processed_libunits;
  if (rec->list_header != target) bld_move_to_list(rec, target);
}

// The flag makes repeated calls harmless and tells propagate_level that this unit's count must
// move with its level.
void bld_count_needed(bld_libunit_struct *rec) {
  if (rec->level_counted) return;
  elab_all_level_counts[rec->elab_level]++;
  rec->level_counted = true;
}

void bld_uncount(bld_libunit_struct *rec) {
  if (!rec->level_counted) return;
  elab_all_level_counts[rec->elab_level]--;
  rec->level_counted = false;
}

// Makes the follower wait for the part of the precursor that `kind` names, if that part is not out
// yet. Every link raises one count by one, so a dependence entered twice is counted twice and
// later released twice.
void add_follower(unit_info_struct *precursor, unit_info_struct *follower_libunit,
                  unit_info_struct *follower_comp_unit, dependence_kind_enum kind) {
  bld_libunit_struct *prec = bld_find_libunit(precursor);
  if (lti_unit_invalid(precursor) || state_of(precursor) == Invalid_Unit) {
    bld_error(nullptr, nullptr, lti_unit_name(precursor), lti_unit_kind(precursor), NO_CLASS,
              "Trying to process invalid unit.  Must recompile.");
    return;
  }
  if (state_of(precursor) <= Hashed_With_Info) mark_libunit_as_needed(precursor);

  bld_follower_struct **list = nullptr;
  bool waiting_copy = false;
  // The state is read after mark_libunit_as_needed, so the choice below rests on whatever state
  // that call leaves. Where `list` stays null, the awaited part is already out and the follower
  // has nothing to wait for.
  elab_state_enum state = state_of(precursor);
  switch (kind) {
    case Decl_Dependence:
      if (state < Elab_On_List) list = &prec->spec_followers;
      break;
    case Body_Dependence:
      if (state < Body_Elab_On_List) list = &prec->body_followers;
      break;
    case Needs_Dependence:
    case RTS_Dependence:
      if (state == Needs_Elab_On_List) break;
      // The body is out, but the closure is settled only when the level is complete. If it is, the
      // state is brought up to date here. If not, elab_all_ready_units has already copied this
      // unit's needs_followers to the level and will not do so again, so the new link needs a
      // waiting copy of its own.
      if (state == Body_Elab_On_List) {
        if (level_complete(prec->elab_level)) {
          set_state(precursor, Needs_Elab_On_List);
          break;
        }
        waiting_copy = true;
      }
      list = &prec->needs_followers;
      break;
    default:
      return;
  }

  bld_libunit_struct *fol = bld_find_libunit(follower_libunit);
  bld_follower_struct *link = nullptr;
  if (list != nullptr) {
    link = new_follower();
    link->precursor_info = prec;
    link->comp_unit = follower_comp_unit;
    link->libunit = follower_libunit;
    link->libunit_info = fol;
    link->dep_kind = kind;
    link->next = *list;
    *list = link;
    if (waiting_copy) add_waiting_copy(link, prec->elab_level);
    if (follower_comp_unit == follower_libunit)
      fol->spec_precursor_count++;
    else
      fol->body_precursor_count++;
  }
  propagate_level(link, prec, fol, kind);
}

void elab_all_ready_units() {
  // Some levels may be complete before anything is elaborated in this call. Their followers must
  // be released first, or the loop could find both ready lists empty and stop.
  release_complete_levels();
  for (;;) {
    drop_settled(&ready_specs);
    drop_settled(&ready_libunits);
    bool spec_waiting = ready_specs.first != nullptr;
    bool whole_waiting = ready_libunits.first != nullptr;
    // Declarations normally go before whole units. With the friendly option a whole unit goes
    // first whenever one is ready.
    if (spec_waiting && !(bld_opts.friendly && whole_waiting)) {
      bld_libunit_struct *rec = ready_specs.first;
      // The body still waits, so the record goes back among the waiting units, where
      // release_follower picks it up once its body count reaches 0. It moves before its followers
      // are released because a release can itself move records between lists.
      bld_move_to_list(rec, &processed_libunits);
      CONSISTENCY_CHECK_TEXT(state_of(rec->libunit) <= Must_Be_Included, "ready declaration not yet elaborated");
      elaborate_declaration(rec);
    } else if (whole_waiting) {
      bld_libunit_struct *rec = ready_libunits.first;
      bld_remove_from_list(rec);
      unit_info_struct *unit = rec->libunit;
      CONSISTENCY_CHECK_TEXT(state_of(unit) < Body_Elab_On_List, "ready unit not yet elaborated");
      // A unit that came through ready_specs has its declaration out already, and only the body
      // remains.
      if (state_of(unit) < Elab_On_List) elaborate_declaration(rec);
      if (rec->body_unit != nullptr) append_to_list(rec->body_unit);
      set_state(unit, Body_Elab_On_List);
      release_list(rec->body_followers);
      // These followers wait for the whole level, not just for this unit. The copies must be in
      // place before the count drops, or release_complete_levels below would miss them.
      for (bld_follower_struct *f = rec->needs_followers; f != nullptr; f = f->next)
        add_waiting_copy(f, rec->elab_level);
      bool was_counted = rec->level_counted;
      bld_uncount(rec);
      // If level 1 drops to 0 while level 0 still counts one unit, nothing is released yet. When
      // level 0 reaches 0 too, release_complete_levels goes through both levels in one pass.
      if (was_counted && elab_all_level_counts[rec->elab_level] == 0 && level_complete(rec->elab_level)) {
        set_state(unit, Needs_Elab_On_List);
        release_complete_levels();
      }
    } else {
      break;
    }
  }
}

// Expects elab_all_ready_units to have run: what is left on processed_libunits still waits for
// some precursor. The cycle marks are kept between rounds, so a unit reached from an earlier one
// is not searched again.
void report_circularities() {
  if (error_state) return;
  int count = 0;
  while (processed_libunits.first != nullptr) {
    bld_libunit_struct *rec = processed_libunits.first;
    bld_remove_from_list(rec);
    count++;
    find_circularity(rec, state_of(rec->libunit) >= Elab_On_List);
  }
  // Units are left over but no error was raised. A build_all run accepts this; any other run ends
  // with error_state set.
  if (count > 0 && !error_state) {
    if (bld_opts.build_all) {
      if (bld_trace()) std::printf("Library build, num unelab'ed = %d, but no cycle detected, continuing\n", count);
      return;
    }
    if (bld_messages_shown()) internal_msg(NULL_SOURCE_POSITION, "quitting", "Num unelab'ed = %d, but no cycle detected", count);
    error_state = true;
  }
}

// Enters a unit once, guarded by its on-list flag: first in one of the three elaboration lists,
// then its source among those to be linked.
void append_to_list(unit_info_struct *unit) {
  if (lti_unit_on_elab_list(unit)) return;
  lti_set_unit_on_elab_list(true, unit);
  lib_info_struct *current = lti_current_lib();
  path_kind_enum path = lti_unit_path_kind(unit, current);
  const char *elab = lti_unit_elab_linkname(unit);
  // A subunit is elaborated by its parent body, at the stub.
  bool subunit = lti_kind_class(lti_unit_kind(unit)) == SUBUNIT_CLASS;
  // A unit without an elaboration routine of its own to call here skips the lists and the routine
  // count, but its partition information and its source are still handled below.
  if (path != IPATH && !subunit && elab != nullptr && elab[0] != '\0') {
    if (lti_unit_pure(unit))
      pure_elab_list.push_back(unit);
    else if (lti_unit_preelab(unit))
      preelaborate_elab_list.push_back(unit);
    else
      normal_elab_list.push_back(unit);
    elab_routine_count++;
  }
  merge_unit_partition_info(unit);

  source_info_struct *source = lti_unit_source(unit);
  // Several units can share one source, which is handled only for the first of them.
  if (source == nullptr || included_source_set.count(source)) return;
  lib_info_struct *lib = lti_source_lib_info(source);
  if (lib != nullptr && merged_library_set.insert(lib).second) {
    source_info_list_struct *it;
    start_source_info_iter_over(&it, lti_lib_unitless_source_list(lib));
    for (source_info_struct *s = get_next_source_info(&it); s != nullptr; s = get_next_source_info(&it)) {
      if (lti_source_invalid(s)) continue;
      if (!bld_read_info(s)) {
        // An unreadable source is reported and passed over; the rest of the library is still
        // merged.
        bld_info_unreadable(nullptr, s);
        continue;
      }
      if (lti_source_maxsev(s) > 2) continue;
      merge_source_cfg_pragmas(s, unit);
    }
  }
  merge_source_cfg_pragmas(source, unit);
  included_source_set.insert(source);
  lti_set_source_on_linker_list(true, source);
  if (path != IPATH && path != EPATH) {
    included_sources.push_back(source);
    included_sources_count++;
  }
}

// Must run before a new attempt. With the old sets in place, append_to_list would take sources as
// already handled and leave them out of included_sources. Only these two sets are cleared here,
// not the records, counts or lists.
void bld_elab_reset() {
  included_source_set.clear();
  merged_library_set.clear();
}
