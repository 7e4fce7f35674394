// Per-kind symbol records and the operations on them that the symbol core,
// regions and visibility call. Each record begins with the symbol header.
// Included at the end of symbols.h.
#pragma once

// ---------------------------------------------------------------------------
// Subprogram profiles
// ---------------------------------------------------------------------------

#include <cstdarg>

// A 32-bit value, so different type sequences can share one. Unequal signatures can rule a match
// out, but equal signatures alone do not prove that two profiles conform.
typedef uint32_t type_signature_hash;

// Side record of a profile, reached through its profile_info pointer. The two arrays carry no
// length here, so code walking them needs the parameter count from elsewhere, as
// number_of_formals_in_anonymous_profile gives it.
struct profile_info_struct {
  calling_convention_kind profile_calling_convention;
  bool has_special_no_return_type;
  // Runs parallel to profile_anonymous_parameter_array of the owning profile: the same index gives
  // a parameter's subtype there and its mode here. The two arrays must be filled together.
  mode_kind *profile_anonymous_mode_array;
  tree_ref *default_value_array;
};

// Parameters are held in one of two ways: as declarations in the parameter region, or, for
// intrinsic profiles, as bare subtypes in the anonymous array. Code that lists the parameters must
// handle both forms, which is what profile_type_iterator is for.
struct profile_struct {
  // For an intrinsic profile this is the shared empty region, so an empty region does not show
  // that there are no parameters. Because that region is shared, a declaration added to it would
  // appear in all the profiles that use it.
  region_ref profile_parameter_region;
  subtype_ref profile_return_subtype;
  type_signature_hash profile_type_signature;
  // Holds subtypes only, with no names or declarations. The modes and default values that belong
  // to the same parameters sit in profile_info.
  subtype_ref *profile_anonymous_parameter_array;
  source_position_ptr profile_span;
  // A plain structure copy duplicates only this pointer, after which both profiles share one
  // convention, one set of modes and one set of defaults. A profile that is to differ in these
  // needs its own side record.
  profile_info_struct *profile_info;
};

// The largest number of parameters of an intrinsic profile built from a list.
constexpr int MAX_ANONYMOUS_PARAMS = 15;

// Takes only the parameter region. A function's result is added afterwards with
// set_profile_return_subtype.
profile_ref new_profile(region_ref parameter_region);
// The answer comes back as the return value, so the caller must go on with the returned profile
// and not with the one passed in.
profile_ref profile_with_improved_context(context_ptr query_context, profile_ref profile);
calling_convention_kind profile_calling_convention(profile_ref profile);
void set_profile_calling_convention(profile_ref profile, calling_convention_kind convention);
region_ref profile_parameter_region_with_improve(profile_ref profile);
subtype_ref profile_return_subtype_with_improve(profile_ref profile);
void set_profile_return_subtype(profile_ref profile, subtype_ref result_subtype);
bool profile_is_function(profile_ref profile);
// Returns nothing: the result is kept in profile_type_signature of the record. It reflects the
// profile as it stands at the call, so the parameters and the result subtype should be in place
// first.
void calculate_profile_type_signature(profile_ref profile);
// Needed because neither the profile nor its side record has a count field for the anonymous
// arrays.
int number_of_formals_in_anonymous_profile(profile_ref profile);
// The shared empty parameter region of the intrinsic profiles, made at the
// first request.
region_ref intrinsic_shared_empty_region();
bool profile_is_intrinsic(profile_ref profile);
bool profile_has_special_no_return_type(profile_ref profile);

// State of one walk over the types of a profile, owned by the caller. It can follow both parameter
// forms: region_iterator serves declared parameters, anonymous_type_given serves the anonymous
// array, and return_type_given records whether the result has been handed out.
struct profile_type_iterator {
  // Held by value, so its type must be complete here. That is one reason this header is included
  // at the end of symbols.h and not on its own.
  region_part_decls_iterator region_iterator;
  profile_ref profile_part;
  int16_t anonymous_type_given;
  bool return_type_given;
};
// Must come before the first get_next call on the iterator, since a local iterator starts with
// indeterminate contents.
void start_profile_type_iterator(profile_type_iterator *iterator, profile_ref profile);
// The return value tells whether a type was delivered through the pointer, so the usual form is a
// while loop on the call. The out value should not be used once the call has answered false.
bool get_next_profile_type(profile_type_iterator *iterator, subtype_ref *type);
// Advances the same iterator state as get_next_profile_type, so calling both in one loop body
// would step twice and skip types. Choose one of them for a walk.
bool get_next_profile_type_and_mode(profile_type_iterator *iterator, subtype_ref *type, mode_kind *mode);

// The weakest of the four conformance levels, looking at types and not at modes. For example, P (X
// : in Integer) and P (X : out Integer) are type conformant but not mode conformant. Each stronger
// level includes the weaker ones.
bool profiles_are_type_conformant(profile_ref a, profile_ref b);
bool profiles_are_mode_conformant(profile_ref a, profile_ref b);
// Adds to mode conformance that subtypes match statically and conventions agree. The language
// makes intrinsic subprograms subtype conformant with no others, so intrinsic_ok lets the caller
// say whether an intrinsic convention is acceptable in its case.
bool profiles_are_subtype_conformant(profile_ref a, profile_ref b, bool intrinsic_ok);
// The earlier declaration first, the completion second; messages are placed
// at the completion.
bool profiles_are_fully_conformant(profile_ref spec, profile_ref completion, bool report_mismatch = false);
// The arguments form two pairs: from_subtype belongs to from_profile and to_subtype to to_profile.
// All four positions matter, and since both members of a pair have the same types as their
// counterparts, the compiler will not notice a swap.
bool profiles_are_corresponding(profile_ref from_profile, profile_ref to_profile, subtype_ref from_subtype,
                                subtype_ref to_subtype);
