// Assertions, the panic report and plain text output of the value-set
// modules.

#include "eo_utils.h"

#include <execinfo.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

// Provides the fatal error path and the text helpers of the value-set modules. A failed assertion
// prints its message and then joins the three raising routines in Utils__Panic, which reports and
// aborts, so control does not come back to the caller. The output routines write to the same
// stdout buffer, and the string helpers build comma-grouped numbers.
void Utils_Assert(bool Condition, std::string_view Message) {
  if (Condition) return;
  std::string text = "Assertion failed.  ";
  text.append(Message);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  Utils__Raise_assertion_failed();
}

void Utils__Raise_assertion_failed() { Utils__Panic("RTS_Raise"); }
void Utils__Raise_constraint_error() { Utils__Panic("RTS_Raise_Constraint_Error"); }
void Utils__Raise_program_error() { Utils__Panic("RTS_Raise_Program_Error"); }

namespace {
int Number_of_panics = 0;
}

void Utils__Panic(const char *Text) {
  Number_of_panics++;
  // The count tells a first panic from one raised during its report. The second skips the
  // traceback, and a later one goes straight to abort, which ends the recursion.
  if (Number_of_panics == 1) {
    std::printf("RTS Panic: %s\n", Text);
    // backtrace_symbols_fd writes to the descriptor directly, so buffered text must go out first
    // to keep the order.
    std::fflush(stdout);
    void *frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDOUT_FILENO);
  } else if (Number_of_panics == 2) {
    std::printf("RTS Panic #2: %s\n", Text);
    std::fflush(stdout);
  }
  std::abort();
}

void Utils_Put(std::string_view S) { std::fwrite(S.data(), 1, S.size(), stdout); }

void Utils_Put_line(std::string_view S) {
  Utils_Put(S);
  std::fputc('\n', stdout);
}

void Utils_New_line() { std::fputc('\n', stdout); }

std::string Utils_Strip_leading_blank(std::string_view S) {
  if (S.empty()) Utils__Raise_constraint_error();
  if (S[0] == ' ') S.remove_prefix(1);
  return std::string(S);
}

std::string Utils_Insert_commas(std::string_view S, int32_t Comma_frequency) {
  // A frequency of zero would never shorten the text.
  if (Comma_frequency < 1) Utils__Raise_constraint_error();
  size_t freq = static_cast<size_t>(Comma_frequency);
  std::string result;
  result.reserve(S.size() + S.size() / freq + 1);
  // The sign must not count as a digit: "-123" with groups of three would otherwise become
  // "-,123".
  if (S.size() > freq && S[0] == '-') {
    result.push_back('-');
    S.remove_prefix(1);
  }
  // Groups from the right: the leading group keeps the remainder.
  size_t head = S.size() % freq;
  // A full leading group gets no comma before it: "123456" has head 3 and gives "123,456", while
  // "1234567" has head 1 and gives "1,234,567".
  if (head == 0) head = freq < S.size() ? freq : S.size();
  for (size_t pos = 0; pos < S.size(); pos++) {
    if (pos >= head && (pos - head) % freq == 0) result.push_back(',');
    result.push_back(S[pos]);
  }
  return result;
}

std::string Utils_Image(const void *A) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIuPTR, reinterpret_cast<uintptr_t>(A));
  return Utils_Insert_commas(digits, 4);
}
