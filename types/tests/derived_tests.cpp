// Derived types and type extensions, and the limitedness, parameter
// passing and preelaborability of composite types, built through the
// layer's constructors inside a package P the way the parser builds them.
#include "types_fixture.h"

namespace {

using namespace types_test;

class DerivedTypes : public TypesInPackage {};

// ---------------------------------------------------------------------------
// Derivation
// ---------------------------------------------------------------------------

TEST_F(DerivedTypes, CorrespondingSubtypesOfAnInheritedProfile) {
  subtype_ref d = derive("D", integer);
  // The parent's first subtype stands for the derived type itself.
  EXPECT_TRUE(subtype_refs_are_equal(derive_corresponding_subtype(integer, d), d));

  // A constrained subtype of the parent becomes the same constraint on the
  // derived type.
  subtype_ref small = new_secondary_subtype_with_range_constraint(integer, itree(1), itree(10));
  subtype_ref corresponding = derive_corresponding_subtype(small, d);
  EXPECT_FALSE(is_first_subtype(corresponding));
  EXPECT_EQ(subtype_first_subtype(corresponding).subtype_ref_subtype, d.subtype_ref_subtype);
  EXPECT_TRUE(ui_is_equal(types_tree_integer_value(subtype_low_bound(corresponding)), ui_value("1")));
  EXPECT_TRUE(ui_is_equal(types_tree_integer_value(subtype_high_bound(corresponding)), ui_value("10")));

  // Derived from that subtype, the parent subtype itself gives the type.
  subtype_ref from_small = derive("E", small);
  EXPECT_TRUE(subtype_refs_are_equal(derive_corresponding_subtype(small, from_small), from_small));

  // A tagged derived type is always its own corresponding subtype.
  subtype_ref root = record("Root", {}, true);
  subtype_sym_ref ext_sym = type_sym("Ext");
  subtype_ref ext = new_record_extension_first_subtype(ext_sym, NULL_REGION_REF, false, root);
  bind(ext_sym, ext);
  EXPECT_TRUE(subtype_refs_are_equal(derive_corresponding_subtype(root, ext), ext));
  EXPECT_TRUE(subtype_is_tagged(ext));
  EXPECT_TRUE(subtypes_are_of_same_type(subtype_parent(ext), root));
}

TEST_F(DerivedTypes, ScalarDerivationsHaveTheirOwnBaseAndStaticness) {
  subtype_ref small = new_secondary_subtype_with_range_constraint(integer, itree(1), itree(10));
  subtype_ref d = derive("D", small);
  EXPECT_TRUE(subtype_is_derived(d));
  EXPECT_TRUE(first_subtype_is_visibly_derived(d));
  EXPECT_FALSE(subtype_is_derived(integer));
  EXPECT_TRUE(subtype_has_an_ancestor(d));
  EXPECT_EQ(subtype_staticness_kind(d), is_static);
  EXPECT_TRUE(ui_is_equal(types_tree_integer_value(subtype_low_bound(d)), ui_value("1")));
  // The base subtype is the derived type's own, with the parent's base range.
  subtype_ref base = subtype_base_subtype(d);
  EXPECT_EQ(subtype_first_subtype(base).subtype_ref_subtype, d.subtype_ref_subtype);
  EXPECT_TRUE(ui_is_equal(types_tree_integer_value(subtype_high_bound(base)), ui_value("2147483647")));
  EXPECT_TRUE(subtypes_are_of_same_type(subtype_ultimate_ancestor(d), integer));
  EXPECT_TRUE(subtype_must_be_by_copy(d));
  EXPECT_FALSE(subtype_is_derived_from_generic_formal(d));

  // A generic formal derived type from the same static subtype has no
  // known bounds and is only maybe static.
  subtype_ref formal = derive("F", small, true);
  set_subtype_is_generic_formal(formal);
  EXPECT_EQ(subtype_staticness_kind(formal), maybe_static);
  EXPECT_TRUE(is_null_tree_ref(subtype_low_bound(formal)));
  EXPECT_TRUE(is_null_tree_ref(subtype_high_bound(formal)));

  // An unknown discriminant part (<>) on a scalar derivation.
  subtype_sym_ref u_sym = type_sym("U");
  region_ref empty_part = new_empty_region(subtype_sym_to_sym(u_sym), 0, false, 3);
  subtype_ref u = new_untagged_derived_first_subtype(u_sym, empty_part, integer, false);
  bind(u_sym, u);
  EXPECT_TRUE(subtype_has_unknown_discrims(u));
  EXPECT_FALSE(subtype_has_known_discrims(u));
}

TEST_F(DerivedTypes, TypeDerivedFromAPrivateTypeGetsADerivedFullView) {
  subtype_ref priv = private_type("T", false);
  vis_enter_private_part();
  complete(priv, new_signed_integer_first_subtype(itree(0), itree(100)), "T");
  vis_exit_region();

  // Outside P, T's full view is never visible: D is private, and its
  // derived full view (an integer type completing D) offers no operator
  // that the partial view does not.
  subtype_ref d;
  EXPECT_EQ(stderr_of([&] { d = derive("D", priv); }), "");
  EXPECT_EQ(subtype_type_kind(d), TYPE_KIND_PRIVATE);
  EXPECT_TRUE(subtype_is_derived(d));
  EXPECT_FALSE(subtype_is_private_extension(d));
  subtype_ref full = subtype_first_subtype_full_view(d);
  EXPECT_NE(full.subtype_ref_subtype, d.subtype_ref_subtype);
  EXPECT_EQ(fsi(full).type_kind, TYPE_KIND_SIGNED_INTEGER);
  EXPECT_EQ(subtype_completion_of(full).subtype_ref_subtype, d.subtype_ref_subtype);
  EXPECT_EQ(fsi(full).type_op_mask, subtype_operator_mask(d));
  EXPECT_EQ(subtype_originating_sym(full).sym_ref_sym->sym_logical_position, REGION_NEVER_VISIBLE);
  vis_enter_region(pkg_region(pkg), 0);

  // In P's private part, where T is seen as its integer full view, a type
  // derived from T is an integer type of its own.
  vis_enter_private_part();
  subtype_ref inside = derive("In", priv);
  EXPECT_EQ(subtype_type_kind(inside), TYPE_KIND_SIGNED_INTEGER);
}

// ---------------------------------------------------------------------------
// Limitedness and parameter passing
// ---------------------------------------------------------------------------

TEST_F(DerivedTypes, RecordOfALimitedPrivateComponentMayBecomeNonlimited) {
  subtype_ref handle = private_type("Handle", true);
  subtype_ref holder = record("Holder", {integer, handle});
  EXPECT_TRUE(subtype_is_limited(holder));
  EXPECT_EQ(fsi(holder).may_become_nonlimited, 1);
  EXPECT_FALSE(subtype_is_return_by_ref(holder));
  EXPECT_EQ(subtype_operator_mask(holder) & EQUALITY, 0u);
  EXPECT_TRUE(composite_subtype_may_get_additional_characteristics(holder));

  // Once the full view (an integer type) is visible, Holder is nonlimited
  // and has equality.
  vis_enter_private_part();
  complete(handle, new_signed_integer_first_subtype(itree(0), itree(9)), "Handle");
  EXPECT_FALSE(subtype_is_limited(holder));
  EXPECT_NE(subtype_operator_mask(holder) & EQUALITY, 0u);

  // Outside P it is limited again.
  vis_exit_region();
  EXPECT_TRUE(subtype_is_limited(holder));
  EXPECT_EQ(subtype_operator_mask(holder) & EQUALITY, 0u);
  EXPECT_FALSE(composite_subtype_may_get_additional_characteristics(holder));
  vis_enter_region(pkg_region(pkg), 0);
}

TEST_F(DerivedTypes, LimitedComponentsAndParents) {
  subtype_ref lim = record("Lim", {integer}, false, true);
  subtype_ref outer = record("Outer", {lim});
  EXPECT_TRUE(subtype_is_limited(outer));
  EXPECT_EQ(fsi(outer).may_become_nonlimited, 0);
  EXPECT_TRUE(subtype_is_return_by_ref(outer));
  EXPECT_EQ(subtype_operator_mask(outer) & EQUALITY, 0u);

  // A derived record is limited exactly when its parent is.
  subtype_ref d = derive("DL", lim);
  init_composite_type_limitedness_and_extra_ops(d);
  EXPECT_TRUE(subtype_is_limited(d));
  subtype_ref plain = record("Plain", {integer});
  subtype_ref dp = derive("DP", plain);
  init_composite_type_limitedness_and_extra_ops(dp);
  EXPECT_FALSE(subtype_is_limited(dp));
  EXPECT_NE(subtype_operator_mask(dp) & EQUALITY, 0u);

  // An extension of a limited interface is not made limited by its parent.
  subtype_sym_ref i_sym = type_sym("I");
  subtype_ref iface = new_record_first_subtype(i_sym, NULL_REGION_REF, false, true, true);
  bind(i_sym, iface);
  fsi(iface).subtype_interface_kind = LIMITED_INTERFACE;
  EXPECT_TRUE(subtype_is_limited(iface));
  subtype_sym_ref e_sym = type_sym("E");
  subtype_ref ext = new_record_extension_first_subtype(e_sym, NULL_REGION_REF, false, iface);
  bind(e_sym, ext);
  init_composite_type_limitedness_and_extra_ops(ext);
  EXPECT_FALSE(subtype_is_limited(ext));

  // T'Class is limited exactly when T is.
  subtype_ref lim_root = record("LR", {}, true, true);
  subtype_ref root = record("R", {}, true, false);
  EXPECT_TRUE(subtype_is_limited(classwide_subtype_of_tagged_subtype(lim_root)));
  EXPECT_FALSE(subtype_is_limited(classwide_subtype_of_tagged_subtype(root)));
  EXPECT_TRUE(subtypes_are_of_same_type(subtype_ultimate_ancestor(classwide_subtype_of_tagged_subtype(root)), root));
}

TEST_F(DerivedTypes, ParameterPassingFollowsTheComponents) {
  subtype_ref tagged = record("Tg", {}, true);
  subtype_ref with_tagged = record("WT", {integer, tagged});
  subtype_ref plain = record("Pl", {integer});
  subtype_sym_ref arr_sym = type_sym("Arr");
  subtype_ref arr = new_array_first_subtype();
  add_array_index_subtype(arr, new_secondary_subtype_with_range_constraint(integer, itree(1), itree(3)));
  set_array_subtype_component_subtype(arr, tagged);
  bind(arr_sym, arr);

  EXPECT_TRUE(subtype_must_be_by_ref(tagged));
  EXPECT_TRUE(subtype_must_be_by_ref(with_tagged));
  EXPECT_TRUE(subtype_must_be_by_ref(arr));
  EXPECT_FALSE(subtype_must_be_by_ref(plain));
  EXPECT_FALSE(subtype_must_be_by_copy(plain));
  EXPECT_TRUE(subtype_must_be_by_copy(integer));
  set_subtype_must_be_by_copy(plain);
  EXPECT_TRUE(subtype_must_be_by_copy(plain));

  // The reserved word limited makes the type limited and passed by
  // reference.
  subtype_ref marked = record("Mk", {integer});
  set_subtype_is_nonlimited(marked, false);
  set_subtype_is_explicit_limited(marked, true);
  EXPECT_TRUE(subtype_is_limited(marked));
  EXPECT_TRUE(subtype_is_explicit_limited(marked));
  EXPECT_TRUE(subtype_must_be_by_ref(marked));
}

TEST_F(DerivedTypes, PreelaborabilityOfDefaultInitializedObjects) {
  subtype_ref plain = record("Plain", {integer, integer});
  EXPECT_FALSE(subtype_is_not_preelaborable(plain));
  EXPECT_FALSE(subtype_is_not_preelaborable(integer));

  // A private type whose full view is not visible, and any record with a
  // component of it, are not preelaborable.
  subtype_ref hidden = private_type("Hidden", false);
  EXPECT_TRUE(subtype_is_not_preelaborable(hidden));
  subtype_ref holder = record("Holder", {integer, hidden});
  EXPECT_TRUE(subtype_is_not_preelaborable(holder));
  EXPECT_FALSE(subtype_is_controlled(holder));
}

}  // namespace
