// Lookups of sources and units by name in libraries and along their
// search paths.
#include "search.h"

#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "filekind.h"
#include "options.h"
#include "util.h"

namespace {

// Resolves source and unit names to records, first in one library's hash tables and then in the
// libraries on its search path, in path order. The per-library lookups do the matching; the path
// lookups repeat them library by library, and the reference resolvers keep their result in the
// reference itself. A path library is opened when a path walk first reaches it and stays in its
// path entry. Unit lookups skip invalid records, while source lookups fall back on them. The
// resolvers, lti_find_source and the directory part of the file search work from the current
// library, so it must be set first.
std::string joined(const char *dir, const char *name) {
  char buffer[HOST_MAX_PATH];
  // Null parts count as empty strings; the return copies the text out of the local buffer.
  full_path_name(dir != nullptr ? dir : "", name != nullptr ? name : "", buffer);
  return buffer;
}

// A unit is also invalid when its source is; a unit without a source is judged by its own flag
// alone.
bool unit_is_valid(const unit_info_struct *u) {
  return !u->invalid && !(u->source_info != nullptr && u->source_info->invalid);
}

// Whether two normalised names denote the same file: equal, or the shorter
// equal to the tail of the longer where that tail begins right after a
// directory separator (a relative registration against an absolute request
// and the reverse).
bool names_match(const std::string &a, const std::string &b) {
  if (a == b) return true;
  // Different names of equal length cannot be tails of each other. Leaving here also keeps start
  // at 1 or more, so start - 1 below cannot wrap, and stops an empty name from matching a name
  // that ends in a separator.
  if (a.size() == b.size() || a.empty() || b.empty()) return false;
  const std::string &longer = a.size() > b.size() ? a : b;
  const std::string &shorter = a.size() > b.size() ? b : a;
  // For "/w/src/p.ads" (12) and "src/p.ads" (9) start is 3 and the character at 2 is a separator,
  // so they match; "xp.ads" and "p.ads" fail because 'x' stands before the tail.
  size_t start = longer.size() - shorter.size();
  return longer[start - 1] == '/' && longer.compare(start, std::string::npos, shorter) == 0;
}

// The library comes first, then its path in order; entries that give no library are left out. The
// whole path is opened here, even if the caller stops at the first library. Paths of the path
// libraries themselves are not followed.
std::vector<lib_info_struct *> library_and_path(lib_info_struct *lib) {
  std::vector<lib_info_struct *> libs;
  if (lib == nullptr) return libs;
  libs.push_back(lib);
  for (path_struct *p = lib->search_path; p != nullptr; p = p->next_path) {
    lib_info_struct *l = lti_path_library(p);
    if (l != nullptr) libs.push_back(l);
  }
  return libs;
}

// The class walk over candidate units: the answer, or for ANY_CLASS the
// first body seen through `body`.
template <typename Next>
unit_info_struct *class_walk(const char *name, int uclass, Next next, unit_info_struct **body) {
  for (unit_info_struct *u = next(); u != nullptr; u = next()) {
    if (!unit_is_valid(u) || u->unit_name == nullptr || !strcaseeq(u->unit_name, name)) continue;
    int kind = u->unit_kind;
    if (uclass == ANY_CLASS) {
      // Kinds past LAST_UNIT_KIND are returned before lti_kind_class is asked about them.
      if (kind > LAST_UNIT_KIND) return u;
      unit_kind_class_enum c = lti_kind_class(kind);
      if (c == BODY_CLASS) {
        // A body does not end the walk, since a declaration further on is preferred. Only the
        // first is kept, also across several walks that share the same pointer.
        if (*body == nullptr) *body = u;
        continue;
      }
      if (c == SUBUNIT_CLASS) continue;
      return u;
    }
    // This class is decided by the two kinds themselves, not by lti_kind_class.
    if (uclass == SUBP_DECL_CLASS) {
      if (kind == SUBP_DECL || kind == SUBP_GENERIC) return u;
      continue;
    }
    if (static_cast<int>(lti_kind_class(kind)) == uclass) return u;
  }
  return nullptr;
}

// The lambda advances n by reference, so each call yields the next unit of the chain. The body is
// handed back separately so that the caller decides when to settle for it.
unit_info_struct *lib_class_walk(const char *name, lib_info_struct *lib, int uclass, unit_info_struct **body) {
  unit_info_list_struct *n = lbh_lookup_unit_info_list(lib->unit_hashtbl, name);
  return class_walk(
      name, uclass, [&]() { return get_next_unit_info(&n); }, body);
}

}  // namespace