// Gives the profile with new_type in the place of old_type, as a derived type's inherited
// operation needs it. For example, Op (X : T; N : Integer) derived from T to D becomes Op (X : D;
// N : Integer). derive_formal_param takes the same pair of types for a single parameter.
profile_ref derive_profile(profile_ref profile, subtype_ref old_type, subtype_ref new_type);
// A prefixed call writes the first parameter before the dot, so the view has one parameter fewer.
// Op (X : T; N : Integer) called as X.Op (N) is seen with N alone.
profile_ref get_prefixed_view_of_profile(profile_ref profile);
obj_sym_ref parameter_by_name(profile_ref profile, designator_ptr name);
// Defaults are addressed by number here because parameters of an anonymous profile have no
// declaration to hang an expression on. The reader get_nth_default_parm_value must be given the
// same number.
void set_nth_default_parm_value(profile_ref profile, int nth, tree_ref value);
tree_ref get_nth_default_parm_value(profile_ref profile, int nth);
source_position profile_source_position(profile_ref profile);
// Gives a pointer to a span, while profile_source_position gives a single position by value. Each
// has its own specify operation.
source_position_ptr profile_span(profile_ref profile);
void specify_profile_span(profile_ref profile, source_position_ptr span);
void specify_profile_source_position(profile_ref profile, source_position position);
void print_profile(profile_ref profile);

// Intrinsic profiles: parameters in the record's anonymous arrays, over
// the shared empty region, convention intrinsic. The list forms end with a
// null subtype; procedure lists give each subtype's mode after it (as int).
profile_ref new_profile_for_intrinsic_function_from_alist(subtype_ref result_subtype, subtype_ref first_param,
                                                          va_list further);
// The compiler cannot check the arguments behind the dots, so the closing null must be passed as a
// subtype_ref; a bare 0 would go as an int and be read with the wrong type. Two parameters are
// passed as result, first, second, null.
profile_ref new_profile_for_intrinsic_function(subtype_ref result_subtype, subtype_ref first_param, ...);
// The fixed-argument forms take no closing null and have their argument types checked, so they are
// the easier choice when the parameter count is known to be small.
profile_ref new_parameterless_function_profile(subtype_ref result_subtype);
profile_ref new_one_param_function_profile(subtype_ref result_subtype, subtype_ref param);
profile_ref new_two_param_function_profile(subtype_ref result_subtype, subtype_ref param_1, subtype_ref param_2);
// The caller runs va_start and va_end around this call. After the call its va_list is
// indeterminate if arguments were read from it, so it must not be read further without a new
// va_start.
profile_ref new_profile_for_intrinsic_procedure_from_alist(subtype_ref first_param, va_list further);
// The first parameter's mode is the first argument behind the dots, then subtypes and modes
// alternate: T1, mode 1, T2, mode 2, null. Leaving out one mode shifts the rest, so that a subtype
// would be read as an int.
profile_ref new_profile_for_intrinsic_procedure(subtype_ref first_param, ...);
// Takes the same argument sequence as new_profile_for_intrinsic_procedure. The difference is the
// mark that profile_has_special_no_return_type asks for.
profile_ref new_profile_for_intrinsic_procedure_special_no_return(subtype_ref first_param, ...);
profile_ref new_one_param_procedure_profile(subtype_ref param, mode_kind mode);
profile_ref new_one_param_procedure_profile_special_no_return(subtype_ref param, mode_kind mode);
profile_ref new_two_param_procedure_profile(subtype_ref param_1, mode_kind mode_1, subtype_ref param_2,
                                            mode_kind mode_2);
// First step of building a profile whose parameter count is known only at run time. For n = 3,
// call this, then add_one_param_to_allocated_profile three times with different numbers, then
// finish_profile_for_intrinsic_procedure with 3. Until then the profile is incomplete and should
// not be compared or walked.
profile_ref start_new_profile_for_intrinsic_procedure_n_params(int n);
profile_ref start_new_profile_for_intrinsic_procedure_n_params_special_no_return(int n);
// The result subtype is given at the start, so the later steps add only parameters.
profile_ref start_new_profile_for_intrinsic_function_n_params(int n, subtype_ref result_subtype);
// Fills one place in a profile made by one of the start forms; it takes no count and does not
// return a new profile. The number must lie within the n given at the start, since the record
// keeps no length to check against.
void add_one_param_to_allocated_profile(profile_ref profile, int nth, subtype_ref param, mode_kind mode);
// Receives n again because the record has no field for it. Pass the same number as to the start
// form.
void finish_profile_for_intrinsic_procedure(profile_ref profile, int n);

// ---------------------------------------------------------------------------
// Package symbols
// ---------------------------------------------------------------------------

struct late_overriding_info_struct;
// Declared without a body because the record below holds only pointers to it. Code that looks
// inside needs the full definition.
struct stmt_tree_struct;

// One record serves specs, bodies, stubs, renamings and limited views; the flags tell them apart,
// and many of the links have meaning only for one of these roles.
struct pkg_sym_struct {
  // Must stay the first member. The record's address is then also the address of its header, which
  // lets the symbol core treat it as a general symbol.
  sym_struct pkg_sym_sym;
  region_ref pkg_sym_region;
  comp_unit_struct *pkg_sym_comp_unit;
  pkg_sym_ref pkg_sym_rename;
  source_position pkg_sym_end_position;
  uint8_t pkg_sym_is_pure;
  uint8_t pkg_sym_is_body;
  uint8_t pkg_sym_is_stub;
  // Shares one byte with the next field, four bits each. A value is cut to its low four bits, so
  // storing 16 would leave 0; store 0 or 1 only.
  uint8_t pkg_sym_is_limited_view : 4;
  uint8_t pkg_sym_group_is_specified : 4;
  stmt_tree_struct *pkg_sym_body_stmts;
  // Leads from a body to its spec. The record has no link in the other direction, so a body cannot
  // be reached from its spec through these fields.
  pkg_sym_ref pkg_sym_spec_from_body;
  // Leads from a subunit's symbol to the stub that stands for it in the parent, and again has no
  // counterpart pointing back.
  pkg_sym_ref pkg_sym_corresponding_stub;
  region_state_struct *pkg_sym_region_state;
  // Belongs to bodies: record_late_overriding_in_pkg_body adds to it, and the late-overriding
  // queries and iterator declared further down read it.
  late_overriding_info_struct *pkg_sym_late_overriding_info;
  const char *pkg_sym_group_name;
};

