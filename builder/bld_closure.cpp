// One link attempt: the closure of the main unit through the information
// files of the program library, the time-stamp and dependence checks of
// every object in it, the dependences that order elaboration, and then the
// elaboration table and the link. Whatever is out of date is reported
// through bld_error, which in build mode turns it into a recompilation
// request.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <unordered_set>

#include "bld.h"
#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "iprl.h"
#include "ldrv.h"
#include "lf.h"
#include "msgrec.h"
#include "search.h"

// ---------------------------------------------------------------------------
// State of one attempt

bool error_state = false;
bool info_read_failed = false;
int32_t elab_routine_count = 0;
int32_t included_sources_count = 0;
const char *main_prio = nullptr;
int64_t newest_info_file_time = 0;
std::vector<unit_info_struct *> pure_elab_list;
std::vector<unit_info_struct *> preelaborate_elab_list;
std::vector<unit_info_struct *> normal_elab_list;
std::vector<source_info_struct *> included_sources;
std::vector<unit_type_struct> compile_units_list;
feature_set_struct *all_features_used = nullptr;
feature_set_struct *all_feature_restrictions = nullptr;
pragma_qp_enum queuing_policy = QUEUING_POLICY_NONE;
pragma_struct *merged_cfg_pragmas = nullptr;
pragma_struct *merged_linker_options = nullptr;
bld_libunit_struct *bld_libunit_table[BLD_LIBUNIT_BUCKETS];
int32_t elab_all_level_counts[MAX_ELAB_ALL_LEVELS];
bld_follower_struct *global_needs_follower_list[MAX_ELAB_ALL_LEVELS];
// Starts at 1 because level 0, where bld_count_needed puts newly needed units, exists from the
// start.
int32_t num_elab_all_levels = 1;
libunit_list_struct needed_libunits = {nullptr, "needed"};
libunit_list_struct processed_libunits = {nullptr, "processed"};
libunit_list_struct ready_specs = {nullptr, "ready specs"};
libunit_list_struct ready_libunits = {nullptr, "ready libunits"};

heap_struct *list_heap = nullptr;
heap_struct *il_heap = nullptr;
bool lib_open = false;
unit_info_struct *main_unit = nullptr;
int bld_indent = 0;

