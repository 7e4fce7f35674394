// The library file ADA.LIB and the defaults of a new library.
#include "lf.h"

#include <cstring>
#include <map>
#include <string>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "lfio.h"

namespace {

// Parses ADA.LIB or a site file token by token into a library record, turns a record back into
// text, and replaces the file with that text under a lock. The key tables drive both directions,
// so a setting is written under the key it was read from. A completed read or replacement, and the
// taking of defaults, leave a snapshot in read_files; the writer compares the file on disk with it
// before replacing anything. The switch setters change the record's lists and set lib_modified,
// without which the writer does nothing. The target identifier must be set before defaults are
// taken, since it chooses the site file.
std::string target_identifier;
// False after a null identifier. lf_read_library_defaults treats an empty identifier the same way
// and goes straight to the plain rts_path file.
bool have_target_identifier = false;

// A null directory is taken as "". The path is built in a local buffer of HOST_MAX_PATH bytes and
// returned as a string of its own, so callers may keep it.
std::string joined(const char *dir, const char *name) {
  char buffer[HOST_MAX_PATH];
  full_path_name(dir != nullptr ? dir : "", name, buffer);
  return buffer;
}

// Keys of the subdirectory lines, in writing order.
struct subdir_key {
  // The colon is part of the key, because the reader compares whole tokens with strcmp.
  const char *key;
  // Index into file_subdirs, used alike by the reader and by library_text.
  file_kind_enum kind;
};
// Qxref_HTML_Outline has no key here: the reader lets it share the list of HTMLSUB, so writing
// HTMLSUB covers both kinds.
const subdir_key subdir_keys[] = {
    {"ILSUB:", Intermediate}, {"XILSUB:", Xintermediate}, {"OBJSUB:", Obj_Module},
    {"INFSUB:", Info},        {"XREFSUB:", Xref},         {"MSGSUB:", Message},
    {"LSTSUB:", Lister},      {"XLSTSUB:", Qxref},        {"ELTABSUB:", Elab_Tab},
    {"LINKSUB:", Link},       {"TXTSUB:", Text},          {"BINSUB:", Binary},
    {"RLSUB:", Record_Listing}, {"PRLSUB:", Packed_Record_Listing}, {"HTMLSUB:", Qxref_HTML},
};

// Ties a one-value key to the record field that holds it. The pointer to member lets the reader,
// the writer and lf_clear_library_settings run over the same table, so a row added here is handled
// by all three.
struct command_key {
  const char *key;
  // The key without its colon, for the "Bad ..." message.
  const char *name;
  char *lib_info_struct::*field;
};
// The order is the order of writing. library_text puts RELEASE right after the PREFIX row, so
// moving that row moves both lines.
const command_key command_keys[] = {
    {"PREFIX:", "PREFIX", &lib_info_struct::prefix},   {"QCOMP:", "QCOMP", &lib_info_struct::qcomp_cmd},
    {"QBUILD:", "QBUILD", &lib_info_struct::qbuild_cmd}, {"FLOW:", "FLOW", &lib_info_struct::flow_cmd},
    {"BE:", "BE", &lib_info_struct::be_cmd},           {"PRELINK:", "PRELINK", &lib_info_struct::prelink_cmd},
    {"LINK:", "LINK", &lib_info_struct::link_cmd},
};

// Maps a key inside a PATH block to the kind stored with the path, and carries the message for a
// bad value. The message must keep two %s, for the file and for the value.
struct path_key {
  const char *key;
  path_kind_enum kind;
  const char *message;
};
// All four kinds go into the one search_path list, which keeps the order in which they are mixed
// in the file.
const path_key path_keys[] = {
    {"PATHNAME:", PATH, "Library file: %s: Invalid PATH: %s"},
    {"LINKPATH:", LPATH, "Library file: %s: Invalid LINKPATH: %s"},
    {"ELABPATH:", EPATH, "Library file: %s: Invalid ELABPATH: %s"},
    {"IMPORTPATH:", IPATH, "Library file: %s: Invalid IMPORTPATH: %s"},
};

// The library heap has its own duplicating function; strings for any other heap go through
// mr_strdup. The result belongs to the heap, and nothing here frees it singly.
char *heap_copy(heap_struct *heap, const char *text) {
  if (heap == lti_heap_ptr) return lti_heap_strdup(text);
  return mr_strdup(heap, text);
}

// Cuts the text at blanks and tabs and appends each word to the list. Runs of separators give no
// empty names: "obj  lib" appends "obj", meets an empty word at the second blank and skips it,
// then appends "lib" at the end of the string.
void split_into(subdir_struct **list, const char *text) {
  std::string word;
  for (const char *p = text;; p++) {
    // The terminator counts as a separator, so the last word is appended before the loop ends.
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!word.empty()) append_to_subdir_list(list, word.c_str());
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
}

// One reader for ADA.LIB and the site files; `path` names the file in
// every message.
void read_library_text(lib_info_struct *lib, FILE *f, const char *path, heap_struct *heap) {
  char key[TF_BUFFER_SIZE];
  char value[TF_BUFFER_SIZE];
  bool saw_path = false;
  for (;;) {
    tf_return_enum r = get_nw_token(key, f);
    if (r == TF_EOF) break;
    // A cut-off token could match a key by accident or miss one, so it is reported without being
    // compared.
    if (r == TF_TRUNCATED) {
      lf_read_error("Library file: %s: Illegal token: %s", path, key);
      continue;
    }

    bool handled = false;
    for (const command_key &c : command_keys) {
      if (std::strcmp(key, c.key) != 0) continue;
      handled = true;
      // The rest of the line is consumed even when it turns out bad, which leaves the stream at
      // the next key. A bad value leaves the field as it was.
      if (lf_good_value(get_restof_line(value, f)))
        lib->*c.field = heap_copy(heap, value);
      else
        lf_read_error("Library file: %s: Bad %s: %s", path, c.name, value);
    }
    if (handled) continue;

    // These lines hold several names separated by blanks, unlike the one-value keys above, so the
    // value is split and not stored whole.
    for (const subdir_key &s : subdir_keys) {
      if (std::strcmp(key, s.key) != 0) continue;
      handled = true;
      if (!lf_good_value(get_restof_line(value, f)))
        lf_read_error("Library file: %s: Invalid %s: %s", path, value, value);
      split_into(&lib->file_subdirs[s.kind], value);
      // Both kinds now point at the same list head. Changing the list through one of them changes
      // what the other sees.
      if (s.kind == Qxref_HTML) lib->file_subdirs[Qxref_HTML_Outline] = lib->file_subdirs[Qxref_HTML];
    }
    if (handled) continue;

    if (std::strcmp(key, "RELEASE:") == 0) {
      int32_t release;
      // The number must fit 32 bits. Zero is the same as having no RELEASE line, because
      // library_text leaves a zero release out.
      if (lf_good_value(get_restof_line(value, f)) && lf_parse_int32(value, &release))
        lib->last_release = release;
      else
        lf_read_error("Library file: %s Bad RELEASE: %s", path, value);
    } else if (std::strcmp(key, "SRCEXT:") == 0 || std::strcmp(key, "OBJEXT:") == 0 ||
               std::strcmp(key, "INFEXT:") == 0) {
      // The words that follow are read as keys. The writer never writes
      // these keys, so a file that holds one is not written back.
      information_msg(nullptr, NULL_SOURCE_POSITION, "%s, line %d, %s not yet supported\n", "lf", __LINE__, key);
      // While this is set, lf_write_library_file refuses to replace the file, since rewriting it
      // would lose the key.
      lib->lib_unsupported = 1;
    } else if (std::strcmp(key, "NOSUFFIX:") == 0) {
      r = get_nw_token(value, f);
      // The comparison is exact: "True" is accepted and "true" is an error. library_text writes
      // this very spelling.
      if (lf_good_token(r) && std::strcmp(value, "True") == 0)
        lib->no_suffix = 1;
      else
        lf_read_error("Library File: %s: Bad NOSUFFIX: %s", path, value);
    } else if (std::strcmp(key, "SRCDIRS") == 0) {
      // Runs until END. Each NAME: line gives one directory made of the whole rest of the line, so
      // a name here may contain blanks, which the subdirectory lines above do not allow.
      for (;;) {
        r = get_nw_token(key, f);
        // The end of the file has to leave this loop too, or a block without END would never
        // finish. The outer loop then meets the end of the file itself.
        if (r == TF_EOF) {
          lf_read_error("Library file: %s: Missing END of SRCDIRS", path);
          break;
        }
        if (r == TF_TRUNCATED) {
          lf_read_error("Library file: %s: Invalid %s: %s", path, key, key);
          continue;
        }
        if (std::strcmp(key, "END") == 0) break;
        if (std::strcmp(key, "NAME:") != 0) {
          lf_read_error("Library file: %s: Invalid %s: %s", path, key, key);
          continue;
        }
        if (lf_good_value(get_restof_line(value, f)))
          append_to_subdir_list(&lib->source_subdirs, value);
        else
          lf_read_error("Library file: %s: Invalid %s: %s", path, value, value);
      }
    } else if (std::strcmp(key, "LIBDFLTCOMPSW:") == 0) {
      if (lf_good_value(get_restof_line(value, f)))
        lib->comp_options = heap_copy(heap, value);
      else
        lf_read_error("Library file: %s: Bad LIBDFLTCOMPSW: %s\n", path, value);
    } else if (std::strcmp(key, "LIBDFLTLINKSW:") == 0) {
      if (lf_good_value(get_restof_line(value, f)))
        lib->link_options = heap_copy(heap, value);
      else
        lf_read_error("Library file: %s: Bad LIBDFLTLINKSW: %s", path, value);
    } else if (std::strcmp(key, "PATH") == 0) {
      // Noted as soon as the block opens, so even an empty PATH block keeps the library from being
      // marked as a run-time one at the end.
      saw_path = true;
      for (;;) {
        r = get_nw_token(key, f);
        if (r == TF_EOF) {
          lf_read_error("Library file: %s: Missing ENDPATH", path);
          break;
        }
        // A truncated token is not compared with ENDPATH or with the path keys. It leaves entry
        // null and is reported below.
        if (r != TF_TRUNCATED && std::strcmp(key, "ENDPATH") == 0) break;
        const path_key *entry = nullptr;
        if (r != TF_TRUNCATED)
          for (const path_key &p : path_keys)
            if (std::strcmp(key, p.key) == 0) entry = &p;
        if (entry == nullptr) {
          lf_read_error("Library file: %s: Invalid PATH: %s", path, key);
          continue;
        }
        // The kind comes from the matched row. For example "LINKPATH: /x" is appended as "/x" with
        // kind LPATH, and library_text finds LINKPATH: again from that kind.
        if (lf_good_value(get_restof_line(value, f)))
          append_to_path_list(&lib->search_path, value, entry->kind);
        else
          lf_read_error(entry->message, path, value);
      }
    } else if (std::strcmp(key, "SOURCE:") == 0 || std::strcmp(key, "UNIT:") == 0) {
      // The two keys differ in their first letter, so this is enough to choose between the source
      // list and the unit list for the rest of the branch.
      bool is_source = key[0] == 'S';
      const char *switch_key = is_source ? "DFLTCOMPSW:" : "DFLTLINKSW:";
      // Stays null when the name was bad. The switches line is then still read, to keep the stream
      // in step, but its value is dropped.
      char **switches = nullptr;
      if (lf_good_value(get_restof_line(value, f))) {
        if (is_source) {
          append_to_src_compsw_list(&lib->source_dflt_compsw, value, nullptr);
          // The entry was appended without switches and stands last, so the walk to the end finds
          // it. Its switches field is filled from the next line.
          src_compsw_struct *e = lib->source_dflt_compsw;
          while (e->next_src_compsw != nullptr) e = e->next_src_compsw;
          switches = &e->switches;
        } else {
          append_to_unit_linksw_list(&lib->unit_dflt_linksw, value, nullptr);
          unit_linksw_struct *e = lib->unit_dflt_linksw;
          while (e->next_unit_linksw != nullptr) e = e->next_unit_linksw;
          switches = &e->switches;
        }
      } else {
        lf_read_error(is_source ? "Library file: %s: Invalid SOURCE: %s" : "Library File: %s: Invalid UNIT: %s",
                     path, value);
      }
      // The switch key must be the very next token after the name line, as library_text writes it.
      r = get_nw_token(key, f);
      if (!lf_good_token(r) || std::strcmp(key, switch_key) != 0)
        external_err(false,
                     is_source ? "Library file: %s: Invalid DFLTCOMPSW token: %s"
                               : "Library file: %s: Invalid DFLTLINKSW token: %s",
                     path, key);
      if (lf_good_value(get_restof_line(value, f))) {
        if (switches != nullptr) *switches = heap_copy(heap, value);
      } else {
        external_err(false,
                     is_source ? "Library file: %s: Invalid DFLTCOMPSW: %s" : "Library file: %s: Invalid DFLTLINKSW: %s",
                     path, value);
      }
    } else {
      lf_read_error("Library file: %s: Illegal token: %s", path, key);
    }
  }
  // The missing PATH block is the sign of a run-time library. The flag is set here but not
  // cleared, so lf_clear_library_settings has to reset it before another read.
  if (!saw_path) lib->is_rts_lib = 1;
}

// What the writer remembers of a library's ADA.LIB as this process last
// read or wrote it: whether it existed, its bytes, and the text the writer
// would have made of the settings then.
struct read_file_state {
  // False for a new library made from defaults: a file that turns up later is then another
  // program's.
  bool existed;
  // Compared byte for byte with the file on disk, to see whether another program changed it.
  std::string raw;
  // Compared with the text of the record at writing time, to see whether this process changed
  // anything. Layout that differs in the file itself does not matter, as both sides come from
  // library_text.
  std::string settings;
};
// Keyed by the address of the record. The entries have to go when the records do, or a later
// record at the same address would be compared with a stranger's snapshot.
std::map<const lib_info_struct *, read_file_state> read_files;

std::string library_text(lib_info_struct *lib);

// Fills in the full path even when opening fails, and returns null then. The caller closes the
// file.
FILE *open_site_file(const char *name, std::string &full) {
  std::string site = joined(root_dir != nullptr ? root_dir : "", "SITE");
  full = joined(site.c_str(), name);
  return std::fopen(full.c_str(), "r");
}

}  // namespace

