// Message recording: every message the diagnostics show is also kept in a
// list that belongs to the source being read. Recording is organised in
// levels: one for the file being compiled (or registered) and one more for
// each needed source read in the middle of it, so that each file's messages,
// counts and instance stack stay apart. At the end of a file the list can be
// written to the source's message file, a text file of tagged lines read by
// the lister.
#pragma once

#include <cstdint>

#include "diag.h"
#include "util.h"

struct heap_struct;
struct lib_info_struct;

// One recorded message. Absent strings are one shared empty string, never null.
struct msg_struct {
  msg_struct *next_msg;                // next message of the same level
  const char *msg_LRM_reference;
  int msg_type;                        // the kind, 1 to 128
  source_position_struct msg_position; // the message's own position
  msg_inst_struct *msg_instance_stack; // shared, not copied
  const char *msg_text;
  const char *msg_action;
  const char *msg_ACG_reference;
  const char *msg_cause;
  const char *msg_remedy;
  const char *msg_notes;
};

// A saved recording level.
struct msg_stack {
  msg_stack *next;  // the level below
  msg_struct *list_head;
  msg_struct *list_tail;
  msg_counts counts;
  msg_inst_struct *inst_stack;
  const char *source_file_name;
  int line_count;
  int semicolon_count;
};

// The current level.
extern msg_struct *message_list_head;
extern msg_struct *message_list;  // the last record
extern msg_counts message_counts;
extern msg_inst_struct *message_instance_stack;
extern const char *source_file_name;  // printed in front of messages
// Lines and semicolons of the current source, counted by the lexer.
extern int lex_nb_lines;
extern int lex_nb_semicolons;

extern msg_stack *message_stack;      // the top saved level
extern heap_struct *msg_heap;         // records, texts, levels, instance stacks
extern msg_struct *current_message;   // cursor of the read interface

// Switches of the listings that read the message file (besides those of
// switches.h).
extern int switch_paginated_listing;
extern int switch_relevant_listing;

// What message files need of the program library. The library layer
// installs these; while it has not, no library is open and no message file
// is written.
struct msg_library_access {
  lib_info_struct *(*current_library)();       // the open library, or null
  lib_info_struct *(*open_current_library)();  // opens the library of the current directory
};
extern msg_library_access msg_file_library;

// Levels.
void start_msg_recording(const char *source_file_name);
void push_msg_recording(const char *source_file_name);
void pop_msg_recording();
void end_msg_recording();
void write_msg_file();

// Appends one message to the current level's list; the strings are copied
// (null becomes the shared empty string). Returns the record, or null when
// no recording level exists.
msg_struct *record_msg(int kind, const char *LRM_reference, source_position_struct position,
                       msg_inst_struct *inst_stack, const char *text, const char *action,
                       const char *ACG_reference, const char *cause, const char *remedy,
                       const char *notes);
// A copy of `text` on the message heap, cut to what one heap object holds.
char *msg_heap_strdup(const char *text);
// The message heap, created when there is none.
heap_struct *msg_heap_get();

// Read interface. A null record means current_message.
msg_struct *get_msg_list();
bool msg_is_next();
int get_msg_type(msg_struct *msg);
const char *get_msg_text(msg_struct *msg);
const char *get_msg_action(msg_struct *msg);
const char *get_msg_cause(msg_struct *msg);
const char *get_msg_remedy(msg_struct *msg);
const char *get_msg_notes(msg_struct *msg);
const char *get_msg_LRM_reference(msg_struct *msg);
const char *get_msg_ACG_reference(msg_struct *msg);
msg_inst_struct *get_msg_inst_stack_top(msg_struct *msg);
long get_msg_line_number(msg_struct *msg);
long get_msg_column_number(msg_struct *msg);
int get_msg_LRM_section(msg_struct *msg);
int get_msg_LRM_clause(msg_struct *msg);
int get_msg_LRM_subclause(msg_struct *msg);
int get_msg_LRM_paragraph(msg_struct *msg);
msg_inst_struct *get_msg_inst_stack_next(msg_inst_struct *inst);
long get_msg_inst_line_number(msg_inst_struct *inst);
long get_msg_inst_column_number(msg_inst_struct *inst);
instance_kind_enum get_msg_inst_kind(msg_inst_struct *inst);
const char *get_msg_inst_filename(msg_inst_struct *inst);
const char *get_msg_inst_sym_name(msg_inst_struct *inst);
// The message file's name for a source, on the message heap.
char *get_msg_file_name(const char *source_file_name);
// Whether `a` comes strictly before `b` by printed position (for lq_sort).
bool msg_should_precede(void *a, void *b);

// The position printed for a message: the outermost instance position when
// there is an instance stack, else the message's own.
source_position_struct msg_printed_position(source_position_struct own, msg_inst_struct *inst_stack);
