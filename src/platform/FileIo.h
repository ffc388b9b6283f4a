#pragma once
// Opening outside files for reading and replacing files as a whole.
//
// Reading: only regular files are opened. A FIFO without a writer would block
// the open itself, and a device such as /dev/zero never ends, so the type is
// checked on the open descriptor (no window between check and use).
//
// Writing: QSaveFile buffers small writes, and a buffered write that fails
// later (a full disk) is not reported by commit(), which then replaces the old
// file with a short one. Every write here is unbuffered and checked, so the
// old file stays unless the new one is complete.

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace qvx {

// Opens path when it is a regular file (symbolic links followed), in mode
// (ReadOnly or ReadWrite, optionally Unbuffered). False with *error set ("not a
// regular file", the system's reason) otherwise. The file is opened by its
// descriptor, so file.fileName() is empty afterwards: keep the path yourself.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                     QString* error = nullptr);

// Opens a QSaveFile for unbuffered writing; use WriteChecked and CommitChecked with it.
bool OpenForSaving(QSaveFile& file);
// Writes all bytes or answers false (the save is then cancelled).
bool WriteChecked(QSaveFile& file, QByteArrayView bytes);
// Commits only when no write failed; false (old file kept) otherwise.
bool CommitChecked(QSaveFile& file);

// The three in one: bytes become the whole new content of path.
bool SaveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

}  // namespace qvx