const char *lf_current_directory() { return ""; }

bool lf_lib_exists() { return lf_lib_exists_at_path(lf_current_directory()); }

bool lf_lib_exists_at_path(const char *directory) { return lf_file_exists_at_path("ADA.LIB", directory); }

bool lf_unit_map_exists_at_path(const char *directory) { return lf_file_exists_at_path("UNIT.MAP", directory); }

bool lf_file_exists_at_path(const char *file, const char *directory) {
  return file_exists(joined(directory, file).c_str());
}

// Parses the file, then takes the snapshot the writer needs. Since lists are appended to, a record
// that is read a second time must first go through lf_clear_library_settings, or its entries would
// double.
bool lf_read_library_file(lib_info_struct *lib, heap_struct *heap) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  CONSISTENCY_CHECK_TEXT(lf_lib_exists_at_path(lib->path), "lf_lib_exists_at_path(lib_info->path)");
  CONSISTENCY_CHECK_TEXT(heap != nullptr, "heap != NULL");
  std::string path = joined(lib->path, "ADA.LIB");
  lib->lib_read_errors = 0;
  lib->lib_unsupported = 0;
  read_file_state state{true, "", ""};
  bool exists;
  // A directory or device of that name is no library file; it is reported
  // as unreadable and never replaced.
  FILE *f = nullptr;
  // The bytes are read whole for the snapshot, then the file is opened again for the tokens. A
  // file that is missing or not regular leaves f null.
  if (lf_read_whole_file(path.c_str(), &state.raw, &exists)) f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    lf_read_error("Unable to open Library file for reading: %s", path.c_str());
    // Set by hand because the count below is not reached; a nonzero value stops the writer from
    // replacing a file that could not be read.
    lib->lib_read_errors = 1;
    // A snapshot of an earlier read no longer describes the file.
    read_files.erase(lib);
    return false;
  }
  // The error counter runs for the whole process, so this read's share is the difference. If it
  // stood at 3 before and at 5 after, lib_read_errors becomes 2.
  int64_t before = lf_read_error_count();
  read_library_text(lib, f, path.c_str(), heap);
  if (std::ferror(f)) lf_read_error("Library file: %s: read error", path.c_str());
  std::fclose(f);
  lib->lib_read_errors = static_cast<int32_t>(lf_read_error_count() - before);
  lib->lib_modified = 0;
  // Must follow the parsing, so that it holds the settings as read and a later difference means a
  // change made by this process.
  state.settings = library_text(lib);
  read_files[lib] = state;
  return lib->lib_read_errors == 0;
}

