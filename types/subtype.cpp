// Subtype records, references and views: creation, the improvement rules,
// kind predicates, flags, copying, the type signature and the erroneous
// (plastic) type.
#include <cstdio>
#include <cstring>

#include "options.h"
#include "subtype_record.h"

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

_subtype_struct *types_new_record(context_ptr *context_out) {
  // Starts from the top view and steps to the next one when the region takes its storage from the
  // region around it. One step is taken at most, and the view stays put if there is no next view.
  region_view_struct *view = vis_top_view();
  if (view && region_allocate_from_enclosing_region(view->region_view_region) &&
      view->region_view_next)
    view = view->region_view_next;
  context_ptr context = nullptr;
  if (view) {
    context_ptr view_context = view->region_view_region.region_ref_context;
    // A context is handed back only when it lies within a generic. Otherwise it stays null, and
    // references built from it carry no context to improve.
    if (context_is_within_generic(view_context)) context = view_context;
  }
  auto *record = static_cast<_subtype_struct *>(mr_alloc(mr_current_heap, sizeof(_subtype_struct)));
  // The zero fill matters: callers set only some fields and count on the rest being null, zero or
  // false.
  std::memset(record, 0, sizeof(*record));
  // A non-null context can only have come from view, so view needs no null test of its own here.
  if (context != nullptr) {
    // In a generic the record keeps a slot number, to be looked up per context, in place of a
    // direct pointer. The flag beside it tells subtype_llste which of the two forms the field
    // holds.
    record->subtype_llste = region_allocate_llst_slot(view->region_view_region);
    record->subtype_llste_is_slot = true;
  }
  *context_out = context;
  return record;
}

// The size follows sourcepos_spanning_info_needed, so the full structure's extra fields may be
// touched only when that flag is set. Each call gives a fresh zeroed block.
static source_position_ptr new_null_position() {
  size_t count = sourcepos_spanning_info_needed ? sizeof(full_source_position_struct)
                                                : sizeof(source_position_struct);
  auto *p = static_cast<source_position_ptr>(mr_alloc(mr_current_heap, count));
  std::memset(p, 0, count);
  return p;
}

subtype_ref new_first_subtype(type_kind_enum kind) {
  context_ptr context;
  _subtype_struct *r = types_new_record(&context);
  subtype_ref self = make_subtype_ref(context, r);
  // The record names itself as its first subtype. is_first_subtype tests exactly this link, so it
  // must be set before the reference is used as a type.
  r->first_subtype = self;
  first_subtype_struct &f = r->subtype_info.first_subtype_info;
  f.type_kind = kind;
  f.user_defined_equality = NULL_SUBP_SYM_REF;
  f.is_nonlimited = true;
  f.subtype_interface_kind = NOT_AN_INTERFACE;
  // The two positions get separate blocks, so filling in one leaves the other unchanged.
  f.pack_position = new_null_position();
  r->subtype_position = new_null_position();
  r->staticness_kind = not_static;
  return self;
}

subtype_ref new_plastic_first_subtype() { return new_first_subtype(TYPE_KIND_PLASTIC); }

// Compares record addresses and ignores contexts, so the answer is the same for every context
// through which a record is seen.
bool is_first_subtype(subtype_ref subtype) {
  return rec(subtype)->first_subtype.subtype_ref_subtype == rec(subtype);
}

// ---------------------------------------------------------------------------
// Improvement rules
// ---------------------------------------------------------------------------

subtype_ref types_improve_subtype(context_ptr query_context, subtype_ref stored) {
  // Nothing is improved when there is no query context, the reference is null, or the stored
  // reference has no context. The null test must come before rec(stored) is read.
  if (query_context == nullptr || is_null_subtype_ref(stored)) return stored;
  if (stored.subtype_ref_context == nullptr) return stored;
  univ_ref_struct copy{stored.subtype_ref_context, stored.subtype_ref_subtype};
  // improve_ref works in place on the copy and may replace the record as well as the context,
  // which is why the result is rebuilt from both halves. The stored reference itself is not
  // changed.
  improve_ref(query_context, &copy, rec(stored)->subtype_ili_slot);
  return make_subtype_ref(copy.univ_ref_context, static_cast<_subtype_struct *>(copy.univ_ref_info));
}

subtype_ref subtype_with_improvement(context_struct *query_context, subtype_ref result_subtype) {
  return types_improve_subtype(query_context, result_subtype);
}

tree_ref types_improve_tree(context_ptr query_context, tree_ref stored) {
  if (is_null_tree_ref(stored) || query_context == nullptr) return stored;
  return tree_with_improved_context(query_context, stored);
}

