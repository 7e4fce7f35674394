// Instantiation and inline contexts: slot vectors and the improvement of
// stored contexts for the context of a query.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

// Formal contexts of the usual nesting levels are shared, one per level.
static context_struct formal_contexts[CTX_SHARED_FORMAL_LEVELS + 1];
// Lets the shared contexts be filled on first use, and again after a reset.
static bool ctx_is_inited = false;

// Parts taken from the host allocator, kept reachable for the whole run.
struct host_part_link {
  host_part_link *next;
  slot_vector_part *part;
};
static host_part_link *host_parts = nullptr;

// Clears the shared contexts in place, so pointers to them stay valid but read as zero until the
// next fill. The list of host parts is left alone.
void context_reset_state() {
  memset(formal_contexts, 0, sizeof formal_contexts);
  ctx_is_inited = false;
}

static void init_formal_contexts() {
  if (ctx_is_inited) return;
  memset(formal_contexts, 0, sizeof formal_contexts);
  // Level n sits at index n; index 0 stays unused because new_formal_context refuses levels below
  // 1. The zeroed ctx_ili_slot marks these contexts as fully formal.
  for (int level = 1; level <= CTX_SHARED_FORMAL_LEVELS; ++level) formal_contexts[level].ctx_static_level = level;
  ctx_is_inited = true;
}

static context_ptr alloc_context() {
  auto *c = static_cast<context_struct *>(mr_alloc(mr_the_current_heap, sizeof(context_struct)));
  // Zero filling leaves null links and vectors and a ctx_ili_slot of 0, so a new context is fully
  // formal until its maker sets another slot.
  memset(c, 0, sizeof(*c));
  return c;
}

// The context of the region on top of the visibility stack, or null when no region is open.
static context_ptr current_region_context() {
  region_view_struct *top = vis_top_view();
  return top != nullptr ? top->region_view_region.region_ref_context : nullptr;
}

// Gives a context a ready-made formal context one level deeper, which context_lookup can return
// for that level. A context at level 2 gets one at level 3 whose links both lead back to it. Call
// this after the level and accessibility delta are set, since both are used here.
static void make_nested_formal_context(context_ptr c) {
  context_ptr nested = alloc_context();
  nested->ctx_static_level = c->ctx_static_level + 1;
  nested->ctx_static_link = c;
  nested->ctx_dynamic_link = c;
  nested->ctx_accessibility_delta = c->ctx_accessibility_delta;
  nested->ctx_ili_slot = 0;
  c->ctx_nested_formal_ctx = nested;
}

// ---------------------------------------------------------------------------
// Slot vectors
// ---------------------------------------------------------------------------

static slot_vector_part *new_vector_part(int first, int last) {
  // Both ends are included, so slots 5 to 10 make 6 entries.
  int count = last - first + 1;
  size_t size = slot_vector_part_size(count);
  slot_vector_part *part;
  if (slot_vector_part_needs_host(count)) {
    // calloc clears the part as memset does in the other branch, so new slots read as null either
    // way.
    part = static_cast<slot_vector_part *>(calloc(1, size));
    if (part == nullptr) mr_out_of_memory(size);
    part->slv_from_host = true;
    auto *link = static_cast<host_part_link *>(malloc(sizeof(host_part_link)));
    if (link == nullptr) mr_out_of_memory(sizeof(host_part_link));
    link->part = part;
    link->next = host_parts;
    host_parts = link;
  } else {
    part = static_cast<slot_vector_part *>(mr_alloc(mr_the_current_heap, size));
    memset(part, 0, size);
  }
  part->slv_first_slot = first;
  part->slv_last_slot = last;
  return part;
}

// A vector grows by adding a part in front that covers only the new slots. Growing from 4 slots to
// 10 adds a part for 5..10 linked to the old 1..4, so addresses of existing slots stay valid. A
// request that is already covered returns the vector unchanged.
static slot_vector_part *extend_vector(slot_vector_part *vector, int last_slot) {
  int old_last = vector != nullptr ? vector->slv_last_slot : 0;
  if (last_slot <= old_last) return vector;
  slot_vector_part *part = new_vector_part(old_last + 1, last_slot);
  part->slv_prev_vector_part = vector;
  return part;
}

// Searches from the newest part back to the oldest, and returns null for a number that no part
// covers.
static void **vector_slot(slot_vector_part *vector, int n) {
  for (slot_vector_part *p = vector; p != nullptr; p = p->slv_prev_vector_part) {
    if (n >= p->slv_first_slot && n <= p->slv_last_slot) return &p->slv_vector[n - p->slv_first_slot];
  }
  return nullptr;
}

