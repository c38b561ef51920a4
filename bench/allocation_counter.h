// Counts the program's heap allocations, for benchmarks and tests whose goal is to allocate
// nothing, and on request keeps the call stacks of the allocations made while a stretch of code
// runs, so that each one can be traced to where it is made. Include it in one file of a program.
//
// In the plain build it replaces the global operator new and delete. Under AddressSanitizer the
// sanitizer's own operator new stays (it checks that each block is freed the way it was made),
// and the counter is the sanitizer's allocation hook instead, which also sees the C library's
// malloc: the sanitized count is the stricter one.
#pragma once

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCHALLOC_SANITIZER_HOOK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCHALLOC_SANITIZER_HOOK 1
#endif
#if defined(BENCHALLOC_SANITIZER_HOOK)
// The sanitizer's interface (GCC ships no header of it): hooks called on every allocation and
// release the sanitizer's allocator makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, std::size_t),
                                                         void (*freed)(const volatile void*));
#endif

namespace benchalloc {
inline std::atomic<long> gAllocations{0};
// Allocations made so far by the whole program.
inline long AllocationsSoFar() { return gAllocations.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------
// Call stacks of the allocations made while recording
// ---------------------------------------------------------------------------------------------

constexpr int kStackDepth = 28;     // frames kept of each stack, the allocator's own skipped
constexpr int kSkippedFrames = 2;   // the recorder and the allocator's entry
constexpr int kDistinctStacks = 8192;
constexpr int kStackIndexSlots = 32768;  // open addressing over the stacks' hashes

struct Stack {
  void* frames[kStackDepth];
  int depth;
  long count;
  uint64_t bytes;
};

// The table is filled in the allocator itself, so it is fixed and nothing in it allocates.
struct StackTable {
  Stack stacks[kDistinctStacks];
  int index[kStackIndexSlots];  // a row + 1, 0 for a free slot
  int used = 0;
  long overflow = 0;  // allocations whose stack found no free row
};
inline StackTable gStackTable;
// Stacks are kept of the allocations the recording thread makes, not of other threads' (a sound
// library's mixer, say).
inline thread_local bool tRecording = false;
inline thread_local bool tInsideRecorder = false;

// FNV-1a over a stack's frames.
inline uint64_t StackHash(void* const* frames, int depth) {
  uint64_t hash = 1469598103934665603ull;
  for (int f = 0; f < depth; ++f) hash = (hash ^ reinterpret_cast<uintptr_t>(frames[f])) * 1099511628211ull;
  return hash;
}

// Keeps the current call stack of an allocation of `size` bytes.
[[gnu::noinline]] inline void RecordStack(std::size_t size) {
  if (tInsideRecorder) return;
  tInsideRecorder = true;
  void* frames[kStackDepth + kSkippedFrames];
  const int total = backtrace(frames, kStackDepth + kSkippedFrames);
  const int depth = std::max(0, total - kSkippedFrames);
  void* const* kept = frames + (total - depth);
  StackTable& table = gStackTable;
  size_t slot = static_cast<size_t>(StackHash(kept, depth) % kStackIndexSlots);
  int row = -1;
  while (table.index[slot] != 0) {
    const Stack& stack = table.stacks[table.index[slot] - 1];
    if (stack.depth == depth && std::memcmp(stack.frames, kept, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
      row = table.index[slot] - 1;
      break;
    }
    slot = (slot + 1) % kStackIndexSlots;
  }
  if (row < 0) {
    if (table.used == kDistinctStacks) {
      ++table.overflow;
      tInsideRecorder = false;
      return;
    }
    row = table.used++;
    table.index[slot] = row + 1;
    Stack& added = table.stacks[row];
    std::memcpy(added.frames, kept, sizeof(void*) * static_cast<size_t>(depth));
    added.depth = depth;
    added.count = 0;
    added.bytes = 0;
  }
  table.stacks[row].count += 1;
  table.stacks[row].bytes += size;
  tInsideRecorder = false;
}

// Counts one allocation, and keeps its stack while recording.
inline void Counted(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (tRecording) RecordStack(size);
}

// Starts keeping the stacks of this thread's allocations (the first unwinding loads the unwinder, which allocates: done here,
// before recording starts).
inline void StartRecording() {
  static const bool warmed = [] {
    void* warm[2];
    return backtrace(warm, 2) > 0;
  }();
  (void)warmed;
  tRecording = true;
}
inline void StopRecording() { tRecording = false; }
// Allocations recorded so far.
inline long RecordedAllocations() {
  long total = gStackTable.overflow;
  for (int i = 0; i < gStackTable.used; ++i) total += gStackTable.stacks[i].count;
  return total;
}
// Allocations recorded so far whose stack runs through no code of the shared library whose
// file name holds `library` (a library's own pools that it grows as it sees fit).
inline long RecordedAllocationsOutside(const char* library) {
  long total = gStackTable.overflow;
  for (int i = 0; i < gStackTable.used; ++i) {
    const Stack& stack = gStackTable.stacks[i];
    bool inside = false;
    for (int f = 0; f < stack.depth && !inside; ++f) {
      Dl_info info{};
      inside = dladdr(stack.frames[f], &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, library) != nullptr;
    }
    if (!inside) total += stack.count;
  }
  return total;
}
inline void ClearRecorded() {
  gStackTable.used = 0;
  gStackTable.overflow = 0;
  std::fill(std::begin(gStackTable.index), std::end(gStackTable.index), 0);
}

// Writes the `most` stacks that allocated most often to `out`, each frame a line with its
// function's name and offset (the program must export its symbols for the names).
inline void PrintStacks(std::FILE* out, int most) {
  StopRecording();
  StackTable& table = gStackTable;
  std::sort(table.stacks, table.stacks + table.used, [](const Stack& a, const Stack& b) { return a.count > b.count; });
  // The rows moved: the index finds them again by their hashes.
  std::fill(std::begin(table.index), std::end(table.index), 0);
  for (int row = 0; row < table.used; ++row) {
    size_t slot = static_cast<size_t>(StackHash(table.stacks[row].frames, table.stacks[row].depth) % kStackIndexSlots);
    while (table.index[slot] != 0) slot = (slot + 1) % kStackIndexSlots;
    table.index[slot] = row + 1;
  }
  std::fprintf(out, "%ld allocations recorded in %d distinct stacks (%ld without a row)\n", RecordedAllocations(),
               table.used, table.overflow);
  for (int i = 0; i < std::min(most, table.used); ++i) {
    const Stack& stack = table.stacks[i];
    std::fprintf(out, "--- %ld allocations, %llu bytes\n", stack.count, static_cast<unsigned long long>(stack.bytes));
    char** names = backtrace_symbols(stack.frames, stack.depth);
    for (int f = 0; f < stack.depth; ++f) {
      const char* line = names ? names[f] : "?";
      // "object(mangled+0xoffset) [address]": the mangled name is made readable.
      const char* open = std::strchr(line, '(');
      const char* plus = open ? std::strchr(open, '+') : nullptr;
      char* readable = nullptr;
      if (open && plus && plus > open + 1) {
        char mangled[512];
        const size_t length = std::min(sizeof(mangled) - 1, static_cast<size_t>(plus - open - 1));
        std::memcpy(mangled, open + 1, length);
        mangled[length] = '\0';
        int status = 0;
        readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
      }
      std::fprintf(out, "  %s%s%s\n", readable ? readable : line, readable ? " " : "", readable ? plus : "");
      std::free(readable);
    }
    std::free(names);
  }
}
}  // namespace benchalloc

#if defined(BENCHALLOC_SANITIZER_HOOK)
namespace benchalloc {
inline void SanitizerAllocated(const volatile void*, std::size_t size) { Counted(size); }
inline void SanitizerFreed(const volatile void*) {}
// The hook is installed when the program starts.
inline const int gHookInstalled = __sanitizer_install_malloc_and_free_hooks(SanitizerAllocated, SanitizerFreed);
}  // namespace benchalloc
#else
// Out of line, so that the compiler never pairs an inlined malloc with a free of its own.
[[gnu::noinline]] void* operator new(std::size_t size) {
  benchalloc::Counted(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
