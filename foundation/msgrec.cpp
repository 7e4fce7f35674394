// Message recording levels and the message file. See msgrec.h.
//
// Message file of one source, for each message in the order of recording:
//   MSGTYPE: kind          MSGLINE: line       MSGCOL: column
//   MSGLRMREF: ref         MSGACGREF: number   MSGTXT: text
//   MSGACTION: action      MSGCAUSE: cause     MSGREMEDY: remedy
//   MSGNOTES: notes
//   per instance level, outermost first:
//     MSGINSTKIND: kind  MSGINSTLINE: line  MSGINSTCOL: column
//     MSGINSTFILE: file  MSGINSTSYM: name   MSGINSTEND
//   MSGEND
// The first write after recording starts for a source replaces the file,
// so that it never holds the messages of an earlier compilation; later
// writes for the same start append.
#include "msgrec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "switches.h"

// Keeps diagnostics as linked records on one message heap, writes them to a message file and lets
// readers walk them. start_msg_recording must come first, since record_msg returns null without
// it; push_msg_recording and pop_msg_recording set the current list aside for a nested source and
// bring it back. end_msg_recording writes the file if a listing or save switch asks for it and
// frees the heap when the last recording ends, so no record or text pointer may be used after
// that. Readers share one cursor, current_message, which msg_is_next moves and which stands in for
// a null message argument.
msg_struct *message_list_head = nullptr;
// The last record of the list, kept so that appending needs no walk; null exactly when the head is
// null.
msg_struct *message_list = nullptr;
msg_counts message_counts = {};
msg_inst_struct *message_instance_stack = nullptr;
const char *source_file_name = "";
int lex_nb_lines = 0;
int lex_nb_semicolons = 0;

// Levels set aside by push_msg_recording, innermost first.
msg_stack *message_stack = nullptr;
heap_struct *msg_heap = nullptr;
// Cursor of the read interface; null means before the first message, and also after the last.
msg_struct *current_message = nullptr;

int switch_paginated_listing = 0;
int switch_relevant_listing = 0;

// Hooks through which the library is reached; while they are null there is no library and
// write_msg_file writes nothing.
msg_library_access msg_file_library = {nullptr, nullptr};

// Recordings started and not yet ended.
static int started_count = 0;
// The shared empty string of the records, on the message heap.
static const char *empty_string = "";
// No message file has been written since recording started for the source.
static bool msg_file_fresh = true;

static const char *const STANDARD_SOURCE_NAME = "standard.ada";

// Creates the heap on first use, and again after end_msg_recording has returned the old one, so
// callers should not keep the pointer across recordings.
heap_struct *msg_heap_get() {
  if (!msg_heap) msg_heap = mr_new_heap();
  return msg_heap;
}

