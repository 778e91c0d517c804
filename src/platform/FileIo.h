#pragma once
// Whole-file reads and checked writes: the settings file, the INI files, the configuration store,
// the container readers and the recordings write through them.
//
// The writers check every byte that reaches the file and the final close, so that a full
// disk or a file size limit is reported instead of leaving a silently cut file (the buffered
// writers of the class library can report success after a short write).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace platform::fileio {

// The whole file. False when it cannot be opened or read (a folder is no file).
bool readFile(const QString &path, QByteArray *data);
// Creates or empties the file and writes data into it; an existing file keeps its mode.
bool writeFile(const QString &path, QByteArrayView data);
// Replaces the file as a whole: data goes to a new file in the same folder ("<name>.tmp" and
// a random suffix), which takes the old file's place only when completely written and flushed
// to disk; the folder is then flushed too, so that after a power cut the name holds the old
// or the new content. On failure the old file is untouched and the new one removed. A
// symbolic link is followed.
bool replaceFile(const QString &path, QByteArrayView data);
// The same replacement with the content written by `fill` into the new file's descriptor
// (through writeAll; false with errno set when it could not write). error: the errno of the
// failure, when there was one.
bool replaceFileWith(const QString &path, const std::function<bool(int fd)> &fill, int *error = nullptr);

// Writes every byte of data at the descriptor's position; false with errno set when a write
// failed or wrote nothing (then ENOSPC).
bool writeAll(int fd, QByteArrayView data);
// Renames source to target in one step (rename(2): the target, when there is one, is replaced);
// false with errno set (EXDEV when they are on different file systems).
bool renameReplacing(const QString &source, const QString &target);
// Whether an errno says that the disk (or the user's quota, or the file size limit) is full.
bool isNoSpaceError(int error);

// Tests only: the system call through which every byte is written (null: the system's
// write), to make a full disk happen.
using WriteCall = ssize_t (*)(int fd, const void *data, size_t size);
void setWriteCallForTests(WriteCall call);
// Tests only: the system call of renameReplacing and of the final step of a replacement
// (null: the system's rename), to make a move between file systems happen.
using RenameCall = int (*)(const char *source, const char *target);
void setRenameCallForTests(RenameCall call);

} // namespace platform::fileio
