// Host environment (Linux): installation root and its bin and lib
// directories, path names, file operations, child processes, restarting the
// running program, exit status, the phase-timing clock, the memory that the
// arena heaps are built from, and the host name.
#pragma once

#include <cstddef>
#include <cstdint>

struct string_list_struct;

// Longest path name the host layer forms (terminator included). A longer
// result is a fatal external error, never a silent truncation.
constexpr size_t HOST_MAX_PATH = 4096;

// Size and alignment of the blocks handed to the arena heaps.
constexpr size_t HOST_PAGE_SIZE = 4096;

// ---------------------------------------------------------------------------
// Installation root
// ---------------------------------------------------------------------------

extern const char *const dflt_root_envar;   // "OSTREL"
extern const char *const bin_location;      // "bin"
extern const char *const irts_lib_location; // "lib"

extern const char *root_dir;          // the installation root
extern char _root_dir[HOST_MAX_PATH]; // buffer of a derived or given root
extern char _bin_dir[HOST_MAX_PATH];  // root joined with "bin"
extern char _lib_dir[HOST_MAX_PATH];  // root joined with "lib"
extern char full_exec_name[HOST_MAX_PATH];  // full path of the running program

// Starts message recording under the program name, finds the running
// program and sets the installation root: $OSTREL, or else the program's
// directory without a last component "bin". A root taken from the
// executable is announced by an information message: at once when
// information messages are shown at that moment, else when the tool calls
// host_note_default_root after reading its options.
void init_state(const char *program_name);

// True when the root was derived from the executable (OSTREL unset).
extern bool host_root_from_executable;

// Prints the note of a root derived from the executable, once per process,
// when `shown` (the tool's "-v", or information messages unhidden).
void host_note_default_root(bool shown);

// "-xd": the last string of the collected option list becomes the root;
// the bin and lib directories are derived again.
void new_root_dir(string_list_struct *dirs);

// ---------------------------------------------------------------------------
// Path names
// ---------------------------------------------------------------------------

// The part after the last "/" (the whole name without one).
const char *extract_file_name(const char *path);

// The directory part of `path` into `buffer` (HOST_MAX_PATH bytes unless
// `size` says otherwise); empty without "/". Returns buffer.
char *extract_file_path(const char *path, char *buffer, size_t size = HOST_MAX_PATH);

// `directory` "/" `name`, or `name` alone when the directory is null or
// empty or the name is absolute. Returns buffer.
char *full_path_name(const char *directory, const char *name, char *buffer,
                     size_t size = HOST_MAX_PATH);

// The full path of the running program (from /proc/self/exe; failing that,
// from the program name and PATH). Returns buffer.
char *full_executable_path_name(const char *program_name, char *buffer,
                                size_t size = HOST_MAX_PATH);

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool file_exists(const char *path);
bool is_directory(const char *path);
void remove_file(const char *path, bool verbose);
void move_file(const char *from, const char *to, bool verbose);
int64_t file_last_mod_time(const char *path);  // 0 when there is none
bool same_filename(const char *a, const char *b);  // equal normalised names
bool files_are_same(const char *a, const char *b); // same device and inode

// -1, 0 or 1; differences of whole half hours within 2 seconds, up to one
// day, count as equal (time-zone shifts between file systems).
int compare_times(int64_t left, int64_t right);

// ---------------------------------------------------------------------------
// Child processes
// ---------------------------------------------------------------------------

// Output-file names that stand for the caller's own output streams.
extern const char *const stdout_name;  // "stdout"
extern const char *const stderr_name;  // "stderr"

// The program a child's argv[0] names, into `buffer` (HOST_MAX_PATH
// bytes): a name with "/" as it is, a bare name in the installation's bin
// directory. False when no executable regular file is there.
bool host_find_program(const char *name, char *buffer);

// Runs argv[0] with the null-terminated vector argv, waits for it, and
// returns its exit byte as a signed value (so 255 reads as -1, STATUS_FAIL).
// A program name without "/" is looked for in the installation's bin
// directory only. `input_file` (or null) becomes standard input;
// `output_file` (or null) standard output: stdout_name leaves it alone,
// stderr_name makes it a copy of standard error, any other name is opened
// for writing (appended when `mode` begins with "a", truncated when it
// begins with "w"). A child killed by a signal, or no child at all, gives -1.
int runprocess(char **argv, const char *input_file, const char *output_file,
               const char *mode, bool verbose);

// Prepares a child's argument vector from an option's receptor list: keeps
// only the last string as element 0, or adds `program_name` joined to the
// bin directory when the list is empty; then adds the free null slot 1.
void fixup_argv(string_list_struct *list, const char *program_name);

// Executes the running program again with argv; returns only by ending the
// process with "Attempted to restart tool, but failed; exiting..." and 255.
[[noreturn]] void reboot_program(char **argv);

// Ends the process with the status as it is (-1 becomes 255).
[[noreturn]] void exit_process(int status);

// ---------------------------------------------------------------------------
// Fault injection
// ---------------------------------------------------------------------------

// Points where the test-only programs (built into the testbin folder with
// a hooks object) inject faults. The staged programs never set them, so no
// input and no environment variable can make them fire there.
struct host_test_hooks_struct {
  // Called before the analysis of a source; may raise a signal or fail a
  // consistency check.
  void (*analysis_fault)(const char *source);
  // True when the writer of the library file `path` must stop dead after
  // half of its temporary file, as a killed tool would.
  bool (*library_write_crash)(const char *path);
};
extern host_test_hooks_struct host_test_hooks;

// ---------------------------------------------------------------------------
// Phase timing
// ---------------------------------------------------------------------------

struct time_struct {
  double wall;
  double cpu;
  double sys;
  double child_cpu;
  double child_sys;
};

void get_time(time_struct *t);

// ---------------------------------------------------------------------------
// Memory for the arena heaps
// ---------------------------------------------------------------------------

extern int32_t blocks_allocated;  // 4096-byte pages taken from the host
extern char *mem_buffer;          // current buffer of chunks
extern int32_t mem_current_chunk; // next free chunk in it
constexpr int32_t mem_nchunks = 64;

// A block of at least `size` bytes on a 4096-byte boundary, never returned.
// When the host has no memory the process reports it and aborts.
void *host_get_memory(size_t size);

// "blocks: %ldx%d " on standard error.
void host_print_blocks_allocated();

// The current end of dynamic memory (the program break).
void *dynamic_memory_end();

const char *host_name_string();
