#include "NoxScrollbar.h"

CNoxScrollbar::CNoxScrollbar() {}
CNoxString CNoxScrollbar::GetClass() { return CNoxString("CNoxScrollbar"); }
