// Shared helpers of the library-file readers and writers.
#include "lfio.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host.h"

bool lf_parse_int64(const char *text, int64_t *value) {
  if (text == nullptr) return false;
  char *end;
  errno = 0;
  long long v = std::strtoll(text, &end, 0);
  if (end == text || errno == ERANGE) return false;
  *value = static_cast<int64_t>(v);
  return true;
}

bool lf_parse_int32(const char *text, int32_t *value) {
  int64_t v;
  if (!lf_parse_int64(text, &v) || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

void lf_skip_rest_of_line(FILE *stream) {
  char scratch[TF_BUFFER_SIZE];
  get_line(scratch, stream);
}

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
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    text.append(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    text.append(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

std::string lf_one_line(const char *value) {
  std::string text = value != nullptr ? value : "";
  for (char &c : text)
    if (c == '\n' || c == '\r' || c == '\f' || c == '\v') c = ' ';
  return text;
}

namespace {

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

#ifdef OSTREL_TEST_HOOKS
// OSTREL_TEST_LIBRARY_WRITE_CRASH=<file name> makes the writer of that file
// (matched by its last component) stop dead after half of the temporary
// file is written, as a killed tool would.
bool crash_requested(const char *path) {
  const char *which = std::getenv("OSTREL_TEST_LIBRARY_WRITE_CRASH");
  return which != nullptr && *which != '\0' && std::strcmp(which, extract_file_name(path)) == 0;
}
#endif

}  // namespace

bool lf_write_file_atomically(const char *path, const std::string &text) {
  std::string temp = std::string(path) + ".tmpXXXXXX";
  if (temp.size() >= HOST_MAX_PATH) return false;
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

#ifdef OSTREL_TEST_HOOKS
  if (crash_requested(path)) {
    write_all(fd, text.data(), text.size() / 2);
    _exit(70);
  }
#endif

  bool ok = write_all(fd, text.data(), text.size());
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}