// Only the context is replaced; the symbol record stays the same. Equal contexts skip the call.
static sym_ref improve_sym(context_ptr query_context, sym_ref stored) {
  if (query_context != nullptr && stored.sym_ref_context != nullptr &&
      query_context != stored.sym_ref_context)
    stored.sym_ref_context = improve_context(query_context, stored.sym_ref_context);
  return stored;
}

static subtype_ref partial_to_full(subtype_ref first) {
  // Relies on the order of type_kind_enum: kinds numbered after TYPE_KIND_PLASTIC are views that
  // may have a fuller one behind them.
  if (rec(first)->subtype_info.first_subtype_info.type_kind > TYPE_KIND_PLASTIC)
    return full_view_of_first_subtype(first);
  return first;
}

// Unlike subtype_first_subtype, this keeps the view it finds and does not swap a partial view for
// the full one. The exception is an improvement that lands on a secondary subtype, where
// subtype_first_subtype takes over.
subtype_ref improved_first_subtype(subtype_ref subtype) {
  if (is_first_subtype(subtype)) return subtype;
  subtype_ref first = rec(subtype)->first_subtype;
  subtype_ref improved = types_improve_subtype(subtype.subtype_ref_context, first);
  if (!is_first_subtype(improved)) return subtype_first_subtype(improved);
  return improved;
}

// Gives the first subtype as seen from the reference's own context, then moves to the full view.
// Without a context the stored link is used as it is.
subtype_ref subtype_first_subtype(subtype_ref subtype) {
  subtype_ref first = rec(subtype)->first_subtype;
  context_ptr query = subtype.subtype_ref_context;
  if (query != nullptr) {
    if (is_first_subtype(subtype)) {
      // A first subtype needs no improvement: its link to itself just takes the caller's context
      // in place of the one stored at creation.
      first.subtype_ref_context = query;
    } else {
      first = types_improve_subtype(query, first);
      // Improvement can turn a first subtype into a secondary one, so the search is repeated from
      // there until a first subtype is reached.
      if (!is_first_subtype(first)) first = subtype_first_subtype(first);
    }
  }
  return partial_to_full(first);
}

subtype_ref types_full_first_subtype(subtype_ref subtype) { return subtype_first_subtype(subtype); }

// Answers for the view passed in, without improvement or a move to the full view, so it can differ
// from subtype_type_kind.
type_kind_enum first_subtype_declared_kind(subtype_ref first_subtype) {
  return fsi(first_subtype).type_kind;
}

type_kind_enum subtype_type_kind(subtype_ref subtype) {
  type_kind_enum kind = fsi(rec(subtype)->first_subtype).type_kind;
  // A stored enumeration kind is not final when there is a context, because improvement may lead
  // to another type. If the improved first subtype is a signed integer, for example, the answer is
  // TYPE_KIND_SIGNED_INTEGER. Kinds after plastic are resolved through the full view.
  if ((kind == TYPE_KIND_ENUMERATION && subtype.subtype_ref_context != nullptr) ||
      kind > TYPE_KIND_PLASTIC)
    return fsi(subtype_first_subtype(subtype)).type_kind;
  return kind;
}

// Finds the subtype that really carries the constraint, by walking back over subtypes that add
// none. The walk is made only for a reference with a context.
subtype_ref subtype_with_full_constraint(subtype_ref subtype) {
  subtype_ref walked = subtype;
  subtype_ref first;
  if (subtype.subtype_ref_context != nullptr) {
    // is_first_subtype has to be tested first, because ssi reads the part of the record that
    // belongs to secondary subtypes. Each step improves the link in the context reached so far.
    while (!is_first_subtype(walked) && ssi(walked).has_no_new_constraint)
      walked = types_improve_subtype(walked.subtype_ref_context, ssi(walked).pre_constraint_subtype);
    first = improved_first_subtype(walked);
  } else {
    first = rec(walked)->first_subtype;
  }
  // A type with known discriminants keeps the walked subtype even if it is private, since the
  // constraint is on that view. Otherwise a private or later kind gives the full view of the first
  // subtype, not the walked subtype.
  if (fsi(first).type_kind < TYPE_KIND_PRIVATE || fsi(first).has_known_discrims) return walked;
  return full_view_of_first_subtype(first);
}

static source_position declaring_position(subtype_ref subtype) {
  sym_ref sym = rec(subtype)->originating_sym;
  // A type may have no symbol, or a symbol without a designator, so both are tested before the
  // position is asked for.
  if (is_null_sym_ref(sym) || sym.sym_ref_sym->sym_designator == nullptr) return NULL_SOURCE_POSITION;
  return designator_source_position(sym.sym_ref_sym->sym_designator);
}

