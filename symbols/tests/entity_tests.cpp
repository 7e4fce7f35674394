// Subprogram, object and exception symbols through the API.
#include <gtest/gtest.h>

#include <string>

#include "heap.h"
#include "lex.h"
#include "subtype_record.h"
#include "sym_internal.h"

namespace {

// Builds symbols by hand and checks what the accessors answer about subprograms, entries, objects
// and exceptions. The fixture gives each test a new heap, a new compilation unit and an open
// package region, all reached through globals such as mr_the_current_heap and current_comp_unit,
// so its setup and teardown steps depend on their order. Tests create symbols with the new_...
// functions, often write fields of the symbol records directly, and then read the effect back
// through the query functions. Several tests run a table of rows and label each with SCOPED_TRACE,
// so a failure names its row.
designator_ptr name(const char *text) { return new_dummy_designator(text, srcpos_make(1, 1, 1)); }

// A compilation unit with its visibility stack and a region standing for
// package Standard, with a library package on top.
class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    token_initialize_lexer();
    symbols_reset_state();
    heap_ = mr_new_heap();
    // The old heap is remembered before the global is overwritten. In the other order heap_ itself
    // would be saved, and TearDown would leave the global pointing at a heap that it then returns.
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = heap_;
    current_comp_unit = cu_new_comp_unit();
    current_comp_unit->memory_pool = heap_;
    vis_initialize();
    vis_enter_region(new_empty_region(NULL_SYM_REF, 0, false, NESTING_LEVEL_OF_STANDARDS_REGION), 0);
    pkg_ = new_pkg_sym(name("P"));
    // The package is declared while the outer region is still current, and its own region is
    // entered only afterwards. Test bodies therefore start inside the package, and a single
    // vis_exit_region brings them back outside it.
    vis_declare(pkg_sym_to_sym(pkg_));
    vis_enter_region(pkg_region(pkg_), 0);
  }
  void TearDown() override {
    // Symbol state is reset while heap_ is still current. The heap is returned last, once the
    // global no longer refers to it.
    symbols_reset_state();
    mr_the_current_heap = saved_heap_;
    mr_return_heap(heap_);
  }

  // A discrete type of its own (no target tables are needed for it).
  static subtype_ref discrete_type() {
    // Each call makes another type, so two results can be told apart by subtype_refs_are_equal.
    // The check is an EXPECT because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    subtype_ref t = new_enumeration_first_subtype();
    EXPECT_FALSE(is_null_subtype_ref(t));
    return t;
  }

  heap_struct *heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  pkg_sym_ref pkg_ = NULL_PKG_SYM_REF;
};

// --- Subprograms ---------------------------------------------------------------

TEST_F(EntityTest, EnumerationLiteralsShareTheirTypesProfile) {
  subtype_ref colour = new_enumeration_first_subtype();
  subtype_ref shape = new_enumeration_first_subtype();
  // Red and Round both have position 0 but belong to different types, so the profile comparisons
  // below depend on the type and not on the position.
  subp_sym_ref red = new_subp_enumeral_sym(name("Red"), 0, colour);
  subp_sym_ref green = new_subp_enumeral_sym(name("Green"), 1, colour);
  subp_sym_ref round = new_subp_enumeral_sym(name("Round"), 0, shape);
  // Pointers are compared, not contents: literals of one type must refer to the very same profile
  // record.
  EXPECT_EQ(red.sym_ref_sym->profile.profile_ref_profile, green.sym_ref_sym->profile.profile_ref_profile);
  EXPECT_NE(red.sym_ref_sym->profile.profile_ref_profile, round.sym_ref_sym->profile.profile_ref_profile);
  EXPECT_EQ(subp_enumeral_position(green), 1);
  // The value is a universal integer and has to be converted before comparison. Nothing here gives
  // Green another representation, so its value equals its position, 1.
  EXPECT_EQ(ui_to_long(const_cast<ui_ptr>(subp_enumeral_value(green))), 1);
  EXPECT_TRUE(subp_is_primitive_on_type(red, colour));
  EXPECT_EQ(red.sym_ref_sym->primitive_info->dispatching_index, -1);
  EXPECT_FALSE(subp_requires_completion(red));
  EXPECT_TRUE(subp_needs_no_elaboration(red));
}

