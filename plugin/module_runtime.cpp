// The little of a C++ runtime the module needs, in place of libstdc++ and its
// exception machinery: allocation over msvcrt's malloc that answers null when memory
// runs out, and the one symbol abstract classes refer to. Only the nothrow forms of
// operator new exist here, so code in the module that used a throwing `new` would not
// link.

#include <cstdlib>
#include <new>

namespace std {
const nothrow_t nothrow{};
}  // namespace std

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// Reached only by a call through a pure virtual slot, which no object of the module has.
extern "C" void __cxa_pure_virtual() {}