// Returns a copy that lives as long as the message heap. A text too long for one heap object is
// cut and ends in "...", so the result may be shorter than the input.
char *msg_heap_strdup(const char *text) {
  heap_struct *heap = msg_heap_get();
  size_t length = strlen(text);
  if (length + 1 > MR_MAX_ALLOC) {
    // One heap object holds at most MR_MAX_ALLOC bytes: keep the start.
    length = MR_MAX_ALLOC - 1;
    char *copy = static_cast<char *>(mr_alloc(heap, length + 1));
    // The copy fills exactly MR_MAX_ALLOC bytes: the first MR_MAX_ALLOC - 4 characters of the
    // text, then three dots and the terminator, which are the 4 bytes copied next.
    std::memcpy(copy, text, length - 3);
    std::memcpy(copy + length - 3, "...", 4);
    return copy;
  }
  char *copy = static_cast<char *>(mr_alloc(heap, length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Null and "" both give the shared empty string, so the text fields of a record are never null and
// can go straight to %s.
static const char *copy_or_empty(const char *s) {
  return (s && *s) ? msg_heap_strdup(s) : empty_string;
}

// Appends one record to the current level and makes it the new tail. The texts are copied, so the
// caller may reuse its buffers, but inst_stack is kept as a pointer and must stay valid as long as
// the record. The message counts are not changed here.
msg_struct *record_msg(int kind, const char *LRM_reference, source_position_struct position,
                       msg_inst_struct *inst_stack, const char *text, const char *action,
                       const char *ACG_reference, const char *cause, const char *remedy,
                       const char *notes) {
  if (started_count == 0) return nullptr;  // no recording level exists
  msg_struct *m = static_cast<msg_struct *>(mr_alloc(msg_heap_get(), sizeof(msg_struct)));
  m->next_msg = nullptr;
  m->msg_LRM_reference = copy_or_empty(LRM_reference);
  m->msg_type = kind;
  m->msg_position = position;
  m->msg_instance_stack = inst_stack;
  m->msg_text = copy_or_empty(text);
  m->msg_action = copy_or_empty(action);
  m->msg_ACG_reference = copy_or_empty(ACG_reference);
  m->msg_cause = copy_or_empty(cause);
  m->msg_remedy = copy_or_empty(remedy);
  m->msg_notes = copy_or_empty(notes);
  if (message_list) {
    message_list->next_msg = m;
  } else {
    message_list_head = m;
  }
  message_list = m;
  return m;
}

// ---------------------------------------------------------------------------
// Levels

void start_msg_recording(const char *name) {
  // Starts an empty list without freeing earlier records, which stay on the heap until the last
  // recording ends.
  heap_struct *heap = msg_heap_get();
  started_count++;
  message_list_head = nullptr;
  message_list = nullptr;
  message_instance_stack = nullptr;
  current_message = nullptr;
  message_counts = msg_counts{};
  // Made afresh on the heap; end_msg_recording has to put the literal back before this copy
  // disappears.
  empty_string = mr_strdup(heap, "");
  source_file_name = msg_heap_strdup(extract_file_name(name ? name : ""));
  msg_file_fresh = true;
  // An overflow in the previous recording must not silence this one, so the saved suppression
  // setting is put back.
  if (errors_overflowed) {
    set_current_suppressed_msg(real_suppressed);
    errors_overflowed = 0;
  }
}

// Sets the whole state of the current source aside and begins an empty one for a nested source.
// Each call needs a matching pop_msg_recording, which also undoes the indent and hash level
// changes. started_count is not touched, so a recording must already be running for messages to be
// kept.
void push_msg_recording(const char *name) {
  msg_stack *saved = static_cast<msg_stack *>(mr_alloc(msg_heap_get(), sizeof(msg_stack)));
  saved->next = message_stack;
  saved->list_head = message_list_head;
  saved->list_tail = message_list;
  saved->counts = message_counts;
  saved->inst_stack = message_instance_stack;
  saved->source_file_name = source_file_name;
  saved->line_count = lex_nb_lines;
  saved->semicolon_count = lex_nb_semicolons;
  message_stack = saved;

  message_list_head = nullptr;
  message_list = nullptr;
  message_instance_stack = nullptr;
  lex_nb_lines = 0;
  lex_nb_semicolons = 0;
  message_counts = msg_counts{};
  source_file_name = name ? msg_heap_strdup(name) : empty_string;
  pr_indent_level++;
  msg_hash_index++;
  // The index goes on counting past MSG_HASH_LEVELS so that pops stay balanced; only a level that
  // has a table is cleared, to keep entries of an earlier source at the same depth from counting
  // for this one.
  if (msg_hash_index < MSG_HASH_LEVELS && message_hash[msg_hash_index]) clear_message_hash_table();
}

void pop_msg_recording() {
  msg_stack *saved = message_stack;
  // Catches a pop without a push before the saved level is read.
  CONSISTENCY_CHECK_TEXT(saved != nullptr, "saved_file");
  message_list_head = saved->list_head;
  message_list = saved->list_tail;
  message_counts = saved->counts;
  source_file_name = saved->source_file_name;
  message_instance_stack = saved->inst_stack;
  message_stack = saved->next;
  // Line and semicolon totals are added, not restored: 100 lines before the push and 20 in the
  // nested source give 120. The message counts and the list, by contrast, return to the outer
  // level's own values.
  lex_nb_lines += saved->line_count;
  lex_nb_semicolons += saved->semicolon_count;
  pr_indent_level--;
  CONSISTENCY_CHECK(msg_hash_index > 0);
  msg_hash_index--;
}

// The file is written first because the records it reads live on the heap that may be returned
// below. With nested starts the heap stays until the count reaches zero.
void end_msg_recording() {
  if (switch_save_msg_file || switch_continuous_listing || switch_paginated_listing ||
      switch_relevant_listing || switch_error_listing) {
    write_msg_file();
  }
  // An extra call without a start leaves the count at zero instead of making it negative, which
  // would defeat the test in record_msg.
  if (started_count > 0) started_count--;
  if (started_count == 0 && msg_heap) {
    // Every record, text, saved level and instance level goes at once.
    mr_return_heap(msg_heap);
    msg_heap = nullptr;
    // These pointers all led into the returned heap, so each must be cleared before the next
    // recording.
    message_list_head = nullptr;
    message_list = nullptr;
    message_instance_stack = nullptr;
    message_stack = nullptr;
    current_message = nullptr;
    msg_started = 0;
    empty_string = "";
    source_file_name = "";
  }
}

// ---------------------------------------------------------------------------
// The message file

static lib_info_struct *current_library() {
  return msg_file_library.current_library ? msg_file_library.current_library() : nullptr;
}

// Opens the current library through the hook if none is open yet. The name is allocated on the
// message heap, so it is not freed by the caller and is gone when the last recording ends.
char *get_msg_file_name(const char *name) {
  lib_info_struct *lib = current_library();
  if (!lib && msg_file_library.open_current_library) lib = msg_file_library.open_current_library();
  return derivative_full_filename(name, lib, Message, msg_heap_get());
}

static void write_inst_levels(FILE *file, msg_inst_struct *level) {
  if (!level) return;
  // The chain runs from the innermost level outwards, so recursing before printing reverses it.
  write_inst_levels(file, level->next);  // the outermost level first
  fprintf(file, "MSGINSTKIND: %d\n", static_cast<int>(level->inst_kind));
  fprintf(file, "MSGINSTLINE: %ld\n", static_cast<long>(srcpos_line(level->inst_position)));
  fprintf(file, "MSGINSTCOL: %ld\n", static_cast<long>(srcpos_col(level->inst_position)));
  fprintf(file, "MSGINSTFILE: %s\n", level->template_file);
  fprintf(file, "MSGINSTSYM: %s\n", level->template_name);
  fprintf(file, "MSGINSTEND\n");
}

void write_msg_file() {
  // Looks only for a library that is already open; writing messages does not open one.
  if (!current_library()) return;
  if (same_filename(source_file_name, STANDARD_SOURCE_NAME)) return;
  char *name = get_msg_file_name(source_file_name);
  FILE *file = fopen(name, msg_file_fresh ? "w" : "a");
  if (!file) {
    external_err(false, "Unable to open Message File %s\n", name);
    return;
  }
  // Set only after a successful open, so that after a failure the next attempt still replaces the
  // old file.
  msg_file_fresh = false;
  // Clearing the cursor makes msg_is_next begin at the head. A reader's own position is lost, and
  // the cursor is null again when the loop ends.
  current_message = nullptr;
  while (msg_is_next()) {
    msg_struct *m = current_message;
    fprintf(file, "MSGTYPE: %d\n", m->msg_type);
    fprintf(file, "MSGLINE: %ld\n", static_cast<long>(srcpos_line(m->msg_position)));
    fprintf(file, "MSGCOL: %ld\n", static_cast<long>(srcpos_col(m->msg_position)));
    fprintf(file, "MSGLRMREF: %s\n", m->msg_LRM_reference);
    fprintf(file, "MSGACGREF: %s\n", m->msg_ACG_reference);
    fprintf(file, "MSGTXT: %s\n", m->msg_text);
    fprintf(file, "MSGACTION: %s\n", m->msg_action);
    fprintf(file, "MSGCAUSE: %s\n", m->msg_cause);
    fprintf(file, "MSGREMEDY: %s\n", m->msg_remedy);
    fprintf(file, "MSGNOTES: %s\n", m->msg_notes);
    write_inst_levels(file, m->msg_instance_stack);
    fprintf(file, "MSGEND\n");
  }
  // ferror has to be asked before fclose, which ends the stream. fclose can fail too, when the
  // last buffered data cannot be written, so both results count.
  bool failed = ferror(file) != 0;
  if (fclose(file) != 0) failed = true;
  if (failed) external_err(false, "Unable to write Message File %s", name);
}

// ---------------------------------------------------------------------------
// Read interface

static msg_struct *which(msg_struct *msg) { return msg ? msg : current_message; }

msg_struct *get_msg_list() { return message_list_head; }

// Moves to the next message, or to the head when the cursor is null. After the last message it
// returns false and leaves the cursor null, so a further call starts the walk again.
bool msg_is_next() {
  current_message = current_message ? current_message->next_msg : message_list_head;
  return current_message != nullptr;
}

int get_msg_type(msg_struct *msg) {
  msg_struct *m = which(msg);
  return m ? m->msg_type : 0;
}

// Each getter returns the record's own text, not a copy, so the result is valid only while the
// message heap lives. Without a message it is "".
#define MSG_STRING_FIELD(function, field)        \
  const char *function(msg_struct *msg) {        \
    msg_struct *m = which(msg);                  \
    return m ? m->field : "";                    \
  }
MSG_STRING_FIELD(get_msg_text, msg_text)
MSG_STRING_FIELD(get_msg_action, msg_action)
MSG_STRING_FIELD(get_msg_cause, msg_cause)
MSG_STRING_FIELD(get_msg_remedy, msg_remedy)
MSG_STRING_FIELD(get_msg_notes, msg_notes)
MSG_STRING_FIELD(get_msg_LRM_reference, msg_LRM_reference)
MSG_STRING_FIELD(get_msg_ACG_reference, msg_ACG_reference)
#undef MSG_STRING_FIELD

msg_inst_struct *get_msg_inst_stack_top(msg_struct *msg) {
  msg_struct *m = which(msg);
  return m ? m->msg_instance_stack : nullptr;
}

// A message inside instances is placed at the position of the outermost one, the last in the
// chain; without instances its own position is used.
source_position_struct msg_printed_position(source_position_struct own, msg_inst_struct *inst_stack) {
  if (!inst_stack) return own;
  while (inst_stack->next) inst_stack = inst_stack->next;
  return inst_stack->inst_position;
}

// The position that the line and column getters and msg_should_precede share, so that the order
// agrees with the numbers shown.
static source_position_struct printed_position(msg_struct *m) {
  return m ? msg_printed_position(m->msg_position, m->msg_instance_stack) : NULL_SOURCE_POSITION;
}

long get_msg_line_number(msg_struct *msg) { return srcpos_line(printed_position(which(msg))); }
long get_msg_column_number(msg_struct *msg) { return srcpos_col(printed_position(which(msg))); }

// The n-th (from 0) piece of the LRM reference split at '.', '(' and ')'.
static int LRM_piece(msg_struct *msg, int n) {
  msg_struct *m = which(msg);
  if (!m) return 0;
  constexpr size_t MAX_LRM_REFERENCE = 260;
  char copy[MAX_LRM_REFERENCE + 1];
  // The scan cuts its text in place, so it works on a copy and leaves the record unchanged; a
  // longer reference is cut at 260 characters.
  snprintf(copy, sizeof copy, "%s", m->msg_LRM_reference);
  int index = 0;
  char *p = copy;
  while (*p) {
    while (*p && strchr(".()", *p)) p++;
    if (!*p) break;
    char *start = p;
    while (*p && !strchr(".()", *p)) p++;
    // Ends the piece for atoi and steps past the separator; at the end of the text p must stay on
    // the terminator.
    if (*p) *p++ = '\0';
    // A piece that does not begin with a number gives 0, the same as a missing piece.
    if (index == n) return atoi(start);
    index++;
  }
  return 0;
}

// For "13.3.1(5)" the four getters return 13, 3, 1 and 5.
int get_msg_LRM_section(msg_struct *msg) { return LRM_piece(msg, 0); }
int get_msg_LRM_clause(msg_struct *msg) { return LRM_piece(msg, 1); }
int get_msg_LRM_subclause(msg_struct *msg) { return LRM_piece(msg, 2); }
int get_msg_LRM_paragraph(msg_struct *msg) { return LRM_piece(msg, 3); }

// Unlike the message getters, the instance getters have no current item: null gives null, 0, "" or
// INST_OTHER, so a walk can simply stop at null.
msg_inst_struct *get_msg_inst_stack_next(msg_inst_struct *inst) { return inst ? inst->next : nullptr; }
long get_msg_inst_line_number(msg_inst_struct *inst) {
  return inst ? static_cast<long>(srcpos_line(inst->inst_position)) : 0;
}
long get_msg_inst_column_number(msg_inst_struct *inst) {
  return inst ? static_cast<long>(srcpos_col(inst->inst_position)) : 0;
}
instance_kind_enum get_msg_inst_kind(msg_inst_struct *inst) {
  return inst ? inst->inst_kind : INST_OTHER;
}
const char *get_msg_inst_filename(msg_inst_struct *inst) { return inst ? inst->template_file : ""; }
const char *get_msg_inst_sym_name(msg_inst_struct *inst) { return inst ? inst->template_name : ""; }

// Strictly less, so messages at the same position precede each other in neither direction. All
// messages within one outermost instance compare equal. Both arguments must point to msg_struct; a
// null one takes the null position, not the cursor's. File names are not compared.
bool msg_should_precede(void *a, void *b) {
  return printed_position(static_cast<msg_struct *>(a)).srcpos_line_col <
         printed_position(static_cast<msg_struct *>(b)).srcpos_line_col;
}
