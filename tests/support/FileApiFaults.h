#pragma once

#include "platform/FileApi.h"

#include <functional>
#include <string>
#include <vector>

// A file backend for tests: forwards every call to the system's backend,
// counts and records the calls, can fail the n-th call with a chosen status,
// and can map paths (so that a run on "/" works in a temporary folder).
// A failed Close still releases the handle, as the system's does.
class FaultyFileApi : public platform::FileApi {
public:
    struct Call {
        std::string operation;
        std::string path; // as the caller gave it; empty for handle calls
    };

    // Fails call number `callNumber` (1 first) with `status`; 0 fails none.
    void FailCall(int callNumber, int status) {
        m_failAt = callNumber;
        m_status = status;
    }
    // Fails every call of `operation` with `status`.
    void FailOperation(const std::string& operation, int status) {
        m_failOperations = {operation};
        m_status = status;
    }
    // Fails every call of each of `operations` with `status`.
    void FailOperations(std::vector<std::string> operations, int status) {
        m_failOperations = std::move(operations);
        m_status = status;
    }
    void MapPaths(std::function<std::string(const std::string&)> map) { m_map = std::move(map); }

    int CallCount() const { return static_cast<int>(m_calls.size()); }
    const std::vector<Call>& Calls() const { return m_calls; }
    // The call that was failed, if any.
    const Call* FailedCall() const { return m_failed >= 0 ? &m_calls[m_failed] : nullptr; }
    int CountOf(const std::string& operation) const;

    int OpenRead(const std::string& path, platform::FileHandle& handle) override;
    int OpenWrite(const std::string& path, platform::FileHandle& handle) override;
    int CreateNew(const std::string& path, platform::FileHandle& handle) override;
    int ProbeWrite(const std::string& path) override;
    int ProbeSetAttributes(const std::string& path) override;
    int OpenFolder(const std::string& path, platform::FileHandle& handle) override;
    int GetFileType(platform::FileHandle handle, platform::FileType& type) override;
    int Read(platform::FileHandle handle, void* buffer, std::size_t size,
             std::size_t& done) override;
    int Write(platform::FileHandle handle, const void* data, std::size_t size) override;
    int Seek(platform::FileHandle handle, std::uint64_t offset) override;
    int Truncate(platform::FileHandle handle, std::uint64_t size) override;
    int SyncToDisk(platform::FileHandle handle) override;
    int SyncFileSystem(platform::FileHandle folder) override;
    int FlushFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between = {}) override;
    int SyncFolder(platform::FileHandle folder) override;
    int Close(platform::FileHandle handle) override;
    int StatusOf(platform::FileHandle handle, platform::FileStatus& status) override;
    int AdoptOwnerAndPermissions(platform::FileHandle handle, const platform::FileStatus& like,
                                 const platform::FileStatus& current) override;
    int Delete(const std::string& path) override;
    int ResolvePath(const std::string& path, std::string& resolved) override;
    int TakeReadLease(platform::FileHandle handle, bool& taken) override;
    int ReadLeaseHeld(platform::FileHandle handle, bool& held) override;
    int TakeWriteLease(platform::FileHandle handle, bool& taken) override;
    int WriteLeaseHeld(platform::FileHandle handle, bool& held) override;
    int ReleaseLease(platform::FileHandle handle) override;
    // Never fail: they ask nothing of the system.
    void DeferLeaseBreak(platform::FileHandle handle) override { m_system.DeferLeaseBreak(handle); }
    std::uint64_t LeaseBreaks() override { return m_system.LeaseBreaks(); }
    // Never fails: it asks nothing of the system that can be refused.
    std::uint64_t ProcessUser() override { return m_system.ProcessUser(); }
    int StatusAt(platform::FileHandle folder, const std::string& name,
                 platform::FileStatus& status) override;
    int OpenReadAt(platform::FileHandle folder, const std::string& name,
                   platform::FileHandle& handle) override;
    int OpenWriteExistingAt(platform::FileHandle folder, const std::string& name,
                            platform::FileHandle& handle) override;
    int AppendOnly(platform::FileHandle handle) override;
    int CreateNewAt(platform::FileHandle folder, const std::string& name,
                    platform::FileHandle& handle) override;
    int RenameAt(platform::FileHandle folder, const std::string& from,
                 const std::string& to) override;
    int ExchangeAt(platform::FileHandle folder, const std::string& a,
                   const std::string& b) override;
    int DeleteAt(platform::FileHandle folder, const std::string& name) override;
    int GetAttributesOf(platform::FileHandle handle, std::uint16_t& attributes) override;
    int SetAttributesOf(platform::FileHandle handle, std::uint16_t attributes) override;
    int CopyExtendedAttributesOf(platform::FileHandle from, platform::FileHandle to) override;
    int SameExtendedAttributes(platform::FileHandle a, platform::FileHandle b, bool& same) override;

private:
    // Records the call; returns the status to fail it with, or 0.
    int Enter(const char* operation, const std::string& path = {});
    std::string Mapped(const std::string& path) const { return m_map ? m_map(path) : path; }

    platform::FileApi& m_system = platform::SystemFiles();
    std::vector<Call> m_calls;
    std::function<std::string(const std::string&)> m_map;
    std::vector<std::string> m_failOperations;
    int m_failAt = 0;
    int m_status = 0;
    int m_failed = -1;
};

// Installs a backend for the lifetime of the object.
class ScopedFileApi {
public:
    explicit ScopedFileApi(platform::FileApi& api) : m_previous(platform::InstallFileApi(&api)) {}
    ~ScopedFileApi() { platform::InstallFileApi(m_previous); }
    ScopedFileApi(const ScopedFileApi&) = delete;
    ScopedFileApi& operator=(const ScopedFileApi&) = delete;

private:
    platform::FileApi* m_previous;
};
