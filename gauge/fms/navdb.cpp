// The navigation database: not simulated yet.
#include "fms/navdb.h"

// Not simulated yet: the database is empty.
int NAV_LoadDatabase() { return 0; }
// Not simulated yet.
void NAV_FreeDatabase() {}
