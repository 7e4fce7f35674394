// The symbol layer's public interface: symbols, designators, compilation-unit
// records, declarative regions, contexts, representation items on symbols,
// visibility and name lookup.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include <cstddef>
#include <cstdint>

#include "heap.h"
#include "lti.h"
#include "options.h"
#include "host.h"
#include "tokens.h"
#include "sym_names.h"
#include "util.h"

// Declares the data model of the symbol layer and the operations on it. A declared entity is a
// record that starts with sym_struct and is linked into a part of a declarative region, and it is
// handled as a pair of context and record so that one generic declaration can be seen through many
// instances. Region views form a stack that says which regions enclose the current point and how
// far into each of them declarations are visible; lookup works on those views. Representation
// items and check masks hang on the symbol header. Package Standard and the run-time entities are
// reached through two global tables.
struct spelling_struct;
struct region_view_struct;
struct region_state_struct;
struct use_struct;
struct use_cache_struct;
struct hash_table_struct;
struct sym_rep_struct;
struct suppress_flags_positions_struct;
struct slot_vector_part;

// ===========================================================================
// Symbol header and references
// ===========================================================================

enum sym_kind_enum : uint8_t {
  // The value is the tag in the one-byte sym_kind member and tells which record really lies behind
  // a sym_struct pointer. It has to be tested before a reference is converted to one of the typed
  // kinds.
  SYM_KIND_PKG = 0,
  SYM_KIND_SUBP = 1,
  SYM_KIND_GENERIC_PKG = 2,
  SYM_KIND_GENERIC_SUBP = 3,
  SYM_KIND_SUBTYPE = 4,
  SYM_KIND_OBJ = 5,
  SYM_KIND_EXCEPTION = 6,
  SYM_KIND_STMT_LABEL = 7,
  SYM_KIND_BLOCK_STMT = 8,
  SYM_KIND_LOOP_STMT = 9,
  SYM_KIND_ACCEPT_STMT = 10,
  SYM_KIND_PRAGMA = 11
};

// Orders declarations within a region on the scale of the REGION_ constants further down, where
// for example 1000000 starts the private part. Positions are compared as plain integers.
typedef int32_t logical_position;

// The low-level entry word of a symbol: an entry pointer, an LLST slot
// number, or SYM_LLSTE_OF_INSTANCE (use the entry of the instance through
// which the symbol is seen).
constexpr intptr_t SYM_LLSTE_OF_INSTANCE = static_cast<intptr_t>(-1);
// Goes through the unsigned type so that the pointer's bits are kept as they are. The word with
// all bits set is taken by SYM_LLSTE_OF_INSTANCE and so cannot stand for an entry.
inline intptr_t llste_word_from_ptr(void *entry) { return static_cast<intptr_t>(reinterpret_cast<uintptr_t>(entry)); }
// Meaningful just for a word that holds a pointer. A slot number or the instance marker would turn
// into a bogus address, so the caller must have told the cases apart.
inline void *llste_word_to_ptr(intptr_t word) { return reinterpret_cast<void *>(static_cast<uintptr_t>(word)); }

// Common header of the records for the different kinds. The typed references are made by
// reinterpreting a pointer to it, so it has to stay the first member of a record that contains it,
// as in subtype_sym_struct.
struct sym_struct {
  uint8_t sym_kind;       // sym_kind_enum
  uint8_t sym_is_frozen;
  uint16_t sym_xref_index;
  // May be null; sym_position in sym_rep_spec.cpp then falls back to the null source position.
  designator_struct *sym_designator;
  logical_position sym_logical_position;
  // This link and the next are embedded in the symbol, so a record can stand on just one
  // declaration list and one collision chain at a time. Entering the same record in a second
  // region would break the chains of the first.
  sym_struct *sym_next_declared_sym;
  sym_struct *sym_next_colliding_sym;
  region_struct *sym_containing_region;
  // Consulted for generic subprograms when an interfacing item is recorded or asked for. Null
  // means that the generic itself carries them.
  sym_struct *sym_current_instance;
  sym_struct *sym_unaugmented_sym;
  // Null until a first item is recorded. Readers have to accept that, and setters create the
  // record.
  sym_rep_struct *sym_rep_spec_info;
  // A mask of suppress_kind_enum bits. The fifteen kinds together make 32767, which fits in the 16
  // bits.
  uint16_t sym_suppress_flags;
  uint16_t sym_suppress_specified_flags;
  suppress_flags_positions_struct *sym_suppress_positions;
  intptr_t sym_llste;
};

// A type or subtype declaration (also task and protected types and bodies).
struct subtype_sym_struct {
  // Has to remain at offset 0: sym_to_subtype_sym and its inverse reinterpret the same address.
  sym_struct subtype_sym_sym;
  subtype_ref subtype_sym_subtype;
};

// One reference is the whole state of the walk, so copying the iterator saves the place and
// nothing has to be closed.
typedef sym_ref sym_expanded_name_iterator;

// No value stands for success. A found body shows in the returned reference, so test that before
// looking at the status.
enum find_body_status_enum { HAS_NO_BODY = 0, NOT_YET_REACHED = 1, SOURCE_CODE_MISSING = 2 };

// Reads through the record pointer, so a null reference has to be ruled out first with
// is_null_sym_ref.
inline sym_kind_enum sym_kind(sym_ref sym) { return static_cast<sym_kind_enum>(sym.sym_ref_sym->sym_kind); }
// Looks at the record alone. A reference with a null context and a record is a valid one, met for
// symbols that are not seen through an instance.
inline bool is_null_sym_ref(sym_ref sym) { return sym.sym_ref_sym == nullptr; }
// Takes an int so that the raw tag byte of a sym_struct can be passed as well as the enumeration.
inline bool is_generic_sym_kind(int kind) { return kind == SYM_KIND_GENERIC_PKG || kind == SYM_KIND_GENERIC_SUBP; }

