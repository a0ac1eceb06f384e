// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals.h"
#include "PJT_main.h"

// =====================
// Globale Deklarationen
// =====================
char 				B_20 __attribute__((section("user_logic_data")));
char 				A_20 __attribute__((section("user_logic_data")));
char 				Q_20							 __attribute__((section("user_logic_data")));
unsigned int 		N_20						 __attribute__((section("user_logic_data")));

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
		N_20 	= 0;
		Q_20 	= 0;
		B_20 	= 0;
		A_20 	= 0;

		// ==============================================
		// Initializing code
		// ==============================================
		N_20 = 0; /* N and 'q' */ Q_20 = 'q' != 0;
		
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
		// Symbol : CMP_20
		// ========================================
		// ---- Inputs: ----
		// ---- CODE: ----
		Q_20 = ('a' == 'a');
		N_20 = "A B"[2] + (B_20 - B_20); /* A and B stay, 'so' does "this" */
		if ('\'' == 39 && '\\' == 92 && 'b' == 98) N_20 = N_20 + 1; // a, b and q stay
		Q_20 = Q_20 && (sizeof("q") == 2);
N_20 = N_20 + 0; 	// n stays 
Q_20 = Q_20;
		
		
		// --- CAN-Msg reinit ---
		for (i = 0; i < 20; i++)
			os_cRxMsgReceived_os[i] = 0;

		return 0;
	}

	return 0;
}
