/* Stand-in of the runtime: main of standard CAN. */