// The newest part holds the highest numbers, so its last slot is the length of the whole vector.
static int vector_last(slot_vector_part *vector) { return vector != nullptr ? vector->slv_last_slot : 0; }

// A missing vector or a number out of range reads as null without a message, unlike in vector_set.
static void *vector_get(slot_vector_part *vector, int n) {
  if (n < 1) return nullptr;
  void **slot = vector_slot(vector, n);
  return slot != nullptr ? *slot : nullptr;
}

static void vector_set(slot_vector_part *vector, int n, void *value) {
  if (vector == nullptr) {
    internal_msg(sym_current_token_position(), "Continuing", "Slot vector null in set_nth_slot");
    return;
  }
  // The parts cover 1 to the last slot without gaps, so a number that passes this test has a slot
  // and the result of vector_slot can be used unchecked. A number that fails is reported and the
  // value is dropped.
  if (n < 1 || n > vector->slv_last_slot) {
    internal_msg(sym_current_token_position(), "Continuing", "Slot number out of range in set_nth_slot, %d not in 1..%d",
                 n, vector->slv_last_slot);
    return;
  }
  *vector_slot(vector, n) = value;
}

// A copy of `old` as one part of `size` slots.
static slot_vector_part *copy_vector(slot_vector_part *old, int size, int copy_count) {
  if (size <= 0) return nullptr;
  slot_vector_part *part = new_vector_part(1, size);
  // Flattens the chain into one part. With size 6 and copy_count 4, slots 1 to 4 are copied and 5
  // and 6 stay null.
  for (int n = 1; n <= copy_count && n <= size; ++n) part->slv_vector[n - 1] = vector_get(old, n);
  return part;
}

void extend_context_ili_vector(context_ptr context, int last_slot) {
  context->ctx_ili_vector = extend_vector(context->ctx_ili_vector, last_slot);
}

void extend_context_llst_vector(context_ptr context, int last_slot) {
  context->ctx_llst_vector = extend_vector(context->ctx_llst_vector, last_slot);
}

bool context_ili_vector_is_extended(context_ptr context, int slot) {
  // A missing vector never counts as extended, not even for slot 0.
  return context->ctx_ili_vector != nullptr && context->ctx_ili_vector->slv_last_slot >= slot;
}

bool context_llst_vector_is_extended(context_ptr context, int last_slot) {
  return context->ctx_llst_vector != nullptr && context->ctx_llst_vector->slv_last_slot >= last_slot;
}

void *nth_ili_ptr_slot(context_ptr context, int n) { return vector_get(context->ctx_ili_vector, n); }

void set_nth_ili_ptr_slot(context_ptr context, int n, void *value) { vector_set(context->ctx_ili_vector, n, value); }

void get_nth_ili_ref_slot(context_ptr context, int n, univ_ref_struct *ref) {
  if (n < 1) {
    internal_msg(sym_current_token_position(), "Continuing", "Slot number zero or negative in get_nth_ili_ref_slot");
    ref->univ_ref_context = nullptr;
    ref->univ_ref_info = nullptr;
    return;
  }
  // A reference takes two neighbouring slots: its context in n and its pointer in n + 1.
  ref->univ_ref_context = static_cast<context_ptr>(vector_get(context->ctx_ili_vector, n));
  ref->univ_ref_info = vector_get(context->ctx_ili_vector, n + 1);
}

void set_nth_ili_ref_slot(context_ptr context, int n, univ_ref_struct *ref) {
  vector_set(context->ctx_ili_vector, n, ref->univ_ref_context);
  // The vector must reach n + 1, or the second half of the pair is reported and lost.
  vector_set(context->ctx_ili_vector, n + 1, ref->univ_ref_info);
}

void *nth_llst_slot(context_ptr context, int n) {
  CONSISTENCY_CHECK_TEXT(context_is_fully_actual(context), "context_is_fully_actual(context)");
  return vector_get(context->ctx_llst_vector, n);
}