// Joins the names with single blanks; an empty list gives an empty string. split_into cuts such a
// line at blanks again, so the names must not contain any.
std::string lf_subdir_line(subdir_struct *list) {
  std::string line;
  for (subdir_struct *s = list; s != nullptr; s = s->next_subdir) {
    if (s != list) line += ' ';
    line += lf_one_line(s->subdir);
  }
  return line;
}

namespace {

// The text the writer makes of the library's settings.
std::string library_text(lib_info_struct *lib) {
  std::string text;
  auto put = [&](const char *key, const char *value) {
    // An empty value could not be read back; it is not written.
    if (value != nullptr && value[0] != '\0') lf_appendf(text, "%s %s\n", key, lf_one_line(value).c_str());
  };
  for (const command_key &c : command_keys) {
    if (c.field == &lib_info_struct::prefix) {
      put("PREFIX:", lib->prefix);
      // RELEASE has no row of its own in the table, being a number and not a string.
      if (lib->last_release != 0) lf_appendf(text, "RELEASE: %d\n", lib->last_release);
      continue;
    }
    put(c.key, lib->*c.field);
  }
  if (lib->no_suffix) text += "NOSUFFIX: True\n";
  if (lib->source_subdirs != nullptr) {
    text += "SRCDIRS\n";
    for (subdir_struct *s = lib->source_subdirs; s != nullptr; s = s->next_subdir)
      lf_appendf(text, "  NAME: %s\n", lf_one_line(s->subdir).c_str());
    text += "END\n";
  }
  for (const subdir_key &s : subdir_keys)
    if (lib->file_subdirs[s.kind] != nullptr)
      lf_appendf(text, "%s %s\n", s.key, lf_subdir_line(lib->file_subdirs[s.kind]).c_str());
  put("LIBDFLTCOMPSW:", lib->comp_options);
  put("LIBDFLTLINKSW:", lib->link_options);
  if (lib->search_path != nullptr) {
    text += "PATH\n";
    for (path_struct *p = lib->search_path; p != nullptr; p = p->next_path) {
      // Stands for a kind that has no row in path_keys; otherwise the loop replaces it.
      const char *key = "PATHNAME:";
      for (const path_key &k : path_keys)
        if (k.kind == p->kind) key = k.key;
      lf_appendf(text, "  %s %s\n", key, lf_one_line(p->path).c_str());
    }
    text += "ENDPATH\n";
  }
  // Entries without switches mean nothing and are left out.
  for (src_compsw_struct *e = lib->source_dflt_compsw; e != nullptr; e = e->next_src_compsw)
    if (e->name != nullptr && e->name[0] != '\0' && e->switches != nullptr && e->switches[0] != '\0')
      lf_appendf(text, "SOURCE: %s\n  DFLTCOMPSW: %s\n", lf_one_line(e->name).c_str(), lf_one_line(e->switches).c_str());
  for (unit_linksw_struct *e = lib->unit_dflt_linksw; e != nullptr; e = e->next_unit_linksw)
    if (e->name != nullptr && e->name[0] != '\0' && e->switches != nullptr && e->switches[0] != '\0')
      lf_appendf(text, "UNIT: %s\n  DFLTLINKSW: %s\n", lf_one_line(e->name).c_str(), lf_one_line(e->switches).c_str());
  return text;
}

}  // namespace

