// CodeTimestamp: <masked>

#include "PJT_CAN_defines.h"
#include "PJT_globals_CANOPEN.h"
#include "PJT_main_CANOPEN.h"

// =====================
// Globale Deklarationen
// =====================
unsigned int 		In_5 __attribute__((section("user_logic_data")));
unsigned int 		L_5						 __attribute__((section("user_logic_data")));
unsigned int 		Out_4					 __attribute__((section("user_logic_data")));

// =====================
// Hauptcode
// =====================
int __attribute__((optimize("O0"))) main()
{
	// --- Local inputs

	// =====================
	// ==   Init-once	 ==
	// =====================
	if (os_lGlobalTimer == 0)
	{
	// [XTEND_I]
	

		// ---- Initialize outputs
		Out_4 	= 0;
		L_5 	= 0;
		In_5 	= 0;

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
		// Symbol : CO_Read_4
		// ========================================
		// ---- Inputs: ----
		// ---- CODE: ----
		Out_4 = os_CanOpenPointer[3];
		
		
		// ========================================
		// Symbol : Sink_5
		// ========================================
		// ---- Inputs: ----
		In_5 	= Out_4;
		// ---- CODE: ----
		L_5 = In_5;
		
		

		return 0;
	}

	return 0;
}
