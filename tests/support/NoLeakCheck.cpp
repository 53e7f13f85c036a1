// Read by the address sanitizer at start-up; without the sanitizer nothing calls it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
