// The pragma dispatcher: every pragma of a source goes through
// prs_parse_pragma, which recognises its name and calls its handler.
//
// Recognition narrows the candidates by one or two letters of the name
// (the first, and for five letters also the second or third) to a group
// of at most five names, then compares whole names without regard to case.
#include <cctype>
#include <cstring>

#include "heap.h"
#include "p_parse_util.h"
#include "p_pragmas.h"

const char *const pragma_sym_names[NUM_PRAGMA_SYM_NAMES] = {
    "_NOT_A_PRAGMA", "_CONTROLLED", "_ELABORATE", "_ELABORATE_ALL", "_ELABORATE_BODY", "_INLINE", "_LIST",
    "_OPTIMIZE", "_PACK", "_PAGE", "_PREELABORATE", "_PURE", "_RESTRICTIONS", "_STORAGE_SIZE", "_SUPPRESS",
    "_APART", "_APART_THRESHOLD", "_GLOBAL", "_GROUP", "_REVISION", "_SUPPRESS_ALL", "_UNCHECKED_UNION",
    "_ALL_CALLS_REMOTE", "_ASYNCHRONOUS", "_ATOMIC", "_ATOMIC_COMPONENTS", "_ATTACH_HANDLER", "_CONVENTION",
    "_DISCARD_NAMES", "_EXPORT", "_IMPORT", "_INSPECTION_POINT", "_INTERRUPT_HANDLER", "_INTERRUPT_PRIORITY",
    "_LINKER_OPTIONS", "_LOCKING_POLICY", "_NORMALIZE_SCALARS", "_PRIORITY", "_QUEUING_POLICY",
    "_REMOTE_CALL_INTERFACE", "_REMOTE_TYPES", "_REVIEWABLE", "_SHARED_PASSIVE", "_TASK_DISPATCHING_POLICY",
    "_VOLATILE", "_VOLATILE_COMPONENTS", "_INTERFACE", "_MEMORY_SIZE", "_SHARED", "_STORAGE_UNIT",
    "_SYSTEM_NAME", "_UNSUPPRESS", "_ADA_CHILD", "_RETURN_OUT_PARAM_AS_RESULT", "_SUPPRESS_AGGREGATE_TEMPS",
    "_NO_RETURN", "_ABORT_DEFER", "_WARNINGS", "_EXPORT_PACKAGE", "_IMPORT_PACKAGE", "_CAPITALIZATION",
    "_IGNORE_SUBTYPE_FOR_OBJECT_SIZE"};

source_position_ptr the_pragma_position = nullptr;

// Drops the pointer only; the record it pointed to belongs to its heap and is not freed here.
void prs_pragma_reset_state() { the_pragma_position = nullptr; }

// The C target recognises no pragmas of its own.
void process_target_specific_pragmas(pragma_location_enum, designator_ptr, bool *) {}

void prs_pragma_UNRECOGNIZED(designator_ptr pragma_id) {
  warning_msg("2.8(11)", designator_source_position(pragma_id), "Continuing", "Unrecognized pragma name => \"%s\"",
              designator_chars(pragma_id));
  err_ignore_up_to_semicolon();
}

namespace {

// What the dispatcher says about a pragma in Ada 83 terms.
enum ada83_note_enum { NOTE_NONE, NOTE_NEW, NOTE_OBSOLETE };

typedef void (*handler_fn)(pragma_location_enum location);

// One recognised name. An entry is constant, and a pointer to it stays valid after the search
// returns.
struct pragma_entry {
  const char *name;  // upper case, as the notes print it
  ada83_note_enum note;
  handler_fn handler;  // null for Warnings
};

// Handlers shared by several names, bound to their kind.
void h_atomic(pragma_location_enum l) { prs_pragma_SHARED_VARIABLES(l, pragma_atomic); }
void h_atomic_components(pragma_location_enum l) { prs_pragma_SHARED_VARIABLES(l, pragma_atomic_components); }
void h_volatile(pragma_location_enum l) { prs_pragma_SHARED_VARIABLES(l, pragma_volatile); }
void h_volatile_components(pragma_location_enum l) { prs_pragma_SHARED_VARIABLES(l, pragma_volatile_components); }
void h_elaborate(pragma_location_enum l) { prs_pragma_ELABORATE_OR_ALL(l, pragma_elaborate); }
void h_elaborate_all(pragma_location_enum l) { prs_pragma_ELABORATE_OR_ALL(l, pragma_elaborate_all); }
void h_export(pragma_location_enum l) { prs_pragma_EXTERNALS(l, pragma_export); }
void h_import(pragma_location_enum l) { prs_pragma_EXTERNALS(l, pragma_import); }
void h_export_package(pragma_location_enum l) { prs_pragma_IMPORT_EXPORT_PACKAGE(l, pragma_export_package); }
void h_import_package(pragma_location_enum l) { prs_pragma_IMPORT_EXPORT_PACKAGE(l, pragma_import_package); }
// The shared routine takes the kind first and the location second, the reverse of the other shared
// routines.
void h_suppress(pragma_location_enum l) { prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_suppress, l); }
void h_unsuppress(pragma_location_enum l) { prs_pragma_SUPPRESS_or_UNSUPPRESS(pragma_unsuppress, l); }