void set_nth_llst_slot(context_ptr context, int n, void *value) {
  // Writes through this function are limited to fully actual contexts; replace_context_vectors
  // calls vector_set directly and so skips this test.
  CONSISTENCY_CHECK_TEXT(context_is_fully_actual(context), "context_is_fully_actual(context)");
  vector_set(context->ctx_llst_vector, n, value);
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

context_ptr new_formal_context(int nesting_level) {
  if (nesting_level < 1) return nullptr;
  context_ptr top = current_region_context();
  if (top != nullptr) {
    // Reuses the open region's context, or its nested one, when the level fits. Improvement
    // compares contexts by address, so a second context for the same place would not be recognised
    // as equal.
    if (top->ctx_static_level == nesting_level) return top;
    if (top->ctx_nested_formal_ctx != nullptr && top->ctx_nested_formal_ctx->ctx_static_level == nesting_level) {
      return top->ctx_nested_formal_ctx;
    }
  }
  // The usual levels always get the same shared object, while a deeper level gets a new context on
  // every call that finds nothing to reuse.
  if (nesting_level <= CTX_SHARED_FORMAL_LEVELS) {
    init_formal_contexts();
    return &formal_contexts[nesting_level];
  }
  context_ptr c = alloc_context();
  c->ctx_static_level = nesting_level;
  return c;
}

context_ptr new_formal_context_for_region(int nesting_level, region_ref region) {
  CONSISTENCY_CHECK_TEXT(nesting_level > 0, "nesting_level > 0");
  // Never shared, because the context records its own region.
  context_ptr c = alloc_context();
  c->ctx_static_level = nesting_level;
  c->ctx_region = region.region_ref_region;
  region_view_struct *top = vis_top_view();
  if (top != nullptr && region_is_within_generic(top->region_view_region)) {
    sym_ref owner = region.region_ref_region->region_containing_sym;
    // The static link is set only when the open region is inside a generic and the region's owner
    // has a semi-formal context; otherwise it stays null.
    if (context_is_semi_formal(owner.sym_ref_context)) c->ctx_static_link = owner.sym_ref_context;
  }
  return c;
}

context_ptr new_semiformal_context(int nesting_level) {
  if (nesting_level < 1) return nullptr;
  context_ptr c = alloc_context();
  context_ptr current = current_region_context();
  c->ctx_static_link = current;
  c->ctx_dynamic_link = current;
  c->ctx_static_level = nesting_level;
  // The slot is reserved in the open region, and improve_context later reads the matching actual
  // context from that slot.
  c->ctx_ili_slot = region_allocate_ili_ptr_slot(vis_current_region());
  make_nested_formal_context(c);
  return c;
}

context_ptr new_instance_context(univ_ref_struct *generic, context_ptr generic_region_context, int total_ili_slots) {
  sym_ref gen = {generic->univ_ref_context, static_cast<sym_struct *>(generic->univ_ref_info)};
  // An augmented copy is replaced by its original, because improvement recognises instances of the
  // same generic by comparing ctx_generic_spec pointers.
  if (gen.sym_ref_sym != nullptr && gen.sym_ref_sym->sym_unaugmented_sym != nullptr) {
    sym_ref unaugmented = sym_unaugmented_sym(gen);
    if (switch_emit_trace) {
      printf("New_instance_ctx: changing augmented %lX %lX to %lX %lX\n",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gen.sym_ref_context)),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gen.sym_ref_sym)),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(unaugmented.sym_ref_context)),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(unaugmented.sym_ref_sym)));
    }
    gen = unaugmented;
  }
  context_ptr c = alloc_context();
  c->ctx_static_link = gen.sym_ref_context;
  c->ctx_generic_spec = gen.sym_ref_sym;
  c->ctx_static_level = generic_region_context != nullptr ? generic_region_context->ctx_static_level : 0;
  region_ref current = vis_current_region();
  int current_level = current.region_ref_region != nullptr ? region_accessibility_level(current) : 0;
  // The difference between the level of the open region and that of the generic, plus the delta of
  // the generic's own context. At level 3, with a generic at level 1 and a context delta of 2, the
  // result is 3 - 1 + 2 = 4.
  c->ctx_accessibility_delta = current_level - (gen.sym_ref_sym != nullptr ? sym_accessibility_level(gen) : 0) +
                               (gen.sym_ref_context != nullptr ? gen.sym_ref_context->ctx_accessibility_delta : 0);
  context_ptr current_context = current_region_context();
  // An instance inside generic code gets a slot and becomes semi-formal, since its actual context
  // is known only once that code is instantiated. Elsewhere, or with no open context, -1 marks it
  // as fully actual.
  c->ctx_ili_slot = (current_context != nullptr && current_context->ctx_ili_slot >= 0)
                        ? region_allocate_ili_ptr_slot(current)
                        : -1;
  c->ctx_dynamic_link = current_context;
  if (total_ili_slots > 0) c->ctx_ili_vector = new_vector_part(1, total_ili_slots);
  c->ctx_instance_sym = NULL_SYM_REF;
  // The region comes from the generic's region context if that has one, otherwise from the generic
  // formal part.
  if (generic_region_context != nullptr && generic_region_context->ctx_region != nullptr) {
    c->ctx_region = generic_region_context->ctx_region;
  } else if (gen.sym_ref_sym != nullptr) {
    c->ctx_region = generic_formal_part_region(sym_to_generic_sym(gen)).region_ref_region;
  }
  // Comes last because the nested context takes over the level and delta set above.
  make_nested_formal_context(c);
  return c;
}

