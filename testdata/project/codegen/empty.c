// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals.h"
#include "PJT_main.h"

// =====================
// Globale Deklarationen
// =====================

// =====================
// Hauptcode
// =====================
int __attribute__((optimize("O0"))) main()
{
	// --- Local inputs
	int 			i = 0;	// for-loop-counter

	// =====================
	// ==   Init-once	 ==
	// =====================
	if (os_lGlobalTimer == 0)
	{
	// [XTEND_I]
	
		_F_BLOCK_TX1_os			= 0;
		_F_BLOCK_TX2_os			= 0;
		_F_BLOCK_TX3_os			= 0;
		_F_BLOCK_TX4_os			= 0;
		_F_BLOCK_TX5_os			= 0;
		_F_BLOCK_TX6_os			= 0;
		_F_BLOCK_TX7_os			= 0;
		_F_BLOCK_TX8_os			= 0;
		_F_BLOCK_TX9_os			= 0;
		_F_BLOCK_TX10_os			= 0;
		_F_BLOCK_PROG_ID_os		= 0;
		_F_BLOCK_ALL_CAN_TX_os	= 0;

		// ==============================================
		// Initializing code
		// ==============================================
		
		return 0;
	}
	// =====================
	// ==  userlogic 10ms ==
	// =====================
	else
	{
		// ==============================================
		// Transformation code
		// ==============================================
		
		// --- CAN-Msg reinit ---
		for (i = 0; i < 20; i++)
			os_cRxMsgReceived_os[i] = 0;

		return 0;
	}

	return 0;
}
