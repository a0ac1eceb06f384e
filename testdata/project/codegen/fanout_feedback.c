// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals.h"
#include "PJT_main.h"

// =====================
// Globale Deklarationen
// =====================
char 				In_13 __attribute__((section("user_logic_data")));
char 				In_11 __attribute__((section("user_logic_data")));
char 				Fb_10 __attribute__((section("user_logic_data")));
char 				In_12 __attribute__((section("user_logic_data")));
char 				L_12							 __attribute__((section("user_logic_data")));
char 				Q_10							 __attribute__((section("user_logic_data")));
char 				Q_11							 __attribute__((section("user_logic_data")));
char 				L_13							 __attribute__((section("user_logic_data")));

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
		L_13 	= 0;
		In_13 	= 0;
		Q_11 	= 0;
		In_11 	= 0;
		Q_10 	= 0;
		Fb_10 	= 0;
		L_12 	= 0;
		In_12 	= 0;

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
		
		// ========================================
		// Symbol : B_11
		// ========================================
		// ---- Inputs: ----
		In_11 	= Q_10;
		// ---- CODE: ----
		Q_11 = In_11;
		
		
		// ========================================
		// Symbol : A_10
		// ========================================
		// ---- Inputs: ----
		Fb_10 	= Q_11;
		// ---- CODE: ----
		Q_10 = !Fb_10;
		
		
		// ========================================
		// Symbol : Sink_12
		// ========================================
		// ---- Inputs: ----
		In_12 	= Q_10;
		// ---- CODE: ----
		L_12 = In_12;
		
		
		// ========================================
		// Symbol : Sink_13
		// ========================================
		// ---- Inputs: ----
		In_13 	= Q_10 ? 0 : 1;
		// ---- CODE: ----
		L_13 = In_13;
		
		
		// --- CAN-Msg reinit ---
		for (i = 0; i < 20; i++)
			os_cRxMsgReceived_os[i] = 0;

		return 0;
	}

	return 0;
}
