// Task and protected types built through the layer's constructors inside a
// package P the way the parser builds them: regions, bodies and stubs,
// entries and entry families, the protected walks, task parts and
// limitedness, task/protected ancestors and the protected parameter rule.
#include <vector>

#include "types_fixture.h"

namespace {

using namespace types_test;

// The value these tests expect from the entry count when a family's size is not static or the
// total reaches 2147483647. A family 1 .. 2147483645 plus two single entries adds up to exactly
// this number, so a count of that size cannot be told from an unknown one.
constexpr int UNKNOWN = 2147483647;


// The action fails the named consistency check.
void expect_internal(const std::function<void()> &action, const char *check) {
  bool thrown = false;
  // The exception is caught inside the action, so control comes back to stderr_of in the normal
  // way and the capture is ended there. If the throw left the action, the captured text would be
  // lost and the capture would stay open for the tests that follow.
  std::string out = stderr_of([&] {
    try {
      action();
    } catch (const fatal_internal_error &) {
      thrown = true;
    }
  });
  // Both halves matter: the exception shows that the failure was fatal, and the text shows which
  // check fired, since another check could raise the same exception.
  EXPECT_TRUE(thrown) << check;
  EXPECT_NE(out.find(check), std::string::npos) << out;
}

// Adds builders for tasks, protected types and their contents to the package fixture. A helper
// that enters a region leaves it again before it returns, so the current region is the same before
// and after the call.
class TaskProtected : public TypesInPackage {
 protected:
  // The symbol is declared before the type exists, because the constructor takes it as an
  // argument; bind then links symbol and type in both directions. A discrim_part, when given, has
  // to be filled with its discriminants by the caller beforehand.
  subtype_ref task(const char *text, region_ref discrim_part = NULL_REGION_REF) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref t = new_task_first_subtype(subtype_sym_to_sym(sym), discrim_part);
    bind(sym, t);
    return t;
  }
  subtype_ref protected_type(const char *text) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref t = new_protected_first_subtype(subtype_sym_to_sym(sym), NULL_REGION_REF);
    bind(sym, t);
    return t;
  }
  // The bounds are trees rather than integers so that a test can pass a variable or a
  // discriminant. A low bound above the high one, as in 1 .. 0, makes a null range.
  subtype_ref range(subtype_ref of, tree_ref low, tree_ref high) {
    return new_secondary_subtype_with_range_constraint(of, low, high);
  }
  // Declares an entry (a family when `family` is given) in the region.
  subp_sym_ref entry(region_ref region, const char *text, subtype_ref family = NULL_SUBTYPE_REF) {
    vis_enter_region(region, REGION_AFTER_FORMAL_PART);
    subp_sym_ref e = new_subp_entry_sym(name(text));
    // A null family leaves the symbol a single entry, which adds one to the count; a family adds
    // as many as its range has values.
    if (!is_null_subtype_ref(family)) set_subp_entry_family_subtype(e, family);
    vis_declare(subp_sym_to_sym(e));
    vis_exit_region();
    return e;
  }
  subp_sym_ref subp(region_ref region, const char *text, profile_ref profile = NULL_PROFILE_REF) {
    vis_enter_region(region, REGION_AFTER_FORMAL_PART);
    subp_sym_ref s = new_subp_sym(name(text));
    // Without a profile argument the symbol keeps the profile that new_subp_sym gave it.
    if (profile.profile_ref_profile != nullptr) s.sym_ref_sym->profile = profile;
    vis_declare(subp_sym_to_sym(s));
    vis_exit_region();
    return s;
  }
  // A component is registered twice: declared in the region under its name, and appended to the
  // type's component list. Leaving out either step would give a type whose region and component
  // list disagree.
  obj_sym_ref protected_component(subtype_ref p, const char *text, subtype_ref type) {
    vis_enter_region(protected_subtype_region(p), REGION_AFTER_FORMAL_PART);
    obj_sym_ref c = new_component_sym(name(text), false);
    c.sym_ref_sym->obj_sym_subtype = type;
    vis_declare(obj_sym_to_sym(c));
    add_to_comp_list(protected_subtype_comp_list(p), c);
    vis_exit_region();
    return c;
  }
  // Hides the fixture's function of the same name, whose third argument is is_tagged. Here the
  // third argument is is_limited, so record("Lim", {integer}, true) makes an untagged limited
  // record and not a tagged one.
  subtype_ref record(const char *text, std::initializer_list<subtype_ref> components, bool is_limited = false) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref r = new_record_first_subtype(sym, NULL_REGION_REF, false, false, is_limited);
    bind(sym, r);
    int n = 0;
    for (subtype_ref type : components) {
      // Components are named C1, C2 and so on in list order, which keeps the names distinct within
      // the one region that holds them.
      std::string c = "C" + std::to_string(++n);
      vis_enter_region(record_subtype_region(r), REGION_AFTER_FORMAL_PART);
      obj_sym_ref comp = new_component_sym(name(c.c_str()), false);
      comp.sym_ref_sym->obj_sym_subtype = type;
      vis_declare(obj_sym_to_sym(comp));
      add_to_comp_list(record_subtype_comp_list(r), comp);
      vis_exit_region();
    }
    // Has to follow the loop, because it works from the component types. Run on the still empty
    // record, it would find no limited component and leave the type nonlimited with its equality
    // operators.
    init_composite_type_limitedness_and_extra_ops(r);
    return r;
  }
  // Collects the names in the order of the walk, so a comparison with an expected list checks the
  // order as well as the selection.
  std::vector<std::string> task_entries(subtype_ref t) {
    std::vector<std::string> names;
    task_entry_iterator it;
    start_task_entry_iterator(&it, t);
    subp_sym_ref e;
    while (get_next_task_entry(&it, &e)) names.push_back(designator_chars(e.sym_ref_sym->sym_info.sym_designator));
    return names;
  }
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Constructors and regions
// ---------------------------------------------------------------------------