lib_info_struct *lti_path_library(path_struct *entry) {
  if (entry == nullptr || entry->path == nullptr) return nullptr;
  // The opened library is stored in the entry. A null result leaves the field null, so the next
  // call tries again.
  if (entry->path_lib_block == nullptr) entry->path_lib_block = lti_open_library(entry->path);
  return entry->path_lib_block;
}

// Both names are joined to the library's path and normalised before comparison, so relative and
// absolute spellings meet. The first valid match wins; an invalid one is returned only when no
// valid one exists, so callers must check the flag.
source_info_struct *lti_lib_source_info(const char *source_name, lib_info_struct *lib) {
  if (lib == nullptr || source_name == nullptr) return nullptr;
  std::string input = normalized_name_text(joined(lib->path, source_name).c_str());
  source_info_struct *first_invalid = nullptr;
  for (source_info_list_struct *n = lbh_lookup_source_info_list(lib->source_hashtbl, source_name); n != nullptr;
       n = n->next_source_info) {
    source_info_struct *s = n->source_info;
    if (s == nullptr) continue;
    std::string name = normalized_name_text(joined(lib->path, s->source_name).c_str());
    if (!names_match(input, name)) continue;
    if (fdrv_opts.verbose && !strcaseeq(input.c_str(), name.c_str()))
      information_msg(nullptr, NULL_SOURCE_POSITION, "lti_lib_source_info: same_filename(%s, %s) returns TRUE?",
                      input.c_str(), name.c_str());
    if (!s->invalid) return s;
    if (first_invalid == nullptr) first_invalid = s;
  }
  return first_invalid;
}

source_info_struct *lti_path_source_info(const char *source_name, lib_info_struct *lib) {
  for (lib_info_struct *l : library_and_path(lib))
    if (source_info_struct *s = lti_lib_source_info(source_name, l)) return s;
  return nullptr;
}

// A source with exactly the requested time is preferred; those with other times are collected as
// candidates in path order, the library's own first.
source_info_struct *path_source_and_time_info(const char *source_name, int64_t source_time, lib_info_struct *lib) {
  if (lib == nullptr) return nullptr;
  std::vector<source_info_struct *> candidates;
  source_info_struct *local = lti_lib_source_info(source_name, lib);
  if (local != nullptr) {
    if (compare_times(local->source_time, source_time) == 0) return local;
    candidates.push_back(local);
  }
  for (path_struct *p = lib->search_path; p != nullptr; p = p->next_path) {
    lib_info_struct *l = lti_path_library(p);
    if (l == nullptr) continue;
    source_info_struct *s = lti_lib_source_info(source_name, l);
    if (s == nullptr) continue;
    if (compare_times(s->source_time, source_time) != 0) {
      candidates.push_back(s);
      continue;
    }
    // With no earlier candidate, or no units to compare, nothing can hide the exact match.
    if (candidates.empty() || s->unit_info_list_head == nullptr) return s;
    // A candidate earlier on the path hides this source when the library
    // sees one of its units through it.
    size_t best = candidates.size();
    for (unit_info_list_struct *n = s->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
      unit_info_struct *u = n->unit_info;
      if (u == nullptr) continue;
      // The unit is looked up as the library would see it. If the second candidate supplies one
      // unit best becomes 1, and a later unit supplied by the first lowers it to 0; the earliest
      // candidate wins.
      unit_info_struct *seen = lti_path_unit_info_of_kind(u->unit_name, lib, u->unit_kind);
      if (seen == nullptr) continue;
      for (size_t i = 0; i < candidates.size() && i < best; i++)
        if (candidates[i] == seen->source_info) best = i;
    }
    return best < candidates.size() ? candidates[best] : s;
  }
  // No time matched, so the nearest source of that name is the answer.
  return candidates.empty() ? nullptr : candidates.front();
}

source_info_struct *lti_alt_source_info(alt_source_info_struct *ref) {
  if (ref == nullptr) return nullptr;
  // A resolved reference is not looked up again, even if the current library changes; a failed one
  // is retried on the next call.
  if (ref->source_info == nullptr)
    ref->source_info = path_source_and_time_info(ref->source_name, ref->source_time, lti_current_lib());
  return ref->source_info;
}

unit_info_struct *lti_lib_unit_info_of_kind(const char *unit_name, lib_info_struct *lib, int kind) {
  if (lib == nullptr || unit_name == nullptr) return nullptr;
  for (unit_info_list_struct *n = lbh_lookup_unit_info_list(lib->unit_hashtbl, unit_name); n != nullptr;
       n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u != nullptr && u->unit_kind == kind && unit_is_valid(u) && u->unit_name != nullptr &&
        strcaseeq(u->unit_name, unit_name))
      return u;
  }
  return nullptr;
}