namespace {

// The state of list_heap just after its creation; releasing to it drops what the last attempt
// allocated there.
mark_struct list_heap_mark;
heap_struct *bld_message_heap = nullptr;

// Names of the requests of the attempt.
std::deque<std::string> request_names;
// Sources whose time stamp was checked in this attempt.
std::unordered_set<source_info_struct *> time_checked_sources;
// Sources whose information file failed to read in this attempt.
std::unordered_set<source_info_struct *> unreadable_info_sources;
bool import_warning_given = false;

const char *const recompile_action = "will attempt to (re)compile";
const char *const must_recompile = "must be recompiled.";

const char *kind_name(unit_info_struct *unit) { return unit_kind_enum2str(lti_unit_kind(unit)); }

// Decides whether a problem can become a recompilation request: a source of another library, or no
// source at all, does not qualify.
bool in_current_library(source_info_struct *source) {
  return source != nullptr && lti_source_lib_info(source) == lti_current_lib();
}

// The run-time library reached from another library.
bool in_other_rts_library(source_info_struct *source) {
  if (source == nullptr) return false;
  lib_info_struct *lib = lti_source_lib_info(source);
  return lib != lti_current_lib() && lib != nullptr && lti_lib_is_rts_lib(lib);
}

// Passed to bld_error as the source name. The null returned for a source outside the current
// library makes the problem a plain error instead of a request, unless a unit name is given too.
const char *source_name_if_current(unit_info_struct *unit) {
  source_info_struct *source = lti_unit_source(unit);
  return in_current_library(source) ? lti_source_name(source) : nullptr;
}

// The 24-character form of the C library's ctime.
std::string time_text(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  char buffer[64];
  if (ctime_r(&t, buffer) == nullptr) return "(unknown time)";
  // ctime_r ends its text with a newline, which would break the one-line messages, so it is
  // stripped.
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Formats in two passes, the first to measure and the second to write.
std::string vformat(const char *format, va_list args) {
  va_list measure;
  // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
  // args for the second pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return std::string();
  // vsnprintf also writes a terminating null: for a result of length 2 the buffer has 3
  // characters, and the resize below cuts it back to 2.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

void trace_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
void trace_line(const char *format, ...) {
  if (!bld_trace()) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

// The dot belongs to the compared prefix, so "ada.text_io" matches and "adapter" does not.
// do_rts_needs uses the answer to choose the kind of dependence.
bool is_predefined_unit(const char *name) {
  return strncaseeq(name, "ada.", 4) || strncaseeq(name, "interfaces.", 11) || strcaseeq(name, "system") ||
         strncaseeq(name, "system.", 7);
}

// `unit` is a subunit of `body`: its name is the body's name and a ".".
bool is_subunit_of(unit_info_struct *unit, unit_info_struct *body) {
  const char *b = lti_unit_name(body);
  // For the body "p", "p.q" is a subunit and "pq" is not, because the character after the prefix
  // must be the dot. The length test comes first so that u[n] lies inside the name.
  size_t n = std::strlen(b);
  const char *u = lti_unit_name(unit);
  return std::strlen(u) > n && strncaseeq(u, b, n) && u[n] == '.';
}

bool has_separate_declaration(unit_info_struct *body) {
  return lti_path_unit_info_of_class(lti_unit_name(body), lti_current_lib(), SUBP_DECL_CLASS) != nullptr;
}

// The first pragma Priority of a unit, or null.
const char *priority_of(unit_info_struct *unit) {
  if (unit == nullptr) return nullptr;
  for (pragma_struct *p = lti_unit_pragma_list(unit); p != nullptr; p = p->next_pragma)
    if (p->pragma != nullptr && strcaseeq(p->pragma, "priority")) return p->pragma_args ? p->pragma_args : "";
  return nullptr;
}

// Keeps the latest time seen. "-if_out_of_date" compares the executable with it, so a file that
// influences the link but is not noted here would not cause a new link.
void note_info_time(source_info_struct *source) {
  int64_t t = lti_source_info_time(source);
  if (t > newest_info_file_time) newest_info_file_time = t;
}

// Includes a unit and elaborates what is ready, as elaborate_all does after
// the unit was marked.
void process_and_elaborate() {
  // The closure is walked even after an error, so that one attempt gathers as many recompilation
  // requests as it can. Ordering the units is skipped then, unless "-f" asks to go on.
  process_all_needed_libunits();
  if (!error_state || bld_opts.force) {
    elab_all_ready_units();
    report_circularities();
  }
}

// The library's records outlive the attempt: they must not come from the
// attempt's heap, which is released by the next attempt.
void open_current_library() {
  heap_struct *saved = mr_the_current_heap;
  mr_the_current_heap = nullptr;
  // The library is opened once per process; later attempts go through lti_reopen_library on what
  // is already open.
  if (!lib_open) {
    lib_info_struct *lib = lti_open_library(lf_current_directory());
    lti_set_current_lib(lib);
    lib_open = true;
  } else {
    lti_reopen_library();
  }
  // Restored so that what the attempt allocates from here on comes from its own heap again.
  mr_the_current_heap = saved;
}

// Used on the successful paths, so that the build loop does not find requests left from a failed
// attempt.
void clear_requests(std::vector<unit_type_struct> *requests) {
  compile_units_list.clear();
  if (requests) requests->clear();
}

unit_info_struct *named_unit(const char *name, int kind) {
  return lti_path_unit_info_of_kind(name, lti_current_lib(), kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// Small services

bool bld_trace() { return fdrv_opts.emit_trace != 0; }

bool bld_messages_shown() { return !bld_opts.build || bld_opts.vverb || bld_trace(); }

void bld_report_line(const char *format, ...) {
  if (!bld_messages_shown()) return;
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // Flushing standard output first keeps earlier trace lines ahead of this one when both streams
  // go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
}

void bld_reset_attempt() {
  // The first call creates the heaps and marks list_heap while it is empty; later calls release to
  // that mark. il_heap is left alone here.
  if (list_heap == nullptr) {
    list_heap = mr_new_heap();
    mr_mark(list_heap, &list_heap_mark);
    il_heap = mr_new_heap();
  } else {
    mr_release(list_heap, &list_heap_mark);
  }
  // Code that allocates from the current heap now gets memory that lasts until the next reset.
  // Data that must outlive the attempt has to switch heaps first, as open_current_library does.
  mr_the_current_heap = list_heap;
  error_state = false;
  info_read_failed = false;
  elab_routine_count = 0;
  included_sources_count = 0;
  main_prio = nullptr;
  newest_info_file_time = 0;
  pure_elab_list.clear();
  preelaborate_elab_list.clear();
  normal_elab_list.clear();
  included_sources.clear();
  compile_units_list.clear();
  // Emptied together with compile_units_list, whose entries point into these strings.
  request_names.clear();
  all_features_used = nullptr;
  all_feature_restrictions = nullptr;
  queuing_policy = QUEUING_POLICY_NONE;
  merged_cfg_pragmas = nullptr;
  merged_linker_options = nullptr;
  // The tables and list heads hold pointers to records of the released heap, so they must be
  // cleared before a lookup can follow them.
  std::memset(bld_libunit_table, 0, sizeof bld_libunit_table);
  std::memset(elab_all_level_counts, 0, sizeof elab_all_level_counts);
  std::memset(global_needs_follower_list, 0, sizeof global_needs_follower_list);
  num_elab_all_levels = 1;
  needed_libunits.first = processed_libunits.first = ready_specs.first = ready_libunits.first = nullptr;
  time_checked_sources.clear();
  unreadable_info_sources.clear();
  import_warning_given = false;
  bld_indent = 0;
  bld_elab_reset();
}

// ---------------------------------------------------------------------------
// The error routine

void bld_error(unit_info_struct *unit, const char *source_name, const char *unit_name, unit_kind_enum kind,
               unit_kind_class_enum uclass, const char *format, ...) {
  if (source_name) trace_line("Recomp source: %s\n", source_name);
  if (unit_name) trace_line("Recomp unit: %s\n", unit_name);

  // Without a source or unit name there is nothing to recompile, so such a problem stays an error
  // in build mode too.
  bool request = bld_opts.build && (source_name != nullptr || unit_name != nullptr);
  if (request) {
    unit_type_struct wanted = {};
    // A source name takes precedence over a unit name. The kind and class go along in both cases.
    wanted.name = source_name ? source_name : unit_name;
    wanted.name_kind = source_name ? SOURCE : UNIT;
    wanted.kind = kind;
    wanted.uclass = uclass;
    bool present = false;
    for (const unit_type_struct &r : compile_units_list) {
      // The class is compared just when no kind is given, since a given kind already fixes the
      // class. Two requests for one source with NO_KIND and NO_CLASS therefore become one.
      if (std::strcmp(r.name, wanted.name) == 0 && r.name_kind == wanted.name_kind && r.kind == wanted.kind &&
          (wanted.kind != NO_KIND || r.uclass == wanted.uclass)) {
        present = true;
        break;
      }
    }
    if (!present) {
      // The caller's text may be temporary, so the request points to a copy. Appending to a deque
      // does not move its existing strings, so the pointers taken earlier stay valid; a vector
      // could move them.
      request_names.emplace_back(wanted.name);
      wanted.name = request_names.back().c_str();
      compile_units_list.push_back(wanted);
    }
  }

  if (bld_message_heap == nullptr) bld_message_heap = mr_new_heap();
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  if (bld_messages_shown()) {
    if (request)
      warning_msg(nullptr, NULL_SOURCE_POSITION, recompile_action, "%s", text.c_str());
    else
      error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "%s", text.c_str());
    if (bld_opts.debug) {
      information_msg(nullptr, NULL_SOURCE_POSITION, "DEBUG: In error routine.  Printing elab list up to now.");
      print_elab_list();
    }
  }

  // Set whether or not the message was shown, since the callers decide by this flag whether to go
  // on to the table and the link.
  error_state = true;
  if (unit != nullptr) {
    bld_libunit_struct *rec = bld_find_libunit(unit);
    // A unit with untrustworthy information is moved on to the last elaboration state and taken
    // out of the level counters, so that it no longer counts as due. Callers must set
    // info_out_of_date before they report, or this step is skipped.
    if (rec->info_out_of_date && lti_unit_elab_state(unit) <= Body_Elab_On_List) {
      lti_set_unit_elab_state(Needs_Elab_On_List, unit);
      bld_uncount(rec);
    }
  }
}

// ---------------------------------------------------------------------------
// Information and time stamps

void check_source_time_stamp(unit_info_struct *unit, source_info_struct *source) {
  // Noted before the check, so that get_info does not repeat it for another unit of the same
  // source.
  time_checked_sources.insert(source);
  char full[HOST_MAX_PATH];
  full_path_name(lti_lib_path(lti_source_lib_info(source)), lti_source_name(source), full);
  int64_t file_time = file_last_mod_time(full);
  // The address of this array, not its text, identifies the message. Together with the source it
  // limits the warning to one per source.
  static const char out_of_date_key[] = "Object out of date";

  // A source of another library is not recompiled from here, so a difference gives a warning at
  // most. A missing source file passes silently, and a run-time library difference shows only in a
  // trace.
  if (!in_current_library(source)) {
    if (file_time == 0 || compare_times(file_time, lti_source_time(source)) == 0) return;
    if (lti_lib_is_rts_lib(lti_source_lib_info(source)) && !bld_trace()) return;
    if (!message_already_displayed(reinterpret_cast<uintptr_t>(out_of_date_key), reinterpret_cast<uintptr_t>(source), 0))
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Object file out of date with respect to source file %s.", full);
    return;
  }
  // Without the source nothing can be recompiled, so the existing object is kept and a warning is
  // enough.
  if (file_time == 0) {
    heap_struct *heap = mr_create_temp_heap();
    mark_struct mark;
    mr_mark(heap, &mark);
    warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "No source file exists for object %s.",
                derivative_filename(source, Obj_Module, heap));
    mr_release(heap, &mark);
    return;
  }
  if (compare_times(file_time, lti_source_time(source)) == 0) return;
  // With "-no" the stale object is accepted: error_state stays clear and the link can go on.
  if (bld_opts.no_ol_ood_recomp) {
    if (!message_already_displayed(reinterpret_cast<uintptr_t>(out_of_date_key), reinterpret_cast<uintptr_t>(source), 0))
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Object file out of date with respect to source file %s.", full);
    return;
  }
  // Must come before bld_error, which looks at this flag to take the unit out of the count.
  if (unit != nullptr) bld_find_libunit(unit)->info_out_of_date = true;
  bld_error(unit, lti_source_name(source), nullptr, NO_KIND, NO_CLASS,
            "Object file out of date with respect to source file.  %s %s", full, must_recompile);
  // From here on the file's own time is the registered one. If the registered time was 10:00 and
  // the file now has 11:00, a dependent compiled against 10:00 is found old by do_src_deps and can
  // be requested in the same attempt.
  lti_set_source_time(file_time, source);
}

bool bld_read_info(source_info_struct *source) {
  // A unit without a source has nothing to read, which counts as success.
  if (source == nullptr) return true;
  if (unreadable_info_sources.count(source)) return false;
  if (lti_read_info_file(source, true, false)) return true;
  unreadable_info_sources.insert(source);
  return false;
}

void bld_info_unreadable(unit_info_struct *unit, source_info_struct *source) {
  info_read_failed = true;
  // Set before the report because bld_error tests it.
  if (unit != nullptr) bld_find_libunit(unit)->info_out_of_date = true;
  const char *request = in_current_library(source) ? lti_source_name(source) : nullptr;
  bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Could not read info file for %s.", lti_source_name(source));
}

// Makes sure that a unit's information is read and its source's time checked, then judges the
// result. At most one problem is chosen, in the order unreadable, compiled with errors, compiled
// without an object.
void get_info(unit_info_struct *unit) {
  bld_libunit_struct *rec = bld_find_libunit(unit);
  elab_state_enum state = lti_unit_elab_state(unit);
  // Another unit of the same source may already have marked this one below. Returning here avoids
  // a second report for the same compilation.
  if (state > Hashed_No_Info && rec->unit_has_errors) {
    trace_line("** %s %s: in get_info unit already has errors\n", lti_unit_name(unit), kind_name(unit));
    return;
  }
  source_info_struct *source = lti_unit_source(unit);
  if (source == nullptr) return;
  bool read = !unreadable_info_sources.count(source);
  // Reading is needed when the unit has no information yet, when its file was not read, or when
  // the time was not checked in this attempt. The last case arises when records survive from an
  // earlier attempt.
  if (state <= Hashed_No_Info || !lti_source_info_file_read(source) || !time_checked_sources.count(source)) {
    read = bld_read_info(source);
    // The time is compared after a successful read, since the registered time of a half-read file
    // says nothing reliable.
    if (read && lti_unit_elab_state(unit) >= Hashed_With_Info && !time_checked_sources.count(source))
      check_source_time_stamp(unit, source);
    if (!read || lti_unit_elab_state(unit) < Hashed_With_Info) rec->info_out_of_date = true;
    note_info_time(source);
  }

  // A file that was read only in part gives records that look complete but
  // miss what followed the fault (a dependence, an elaboration routine):
  // it counts as not read.
  const char *message = nullptr;
  const char *name = lti_source_name(source);
  bool unreadable = !read || lti_unit_elab_state(unit) < Hashed_With_Info || !lti_source_info_file_read(source);
  if (unreadable) {
    message = "Could not read info file for %s.";
  } else if (lti_source_maxsev(source) > 2) {
    unit_info_list_struct *it;
    // A bad compilation concerns the whole source, so its other units are marked as well and
    // get_info passes over them later.
    start_unit_info_iter_over(&it, lti_source_unit_info_list(source));
    for (unit_info_struct *u = get_next_unit_info(&it); u != nullptr; u = get_next_unit_info(&it))
      bld_find_libunit(u)->unit_has_errors = true;
    message = "Bad compilation of %s.  Must fix and recompile.";
  } else if (lti_source_maxsev(source) == -1 && !cdrv_opts.runfe_only) {
    message = "%s compiled without object/info.  Must recompile without -c flag.";
  }
  if (message == nullptr) return;

  // A library build makes no link, so flaws in the run-time library of another library do not stop
  // it; they appear in a trace, once per source.
  if (bld_opts.no_llink && in_other_rts_library(source)) {
    static const char key[] = "rts info";
    if (bld_trace() &&
        !message_already_displayed(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(source), 0)) {
      std::string text = message;
      // The message is used as data here and not as a format, so its %s is filled in by hand.
      size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, name);
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "%s", text.c_str());
    }
    return;
  }
  if (unreadable) {
    bld_info_unreadable(unit, source);
    return;
  }
  // The message is the format itself and its one %s takes the source name. The request name is
  // null for a source of another library, which makes this an error.
  bld_error(unit, source_name_if_current(unit), nullptr, NO_KIND, NO_CLASS, message, name);
}

// Compares the version of each source that the unit was compiled against with the one registered
// now. Whatever differs makes the unit itself due for recompilation, not the file it depends on.
void do_src_deps(unit_info_struct *unit) {
  source_info_struct *source = lti_unit_source(unit);
  if (source == nullptr) return;
  const char *name = lti_unit_name(unit);
  const char *kind = kind_name(unit);
  const char *own = lti_source_name(source);
  const char *request = source_name_if_current(unit);
  alt_source_info_struct *it;
  start_alt_source_info_iter_over(&it, lti_source_srcdep_list(source));
  for (alt_source_info_struct *dep = get_next_alt_source_info(&it); dep != nullptr;
       dep = get_next_alt_source_info(&it)) {
    const char *file = lti_alt_source_name(dep) ? lti_alt_source_name(dep) : "";
    source_info_struct *dsrc = lti_alt_source_info(dep);
    // The recorded name is still known but no source record stands behind it, so there is no time
    // to compare.
    if (dsrc == nullptr) {
      bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Unit %s, %s depends on file %s which is no longer in the library",
                name, kind, file);
      continue;
    }
    if (lti_source_invalid(dsrc)) {
      bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Unit %s, %s depends on Invalid file %s.  %s %s", name, kind, file,
                own, must_recompile);
      continue;
    }
    // A source without units is not reached through a unit's get_info, so its information is read
    // and its time checked here. No unit is passed, since none belongs to it.
    if (lti_source_unit_info_list(dsrc) == nullptr && !lti_source_info_file_read(dsrc) &&
        !unreadable_info_sources.count(dsrc)) {
      if (bld_read_info(dsrc))
        check_source_time_stamp(nullptr, dsrc);
      else
        bld_info_unreadable(nullptr, dsrc);
    }
    int64_t recorded = lti_alt_source_time(dep);
    // Fetched after the check above, which can replace the registered time by that of the file.
    int64_t registered = lti_source_time(dsrc);
    int order = compare_times(recorded, registered);
    if (order == 0) continue;
    bool rts = in_other_rts_library(dsrc);
    // A positive order means that the unit saw a later version than the one now registered; a
    // negative one means that the file was registered again after the unit was compiled. Both make
    // the unit stale, but for a run-time library elsewhere the difference is just traced.
    if (order > 0) {
      if (rts) {
        if (bld_trace())
          warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
                      "Unit %s, %s depends on version of file %s from %s.  This is newer than registered file from %s.  %s "
                      "might need recompilation.",
                      name, kind, file, time_text(recorded).c_str(), time_text(registered).c_str(), own);
        continue;
      }
      bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Unit %s, %s depends on version of file %s%s%s%s%s%s%s%s.", name,
                kind, file, " from ", time_text(recorded).c_str(), ".  This is newer than currently registered file from ",
                time_text(registered).c_str(), ".  ", own, " must be recompiled");
    } else {
      if (rts) {
        static const char key[] = "old rts version";
        if (bld_trace() &&
            !message_already_displayed(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(source), 0))
          warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
                      "Unit %s, %s depends on an old version of file %s.  %s might need recompilation.", name, kind, file,
                      own);
        continue;
      }
      bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Unit %s, %s depends on an old version of file %s.  %s %s", name,
                kind, file, own, must_recompile);
    }
  }
}