TEST_F(TaskProtected, TypesAreLimitedByReferenceWithTheirOwnRegions) {
  // Read while P's region is current, which is where both types below are declared, so it is the
  // enclosing level for each of them.
  int level = region_accessibility_level(vis_current_region());
  subtype_ref t = task("T");
  EXPECT_TRUE(subtype_is_task(t));
  EXPECT_FALSE(subtype_is_task_body(t));
  EXPECT_TRUE(subtype_is_limited(t));
  EXPECT_TRUE(subtype_must_be_by_ref(t));
  EXPECT_FALSE(subtype_has_known_discrims(t));
  region_ref tr = task_subtype_region(t);
  ASSERT_FALSE(is_null_region_ref(tr));
  // A task's own region is one accessibility level deeper; a protected
  // type's is at the enclosing level.
  EXPECT_EQ(region_accessibility_level(tr), level + 1);
  EXPECT_EQ(region_nesting_level(tr), region_nesting_level(vis_current_region()) + 1);
  // The region leads back to the same symbol that bind recorded as the type's originating symbol.
  EXPECT_EQ(region_containing_sym(tr).sym_ref_sym, subtype_originating_sym(t).sym_ref_sym);

  subtype_ref p = protected_type("PT");
  EXPECT_TRUE(subtype_is_protected(p));
  EXPECT_TRUE(subtype_is_limited(p));
  EXPECT_TRUE(subtype_must_be_by_ref(p));
  EXPECT_EQ(region_accessibility_level(protected_subtype_region(p)), level);
  EXPECT_FALSE(is_null_comp_list_ref(protected_subtype_comp_list(p)));
  // With nothing declared yet, neither type reports entry declarations and the count is 0 rather
  // than unknown.
  EXPECT_FALSE(task_subtype_has_entry_decls(t));
  EXPECT_FALSE(protected_subtype_has_entry_decls(p));
  EXPECT_EQ(task_subtype_number_of_entries(t), 0);

  // A known discriminant part is adopted as the region: its discriminants
  // come first.
  subtype_sym_ref d_sym = type_sym("TD");
  // The discriminant part is created one level deeper than P, the level that a task's own region
  // has, since it is going to serve as that region. It is filled before the constructor sees it.
  region_ref part = new_empty_region(subtype_sym_to_sym(d_sym), level + 1, false, 3);
  vis_enter_region(part, REGION_AFTER_FORMAL_PART);
  obj_sym_ref d = new_discrim_sym(name("D"));
  d.sym_ref_sym->obj_sym_subtype = integer;
  vis_declare(obj_sym_to_sym(d));
  vis_exit_region();
  subtype_ref td = new_task_first_subtype(subtype_sym_to_sym(d_sym), part);
  bind(d_sym, td);
  EXPECT_TRUE(subtype_has_known_discrims(td));
  EXPECT_EQ(subtype_number_of_discrims(td), 1);
  EXPECT_TRUE(regions_are_equal(task_subtype_region(td), part));
  // The entry walk skips the discriminant.
  entry(part, "E");
  // E was declared through part and not through the type, so finding it also shows that the two
  // are one region. D was declared there first and must not appear in the list.
  EXPECT_EQ(task_entries(td), (Names{"E"}));
}

