// The expression layer's public interface: semantic trees and their queries.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