// The groups, each in dispatch order.
const pragma_entry a_b[] = {{"ABORT_DEFER", NOTE_NONE, prs_pragma_ABORT_DEFER}};
const pragma_entry a_d[] = {{"ADA_CHILD", NOTE_NONE, prs_pragma_ADA_CHILD}};
const pragma_entry a_l[] = {{"ALL_CALLS_REMOTE", NOTE_NEW, prs_pragma_ALL_CALLS_REMOTE}};
const pragma_entry a_p[] = {{"APART", NOTE_NONE, prs_pragma_APART}};
const pragma_entry a_s[] = {{"ASSERT", NOTE_NONE, prs_pragma_ASSERT},
                            {"ASYNCHRONOUS", NOTE_NEW, prs_pragma_ASYNCHRONOUS}};
// One name may be the beginning of another, as with ATOMIC and ATOMIC_COMPONENTS. Whole names are
// compared, so their order does not affect which one matches.
const pragma_entry a_t[] = {{"ATOMIC", NOTE_NEW, h_atomic},
                            {"ATOMIC_COMPONENTS", NOTE_NEW, h_atomic_components},
                            {"ATTACH_HANDLER", NOTE_NEW, prs_pragma_ATTACH_HANDLER}};
// The first letter alone selects this group, so all four names are tried in turn.
const pragma_entry c_[] = {{"CONTROLLED", NOTE_NONE, prs_pragma_CONTROLLED},
                           {"CONVENTION", NOTE_NEW, prs_pragma_CONVENTION},
                           {"C_PASS_BY_COPY", NOTE_NEW, prs_pragma_C_PASS_BY_COPY},
                           {"CAPITALIZATION", NOTE_NONE, prs_pragma_CAPITALIZATION}};
const pragma_entry d_[] = {{"DISCARD_NAMES", NOTE_NONE, prs_pragma_DISCARD_NAMES}};
const pragma_entry e_[] = {{"ELABORATE", NOTE_NONE, h_elaborate},
                           {"ELABORATE_ALL", NOTE_NEW, h_elaborate_all},
                           {"ELABORATE_BODY", NOTE_NEW, prs_parse_pragma_elaborate_body},
                           {"EXPORT", NOTE_NEW, h_export},
                           {"EXPORT_PACKAGE", NOTE_NONE, h_export_package}};
const pragma_entry i_l[] = {{"INLINE", NOTE_NONE, prs_pragma_INLINE}};
// Reached through the third letter: I, G, N leads here, while names beginning with "IN" are spread
// over other tables by the letter that follows.
const pragma_entry i_n[] = {{"IGNORE_SUBTYPE_FOR_OBJECT_SIZE", NOTE_NONE, prs_pragma_IGNORE_SUBTYPE_FOR_OBJECT_SIZE}};
const pragma_entry i_p[] = {{"IMPORT", NOTE_NEW, h_import}, {"IMPORT_PACKAGE", NOTE_NONE, h_import_package}};
const pragma_entry i_s[] = {{"INSPECTION_POINT", NOTE_NEW, prs_pragma_INSPECTION_POINT}};
// INTERFACE is handled exactly as IMPORT is; only the note differs, marking it as obsolete.
// INTERFACE_NAME has a handler of its own.
const pragma_entry i_t[] = {{"INTERRUPT_HANDLER", NOTE_NEW, prs_pragma_INTERRUPT_HANDLER},
                            {"INTERFACE", NOTE_OBSOLETE, h_import},
                            {"INTERFACE_NAME", NOTE_OBSOLETE, prs_pragma_INTERFACE_NAME},
                            {"INTERRUPT_PRIORITY", NOTE_NEW, prs_pragma_INTERRUPT_PRIORITY}};
const pragma_entry l_[] = {{"LINKER_OPTIONS", NOTE_NONE, prs_pragma_LINKER_OPTIONS},
                           {"LIST", NOTE_NONE, prs_pragma_LIST},
                           {"LOCKING_POLICY", NOTE_NEW, prs_pragma_LOCKING_POLICY}};