// For callers that supply the region themselves; set_pkg_region must then be called before
// anything asks for the package's declarations.
pkg_sym_ref new_pkg_sym_no_region(designator_ptr designator);
pkg_sym_ref new_pkg_sym(designator_ptr designator);
pkg_sym_ref new_pkg_body_sym(designator_ptr designator);
region_ref pkg_region(pkg_sym_ref pkg);
void set_pkg_region(pkg_sym_ref pkg, region_ref region);
comp_unit_ptr pkg_comp_unit(pkg_sym_ref pkg);
void set_pkg_comp_unit(pkg_sym_ref pkg, comp_unit_ptr unit);
// Has neither a setter nor a field of its own, so its answer has to follow from the other marks of
// the record.
bool pkg_is_spec(pkg_sym_ref pkg);
bool pkg_is_body(pkg_sym_ref pkg);
void set_pkg_is_body(pkg_sym_ref pkg, bool value);
bool pkg_is_stub(pkg_sym_ref pkg);
void set_pkg_is_stub(pkg_sym_ref pkg, bool value);
bool pkg_is_renaming(pkg_sym_ref pkg);
pkg_sym_ref pkg_renames(pkg_sym_ref pkg);
pkg_sym_ref pkg_spec_from_body(pkg_sym_ref body);
void set_pkg_spec_from_body(pkg_sym_ref body, pkg_sym_ref spec);
bool pkg_is_instance(pkg_sym_ref pkg);
generic_sym_ref pkg_is_instance_of(pkg_sym_ref pkg);
bool pkg_requires_completion(pkg_sym_ref pkg);
// Comparing references is not enough here, because one package can have several symbols, such as
// an augmented copy made for a unit's with clauses. Use this when the question is whether two
// symbols mean the same declaration.
bool pkg_syms_denote_same_declaration(pkg_sym_ref a, pkg_sym_ref b);
bool pkg_body_has_late_overridings(pkg_sym_ref body);
pkg_sym_ref new_pkg_current_instance(designator_ptr designator, region_ref formal_part_region);
pkg_sym_ref new_pkg_instance(designator_ptr designator);
// Combines an existing instance with the augmented copy of its generic. The instance comes first,
// and the generic must already have been augmented.
pkg_sym_ref new_augmented_pkg_instance(pkg_sym_ref unaugmented, generic_sym_ref augmented_generic);
bool pkg_sym_refs_are_equal(pkg_sym_ref a, pkg_sym_ref b);
bool pkg_is_comp_unit(pkg_sym_ref pkg);
bool pkg_is_library_unit(pkg_sym_ref pkg);
bool pkg_is_subunit(pkg_sym_ref pkg);
bool pkg_is_pure(pkg_sym_ref pkg);
void set_pkg_pure(pkg_sym_ref pkg, bool value);
source_position pkg_end_position(pkg_sym_ref pkg);
void set_pkg_end_position(pkg_sym_ref pkg, source_position position);
bool pkg_is_limited_view(pkg_sym_ref pkg);
void set_pkg_is_limited_view(pkg_sym_ref pkg, bool value);
stmt_tree_struct *pkg_body_stmts(pkg_sym_ref pkg);
void set_pkg_body_stmts(pkg_sym_ref pkg, stmt_tree_struct *stmts);
void set_pkg_renames(pkg_sym_ref pkg, pkg_sym_ref renamed);
pkg_sym_ref pkg_corresponding_stub(pkg_sym_ref subunit);
void set_pkg_corresponding_stub(pkg_sym_ref subunit, pkg_sym_ref stub);
// This and the next function are opposite directions of one relation. The package record has only
// a flag for limited views and no link field, so the partner has to be found by other means than a
// stored pointer.
pkg_sym_ref pkg_full_view_from_limited_view(pkg_sym_ref limited);
pkg_sym_ref pkg_limited_view_from_full_view(pkg_sym_ref full);
void specify_pkg_group_name(pkg_sym_ref pkg, const char *name);
// Asks the separate flag in the record, so that a caller need not draw conclusions from the name
// pointer.
bool pkg_group_is_specified(pkg_sym_ref pkg);
const char *pkg_group_name(pkg_sym_ref pkg);
void print_pkg(pkg_sym_ref pkg);
// The emission region state that IL generation records when the package
// spec starts.
region_state_struct *pkg_region_state(pkg_sym_ref pkg);
void set_pkg_region_state(pkg_sym_ref pkg, region_state_struct *state);

// ---------------------------------------------------------------------------
// Subprogram symbols
// ---------------------------------------------------------------------------

enum subp_kind_enum : uint8_t {
  // Bodies, stubs and instances have no kind of their own. They are told apart by subp_is_body,
  // subp_is_body_stub and subp_is_instance, so a switch on the kind alone does not find them.
  SUBP_KIND_PLAIN = 0,
  SUBP_KIND_ENTRY = 1,
  SUBP_KIND_ENUMERAL = 2,
  SUBP_KIND_RENAMING = 3
};

// The family subtype belongs to the entry, while the index and barrier are set on the entry body.
// For entry E (1 .. 3), the family subtype covers 1 .. 3 and the body's index names the chosen
// member.
struct entry_info_struct {
  subtype_ref entry_family_subtype;
  obj_sym_ref entry_index;
  tree_ref entry_barrier;
};
// Keeps both the name as written and what was made of it: renaming_of is the tree of the renamed
// name, corresponding_spec is the declaration that a renaming-as-body completes, and
// implemented_by is a subprogram symbol.
struct renaming_info_struct {
  tree_ref renaming_of;
  subp_sym_ref corresponding_spec;
  subp_sym_ref implemented_by;
};
typedef int32_t enum_pos;
struct ui_struct;
// Position and internal code are separate. In (Red, Green, Blue) the positions are 0, 1 and 2;
// with a representation clause giving 10, 20 and 30, Green keeps position 1 while its value
// becomes 20.
struct enumeral_info_struct {
  enum_pos position;
  const ui_struct *value;
};
struct protected_info_struct {
  bool interrupt_handler;
  struct _tree_ref_list_struct *attach_handler_interrupts;
  source_position_ptr interrupt_handler_position;
};
// The members share the same storage and the union does not record which is in use. Check the
// subprogram's kind before reading: entry_info for entries, enumeral_info for literals,
// renaming_info for renamings. Writing one member destroys the others.
union subp_special_info_union {
  entry_info_struct entry_info;
  enumeral_info_struct enumeral_info;
  protected_info_struct protected_info;
  renaming_info_struct renaming_info;
};

