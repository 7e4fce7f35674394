// Information files of sources.
#include "info.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "lfio.h"
#include "search.h"

namespace {

// Switch for read_unit_section: while it is set, reading a DEP entry also records the reading unit
// in the dependents list of the unit it names. It is file-wide state, so it applies to each
// information file read between lf_link_dependents and lf_stop_link_dependents.
bool linking_dependents = false;

// Null parts count as empty strings, so callers can pass optional record fields directly. The
// result is an owned string; the stack buffer is gone once this returns.
std::string joined(const char *dir, const char *name) {
  char buffer[HOST_MAX_PATH];
  full_path_name(dir != nullptr ? dir : "", name != nullptr ? name : "", buffer);
  return buffer;
}

// A source without a library, or a library without a path, gives an empty directory instead of
// null.
const char *lib_path_of(const source_info_struct *source) {
  return source->lib_info != nullptr && source->lib_info->path != nullptr ? source->lib_info->path : "";
}

// Derived names are made on the library heap and copied out, so that the
// heap does not grow with every lookup.
std::string derived_name(source_info_struct *source, file_kind_enum kind) {
  // The std::string copies the characters before the release. The order matters: once the mark is
  // released, a pointer into that part of the heap must no longer be used.
  mark_struct mark;
  mr_mark(lti_heap(), &mark);
  std::string name = derivative_filename(source, kind, lti_heap());
  mr_release(lti_heap(), &mark);
  return name;
}

std::string simple_derived_name(source_info_struct *source, file_kind_enum kind) {
  // Same mark, copy and release as in derived_name, but the name is built from the bare file name
  // of the source, so that it can be placed under a subdirectory or directly under the library
  // directory.
  mark_struct mark;
  mr_mark(lti_heap(), &mark);
  std::string name =
      derivative_simple_filename(extract_file_name(source->source_name), source->lib_info, kind, lti_heap());
  mr_release(lti_heap(), &mark);
  return name;
}

// The existing derived file of the kind: the derived name, then each
// directory of the kind's subdirectory list, then the library directory.
std::string existing_file(source_info_struct *source, file_kind_enum kind) {
  // The first file found wins, so the order of the tests decides which of several files is used.
  // An empty string means that none exists; the callers test for that and not for null.
  const char *lib_path = lib_path_of(source);
  std::string full = joined(lib_path, derived_name(source, kind).c_str());
  if (file_exists(full.c_str())) return full;
  std::string simple = simple_derived_name(source, kind);
  // The subdirectory list belongs to the library, so a source without one goes straight to the
  // last test.
  if (source->lib_info != nullptr)
    for (subdir_struct *d = source->lib_info->file_subdirs[kind]; d != nullptr; d = d->next_subdir) {
      // The inner join puts the name under the subdirectory, the outer one puts that under the
      // library path. With library path L, subdirectory s and name n, the file tried is n in s in
      // L.
      full = joined(lib_path, joined(d->subdir, simple.c_str()).c_str());
      if (file_exists(full.c_str())) return full;
    }
  full = joined(lib_path, simple.c_str());
  if (file_exists(full.c_str())) return full;
  return "";
}

// Turns the empty result of existing_file into null. A name that was found is copied onto the
// library heap and stays there, unlike the temporary names made during the search.
char *existing_copy(source_info_struct *source, file_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  std::string name = existing_file(source, kind);
  return name.empty() ? nullptr : lti_heap_strdup(name.c_str());
}

// Gives the derived name without testing whether the file exists and without joining it to the
// library path; lf_write_info_file does that join for itself.
char *new_copy(source_info_struct *source, file_kind_enum kind) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  return lti_heap_strdup(derived_name(source, kind).c_str());
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

struct info_reader {
  // State of one pass over a file. The stream is opened and closed by lf_read_info_file, and path
  // points into a string held there, so a reader must not outlive that call.
  FILE *f;
  const char *path;
  source_info_struct *source;
  // Keys and values have separate buffers, so reading a value leaves the key in tok. Each read
  // overwrites its buffer, so text that is needed later must be copied first.
  char tok[TF_BUFFER_SIZE];
  char val[TF_BUFFER_SIZE];