static const char *declaring_name(subtype_ref subtype) {
  sym_ref sym = rec(subtype)->originating_sym;
  if (is_null_sym_ref(sym) || sym.sym_ref_sym->sym_designator == nullptr) return "<anonymous>";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

subtype_ref subtype_pre_constraint_subtype(subtype_ref secondary_subtype) {
  if (is_first_subtype(secondary_subtype)) {
    // A first subtype has nothing before its constraint. The message is issued and the argument
    // comes back unchanged, so a loop that climbs with this function must test is_first_subtype
    // itself or it will make no progress.
    internal_msg(declaring_position(secondary_subtype), "continuing",
                 "type %s not expected to be a first subtype", declaring_name(secondary_subtype));
    return secondary_subtype;
  }
  return types_improve_subtype(secondary_subtype.subtype_ref_context,
                               ssi(secondary_subtype).pre_constraint_subtype);
}

sym_ref subtype_originating_sym(subtype_ref subtype) {
  return improve_sym(subtype.subtype_ref_context, rec(subtype)->originating_sym);
}

// The first symbol wins: once one is set, later calls do nothing, not even for the base or
// classwide subtype.
void set_subtype_originating_sym_if_null(subtype_ref subtype, sym_ref sym) {
  _subtype_struct *r = rec(subtype);
  if (!is_null_sym_ref(r->originating_sym)) return;
  r->originating_sym = sym;
  if (!is_first_subtype(subtype)) return;
  first_subtype_struct &f = fsi(subtype);
  if (f.type_kind == TYPE_KIND_INCOMPLETE) return;
  // A scalar type hands its symbol on to its base subtype, replacing whatever was there. The
  // classwide subtype below takes it only if it has none.
  if (f.type_kind <= TYPE_KIND_DECIMAL_FIXED && !is_null_subtype_ref(f.base_subtype))
    rec(f.base_subtype)->originating_sym = sym;
  // The classwide kind is left out so that the symbol passes from a tagged type to its classwide
  // type and no further.
  if (f.is_tagged && f.type_kind != TYPE_KIND_CLASSWIDE) {
    subtype_ref cw = r->constraint.discrim_constraint.classwide_subtype;
    if (!is_null_subtype_ref(cw) && is_null_sym_ref(rec(cw)->originating_sym))
      rec(cw)->originating_sym = sym;
  }
}

void *subtype_llste(subtype_ref subtype) {
  _subtype_struct *r = rec(subtype);
  if (r->subtype_llste_is_slot) {
    // Slot numbers start at 1 and mean something only together with a context. With slot 3 and a
    // context, entry 3 of that context is returned; with slot 3 and no context the answer is null.
    if (subtype.subtype_ref_context != nullptr && r->subtype_llste > 0)
      return nth_llst_slot(subtype.subtype_ref_context, static_cast<int>(r->subtype_llste));
    return nullptr;
  }
  return reinterpret_cast<void *>(static_cast<uintptr_t>(r->subtype_llste));
}

void set_subtype_llste(subtype_ref subtype, void *llst_entry) {
  _subtype_struct *r = rec(subtype);
  // The entry is stored directly as a pointer only when the reference has no context and the
  // record was not given a slot.
  if (subtype.subtype_ref_context == nullptr && !r->subtype_llste_is_slot) {
    r->subtype_llste = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(llst_entry));
    return;
  }
  // Past this point a slot write needs all three: the slot flag, a positive number and a context.
  // If one is missing, the problem is reported, the subtype printed and nothing stored.
  if (!r->subtype_llste_is_slot || r->subtype_llste <= 0 || subtype.subtype_ref_context == nullptr) {
    internal_msg(NULL_SOURCE_POSITION, "Continuing",
                 "set_subtype_llste: llst slot not allocated (llste <= 0)");
    std::printf("subtype with zero llste: ");
    print_subtype(subtype);
    return;
  }
  set_nth_llst_slot(subtype.subtype_ref_context, static_cast<int>(r->subtype_llste), llst_entry);
}

// The number and the flag must be copied together, since the flag decides whether the value is
// read as a slot number or as a pointer.
void copy_subtype_llst_slot_num(subtype_ref from, subtype_ref to) {
  rec(to)->subtype_llste = rec(from)->subtype_llste;
  rec(to)->subtype_llste_is_slot = rec(from)->subtype_llste_is_slot;
}

int subtype_ili_slot(subtype_ref subtype) { return rec(subtype)->subtype_ili_slot; }
void set_subtype_ili_slot(subtype_ref subtype, int slot) { rec(subtype)->subtype_ili_slot = slot; }

bool is_first_subtype_sym(subtype_sym_ref subtype_sym) {
  subtype_ref s = subtype_sym_subtype(subtype_sym);
  if (is_null_subtype_ref(s) || !is_first_subtype(s)) return false;
  sym_ref origin = subtype_originating_sym(s);
  // Two symbols can name the same first subtype, but only the one recorded as its origin passes.
  // Symbol records are compared, not contexts.
  return origin.sym_ref_sym == subtype_sym_to_sym(subtype_sym).sym_ref_sym;
}

