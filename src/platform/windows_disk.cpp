#include "platform/windows_disk.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/process_guard.h"
#include "platform/windows_text.h"

namespace korvane {
namespace {

// The error numbers the rest of the program knows: EEXIST passes over a
// taken temporary name, ENOENT tells a missing save6.gam, and the reports
// give the C library's text for each number, as on every other system.
int error_number(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EIO;
    }
}

// The system's last error as a failure.
DiskError system_error() { return DiskError{error_number(GetLastError())}; }

Result<> checked(bool succeeded) {
    if (succeeded) return done;
    return system_error();
}

FileStatus of_kind(FileKind kind) {
    FileStatus status;
    status.kind = kind;
    return status;
}

std::optional<FileStatus> status_of_handle(HANDLE file) {
    switch (GetFileType(file)) {
        case FILE_TYPE_CHAR:
            return of_kind(FileKind::character_device);
        case FILE_TYPE_PIPE:
            return of_kind(FileKind::pipe);
        case FILE_TYPE_DISK:
            break;
        default:
            if (GetLastError() != NO_ERROR) return std::nullopt;
            return of_kind(FileKind::other);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Windows has no permission bits of this kind: a new file takes its
    // folder's access rules, and so does the one that replaces save6.gam.
    return FileStatus{
        folder ? FileKind::directory : FileKind::regular, (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
        FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}, 0, 0};
}

// Wine gives a file that a Unix shell opened for the program a handle whose
// volume cannot be told: its status is then what the file's own identifier
// says, which no file opened by name shares.
std::optional<FileStatus> status_by_file_id(HANDLE file) {
    FILE_ID_INFO id;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        return std::nullopt;
    std::uint64_t index = 0;
    std::memcpy(&index, id.FileId.Identifier, sizeof index);
    return FileStatus{standard.Directory ? FileKind::directory : FileKind::regular,
                      static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                      FileIdentity{id.VolumeSerialNumber, index}, 0, 0};
}

// One call moves at most this much, whatever the span asks for.
constexpr std::size_t max_transfer = std::size_t{1} << 30;

}  // namespace

WindowsDisk::WindowsDisk(std::string directory) : directory_(std::move(directory)) {}

WindowsDisk::~WindowsDisk() {
    for (auto& [handle, file] : open_) CloseHandle(file);
}

std::string WindowsDisk::path_of(std::string_view name) const {
    return directory_.empty() ? std::string(name) : directory_ + "\\" + std::string(name);
}

Result<Disk::Handle> WindowsDisk::keep(void* file) {
    if (file == INVALID_HANDLE_VALUE) return system_error();
    const Handle h = next_++;
    open_[h] = file;
    return h;
}

Result<Disk::Handle> WindowsDisk::open_read(std::string_view name) {
    // Backup semantics let a folder open too, so that its status can say
    // what it is; nothing is read before the status is looked at.
    return keep(CreateFileW(wide(path_of(name)).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

Result<Disk::Handle> WindowsDisk::create_new(std::string_view name) {
    const std::string path = path_of(name);
    // Recorded for interruptions in the same breath as it is made. CREATE_NEW
    // never opens an existing file, let alone truncates it; FILE_SHARE_DELETE
    // lets an interruption remove it while it is open.
    const InterruptionsHeld held;
    const auto h = keep(CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h) {
        temporary_ = path;
        remove_on_interruption(temporary_.c_str());
    }
    return h;
}

Result<FileStatus> WindowsDisk::status(Handle h) {
    HANDLE file = open_.at(h);
    SetLastError(NO_ERROR);
    if (const auto status = status_of_handle(file)) return *status;
    const DiskError failed = system_error();
    if (descriptors_.contains(h))
        if (const auto status = status_by_file_id(file)) return *status;
    return failed;
}

Result<FileStatus> WindowsDisk::status_of(std::string_view name) {
    HANDLE file = CreateFileW(wide(path_of(name)).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return system_error();
    SetLastError(NO_ERROR);
    const auto status = status_of_handle(file);
    const Result<FileStatus> result = status ? Result<FileStatus>(*status) : system_error();
    CloseHandle(file);
    return result;
}

Result<> WindowsDisk::read(Handle h, std::span<std::byte> dst) {
    const auto got = read_up_to(h, dst);
    if (!got) return DiskError{got.error()};
    if (*got < dst.size()) return DiskError{0};  // the file ended: not an error of the system
    return done;
}

// A pipe whose writer closed it ends as a file does (ERROR_BROKEN_PIPE).
Result<std::size_t> WindowsDisk::read_up_to(Handle h, std::span<std::byte> dst) {
    HANDLE file = open_.at(h);
    std::size_t filled = 0;
    while (filled < dst.size()) {
        DWORD got = 0;
        if (!ReadFile(file, dst.data() + filled, static_cast<DWORD>(std::min(dst.size() - filled, max_transfer)), &got,
                      nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;
            return system_error();
        }
        if (got == 0) break;  // the file ended
        filled += got;
    }
    return filled;
}

Result<> WindowsDisk::write(Handle h, std::span<const std::byte> src) {
    HANDLE file = open_.at(h);
    while (!src.empty()) {
        DWORD put = 0;
        if (!WriteFile(file, src.data(), static_cast<DWORD>(std::min(src.size(), max_transfer)), &put, nullptr))
            return system_error();
        if (put == 0) return DiskError{EIO};
        src = src.subspan(put);
    }
    return done;
}

// Every write goes to the system at once: nothing waits in the program.
Result<> WindowsDisk::flush(Handle h) {
    open_.at(h);
    return done;
}

Result<> WindowsDisk::sync(Handle h) { return checked(FlushFileBuffers(open_.at(h))); }

// No owners nor permission bits to keep: the file takes its folder's access rules.
Result<> WindowsDisk::copy_owner(Handle h, const FileStatus&) {
    open_.at(h);
    return done;
}

Result<> WindowsDisk::copy_mode(Handle h, const FileStatus&) {
    open_.at(h);
    return done;
}

Result<> WindowsDisk::close(Handle h) {
    const auto it = open_.find(h);
    if (it == open_.end()) return done;
    HANDLE file = it->second;
    open_.erase(it);
    descriptors_.erase(h);
    return checked(CloseHandle(file));
}

void WindowsDisk::forget_temporary(const std::string& path) {
    if (path != temporary_) return;
    forget_on_interruption();
    temporary_.clear();
}

Result<> WindowsDisk::move(std::string_view from, std::string_view to, unsigned long flags) {
    const std::string path = path_of(from);
    const InterruptionsHeld held;
    if (!MoveFileExW(wide(path).c_str(), wide(path_of(to)).c_str(), flags)) return system_error();
    forget_temporary(path);
    return done;
}

// Replaces the target in one step; MOVEFILE_WRITE_THROUGH returns only once
// the move is on the disk, which is what sync_directory() waits for elsewhere.
Result<> WindowsDisk::rename(std::string_view from, std::string_view to) {
    return move(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Without MOVEFILE_REPLACE_EXISTING a name that is taken is refused (EEXIST).
Result<> WindowsDisk::rename_new(std::string_view from, std::string_view to) {
    return move(from, to, MOVEFILE_WRITE_THROUGH);
}

Result<> WindowsDisk::sync_directory() { return done; }

Result<> WindowsDisk::remove(std::string_view name) {
    const std::string path = path_of(name);
    const InterruptionsHeld held;
    const Result<> removed = checked(DeleteFileW(wide(path).c_str()) != 0);
    if (removed || removed.error() == ENOENT) forget_temporary(path);
    return removed;
}

// The folder takes the access rules of the one it is made in.
Result<> WindowsDisk::make_directory(std::string_view name) {
    return checked(CreateDirectoryW(wide(path_of(name)).c_str(), nullptr) != 0);
}

Result<std::vector<std::string>> WindowsDisk::list() { return list_in({}); }

Result<std::vector<std::string>> WindowsDisk::list_in(std::string_view directory) {
    WIN32_FIND_DATAW entry;
    const std::string pattern = directory.empty() ? std::string("*") : std::string(directory) + "\\*";
    HANDLE search =
        FindFirstFileExW(wide(path_of(pattern)).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    std::vector<std::string> names;
    if (search == INVALID_HANDLE_VALUE) {
        // A folder with no entry at all (the root of an empty drive).
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;
        return system_error();
    }
    do {
        const std::string name = narrow(entry.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return DiskError{error_number(error)};
    return names;
}

// A handle of its own on the system's handle under the C library's
// descriptor, so that closing it leaves the descriptor open. Its status is
// that of any handle: a file on the disk has its identity, a console, a pipe
// or NUL has none that a file could share.
Result<Disk::Handle> WindowsDisk::open_descriptor(int descriptor) {
    const intptr_t under = _get_osfhandle(descriptor);
    // -2: the descriptor is there but has no handle (no console was given).
    if (under == -1 || under == -2) return DiskError{EBADF};
    const HANDLE process = GetCurrentProcess();
    HANDLE own = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(under), process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return system_error();
    const auto h = keep(own);
    if (h) descriptors_.insert(*h);
    return h;
}

std::string WindowsDisk::process_tag() const { return std::to_string(GetCurrentProcessId()); }

}  // namespace korvane
