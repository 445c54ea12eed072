// Sanitizer settings for processes that embed the Java VM. The VM takes over SIGSEGV for its own
// null checks and safepoints, which the default handle_segv=1 allows; and it keeps allocations for
// the life of the process, which the leak check would report, so only leaks inside the VM itself
// are suppressed. Unused in builds without sanitizers.

extern "C" const char* __asan_default_options() { return "handle_segv=1:allow_user_segv_handler=1"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
