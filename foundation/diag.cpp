// Diagnostics. See diag.h for the reporters and msgrec.h for the records
// and levels they write to.
//
// Layout of a message on standard error (5 blanks of indentation per needed
// source being read inside the current one):
//   [indent][file: ]Prefix [line L col C ][LRM:ref, ]text[, action ]\n
//   [context lines of the instance stack]
//   [Ada 83 extended lines]
//   \n
// Texts are formatted with vsnprintf into a buffer of exactly the needed size.
#include "diag.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "heap.h"
#include "host.h"
#include "msgrec.h"
#include "options.h"
#include "status.h"

// The current mask: a set bit hides that kind. Information is hidden until
// the driver sets the mask from its options.
static int suppressed = INFO_MSG;

// Stays 0 until check_error_limit copies the mask here, just before it sets the bits of all kinds.
int real_suppressed = 0;
int errors_overflowed = 0;
int pr_indent_level = 0;
int msg_started = 0;
msg_src_pos_filter_fn src_pos_filter = nullptr;

// A null slot means that level has no table yet. message_already_displayed builds one on first
// use, and clear_message_hash_table sets the slot back to null.
message_hash_struct **message_hash[MSG_HASH_LEVELS];
heap_struct *message_hash_heap[MSG_HASH_LEVELS];
int msg_hash_index = 0;

// The open multi-part message.
static struct {
  // end_msg reads this to decide whether closing the message must check the error limit.
  int kind;
  std::string LRM_reference;
  source_position_struct position;
  std::string action;
  // The top of the instance stack when the message was opened. end_msg prints this chain, whatever
  // was pushed or popped in between.
  msg_inst_struct *inst_stack;
  std::string text;
  msg_struct *record;
} open_msg;

// ---------------------------------------------------------------------------
// Formatting

