// Properties over random sets: the result of every operation contains the
// exact result of the operator on every pair of members (computed with
// universal integers), results are in normal form, and where the operation
// promises the smallest set (hull operations, union, intersection) the
// result's bounds are attained.

#include <functional>
#include <random>
#include <vector>

#include "eo_test_util.h"

namespace {

// Draws random operand sets, runs set operations on them and compares the outcome with numbers
// computed member by member. The fixture pairs each operand with its members in a Sample;
// check_binary walks the pairs for operators listed as BinaryOp records, while unary operations,
// narrowing and range checks have their own loops. A sampled list can only show that a value is
// lacking, so bounds are tested for tightness on complete lists alone. Test bodies run inside
// iterate, which releases both heaps after each round, so nothing built in a round may outlive it.
struct Sample {
  eo_set set;
  std::vector<ui_ptr> members;  // every member when exhaustive, else a sample
  bool exhaustive;
};

class SetPropertyTest : public EoTest {
 public:
  // Google Test builds a new fixture for each test, so every test starts from this seed and can be
  // rerun alone with the same sets.
  std::mt19937_64 rng_{20240611};

  int64_t uniform(int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
  }
  bool coin(int percent = 50) { return uniform(1, 100) <= percent; }

  // A small set within lo_limit .. hi_limit (sometimes empty), reduced by
  // Modulus when it is not 0, with all its members.
  Sample small_set(int64_t lo_limit, int64_t hi_limit, ui_ptr modulus) {
    int64_t lo = uniform(lo_limit, hi_limit);
    int64_t hi = coin(5) ? lo - 1 : uniform(lo, hi_limit);
    eo_set s = Eo_sets__I_set_new__2(I_ranges_Ui_range{long_to_ui(static_cast<int32_t>(lo)),
                                                       long_to_ui(static_cast<int32_t>(hi))},
                                     coin(60), modulus);
    return members_of(s);
  }

  // Steps through the bounds and asks the set about each value, so a hole at zero is left out:
  // -2..2 without zero gives -2, -1, 1 and 2. The bounds must fit in 32 bits and lie close
  // together, since each value costs a step. An empty set has no members and still counts as
  // exhaustive.
  Sample members_of(eo_set s) {
    Sample sample{s, {}, true};
    if (Eo_sets_I_set_is_empty(s)) return sample;
    int32_t lo = ui_to_long(s->Bounds.First), hi = ui_to_long(s->Bounds.Last);
    for (int32_t v = lo; v <= hi; v++) {
      ui_ptr x = long_to_ui(v);
      if (Eo_sets_I_set_is_in(x, s)) sample.members.push_back(x);
    }
    return sample;
  }

  // A set with large bounds (near the 32- and 64-bit limits and the
  // pseudo-infinite ones); its members are sampled near the bounds and zero.
  Sample large_set() {
    static const char *anchors[] = {"-100000000000000000000", "-9223372036854775808", "-2147483648", "-1000",
                                    "0",  "1000", "2147483647", "9223372036854775807", "100000000000000000000"};
    ui_ptr a = ui_sum(N(anchors[uniform(0, 8)]), long_to_ui(static_cast<int32_t>(uniform(-3, 3))));
    ui_ptr b = ui_sum(N(anchors[uniform(0, 8)]), long_to_ui(static_cast<int32_t>(uniform(-3, 3))));
    // The two ends are drawn independently, so they are put in order first. The range is thus
    // never backward, but 0..0 with the zero flag off still normalises to empty, which is why
    // emptiness is tested before the bounds are used.
    eo_set s = Eo_sets__I_set_new__2(I_ranges_Ui_range{ui_min(a, b), ui_max(a, b)}, coin(60), N(0));
    Sample sample{s, {}, false};
    if (Eo_sets_I_set_is_empty(s)) {
      sample.exhaustive = true;
      return sample;
    }
    // For -3..2 with zero the list becomes -3, 2, -2, 1, 0, 1 and -1: the membership test drops 7
    // and -7, and the second 1 merely repeats a check.
    for (ui_ptr x : {s->Bounds.First, s->Bounds.Last, ui_sum(s->Bounds.First, N(1)),
                     ui_diff(s->Bounds.Last, N(1)), N(0), N(1), N(-1), N(7), N(-7)}) {
      if (Eo_sets_I_set_is_in(x, s)) sample.members.push_back(x);
    }
    return sample;
  }

