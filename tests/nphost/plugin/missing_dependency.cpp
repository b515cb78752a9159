// Makes the plug-in import a DLL that is not installed beside it, so that it cannot be
// loaded.
extern "C" int NptestDependency();
extern int (*const keepTheImport)();
int (*const keepTheImport)() = NptestDependency;
