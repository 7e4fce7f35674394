// xrefgen: writes a cross-reference file (and, in the long form, its
// names file) from a text description, for the lister's tests.
//
//   xrefgen OUT.xref [OUT.xrn] < description
//
// Description lines (# starts a comment):
//   long                       the line/column form (marker -1)
//   source FILE                the source that @ positions refer to
//   length POS                 source_length
//   page DEFS REFS             one page boundary
//   def PARENT POS KIND [NAME] a definition; NAME goes to the names file
//   ext FILE DEFNUM            an external symbol
//   ref PTR POS KIND           a reference
//   count defs|exts|refs|pages N   a header count other than the lines give
//   truncate BYTES             cut the file after that many bytes
// POS is a number, or @WORD or @WORD#N: the N-th (from 1) occurrence of
// WORD in the source as a whole word (a character offset from 1, or the
// packed line and column in the long form).
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "xref_format.h"

namespace {

std::string source_text;
bool long_form = false;

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

uint32_t position(const std::string &spec) {
  if (spec.empty() || spec[0] != '@') return static_cast<uint32_t>(std::strtoul(spec.c_str(), nullptr, 0));
  std::string word = spec.substr(1);
  int nth = 1;
  size_t hash = word.find('#');
  if (hash != std::string::npos) {
    nth = std::atoi(word.c_str() + hash + 1);
    word.resize(hash);
  }
  size_t at = 0;
  for (;;) {
    at = source_text.find(word, at);
    if (at == std::string::npos) {
      std::fprintf(stderr, "xrefgen: %s not found\n", spec.c_str());
      std::exit(2);
    }
    bool whole = (at == 0 || !word_char(source_text[at - 1])) &&
                 (at + word.size() >= source_text.size() || !word_char(source_text[at + word.size()]) ||
                  !word_char(word.back()));
    if (whole && --nth == 0) break;
    ++at;
  }
  if (!long_form) return static_cast<uint32_t>(at + 1);
  uint32_t line = 1, col = 1;
  for (size_t i = 0; i < at; ++i) {
    if (source_text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return xref_pos_make(line, col);
}

struct rec {
  int a;
  uint32_t pos;
  int kind;
  std::string name;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xrefgen OUT.xref [OUT.xrn] < description\n");
    return 2;
  }
  std::vector<std::pair<uint16_t, uint16_t>> pages;
  std::vector<rec> defs, refs;
  std::vector<std::pair<uint16_t, uint16_t>> exts;
  long length = 0, cnt_defs = -1, cnt_exts = -1, cnt_refs = -1, cnt_pages = -1, truncate = -1;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string key;
    if (!(in >> key) || key[0] == '#') continue;
    if (key == "long") {
      long_form = true;
    } else if (key == "source") {
      std::string f;
      in >> f;
      std::ifstream s(f, std::ios::binary);
      std::stringstream ss;
      ss << s.rdbuf();
      source_text = ss.str();
    } else if (key == "length") {
      std::string p;
      in >> p;
      length = static_cast<long>(position(p));
    } else if (key == "page") {
      int d, r;
      in >> d >> r;
      pages.push_back({static_cast<uint16_t>(d), static_cast<uint16_t>(r)});
    } else if (key == "def" || key == "ref") {
      rec x{};
      std::string p;
      in >> x.a >> p >> x.kind;
      x.pos = position(p);
      in >> x.name;
      (key == "def" ? defs : refs).push_back(x);
    } else if (key == "ext") {
      int f, d;
      in >> f >> d;
      exts.push_back({static_cast<uint16_t>(f), static_cast<uint16_t>(d)});
    } else if (key == "count") {
      std::string what;
      long n;
      in >> what >> n;
      if (what == "defs") cnt_defs = n;
      if (what == "exts") cnt_exts = n;
      if (what == "refs") cnt_refs = n;
      if (what == "pages") cnt_pages = n;
    } else if (key == "truncate") {
      in >> truncate;
    } else {
      std::fprintf(stderr, "xrefgen: unknown line: %s\n", line.c_str());
      return 2;
    }
  }
  FILE *f = std::fopen(argv[1], "wb+");
  if (f == nullptr) return 2;
  if (long_form) xref_write_u32(f, static_cast<uint32_t>(XREF_LONG_FORM_MARKER));
  xref_write_u32(f, static_cast<uint32_t>(length));
  xref_write_u16(f, static_cast<uint16_t>(cnt_pages >= 0 ? cnt_pages : long(pages.size()) + 1));
  xref_write_u16(f, static_cast<uint16_t>(cnt_defs >= 0 ? cnt_defs : long(defs.size())));
  xref_write_u16(f, static_cast<uint16_t>(cnt_exts >= 0 ? cnt_exts : long(exts.size())));
  xref_write_u32(f, static_cast<uint32_t>(cnt_refs >= 0 ? cnt_refs : long(refs.size())));
  for (auto &p : pages) {
    xref_write_u16(f, p.first);
    xref_write_u16(f, p.second);
  }
  for (auto &d : defs) {
    xref_write_u16(f, static_cast<uint16_t>(d.a));
    if (long_form)
      xref_write_u32(f, d.pos);
    else
      xref_write_u16(f, static_cast<uint16_t>(d.pos));
    xref_write_u8(f, static_cast<uint8_t>(d.kind));
  }
  for (auto &e : exts) {
    xref_write_u16(f, e.first);
    xref_write_u16(f, e.second);
  }
  for (auto &r : refs) {
    xref_write_u16(f, static_cast<uint16_t>(r.a));
    if (long_form)
      xref_write_u32(f, r.pos);
    else
      xref_write_u16(f, static_cast<uint16_t>(r.pos));
    xref_write_u8(f, static_cast<uint8_t>(r.kind));
  }
  std::fflush(f);
  if (truncate >= 0 && ftruncate(fileno(f), truncate) != 0) return 2;
  std::fclose(f);
  if (argc > 2) {
    FILE *n = std::fopen(argv[2], "w");
    if (n == nullptr) return 2;
    for (auto &d : defs)
      if (d.kind != COMPLETION_DEF) std::fprintf(n, "%ld:%s\n", static_cast<long>(xref_pos_line(d.pos)), d.name.c_str());
    std::fclose(n);
  }
  return 0;
}
