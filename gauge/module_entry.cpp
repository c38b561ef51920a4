// libVEK_Skarn.so is the static library `skarn` linked whole; the host finds the module by its
// two exported records, ImportTable and Linkage (gauge/core/master.cpp). A shared library on
// this system needs no entry routine of its own.
