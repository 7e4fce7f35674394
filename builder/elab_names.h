// Names of the routines that a program's elaboration table calls: the
// elaboration routines of library units and the main subprogram, spelled
// as the C and C++ printer names them under the default capitalisation
// (each part of the expanded name lower case with its first letter upper
// case, parts joined by "_" in C and by "::" in C++), and the conversion of
// dotted routine names (names given to the builder with "-pre") into
// those spellings.
#pragma once

#include <string>

// The routines of a library unit that the table may call.
enum lib_routine_kind {
  LIB_ROUTINE_MAIN = 0,       // the main subprogram itself
  LIB_ROUTINE_ELAB_SPEC = 1,  // elaboration of a package declaration ("__elab_spec")
  LIB_ROUTINE_ELAB_BODY = 2,  // elaboration of a package body ("___elab_body" in C)
  LIB_ROUTINE_ELAB_SUBP = 3,  // elaboration of a library subprogram body ("__elab_subp")
};

// Converts a dotted routine name character by character: the first
// character and every character after a "." is upper-cased (a lower-case
// "r" at those places stays in a name beginning with
// "rts_set_queuing_policy_"), every other character is copied. In C, "."
// becomes "_" and a result ending in "__elab_body" gets one more "_" in
// front of that suffix; in C++, "." becomes "::" and "__" becomes "::__"
// unless it begins the suffix "__elab_subp".
std::string iprl_convert_dotted_name(const char *name, bool cpp);

// The name the printer gives to a routine of the library unit with the
// expanded name `unit_name` (any letter case): "Pkg.Sub" gives
// Pkg_Sub__elab_spec, Pkg_Sub___elab_body, or in C++ Pkg::Sub::__elab_spec;
// a main procedure Pkg.Main is Pkg_Main (Pkg::Main). A one-part name that
// is reserved in C (and in C++ the last component) gets a trailing "_".
std::string lib_routine_c_name(const char *unit_name, lib_routine_kind kind, bool cpp);

// Whether `name` is a C identifier: a letter or "_", then letters, digits
// and "_".
bool iprl_is_c_identifier(const char *name);
// Whether `name` is a routine name of the given form: a C identifier, or in
// C++ C identifiers joined by "::".
bool iprl_is_routine_name(const char *name, bool cpp);