// Data that only a body has, kept apart so that a declaration need not carry it.
// corresponding_decl leads back from the body to its declaration.
struct subp_body_info_struct {
  region_ref body_region;
  subp_sym_ref corresponding_decl;
  // Untyped here, so each user must convert it to the type under which it was stored; the compiler
  // cannot detect a mismatch.
  void *body_stmts;
  tree_ref specified_priority;
  // One bit, sharing its byte with has_returns. It concerns bodies nested inside this one, which
  // is what mark_enclosing_subp_as_having_nested_body passes outward.
  uint8_t has_nested_out_of_line_bodies : 1;
  uint8_t has_returns : 7;
  uint8_t has_MCIs;
  uint16_t is_stub;
  source_position subp_body_end_position;
};

// The primitive-operation record of a subprogram; inheritance and
// overriding fill it.
struct type_list_struct {
  subtype_ref subtype;
  type_list_struct *next;
};
// Exists for operations that take part in inheritance or overriding. The flags, the implementation
// link and the list of types describe the operation's relation to types, not its profile or body.
struct primitive_info_struct {
  uint8_t is_inherited;
  uint8_t is_implemented_by_protected_operation : 4;
  uint8_t is_implemented_by_task_entry : 4;
  uint8_t is_overridden;
  uint8_t is_interface_related;
  // One step of the chain that inherited_subp_implemented_by follows. If D2 inherits Op from D1
  // and D1 inherits it from T, the link goes from D2's Op to D1's and on to T's, where the search
  // ends.
  subp_sym_ref implemented_by;
  // Zero is a usable index, so clearing the record to zero is not enough: a new record must be
  // given -1 explicitly. The next field differs, as its unset value is zero.
  int32_t dispatching_index;               // -1 when none was given
  logical_position sym_original_position;  // 0 when none was recorded
  // The first node lies inside the record and not behind a pointer, so an operation primitive on
  // two types needs one further node. A walk starts at this member's address, and the first node
  // must never be released by itself.
  type_list_struct primitive_on_types;
};

// Zero means that overriding is required, not that the status is unknown. A variable cleared to
// zero therefore already holds a definite answer.
enum subp_status_enum { SUBP_REQUIRES_OVERRIDING = 0, SUBP_IS_NULL = 1, SUBP_HAS_BODY = 2 };

// Common data is stored directly, while data for special kinds, bodies and primitive operations is
// behind three pointers. A plain structure copy would share those parts with the original, so
// later changes through one symbol would show in the other.
struct subp_sym_struct {
  sym_struct sym_info;
  profile_ref profile;
  subp_kind_enum kind;
  // The three fields share one byte as 2, 2 and 4 bits. Two bits hold 0 to 3, so they are meant
  // for small flag values, not counts.
  uint8_t is_abstract : 2;
  uint8_t is_original_abstract : 2;
  uint8_t is_null : 4;
  uint8_t declared_in_protected_unit;
  uint8_t is_user_equal_or_not_equal;
  uint8_t needs_out_of_line_body : 1;
  uint8_t is_overriding : 7;
  // Which union member is behind this pointer follows from kind, so the two must be set in
  // agreement.
  subp_special_info_union *special_info;
  subp_body_info_struct *body_info;
  primitive_info_struct *primitive_info;
  comp_unit_struct *comp_unit;
  subp_sym_ref corresponding_equal;
};

subp_sym_ref new_subp_sym(designator_ptr designator);
subp_sym_ref new_subp_body_sym(designator_ptr designator);
subp_sym_ref new_subp_current_instance(designator_ptr designator, region_ref formal_part_region);
// Instantiation first makes the declaration from the generic's current instance and its context.
// new_subp_body_instance then takes that declaration as its first argument, so the declaration
// must exist before the body.
subp_sym_ref new_subp_instance(designator_ptr designator, subp_sym_ref current_instance, context_ptr instance_context);
subp_sym_ref new_subp_body_instance(subp_sym_ref instance_decl, subp_sym_ref current_instance,
                                    context_ptr instance_context);
// The subprogram symbol of an enumeration literal (kind SUBP_KIND_ENUMERAL)
// with its designator, position and type.
subp_sym_ref new_subp_enumeral_sym(designator_ptr designator, enum_pos position, subtype_ref enum_type);
subp_sym_ref new_subp_entry_sym(designator_ptr designator);
subp_sym_ref new_subp_entry_body_sym(designator_ptr designator);
subp_sym_ref new_subp_renaming_sym(designator_ptr designator);
subp_sym_ref copy_subp(subp_sym_ref subp);
// Entries and protected operations have their own inheriting forms, separate from
// new_subp_inherited_primitive, which needs a parent type and a derived type.
subp_sym_ref new_inherited_entry(subp_sym_ref entry);
subp_sym_ref new_inherited_protected_subp(subp_sym_ref subp);

