/* Stand-in of the runtime: main of CANopen. */
