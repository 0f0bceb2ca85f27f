#pragma once

#include <atomic>

// This test program's operator new, which fails on demand as it does when
// memory runs out. In a file of its own, so that no caller sees the
// replacement's malloc and free.
namespace failing_allocation {

// While set, every allocation through operator new throws std::bad_alloc.
extern std::atomic<bool> refuse;

}  // namespace failing_allocation
