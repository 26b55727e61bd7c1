#include "tests/support/FileApiFaults.h"

#include <algorithm>

int FaultyFileApi::CountOf(const std::string& operation) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& call) {
        return call.operation == operation;
    }));
}

int FaultyFileApi::Enter(const char* operation, const std::string& path) {
    m_calls.push_back({operation, path});
    const bool fail = CallCount() == m_failAt ||
                      std::find(m_failOperations.begin(), m_failOperations.end(), operation) !=
                          m_failOperations.end();
    if (!fail) {
        return 0;
    }
    m_failed = CallCount() - 1;
    return m_status;
}

int FaultyFileApi::OpenRead(const std::string& path, platform::FileHandle& handle) {
    if (const int status = Enter("OpenRead", path)) {
        return status;
    }
    return m_system.OpenRead(Mapped(path), handle);
}

int FaultyFileApi::OpenWrite(const std::string& path, platform::FileHandle& handle) {
    if (const int status = Enter("OpenWrite", path)) {
        return status;
    }
    return m_system.OpenWrite(Mapped(path), handle);
}

int FaultyFileApi::CreateNew(const std::string& path, platform::FileHandle& handle) {
    if (const int status = Enter("CreateNew", path)) {
        return status;
    }
    return m_system.CreateNew(Mapped(path), handle);
}

int FaultyFileApi::ProbeWrite(const std::string& path) {
    if (const int status = Enter("ProbeWrite", path)) {
        return status;
    }
    return m_system.ProbeWrite(Mapped(path));
}

int FaultyFileApi::ProbeSetAttributes(const std::string& path) {
    if (const int status = Enter("ProbeSetAttributes", path)) {
        return status;
    }
    return m_system.ProbeSetAttributes(Mapped(path));
}

int FaultyFileApi::OpenFolder(const std::string& path, platform::FileHandle& handle) {
    if (const int status = Enter("OpenFolder", path)) {
        return status;
    }
    return m_system.OpenFolder(Mapped(path), handle);
}

int FaultyFileApi::GetFileType(platform::FileHandle handle, platform::FileType& type) {
    if (const int status = Enter("GetFileType")) {
        return status;
    }
    return m_system.GetFileType(handle, type);
}

int FaultyFileApi::Read(platform::FileHandle handle, void* buffer, std::size_t size,
                        std::size_t& done) {
    if (const int status = Enter("Read")) {
        return status;
    }
    return m_system.Read(handle, buffer, size, done);
}

int FaultyFileApi::Write(platform::FileHandle handle, const void* data, std::size_t size) {
    if (const int status = Enter("Write")) {
        return status;
    }
    return m_system.Write(handle, data, size);
}

int FaultyFileApi::Seek(platform::FileHandle handle, std::uint64_t offset) {
    if (const int status = Enter("Seek")) {
        return status;
    }
    return m_system.Seek(handle, offset);
}

int FaultyFileApi::Truncate(platform::FileHandle handle, std::uint64_t size) {
    if (const int status = Enter("Truncate")) {
        return status;
    }
    return m_system.Truncate(handle, size);
}

int FaultyFileApi::SyncFileSystem(platform::FileHandle folder) {
    if (const int status = Enter("SyncFileSystem")) {
        return status;
    }
    return m_system.SyncFileSystem(folder);
}

int FaultyFileApi::FlushFiles(std::span<const platform::FileHandle> handles,
                              const std::function<void()>& between) {
    if (const int status = Enter("FlushFiles")) {
        return status;
    }
    return m_system.FlushFiles(handles, between);
}

int FaultyFileApi::SyncFolder(platform::FileHandle folder) {
    if (const int status = Enter("SyncFolder")) {
        return status;
    }
    return m_system.SyncFolder(folder);
}

int FaultyFileApi::SyncToDisk(platform::FileHandle handle) {
    if (const int status = Enter("SyncToDisk")) {
        return status;
    }
    return m_system.SyncToDisk(handle);
}

int FaultyFileApi::Close(platform::FileHandle handle) {
    const int status = Enter("Close");
    const int result = m_system.Close(handle);
    return status != 0 ? status : result;
}

int FaultyFileApi::StatusOf(platform::FileHandle handle, platform::FileStatus& status) {
    if (const int failure = Enter("StatusOf")) {
        return failure;
    }
    return m_system.StatusOf(handle, status);
}

int FaultyFileApi::AdoptOwnerAndPermissions(platform::FileHandle handle,
                                            const platform::FileStatus& like,
                                            const platform::FileStatus& current) {
    if (const int status = Enter("AdoptOwnerAndPermissions")) {
        return status;
    }
    return m_system.AdoptOwnerAndPermissions(handle, like, current);
}