bool subtype_sym_is_body(subtype_sym_ref subtype_sym) {
  subtype_ref s = subtype_sym_subtype(subtype_sym);
  if (is_null_subtype_ref(s) || !is_first_subtype(s)) return false;
  first_subtype_struct &f = fsi(s);
  // The body flag is kept in the part of type_info that belongs to the kind, so the kind must be
  // known before it is read.
  if (f.type_kind == TYPE_KIND_TASK) return f.type_info.task_type_info.is_body != 0;
  if (f.type_kind == TYPE_KIND_PROTECTED) return f.type_info.protected_type_info.is_body != 0;
  return false;
}

subtype_sym_ref declaration_sym_of_body_subtype_sym(subtype_sym_ref subtype_sym) {
  CONSISTENCY_CHECK(subtype_sym_is_body(subtype_sym));
  subtype_ref body = subtype_sym_subtype(subtype_sym);
  // For a body, completion_of points back to the declaration it completes.
  subtype_ref declaration = types_improve_subtype(body.subtype_ref_context, fsi(body).completion_of);
  if (is_null_subtype_ref(declaration)) {
    // A body without a declaration is accepted only after an error of severity 10 or more; the
    // body's own symbol then stands in for the declaration.
    CONSISTENCY_CHECK(max_error_severity() >= 10);
    return subtype_sym;
  }
  return sym_to_subtype_sym(subtype_originating_sym(declaration));
}

// ---------------------------------------------------------------------------
// Kind predicates
// ---------------------------------------------------------------------------

#define KIND_PREDICATE(name, test)                 \
  bool name(subtype_ref subtype) {                 \
    type_kind_enum k = subtype_type_kind(subtype); \
    return test;                                   \
  }
// These tests depend on the order of type_kind_enum: discrete kinds come first, then the other
// scalars, then access kinds. A new kind put in the wrong place would change several answers. As k
// comes from subtype_type_kind, a private type is judged by its full view where there is one.
KIND_PREDICATE(subtype_is_scalar, k <= TYPE_KIND_DECIMAL_FIXED)
KIND_PREDICATE(subtype_is_discrete, k <= TYPE_KIND_MODULAR)
KIND_PREDICATE(subtype_is_enumeration, k == TYPE_KIND_ENUMERATION)
KIND_PREDICATE(subtype_is_integer, k == TYPE_KIND_SIGNED_INTEGER || k == TYPE_KIND_MODULAR)
KIND_PREDICATE(subtype_is_signed_integer, k == TYPE_KIND_SIGNED_INTEGER)
KIND_PREDICATE(subtype_is_modular, k == TYPE_KIND_MODULAR)
KIND_PREDICATE(subtype_is_real, k >= TYPE_KIND_FLOAT && k <= TYPE_KIND_DECIMAL_FIXED)
KIND_PREDICATE(subtype_is_float, k == TYPE_KIND_FLOAT)
KIND_PREDICATE(subtype_is_fixed, k == TYPE_KIND_ORDINARY_FIXED || k == TYPE_KIND_DECIMAL_FIXED)
KIND_PREDICATE(subtype_is_ordinary_fixed, k == TYPE_KIND_ORDINARY_FIXED)
KIND_PREDICATE(subtype_is_decimal_fixed, k == TYPE_KIND_DECIMAL_FIXED)
KIND_PREDICATE(subtype_is_elementary, k <= TYPE_KIND_ACCESS_TO_SUBP)
KIND_PREDICATE(subtype_is_access, k == TYPE_KIND_ACCESS_TO_OBJ || k == TYPE_KIND_ACCESS_TO_SUBP)
KIND_PREDICATE(subtype_is_access_to_obj, k == TYPE_KIND_ACCESS_TO_OBJ)
KIND_PREDICATE(subtype_is_access_to_subp, k == TYPE_KIND_ACCESS_TO_SUBP)
KIND_PREDICATE(subtype_is_array, k == TYPE_KIND_ARRAY)
KIND_PREDICATE(subtype_is_record, k == TYPE_KIND_RECORD)
KIND_PREDICATE(subtype_is_plastic, k == TYPE_KIND_PLASTIC)
KIND_PREDICATE(subtype_is_classwide, k == TYPE_KIND_CLASSWIDE)
#undef KIND_PREDICATE

bool subtype_is_composite(subtype_ref subtype) {
  type_kind_enum k = subtype_type_kind(subtype);
  if ((k >= TYPE_KIND_ARRAY && k <= TYPE_KIND_CLASSWIDE) || k == TYPE_KIND_PRIVATE) return true;
  // An incomplete type counts as composite only when its discriminants are known; otherwise
  // nothing yet shows what it will be.
  if (k == TYPE_KIND_INCOMPLETE) return fsi(subtype_first_subtype(subtype)).has_known_discrims;
  return false;
}

