// A library with nothing in it: what loading any library costs, the
// baseline of the start-up benchmark.
extern "C" int brevel_bench_empty_library() { return 0; }