void set_instance_context_instance_sym(context_ptr context, sym_ref instance) { context->ctx_instance_sym = instance; }

context_ptr new_inline_context(sym_ref body, context_ptr body_region_context, int total_ili_slots) {
  context_ptr c = alloc_context();
  c->ctx_static_link = body.sym_ref_context;
  // The field holds the inlined body here, so context_is_for_instance is true for inline contexts
  // as well.
  c->ctx_generic_spec = body.sym_ref_sym;
  c->ctx_static_level = body_region_context != nullptr ? body_region_context->ctx_static_level : 0;
  c->ctx_accessibility_delta = body.sym_ref_context != nullptr ? body.sym_ref_context->ctx_accessibility_delta : 0;
  // An inline context is fully actual even when it is made inside generic code.
  c->ctx_ili_slot = -1;
  c->ctx_dynamic_link = current_region_context();
  if (total_ili_slots > 0) c->ctx_ili_vector = new_vector_part(1, total_ili_slots);
  c->ctx_region = body_region_context != nullptr ? body_region_context->ctx_region : nullptr;
  make_nested_formal_context(c);
  return c;
}

context_ptr new_inline_instance_context(sym_ref body, context_ptr body_region_context, int total_ili_slots,
                                        int generic_formal_ili_slots, int total_llst_slots,
                                        int generic_formal_llst_slots) {
  // Asks for no slots because the vectors are built below from those of the body's context.
  context_ptr c = new_inline_context(body, body_region_context, 0);
  slot_vector_part *old_ili = body_region_context != nullptr ? body_region_context->ctx_ili_vector : nullptr;
  slot_vector_part *old_llst = body_region_context != nullptr ? body_region_context->ctx_llst_vector : nullptr;
  // The new vector is never shorter than the old one: with 5 slots asked for and 8 present it gets
  // 8. Only the generic formal slots are copied, and the rest start as null.
  int ili_size = total_ili_slots > vector_last(old_ili) ? total_ili_slots : vector_last(old_ili);
  int llst_size = total_llst_slots > vector_last(old_llst) ? total_llst_slots : vector_last(old_llst);
  c->ctx_ili_vector = copy_vector(old_ili, ili_size, generic_formal_ili_slots);
  c->ctx_llst_vector = copy_vector(old_llst, llst_size, generic_formal_llst_slots);
  if (body_region_context != nullptr) c->ctx_instance_sym = body_region_context->ctx_instance_sym;
  return c;
}

// Makes the counterpart of old for use inside enclosing: slots are copied, links are improved, and
// the result is entered in the enclosing context's slot so that later improvements find it.
context_ptr new_nested_context(context_ptr old, context_ptr enclosing, int spec_ili_slots) {
  context_ptr c = alloc_context();
  int ili_size = spec_ili_slots > vector_last(old->ctx_ili_vector) ? spec_ili_slots : vector_last(old->ctx_ili_vector);
  c->ctx_ili_vector = copy_vector(old->ctx_ili_vector, ili_size, vector_last(old->ctx_ili_vector));
  c->ctx_llst_vector = copy_vector(old->ctx_llst_vector, vector_last(old->ctx_llst_vector),
                                   vector_last(old->ctx_llst_vector));
  if (old->ctx_static_link != nullptr) {
    // The stored link is seen from inside the generic, so it has to be improved for the enclosing
    // context.
    c->ctx_static_link = improve_context(enclosing, old->ctx_static_link);
  } else if (!context_is_for_instance(old)) {
    // Without a static link, a context that is not an instance takes the one found one level
    // further out.
    c->ctx_static_link = context_lookup(enclosing, nullptr, old->ctx_static_level - 1);
  }
  c->ctx_generic_spec = old->ctx_generic_spec;
  c->ctx_static_level = old->ctx_static_level;
  // The new context is as actual as the one around it: -1 inside a fully actual context, the old
  // slot inside a semi-formal one. Anything else is reported and treated as fully actual.
  if (context_is_fully_actual(enclosing)) {
    c->ctx_ili_slot = -1;
  } else if (context_is_semi_formal(enclosing)) {
    c->ctx_ili_slot = old->ctx_ili_slot;
  } else {
    internal_msg(sym_current_token_position(), "Returning fully actual context",
                 "Enclosing_ctx (%#lX) is not semi-actual in new_nested_context",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(enclosing)));
    c->ctx_ili_slot = -1;
  }
  c->ctx_dynamic_link = enclosing;
  c->ctx_instance_sym = old->ctx_instance_sym;
  // The instance symbol keeps its identity but is now reached through the enclosing context.
  if (c->ctx_instance_sym.sym_ref_sym != nullptr) c->ctx_instance_sym.sym_ref_context = enclosing;
  c->ctx_accessibility_delta = (enclosing != nullptr ? enclosing->ctx_accessibility_delta : 0) +
                               (context_is_for_instance(old) ? old->ctx_accessibility_delta : 0);
  // This entry is what lets improve_context get from the semi-formal old context to the new one.
  // Only a positive slot has a place in the vector.
  if (old->ctx_ili_slot > 0 && enclosing != nullptr) set_nth_ili_ptr_slot(enclosing, old->ctx_ili_slot, c);
  c->ctx_region = old->ctx_region;
  make_nested_formal_context(c);
  return c;
}

