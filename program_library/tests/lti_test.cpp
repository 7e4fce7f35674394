// The library model: hashing, tables, string fields, source records,
// lookups by name and class, per-source switches and re-reading.
#include <utime.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pl_fixture.h"

namespace {

TEST(LibraryHash, FoldsCaseAndTruncatesAt260) {
  // The value agrees with folding to upper case and taking h = 3 * h + c: 65, then 3 * 65 + 66 =
  // 261, then 3 * 261 + 67 = 850.
  EXPECT_EQ(lbh_get_hashvalue("abc"), 850u);
  EXPECT_EQ(lbh_get_hashvalue("ABC"), 850u);
  EXPECT_EQ(lbh_get_hashvalue("abc") % LBH_BUCKETS, 82u);
  // The Latin-1 letter 233 folds to 201, which counts as a signed char, 201 - 256 = -55, before it
  // is converted to unsigned. Treating characters as unsigned would move such names to other
  // buckets.
  EXPECT_EQ(lbh_get_hashvalue("\xe9"), static_cast<uint32_t>(201 - 256));
  EXPECT_EQ(lbh_get_hashvalue(""), 0u);
  std::string long_name(300, 'q');
  EXPECT_EQ(lbh_get_hashvalue(long_name.c_str()), lbh_get_hashvalue(long_name.substr(0, 260).c_str()));
  // 259 characters still differ from 300, so the cut falls at exactly 260 and not earlier.
  EXPECT_NE(lbh_get_hashvalue(long_name.substr(0, 259).c_str()), lbh_get_hashvalue(long_name.c_str()));
  // The Latin-1 lower-case letters lie 32 above their capitals. 247 is the division sign, not a
  // letter, and is left out.
  for (int c = 224; c <= 254; c++) {
    if (c == 247) continue;
    char lower[2] = {static_cast<char>(c), 0};
    char upper[2] = {static_cast<char>(c - 32), 0};
    EXPECT_EQ(lbh_get_hashvalue(lower), lbh_get_hashvalue(upper)) << c;
  }
}

using LibraryModelTest = LibraryTest;

TEST_F(LibraryModelTest, TablesIterateByBucketThenInsertionOrder) {
  source_info_table *table = lbh_alloc_source_hashtbl(LBH_BUCKETS);
  std::vector<std::pair<uint32_t, source_info_struct *>> entered;
  for (const char *name : {"zeta.adb", "a.adb", "dir/a.adb", "m.ads", "A.ADB", "b.adb", ""}) {
    source_info_struct *s = lti_new_source_info();
    lti_strdup(&s->source_name, name);
    lbh_enter_source_info(table, s);
    lbh_enter_source_info(table, s);  // entering twice keeps one node
    // The bucket is taken from the record's hashvalue after it has been entered, so the expected
    // order rests on the value the table uses.
    entered.push_back({s->hashvalue % LBH_BUCKETS, s});
  }
  // The sort must be stable: records of one bucket keep the order in which they were entered,
  // which is the order the iterator has to give.
  std::stable_sort(entered.begin(), entered.end(),
                   [](const auto &x, const auto &y) { return x.first < y.first; });
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, table);
  for (const auto &e : entered) EXPECT_EQ(lbh_get_next_hashtbl_source_info(&it), e.second);
  EXPECT_EQ(lbh_get_next_hashtbl_source_info(&it), nullptr);
  // The empty name hashes to 0 and so lands in bucket 0, ahead of the others although it was
  // entered last.
  EXPECT_EQ(entered.front().second->source_name, std::string(""));  // bucket 0 comes first
  EXPECT_EQ(lbh_get_next_hashtbl_source_info(nullptr), nullptr);

  // Deleting unlinks only that record.
  lbh_delete_source_info(table, entered[1].second);
  lbh_start_source_hashtbl_iter_over(&it, table);
  int n = 0;
  while (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it)) {
    EXPECT_NE(s, entered[1].second);
    n++;
  }
  // Seven records were entered, each twice but kept once, and one was deleted, which leaves six.
  EXPECT_EQ(n, 6);
}

