// Host environment for Linux.
#include "host.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "diag.h"
#include "filekind.h"
#include "msgrec.h"
#include "util.h"

// Finds the installation root and derives the bin and lib directories from it, then supplies path,
// file, child process, timing and memory services to the rest of the program. init_state comes
// first: it fills full_exec_name, which reboot_program executes, and _bin_dir, which program_path
// needs for bare program names. Path results are built in a std::string and pass through
// copy_path, so the length check sits in one place. Child processes go from runprocess through
// fork to run_child, which either becomes the new program or exits. Memory is handed out in whole
// pages, mostly cut from a shared buffer, and is not given back.
const char *const dflt_root_envar = "OSTREL";
const char *const bin_location = "bin";
const char *const irts_lib_location = "lib";

// Empty until init_state or new_root_dir points it at _root_dir; later changes of root rewrite
// that buffer.
const char *root_dir = "";
char _root_dir[HOST_MAX_PATH];
char _bin_dir[HOST_MAX_PATH];
char _lib_dir[HOST_MAX_PATH];
char full_exec_name[HOST_MAX_PATH];
bool host_root_from_executable = false;

host_test_hooks_struct host_test_hooks = {nullptr, nullptr};

const char *const stdout_name = "stdout";
const char *const stderr_name = "stderr";

int32_t blocks_allocated = 0;
char *mem_buffer = nullptr;
// Starting at mem_nchunks marks the buffer as used up, so the first small request allocates one.
int32_t mem_current_chunk = mem_nchunks;

namespace {

// Copies `text` into a path buffer; a name that does not fit is a fatal
// external error (a cut name could name another file).
void copy_path(char *buffer, size_t size, const std::string &text) {
  // The test is >= because the terminator needs a byte too: a 4096-byte buffer holds at most 4095
  // characters.
  if (text.size() >= size) external_err(true, "Path name too long: %.200s...", text.c_str());
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// Must run again after each change of root_dir, since both directories are stored as joined text
// and do not follow the root by themselves.
void derive_bin_and_lib() {
  full_path_name(root_dir, bin_location, _bin_dir);
  full_path_name(root_dir, irts_lib_location, _lib_dir);
}

}  // namespace

// ---------------------------------------------------------------------------
// Installation root
// ---------------------------------------------------------------------------

void init_state(const char *program_name) {
  // Comes first because record_msg drops messages until a recording has been started.
  start_msg_recording(program_name);
  full_executable_path_name(program_name, full_exec_name);
  host_root_from_executable = false;
  const char *env = std::getenv(dflt_root_envar);
  // An empty variable counts as unset, so the root then comes from the executable.
  if (env != nullptr && env[0] != '\0') {
    copy_path(_root_dir, sizeof _root_dir, env);
  } else {
    extract_file_path(full_exec_name, _root_dir);
    // Only a last component that is exactly "bin" is removed: /opt/tool/bin/prog gives the root
    // /opt/tool, while /opt/tool/prog gives /opt/tool directly.
    if (std::strcmp(extract_file_name(_root_dir), bin_location) == 0) {
      char parent[HOST_MAX_PATH];
      extract_file_path(_root_dir, parent);
      copy_path(_root_dir, sizeof _root_dir, parent);
    }
    host_root_from_executable = true;
  }
  root_dir = _root_dir;
  derive_bin_and_lib();
  // An information message: shown now only when information is unhidden
  // already; the tools call host_note_default_root once their options say.
  if (host_root_from_executable) host_note_default_root((current_suppressed_msg() & INFO_MSG) == 0);
}

void host_note_default_root(bool shown) {
  static bool noted = false;
  // A call with shown false does not set noted, so a later call can still print the note.
  if (!host_root_from_executable || !shown || noted) return;
  noted = true;
  // Flushing standard output first keeps the note after text already written when both streams go
  // to the same place.
  fflush(stdout);
  fprintf(stderr, "Warning: %s %s %s\n    %s\n", dflt_root_envar, "environment variable not set,",
          "using default based on executable:", full_exec_name);
}

// The last string wins when the option is repeated. A null or empty list, or a null last string,
// leaves the root as it was.
void new_root_dir(string_list_struct *dirs) {
  if (dirs == nullptr || dirs->num_strings == 0) return;
  const char *dir = dirs->strings[dirs->num_strings - 1];
  if (dir == nullptr) return;
  copy_path(_root_dir, sizeof _root_dir, dir);
  root_dir = _root_dir;
  derive_bin_and_lib();
}

// ---------------------------------------------------------------------------
// Path names
// ---------------------------------------------------------------------------

const char *extract_file_name(const char *path) {
  // A path that ends in "/" gives an empty name, not its last directory.
  const char *slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Works on the text alone, without asking the file system. Repeated slashes before the name are
// dropped and a trailing "." component is removed: "a//b" gives "a", "a/./b" gives "a", "./b"
// gives an empty directory and "/b" gives "/".
char *extract_file_path(const char *path, char *buffer, size_t size) {
  const char *slash = std::strrchr(path, '/');
  std::string dir;
  if (slash != nullptr) {
    size_t len = static_cast<size_t>(slash - path);
    while (len > 0 && path[len - 1] == '/') len--;
    dir.assign(path, len);
    if (dir == ".") {
      // An empty directory means the working directory here, and full_path_name joins it to a name
      // without adding a slash.
      dir.clear();
    } else if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "/.") == 0) {
      dir.resize(dir.size() - 2);
      while (!dir.empty() && dir.back() == '/') dir.pop_back();
      // Only slashes stood before the dot, as in "/./x", so the directory is the root and must not
      // become empty, which would mean a relative path.
      if (dir.empty()) dir = "/";
    } else if (dir.empty()) {
      dir = "/";  // a name directly under the root
    }
  }
  copy_path(buffer, size, dir);
  return buffer;
}

