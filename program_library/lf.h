// The library file ADA.LIB: its reader and writer, the settings a new
// library gets from the installation's site directory, and the questions
// whether a directory holds a library.
#pragma once

#include "lti.h"

struct heap_struct;

// The directory prefix of library files: the current directory, "".
const char *lf_current_directory();

bool lf_lib_exists();
bool lf_lib_exists_at_path(const char *directory);
bool lf_unit_map_exists_at_path(const char *directory);
bool lf_file_exists_at_path(const char *file, const char *directory);

// ---------------------------------------------------------------------------
// Locking
//
// Two programs may work in one library at the same time (a build and an edit
// of its options, two registrations). Every read-modify-write of a library's
// files holds an exclusive flock on the lock file LF_LOCK_FILE_NAME in the
// library directory, and every reader holds a shared one while it reads. A
// lock is waited for, polling, for LF_LOCK_TIMEOUT_SECONDS (the environment
// variable OSTREL_LIBRARY_LOCK_TIMEOUT, in seconds, may set another time);
// then the operation fails with a message that names the lock file.
//
// The rule: a lock is never held while a child process runs. The compiler
// runs the registration tool as a child and the builder runs the compiler
// and the C compiler; a lock held across them would deadlock or serialise
// every build. So the locks live inside this layer's own operations: the
// readers lock while they read, and the writers lock, read the file on disk
// again, merge it with what this process changed (UNIT.MAP entry by entry;
// ADA.LIB only when no one else changed it since it was read), write and
// unlock. Only a tool that runs no child between reading and writing (qopts)
// may hold the exclusive lock from the read to the write, which makes its
// whole edit one step. Locks nest within a process: asking again for a lock
// already held only counts. The lock file is left in place; removing it
// would race with programs waiting for it. Information files are never
// read-modified-written (the compiler writes a source's file whole, from its
// compilation), so their replacement by rename needs no lock.
// ---------------------------------------------------------------------------

constexpr const char *LF_LOCK_FILE_NAME = "ADA.LCK";
constexpr int LF_LOCK_TIMEOUT_SECONDS = 60;

// A lock taken by lf_lock_library; slot -1 when nothing is held.
struct lf_lock_struct {
  int slot;
};

// Takes the shared or exclusive lock of the library in `directory` ("" for
// the current directory). False, after a message, when it cannot be had in
// time. A shared lock of a library that has no lock file yet holds nothing
// and succeeds.
bool lf_lock_library(const char *directory, bool exclusive, lf_lock_struct *lock);
void lf_unlock_library(lf_lock_struct *lock);

// Reads the library directory's ADA.LIB into the record (which must exist)
// and clears lib_modified. False when the file could not be read or gave
// errors; such a library is never written back (lib_read_errors).
bool lf_read_library_file(lib_info_struct *lib, heap_struct *heap);
// Writes ADA.LIB when lib_modified is set, and clears the flag. False, with
// the flag still set and the file as it was, when it could not be written:
// the file was read with errors, another program changed it since it was
// read (and this process changed it too), it is read-only or not a regular
// file, or the lock could not be had. A symbolic link is written through.
bool lf_write_library_file(lib_info_struct *lib);
// Settings of a new library from SITE/<target>.rts_path, SITE/rts_path or
// the built-in defaults; sets lib_modified.
void lf_read_library_defaults(lib_info_struct *lib, heap_struct *heap);
// The run-time identifier that chooses the site file.
void lf_set_target_library_identifier(const char *identifier);

// Forgets every setting the library file gives, before it is read again.
void lf_clear_library_settings(lib_info_struct *lib);
// Forgets what the writers remember of the files as they were read (all
// libraries), when the library heap goes.
void lf_forget_read_files();

// The subdirectory line of a list: its names joined by single blanks.
std::string lf_subdir_line(subdir_struct *list);
