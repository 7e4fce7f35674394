// Limited views: what a whole-file scan with the limited-view flag makes.
//
// The scanner recognises the constructs; the compilation units, the
// limited-view package symbols and their incomplete types belong to the
// symbol layer, which the scanner's own library does not link. The front
// end installs the operations below before it scans a source for its
// limited view; without them a limited-view scan walks the units only.
#pragma once

#include "tokens.h"

struct scn_limited_view_ops_struct {
  // Around the scan of one compilation unit: the unit is created, its heap
  // made current and its visibility started; at the end the regions are
  // popped back, its symbol handed to IL generation and the unit finished.
  void (*begin_comp_unit)();
  void (*end_comp_unit)();
  // The defining name of a library package: each identifier or string
  // literal component, and each '.' after a component.
  void (*name_component)(token_struct *component);
  void (*name_period)();
  // After IS: the package symbol of the last component (at_unit_level: the
  // unit of the compilation unit). `after_name` is the token after the
  // defining name (the start of the package's span).
  void (*begin_package)(bool at_unit_level, token_struct *after_name);
  // At END [name]: `after_end_name` is the token after the END name.
  void (*end_package)(token_struct *after_end_name);
  // A type declaration of the visible part: its identifier, whether the
  // definition is tagged, whether the declaration was incomplete (type T;
  // or type T is tagged;), and the token after the definition.
  void (*type_decl)(token_struct *identifier, bool tagged, bool incomplete, token_struct *after_definition);
};

// Null until the front end installs its operations.
extern const scn_limited_view_ops_struct *scn_limited_view_ops;

// Installs the front end's operations (defined with the front end).
void scn_install_limited_view_ops();
