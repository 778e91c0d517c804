#pragma once
// What a killed instance of the program leaves behind, and the per-user instance lock that
// tells whether any other instance may still be using it.
//
// Every instance holds a shared lock on one per-user lock file for its whole life. The first
// instance (no other one holds the lock) deals with the leftovers, the user's own files
// unchanged for ten minutes: the plain copies of configurations ("_mtXXXXXX.tmp") in the
// temporary folder and the save temporaries ("<file>.tmp<suffix>") beside the configuration
// files, the settings file and the recordings are removed; the temporary recordings of the
// live windows ("__acqtmp<n>.tmp", "__acqtmp<n>.acq") are recovered. A later instance does
// nothing, since the files may be the first one's.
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
// A temporary recording of the oscilloscope or the live view.
bool isTemporaryRecordingName(const QString &fileName);

// The bytes of a recording that hold its header line, its column names and its whole rows
// (rows with as many fields as the column names, a closing TAB allowed, none empty), and
// the number of those rows; reading stops at the first row that is not whole.
struct RecordingExtent {
    qint64 bytes = 0;
    qint64 rows = 0;
};
RecordingExtent wholeRows(const QByteArray &recording);

// Removes the user's own leftovers from tempFolder and from each of configFolders, and
// deals with those of acquisitionFolder: a temporary recording holding at least one whole
// row is cut back to its whole rows and renamed in place to "<recoveredName> <date and time
// it was last written>.txt", so that the open dialogs list it; one without rows is removed.
// Returns how many files were removed or recovered. Call only while InstanceLock::alone().
int removeStale(const QString &tempFolder, const QStringList &configFolders,
                const QString &acquisitionFolder = QString(), const QString &recoveredName = QString());
} // namespace leftovers

} // namespace platform
