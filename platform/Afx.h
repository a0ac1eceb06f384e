// Umbrella header of the platform layer (the stand-in for the MFC/ATL parts
// that the system uses). Product code includes this, never the pieces.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxException.h"
#include "AfxString.h"
#include "AfxCollections.h"
#include "AfxDateTime.h"
#include "AfxMessageBox.h"
#include "AfxFile.h"
#include "AfxGdi.h"
#include "AfxDB.h"
#include "AfxImage.h"