int FaultyFileApi::Delete(const std::string& path) {
    if (const int status = Enter("Delete", path)) {
        return status;
    }
    return m_system.Delete(Mapped(path));
}

int FaultyFileApi::ResolvePath(const std::string& path, std::string& resolved) {
    if (const int status = Enter("ResolvePath", path)) {
        return status;
    }
    return m_system.ResolvePath(Mapped(path), resolved);
}

// Calls on a name in an open folder record the name alone: the folder's path
// is in the OpenFolder call that gave the handle.

int FaultyFileApi::StatusAt(platform::FileHandle folder, const std::string& name,
                            platform::FileStatus& status) {
    if (const int failure = Enter("StatusAt", name)) {
        return failure;
    }
    return m_system.StatusAt(folder, name, status);
}

int FaultyFileApi::OpenReadAt(platform::FileHandle folder, const std::string& name,
                              platform::FileHandle& handle) {
    if (const int status = Enter("OpenReadAt", name)) {
        return status;
    }
    return m_system.OpenReadAt(folder, name, handle);
}

int FaultyFileApi::OpenWriteExistingAt(platform::FileHandle folder, const std::string& name,
                                       platform::FileHandle& handle) {
    if (const int status = Enter("OpenWriteExistingAt", name)) {
        return status;
    }
    return m_system.OpenWriteExistingAt(folder, name, handle);
}

int FaultyFileApi::CreateNewAt(platform::FileHandle folder, const std::string& name,
                               platform::FileHandle& handle) {
    if (const int status = Enter("CreateNewAt", name)) {
        return status;
    }
    return m_system.CreateNewAt(folder, name, handle);
}

int FaultyFileApi::RenameAt(platform::FileHandle folder, const std::string& from,
                            const std::string& to) {
    if (const int status = Enter("RenameAt", from + " -> " + to)) {
        return status;
    }
    return m_system.RenameAt(folder, from, to);
}

int FaultyFileApi::AppendOnly(platform::FileHandle handle) {
    if (const int status = Enter("AppendOnly")) {
        return status;
    }
    return m_system.AppendOnly(handle);
}

int FaultyFileApi::ExchangeAt(platform::FileHandle folder, const std::string& a,
                              const std::string& b) {
    if (const int status = Enter("ExchangeAt", a + " <-> " + b)) {
        return status;
    }
    return m_system.ExchangeAt(folder, a, b);
}

int FaultyFileApi::DeleteAt(platform::FileHandle folder, const std::string& name) {
    if (const int status = Enter("DeleteAt", name)) {
        return status;
    }
    return m_system.DeleteAt(folder, name);
}

int FaultyFileApi::GetAttributesOf(platform::FileHandle handle, std::uint16_t& attributes) {
    if (const int status = Enter("GetAttributesOf")) {
        return status;
    }
    return m_system.GetAttributesOf(handle, attributes);
}

int FaultyFileApi::SetAttributesOf(platform::FileHandle handle, std::uint16_t attributes) {
    if (const int status = Enter("SetAttributesOf")) {
        return status;
    }
    return m_system.SetAttributesOf(handle, attributes);
}

int FaultyFileApi::CopyExtendedAttributesOf(platform::FileHandle from, platform::FileHandle to) {
    if (const int status = Enter("CopyExtendedAttributesOf")) {
        return status;
    }
    return m_system.CopyExtendedAttributesOf(from, to);
}

int FaultyFileApi::TakeReadLease(platform::FileHandle handle, bool& taken) {
    if (const int status = Enter("TakeReadLease")) {
        return status;
    }
    return m_system.TakeReadLease(handle, taken);
}

int FaultyFileApi::ReadLeaseHeld(platform::FileHandle handle, bool& held) {
    if (const int status = Enter("ReadLeaseHeld")) {
        return status;
    }
    return m_system.ReadLeaseHeld(handle, held);
}

int FaultyFileApi::TakeWriteLease(platform::FileHandle handle, bool& taken) {
    if (const int status = Enter("TakeWriteLease")) {
        return status;
    }
    return m_system.TakeWriteLease(handle, taken);
}

int FaultyFileApi::WriteLeaseHeld(platform::FileHandle handle, bool& held) {
    if (const int status = Enter("WriteLeaseHeld")) {
        return status;
    }
    return m_system.WriteLeaseHeld(handle, held);
}

int FaultyFileApi::ReleaseLease(platform::FileHandle handle) {
    if (const int status = Enter("ReleaseLease")) {
        return status;
    }
    return m_system.ReleaseLease(handle);
}

int FaultyFileApi::SameExtendedAttributes(platform::FileHandle a, platform::FileHandle b,
                                          bool& same) {
    if (const int status = Enter("SameExtendedAttributes")) {
        return status;
    }
    return m_system.SameExtendedAttributes(a, b, same);
}
