#pragma once
// What a killed instance of the program leaves behind, and the per-user instance lock that
// tells whether any other instance may still be using it.
//
// Every instance holds a shared lock on one per-user lock file for its whole life. The first
// instance (no other one holds the lock) removes the leftovers: the plain copies of
// configurations ("_mtXXXXXX.tmp", owned by the user) in the temporary folder and the save
// temporaries ("<file>.tmp<suffix>") beside the configuration files of the fuel folders, when
// unchanged for ten minutes. A later instance removes nothing, since the files may be the
// first one's.
//
// GUI thread only.
#include <QString>
#include <QStringList>

namespace platform {

class InstanceLock {
public:
    // lockPath empty: "gasworkshop.lock" in the user's runtime folder (the temporary folder
    // when there is none).
    explicit InstanceLock(const QString &lockPath = QString());
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // No other instance held the lock when this one took it (false also when the lock file
    // cannot be opened: then nothing is known about other instances).
    bool alone() const { return m_alone; }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_alone = false;
};

namespace leftovers {
// Whether a file name is one of the program's own leftovers in the temporary folder (a plain
// copy), and beside a configuration file (a save temporary).
bool isPlainCopyName(const QString &fileName);
bool isSaveTemporaryName(const QString &fileName);
// Removes the user's own leftovers from tempFolder and from each of configFolders; returns
// how many files were removed. Call only while InstanceLock::alone().
int removeStale(const QString &tempFolder, const QStringList &configFolders);
} // namespace leftovers

} // namespace platform
