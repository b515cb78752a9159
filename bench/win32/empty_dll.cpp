// An empty DLL built like vl_marker.dll (same toolchain, start-up code, link and flags): the
// baseline of the plug-in's load-and-unload cycle.
