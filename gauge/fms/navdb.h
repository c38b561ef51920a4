// The navigation database.
#pragma once

// Loads the navigation data files into the record table. Returns 1 on success.
int NAV_LoadDatabase();
// Frees what NAV_LoadDatabase took.
void NAV_FreeDatabase();