// As with profiles and objects, the improved symbol is the return value; the argument is only the
// starting point.
subp_sym_ref subp_with_improved_context(context_ptr query_context, subp_sym_ref subp);
region_ref subp_region(subp_sym_ref subp);
// Two subprograms with the same name hide each other when their profiles are type conformant,
// whatever their modes. Put (X : in Integer) and Put (X : out Integer) are homographs; Put (X : in
// Float) is an overloading beside them.
bool subps_are_homographs(subp_sym_ref a, subp_sym_ref b);
generic_sym_ref subp_is_instance_of(subp_sym_ref subp);
bool subp_is_instance_or_inline(subp_sym_ref subp);
bool subp_needs_no_elaboration(subp_sym_ref subp);
source_position subp_end_position(subp_sym_ref subp_body);
void set_subp_end_position(subp_sym_ref subp_body, source_position position);
bool subp_is_entry(subp_sym_ref subp);
bool subp_is_protected_entry(subp_sym_ref subp);
// Meant for the entry's declaration, whereas the index and barrier setters below take the entry
// body. All three concern fields of the same entry_info member, so the symbol must be an entry.
void set_subp_entry_family_subtype(subp_sym_ref entry, subtype_ref discrete_subtype);
obj_sym_ref subp_entry_index(subp_sym_ref entry_body);
void set_subp_entry_index(subp_sym_ref entry_body, obj_sym_ref entry_index);
tree_ref subp_entry_barrier(subp_sym_ref entry_body);
void set_subp_entry_barrier(subp_sym_ref entry_body, tree_ref barrier);
subtype_ref subp_containing_subtype(subp_sym_ref subp);
enum_pos subp_enumeral_position(subp_sym_ref enumeral);
const ui_struct *subp_enumeral_value(subp_sym_ref enumeral);
// The internal code given by an enumeration representation clause.
void set_subp_enumeral_value(subp_sym_ref enumeral, const ui_struct *value);
// Has no value parameter, so the mark can be set but not taken back through this function.
void set_subp_is_interrupt_handler(subp_sym_ref subp);
bool subp_is_interrupt_handler(subp_sym_ref subp);
// Adds one interrupt per call. Its position is recorded by a separate call to
// set_subp_attach_handler_position, which names the same interrupt so that the two can be matched.
void set_subp_attach_handler(subp_sym_ref subp, tree_ref interrupt);
bool subp_has_attach_handlers(subp_sym_ref subp);
void set_subp_attach_handler_position(subp_sym_ref subp, tree_ref interrupt, source_position_ptr position);
// The iterator is itself a list pointer, so the start and next functions take its address and move
// it along. Nothing is allocated for a walk, and the list must not be changed while one is
// running.
typedef struct _tree_ref_list_struct *attach_handlers_iterator;
void start_attach_handlers_iterator(attach_handlers_iterator *iterator, subp_sym_ref subp);
// Takes the subprogram again, which must be the one given to start_attach_handlers_iterator. There
// is no separate end flag, so the end has to be read from the returned reference.
tree_ref get_next_attach_handler(attach_handlers_iterator *iterator, subp_sym_ref subp);
// Has the same iterator type as the walk over interrupts, so the compiler will not notice mixed
// use. Follow it only with get_next_attach_handler_position.
void start_attach_handlers_position_iterator(attach_handlers_iterator *iterator, subp_sym_ref subp);
source_position_ptr get_next_attach_handler_position(attach_handlers_iterator *iterator);
tree_ref subp_body_specified_priority(subp_sym_ref subp_body);
void specify_subp_body_priority(subp_sym_ref subp_body, tree_ref priority);
bool subp_is_library_unit(subp_sym_ref subp);
bool subp_is_subunit(subp_sym_ref subp);
profile_ref subp_profile(subp_sym_ref subp);
subp_kind_enum subp_kind(subp_sym_ref subp);
comp_unit_ptr subp_comp_unit(subp_sym_ref subp);
bool subp_is_body(subp_sym_ref subp);
bool subp_is_body_stub(subp_sym_ref subp);
// Marks the subprogram bodies enclosing a nested body needed out of line
// (from the given region outward, up to the library level).
void mark_enclosing_subp_as_having_nested_body(region_ref region);
// The subprogram whose code is finally executed has its address taken / is
// called.
void mark_subp_as_having_address_taken(subp_sym_ref subp);
void mark_subp_as_being_called(subp_sym_ref subp);
void set_subp_is_primitive_on_type(subp_sym_ref subp, subtype_ref type);
bool subp_is_entry_family(subp_sym_ref subp);
subtype_ref subp_entry_family_subtype(subp_sym_ref subp);
bool subp_is_renaming_as_body(subp_sym_ref subp);
bool subp_is_instance(subp_sym_ref subp);
bool subp_requires_completion(subp_sym_ref subp);
bool subp_is_trivial_renaming(subp_sym_ref subp);
subp_sym_ref subp_renaming_implemented_by(subp_sym_ref subp);
// Gives the declaration for a body, the direction stored as corresponding_decl in the body
// information.
subp_sym_ref subp_spec_from_body(subp_sym_ref body);
bool subp_is_inherited(subp_sym_ref subp);
bool subp_syms_denote_same_declaration(subp_sym_ref a, subp_sym_ref b);
// Takes a value, unlike set_subp_is_overridden, so the mark can be cleared as well as set. It
// concerns the overriding subprogram; the other concerns the one being overridden.
void set_subp_overrides(subp_sym_ref subp, bool value);
bool subp_is_entry_body(subp_sym_ref subp);
bool subp_declared_in_protected_unit(subp_sym_ref subp);
// The renamed name of a subprogram renaming, improved for the symbol's
// context.
tree_ref subp_is_renaming_of(subp_sym_ref subp);
subp_sym_ref new_augmented_subp_sym(subp_sym_ref unaugmented);

