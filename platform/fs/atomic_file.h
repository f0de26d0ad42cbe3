// Writing a whole file so that a crash, a kill or a full disk never leaves a
// part-written one: the bytes go to a uniquely named temporary file in the
// same folder (".NAME.XXXXXX"), which is flushed to disk with fsync and then
// renamed over the target; the folder is synced after the rename so that the
// new name survives a power cut. On any failure the temporary file is removed
// and the old file, if there was one, is left as it was.
//
// Paths here are host paths (see host_path.h for Windows-style ones).
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

struct AtomicWriteResult {
  bool ok = true;
  std::string error;  // what failed and where, for a message; empty when ok
};

// Replaces (or creates) `path` with `content`. `mode` is used for a new file;
// an existing file keeps its permission bits. Anything but a regular file at
// `path` (a device, a FIFO, a folder) is refused, never replaced.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                      mode_t mode = 0644);

// WriteFileAtomically in two steps, for several files that should change
// together: stage each (the synced temporary file; *staged names it), and
// commit them only when all are staged. A failed step leaves no temporary
// file; a staged file that is not to be committed is simply unlinked.
AtomicWriteResult StageFileAtomically(const std::string& path, std::string_view content,
                                      std::string* staged, mode_t mode = 0644);
AtomicWriteResult CommitStagedFile(const std::string& staged, const std::string& path);

// The same for a file that must not be replaced (a database that others
// may have open): the synced temporary file is linked to `path` only when
// nothing is there yet. When something is, *existed is set, the result is a
// failure and nothing changed.
AtomicWriteResult CreateFileAtomically(const std::string& path, std::string_view content,
                                       bool* existed, mode_t mode = 0644);

// Flushes the folder entry of `path` (its parent folder) to disk.
bool SyncParentFolder(const std::string& path);
