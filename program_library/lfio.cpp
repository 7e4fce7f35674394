// Shared helpers of the library-file readers and writers.
#include "lfio.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diag.h"
#include "host.h"
#include "lf.h"

// Gives the library-file code its number parsing, text building, error counting, whole-file
// reading and replacement, and locks between processes. Writers build the full text first and hand
// it to lf_replace_file, which renames a finished temporary file over the target, so a reader sees
// the old file or the new one. Locks are kept in a table for the process: asking again for a held
// lock file raises a count, and the last unlock releases it. Symbolic links are followed both for
// replacing and for placing the lock.
bool lf_parse_int64(const char *text, int64_t *value) {
  if (text == nullptr) return false;
  char *end;
  // strtoll does not clear errno, so an old ERANGE would look like an overflow.
  errno = 0;
  // Base 0 accepts C prefixes: "0x10" gives 16 and "010" gives 8.
  long long v = std::strtoll(text, &end, 0);
  if (end == text || errno == ERANGE) return false;
  *value = static_cast<int64_t>(v);
  return true;
}

// Parses in 64 bits first, so 2147483648 is refused and not wrapped. On failure *value is
// untouched.
bool lf_parse_int32(const char *text, int32_t *value) {
  int64_t v;
  if (!lf_parse_int64(text, &v) || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// The text read goes into a scratch buffer and is dropped.
void lf_skip_rest_of_line(FILE *stream) {
  char scratch[TF_BUFFER_SIZE];
  get_line(scratch, stream);
}

// The result ends in a newline in every case, also when the time cannot be converted, so callers
// need not add one.
std::string lf_time_text(int64_t time) {
  time_t t = static_cast<time_t>(time);
  char buffer[64];
  struct tm tm_buf;
  if (localtime_r(&t, &tm_buf) == nullptr || asctime_r(&tm_buf, buffer) == nullptr) return "\n";
  std::string text = buffer;
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

void lf_appendf(std::string &text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args; a second pass over long text needs its own copy.
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // n leaves out the terminator, so 511 characters fit the buffer and 512 take the second pass.
  if (static_cast<size_t>(n) < sizeof small) {
    text.append(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    text.append(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

// Line breaks inside a value would split it into further lines that the reader takes for keys;
// each becomes a blank. Null gives an empty string.
std::string lf_one_line(const char *value) {
  std::string text = value != nullptr ? value : "";
  for (char &c : text)
    if (c == '\n' || c == '\r' || c == '\f' || c == '\v') c = ' ';
  return text;
}

namespace {

// write may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left.
bool write_all(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// The final target of `path` after symbolic links (at most 40 of them); the
// path itself when it is no link or does not exist.
std::string link_target(const char *path) {
  std::string current = path;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string buffer(HOST_MAX_PATH, '\0');
    ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return current;
    buffer.resize(static_cast<size_t>(n));
    if (buffer[0] == '/') {
      current = buffer;
    } else {
      size_t slash = current.rfind('/');
      // A relative link counts from the directory of the link itself: "lib/ADA.LIB" pointing to
      // "../x/ADA.LIB" gives "lib/../x/ADA.LIB".
      current = slash == std::string::npos ? buffer : current.substr(0, slash + 1) + buffer;
    }
  }
  return current;
}

}  // namespace

// Writes a temporary file beside the target and renames it over the target. It has to be in the
// same directory, as rename does not work across file systems. Working on the link's target keeps
// a symbolic link in place.
lf_write_status lf_replace_file(const char *path, const std::string &text) {
  std::string target = link_target(path);
  // The mask can only be read by setting it, so it is put back at once. With mask 022 a new file
  // gets 0644.
  mode_t mask = umask(0);
  umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return LF_WRITE_NOT_FILE;
    // rename asks for rights on the directory, not on the file, so a read-only file would be
    // replaced without this test.
    if ((st.st_mode & S_IWUSR) == 0) return LF_WRITE_READ_ONLY;
    mode = st.st_mode & 07777;
  }
  std::string temp = target + ".tmpXXXXXX";
  if (temp.size() >= HOST_MAX_PATH) return LF_WRITE_FAILED;
  // mkstemp writes the chosen name into temp, which the rename and unlink below use.
  int fd = mkstemp(temp.data());
  if (fd < 0) return LF_WRITE_FAILED;
  // mkstemp creates the file for its owner alone; this gives it the old file's mode or the default
  // one.
  fchmod(fd, mode);

  // Test-only programs may stop dead halfway (host.h); never set when staged.
  if (host_test_hooks.library_write_crash && host_test_hooks.library_write_crash(path)) {
    // Stops before the rename, so the target still has its old contents.
    write_all(fd, text.data(), text.size() / 2);
    _exit(70);
  }

  bool ok = write_all(fd, text.data(), text.size());
  // Some write errors show up only at close, so the rename waits for its result.
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok ? LF_WRITE_DONE : LF_WRITE_FAILED;
}

bool lf_write_file_atomically(const char *path, const std::string &text) {
  return lf_replace_file(path, text) == LF_WRITE_DONE;
}

// ---------------------------------------------------------------------------
// Reader errors and whole files
// ---------------------------------------------------------------------------

namespace {
// Only grows. Callers take the difference around a read.
int64_t read_errors = 0;
}  // namespace

// Formats the message itself and passes it on through "%s", so a percent sign in a file's text is
// not taken as a format.
void lf_read_error(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text;
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    text.assign(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  }
  va_end(again);
  va_end(args);
  read_errors++;
  external_err(false, "%s", text.c_str());
}

int64_t lf_read_error_count() { return read_errors; }

bool lf_is_regular_file(const char *path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A missing file is a success with *exists false and empty text. False means that the file could
// not be examined or read, or is not a regular file.
bool lf_read_whole_file(const char *path, std::string *text, bool *exists) {
  text->clear();
  *exists = false;
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  *exists = true;
  if (!S_ISREG(st.st_mode)) return false;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// ---------------------------------------------------------------------------
// Library locks
// ---------------------------------------------------------------------------

namespace {

// One lock file this process holds, however often it was asked for.
struct held_lock {
  dev_t dev;
  ino_t ino;
  int fd;
  int depth;
  bool exclusive;
};
std::vector<held_lock> held_locks;

int lock_timeout_seconds() {
  const char *text = std::getenv("OSTREL_LIBRARY_LOCK_TIMEOUT");
  if (text != nullptr && *text != '\0') {
    char *end;
    long v = std::strtol(text, &end, 10);
    // Only whole numbers from 0 to 3600 count; anything else gives the default. With 0 the lock is
    // tried once.
    if (*end == '\0' && v >= 0 && v <= 3600) return static_cast<int>(v);
  }
  return LF_LOCK_TIMEOUT_SECONDS;
}

// Waits for the lock, polling, until the time-out has passed.
bool wait_for_lock(int fd, bool exclusive) {
  int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int64_t limit_ms = static_cast<int64_t>(lock_timeout_seconds()) * 1000;
  long pause_ms = 1;
  for (;;) {
    if (flock(fd, operation) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 10.9 s to 12.1 s gives 2000 - 800 = 1200 ms.
    int64_t waited_ms = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited_ms >= limit_ms) {
      // Tells the caller that time ran out, even if the last try was interrupted by a signal.
      errno = EWOULDBLOCK;
      return false;
    }
    struct timespec pause = {0, pause_ms * 1000000};
    nanosleep(&pause, nullptr);
    // The pauses double from 1 ms up to 64 ms and then stay there.
    if (pause_ms < 50) pause_ms *= 2;
  }
}

const char *shown_directory(const char *directory) {
  return directory == nullptr || directory[0] == '\0' ? "." : directory;
}

}  // namespace

// Finds the lock file, opens it, and either joins a lock this process holds on it or waits for a
// new one. The slot stays -1 unless a lock is recorded, so unlocking after a failure does nothing.
bool lf_lock_library(const char *directory, bool exclusive, lf_lock_struct *lock) {
  lock->slot = -1;
  // A library file that is a symbolic link makes its target's directory the
  // place of the lock, so that every directory sharing the file shares it.
  char path[HOST_MAX_PATH];
  full_path_name(directory != nullptr ? directory : "", "ADA.LIB", path);
  std::string target = link_target(path);
  if (target != path) {
    size_t slash = target.rfind('/');
    // A target directly under the root keeps "/" as its directory; cutting at the slash would
    // leave an empty string.
    std::string place = slash == std::string::npos ? std::string() : slash == 0 ? "/" : target.substr(0, slash);
    full_path_name(place.c_str(), LF_LOCK_FILE_NAME, path);
  } else {
    full_path_name(directory != nullptr ? directory : "", LF_LOCK_FILE_NAME, path);
  }
  int fd = -1;
  if (exclusive) {
    fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // flock also works on a descriptor opened for reading, so an existing lock file without write
    // permission can still be used.
    if (fd < 0) fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      external_err(false, "Unable to lock library %s: cannot open %s: %s", shown_directory(directory), path,
                   std::strerror(errno));
      return false;
    }
  } else {
    // Without a lock file nobody has written the library under a lock yet;
    // the readers need none, as every file is replaced whole.
    fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    if (!exclusive) return true;
    external_err(false, "Unable to lock library %s: %s: %s", shown_directory(directory), path, std::strerror(errno));
    return false;
  }
  for (size_t i = 0; i < held_locks.size(); i++) {
    held_lock &h = held_locks[i];
    // A second flock through a new descriptor would conflict with the process's own lock, so the
    // held descriptor is looked for first.
    if (h.fd < 0 || h.dev != st.st_dev || h.ino != st.st_ino) continue;
    close(fd);
    if (exclusive && !h.exclusive) {
      if (!wait_for_lock(h.fd, true)) {
        external_err(false, "Library %s is locked by another program (%s); gave up after %d seconds.",
                     shown_directory(directory), path, lock_timeout_seconds());
        return false;
      }
      // The lock stays exclusive until the last unlock, even after the inner request that raised
      // it has ended.
      h.exclusive = true;
    }
    h.depth++;
    lock->slot = static_cast<int>(i);
    return true;
  }
  if (!wait_for_lock(fd, exclusive)) {
    // close may change errno, which still has to tell a time-out from another failure.
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      external_err(false, "Library %s is locked by another program (%s); gave up after %d seconds.",
                   shown_directory(directory), path, lock_timeout_seconds());
    else
      external_err(false, "Unable to lock library %s: %s: %s", shown_directory(directory), path,
                   std::strerror(error));
    return false;
  }
  held_lock h{st.st_dev, st.st_ino, fd, 1, exclusive};
  for (size_t i = 0; i < held_locks.size(); i++)
    if (held_locks[i].fd < 0) {
      held_locks[i] = h;
      lock->slot = static_cast<int>(i);
      return true;
    }
  held_locks.push_back(h);
  lock->slot = static_cast<int>(held_locks.size() - 1);
  return true;
}

// Resets the caller's slot, so unlocking twice is harmless. The file lock goes when the last of
// the nested requests is undone.
void lf_unlock_library(lf_lock_struct *lock) {
  if (lock->slot < 0 || static_cast<size_t>(lock->slot) >= held_locks.size()) {
    lock->slot = -1;
    return;
  }
  held_lock &h = held_locks[static_cast<size_t>(lock->slot)];
  lock->slot = -1;
  if (h.fd < 0 || --h.depth > 0) return;
  flock(h.fd, LOCK_UN);
  close(h.fd);
  h.fd = -1;
}
