#pragma once
// A disk that fills up, made through the file layer's write call for the object's life:
// `wholeWrites` more writes go through whole, the next one writes half of its bytes (as a
// disk with a little room left does), and every later one fails with ENOSPC. A file writer
// that writes one row per call thus fills after that many rows. With moves between file
// systems on, every rename fails with EXDEV, so a move has to copy onto the full disk.
#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

class FullDisk {
public:
    explicit FullDisk(int wholeWrites, bool otherFileSystem = false)
    {
        s_left = wholeWrites;
        s_halfDone = false;
        platform::fileio::setWriteCallForTests(&write);
        if (otherFileSystem)
            platform::fileio::setRenameCallForTests([](const char *, const char *) {
                errno = EXDEV;
                return -1;
            });
    }
    ~FullDisk()
    {
        platform::fileio::setWriteCallForTests(nullptr);
        platform::fileio::setRenameCallForTests(nullptr);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    static ssize_t write(int fd, const void *data, size_t size)
    {
        if (s_left > 0) {
            --s_left;
            return ::write(fd, data, size);
        }
        if (!s_halfDone && size > 1) {
            s_halfDone = true;
            return ::write(fd, data, size / 2);
        }
        errno = ENOSPC;
        return -1;
    }
    static inline int s_left = 0;
    static inline bool s_halfDone = false;
};
