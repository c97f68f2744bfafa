// Runs the generator's independent steps on a few threads and reports their times.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace soundgen {

// Calls step(i) for every i < count on up to `workers` threads; each step returns the
// name it made, or an empty string when it failed. Prints the total time and the slowest
// step; false when any step failed.
bool RunSteps(const char* what, size_t count, int workers, const std::function<std::string(size_t)>& step);

// Threads to use: the processors, at most 8.
int DefaultWorkers();

}  // namespace soundgen
