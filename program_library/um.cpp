// The unit map UNIT.MAP.
#include "um.h"

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "lf.h"
#include "lfio.h"

namespace {

std::string map_path(lib_info_struct *lib) {
  char buffer[HOST_MAX_PATH];
  full_path_name(lib->path, "UNIT.MAP", buffer);
  return buffer;
}

struct map_reader {
  FILE *f;
  const char *path;
  lib_info_struct *lib;
  int line;
  char token[TF_BUFFER_SIZE];
  char value[TF_BUFFER_SIZE];
};

// Skips tokens up to "ENDSOURCE" or the end of the file.
void skip_entry(map_reader &m) {
  for (;;) {
    tf_return_enum r = get_nw_token(m.token, m.f);
    if (r == TF_EOF) return;
    if (lf_good_token(r) && std::strcmp(m.token, "ENDSOURCE") == 0) return;
  }
}

void add_unit(map_reader &m, source_info_struct *source, const char *name, unit_kind_enum kind, bool &any) {
  unit_info_struct *unit = lti_new_unit_info();
  unit->invalid = source->invalid;
  lti_strdup(&unit->unit_name, name);
  unit->hashvalue = lbh_get_hashvalue(unit->unit_name);
  unit->unit_kind = kind;
  lti_add_source_unit(unit, source);
  unit->state = Hashed_No_Info;
  unit->unit_modified = 0;
  any = true;
  (void)m;
}

bool read_kind(const char *text, unit_kind_enum *kind) {
  int32_t v;
  if (!lf_parse_int32(text, &v) || v < 0 || v > 255) return false;
  *kind = static_cast<unit_kind_enum>(v);
  return true;
}

// One source entry after its SOURCE line.
void read_entry(map_reader &m, const char *name) {
  source_info_struct *source = lti_new_source_info();
  lti_strdup(&source->source_name, name);
  source->lib_info = m.lib;
  lbh_enter_source_info(m.lib->source_hashtbl, source);

  // Attributes. Keys are read without their line end, so that skipping the
  // rest of a line never eats the next one.
  tf_return_enum r;
  bool reported = false;
  for (;;) {
    r = get_nw_token_keep_line(m.token, m.f);
    if (!lf_good_token(r)) {
      lf_read_error("Unit Map file %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.token);
      reported = true;
      break;
    }
    if (std::strcmp(m.token, "INVALID:") == 0) {
      r = get_nw_token_keep_line(m.value, m.f);
      if (lf_good_token(r) && std::strcmp(m.value, "True") == 0)
        source->invalid = 1;
      else
        lf_read_error("Unit Map file: %s, line %i: Invalid INVALID: %s", m.path, m.line, m.value);
      m.line++;
    } else if (std::strcmp(m.token, "SRCTIME:") == 0) {
      int64_t t;
      r = get_nw_token_keep_line(m.value, m.f);
      if (lf_good_token(r) && lf_parse_int64(m.value, &t))
        source->source_time = t;
      else
        lf_read_error("Info file: %s: Invalid SRCTIME: %s", m.path, m.value);
      if (r != TF_EOF && r != TF_EOF_B4_NL) lf_skip_rest_of_line(m.f);
      m.line++;
    } else if (std::strcmp(m.token, "COMPSW:") == 0) {
      lf_skip_rest_of_line(m.f);
      m.line++;
    } else {
      break;
    }
  }

  // Units, with the token in hand.
  bool any = false;
  bool have = lf_good_token(r);
  while (have) {
    if (std::strcmp(m.token, "ENDSOURCE") == 0) break;
    if (std::strcmp(m.token, "UNIT:") != 0) {
      lf_read_error("Unit Map file: %s, line %i: Not UNIT token:  %s", m.path, m.line, m.token);
      have = lf_good_token(get_nw_token_keep_line(m.token, m.f));
      continue;
    }
    r = get_restof_line(m.value, m.f);
    m.line++;
    bool good_name = lf_good_value(r);
    if (!good_name && r != TF_NO_TOK)
      lf_read_error("Unit Map file: %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.value);
    std::string name = good_name ? m.value : "";
    r = get_nw_token_keep_line(m.token, m.f);
    if (lf_good_token(r) && std::strcmp(m.token, "UKIND:") == 0) {
      unit_kind_enum kind = NO_KIND;
      r = get_nw_token_keep_line(m.value, m.f);
      bool good_kind = lf_good_token(r) && read_kind(m.value, &kind);
      if (!good_kind)
        lf_read_error("Unit Map file: %s, line %i: Bad UKIND or EOF: %s", m.path, m.line, m.value);
      if (r != TF_EOF && r != TF_EOF_B4_NL) lf_skip_rest_of_line(m.f);
      m.line++;
      if (!name.empty()) add_unit(m, source, name.c_str(), good_kind ? kind : NO_KIND, any);
      have = lf_good_token(get_nw_token_keep_line(m.token, m.f));
      continue;
    }
    // No kind line: the unit has no kind. The token that came instead is
    // kept when it ends the entry or starts the next unit.
    if (!name.empty()) add_unit(m, source, name.c_str(), NO_KIND, any);
    have = lf_good_token(r);
    if (have && std::strcmp(m.token, "ENDSOURCE") != 0 && std::strcmp(m.token, "UNIT:") != 0)
      have = lf_good_token(get_nw_token_keep_line(m.token, m.f));
  }
  if (!have && !reported)
    lf_read_error("Unit Map file %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.token);
  m.line++;
  if (!any) append_to_source_info_list(&m.lib->unitless_source_list, source);
}

// The entries of a file: SRCCOUNT and UNITCOUNT lines, then one entry per
// source; `names` gets the names of the entries read.
void read_map(lib_info_struct *lib, FILE *f, const char *path, const char *one_source, std::vector<std::string> &names) {
  map_reader m{f, path, lib, 1, {}, {}};
  for (;;) {
    tf_return_enum r = get_nw_token(m.token, f);
    if (r == TF_EOF) break;
    if (r == TF_TRUNCATED) {
      lf_read_error("Unit Map file %s, line %i: Illegal token: %s", m.path, m.line, m.token);
      continue;
    }
    if (std::strcmp(m.token, "SRCCOUNT:") == 0 || std::strcmp(m.token, "UNITCOUNT:") == 0) {
      bool is_src = m.token[0] == 'S';
      int32_t count;
      r = get_restof_line(m.value, f);
      if (lf_good_value(r) && lf_parse_int32(m.value, &count))
        (is_src ? lib->source_count : lib->unit_count) = count;
      else
        lf_read_error(is_src ? "Unit Map file: %s, line %i: Bad SRCCOUNT: %s" : "Unit Map file: %s, line %i: Bad UNITCOUNT: %s",
                      m.path, m.line, m.value);
      m.line++;
    } else if (std::strcmp(m.token, "SOURCE:") == 0) {
      r = get_restof_line(m.value, f);
      m.line++;
      if (!lf_good_value(r)) {
        // An entry without a usable name cannot be entered.
        lf_read_error("Unit Map file %s, line %i: Invalid SOURCE: %s", m.path, m.line, m.value);
        skip_entry(m);
        continue;
      }
      std::string name = m.value;
      if (one_source != nullptr && !same_filename(name.c_str(), one_source)) {
        skip_entry(m);
        continue;
      }
      read_entry(m, name.c_str());
      names.push_back(name);
      if (one_source != nullptr) break;
    } else {
      lf_read_error("Unit Map file %s, line %i: Illegal token: %s", m.path, m.line, m.token);
    }
  }
}

std::string header_text(lib_info_struct *lib) {
  std::string text;
  if (lib->source_count != 0) lf_appendf(text, "SRCCOUNT: %d\n", lib->source_count);
  if (lib->unit_count != 0) lf_appendf(text, "UNITCOUNT: %d\n", lib->unit_count);
  return text;
}

struct map_entry {
  std::string name;
  std::string text;
};

// The entries of the library's tables as the writer writes them, in the
// order of its source table.
std::vector<map_entry> entries_of(lib_info_struct *lib) {
  std::vector<map_entry> entries;
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it)) {
    if (s->is_limited) continue;
    std::string text;
    lf_appendf(text, "SOURCE: %s\n", lf_one_line(s->source_name).c_str());
    lf_appendf(text, "  SRCTIME: %lld    %s", static_cast<long long>(s->source_time), lf_time_text(s->source_time).c_str());
    if (s->invalid) text += "  INVALID: True\n";
    for (unit_info_list_struct *n = s->unit_info_list_head; n != nullptr; n = n->next_unit_info) {
      unit_info_struct *u = n->unit_info;
      // A unit not yet named has nothing to record.
      if (u == nullptr || u->unit_name == nullptr || u->unit_name[0] == '\0') continue;
      lf_appendf(text, "  UNIT: %s\n", lf_one_line(u->unit_name).c_str());
      lf_appendf(text, "    UKIND: %d    %s\n", static_cast<int>(u->unit_kind), unit_kind_enum2str(u->unit_kind));
    }
    text += "ENDSOURCE\n";
    entries.push_back(map_entry{s->source_name != nullptr ? s->source_name : "", text});
  }
  return entries;
}

// What the writer remembers of a library's UNIT.MAP: the text of every entry
// as the tables held it when it was read or last written by this process,
// the count lines, and the file's bytes when the tables held it whole.
struct map_state {
  std::map<std::string, std::string> base;
  std::string base_header;
  bool synced = false;
  std::string synced_raw;
};
std::map<const lib_info_struct *, map_state> map_states;

}  // namespace

int64_t lf_unit_map_time(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  return file_last_mod_time(map_path(lib).c_str());
}

bool lf_read_unit_map_file(lib_info_struct *lib, heap_struct *heap, const char *one_source) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  CONSISTENCY_CHECK_TEXT(heap != nullptr, "heap != NULL");
  std::string path = map_path(lib);
  lib->umap_read_errors = 0;
  std::string raw;
  bool exists;
  // A directory or device of that name is no unit map; it is reported as
  // unreadable and never replaced.
  FILE *f = nullptr;
  if (lf_read_whole_file(path.c_str(), &raw, &exists)) f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    lf_read_error("Unable to open Unit Map file for reading: %s", path.c_str());
    lib->umap_read_errors = 1;
    return false;
  }
  lib->unit_map_time = file_last_mod_time(path.c_str());
  int64_t before = lf_read_error_count();
  std::vector<std::string> names;
  read_map(lib, f, path.c_str(), one_source, names);
  if (std::ferror(f)) lf_read_error("Unit Map file %s: read error", path.c_str());
  lib->umap_read_errors = static_cast<int32_t>(lf_read_error_count() - before);
  lib->unit_map_read = 1;
  std::fclose(f);

  // What the tables now hold of the file, for the merge at the next write.
  map_state &state = map_states[lib];
  std::vector<map_entry> entries = entries_of(lib);
  if (one_source == nullptr) {
    state.base.clear();
    for (const map_entry &e : entries) state.base.emplace(e.name, e.text);
    state.base_header = header_text(lib);
    state.synced = true;
    state.synced_raw = raw;
  } else {
    for (const std::string &name : names)
      for (const map_entry &e : entries)
        if (e.name == name) state.base[name] = e.text;
    state.synced = false;
  }
  return lib->umap_read_errors == 0;
}

