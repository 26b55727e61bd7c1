#pragma once

#include "platform/FileApi.h"

#include <functional>
#include <string>
#include <utility>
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

    // Each call is recorded and failed as the rules above say, then made on
    // the system's backend (Forward); calls by path record the path as the
    // caller gave it and make the call on the mapped one.
    int OpenRead(const std::string& path, platform::FileHandle& handle) override {
        return Forward("OpenRead", path, &FileApi::OpenRead, Mapped(path), handle);
    }
    int OpenWrite(const std::string& path, platform::FileHandle& handle) override {
        return Forward("OpenWrite", path, &FileApi::OpenWrite, Mapped(path), handle);
    }
    int CreateNew(const std::string& path, platform::FileHandle& handle) override {
        return Forward("CreateNew", path, &FileApi::CreateNew, Mapped(path), handle);
    }
    int ProbeWrite(const std::string& path) override {
        return Forward("ProbeWrite", path, &FileApi::ProbeWrite, Mapped(path));
    }
    int ProbeSetAttributes(const std::string& path) override {
        return Forward("ProbeSetAttributes", path, &FileApi::ProbeSetAttributes, Mapped(path));
    }
    int OpenFolder(const std::string& path, platform::FileHandle& handle) override {
        return Forward("OpenFolder", path, &FileApi::OpenFolder, Mapped(path), handle);
    }
    int GetFileType(platform::FileHandle handle, platform::FileType& type) override {
        return Forward("GetFileType", {}, &FileApi::GetFileType, handle, type);
    }
    int Read(platform::FileHandle handle, void* buffer, std::size_t size,
             std::size_t& done) override {
        return Forward("Read", {}, &FileApi::Read, handle, buffer, size, done);
    }
    int Write(platform::FileHandle handle, const void* data, std::size_t size) override {
        return Forward("Write", {}, &FileApi::Write, handle, data, size);
    }
    int Seek(platform::FileHandle handle, std::uint64_t offset) override {
        return Forward("Seek", {}, &FileApi::Seek, handle, offset);
    }
    int Truncate(platform::FileHandle handle, std::uint64_t size) override {
        return Forward("Truncate", {}, &FileApi::Truncate, handle, size);
    }
    int SyncToDisk(platform::FileHandle handle) override {
        return Forward("SyncToDisk", {}, &FileApi::SyncToDisk, handle);
    }
    int SyncFileSystem(platform::FileHandle folder) override {
        return Forward("SyncFileSystem", {}, &FileApi::SyncFileSystem, folder);
    }
    int FlushFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between = {}) override {
        return Forward("FlushFiles", {}, &FileApi::FlushFiles, handles, between);
    }
    // Releases the handles even when it fails the call.
    int CloseFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between = {}) override;
    int RemovalAllowedIn(platform::FileHandle folder, bool& allowed) override {
        return Forward("RemovalAllowedIn", {}, &FileApi::RemovalAllowedIn, folder, allowed);
    }
    int FileSystemOf(platform::FileHandle folder, platform::FolderFileSystem& fileSystem) override {
        return Forward("FileSystemOf", {}, &FileApi::FileSystemOf, folder, fileSystem);
    }
    int SyncFolder(platform::FileHandle folder) override {
        return Forward("SyncFolder", {}, &FileApi::SyncFolder, folder);
    }
    // Releases the handle even when it fails the call.
    int Close(platform::FileHandle handle) override;
    int StatusOf(platform::FileHandle handle, platform::FileStatus& status) override {
        return Forward("StatusOf", {}, &FileApi::StatusOf, handle, status);
    }
    int AdoptOwnerAndPermissions(platform::FileHandle handle, const platform::FileStatus& like,
                                 const platform::FileStatus& current) override {
        return Forward("AdoptOwnerAndPermissions", {}, &FileApi::AdoptOwnerAndPermissions, handle,
                       like, current);
    }
    int ResolvePath(const std::string& path, std::string& resolved) override {
        return Forward("ResolvePath", path, &FileApi::ResolvePath, Mapped(path), resolved);
    }
    int TakeReadLease(platform::FileHandle handle, bool& taken) override {
        return Forward("TakeReadLease", {}, &FileApi::TakeReadLease, handle, taken);
    }
    int ReadLeaseHeld(platform::FileHandle handle, bool& held) override {
        return Forward("ReadLeaseHeld", {}, &FileApi::ReadLeaseHeld, handle, held);
    }
    int TakeWriteLease(platform::FileHandle handle, bool& taken) override {
        return Forward("TakeWriteLease", {}, &FileApi::TakeWriteLease, handle, taken);
    }
    int WriteLeaseHeld(platform::FileHandle handle, bool& held) override {
        return Forward("WriteLeaseHeld", {}, &FileApi::WriteLeaseHeld, handle, held);
    }
    int ReleaseLease(platform::FileHandle handle) override {
        return Forward("ReleaseLease", {}, &FileApi::ReleaseLease, handle);
    }
    int LookAtWriters(platform::OpenWriters& found) override {
        return Forward("LookAtWriters", {}, &FileApi::LookAtWriters, found);
    }
    int HeldForWriting(const platform::OpenWriters& found, const platform::FileStatus& identity,
                       bool& held) override {
        return Forward("HeldForWriting", {}, &FileApi::HeldForWriting, found, identity, held);
    }
    // Never fail: they ask nothing of the system.
    void DeferLeaseBreak(platform::FileHandle handle) override { m_system.DeferLeaseBreak(handle); }
    std::uint64_t LeaseBreaks() override { return m_system.LeaseBreaks(); }
    // Never fails: it asks nothing of the system that can be refused.
    std::uint64_t ProcessUser() override { return m_system.ProcessUser(); }
    // Calls on a name in an open folder record the name alone: the folder's
    // path is in the OpenFolder call that gave the handle.
    int StatusAt(platform::FileHandle folder, const std::string& name,
                 platform::FileStatus& status) override {
        return Forward("StatusAt", name, &FileApi::StatusAt, folder, name, status);
    }
    int ListAt(platform::FileHandle folder, const std::string& start,
               std::vector<std::string>& names) override {
        return Forward("ListAt", start, &FileApi::ListAt, folder, start, names);
    }
    int OpenReadAt(platform::FileHandle folder, const std::string& name,
                   platform::FileHandle& handle) override {
        return Forward("OpenReadAt", name, &FileApi::OpenReadAt, folder, name, handle);
    }
    int OpenWriteExistingAt(platform::FileHandle folder, const std::string& name,
                            platform::FileHandle& handle) override {
        return Forward("OpenWriteExistingAt", name, &FileApi::OpenWriteExistingAt, folder, name,
                       handle);
    }
    int AppendOnly(platform::FileHandle handle) override {
        return Forward("AppendOnly", {}, &FileApi::AppendOnly, handle);
    }
    int CreateNewAt(platform::FileHandle folder, const std::string& name,
                    platform::FileHandle& handle) override {
        return Forward("CreateNewAt", name, &FileApi::CreateNewAt, folder, name, handle);
    }
    int CreateUnnamedAt(platform::FileHandle folder, platform::FileHandle& handle, bool defaultAcl,
                        std::uint32_t permissions) override {
        return Forward("CreateUnnamedAt", {}, &FileApi::CreateUnnamedAt, folder, handle, defaultAcl,
                       permissions);
    }
    int LinkAt(platform::FileHandle handle, platform::FileHandle folder,
               const std::string& name) override {
        return Forward("LinkAt", name, &FileApi::LinkAt, handle, folder, name);
    }
    int RenameAt(platform::FileHandle folder, const std::string& from,
                 const std::string& to) override {
        return Forward("RenameAt", from + " -> " + to, &FileApi::RenameAt, folder, from, to);
    }
    int ExchangeAt(platform::FileHandle folder, const std::string& a,
                   const std::string& b) override {
        return Forward("ExchangeAt", a + " <-> " + b, &FileApi::ExchangeAt, folder, a, b);
    }
    int DeleteAt(platform::FileHandle folder, const std::string& name) override {
        return Forward("DeleteAt", name, &FileApi::DeleteAt, folder, name);
    }
    int GetAttributesOf(platform::FileHandle handle, const platform::FileStatus& status,
                        std::uint16_t& attributes, bool windowsAttributes) override {
        return Forward("GetAttributesOf", {}, &FileApi::GetAttributesOf, handle, status, attributes,
                       windowsAttributes);
    }
    int SetAttributesOf(platform::FileHandle handle, std::uint16_t attributes) override {
        return Forward("SetAttributesOf", {}, &FileApi::SetAttributesOf, handle, attributes);
    }
    int CopyExtendedAttributesOf(platform::FileHandle from, platform::FileHandle to, bool& same,
                                 bool windowsAttributes, bool fileFlags) override {
        return Forward("CopyExtendedAttributesOf", {}, &FileApi::CopyExtendedAttributesOf, from, to,
                       same, windowsAttributes, fileFlags);
    }
    int SameExtendedAttributes(platform::FileHandle a, platform::FileHandle b,
                               bool& same) override {
        return Forward("SameExtendedAttributes", {}, &FileApi::SameExtendedAttributes, a, b, same);
    }

private:
    // Records the call; returns the status to fail it with, or 0.
    int Enter(const char* operation, const std::string& path = {});
    // The one rule of every failable call, of either part of the interface
    // (platform::FileChannel's, platform::FileApi's): recorded as `operation`
    // with `recorded`, then failed, or made on the system's backend with
    // `args`.
    template <typename Part, typename... Parameters, typename... Arguments>
    int Forward(const char* operation, const std::string& recorded,
                int (Part::*call)(Parameters...), Arguments&&... args) {
        if (const int status = Enter(operation, recorded)) {
            return status;
        }
        return (m_system.*call)(std::forward<Arguments>(args)...);
    }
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