// Checks first what needs no lock, then locks, compares the disk with the snapshot, and replaces
// the file. Every failure leaves lib_modified set, so a later call tries again.
bool lf_write_library_file(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  if (!lib->lib_modified) return true;
  std::string path = joined(lib->path, "ADA.LIB");
  // Before anything else: a target that cannot take the file.
  if (file_exists(path.c_str()) && !lf_is_regular_file(path.c_str())) {
    external_err(false, "Unable to open Library file for writing: %s\n", path.c_str());
    return false;
  }
  // The record lacks whatever could not be parsed, so writing it would delete those lines from the
  // file.
  if (lib->lib_read_errors != 0) {
    external_err(false, "Library file %s was read with errors; it is left as it was.", path.c_str());
    return false;
  }
  if (lib->lib_unsupported) {
    external_err(false, "Library file %s holds keys that cannot be written back; it is left as it was.",
                 path.c_str());
    return false;
  }

  lf_lock_struct lock;
  // The exclusive lock covers both the comparison and the replacement. If it were taken later,
  // another program using the lock could write between the two and lose its changes.
  if (!lf_lock_library(lib->path, true, &lock)) {
    external_err(false, "Unable to open Library file for writing: %s\n", path.c_str());
    return false;
  }
  std::string text = library_text(lib);
  // Another program may have written the file since this one read it (or
  // made the library since this one took the defaults).
  auto known = read_files.find(lib);
  std::string now;
  bool now_exists;
  bool readable = lf_read_whole_file(path.c_str(), &now, &now_exists);
  // With no snapshot, an existing file counts as changed. With one, the file must exist or be
  // missing as before and, if it exists, hold the same bytes. A library made from defaults has
  // existed == false, so a file that has appeared since counts as changed.
  bool changed = !readable || (known == read_files.end() ? now_exists
                                                          : now_exists != known->second.existed ||
                                                                (now_exists && now != known->second.raw));
  if (changed) {
    // lib_modified alone does not prove a change: setting the same switches again also sets it.
    // Equal text means there is nothing of ours to lose.
    bool ours_changed = known == read_files.end() || text != known->second.settings;
    lf_unlock_library(&lock);
    if (!ours_changed && readable) {
      // Nothing of this process's is lost: the other program's file stands.
      lib->lib_modified = 0;
      return true;
    }
    external_err(false, "Library file %s was changed by another program since it was read; it is left as it was.",
                 path.c_str());
    return false;
  }
  lf_write_status status = lf_replace_file(path.c_str(), text);
  lf_unlock_library(&lock);
  if (status == LF_WRITE_READ_ONLY) {
    external_err(false, "Library file %s is read-only; it is left as it was.", path.c_str());
    return false;
  }
  if (status != LF_WRITE_DONE) {
    external_err(false, "Unable to open Library file for writing: %s\n", path.c_str());
    return false;
  }
  // The file now holds exactly this text, so it serves as both bytes and settings. Without the
  // update the next write would take our own output for another program's change.
  read_files[lib] = read_file_state{true, text, text};
  lib->lib_modified = 0;
  return true;
}

