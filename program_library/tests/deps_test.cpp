// Dependences between units and sources, their closure, error reports
// about depended-on sources, conflicts between units and the discarding of
// compilation units analysed against superseded ones.
#include <map>
#include <string>
#include <vector>

#include "pl_fixture.h"
#include "switches.h"

namespace {

using DependenceTest = LibraryTest;

// Builds small libraries of named sources and units, links them through the dependence calls, and
// checks the lists, counters, flags and captured messages that result. Unit dependences name the
// dependent before the unit it depends on, while source dependences name the depended-on source
// first. The tests of superseding also install hooks that record, in a table reached through a
// global pointer, which compilation units are discarded. Those tests must install their table
// before they invalidate a source.
alt_unit_info_struct *only_reference(alt_unit_info_struct *list) {
  EXPECT_NE(list, nullptr);
  // EXPECT_NE records a failure but does not leave the function, so null is tested again before
  // the field is read.
  if (list != nullptr) {
    EXPECT_EQ(list->next_unit, nullptr);
  }
  return list;
}

// Adds both kinds for two pairs in opposite orders: code then semantic for b, semantic then code
// for c. Either way one reference of the semantic kind remains.
TEST_F(DependenceTest, KindsOfOnePairMergeSemanticFirst) {
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  unit_info_struct *a = first_unit(source(lib, "a.adb", {{"A", PKG_BODY}}));
  unit_info_struct *b = first_unit(source(lib, "b.ads", {{"B", PKG_DECL}}));
  unit_info_struct *c = first_unit(source(lib, "c.ads", {{"C", PKG_DECL}}));
  lti_add_dependency(CODE_DEPENDENCY, a, b, NULL_SOURCE_POSITION, nullptr);
  lti_add_dependency(SEM_DEPENDENCY, a, b, NULL_SOURCE_POSITION, nullptr);
  // This check has to come before c is added, while a still has a single reference.
  EXPECT_EQ(only_reference(a->depends_on)->dep_kind, SEM_DEPENDENCY);
  EXPECT_EQ(only_reference(b->dependents)->dep_kind, SEM_DEPENDENCY);
  lti_add_dependency(SEM_DEPENDENCY, a, c, NULL_SOURCE_POSITION, nullptr);
  lti_add_dependency(CODE_DEPENDENCY, a, c, NULL_SOURCE_POSITION, nullptr);
  EXPECT_EQ(a->depends_on->unit_info, c);  // new references go in front
  EXPECT_EQ(a->depends_on->dep_kind, SEM_DEPENDENCY);
  // One new dependent from another source counts once.
  EXPECT_EQ(b->source_info->ref_count, 1);
  EXPECT_EQ(c->source_info->ref_count, 1);
  // The source dependences follow.
  alt_source_info_struct *deps = a->source_info->depend_on_files_head;
  ASSERT_NE(deps, nullptr);
  EXPECT_EQ(deps->source_info, b->source_info);
  EXPECT_EQ(deps->source_dep_kind, SEM_DEPENDENCY);
  EXPECT_EQ(deps->next_source->source_info, c->source_info);
}

TEST_F(DependenceTest, NeedsAndDependencesWithinOneSourceRecordNoSourceDependence) {
  lib_info_struct *lib = library("");
  source_info_struct *s = source(lib, "p.adb", {{"P", PKG_DECL}, {"P", PKG_BODY}});
  unit_info_struct *spec = s->unit_info_list_head->unit_info;
  unit_info_struct *body = s->unit_info_list_head->next_unit_info->unit_info;
  unit_info_struct *other = first_unit(source(lib, "q.ads", {{"Q", PKG_DECL}}));
  // A need passed as a dependence leaves no trace, neither on the unit nor on its source.
  lti_add_dependency(NEED_DEPENDENCY, body, other, NULL_SOURCE_POSITION, nullptr);
  EXPECT_EQ(body->depends_on, nullptr);
  EXPECT_EQ(s->depend_on_files_head, nullptr);
  // The spec and the body share one source: the units are linked, but the source neither depends
  // on itself nor gains a reference.
  lti_add_dependency(SEM_DEPENDENCY, body, spec, NULL_SOURCE_POSITION, nullptr);
  EXPECT_NE(body->depends_on, nullptr);
  EXPECT_EQ(s->depend_on_files_head, nullptr);
  EXPECT_EQ(s->ref_count, 0);

  // A needed unit is prepended with a copy of its name.
  char name[] = "Q.Child";
  lti_add_unit_needs(body, name, PKG_BODY);
  // Changing the caller's buffer afterwards shows that the stored name is independent of it.
  name[0] = 'X';
  EXPECT_STREQ(body->needs->name, "Q.Child");
  // An entry in the needs list carries no dependence kind.
  EXPECT_EQ(body->needs->dep_kind, NO_DEPENDENCY);
}

// Gives d two semantic entries, x and s, and one code entry, y, and then makes s depend on d. Only
// d and x may reach the list of s.
TEST_F(DependenceTest, SourceDependencesTakeTheClosureOneLevelDeep) {
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  source_info_struct *s = source(lib, "s.adb");
  source_info_struct *d = source(lib, "d.ads");
  source_info_struct *x = source(lib, "x.ads");
  source_info_struct *y = source(lib, "y.ads");
  lti_add_source_srcdep(x, d, SEM_DEPENDENCY);
  lti_add_source_srcdep(y, d, CODE_DEPENDENCY);
  lti_add_source_srcdep(s, d, SEM_DEPENDENCY);  // back to the dependent: skipped

  // Made current before its dependences are added; the active counts checked below are for the
  // sources this one takes in.
  lti_set_current_source(s);
  lti_add_source_srcdep(d, s, CODE_DEPENDENCY);
  std::vector<std::pair<source_info_struct *, int>> got;
  for (alt_source_info_struct *e = s->depend_on_files_head; e != nullptr; e = e->next_source)
    got.push_back({e->source_info, e->source_dep_kind});
  // d, and of d's list only its semantic entries other than s itself.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(d, static_cast<int>(CODE_DEPENDENCY)));
  // The entry for x takes the kind of the new dependence, code, although d itself depends on x
  // semantically.
  EXPECT_EQ(got[1], std::make_pair(x, static_cast<int>(CODE_DEPENDENCY)));
  EXPECT_EQ(d->active_count, 1);
  EXPECT_EQ(x->active_count, 1);
  EXPECT_EQ(y->active_count, 0);

  // A semantic dependence upgrades both entries; a code one changes nothing.
  lti_add_source_srcdep(d, s, SEM_DEPENDENCY);
  EXPECT_EQ(s->depend_on_files_head->source_dep_kind, SEM_DEPENDENCY);
  EXPECT_EQ(s->depend_on_files_head->next_source->source_dep_kind, SEM_DEPENDENCY);
  // Once semantic, an entry is not lowered by a later code dependence, and the list stays at two
  // entries.
  lti_add_source_srcdep(d, s, CODE_DEPENDENCY);
  EXPECT_EQ(s->depend_on_files_head->source_dep_kind, SEM_DEPENDENCY);
  EXPECT_EQ(s->depend_on_files_head->next_source->next_source, nullptr);
  // Between sources a need is refused outright, whereas between units it is silently left
  // unrecorded.
  EXPECT_THROW(lti_add_source_srcdep(y, s, NEED_DEPENDENCY), fatal_internal_error);
}

TEST_F(DependenceTest, ErrorsOfADependedOnSourceNameTheirOrigin) {
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  unit_info_struct *a = first_unit(source(lib, "a.adb", {{"A", PKG_BODY}}));
  unit_info_struct *b = first_unit(source(lib, "b.ads", {{"B", PKG_DECL}}));
  unit_info_struct *c = first_unit(source(lib, "c.ads", {{"C", PKG_DECL}}));
  unit_info_struct *e = first_unit(source(lib, "e.ads", {{"E", PKG_DECL}}));
  // b depends on c, c on b (a cycle), both with errors; b also on clean e.
  lti_add_source_srcdep(e->source_info, b->source_info, SEM_DEPENDENCY);
  lti_add_source_srcdep(c->source_info, b->source_info, SEM_DEPENDENCY);
  lti_add_source_srcdep(b->source_info, c->source_info, SEM_DEPENDENCY);
  for (unit_info_struct *u : {a, b, c, e}) lti_set_source_compver("1", u->source_info);
  lti_set_source_maxsev(10, b->source_info);
  lti_set_source_maxsev(10, c->source_info);
  lti_set_source_maxsev(0, e->source_info);
  lti_set_source_maxsev(0, a->source_info);

  // The switch is global, so its old value is put back before any check runs.
  int saved = switch_display_redundant_messages;
  switch_display_redundant_messages = 1;
  bool errors = false;
  testing::internal::CaptureStderr();
  // Both semantic calls share one flag, and it is read only after the last of them, so the check
  // below reflects the call for e and not this one.
  lti_add_dependency(SEM_DEPENDENCY, a, b, NULL_SOURCE_POSITION, &errors);
  // A caller that does not want the error flag may pass null.
  lti_add_dependency(CODE_DEPENDENCY, a, c, NULL_SOURCE_POSITION, nullptr);
  lti_add_dependency(SEM_DEPENDENCY, b, e, NULL_SOURCE_POSITION, &errors);
  std::string err = testing::internal::GetCapturedStderr();
  switch_display_redundant_messages = saved;
  EXPECT_FALSE(errors);  // e is clean
  // Comes from a's semantic dependence on b: the search goes through b and finds the errors of c.
  EXPECT_NE(err.find("Via file b.ads, unit depends on file c.ads which contains errors"), std::string::npos) << err;
  // Comes from a's code dependence on c: the search goes through c to b, and the code kind words
  // it as a needed body.
  EXPECT_NE(err.find("Via file c.ads, unit needs a body which depends on file b.ads which contains errors"),
            std::string::npos)
      << err;
  EXPECT_EQ(b->source_info->maxsev, 10);  // restored after the search
}

// Here b has no dependences of its own, so the message names it directly, without a "Via file"
// part, and the caller's flag is set.
TEST_F(DependenceTest, AnErrorOfTheDependedOnSourceItself) {
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  unit_info_struct *a = first_unit(source(lib, "a.adb", {{"A", PKG_BODY}}));
  unit_info_struct *b = first_unit(source(lib, "b.ads", {{"B", PKG_DECL}}));
  lti_set_source_compver("1", b->source_info);
  lti_set_source_maxsev(20, b->source_info);
  bool errors = false;
  testing::internal::CaptureStderr();
  lti_add_dependency(SEM_DEPENDENCY, a, b, NULL_SOURCE_POSITION, &errors);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(errors);
  EXPECT_NE(err.find("Unit depends on source file b.ads which contains errors"), std::string::npos) << err;
}

// Which declarations of one unit name in two files supersede the older
// file (with the invalidate-old flag).
TEST_F(DependenceTest, KindsThatMayCoexistInTwoFiles) {
  // Order matters in this table: a limited view followed by a body supersedes, but a body followed
  // by a limited view does not. Likewise a subprogram declaration tolerates a later renaming,
  // while a renaming is superseded by a later body.
  const struct {
    unit_kind_enum older, newer;
    bool superseded;
  } cases[] = {
      {PKG_DECL, PKG_BODY, false},     {PKG_BODY, PKG_DECL, false},      {PKG_DECL, PKG_DECL, true},
      {PKG_GENERIC, PKG_BODY, false},  {PKG_BODY, PKG_GENERIC, false},   {PKG_INST, PKG_BODY, true},
      {LIM_PKG_DECL, PKG_BODY, true},  {PKG_BODY, LIM_PKG_DECL, false},  {PKG_DECL, LIM_PKG_DECL, false},
      {SUBP_DECL, SUBP_BODY, false},   {SUBP_GENERIC, SUBP_BODY, false}, {SUBP_RENAME, SUBP_BODY, true},
      {SUBP_DECL, SUBP_RENAME, false}, {SUBP_BODY, SUBP_RENAME, true},   {SUBP_BODY, SUBP_BODY, true},
      {SUBP_SUBUNIT, SUBP_SUBUNIT, true},
  };
  for (const auto &c : cases) {
    lib_info_struct *lib = library("");
    // The names differ in case, "P" here and "p" in the newer file, so every superseded case also
    // shows that unit names match without regard to case.
    source_info_struct *old_file = source(lib, "old.ada", {{"P", c.older}});
    source_info_struct *new_file = source(lib, "new.ada", {{"p", c.newer}});
    EXPECT_EQ(old_file->invalid != 0, c.superseded) << unit_kind_enum2str(c.older) << " " << unit_kind_enum2str(c.newer);
    EXPECT_FALSE(new_file->invalid);
    // The unit must carry the same mark as its file.
    EXPECT_EQ(first_unit(old_file)->invalid != 0, c.superseded);
    // Each case starts again with a new library, so nothing registered in one round may be used in
    // the next.
    lti_reinit_heap();
  }
}

// A stand-in compilation unit: the test's record of which ones are kept.
struct fake_cu {
  // The answer the do_not_reclaim hook gives for this unit.
  bool keep = false;
  // Set by the discard hook; nothing is really released.
  bool discarded = false;
};
// Points to a map local to the running test, so each test that relies on the hooks must install
// its own.
std::map<comp_unit_struct *, fake_cu> *fakes;

// Makes up a distinct address for each unit, 0x1010, then 0x1020 and so on. The pointer serves
// only as a key and must not be dereferenced. The counter is static, so addresses do not repeat
// between tests either.
comp_unit_struct *make_cu(std::map<comp_unit_struct *, fake_cu> &table, unit_info_struct *unit, bool keep = false) {
  static int counter = 0;
  auto *cu = reinterpret_cast<comp_unit_struct *>(static_cast<uintptr_t>(0x1000 + 16 * ++counter));
  table[cu].keep = keep;
  unit->comp_unit = cu;
  return cu;
}

// The lambdas capture nothing and find the table through the global pointer. A unit missing from
// the table gets a default entry on first access, which means not kept and not discarded.
void install_hooks(std::map<comp_unit_struct *, fake_cu> &table) {
  fakes = &table;
  lti_comp_unit_hooks.do_not_reclaim = [](comp_unit_struct *cu) { return (*fakes)[cu].keep; };
  lti_comp_unit_hooks.discard = [](comp_unit_struct *cu) { (*fakes)[cu].discarded = true; };
}

TEST_F(DependenceTest, SupersedingDiscardsWhatWasAnalysedAgainstIt) {
  std::map<comp_unit_struct *, fake_cu> table;
  install_hooks(table);
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  unit_info_struct *p = first_unit(source(lib, "p.ads", {{"P", PKG_DECL}}));
  unit_info_struct *q = first_unit(source(lib, "q.ads", {{"Q", PKG_DECL}}));
  unit_info_struct *r = first_unit(source(lib, "r.ads", {{"R", PKG_DECL}}));
  for (unit_info_struct *u : {p, q, r}) lti_set_source_compver("1", u->source_info);
  comp_unit_struct *p_cu = make_cu(table, p);
  comp_unit_struct *q_cu = make_cu(table, q);
  comp_unit_struct *r_cu = make_cu(table, r);
  // q and r depend on p, and on each other (a cycle of dependents).
  lti_add_dependency(SEM_DEPENDENCY, q, p, NULL_SOURCE_POSITION, nullptr);
  lti_add_dependency(SEM_DEPENDENCY, r, q, NULL_SOURCE_POSITION, nullptr);
  lti_add_dependency(SEM_DEPENDENCY, q, r, NULL_SOURCE_POSITION, nullptr);

  // The discarding has to pass from p to q and from q to r, and must end although q and r depend
  // on each other.
  lti_invalidate_source(p->source_info);
  EXPECT_TRUE(p->invalid);
  EXPECT_TRUE(table[q_cu].discarded);
  EXPECT_TRUE(table[r_cu].discarded);
  EXPECT_FALSE(table[p_cu].discarded);  // the superseded unit's own stays for its holders
  // A discarded unit is also detached from its record, and its list of dependents is emptied.
  EXPECT_EQ(q->comp_unit, nullptr);
  EXPECT_EQ(q->dependents, nullptr);
}

// Two reasons make invalidation refuse: the current source depends on the one to be superseded, or
// the hook says its compilation unit must be kept. The first leaves p valid and reports why.
TEST_F(DependenceTest, WhatTheCompiledSourceRestsOnIsNotSuperseded) {
  std::map<comp_unit_struct *, fake_cu> table;
  install_hooks(table);
  lib_info_struct *lib = library("");
  lti_set_current_lib(lib);
  unit_info_struct *p = first_unit(source(lib, "p.ads", {{"P", PKG_DECL}}));
  unit_info_struct *m = first_unit(source(lib, "m.adb", {{"M", SUBP_BODY}}));
  unit_info_struct *k = first_unit(source(lib, "k.ads", {{"K", PKG_DECL}}));
  for (unit_info_struct *u : {p, m, k}) lti_set_source_compver("1", u->source_info);
  // The refusal and its message both refer to the current source, so m must be current before p is
  // invalidated.
  lti_set_current_source(m->source_info);
  lti_add_dependency(SEM_DEPENDENCY, m, p, NULL_SOURCE_POSITION, nullptr);
  testing::internal::CaptureStderr();
  lti_invalidate_source(p->source_info);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(p->invalid);
  EXPECT_NE(err.find("Cannot supersede p.ads with m.adb because m.adb depends on a unit defined in p.ads"),
            std::string::npos)
      << err;

  // A unit used for a built-in attribute cannot be superseded either.
  make_cu(table, k, true);
  testing::internal::CaptureStderr();
  lti_invalidate_source(k->source_info);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot supersede k.ads with m.adb because it was already used for a builtin attribute"),
            std::string::npos)
      << err;
}

}  // namespace
