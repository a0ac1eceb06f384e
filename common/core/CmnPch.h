#pragma once
#include "CmnDefs.h"
#include <string>
#include <vector>