unit_info_struct *lti_source_unit_info_of_kind(const char *unit_name, source_info_struct *source, int kind) {
  if (source == nullptr || unit_name == nullptr) return nullptr;
  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u != nullptr && u->unit_kind == kind && unit_is_valid(u) && u->unit_name != nullptr &&
        strcaseeq(u->unit_name, unit_name))
      return u;
  }
  return nullptr;
}

unit_info_struct *lti_lib_unit_info_of_class(const char *unit_name, lib_info_struct *lib, int uclass) {
  if (lib == nullptr || unit_name == nullptr) return nullptr;
  unit_info_struct *body = nullptr;
  unit_info_struct *u = lib_class_walk(unit_name, lib, uclass, &body);
  return u != nullptr ? u : body;
}

unit_info_struct *lti_source_unit_info_of_class(const char *unit_name, source_info_struct *source, int uclass) {
  if (source == nullptr || unit_name == nullptr) return nullptr;
  unit_info_list_struct *n = source->unit_info_list_head;
  unit_info_struct *body = nullptr;
  unit_info_struct *u = class_walk(
      unit_name, uclass, [&]() { return get_next_unit_info(&n); }, &body);
  return u != nullptr ? u : body;
}

unit_info_struct *lti_path_unit_info_of_kind(const char *unit_name, lib_info_struct *lib, int kind) {
  for (lib_info_struct *l : library_and_path(lib))
    if (unit_info_struct *u = lti_lib_unit_info_of_kind(unit_name, l, kind)) return u;
  return nullptr;
}

// The body is shared by all walks, so a declaration in a later library beats a body in a nearer
// one. Calling lti_lib_unit_info_of_class here would return that nearer body too early.
unit_info_struct *lti_path_unit_info_of_class(const char *unit_name, lib_info_struct *lib, int uclass) {
  if (unit_name == nullptr) return nullptr;
  unit_info_struct *body = nullptr;
  for (lib_info_struct *l : library_and_path(lib))
    if (unit_info_struct *u = lib_class_walk(unit_name, l, uclass, &body)) return u;
  return body;
}

unit_info_struct *lti_alt_unit_unit_info(alt_unit_info_struct *ref) {
  if (ref == nullptr) return nullptr;
  if (ref->unit_info == nullptr) ref->unit_info = lti_path_unit_info_of_kind(ref->name, lti_current_lib(), ref->kind);
  return ref->unit_info;
}

const char *lti_find_source(const unit_type_struct *key) {
  if (key == nullptr || key->name == nullptr) return nullptr;
  lib_info_struct *lib = lti_current_lib();
  unit_info_struct *u;
  // A kind takes precedence over a class; with neither, a unit of any class but a subunit will do.
  if (key->kind != NO_KIND)
    u = lti_path_unit_info_of_kind(key->name, lib, key->kind);
  else if (key->uclass != NO_CLASS)
    u = lti_path_unit_info_of_class(key->name, lib, key->uclass);
  else
    u = lti_path_unit_info_of_class(key->name, lib, ANY_CLASS);
  if (u == nullptr || u->source_info == nullptr) return nullptr;
  return u->source_info->source_name;
}

// Compares library pointers and opens nothing: path entries not yet opened are passed over, and
// the first entry without a path ends the search.
path_kind_enum lti_unit_path_kind(unit_info_struct *unit, lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(unit != nullptr, "unit_info != NULL");
  if (lib == nullptr || unit->source_info == nullptr) return ERROR_PATH;
  lib_info_struct *unit_lib = unit->source_info->lib_info;
  if (unit_lib == lib) return PATH;
  for (path_struct *p = lib->search_path; p != nullptr && p->path != nullptr; p = p->next_path)
    if (p->path_lib_block != nullptr && p->path_lib_block == unit_lib) return p->kind;
  return ERROR_PATH;
}

bool lf_find_file_on_search_path(const char *file_name, char *buffer, size_t size) {
  if (file_name == nullptr || buffer == nullptr || size == 0) return false;
  auto give = [&](const std::string &name) {
    // The terminator needs room too: five characters need a size of 6. A name too long ends the
    // search with false and leaves the buffer untouched.
    if (name.size() >= size) return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
  };
  if (file_exists(file_name)) return give(file_name);
  lib_info_struct *lib = lti_current_lib();
  if (lib == nullptr) return false;
  for (path_struct *p = lib->search_path; p != nullptr; p = p->next_path) {
    if (p->path == nullptr) continue;
    std::string candidate = joined(p->path, file_name);
    if (file_exists(candidate.c_str())) return give(candidate);
  }
  return false;
}
