// A DLL that a test plug-in imports but that is put where no loader looks.
extern "C" __declspec(dllexport) int NptestDependency() { return 1; }