// A record without a snapshot can no longer replace an existing ADA.LIB: the writer reports it as
// changed until it is read again.
void lf_forget_read_files() { read_files.clear(); }

// Keeps a copy, so the caller's string need not outlive the call. Null goes back to the default
// site file.
void lf_set_target_library_identifier(const char *identifier) {
  have_target_identifier = identifier != nullptr;
  target_identifier = identifier != nullptr ? identifier : "";
}

// Tries the target's own site file, then the common one, then a search path built in code.
// Whatever the source, the record ends up marked modified, so the next lf_write_library_file
// creates ADA.LIB.
void lf_read_library_defaults(lib_info_struct *lib, heap_struct *heap) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  CONSISTENCY_CHECK_TEXT(heap != nullptr, "heap != NULL");
  std::string full;
  FILE *f = nullptr;
  // An identifier that would lead out of the site directory is not used.
  if (have_target_identifier && !target_identifier.empty() && target_identifier.find('/') == std::string::npos) {
    std::string name;
    // The cast to unsigned char keeps bytes above 127 from becoming negative table indexes.
    for (char c : target_identifier) name += static_cast<char>(_ToLower[static_cast<unsigned char>(c)]);
    name += ".rts_path";
    f = open_site_file(name.c_str(), full);
    if (f != nullptr)
      information_msg(nullptr, NULL_SOURCE_POSITION, "Creating new library with defaults for %s target from %s.\n",
                      target_identifier.c_str(), full.c_str());
  }
  if (f == nullptr) {
    f = open_site_file("rts_path", full);
    if (f != nullptr)
      information_msg(nullptr, NULL_SOURCE_POSITION, "Creating new library for default target from %s.\n",
                      full.c_str());
  }
  if (f != nullptr) {
    read_library_text(lib, f, full.c_str(), heap);
    std::fclose(f);
    // Settings of the site file the writer cannot reproduce are simply not
    // part of the new library.
    lib->lib_unsupported = 0;
  } else {
    information_msg(nullptr, NULL_SOURCE_POSITION,
                    "Couldn't find default library.  Creating new library from internal defaults.\n");
    // A set _lib_dir wins; otherwise the location is taken relative to the root directory.
    std::string lib_dir = _lib_dir[0] != '\0' ? std::string(_lib_dir)
                                              : joined(root_dir != nullptr ? root_dir : "", irts_lib_location);
    append_to_path_list(&lib->search_path, lib_dir.c_str(), PATH);
  }
  lib->lib_modified = 1;
  // Has to run before the snapshot below, so that what it sets counts as a default and not as a
  // change by this process.
  host_lib_defaults(lib);
  // Errors in the site file were reported but must not block writing the new library, which is a
  // different file.
  lib->lib_read_errors = 0;
  // A new library: no file yet, and the defaults as the writer would write
  // them, so that a library another program makes meanwhile is not replaced.
  read_files[lib] = read_file_state{false, "", library_text(lib)};
}