// The result is complete in its own string before the buffer is written, so the buffer may be the
// same memory as directory or name. A null name is treated as empty.
char *full_path_name(const char *directory, const char *name, char *buffer, size_t size) {
  if (name == nullptr) name = "";
  std::string result;
  if (directory == nullptr || directory[0] == '\0' || name[0] == '/') {
    result = name;
  } else {
    result = directory;
    // Avoids a double slash: "/" and "bin" give "/bin". The directory has at least one character
    // here, so back() is valid.
    if (result.back() != '/') result += '/';
    result += name;
  }
  copy_path(buffer, size, result);
  return buffer;
}

char *full_executable_path_name(const char *program_name, char *buffer, size_t size) {
  // readlink writes no terminator, so one byte is held back for the '\0' added below.
  ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
  if (n > 0) {
    buffer[n] = '\0';
    return buffer;
  }
  // Without /proc: from the name the program was started under.
  std::string name = program_name != nullptr ? program_name : "";
  // The "./" is cut off before joining: "./prog" started in /home/w gives /home/w/prog. If getcwd
  // fails, the name is used unchanged at the end.
  if (name.compare(0, 2, "./") == 0) {
    char cwd[HOST_MAX_PATH];
    if (getcwd(cwd, sizeof cwd) != nullptr) return full_path_name(cwd, name.c_str() + 2, buffer, size);
  } else if (name.find('/') == std::string::npos) {
    // A name without a slash was found by the shell along PATH, so the same search is repeated:
    // the first regular file with any execute bit wins.
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    // The last entry has no colon, so its end is the string's length and start then moves one past
    // it, ending the loop. For "/a:/b" start goes 0, 3, 6, and 6 exceeds the length 5.
    while (start <= dirs.size()) {
      size_t colon = dirs.find(':', start);
      if (colon == std::string::npos) colon = dirs.size();
      std::string dir = dirs.substr(start, colon - start);
      start = colon + 1;
      if (dir.empty()) continue;
      std::string candidate = dir + "/" + name;
      struct stat st;
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
        copy_path(buffer, size, candidate);
        return buffer;
      }
    }
  }
  // Reached when no lookup succeeded, or when the name holds a slash but does not begin with "./";
  // the name is then returned as given.
  copy_path(buffer, size, name);
  return buffer;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool file_exists(const char *path) {
  // Follows symbolic links, so a link whose target is gone counts as absent.
  return access(path, F_OK) == 0;
}

