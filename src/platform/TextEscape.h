#pragma once
// Outside bytes that reach a message (a name read from a file, a file name)
// must not act on the terminal or forge a second line: unprintable
// characters are shown as escapes instead.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qvx {

// Control characters (C0, DEL, C1), line and paragraph separators, format
// characters and unpaired surrogates become "\xNN" (below U+0100) or "\uNNNN";
// everything else is kept as it is.
QString EscapeUnprintable(QStringView text);

// Bytes that may not be valid UTF-8 (a file name as the system hands it over):
// valid sequences are kept, every other byte becomes "\xNN"; then as above.
QString EscapeUnprintableUtf8(QByteArrayView bytes);

}  // namespace qvx