// ---------------------------------------------------------------------------
// Flags
// ---------------------------------------------------------------------------

// The first subtype whose flags answer: the stored one for a reference
// without context whose stored kind is at most 13, else the full view.
static first_subtype_struct &flag_holder(subtype_ref subtype) {
  // The result refers to the record itself, not a copy, so a write through it is seen by all
  // subtypes that share this first subtype.
  subtype_ref stored = rec(subtype)->first_subtype;
  if (subtype.subtype_ref_context == nullptr && fsi(stored).type_kind <= TYPE_KIND_PLASTIC)
    return fsi(stored);
  return fsi(subtype_first_subtype(subtype));
}

bool subtype_is_abstract(subtype_ref s) { return flag_holder(s).is_abstract; }
bool subtype_is_tagged(subtype_ref s) { return flag_holder(s).is_tagged; }
bool subtype_has_reserved_word_LIMITED(subtype_ref s) {
  return flag_holder(s).has_reserved_word_LIMITED != 0;
}
bool subtype_is_internal(subtype_ref s) { return flag_holder(s).is_internal; }
bool subtype_is_generic_formal(subtype_ref s) { return fsi(subtype_first_subtype(s)).is_generic_formal; }
// Looks only at the view given, so a private view that is not tagged gives false even if its full
// view is tagged.
bool first_subtype_is_visibly_tagged(subtype_ref first_subtype) { return fsi(first_subtype).is_tagged; }

void set_subtype_has_reserved_word_LIMITED(subtype_ref first_subtype) {
  // The flag lives in the first subtype's part of the record, so a secondary subtype must not get
  // here.
  CONSISTENCY_CHECK(is_first_subtype(first_subtype));
  fsi(first_subtype).has_reserved_word_LIMITED = 1;
}
void set_subtype_is_internal(subtype_ref first_subtype) {
  CONSISTENCY_CHECK(is_first_subtype(first_subtype));
  fsi(first_subtype).is_internal = true;
}
void set_subtype_is_generic_formal(subtype_ref first_subtype) {
  CONSISTENCY_CHECK(is_first_subtype(first_subtype));
  first_subtype_struct &f = fsi(first_subtype);
  f.is_generic_formal = true;
  // A formal type cannot stay plainly static, so is_static drops to maybe_static; other values are
  // left alone.
  if (rec(first_subtype)->staticness_kind == is_static)
    rec(first_subtype)->staticness_kind = maybe_static;
  // A private type with a parent also marks its completion, so that both views agree that the type
  // is formal.
  if (f.type_kind == TYPE_KIND_PRIVATE && !is_null_subtype_ref(f.parent_subtype)) {
    subtype_ref completion = f.type_info.private_type_info.completion;
    if (!is_null_subtype_ref(completion) && is_first_subtype(completion))
      set_subtype_is_generic_formal(completion);
  }
}
void set_subtype_operator_mask(subtype_ref s, operator_mask mask) { flag_holder(s).type_op_mask = mask; }

// Staticness and the range mark belong to each subtype's own record, so setting them does not
// affect the first subtype or its other subtypes.
staticness_kind_enum subtype_staticness_kind(subtype_ref s) { return rec(s)->staticness_kind; }
void set_subtype_non_static(subtype_ref s) { rec(s)->staticness_kind = not_static; }
bool subtype_represents_a_range(subtype_ref s) { return rec(s)->represents_a_range; }
void set_subtype_represents_a_range(subtype_ref s) { rec(s)->represents_a_range = true; }
bool subtype_is_range_box_index(subtype_ref s) {
  // The first subtype test guards the ssi read and makes first subtypes answer false.
  return !is_first_subtype(s) && ssi(s).is_range_box_index != 0;
}
bool subtype_has_no_new_constraint(subtype_ref s) {
  return !is_first_subtype(s) && ssi(s).has_no_new_constraint != 0;
}

bool subtype_is_of_anonymous_type(subtype_ref subtype) {
  // Plastic is ruled out first, because an erroneous type without a symbol would otherwise pass as
  // anonymous.
  if (subtype_is_plastic(subtype)) return false;
  subtype_ref first = improved_first_subtype(subtype);
  sym_ref origin = subtype_originating_sym(first);
  // A type is also anonymous when its origin is an object, as happens when the type is written
  // inside the object's declaration.
  return is_null_sym_ref(origin) || sym_kind(origin) == SYM_KIND_OBJ;
}

// ---------------------------------------------------------------------------
// Regions of a type
// ---------------------------------------------------------------------------