// Primitive operations: the plain record accessors. Inheriting operations
// and deciding their status come with the inheritance module.
bool subp_is_primitive(subp_sym_ref subp);
void set_subp_is_overridden(subp_sym_ref subp);
void set_subp_sym_original_position(subp_sym_ref subp, logical_position position);
bool subp_is_implemented_by_protected_operation(subp_sym_ref subp);
void set_subp_is_implemented_by_protected_operation(subp_sym_ref subp);
bool subp_is_implemented_by_task_entry(subp_sym_ref subp);
void set_subp_is_implemented_by_task_entry(subp_sym_ref subp);
int32_t subp_dispatching_index(subp_sym_ref subp);
void set_subp_dispatching_index(subp_sym_ref subp, int32_t index);
// Both arguments have the same type, so a swap compiles. The inherited operation comes first and
// the one that carries it out second; reversed, the implementation chain would point the wrong
// way.
void set_inherited_subp_implemented_by(subp_sym_ref inherited, subp_sym_ref implementation);
subp_status_enum subp_status(subp_sym_ref inherited);
// The new, overriding subprogram comes first and the old one second. Again the types are the same
// and only the order expresses the direction.
void subp_sub1_overrides_sub2(subp_sym_ref new_subp, subp_sym_ref old_subp);
bool subp_is_primitive_on_type(subp_sym_ref subp, subtype_ref type);
// The first tagged type the primitive subprogram is primitive on, or null.
subtype_ref subp_dispatching_on(subp_sym_ref subp);
// The operation a derived type inherits from a primitive of its parent
// type (or a progenitor), in the current region's context.
subp_sym_ref new_subp_inherited_primitive(subp_sym_ref parent_subp, subtype_ref parent_type, subtype_ref derived_type);
// Whether the primitive subprogram dispatches on two tagged types that are
// not of the same type.
bool subp_is_dispatching_on_multiple_types(subp_sym_ref subp);
// The operation that finally implements an inherited one (following the
// chain of inherited operations to the first that is not inherited).
subp_sym_ref inherited_subp_implemented_by(subp_sym_ref inherited);
// The "=" of an implicit "/=", improved (null for any other subprogram).
subp_sym_ref subp_corresponding_equal(subp_sym_ref subp);
// Debugging print of the primitive record of an inherited operation.
void subp_print_a_primitive(subp_sym_ref subp);
// Gives no result, so whatever it finds is visible only through its effects, for instance by
// asking subp_is_primitive afterwards.
void check_for_primitive(subp_sym_ref subp);

// ---------------------------------------------------------------------------
// Object and exception symbols
// ---------------------------------------------------------------------------

enum obj_kind_enum : uint8_t {
  // The kind selects the member of obj_info_union. Named numbers, loop parameters, choice
  // parameters and entry indexes have no member named for them, so nothing there should be read
  // for those kinds without checking how they are made.
  OBJ_KIND_STAND_ALONE = 0,
  OBJ_KIND_NAMED_NUMBER = 1,
  OBJ_KIND_COMPONENT = 2,
  OBJ_KIND_DISCRIM = 3,
  OBJ_KIND_FORMAL_PARAM = 4,
  OBJ_KIND_LOOP_PARAM = 5,
  OBJ_KIND_CHOICE_PARAM = 6,
  OBJ_KIND_ENTRY_INDEX = 7,
  // No constructor for this kind is declared below. The renamed name is supplied through
  // set_obj_renames on an object that already exists.
  OBJ_KIND_RENAMING = 8
};

struct obj_rep_spec_struct;

// For a deferred constant, completion leads from the first declaration to the full one: from C :
// constant T; in the visible part to C : constant T := 5; in the private part.
struct stand_alone_obj_struct {
  uint8_t is_aliased;
  uint8_t addr_is_taken;
  uint16_t is_constant;
  obj_sym_ref completion;
  obj_rep_spec_struct *rep_specs;
};
struct component_obj_struct {
  uint8_t is_aliased;
  uint8_t is_inherited;
  // The paired flags separate whether a property holds from whether it was given on this very
  // component. An inherited component can have a storage place because its ancestor had one,
  // without a clause of its own.
  uint8_t storage_place_is_specified;
  uint8_t storage_place_is_directly_specified;
  uint8_t atomic_is_specified;
  uint8_t atomic_is_directly_specified;
  uint8_t volatile_is_specified;
  uint8_t volatile_is_directly_specified;
  uint16_t discrim_index;
  uint16_t is_for_full_view_only;
  comp_list_ref enclosing_comp_list;
  obj_sym_ref corresponding_ancestor;
  // Position and bits are kept as expression trees, not as numbers. For "at 4 range 0 .. 7" the
  // three fields stand for 4, 0 and 7, a field of eight bits starting at storage unit 4.
  // specify_component_storage_place receives all three together.
  tree_ref specified_position;
  tree_ref specified_first_bit;
  tree_ref specified_last_bit;
  source_position_ptr component_atomic_position;
  source_position_ptr component_volatile_position;
};
struct formal_param_obj_struct {
  mode_kind mode;
};
struct obj_renaming_struct {
  tree_ref renames;
};
// All members begin at the same address, so setting renames overwrites the stand-alone flags such
// as is_aliased and is_constant. Whatever is still needed from one member must be read before
// another is written.
union obj_info_union {
  stand_alone_obj_struct stand_alone_obj_info;
  component_obj_struct component_obj_info;
  formal_param_obj_struct formal_param_obj_info;
  obj_renaming_struct obj_renaming_info;
};

// The kind-specific part is held by value here, not behind a pointer as for subprograms. Each
// object is therefore as large as the largest member requires, and a structure copy takes that
// part along.
struct obj_sym_struct {
  sym_struct obj_sym_sym;
  subtype_ref obj_sym_subtype;
  tree_ref obj_sym_init_expr;
  obj_kind_enum obj_sym_kind;
  obj_info_union obj_sym_info;
};

struct exception_sym_struct {
  sym_struct exception_sym_sym;
  exception_sym_ref exception_sym_rename;
  bool discard_names;
};

// One element of the exception-choice list of one handled sequence of
// statements; handler_location is the character offset of the handler's
// "when".
typedef uint32_t source_file_position;
// The location identifies the handler, so choices of one handler can be told from those of
// another. In "when A | B" both choices carry the same location, while an A in a later handler
// carries a different one.
struct except_list_struct {
  except_list_struct *next;
  exception_sym_ref except_sym;
  source_file_position handler_location;
};
typedef except_list_struct *except_list_ptr;