  Sample any_signed_set(int64_t limit) { return coin(15) ? large_set() : small_set(-limit, limit, N(0)); }

  // The result set contains v; failures name the operation and operands.
  void expect_member(eo_set result, ui_ptr v, const std::string &what) {
    // An unknown set excludes nothing, so there is nothing to check, and asking it for membership
    // would raise a constraint error.
    if (eo_set_is_unknown(result)) return;
    EXPECT_TRUE(Eo_sets_I_set_is_in(v, result)) << what << " = " << text(result) << " lacks " << num_text(v);
  }

  // Only integer sets have bounds to normalise. Besides looking for marker words in the text form,
  // this rejects a non-empty range that starts or ends at zero while zero is excluded: 0..9
  // without zero has to be stored as 1..9.
  void expect_normal(eo_set s, const std::string &what) {
    if (s->Kind != Eo_sets__Eo_set_kind_enum::Integer_kind) return;
    std::string t = text(s);
    bool bad = t.find("zero flag") != std::string::npos || t == "empty+zero" ||
               t.find("non-normal") != std::string::npos ||
               (!s->Might_be_zero && (ui_is_zero(s->Bounds.First) || ui_is_zero(s->Bounds.Last)) &&
                !I_ranges_Ir_is_empty(s->Bounds));
    EXPECT_FALSE(bad) << what << " gives a set not in normal form: " << t;
  }

