#pragma once
// Whole-file reads and checked writes for the configuration store and the container readers.
//
// The writers check every byte that reaches the file and the final close, so that a full
// disk or a file size limit is reported instead of leaving a silently cut file (the buffered
// writers of the class library can report success after a short write).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace transfer::fileio {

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

// Tests only: the system call through which every byte is written (null: the system's
// write), to make a full disk happen.
using WriteCall = ssize_t (*)(int fd, const void *data, size_t size);
void setWriteCallForTests(WriteCall call);

} // namespace transfer::fileio
