// Tests of derived file names and normalised source names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "host_tmpdir.h"

namespace {

// A stand-in for the program library: configured subdirectories per kind
// and the no_suffix flag, installed through file_kind_library. The real
// library records stay opaque here.
struct FakeLib {
  // A null entry means that no subdirectory is configured for that kind.
  const char *subdir[FILE_KIND_COUNT] = {};
  bool no_suffix = false;
  // The result is only a disguised FakeLib pointer. It may be passed around and turned back by
  // fake(), but reading it as a real library record would be invalid.
  lib_info_struct *get() { return reinterpret_cast<lib_info_struct *>(this); }
};
// The library and the name are borrowed, so both must outlive the source.
struct FakeSource {
  FakeLib *lib;
  const char *name;
  source_info_struct *get() { return reinterpret_cast<source_info_struct *>(this); }
};
// These two undo get() and are valid only for pointers that came from it, which is why every hook
// that the code under test might call is replaced below.
FakeLib *fake(lib_info_struct *lib) { return reinterpret_cast<FakeLib *>(lib); }
FakeSource *fake(source_info_struct *src) { return reinterpret_cast<FakeSource *>(src); }

}  // namespace

namespace {

class FileKindTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks are global, so they are saved before the first one is replaced and put back in
    // TearDown.
    saved_ = file_kind_library;
    file_kind_library.lib_subdir = [](lib_info_struct *lib, file_kind_enum kind) { return fake(lib)->subdir[kind]; };
    file_kind_library.lib_no_suffix = [](lib_info_struct *lib) { return fake(lib)->no_suffix; };
    file_kind_library.set_lib_subdir = [](lib_info_struct *lib, file_kind_enum kind, const char *subdir) {
      fake(lib)->subdir[kind] = subdir;
    };
    file_kind_library.source_lib_info = [](source_info_struct *s) { return fake(s)->lib->get(); };
    file_kind_library.source_name = [](source_info_struct *s) { return fake(s)->name; };
    heap_ = mr_new_heap();
  }
  void TearDown() override {
    mr_return_heap(heap_);
    file_kind_library = saved_;
  }

  // The three helpers copy the result into a std::string, so it does not depend on heap_
  // afterwards. A null lib is passed on as "no library", which also avoids calling get() on a null
  // pointer.
  std::string simple(const char *name, FakeLib *lib, file_kind_enum kind) {
    return derivative_simple_filename(name, lib ? lib->get() : nullptr, kind, heap_);
  }
  std::string relative(const char *name, FakeLib *lib, file_kind_enum kind) {
    return derivative_string_filename(name, lib ? lib->get() : nullptr, kind, heap_);
  }
  std::string full(const char *path, FakeLib *lib, file_kind_enum kind) {
    return derivative_full_filename(path, lib ? lib->get() : nullptr, kind, heap_);
  }

  heap_struct *heap_ = nullptr;
  file_kind_library_access saved_{};
};

}  // namespace

TEST_F(FileKindTest, SuffixAppendedInsideTheKindsSubdirectory) {
  FakeLib lib;
  lib.subdir[Obj_Module] = "OBJ";
  // The trailing slash checks that no second separator is added: the result is
  // "INFO/pkg.ada.info", just as "OBJ" without a slash gives "OBJ/pkg.ada.o".
  lib.subdir[Info] = "INFO/";
  lib.subdir[Xref] = "XREF";
  // Configured only to show that it has no effect, since the names table follows Xref.
  lib.subdir[Xref_names] = "IGNORED";
  EXPECT_EQ(relative("pkg.ada", nullptr, Obj_Module), "pkg.ada.o");
  EXPECT_EQ(relative("pkg.ada", &lib, Obj_Module), "OBJ/pkg.ada.o");
  EXPECT_EQ(relative("pkg.ada", &lib, Info), "INFO/pkg.ada.info");
  EXPECT_EQ(relative("pkg.ada", &lib, Intermediate), "pkg.ada.c");
  // Record listings fall back to the object subdirectory; names tables
  // always live with the cross-reference files.
  EXPECT_EQ(relative("pkg.ada", &lib, Record_Listing), "OBJ/pkg.ada.rl");
  EXPECT_EQ(relative("pkg.ada", &lib, Packed_Record_Listing), "OBJ/pkg.ada.prl");
  EXPECT_EQ(relative("pkg.ada", &lib, Xref_names), "XREF/pkg.ada.xrn");
  EXPECT_EQ(relative("pkg.ada", &lib, Qxref_HTML_Outline), "pkg.ada.out.html");
}

