// Diagnostics: every compile-time message of the tools goes through here.
// Messages are written to standard error in one fixed layout, counted per
// source file, hidden by a mask of kinds, limited by the error limit,
// recorded in the current source's message list (msgrec.h), and shown with
// the chain of instantiations through which they were reached.
//
// Also here: the plain reporters external_err and internal_err, and the
// internal consistency check, whose failure is a fatal internal error that
// leaves the current source file by throwing fatal_internal_error.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <stdexcept>

#include "switches.h"
#include "util.h"

struct heap_struct;

// ---------------------------------------------------------------------------
// Message kinds; the same bits form the masks that hide messages.
// ---------------------------------------------------------------------------

enum msg_kind_enum {
  INFO_MSG = 1,
  WARNING_MSG = 2,
  ERROR_MSG = 4,
  INTERNAL_MSG = 8,
  NYI_MSG = 16,
  IMPL_DEP_MSG = 32,
  WARN83_MSG = 64,
  PRAGMA_MSG = 128  // recorded, never printed
};
constexpr int ALL_MSG_KINDS = 255;

// Counts of the current source, one per kind.
struct msg_counts {
  int32_t info_count;
  int32_t warning_count;
  int32_t error_count;
  int32_t internal_count;
  int32_t nyi_count;
  int32_t impl_dep_count;
  int32_t warn83_count;
  int32_t pragma_count;
};

// ---------------------------------------------------------------------------
// The instance stack: the chain of instantiations, inlined bodies, default
// initializations and default parameters through which the current message
// is reached. The top is the innermost level.
// ---------------------------------------------------------------------------

enum instance_kind_enum {
  INST_PROCEDURE = 0,              // "inlined procedure"
  INST_FUNCTION = 1,               // "inlined function"
  INST_GENERIC = 2,                // "instance of generic"
  INST_SUBUNIT = 3,                // "inlined subunit"
  INST_DEFAULT_INITIALIZATION = 4, // "default initialization for object of type"
  INST_DEFAULT_PARAMETER = 5,      // "default parameter"
  INST_OTHER = 6                   // "code for"
};

struct msg_inst_struct {
  const char *template_file;            // source of the generic or inlined body
  source_position_struct inst_position; // the instantiation, call or declaration
  instance_kind_enum inst_kind;
  const char *template_name;
  msg_inst_struct *next;                // the enclosing level
};

// The words printed for an instance kind.
const char *instance_kind_text(instance_kind_enum kind);

void push_msg_instance_stack(const char *template_file, source_position_struct inst_position,
                             instance_kind_enum inst_kind, const char *template_name);
void pop_msg_instance_stack();
bool is_msg_instance_stack();

// The context lines of a message: one line per instance level, innermost
// first, for a message at `position`.
void print_msg_context(msg_inst_struct *inst_stack, source_position_struct position);

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

extern int real_suppressed;    // the mask saved when the error limit struck
extern int errors_overflowed;  // the error limit struck in the current source
extern int pr_indent_level;    // needed sources being read inside the current one
extern int msg_started;        // a multi-part message is open

// Filter applied to a message's own position before its first context line;
// a null result prints that line without position.
typedef source_position_struct (*msg_src_pos_filter_fn)(source_position_struct);
extern msg_src_pos_filter_fn src_pos_filter;
void set_msg_src_pos_filter(msg_src_pos_filter_fn filter);

// Duplicate tables, one per recording level.
constexpr int MSG_HASH_LEVELS = 60;
constexpr int MSG_HASH_BUCKETS = 127;
struct message_hash_struct {
  message_hash_struct *next;
  uintptr_t e1, e2, e3;
};
extern message_hash_struct **message_hash[MSG_HASH_LEVELS];
extern heap_struct *message_hash_heap[MSG_HASH_LEVELS];
extern int msg_hash_index;  // 0 for the file named on the command line

// ---------------------------------------------------------------------------
// Reporters. An LRM reference ("8.6(31)") and an action ("continuing") may
// be null. Positions are passed by value; NULL_SOURCE_POSITION is unknown.
// ---------------------------------------------------------------------------

#define DIAG_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

void information_msg(const char *LRM_reference, source_position_struct location,
                     const char *msgandformat, ...) DIAG_PRINTF(3, 4);
void warning_msg(const char *LRM_reference, source_position_struct location, const char *action,
                 const char *msgandformat, ...) DIAG_PRINTF(4, 5);