TEST_F(EntityTest, TaskEntryHasTaskConventionAndNeedsNoCompletion) {
  subp_sym_ref entry = new_subp_entry_sym(name("Start"));
  EXPECT_EQ(profile_calling_convention(subp_profile(entry)), CONVENTION_TASK_ENTRY);
  EXPECT_FALSE(subp_is_protected_entry(entry));
  EXPECT_FALSE(subp_is_entry_family(entry));
  EXPECT_FALSE(subp_requires_completion(entry));
  subtype_ref family = discrete_type();
  // Setting an index subtype is what turns the single entry into a family. The same symbol answers
  // false above and true below.
  set_subp_entry_family_subtype(entry, family);
  EXPECT_TRUE(subp_is_entry_family(entry));
  EXPECT_TRUE(subtype_refs_are_equal(subp_entry_family_subtype(entry), family));
  subp_sym_ref body = new_subp_entry_body_sym(name("Start"));
  EXPECT_TRUE(subp_is_entry_body(body));
  // The body region continues the parameter region.
  EXPECT_NE(subp_region(body).region_ref_region, profile_parameter_region_with_improve(subp_profile(body)).region_ref_region);
  obj_sym_ref index = new_entry_index_sym(name("I"));
  set_subp_entry_index(body, index);
  EXPECT_EQ(subp_entry_index(body).sym_ref_sym, index.sym_ref_sym);
}

TEST_F(EntityTest, WhatRequiresCompletion) {
  struct {
    const char *label;
    // The lambdas capture nothing, so they convert to plain function pointers and can work only on
    // the symbol passed in. The first row changes nothing and is the baseline; each of the others
    // sets one property that must turn the answer to false.
    void (*adjust)(subp_sym_ref);
    bool requires_completion;
  } const rows[] = {
      {"plain declaration", [](subp_sym_ref) {}, true},
      {"abstract", [](subp_sym_ref s) { s.sym_ref_sym->is_abstract = 1; }, false},
      {"null", [](subp_sym_ref s) { s.sym_ref_sym->is_null = 1; }, false},
      {"imported", [](subp_sym_ref s) { specify_sym_is_imported(subp_sym_to_sym(s)); }, false},
      {"implicit inequality", [](subp_sym_ref s) { s.sym_ref_sym->corresponding_equal = s; }, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.label);
    // A new symbol for each row keeps the flag set by one row from deciding the answer of the
    // next.
    subp_sym_ref subp = new_subp_sym(name("F"));
    row.adjust(subp);
    EXPECT_EQ(subp_requires_completion(subp), row.requires_completion);
  }
  // These two kinds need no flag at all: being created as a renaming or as a body is enough.
  EXPECT_FALSE(subp_requires_completion(new_subp_renaming_sym(name("R"))));
  EXPECT_FALSE(subp_requires_completion(new_subp_body_sym(name("B"))));
}

TEST_F(EntityTest, ElaborationOfRenamingsAndAbstractOperations) {
  subp_sym_ref target = new_subp_sym(name("Target"));
  subp_sym_ref trivial = new_subp_renaming_sym(name("Trivial"));
  // The link to the implementing subprogram is written straight into the renaming's record. It is
  // the only difference between Trivial and Other apart from their names, so it alone accounts for
  // the different answers.
  trivial.sym_ref_sym->special_info->renaming_info.implemented_by = target;
  subp_sym_ref other = new_subp_renaming_sym(name("Other"));
  EXPECT_TRUE(subp_needs_no_elaboration(trivial));
  EXPECT_FALSE(subp_needs_no_elaboration(other));  // seen without a context
  subp_sym_ref inherited_abstract = new_subp_sym(name("A"));
  // is_original_abstract alone does not remove the need for elaboration; the answer changes only
  // once is_abstract is set too. The flags are set one after the other on one symbol to show this.
  inherited_abstract.sym_ref_sym->is_original_abstract = 1;
  EXPECT_FALSE(subp_needs_no_elaboration(inherited_abstract));
  inherited_abstract.sym_ref_sym->is_abstract = 1;
  EXPECT_TRUE(subp_needs_no_elaboration(inherited_abstract));
}

