/*
 * Decides which calls fail and keeps the record of them. Enter runs first in each failable call;
 * the two closing calls then still reach the system and only replace its result.
 */
#include "tests/support/FileApiFaults.h"

#include <algorithm>

int FaultyFileApi::CountOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& call) {
        return call.operation == operation;
    }));
}

int FaultyFileApi::Enter(const char* operation, const std::string& path) {
    m_calls.push_back({operation, path});
    // The call is already recorded, so the count is its number from 1: with m_failAt 3 the third
    // call fails and m_failed becomes index 2. A m_failAt of 0 never matches.
    const bool fail = CallCount() == m_failAt ||
                      std::find(m_failOperations.begin(), m_failOperations.end(), operation) !=
                          m_failOperations.end();
    if (!fail) {
        return 0;
    }
    m_failed = CallCount() - 1;
    return m_status;
}

int FaultyFileApi::Close(platform::FileHandle handle) {
    const int status = Enter("Close");
    const int result = m_system.Close(handle);
    return status != 0 ? status : result;
}

int FaultyFileApi::CloseFiles(std::span<const platform::FileHandle> handles,
                              const std::function<void()>& between) {
    const int status = Enter("CloseFiles");
    const int result = m_system.CloseFiles(handles, between);
    return status != 0 ? status : result;
}