  // Reads the next key, moving over line ends where needed. The result must be checked before tok
  // is compared, since a token can also come back truncated.
  tf_return_enum key() { return get_nw_token(tok, f); }
  // A value token, leaving the line end that ends it.
  tf_return_enum token() { return get_nw_token_keep_line(val, f); }
  // Takes the whole remainder of the line, for values that may contain blanks, such as file names
  // and option strings. An empty remainder is reported as TF_NO_TOK, which some keys accept and
  // others treat as an error.
  tf_return_enum rest() { return get_restof_line(val, f); }
  // At the end of the file there is no line left to skip, so the two end-of-file results do
  // nothing.
  void skip(tf_return_enum r) {
    if (r != TF_EOF && r != TF_EOF_B4_NL) lf_skip_rest_of_line(f);
  }
  // The rest of the line is dropped whether or not the number was good, because the writer puts
  // readable text after it. From "UKIND: 3    name" only the 3 is used, and the next key is read
  // from the following line.
  bool number64(int64_t *v) {
    tf_return_enum r = token();
    bool ok = lf_good_token(r) && lf_parse_int64(val, v);
    skip(r);
    return ok;
  }
  // Accepts 0 to 255 and leaves *kind untouched otherwise: 255 passes, 256 and -1 fail. The range
  // is tested before the cast, so no larger number is cut down to a kind that looks valid.
  bool kind_number(unit_kind_enum *kind) {
    int64_t v;
    if (!number64(&v) || v < 0 || v > 255) return false;
    *kind = static_cast<unit_kind_enum>(v);
    return true;
  }
  // Only the exact word True counts. The writer leaves out flags that are not set, so any other
  // value is reported by the callers as an error and not taken as false.
  bool flag_true() { return lf_good_token(token()) && std::strcmp(val, "True") == 0; }
};

// The time at the head of a value line: the digits up to the first
// character that is not one.
int64_t leading_time(const char *text) {
  // Text such as "1700000000    date" gives 1700000000, which drops the readable time after the
  // number. A line that starts with no number gives 0.
  char *end;
  long long v = std::strtoll(text, &end, 10);
  return static_cast<int64_t>(v);
}

// Reads one section, from the name after UNIT: up to ENDUNIT. It fills the unit record directly
// while reading, so after a fault the entries read so far stay in it. Without a readable unit name
// it returns before any record is looked up or made.
void read_unit_section(info_reader &m) {
  source_info_struct *source = m.source;
  tf_return_enum r = m.key();
  if (!lf_good_token(r)) {
    lf_read_error("Info file: %s: Invalid UNIT or EOF: %s", m.path, m.tok);
    return;
  }
  // Copied now because the next key overwrites tok.
  std::string name = m.tok;
  r = m.key();
  if (!lf_good_token(r) || std::strcmp(m.tok, "UKIND:") != 0)
    lf_read_error("Info file: %s: Invalid UKIND token: %s", m.path, m.tok);
  unit_kind_enum kind = NO_KIND;
  if (!m.kind_number(&kind)) {
    lf_read_error("Info file: %s: Invalid UKIND or EOF: %s", m.path, m.val);
    kind = NO_KIND;
  }

  // Units are matched by name and kind together, so two units of one name but different kinds stay
  // separate records. A unit already known for the source is filled in instead of being added a
  // second time.
  unit_info_struct *unit = lti_source_unit_info_of_kind(name.c_str(), source, kind);
  if (unit == nullptr) {
    unit = lti_new_unit_info();
    lti_strdup(&unit->unit_name, name.c_str());
    // The hash is taken from the name, so the name has to be stored first. The unit is added to
    // the source only after name, hash and kind are all set.
    unit->hashvalue = lbh_get_hashvalue(unit->unit_name);
    unit->unit_kind = kind;
    lti_add_source_unit(unit, source);
    // Stays at this state while the section is being read. Each way out of the loop below sets
    // Hashed_With_Info, including those taken after a bad token.
    unit->state = Hashed_No_Info;
    information_msg(nullptr, NULL_SOURCE_POSITION, "get_unit_info: creating unit_info for %s", name.c_str());
  }

  // The next token of the section; the end of the file or a token that
  // cannot be read whole ends the section.
  auto next_key = [&]() {
    if (lf_good_token(m.key())) return true;
    lf_read_error("Info file: %s: Bad token:  %s", m.path, m.tok);
    unit->state = Hashed_With_Info;
    return false;
  };

  // True when tok already holds the key for the next pass, because a step had to read ahead to see
  // whether an optional or missing line was there. Reading another key then would lose that one.
  bool hand = false;
  for (;;) {
    if (!hand && !next_key()) return;
    hand = false;
    if (std::strcmp(m.tok, "ENDUNIT") == 0) {
      unit->state = Hashed_With_Info;
      return;
    }

    if (std::strcmp(m.tok, "DEP:") == 0) {
      // Stays null when the name is bad. The lines that follow are then still read and checked but
      // their values are dropped, so they are not mistaken for keys of the section.
      alt_unit_info_struct *dep = nullptr;
      r = m.token();
      if (lf_good_token(r))
        dep = append_to_alt_unit_info_list(&unit->depends_on, nullptr, m.val, NO_KIND, "", 0, nullptr);
      else
        lf_read_error("Info File: %s: Bad DEP: %s", m.path, m.val);

      // The entry's lines in their fixed order; a line that is missing
      // leaves its token for the next step.
      if (!next_key()) return;
      // If DEPKIND is missing, tok still holds the key found in its place, say DEPSRC:, and the
      // next test takes it up. One missing line thus costs one message and not the whole entry.
      if (std::strcmp(m.tok, "DEPKIND:") == 0) {
        unit_kind_enum dep_kind;
        if (m.kind_number(&dep_kind)) {
          if (dep != nullptr) {
            dep->kind = dep_kind;
            // The reverse link is made here because the lookup needs the kind as well as the name.
            // The source name and time it records come from lines that the writer places ahead of
            // the units. A unit not found on the library path gets no link.
            if (linking_dependents) {
              unit_info_struct *on = lti_path_unit_info_of_kind(dep->name, lti_current_lib(), dep_kind);
              if (on != nullptr)
                append_to_alt_unit_info_list(&on->dependents, nullptr, unit->unit_name, unit->unit_kind,
                                             source->source_name, source->source_time, unit);
            }
          }
        } else {
          lf_read_error("Info File: %s: Bad DEPKIND or EOF: %s", m.path, m.val);
        }
        if (!next_key()) return;
      } else {
        lf_read_error("Info File: %s: Missing DEPKIND:", m.path);
      }
      if (std::strcmp(m.tok, "DEPSRC:") == 0) {
        if (lf_good_value(m.rest())) {
          if (dep != nullptr) lti_strdup(&dep->source_name, m.val);
        } else {
          lf_read_error("Info File: %s: Bad DEPSRC or EOF: %s", m.path, m.val);
        }
        if (!next_key()) return;
      } else {
        lf_read_error("Info File: %s: Bad DEPSRC token: %s", m.path, m.tok);
      }
      // The time is read as a whole line and cut down by leading_time, so the readable date after
      // the number does no harm.
      if (std::strcmp(m.tok, "DEPSRCTIME:") == 0) {
        if (lf_good_value(m.rest())) {
          if (dep != nullptr) dep->source_time = leading_time(m.val);
        } else {
          lf_read_error("Info File: %s: Bad DEPSRCTIME or EOF: %s", m.path, m.val);
        }
        if (!lf_good_token(m.key())) {
          lf_read_error("Info file: %s: Bad read:  %s", m.path, m.tok);
          unit->state = Hashed_With_Info;
          return;
        }
      } else {
        lf_read_error("Info File: %s: Bad DEPSRC token: %s", m.path, m.tok);
      }
      // ELAB and ELABALL are written only when set, so their absence is no error: tok simply goes
      // on to the next test.
      if (std::strcmp(m.tok, "ELAB:") == 0) {
        if (m.flag_true()) {
          if (dep != nullptr) dep->elab = 1;
        } else {
          lf_read_error("Info File: %s: Bad ELAB: %s", m.path, m.val);
        }
        if (!next_key()) return;
      }
      if (std::strcmp(m.tok, "ELABALL:") == 0) {
        if (m.flag_true()) {
          if (dep != nullptr) dep->elaball = 1;
        } else {
          lf_read_error("Info File: %s: Bad ELABALL: %s", m.path, m.val);
        }
        if (!next_key()) return;
      }
      // By now tok holds the first key after the entry. If that is another DEP:, the next pass
      // starts the new entry with it; if it is ENDUNIT, the next pass ends the section.
      hand = true;
    } else if (std::strcmp(m.tok, "NEED:") == 0) {
      alt_unit_info_struct *need = nullptr;
      if (lf_good_token(m.token()))
        need = append_to_alt_unit_info_list(&unit->needs, nullptr, m.val, NO_KIND, "", 0, nullptr);
      else
        lf_read_error("Info File: %s: Bad DEP: %s", m.path, m.val);
      if (!next_key()) return;
      // In contrast to DEP, nothing is read past NEEDKIND, so the loop fetches the next key
      // itself. Only when another key stands in its place is that key handed on.
      if (std::strcmp(m.tok, "NEEDKIND:") == 0) {
        unit_kind_enum need_kind;
        if (m.kind_number(&need_kind)) {
          if (need != nullptr) need->kind = need_kind;
        } else {
          lf_read_error("Info File: %s: Bad NEEDKIND or EOF: %s", m.path, m.val);
        }
      } else {
        lf_read_error("Info File: %s: Missing NEEDKIND:", m.path);
        hand = true;
      }
    } else if (std::strcmp(m.tok, "ELABBODY:") == 0) {
      if (m.flag_true())
        unit->elabbody = 1;
      else
        lf_read_error("Info file: %s: Invalid ELABBODY: %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "PREELAB:") == 0) {
      if (m.flag_true())
        unit->preelab = 1;
      else
        lf_read_error("Info File: %s: Bad PREELAB: %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "PURE:") == 0) {
      if (m.flag_true()) {
        // A pure unit also gets preelab. The writer relies on this: it writes PURE alone, and both
        // marks return on the next read.
        unit->lib_type |= DECLARED_PURE;
        unit->preelab = 1;
      } else {
        lf_read_error("Info File: %s: Bad PURE: %s", m.path, m.val);
      }
    } else if (std::strcmp(m.tok, "FEATURES:") == 0) {
      r = m.rest();
      // An empty value is passed over and leaves the unit's present set as it is.
      if (r == TF_NO_TOK) continue;
      feature_set_struct *set = lf_good_value(r) ? feature_set_value(m.val, lti_heap()) : nullptr;
      if (set != nullptr)
        unit->features_used = set;
      else
        lf_read_error("Info file: %s: Invalid FEATURES or EOF %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "MAINLINKNAME:") == 0 || std::strcmp(m.tok, "ELABLINKNAME:") == 0) {
      // Both link names share this branch; the first letter, M or E, tells which field is filled.
      bool is_main = m.tok[0] == 'M';
      if (lf_good_token(m.token()))
        lti_strdup(is_main ? &unit->main_linkname : &unit->elab_linkname, m.val);
      else
        lf_read_error(is_main ? "Info File: %s: Bad MAINLINKNAME: %s" : "Info File: %s: Bad ELABLINKNAME: %s",
                     m.path, m.val);
    } else if (std::strcmp(m.tok, "PRAGMA:") == 0) {
      pragma_struct *pragma = nullptr;
      if (lf_good_token(m.token())) {
        pragma = lti_new_pragma(m.val, "");
        pragma->next_pragma = nullptr;
        pragma_struct **link = &unit->pragmas;
        while (*link != nullptr) link = &(*link)->next_pragma;
        *link = pragma;
      } else {
        lf_read_error("Info File: %s: Bad PRAGMA: %s", m.path, m.val);
      }
      if (!next_key()) return;
      // Any other key in this place is reported and then handed back to the loop, so a missing
      // argument line does not swallow the next entry.
      if (std::strcmp(m.tok, "PRAGARGS:") == 0) {
        r = m.rest();
        // A pragma without arguments is written with an empty argument line.
        if (lf_good_value(r) || r == TF_NO_TOK) {
          if (pragma != nullptr) lti_strdup(&pragma->pragma_args, m.val);
        } else {
          lf_read_error("Info File: %s: Bad PRAGARGS: %s", m.path, m.val);
        }
      } else {
        lf_read_error("Info File: %s: Bad PRAGARGS token: %s", m.path, m.tok);
        hand = true;
      }
    }
    // Any other token is passed over.
  }
}

// A source reference line pair: SRCDEP and SRCDEPTIME, or SRCINCL and
// SRCINCLTIME.
void read_source_reference(info_reader &m, bool include) {
  // Called with SRCDEP: or SRCINCL: just read; include selects the list, the time key expected and
  // the messages. The entry is appended with time 0 and keeps it if no time can be read.
  source_info_struct *source = m.source;
  alt_source_info_struct *ref = nullptr;
  if (lf_good_value(m.rest())) {
    ref = include ? append_to_alt_source_info_list(&source->include_files_head, &source->include_files_tail, m.val, 0,
                                                   nullptr)
                  : append_to_alt_source_info_list(&source->depend_on_files_head, &source->depend_on_files_tail,
                                                   m.val, 0, nullptr);
  } else {
    lf_read_error(include ? "Info file: %s: Invalid SRCINCL or EOF: %s" : "Info file: %s: Invalid SRCDEP or EOF: %s",
                 m.path, m.val);
  }
  // The time line is read even when the name was bad, so that the main loop does not meet it as an
  // illegal token.
  const char *time_key = include ? "SRCINCLTIME:" : "SRCDEPTIME:";
  if (!lf_good_token(m.key()) || std::strcmp(m.tok, time_key) != 0)
    external_err(false,
                 include ? "Info file: %s: Invalid SRCINCLTIME token: %s" : "Info file: %s: Invalid SRCDEPTIME token: %s",
                 m.path, m.tok);
  int64_t t;
  if (m.number64(&t)) {
    if (ref != nullptr) ref->source_time = t;
  } else {
    external_err(false,
                 include ? "Info file: %s: Invalid SRCINCLTIME or EOF: %s" : "Info file: %s: Invalid SRCDEPTIME or EOF: %s",
                 m.path, m.val);
  }
}

}  // namespace

void lf_link_dependents() { linking_dependents = true; }
void lf_stop_link_dependents() { linking_dependents = false; }
bool lf_linking_dependents() { return linking_dependents; }

char *lti_source_existing_info_file(source_info_struct *source) { return existing_copy(source, Info); }
char *lti_source_new_info_file(source_info_struct *source) { return new_copy(source, Info); }
char *lti_source_existing_object_file(source_info_struct *source) { return existing_copy(source, Obj_Module); }
char *lti_source_new_object_file(source_info_struct *source) { return new_copy(source, Obj_Module); }

bool lf_info_file_exists(source_info_struct *source) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  return !existing_file(source, Info).empty();
}

// Returns 0 when there is no information file, so a caller cannot tell that apart from a file
// whose time is 0 without asking lf_info_file_exists.
int64_t lf_info_file_time(source_info_struct *source) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  std::string name = existing_file(source, Info);
  return name.empty() ? 0 : file_last_mod_time(name.c_str());
}

// Finds the file, then dispatches on one key after another until the end of the file. Most faults
// are reported and reading goes on; a file naming another source stops it at once, before the
// record is marked read. The result is true only when no error was counted.
bool lf_read_info_file(source_info_struct *source, heap_struct *heap, bool read_info_time, bool give_error) {
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  CONSISTENCY_CHECK_TEXT(heap != nullptr, "heap != NULL");
  source->info_read_errors = 0;
  std::string path = existing_file(source, Info);
  FILE *f = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    if (give_error) {
      std::string full = joined(lib_path_of(source), source->source_name);
      external_err(false, "Unable to open Info file %s for reading. Source %s\n", path.c_str(), full.c_str());
    }
    return false;
  }