const pragma_entry m_[] = {{"MEMORY_SIZE", NOTE_OBSOLETE, prs_pragma_MEMORY_SIZE}};
const pragma_entry n_[] = {{"NORMALIZE_SCALARS", NOTE_NEW, prs_pragma_NORMALIZE_SCALARS},
                           {"NO_RETURN", NOTE_NONE, prs_pragma_NO_RETURN}};
const pragma_entry o_[] = {{"OPTIMIZE", NOTE_NONE, prs_pragma_OPTIMIZE}};
const pragma_entry p_c[] = {{"PACK", NOTE_NONE, prs_pragma_PACK}};
// PREELABORATE gives P, R, E and so is found under E, whereas PURE gives P, U, R and is found
// under R.
const pragma_entry p_e[] = {{"PREELABORATE", NOTE_NEW, prs_parse_pragma_preelaborate}};
const pragma_entry p_g[] = {{"PAGE", NOTE_NONE, prs_pragma_PAGE}};
const pragma_entry p_i[] = {{"PRIORITY", NOTE_NONE, prs_pragma_PRIORITY}};
const pragma_entry p_r[] = {{"PURE", NOTE_NEW, prs_parse_pragma_pure}};
const pragma_entry q_[] = {{"QUEUING_POLICY", NOTE_NEW, prs_pragma_QUEUING_POLICY}};
const pragma_entry r_m[] = {{"REMOTE_CALL_INTERFACE", NOTE_NEW, prs_pragma_REMOTE_CALL_INTERFACE},
                            {"REMOTE_TYPES", NOTE_NEW, prs_pragma_REMOTE_TYPES}};
const pragma_entry r_s[] = {{"RESTRICTIONS", NOTE_NEW, prs_pragma_RESTRICTIONS}};
const pragma_entry r_t[] = {{"RETURN_OUT_PARAM_AS_RESULT", NOTE_NONE, prs_pragma_RETURN_OUT_PARAM_AS_RESULT}};
const pragma_entry r_v[] = {{"REVIEWABLE", NOTE_NEW, prs_pragma_REVIEWABLE},
                            {"REVISION", NOTE_NONE, prs_pragma_REVISION}};
// SHARED runs the same handler as ATOMIC, but with an obsolete note instead of a new-name note.
const pragma_entry s_h[] = {{"SHARED_PASSIVE", NOTE_NEW, prs_pragma_SHARED_PASSIVE},
                            {"SHARED", NOTE_OBSOLETE, h_atomic}};
const pragma_entry s_u[] = {{"SUPPRESS", NOTE_NONE, h_suppress},
                            {"SUPPRESS_AGGREGATE_TEMPS", NOTE_NONE, prs_pragma_SUPPRESS_AGGREGATE_TEMPS}};
const pragma_entry s_t[] = {{"STORAGE_SIZE", NOTE_NONE, prs_pragma_STORAGE_SIZE},
                            {"STORAGE_UNIT", NOTE_OBSOLETE, prs_pragma_STORAGE_UNIT}};
const pragma_entry s_y[] = {{"SYSTEM_NAME", NOTE_OBSOLETE, prs_pragma_SYSTEM_NAME}};
const pragma_entry t_[] = {{"TASK_DISPATCHING_POLICY", NOTE_NEW, prs_pragma_TASK_DISPATCHING_POLICY}};
const pragma_entry u_[] = {{"UNCHECKED_UNION", NOTE_NEW, prs_pragma_UNCHECKED_UNION},
                           {"UNSUPPRESS", NOTE_NONE, h_unsuppress}};
const pragma_entry v_[] = {{"VOLATILE", NOTE_NEW, h_volatile},
                           {"VOLATILE_COMPONENTS", NOTE_NEW, h_volatile_components}};
// Pragma Warnings has no handler: the dispatcher acknowledges and skips it.
const pragma_entry w_[] = {{"WARNINGS", NOTE_NONE, nullptr}};

// A view of one constant table. It owns nothing, and `count` is the number of entries that may be
// read.
struct pragma_group {
  const pragma_entry *entries;
  int count;
};
// The array length is deduced from the argument, so adding an entry to a table needs no change to
// a count. A new name must still go in the table its letters select, or the search will not reach
// it.
template <int N>
constexpr pragma_group group(const pragma_entry (&entries)[N]) {
  return {entries, N};
}
// With a count of zero the search loop does not run, so the null table is never read.
constexpr pragma_group NO_GROUP = {nullptr, 0};