// lti_strdup reuses the field's storage when the new text fits and takes new storage when it does
// not. Code that keeps a copy of the pointer therefore sees a shorter value change under it, but
// not a longer one.
TEST_F(LibraryModelTest, StringFieldsFollowTheSetterRule) {
  char *field = nullptr;
  lti_strdup(&field, "longer text");
  char *first = field;
  lti_strdup(&field, "short");
  EXPECT_EQ(field, first);  // copied over in place: every holder sees it
  EXPECT_STREQ(first, "short");
  lti_strdup(&field, "short");
  EXPECT_EQ(field, first);
  lti_strdup(&field, "a good deal longer than before");
  EXPECT_NE(field, first);
  EXPECT_STREQ(field, "a good deal longer than before");
  // Setting null clears the field itself; it does not leave an empty string behind.
  lti_strdup(&field, nullptr);
  EXPECT_EQ(field, nullptr);

  // The shared empty text of a new record is never written into.
  unit_info_struct *a = lti_new_unit_info();
  unit_info_struct *b = lti_new_unit_info();
  lti_set_unit_main_linkname("x", a);
  EXPECT_STREQ(lti_unit_main_linkname(b), "");
  // Node numbers are given out in order of creation, so two records made back to back differ by
  // one.
  EXPECT_EQ(lti_unit_node_number(b), lti_unit_node_number(a) + 1);
}

TEST_F(LibraryModelTest, LookupPrefersTheValidRecordOfAFile) {
  lib_info_struct *lib = library("");
  source_info_table *table = lib->source_hashtbl;
  source_info_struct *old_one = lti_new_source_info();
  lti_strdup(&old_one->source_name, "p.adb");
  old_one->lib_info = lib;
  old_one->invalid = 1;
  lbh_enter_source_info(table, old_one);
  // An invalid record is still an answer while no valid one exists for the file.
  EXPECT_EQ(lbh_lookup_source_info(table, "p.adb"), old_one);
  source_info_struct *valid = lti_new_source_info();
  lti_strdup(&valid->source_name, "./p.adb");
  valid->lib_info = lib;
  lbh_enter_source_info(table, valid);
  // "./p.adb" and "p.adb" count as the same file, and the valid record wins although the invalid
  // one was entered first.
  EXPECT_EQ(lbh_lookup_source_info(table, "p.adb"), valid);
  EXPECT_EQ(lti_lib_source_info("p.adb", lib), valid);
  EXPECT_EQ(lbh_lookup_source_info(table, "q.adb"), nullptr);
}

TEST_F(LibraryModelTest, NameTailsMatchOnlyAtADirectorySeparator) {
  lib_info_struct *lib = library("");
  source_info_struct *rel = source(lib, "src/p.adb");
  // A relative registration matches an absolute request and the reverse.
  EXPECT_EQ(lti_lib_source_info((dir_ + "/src/p.adb").c_str(), lib), rel);
  lib_info_struct *other = library("other");
  std::string abs = dir_ + "/other/abs/q.adb";
  source_info_struct *absolute = source(other, abs.c_str());
  EXPECT_EQ(lti_lib_source_info("abs/q.adb", other), absolute);

  // A name whose base name shares a bucket with "a.adb" and ends in it is
  // another file.
  uint32_t bucket = lbh_get_hashvalue("a.adb") % LBH_BUCKETS;
  std::string colliding;
  // Looks for a name such as x12a.adb that falls into the bucket of a.adb. Without a shared bucket
  // the lookup at the end would not meet this record at all, and its null answer would prove
  // nothing about how name tails are compared.
  for (int i = 0; i < 100000 && colliding.empty(); i++) {
    std::string candidate = "x" + std::to_string(i) + "a.adb";
    if (lbh_get_hashvalue(candidate.c_str()) % LBH_BUCKETS == bucket) colliding = candidate;
  }
  ASSERT_FALSE(colliding.empty());
  source_info_struct *longer = source(lib, colliding.c_str());
  EXPECT_EQ(lti_lib_source_info(colliding.c_str(), lib), longer);
  // The registered name ends in "a.adb", but the character before that tail is a digit and not a
  // separator, so it does not match.
  EXPECT_EQ(lti_lib_source_info("a.adb", lib), nullptr);
}

