// The smallest DLL with the exports a PE reader must tell apart: the entry points by
// name, one export by ordinal only and one forwarded to another DLL. It carries no
// runtime, so it stays a few kilobytes: its builds are the PE reader's fuzz seeds.
#include <windows.h>

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
int WINAPI NP_GetEntryPoints(void*) { return 0; }
int WINAPI NP_Initialize(void*) { return 0; }
int WINAPI NP_Shutdown() { return 0; }
int ByOrdinalOnly() { return 7; }

}  // extern "C"