// The cast is needed because tolower is undefined for negative values other than EOF, which a
// signed char can hold.
int lower(char c) { return tolower(static_cast<unsigned char>(c)); }

// The candidates for a name of at least three characters.
pragma_group select_group(const char *name) {
  // Letters are folded to lower case first, so any spelling reaches the same table. The result is
  // only a list of candidates: "Export" and "Example" both select the E table, and the full
  // comparison rejects the second.
  switch (lower(name[0])) {
    case 'a':
      switch (lower(name[1])) {
        case 'b': return group(a_b);
        case 'd': return group(a_d);
        case 'l': return group(a_l);
        case 'p': return group(a_p);
        case 's': return group(a_s);
        case 't': return group(a_t);
        default: return NO_GROUP;
      }
    case 'c': return group(c_);
    case 'd': return group(d_);
    case 'e': return group(e_);
    case 'i':
      // Four of these five groups hold names starting with "IN", for which the second letter would
      // tell nothing apart; the third does.
      switch (lower(name[2])) {
        case 'l': return group(i_l);
        case 'n': return group(i_n);
        case 'p': return group(i_p);
        case 's': return group(i_s);
        case 't': return group(i_t);
        default: return NO_GROUP;
      }
    case 'l': return group(l_);
    case 'm': return group(m_);
    case 'n': return group(n_);
    case 'o': return group(o_);
    case 'p':
      // "Pack" selects C, "Page" G and "Priority" I. A third letter outside the five leaves no
      // candidates.
      switch (lower(name[2])) {
        case 'c': return group(p_c);
        case 'e': return group(p_e);
        case 'g': return group(p_g);
        case 'i': return group(p_i);
        case 'r': return group(p_r);
        default: return NO_GROUP;
      }
    case 'q': return group(q_);
    case 'r':
      // The names in these groups all begin with "RE", so the third letter is the first one that
      // separates them.
      switch (lower(name[2])) {
        case 'm': return group(r_m);
        case 's': return group(r_s);
        case 't': return group(r_t);
        case 'v': return group(r_v);
        default: return NO_GROUP;
      }
    case 's':
      // Here the second letter is enough: "Shared" goes to H, "Suppress" to U, "Storage_Size" to T
      // and "System_Name" to Y.
      switch (lower(name[1])) {
        case 'h': return group(s_h);
        case 'u': return group(s_u);
        case 't': return group(s_t);
        case 'y': return group(s_y);
        default: return NO_GROUP;
      }
    case 't': return group(t_);
    case 'u': return group(u_);
    case 'v': return group(v_);
    case 'w': return group(w_);
    default: return NO_GROUP;
  }
}

// Returns null when no entry matches. For "elaborate_all", E selects five entries; the first,
// ELABORATE, is not equal as a whole, and the second matches, giving h_elaborate_all with a
// new-name note.
const pragma_entry *find_pragma(const char *name) {
  pragma_group g = select_group(name);
  for (int i = 0; i < g.count; i++)
    if (strcaseeq(name, g.entries[i].name)) return &g.entries[i];
  return nullptr;
}

// Explanation attached to the note for names that an Ada 83 program may have used with a meaning
// of its own.
const char *const NEW_MEANING_CAUSE =
    "Ada9X has defined new pragmas. If this program was written\n        for an installation of Ada83 in which "
    "this was an\n        implementation-specific pragma, then its meaning is probably\n        no longer the "
    "same.  The new ADA9X pragmas are: \"Asynchronous,\n        Atomic, Atomic_Components, Attach_Handler, "
    "Bit_Order,\n        Convention, Elaborate_All, Elaborate_Body, Export, Import,\n        Interrupt_Handler, "
    "Interrupt_Priority, Locking_Policy,\n        Predictable, Preelaborate, Pure, Queuing_Policy,\n        "
    "Remote_Call_Interface, Remote_Types, Restrictions,\n        Shared_Passive, Task_Dispatching_Policy, "
    "Volatile,\n        Volatile_Components\"";

// Explanation attached to the obsolete-name note, used only in Ada 83 mode; the other mode gives a
// short message without it.
const char *const OBSOLETE_CAUSE =
    "Pragmas \"System_Name, Storage_Unit, Memory_Size\" have been \n        removed from the language.  Pragma "
    "\"Interface\" has been \n        replaced by pragma \"Import\", with additional functionality.\n        "
    "Pragma \"Shared\" has been replaced by pragma \"Atomic\", \n        which is defined in the Systems "
    "Programming Annex.\n        Implementations are free to continue to support them, and \n        this "
    "implementation supports \"Interface\" and \"Shared\".\n        Use of these pragmas should now be "
    "considered \n        implementation-dependent.";

