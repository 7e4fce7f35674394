// File kinds, derived file names and normalised source names (Unix rules).
#include "filekind.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "util.h"

// Builds the names of derived files in layers: simple_derived_name picks the suffix and reshapes
// the stem, string_derived_name adds the library's subdirectory, and derivative_full_filename can
// place the result relative to the source's own directory. The work is done on std::string and
// copied to the caller's heap at the end. Library data comes through the function pointers of
// file_kind_library, each tested for null before its call. Asking for a name can also create
// directories on disk. Source names are normalised separately, by rewriting the text of the path.
const char *host_filename_suffix[FILE_KIND_COUNT] = {
    ".c",     ".h",      ".o",   ".info", ".xref", ".msg",   ".lst",      ".xlst",  ".eltab",  ".link_o",
    ".???",   ".exe",    ".rl",  ".prl",  ".html", ".out.html", ".xrn",   ".1.ada", ".2.ada", ".DUMMY",
};

const char *const host_filename_subdir[FILE_KIND_COUNT] = {
    "CIL", "XIL", "OBJ", "INFO", "XREF", "MSG",  "LST", "XLST", "ELTAB", "LINK",
    "TXT", "OBJ", "OL",  "OL",   "HTML", "HTML", "XREF", "OL",  "OL",    "DUMMY",
};

const file_kind_enum cust_no_suffix_subdirs[cust_no_suffix_subdirs_cnt] = {
    Intermediate, Xintermediate, Obj_Module, Info, Xref, Message, Wrapper_Spec, Wrapper_Body,
};

file_kind_library_access file_kind_library = {};