  info_reader m{f, path.c_str(), source, {}, {}};
  bool had_maxsev = false;
  // The error count runs on across files, so the errors of this file are a difference: 3 before
  // and 5 after give 2.
  int64_t errors_before = lf_read_error_count();
  // Reads one character ahead to tell an empty or unreadable file from one with content.
  int c = std::fgetc(f);
  if (c == EOF || !lf_is_regular_file(path.c_str())) {
    // Every written file has at least its SRCTIME line.
    if (c == EOF && lf_is_regular_file(path.c_str()))
      lf_read_error("Info file: %s: empty file", m.path);
    else
      lf_read_error("Info file: %s: not a readable file", m.path);
    std::fclose(f);
    return false;
  }
  // Without putting the character back, the first key would lose its first letter and SOURCE:
  // would be read as OURCE:.
  std::ungetc(c, f);
  for (;;) {
    // Only the end of the file ends the loop. A truncated token is reported and skipped, since its
    // text cannot be compared with a key.
    tf_return_enum r = m.key();
    if (r == TF_EOF) break;
    if (r == TF_TRUNCATED) {
      lf_read_error("Source Info file %s: Illegal token: %s", m.path, m.tok);
      continue;
    }
    if (std::strcmp(m.tok, "SOURCE:") == 0) {
      if (!lf_good_value(m.rest())) {
        lf_read_error("Info file: %s: Invalid SOURCE: %s", m.path, m.val);
        continue;
      }
      const char *have = source->source_name;
      // A record that has no name yet accepts whatever name the file gives. Otherwise the names
      // are compared as they stand and then joined to the library path, so two spellings of one
      // file are not taken for a mismatch.
      if (have != nullptr && have[0] != '\0' && !lti_same_file(have, m.val)) {
        std::string a = joined(lib_path_of(source), have);
        std::string b = joined(lib_path_of(source), m.val);
        if (!lti_same_file(a.c_str(), b.c_str())) {
          if (give_error)
            external_err(false, "Source filename mismatch for Info file %s.\nExpected: %s, Found: %s\n", m.path, have,
                         m.val);
          std::fclose(f);
          return false;
        }
      }
      lti_strdup(&source->source_name, m.val);
      // Done after the name is stored, because the lookup finds the file through the name in the
      // record.
      if (read_info_time) source->info_time = lf_info_file_time(source);
    } else if (std::strcmp(m.tok, "SRCTIME:") == 0) {
      int64_t t;
      if (m.number64(&t))
        source->source_time = t;
      else
        lf_read_error("Info file: %s: Invalid SRCTIME: %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "COMPVER:") == 0) {
      if (lf_good_value(m.rest()))
        lti_strdup(&source->compiler_version, m.val);
      else
        lf_read_error("Info file: %s: Invalid COMPVER or EOF %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "COMPSW:") == 0) {
      // An empty option string is valid and leaves the field alone, whereas an empty COMPVER is an
      // error; the writer never produces the latter.
      r = m.rest();
      if (lf_good_value(r))
        lti_strdup(&source->actual_comp_options, m.val);
      else if (r != TF_NO_TOK)
        lf_read_error("Info file: %s: Invalid COMPSW or EOF %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "QPOL:") == 0) {
      r = m.rest();
      if (r == TF_NO_TOK) continue;
      if (lf_good_value(r) && std::strcmp(m.val, "FIFO") == 0)
        source->pragma_queuing_policy = QUEUING_POLICY_FIFO;
      else if (lf_good_value(r) && std::strcmp(m.val, "PRIORITY") == 0)
        source->pragma_queuing_policy = QUEUING_POLICY_PRIORITY;
      else
        lf_read_error("Info file: %s: Invalid QPOL or EOF %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "RESTRICT:") == 0) {
      r = m.rest();
      if (r == TF_NO_TOK) continue;
      feature_set_struct *set = lf_good_value(r) ? feature_set_value(m.val, lti_heap()) : nullptr;
      if (set != nullptr)
        source->restrictions = set;
      else
        lf_read_error("Info file: %s: Invalid RESTRICT or EOF %s", m.path, m.val);
    } else if (std::strcmp(m.tok, "CFGPRAG:") == 0) {
      // With a bad name this stays null, but the argument line is still read, so that the main
      // loop does not take it for an illegal token.
      pragma_struct *pragma = nullptr;
      if (lf_good_token(m.token())) {
        pragma = lti_new_pragma(m.val, "");
        lti_add_source_cfg_pragma(pragma, source);
      } else {
        lf_read_error("Info File: %s: Bad CFGPRAG: %s", m.path, m.val);
      }
      r = m.key();
      if (lf_good_token(r) && std::strcmp(m.tok, "CFGPRAGARGS:") == 0) {
        r = m.rest();
        // A pragma without arguments is written with an empty argument line.
        if (lf_good_value(r) || r == TF_NO_TOK) {
          if (pragma != nullptr) lti_strdup(&pragma->pragma_args, m.val);
        } else {
          lf_read_error("Info File: %s: Bad CFGPRAGARGS: %s", m.path, m.val);
        }
      } else {
        lf_read_error("Info File: %s: Bad CFGPRAGARGS: %s", m.path, m.tok);
      }
    } else if (std::strcmp(m.tok, "MAXSEV:") == 0) {
      int32_t sev;
      // The whole remainder of the line must be the number here; no readable text follows it as it
      // does on the time and kind lines.
      if (lf_good_value(m.rest()) && lf_parse_int32(m.val, &sev))
        source->maxsev = sev;
      else
        lf_read_error("Info file: %s: Invalid MAXSEV or EOF %s", m.path, m.val);
      had_maxsev = true;
    } else if (std::strcmp(m.tok, "SRCDEP:") == 0) {
      read_source_reference(m, false);
    } else if (std::strcmp(m.tok, "SRCINCL:") == 0) {
      read_source_reference(m, true);
    } else if (std::strcmp(m.tok, "UNIT:") == 0) {
      read_unit_section(m);
    } else {
      lf_read_error("Source Info file %s: Illegal token: %s", m.path, m.tok);
    }
  }
  // The writer leaves the line out when the severity is 0, so a missing line means 0. Without
  // this, a value already in the record would survive the read.
  if (!had_maxsev) source->maxsev = 0;
  if (std::ferror(f)) lf_read_error("Info file: %s: read error", m.path);
  // A file read with errors is marked read, so that it is not read (and
  // reported) again, but it is neither trusted nor written back.
  source->info_read_errors = static_cast<int32_t>(lf_read_error_count() - errors_before);
  source->info_file_read = 1;
  // The record now reflects the file, so lf_write_info_file has nothing to do until a later change
  // sets the flag again.
  source->source_modified = 0;
  std::fclose(f);
  return source->info_read_errors == 0;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

bool lf_write_info_file(source_info_struct *source) {
  // Builds the complete text in memory and hands it over in one step at the end. The keys and
  // their order must agree with lf_read_info_file and read_unit_section, which read the result
  // back.
  CONSISTENCY_CHECK_TEXT(source != nullptr, "src_info != NULL");
  // An unchanged record counts as success and leaves the file untouched.
  if (!source->source_modified) return true;
  std::string text;
  // The number is what gets read back; the text after it is for people. The format adds no line
  // end, unlike the other lines, so that has to come with the text from lf_time_text.
  auto time_line = [&](const char *key, int64_t t) {
    lf_appendf(text, "%s %lld    %s", key, static_cast<long long>(t), lf_time_text(t).c_str());
  };

  if (source->source_name == nullptr || source->source_name[0] == '\0')
    internal_err(false, __FILE__, "", __LINE__, "lf_write_info_file: NULL source_name");
  else
    lf_appendf(text, "SOURCE: %s\n", lf_one_line(source->source_name).c_str());
  time_line("  SRCTIME:", source->source_time);
  // Free text goes through lf_one_line because the format is line based: a line break inside a
  // value would make the reader take the remainder for a key.
  if (source->actual_comp_options != nullptr && source->actual_comp_options[0] != '\0')
    lf_appendf(text, "  COMPSW: %s\n", lf_one_line(source->actual_comp_options).c_str());
  // An empty version could not be read back; it is not written.
  if (source->compiler_version != nullptr && source->compiler_version[0] != '\0')
    lf_appendf(text, "COMPVER: %s\n", lf_one_line(source->compiler_version).c_str());
  if (source->pragma_queuing_policy == QUEUING_POLICY_FIFO) text += "QPOL: FIFO\n";
  if (source->pragma_queuing_policy == QUEUING_POLICY_PRIORITY) text += "QPOL: PRIORITY\n";
  if (source->restrictions != nullptr) lf_appendf(text, "RESTRICT: %s\n", feature_set_image(source->restrictions));
  // The argument line is written even when it is empty, because the reader expects one directly
  // after each CFGPRAG line.
  for (pragma_struct *p = source->cfgprags; p != nullptr; p = p->next_pragma)
    lf_appendf(text, "CFGPRAG: %s\n  CFGPRAGARGS: %s\n", lf_one_line(p->pragma).c_str(),
               lf_one_line(p->pragma_args).c_str());
  if (source->maxsev != 0) lf_appendf(text, "MAXSEV: %d\n", source->maxsev);
  // Each name must be followed at once by its time line; read_source_reference reads the two as a
  // pair.
  for (alt_source_info_struct *r = source->depend_on_files_head; r != nullptr; r = r->next_source) {
    lf_appendf(text, "SRCDEP: %s\n", lf_one_line(r->source_name).c_str());
    time_line("  SRCDEPTIME:", r->source_time);
  }
  for (alt_source_info_struct *r = source->include_files_head; r != nullptr; r = r->next_source) {
    lf_appendf(text, "SRCINCL: %s\n", lf_one_line(r->source_name).c_str());
    time_line("  SRCINCLTIME:", r->source_time);
  }

  for (unit_info_list_struct *n = source->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
    unit_info_struct *u = n->unit_info;
    if (u == nullptr) continue;
    CONSISTENCY_CHECK_TEXT(u->unit_name != nullptr, "unit_info->unit_name");
    // A unit that was never named has nothing to record.
    if (u->unit_name[0] == '\0') continue;
    lf_appendf(text, "UNIT: %s\n", lf_one_line(u->unit_name).c_str());
    // The number restores the kind and the name beside it is only for reading by eye. The
    // numbering of the kinds is therefore part of the file format: renumbering them would change
    // the meaning of existing files.
    lf_appendf(text, "  UKIND: %d    %s\n", static_cast<int>(u->unit_kind), unit_kind_enum2str(u->unit_kind));
    for (alt_unit_info_struct *d = u->depends_on; d != nullptr; d = d->next_unit) {
      // Entries of this sort are left out of the file, so they are not restored when it is read
      // back.
      if (d->dep_kind == CODE_DEPENDENCY) continue;
      // The lines of an entry follow the fixed order in which read_unit_section tests for them;
      // ELAB must come before ELABALL.
      lf_appendf(text, "  DEP: %s\n", lf_one_line(d->name).c_str());
      lf_appendf(text, "    DEPKIND: %d    %s\n", static_cast<int>(d->kind), unit_kind_enum2str(d->kind));
      lf_appendf(text, "    DEPSRC: %s\n", lf_one_line(d->source_name).c_str());
      time_line("    DEPSRCTIME:", d->source_time);
      if (d->elab) text += "    ELAB: True\n";
      if (d->elaball) text += "    ELABALL: True\n";
    }
    for (alt_unit_info_struct *d = u->needs; d != nullptr; d = d->next_unit) {
      lf_appendf(text, "  NEED: %s\n", lf_one_line(d->name).c_str());
      lf_appendf(text, "    NEEDKIND: %d    %s\n", static_cast<int>(d->kind), unit_kind_enum2str(d->kind));
    }
    if (u->elabbody) text += "  ELABBODY: True\n";
    // PURE stands for both marks, since reading it sets preelab too; PREELAB is written only for
    // units that are not declared pure.
    if (u->lib_type & DECLARED_PURE)
      text += "  PURE: True\n";
    else if (u->preelab)
      text += "  PREELAB: True\n";
    if (u->features_used != nullptr) lf_appendf(text, "  FEATURES: %s\n", feature_set_image(u->features_used));
    for (pragma_struct *p = u->pragmas; p != nullptr; p = p->next_pragma)
      lf_appendf(text, "  PRAGMA: %s\n    PRAGARGS: %s\n", lf_one_line(p->pragma).c_str(),
                 lf_one_line(p->pragma_args).c_str());
    // The reader needs a token after this key and reports an error without one, so empty link
    // names are left out.
    if (u->main_linkname != nullptr && u->main_linkname[0] != '\0')
      lf_appendf(text, "  MAINLINKNAME: %s\n", lf_one_line(u->main_linkname).c_str());
    if (u->elab_linkname != nullptr && u->elab_linkname[0] != '\0')
      lf_appendf(text, "  ELABLINKNAME: %s\n", lf_one_line(u->elab_linkname).c_str());
    // Needed after each unit: inside a section the reader passes over unknown keys, so without
    // this line the next UNIT: would be ignored and its entries added to this unit.
    text += "ENDUNIT\n";
  }

  // The target is the derived name under the library path, even if the record was read from a
  // subdirectory. existing_file tries this place first, so the new file is found ahead of an older
  // one elsewhere.
  std::string path = joined(lib_path_of(source), derived_name(source, Info).c_str());
  // What was read with errors is not written back: the record misses what
  // followed the fault. (A compilation makes a new record.)
  if (source->info_read_errors != 0) {
    external_err(false, "Info file %s was read with errors; it is left as it was.", path.c_str());
    return false;
  }
  lf_write_status status = lf_replace_file(path.c_str(), text);
  if (status == LF_WRITE_READ_ONLY) {
    external_err(false, "Info file %s is read-only; it is left as it was.", path.c_str());
    return false;
  }
  if (status != LF_WRITE_DONE) {
    external_err(false, "Unable to open Info file for writing: %s\n", path.c_str());
    return false;
  }
  // Cleared only after the file has been replaced. The failure returns above leave it set, so a
  // later call tries again.
  source->source_modified = 0;
  return true;
}