// Records the dependences of one compilation unit. spec_unit is the library unit that has to wait,
// while unit is the declaration, body or subunit that was compiled with the dependence. Subunits
// are walked by recursion with spec_unit unchanged.
void do_dep_ons(unit_info_struct *spec_unit, unit_info_struct *unit) {
  // The depth grows by one per nested subunit and is taken back at the end. Beyond 20000 the
  // process ends with a message instead of running out of stack.
  if (++bld_indent > BLD_MAX_RECURSION) {
    std::fflush(stdout);
    std::fprintf(stderr, "Fatal error; excessive recursion = %d\n", bld_indent);
    exit_process(STATUS_FAIL);
  }
  const char *name = lti_unit_name(unit);
  const char *kind = kind_name(unit);
  const char *request = source_name_if_current(unit);
  trace_line("** dependences of %s %s\n", name, kind);

  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_dep_list(unit));
  for (alt_unit_info_struct *dep = get_next_alt_unit_info(&it); dep != nullptr; dep = get_next_alt_unit_info(&it)) {
    unit_info_struct *target = lti_alt_unit_unit_info(dep);
    if (target == nullptr) {
      // The missing unit itself is requested, by name and kind, instead of the unit that needs it.
      bld_error(nullptr, nullptr, lti_alt_unit_name(dep), lti_alt_unit_kind(dep), NO_CLASS, "No library info found for %s",
                lti_alt_unit_name(dep));
      continue;
    }
    source_info_struct *tsrc = lti_unit_source(target);
    const char *recorded_file = lti_alt_unit_srcname(dep);
    const char *current_file = tsrc ? lti_source_name(tsrc) : "";
    // Bare file names are compared, so the same file reached by another directory path does not
    // count as moved. An empty recorded name skips the test.
    if (recorded_file != nullptr && recorded_file[0] != '\0' &&
        !same_filename(extract_file_name(recorded_file), extract_file_name(current_file))) {
      bld_error(unit, request, nullptr, NO_KIND, NO_CLASS, "Unit %s, %s depends on unit %s from file %s. %s %s. %s", name, kind,
                lti_alt_unit_name(dep), recorded_file, "Currently registered unit is from ", current_file,
                "This unit must be recompiled.");
      continue;
    }
    // Unlike the cases above, a differing time does not end the handling of this dependence: it is
    // still recorded below, so the closure goes on growing through the target.
    if (tsrc != nullptr && compare_times(lti_alt_unit_srctime(dep), lti_source_time(tsrc)) != 0) {
      std::string recorded = time_text(lti_alt_unit_srctime(dep));
      std::string current = time_text(lti_source_time(tsrc));
      if (in_other_rts_library(tsrc)) {
        if (bld_trace())
          warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
                      "Unit %s, %s depends on unit %s in file %s from %s.  Current registered unit is from %s.  This unit "
                      "might need to be recompiled.",
                      name, kind, lti_alt_unit_name(dep), current_file, recorded.c_str(), current.c_str());
      } else {
        bld_error(unit, request, nullptr, NO_KIND, NO_CLASS,
                  "Unit %s, %s depends on unit %s in file %s from %s.  Current registered unit is from %s.  This unit must "
                  "be recompiled.",
                  name, kind, lti_alt_unit_name(dep), current_file, recorded.c_str(), current.c_str());
      }
    }

    // Which dependences order elaboration. A unit never waits for its own
    // library unit; a subunit is elaborated with its parent body.
    if (target == spec_unit) continue;
    unit_kind_enum tkind = lti_unit_kind(target);
    unit_kind_class_enum tclass = lti_kind_class(tkind);
    if (tclass == SUBUNIT_CLASS) continue;
    if (tclass == BODY_CLASS) {
      const char *elab = lti_unit_elab_linkname(target);
      // A body orders elaboration just when it is a subprogram body that stands for its own
      // library unit, or one without an elaboration routine. Otherwise the dependence on its
      // declaration is the one that matters.
      bool counts = tkind == SUBP_BODY && (elab == nullptr || elab[0] == '\0' || !has_separate_declaration(target));
      // A subunit names its parent body, but it is elaborated as part of it and must not wait for
      // it.
      if (is_subunit_of(unit, target)) counts = false;
      if (!counts) continue;
    }
    // The strongest form wins: a target with both Elaborate and Elaborate_All is recorded as
    // Needs_Dependence.
    dependence_kind_enum dk = lti_alt_unit_elaball(dep) ? Needs_Dependence
                              : lti_alt_unit_elab(dep)  ? Body_Dependence
                                                        : Decl_Dependence;
    add_follower(target, spec_unit, unit, dk);
  }

  // A declaration has no subunits, so the search is for bodies and subunits. A subunit can have
  // further ones, found by the recursive call below.
  if (lti_kind_class(lti_unit_kind(unit)) != DECL_CLASS) {
    size_t n = std::strlen(name);
    alt_unit_info_struct *nit;
    start_alt_unit_info_iter_over(&nit, lti_unit_need_list(unit));
    for (alt_unit_info_struct *need = get_next_alt_unit_info(&nit); need != nullptr; need = get_next_alt_unit_info(&nit)) {
      if (lti_kind_class(lti_alt_unit_kind(need)) != SUBUNIT_CLASS) continue;
      const char *sub = lti_alt_unit_name(need);
      // From the body "p", the need "p.q" is followed, while "pq" and "r.s" are not.
      if (sub == nullptr || std::strlen(sub) <= n || !strncaseeq(sub, name, n) || sub[n] != '.') continue;
      unit_info_struct *subunit = lti_alt_unit_unit_info(need);
      if (subunit == nullptr) {
        bld_error(nullptr, nullptr, sub, lti_alt_unit_kind(need), NO_CLASS, "No library info found for %s", sub);
        continue;
      }
      get_info(subunit);
      // A subunit reached a second time is skipped, so it does not enter the list twice.
      if (lti_unit_elab_state(subunit) >= Must_Be_Included) continue;
      do_src_deps(subunit);
      do_rts_needs(spec_unit, subunit);
      // Set before the recursive call, so that a path back to this subunit ends at the test above.
      lti_set_unit_elab_state(Must_Be_Included, subunit);
      append_to_list(subunit);
      // The subunit's dependences are charged to the same library unit, because its code is
      // elaborated with that unit's body.
      do_dep_ons(spec_unit, subunit);
    }
  }
  bld_indent--;
}