obj_sym_ref new_stand_alone_obj_sym(designator_ptr designator, bool is_aliased, bool is_constant);
obj_sym_ref new_named_number_sym(designator_ptr designator);
obj_sym_ref new_component_sym(designator_ptr designator, bool is_aliased);
obj_sym_ref new_discrim_sym(designator_ptr designator);
obj_sym_ref new_formal_param_sym(designator_ptr designator);
obj_sym_ref new_loop_param_sym(designator_ptr designator);
obj_sym_ref new_choice_param_sym(designator_ptr designator);
obj_sym_ref new_entry_index_sym(designator_ptr designator);
exception_sym_ref new_exception_sym(designator_ptr designator);
obj_sym_ref copy_obj(obj_sym_ref obj);
// The single-parameter counterpart of derive_profile: a parameter of old_type is wanted as one of
// new_type. The old type comes first.
obj_sym_ref derive_formal_param(obj_sym_ref formal_param, subtype_ref old_type, subtype_ref new_type);
obj_sym_ref new_inherited_component(obj_sym_ref corresponding_parent_component);
obj_sym_ref new_inherited_discrim(obj_sym_ref corresponding_parent_discrim);
void set_obj_renames(obj_sym_ref obj, tree_ref renamed_obj);
obj_sym_ref obj_with_improved_context(context_ptr query_context, obj_sym_ref obj);
logical_position position_of_parameter(obj_sym_ref formal_param);
// The answer depends on the tagged type passed in, so the same parameter can be controlling for
// one type and not for another.
bool param_is_controlling(obj_sym_ref formal_param, subtype_ref tagged_type);
void set_component_enclosing_comp_list(obj_sym_ref component, comp_list_ref comp_list);
comp_list_ref component_enclosing_comp_list(obj_sym_ref component);
bool component_is_inherited(obj_sym_ref component);
obj_sym_ref component_corresponding_ancestor(obj_sym_ref inherited_component);
bool component_depends_on_discrim(obj_sym_ref component);
void specify_component_storage_place(obj_sym_ref component, tree_ref position, tree_ref first_bit, tree_ref last_bit);
bool component_storage_place_is_specified(obj_sym_ref component);
bool component_storage_place_is_directly_specified(obj_sym_ref component);
tree_ref component_specified_position(obj_sym_ref component);
tree_ref component_specified_first_bit(obj_sym_ref component);
tree_ref component_specified_last_bit(obj_sym_ref component);
void set_exception_renames(exception_sym_ref exception, exception_sym_ref renames);
void specify_exception_discard_names(exception_sym_ref exception);
bool exception_has_discarded_names(exception_sym_ref exception);
void print_exception(exception_sym_ref exception);
except_list_ptr new_except_list_element();
bool is_null_except_list_ptr(except_list_ptr list);
// Takes the address of the list head, so an empty list can be given its first element. Start with
// a null list for each handled sequence of statements and pass the same variable for all its
// choices, or duplicates across handlers would go unseen.
bool exception_already_covered(except_list_ptr *list, exception_sym_ref exception, source_file_position which_handler);
obj_kind_enum obj_sym_kind(obj_sym_ref obj);
subtype_ref obj_subtype(obj_sym_ref obj);
tree_ref obj_initialization_expr(obj_sym_ref obj);
bool obj_is_constant(obj_sym_ref obj);
bool obj_is_deferred_constant(obj_sym_ref obj);
bool obj_syms_denote_same_declaration(obj_sym_ref a, obj_sym_ref b);
// Leads from the deferred declaration to the full one, where the value is found.
obj_sym_ref deferred_constant_completion(obj_sym_ref obj);
bool is_for_full_view_only(obj_sym_ref component);
exception_sym_ref exception_renames(exception_sym_ref exception);
tree_ref obj_renames(obj_sym_ref obj);
bool obj_is_aliased(obj_sym_ref obj);

// ---------------------------------------------------------------------------
// Entities whose modules come later (generic units, statements, subtypes
// of task and protected bodies, inheritance): declared here, answered by
// stand-ins that report that the construct is not yet analysed.
// ---------------------------------------------------------------------------

comp_unit_ptr generic_comp_unit(generic_sym_ref generic);
bool generic_requires_completion(generic_sym_ref generic);
bool generic_is_renaming(generic_sym_ref generic);
generic_sym_ref generic_renames(generic_sym_ref generic);
bool generic_syms_denote_same_declaration(generic_sym_ref a, generic_sym_ref b);
region_ref generic_formal_part_region(generic_sym_ref generic);
sym_ref stmt_sym_enclosing_sym(stmt_sym_ref stmt);
logical_position subp_sym_original_position(subp_sym_ref subp);
bool xref_def_should_be_built(sym_ref sym);
void xref_build_def(sym_ref sym);
bool subp_is_overridden(subp_sym_ref subp);


bool subp_overrides(subp_sym_ref subp);
bool subp_is_dispatching(subp_sym_ref subp);
void xref_build_completion(sym_ref declaration, source_position position);
subp_sym_ref stmt_sym_accept_corresponding_entry(stmt_sym_ref accept);
void record_late_overriding_in_pkg_body(pkg_sym_ref body, subtype_ref type, subp_sym_ref overriding);
bool pkg_body_has_late_overridings_for_type(pkg_sym_ref body, subtype_ref type, logical_position visible_mark);
// Only declared here, so this header alone allows pointers to the iterator. A caller that wants
// one as a local variable must include its full definition.
struct late_overridings_iterator;
void start_pkg_body_late_overridings_iterator(late_overridings_iterator *iterator, pkg_sym_ref body,
                                              subtype_ref type, logical_position visible_mark);
bool get_next_pkg_body_late_overriding(late_overridings_iterator *iterator, subp_sym_ref *overriding);

// ---------------------------------------------------------------------------
// Augmented symbols: the per-unit map from library-unit symbols to the
// copies that the unit's with clauses declare.
// ---------------------------------------------------------------------------

struct sym_map_struct {
  // One entry of a bucket. Entries that fall into the same bucket are chained through
  // sym_map_colliding_map, so a lookup must compare the unaugmented symbol and not stop at the
  // first entry.
  sym_ref sym_map_unaugmented_sym;
  sym_ref sym_map_augmented_sym;
  sym_map_struct *sym_map_colliding_map;
};
// A power of two, as choosing a bucket by mask requires: with mask 31, a hash of 77 falls into
// bucket 77 & 31 = 13. With a size such as 30, a mask could not reach every bucket evenly.
constexpr int AUG_MAP_BUCKETS = 32;
struct augmented_sym_map_struct {
  // Must stay below AUG_MAP_BUCKETS, since the array has a fixed size and a larger mask could
  // select a place behind its end.
  int32_t hash_table_mask;
  sym_map_struct *hash_table_mappings[AUG_MAP_BUCKETS];
};