// ---------------------------------------------------------------------------
// Entries and entry families
// ---------------------------------------------------------------------------

TEST_F(TaskProtected, EntryCountsWithFamilies) {
  // The expected number is the family's size plus 2 for the single entries E1 and E2: 1 .. 10
  // gives 10 + 2 = 12, and the null range 1 .. 0 gives 0 + 2 = 2.
  struct Case {
    const char *what;
    std::function<subtype_ref()> family;  // null: no family
    int expected;
  };
  // The discriminant case captures this by reference and runs in the loop below, so it has to live
  // as long as the case list.
  subtype_ref small = range(integer, itree(1), itree(5));
  std::vector<Case> cases = {
      {"no family", nullptr, 2},
      {"family 1 .. 10", [&] { return range(integer, itree(1), itree(10)); }, 12},
      {"null family 1 .. 0", [&] { return range(integer, itree(1), itree(0)); }, 2},
      {"family of the whole Integer (above the cap)", [&] { return integer; }, UNKNOWN},
      {"family 1 .. 2147483645: sum exactly the cap", [&] { return range(integer, itree(1), itree(2147483645)); },
       UNKNOWN},
      {"family 1 .. 2147483640", [&] { return range(integer, itree(1), itree(2147483640)); }, 2147483642},
      {"family with a non-static bound",
       [&] {
         // V is an object without a known value, so the upper bound is not static and the whole
         // count becomes unknown, although E1 and E2 alone could be counted.
         obj_sym_ref v = new_stand_alone_obj_sym(name("V"), false, false);
         v.sym_ref_sym->obj_sym_subtype = integer;
         tree_ref high = new_tree_ref(nullptr, new_sym_tree(NULL_SOURCE_POSITION, obj_sym_to_sym(v)));
         return range(integer, itree(1), high);
       },
       UNKNOWN},
      {"family bounded by a discriminant of subtype 1 .. 5",
       [&] {
         // The upper bound is a discriminant, so the size differs from object to object. The count
         // takes the largest value the discriminant's subtype allows: 1 .. 5 gives 5, and with the
         // two single entries 7.
         obj_sym_ref d = new_discrim_sym(name("D"));
         d.sym_ref_sym->obj_sym_subtype = small;
         tree_ref high = new_tree_ref(nullptr, new_sym_tree(NULL_SOURCE_POSITION, obj_sym_to_sym(d)));
         // The tree is put together by hand, so the mark that it depends on a discriminant has to
         // be set by hand too.
         high.tree_info->tree_depends_on_discriminant = 1;
         return range(integer, itree(1), high);
       },
       7},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The tasks are all declared in P, so each case needs a name of its own: T1, T2 and so on.
    std::string t_name = "T" + std::to_string(++n);
    subtype_ref t = task(t_name.c_str());
    entry(task_subtype_region(t), "E1");
    // An empty function stands for no family. The family lies between E1 and E2, so the count has
    // to go on correctly after it.
    if (c.family) entry(task_subtype_region(t), "F", c.family());
    entry(task_subtype_region(t), "E2");
    EXPECT_EQ(task_subtype_number_of_entries(t), c.expected);
    EXPECT_TRUE(task_subtype_has_entry_decls(t));
  }
  // The same count for a protected type (its subprograms do not count).
  subtype_ref p = protected_type("PT");
  entry(protected_subtype_region(p), "E");
  entry(protected_subtype_region(p), "F", range(integer, itree(0), itree(3)));
  subp(protected_subtype_region(p), "Proc");
  // E counts 1 and F, with the range 0 .. 3, counts 4, which makes 5.
  EXPECT_EQ(protected_subtype_number_of_entries(p), 5);
  EXPECT_TRUE(protected_subtype_has_entry_decls(p));
}