void do_rts_needs(unit_info_struct *spec_unit, unit_info_struct *unit) {
  bool predefined = is_predefined_unit(lti_unit_name(unit));
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_need_list(unit));
  for (alt_unit_info_struct *need = get_next_alt_unit_info(&it); need != nullptr; need = get_next_alt_unit_info(&it)) {
    if (lti_alt_unit_kind(need) != PKG_DECL) continue;
    unit_info_struct *pkg = lti_alt_unit_unit_info(need);
    // The name may belong to a package renaming instead of a package declaration, so that kind is
    // tried before the need is dropped.
    if (pkg == nullptr) pkg = named_unit(lti_alt_unit_name(need), PKG_RENAME);
    if (pkg == nullptr || pkg == spec_unit) continue;
    // For a predefined unit the package is merely made part of the closure. Other units also wait
    // for it, since their generated code calls it.
    add_follower(pkg, spec_unit, unit, predefined ? No_Dependence : RTS_Dependence);
  }
}

void mark_libunit_as_needed(unit_info_struct *unit) {
  // A state beyond Hashed_With_Info means that the unit was already taken up, so repeated calls
  // have no effect.
  if (lti_unit_elab_state(unit) > Hashed_With_Info) return;
  bld_libunit_struct *rec = bld_find_libunit(unit);
  bld_count_needed(rec);
  // A failure is reported when the unit's information is judged (get_info).
  if (source_info_struct *source = lti_unit_source(unit)) bld_read_info(source);
  // A unit from an import library is not elaborated by this program: it gets the final state at
  // once, leaves the counter it entered above and joins no list.
  if (lti_unit_path_kind(unit, lti_current_lib()) == IPATH) {
    lti_set_unit_elab_state(Needs_Elab_On_List, unit);
    bld_uncount(rec);
    if (!import_warning_given) {
      import_warning_given = true;
      warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "IMPORT library being used, but \"-td\" was not specified.");
    }
    return;
  }
  bld_move_to_list(rec, &needed_libunits);
  lti_set_unit_elab_state(Must_Be_Included, unit);
}

