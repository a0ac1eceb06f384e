/* Stand-in of the runtime: globals of SAE J1939. */
extern long os_lGlobalTimer;