// Drops the pointers and frees nothing, as the strings and entries belong to the heap they were
// made on. lib_modified and the error fields are left alone.
void lf_clear_library_settings(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  for (const command_key &c : command_keys) lib->*c.field = nullptr;
  lib->last_release = 0;
  lib->no_suffix = 0;
  lib->is_rts_lib = 0;
  // The loop goes over every kind, including Qxref_HTML_Outline, which shares a list with
  // Qxref_HTML.
  for (subdir_struct *&list : lib->file_subdirs) list = nullptr;
  lib->source_subdirs = nullptr;
  lib->comp_options = nullptr;
  lib->link_options = nullptr;
  lib->search_path = nullptr;
  lib->source_dflt_compsw = nullptr;
  lib->unit_dflt_linksw = nullptr;
}

// ---------------------------------------------------------------------------
// Per-source and per-unit default switches
// ---------------------------------------------------------------------------

namespace {

// Entries and callers may name a source relative to the library or by a fuller path, so both names
// are tried as given and joined to the library's path, four comparisons in all. The first match in
// list order wins; entries without a name are skipped.
src_compsw_struct *find_source_entry(const char *name, lib_info_struct *lib) {
  std::string full = joined(lib->path, name);
  for (src_compsw_struct *e = lib->source_dflt_compsw; e != nullptr; e = e->next_src_compsw) {
    if (e->name == nullptr) continue;
    std::string e_full = joined(lib->path, e->name);
    if (lti_same_file(e->name, name) || lti_same_file(e->name, full.c_str()) ||
        lti_same_file(e_full.c_str(), name) || lti_same_file(e_full.c_str(), full.c_str()))
      return e;
  }
  return nullptr;
}

// Ada unit names do not depend on case, so "Main" finds an entry for "MAIN".
unit_linksw_struct *find_unit_entry(const char *name, lib_info_struct *lib) {
  for (unit_linksw_struct *e = lib->unit_dflt_linksw; e != nullptr; e = e->next_unit_linksw)
    if (e->name != nullptr && strcaseeq(e->name, name)) return e;
  return nullptr;
}

}  // namespace