TEST_F(LibraryModelTest, ClassLookupsPreferDeclarations) {
  lib_info_struct *lib = library("");
  // The body is registered before the declaration, so the ANY_CLASS result below comes from a
  // preference and not from the order of entry.
  source(lib, "p.adb", {{"P", PKG_BODY}});
  source(lib, "p.ads", {{"P", PKG_DECL}});
  source(lib, "p-s.adb", {{"P.S", SUBP_SUBUNIT}});
  source(lib, "g.ads", {{"G", SUBP_GENERIC}});
  source(lib, "b.adb", {{"B", SUBP_BODY}});
  EXPECT_EQ(lti_unit_kind(lti_lib_unit_info_of_class("p", lib, ANY_CLASS)), PKG_DECL);
  EXPECT_EQ(lti_unit_kind(lti_lib_unit_info_of_class("P", lib, BODY_CLASS)), PKG_BODY);
  // B has no declaration, so ANY_CLASS falls back to the body.
  EXPECT_EQ(lti_unit_kind(lti_lib_unit_info_of_class("B", lib, ANY_CLASS)), SUBP_BODY);
  // ANY_CLASS does not reach subunits: P.S is registered, yet the answer is null.
  EXPECT_EQ(lti_lib_unit_info_of_class("P.S", lib, ANY_CLASS), nullptr);
  EXPECT_EQ(lti_unit_kind(lti_lib_unit_info_of_class("G", lib, SUBP_DECL_CLASS)), SUBP_GENERIC);
  EXPECT_EQ(lti_lib_unit_info_of_class("G", lib, BODY_CLASS), nullptr);
  EXPECT_EQ(lti_lib_unit_info_of_kind("g", lib, SUBP_GENERIC)->source_info->source_name, std::string("g.ads"));
  // With neither kind nor class given, the search answers with the declaration's file.
  unit_type_struct key{"P", UNIT, NO_KIND, NO_CLASS};
  lti_set_current_lib(lib);
  EXPECT_STREQ(lti_find_source(&key), "p.ads");
  key.uclass = BODY_CLASS;
  EXPECT_STREQ(lti_find_source(&key), "p.adb");
  // The key still holds BODY_CLASS, but a given kind decides over the class, so the answer goes
  // back to p.ads.
  key.kind = PKG_DECL;
  EXPECT_STREQ(lti_find_source(&key), "p.ads");
}

TEST_F(LibraryModelTest, PathEntriesOpenOnceAndGiveThePathKind) {
  library("rts");
  library("lnk");
  // The path names rts twice, as its first and third entries, with lnk between them as a link
  // path.
  lib_info_struct *lib = library("", "PATH\n  PATHNAME: rts\n  LINKPATH: lnk\n  PATHNAME: rts\nENDPATH\n");
  lib_info_struct *outside = library("outside");
  source(lti_open_library("lnk"), "l.ads", {{"L", PKG_DECL}});
  source(outside, "o.ads", {{"O", PKG_DECL}});
  unit_info_struct *l = lti_path_unit_info_of_kind("L", lib, PKG_DECL);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(lti_unit_path_kind(l, lib), LPATH);
  path_struct *first = lib->search_path;
  // Both entries for rts must share one library record. Two records for one directory would let
  // their tables drift apart.
  EXPECT_EQ(first->path_lib_block, first->next_path->next_path->path_lib_block);
  // The library outside is open but not on the search path of lib, so there is no path kind to
  // report for its unit.
  EXPECT_EQ(lti_unit_path_kind(first_unit(lti_lib_source_info("o.ads", outside)), lib), ERROR_PATH);
}

