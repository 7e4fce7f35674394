// Utils: assertions with a message and the plain text output with which the
// check optimiser's value-set modules write their trace and their failures.
//
// These modules report nothing to the user. A failed assertion, a failed
// discriminant or range check and a call before elaboration are defects of
// the compiler: each is fatal to the compilation. The raising routines below
// do not propagate; they stop the compiler through the panic report
// ("RTS Panic: " and the name of the raising routine on standard output, a
// traceback, then abort).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Nothing when Condition holds; otherwise writes "Assertion failed.  ",
// Message and a line feed on standard output and raises
// Utils.Assertion_Failed, which ends the compilation.
void Utils_Assert(bool Condition, std::string_view Message);
[[noreturn]] void Utils__Raise_assertion_failed();

// Constraint_Error (a null set, a set of the wrong kind, a value out of
// range) and Program_Error (a call before the module is elaborated).
[[noreturn]] void Utils__Raise_constraint_error();
[[noreturn]] void Utils__Raise_program_error();

// The panic report: "RTS Panic: " and Text, a traceback, then abort; a panic
// during that report writes "RTS Panic #2: " and Text, then aborts.
[[noreturn]] void Utils__Panic(const char *Text);

// Plain output on standard output; the text is written unchanged and
// nothing is flushed.
void Utils_Put(std::string_view S);
void Utils_Put_line(std::string_view S);
void Utils_New_line();

// S without its first character when that is a blank; S must not be empty.
std::string Utils_Strip_leading_blank(std::string_view S);
// S (digits with an optional leading "-") with a comma before every group
// of Comma_frequency digits counted from the right; Comma_frequency >= 1.
std::string Utils_Insert_commas(std::string_view S, int32_t Comma_frequency);
// The address as an unsigned decimal number with a comma between groups of
// four digits.
std::string Utils_Image(const void *A);