// ---------------------------------------------------------------------------
// Bodies and stubs
// ---------------------------------------------------------------------------

TEST_F(TaskProtected, TaskBodyCompletesItsDeclarationAndSeesItsEntries) {
  subtype_ref t = task("T");
  entry(task_subtype_region(t), "E1");
  entry(task_subtype_region(t), "E2");
  subtype_ref body = new_task_first_subtype_body(t);
  EXPECT_TRUE(subtype_is_task_body(body));
  // A body answers yes to the general task question as well, so code that must tell a body from a
  // declaration has to ask subtype_is_task_body.
  EXPECT_TRUE(subtype_is_task(body));
  EXPECT_FALSE(subtype_is_task_body_stub(body));
  EXPECT_FALSE(subtype_is_task_body(t));
  // The link runs from the body to the declaration. The underlying records are compared, so it
  // must be the very same type and not an equal one.
  EXPECT_EQ(subtype_completion_of(body).subtype_ref_subtype, t.subtype_ref_subtype);
  // The body's region is a new part continuing the declaration's.
  region_ref br = task_subtype_region(body);
  EXPECT_FALSE(region_parts_are_equal(br, task_subtype_region(t)));
  EXPECT_TRUE(regions_are_equal(br, task_subtype_region(t)));
  // Walks from the body run over the declaration.
  EXPECT_EQ(task_entries(body), (Names{"E1", "E2"}));
  EXPECT_EQ(task_subtype_number_of_entries(body), 2);

  set_task_body_is_stub(body);
  EXPECT_TRUE(subtype_is_task_body_stub(body));
  // Whether the body counts as a subunit follows from its recorded compilation unit, so the two
  // answers are checked against each other instead of against a fixed value.
  EXPECT_EQ(task_body_is_subunit(body), task_body_comp_unit(body) != nullptr);
  EXPECT_EQ(task_body_stmts(body), nullptr);
  source_position end = srcpos_make(1, 9, 4);
  set_task_body_end_position(body, end);
  EXPECT_EQ(task_body_end_position(body).srcpos_line_col, end.srcpos_line_col);
  EXPECT_EQ(task_body_end_position(body).srcpos_char_pos, end.srcpos_char_pos);

  // A body without a declaration (after an error) stands alone.
  subtype_ref orphan = new_task_first_subtype_body(NULL_SUBTYPE_REF);
  EXPECT_TRUE(subtype_is_task_body(orphan));
  EXPECT_TRUE(is_null_subtype_ref(subtype_completion_of(orphan)));
  // There is no declaration to turn to, so the walk ends at once and yields an empty list instead
  // of failing.
  EXPECT_EQ(task_entries(orphan), Names{});

  // Body operations on a declaration are internal failures.
  expect_internal([&] { set_task_body_is_stub(t); }, "subtype_is_task_body(task_body)");
  // A body cannot serve as the declaration that another body completes.
  expect_internal([&] { new_task_first_subtype_body(body); }, "!subtype_is_task_body(corresponding_decl)");
}

