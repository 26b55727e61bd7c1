#include "platform/StandardStreams.h"

#include <windows.h>

#include <cstddef>
#include <streambuf>
#include <string>

namespace platform {

namespace {

// Writes through the system's own calls, never the C runtime's, whose text
// on a console depends on its own mode and the console's code page. Which
// kind of handle the stream has is asked at every write: it may be set or
// redirected (SetStdHandle) while the program runs.
class StandardBuffer final : public std::streambuf {
public:
    explicit StandardBuffer(DWORD which) : m_which(which) {
        setp(m_buffer, m_buffer + sizeof m_buffer);
    }
    ~StandardBuffer() override { sync(); }
    StandardBuffer(const StandardBuffer&) = delete;
    StandardBuffer& operator=(const StandardBuffer&) = delete;

protected:
    int_type overflow(int_type byte) override {
        if (!Flush(false)) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(byte);
            pbump(1);
        }
        return traits_type::not_eof(byte);
    }

    int sync() override { return Flush(true) ? 0 : -1; }

private:
    // Writes what the buffer holds. Unless `all`, a UTF-8 sequence cut at the
    // buffer's end stays for the next write, so that a console never shows
    // half a character as two wrong ones.
    bool Flush(bool all) {
        const std::size_t held = static_cast<std::size_t>(pptr() - pbase());
        std::size_t ready = held;
        if (!all) {
            ready = CompletePrefix(pbase(), held);
        }
        const bool written = Write(pbase(), ready);
        const std::size_t kept = held - ready;
        std::char_traits<char>::move(m_buffer, pbase() + ready, kept);
        setp(m_buffer, m_buffer + sizeof m_buffer);
        pbump(static_cast<int>(kept));
        return written;
    }

    // The length of `text` without an unfinished UTF-8 sequence at its end.
    static std::size_t CompletePrefix(const char* text, std::size_t size) {
        std::size_t continuations = 0;
        while (continuations < 3 && continuations < size &&
               (static_cast<unsigned char>(text[size - 1 - continuations]) & 0xC0) == 0x80) {
            ++continuations;
        }
        if (continuations == size) {
            return size;
        }
        const std::size_t leadAt = size - 1 - continuations;
        const auto lead = static_cast<unsigned char>(text[leadAt]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return continuations + 1 < length ? leadAt : size;
    }

    bool Write(const char* text, std::size_t size) const {
        if (size == 0) {
            return true;
        }
        const HANDLE handle = GetStdHandle(m_which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            return false;
        }
        DWORD mode = 0;
        if (GetConsoleMode(handle, &mode) != 0) {
            return WriteToConsole(handle, text, size);
        }
        while (size > 0) {
            const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD done = 0;
            if (WriteFile(handle, text, piece, &done, nullptr) == 0 || done == 0) {
                return false;
            }
            text += done;
            size -= done;
        }
        return true;
    }

    // Bytes that are not UTF-8 (which the program does not write) show as
    // U+FFFD.
    static bool WriteToConsole(HANDLE console, const char* text, std::size_t size) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0);
        if (length <= 0) {
            return false;
        }
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.data(), length);
        const wchar_t* rest = wide.data();
        DWORD left = static_cast<DWORD>(wide.size());
        while (left > 0) {
            DWORD done = 0;
            if (WriteConsoleW(console, rest, left, &done, nullptr) == 0 || done == 0) {
                return false;
            }
            rest += done;
            left -= done;
        }
        return true;
    }

    const DWORD m_which;
    char m_buffer[4096];
};

} // namespace

// The buffers outlive their streams and write what is left at the exit.
std::ostream& StandardOutput() {
    static StandardBuffer buffer(STD_OUTPUT_HANDLE);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& StandardError() {
    static StandardBuffer buffer(STD_ERROR_HANDLE);
    static std::ostream stream(&buffer);
    static const bool unitBuffered = (stream.setf(std::ios::unitbuf), true);
    static_cast<void>(unitBuffered);
    return stream;
}

} // namespace platform
