// fontconfig keeps its configuration in global caches that are never freed; the
// leak checker is told to look past them (and only them).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