TEST_F(FileKindTest, LibraryWithoutSuffixesFormsCNames) {
  FakeLib lib;
  lib.no_suffix = true;
  // An ending of ".1.ada" or "_.ada" marks one form of a unit, ".2.ada" or plain ".ada" the other.
  // For Intermediate they give p_e.c and p.c, for Xintermediate p.h and p_i.h, so the mark falls
  // on opposite forms. Info and Obj_Module just replace ".ada" and keep the digit, as in p.1.info.
  // An unknown ending such as ".adb" stays in the name.
  struct Case {
    const char *name;
    file_kind_enum kind;
    const char *expected;
  } cases[] = {
      {"p.1.ada", Intermediate, "p_e.c"}, {"p_.ada", Intermediate, "p_e.c"},
      {"p.2.ada", Intermediate, "p.c"},   {"p.ada", Intermediate, "p.c"},
      {"p.a", Intermediate, "p.c"},       {"p_.ada", Xintermediate, "p.h"},
      {"p.1.ada", Xintermediate, "p.h"},  {"p.2.ada", Xintermediate, "p_i.h"},
      {"p.ada", Xintermediate, "p_i.h"},  {"p.ada", Wrapper_Spec, "p_i.1.ada"},
      {"p.1.ada", Info, "p.1.info"},      {"p.2.ada", Obj_Module, "p.2.o"},
      {"p.adb", Intermediate, "p.adb.c"}, {"p", Intermediate, "p.c"},
      // Kinds outside the no-suffix set keep the plain rule.
      {"p.ada", Lister, "p.ada.lst"},     {"p.ada", Elab_Tab, "p.ada.eltab"},
  };
  for (const Case &c : cases) EXPECT_EQ(simple(c.name, &lib, c.kind), c.expected) << c.name << " kind " << c.kind;
}

TEST_F(FileKindTest, CPlusPlusSuffixTurnsTheNoSuffixRulesOff) {
  FakeLib lib;
  lib.no_suffix = true;
  // The suffix table is global and the fixture does not save it, so the test restores the entry
  // itself. The EXPECT macros do not leave the function, so a failed comparison still reaches that
  // step.
  const char *saved = host_filename_suffix[Intermediate];
  host_filename_suffix[Intermediate] = ".cpp";
  EXPECT_EQ(simple("p.ada", &lib, Intermediate), "p.ada.cpp");
  // Changing the Intermediate suffix alone also brings Xintermediate back to the plain rule.
  EXPECT_EQ(simple("p.ada", &lib, Xintermediate), "p.ada.h");
  host_filename_suffix[Intermediate] = saved;
}

TEST_F(FileKindTest, NoSuffixLibraryCreatesTheSubdirectory) {
  HostTmpDir tmp(true);
  FakeLib lib;
  lib.no_suffix = true;
  lib.subdir[Info] = "INFO";
  // Asking for the name is enough to create the directory.
  EXPECT_EQ(relative("p.1.ada", &lib, Info), "INFO/p.1.info");
  EXPECT_TRUE(is_directory("INFO"));
  // A library with suffixes creates nothing.
  FakeLib plain;
  plain.subdir[Obj_Module] = "OBJ";
  EXPECT_EQ(relative("p.ada", &plain, Obj_Module), "OBJ/p.ada.o");
  EXPECT_FALSE(is_directory("OBJ"));
}