TEST_F(EntityTest, BodyWithoutDeclarationHasItsOwnRegions) {
  subp_sym_ref body = new_subp_body_sym(name("Solo"));
  ASSERT_TRUE(subp_is_body(body));
  region_ref params = profile_parameter_region_with_improve(subp_profile(body));
  EXPECT_EQ(region_containing_sym(params).sym_ref_sym, subp_sym_to_sym(body).sym_ref_sym);
  // Creating the body leaves the package region current, so the parameter region must lie exactly
  // one level below it.
  EXPECT_EQ(region_nesting_level(params), region_nesting_level(vis_current_region()) + 1);
  // Either direction of containment is accepted; what is required is that the two regions are
  // connected.
  EXPECT_TRUE(region_is_part_of_region(subp_region(body), params) || region_is_part_of_region(params, subp_region(body)));
  set_subp_end_position(body, srcpos_make(7, 1, 1));
  EXPECT_EQ(subp_end_position(body).srcpos_line_col, srcpos_make(7, 1, 1).srcpos_line_col);
}

TEST_F(EntityTest, CopiesShareTheirKindRecords) {
  subp_sym_ref entry = new_subp_entry_body_sym(name("E"));
  // The copy is shallow: it has its own symbol record but points to the same special_info and
  // body_info, so a change made through either symbol's pointers is seen by both.
  subp_sym_ref copy = copy_subp(entry);
  EXPECT_NE(copy.sym_ref_sym, entry.sym_ref_sym);
  EXPECT_EQ(copy.sym_ref_sym->special_info, entry.sym_ref_sym->special_info);
  EXPECT_EQ(copy.sym_ref_sym->body_info, entry.sym_ref_sym->body_info);
  EXPECT_EQ(new_inherited_entry(entry).sym_ref_sym->profile.profile_ref_profile,
            entry.sym_ref_sym->profile.profile_ref_profile);
}

TEST_F(EntityTest, AttachedInterruptsKeepThePragmaOrder) {
  subp_sym_ref handler = new_subp_sym(name("Handler"));
  handler.sym_ref_sym->declared_in_protected_unit = 1;  // as inside a protected definition
  EXPECT_FALSE(subp_has_attach_handlers(handler));
  tree_ref first = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(5));
  tree_ref second = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(6));
  set_subp_attach_handler(handler, first);
  // A second call adds to the first instead of replacing it, and the iterator below must deliver
  // the trees in the order of the calls.
  set_subp_attach_handler(handler, second);
  set_subp_is_interrupt_handler(handler);
  EXPECT_TRUE(subp_is_interrupt_handler(handler));
  ASSERT_TRUE(subp_has_attach_handlers(handler));
  attach_handlers_iterator it;
  // The iterator lives in the caller's storage and must be started before each walk. A null tree
  // marks the end, so two handlers take three calls to exhaust.
  start_attach_handlers_iterator(&it, handler);
  EXPECT_EQ(get_next_attach_handler(&it, handler).tree_info, first.tree_info);
  EXPECT_EQ(get_next_attach_handler(&it, handler).tree_info, second.tree_info);
  EXPECT_EQ(get_next_attach_handler(&it, handler).tree_info, nullptr);
  // Without source spans the position walk delivers nothing.
  start_attach_handlers_position_iterator(&it, handler);
  EXPECT_EQ(get_next_attach_handler_position(&it), nullptr);
}

// --- Objects -------------------------------------------------------------------