TEST_F(LibraryModelTest, PerSourceAndPerUnitSwitches) {
  lib_info_struct *lib = library("sub");
  // Cleared first, so that the check below shows the switch setters mark the library as modified.
  lti_set_lib_modified(false, lib);
  lti_set_lib_source_dfltcompsw("a.adb", "-O1", lib);
  lti_set_lib_source_dfltcompsw("b.adb", "-O2", lib);
  EXPECT_TRUE(lti_lib_modified(lib));
  EXPECT_STREQ(lib->source_dflt_compsw->name, "b.adb");  // new entries go first
  // Entries are matched as file names and not as plain strings: the absolute path finds "a.adb",
  // and "./a.adb" below replaces that entry instead of adding a second one.
  EXPECT_STREQ(lti_lib_source_dfltcompsw((dir_ + "/sub/a.adb").c_str(), lib), "-O1");
  lti_set_lib_source_dfltcompsw("./a.adb", "-g", lib);
  EXPECT_STREQ(lti_lib_source_dfltcompsw("a.adb", lib), "-g");
  // An empty string removes the entry, so the lookup answers null and not "". The entry of b.adb
  // must survive the removal.
  lti_set_lib_source_dfltcompsw("a.adb", "", lib);
  EXPECT_EQ(lti_lib_source_dfltcompsw("a.adb", lib), nullptr);
  EXPECT_STREQ(lti_lib_source_dfltcompsw("b.adb", lib), "-O2");

  lti_set_lib_unit_dfltlinksw("Main", "-static", lib);
  EXPECT_STREQ(lti_lib_unit_dfltlinksw("MAIN", lib), "-static");
  // Unit names ignore case here, so "main" removes what was set for "Main". Null removes an entry
  // of this list.
  lti_set_lib_unit_dfltlinksw("main", nullptr, lib);
  EXPECT_EQ(lti_lib_unit_dfltlinksw("Main", lib), nullptr);
}

TEST_F(LibraryModelTest, OneEntryOfTheUnitMap) {
  lib_info_struct *lib = library("");
  write_file("UNIT.MAP",
             "SOURCE: a.adb\n  SRCTIME: 1\n  UNIT: A\n    UKIND: 8\nENDSOURCE\n"
             "SOURCE: b.adb\n  SRCTIME: 2\n  UNIT: B\n    UKIND: 8\nENDSOURCE\n"
             "SOURCE: c.adb\n  SRCTIME: 3\nENDSOURCE\n");
  // With a name given, only that entry of the map is entered in the tables. The "./" shows that
  // the name is matched as a file name.
  lti_read_unit_map_file(lib, "./b.adb");
  EXPECT_EQ(lti_lib_source_info("a.adb", lib), nullptr);
  source_info_struct *b = lti_lib_source_info("b.adb", lib);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->source_time, 2);
  // The map supplies the unit's name and kind only; the state says that its information file has
  // not been read.
  EXPECT_EQ(lti_unit_elab_state(first_unit(b)), Hashed_No_Info);
  EXPECT_EQ(lti_lib_source_info("c.adb", lib), nullptr);
  // c.adb has no units and would be on this list if the whole map had been read.
  EXPECT_FALSE(lti_lib_has_unitless_sources(lib));
}

