// A program that does nothing: its version record is read by the tests of
// the file-system helpers.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