region_ref subtype_region_of_type(subtype_ref subtype) {
  sym_ref origin = subtype_originating_sym(improved_first_subtype(subtype));
  if (is_null_sym_ref(origin)) return NULL_REGION_REF;
  return sym_containing_region(origin);
}

static bool kind_has_region(type_kind_enum k) {
  return k == TYPE_KIND_RECORD || k == TYPE_KIND_TASK || k == TYPE_KIND_PROTECTED ||
         k == TYPE_KIND_PRIVATE || k == TYPE_KIND_INCOMPLETE;
}

region_ref first_subtype_visible_internal_region(subtype_ref first_subtype) {
  first_subtype_struct &f = fsi(first_subtype);
  if (!kind_has_region(f.type_kind)) return NULL_REGION_REF;
  // The region is read through record_type_info for all the kinds accepted above, so each of them
  // must keep its region in that same place.
  region_ref region = f.type_info.record_type_info.region;
  if (first_subtype.subtype_ref_context != nullptr && region.region_ref_context != nullptr)
    region.region_ref_context = improve_context(first_subtype.subtype_ref_context, region.region_ref_context);
  return region;
}

bool subtype_has_internal_region(subtype_ref first_subtype) {
  // An incomplete view is refused before the full view is looked at, so the answer is false even
  // if the completion is a record.
  if (fsi(first_subtype).type_kind == TYPE_KIND_INCOMPLETE) return false;
  first_subtype_struct &full = fsi(subtype_first_subtype(first_subtype));
  if (full.has_known_discrims) return true;
  type_kind_enum k = full.type_kind;
  return k == TYPE_KIND_RECORD || k == TYPE_KIND_TASK || k == TYPE_KIND_PROTECTED ||
         k == TYPE_KIND_PRIVATE;
}

region_ref subtype_internal_region(subtype_ref first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype) && subtype_has_internal_region(first_subtype),
                         "is_first_subtype(first_subtype)&& subtype_has_internal_region(first_subtype)");
  subtype_ref full = subtype_first_subtype(first_subtype);
  first_subtype_struct &f = fsi(full);
  // A task or protected body uses its own region even when the type has discriminants. Other types
  // with known discriminants answer with the discriminant region.
  bool body = (f.type_kind == TYPE_KIND_TASK && f.type_info.task_type_info.is_body) ||
              (f.type_kind == TYPE_KIND_PROTECTED && f.type_info.protected_type_info.is_body);
  if (!body && f.has_known_discrims) return subtype_discrim_region(full);
  return first_subtype_visible_internal_region(full);
}

// ---------------------------------------------------------------------------
// Operators, tagging, signature
// ---------------------------------------------------------------------------

constexpr operator_mask EQUALITY_OPS = 0x20000;
// Each mask holds the one before it: 0x20000 lies within 0x3e000, which lies within 0x3fe000.
// BOOLEAN_ARRAY_OPS shares no bit with them and has to be added separately.
constexpr operator_mask CONCAT_AND_EQUALITY_OPS = 0x3e000;
constexpr operator_mask DISCRETE_ARRAY_OPS = 0x3fe000;
constexpr operator_mask BOOLEAN_ARRAY_OPS = 0x2001c00;

operator_mask subtype_operator_mask(subtype_ref subtype) {
  subtype_ref first = subtype_first_subtype(subtype);
  first_subtype_struct &f = fsi(first);
  // When may_get_more_ops is false the stored mask is final. Otherwise the further operators are
  // worked out on each call and not stored, because they depend on where the question is asked.
  if (!f.may_get_more_ops) return f.type_op_mask;
  CONSISTENCY_CHECK_TEXT(subtype_is_composite(first), "subtype_is_composite(first_subtype)");
  // Unless emitter_visibility is set, the additions count only inside the region that declares the
  // type; elsewhere the stored mask is the answer.
  if (!emitter_visibility) {
    sym_ref origin = subtype_originating_sym(first);
    if (is_null_sym_ref(origin) || !vis_region_is_enclosing(sym_containing_region(origin)))
      return f.type_op_mask;
  }
  // A derived type takes the parent's answer as a whole, and its own stored mask is not merged in.
  if (!is_null_subtype_ref(f.parent_subtype)) return subtype_operator_mask(types_parent_subtype(first));
  if (types_is_limited(first)) return f.type_op_mask;
  if (f.type_kind != TYPE_KIND_ARRAY || array_subtype_num_of_dimensions(first) != 1)
    return f.type_op_mask | EQUALITY_OPS;
  operator_mask mask = f.type_op_mask | CONCAT_AND_EQUALITY_OPS;
  subtype_ref component = array_subtype_component_subtype(first);
  if (!is_null_subtype_ref(component)) {
    // For a one-dimensional, nonlimited array of Boolean both tests hold, so 0x3fe000 and
    // 0x2001c00 together add 0x23ffc00 to the stored mask.
    if (subtype_is_discrete(component)) mask |= DISCRETE_ARRAY_OPS;
    if (subtype_is_boolean(component)) mask |= BOOLEAN_ARRAY_OPS;
  }
  return mask;
}

