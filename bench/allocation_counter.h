// Counts the program's heap allocations, for benchmarks whose goal is to allocate nothing.
// Replaces the global operator new and delete: include it in one file of a benchmark program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long> gAllocations{0};
// Allocations made so far by the whole program.
inline long AllocationsSoFar() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace benchalloc

// Out of line, so that the compiler never pairs an inlined malloc with a free of its own.
[[gnu::noinline]] void* operator new(std::size_t size) {
  benchalloc::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