bool lf_write_unit_map_file(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  if (!lib->umap_modified) return true;
  std::string path = map_path(lib);
  // Before anything else: a target that cannot take the file.
  if (file_exists(path.c_str()) && !lf_is_regular_file(path.c_str())) {
    external_err(false, "Unable to open Unit Map file for writing: %s\n", path.c_str());
    return false;
  }
  if (lib->umap_read_errors != 0) {
    external_err(false, "Unit Map file %s was read with errors; it is left as it was.", path.c_str());
    return false;
  }
  lf_lock_struct lock;
  if (!lf_lock_library(lib->path, true, &lock)) {
    external_err(false, "Unable to open Unit Map file for writing: %s\n", path.c_str());
    return false;
  }

  map_state &state = map_states[lib];
  std::vector<map_entry> ours = entries_of(lib);
  std::string ours_header = header_text(lib);
  std::string now;
  bool now_exists;
  if (!lf_read_whole_file(path.c_str(), &now, &now_exists)) {
    lf_unlock_library(&lock);
    external_err(false, "Unable to open Unit Map file for writing: %s\n", path.c_str());
    return false;
  }

  std::string text;
  bool foreign = false;  // the file gets entries the tables do not hold
  std::set<std::string> kept_ours;
  bool header_ours = true;
  if (state.synced && now_exists && now == state.synced_raw) {
    // Nobody wrote the file since this process read or wrote it whole.
    text = ours_header;
    for (const map_entry &e : ours) text += e.text;
    for (const map_entry &e : ours) kept_ours.insert(e.name);
  } else {
    // Another program wrote the file (or part of it was never read): merge
    // entry by entry. An entry this process left as it found it takes the
    // file's version (or goes, when the other program removed it); an entry
    // it changed or added is its own; one it removed goes, unless the other
    // program changed it meanwhile; entries it never read stay.
    lib_info_struct theirs_lib{};
    theirs_lib.path = lib->path;
    theirs_lib.source_hashtbl = lbh_alloc_source_hashtbl(LBH_BUCKETS);
    theirs_lib.unit_hashtbl = lbh_alloc_unit_hashtbl(LBH_BUCKETS);
    if (now_exists) {
      FILE *f = std::fopen(path.c_str(), "r");
      int64_t before = lf_read_error_count();
      std::vector<std::string> names;
      if (f != nullptr) {
        read_map(&theirs_lib, f, path.c_str(), nullptr, names);
        if (std::ferror(f)) lf_read_error("Unit Map file %s: read error", path.c_str());
        std::fclose(f);
      }
      if (f == nullptr || lf_read_error_count() != before) {
        lf_unlock_library(&lock);
        external_err(false, "Unit Map file %s was changed by another program and cannot be read; it is left as it was.",
                     path.c_str());
        return false;
      }
    }
    std::vector<map_entry> theirs = entries_of(&theirs_lib);
    std::map<std::string, std::string> their_text;
    for (const map_entry &e : theirs) their_text.emplace(e.name, e.text);
    std::set<std::string> our_names;
    for (const map_entry &e : ours) our_names.insert(e.name);

    std::string theirs_header = now_exists ? header_text(&theirs_lib) : "";
    header_ours = ours_header != state.base_header;
    text = header_ours ? ours_header : theirs_header;
    if (!header_ours && theirs_header != ours_header) foreign = true;
    for (const map_entry &e : ours) {
      auto base = state.base.find(e.name);
      bool unchanged = base != state.base.end() && base->second == e.text;
      if (!unchanged) {
        text += e.text;
        kept_ours.insert(e.name);
        continue;
      }
      auto other = their_text.find(e.name);
      if (other != their_text.end()) {
        text += other->second;
        if (other->second != e.text) foreign = true;
      } else {
        foreign = true;  // removed by the other program
      }
    }
    for (const map_entry &e : theirs) {
      if (our_names.count(e.name)) continue;
      auto base = state.base.find(e.name);
      if (base != state.base.end() && base->second == e.text) continue;  // removed here
      text += e.text;
      foreign = true;
    }
  }

  lf_write_status status = lf_replace_file(path.c_str(), text);
  lf_unlock_library(&lock);
  if (status == LF_WRITE_READ_ONLY) {
    external_err(false, "Unit Map file %s is read-only; it is left as it was.", path.c_str());
    return false;
  }
  if (status != LF_WRITE_DONE) {
    external_err(false, "Unable to open Unit Map file for writing: %s\n", path.c_str());
    return false;
  }
  for (auto it = state.base.begin(); it != state.base.end();) {
    bool still_ours = false;
    for (const map_entry &e : ours)
      if (e.name == it->first) still_ours = true;
    it = still_ours ? std::next(it) : state.base.erase(it);
  }
  for (const map_entry &e : ours)
    if (kept_ours.count(e.name)) state.base[e.name] = e.text;
  if (header_ours) state.base_header = ours_header;
  state.synced = !foreign;
  state.synced_raw = text;
  // The tables miss what the merge kept of the other program's: the next
  // reopening reads the file again.
  if (foreign) lib->force_reread = 1;
  lib->unit_map_time = file_last_mod_time(path.c_str());
  lib->umap_modified = 0;
  return true;
}

void lf_forget_unit_map_states() { map_states.clear(); }
