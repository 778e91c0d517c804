#pragma once
// The clock every benchmark reads its CPU figures from, and the peak memory figure.
#include <ctime>
#include <fstream>
#include <string>

namespace benchkit {

// The CPU time this thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The process's peak resident memory so far, in KiB (0 when unknown).
inline long peakResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace benchkit