// Conversions between the typed references and sym_ref keep both members.
inline sym_ref pkg_sym_to_sym(pkg_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
// The conversions from sym_ref to a typed reference do not check the kind; the caller does, as
// sym_convention tests for SYM_KIND_SUBP before it calls sym_to_subp_sym. A null reference stays
// null in either direction.
inline pkg_sym_ref sym_to_pkg_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<pkg_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref subp_sym_to_sym(subp_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline subp_sym_ref sym_to_subp_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<subp_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref generic_sym_to_sym(generic_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline generic_sym_ref sym_to_generic_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<generic_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref obj_sym_to_sym(obj_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline obj_sym_ref sym_to_obj_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<obj_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref exception_sym_to_sym(exception_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline exception_sym_ref sym_to_exception_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<exception_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref stmt_sym_to_sym(stmt_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline stmt_sym_ref sym_to_stmt_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<stmt_sym_struct *>(r.sym_ref_sym)}; }
inline sym_ref subtype_sym_to_sym(subtype_sym_ref r) { return {r.sym_ref_context, reinterpret_cast<sym_struct *>(r.sym_ref_sym)}; }
inline subtype_sym_ref sym_to_subtype_sym(sym_ref r) { return {r.sym_ref_context, reinterpret_cast<subtype_sym_struct *>(r.sym_ref_sym)}; }

void initialize_sym(sym_struct *sym, sym_kind_enum kind, designator_ptr designator);
sym_ref new_sym_ref(context_ptr context, sym_ptr sym);
bool sym_refs_are_equal(sym_ref a, sym_ref b);
sym_ref sym_with_improvement(context_ptr query_context, sym_ref sym);
sym_ref sym_unaugmented_sym(sym_ref sym);

const char *sym_file_name(sym_ref sym);
bool sym_is_external_to_source_file(sym_ref sym);
sym_ref sym_next_declared_sym(sym_ref sym);
region_ref sym_containing_region(sym_ref sym);
void set_sym_containing_region(sym_ref sym, region_ref region);
sym_ref sym_enclosing_sym(sym_ref sym);
sym_ref sym_current_instance(sym_ref sym);
// Order matters here. Once a generic subprogram has a current instance, its import, export,
// convention, link name and external name are written to and read from that instance, and items
// recorded on the generic earlier are no longer looked at.
void set_sym_current_instance(sym_ref sym, sym_ref instance);
const char *sym_full_expanded_name(sym_ref sym);
bool get_next_expanded_name_sym(sym_expanded_name_iterator *iterator, sym_ref *next);
comp_unit_ptr sym_comp_unit(sym_ref sym);
bool sym_is_library_unit(sym_ref sym);
bool sym_is_subunit(sym_ref sym);
int sym_accessibility_level(sym_ref sym);
region_ref vis_full_region_of_enclosing_region_part(region_ref part);

void *sym_llste(sym_ref sym);
void set_sym_llste(sym_ref sym, void *entry);
void copy_sym_llst_slot_num(sym_ref stub, sym_ref subunit);

// The query and the setter differ in what they need: freezing also takes the position of the
// freezing point, so the flag byte in the header should not be set by hand.
bool sym_is_frozen(sym_ref sym);
void set_sym_is_frozen(sym_ref sym, source_position freezing_point);

bool sym_is_current_instance_of_type(sym_ref sym);
bool sym_is_overloadable(sym_ref sym);
bool sym_is_inherited_subp(sym_ref sym);
bool sym_is_body(sym_ref sym);
bool sym_is_body_stub(sym_ref sym);
bool sym_is_instance(sym_ref sym);
bool sym_requires_completion(sym_ref sym);
bool sym_is_renaming(sym_ref sym);
sym_ref sym_renames(sym_ref sym);
bool sym_is_renaming_of_lib_unit(sym_ref sym);
bool syms_are_homographs(sym_ref a, sym_ref b);
bool syms_denote_same_declaration(sym_ref a, sym_ref b);

// Bodies: the subunit of a body stub, and the body of a declaration, found
// in the current compilation or read from the program library. The status
// is written only when no body is returned (and may be null).
sym_ref find_subunit_given_stub(sym_ref stub, dependency_kind_enum dependency);
sym_ref find_body(sym_ref spec, dependency_kind_enum dependency, find_body_status_enum *status);
sym_ref find_body_in_library(sym_ref decl, dependency_kind_enum dependency, find_body_status_enum *status,
                             bool force_slurp);
// The body of an instance: the generic body seen through the instance.
sym_ref instance_of_generic_body(sym_ref instance, sym_ref generic_body, dependency_kind_enum dependency);

void print_sym(sym_ref sym);

// Subtype symbols (new_subtype_sym, subtype_sym_subtype,
// set_subtype_sym_subtype) belong to the types layer: types/types.h.

// ===========================================================================
// Designators and compilation-unit records
// ===========================================================================

// designator_struct and its operations, and the label records: sym_names.h.

struct comp_unit_list_struct {
  // A unit can be on several such lists at once, since the link is in this node and not in the
  // unit.
  comp_unit_ptr cu_element;
  comp_unit_list_struct *next;
  source_position position;
};
// Points at a node of the list, so the nodes must stay in place while a walk is under way.
typedef comp_unit_list_struct *withed_private_iterator;

// One record per compilation unit. It owns no symbol itself but refers to the unit's symbol, its
// heap and its parent, which is how the position of a unit in the library hierarchy is followed
// upwards.
struct comp_unit_struct {
  sym_ref sym;
  heap_struct *memory_pool;
  int generation_number;
  region_view_struct *top_of_vis_stack;
  void *augmented_sym_map;
  unit_info_struct *unit_info;
  comp_unit_ptr parent;
  void *inst_and_stub_list;
  comp_unit_ptr next;
  comp_unit_list_struct *withed_privates;
  // A unit may have a limited and a full record. These two members link the pair, so the same
  // library unit can be met under two different pointers, and comparing pointers alone does not
  // show that they belong together.
  comp_unit_ptr limited_view;
  comp_unit_ptr full_view;
  uint8_t is_private;
  uint8_t is_subunit;
  uint8_t has_llst_info;
  // Shares one byte with is_limited. As a bit-field it has no address and holds 0 to 15, so use it
  // as a flag and do not pass a pointer to it.
  uint8_t do_not_reclaim : 4;
  uint8_t is_limited : 4;
};
constexpr comp_unit_ptr NULL_COMP_UNIT_PTR = nullptr;
// A power of two. The hash of a unit name is a full 32-bit value and has to be reduced to 0 to 127
// before it can index a table of this size.
constexpr int COMP_UNIT_TABLE_SIZE = 128;

// The compilation unit being analysed and package Standard's unit.
extern comp_unit_ptr current_comp_unit;
extern comp_unit_ptr standard_cu;
extern heap_struct *cu_heap_ptr;

comp_unit_ptr cu_new_comp_unit();
void _cu_add_withed_private(comp_unit_ptr unit, comp_unit_ptr withed);
void start_withed_private_cu_iterator(withed_private_iterator *iterator, comp_unit_ptr unit);
bool get_next_withed_private_cu(withed_private_iterator *iterator, source_position *position, comp_unit_ptr *unit);
// Gives the unreduced hash, so two names that differ here may still share a table entry; the name
// itself has to be compared too.
uint32_t cu_unit_name_hash(const char *name);
void save_comp_unit(comp_unit_ptr unit);
comp_unit_ptr lookup_saved_comp_unit(const char *full_name, bool find_body, bool full_view);
bool saved_comp_unit(comp_unit_ptr unit);
void cu_remove_saved_comp_unit(comp_unit_ptr unit);
const char *cu_full_unit_name(comp_unit_ptr parent, designator_ptr designator);
const char *cu_comp_unit_file_name(const void *pointer);
comp_unit_ptr find_comp_unit_containing_ptr(const void *pointer);
comp_unit_ptr full_comp_unit_from_lim_comp_unit(comp_unit_ptr limited);
comp_unit_ptr lim_comp_unit_from_full_comp_unit(comp_unit_ptr full);
void print_comp_unit(comp_unit_ptr unit);

// ===========================================================================
// Declarative regions
// ===========================================================================

constexpr int NESTING_LEVEL_OF_STANDARDS_REGION = 1;
// Tied to region_hash_bucket: bits 2 to 7 are six bits, which give 64 values. Changing one without
// the other would leave buckets unused or index past the table.
constexpr int REGION_HASH_BUCKETS = 64;

struct hash_table_struct {
  // Masking replaces a division and works because the number of buckets is a power of two. With 64
  // buckets the mask is 63, and a value of 105 lands in bucket 105 & 63 = 41.
  int hash_table_mask;
  sym_struct *hash_table_syms[REGION_HASH_BUCKETS];
};

// Node of the lists of completions still owed by a region. It holds a full reference and its own
// link, so listing a symbol here does not disturb its declaration and collision chains.
struct completions_to_be_done_struct {
  completions_to_be_done_struct *next_sym;
  sym_ref sym;
  // Lets an entry be marked as gone while it stays linked, so a reader of the list has to look at
  // the mark and not take a non-null list as proof that something is owed.
  bool removed;
};
typedef completions_to_be_done_struct *sym_list_ptr;

// One part of a declarative region. The parts of a region are separate records joined by
// region_next, so counts and lists in one record cover that part and not the region as a whole.
struct region_struct {
  region_struct *region_next;
  sym_ref region_containing_sym;
  // Together with region_last_sym this allows appending at the end without a walk, which keeps the
  // symbols in the order in which they were declared.
  sym_struct *region_first_sym;
  sym_struct *region_last_sym;
  hash_table_struct *region_hash_table;
  use_struct *region_uses_list;
  int region_accessibility_level;
  bool region_is_within_generic;
  int region_nesting_level;
  int region_total_syms_declared;
  int region_completions_required_in_visible_part;
  int region_completions_required_in_private_part;
  // Goes down again when a declaration turns out to need no body: importing a subprogram takes one
  // off the region at the top of the view stack.
  int region_completions_required_in_body_part;
  // Also goes up without a written completion, when an imported deferred constant was not removed
  // from the private completions list.
  int region_completions_done_in_this_part;
  sym_list_ptr region_completions_required_for_incomplete_types;
  // Deferred constants are looked for here too, not just private types: an import removes the
  // constant through remove_from_region_priv_compl_list.
  sym_list_ptr region_completions_required_for_private_types;
  sym_list_ptr region_abstract_subps_to_be_overridden;
  bool region_allocate_from_enclosing;
  int region_ili_slot;
  int region_last_ili_slot_allocated;
  int region_last_llst_slot_allocated;
};

// Serves both kinds of use clause. A package use needs the region alone; a type use has the type
// as well, next to the region that declares it, as the parameters of the two adding functions
// show.
struct use_struct {
  region_ref use_region;
  subtype_ref use_type;
  // Where in the region the clause stands, which allows a use to be disregarded at points before
  // it.
  logical_position use_position;
  use_struct *use_next;
};

// Holds the symbol to hand out next and not the last one given, so the end of the walk is a null
// reference.
struct region_part_decls_iterator {
  sym_ref next;
};
// Nests the walk over one part in a walk over the parts. When the inner one is exhausted the outer
// member moves to another part and the inner is started afresh.
struct region_decls_iterator {
  region_ref current_region_part;
  region_part_decls_iterator current_region_part_decls_iterator;
};
// Walks the symbols that share one designator. It keeps the designator because a collision chain
// may also hold other names that fell into the same bucket.
struct region_meanings_iterator {
  designator_ptr designator;
  region_ref current_region_part;
  sym_ref current_meaning;
  region_struct *region_part_with_slot;
};
// Carries the visible mark given at the start, so the limit stays the same for the whole walk even
// if the view advances meanwhile.
struct region_uses_iterator {
  region_ref current_region_part;
  use_struct *current_use;
  logical_position visible_mark;
};
// The iterator is simply a node pointer. The node it stands on must not be freed during the walk.
typedef sym_list_ptr sym_list_iterator;
// A plain function pointer: the comparison cannot carry state of its own and sees nothing but the
// two references.
typedef bool (*sym_compare_func)(sym_ref, sym_ref);

region_ref new_empty_region(sym_ref containing_sym, int accessibility_level, bool is_within_generic, int nesting_level);
region_ref new_concatenated_region(region_ref existing);
region_ref new_augmented_region(region_ref unaugmented, bool concatenate);
void concatenate_regions(region_ref head, region_ref tail);
void set_region_containing_sym(region_ref region, sym_ref sym);
sym_ref region_containing_sym(region_ref region);
// Takes a pointer, unlike its neighbours, because references are passed by value and a change to a
// copy would be lost to the caller.
void region_ref_set_context(region_ref *region, context_ptr context);
region_ref region_with_improved_context(context_ptr query_context, region_ref region);
region_ref region_preceding_part(region_ref region);
const char *region_file_name(region_ref region);

int region_nesting_level(region_ref region);
int region_accessibility_level(region_ref region);
bool region_is_within_generic(region_ref region);
int number_of_syms_in_region_part(region_ref region);
bool region_has_uses(region_ref region);
bool is_null_sym_list(sym_list_ptr list);
inline bool is_null_region_ref(region_ref r) { return r.region_ref_region == nullptr; }

// Since a region may consist of several parts, two references can name different parts of the same
// region. Use this when the very part matters and regions_are_equal when the region as a whole
// does.
bool region_parts_are_equal(region_ref a, region_ref b);
bool regions_are_equal(region_ref a, region_ref b);
bool region_is_part_of_region(region_ref part, region_ref whole);

void introduce_sym_in_region(sym_ref sym, region_ref part);
void start_region_part_decls_iterator(region_part_decls_iterator *iterator, region_ref part);
void continue_region_part_decls_iterator(region_part_decls_iterator *iterator, region_ref part, sym_ref last_seen);
bool get_next_decl(region_part_decls_iterator *iterator, sym_ref *decl);
void start_region_decls_iterator(region_decls_iterator *iterator, region_ref part);
bool get_next_decl_in_region(region_decls_iterator *iterator, sym_ref *decl);
void start_region_meanings_iterator(region_meanings_iterator *iterator, designator_ptr designator, region_ref part);
bool get_next_meaning(region_meanings_iterator *iterator, sym_ref *meaning);
int region_sym_collision_index(sym_ref sym, sym_compare_func compare);
// The bucket of a canonical spelling: bits 2 to 7 of its address, mixed
// with the higher bits so that 64-bit addresses spread over the buckets.
int region_hash_bucket(const char *canon);

int region_ili_slot(region_ref region);
void set_region_ili_slot(region_ref region, int slot);
int region_last_ili_slot_allocated(region_ref region);
int region_allocate_ili_ptr_slot(region_ref region);
int region_allocate_ili_ref_slot(region_ref region);
int region_last_llst_slot_allocated(region_ref region);
int region_allocate_llst_slot(region_ref region);
bool region_allocate_from_enclosing_region(region_ref region);
void set_region_allocate_from_enclosing_region(region_ref region, bool value);

void add_to_region_sym_list(sym_list_ptr *list, sym_ref sym);
bool remove_from_region_compl_list(sym_list_ptr *list, sym_ref sym);
bool remove_from_region_abs_subp_list(region_ref region, sym_ref sym);
bool remove_from_region_inc_type_list(region_ref region, sym_ref sym);
// The result must not be dropped: specify_sym_is_imported counts a completion itself when this
// returns false, and the tally would be off by one otherwise.
bool remove_from_region_priv_compl_list(region_ref region, sym_ref sym);
void start_sym_list_iterator(sym_list_iterator *iterator, sym_list_ptr list);
bool get_next_sym_list_element(sym_list_iterator *iterator, sym_ref *sym);
bool find_completion_error(region_ref region);
void print_region_priv_compl_err_if_any(region_ref region);
void print_region_inc_type_err_if_any(region_ref region);
void print_subp_override_error_if_any(region_ref region);

void region_add_pkg_use(region_ref region, region_ref used, logical_position position);
void region_add_type_use(region_ref region, subtype_ref type, region_ref declaring, logical_position position);
void start_region_uses_iterator(region_uses_iterator *iterator, region_ref region, logical_position visible_mark);
bool get_next_use(region_uses_iterator *iterator, region_ref *used_region, subtype_ref *used_type);

void print_logical_position(logical_position position);
void print_region_part(region_ref region);
void print_region(region_ref region);

// ===========================================================================
// Instantiation and inline contexts
// ===========================================================================

struct slot_vector_part {
  // First and last are both included, so a part holds slv_last_slot - slv_first_slot + 1 slots.
  // With 11 and 15 that is five, and slot 13 is found at slv_vector[2].
  int slv_first_slot;
  int slv_last_slot;
  // Vectors grow by linking another part and not by moving the old one, so a slot outside the
  // range of this part is searched for in the earlier ones.
  slot_vector_part *slv_prev_vector_part;
  // Decides how the memory is given back: a part from the host allocator does not disappear with
  // the heap and has to be released separately.
  bool slv_from_host;  // taken from the host allocator, not from a heap
  void *slv_vector[];  // slots slv_first_slot .. slv_last_slot
};
// Bytes of a part holding `slots` slots.
constexpr size_t slot_vector_part_size(int slots) {
  // Room for at least one slot is reserved, even for 0 or a negative count. With 8-byte pointers
  // the header takes 24 bytes, so three slots need 24 + 24 = 48 bytes and none still gives 32.
  return offsetof(slot_vector_part, slv_vector) + static_cast<size_t>(slots > 0 ? slots : 1) * sizeof(void *);
}
// Parts larger than one heap object come from the host allocator.
constexpr bool slot_vector_part_needs_host(int slots) { return slot_vector_part_size(slots) > MR_MAX_ALLOC; }

// The environment through which a shared generic or inlined declaration is seen. The record of the
// declaration stays one and the same; what differs from instance to instance is looked up in the
// slot vectors here.
struct context_struct {
  // The enclosing context in terms of nesting, followed level by level when a stored context of an
  // outer level is looked up. The dynamic link further down is a separate chain and cannot replace
  // it.
  context_struct *ctx_static_link;
  void *ctx_generic_spec;
  int ctx_static_level;
  int ctx_accessibility_delta;
  context_struct *ctx_dynamic_link;
  // Its sign classifies the context: negative is fully actual, zero fully formal and positive
  // semi-formal. Storing a slot number here therefore also changes what the three predicates below
  // answer.
  int ctx_ili_slot;
  context_struct *ctx_nested_formal_ctx;
  slot_vector_part *ctx_llst_vector;
  slot_vector_part *ctx_ili_vector;
  sym_ref ctx_instance_sym;
  region_struct *ctx_region;
};

// Untyped form of the reference pairs, for slots that may hold a reference to different sorts of
// records. The type of the record is not stored, so reader and writer of a slot have to agree on
// it.
struct univ_ref_struct {
  context_struct *univ_ref_context;
  void *univ_ref_info;
};

constexpr int CTX_SHARED_FORMAL_LEVELS = 20;

// A null context answers false here and in the next two tests, so the three together do not cover
// null and a caller has to handle it apart.
inline bool context_is_fully_actual(context_ptr c) { return c != nullptr && c->ctx_ili_slot < 0; }
inline bool context_is_fully_formal(context_ptr c) { return c != nullptr && c->ctx_ili_slot == 0; }
inline bool context_is_semi_formal(context_ptr c) { return c != nullptr && c->ctx_ili_slot > 0; }

context_ptr new_formal_context(int nesting_level);
context_ptr new_formal_context_for_region(int nesting_level, region_ref region);
context_ptr new_semiformal_context(int nesting_level);
context_ptr new_instance_context(univ_ref_struct *generic, context_ptr generic_region_context, int total_ili_slots);
void set_instance_context_instance_sym(context_ptr context, sym_ref instance);
context_ptr new_inline_context(sym_ref body, context_ptr body_region_context, int total_ili_slots);
context_ptr new_inline_instance_context(sym_ref body, context_ptr body_region_context, int total_ili_slots,
                                        int generic_formal_ili_slots, int total_llst_slots,
                                        int generic_formal_llst_slots);
context_ptr new_nested_context(context_ptr old, context_ptr enclosing, int spec_ili_slots);

region_ref context_region(context_ptr context);
void set_context_region(context_ptr context, region_ref region);
bool context_is_for_instance(context_ptr context);
bool context_is_within_generic(context_ptr context);
generic_sym_ref *instance_context_generic_spec(context_ptr context);
sym_ref instance_context_instance_sym(context_ptr context);
int context_ili_slot(context_ptr context);
int context_accessibility_delta(context_ptr context);

void extend_context_ili_vector(context_ptr context, int last_slot);
void extend_context_llst_vector(context_ptr context, int last_slot);
bool context_ili_vector_is_extended(context_ptr context, int slot);
bool context_llst_vector_is_extended(context_ptr context, int last_slot);
void replace_context_vectors(context_ptr context, int last_ili_slot, int last_llst_slot);
void *nth_ili_ptr_slot(context_ptr context, int n);
void set_nth_ili_ptr_slot(context_ptr context, int n, void *value);
// Fills a pair through a pointer instead of returning a pointer, because a reference consists of
// two values; the caller provides the storage.
void get_nth_ili_ref_slot(context_ptr context, int n, univ_ref_struct *ref);
void set_nth_ili_ref_slot(context_ptr context, int n, univ_ref_struct *ref);
void *nth_llst_slot(context_ptr context, int n);
void set_nth_llst_slot(context_ptr context, int n, void *value);

// The first argument is the context through which the asker looks and the second the one stored
// with the item. Swapping them compiles silently, as both have the same type.
// sym_specified_address shows the intended order.
context_ptr improve_context(context_ptr query_context, context_ptr stored_context);
void improve_ref_context(context_ptr query_context, univ_ref_struct *ref);
void improve_ref(context_ptr query_context, univ_ref_struct *ref, int ili_ref_slot);
void *improve_ptr(context_ptr context, void *pointer, int ili_ptr_slot);
context_ptr context_lookup(context_ptr query_context, context_ptr stored_context, int static_level);
void print_context(context_ptr context);

// ===========================================================================
// Representation items and check suppression on symbols
// ===========================================================================

// calling_convention_kind comes with the reference types (sym_refs.h).

enum mode_kind : uint8_t { MODE_IN = 0, MODE_OUT = 1, MODE_IN_OUT = 2 };

// capitalization_kind comes with the option tables (options.h).

enum suppress_kind_enum : uint16_t {
  // The kinds are single bits so that several can be combined in one mask; zero is the answer for
  // a name that is no check.
  CHK_KIND_NONE = 0,
  CHK_KIND_ACCESS = 1,
  CHK_KIND_ACCESSIBILITY = 2,
  CHK_KIND_DISCRIMINANT = 4,
  CHK_KIND_DIVISION = 8,
  CHK_KIND_ELABORATION = 16,
  CHK_KIND_INDEX = 32,
  CHK_KIND_LENGTH = 64,
  CHK_KIND_OVERFLOW = 128,
  CHK_KIND_RANGE = 256,
  CHK_KIND_STORAGE = 512,
  CHK_KIND_TAG = 1024,
  CHK_KIND_ASSERTION = 2048,
  CHK_KIND_FINALIZATION = 4096,
  CHK_KIND_END_OF_STREAM = 8192,
  // The highest bit in use. Of the 16 bits of the mask just one is free above it, so a further
  // kind would fit but a second one would not.
  CHK_KIND_CEILING = 16384,
  // The union of the fifteen bits above, 1 + 2 + ... + 16384 = 32767. It has to be extended
  // together with a new kind, since print_suppress_flags recognizes a full mask by equality.
  CHK_KIND_ALL = 32767
};
// A separate type because a combination such as 384 is no enumerator of suppress_kind_enum.
typedef uint16_t suppress_flags_type;

// Zeroed when it is made, so a new member should be designed to mean "not specified" at zero.
// Convention and capitalization are set explicitly instead.
struct min_sym_rep_spec_struct {
  uint8_t is_imported;
  uint8_t is_exported;
  uint8_t is_global;
  uint8_t subp_is_inline;
  // Null stands for no name given. The text is referred to and not copied, which also holds for
  // the external name.
  const char *specified_link_name;
  const char *specified_external_name;
  // Present when its tree_info is not null; the context alone says nothing.
  tree_ref specified_address;
  uint8_t subp_is_asynchronous;
  uint8_t convention_is_specified;
  // For subprograms read the convention through sym_convention, which takes it from the profile;
  // this byte may differ from it.
  uint8_t convention;  // calling_convention_kind
  uint8_t name_is_discarded;
  uint8_t is_union;
  uint8_t is_local_hider;
  uint8_t subp_is_no_return;
  uint8_t capitalization;  // capitalization_kind
};

struct sym_rep_spec_span_struct {
  source_position_ptr imported_position;
  source_position_ptr exported_position;
  source_position_ptr global_position;
  source_position_ptr subp_inline_position;
  source_position_ptr subp_asynchronous_position;
  source_position_ptr link_name_position;
  source_position_ptr external_name_position;
  source_position_ptr convention_position;
  source_position_ptr discard_position;
  source_position_ptr union_position;
  source_position_ptr no_return_position;
  // Points to a copy that belongs to this record, since set_sym_address_position moves its end
  // when the clause is extended.
  source_position_ptr address_position;
};

struct sym_rep_struct {
  // Must stay first: without spans just the bytes of this member are allocated and the pointer is
  // still typed as the full record.
  min_sym_rep_spec_struct basic_info;
  sym_rep_spec_span_struct span_info;  // allocated only when spans are kept
};

// suppress_flags_positions_struct is the program library's record (lti.h):
// one position per kind, in the order access, accessibility, ceiling,
// discriminant, division, elaboration, index, length, overflow, range,
// storage, tag, assertion, finalization, end of stream, all.
typedef suppress_flags_positions_struct *suppress_flags_positions_ptr;

sym_rep_struct *new_sym_rep_spec_info();
sym_rep_struct *copy_sym_rep_spec(sym_rep_struct *rep);
void specify_sym_is_imported(sym_ref sym);
bool sym_is_imported(sym_ref sym);
void specify_sym_is_exported(sym_ref sym);
bool sym_is_exported(sym_ref sym);
void specify_sym_link_name(sym_ref sym, const char *name);
bool sym_link_name_is_specified(sym_ref sym);
const char *sym_specified_link_name(sym_ref sym);
void specify_sym_external_name(sym_ref sym, const char *name);
bool sym_external_name_is_specified(sym_ref sym);
const char *sym_specified_external_name(sym_ref sym);
void specify_sym_address(sym_ref sym, tree_ref address);
bool sym_address_is_specified(sym_ref sym);
tree_ref sym_specified_address(sym_ref sym);
void set_sym_address_position(sym_ref sym, source_position_ptr position);
source_position_ptr sym_address_position(sym_ref sym);
void set_sym_convention(sym_ref sym, calling_convention_kind convention);
void set_sym_default_convention(sym_ref sym, calling_convention_kind convention);
bool sym_convention_is_specified(sym_ref sym);
calling_convention_kind sym_convention(sym_ref sym);
void specify_sym_capitalization(sym_ref sym, capitalization_kind kind);
bool sym_capitalization_is_specified(sym_ref sym);
capitalization_kind sym_specified_capitalization(sym_ref sym);
void specify_sym_name_is_discarded(sym_ref sym);
bool sym_name_is_discarded(sym_ref sym);
void specify_subp_inline(sym_ref sym);
bool subp_inline_specified(sym_ref sym);
void specify_subp_asynchronous(sym_ref sym);
bool subp_asynchronous_specified(sym_ref sym);
void specify_subp_no_return(sym_ref sym);
bool subp_no_return_specified(sym_ref sym);
void specify_sym_is_union(sym_ref sym);
bool sym_is_union(sym_ref sym);
void specify_sym_is_local_hider(sym_ref sym);
bool sym_is_local_hider(sym_ref sym);
void specify_sym_is_global(sym_ref sym);
bool sym_is_global(sym_ref sym);

suppress_kind_enum determine_check(const char *check_name);
source_position_ptr suppress_flags_position(suppress_flags_positions_ptr positions, suppress_kind_enum kind);
void set_suppress_flags_position(suppress_flags_positions_ptr positions, suppress_kind_enum kind,
                                 source_position_ptr position);
void print_suppress_kind(suppress_kind_enum kind);
void print_suppress_flags(suppress_flags_type flags);
suppress_flags_type sym_suppress_flags(sym_ref sym);
suppress_flags_type sym_suppress_specified_flags(sym_ref sym);

// ===========================================================================
// Visibility and declaration
// ===========================================================================

constexpr logical_position REGION_BEGIN = 0;
// The constants divide one integer scale into zones: formal part and visible part below 1000000,
// private part up to 1999999, body from 2000000. Adding a constant means keeping this order, as
// comparisons depend on it.
constexpr logical_position REGION_AFTER_FORMAL_PART = 499999;
// The last position of the visible part. Taken as a mark it takes in a declaration at 999999 but
// not one at 1000000, where the private part begins.
constexpr logical_position REGION_END_VISIBLE_PART = 999999;
constexpr logical_position REGION_BEGIN_PRIVATE_PART = 1000000;
constexpr logical_position REGION_END_PRIVATE_PART = 1999999;
constexpr logical_position REGION_BEGIN_BODY_PART = 2000000;
// Lies above the start of the body zone by a million, so as a mark it takes in declarations of the
// three parts.
constexpr logical_position REGION_SEEN_WHOLE = 3000000;
// One more than REGION_SEEN_WHOLE, so a declaration given this position stays hidden even in a
// region that is seen whole.
constexpr logical_position REGION_NEVER_VISIBLE = 3000001;

// Success is 0, so a bare truth test of the status reads the wrong way round; compare with
// visible. The enumerators are unscoped, and a local variable called visible would hide this one.
enum lookup_status_enum { visible = 0, not_yet_visible = 1, not_found = 2 };
typedef lookup_status_enum region_lookup_status_enum;

// One level of the stack of enclosing regions. The state of being inside a region is kept here and
// not in region_struct, so a region can be entered again later with other marks.
struct region_view_struct {
  region_ref region_view_region;
  // The three marks are positions on the REGION_ scale and record separate limits: how far
  // declarations are introduced, visible and frozen. They advance at different times, so one
  // cannot be derived from another.
  logical_position region_view_introduced_mark;
  logical_position region_view_visible_mark;
  logical_position region_view_frozen_mark;
  mark_struct region_view_heap_mark;
  sym_ref region_view_iterator_mark;
  region_state_struct *region_view_region_state;
  use_cache_struct *region_view_uses_cache;
  uint16_t region_view_in_handler;
  uint8_t region_view_late_overridings_present;
  uint8_t region_view_restricted_discrim_and_cur_inst;
  // Links to the view of the enclosing region; following it from vis_top_view leads outwards.
  region_view_struct *region_view_next;
};

// TRUE while every full view counts as visible (IL emission sets it).
extern bool emitter_visibility;

// May be null when no region has been entered, which callers have to test before they use the
// view.
region_view_struct *vis_top_view();
// The reference may have a null region, for the same reason as vis_top_view;
// remove_from_region_priv_compl_list is followed by such a test in specify_sym_is_imported.
region_ref vis_current_region();
context_ptr vis_current_context();
void init_region_view(region_view_struct *view, region_ref region, logical_position initial_mark);
void vis_initialize();
void vis_make_standard_visible();
void vis_enter_region(region_ref region, logical_position initial_mark);
// Calls pair up with vis_enter_region. Views are recycled through a free list, so a pointer from
// vis_top_view should not be kept across the exit.
void vis_exit_region();
void vis_enter_private_part();
bool vis_make_ancestor_private_parts_visible();
void vis_set_subunit_visibility_in_current_region(sym_ref stub);
void vis_make_introduced_declarations_visible();
void vis_freeze_current_region();
logical_position vis_enclosing_region_frozen_mark(region_ref region);
logical_position vis_enclosing_region_visible_mark(region_ref region);
bool vis_region_is_enclosing(region_ref region);
bool vis_full_view_is_visible(sym_ref full_view);
void vis_declare(sym_ref sym);
void vis_introduce(sym_ref sym);
void vis_introduce_without_homograph_check(sym_ref sym);
lookup_status_enum vis_find_prior_homograph(sym_ref sym, sym_ref *prior);
void vis_declare_inherited_subprogram(subp_sym_ref inherited, logical_position position);
subtype_sym_ref vis_find_corresponding_partial_type(subtype_sym_ref type_decl);
lookup_status_enum vis_lookup_corresponding_declaration(sym_ref completion, sym_ref *declaration);

// ===========================================================================
// Name lookup, with and use clauses
// ===========================================================================

struct used_type_list_struct {
  subtype_ref used_type;
  used_type_list_struct *next;
};
// Groups the use clauses by region: one entry per used region, with the types used from it in a
// list of their own.
struct use_cache_struct {
  region_ref used_region;
  used_type_list_struct *used_type_list;
  use_cache_struct *next_use;
};

// The lookups answer in two ways at once: the status says whether something was found and whether
// it is visible yet, and the candidates come back through the list.
lookup_status_enum vis_region_lookup(designator_ptr designator, region_view_struct *view, tree_list_ref *list);
lookup_status_enum vis_lookup_direct_name(designator_ptr designator, tree_list_ref *list);
lookup_status_enum vis_lookup_statement_identifier(designator_ptr designator, tree_list_ref *list);
lookup_status_enum vis_lookup_direct_name_in_current_region(designator_ptr designator, tree_list_ref *list);
lookup_status_enum vis_lookup_selector_name(designator_ptr selector, region_ref prefix_region, tree_list_ref *list);
lookup_status_enum vis_lookup_corresponding_stub(designator_ptr name, sym_ref *stub);
bool vis_name_hides_local_declaration(designator_ptr name);
void vis_report_local_hiding(designator_ptr name, sym_ref hidden);
void vis_use_pkg(pkg_sym_ref pkg);
void vis_use_type(subtype_ref type);
void vis_validate_uses_cache();
lookup_status_enum vis_find_all_types_in_region(region_ref region, tree_list_ref *list);
lookup_status_enum vis_find_all_directly_visible_types(tree_list_ref *list);
lookup_status_enum vis_find_all_types_in_region_and_directly_visible(region_ref region, tree_list_ref *list);
bool vis_operators_of_type_are_directly_visible(subtype_ref type);
sym_ref vis_with_unit(sym_ref unit, sym_ref augmented_parent, bool private_with);
sym_ref vis_tmp_declare(sym_ref unit);
sym_ref vis_tmp_declare_in_aug_region(sym_ref unit, region_ref augmented_parent_region, bool private_with);
void vis_merge_withs(region_ref source, region_ref target);
void vis_merge_context_clause(comp_unit_ptr other);
// The symbol of a candidate of a lookup result.
sym_ref vis_candidate_sym(tree_list_ref list, tree_struct *candidate);

// ===========================================================================
// Enclosing-construct queries and late overridings
// ===========================================================================

bool vis_at_comp_unit_level();
bool vis_immediately_enclosed_in_comp_unit();
bool vis_immediately_enclosed_in_library_unit();
bool vis_immediately_enclosed_in_pkg_spec();
bool vis_immediately_enclosed_in_pkg_spec_visible_part();
bool vis_immediately_enclosed_in_private_part();
bool vis_immediately_enclosed_in_pkg_body();
bool vis_immediately_enclosed_in_subp_body();
bool vis_in_stmts();
bool vis_sym_in_current_region(sym_ref sym);
bool vis_sym_in_current_region_part(sym_ref sym);
sym_ref vis_innermost_callable_construct();
sym_ref vis_innermost_entry_body_or_accept();
sym_ref vis_innermost_enclosing_body();
bool vis_innermost_enclosing_body_is_task_body();
sym_ref vis_enclosing_accept();
bool vis_in_generic_subprogram_profile();
bool vis_enclosed_in_generic_declaration();
bool vis_enclosed_in_generic_pkg_spec_visible_part();
bool vis_region_in_same_generic_body(region_ref region1, region_ref region2, bool *region1_in_generic_body);
void vis_check_exit(sym_ref named_loop, source_position position);
bool vis_immediately_enclosed_in_protected_unit();
bool vis_immediately_enclosed_in_protected_definition();
bool vis_immediately_enclosed_in_protected_body();
bool vis_immediately_enclosed_in_task_unit();
subtype_ref vis_immediately_enclosing_task_definition();
bool vis_in_task();
sym_ref vis_innermost_accept_with_corresponding_decl(sym_ref entry);
bool vis_allow_count_attribute(sym_ref entry);

// A walk over the late overridings of one type in one package body.
struct late_overridings_iterator {
  pkg_sym_ref body;
  subtype_ref type;
  logical_position visible_mark;
  // Untyped, so that the record of a late overriding need not be declared in this header. Code
  // outside the two iterator functions should not look at it.
  void *next;
};
void vis_record_late_overriding(subtype_ref type, subp_sym_ref overriding);
bool vis_type_has_late_overridings(subtype_ref type);
void vis_start_late_overridings_iterator(late_overridings_iterator *iterator, subtype_ref type);
bool vis_get_next_late_overriding(late_overridings_iterator *iterator, subp_sym_ref *overriding);

// ===========================================================================
// State of the layer across a source file
// ===========================================================================

// Resets every piece of state of this folder that lives across a source
// file (view free list, shared formal contexts, the current unit).
void symbols_reset_state();

// ===========================================================================
// Entities of other kinds (their records grow with their own modules)
// ===========================================================================

#include "sym_kinds.h"

// ===========================================================================
// Package Standard and package System
// ===========================================================================

struct global_std_struct {
  pkg_sym_ref std_pkg_standard;
  subtype_ref std_boolean;
  subtype_ref std_integer;
  subtype_ref std_positive;
  subtype_ref std_natural;
  subtype_ref std_character;
  subtype_ref std_wide_character;
  subtype_ref std_string;
  subtype_ref std_wide_string;
  subtype_ref std_duration;
  subtype_ref std_root_integer;
  subtype_ref std_root_real;
  subtype_ref std_universal_integer;
  subtype_ref std_universal_real;
  subtype_ref std_universal_fixed;
  exception_sym_ref std_constraint_error;
  exception_sym_ref std_program_error;
  exception_sym_ref std_storage_error;
  exception_sym_ref std_tasking_error;
  exception_sym_ref std_numeric_error;
  // Its constants are built at the first use, so reach the package through
  // build_package_standard_ascii and not by reading this member.
  pkg_sym_ref std_pkg_ascii;
  heap_struct *std_heap;
};

// Package Standard's entities; null references until it is built.
extern global_std_struct global_std;

// The interned spellings of "Left" and "Right", the parameter names of the
// predefined operators.
extern const char *left_hash_string;
// Being interned, these can be compared with a canonical spelling by pointer, without comparing
// the characters.
extern const char *right_hash_string;

// Builds package Standard from the target configuration. Called once per
// run at front-end start-up, with the heap that becomes std_heap current.
void build_package_standard();
// Package Standard.ASCII, its 79 constants built at its first use.
pkg_sym_ref build_package_standard_ascii();
// The compilation unit of package System (found once, then checked against
// the target configuration), or null when there is none.
comp_unit_ptr pkg_system_cu();
// Checks System's Min_Int, Max_Int, Default_Bit_Order and Memory_Size
// against the target configuration (internal messages on mismatch).
void check_pkg_system_configuration(comp_unit_ptr system_cu);
// Forgets Standard, System and the run-time entities (tests only: a run
// builds Standard once).
void standard_reset_for_tests();

// ===========================================================================
// Predefined and run-time-system entities
// ===========================================================================

struct global_rts_struct {
  // Each member has an accessor function below, such as subtype_controlled for
  // finalization_controlled. Go through these, as the members may still be null before the entity
  // has been asked for.
  subtype_ref exception_occurrence;
  subtype_ref exception_id;
  subtype_ref tags_tag;
  subtype_ref calendar_time;
  subtype_ref real_time_time;
  subtype_ref finalization_controlled;
  subtype_ref finalization_limited_controlled;
  subtype_ref task_identification_task_id;
  subtype_ref system_address;
  subtype_ref system_any_priority;
  subtype_ref system_interrupt_priority;
  subtype_ref system_priority;
  subtype_ref system_bit_order;
  subtype_ref root_storage_pool;
  subtype_ref ada_interrupt_id;
  subtype_ref ada_root_stream_type;
  subtype_ref ada_stream_element_array;
  // The priority bounds, the moduli and the storage unit are kept as trees and not as numbers, so
  // a caller that needs the value has to evaluate the tree.
  tree_ref any_priority_first;
  tree_ref any_priority_last;
  tree_ref priority_first;
  tree_ref priority_last;
  tree_ref interrupt_priority_first;
  tree_ref interrupt_priority_last;
  tree_ref default_priority;
  tree_ref max_binary_modulus;
  tree_ref max_nonbinary_modulus;
  tree_ref system_storage_unit;
  subp_sym_ref ada_streams_write;
  subp_sym_ref ada_streams_read;
};
extern global_rts_struct global_rts;

comp_unit_ptr irts_top_level_libunit_cu(const char *libunit_name);
pkg_sym_ref irts_package(comp_unit_ptr parent_cu, const char *child);
sym_ref lookup_sym_in_rts_pkg_no_error(pkg_sym_ref pkg, const char *name);
sym_ref lookup_sym_in_rts_pkg(pkg_sym_ref pkg, const char *name);
subtype_ref irts_subtype_no_error(comp_unit_ptr parent_cu, const char *child, const char *type_name);

subtype_ref subtype_exception_occurrence();
subtype_ref subtype_exception_id();
subtype_ref subtype_tags_tag();
subtype_ref subtype_calendar_time();
subtype_ref subtype_real_time_time();
subtype_ref subtype_task_identification_task_id();
subtype_ref subtype_controlled();
subtype_ref subtype_limited_controlled();
subtype_ref subtype_root_storage_pool();
subtype_ref subtype_ada_interrupt_id();
subtype_ref subtype_ada_root_stream_type();
subtype_ref subtype_ada_stream_element_array();
subtype_ref subtype_system_address();
subtype_ref subtype_system_any_priority();
subtype_ref subtype_system_priority();
subtype_ref subtype_system_interrupt_priority();
subtype_ref subtype_system_bit_order();
subp_sym_ref subp_ada_streams_write();
subp_sym_ref subp_ada_streams_read();
tree_ref any_priority_first();
tree_ref any_priority_last();
tree_ref priority_first();
tree_ref priority_last();
tree_ref interrupt_priority_first();
tree_ref interrupt_priority_last();
tree_ref default_priority();
tree_ref max_binary_modulus();
tree_ref max_nonbinary_modulus();
// The tree of System.Storage_Unit.
tree_ref system_storage_unit();
pkg_sym_ref pkg_machine_code();

// The run-time configuration package (System.RTS, or its child named by
// the front-end option rts_config_id).
sym_ref irts_configuration_sym(const char *configuration_item_name);
sym_ref irts_configuration_sym_wrap(const char *configuration_item_name);
bool irts_configuration_bool(const char *configuration_bool_name);

// ===========================================================================
// Operations of later modules of this layer (statement symbols, primitive
// operations, generic units): each reports that the construct is not yet
// analysed and gives the null answer.
// ===========================================================================

bool subp_is_user_equality_returning_boolean(subp_sym_ref subp);
// The null answer reaches the caller as a region without a record, so test it with
// is_null_region_ref before following it.
region_ref stmt_sym_region_ref(stmt_sym_ref stmt);
bool subtype_could_be_scalar_in_instance(subtype_ref subtype);
// Lists of instances and stubs of a compilation unit (generic units).
void add_stub_to_current_inst_and_stub_list(sym_ref stub);
void create_inst_and_stub_list_for_subunit(comp_unit_ptr parent);

// Operator declarations and new primitive operations; statement symbols and
// labels.
#include "op_decl.h"
#include "stmt_syms.h"
#include "subp_body.h"

// Cross-reference collection (its module comes later): the kinds of
// references, and a reference to a symbol that may be of another unit.
enum xref_ref_kind_enum : uint8_t {
  // Numbers are not grouped by meaning: the end of an assignment is 13 and its beginning 20. Test
  // for single kinds and do not compare ranges.
  NYI_REF = 0,
  PARENT_OF_SUBTYPE_REF = 1,
  PARENT_OF_DERIVED_TYPE_REF = 2,
  SUBP_CALL_REF = 3,
  TYPE_FOR_VARIABLE_REF = 4,
  END_OF_SUBPROGRAM_REF = 5,
  END_OF_PACKAGE_REF = 6,
  ERROR_REF = 7,
  PARENT_OF_ACCESS_TYPE_REF = 8,
  END_OF_TASK_REF = 9,
  END_OF_PROTECTED_REF = 10,
  SUBP_REF = 11,
  ASSIGNEE_REF = 12,
  END_OF_ASSIGN_REF = 13,
  IN_REF = 14,
  IN_OUT_REF = 15,
  OUT_REF = 16,
  REP_SPEC_REF = 17,
  REP_ADDRESS_REF = 18,
  REP_COMPONENT_REF = 19,
  BEGIN_OF_ASSIGN_REF = 20,
  END_OF_PARAMS = 21,
  END_OF_ONE_PARAM = 22,
  BEGIN_OF_PARAMS = 23,
  BEGIN_OF_ASSIGNEE_REF = 24,
  COMPONENT_OF_ARRAY_TYPE_REF = 25,
  ALL_REF = 26,
  PREFIX_REF = 27,
  LOOP_REF = 28,
  LABEL_REF = 29,
  HANDLE_EXCEPT_REF = 30,
  RAISE_EXCEPT_REF = 31,
  PKG_REF = 32,
  END_OF_PREFIX_REF = 33
};
void xref_build_possibly_extern_ref(sym_ref sym, source_position position, xref_ref_kind_enum kind);
#include "xref.h"
#include "generic.h"
#include "generic_match.h"
#include "instantiate.h"
#include "generic_actuals.h"
