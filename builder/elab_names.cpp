// Names of elaboration routines and main subprograms.
#include "elab_names.h"

#include <cstring>

#include "util.h"

namespace {

const char queuing_policy_prefix[] = "rts_set_queuing_policy_";
const char elab_body_suffix[] = "__elab_body";
const char elab_subp_suffix[] = "__elab_subp";

bool ends_with(const std::string &text, const char *tail) {
  size_t n = std::strlen(tail);
  // The length test has to come first: for a text shorter than the tail the unsigned subtraction
  // would wrap round, and compare would throw out_of_range.
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The words that a one-part C name may not be; a name in capitals can only
// collide with the upper-case ones.
bool reserved_upper_case(const std::string &component) {
  static const char *const words[] = {"ERROR", "I", "NFDBITS", "NULL", "OK"};
  for (const char *w : words)
    if (component == w) return true;
  return false;
}

}  // namespace

// A null name gives an empty string. The rules look at the characters of the source name, except
// the last one, which looks at the end of the finished result.
std::string iprl_convert_dotted_name(const char *name, bool cpp) {
  std::string result;
  if (name == nullptr) return result;
  bool keep_r = std::strncmp(name, queuing_policy_prefix, sizeof queuing_policy_prefix - 1) == 0;
  bool upper_next = true;
  for (const char *p = name; *p; p++) {
    if (*p == '.') {
      result += cpp ? "::" : "_";
      upper_next = true;
      continue;
    }
    // An underscore pair opens a new component in C++: "sub__elab_spec" becomes
    // "Sub::__elab_spec", and the letter after the pair keeps its case.
    if (cpp && p[0] == '_' && p[1] == '_' && std::strncmp(p, elab_subp_suffix, sizeof elab_subp_suffix - 1) != 0) {
      result += "::__";
      p++;
      upper_next = false;
      continue;
    }
    char c = *p;
    if (upper_next && !(keep_r && c == 'r')) c = static_cast<char>(_ToUpper[static_cast<unsigned char>(c)]);
    result += c;
    upper_next = false;
  }
  // "pkg.sub__elab_body" has become "Pkg_Sub__elab_body" by now; the stem "Pkg_Sub" then gives
  // "Pkg_Sub___elab_body".
  if (!cpp && ends_with(result, elab_body_suffix)) {
    std::string stem = result.substr(0, result.size() - (sizeof elab_body_suffix - 1));
    return stem + "_" + elab_body_suffix;
  }
  return result;
}

// Lowers the whole unit name before the suffix is added, so the conversion gives one spelling for
// whatever letter case comes in. A null unit name counts as an empty one.
std::string lib_routine_c_name(const char *unit_name, lib_routine_kind kind, bool cpp) {
  std::string lowered;
  for (const char *p = unit_name ? unit_name : ""; *p; p++)
    lowered += static_cast<char>(_ToLower[static_cast<unsigned char>(*p)]);
  switch (kind) {
    case LIB_ROUTINE_MAIN: break;
    case LIB_ROUTINE_ELAB_SPEC: lowered += "__elab_spec"; break;
    case LIB_ROUTINE_ELAB_BODY: lowered += "__elab_body"; break;
    case LIB_ROUTINE_ELAB_SUBP: lowered += "__elab_subp"; break;
  }
  std::string name = iprl_convert_dotted_name(lowered.c_str(), cpp);
  if (kind == LIB_ROUTINE_MAIN) {
    size_t last = cpp ? name.rfind("::") : std::string::npos;
    std::string component = last == std::string::npos ? name : name.substr(last + 2);
    bool one_part = std::strchr(unit_name ? unit_name : "", '.') == nullptr;
    // A main named "i" converts to "I" and ends as "I_"; "pkg.i" ends as "Pkg::I_" in C++ but
    // stays "Pkg_I" in C.
    if ((one_part || cpp) && reserved_upper_case(component)) name += "_";
  }
  return name;
}

bool iprl_is_c_identifier(const char *name) {
  // An empty name fails here, because its first character is the terminating null.
  if (name == nullptr || !(is_letter(name[0]) || name[0] == '_')) return false;
  for (const char *p = name + 1; *p; p++)
    if (!(is_letter(*p) || is_digit(*p) || *p == '_')) return false;
  return true;
}

bool iprl_is_routine_name(const char *name, bool cpp) {
  if (name == nullptr) return false;
  if (!cpp) return iprl_is_c_identifier(name);
  std::string text = name;
  size_t start = 0;
  for (;;) {
    size_t sep = text.find("::", start);
    std::string component = text.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    // An empty component is no identifier, so "A::" and "::A" are refused; a single ":" stays
    // inside its component and fails there too.
    if (!iprl_is_c_identifier(component.c_str())) return false;
    if (sep == std::string::npos) return true;
    start = sep + 2;
  }
}