augmented_sym_map_struct *new_aug_mapping_table();
// Takes no table argument, as does add_to_aug_mapping_table, so the answer depends on which unit's
// table is in force at the call.
sym_ref aug_mapping_lookup(sym_ref unaugmented);
// The copy is passed by address, so the function can hand a symbol back through it as well as
// receive one. Use the variable's value after the call, not a copy saved before it.
bool add_to_aug_mapping_table(sym_ref unaugmented, sym_ref *augmented);
bool sym_is_augmented(sym_ref sym);
pkg_sym_ref new_augmented_pkg_sym(pkg_sym_ref unaugmented);
region_ref generic_augmented_region(generic_sym_ref augmented);
bool generic_is_library_unit(generic_sym_ref generic);
generic_sym_ref generic_of_instance(sym_ref instance);

// ---------------------------------------------------------------------------
// Representation items on stand-alone objects, and object renaming legality
// ---------------------------------------------------------------------------

struct obj_rep_specs_span {
  // Covers the six items that have a position setter. Neither is_apart nor the segment name has a
  // place here.
  source_position_ptr size_position;
  source_position_ptr storage_size_position;
  source_position_ptr component_size_position;
  source_position_ptr alignment_position;
  source_position_ptr atomic_position;
  source_position_ptr volatile_position;
};
typedef obj_rep_specs_span *obj_rep_specs_span_ptr;

// Made at an object's first representation item (rep_specs of its
// stand-alone part); never removed.
struct obj_rep_spec_struct {
  // The flags say whether an item was given and the trees say what was given, so test the flag
  // before using the value. Atomic, volatile and apart have no value and consist of the flag
  // alone.
  uint8_t size_is_specified;
  uint8_t storage_size_is_specified;
  uint8_t component_size_is_specified;
  uint8_t alignment_is_specified;
  uint8_t atomic_is_specified;
  uint8_t volatile_is_specified;
  uint8_t is_apart;
  uint8_t segment_name_is_specified;
  tree_ref specified_size;
  tree_ref specified_storage_size;
  tree_ref specified_component_size;
  tree_ref specified_alignment;
  obj_rep_specs_span_ptr span_info;  // only with "-kspan"
  const char *specified_segment_name;
};
typedef obj_rep_spec_struct obj_rep_specs;
typedef obj_rep_spec_struct *obj_rep_specs_ptr;

// Keeps the size as an expression tree. The position of the item is not passed here; it needs its
// own call to specify_obj_size_position.
void specify_obj_size(obj_sym_ref obj, tree_ref size);
bool obj_size_is_specified(obj_sym_ref obj);
tree_ref obj_specified_size(obj_sym_ref obj);
void specify_obj_storage_size(obj_sym_ref task_obj, tree_ref storage_size);
bool obj_storage_size_is_specified(obj_sym_ref task_obj);
tree_ref obj_specified_storage_size(obj_sym_ref task_obj);
void specify_obj_component_size(obj_sym_ref array_obj, tree_ref component_size);
bool obj_component_size_is_specified(obj_sym_ref array_obj);
tree_ref obj_specified_component_size(obj_sym_ref array_obj);
void specify_obj_alignment(obj_sym_ref obj, tree_ref alignment);
bool obj_alignment_is_specified(obj_sym_ref obj);
tree_ref obj_specified_alignment(obj_sym_ref obj);
void specify_obj_is_atomic(obj_sym_ref obj);
// Asks about an item on the object itself, while obj_is_atomic asks about the property. An object
// without such an item is still atomic when its type is, so code that decides on access should use
// obj_is_atomic.
bool obj_atomic_is_specified(obj_sym_ref obj);
bool obj_is_atomic(obj_sym_ref obj);
void specify_obj_is_volatile(obj_sym_ref obj);
bool obj_volatile_is_specified(obj_sym_ref obj);
// In the language an atomic object is also volatile, so this question is wider than
// obj_volatile_is_specified, which concerns only an item on the object.
bool obj_is_volatile(obj_sym_ref obj);
void specify_obj_is_apart(obj_sym_ref obj);
bool obj_is_apart(obj_sym_ref obj);
void specify_obj_segment_name(obj_sym_ref obj, const char *segment_name);
bool obj_segment_name_is_specified(obj_sym_ref obj);
const char *obj_specified_segment_name(obj_sym_ref obj);
// A separate step from specify_obj_size, and likewise for the five that follow. Callers should be
// prepared for a null answer from the readers even when the item itself was specified.
void specify_obj_size_position(obj_sym_ref obj, source_position_ptr position);
void specify_obj_storage_size_position(obj_sym_ref obj, source_position_ptr position);
void specify_obj_component_size_position(obj_sym_ref obj, source_position_ptr position);
void specify_obj_alignment_position(obj_sym_ref obj, source_position_ptr position);
void specify_obj_atomic_position(obj_sym_ref obj, source_position_ptr position);
void specify_obj_volatile_position(obj_sym_ref obj, source_position_ptr position);
// The stored positions; null without "-kspan" or when none was stored.
source_position_ptr obj_size_position(obj_sym_ref obj);
source_position_ptr obj_storage_size_position(obj_sym_ref obj);
source_position_ptr obj_component_size_position(obj_sym_ref obj);
source_position_ptr obj_alignment_position(obj_sym_ref obj);
source_position_ptr obj_atomic_position(obj_sym_ref obj);
source_position_ptr obj_volatile_position(obj_sym_ref obj);
// 8.5.1(5) for an object renaming, 12.4(7) for the actual of a generic
// formal in out object (is_generic_check).
void do_object_renaming_legality_checks(tree_ref renamed_object, bool is_generic_check);