void issue_ada83_note(const pragma_entry *entry) {
  switch (entry->note) {
    case NOTE_NONE:
      break;
    case NOTE_NEW:
      warn83_msg(nullptr, prs_cur_pos(), "Continuing", "41", NEW_MEANING_CAUSE, nullptr, nullptr,
                 "Pragma %s may have new meaning", entry->name);
      break;
    case NOTE_OBSOLETE:
      // The same obsolete name is reported as an Ada 83 compatibility warning in that mode, and
      // otherwise as an implementation-dependent feature.
      if (fdrv_opts.ada83_mode) {
        warn83_msg(nullptr, prs_cur_pos(), "Continuing", "27", OBSOLETE_CAUSE, nullptr, nullptr,
                   "Pragma %s is no longer a standard pragma.", entry->name);
      } else {
        impl_dependent_msg(nullptr, prs_cur_pos(), "continuing", "Pragma %s is no longer a standard pragma",
                           entry->name);
      }
      break;
  }
}

// Valid only while spans are kept. Without them the designator has no full record behind its
// position, and the cast would reach past it, so each caller tests sourcepos_spanning_info_needed
// first.
full_source_position_struct *full_position_of(designator_ptr d) {
  // With spans kept, a designator's position is the first member of a full
  // position record.
  return reinterpret_cast<full_source_position_struct *>(d->designator_source_position_);
}

}  // namespace

void prs_parse_pragma(pragma_location_enum location) {
  source_position pragma_word_pos = prs_cur_pos();
  tm_match(PRAGMA);
  if (sourcepos_spanning_info_needed) {
    auto *span = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    span->fsrcpos_srcpos = prs_cur_pos();
    span->fsrcpos_start_position = pragma_word_pos;
    span->fsrcpos_end_position = NULL_SOURCE_POSITION;
    the_pragma_position = span;
  }
  designator_ptr pragma_id = nullptr;
  if (prs_cur() == INTERFACE_TOKEN) {
    // Reserved since Ada 2005, yet still the name of an obsolescent pragma.
    pragma_id = new_dummy_designator("Interface", prs_cur_pos());
  } else if (prs_cur() == IDENTIFIER) {
    // Built from the current token, so it must come before the advance past the name below.
    pragma_id = new_designator(tm_current_token());
  }
  if (pragma_id == nullptr) {
    // Not a pragma identifier at all: say so instead of taking a reserved
    // word or a delimiter for a name.
    error_msg(nullptr, prs_cur_pos(), "Skipping to semicolon", "Parse error: expected %s, got %s",
              token_class_print_name(IDENTIFIER), prs_cur_print_name());
    err_ignore_up_to_semicolon();
  } else {
    if (sourcepos_spanning_info_needed) full_position_of(pragma_id)->fsrcpos_start_position = pragma_word_pos;
    tm_advance();
    const char *name = designator_chars(pragma_id);
    // Group selection may read the third character, which a one-letter name does not have. The
    // shortest names in the tables have four letters, so nothing recognisable is turned away.
    if (strlen(name) < 3) {
      prs_pragma_UNRECOGNIZED(pragma_id);
    } else {
      const pragma_entry *entry = find_pragma(name);
      // Starts from the table search, and its address is passed to the target hook so that a
      // target can claim a name the tables lack.
      bool found = entry != nullptr;
      if (entry != nullptr) {
        // The handler parses the arguments itself. A null handler, as for Warnings, means an
        // informational message and a skip to the semicolon, yet the name still counts as found.
        if (entry->handler != nullptr) {
          entry->handler(location);
        } else {
          information_msg("2.8(11)", designator_source_position(pragma_id), "pragma Warnings NYI");
          err_ignore_up_to_semicolon();
        }
        issue_ada83_note(entry);
      }
      // Called for table names as well as unknown ones, and before the unrecognised warning, so
      // that a target has its say first. With the empty hook above, `found` is left unchanged.
      process_target_specific_pragmas(location, pragma_id, &found);
      if (!found) prs_pragma_UNRECOGNIZED(pragma_id);
    }
  }
  if (sourcepos_spanning_info_needed) {
    if (pragma_id != nullptr) full_position_of(pragma_id)->fsrcpos_end_position = prs_cur_pos();
    if (the_pragma_position != nullptr) the_pragma_position->fsrcpos_end_position = prs_cur_pos();
  }
  // The one place where the semicolon is consumed. A handler that consumed it too would make this
  // match fail on the token that follows.
  tm_match(lc_semicolon);
}