// Returns the entry's own string, not a copy, so setting or removing the switches of that source
// may invalidate it. Null means that no entry matches or that it has no switches.
char *lti_lib_source_dfltcompsw(const char *source_name, lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  if (source_name == nullptr) return nullptr;
  src_compsw_struct *e = find_source_entry(source_name, lib);
  return e != nullptr ? e->switches : nullptr;
}

// Null or empty switches remove the entry; anything else replaces the switches of the match or
// makes a new entry. The library is marked modified in every case, and the writer finds out by
// comparing texts whether anything really differs.
void lti_set_lib_source_dfltcompsw(const char *source_name, const char *switches, lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  lib->lib_modified = 1;
  if (source_name == nullptr) return;
  src_compsw_struct *e = find_source_entry(source_name, lib);
  if (switches == nullptr || switches[0] == '\0') {
    if (e != nullptr) delete_from_src_compsw_list(&lib->source_dflt_compsw, e);
    return;
  }
  if (e == nullptr) {
    // Puts the new entry at the front: the old list is set aside, the entry is appended to an
    // empty list and so becomes its head, and the old list is hung behind it. With A, B in the
    // list, adding C gives C, A, B.
    src_compsw_struct *rest = lib->source_dflt_compsw;
    lib->source_dflt_compsw = nullptr;
    append_to_src_compsw_list(&lib->source_dflt_compsw, source_name, nullptr);
    e = lib->source_dflt_compsw;
    e->next_src_compsw = rest;
  }
  lti_strdup(&e->switches, switches);
}

