// Interfacing pragmas: Convention, Import, Export, Interface, Interface_Name, Import_Package, Export_Package, Linker_Options.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_CONVENTION(pragma_location_enum) { prs_pragma_not_yet_analysed("CONVENTION"); }
void prs_pragma_EXTERNALS(pragma_location_enum, pragma_enum) { prs_pragma_not_yet_analysed("EXTERNALS"); }
void prs_pragma_IMPORT_EXPORT_PACKAGE(pragma_location_enum, pragma_enum) { prs_pragma_not_yet_analysed("IMPORT_EXPORT_PACKAGE"); }
void prs_pragma_INTERFACE_NAME(pragma_location_enum) { prs_pragma_not_yet_analysed("INTERFACE_NAME"); }
void prs_pragma_LINKER_OPTIONS(pragma_location_enum) { prs_pragma_not_yet_analysed("LINKER_OPTIONS"); }
