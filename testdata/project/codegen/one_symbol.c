// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals.h"
#include "PJT_main.h"

// =====================
// Globale Deklarationen
// =====================
#define Flag_7 1
#define Limit_7 250
char 				B_7 __attribute__((section("user_logic_data")));
char 				A_7 __attribute__((section("user_logic_data")));
char 				Q_7							 __attribute__((section("user_logic_data")));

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

		// ---- Initialize outputs
		Q_7 	= 0;
		B_7 	= 0;
		A_7 	= 0;

		// ==============================================
		// Initializing code
		// ==============================================
		Q_7 = 0;
		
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
		
		// ========================================
		// Symbol : AND_7
		// ========================================
		// ---- Inputs: ----
		// ---- CODE: ----
		Q_7 = A_7 & B_7;
		if (Limit_7 > 3 && Flag_7) Q_7 = 1;
		Q_7 = Q_7 ? 0 : 1;
		
		
		// --- CAN-Msg reinit ---
		for (i = 0; i < 20; i++)
			os_cRxMsgReceived_os[i] = 0;

		return 0;
	}

	return 0;
}
