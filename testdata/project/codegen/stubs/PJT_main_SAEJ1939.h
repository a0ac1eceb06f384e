/* Stand-in of the runtime: main of SAE J1939. */
