// A file that appears whole or not at all: it is written beside its target,
// under a name of this process's own, and renamed over the target only once
// every byte is written, on stable storage, and the file closed. A file
// abandoned on the way is removed, and the target is left as it was. A
// target whose links lead to a regular file stands for that file: the file
// is replaced and the links stay.
// korvane writes save6.gam through it, and the tools every file they write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace korvane {

class ReplacingFile {
public:
    // The call that failed (create, chown, chmod, write, sync, close,
    // rename, sync_directory) and the system's text for its error; in place
    // when the file has its name all the same, and only the directory's
    // flush failed (the file may then not survive a power cut).
    using Failure = FailedCall;
    using Step = std::optional<Failure>;  // none when the step succeeded

    // The temporary file of a target that is a link to a regular file is
    // made beside that file, in its own directory (create follows it).
    ReplacingFile(Disk& disk, std::string_view target) : disk_(disk), target_(target) {}
    ~ReplacingFile() { discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file. Names taken by the leftovers of other runs
    // are passed over, however many there are; they are left alone, since
    // another run may be writing them. A link at the target that cannot be
    // followed fails here (link), before anything is made: the link itself
    // is never replaced in place of its file.
    Step create();
    Disk::Handle handle() const { return *file_; }
    // The new file takes the permissions of the one it replaces, before any
    // of its bytes are written.
    Step keep_permissions(const FileStatus& replaced);
    // Flushes the finished file to stable storage and closes it.
    Step finish();
    // Renames the finished file over the target and makes the rename itself
    // durable; once renamed, the new file stays, whatever follows. With
    // `replace` false the file takes the target's name only when no file,
    // nor a link, has it (the failure's error number then EEXIST).
    Step commit(bool replace = true);
    // Closes and removes an unfinished file.
    void discard();

private:
    Disk& disk_;
    std::string target_;
    std::optional<Disk::Handle> file_;
    std::string name_;
};

}  // namespace korvane
