#pragma once
// The clock every benchmark reads its CPU figures from.
#include <ctime>

namespace benchkit {

// The CPU time this thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

} // namespace benchkit