// Gives a context a clean set of slots. Without an instance symbol both vectors are replaced; with
// one, the slots of the parameter region keep their values and only those after them are cleared.
void replace_context_vectors(context_ptr context, int last_ili_slot, int last_llst_slot) {
  sym_ref instance = context->ctx_instance_sym;
  if (instance.sym_ref_sym == nullptr) {
    context->ctx_ili_vector = last_ili_slot > 0 ? new_vector_part(1, last_ili_slot) : nullptr;
    context->ctx_llst_vector = last_llst_slot > 0 ? new_vector_part(1, last_llst_slot) : nullptr;
    return;
  }
  region_ref params = profile_parameter_region_with_improve(subp_profile(sym_to_subp_sym(instance)));
  int params_ili = params.region_ref_region != nullptr ? region_last_ili_slot_allocated(params) : 0;
  int params_llst = params.region_ref_region != nullptr ? region_last_llst_slot_allocated(params) : 0;
  if (!context_ili_vector_is_extended(context, last_ili_slot) ||
      !context_llst_vector_is_extended(context, last_llst_slot)) {
    heap_struct *saved = mr_the_current_heap;
    comp_unit_ptr owner = mr_comp_unit(context);
    // The added parts must come from the pool that holds the context. Taken from the current heap,
    // they could be released while the context still points at them.
    if (owner != nullptr && owner->memory_pool != nullptr) mr_the_current_heap = owner->memory_pool;
    extend_context_ili_vector(context, last_ili_slot);
    extend_context_llst_vector(context, last_llst_slot);
    mr_the_current_heap = saved;
  }
  // If the parameters end at slot 3 and last_ili_slot is 7, slots 4 to 7 become null and 1 to 3
  // stay.
  for (int n = params_ili + 1; n <= last_ili_slot; ++n) set_nth_ili_ptr_slot(context, n, nullptr);
  for (int n = params_llst + 1; n <= last_llst_slot; ++n) vector_set(context->ctx_llst_vector, n, nullptr);
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

region_ref context_region(context_ptr context) {
  // A context without a region gives the null reference, not a reference with only its context
  // filled in.
  if (context == nullptr || context->ctx_region == nullptr) return NULL_REGION_REF;
  return {context, context->ctx_region};
}

void set_context_region(context_ptr context, region_ref region) { context->ctx_region = region.region_ref_region; }

bool context_is_for_instance(context_ptr context) { return context != nullptr && context->ctx_generic_spec != nullptr; }

// Covers fully formal contexts with slot 0 and semi-formal ones with a positive slot.
bool context_is_within_generic(context_ptr context) { return context != nullptr && context->ctx_ili_slot >= 0; }

generic_sym_ref *instance_context_generic_spec(context_ptr context) {
  // Reads the start of the context as a symbol reference, so the leading fields of context_struct
  // must keep the layout of generic_sym_ref. The result points into the context and is not a copy.
  return reinterpret_cast<generic_sym_ref *>(context);
}

sym_ref instance_context_instance_sym(context_ptr context) { return context->ctx_instance_sym; }

int context_ili_slot(context_ptr context) { return context->ctx_ili_slot; }

int context_accessibility_delta(context_ptr context) { return context->ctx_accessibility_delta; }

// ---------------------------------------------------------------------------
// Improvement
// ---------------------------------------------------------------------------

static unsigned long ctx_address(const void *c) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(c)); }

