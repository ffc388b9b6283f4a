// Built into the sanitized programs and tests only.
//
// GCC 12's LeakSanitizer misreads the dynamic TLS of modules loaded after
// start-up (Qt's plugins) under glibc 2.36 and its tracer crashes at exit,
// which fails a run without any finding. Not following __tls_get_addr avoids
// that; the threads' static TLS is still scanned for live pointers.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