TEST_F(LibraryModelTest, ReopeningRereadsTheMapOrTheInformationFiles) {
  write_file("ADA.LIB", "PATH\nENDPATH\n");
  write_file("UNIT.MAP",
             "SOURCE: a.adb\n  SRCTIME: 1\n  UNIT: A\n    UKIND: 8\nENDSOURCE\n"
             "SOURCE: cfg.adc\n  SRCTIME: 1\nENDSOURCE\n"
             "SOURCE: b.adb\n  SRCTIME: 1\n  UNIT: B\n    UKIND: 8\nENDSOURCE\n");
  write_file("a.adb.info", "SOURCE: a.adb\n  SRCTIME: 1\nCOMPVER: 1\nUNIT: A\n  UKIND: 8\n  ELABLINKNAME: a_elab\nENDUNIT\n");
  lib_info_struct *lib = lti_open_library("");
  lti_set_current_lib(lib);
  unit_info_struct *a = first_unit(lti_lib_source_info("a.adb", lib));
  unit_info_struct *b = first_unit(lti_lib_source_info("b.adb", lib));
  EXPECT_STREQ(lti_unit_elab_linkname(a), "a_elab");  // read on first need
  EXPECT_EQ(a->state, Hashed_With_Info);
  // The states are set by hand to values of an elaboration run that is under way, so that the
  // checks after reopening can show they were reset.
  a->state = Elab_On_List;
  b->state = Elab_On_List;
  a->action = Trying_For_Elab_On_List;

  // The map unchanged: the information files are read again.
  write_file("a.adb.info", "SOURCE: a.adb\n  SRCTIME: 1\nCOMPVER: 2\nUNIT: A\n  UKIND: 8\n  ELABLINKNAME: new_elab\nENDUNIT\n");
  lti_reopen_library();
  // With the map unchanged the records are kept, so pointers to them stay good; their contents are
  // refreshed from the information file.
  EXPECT_EQ(first_unit(lti_lib_source_info("a.adb", lib)), a);
  EXPECT_STREQ(a->elab_linkname, "new_elab");
  EXPECT_EQ(a->state, Hashed_With_Info);
  EXPECT_EQ(a->action, Not_Trying);
  // b.adb has no information file, so its unit returns to the state it has after the map alone.
  EXPECT_EQ(b->state, Hashed_No_Info);

  // The map changed (another process wrote it): new records, one of each.
  write_file("UNIT.MAP",
             "SOURCE: a.adb\n  SRCTIME: 5\n  UNIT: A\n    UKIND: 8\nENDSOURCE\n"
             "SOURCE: cfg.adc\n  SRCTIME: 1\nENDSOURCE\n");
  // Sets the file's time far in the past. The rewrite may fall in the same second as the first
  // one, and the time then would not show that the map changed.
  struct utimbuf times = {1000, 1000};
  utime("UNIT.MAP", &times);
  lti_reopen_library();
  // The old record is only marked as deleted and can still be read through the pointer. Code that
  // keeps unit pointers over a reopening has to check this mark and look the unit up again.
  EXPECT_TRUE(a->deleted_struct);
  source_info_struct *a2 = lti_lib_source_info("a.adb", lib);
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->source_time, 5);
  EXPECT_EQ(lti_lib_source_info("b.adb", lib), nullptr);
  EXPECT_TRUE(lib->umap_modified);
  ASSERT_NE(lib->unitless_source_list, nullptr);
  // cfg.adc is in both versions of the map. The list must be started anew, or the source would be
  // on it twice.
  EXPECT_EQ(lib->unitless_source_list->next_source_info, nullptr);
}

// Limits for one feature combine to the smallest: 4 then 6 stays 4, and 2 brings it down to 2.
// Merging into the library carries over both the plain restriction and the limit.
TEST_F(LibraryModelTest, SourceRestrictionsKeepTheSmallerLimit) {
  lib_info_struct *lib = library("");
  source_info_struct *s = source(lib, "r.adc");
  lti_add_source_restriction_with_value(s, F_TASKS, 4);
  lti_add_source_restriction_with_value(s, F_TASKS, 6);
  EXPECT_EQ(feature_value(s->restrictions, F_TASKS), 4);
  lti_add_source_restriction_with_value(s, F_TASKS, 2);
  EXPECT_EQ(feature_value(s->restrictions, F_TASKS), 2);
  lti_add_source_restriction(s, F_IO);
  lti_add_lib_restrictions(lib, s->restrictions);
  EXPECT_TRUE(feature_is_in_set(lti_lib_restrictions(lib), F_IO));
  EXPECT_EQ(feature_value(lti_lib_restrictions(lib), F_TASKS), 2);
}

