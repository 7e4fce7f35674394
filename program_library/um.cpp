// The unit map UNIT.MAP.
#include "um.h"

#include <cstring>
#include <string>

#include "diag.h"
#include "heap.h"
#include "host.h"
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
      external_err(false, "Unit Map file %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.token);
      reported = true;
      break;
    }
    if (std::strcmp(m.token, "INVALID:") == 0) {
      r = get_nw_token_keep_line(m.value, m.f);
      if (lf_good_token(r) && std::strcmp(m.value, "True") == 0)
        source->invalid = 1;
      else
        external_err(false, "Unit Map file: %s, line %i: Invalid INVALID: %s", m.path, m.line, m.value);
      m.line++;
    } else if (std::strcmp(m.token, "SRCTIME:") == 0) {
      int64_t t;
      r = get_nw_token_keep_line(m.value, m.f);
      if (lf_good_token(r) && lf_parse_int64(m.value, &t))
        source->source_time = t;
      else
        external_err(false, "Info file: %s: Invalid SRCTIME: %s", m.path, m.value);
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
      external_err(false, "Unit Map file: %s, line %i: Not UNIT token:  %s", m.path, m.line, m.token);
      have = lf_good_token(get_nw_token_keep_line(m.token, m.f));
      continue;
    }
    r = get_restof_line(m.value, m.f);
    m.line++;
    bool good_name = lf_good_value(r);
    if (!good_name && r != TF_NO_TOK)
      external_err(false, "Unit Map file: %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.value);
    std::string name = good_name ? m.value : "";
    r = get_nw_token_keep_line(m.token, m.f);
    if (lf_good_token(r) && std::strcmp(m.token, "UKIND:") == 0) {
      unit_kind_enum kind = NO_KIND;
      r = get_nw_token_keep_line(m.value, m.f);
      bool good_kind = lf_good_token(r) && read_kind(m.value, &kind);
      if (!good_kind)
        external_err(false, "Unit Map file: %s, line %i: Bad UKIND or EOF: %s", m.path, m.line, m.value);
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
    external_err(false, "Unit Map file %s, line %i: Bad UNIT or EOF: %s", m.path, m.line, m.token);
  m.line++;
  if (!any) append_to_source_info_list(&m.lib->unitless_source_list, source);
}

}  // namespace

int64_t lf_unit_map_time(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  return file_last_mod_time(map_path(lib).c_str());
}

void lf_read_unit_map_file(lib_info_struct *lib, heap_struct *heap, const char *one_source) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  CONSISTENCY_CHECK_TEXT(heap != nullptr, "heap != NULL");
  std::string path = map_path(lib);
  FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    external_err(false, "Unable to open Unit Map file for reading: %s", path.c_str());
    return;
  }
  lib->unit_map_time = file_last_mod_time(path.c_str());
  map_reader m{f, path.c_str(), lib, 1, {}, {}};
  for (;;) {
    tf_return_enum r = get_nw_token(m.token, f);
    if (r == TF_EOF) break;
    if (r == TF_TRUNCATED) {
      external_err(false, "Unit Map file %s, line %i: Illegal token: %s", m.path, m.line, m.token);
      continue;
    }
    if (std::strcmp(m.token, "SRCCOUNT:") == 0 || std::strcmp(m.token, "UNITCOUNT:") == 0) {
      bool is_src = m.token[0] == 'S';
      int32_t count;
      r = get_restof_line(m.value, f);
      if (lf_good_value(r) && lf_parse_int32(m.value, &count))
        (is_src ? lib->source_count : lib->unit_count) = count;
      else
        external_err(false,
                     is_src ? "Unit Map file: %s, line %i: Bad SRCCOUNT: %s" : "Unit Map file: %s, line %i: Bad UNITCOUNT: %s",
                     m.path, m.line, m.value);
      m.line++;
    } else if (std::strcmp(m.token, "SOURCE:") == 0) {
      r = get_restof_line(m.value, f);
      m.line++;
      if (!lf_good_value(r)) {
        // An entry without a usable name cannot be entered.
        external_err(false, "Unit Map file %s, line %i: Invalid SOURCE: %s", m.path, m.line, m.value);
        skip_entry(m);
        continue;
      }
      std::string name = m.value;
      if (one_source != nullptr && !same_filename(name.c_str(), one_source)) {
        skip_entry(m);
        continue;
      }
      read_entry(m, name.c_str());
      if (one_source != nullptr) break;
    } else {
      external_err(false, "Unit Map file %s, line %i: Illegal token: %s", m.path, m.line, m.token);
    }
  }
  lib->unit_map_read = 1;
  std::fclose(f);
}

void lf_write_unit_map_file(lib_info_struct *lib) {
  CONSISTENCY_CHECK_TEXT(lib != nullptr, "lib != NULL");
  if (!lib->umap_modified) return;
  std::string text;
  if (lib->source_count != 0) lf_appendf(text, "SRCCOUNT: %d\n", lib->source_count);
  if (lib->unit_count != 0) lf_appendf(text, "UNITCOUNT: %d\n", lib->unit_count);
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, lib->source_hashtbl);
  for (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it); s != nullptr;
       s = lbh_get_next_hashtbl_source_info(&it)) {
    if (s->is_limited) continue;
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
  }
  std::string path = map_path(lib);
  if (!lf_write_file_atomically(path.c_str(), text)) {
    external_err(false, "Unable to open Unit Map file for writing: %s\n", path.c_str());
    return;
  }
  lib->unit_map_time = file_last_mod_time(path.c_str());
  lib->umap_modified = 0;
}
