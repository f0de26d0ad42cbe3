// A symbol whose address names this library as a module.
extern "C" __attribute__((visibility("default"))) int FoldersTestModuleMarker() { return 1; }