void subtype_mark_tagged(subtype_ref new_type, bool is_limited) {
  subtype_ref first = subtype_first_subtype(new_type);
  first_subtype_struct &f = fsi(first);
  if (f.is_tagged) return;
  // A type becomes tagged here by listing an interface or by having an interface as parent.
  // Failing both, work goes on only if the view stored in new_type is already tagged.
  if (f.interface_list.length > 0 && f.interface_list.head != nullptr) {
    f.is_tagged = true;
  } else if (!is_null_subtype_ref(f.parent_subtype) &&
             fsi(subtype_first_subtype(types_parent_subtype(first))).subtype_interface_kind !=
                 NOT_AN_INTERFACE) {
    f.is_tagged = true;
  } else if (!fsi(rec(new_type)->first_subtype).is_tagged) {
    return;
  }
  subtype_ref cw = new_classwide_first_subtype(new_type, is_limited);
  if (is_null_subtype_ref(cw)) return;
  rec(first)->constraint.discrim_constraint.classwide_subtype = cw;
  // The classwide type takes over the symbol so that it is not left nameless, unless it already
  // has one.
  set_subtype_originating_sym_if_null(cw, rec(first)->originating_sym);
  f.must_be_by_ref = true;
}

type_signature_hash subtype_signature(subtype_ref subtype, int position) {
  if (subtype_is_plastic(subtype)) return 0;
  // An anonymous access type is replaced by what it designates, so separate anonymous types that
  // designate the same type get the same signature.
  if (subtype_is_access_to_obj(subtype) && subtype_is_of_anonymous_type(subtype))
    return subtype_signature(access_to_obj_subtype_designated_subtype(subtype), position);
  bool classwide = subtype_is_classwide(subtype);
  subtype_ref view = subtype_first_subtype(subtype);
  if (classwide) {
    subtype_ref root = classwide_subtype_root(subtype);
    if (is_null_subtype_ref(root)) return 0;
    view = subtype_first_subtype(root);
  }
  if (is_null_subtype_ref(view)) return 0;
  // Walks back through completion_of to the earliest view, so a type gives one signature whether
  // it is reached by its partial or its full view.
  for (;;) {
    subtype_ref previous = types_improve_subtype(view.subtype_ref_context, fsi(view).completion_of);
    if (is_null_subtype_ref(previous)) break;
    CONSISTENCY_CHECK_TEXT(is_first_subtype(previous), "is_first_subtype(original_type_view)");
    view = previous;
  }
  const void *identity = rec(view);
  if (classwide) {
    // A classwide type is identified by the classwide record of its root's earliest view, which
    // keeps it apart from the root itself. Without such a record its own first subtype serves.
    if (fsi(view).is_tagged && !is_null_subtype_ref(rec(view)->constraint.discrim_constraint.classwide_subtype))
      identity = rec(rec(view)->constraint.discrim_constraint.classwide_subtype);
    else
      identity = rec(subtype_first_subtype(subtype));
  }
  uintptr_t bits = reinterpret_cast<uintptr_t>(identity);
  // The signature comes from the record's address, so it holds only within one run. Address 0x1000
  // gives 0x200, and position 2 shifts that to 0x800; position 34 shifts by 2 as well, because of
  // the remainder by 32.
  uint32_t value = static_cast<uint32_t>(bits >> 3) ^ static_cast<uint32_t>(bits >> 35);
  return value << (static_cast<unsigned>(position) % 32u);
}

// ---------------------------------------------------------------------------
// Copying
// ---------------------------------------------------------------------------

