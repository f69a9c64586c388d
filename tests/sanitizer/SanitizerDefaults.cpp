// Options the sanitized test executables start with, whoever runs them (CTest, test discovery at build
// time, a person with --gtest_filter). Linked into each test executable of the sanitized build only.
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

} // extern "C"