TEST_F(TaskProtected, ProtectedWalksAndEntryBodies) {
  subtype_ref p = protected_type("PT");
  region_ref r = protected_subtype_region(p);
  // The region gets entries at both ends with subprograms and a component between them. A walk
  // over it has to pass over symbols of other kinds and must not stop at the first one that does
  // not fit.
  entry(r, "E");
  subp_sym_ref proc = subp(r, "Proc");
  subp(r, "Func");
  protected_component(p, "Count", integer);
  subp_sym_ref handler = subp(r, "Handler");
  set_subp_attach_handler(handler, itree(7));
  subp_sym_ref ih = subp(r, "IH");
  set_subp_is_interrupt_handler(ih);
  entry(r, "F", range(integer, itree(1), itree(2)));
  (void)proc;


  Names entries, subps, comps, handlers, ihs;
  {
    protected_entry_iterator it;
    start_protected_entry_iterator(&it, p);
    subp_sym_ref s;
    while (get_next_protected_entry(&it, &s)) entries.push_back(designator_chars(s.sym_ref_sym->sym_info.sym_designator));
  }
  {
    protected_subp_iterator it;
    start_protected_subp_iterator(&it, p);
    subp_sym_ref s;
    while (get_next_protected_subp(&it, &s)) subps.push_back(designator_chars(s.sym_ref_sym->sym_info.sym_designator));
  }
  {
    protected_component_iterator it;
    start_protected_component_iterator(&it, p);
    obj_sym_ref c;
    while (get_next_protected_component(&it, &c))
      comps.push_back(designator_chars(c.sym_ref_sym->obj_sym_sym.sym_designator));
    // A finished walk leaves a null component in the output variable, so the last one found is not
    // available after the loop.
    EXPECT_TRUE(is_null_sym_ref(obj_sym_to_sym(c)));
  }
  {
    handler_iterator it;
    start_protected_handler_iterator(&it, p);
    subp_sym_ref s;
    while (get_next_handler_subp(&it, &s)) handlers.push_back(designator_chars(s.sym_ref_sym->sym_info.sym_designator));
  }
  {
    interrupt_handler_iterator it;
    start_interrupt_handler_iterator(&it, p);
    subp_sym_ref s;
    while (get_next_interrupt_handler_subp(&it, &s)) ihs.push_back(designator_chars(s.sym_ref_sym->sym_info.sym_designator));
  }
  EXPECT_EQ(entries, (Names{"E", "F"}));
  // The order is that of declaration. Entries and the component are left out, while subprograms
  // marked as handlers still count as protected subprograms.
  EXPECT_EQ(subps, (Names{"Proc", "Func", "Handler", "IH"}));
  EXPECT_EQ(comps, (Names{"Count"}));
  // The two marks are independent: the attach handler brings Handler into this list alone, and the
  // interrupt handler mark brings IH into the next list alone.
  EXPECT_EQ(handlers, (Names{"Handler"}));
  EXPECT_EQ(ihs, (Names{"IH"}));

  // The body: its own region holds the entry bodies; the entry walk from
  // the body still runs over the declaration.
  subtype_ref body = new_protected_first_subtype_body(p);
  EXPECT_TRUE(subtype_is_protected_body(body));
  EXPECT_EQ(subtype_completion_of(body).subtype_ref_subtype, p.subtype_ref_subtype);
  region_ref br = protected_subtype_region(body);
  vis_enter_region(br, REGION_AFTER_FORMAL_PART);
  subp_sym_ref eb = new_subp_entry_body_sym(name("E"));
  // The entry body repeats the name of the entry E, so it is introduced without the homograph
  // check. It is not made visible in a separate step here, and the walk over the bodies finds it
  // all the same.
  vis_introduce_without_homograph_check(subp_sym_to_sym(eb));
  vis_exit_region();
  Names bodies;
  protected_entry_iterator it;
  // Entry bodies share the iterator type with entries but have their own start and next functions.
  // The pair has to match, since the type alone does not tell which walk is running.
  start_protected_entry_body_iterator(&it, body);
  subp_sym_ref s;
  while (get_next_protected_entry_body(&it, &s)) bodies.push_back(designator_chars(s.sym_ref_sym->sym_info.sym_designator));
  EXPECT_EQ(bodies, (Names{"E"}));
  // The count comes from the declaration and not from the bodies given so far: E counts 1 and F,
  // with the range 1 .. 2, counts 2, although just one entry body exists.
  EXPECT_EQ(protected_subtype_number_of_entries(body), 3);
  // A declaration has no entry bodies to walk, so starting this walk on it is an internal failure
  // and not an empty walk.
  expect_internal([&] { start_protected_entry_body_iterator(&it, p); },
                  "subtype_is_protected_body(protected_subtype_body)");
  set_protected_body_is_stub(body);
  EXPECT_TRUE(subtype_is_protected_body_stub(body));
  EXPECT_FALSE(subtype_is_protected_body_stub(p));
}