TEST_F(FileKindTest, SubdirectoryRelativeToTheSourceIsMadeNextToIt) {
  HostTmpDir tmp(true);
  FakeLib lib;
  // The leading "./" makes the subdirectory relative to the source, so "src/p.ada" leads to
  // "src/CIL", which is created although this library uses suffixes.
  lib.subdir[Intermediate] = "./CIL";
  std::filesystem::create_directories("src");
  EXPECT_EQ(full("src/p.ada", &lib, Intermediate), "src/CIL/p.ada.c");
  EXPECT_TRUE(is_directory("src/CIL"));
  // Without a library the source directory is dropped and the result is a bare name.
  EXPECT_EQ(full("/abs/dir/q.ada", nullptr, Obj_Module), "q.ada.o");
  // Parent-relative subdirectories and hidden source names are kept as
  // they are.
  lib.subdir[Obj_Module] = "../OBJ";
  EXPECT_EQ(full("src/p.ada", &lib, Obj_Module), "../OBJ/p.ada.o");
  EXPECT_EQ(full("src/.p.ada", nullptr, Obj_Module), ".p.ada.o");
}

TEST_F(FileKindTest, DerivativeFilenameUsesTheSourcesLibraryAndName) {
  FakeLib lib;
  lib.subdir[Message] = "MSG";
  // The directory in the source name does not reach the result, only "unit.ada" does.
  FakeSource src{&lib, "dir/unit.ada"};
  EXPECT_STREQ(derivative_filename(src.get(), Message, heap_), "MSG/unit.ada.msg");
}

TEST_F(FileKindTest, DefaultSubdirectoriesOfALibraryWithoutSuffixes) {
  HostTmpDir tmp(true);
  FakeLib lib;
  lib.no_suffix = true;
  // Set beforehand to show that defaults fill empty entries only. The directory "OBJ" is therefore
  // not created either.
  lib.subdir[Obj_Module] = "MYOBJ";
  host_lib_defaults(lib.get());
  EXPECT_STREQ(lib.subdir[Intermediate], "CIL");
  EXPECT_STREQ(lib.subdir[Xintermediate], "XIL");
  EXPECT_STREQ(lib.subdir[Obj_Module], "MYOBJ");  // configured ones stay
  EXPECT_STREQ(lib.subdir[Message], "MSG");
  EXPECT_STREQ(lib.subdir[Wrapper_Body], "OL");
  // A kind without a default keeps its null entry.
  EXPECT_EQ(lib.subdir[Lister], nullptr);
  for (const char *d : {"CIL", "XIL", "INFO", "XREF", "MSG", "OL"}) EXPECT_TRUE(is_directory(d)) << d;
  EXPECT_FALSE(is_directory("OBJ"));

  FakeLib plain;
  // A library that uses suffixes gets no defaults.
  host_lib_defaults(plain.get());
  EXPECT_EQ(plain.subdir[Intermediate], nullptr);
}

TEST_F(FileKindTest, NormalizedFilename) {
  // A ".." cancels the component before it, so "a/b/../../c.ada" loses first b and then a. It
  // stays when there is nothing to cancel, as in "/../b.ada", or when a hidden name such as ".x"
  // comes before it. A final ".." is resolved only if a slash follows: "a/x/../" becomes "a", but
  // "a/x/.." is unchanged. Double slashes shrink to one, and letter case is kept.
  struct Case {
    const char *name, *expected;
  } cases[] = {
      {"a/./b.ada", "a/b.ada"},       {"a/x/../b.ada", "a/b.ada"},    {"../../b.ada", "../../b.ada"},
      {"a/.hidden/b.ada", "a/.hidden/b.ada"}, {"./b.ada", "b.ada"},   {"././b.ada", "b.ada"},
      {"a/b/../../c.ada", "c.ada"},   {"a/.x/../b.ada", "a/.x/../b.ada"}, {"a/x/..", "a/x/.."},
      {"a/x/../", "a"},               {"dir/", "dir"},                {"/abs/./x/../b.ada", "/abs/b.ada"},
      {"/b.ada", "/b.ada"},           {"/../b.ada", "/../b.ada"},     {"a//x//../b.ada", "a/b.ada"},
      {"Pkg.ADA", "Pkg.ADA"},
  };
  for (const Case &c : cases) EXPECT_STREQ(normalized_filename(c.name, heap_), c.expected) << c.name;
}