static std::string vformat(const char *format, va_list args) {
  // A va_list can be walked only once, so the measuring pass uses a copy and leaves args for the
  // pass that writes.
  va_list measure;
  va_copy(measure, args);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A negative length is a formatting failure and zero is an empty text; both give an empty string
  // without a second pass.
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  // The size passed counts the terminating null, which lands on the string's own terminator. For
  // "abc" the length is 3 and the size passed is 4.
  vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// Measures on a copy, so the caller can still format with args afterwards. The result leaves out
// the terminating null, and a formatting failure counts as 0.
int vprintlen(const char *format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  return length < 0 ? 0 : length;
}

// Treats null and empty alike, so an optional part that is either one is printed without its
// label.
static bool present(const char *s) { return s && *s; }

static const char *kind_prefix(int kind) {
  switch (kind) {
    case INFO_MSG: return "Info: ";
    case WARNING_MSG: return "Warning: ";
    case ERROR_MSG: return "Error: ";
    case INTERNAL_MSG: return "Internal: ";
    case NYI_MSG: return "NYI: ";
    case IMPL_DEP_MSG: return "Impl Dep: ";
    case WARN83_MSG: return "Ada 83 Warning: ";
    default: return "Unknown message type: ";
  }
}

const char *instance_kind_text(instance_kind_enum kind) {
  switch (kind) {
    case INST_PROCEDURE: return "inlined procedure";
    case INST_FUNCTION: return "inlined function";
    case INST_GENERIC: return "instance of generic";
    case INST_SUBUNIT: return "inlined subunit";
    case INST_DEFAULT_INITIALIZATION: return "default initialization for object of type";
    case INST_DEFAULT_PARAMETER: return "default parameter";
    case INST_OTHER: return "code for";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "code for";
}

// ---------------------------------------------------------------------------
// Counting and hiding

static void count_kind(int kind) {
  // Expects a single kind bit. A combination of bits matches no case and is not counted.
  switch (kind) {
    case INFO_MSG: message_counts.info_count++; break;
    case WARNING_MSG: message_counts.warning_count++; break;
    case ERROR_MSG: message_counts.error_count++; break;
    case INTERNAL_MSG: message_counts.internal_count++; break;
    case NYI_MSG: message_counts.nyi_count++; break;
    case IMPL_DEP_MSG: message_counts.impl_dep_count++; break;
    case WARN83_MSG: message_counts.warn83_count++; break;
    case PRAGMA_MSG: message_counts.pragma_count++; break;
    default: break;
  }
}

// Whether a message whose mask bit is `bit` is hidden, after it was counted.
// The first internal message of a source is always shown.
static bool hidden(int bit) {
  // Relies on count_kind having run first, so a count of 1 means this very message. It passes even
  // when the error limit has set all bits; the second internal message obeys the mask again.
  if (bit == INTERNAL_MSG && message_counts.internal_count == 1) return false;
  return (suppressed & bit) != 0;
}

static void errors_stop_analysis() {
  // Reporters call this before they test the mask, so a hidden error changes the switch as well.
  // With switch_force on, analysis mode is left as it was.
  if (!switch_force) switch_analyze_only = 1;
}

// After an error was reported: the error limit of the current source.
static void check_error_limit() {
  // Called after the error was printed, so the one that reaches the limit is still seen. With a
  // limit of 3, errors 1 to 3 are printed, the notice follows the third, and the fourth is counted
  // but hidden.
  if (message_counts.error_count == switch_error_count) {
    external_err(false, "%s  %s", "Too many errors, not reporting any more.",
                 "Try increasing error count.");
    // Must be saved before the mask is widened below, or the earlier choice of hidden kinds would
    // be lost.
    real_suppressed = suppressed;
    errors_overflowed = 1;
    suppressed |= ALL_MSG_KINDS;
  } else if (message_counts.error_count > switch_error_count) {
    // Hidden errors are counted too, so the count can pass the limit without this function seeing
    // equality. This branch also applies when the mask was lowered after the limit struck. It
    // hides everything again, without a second notice and without touching real_suppressed.
    suppressed |= ALL_MSG_KINDS;
  }
}

// ---------------------------------------------------------------------------
// Printing

// Steps up to the LRM reference: indentation, file name, prefix, position.
static void print_msg_head(int kind, const char *LRM_reference, source_position_struct position,
                           msg_inst_struct *inst_stack) {
  // Standard output is buffered separately; flushing it first keeps earlier output ahead of the
  // message when both go to one terminal.
  fflush(stdout);
  // An empty string padded to a computed width gives the indentation: level 2 prints 10 blanks,
  // level 0 none.
  fprintf(stderr, "%*s", 5 * pr_indent_level, "");
  if (kind != INFO_MSG) fprintf(stderr, "%s: ", source_file_name ? source_file_name : "");
  fputs(kind_prefix(kind), stderr);
  source_position_struct shown = msg_printed_position(position, inst_stack);
  // With a null position the line and column are left out, and the text follows the prefix or the
  // LRM reference directly.
  if (!srcpos_is_null(shown)) {
    fprintf(stderr, "line %ld ", static_cast<long>(srcpos_line(shown)));
    fprintf(stderr, "col %ld%s", static_cast<long>(srcpos_col(shown)), " ");
  }
  if (present(LRM_reference)) fprintf(stderr, "LRM:%s, ", LRM_reference);
}

void print_msg_context(msg_inst_struct *inst_stack, source_position_struct position) {
  if (!inst_stack) return;
  if (src_pos_filter) position = src_pos_filter(position);
  bool first = true;
  for (msg_inst_struct *level = inst_stack; level; level = level->next) {
    bool known = !srcpos_is_null(position);
    // Two 64-bit numbers of up to 20 characters and the 12 characters of fixed words need 53 bytes
    // with the terminator, so 64 is enough.
    char where[64] = "";
    if (known) {
      snprintf(where, sizeof where, ": line %ld col %ld%s", static_cast<long>(srcpos_line(position)),
               static_cast<long>(srcpos_col(position)), "");
    }
    const char *file = level->template_file ? extract_file_name(level->template_file) : "";
    // The indentation is 7 blanks plus 5 per nested source, so 12 at level 1. "(In" and " in" have
    // the same width, which keeps the lines aligned. Without a position the line says "in" and the
    // file instead of "at", file and line.
    fprintf(stderr, "%*s%s %s %s %s %s%s", 7 + 5 * pr_indent_level, "", first ? "(In" : " in",
            instance_kind_text(level->inst_kind), level->template_name ? level->template_name : "",
            known ? "at" : "in", file, where);
    fputs(level->next ? ",\n" : ")\n", stderr);
    // The place of this instantiation lies in the enclosing level's source, so it becomes the
    // position for the next line.
    position = level->inst_position;
    first = false;
  }
}

// The optional parts of an Ada 83 warning. The pointers are borrowed from the caller of warn83_msg
// and used only while that call runs.
struct extended_parts {
  const char *ACG_reference;
  const char *cause;
  const char *remedy;
  const char *notes;
};

static void print_msg(int kind, const char *LRM_reference, source_position_struct position,
                      const char *action, const char *text, const extended_parts *extended) {
  // Silent mode stops printing only; by now the message has been counted and recorded.
  if (switch_silent) return;
  print_msg_head(kind, LRM_reference, position, message_instance_stack);
  fputs(text, stderr);
  if (present(action)) fprintf(stderr, ", %s ", action);
  fputc('\n', stderr);
  print_msg_context(message_instance_stack, position);
  if (extended) {
    if (present(extended->ACG_reference)) {
      fprintf(stderr, "Ada Compatibility Guide Number %s,\n", extended->ACG_reference);
    }
    // Cause and remedy need the verbose option, while the guide number and the notes are printed
    // without it.
    if (fdrv_opts.verbose_warn83) {
      if (present(extended->cause)) fprintf(stderr, "Cause:  %s\n", extended->cause);
      if (present(extended->remedy)) fprintf(stderr, "Remedy: %s\n", extended->remedy);
    }
    if (present(extended->notes)) fprintf(stderr, "Notes:  %s\n", extended->notes);
  }
  fputc('\n', stderr);
}

// Formats, records and prints one message that is not hidden.
static void report(int kind, const char *LRM_reference, source_position_struct position,
                   const char *action, const extended_parts *extended, const char *format,
                   va_list args) {
  // Formatted once, because this uses up args; the record and the printed message share the
  // result.
  std::string text = vformat(format, args);
  // Recording comes before printing, so the message list is filled in silent mode too.
  record_msg(kind, LRM_reference, position, message_instance_stack, text.c_str(), action,
             extended ? extended->ACG_reference : nullptr, extended ? extended->cause : nullptr,
             extended ? extended->remedy : nullptr, extended ? extended->notes : nullptr);
  print_msg(kind, LRM_reference, position, action, text.c_str(), extended);
}

// ---------------------------------------------------------------------------
// Reporters

void information_msg(const char *LRM_reference, source_position_struct location,
                     const char *msgandformat, ...) {
  // Counting comes before the mask test, so get_msg_count includes hidden messages. The other
  // reporters keep this order, except vwarn83.
  count_kind(INFO_MSG);
  if (hidden(INFO_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(INFO_MSG, LRM_reference, location, nullptr, nullptr, msgandformat, args);
  va_end(args);
}

void warning_msg(const char *LRM_reference, source_position_struct location, const char *action,
                 const char *msgandformat, ...) {
  count_kind(WARNING_MSG);
  if (hidden(WARNING_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(WARNING_MSG, LRM_reference, location, action, nullptr, msgandformat, args);
  va_end(args);
}

void error_msg(const char *LRM_reference, source_position_struct location, const char *action,
               const char *msgandformat, ...) {
  count_kind(ERROR_MSG);
  // Done before the mask test, so hiding errors doesn't let later phases run as if there had been
  // none.
  errors_stop_analysis();
  if (hidden(ERROR_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(ERROR_MSG, LRM_reference, location, action, nullptr, msgandformat, args);
  va_end(args);
  // Comes last, so that the "Too many errors" notice follows the error that caused it.
  check_error_limit();
}

void error_msg_stop_IL(const char *LRM_reference, source_position_struct location,
                       const char *action, const char *msgandformat, ...) {
  // For a static analyser the message is counted and labelled as a warning, so it adds nothing to
  // the error count.
  int kind = fdrv_opts.for_static_analyzer ? WARNING_MSG : ERROR_MSG;
  count_kind(kind);
  // Unlike error_msg, this leaves switch_analyze_only alone. When only analysis was requested,
  // switch_no_IL is not touched.
  if (!switch_analyze_only) switch_no_IL = 1;
  // The error bit decides for both kinds, so hiding warnings alone doesn't hide this message.
  if (hidden(ERROR_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(kind, LRM_reference, location, action, nullptr, msgandformat, args);
  va_end(args);
  check_error_limit();
}

void NYI_msg(const char *LRM_reference, source_position_struct location, const char *action,
             const char *msgandformat, ...) {
  count_kind(NYI_MSG);
  if (hidden(NYI_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(NYI_MSG, LRM_reference, location, action, nullptr, msgandformat, args);
  va_end(args);
}

void impl_dependent_msg(const char *LRM_reference, source_position_struct location,
                        const char *action, const char *msgandformat, ...) {
  count_kind(IMPL_DEP_MSG);
  if (hidden(IMPL_DEP_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(IMPL_DEP_MSG, LRM_reference, location, action, nullptr, msgandformat, args);
  va_end(args);
}

// Internal messages have their own count and don't check the error limit, but like errors they
// stop processing after analysis unless switch_force is on.
void internal_msg(source_position_struct location, const char *action, const char *msgandformat,
                  ...) {
  count_kind(INTERNAL_MSG);
  errors_stop_analysis();
  if (hidden(INTERNAL_MSG)) return;
  va_list args;
  va_start(args, msgandformat);
  report(INTERNAL_MSG, nullptr, location, action, nullptr, msgandformat, args);
  va_end(args);
}

static void vwarn83(const char *LRM_reference, source_position_struct location, const char *action,
                    const extended_parts *extended, const char *format, va_list args) {
  // Tested before counting, unlike the other reporters: an Ada 83 warning that is hidden or raised
  // outside Ada 83 mode leaves no trace in the counts.
  if (!fdrv_opts.ada83_mode || (suppressed & WARN83_MSG)) return;
  count_kind(WARN83_MSG);
  report(WARN83_MSG, LRM_reference, location, action, extended, format, args);
}

void warn83_msg(const char *LRM_reference, source_position_struct location, const char *action,
                const char *ACG_reference, const char *cause, const char *remedy,
                const char *notes, const char *msgandformat, ...) {
  extended_parts extended = {ACG_reference, cause, remedy, notes};
  va_list args;
  va_start(args, msgandformat);
  vwarn83(LRM_reference, location, action, &extended, msgandformat, args);
  va_end(args);
}

void error9x_warn83(const char *LRM_reference, source_position_struct location,
                    const char *action, const char *ACG_reference, const char *cause,
                    const char *remedy, const char *notes, const char *msgandformat, ...) {
  va_list args;
  va_start(args, msgandformat);
  // A variable argument list can't be handed on to another "..." function, so the text is
  // formatted here. It is then passed through "%s", so that a percent sign in it isn't read as a
  // conversion.
  std::string text = vformat(msgandformat, args);
  va_end(args);
  if (fdrv_opts.ada83_mode) {
    warn83_msg(LRM_reference, location, action, ACG_reference, cause, remedy, notes, "%s",
               text.c_str());
  } else if (fdrv_opts.for_static_analyzer) {
    warning_msg(LRM_reference, location, action, "%s", text.c_str());
  } else {
    error_msg(LRM_reference, location, action, "%s", text.c_str());
  }
}

void pragma_msg(source_position_struct location, const char *msgandformat, ...) {
  count_kind(PRAGMA_MSG);
  va_list args;
  va_start(args, msgandformat);
  std::string text = vformat(msgandformat, args);
  va_end(args);
  record_msg(PRAGMA_MSG, nullptr, location, message_instance_stack, text.c_str(), nullptr,
             nullptr, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Multi-part messages

// Appends to the open text, keeping it within MSG_MAX_TEXT characters; a
// text that reaches the limit ends in "...".
static void append_to_open_text(const std::string &addition) {
  std::string &text = open_msg.text;
  const size_t limit = static_cast<size_t>(MSG_MAX_TEXT);
  // A full text already ends in "...", so later parts are dropped and the dots stay at the end.
  if (text.size() >= limit) return;
  // Takes only what still fits. With 990 characters present, an addition of 20 gives 9; the text
  // is then 999 long and its last three characters become dots, leaving 996 of the message. A text
  // of exactly 999 also gets the dots.
  text.append(addition, 0, limit - text.size());
  if (text.size() == limit) text.replace(limit - 3, 3, "...");
}

static void update_open_record() {
  // The record is the last message of the current level, if it still is.
  if (open_msg.record && open_msg.record == message_list) {
    // Stores a fresh copy, because the buffer of open_msg.text may move as it grows. If another
    // message was recorded meanwhile, this record keeps its earlier text, though end_msg still
    // prints the full one.
    open_msg.record->msg_text = msg_heap_strdup(open_msg.text.c_str());
  }
}

void start_msg(int kind, const char *LRM_reference, source_position_struct location,
               const char *action, const char *msgandformat, ...) {
  // As in error_msg, counting and the effect on analysis come before the mask test, so they also
  // apply to a hidden message.
  switch (kind) {
    case INFO_MSG:
    case WARNING_MSG:
    case NYI_MSG:
    case IMPL_DEP_MSG:
      count_kind(kind);
      break;
    case ERROR_MSG:
    case INTERNAL_MSG:
      count_kind(kind);
      errors_stop_analysis();
      break;
    default:
      break;
  }
  // If no message is open, msg_started stays 0 here, and add_to_msg and end_msg then do nothing.
  // Callers need not ask whether the kind is hidden.
  if (hidden(kind)) return;
  msg_started = 1;
  va_list args;
  va_start(args, msgandformat);
  std::string text = vformat(msgandformat, args);
  va_end(args);
  open_msg.kind = kind;
  // Kept as copies, so the caller's strings need not outlive this call. Null becomes empty.
  open_msg.LRM_reference = LRM_reference ? LRM_reference : "";
  open_msg.position = location;
  open_msg.action = action ? action : "";
  open_msg.inst_stack = message_instance_stack;
  open_msg.text.clear();
  append_to_open_text(text);
  // Recorded now, with the first part of the text, so the message takes its place in the list when
  // it opens. Later parts reach the record through update_open_record.
  open_msg.record = record_msg(kind, LRM_reference, location, message_instance_stack,
                               open_msg.text.c_str(), action, nullptr, nullptr, nullptr, nullptr);
  // Only the head is written here; the text is held back until end_msg. Other output to standard
  // error in between would land in the middle of the message.
  if (!switch_silent) print_msg_head(kind, LRM_reference, location, message_instance_stack);
}

void add_to_msg(const char *msgandformat, ...) {
  if (!msg_started) return;
  va_list args;
  va_start(args, msgandformat);
  std::string text = vformat(msgandformat, args);
  va_end(args);
  append_to_open_text(text);
  update_open_record();
}

void end_msg(const char *msgandformat, ...) {
  if (!msg_started) return;
  va_list args;
  va_start(args, msgandformat);
  std::string text = vformat(msgandformat, args);
  va_end(args);
  append_to_open_text(text);
  update_open_record();
  if (!switch_silent) {
    // Prints the whole collected text at once, following the head that start_msg wrote.
    fputs(open_msg.text.c_str(), stderr);
    if (!open_msg.action.empty()) fprintf(stderr, ", %s ", open_msg.action.c_str());
    fputc('\n', stderr);
    print_msg_context(open_msg.inst_stack, open_msg.position);
  }
  msg_started = 0;
  // Forgets the record, so that no later update can write to a finished message.
  open_msg.record = nullptr;
  // Checked once the text is out and the message is closed, so the notice about the limit doesn't
  // split it.
  if (open_msg.kind == ERROR_MSG) check_error_limit();
}

// ---------------------------------------------------------------------------
// Masks, counts, severities

void suppress_msg(int kinds) { suppressed |= kinds; }
// Clears just the given bits: a mask of 5 (information and errors) with kinds 4 becomes 1.
void unsuppress_msg(int kinds) { suppressed &= ~kinds; }
int current_suppressed_msg() { return suppressed; }
void set_current_suppressed_msg(int kinds) { suppressed = switch_emit_trace ? 0 : kinds; }

int get_msg_count(int kinds) {
  int sum = 0;
  if (kinds & INFO_MSG) sum += message_counts.info_count;
  if (kinds & WARNING_MSG) sum += message_counts.warning_count;
  if (kinds & ERROR_MSG) sum += message_counts.error_count;
  if (kinds & INTERNAL_MSG) sum += message_counts.internal_count;
  if (kinds & NYI_MSG) sum += message_counts.nyi_count;
  if (kinds & IMPL_DEP_MSG) sum += message_counts.impl_dep_count;
  if (kinds & WARN83_MSG) sum += message_counts.warn83_count;
  return sum;
}

// Tests from worst to mildest, so one error among 40 warnings gives 10. Hidden messages that were
// counted weigh in as well; information, implementation-dependent and Ada 83 messages don't raise
// the result.
int max_error_severity() {
  if (message_counts.internal_count) return 20;
  if (message_counts.error_count) return 10;
  if (message_counts.warning_count) return 2;
  if (message_counts.nyi_count) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Instance stack and position filter

void push_msg_instance_stack(const char *template_file, source_position_struct inst_position,
                             instance_kind_enum inst_kind, const char *template_name) {
  // The level and copies of its strings live in the message heap, so the caller's strings may go
  // away after the call.
  heap_struct *heap = msg_heap_get();
  msg_inst_struct *level = static_cast<msg_inst_struct *>(mr_alloc(heap, sizeof(msg_inst_struct)));
  level->template_file = msg_heap_strdup(template_file ? template_file : "");
  level->inst_position = inst_position;
  level->inst_kind = inst_kind;
  level->template_name = msg_heap_strdup(template_name ? template_name : "");
  level->next = message_instance_stack;
  // Becomes the top only when it is completely filled in.
  message_instance_stack = level;
}

void pop_msg_instance_stack() {
  // Only moves the top outward and frees nothing, so a saved pointer such as open_msg.inst_stack
  // can still be followed. On an empty stack it does nothing.
  if (message_instance_stack) message_instance_stack = message_instance_stack->next;
}

bool is_msg_instance_stack() { return message_instance_stack != nullptr; }

// Passing null turns filtering off.
void set_msg_src_pos_filter(msg_src_pos_filter_fn filter) { src_pos_filter = filter; }

// ---------------------------------------------------------------------------
// Duplicate suppression

int message_already_displayed(uintptr_t e1, uintptr_t e2, uintptr_t e3) {
  int level = msg_hash_index;
  // Beyond the tables nothing is remembered and the answer is "not seen", so a message may repeat
  // but is not lost.
  if (level < 0 || level >= MSG_HASH_LEVELS) return 0;
  // The casts keep the low 32 bits and the unsigned sum may wrap harmlessly. For e1 = 10, e2 = 20,
  // e3 = 30 the key is 30 + 60 + 70 = 160, which goes to bucket 160 % 127 = 33.
  uint32_t key = static_cast<uint32_t>(e3) + 3u * static_cast<uint32_t>(e2) +
                 7u * static_cast<uint32_t>(e1);
  uint32_t bucket = key % MSG_HASH_BUCKETS;
  if (!message_hash[level]) {
    if (!message_hash_heap[level]) message_hash_heap[level] = mr_new_heap();
    message_hash[level] = static_cast<message_hash_struct **>(
        mr_alloc(message_hash_heap[level], MSG_HASH_BUCKETS * sizeof(message_hash_struct *)));
    // The search below stops at a null pointer, so each bucket must start as an empty chain.
    std::memset(message_hash[level], 0, MSG_HASH_BUCKETS * sizeof(message_hash_struct *));
  }
  for (message_hash_struct *e = message_hash[level][bucket]; e; e = e->next) {
    // Compares the full words, because different triples can share a key: (0, 1, 0) and (0, 0, 3)
    // both give 3.
    if (e->e1 == e1 && e->e2 == e2 && e->e3 == e3) return 1;
  }
  message_hash_struct *entry =
      static_cast<message_hash_struct *>(mr_alloc(message_hash_heap[level], sizeof *entry));
  entry->e1 = e1;
  entry->e2 = e2;
  entry->e3 = e3;
  entry->next = message_hash[level][bucket];
  message_hash[level][bucket] = entry;
  return 0;
}

void clear_message_hash_table() {
  int level = msg_hash_index;
  if (level < 0 || level >= MSG_HASH_LEVELS) return;
  // Cleared along with the heap memory that holds the table and its entries, so no lookup follows
  // a stale pointer. The heap stays in its slot, and the next lookup at this level builds a new
  // table from it.
  message_hash[level] = nullptr;
  if (message_hash_heap[level]) mr_return_all_memory(message_hash_heap[level]);
}

// ---------------------------------------------------------------------------
// Plain reporters and the consistency check

void external_err(bool fatal, const char *format, ...) {
  fflush(stdout);
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  fprintf(stderr, "Error: %s\n", text.c_str());
  if (fatal) {
    fputs("Aborting...\n", stderr);
    // Flushed explicitly before the process ends, so that the message doesn't depend on what
    // exit_process does with open streams.
    fflush(stderr);
    exit_process(STATUS_FAIL);
  }
}

void internal_err(bool fatal, const char *source_file, const char *revision, int line,
                  const char *format, ...) {
  fflush(stdout);
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  // Null names are replaced by empty strings, since passing null for "%s" is undefined.
  fprintf(stderr, "Internal Error in %s  %s line %d: %s\n", source_file ? source_file : "",
          revision ? revision : "", line, text.c_str());
  if (fatal) {
    fputs("Aborting...\n", stderr);
    fflush(stderr);
    exit_process(STATUS_FAIL);
  }
}

void _assert(const char *check_text, const char *file, int line) {
  std::string detail = std::string(check_text ? check_text : "") + " (" +
                       (file ? extract_file_name(file) : "") + " line " + std::to_string(line) +
                       ")";
  // The detail goes in through "%s" because the text of a condition may itself contain a percent
  // sign. Being an internal message, it raises max_error_severity to 20 for whoever catches the
  // exception.
  internal_msg(NULL_SOURCE_POSITION, "Aborting", "FATAL INTERNAL ERROR: %s", detail.c_str());
  fflush(stderr);
  // Thrown even if the mask or silent mode kept the message from being printed. The exception
  // carries the detail without the "FATAL INTERNAL ERROR" words.
  throw fatal_internal_error(detail);
}
