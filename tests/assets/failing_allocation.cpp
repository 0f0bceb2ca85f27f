/*
 * Replaces global operator new with malloc, throwing std::bad_alloc while refuse is set; both
 * deletes call free.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace failing_allocation {

std::atomic<bool> refuse{false};

}  // namespace failing_allocation

void* operator new(std::size_t size) {
    if (!failing_allocation::refuse) {
        // Zero-size requests ask malloc for one byte, so a null from malloc(0) cannot throw.
        if (void* memory = std::malloc(size == 0 ? 1 : size)) {
            return memory;
        }
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