void process_all_needed_libunits() {
  // The head is read anew on each turn because recording dependences can make further units
  // needed. The loop ends when the closure is complete.
  while (needed_libunits.first != nullptr) {
    bld_libunit_struct *rec = needed_libunits.first;
    // Taken off before the work starts, so that bld_place_processed_unit can put it on the list
    // that fits.
    bld_remove_from_list(rec);
    unit_info_struct *unit = rec->libunit;
    trace_line("** processing %s %s\n", lti_unit_name(unit), kind_name(unit));
    // Comes first because the steps below walk lists that the information file supplies.
    get_info(unit);
    do_src_deps(unit);
    do_rts_needs(unit, unit);
    do_dep_ons(unit, unit);

    unit_kind_class_enum uclass = lti_kind_class(lti_unit_kind(unit));
    if (uclass != BODY_CLASS && uclass != SUBUNIT_CLASS) {
      alt_unit_info_struct *it;
      start_alt_unit_info_iter_over(&it, lti_unit_need_list(unit));
      alt_unit_info_struct *own_body = nullptr;
      for (alt_unit_info_struct *need = get_next_alt_unit_info(&it); need != nullptr; need = get_next_alt_unit_info(&it)) {
        // The need list names other units too; the unit's own body is the entry of a body class
        // with the same name, compared without regard to case.
        if (lti_kind_class(lti_alt_unit_kind(need)) == BODY_CLASS && lti_alt_unit_name(need) != nullptr &&
            strcaseeq(lti_alt_unit_name(need), lti_unit_name(unit))) {
          own_body = need;
          break;
        }
      }
      if (own_body != nullptr) {
        // The recorded kind is tried first. If the body has since been registered as another kind,
        // a body of the same name is accepted.
        unit_info_struct *body = lti_path_unit_info_of_kind(lti_alt_unit_name(own_body), lti_current_lib(),
                                                            lti_alt_unit_kind(own_body));
        if (body == nullptr)
          body = lti_path_unit_info_of_class(lti_alt_unit_name(own_body), lti_current_lib(), BODY_CLASS);
        if (body != nullptr) {
          get_info(body);
          // Pure and preelaborable are stated on the declaration and are carried over to the body.
          if (lti_unit_pure(unit)) lti_set_unit_pure(body);
          if (lti_unit_preelab(unit)) lti_set_unit_preelab(true, body);
          rec->body_unit = body;
          do_src_deps(body);
          // The body's needs and dependences are recorded under the declaration, whose record
          // keeps the separate counts for declaration and body.
          do_rts_needs(unit, body);
          do_dep_ons(unit, body);
        } else if (!bld_opts.no_llink) {
          // No kind is given because the body was not found; the class asks for a body of that
          // name. With no link to make, as in a library build, a missing body is accepted.
          bld_error(nullptr, nullptr, lti_unit_name(unit), NO_KIND, BODY_CLASS, "Body not found for %s", lti_unit_name(unit));
        }
      }
    }
    // Readiness follows from the counts of unfinished precursors, so the unit is placed after the
    // dependences of its declaration, body and subunits are recorded.
    bld_place_processed_unit(rec);
  }
}