static context_ptr ili_context(context_ptr holder, int slot, context_ptr unimproved) {
  context_ptr found = slot >= 1 ? static_cast<context_ptr>(nth_ili_ptr_slot(holder, slot)) : nullptr;
  // An empty slot or a number below 1 is reported and gives the caller's fallback. Both calls in
  // improve_context pass null so that they can detect this and keep the stored context.
  if (found == nullptr) {
    internal_msg(sym_current_token_position(), "Returning unimproved context",
                 "improve_context found null in ili_slot %d of %lX", slot, ctx_address(holder));
    return unimproved;
  }
  return found;
}

// Turns a stored context r into the one that holds for the query context q, and returns r itself
// when nothing better is found. Fully formal contexts are matched by level in context_lookup;
// semi-formal ones are found through slots.
context_ptr improve_context(context_ptr q, context_ptr r) {
  if (q == nullptr || r == nullptr || q == r || context_is_fully_actual(r)) return r;
  // A fully formal query without a static link has nothing to offer for the improvement.
  if (context_is_fully_formal(q) && q->ctx_static_link == nullptr) return r;
  if (context_is_fully_formal(r)) return context_lookup(q, r, r->ctx_static_level);
  // r is semi-formal.
  if (r->ctx_generic_spec != nullptr && r->ctx_generic_spec == q->ctx_generic_spec) {
    // Both belong to the same generic, so the query context is itself the actual form of r.
    if (switch_emit_trace) printf("Returning %lX as improvement of semi-formal %lX\n", ctx_address(q), ctx_address(r));
    return q;
  }
  // The actual form of r is stored in a slot of the actual form of d, the context r was created
  // in. The branches below therefore look for that second context, a, first.
  context_ptr d = r->ctx_dynamic_link;
  if (d == nullptr || d == q || context_is_fully_actual(d)) return r;
  context_ptr a;
  if (context_is_fully_formal(d)) {
    a = context_lookup(q, d, d->ctx_static_level);
    if (a == d || a == r) return r;
  } else if (d->ctx_generic_spec != nullptr && d->ctx_generic_spec == q->ctx_generic_spec) {
    if (switch_emit_trace) printf("Returning %lX as improvement of semi-formal %lX\n", ctx_address(q), ctx_address(d));
    a = q;
  } else {
    // Goes one dynamic link further out and then comes back in through a slot. If d has slot 2 and
    // r has slot 3, then a is slot 2 of i and the answer is slot 3 of a.
    context_ptr i = improve_context(q, d->ctx_dynamic_link);
    if (i == d || i == d->ctx_dynamic_link || i == nullptr || context_is_fully_formal(i)) return r;
    a = ili_context(i, d->ctx_ili_slot, nullptr);
    if (a == nullptr || a == d || a == r) return r;
  }
  // A fully formal context holds no actual values to read the slot from.
  if (context_is_fully_formal(a)) return r;
  context_ptr answer = ili_context(a, r->ctx_ili_slot, nullptr);
  if (answer == nullptr) return r;
  // A mismatch is only printed while tracing; the answer is returned all the same.
  if (switch_emit_trace && r->ctx_generic_spec != nullptr && r->ctx_generic_spec != answer->ctx_generic_spec) {
    printf("*** Potential bug in improve semi-formal context\n*** mismatch in 'generic_spec' field");
    printf("*** query_ctx: ");
    print_context(q);
    printf("*** result_ctx: ");
    print_context(answer);
    printf("*** improved_ctx: ");
    print_context(r);
  }
  return answer;
}

static context_ptr dynamic_search(context_ptr q, region_struct *g) {
  if (g == nullptr) return nullptr;
  // Starts at the query's dynamic link, so the query context itself is never the answer.
  for (context_ptr c = q->ctx_dynamic_link; c != nullptr; c = c->ctx_dynamic_link) {
    if (c->ctx_region == g) return c;
  }
  return nullptr;
}

