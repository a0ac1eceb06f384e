// The program reads the list grid's notification records that the library
// fills: including their header here checks, at compile time, that the
// program sees the same field offsets as the library.
#include "ListGridNotify.h"
