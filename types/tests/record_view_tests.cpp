// Partial views and their full views, class-wide subtypes, discriminants
// and their physical slots in derived types, and record component lists
// with variant parts, built through the layer's constructors inside a
// package P the way the parser builds them.
#include <chrono>
#include <vector>

#include "types_fixture.h"

namespace {

using namespace types_test;

class RecordViews : public TypesInPackage {
 protected:

  struct discrim_spec {
    const char *text;
    tree_ref default_expr;
  };
  // A discriminant part: its region with the discriminants at positions 1,
  // 2, ... and their slots.
  region_ref discrim_part(subtype_sym_ref owner, const std::vector<discrim_spec> &discrims,
                          std::vector<obj_sym_ref> *out = nullptr) {
    region_ref region = new_empty_region(subtype_sym_to_sym(owner), 0, false, 3);
    vis_enter_region(region, 0);
    int ordinal = 0;
    for (const discrim_spec &spec : discrims) {
      obj_sym_ref d = new_discrim_sym(name(spec.text));
      d.sym_ref_sym->obj_sym_subtype = integer;
      d.sym_ref_sym->obj_sym_init_expr = spec.default_expr;
      d.sym_ref_sym->obj_sym_info.component_obj_info.discrim_index = static_cast<uint16_t>(++ordinal);
      vis_declare(obj_sym_to_sym(d));
      if (out) out->push_back(d);
    }
    vis_exit_region();
    return region;
  }

  // A component declared in the record's region and added to `list`.
  obj_sym_ref component(subtype_ref record, comp_list_ref list, const char *text, subtype_ref type) {
    vis_enter_region(record_subtype_region(record), REGION_AFTER_FORMAL_PART);
    obj_sym_ref c = new_component_sym(name(text), false);
    c.sym_ref_sym->obj_sym_subtype = type;
    vis_declare(obj_sym_to_sym(c));
    add_to_comp_list(list, c);
    vis_exit_region();
    return c;
  }

  // A variant of `list` governed by `discrim`, chosen by the values given
  // (none: others), linked after `previous`.
  comp_list_ref variant(comp_list_ref list, obj_sym_ref discrim, std::vector<int> values, comp_list_ref previous) {
    tree_ref choices = NULL_TREE_REF;
    if (values.empty()) {
      choices = tree_ref{nullptr, others_discrete_choice_list_ptr()};
    } else {
      for (int v : values) append_choice_to_discrete_choice_list(&choices, itree(v));
    }
    comp_list_ref v = new_comp_list(discrim, choices, list);
    if (is_null_comp_list_ref(previous))
      set_comp_list_first_subvariant(list, v);
    else
      set_comp_list_next_variant(previous, v);
    return v;
  }