TEST_F(EntityTest, ConstantAndAliasedByKind) {
  subtype_ref tagged = new_first_subtype(TYPE_KIND_RECORD);
  fsi(tagged).is_tagged = true;  // a tagged record type, without its record machinery
  // Mode and subtype are stored directly in the new parameter, since both the constant and the
  // aliased answers for parameters depend on them.
  auto param = [](mode_kind mode, subtype_ref subtype) {
    obj_sym_ref p = new_formal_param_sym(name("X"));
    p.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode = mode;
    p.sym_ref_sym->obj_sym_subtype = subtype;
    return p;
  };
  // The symbols are created while this initializer runs, inside the test body, so they are
  // allocated after SetUp has installed the heap. Making the table static would break that from
  // one test to the next. In the tagged row nothing declares the parameter aliased; its type alone
  // makes it so, unlike the discrete rows.
  struct {
    const char *label;
    obj_sym_ref obj;
    bool is_constant;
    bool is_aliased;
  } const rows[] = {
      {"in parameter", param(MODE_IN, discrete_type()), true, false},
      {"in out parameter", param(MODE_IN_OUT, discrete_type()), false, false},
      {"out parameter of a tagged type", param(MODE_OUT, tagged), false, true},
      {"aliased component", new_component_sym(name("C"), true), false, true},
      {"discriminant", new_discrim_sym(name("D")), true, false},
      {"named number", new_named_number_sym(name("N")), true, false},
      {"loop parameter", new_loop_param_sym(name("L")), true, false},
      {"aliased variable", new_stand_alone_obj_sym(name("V"), true, false), false, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(obj_is_constant(row.obj), row.is_constant);
    EXPECT_EQ(obj_is_aliased(row.obj), row.is_aliased);
  }
}

TEST_F(EntityTest, DeferredConstantTakesItsCompletionWhereTheFullViewIsVisible) {
  // Two distinct types let the checks tell which view supplied the subtype.
  subtype_ref own = discrete_type();
  subtype_ref full = discrete_type();
  // The flags are aliased, then constant. The deferred constant is not aliased but its completion
  // is, so obj_is_aliased also reveals which view was used.
  obj_sym_ref deferred = new_stand_alone_obj_sym(name("K"), false, true);
  deferred.sym_ref_sym->obj_sym_subtype = own;
  vis_declare(obj_sym_to_sym(deferred));
  vis_enter_private_part();
  obj_sym_ref completion = new_stand_alone_obj_sym(name("K_Full"), true, true);
  completion.sym_ref_sym->obj_sym_subtype = full;
  completion.sym_ref_sym->obj_sym_init_expr = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(3));
  // Introducing the completion does not yet make it visible; the next call does, and the queries
  // on the full view need it.
  vis_introduce(obj_sym_to_sym(completion));
  vis_make_introduced_declarations_visible();
  // This link is how queries on the deferred constant reach its completion, so it must be in place
  // before the checks.
  deferred.sym_ref_sym->obj_sym_info.stand_alone_obj_info.completion = completion;

  // Inside the private part the deferred symbol answers from its completion: the full subtype, the
  // initial value 3 and the aliased flag.
  EXPECT_TRUE(subtype_refs_are_equal(obj_subtype(deferred), full));
  EXPECT_NE(obj_initialization_expr(deferred).tree_info, nullptr);
  EXPECT_TRUE(obj_is_aliased(deferred));
  EXPECT_TRUE(obj_syms_denote_same_declaration(deferred, completion));
  EXPECT_TRUE(obj_syms_denote_same_declaration(completion, deferred));

  // Only visibility changes here; both symbols and their link stay as they were. The different
  // answers show that the view is chosen at each query and not stored once.
  vis_exit_region();  // outside the package: only the partial view
  EXPECT_TRUE(subtype_refs_are_equal(obj_subtype(deferred), own));
  EXPECT_EQ(obj_initialization_expr(deferred).tree_info, nullptr);
  EXPECT_FALSE(obj_is_aliased(deferred));
}

TEST_F(EntityTest, InheritedComponentKeepsItsClauseButNotDirectly) {
  obj_sym_ref parent = new_component_sym(name("C"), false);
  parent.sym_ref_sym->obj_sym_subtype = discrete_type();
  tree_ref pos = new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, long_to_ui(0));
  // The clause is given to the parent before the child is derived, because the child is expected
  // to take it over. One tree serves for all three arguments.
  specify_component_storage_place(parent, pos, pos, pos);
  obj_sym_ref child = new_inherited_component(parent);
  EXPECT_TRUE(component_storage_place_is_specified(child));
  EXPECT_FALSE(component_storage_place_is_directly_specified(child));
  EXPECT_TRUE(component_storage_place_is_directly_specified(parent));
  EXPECT_EQ(component_specified_position(child).tree_info, pos.tree_info);
  EXPECT_EQ(component_corresponding_ancestor(child).sym_ref_sym, parent.sym_ref_sym);
  EXPECT_TRUE(subtype_refs_are_equal(obj_subtype(child), obj_subtype(parent)));
}