namespace {

const char *lib_subdir(lib_info_struct *lib, file_kind_enum kind) {
  if (lib == nullptr || file_kind_library.lib_subdir == nullptr) return nullptr;
  return file_kind_library.lib_subdir(lib, kind);
}

bool lib_no_suffix(lib_info_struct *lib) {
  return lib != nullptr && file_kind_library.lib_no_suffix != nullptr && file_kind_library.lib_no_suffix(lib);
}

bool is_no_suffix_kind(file_kind_enum kind) {
  for (file_kind_enum k : cust_no_suffix_subdirs)
    if (k == kind) return true;
  return false;
}

bool ends_with(const std::string &s, const char *tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A copy of `text` on `heap`; a name too long for a heap object is a fatal
// external error.
char *heap_copy(heap_struct *heap, const std::string &text) {
  // The terminator counts too. Without this test mr_strdup would run into the panic of _mr_alloc,
  // which aborts as an internal error.
  if (text.size() + 1 > MR_MAX_ALLOC) external_err(true, "File name too long: %.200s...", text.c_str());
  return mr_strdup(heap, text.c_str());
}

std::string directory_of(const std::string &path) {
  char dir[HOST_MAX_PATH];
  extract_file_path(path.c_str(), dir);
  return dir;
}

std::string join(const std::string &dir, const std::string &name) {
  char joined[HOST_MAX_PATH];
  full_path_name(dir.c_str(), name.c_str(), joined);
  return joined;
}

// Creates `dir` and any missing directories above it (0777 before the umask).
void make_directories(const std::string &dir) {
  if (dir.empty() || is_directory(dir.c_str())) return;
  std::string parent = directory_of(dir);
  // Parents come first because mkdir makes a single level. The comparison with dir stops endless
  // recursion should a path be its own directory part.
  if (!parent.empty() && parent != dir) make_directories(parent);
  mkdir(dir.c_str(), 0777);
}

std::string simple_derived_name(const char *name, lib_info_struct *lib, file_kind_enum kind) {
  std::string base = name;
  const char *suffix = host_filename_suffix[kind];
  // Only a library without suffixes, a kind from cust_no_suffix_subdirs and the plain ".c" suffix
  // together lead to the reshaped names. Otherwise the suffix is appended to the whole name, so
  // "foo.ada" gives "foo.ada.c".
  if (!(lib_no_suffix(lib) && is_no_suffix_kind(kind) && std::strcmp(host_filename_suffix[Intermediate], ".c") == 0))
    return base + suffix;

  size_t slash = base.rfind('/');
  size_t dot = base.rfind('.');
  // A dot before the last slash belongs to a directory: in "a.b/foo" the dot is at 1 and the slash
  // at 3, so the file has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return base + suffix;
  std::string ext = base.substr(dot);
  if (ext != ".a" && ext != ".ada") return base + suffix;

  std::string stem = base.substr(0, dot);
  switch (kind) {
    case Intermediate:
      // "foo.1.ada" and "foo_.ada" both give "foo_e.c", while "foo.2.ada" and "foo.ada" both give
      // "foo.c".
      if (ends_with(stem, ".1")) {
        stem.resize(stem.size() - 2);
        stem += "_e";
      } else if (ends_with(stem, ".2")) {
        stem.resize(stem.size() - 2);
      } else if (ends_with(stem, "_")) {
        stem += "e";
      }
      break;
    case Xintermediate:
    case Wrapper_Spec:
    case Wrapper_Body:
      // "foo_.ada" and "foo.1.ada" give the bare stem, thus "foo.h"; "foo.2.ada" and "foo.ada"
      // give "foo_i.h".
      if (ends_with(stem, "_")) {
        stem.resize(stem.size() - 1);
      } else if (ends_with(stem, ".1")) {
        stem.resize(stem.size() - 2);
      } else {
        if (ends_with(stem, ".2")) stem.resize(stem.size() - 2);
        stem += "_i";
      }
      break;
    default:
      // The remaining kinds keep the stem whole: the object module of "foo.1.ada" is "foo.1.o".
      break;
  }
  return stem + suffix;
}

std::string string_derived_name(const char *name, lib_info_struct *lib, file_kind_enum kind) {
  const char *subdir = lib_subdir(lib, kind);
  if (subdir == nullptr && (kind == Record_Listing || kind == Packed_Record_Listing))
    subdir = lib_subdir(lib, Obj_Module);
  // Unlike the fallback above, this replaces even a subdirectory configured for Xref_names itself.
  if (kind == Xref_names) subdir = lib_subdir(lib, Xref);
  std::string file = simple_derived_name(name, lib, kind);
  std::string result = subdir != nullptr ? join(subdir, file) : file;
  // A library with suffixes gets no directories made here; its subdirectories have to exist
  // already.
  if (lib_no_suffix(lib) && result.find('/') != std::string::npos) make_directories(directory_of(result));
  return result;
}

}  // namespace

char *derivative_simple_filename(const char *simple_name, lib_info_struct *lib, file_kind_enum kind,
                                 heap_struct *heap) {
  return heap_copy(heap, simple_derived_name(simple_name, lib, kind));
}

char *derivative_string_filename(const char *simple_name, lib_info_struct *lib, file_kind_enum kind,
                                 heap_struct *heap) {
  return heap_copy(heap, string_derived_name(simple_name, lib, kind));
}

char *derivative_full_filename(const char *source_path, lib_info_struct *lib, file_kind_enum kind,
                               heap_struct *heap) {
  std::string name = string_derived_name(extract_file_name(source_path), lib, kind);
  // A subdirectory written as "./DIR" is taken relative to the source's own
  // directory.
  if (name.compare(0, 2, "./") == 0) {
    // Further slashes after the "./" are dropped so that the rest stays relative when joined:
    // ".//CIL/foo.c" becomes "CIL/foo.c".
    size_t start = 2;
    while (start < name.size() && name[start] == '/') start++;
    name = join(directory_of(source_path), name.substr(start));
    make_directories(directory_of(name));
  }
  return heap_copy(heap, name);
}

char *derivative_filename(source_info_struct *source, file_kind_enum kind, heap_struct *heap) {
  lib_info_struct *lib = nullptr;
  const char *name = "";
  if (file_kind_library.source_lib_info != nullptr) lib = file_kind_library.source_lib_info(source);
  if (file_kind_library.source_name != nullptr) name = file_kind_library.source_name(source);
  if (name == nullptr) name = "";
  return derivative_full_filename(name, lib, kind, heap);
}

std::string normalized_name_text(const char *name) {
  std::string joined = join(directory_of(name), extract_file_name(name));

  // Runs of "/" mean one "/".
  std::string s;
  for (char c : joined)
    if (!(c == '/' && !s.empty() && s.back() == '/')) s += c;
  while (s.compare(0, 2, "./") == 0) s.erase(0, 2);

  bool absolute = !s.empty() && s[0] == '/';
  std::vector<std::string> parts;
  size_t start = absolute ? 1 : 0;
  // The test is <= so that a trailing slash yields a final empty part: "a/b/" splits into "a", "b"
  // and "". An empty text yields one empty part.
  while (start <= s.size()) {
    size_t slash = s.find('/', start);
    if (slash == std::string::npos) slash = s.size();
    parts.push_back(s.substr(start, slash - start));
    start = slash + 1;
  }

  std::vector<std::string> kept;
  for (size_t i = 0; i < parts.size(); i++) {
    const std::string &part = parts[i];
    bool last = i + 1 == parts.size();
    if (part == ".") continue;
    // "dir/../" goes, unless dir begins with "."; a final "/.." stays.
    if (part == ".." && !last && !kept.empty() && kept.back()[0] != '.') {
      // "a/b/../c" becomes "a/c", but "../x" and "/../x" keep their "..", as no earlier part is
      // there to cancel.
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  // A lone empty part stays, since it stands for the root in "/".
  if (kept.size() > 1 && kept.back().empty()) kept.pop_back();  // one trailing "/"

  std::string result(absolute ? 1 : 0, '/');
  for (size_t i = 0; i < kept.size(); i++) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  // A name such as "./" cancels out to nothing and becomes "."; an empty name stays empty.
  if (result.empty() && name[0] != '\0') return std::string(1, '.');
  return result;
}

char *normalized_filename(const char *name, heap_struct *heap) {
  return heap_copy(heap, normalized_name_text(name));
}

void host_lib_default_subdirs(lib_info_struct *lib) {
  if (lib == nullptr || file_kind_library.set_lib_subdir == nullptr) return;
  for (file_kind_enum kind : cust_no_suffix_subdirs) {
    // A subdirectory the library has already configured wins over the default.
    if (lib_subdir(lib, kind) != nullptr) continue;
    const char *subdir = host_filename_subdir[kind];
    file_kind_library.set_lib_subdir(lib, kind, subdir);
    // The path is relative, so the directory appears under the current working directory. Both
    // wrapper kinds map to "OL", which the second one normally finds already made.
    if (!is_directory(subdir)) mkdir(subdir, 0777);
  }
}

void host_lib_defaults(lib_info_struct *lib) {
  if (lib_no_suffix(lib)) host_lib_default_subdirs(lib);
}
