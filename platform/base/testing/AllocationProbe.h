// Test helper: the largest single heap block asked for while a probe lives, as
// AddressSanitizer's allocation hooks see it (every new, new[] and malloc, in
// our code and in the libraries). Without AddressSanitizer nothing is measured.
#pragma once

#include <atomic>
#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace testprobe {

inline std::atomic<size_t>& LargestBlock() {
    static std::atomic<size_t> largest{0};
    return largest;
}

class AllocationProbe {
public:
    AllocationProbe() {
#ifdef __SANITIZE_ADDRESS__
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
#endif
        LargestBlock().store(0);
    }
    static constexpr bool Measures() {
#ifdef __SANITIZE_ADDRESS__
        return true;
#else
        return false;
#endif
    }
    size_t Largest() const { return LargestBlock().load(); }

private:
    static void OnMalloc(const volatile void*, size_t size) {
        size_t seen = LargestBlock().load(std::memory_order_relaxed);
        while (size > seen && !LargestBlock().compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    static void OnFree(const volatile void*) {}
};

}  // namespace testprobe
