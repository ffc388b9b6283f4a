// Linked into every fuzz target: AddressSanitizer's defaults for a long run.
//
// Debian's Qt is built without frame pointers, so the fast unwinder that records
// where each block was allocated reads arbitrary words as return addresses from
// the third frame on, whenever Qt called malloc. Nearly every such stack is then
// new, and ASan keeps every stack it has seen to the end of the process: the
// RTF target gained about 40 stacks (2 KB) a run, hundreds of megabytes in a few
// minutes. Two frames (the allocator and its caller) are always sound. To see
// whole allocation stacks for a finding, run its input again with
// ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=30 (the environment
// overrides these defaults).
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=2";
}
