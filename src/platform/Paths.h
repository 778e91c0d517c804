#pragma once
#include <QString>

namespace platform {

// The program's folder, the user's documents folder, and unique temporary names.
namespace paths {
QString programFolder();
// The user's documents folder; empty when the platform has none.
QString documentsFolder();
QString tempFolder();
// Creates an empty file with a unique name "<prefix>XXXX.tmp" in the temporary folder and
// returns its path (as the Windows GetTempFileName did); empty on failure.
QString uniqueTempFile(const QString &prefix);
// Where a file dialog opens: a file that exists whole (the dialog opens in its folder with the
// file chosen); else the folder itself when it exists, or its nearest parent that exists,
// with a trailing "/" so that no part of it is taken for a file name. Empty for an empty
// folder (the dialog's own default).
QString startFolder(const QString &folder);
// Tests may redirect the program and documents folders. Empty restores the default.
void setProgramFolder(const QString &folder);
void setDocumentsFolder(const QString &folder);
} // namespace paths

} // namespace platform