TEST_F(TaskProtected, AugmentedCopyOfASubunitTaskBody) {
  subtype_ref t = task("T");
  entry(task_subtype_region(t), "E");
  subtype_ref body = new_task_first_subtype_body(t);
  // This symbol is created without being declared, because the name T already belongs to the task
  // declaration in P.
  subtype_sym_ref body_sym = new_subtype_sym(name("T"));
  set_subtype_sym_subtype(body_sym, body);
  // Not a subunit: an internal failure.
  fsi(body).type_info.task_type_info.comp_unit = nullptr;
  expect_internal([&] { new_augmented_task_body_sym(body_sym); }, "task_body_is_subunit(unaug_task_body)");

  // A compilation unit recorded in the body is what makes it count as a subunit, the condition
  // that failed just above with a null one.
  fsi(body).type_info.task_type_info.comp_unit = current_comp_unit;
  subtype_sym_ref aug = new_augmented_task_body_sym(body_sym);
  ASSERT_NE(aug.sym_ref_sym, body_sym.sym_ref_sym);
  // The copy points back at the symbol it was made from. Addresses are compared, so the link must
  // lead to that very symbol.
  EXPECT_EQ(aug.sym_ref_sym->subtype_sym_sym.sym_unaugmented_sym, &body_sym.sym_ref_sym->subtype_sym_sym);
  subtype_ref aug_body = aug.sym_ref_sym->subtype_sym_subtype;
  EXPECT_NE(aug_body.subtype_ref_subtype, body.subtype_ref_subtype);
  EXPECT_TRUE(subtype_is_task_body(aug_body));
  // The region is read straight from the copied body's own field, so the next check is about the
  // copy: its region belongs to the augmented symbol and not to the original one.
  region_ref ar = fsi(aug_body).type_info.task_type_info.region;
  EXPECT_EQ(region_containing_sym(ar).sym_ref_sym, subtype_sym_to_sym(aug).sym_ref_sym);
  // The copy keeps its tie to the declaration, so an entry walk that starts from it still finds E.
  EXPECT_EQ(task_entries(aug_body), (Names{"E"}));
  // An augmented symbol is not augmented again.
  expect_internal([&] { new_augmented_task_body_sym(aug); },
                  "!sym_is_augmented(subtype_sym_to_sym(unaugmented_task_body_sym))");
}

// ---------------------------------------------------------------------------
// Task parts and limitedness
// ---------------------------------------------------------------------------

