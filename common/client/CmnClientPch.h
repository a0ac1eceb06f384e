// Precompiled header of the class library's users (the program's library and
// the test programs): the platform layer, the standard headers and the class
// library's headers that nearly every one of their sources pulls in. Parsing
// these once per target instead of once per source is most of a build.
#pragma once
#include "CmnDefs.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
// core
#include "NoxArray.h"
#include "NoxString.h"
#include "NoxFlags.h"
#include "NoxGeometry.h"
#include "XFile.h"
#include "StringHelper.h"
#include "NoxSettings.h"
#include "RyVariant.h"
#include "QorAppSettings.h"
#include "NoxSerialPort.h"
#include "NoxRingBuffer.h"
#include "QorRecentFileList.h"
#include "NoxTranslateMatrix.h"
// db
#include "QorFileDB.h"
// toolkit
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "XButton.h"
#include "DrawCanvas.h"
#include "RyTabCtrl.h"
#include "PathFinderAStar.h"
#include "NoxPaneManager.h"
#include "QorToolTip.h"
// grid
#include "ListGrid.h"
// window
#include "NoxMainAppWindow.h"
#include "NoxMenu.h"
#include "NoxToolbar.h"
// devices
#include "CanComunication.h"