// Gives out the entry's own string, as for sources, but looks the name up without regard to case.
char *lti_lib_unit_dfltlinksw(const char *unit_name, lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  if (unit_name == nullptr) return nullptr;
  unit_linksw_struct *e = find_unit_entry(unit_name, lib);
  return e != nullptr ? e->switches : nullptr;
}

// Follows the same rules as the setter for sources: empty switches delete, and the library is
// marked modified even if nothing changes.
void lti_set_lib_unit_dfltlinksw(const char *unit_name, const char *switches, lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  lib->lib_modified = 1;
  if (unit_name == nullptr) return;
  unit_linksw_struct *e = find_unit_entry(unit_name, lib);
  if (switches == nullptr || switches[0] == '\0') {
    if (e != nullptr) delete_from_unit_linksw_list(&lib->unit_dflt_linksw, e);
    return;
  }
  if (e == nullptr) {
    // A new unit also goes to the front, by appending to a list emptied for the moment and then
    // relinking the rest.
    unit_linksw_struct *rest = lib->unit_dflt_linksw;
    lib->unit_dflt_linksw = nullptr;
    append_to_unit_linksw_list(&lib->unit_dflt_linksw, unit_name, nullptr);
    e = lib->unit_dflt_linksw;
    e->next_unit_linksw = rest;
  }
  lti_strdup(&e->switches, switches);
}