void elaborate_all(unit_info_struct *unit) {
  if (lti_unit_invalid(unit) || lti_unit_elab_state(unit) == Invalid_Unit) {
    bld_error(nullptr, nullptr, lti_unit_name(unit), lti_unit_kind(unit), NO_CLASS,
              "Trying to process invalid unit.  Must recompile.");
    return;
  }
  // Units already taken up are not marked again, but the call below still runs and finishes
  // whatever is waiting.
  if (lti_unit_elab_state(unit) <= Hashed_With_Info) mark_libunit_as_needed(unit);
  process_and_elaborate();
}

// ---------------------------------------------------------------------------
// The attempt

namespace {

int fail_attempt(std::vector<unit_type_struct> *requests) {
  // The entries are copied but their names still point into request_names, so the caller must use
  // or copy them before the next attempt resets that store.
  if (requests) *requests = compile_units_list;
  end_msg_recording();
  return STATUS_FAIL & 0xff;
}

void elaborate_named_package(const char *name) {
  // A library without this package is accepted; nothing is included then.
  if (unit_info_struct *pkg = named_unit(name, PKG_DECL)) elaborate_all(pkg);
}

// Takes the units of the current library as roots, instead of one main unit, and makes the
// elaboration table without a link.
int library_build(std::vector<unit_type_struct> *requests) {
  start_msg_recording("library build");
  // Stays set for the rest of the process, and also relaxes the checks for missing bodies and
  // run-time library information.
  bld_opts.no_llink = 1;
  open_current_library();
  if (bld_opts.force) elaborate_named_package("system.rts.init_pkg");

  lib_info_struct *lib = lti_current_lib();
  source_hashtbl_iterator sit;
  lbh_start_source_hashtbl_iter_over(&sit, lti_lib_source_hashtbl(lib));
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&sit); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&sit)) {
    if (lti_source_invalid(s)) continue;
    unit_info_list_struct *uit;
    start_unit_info_iter_over(&uit, lti_source_unit_info_list(s));
    for (unit_info_struct *u = get_next_unit_info(&uit); u != nullptr; u = get_next_unit_info(&uit)) {
      if (lti_unit_invalid(u) || lti_unit_elab_state(u) == Invalid_Unit) {
        bld_error(nullptr, nullptr, lti_unit_name(u), lti_unit_kind(u), NO_CLASS,
                  "Trying to process invalid unit.  Must recompile.");
        continue;
      }
      if (lti_unit_elab_state(u) <= Hashed_With_Info) mark_libunit_as_needed(u);
      process_and_elaborate();
    }
  }
  // Outside build mode a reported error alone does not end the library build, but an information
  // file that was not read does, in either mode.
  if ((bld_opts.build && error_state) || info_read_failed) return fail_attempt(requests);
  if (bld_opts.force) elaborate_named_package("system.rts.post_elab_pkg");

  char *table = derivative_full_filename(iprl_library_build_marker, lib, Elab_Tab, list_heap);
  heap_struct *saved = mr_the_current_heap;
  // The table is written with il_heap current, and the previous heap is put back before the result
  // is looked at, so failure and success leave the same state.
  mr_the_current_heap = il_heap;
  bool written = build_elab_table(table);
  mr_the_current_heap = saved;
  if (!written) return fail_attempt(requests);
  clear_requests(requests);
  end_msg_recording();
  return 0;
}

}  // namespace

