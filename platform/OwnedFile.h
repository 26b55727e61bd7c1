#pragma once

#include "platform/FileChannel.h"

#include <utility>

namespace platform {

// The one owner of an open file handle: move-only, it releases the handle when
// it goes out of scope (a failure of that release is lost, as it must be in a
// destructor), and Close() releases it early and reports the status. A handle
// that a failure leaves open is thus never leaked and never closed twice.
class OwnedFile {
public:
    OwnedFile() = default;
    OwnedFile(FileChannel& files, FileHandle handle) : m_files(&files), m_handle(handle) {}
    ~OwnedFile() { static_cast<void>(Close()); }

    OwnedFile(OwnedFile&& other) noexcept
        : m_files(std::exchange(other.m_files, nullptr)), m_handle(other.m_handle) {}
    OwnedFile& operator=(OwnedFile&& other) noexcept {
        if (this != &other) {
            static_cast<void>(Close());
            m_files = std::exchange(other.m_files, nullptr);
            m_handle = other.m_handle;
        }
        return *this;
    }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    bool IsOpen() const noexcept { return m_files != nullptr; }
    FileHandle Handle() const noexcept { return m_handle; }

    // Releases the handle: 0, or the status of the refused release (the
    // handle is released all the same). Closing a closed owner returns 0.
    [[nodiscard]] int Close() noexcept {
        if (m_files == nullptr) {
            return 0;
        }
        return std::exchange(m_files, nullptr)->Close(m_handle);
    }

    // Gives up ownership without releasing: the caller now owns the handle.
    FileHandle Release() noexcept {
        m_files = nullptr;
        return m_handle;
    }

private:
    FileChannel* m_files = nullptr;
    FileHandle m_handle = 0;
};

} // namespace platform