void error_msg(const char *LRM_reference, source_position_struct location, const char *action,
               const char *msgandformat, ...) DIAG_PRINTF(4, 5);
// An error that also stops IL generation (a warning for a static analyser).
void error_msg_stop_IL(const char *LRM_reference, source_position_struct location,
                       const char *action, const char *msgandformat, ...) DIAG_PRINTF(4, 5);
void NYI_msg(const char *LRM_reference, source_position_struct location, const char *action,
             const char *msgandformat, ...) DIAG_PRINTF(4, 5);
void impl_dependent_msg(const char *LRM_reference, source_position_struct location,
                        const char *action, const char *msgandformat, ...) DIAG_PRINTF(4, 5);
void internal_msg(source_position_struct location, const char *action, const char *msgandformat,
                  ...) DIAG_PRINTF(3, 4);
// Ada 83 warnings: nothing at all outside Ada 83 mode. The guide number,
// cause, remedy and notes may be null.
void warn83_msg(const char *LRM_reference, source_position_struct location, const char *action,
                const char *ACG_reference, const char *cause, const char *remedy,
                const char *notes, const char *msgandformat, ...) DIAG_PRINTF(8, 9);
// An Ada 83 warning in Ada 83 mode, a warning for a static analyser, else an error.
void error9x_warn83(const char *LRM_reference, source_position_struct location,
                    const char *action, const char *ACG_reference, const char *cause,
                    const char *remedy, const char *notes, const char *msgandformat, ...)
    DIAG_PRINTF(8, 9);
// Recorded, never printed nor hidden.
void pragma_msg(source_position_struct location, const char *msgandformat, ...) DIAG_PRINTF(2, 3);

// Multi-part messages: start_msg opens one (unless its kind is hidden),
// add_to_msg appends, end_msg appends, prints and closes it. The text of a
// multi-part message is kept within MSG_MAX_TEXT characters.
constexpr int MSG_MAX_TEXT = 999;
void start_msg(int kind, const char *LRM_reference, source_position_struct location,
               const char *action, const char *msgandformat, ...) DIAG_PRINTF(5, 6);
void add_to_msg(const char *msgandformat, ...) DIAG_PRINTF(1, 2);
void end_msg(const char *msgandformat, ...) DIAG_PRINTF(1, 2);

// ---------------------------------------------------------------------------
// Masks, counts, severities, duplicates
// ---------------------------------------------------------------------------

void suppress_msg(int kinds);
void unsuppress_msg(int kinds);
int current_suppressed_msg();
// Replaces the mask (0 instead while switch_emit_trace is on).
void set_current_suppressed_msg(int kinds);

// Sum of the counts of the given kinds (bits 1 to 64) for the current source.
int get_msg_count(int kinds);
// 20 internal error, 10 error, 2 warning, 1 not yet implemented, else 0.
int max_error_severity();

// 1 when the three key words were recorded before at the current level;
// otherwise records them and returns 0.
int message_already_displayed(uintptr_t e1, uintptr_t e2, uintptr_t e3);
void clear_message_hash_table();

// An upper estimate of the length of the formatted text.
int vprintlen(const char *format, va_list args);

// ---------------------------------------------------------------------------
// Plain reporters and fatal errors
// ---------------------------------------------------------------------------

// "Error: " and the text on standard error; when fatal, "Aborting..." and
// the process ends with STATUS_FAIL. Nothing is counted or recorded.
void external_err(bool fatal, const char *format, ...) DIAG_PRINTF(2, 3);
// "Internal Error in FILE  REVISION line N: " and the text; fatal as above.
void internal_err(bool fatal, const char *source_file, const char *revision, int line,
                  const char *format, ...) DIAG_PRINTF(5, 6);

// A failed internal consistency check. The per-file guard of the front end
// catches it; anywhere else it ends the process with the abort signal.
class fatal_internal_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reports "FATAL INTERNAL ERROR: %s" (the failed check's text, source file
// and line) with the action "Aborting", then throws fatal_internal_error.
[[noreturn]] void _assert(const char *check_text, const char *file, int line);

// The internal consistency check. CONSISTENCY_CHECK_TEXT reports `text` in
// place of the condition as written.
#define CONSISTENCY_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : _assert(#condition, __FILE__, __LINE__))
#define CONSISTENCY_CHECK_TEXT(condition, text) \
  ((condition) ? static_cast<void>(0) : _assert((text), __FILE__, __LINE__))
