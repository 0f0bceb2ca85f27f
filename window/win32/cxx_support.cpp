// The little of the C++ runtime that the program file needs. Its code is
// built without exceptions, so the library's allocation and container errors,
// which would throw, are defined here instead: linking the library's own
// versions would bring in the whole exception machinery (unwinder, thread
// library, demangler), about a fifth of the file. Each of these errors means
// that the program cannot go on, so it ends as a failed run does.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

constexpr char kOutOfMemory[] =
    "Erreur d'ex\xC3\xA9"
    "cution : m\xC3\xA9moire insuffisante.\n";
constexpr char kFailed[] =
    "Erreur d'ex\xC3\xA9"
    "cution.\n";

// Allocates nothing: memory may be what ran out.
template <std::size_t N>
[[noreturn]] void cannotGoOn(const char (&line)[N]) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, N - 1, &written, nullptr);
    ExitProcess(1);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    cannotGoOn(kOutOfMemory);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace std {

void __throw_bad_alloc() {
    cannotGoOn(kOutOfMemory);
}
void __throw_bad_array_new_length() {
    cannotGoOn(kOutOfMemory);
}
void __throw_length_error(const char*) {
    cannotGoOn(kOutOfMemory);
}
void __throw_out_of_range_fmt(const char*, ...) {
    cannotGoOn(kFailed);
}
void __throw_bad_function_call() {
    cannotGoOn(kFailed);
}

}  // namespace std
