// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals.h"
#include "PJT_main.h"

// =====================
// Globale Deklarationen
// =====================
unsigned int 		In_2 __attribute__((section("user_logic_data")));
unsigned int 		In_3 __attribute__((section("user_logic_data")));
unsigned int 		Last_3					 __attribute__((section("user_logic_data")));
unsigned int 		Out_2					 __attribute__((section("user_logic_data")));
unsigned int 		Out_1					 __attribute__((section("user_logic_data")));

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
		Out_1 	= 0;
		Out_2 	= 0;
		In_2 	= 0;
		Last_3 	= 0;
		In_3 	= 0;

		// ==============================================
		// Initializing code
		// ==============================================
		
		
		Last_3 = 0;
		In_3 = 0;
		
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
		// Symbol : Src_1
		// ========================================
		// ---- Inputs: ----
		// ---- CODE: ----
		Out_1 = Out_1 + 1;
		
		
		// ========================================
		// Symbol : Mid_2
		// ========================================
		// ---- Inputs: ----
		In_2 	= Out_1;
		// ---- CODE: ----
		Out_2 = In_2 * 2;
Out_2 = Out_2;
		
		
		// ========================================
		// Symbol : Sink_3
		// ========================================
		// ---- Inputs: ----
		In_3 	= Out_2;
		// ---- CODE: ----
		Last_3 = In_3;
		
		
		// --- CAN-Msg reinit ---
		for (i = 0; i < 20; i++)
			os_cRxMsgReceived_os[i] = 0;

		return 0;
	}

	return 0;
}