TEST_F(TaskProtected, TaskPartsMakeCompositesLimitedWithoutEquality) {
  subtype_ref t = task("T");
  subtype_ref with_task = record("R", {integer, t});
  EXPECT_TRUE(subtype_is_limited(with_task));
  // The limited component t costs the record its predefined equality, so the bit must be gone from
  // the operator mask.
  EXPECT_EQ(subtype_operator_mask(with_task) & EQUALITY, 0u);
  EXPECT_TRUE(subtype_has_task_part(with_task));
  EXPECT_TRUE(subtype_comp_list_has_task_part(record_subtype_comp_list(with_task)));

  subtype_ref plain = record("Plain", {integer});
  EXPECT_FALSE(subtype_is_limited(plain));
  EXPECT_NE(subtype_operator_mask(plain) & EQUALITY, 0u);
  EXPECT_FALSE(subtype_has_task_part(plain));
  // Limitedness alone is not a task part: this record is limited by its own definition and holds
  // nothing but an integer.
  EXPECT_FALSE(subtype_has_task_part(record("Lim", {integer}, true)));
  // The task is two levels down, in the second component, so the search has to go into nested
  // records and past a component without one.
  EXPECT_TRUE(subtype_has_task_part(record("Outer", {plain, with_task})));

  subtype_ref arr = new_array_first_subtype();
  add_array_index_subtype(arr, range(integer, itree(1), itree(3)));
  // The component type has to be set before the limitedness is worked out, since the array takes
  // its limitedness from it.
  set_array_subtype_component_subtype(arr, t);
  init_composite_type_limitedness_and_extra_ops(arr);
  EXPECT_TRUE(subtype_is_limited(arr));
  EXPECT_TRUE(subtype_has_task_part(arr));

  subtype_ref p = protected_type("PT");
  EXPECT_FALSE(subtype_has_task_part(p));
  protected_component(p, "Worker", t);
  // The same type answered no a moment ago. The answer follows the components present at the time
  // of the query and is not fixed when the type is built.
  EXPECT_TRUE(subtype_has_task_part(p));
  EXPECT_TRUE(subtype_has_task_part(t));
  EXPECT_FALSE(subtype_has_task_part(integer));
  EXPECT_FALSE(subtype_has_task_part(new_plastic_first_subtype()));

  // A limited private type completed by a record with a task: outside P
  // (full view not visible) it has no task part; in the private part it has.
  subtype_sym_ref h_sym = type_sym("H");
  subtype_ref h = new_private_first_subtype(h_sym, NULL_REGION_REF, false, false, true);
  bind(h_sym, h);
  vis_enter_private_part();
  // A second symbol named H in the same package, hence the introduction without a homograph check
  // and the separate step that makes it visible.
  subtype_sym_ref full_sym = new_subtype_sym(name("H"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = record("HFull", {t});
  // The record helper has already bound the type to HFull, which stays its originating symbol.
  // Here H's second symbol is pointed at that type without touching the originating symbol.
  set_subtype_sym_subtype(full_sym, full);
  set_subtype_completion_of(full, h);
  EXPECT_TRUE(subtype_has_task_part(h));
  vis_exit_region();
  EXPECT_FALSE(subtype_has_task_part(h));
  // Makes P's region current again, as SetUp left it.
  vis_enter_region(pkg_region(pkg), 0);
}

TEST_F(TaskProtected, TaskAndProtectedAncestors) {
  subtype_ref t = task("T");
  subtype_ref p = protected_type("PT");
  EXPECT_TRUE(subtype_has_task_ancestor(t));
  EXPECT_FALSE(subtype_has_protected_ancestor(t));
  EXPECT_TRUE(subtype_has_protected_ancestor(p));
  EXPECT_FALSE(subtype_has_task_ancestor(p));
  EXPECT_FALSE(subtype_has_task_ancestor(integer));

  // A task interface, a type with it as direct progenitor, one that has it
  // only through another interface, and the interface's class-wide type.
  auto interface = [&](const char *text, uint8_t kind) {
    subtype_sym_ref sym = type_sym(text);
    subtype_ref i = new_record_first_subtype(sym, NULL_REGION_REF, true, true, true);
    bind(sym, i);
    set_subtype_interface_kind(i, kind);
    return i;
  };
  // TI and LI are built alike except for name and kind, so the different answers below come from
  // the interface kind.
  subtype_ref ti = interface("TI", TASK_INTERFACE);
  subtype_ref li = interface("LI", 1);
  EXPECT_TRUE(subtype_has_task_ancestor(ti));
  EXPECT_FALSE(subtype_has_task_ancestor(li));
  // A class-wide type gives the same answer as the interface it belongs to, yes for TI and no for
  // LI.
  EXPECT_TRUE(subtype_has_task_ancestor(classwide_subtype_of_tagged_subtype(ti)));
  EXPECT_FALSE(subtype_has_task_ancestor(classwide_subtype_of_tagged_subtype(li)));

  // The list is allocated from the test's heap, so it needs no release of its own: TearDown
  // returns the whole heap. The memory is raw, so an empty struct is assigned before the first
  // interface is added.
  auto *direct = static_cast<interface_list_struct *>(mr_alloc(mr_current_heap, sizeof(interface_list_struct)));
  *direct = interface_list_struct{};
  subtype_add_interface(direct, ti);
  subtype_sym_ref d_sym = type_sym("D");
  subtype_ref d = new_record_first_subtype(d_sym, NULL_REGION_REF, false, true, true);
  bind(d_sym, d);
  set_subtype_interface_list(d, direct);
  EXPECT_TRUE(subtype_has_task_ancestor(d));

  // Only direct progenitors count: through LI2 (which has TI) nothing.
  subtype_ref li2 = interface("LI2", 1);
  auto *via = static_cast<interface_list_struct *>(mr_alloc(mr_current_heap, sizeof(interface_list_struct)));
  *via = interface_list_struct{};
  subtype_add_interface(via, ti);
  set_subtype_interface_list(li2, via);
  auto *indirect = static_cast<interface_list_struct *>(mr_alloc(mr_current_heap, sizeof(interface_list_struct)));
  *indirect = interface_list_struct{};
  subtype_add_interface(indirect, li2);
  subtype_sym_ref e_sym = type_sym("E");
  subtype_ref e = new_record_first_subtype(e_sym, NULL_REGION_REF, false, true, true);
  bind(e_sym, e);
  set_subtype_interface_list(e, indirect);
  EXPECT_FALSE(subtype_has_task_ancestor(e));
}

// ---------------------------------------------------------------------------
// Inherited subprograms implemented by protected operations
// ---------------------------------------------------------------------------

TEST_F(TaskProtected, ProtectedParameterRule) {
  subtype_sym_ref d_sym = type_sym("D");
  subtype_ref d = new_protected_first_subtype(subtype_sym_to_sym(d_sym), NULL_REGION_REF);
  bind(d_sym, d);
  // The two access types differ in the last argument alone: false gives access-to-variable and
  // true gives access-to-constant.
  subtype_ref acc_var = new_access_to_obj_first_subtype(integer, true, false);
  subtype_ref acc_const = new_access_to_obj_first_subtype(integer, true, true);
  // The message contains the name of the subprogram, so the symbols made in the loop have to be
  // called Op.
  const std::string error =
      "The inherited subprogram Op is implemented by a protected operation, so the first "
      "parameter of the inherited subprogram shall be of mode out or in out or an access-to-variable "
      "parameter.";
  struct Case {
    const char *what;
    subtype_ref param;
    mode_kind mode;
    bool reported;
  };
  // The mode alone does not decide. Both access cases have mode in, and the one that gives access
  // to a variable passes while the one that gives access to a constant is reported.
  std::vector<Case> cases = {
      {"mode in", integer, MODE_IN, true},
      {"mode out", integer, MODE_OUT, false},
      {"mode in out", integer, MODE_IN_OUT, false},
      {"access-to-variable", acc_var, MODE_IN, false},
      {"access-to-constant", acc_const, MODE_IN, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    subp_sym_ref op = new_subp_sym(name("Op"));
    op.sym_ref_sym->profile = new_one_param_procedure_profile(c.param, c.mode);
    // The rule reports a message and returns normally, unlike the consistency checks above, so the
    // captured text is all there is to test.
    std::string out = stderr_of([&] { protected_parameter_rule(op, d); });
    if (c.reported) {
      EXPECT_NE(out.find(error), std::string::npos) << out;
      EXPECT_NE(out.find("9.4(11.9)"), std::string::npos) << out;
    }
    else
      EXPECT_EQ(out, "");
  }
  // A function is not concerned.
  subp_sym_ref f = new_subp_sym(name("F"));
  // The parameter is the same integer of mode in that is reported for Op. The return subtype set
  // next turns the procedure profile into a function's, and that alone silences the rule.
  f.sym_ref_sym->profile = new_one_param_procedure_profile(integer, MODE_IN);
  set_profile_return_subtype(f.sym_ref_sym->profile, integer);
  EXPECT_EQ(stderr_of([&] { protected_parameter_rule(f, d); }), "");
}

}  // namespace
