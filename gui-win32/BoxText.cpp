/*
 * Recovers the message of the exception being handled by rethrowing it, so a call outside a catch
 * block ends in std::terminate.
 */
#include "gui-win32/BoxText.h"

#include "gui-win32/Utf16.h"
#include "display/ErrorText.h"

#include <exception>

namespace {
constexpr const char* kUnknownFailure = "Unknown failure";
}

std::wstring CurrentFailureText() {
    std::string message;
    try {
        throw;
    } catch (const std::exception& failure) {
        message = failure.what();
    } catch (...) {
        message = kUnknownFailure;
    }
    return Utf16(ErrorDisplayText(message));
}
