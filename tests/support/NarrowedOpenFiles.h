#pragma once

#ifndef _WIN32

#include "platform/ProcessLimits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

// Narrows the soft limit on open files to leave about `room` more, so that a
// replacement group holds few enough files to be filled quickly.
class NarrowedOpenFiles {
public:
    explicit NarrowedOpenFiles(rlim_t room) {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &m_saved), 0);
        rlimit narrowed = m_saved;
        narrowed.rlim_cur = m_saved.rlim_cur - platform::OpenFileRoom() + room;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &narrowed), 0);
    }
    ~NarrowedOpenFiles() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    NarrowedOpenFiles(const NarrowedOpenFiles&) = delete;
    NarrowedOpenFiles& operator=(const NarrowedOpenFiles&) = delete;

private:
    rlimit m_saved{};
};

#endif
