// Linked into every fuzz target: the readers print a line for each refusal, and a run refuses
// thousands of inputs a second, so their console and log output goes nowhere here. The fuzzer's own
// lines and the sanitizers' reports are written below these streams and still show.
#include <iostream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A stream in a failed state drops every write at once, before any formatting.
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::badbit);
    std::clog.setstate(std::ios::badbit);
    return 0;
}