// A query of the wrong kind is reported and answers null, leaving the
// object's own fields as they were.
TEST_F(EntityTest, WrongKindQueriesReportAndTouchNothing) {
  obj_sym_ref variable = new_stand_alone_obj_sym(name("V"), true, false);
  obj_sym_ref param = new_formal_param_sym(name("X"));
  // A snapshot of the whole record lets the memcmp at the end detect a stray write to any member,
  // not just the few a row mentions.
  obj_sym_struct before = *variable.sym_ref_sym;
  struct {
    const char *label;
    // Every row receives both symbols and uses the one of the wrong kind. The completion row takes
    // the parameter, because the variable is a stand-alone object and would pass that check.
    bool (*call)(obj_sym_ref, obj_sym_ref);
    // This text must appear literally in the report, so rewording a check or renaming its argument
    // in the called function means updating the row.
    const char *text;
  } const rows[] = {
      {"clause reader", [](obj_sym_ref v, obj_sym_ref) { return component_specified_position(v).tree_info == nullptr; },
       "obj_sym_is_component(component) || obj_sym_is_discrim(component)"},
      {"clause setter", [](obj_sym_ref v, obj_sym_ref) {
         // Setters return nothing to test, so the lambda returns true and the proof lies in the
         // captured report and the final memcmp.
         specify_component_storage_place(v, NULL_TREE_REF, NULL_TREE_REF, NULL_TREE_REF);
         return true;
       },
       "obj_sym_is_component(component) || obj_sym_is_discrim(component)"},
      {"component list", [](obj_sym_ref v, obj_sym_ref) {
         set_component_enclosing_comp_list(v, NULL_COMP_LIST_REF);
         return true;
       },
       "obj_sym_is_component(component)"},
      {"inherited component", [](obj_sym_ref v, obj_sym_ref) { return new_inherited_component(v).sym_ref_sym == nullptr; },
       "obj_sym_is_component(corresponding_parent_component)"},
      {"renaming", [](obj_sym_ref v, obj_sym_ref) { return obj_renames(v).tree_info == nullptr; },
       "obj_sym_is_renaming(obj)"},
      {"completion", [](obj_sym_ref, obj_sym_ref p) { return deferred_constant_completion(p).sym_ref_sym == nullptr; },
       "obj_sym_is_stand_alone(obj)"},
      {"derived parameter", [](obj_sym_ref v, obj_sym_ref) {
         return derive_formal_param(v, NULL_SUBTYPE_REF, NULL_SUBTYPE_REF).sym_ref_sym == nullptr;
       },
       "obj_sym_is_formal_param(formal_param)"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.label);
    // Capture is started and ended within each row, so a report can satisfy only the row that
    // caused it. The calls must also return after reporting, or the loop could not continue.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(row.call(variable, param));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(row.text), std::string::npos) << err;
    EXPECT_NE(err.find("CCOMP/obj"), std::string::npos) << err;
  }
  EXPECT_EQ(memcmp(&before, variable.sym_ref_sym, sizeof(before)), 0);
  EXPECT_EQ(param.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode, MODE_IN);
}

TEST_F(EntityTest, ParameterPositionsCountFromTheFormalPart) {
  obj_sym_ref p = new_formal_param_sym(name("X"));
  // A position past REGION_AFTER_FORMAL_PART has that constant subtracted, so constant + 2 gives
  // 2. The small value 3, set next on the same symbol, comes back unchanged.
  p.sym_ref_sym->obj_sym_sym.sym_logical_position = REGION_AFTER_FORMAL_PART + 2;
  EXPECT_EQ(position_of_parameter(p), 2);
  p.sym_ref_sym->obj_sym_sym.sym_logical_position = 3;
  EXPECT_EQ(position_of_parameter(p), 3);
}

// --- Exceptions ------------------------------------------------------------------

TEST_F(EntityTest, ExceptionCoveredByAnotherHandler) {
  exception_sym_ref e = new_exception_sym(name("E"));
  exception_sym_ref r = new_exception_sym(name("R"));
  set_exception_renames(r, e);
  exception_sym_ref other = new_exception_sym(name("Other"));
  // A new list element counts as an empty list. The calls below take the list's address and fill
  // it as they go, so their order matters.
  except_list_ptr list = new_except_list_element();
  EXPECT_TRUE(is_null_except_list_ptr(list));
  EXPECT_FALSE(exception_already_covered(&list, NULL_EXCEPTION_SYM_REF, 10));
  // The first sighting of E is recorded under handler 10 and is not yet a conflict; afterwards the
  // list is no longer empty.
  EXPECT_FALSE(exception_already_covered(&list, e, 10));
  EXPECT_FALSE(is_null_except_list_ptr(list));
  EXPECT_FALSE(exception_already_covered(&list, e, 10));      // same handler again
  EXPECT_FALSE(exception_already_covered(&list, other, 20));  // another exception
  // R is followed to E, which is already recorded under 10. Since 30 is a different handler, the
  // answer is true.
  EXPECT_TRUE(exception_already_covered(&list, r, 30));       // a renaming of E elsewhere
  EXPECT_EQ(exception_renames(r).sym_ref_sym, e.sym_ref_sym);
}

}  // namespace
