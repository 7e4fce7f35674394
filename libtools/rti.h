// Automatic registration: the compiler's side of the registration tool.
// When a needed unit is not registered, the compiler runs qreg to find and
// register the unit's source (or a named file), then reads the library
// again.
#pragma once

struct source_info_struct;

// Runs "qreg [-v] -ut NAME CLASS" and reads the library again. The source
// record `preserve` (the source being compiled, or null) survives the
// re-read with its units. Returns the tool's exit status (-1 for 255, which
// is reported as "qreg command failed").
int rti_autoreg_unit(const char *unit_full_name, int unit_class, source_info_struct *preserve);
// The same for one file: "qreg [-v] FILE".
int rti_autoreg_file(const char *file_name, source_info_struct *preserve);