// Runs an attempt from a clean state. Failures return through fail_attempt so that the caller gets
// the requests and the message recording is closed; a new exit has to do the same.
int bld_ada_link(const char *main_name, std::vector<unit_type_struct> *requests) {
  bld_reset_attempt();
  if (bld_opts.build_all) return library_build(requests);

  start_msg_recording(main_name);
  open_current_library();
  lib_info_struct *lib = lti_current_lib();

  // The main unit.
  unit_info_struct *unit = named_unit(main_name, SUBP_BODY);
  // A body is preferred as the main unit; an instance and then a renaming are tried if there is
  // none.
  if (unit == nullptr) unit = named_unit(main_name, SUBP_INST);
  if (unit == nullptr) unit = named_unit(main_name, SUBP_RENAME);
  main_unit = unit;
  if (unit == nullptr) {
    bld_error(nullptr, nullptr, main_name, NO_KIND, BODY_CLASS, "Main unit %s not found in path", main_name);
    return fail_attempt(requests);
  }
  if (lti_unit_invalid(unit) || lti_unit_elab_state(unit) == Invalid_Unit) {
    bld_error(nullptr, nullptr, main_name, lti_unit_kind(unit), NO_CLASS, "Main unit %s invalid.  Must recompile.", main_name);
    return fail_attempt(requests);
  }
  get_info(unit);
  // With information that cannot be trusted, the main routine's link name below might be old or
  // missing, so the attempt ends before it is read.
  if (error_state && bld_find_libunit(unit)->info_out_of_date) return fail_attempt(requests);

  const char *main_link = lti_unit_main_linkname(unit);
  if (main_link == nullptr || main_link[0] == '\0') {
    unit_kind_enum kind = lti_unit_kind(unit);
    if (kind != SUBP_DECL && kind != SUBP_BODY) {
      bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Only a subprogram can be a main unit.");
      return fail_attempt(requests);
    }
    if (!bld_opts.no_llink) {
      // A unit that compiled with errors was already reported by get_info, so the lack of a link
      // name gets no second message.
      if (!bld_find_libunit(unit)->unit_has_errors)
        bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Only a parameterless procedure can be a main unit.");
      else
        error_state = true;
      return fail_attempt(requests);
    }
  }

  // The unit whose pragma Priority gives the main priority.
  unit_info_struct *prio_unit = unit;
  if (bld_opts.pragma_unit_set && bld_opts.pragma_unit_name->num_strings > 0) {
    const char *pru = bld_opts.pragma_unit_name->strings[0];
    unit_info_struct *pragma_unit = lti_path_unit_info_of_class(pru, lib, ANY_CLASS);
    if (pragma_unit == nullptr) {
      // The attempt ends here with status 0, so no reporting attempt
      // follows: the error is shown at once, also in build mode.
      error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Pragma unit %s not found in path", pru);
      error_state = true;
      if (requests) *requests = compile_units_list;
      end_msg_recording();
      return 0;
    }
    if (source_info_struct *s = lti_unit_source(pragma_unit)) {
      if (!bld_read_info(s)) bld_info_unreadable(pragma_unit, s);
      note_info_time(s);
    }
    if (priority_of(pragma_unit) != nullptr) prio_unit = pragma_unit;
  }
  main_prio = priority_of(prio_unit);

  // The closure: the run-time start-up package, the main unit, the
  // run-time package elaborated last.
  elaborate_named_package("system.rts.init_pkg");
  unit_info_struct *included = unit;
  if (lti_unit_kind(unit) == SUBP_BODY) {
    // With a separate declaration the library unit is the declaration; its body is then found by
    // process_all_needed_libunits. A body without one is its own library unit.
    if (unit_info_struct *decl = lti_path_unit_info_of_class(main_name, lib, SUBP_DECL_CLASS)) included = decl;
  }
  if (lti_unit_invalid(included) || lti_unit_elab_state(included) == Invalid_Unit) {
    bld_error(nullptr, nullptr, lti_unit_name(included), lti_unit_kind(included), NO_CLASS,
              "Trying to process invalid unit.  Must recompile.");
  } else {
    if (lti_unit_elab_state(included) <= Hashed_With_Info) mark_libunit_as_needed(included);
    process_and_elaborate();
  }
  elaborate_named_package("system.rts.post_elab_pkg");

  // The main subprogram is the last routine of the table.
  unit_info_struct *routine = lti_new_unit_info();
  routine->unit_kind = lti_unit_kind(unit);
  routine->unit_name = lti_heap_strdup(lti_unit_name(unit));
  routine->source_info = lti_unit_source(unit);
  // The link name can be missing here when no link is wanted, and it is then stored as "".
  routine->elab_linkname = lti_heap_strdup(main_link ? main_link : "");
  routine->state = Hashed_With_Info;
  append_to_list(routine);

  if (bld_opts.build && error_state) {
    // No source or unit name is passed, so this closing message adds no request to those already
    // collected.
    bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Link ended due to previous errors.");
    return fail_attempt(requests);
  }
  print_elab_list();
  // "-f" goes on after errors, but never past information that was not
  // read: the table would miss elaboration routines.
  if (error_state && (!bld_opts.force || info_read_failed)) {
    bld_error(unit, nullptr, nullptr, NO_KIND, NO_CLASS, "Link ended due to previous errors.");
    return fail_attempt(requests);
  }

  if (bld_opts.build_if_out_of_date) {
    const char *exe = bld_opts.output_file_name ? bld_opts.output_file_name
                                                : derivative_full_filename(main_name, lib, Binary, list_heap);
    // The executable counts as current when it is no older than the newest information file: 12:00
    // against 11:59 or 12:00 skips the link, 11:58 does not.
    if (file_exists(exe) && file_last_mod_time(exe) >= newest_info_file_time) {
      if (!cdrv_opts.runfe_only) {
        std::fflush(stdout);
        std::fprintf(stderr, "Executable file %s is already up to date\n", exe);
      }
      clear_requests(requests);
      end_msg_recording();
      return 0;
    }
  }

  char *table = derivative_full_filename(main_name, lib, Elab_Tab, list_heap);
  // Derived from the table's file name and not from the main unit's, so it names the object of the
  // table.
  char *table_object = derivative_full_filename(table, lib, Obj_Module, list_heap);
  heap_struct *saved = mr_the_current_heap;
  mr_the_current_heap = il_heap;
  bool written = build_elab_table(table);
  mr_the_current_heap = saved;
  if (!written) return fail_attempt(requests);

  int status = 0;
  if (!bld_opts.no_llink && !cdrv_opts.runfe_only) {
    bld_opts.linker_options_pragmas = merged_linker_options;
    // The status is cut to 8 bits before it is tested, so the test sees the same value that the
    // caller gets.
    status = ldrv_link_program(main_name, table_object, included_sources, &bld_opts) & 0xff;
    if (status != 0) {
      // A failed link hands over whatever requests were collected, which may be none.
      if (requests) *requests = compile_units_list;
    } else {
      clear_requests(requests);
    }
  } else {
    clear_requests(requests);
  }
  // The table's object was needed for the link alone. "-ke" keeps it, and so do the debug options
  // through keep_il. The test runs after a failed link too.
  if (!bld_opts.keep_all && !cdrv_opts.keep_il && !cdrv_opts.runfe_only && file_exists(table_object))
    remove_file(table_object, bld_opts.vverb);
  end_msg_recording();
  return status;
}