// Finds the context at the given static level that corresponds to o when seen from q. At or above
// q's level it climbs the static links; below it, it uses the nested formal context or searches
// the dynamic links. If nothing fits, o comes back unchanged.
context_ptr context_lookup(context_ptr q, context_ptr o, int level) {
  // The region is read before o may be exchanged below, so the searches still look for the
  // original region.
  region_struct *g = o != nullptr ? o->ctx_region : nullptr;
  context_ptr s_improved = nullptr;
  if (o != nullptr && o->ctx_static_link != nullptr) {
    context_ptr s = o->ctx_static_link;
    s_improved = improve_context(q, s);
    // If o is the nested formal context of its static link, the nested context of the improved
    // link takes its place.
    if (s->ctx_nested_formal_ctx == o && s_improved != nullptr && s_improved->ctx_nested_formal_ctx != nullptr) {
      o = s_improved->ctx_nested_formal_ctx;
    }
  }
  bool search_dynamic = false;
  if (level > q->ctx_static_level) {
    context_ptr f = q->ctx_nested_formal_ctx;
    // Only a query at or above q's own level may come without an original context, because the
    // paths here fall back on o.
    CONSISTENCY_CHECK_TEXT(o != nullptr, "orig_ctx");
    if (s_improved == nullptr) {
      // With no static link to compare, the level alone decides.
      if (f != nullptr && f->ctx_static_level == level) return f;
      if (f == nullptr) return o;
      search_dynamic = true;
    } else if (context_is_fully_actual(o->ctx_static_link) && o->ctx_static_level == level) {
      return o;
    } else if (f != nullptr && f->ctx_static_level == level) {
      // If o does not hang on the improved link, the query's nested context is taken. If it does,
      // o is already right provided its level fits.
      if (o->ctx_static_link != s_improved) return f;
      if (o->ctx_static_level == level) return o;
      search_dynamic = true;
    } else if (o->ctx_static_level == level && o->ctx_static_link == s_improved) {
      return o;
    } else {
      search_dynamic = true;
    }
  } else {
    context_ptr c = q;
    while (c != nullptr && c->ctx_static_level > level) c = c->ctx_static_link;
    // The climb may pass over the level: from 4 through a link to 1, a search for level 2 ends
    // here and returns o.
    if (c == nullptr || c->ctx_static_level != level) return o;
    // A context at the right level under a different static parent belongs to another enclosing
    // unit and must not be used.
    if (s_improved != nullptr && o != nullptr && c->ctx_static_link != s_improved) return o;
    if (o == nullptr) return c;
    if (g == nullptr || c->ctx_region == g) return c;
    if (switch_emit_trace) {
      warning_msg(nullptr, sym_current_token_position(), "Trying dynamic links", "Region mismatch in context_lookup");
    }
    // The level fits but the region differs, so the callers along the dynamic chain are tried
    // before giving up.
    context_ptr found = dynamic_search(q, g);
    if (found != nullptr) return found;
    if (context_is_fully_actual(c)) {
      internal_msg(sym_current_token_position(), "returning unimproved context",
                   "No region match in dynamic chain in context_lookup");
      if (switch_emit_trace) {
        printf("**orig_ctx: ");
        print_context(o);
        printf("**ctx found at same level: ");
        print_context(c);
        printf("**dynamic chain: ");
        print_context(q->ctx_dynamic_link);
      }
    }
    // With no region and no improved link to contradict it, a context that has a static link is
    // still accepted.
    if (c->ctx_region == nullptr && s_improved == nullptr && c->ctx_static_link != nullptr) return c;
    return o;
  }
  if (search_dynamic) {
    context_ptr found = dynamic_search(q, g);
    if (found != nullptr) return found;
    internal_msg(sym_current_token_position(), "Returning unimproved context",
                 "context_lookup can't improve ctx at level %d from level %d", level, q->ctx_static_level);
  }
  return o;
}

void improve_ref_context(context_ptr query_context, univ_ref_struct *ref) {
  if (query_context == nullptr) return;
  ref->univ_ref_context = improve_context(query_context, ref->univ_ref_context);
}

// Improves a reference whose actual value is kept in slots n and n + 1 of the improved context.
// Where the value cannot be read, the original reference is left as it was, after a message.
void improve_ref(context_ptr query_context, univ_ref_struct *ref, int n) {
  context_ptr improved = improve_context(query_context, ref->univ_ref_context);
  if (improved == ref->univ_ref_context) return;
  // With no slot number, or in a fully formal context, there is no value to fetch, so only the
  // context is replaced and the pointer stays.
  if (n < 1 || context_is_fully_formal(improved)) {
    ref->univ_ref_context = improved;
    return;
  }
  if (improved->ctx_ili_vector == nullptr) {
    // A semi-formal context without a vector has no values yet, so the formal pointer is kept with
    // the better context. In a fully actual one this is an internal error.
    if (context_is_semi_formal(improved)) {
      ref->univ_ref_context = improved;
    } else {
      internal_msg(sym_current_token_position(), "Returning original ref", "improve_ref found null in ili_ref_slot %d of %lX",
                   n, ctx_address(improved));
    }
    return;
  }
  void **context_slot = vector_slot(improved->ctx_ili_vector, n);
  void **pointer_slot = vector_slot(improved->ctx_ili_vector, n + 1);
  // A null context in the first slot is accepted, but a null pointer in the second means the value
  // was never filled in.
  if (context_slot == nullptr || pointer_slot == nullptr || *pointer_slot == nullptr) {
    internal_msg(sym_current_token_position(), "Returning original ref", "improve_ref found null in ili_ref_slot %d of %lX",
                 n, ctx_address(improved));
    return;
  }
  auto *actual_context = static_cast<context_ptr>(*context_slot);
  ref->univ_ref_info = *pointer_slot;
  if (context_is_fully_actual(improved) && actual_context != nullptr && !context_is_fully_actual(actual_context)) {
    // The stored context may still be described from inside the generic, so it is improved once
    // more, this time with the instance as the query.
    context_ptr improved_again = improve_context(improved, actual_context);
    CONSISTENCY_CHECK_TEXT(context_is_fully_actual(improved_again), "context_is_fully_actual(improved_again)");
    actual_context = improved_again;
  }
  ref->univ_ref_context = actual_context;
}