  subtype_ref constrained(subtype_ref type, std::vector<tree_ref> values) {
    tree_ref_list_ptr list = new_tree_ref_list(values[0]);
    for (size_t i = 1; i < values.size(); i++) append_to_tree_ref_list(list, values[i]);
    return new_secondary_subtype_with_discriminant_constraint(type, list);
  }
  tree_ref names(obj_sym_ref d) { return tree_ref{nullptr, new_sym_tree(NULL_SOURCE_POSITION, obj_sym_to_sym(d))}; }
};

// ---------------------------------------------------------------------------
// Private, incomplete and class-wide types
// ---------------------------------------------------------------------------

TEST_F(RecordViews, FullViewIsSeenOnlyWhereItsDeclarationIsVisible) {
  subtype_sym_ref partial_sym = type_sym("T");
  subtype_ref partial = new_private_first_subtype(partial_sym, NULL_REGION_REF, false, false, false);
  bind(partial_sym, partial);
  EXPECT_EQ(subtype_operator_mask(partial), 0x20000);
  EXPECT_TRUE(subtype_is_private(partial));
  EXPECT_TRUE(is_null_subtype_ref(private_first_subtype_completion(partial)));

  vis_enter_private_part();
  subtype_sym_ref full_sym = new_subtype_sym(name("T"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = new_record_first_subtype(full_sym, NULL_REGION_REF, false, false, false);
  bind(full_sym, full);
  set_subtype_completion_of(full, partial);

  // In the private part the partial view answers as its record full view.
  EXPECT_TRUE(subtype_is_record(partial));
  EXPECT_FALSE(subtype_is_private(partial));
  EXPECT_EQ(subtype_first_subtype(partial).subtype_ref_subtype, full.subtype_ref_subtype);
  EXPECT_EQ(private_first_subtype_completion(partial).subtype_ref_subtype, full.subtype_ref_subtype);
  EXPECT_EQ(subtype_completion_of(full).subtype_ref_subtype, partial.subtype_ref_subtype);
  EXPECT_TRUE(subtype_is_completion(full));
  EXPECT_FALSE(subtype_is_completion(partial));

  // Outside P only the partial view is seen, except under the IL
  // generator's visibility.
  vis_exit_region();
  EXPECT_TRUE(subtype_is_private(partial));
  EXPECT_EQ(subtype_type_kind(partial), TYPE_KIND_PRIVATE);
  EXPECT_EQ(subtype_first_subtype_full_view(partial).subtype_ref_subtype, full.subtype_ref_subtype);
  EXPECT_FALSE(emitter_visibility);
  EXPECT_TRUE(subtype_is_private(partial));
  vis_enter_region(pkg_region(pkg), 0);
}

TEST_F(RecordViews, IncompleteTypeIsCompletedInTheSameRegionPart) {
  subtype_sym_ref inc_sym = type_sym("Node");
  subtype_ref inc = new_incomplete_first_subtype(inc_sym, NULL_REGION_REF);
  bind(inc_sym, inc);
  EXPECT_TRUE(subtype_is_incomplete(inc));
  EXPECT_TRUE(subtype_is_of_deferred_incomplete_type(inc));
  EXPECT_FALSE(subtype_is_completely_defined(inc));

  // A record with a component of the not yet completed type is not
  // completely defined; one of Integer is.
  subtype_sym_ref holder_sym = type_sym("Holder");
  subtype_ref holder = new_record_first_subtype(holder_sym, NULL_REGION_REF, false, false, false);
  bind(holder_sym, holder);
  component(holder, record_subtype_comp_list(holder), "Next", inc);
  EXPECT_FALSE(subtype_is_completely_defined(holder));

  subtype_sym_ref full_sym = new_subtype_sym(name("Node"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = new_record_first_subtype(full_sym, NULL_REGION_REF, false, false, false);
  bind(full_sym, full);
  component(full, record_subtype_comp_list(full), "Value", integer);
  set_subtype_completion_of(full, inc);
  EXPECT_FALSE(subtype_is_of_deferred_incomplete_type(inc));
  EXPECT_TRUE(subtype_is_record(inc));
  EXPECT_TRUE(subtype_is_completely_defined(full));
  EXPECT_TRUE(subtype_is_completely_defined(holder));
}

// type Inc; completed by a private type, completed in turn by a record in
// the private part: both links are followed inside P, only the first
// outside it.
TEST_F(RecordViews, ChainOfThreeViews) {
  subtype_sym_ref inc_sym = type_sym("C");
  subtype_ref inc = new_incomplete_first_subtype(inc_sym, NULL_REGION_REF);
  bind(inc_sym, inc);
  subtype_sym_ref priv_sym = new_subtype_sym(name("C"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(priv_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref priv = new_private_first_subtype(priv_sym, NULL_REGION_REF, false, false, false);
  bind(priv_sym, priv);
  set_subtype_completion_of(priv, inc);
  EXPECT_TRUE(subtype_is_private(inc));

  vis_enter_private_part();
  subtype_sym_ref full_sym = new_subtype_sym(name("C"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = new_record_first_subtype(full_sym, NULL_REGION_REF, false, false, false);
  bind(full_sym, full);
  set_subtype_completion_of(full, priv);
  EXPECT_EQ(full_view_of_first_subtype(inc).subtype_ref_subtype, full.subtype_ref_subtype);
  EXPECT_TRUE(subtype_is_record(inc));

  vis_exit_region();
  EXPECT_EQ(full_view_of_first_subtype(inc).subtype_ref_subtype, priv.subtype_ref_subtype);
  EXPECT_TRUE(subtype_is_private(inc));
  vis_enter_region(pkg_region(pkg), 0);
}

// Forty record types, each with two components of the one before: the
// completeness test visits each type once, not 2**40 times.
TEST_F(RecordViews, CompletenessOfSharedComponentTypesIsLinear) {
  auto start = std::chrono::steady_clock::now();
  subtype_ref previous = integer;
  for (int i = 0; i < 40; i++) {
    subtype_sym_ref sym = type_sym(("R" + std::to_string(i)).c_str());
    subtype_ref r = new_record_first_subtype(sym, NULL_REGION_REF, false, false, false);
    bind(sym, r);
    component(r, record_subtype_comp_list(r), "Left", previous);
    component(r, record_subtype_comp_list(r), "Right", previous);
    previous = r;
  }
  EXPECT_TRUE(subtype_is_completely_defined(previous));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST_F(RecordViews, ClasswideSubtypesOfTaggedAndPrivateTypes) {
  // A tagged limited record: T'Class is kind 12, rooted at T, limited.
  subtype_sym_ref t_sym = type_sym("T");
  subtype_ref t = new_record_first_subtype(t_sym, NULL_REGION_REF, false, true, true);
  bind(t_sym, t);
  subtype_ref cw = classwide_subtype_of_tagged_subtype(t);
  ASSERT_FALSE(is_null_subtype_ref(cw));
  EXPECT_TRUE(subtype_is_classwide(cw));
  EXPECT_EQ(classwide_subtype_root(cw).subtype_ref_subtype, t.subtype_ref_subtype);
  EXPECT_TRUE(subtype_is_tagged(cw));
  EXPECT_TRUE(subtype_must_be_by_ref(cw));
  EXPECT_TRUE(subtype_has_unknown_discrims(cw));
  EXPECT_TRUE(subtype_is_limited(cw));
  EXPECT_EQ(classwide_subtype_of_tagged_subtype(cw).subtype_ref_subtype, cw.subtype_ref_subtype);
  EXPECT_EQ(subtype_originating_sym(cw).sym_ref_sym, subtype_sym_to_sym(t_sym).sym_ref_sym);

  // An untagged private type asked for 'Class: made on first use, the full
  // type must then be tagged; its full view's T'Class completes it.
  subtype_sym_ref p_sym = type_sym("Q");
  subtype_ref q = new_private_first_subtype(p_sym, NULL_REGION_REF, false, false, false);
  bind(p_sym, q);
  EXPECT_FALSE(private_subtype_completion_must_be_tagged(q));
  subtype_ref q_cw = classwide_subtype_of_private_subtype(q);
  EXPECT_TRUE(subtype_is_classwide(q_cw));
  EXPECT_EQ(classwide_subtype_of_private_subtype(q).subtype_ref_subtype, q_cw.subtype_ref_subtype);
  EXPECT_TRUE(private_subtype_completion_must_be_tagged(q));
  EXPECT_FALSE(subtype_is_limited(q_cw));

  // S'Class of a secondary subtype S is a subtype of Q'Class rooted at S.
  subtype_ref s = new_equivalent_secondary_subtype(q);
  subtype_ref s_cw = classwide_subtype_of_private_subtype(s);
  EXPECT_FALSE(is_first_subtype(s_cw));
  EXPECT_EQ(rec(s_cw)->first_subtype.subtype_ref_subtype, q_cw.subtype_ref_subtype);
  EXPECT_EQ(classwide_subtype_root(s_cw).subtype_ref_subtype, s.subtype_ref_subtype);

  vis_enter_private_part();
  subtype_sym_ref full_sym = new_subtype_sym(name("Q"));
  vis_introduce_without_homograph_check(subtype_sym_to_sym(full_sym));
  vis_make_introduced_declarations_visible();
  subtype_ref full = new_record_first_subtype(full_sym, NULL_REGION_REF, false, true, false);
  bind(full_sym, full);
  set_subtype_completion_of(full, q);
  EXPECT_EQ(subtype_completion_of(classwide_subtype_of_tagged_subtype(full)).subtype_ref_subtype,
            q_cw.subtype_ref_subtype);
}

TEST_F(RecordViews, PartialViewDiscriminantsAreCountedFromItsPart) {
  subtype_sym_ref sym = type_sym("T");
  region_ref part = discrim_part(sym, {{"A", NULL_TREE_REF}, {"B", NULL_TREE_REF}});
  subtype_ref t = new_private_first_subtype(sym, part, false, false, true);
  bind(sym, t);
  EXPECT_TRUE(subtype_has_known_discrims(t));
  EXPECT_EQ(subtype_number_of_discrims(t), 2);
  EXPECT_TRUE(subtype_is_limited(t));

  subtype_sym_ref box_sym = type_sym("U");
  subtype_ref u = new_private_first_subtype(box_sym, discrim_part(box_sym, {}), false, false, false);
  bind(box_sym, u);
  EXPECT_FALSE(subtype_has_known_discrims(u));
  EXPECT_TRUE(subtype_has_unknown_discrims(u));
}

// ---------------------------------------------------------------------------
// Discriminants
// ---------------------------------------------------------------------------

TEST_F(RecordViews, DiscriminantsAreWalkedAndFoundApartFromComponents) {
  subtype_sym_ref sym = type_sym("R");
  std::vector<obj_sym_ref> ds;
  subtype_ref r = new_record_first_subtype(sym, discrim_part(sym, {{"A", itree(1)}, {"B", itree(2)}}, &ds), false,
                                           false, false);
  bind(sym, r);
  comp_list_ref root = record_subtype_comp_list(r);
  obj_sym_ref x = component(r, root, "X", integer);
  component(r, root, "Y", integer);
  component(r, root, "Z", integer);

  EXPECT_TRUE(subtype_is_discriminated(r));
  EXPECT_EQ(subtype_number_of_discrims(r), 2);
  EXPECT_EQ(subtype_number_of_physical_discrims(r), 2);  // no list: one slot each
  EXPECT_TRUE(subtype_discrims_have_defaults(r));
  EXPECT_FALSE(subtype_discrims_were_inherited(r));
  EXPECT_FALSE(subtype_has_access_discrims(r));
  EXPECT_EQ(record_subtype_number_of_components(r), 3);
  EXPECT_EQ(record_subtype_max_number_of_total_components(r), 5);

  discrim_iterator it;
  start_discrim_iterator(&it, r);
  obj_sym_ref d;
  std::vector<std::string> walked;
  while (get_next_discrim(&it, &d)) walked.push_back(designator_chars(d.sym_ref_sym->obj_sym_sym.sym_designator));
  EXPECT_EQ(walked, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(d.sym_ref_sym, nullptr);

  EXPECT_EQ(discrim_by_name(r, name("B")).sym_ref_sym, ds[1].sym_ref_sym);
  EXPECT_EQ(discrim_by_name(r, name("X")).sym_ref_sym, nullptr);
  EXPECT_EQ(component_by_name(r, name("X")).sym_ref_sym, x.sym_ref_sym);
  EXPECT_EQ(component_by_name(r, name("A")).sym_ref_sym, nullptr);
  EXPECT_EQ(subtype_corresponding_discrim(r, 2).sym_ref_sym, ds[1].sym_ref_sym);
  EXPECT_EQ(subtype_discrim_from_index(r, 1).sym_ref_sym, ds[0].sym_ref_sym);

  // The component types: the discriminants' first, then the components'.
  component_type_iterator types;
  start_component_type_iterator(&types, r);
  subtype_ref type;
  int n = 0;
  while (get_next_component_type(&types, &type)) {
    EXPECT_EQ(type.subtype_ref_subtype, integer.subtype_ref_subtype);
    n++;
  }
  EXPECT_EQ(n, 5);

  subtype_sym_ref nd_sym = type_sym("S");
  subtype_ref s = new_record_first_subtype(nd_sym, discrim_part(nd_sym, {{"C", NULL_TREE_REF}}), false, false, false);
  bind(nd_sym, s);
  EXPECT_FALSE(subtype_discrims_have_defaults(s));

  // Definite: with defaults, or constrained; not with discriminants without
  // defaults, nor a class-wide type.
  EXPECT_TRUE(subtype_is_definite(r));
  EXPECT_FALSE(subtype_is_definite(s));
  EXPECT_TRUE(subtype_is_definite(constrained(s, {itree(1)})));
  EXPECT_TRUE(subtype_is_definite(integer));
}

// T1 (A, B) with two derivations, one of which fixes a discriminant, and the case of
// a hidden slot that names a slot fixed by a later derivation.
TEST_F(RecordViews, PhysicalSlotsOfDerivedTypes) {
  subtype_sym_ref t1_sym = type_sym("T1");
  subtype_ref t1 = new_record_first_subtype(
      t1_sym, discrim_part(t1_sym, {{"A", NULL_TREE_REF}, {"B", NULL_TREE_REF}}), false, true, false);
  bind(t1_sym, t1);

  // type T2 (D : Integer) is new T1 (D, 5) with null record;
  subtype_sym_ref t2_sym = type_sym("T2");
  std::vector<obj_sym_ref> t2_ds;
  subtype_ref t2 = new_record_first_subtype(t2_sym, discrim_part(t2_sym, {{"D", NULL_TREE_REF}}, &t2_ds), false,
                                            true, false);
  bind(t2_sym, t2);
  subtype_ref t1_d5 = constrained(t1, {names(t2_ds[0]), itree(5)});
  fsi(t2).parent_subtype = t1_d5;
  set_physical_discrim_info_from_parent(t2, t1_d5);
  EXPECT_EQ(subtype_number_of_discrims(t2), 1);
  EXPECT_EQ(subtype_number_of_physical_discrims(t2), 2);
  EXPECT_EQ(t2_ds[0].sym_ref_sym->obj_sym_info.component_obj_info.discrim_index, 1);
  EXPECT_EQ(subtype_corresponding_discrim(t2, 2).sym_ref_sym, nullptr);
  EXPECT_EQ(subtype_ancestor_with_specified_discrim_value(t2, 2).subtype_ref_subtype, t1_d5.subtype_ref_subtype);
  EXPECT_NE(subtype_discrim_from_index(t2, 2).sym_ref_sym, nullptr);  // B, found through the parent

  // type T3 (X : Integer) is new T1 (X, X) with null record;
  subtype_sym_ref t3_sym = type_sym("T3");
  std::vector<obj_sym_ref> t3_ds;
  subtype_ref t3 = new_record_first_subtype(t3_sym, discrim_part(t3_sym, {{"X", NULL_TREE_REF}}, &t3_ds), false,
                                            true, false);
  bind(t3_sym, t3);
  subtype_ref t1_xx = constrained(t1, {names(t3_ds[0]), names(t3_ds[0])});
  fsi(t3).parent_subtype = t1_xx;
  set_physical_discrim_info_from_parent(t3, t1_xx);
  EXPECT_EQ(subtype_number_of_physical_discrims(t3), 2);
  EXPECT_EQ(subtype_corresponding_discrim(t3, 2).sym_ref_sym, t3_ds[0].sym_ref_sym);

  // type T5 (Y : Integer) is new T3 (7) with null record: X is fixed, and
  // slot 2, which stood for X, takes its value from T3 (7) as well. Y is a
  // new slot and needs no use in the constraint, T5 being tagged.
  subtype_sym_ref t5_sym = type_sym("T5");
  std::vector<obj_sym_ref> t5_ds;
  subtype_ref t5 = new_record_first_subtype(t5_sym, discrim_part(t5_sym, {{"Y", NULL_TREE_REF}}, &t5_ds), false,
                                            true, false);
  bind(t5_sym, t5);
  subtype_ref t3_7 = constrained(t3, {itree(7)});
  fsi(t5).parent_subtype = t3_7;
  std::string err = stderr_of([&] { set_physical_discrim_info_from_parent(t5, t3_7); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(subtype_number_of_physical_discrims(t5), 3);
  EXPECT_EQ(t5_ds[0].sym_ref_sym->obj_sym_info.component_obj_info.discrim_index, 3);
  EXPECT_EQ(subtype_corresponding_discrim(t5, 2).sym_ref_sym, nullptr);
  EXPECT_EQ(subtype_ancestor_with_specified_discrim_value(t5, 1).subtype_ref_subtype, t3_7.subtype_ref_subtype);
  EXPECT_EQ(subtype_ancestor_with_specified_discrim_value(t5, 2).subtype_ref_subtype, t3_7.subtype_ref_subtype);
}

// type T1 (A, B : Integer) is record ...;  type T2 (D : Integer) is new
// T1 (D, 5);  type T4 is new T2;  T4 inherits D in its slot and T2's list.
TEST_F(RecordViews, InheritedDiscriminantsKeepTheParentsSlots) {
  subtype_sym_ref t1_sym = type_sym("T1");
  subtype_ref t1 = new_record_first_subtype(
      t1_sym, discrim_part(t1_sym, {{"A", NULL_TREE_REF}, {"B", NULL_TREE_REF}}), false, false, false);
  bind(t1_sym, t1);
  subtype_sym_ref t2_sym = type_sym("T2");
  std::vector<obj_sym_ref> t2_ds;
  subtype_ref t2 = new_record_first_subtype(t2_sym, discrim_part(t2_sym, {{"D", itree(0)}}, &t2_ds), false, false,
                                            false);
  bind(t2_sym, t2);
  subtype_ref t1_d5 = constrained(t1, {names(t2_ds[0]), itree(5)});
  fsi(t2).parent_subtype = t1_d5;
  set_physical_discrim_info_from_parent(t2, t1_d5);

  subtype_sym_ref t4_sym = type_sym("T4");
  subtype_ref t4 = new_record_first_subtype(t4_sym, NULL_REGION_REF, false, false, false);
  bind(t4_sym, t4);
  fsi(t4).parent_subtype = t2;
  inherit_discrims_from_parent(t4, t2);
  EXPECT_TRUE(subtype_is_discriminated(t4));
  EXPECT_EQ(subtype_number_of_discrims(t4), 1);
  EXPECT_EQ(subtype_number_of_physical_discrims(t4), 2);
  EXPECT_TRUE(subtype_discrims_were_inherited(t4));
  EXPECT_TRUE(subtype_discrims_have_defaults(t4));
  EXPECT_FALSE(subtype_is_constrained(t4));
  obj_sym_ref d = subtype_corresponding_discrim(t4, 1);
  ASSERT_NE(d.sym_ref_sym, nullptr);
  EXPECT_NE(d.sym_ref_sym, t2_ds[0].sym_ref_sym);  // its own copy
  EXPECT_EQ(discrim_by_name(t4, name("D")).sym_ref_sym, d.sym_ref_sym);
  EXPECT_EQ(subtype_ancestor_with_specified_discrim_value(t4, 2).subtype_ref_subtype, t1_d5.subtype_ref_subtype);

  // A derived type of a constrained parent subtype is itself constrained.
  subtype_sym_ref t6_sym = type_sym("T6");
  subtype_ref t6 = new_record_first_subtype(t6_sym, NULL_REGION_REF, false, false, false);
  bind(t6_sym, t6);
  subtype_ref t2_7 = constrained(t2, {itree(7)});
  fsi(t6).parent_subtype = t2_7;
  inherit_discrims_from_parent(t6, t2_7);
  EXPECT_TRUE(subtype_is_constrained(t6));
}

TEST_F(RecordViews, UntaggedDerivedTypeDiscriminantErrors) {
  subtype_sym_ref t1_sym = type_sym("T1");
  subtype_ref t1 = new_record_first_subtype(t1_sym, discrim_part(t1_sym, {{"A", NULL_TREE_REF}}), false, false, false);
  bind(t1_sym, t1);
  subtype_sym_ref plain_sym = type_sym("Plain");
  subtype_ref plain = new_record_first_subtype(plain_sym, NULL_REGION_REF, false, false, false);
  bind(plain_sym, plain);

  struct row {
    const char *what;
    bool use_first;   // the constraint names the first new discriminant
    bool tagged;
    bool parent_has_discrims;
    const char *expected;
  } rows[] = {
      {"unused new discriminant", false, false, true,
       "Each discriminant of an untagged derived type must be used in the constraint defining the parent subtype"},
      {"unused in a tagged extension", false, true, true, nullptr},
      {"used", true, false, true, nullptr},
      {"parent without discriminants", false, false, false,
       "Only a tagged type may be extended with new discriminants"},
  };
  int number = 0;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    subtype_sym_ref sym = type_sym(("N" + std::to_string(++number)).c_str());
    std::vector<obj_sym_ref> ds;
    subtype_ref n = new_record_first_subtype(sym, discrim_part(sym, {{"D", NULL_TREE_REF}}, &ds), false, r.tagged,
                                             false);
    bind(sym, n);
    subtype_ref parent = r.parent_has_discrims ? constrained(t1, {r.use_first ? names(ds[0]) : itree(3)}) : plain;
    fsi(n).parent_subtype = parent;
    std::string err = stderr_of([&] { set_physical_discrim_info_from_parent(n, parent); });
    if (r.expected == nullptr) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(r.expected), std::string::npos) << err;
      EXPECT_NE(err.find("3.7(14)"), std::string::npos) << err;
      size_t first = err.find(r.expected);
      EXPECT_EQ(err.find(r.expected, first + 1), std::string::npos) << "reported twice: " << err;
    }
    if (r.parent_has_discrims) {
      EXPECT_NE(ds[0].sym_ref_sym->obj_sym_info.component_obj_info.discrim_index, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Component lists and variant parts
// ---------------------------------------------------------------------------

TEST_F(RecordViews, VariantNumberingAndComponentWalk) {
  subtype_sym_ref sym = type_sym("R");
  std::vector<obj_sym_ref> ds;
  subtype_ref r = new_record_first_subtype(sym, discrim_part(sym, {{"K", NULL_TREE_REF}, {"L", NULL_TREE_REF}}, &ds),
                                           false, false, false);
  bind(sym, r);
  comp_list_ref root = record_subtype_comp_list(r);
  component(r, root, "C0", integer);
  // case K is when 1 => C1; case L is when 1 => W1; when others => null;
  //           when 2 => C2; when others => C3;
  comp_list_ref v1 = variant(root, ds[0], {1}, NULL_COMP_LIST_REF);
  component(r, v1, "C1", integer);
  comp_list_ref w1 = variant(v1, ds[1], {1}, NULL_COMP_LIST_REF);
  component(r, w1, "W1", integer);
  comp_list_ref w2 = variant(v1, ds[1], {}, w1);
  comp_list_ref v2 = variant(root, ds[0], {2}, v1);
  component(r, v2, "C2", integer);
  comp_list_ref v3 = variant(root, ds[0], {}, v2);
  component(r, v3, "C3", integer);

  EXPECT_EQ(comp_list_variant_index(w1), 1);
  EXPECT_EQ(comp_list_variant_index(w2), 2);
  EXPECT_EQ(comp_list_variant_index(v1), 2);
  EXPECT_EQ(comp_list_variant_index(v2), 3);
  EXPECT_EQ(comp_list_variant_index(v3), 4);
  EXPECT_EQ(comp_list_variant_index(root), 4);
  EXPECT_EQ(comp_list_enclosing_comp_list(v3).comp_list_ref_comp_list, root.comp_list_ref_comp_list);
  EXPECT_EQ(comp_list_enclosing_comp_list(w2).comp_list_ref_comp_list, v1.comp_list_ref_comp_list);

  // Walk with K = 1, L = 1: C0, K, C1, L, W1.
  auto walk = [&](std::vector<int> values) {
    std::vector<std::string> seen;
    record_component_iterator it;
    start_record_component_iterator(&it, r, NULL_SUBTYPE_REF);
    obj_sym_ref c;
    size_t next_value = 0;
    while (get_next_component(&it, &c)) {
      seen.push_back(designator_chars(c.sym_ref_sym->obj_sym_sym.sym_designator));
      if (c.sym_ref_sym->obj_sym_kind == OBJ_KIND_DISCRIM) {
        if (next_value == values.size()) break;
        specify_next_governing_discrim_value(&it, itree(values[next_value++]));
      }
    }
    return seen;
  };
  EXPECT_EQ(walk({1, 1}), (std::vector<std::string>{"C0", "K", "C1", "L", "W1"}));
  EXPECT_EQ(walk({1, 9}), (std::vector<std::string>{"C0", "K", "C1", "L"}));
  EXPECT_EQ(walk({2}), (std::vector<std::string>{"C0", "K", "C2"}));
  EXPECT_EQ(walk({5}), (std::vector<std::string>{"C0", "K", "C3"}));

  // Every component of every variant, in source order, through the region.
  record_component_decl_iterator decls;
  start_record_component_decl_iterator(&decls, r);
  obj_sym_ref c;
  int n = 0;
  while (get_next_component_decl(&decls, &c)) n++;
  EXPECT_EQ(n, 5);

  // The static governing values decide which variant applies.
  EXPECT_FALSE(record_subtype_has_dynamic_governing_discrim(constrained(r, {itree(2), itree(1)})));
  obj_sym_ref v = new_stand_alone_obj_sym(name("V"), false, false);
  v.sym_ref_sym->obj_sym_subtype = integer;
  tree_ref dynamic = tree_ref{nullptr, new_sym_tree(NULL_SOURCE_POSITION, obj_sym_to_sym(v))};
  EXPECT_TRUE(record_subtype_has_dynamic_governing_discrim(constrained(r, {dynamic, itree(1)})));
}

// type T1 is tagged record C1; T2 is new T1 with record C2; T3 is new T2
// with record C3: the oldest ancestor's components first, and none of a
// given ancestor's.
TEST_F(RecordViews, ExtensionWalkStartsAtTheOldestAncestor) {
  std::vector<subtype_ref> types;
  subtype_ref parent = NULL_SUBTYPE_REF;
  for (int i = 1; i <= 3; i++) {
    std::string n = "T" + std::to_string(i), c = "C" + std::to_string(i);
    subtype_sym_ref sym = type_sym(n.c_str());
    subtype_ref t = new_record_first_subtype(sym, NULL_REGION_REF, false, true, false);
    bind(sym, t);
    fsi(t).parent_subtype = parent;
    component(t, record_subtype_comp_list(t), c.c_str(), integer);
    types.push_back(t);
    parent = t;
  }
  EXPECT_FALSE(subtype_is_record_extension(types[0]));
  EXPECT_TRUE(subtype_is_record_extension(types[2]));
  auto walk = [&](subtype_ref ancestor) {
    std::string seen;
    record_component_iterator it;
    start_record_component_iterator(&it, types[2], ancestor);
    obj_sym_ref c;
    while (get_next_component(&it, &c)) seen += designator_chars(c.sym_ref_sym->obj_sym_sym.sym_designator);
    return seen;
  };
  EXPECT_EQ(walk(NULL_SUBTYPE_REF), "C1C2C3");
  EXPECT_EQ(walk(types[0]), "C2C3");
  EXPECT_EQ(walk(types[1]), "C3");

  subtype_ref t1_class = classwide_subtype_of_tagged_subtype(types[0]);
  subtype_ref t2_class = classwide_subtype_of_tagged_subtype(types[1]);
  EXPECT_TRUE(subtype_is_in_class(types[2], t1_class));
  EXPECT_TRUE(subtype_is_in_class(t2_class, t1_class));
  EXPECT_FALSE(subtype_is_in_class(types[0], t2_class));
  EXPECT_FALSE(subtype_is_in_class(integer, t1_class));
  EXPECT_FALSE(subtype_is_definite(t1_class));

  // The component types of an array: its component's first subtype, once.
  subtype_ref arr = new_array_first_subtype();
  set_array_subtype_component_subtype(arr, new_equivalent_secondary_subtype(integer));
  component_type_iterator it;
  start_component_type_iterator(&it, arr);
  subtype_ref type;
  ASSERT_TRUE(get_next_component_type(&it, &type));
  EXPECT_EQ(type.subtype_ref_subtype, integer.subtype_ref_subtype);
  EXPECT_FALSE(get_next_component_type(&it, &type));
}

// A record without components: the walks yield nothing and do not fail.
TEST_F(RecordViews, EmptyRecord) {
  subtype_sym_ref sym = type_sym("E");
  subtype_ref e = new_record_first_subtype(sym, NULL_REGION_REF, false, false, false);
  bind(sym, e);
  EXPECT_EQ(subtype_operator_mask(e), 0x20000);
  record_component_iterator it;
  start_record_component_iterator(&it, e, NULL_SUBTYPE_REF);
  obj_sym_ref c;
  EXPECT_FALSE(get_next_component(&it, &c));
  EXPECT_FALSE(get_next_component(&it, &c));
  EXPECT_EQ(record_subtype_number_of_components(e), 0);
  EXPECT_TRUE(subtype_is_completely_defined(e));
}

// type T1 (A, B : Integer) is record case B is when 5 => ...; when others
// => ... end case; end record;  type T2 (D : Integer) is new T1 (D, 5);
// The copied variant part is still governed by T1's B, whose ordinal (2)
// lies past T2 (3)'s one constraint value: the value is T1 (D, 5)'s.
TEST_F(RecordViews, FixedGoverningDiscriminantOfADerivedRecord) {
  subtype_sym_ref t1_sym = type_sym("T1");
  std::vector<obj_sym_ref> ds;
  subtype_ref t1 = new_record_first_subtype(t1_sym, discrim_part(t1_sym, {{"A", NULL_TREE_REF}, {"B", NULL_TREE_REF}}, &ds),
                                            false, false, false);
  bind(t1_sym, t1);
  comp_list_ref root = record_subtype_comp_list(t1);
  comp_list_ref v5 = variant(root, ds[1], {5}, NULL_COMP_LIST_REF);
  variant(root, ds[1], {}, v5);

  subtype_sym_ref t2_sym = type_sym("T2");
  std::vector<obj_sym_ref> t2_ds;
  region_ref t2_region = discrim_part(t2_sym, {{"D", NULL_TREE_REF}}, &t2_ds);
  subtype_ref t2 = new_record_first_subtype(t2_sym, t2_region, false, false, false);
  bind(t2_sym, t2);
  subtype_ref t1_d5 = constrained(t1, {names(t2_ds[0]), itree(5)});
  fsi(t2).parent_subtype = t1_d5;
  set_physical_discrim_info_from_parent(t2, t1_d5);
  comp_list_ref copy = copy_comp_list_for_new_type(root, t2, t2_region);
  fsi(t2).type_info.record_type_info.comp_list = copy;
  ASSERT_FALSE(is_null_comp_list_ref(copy));
  comp_list_ref first = comp_list_first_subvariant(copy);
  EXPECT_EQ(comp_list_governing_discrim(first).sym_ref_sym, obj_sym_to_sym(ds[1]).sym_ref_sym);
  comp_list_variant_iterator vit;
  start_comp_list_variant_iterator(&vit, copy);
  comp_list_ref v;
  while (get_next_comp_list_variant(&vit, &v)) EXPECT_EQ(comp_list_enclosing_comp_list(v).comp_list_ref_comp_list,
                                                         copy.comp_list_ref_comp_list);

  EXPECT_FALSE(record_subtype_has_dynamic_governing_discrim(constrained(t2, {itree(3)})));
}

// A variant part of 10,000 alternatives is built, numbered, copied and
// walked to its last alternative well within a second.
TEST_F(RecordViews, TenThousandVariants) {
  auto start = std::chrono::steady_clock::now();
  subtype_sym_ref sym = type_sym("Big");
  std::vector<obj_sym_ref> ds;
  region_ref region = discrim_part(sym, {{"K", NULL_TREE_REF}}, &ds);
  subtype_ref big = new_record_first_subtype(sym, region, false, false, false);
  bind(sym, big);
  comp_list_ref root = record_subtype_comp_list(big);
  comp_list_ref previous = NULL_COMP_LIST_REF;
  const int count = 10000;
  for (int i = 0; i < count; i++) previous = variant(root, ds[0], {i}, previous);
  component(big, previous, "Last", integer);
  EXPECT_EQ(comp_list_variant_index(root), count);
  EXPECT_EQ(comp_list_variant_index(previous), count);

  record_component_iterator it;
  start_record_component_iterator(&it, big, NULL_SUBTYPE_REF);
  obj_sym_ref c;
  ASSERT_TRUE(get_next_component(&it, &c));
  EXPECT_EQ(c.sym_ref_sym->obj_sym_kind, OBJ_KIND_DISCRIM);
  specify_next_governing_discrim_value(&it, itree(count - 1));
  ASSERT_TRUE(get_next_component(&it, &c));
  EXPECT_STREQ(designator_chars(c.sym_ref_sym->obj_sym_sym.sym_designator), "Last");

  std::string err = stderr_of([&] {
    comp_list_ref copy = copy_comp_list_for_new_type(root, big, region);
    EXPECT_EQ(comp_list_variant_index(copy), count);
  });
  EXPECT_EQ(err, "");
  EXPECT_FALSE(record_subtype_has_dynamic_governing_discrim(constrained(big, {itree(count - 1)})));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
