// Sanitizer settings built into every test program, so a test binary run by hand behaves as under CTest.
// The JVM handles its own SIGSEGV; ASan must leave that signal to it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Only the JVM's own allocations (and its jar reader's) are left unfreed at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\n";
}