bool is_directory(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Without verbose a failed unlink is ignored, which suits files that may not be there; with
// verbose the failure is reported but not fatal.
void remove_file(const char *path, bool verbose) {
  if (!verbose) {
    unlink(path);
    return;
  }
  std::fprintf(stderr, "removing '%s'\n", path);
  if (unlink(path) != 0) external_err(false, "Cannot unlink '%s'", path);
}

void move_file(const char *from, const char *to, bool verbose) {
  // Compares normalised names, not inodes, so two links to one file are not caught here.
  if (same_filename(from, to)) {
    if (verbose) std::fprintf(stderr, "move_file('%s', '%s') is no-op\n", from, to);
    return;
  }
  if (verbose) std::fprintf(stderr, "moving '%s' to '%s'\n", from, to);
  // rename replaces an existing target in one step, so the target is never
  // lost when the move fails.
  if (std::rename(from, to) != 0) external_err(false, "Error moving '%s' to '%s'\n", from, to);
}

int64_t file_last_mod_time(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

bool same_filename(const char *a, const char *b) {
  return normalized_name_text(a) == normalized_name_text(b);
}

bool files_are_same(const char *a, const char *b) {
  struct stat sa, sb;
  // If either file cannot be examined the answer is false, even when both names are equal.
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Takes the size of the difference first, so the remainder is never negative. A difference of 3601
// seconds leaves 1 and 3599 leaves 1799, so both count as equal; 1000 does not. Beyond 86400
// seconds half hours are no longer forgiven. Equality is therefore not transitive, which makes
// this unsuitable as a sort order.
int compare_times(int64_t left, int64_t right) {
  int64_t d = left > right ? left - right : right - left;
  if (d <= 2) return 0;
  if (d <= 86400) {
    int64_t m = d % 1800;
    if (m <= 2 || m >= 1798) return 0;
  }
  return left < right ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Child processes
// ---------------------------------------------------------------------------

namespace {

// Reports a failure in the child and ends it with the exit byte 255. Only
// async-signal-safe calls after the format.
[[noreturn]] void child_fail(const char *what, const char *name, int error) {
  // The caller passes errno as a value, so nothing called here can change it before it is
  // formatted.
  char message[1024];
  int n = std::snprintf(message, sizeof message, "%s%s: %s\n", what, name, std::strerror(error));
  if (n > 0) {
    // snprintf returns the length the whole text would have had, so it is limited to the 1023
    // characters that are really in the buffer.
    size_t len = static_cast<size_t>(n) < sizeof message ? static_cast<size_t>(n) : sizeof message - 1;
    ssize_t ignored = write(STDERR_FILENO, message, len);
    (void)ignored;
  }
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be written a second time.
  _exit(255);
}

// Runs in the forked child and never returns: execv replaces the process, or child_fail ends it
// with 255, which the parent reads as -1. Redirections are made before the exec because the new
// program inherits the open descriptors.
[[noreturn]] void run_child(const char *program, char **argv, const char *input_file,
                            const char *output_file, const char *mode) {
  if (input_file != nullptr) {
    int fd = open(input_file, O_RDONLY);
    if (fd < 0) child_fail("Can't open ", input_file, errno);
    // If the parent had standard input closed, open may return descriptor 0 itself; closing it
    // then would take away the input just set up.
    if (fd != STDIN_FILENO) {
      if (dup2(fd, STDIN_FILENO) < 0) child_fail("Can't set up stdin as ", input_file, errno);
      close(fd);
    }
  }
  if (output_file != nullptr && std::strcmp(output_file, stdout_name) != 0) {
    if (std::strcmp(output_file, stderr_name) == 0) {
      if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) child_fail("Can't set up stdout for ", output_file, errno);
    } else {
      // With a mode that is neither "a" nor "w", an existing file is overwritten from its start
      // and keeps any longer tail.
      int flags = O_WRONLY | O_CREAT;
      if (mode != nullptr && mode[0] == 'a')
        flags |= O_APPEND;
      else if (mode != nullptr && mode[0] == 'w')
        flags |= O_TRUNC;
      int fd = open(output_file, flags, 0666);
      if (fd < 0) child_fail("Can't open ", output_file, errno);
      if (fd != STDOUT_FILENO) {
        if (dup2(fd, STDOUT_FILENO) < 0) child_fail("Can't set up stdout as ", output_file, errno);
        close(fd);
      }
    }
  }
  // An empty path means that program_path had no bin directory to look in; it is reported as a
  // file not found.
  if (program[0] == '\0') child_fail("Can't execute ", argv[0], ENOENT);
  execv(program, argv);
  child_fail("Can't execute ", argv[0], errno);
}

// A bare program name is looked for in the installation's bin directory
// only, never in the working directory or along PATH; empty when there is
// no bin directory.
void program_path(const char *name, char *buffer) {
  // Any slash makes the name a path, used as given and so relative to the working directory if it
  // is not absolute.
  if (std::strchr(name, '/') != nullptr)
    copy_path(buffer, HOST_MAX_PATH, name);
  else if (_bin_dir[0] != '\0')
    full_path_name(_bin_dir, name, buffer);
  else
    buffer[0] = '\0';
}

}  // namespace

bool host_find_program(const char *name, char *buffer) {
  if (name == nullptr || name[0] == '\0') {
    buffer[0] = '\0';
    return false;
  }
  program_path(name, buffer);
  struct stat st;
  // The regular file test is needed because directories usually pass the X_OK check as well.
  return buffer[0] != '\0' && stat(buffer, &st) == 0 && S_ISREG(st.st_mode) &&
         access(buffer, X_OK) == 0;
}

int runprocess(char **argv, const char *input_file, const char *output_file, const char *mode,
               bool verbose) {
  if (argv == nullptr || argv[0] == nullptr) return -1;

  char program[HOST_MAX_PATH];
  // Resolved before the fork, so that a path that is too long is reported by the parent and not by
  // a copy of it.
  program_path(argv[0], program);

  // Puts the parent's buffered output ahead of the child's; the buffered text would otherwise
  // appear after it.
  std::fflush(stdout);
  if (verbose) {
    for (char **arg = argv; *arg != nullptr; arg++) std::fprintf(stderr, "%s ", *arg);
    if (input_file != nullptr) std::fprintf(stderr, "< %s ", input_file);
    if (output_file != nullptr) {
      // Together with the next print this shows ">> name" for appending, as a shell would.
      if (mode != nullptr && mode[0] == 'a') std::fputc('>', stderr);
      std::fprintf(stderr, "> %s ", output_file);
    }
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);

  pid_t pid = fork();
  if (pid < 0) {
    external_err(false, "No more processes");
    return -1;
  }
  if (pid == 0) run_child(program, argv, input_file, output_file, mode);

  int status = 0;
  // A signal handled by the parent can interrupt the wait; only EINTR is retried, since giving up
  // then would leave the child unreaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // The cast turns the exit byte into a signed value: 3 stays 3, 255 becomes -1 and 254 becomes
  // -2.
  if (WIFEXITED(status)) return static_cast<signed char>(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "%s: internal error caused program to abort with signal %d\n", argv[0], WTERMSIG(status));
  return -1;
}

// The list {"a", "b"} becomes {"b", null}: the last string moves to the front and the count is cut
// to 1 before the null is added. The null also ends the vector as execv requires.
void fixup_argv(string_list_struct *list, const char *program_name) {
  if (list->num_strings > 0) {
    list->strings[0] = list->strings[list->num_strings - 1];
    list->num_strings = 1;
  } else {
    char program[HOST_MAX_PATH];
    full_path_name(_bin_dir, program_name, program);
    stl_add(list, program);
  }
  stl_add(list, nullptr);
}

void reboot_program(char **argv) {
  std::fflush(nullptr);  // nothing written so far may be lost by the exec
  // Needs full_exec_name from init_state. execv returns only on failure, so the lines after it are
  // the error path.
  execv(full_exec_name, argv);
  std::fprintf(stderr, "Attempted to restart tool, but failed; exiting...\n");
  std::exit(255);
}

void exit_process(int status) {
  std::exit(status);
}

// ---------------------------------------------------------------------------
// Phase timing
// ---------------------------------------------------------------------------

void get_time(time_struct *t) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  t->wall = static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
  struct tms pt;
  times(&pt);
  long ticks = sysconf(_SC_CLK_TCK);
  double per_second = ticks > 0 ? static_cast<double>(ticks) : 100.0;
  auto seconds = [per_second](clock_t c) {
    double s = static_cast<double>(c) / per_second;
    // A negative tick count, as from a failed or wrapped reading, is reported as zero time.
    return s < 0 ? 0.0 : s;
  };
  t->cpu = seconds(pt.tms_utime);
  t->sys = seconds(pt.tms_stime);
  t->child_cpu = seconds(pt.tms_cutime);
  t->child_sys = seconds(pt.tms_cstime);
}

// ---------------------------------------------------------------------------
// Memory for the arena heaps
// ---------------------------------------------------------------------------

namespace {

[[noreturn]] void host_out_of_memory(size_t size) {
  std::fprintf(stderr, "Failed attempting to allocate %d bytes\n", static_cast<int>(size));
  std::fprintf(stderr, "Error: Out of memory; halting.\n");
  std::raise(SIGABRT);
  std::abort();  // the abort signal was ignored
}

// Every block taken from the host, so that memory that is never given back
// stays reachable (for leak checkers) however its users drop it.
void **host_blocks = nullptr;
// Number of used entries in host_blocks; it never exceeds host_block_capacity, the number the
// table has room for.
size_t host_block_count = 0;
size_t host_block_capacity = 0;

// Returns a page-aligned block or does not return at all, so callers need no null check.
void *aligned_block(size_t size) {
  void *block = nullptr;
  if (posix_memalign(&block, HOST_PAGE_SIZE, size) != 0 || block == nullptr) host_out_of_memory(size);
  if (host_block_count == host_block_capacity) {
    // The table starts with 64 entries and doubles when full. realloc may move the table, but the
    // blocks it points to stay where they are.
    size_t capacity = host_block_capacity == 0 ? 64 : 2 * host_block_capacity;
    void **grown = static_cast<void **>(std::realloc(host_blocks, capacity * sizeof(void *)));
    if (grown == nullptr) host_out_of_memory(capacity * sizeof(void *));
    host_blocks = grown;
    host_block_capacity = capacity;
  }
  host_blocks[host_block_count++] = block;
  return block;
}

int32_t pages_of(size_t size) {
  // Rounds up: 4096 bytes need 1 page, 4097 need 2.
  return static_cast<int32_t>((size + HOST_PAGE_SIZE - 1) / HOST_PAGE_SIZE);
}

}  // namespace

// Requests of up to one page, zero included, take the next chunk of the shared 64-page buffer.
// Larger ones are cut from that buffer only if they are whole pages and fit in what is left;
// otherwise they get a block of their own and the buffer stays current.
void *host_get_memory(size_t size) {
  if (size <= HOST_PAGE_SIZE) {
    if (mem_buffer == nullptr || mem_current_chunk >= mem_nchunks) {
      mem_buffer = static_cast<char *>(aligned_block(mem_nchunks * HOST_PAGE_SIZE));
      mem_current_chunk = 0;
      // The whole buffer is counted at once, so chunks cut from it later must not be added again.
      blocks_allocated += mem_nchunks;
    }
    return mem_buffer + HOST_PAGE_SIZE * static_cast<size_t>(mem_current_chunk++);
  }
  int32_t pages = pages_of(size);
  // With 62 chunks used, 8192 bytes still fit (62 + 2 = 64); with 63 used they do not and go to a
  // separate block.
  if (size % HOST_PAGE_SIZE == 0 && mem_buffer != nullptr && mem_current_chunk + pages <= mem_nchunks) {
    void *block = mem_buffer + HOST_PAGE_SIZE * static_cast<size_t>(mem_current_chunk);
    mem_current_chunk += pages;
    return block;
  }
  void *block = aligned_block(static_cast<size_t>(pages) * HOST_PAGE_SIZE);
  blocks_allocated += pages;
  return block;
}

void host_print_blocks_allocated() {
  std::fprintf(stderr, "blocks: %ldx%d ", static_cast<long>(blocks_allocated), static_cast<int>(HOST_PAGE_SIZE));
}

void *dynamic_memory_end() {
  // sbrk(0) only reads the break. Blocks the allocator obtains through mmap lie outside it.
  return sbrk(0);
}

const char *host_name_string() {
  return "Sun";
}