// Reads slot n of the given context, which is used as it stands and not improved first. The
// pointer comes back unchanged when there is no context, no slot or only formal information; null
// means the slot is empty or not there.
void *improve_ptr(context_ptr context, void *pointer, int n) {
  if (context == nullptr || n < 1 || context_is_fully_formal(context)) return pointer;
  if (context->ctx_ili_vector == nullptr) return context_is_semi_formal(context) ? pointer : nullptr;
  if (n > context->ctx_ili_vector->slv_last_slot) return nullptr;
  return nth_ili_ptr_slot(context, n);
}

// ---------------------------------------------------------------------------
// Debug print
// ---------------------------------------------------------------------------

static void print_vector(const char *label, slot_vector_part *vector, int indent) {
  printf("%*s%s", indent, "", label);
  if (vector == nullptr) {
    printf(" (null slot vector)\n");
    return;
  }
  int last = vector->slv_last_slot;
  for (int n = 1; n <= last; ++n) {
    // Starts a new row at slots 1, 6, 11 and so on.
    if ((n - 1) % 5 == 0) printf("\n%*s", indent + 2, "");
    printf(" %#lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(vector_get(vector, n))));
  }
  printf("\n");
}

static void print_context_indented(context_ptr c, int indent, int depth) {
  if (c == nullptr) {
    printf("%*s (null context)\n", indent, "");
    return;
  }
  printf("%*s%#lX\n", indent, "", ctx_address(c));
  // Static and dynamic links are both followed, so output can double at each step; beyond depth 8
  // only the address is printed.
  if (depth > 8) return;
  printf("%*s ctx_static_link:\n", indent, "");
  print_context_indented(c->ctx_static_link, indent + 2, depth + 1);
  if (c->ctx_generic_spec != nullptr) {
    printf("%*s ctx_generic_spec: ", indent, "");
    print_sym({nullptr, static_cast<sym_struct *>(c->ctx_generic_spec)});
    if (c->ctx_instance_sym.sym_ref_sym != nullptr) {
      printf("%*s ctx_instance_sym: ", indent, "");
      print_sym(c->ctx_instance_sym);
    }
  }
  printf("%*s ctx_static_level: %d\n", indent, "", c->ctx_static_level);
  printf("%*s ctx_dynamic_link:\n", indent, "");
  print_context_indented(c->ctx_dynamic_link, indent + 2, depth + 1);
  printf("%*s ctx_ili_slot: %d%s\n", indent, "", c->ctx_ili_slot,
         c->ctx_ili_slot < 0 ? " (means fully actual)" : c->ctx_ili_slot == 0 ? " (means fully formal)" : " (semi-formal)");
  printf("%*s ctx_region: %lX", indent, "", ctx_address(c->ctx_region));
  if (c->ctx_region != nullptr && c->ctx_region->region_containing_sym.sym_ref_sym != nullptr) {
    printf(", sym: %s", sym_full_expanded_name(c->ctx_region->region_containing_sym));
  }
  // Printed as an address only, because the nested context links back to this one and following it
  // would repeat the same records.
  printf("\n%*s ctx_nested_formal_ctx: %lX\n", indent, "", ctx_address(c->ctx_nested_formal_ctx));
  print_vector(" ctx_ili_vector:", c->ctx_ili_vector, indent);
  print_vector(" ctx_llst_vector:", c->ctx_llst_vector, indent);
}

void print_context(context_ptr context) { print_context_indented(context, 0, 0); }