subtype_ref copy_subtype(subtype_ref old_type) {
  subtype_ref source = subtype_with_full_constraint(old_type);
  subtype_ref source_first = improved_first_subtype(source);
  // The mask is worked out from the source before copying and stored last, since the structure
  // copy below brings in the source's plain stored mask.
  operator_mask mask = subtype_operator_mask(source);
  context_ptr context;
  _subtype_struct *r = types_new_record(&context);
  // The new record's slot is set aside here and put back after the copying, so that the copy never
  // shares the old type's slot.
  intptr_t llste = r->subtype_llste;
  bool llste_is_slot = r->subtype_llste_is_slot;
  subtype_ref self = make_subtype_ref(context, r);
  r->first_subtype = self;
  // This is a shallow copy: pointers inside it still lead to the source's data until they are
  // replaced below.
  r->subtype_info.first_subtype_info = fsi(source_first);
  first_subtype_struct &f = r->subtype_info.first_subtype_info;
  // The copied component link is still the stored one. With a context it is replaced by the
  // component as seen from the source.
  if (source.subtype_ref_context != nullptr && f.type_kind == TYPE_KIND_ARRAY)
    f.type_info.array_type_info.component_subtype = array_subtype_component_subtype(source_first);
  copy_constraint(self, source);
  r->represents_a_range = false;
  r->staticness_kind = rec(source)->staticness_kind;
  r->subtype_ili_slot = 0;
  // Without a symbol the copy counts as anonymous until set_subtype_originating_sym_if_null names
  // it.
  r->originating_sym = NULL_SYM_REF;
  r->subtype_llste = llste;
  r->subtype_llste_is_slot = llste_is_slot;
  r->subtype_position = new_null_position();
  f.is_generic_formal = false;
  f.subtype_rep_spec_info = nullptr;
  f.user_defined_equality = NULL_SUBP_SYM_REF;
  // If this link were kept, subtype_signature would walk from the copy back to the old type's
  // earlier view and give both types the same signature.
  f.completion_of = NULL_SUBTYPE_REF;
  f.type_primitive_operations = subp_list_struct{0, nullptr, nullptr};
  f.type_op_mask = mask;
  return self;
}

// ---------------------------------------------------------------------------
// Debug printing
// ---------------------------------------------------------------------------

void print_subtype(subtype_ref subtype) {
  switch (subtype_type_kind(subtype)) {
    case TYPE_KIND_ENUMERATION: {
      std::printf("Enumerals: ");
      enumeral_iterator it;
      start_enumeral_iterator(&it, subtype);
      subp_sym_ref literal;
      while (get_next_enumeral(&it, &literal)) {
        designator_ptr d = subp_sym_to_sym(literal).sym_ref_sym->sym_designator;
        std::printf("%s,", d ? designator_chars(d) : "");
      }
      std::printf("\n");
      break;
    }
    case TYPE_KIND_SIGNED_INTEGER: {
      std::printf("Integer subtype\n");
      if (subtype_range_constraint_has_distinct_bounds(subtype)) {
        ui_ptr low = types_tree_integer_value(subtype_low_bound(subtype));
        ui_ptr high = types_tree_integer_value(subtype_high_bound(subtype));
        // Bounds are printed only when both have a known integer value; a null for either drops
        // both lines.
        if (low && high) {
          std::printf("  Low bound:  %s\n", ui_image(low));
          std::printf("  High bound:  %s\n", ui_image(high));
        }
      }
      break;
    }
    case TYPE_KIND_PLASTIC:
      std::printf("Plastic\n");
      break;
    default:
      std::printf("print_subtype NYI\n");
      break;
  }
}

void print_subtype_sym(subtype_sym_ref subtype_sym) {
  print_sym(subtype_sym_to_sym(subtype_sym));
  subtype_ref s = subtype_sym_subtype(subtype_sym);
  // A new symbol has no subtype until one is set, and print_subtype cannot take a null reference.
  if (!is_null_subtype_ref(s)) print_subtype(s);
}

void print_subtype_ref(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) {
    std::printf("null subtype\n");
    return;
  }
  print_subtype(subtype);
}

void types_reset_state() {}

// ---------------------------------------------------------------------------
// Subtype symbols
// ---------------------------------------------------------------------------

subtype_sym_ref new_subtype_sym(designator_ptr designator) {
  auto *s = static_cast<subtype_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subtype_sym_struct)));
  memset(s, 0, sizeof(*s));
  // Must follow the memset, which would otherwise wipe out what initialize_sym sets.
  initialize_sym(&s->subtype_sym_sym, SYM_KIND_SUBTYPE, designator);
  s->subtype_sym_subtype = NULL_SUBTYPE_REF;
  return {vis_current_context(), s};
}

// The stored subtype is improved in the symbol's context on every read, so one symbol record can
// give different subtypes in different contexts.
subtype_ref subtype_sym_subtype(subtype_sym_ref subtype_sym) {
  return types_improve_subtype(subtype_sym.sym_ref_context, subtype_sym.sym_ref_sym->subtype_sym_subtype);
}

// Writes to the shared symbol record and ignores the symbol's context, so the change shows through
// every reference to it.
void set_subtype_sym_subtype(subtype_sym_ref subtype_sym, subtype_ref subtype) {
  subtype_sym.sym_ref_sym->subtype_sym_subtype = subtype;
}

bool subtype_has_known_discrims(subtype_ref subtype) {
  // Null is accepted here and answers false, which most other queries on a subtype do not allow
  // for.
  if (is_null_subtype_ref(subtype)) return false;
  return fsi(subtype_first_subtype(subtype)).has_known_discrims;
}

subtype_ref subtype_parent(subtype_ref subtype) { return types_parent_subtype(subtype_first_subtype(subtype)); }