TEST_F(LibraryModelTest, NullRecordsFailConsistencyChecks) {
  // Returns the message of the internal error, or an empty string when nothing was thrown. The
  // searches below then find nothing, so a missing error fails the test.
  auto text_of = [](auto call) {
    try {
      call();
    } catch (const fatal_internal_error &e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(text_of([] { lti_lib_prefix(nullptr); }).find("lib != NULL"), std::string::npos);
  EXPECT_NE(text_of([] { lti_source_name(nullptr); }).find("src_info != NULL"), std::string::npos);
  EXPECT_NE(text_of([] { lti_unit_kind(nullptr); }).find("unit_info != NULL"), std::string::npos);
  EXPECT_NE(text_of([] { lti_xrn_name(nullptr); }).find("xrn_info != NULL"), std::string::npos);
  // These two accept a null record and answer null and 0 instead of raising an error.
  EXPECT_EQ(lti_alt_unit_name(nullptr), nullptr);
  EXPECT_EQ(lti_source_suppress_flags(nullptr), 0u);
}

TEST_F(LibraryModelTest, KindsClassesAndDependenceKinds) {
  EXPECT_STREQ(unit_kind_enum2str(LIM_PKG_DECL), "LIM_PKG_DECL");
  EXPECT_STREQ(unit_kind_enum2str(SUBP_GENERIC_RENAME), "SUBP_GENERIC_RENAME");
  EXPECT_EQ(lti_kind_class(LIM_PKG_DECL), DECL_CLASS);
  EXPECT_EQ(lti_kind_class(PKG_GENERIC_RENAME), RENAME_CLASS);
  EXPECT_EQ(lti_kind_class(PROT_SUBUNIT), SUBUNIT_CLASS);
  // A number that belongs to no class gives ERROR_CLASS rather than an internal error.
  EXPECT_EQ(lti_kind_class(18), ERROR_CLASS);
  // Of two dependence kinds the result is the one that takes precedence, whichever argument it is:
  // SEM over ELAB and CODE, ELAB over CODE, and LIM over ELAB.
  EXPECT_EQ(preceeding_dep_kind(CODE_DEPENDENCY, ELAB_DEPENDENCY), ELAB_DEPENDENCY);
  EXPECT_EQ(preceeding_dep_kind(ELAB_DEPENDENCY, SEM_DEPENDENCY), SEM_DEPENDENCY);
  EXPECT_EQ(preceeding_dep_kind(SEM_DEPENDENCY, CODE_DEPENDENCY), SEM_DEPENDENCY);
  EXPECT_EQ(preceeding_dep_kind(LIM_DEPENDENCY, ELAB_DEPENDENCY), LIM_DEPENDENCY);
}

TEST_F(LibraryModelTest, TheModelStartsAfreshAfterReinit) {
  lib_info_struct *lib = library("");
  source(lib, "a.adb", {{"A", PKG_BODY}});
  // Drops the whole model at once, so the pointer lib must not be used from here on. The
  // registration of a.adb existed in the old tables only, and the library opened again does not
  // know it.
  lti_reinit_heap();
  EXPECT_EQ(open_libraries, nullptr);
  EXPECT_EQ(lti_current_lib(), nullptr);
  lib_info_struct *again = lti_open_library("");
  EXPECT_EQ(lti_lib_source_info("a.adb", again), nullptr);
}

}  // namespace

// Another program writes UNIT.MAP while this one has the library open: the
// write merges entry by entry. What this process changed, added or removed
// is its own; what it left alone takes the other program's version (or
// goes, when the other removed it); what it never had stays.
TEST_F(LibraryModelTest, UnitMapWriteMergesWhatAnotherProgramWrote) {
  const std::string entry_a = "SOURCE: a.adb\n  SRCTIME: 1\n  UNIT: A\n    UKIND: 8\nENDSOURCE\n";
  const std::string entry_b = "SOURCE: b.adb\n  SRCTIME: 1\n  UNIT: B\n    UKIND: 8\nENDSOURCE\n";
  const std::string entry_c = "SOURCE: c.adb\n  SRCTIME: 1\n  UNIT: C\n    UKIND: 8\nENDSOURCE\n";
  write_file("ADA.LIB", "PATH\nENDPATH\n");
  write_file("UNIT.MAP", entry_a + entry_b + entry_c);
  lib_info_struct *lib = lti_open_library("");
  lti_set_current_lib(lib);

  // Here: a.adb is removed, d.adb added, c.adb left alone.
  lti_del_lib_source("a.adb", lib);
  source(lib, "d.adb", {{"D", PKG_BODY}});
  // Marks the map as needing a write. The merge has to work out from the entries themselves what
  // was changed here.
  lib->umap_modified = 1;
  // The other program: b.adb gets a new time, c.adb goes, e.adb comes.
  write_file("UNIT.MAP", entry_a +
                             "SOURCE: b.adb\n  SRCTIME: 7\n  UNIT: B\n    UKIND: 8\nENDSOURCE\n"
                             "SOURCE: e.adb\n  SRCTIME: 1\n  UNIT: E\n    UKIND: 7\nENDSOURCE\n");
  // Each entry tests one rule. a.adb stays out because it was removed here, though the file still
  // lists it; b.adb takes the new time; c.adb goes because the other program dropped it; d.adb and
  // e.adb are additions from the two sides.
  ASSERT_TRUE(lf_write_unit_map_file(lib));
  std::string merged = read_file("UNIT.MAP");
  EXPECT_EQ(merged.find("SOURCE: a.adb"), std::string::npos) << merged;
  // The blank after the 7 is part of the pattern. The text put into the file above has a line end
  // there, so a match shows that the entry was written out again by the library.
  EXPECT_NE(merged.find("SOURCE: b.adb\n  SRCTIME: 7 "), std::string::npos) << merged;
  EXPECT_EQ(merged.find("SOURCE: c.adb"), std::string::npos) << merged;
  EXPECT_NE(merged.find("SOURCE: d.adb"), std::string::npos) << merged;
  EXPECT_NE(merged.find("SOURCE: e.adb"), std::string::npos) << merged;
  // The tables miss the other program's entries: the next reopening reads
  // the file again.
  EXPECT_TRUE(lib->force_reread);

  // A second write keeps the other program's entries it never had.
  lib->umap_modified = 1;
  ASSERT_TRUE(lf_write_unit_map_file(lib));
  // Writing again must change nothing. In particular e.adb, which the tables here do not hold,
  // must not be taken for an entry removed by this process.
  EXPECT_EQ(read_file("UNIT.MAP"), merged);

  // Changed into something unreadable meanwhile: refused, left alone.
  write_file("UNIT.MAP", "SOURCE: x.adb\n  JUNK\n");
  lib->umap_modified = 1;
  EXPECT_FALSE(lf_write_unit_map_file(lib));
  EXPECT_EQ(read_file("UNIT.MAP"), "SOURCE: x.adb\n  JUNK\n");
  // The flag stays set after a refused write, so the changes made here still count as unwritten.
  EXPECT_TRUE(lib->umap_modified);
}

// ADA.LIB changed by another program after this one read it: written only
// when this process changed nothing of its own (then the other's stands).
TEST_F(LibraryModelTest, LibraryFileChangedByAnotherProgramIsNotOverwritten) {
  write_file("ADA.LIB", "PATH\n  PATHNAME: /one\nENDPATH\n");
  lib_info_struct *lib = lti_open_library("");
  // The old and new texts have the same length, so the file's size alone cannot show that it
  // changed.
  write_file("ADA.LIB", "PATH\n  PATHNAME: /two\nENDPATH\n");
  // Sets the flag directly and not through a setter, so a write is asked for although no setting
  // was changed here. The write then succeeds and leaves the other program's text in place.
  lib->lib_modified = 1;
  EXPECT_TRUE(lf_write_library_file(lib));
  EXPECT_EQ(read_file("ADA.LIB"), "PATH\n  PATHNAME: /two\nENDPATH\n");
  // Now there is a change of this process's own. Writing it would lose the other program's path,
  // and skipping it silently would lose the switch, so the write fails and lib_modified stays set.
  lti_set_lib_dfltcompsw("-g", lib);
  EXPECT_FALSE(lf_write_library_file(lib));
  EXPECT_EQ(read_file("ADA.LIB"), "PATH\n  PATHNAME: /two\nENDPATH\n");
  EXPECT_TRUE(lib->lib_modified);
}