  // Runs body over many iterations, each on freshly released heaps.
  void iterate(int count, const std::function<void()> &body) {
    for (int i = 0; i < count && !HasFailure(); i++) {
      mark_struct univ_mark, eo_mark;
      mr_mark(univ_heap_, &univ_mark);
      mr_mark(eo_heap_ptr, &eo_mark);
      body();
      mr_release(eo_heap_ptr, &eo_mark);
      mr_release(univ_heap_, &univ_mark);
    }
  }
};

ui_ptr clamp_to_infinity(ui_ptr v) {
  if (ui_is_greater_than(v, Ui_extras_Most_positive)) return Ui_extras_Most_positive;
  if (ui_is_less_than(v, Ui_extras_Most_negative)) return Ui_extras_Most_negative;
  return v;
}

// The exact value of l op r, or null where the operation has no value
// (it raises at run time).
using exact_fn = std::function<ui_ptr(ui_ptr, ui_ptr)>;

ui_ptr exact_pow(ui_ptr l, ui_ptr r) {
  if (ui_is_negative(r)) return nullptr;
  // A large power is replaced by a limit without being computed, with the sign taken from the
  // parity of the exponent: base -2 gives Most_negative for 81 and Most_positive for 82. The bases
  // -1, 0 and 1 never grow, so they take the ordinary path.
  if (ui_is_greater_than(ui_abs(l), N(1)) && ui_is_greater_than(r, N(80))) {
    return ui_is_negative(l) && !ui_is_zero(ui_mod(r, N(2))) ? Ui_extras_Most_negative : Ui_extras_Most_positive;
  }
  return clamp_to_infinity(ui_pow(l, ui_to_long(r)));
}

// The op function receives the modulus, with zero for signed arithmetic, but exact does not: it
// works on plain integers and check_binary reduces its value afterwards. A null from exact means
// that the pair adds no expected value.
struct BinaryOp {
  const char *name;
  eo_set (*op)(eo_set, eo_set, ui_ptr);
  exact_fn exact;
  bool hull;  // the result's bounds are attained (signed operands)
};

const BinaryOp signed_ops[] = {
    {"+", eo_set_sum, ui_sum, true},
    {"-", eo_set_diff, ui_diff, true},
    {"*", eo_set_mult, ui_mult, true},
    {"/", eo_set_divide, [](ui_ptr l, ui_ptr r) { return ui_is_zero(r) ? nullptr : ui_divide(l, r); }, true},
    {"rem", eo_set_rem, [](ui_ptr l, ui_ptr r) { return ui_is_zero(r) ? nullptr : ui_rem(l, r); }, false},
    {"mod", eo_set_mod, [](ui_ptr l, ui_ptr r) { return ui_is_zero(r) ? nullptr : ui_mod(l, r); }, false},
};

// Every pair of members; checks containment and, for hull operations on
// exhaustive operands, that both result bounds are attained.
void check_binary(SetPropertyTest &t, const BinaryOp &op, const Sample &l, const Sample &r, ui_ptr modulus,
                  bool check_hull) {
  eo_set result = op.op(l.set, r.set, modulus);
  std::string what = text(l.set) + " " + op.name + " " + text(r.set) + " (modulus " + num_text(modulus) + ")";
  t.expect_normal(result, what);
  // These record whether at least one pair has a value and whether some pair hits each bound of
  // the result. For 2..3 + 4..5 the ends of 6..8 are hit by 2 + 4 and 3 + 5.
  bool any = false, first_seen = false, last_seen = false;
  for (ui_ptr a : l.members) {
    for (ui_ptr b : r.members) {
      ui_ptr v = op.exact(a, b);
      if (!v) continue;
      if (!ui_is_zero(modulus)) v = ui_mod(v, modulus);
      any = true;
      t.expect_member(result, v, what + " at " + num_text(a) + ", " + num_text(b));
      // An unknown result has no bounds to compare, so both flags stay false and a hull check on
      // it fails as soon as one pair has a value.
      if (!eo_set_is_unknown(result)) {
        first_seen |= ui_is_equal(v, result->Bounds.First);
        last_seen |= ui_is_equal(v, result->Bounds.Last);
      }
    }
  }
  // With a sampled operand, the pair that reaches a bound may not be in the list, so a missed
  // bound proves nothing.
  if (check_hull && l.exhaustive && r.exhaustive) {
    if (!any) {
      EXPECT_TRUE(Eo_sets_I_set_is_empty(result)) << what << " has no value but gives " << text(result);
    } else {
      EXPECT_TRUE(first_seen && last_seen) << what << " = " << text(result) << " is wider than its values";
    }
  }
}

TEST_F(SetPropertyTest, SignedArithmeticContainsEveryExactResult) {
  iterate(2000, [&] {
    Sample l = any_signed_set(9), r = any_signed_set(9);
    for (const BinaryOp &op : signed_ops) check_binary(*this, op, l, r, N(0), op.hull);
    std::string what = text(r.set);
    eo_set neg = eo_set_neg(r.set, N(0)), abs = eo_set_abs(r.set, N(0));
    expect_normal(neg, "-" + what);
    expect_normal(abs, "abs " + what);
    for (ui_ptr b : r.members) {
      expect_member(neg, ui_neg(b), "- " + what);
      expect_member(abs, ui_abs(b), "abs " + what);
    }
    // Negation is exact, hole included.
    EXPECT_TRUE(eo_set_eq(eo_set_neg(neg, N(0)), r.set)) << "- - " << what << " = " << text(eo_set_neg(neg, N(0)));
  });
}

TEST_F(SetPropertyTest, PowersContainEveryExactResultUpToTheLimit) {
  iterate(1000, [&] {
    Sample l = small_set(-12, 12, N(0)), r = small_set(-3, 30, N(0));
    BinaryOp pow{"**", eo_set_pow, exact_pow, false};
    check_binary(*this, pow, l, r, N(0), false);
  });
}

TEST_F(SetPropertyTest, ModularOperationsContainEveryReducedResult) {
  static const int moduli[] = {2, 3, 8, 10, 256};
  iterate(1000, [&] {
    int m = moduli[uniform(0, 4)];
    ui_ptr modulus = N(m);
    int64_t top = m - 1;
    auto modular_set = [&] {
      // At most thirteen consecutive values are drawn, which keeps two operands to 169 pairs even
      // for modulus 256. The upper limit is cut at top so that no bound needs wrapping.
      int64_t lo = uniform(0, top);
      return small_set(lo, std::min<int64_t>(top, lo + 12), modulus);
    };
    Sample l = modular_set(), r = modular_set();
    // The hull check is off because a range that wraps may be widened to 0 .. m - 1: the
    // constructor turns 256..256 with modulus 256 into 0..255, although its only value is 0.
    for (const BinaryOp &op : signed_ops) check_binary(*this, op, l, r, modulus, false);
    // Exponents are members of a modular set, so they are never negative. The power is not clamped
    // here, because a clamped number would leave a different remainder.
    BinaryOp pow{"**", eo_set_pow, [](ui_ptr a, ui_ptr b) { return ui_pow(a, ui_to_long(b)); }, false};
    check_binary(*this, pow, l, r, modulus, false);
    // Bit-wise logic, a final subtraction of the modulus bringing the
    // result back into range.
    auto logic = [m](uint64_t v) { return N(static_cast<long long>(v >= static_cast<uint64_t>(m) ? v - m : v)); };
    // One subtraction is enough: both operands are below m, so the result is below the smallest
    // power of two that is at least m, and that is less than 2 * m. With modulus 10, 9 or 6 is 15
    // and becomes 5.
    const BinaryOp logical[] = {
        {"and", eo_set_and, [&](ui_ptr a, ui_ptr b) { return logic(ui_to_ulongest(a) & ui_to_ulongest(b)); }, false},
        {"or", eo_set_or, [&](ui_ptr a, ui_ptr b) { return logic(ui_to_ulongest(a) | ui_to_ulongest(b)); }, false},
        {"xor", eo_set_xor, [&](ui_ptr a, ui_ptr b) { return logic(ui_to_ulongest(a) ^ ui_to_ulongest(b)); }, false},
    };
    for (const BinaryOp &op : logical) check_binary(*this, op, l, r, modulus, false);
    eo_set neg = eo_set_neg(r.set, modulus), inv = eo_set_not(r.set, modulus);
    for (ui_ptr b : r.members) {
      expect_member(neg, ui_mod(ui_neg(b), modulus), "- " + text(r.set) + " mod " + std::to_string(m));
      expect_member(inv, N(top - ui_to_long(b)), "not " + text(r.set) + " mod " + std::to_string(m));
    }
  });
}

TEST_F(SetPropertyTest, BooleanLogicFollowsTheTruthTables) {
  iterate(100, [&] {
    Sample l = small_set(0, 1, N(0)), r = small_set(0, 1, N(0));
    const BinaryOp logical[] = {
        {"and", eo_set_and, [](ui_ptr a, ui_ptr b) { return N(ui_to_long(a) & ui_to_long(b)); }, true},
        {"or", eo_set_or, [](ui_ptr a, ui_ptr b) { return N(ui_to_long(a) | ui_to_long(b)); }, true},
        {"xor", eo_set_xor, [](ui_ptr a, ui_ptr b) { return N(ui_to_long(a) ^ ui_to_long(b)); }, true},
    };
    for (const BinaryOp &op : logical) check_binary(*this, op, l, r, N(0), true);
    eo_set inv = eo_set_not(r.set, N(0));
    for (ui_ptr b : r.members) expect_member(inv, N(1 - ui_to_long(b)), "not " + text(r.set));
  });
}

TEST_F(SetPropertyTest, UnionAndIntersectionAreTheSmallestSets) {
  iterate(500, [&] {
    Sample l = small_set(-6, 6, N(0)), r = small_set(-6, 6, N(0));
    eo_set u = eo_set_union(l.set, r.set), x = eo_set_intersect(l.set, r.set);
    eo_set range = eo_set_range(l.set, r.set);
    std::string what = text(l.set) + ", " + text(r.set);
    expect_normal(u, "union " + what);
    expect_normal(x, "intersect " + what);
    expect_normal(range, "range " + what);
    // Union: the hull of both, with zero exactly when either has it.
    bool zero_in_either = Eo_sets_I_set_is_in(N(0), l.set) || Eo_sets_I_set_is_in(N(0), r.set);
    // The loop goes one step beyond the operands' limits on either side to catch an intersection
    // that is too wide. Intersection has to match in both directions, whereas a union may hold
    // more than its operands: 1..3 and 6..9 give 1..9, with 4 and 5 added.
    for (int32_t v = -7; v <= 7; v++) {
      ui_ptr n = long_to_ui(v);
      bool in_l = Eo_sets_I_set_is_in(n, l.set), in_r = Eo_sets_I_set_is_in(n, r.set);
      EXPECT_EQ(Eo_sets_I_set_is_in(n, x), in_l && in_r) << "intersect " << what << " at " << v;
      if (in_l || in_r) {
        EXPECT_TRUE(Eo_sets_I_set_is_in(n, u)) << "union " << what << " at " << v;
      }
    }
    if (!Eo_sets_I_set_is_empty(u)) {
      bool hull_first = false, hull_last = false;
      for (const Sample *s : {&l, &r}) {
        for (ui_ptr m : s->members) {
          hull_first |= ui_is_equal(m, u->Bounds.First);
          hull_last |= ui_is_equal(m, u->Bounds.Last);
        }
      }
      EXPECT_TRUE(hull_first && hull_last) << "union " << what << " = " << text(u);
      EXPECT_EQ(Eo_sets_I_set_is_in(N(0), u), zero_in_either) << "union " << what << " = " << text(u);
    }
    // Range: every value of some range lo .. hi, lo in l and hi in r.
    for (ui_ptr lo : l.members) {
      for (ui_ptr hi : r.members) {
        for (ui_ptr v = lo; ui_is_less_or_equal(v, hi); v = ui_sum(v, N(1))) {
          expect_member(range, v, "range " + what);
        }
      }
    }
  });
}

TEST_F(SetPropertyTest, RangeComparisonOutcomesAreExact) {
  iterate(300, [&] {
    I_ranges_Ui_range a = I_ranges__Make(N(uniform(-5, 5)), N(uniform(-5, 5)));
    I_ranges_Ui_range b = I_ranges__Make(N(uniform(-5, 5)), N(uniform(-5, 5)));
    I_ranges_Comparison_result_set expected;
    if (!I_ranges_Ir_is_empty(a) && !I_ranges_Ir_is_empty(b)) {
      for (int32_t x = ui_to_long(a.First); x <= ui_to_long(a.Last); x++) {
        for (int32_t y = ui_to_long(b.First); y <= ui_to_long(b.Last); y++) {
          // 1..2 against 2..3 yields LESS and EQUAL but not GREATER. The bit sets are compared for
          // equality, so an outcome too many fails just like a missing one.
          expected.Include(x < y ? I_ranges_Comparison_result::LESS
                                 : x == y ? I_ranges_Comparison_result::EQUAL : I_ranges_Comparison_result::GREATER);
        }
      }
    }
    EXPECT_EQ(I_ranges_Ir_compare(a, b).Bits, expected.Bits) << text(a) << " vs " << text(b);
  });
}

TEST_F(SetPropertyTest, ComparisonsKnownednessAndNarrowingAreSound) {
  struct Cmp {
    const char *name;
    eo_set (*set_op)(eo_set, eo_set);
    void (*conditional)(eo_set, eo_set, eo_set *, eo_set *, eo_set *, eo_set *);
    bool (*holds)(ui_ptr, ui_ptr);
  } comparisons[] = {
      {"<", eo_set_less_than, eo_less_than_conditional, ui_is_less_than},
      {"<=", eo_set_less_than_or_equal, eo_less_than_or_equal_conditional, ui_is_less_or_equal},
      {">", eo_set_greater_than, eo_greater_than_conditional, ui_is_greater_than},
      {">=", eo_set_greater_than_or_equal, eo_greater_than_or_equal_conditional, ui_is_greater_or_equal},
      {"=", eo_set_equal, eo_equal_conditional, ui_is_equal},
      {"/=", eo_set_not_equal, eo_not_equal_conditional, ui_not_equal},
  };
  // An unknown operand stands for any value; a few small ones are tried.
  auto operand = [&] {
    if (coin(10)) {
      // The members are drawn first and kept when the set is replaced, so the checks still have
      // numbers to try. When the draw was empty, 3 is added, as no members would mean no checks.
      Sample s = small_set(-8, 8, N(0));
      s.set = eo_set_unknown();
      s.exhaustive = false;
      if (s.members.empty()) s.members.push_back(N(3));
      return s;
    }
    return any_signed_set(8);
  };
  iterate(1500, [&] {
    Sample l = operand(), r = operand();
    std::string what = text(l.set) + ", " + text(r.set);
    for (const Cmp &c : comparisons) {
      eo_set boolean = c.set_op(l.set, r.set);
      // The outputs start as the operands, so one that the procedure leaves unset still holds
      // every member.
      eo_set lt = l.set, lf = l.set, rt = r.set, rf = r.set;
      c.conditional(l.set, r.set, &lt, &lf, &rt, &rf);
      for (eo_set s : {lt, lf, rt, rf}) expect_normal(s, std::string("narrowing by ") + c.name + " of " + what);
      for (ui_ptr a : l.members) {
        for (ui_ptr b : r.members) {
          bool holds = c.holds(a, b);
          std::string at = std::string(c.name) + " " + what + " at " + num_text(a) + ", " + num_text(b);
          // A pair for which the comparison holds must stay in the sets for true, any other pair
          // in the sets for false. With 1..9 < 5..5, 3 has to be in lt and 7 in lf. Narrowing too
          // little still passes.
          expect_member(boolean, holds ? N(1) : N(0), at);
          expect_member(holds ? lt : lf, a, "left narrowed by " + at);
          expect_member(holds ? rt : rf, b, "right narrowed by " + at);
        }
      }
    }
    // Knownedness never claims what some pair of members contradicts.
    Eo_sets_Knownedness le = eo_set_known_less_than_or_equal(l.set, r.set);
    Eo_sets_Knownedness ge = eo_set_known_greater_than_or_equal(l.set, r.set);
    Eo_sets_Knownedness zero = eo_set_known_zero(l.set);
    for (ui_ptr a : l.members) {
      if (zero == Eo_sets_Known_true) {
        EXPECT_TRUE(ui_is_zero(a)) << "known zero " << what;
      }
      if (zero == Eo_sets_Known_false) {
        EXPECT_FALSE(ui_is_zero(a)) << "known non-zero " << what;
      }
      for (ui_ptr b : r.members) {
        if (le == Eo_sets_Known_true) {
          EXPECT_TRUE(ui_is_less_or_equal(a, b)) << "known <= " << what;
        }
        if (le == Eo_sets_Known_false) {
          EXPECT_FALSE(ui_is_less_or_equal(a, b)) << "known not <= " << what;
        }
        if (ge == Eo_sets_Known_true) {
          EXPECT_TRUE(ui_is_greater_or_equal(a, b)) << "known >= " << what;
        }
        if (ge == Eo_sets_Known_false) {
          EXPECT_FALSE(ui_is_greater_or_equal(a, b)) << "known not >= " << what;
        }
      }
    }
  });
}

TEST_F(SetPropertyTest, RangeCheckAnswersAreSound) {
  iterate(1000, [&] {
    Sample x = any_signed_set(10), first = small_set(-10, 10, N(0)), last = small_set(-10, 10, N(0));
    // The set is replaced after its members were listed, so those numbers act as possible values
    // of the unknown bound. An empty list means that nothing is checked in that round.
    if (coin(10)) first.set = eo_set_unknown();
    if (coin(10)) last.set = eo_set_unknown();
    Eo_sets_Range_check_knownedness k = eo_set_known_in_range(x.set, first.set, last.set);
    std::string what = text(x.set) + " in " + text(first.set) + " .. " + text(last.set) + ": " + text(k);
    for (ui_ptr v : x.members) {
      for (ui_ptr f : first.members) {
        for (ui_ptr g : last.members) {
          bool low_ok = ui_is_greater_or_equal(v, f), high_ok = ui_is_less_or_equal(v, g);
          // Maybe_too_high still states that the low bound is met: for 5..12 in 1..1 .. 10..10, 12
          // is too high but no member is below 1. Maybe_too_low is the mirror image, and
          // Out_of_range needs at least one bound missed in each combination.
          switch (k) {
            case Eo_sets_In_range: EXPECT_TRUE(low_ok && high_ok) << what; break;
            case Eo_sets_Out_of_range: EXPECT_FALSE(low_ok && high_ok) << what; break;
            case Eo_sets_Maybe_too_high: EXPECT_TRUE(low_ok) << what; break;
            case Eo_sets_Maybe_too_low: EXPECT_TRUE(high_ok) << what; break;
            default: break;
          }
        }
      }
    }
  });
}

}  // namespace
