// Subprogram profiles: conformance levels, the type walk, derived and
// prefixed profiles, parameters by name; intrinsic profiles and their
// signatures; representation items on objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "msgrec.h"
#include "profile_internal.h"
#include "subtype_record.h"

namespace {

source_position at_line(uint32_t line) { return srcpos_make(line, 1, static_cast<int32_t>(line * 100)); }

designator_ptr name(const char *text, uint32_t line = 1) { return new_dummy_designator(text, at_line(line)); }

// Returns what work wrote to stderr instead of showing it. Google Test allows one stderr capture
// at a time, so work must not start another. An exception leaving work would skip the closing call
// and leave the capture open, so calls expected to throw are wrapped in EXPECT_THROW inside work.
std::string stderr_of(const std::function<void()> &work) {
  testing::internal::CaptureStderr();
  work();
  return testing::internal::GetCapturedStderr();
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Field order matters because the tests fill this by position: name, subtype, mode, default.
// NULL_TREE_REF as the last value means the parameter has no default.
struct param_spec {
  const char *name;
  subtype_ref type;
  mode_kind mode;
  tree_ref default_value;
};

// Gives each test a fresh heap, symbol state, compilation unit and outermost region, plus three
// subtypes chosen so that a pair of parameters can differ in type or in subtype alone.
class ProfileTest : public ::testing::Test {
 protected:
  // The new heap is made current, and given to the unit as its pool, before regions and subtypes
  // are created. The outermost region must be entered before a test enters parameter regions
  // inside it.
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    vis_initialize();
    standard_region_ = new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION);
    vis_enter_region(standard_region_, 0);
    // Span recording starts switched off. The test of item positions relies on this for its first
    // object and turns the switch on for its second; TearDown switches it off again.
    sourcepos_spanning_info_needed = 0;
    set_current_suppressed_msg(0);
    start_msg_recording("t.ada");
    // Two calls with the same kind still give two distinct types, which is what the "other type"
    // cases need. small_ below is instead a constrained subtype of integer_, so integer_ against
    // small_ is the same type with different subtypes. integer_ has to exist first because the
    // bounds 1 and 10 are values of it.
    integer_ = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
    other_ = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
    small_ = new_secondary_subtype_with_range_constraint(integer_, new_known_integer_of_subtype(1, integer_),
                                                          new_known_integer_of_subtype(10, integer_));
  }
  // Undoes SetUp with the heap last: the symbol state is reset while heap_ is still current, then
  // the saved heap is put back, and then heap_ is returned. In another order mr_the_current_heap
  // could point at a heap already given back. Nothing allocated in a test may be used after this.
  void TearDown() override {
    end_msg_recording();
    set_current_suppressed_msg(INFO_MSG);
    sourcepos_spanning_info_needed = 0;
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // An ordinary profile over a fresh parameter region, written at `line`.
  profile_ref make_profile(const std::vector<param_spec> &params, subtype_ref result, uint32_t line = 1) {
    // The parameters are declared while their region is the entered one, in the order of params,
    // so that order is the order of the profile. Each test profile gets a region of its own, which
    // lets two profiles use the same parameter names without clashing.
    region_ref region = new_empty_region(NULL_SYM_REF, 1, false, 2);
    profile_ref profile = new_profile(region);
    vis_enter_region(region, 0);
    for (const param_spec &p : params) {
      obj_sym_ref obj = new_formal_param_sym(name(p.name, line));
      obj.sym_ref_sym->obj_sym_subtype = p.type;
      obj.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode = p.mode;
      obj.sym_ref_sym->obj_sym_init_expr = p.default_value;
      vis_declare(obj_sym_to_sym(obj));
    }
    vis_exit_region();
    // A null result makes the profile a procedure; a subtype here makes it a function.
    set_profile_return_subtype(profile, result);
    specify_profile_source_position(profile, at_line(line));
    // This comes last because the signature sums up the types of the profile: parameters and
    // result must be in place first. Changing either afterwards would leave a stored signature
    // that no longer matches, and type conformance can reject on the signature alone.
    calculate_profile_type_signature(profile);
    return profile;
  }

  // A null literal is enough as a default value, since the tests compare trees and do not evaluate
  // them. Two such literals conform whatever their lines are, while one with parentheses and one
  // without do not, so the flag is the way to get defaults that differ.
  tree_ref literal(uint32_t line, bool parenthesized = false) {
    tree_struct *t = new_null_literal_tree(at_line(line));
    t->tree_is_parenthesized = parenthesized;
    return {nullptr, t};
  }

  // Collects the types in the order the iterator gives them: parameters first, then for a function
  // its result, with mode MODE_OUT. A function with one parameter thus yields two entries and a
  // procedure with one parameter yields one. Modes are appended, so a caller that reuses its
  // vector has to clear it first.
  std::vector<subtype_ref> walk(profile_ref profile, std::vector<mode_kind> *modes = nullptr) {
    std::vector<subtype_ref> types;
    profile_type_iterator iterator;
    start_profile_type_iterator(&iterator, profile);
    subtype_ref type;
    mode_kind mode;
    while (get_next_profile_type_and_mode(&iterator, &type, &mode)) {
      types.push_back(type);
      if (modes != nullptr) modes->push_back(mode);
    }
    return types;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  region_ref standard_region_ = NULL_REGION_REF;
  subtype_ref integer_ = NULL_SUBTYPE_REF;
  subtype_ref other_ = NULL_SUBTYPE_REF;
  subtype_ref small_ = NULL_SUBTYPE_REF;  // 1 .. 10 of integer_
};

// --- Full conformance ------------------------------------------------------

TEST_F(ProfileTest, FullConformanceReportsTheFirstDifferenceAtTheCompletion) {
  const tree_ref none = NULL_TREE_REF;
  // Each row gives a specification and a body that differ in at most one respect, so the message
  // can be tied to that difference. body_result is read when body_function is set; a specification
  // that is a function returns integer_. A null message means that nothing may be printed.
  struct Case {
    const char *what;
    std::vector<param_spec> spec, body;
    bool spec_function, body_function;
    subtype_ref body_result;
    bool conformant;
    const char *message;  // with its position in the body
  } cases[] = {
      {"letter case only", {{"Count", integer_, MODE_IN, none}}, {{"COUNT", integer_, MODE_IN, none}}, false, false,
       NULL_SUBTYPE_REF, true, nullptr},
      {"added default", {{"X", integer_, MODE_IN, none}}, {{"X", integer_, MODE_IN, literal(9)}}, false, false,
       NULL_SUBTYPE_REF, false, "Error: line 7 col 1 LRM:6.3.1(18), parameter default does not match spec"},
      {"other mode", {{"X", integer_, MODE_IN, none}}, {{"X", integer_, MODE_IN_OUT, none}}, false, false,
       NULL_SUBTYPE_REF, false, "line 7 col 1 LRM:6.3.1(16), parameter mode does not match spec"},
      {"other name", {{"X", integer_, MODE_IN, none}}, {{"Y", integer_, MODE_IN, none}}, false, false,
       NULL_SUBTYPE_REF, false, "line 7 col 1 LRM:6.3.1(18), parameter name does not match spec"},
      {"other subtype", {{"X", integer_, MODE_IN, none}}, {{"X", small_, MODE_IN, none}}, false, false,
       NULL_SUBTYPE_REF, false, "line 7 col 1 LRM:6.3.1(17), parameter subtype does not match spec"},
      {"function against procedure", {{"X", integer_, MODE_IN, none}}, {{"X", integer_, MODE_IN, none}}, false, true,
       integer_, false, "line 7 col 1 LRM:6.3.1(18), profile is not type-conformant with spec"},
      {"other type", {{"X", integer_, MODE_IN, none}}, {{"X", other_, MODE_IN, none}}, false, false,
       NULL_SUBTYPE_REF, false, "line 7 col 1 LRM:6.3.1(18), profile is not type-conformant with spec"},
      {"other result subtype", {}, {}, true, true, small_, false,
       "line 7 col 1 LRM:6.3.1(18), result type does not match spec"},
      {"same default", {{"X", integer_, MODE_IN, literal(3)}}, {{"X", integer_, MODE_IN, literal(9)}}, false, false,
       NULL_SUBTYPE_REF, true, nullptr},
      {"defaults that differ", {{"X", integer_, MODE_IN, literal(3)}}, {{"X", integer_, MODE_IN, literal(9, true)}},
       false, false, NULL_SUBTYPE_REF, false, "line 9 col 1 LRM:6.3.1(18), parameter default does not match spec"},
  };
  for (const Case &c : cases) {
    profile_ref spec = make_profile(c.spec, c.spec_function ? integer_ : NULL_SUBTYPE_REF, 2);
    profile_ref body = make_profile(c.body, c.body_function ? c.body_result : NULL_SUBTYPE_REF, 7);
    bool answer = true;
    std::string err = stderr_of([&] { answer = profiles_are_fully_conformant(spec, body, true); });
    EXPECT_EQ(answer, c.conformant) << c.what;
    if (c.message != nullptr) {
      EXPECT_TRUE(has(err, c.message)) << c.what << ": " << err;
    } else {
      EXPECT_EQ(err, "") << c.what;
    }
    // Without reporting: the same answer, and silence.
    std::string quiet = stderr_of([&] { answer = profiles_are_fully_conformant(spec, body, false); });
    // The flag that asks for messages may not change the answer, so the row's expectation is
    // checked a second time with reporting off.
    EXPECT_EQ(answer, c.conformant) << c.what;
    EXPECT_EQ(quiet, "") << c.what;
  }
}

// --- Type, mode and subtype conformance -----------------------------------

TEST_F(ProfileTest, ConformanceLevels) {
  // in_int and in_int_2 differ in the parameter name alone, which none of the three levels looks
  // at. Each other profile changes one thing against in_int: the mode, the type, or the presence
  // of a result.
  profile_ref in_int = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref in_int_2 = make_profile({{"Y", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref out_int = make_profile({{"X", integer_, MODE_OUT, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref in_other = make_profile({{"X", other_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref func = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, integer_);
  // Two separate parameterless procedures are built so that the match cannot come from comparing a
  // profile with itself.
  profile_ref none_1 = make_profile({}, NULL_SUBTYPE_REF);
  profile_ref none_2 = make_profile({}, NULL_SUBTYPE_REF);
  struct Case {
    const char *what;
    profile_ref a, b;
    bool type, mode, subtype;
  } cases[] = {
      {"same types and modes", in_int, in_int_2, true, true, true},
      {"other mode", in_int, out_int, true, false, false},
      {"other type", in_int, in_other, false, false, false},
      {"function and procedure", in_int, func, false, false, false},
      {"parameterless procedures", none_1, none_2, true, true, true},
  };
  // The levels build on one another: in the table a pair that fails one level also fails the
  // stricter ones after it. Changing MODE_IN to MODE_OUT keeps type conformance and loses mode
  // conformance, and with it subtype conformance.
  for (const Case &c : cases) {
    EXPECT_EQ(profiles_are_type_conformant(c.a, c.b), c.type) << c.what;
    EXPECT_EQ(profiles_are_mode_conformant(c.a, c.b), c.mode) << c.what;
    EXPECT_EQ(profiles_are_subtype_conformant(c.a, c.b, false), c.subtype) << c.what;
  }
}

TEST_F(ProfileTest, SubtypeConformanceComparesConventions) {
  profile_ref a = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref b = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  // The two profiles were built alike, so the convention is now their one difference. The third
  // argument of the subtype check decides whether that counts: false compares conventions, true
  // ignores them.
  set_profile_calling_convention(b, CONVENTION_C);
  EXPECT_FALSE(profiles_are_subtype_conformant(a, b, false));
  EXPECT_TRUE(profiles_are_subtype_conformant(a, b, true));
  EXPECT_TRUE(profiles_are_fully_conformant(a, b, false));  // conventions take no part
  // The two entry conventions are different values that still count as matching. Both argument
  // orders are tried because a rule written for one order would pass the first check and fail the
  // second.
  set_profile_calling_convention(a, CONVENTION_PROTECTED_ENTRY);
  set_profile_calling_convention(b, CONVENTION_TASK_ENTRY);
  EXPECT_TRUE(profiles_are_subtype_conformant(a, b, false));
  EXPECT_TRUE(profiles_are_subtype_conformant(b, a, false));
}

TEST_F(ProfileTest, SignaturesDecideOnlyWithoutContexts) {
  profile_ref a = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  profile_ref b = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, NULL_SUBTYPE_REF);
  // The steps below mean something only if the two signatures start out equal: then flipping one
  // bit is the sole reason for the pair to be rejected.
  ASSERT_EQ(a.profile_ref_profile->profile_type_signature, b.profile_ref_profile->profile_type_signature);
  // A stored signature that differs rejects the pair without a walk...
  b.profile_ref_profile->profile_type_signature ^= 1;
  EXPECT_FALSE(profiles_are_type_conformant(a, b));
  // ...but not when the profiles are seen through a context: then they are walked.
  context_ptr context = new_formal_context(3);
  EXPECT_TRUE(profiles_are_type_conformant(profile_ref{context, a.profile_ref_profile},
                                           profile_ref{context, b.profile_ref_profile}));
  // An uncomputed signature (0) is never compared.
  b.profile_ref_profile->profile_type_signature = 0;
  EXPECT_TRUE(profiles_are_type_conformant(a, b));
}

// --- Intrinsic profiles -----------------------------------------------------

TEST_F(ProfileTest, IntrinsicProceduresCompareBySignatureWhicheverWayBuilt) {
  // The same procedure is built in two ways: from a list in one call, and slot by slot. The slot
  // form has a fixed order of calls: start with the number of parameters, fill the slots, then
  // finish.
  profile_ref listed = new_two_param_procedure_profile(integer_, MODE_IN, other_, MODE_OUT);
  profile_ref filled = start_new_profile_for_intrinsic_procedure_n_params(2);
  add_one_param_to_allocated_profile(filled, 1, integer_, MODE_IN);
  add_one_param_to_allocated_profile(filled, 2, other_, MODE_OUT);
  finish_profile_for_intrinsic_procedure(filled, 2);
  // A null context matters here, because signatures take part in the comparison only for profiles
  // that are not seen through a context.
  ASSERT_EQ(listed.profile_ref_context, nullptr);
  EXPECT_EQ(listed.profile_ref_profile->profile_type_signature, filled.profile_ref_profile->profile_type_signature);
  EXPECT_NE(filled.profile_ref_profile->profile_type_signature, 0xFFFFFFFFu);
  EXPECT_TRUE(profiles_are_type_conformant(listed, filled));
  EXPECT_TRUE(profiles_are_subtype_conformant(listed, filled, false));

  // The same for functions, and against an ordinary profile of those types.
  profile_ref f_listed = new_one_param_function_profile(other_, integer_);
  // For a function the result is given at the start and is not counted among the n parameters. The
  // same finish call closes function and procedure profiles.
  profile_ref f_filled = start_new_profile_for_intrinsic_function_n_params(1, other_);
  add_one_param_to_allocated_profile(f_filled, 1, integer_, MODE_IN);
  finish_profile_for_intrinsic_procedure(f_filled, 1);
  profile_ref ordinary = make_profile({{"X", integer_, MODE_IN, NULL_TREE_REF}}, other_);
  EXPECT_EQ(f_listed.profile_ref_profile->profile_type_signature,
            f_filled.profile_ref_profile->profile_type_signature);
  EXPECT_TRUE(profiles_are_type_conformant(f_listed, f_filled));
  EXPECT_TRUE(profiles_are_type_conformant(f_listed, ordinary));
  EXPECT_TRUE(profiles_are_mode_conformant(ordinary, f_filled));

  // Different parameter types are told apart.
  profile_ref swapped = new_two_param_procedure_profile(other_, MODE_IN, integer_, MODE_OUT);
  EXPECT_FALSE(profiles_are_type_conformant(listed, swapped));
}

TEST_F(ProfileTest, IntrinsicWalksAndCounts) {
  profile_ref parameterless = new_parameterless_function_profile(integer_);
  // The count leaves out the result while the walk includes it, so a parameterless function has 0
  // formals but one walked type.
  EXPECT_EQ(number_of_formals_in_anonymous_profile(parameterless), 0);
  std::vector<mode_kind> modes;
  std::vector<subtype_ref> types = walk(parameterless, &modes);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_TRUE(subtype_refs_are_equal(types[0], integer_));
  EXPECT_EQ(modes[0], MODE_OUT);
  EXPECT_EQ(profile_calling_convention(parameterless), CONVENTION_INTRINSIC);

  profile_ref proc = new_two_param_procedure_profile(integer_, MODE_IN_OUT, other_, MODE_OUT);
  // Without this the MODE_OUT left by the previous walk would stay at index 0 and the mode checks
  // below would read shifted entries.
  modes.clear();
  types = walk(proc, &modes);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_TRUE(subtype_refs_are_equal(types[1], other_));
  EXPECT_EQ(modes[0], MODE_IN_OUT);
  EXPECT_EQ(modes[1], MODE_OUT);
  EXPECT_EQ(number_of_formals_in_anonymous_profile(proc), 2);
  EXPECT_FALSE(profile_has_special_no_return_type(proc));
  EXPECT_TRUE(profile_has_special_no_return_type(new_one_param_procedure_profile_special_no_return(integer_, MODE_IN)));

  // Fifteen parameters are the most a list may give.
  subtype_ref s = integer_;
  // The first argument is the result, the fifteen after it are parameters, and the null subtype
  // ends the list. The walk below gives 16 entries: 15 parameters and the result.
  profile_ref fifteen = new_profile_for_intrinsic_function(integer_, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s,
                                                           NULL_SUBTYPE_REF);
  EXPECT_EQ(number_of_formals_in_anonymous_profile(fifteen), 15);
  EXPECT_EQ(walk(fifteen).size(), 16u);
  std::string err = stderr_of([&] {
    // One parameter more, sixteen, trips the limit check. It prints its condition and throws, so
    // the throw is caught inside the captured work and the text is examined afterwards.
    EXPECT_THROW(new_profile_for_intrinsic_function(integer_, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s,
                                                    NULL_SUBTYPE_REF),
                 fatal_internal_error);
  });
  EXPECT_TRUE(has(err, "num_params < MAX_ANONYMOUS_PARAMS")) << err;
}

TEST_F(ProfileTest, PreAllocatedProfilesAreClearedAndBoundsChecked) {
  profile_ref p = start_new_profile_for_intrinsic_procedure_n_params(2);
  // Nothing stored yet: null subtypes and defaults, not heap garbage.
  EXPECT_TRUE(is_null_tree_ref(get_nth_default_parm_value(p, 1)));
  // Two slots were reserved, yet the walk is empty: reserved slots do not show up as parameters
  // until a subtype is stored in them.
  EXPECT_TRUE(walk(p).empty());
  add_one_param_to_allocated_profile(p, 1, integer_, MODE_IN);
  std::string err = stderr_of([&] {
    // Slots are numbered from 1, so with two of them 3 is just past the end and 0 just before the
    // start. Slot 1 has already been filled, and the later walk of exactly two types shows that
    // the refused calls added nothing.
    EXPECT_THROW(add_one_param_to_allocated_profile(p, 3, integer_, MODE_IN), fatal_internal_error);
    EXPECT_THROW(add_one_param_to_allocated_profile(p, 0, integer_, MODE_IN), fatal_internal_error);
  });
  EXPECT_TRUE(has(err, "nth >= 1 && nth <= num_params")) << err;
  add_one_param_to_allocated_profile(p, 2, other_, MODE_OUT);
  finish_profile_for_intrinsic_procedure(p, 2);
  tree_ref value = literal(4);
  // A default can be attached after the profile is finished, and it goes to the given slot alone:
  // slot 1 still answers null. Reading slot 3, which does not exist, also answers null, where
  // storing a parameter there threw.
  set_nth_default_parm_value(p, 2, value);
  EXPECT_EQ(get_nth_default_parm_value(p, 2).tree_info, value.tree_info);
  EXPECT_TRUE(is_null_tree_ref(get_nth_default_parm_value(p, 1)));
  EXPECT_TRUE(is_null_tree_ref(get_nth_default_parm_value(p, 3)));
  EXPECT_EQ(walk(p).size(), 2u);

  // An ordinary profile keeps defaults on its parameters.
  profile_ref ordinary = make_profile({{"X", integer_, MODE_IN, literal(5)}}, NULL_SUBTYPE_REF);
  // The parameter does carry a default, literal(5), but this query does not look at parameter
  // symbols, so for an ordinary profile it answers null.
  EXPECT_TRUE(is_null_tree_ref(get_nth_default_parm_value(ordinary, 1)));
}

TEST_F(ProfileTest, IntrinsicProfilesInsideAGenericGetAFormalContext) {
  EXPECT_EQ(new_parameterless_function_profile(integer_).profile_ref_context, nullptr);
  // What counts is the region entered at the moment the profile is built. The same kind of call
  // made before this region is entered gives a null context. Here true is passed as the third
  // argument, where the other regions of this fixture pass false.
  region_ref generic_region = new_empty_region(NULL_SYM_REF, 1, true, 2);
  vis_enter_region(generic_region, 0);
  profile_ref inside = new_one_param_function_profile(integer_, other_);
  vis_exit_region();
  EXPECT_NE(inside.profile_ref_context, nullptr);
  // Still an intrinsic profile over the one shared region.
  EXPECT_EQ(inside.profile_ref_profile->profile_parameter_region.region_ref_region,
            intrinsic_shared_empty_region().region_ref_region);
}

// --- Derived and prefixed profiles, parameters by name ----------------------

TEST_F(ProfileTest, DerivedProfileKeepsAResultOfAnotherType) {
  subtype_ref parent = integer_;
  subtype_ref derived = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
  // The link from the derived type to its parent is set by hand before the profile is derived, in
  // place of a real type declaration.
  fsi(derived).parent_subtype = parent;
  profile_ref f = make_profile({{"X", other_, MODE_IN_OUT, NULL_TREE_REF}}, other_);
  set_profile_calling_convention(f, CONVENTION_C);
  profile_ref d = derive_profile(f, parent, derived);
  // A new profile is made even though the function mentions neither the parent nor the derived
  // type and so has nothing to replace. For the same reason the copy stays type conformant with
  // the original, which the last check of the test confirms.
  EXPECT_NE(d.profile_ref_profile, f.profile_ref_profile);
  EXPECT_TRUE(subtype_refs_are_equal(profile_return_subtype_with_improve(d), other_));
  // A parameter of an unrelated type keeps its subtype and mode, in a region of its own.
  std::vector<mode_kind> modes;
  std::vector<subtype_ref> types = walk(d, &modes);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_TRUE(subtype_refs_are_equal(types[0], other_));
  EXPECT_EQ(modes[0], MODE_IN_OUT);
  EXPECT_FALSE(region_parts_are_equal(profile_parameter_region_with_improve(d),
                                      profile_parameter_region_with_improve(f)));
  EXPECT_EQ(profile_calling_convention(d), CONVENTION_C);
  // Zero stands for a signature not yet computed, so this shows that deriving also computes one
  // for the new profile.
  EXPECT_NE(d.profile_ref_profile->profile_type_signature, 0u);
  EXPECT_TRUE(profiles_are_type_conformant(f, d));
}

TEST_F(ProfileTest, DerivedProfileOfAFunctionReturningTheParentReturnsTheDerivedType) {
  subtype_ref parent = integer_;
  subtype_ref derived = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
  fsi(derived).parent_subtype = parent;
  profile_ref f = make_profile({}, parent);
  profile_ref d;
  // The result is the parent type itself, so it is replaced by the derived type. Parent and
  // derived are distinct types, and the two profiles are therefore no longer type conformant.
  std::string err = stderr_of([&] { d = derive_profile(f, parent, derived); });
  EXPECT_FALSE(has(err, "not yet analysed")) << err;
  EXPECT_TRUE(subtype_refs_are_equal(profile_return_subtype_with_improve(d), derived));
  EXPECT_FALSE(profiles_are_type_conformant(f, d));
}

TEST_F(ProfileTest, PrefixedViewDropsTheFirstParameter) {
  profile_ref f = make_profile({{"Obj", integer_, MODE_IN, NULL_TREE_REF}}, other_);
  profile_ref view = get_prefixed_view_of_profile(f);
  // The function had a parameter and a result, two entries in a walk. Dropping Obj leaves the
  // result alone, which is the shape of the parameterless function it is compared with.
  EXPECT_EQ(walk(view).size(), 1u);
  EXPECT_TRUE(subtype_refs_are_equal(profile_return_subtype_with_improve(view), other_));
  EXPECT_TRUE(profiles_are_type_conformant(view, new_parameterless_function_profile(other_)));

  profile_ref two = make_profile({{"Obj", integer_, MODE_IN, NULL_TREE_REF}, {"By", other_, MODE_OUT, NULL_TREE_REF}},
                                 NULL_SUBTYPE_REF);
  profile_ref rest = get_prefixed_view_of_profile(two);
  EXPECT_TRUE(profiles_are_mode_conformant(rest, new_one_param_procedure_profile(other_, MODE_OUT)));
  // Looking up names in the view follows the dropped parameter too: By, now the first, is found
  // and Obj is not.
  EXPECT_NE(parameter_by_name(rest, name("By")).sym_ref_sym, nullptr);
  EXPECT_EQ(parameter_by_name(rest, name("Obj")).sym_ref_sym, nullptr);
}

TEST_F(ProfileTest, ParameterByName) {
  profile_ref p = make_profile({{"Left", integer_, MODE_IN, NULL_TREE_REF}, {"Right", other_, MODE_IN, NULL_TREE_REF}},
                               NULL_SUBTYPE_REF);
  // Names match regardless of letter case, so RIGHT finds Right. A name that is not there gives a
  // null symbol and no exception, so callers have to test the result.
  obj_sym_ref right = parameter_by_name(p, name("RIGHT"));
  ASSERT_NE(right.sym_ref_sym, nullptr);
  EXPECT_TRUE(subtype_refs_are_equal(obj_subtype(right), other_));
  EXPECT_EQ(parameter_by_name(p, name("Middle")).sym_ref_sym, nullptr);
}

TEST_F(ProfileTest, SpansAndPositions) {
  profile_ref p = make_profile({}, NULL_SUBTYPE_REF, 12);
  EXPECT_EQ(srcpos_line(profile_source_position(p)), 12u);
  full_source_position_struct span = {at_line(3), at_line(3), at_line(4)};
  specify_profile_span(p, &span);
  EXPECT_EQ(srcpos_line(profile_span(p)->fsrcpos_end_position), 4u);
  // Intrinsic profiles have no span and answer the null position.
  EXPECT_TRUE(srcpos_is_null(profile_source_position(new_parameterless_function_profile(integer_))));
}

// --- Representation items on objects ----------------------------------------

TEST_F(ProfileTest, ObjectWithoutItemsAnswersFalseAndAllocatesNothing) {
  obj_sym_ref obj = new_stand_alone_obj_sym(name("V"), false, false);
  obj.sym_ref_sym->obj_sym_subtype = integer_;
  EXPECT_FALSE(obj_size_is_specified(obj));
  EXPECT_FALSE(obj_alignment_is_specified(obj));
  EXPECT_FALSE(obj_atomic_is_specified(obj));
  EXPECT_FALSE(obj_volatile_is_specified(obj));
  EXPECT_FALSE(obj_is_apart(obj));
  EXPECT_FALSE(obj_segment_name_is_specified(obj));
  EXPECT_EQ(obj_size_position(obj), nullptr);
  // The record for representation items is still absent after all these queries, so asking about
  // an object costs it no storage.
  EXPECT_EQ(obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.rep_specs, nullptr);
}

TEST_F(ProfileTest, ObjectItemsAreRecorded) {
  obj_sym_ref obj = new_stand_alone_obj_sym(name("V"), false, false);
  obj.sym_ref_sym->obj_sym_subtype = integer_;
  tree_ref size = literal(2), alignment = literal(3);
  specify_obj_size(obj, size);
  specify_obj_alignment(obj, alignment);
  specify_obj_segment_name(obj, "fast");
  EXPECT_TRUE(obj_size_is_specified(obj));
  EXPECT_EQ(obj_specified_size(obj).tree_info, size.tree_info);
  EXPECT_EQ(obj_specified_alignment(obj).tree_info, alignment.tree_info);
  // A segment name counts only for an object placed apart.
  EXPECT_FALSE(obj_segment_name_is_specified(obj));
  specify_obj_is_apart(obj);
  EXPECT_TRUE(obj_segment_name_is_specified(obj));
  EXPECT_STREQ(obj_specified_segment_name(obj), "fast");
  // Pragma Atomic makes the object volatile too.
  std::string err = stderr_of([&] {
    EXPECT_FALSE(obj_is_volatile(obj));
    specify_obj_is_atomic(obj);
    EXPECT_TRUE(obj_is_atomic(obj));
    EXPECT_TRUE(obj_is_volatile(obj));
  });
  EXPECT_FALSE(obj_volatile_is_specified(obj));
}

TEST_F(ProfileTest, ObjectItemPositionsOnlyWithSpans) {
  full_source_position_struct where = {at_line(5), at_line(5), at_line(5)};
  obj_sym_ref plain = new_stand_alone_obj_sym(name("A"), false, false);
  // The switch is still off when this object's item record comes into being, so the record has no
  // span part. Setting a position afterwards is accepted and has no effect.
  specify_obj_size(plain, literal(1));
  specify_obj_size_position(plain, &where);
  EXPECT_EQ(plain.sym_ref_sym->obj_sym_info.stand_alone_obj_info.rep_specs->span_info, nullptr);
  EXPECT_EQ(obj_size_position(plain), nullptr);  // no span record: null, never a crash

  sourcepos_spanning_info_needed = 1;
  obj_sym_ref spanned = new_stand_alone_obj_sym(name("B"), false, false);
  specify_obj_alignment(spanned, literal(1));
  specify_obj_alignment_position(spanned, &where);
  // The address itself comes back, not a copy of the positions, so whoever sets a position must
  // keep the structure alive as long as the object may be asked for it.
  EXPECT_EQ(obj_alignment_position(spanned), &where);
  EXPECT_EQ(obj_size_position(spanned), nullptr);
}

TEST_F(ProfileTest, ObjectItemPreconditionsReportAndTouchNothing) {
  obj_sym_ref loop = new_loop_param_sym(name("I"));
  obj_sym_ref obj = new_stand_alone_obj_sym(name("V"), false, false);
  // A loop parameter is not a stand-alone object and cannot take these items, and obj has none to
  // read. The four calls print the condition that failed and return normally, unlike the bounds
  // checks on intrinsic profiles, which throw.
  std::string err = stderr_of([&] {
    specify_obj_size(loop, literal(1));
    specify_obj_is_atomic(loop);
    EXPECT_TRUE(is_null_tree_ref(obj_specified_size(obj)));
    EXPECT_EQ(obj_specified_segment_name(obj), nullptr);
  });
  EXPECT_TRUE(has(err, "obj_sym_is_stand_alone(obj)")) << err;
  EXPECT_TRUE(has(err, "obj_size_is_specified(obj)")) << err;
  EXPECT_TRUE(has(err, "obj_segment_name_is_specified(obj)")) << err;
  EXPECT_FALSE(obj_size_is_specified(loop));
  EXPECT_FALSE(obj_atomic_is_specified(loop));
  // Reading an absent item is reported without creating the item record as a side effect.
  EXPECT_EQ(obj.sym_ref_sym->obj_sym_info.stand_alone_obj_info.rep_specs, nullptr);
}

}  // namespace
