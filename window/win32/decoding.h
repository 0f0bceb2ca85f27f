#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <vector>

#include "window/runtime/form.h"
#include "window/win32/picture.h"

namespace win32 {

// A form's photographs decoded side by side while its window is made. A few
// worker threads start on them at once; the window's thread decodes itself
// any that no worker has begun when it asks for it, and otherwise waits for
// the one that has. Nothing a worker does needs the window's thread, so the
// wait always ends.
class Decoding {
  public:
    // The window's thread must have joined COM; each worker joins it itself.
    explicit Decoding(const runtime::Form& form);
    // Waits for the workers, which stop once every picture is taken or begun.
    ~Decoding();
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;

    // The picture of a picture box, once; the decoder's result on failure.
    HRESULT take(runtime::ControlIndex box, std::unique_ptr<Picture>& picture);

  private:
    struct Job {
        runtime::ControlIndex box = 0;
        const runtime::ResolvedControl* control = nullptr;
        LONG begun = 0;  // set by the one thread that decodes it
        HANDLE done = nullptr;
        HRESULT result = E_PENDING;
        std::unique_ptr<Picture> picture;
    };

    static DWORD WINAPI work(void* decoding);
    // True if this thread won the job and decoded it.
    static bool decodeIfUnclaimed(Job& job);

    std::vector<Job> jobs_;
    std::vector<HANDLE> workers_;
};

}  // namespace win32
