// A fresh working directory and a fresh library model for each test.
#pragma once

#include <gtest/gtest.h>
#include <linux/limits.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "diag.h"
#include "program_library.h"

// Gives tests a scratch directory as working directory, so relative paths in the helpers land
// there. The helpers write files, open a library over them and fill sources with units; teardown
// then resets state that outlives a test object.
class LibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/ostrel-plib-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    lti_reinit_heap();
    lti_comp_unit_hooks = {};
    lf_stop_link_dependents();
    (void)!chdir(old_cwd_.c_str());
    // The working directory is restored before this deletion, and the error_code overload reports
    // failure without throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void write_file(const std::string &path, const std::string &text) {
    std::filesystem::path p(path);
    // A bare name such as "UNIT.MAP" has no parent to create.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // A file that cannot be opened reads as an empty string, just like an empty one.
  static std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // A library in `path` that searches nothing else (no site defaults).
  lib_info_struct *library(const std::string &path, const std::string &lib_text = "PATH\nENDPATH\n") {
    // An empty path becomes "./ADA.LIB"; plain joining would give "/ADA.LIB" in the root.
    write_file((path.empty() ? std::string(".") : path) + "/ADA.LIB", lib_text);
    return lti_open_library(path.c_str());
  }

  // A registered source with units of the given names and kinds.
  source_info_struct *source(lib_info_struct *lib, const char *name,
                             std::initializer_list<std::pair<const char *, unit_kind_enum>> units = {}) {
    source_info_struct *s = lti_new_lib_source(name, lib, "", 0, "");
    for (const auto &[unit_name, kind] : units) {
      unit_info_struct *u = lti_new_unit_info();
      lti_set_unit_source(s, u);
      append_to_unit_info_list(&s->unit_info_list_head, &s->unit_info_list_tail, u);
      lti_label_unit_check_invalidate(unit_name, kind, u, lib, true);
    }
    return s;
  }

  // Needs a source with at least one unit, since the list head is dereferenced.
  static unit_info_struct *first_unit(source_info_struct *s) { return s->unit_info_list_head->unit_info; }

  std::string dir_;
  std::string old_cwd_;
};
