#pragma once
#include "Afx.h"
#include <string>
#include <vector>
