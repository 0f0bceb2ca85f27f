#include "window/win32/decoding.h"

#include <objbase.h>

#include <algorithm>

namespace win32 {
namespace {

// The window's thread decodes too, so a few workers beside it are enough;
// on one processor there are none and it decodes every picture itself.
constexpr DWORD kMostWorkers = 3;

DWORD workerCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return std::min(kMostWorkers, system.dwNumberOfProcessors - 1);
}

}  // namespace

Decoding::Decoding(const runtime::Form& form) {
    for (runtime::ControlIndex i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].kind == runtime::Kind::PictureBox) {
            jobs_.push_back({i, &form.controls[i]});
        }
    }
    for (Job& job : jobs_) {
        job.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (job.done == nullptr) {
            return;  // no workers: the window's thread never waits
        }
    }
    for (DWORD i = 0; i < workerCount(); ++i) {
        if (HANDLE worker = CreateThread(nullptr, 0, work, this, 0, nullptr)) {
            workers_.push_back(worker);
        }
    }
}

Decoding::~Decoding() {
    if (!workers_.empty()) {
        WaitForMultipleObjects(static_cast<DWORD>(workers_.size()), workers_.data(), TRUE,
                               INFINITE);
    }
    for (HANDLE worker : workers_) {
        CloseHandle(worker);
    }
    for (const Job& job : jobs_) {
        if (job.done != nullptr) {
            CloseHandle(job.done);
        }
    }
}

DWORD WINAPI Decoding::work(void* decoding) {
    // Each worker is its own apartment's member; the imaging component's
    // objects run on any thread, so nothing is marshalled to another.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(joined)) {
        for (Job& job : static_cast<Decoding*>(decoding)->jobs_) {
            decodeIfUnclaimed(job);
        }
        CoUninitialize();
    }
    return 0;
}

bool Decoding::decodeIfUnclaimed(Job& job) {
    if (InterlockedExchange(&job.begun, 1) != 0) {
        return false;
    }
    job.picture = std::make_unique<Picture>();
    job.result = decodePicture(job.control->picture, job.control->rect.width,
                               job.control->rect.height, *job.picture);
    if (job.done != nullptr) {
        SetEvent(job.done);
    }
    return true;
}

HRESULT Decoding::take(runtime::ControlIndex box, std::unique_ptr<Picture>& picture) {
    const auto job =
        std::find_if(jobs_.begin(), jobs_.end(), [box](const Job& j) { return j.box == box; });
    if (job == jobs_.end()) {
        return E_INVALIDARG;
    }
    if (!decodeIfUnclaimed(*job)) {
        WaitForSingleObject(job->done, INFINITE);
    }
    if (FAILED(job->result)) {
        return job->result;
    }
    if (!job->picture) {
        return E_UNEXPECTED;  // taken before
    }
    picture = std::move(job->picture);
    return S_OK;
}

}  // namespace win32
