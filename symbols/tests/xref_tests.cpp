// The line/column form of the cross-reference file, which no compiler
// option selects today (the lister reads it with -xlc): the marker, 4-byte
// packed positions, and the names file with one line per definition that
// is not a completion marker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "filekind.h"
#include "heap.h"
#include "lci.h"
#include "lex.h"
#include "switches.h"
#include "sym_internal.h"

namespace {

// Opens in binary so bytes arrive unchanged. A file that cannot be opened gives an empty vector,
// which shows up as a failed comparison in the test.
std::vector<unsigned char> read_bytes(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Appends the low `bytes` bytes of value, least significant first, so put(out, 1, 2) adds 01 00.
// Higher bytes are dropped silently, so the width must fit the value.
void put(std::vector<unsigned char> *out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

class XrefLongFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, because mkdtemp replaces the trailing X's in place.
    char pattern[] = "/tmp/xref_tests_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
    // The test opens its output by relative name, so the working directory has to be the temporary
    // one until TearDown.
    ASSERT_EQ(chdir(dir_.c_str()), 0);

    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    // Kept so that TearDown can put the previous heap back before heap_ is returned.
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    mr_set_comp_unit(heap_, current_comp_unit);
    vis_initialize();

    // Derived names come from the source's name (a library would install
    // this when opened).
    saved_access_ = file_kind_library;
    file_kind_library.source_name = [](source_info_struct *s) -> const char * { return lti_source_name(s); };
    source_ = lti_new_source_info();
    lti_set_source_name("t.adb", source_);
    lti_set_source_modified(true, source_);
    lti_add_source_unit(lti_new_unit_info(), source_);
    current_src_info = source_;
    // These switches are globals too; TearDown resets them to 0 so that later tests in the same
    // process do not inherit them.
    switch_save_xref_info = 1;
    cdrv_opts.use_xr_line_col = 1;
    cdrv_opts.save_xrn_info = 1;
    xref_build_initialize();
  }
  void TearDown() override {
    cdrv_opts.use_xr_line_col = 0;
    file_kind_library = saved_access_;
    cdrv_opts.save_xrn_info = 0;
    switch_save_xref_info = 0;
    current_src_info = nullptr;
    current_comp_unit = nullptr;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
    // Both files go while the working directory is still the temporary one, and before rmdir,
    // which only removes an empty directory.
    std::remove("t.adb.xref");
    std::remove("t.adb.xrn");
    EXPECT_EQ(chdir(old_dir_), 0);
    rmdir(dir_.c_str());
  }

  std::string dir_;
  char old_dir_[4096];
  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  source_info_struct *source_ = nullptr;
  file_kind_library_access saved_access_{};
};

TEST_F(XrefLongFormTest, MarkerPackedPositionsAndNamesFile) {
  source_position p_pos = srcpos_make(1, 9, 9);
  source_position body_pos = srcpos_make(3, 14, 40);
  source_position use_pos = srcpos_make(5, 4, 70);
  pkg_sym_ref p = new_pkg_sym(new_dummy_designator("P", p_pos));
  xref_build_def(pkg_sym_to_sym(p));
  xref_build_completion(pkg_sym_to_sym(p), body_pos);
  xref_build_possibly_extern_ref(pkg_sym_to_sym(p), use_pos, PKG_REF);
  // An out-of-order definition is refused and leaves the symbol unnumbered.
  pkg_sym_ref q = new_pkg_sym(new_dummy_designator("Q", srcpos_make(2, 1, 20)));
  xref_build_def(pkg_sym_to_sym(q));
  EXPECT_EQ(pkg_sym_to_sym(q).sym_ref_sym->sym_xref_index, 0);
  xref_set_source_length(srcpos_make(7, 1, 90));
  xref_build_xref_info();

  // The header takes 4+4+2+2+2+4 = 18 bytes and each of the three records 2+4+1 = 7, so the file
  // is 39 bytes long.
  std::vector<unsigned char> expected;
  put(&expected, 0xFFFFFFFFu, 4);                      // marker
  put(&expected, srcpos_make_line_col(7, 1), 4);       // source_length
  put(&expected, 1, 2);                                // num_pages
  // P's definition and its completion both count; the refused Q does not.
  put(&expected, 2, 2);                                // num_defs
  put(&expected, 0, 2);                                // num_ext_syms_ref
  put(&expected, 1, 4);                                // num_refs
  put(&expected, 0, 2);                                // P: parent
  put(&expected, srcpos_make_line_col(1, 9), 4);
  put(&expected, PKG_DEF, 1);
  // Here the two-byte field holds P's index, 1, whereas in P's own definition record it holds the
  // parent, 0.
  put(&expected, 1, 2);                                // completion of P
  put(&expected, srcpos_make_line_col(3, 14), 4);
  put(&expected, COMPLETION_DEF, 1);
  put(&expected, 1, 2);                                // reference to P
  put(&expected, srcpos_make_line_col(5, 4), 4);
  put(&expected, PKG_REF, 1);
  EXPECT_EQ(read_bytes("t.adb.xref"), expected);

  std::ifstream names("t.adb.xrn");
  std::stringstream text;
  text << names.rdbuf();
  // Only P is listed: its completion adds no line, and neither does Q.
  EXPECT_EQ(text.str(), "1:P\n");
}

}  // namespace
