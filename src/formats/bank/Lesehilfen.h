#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// Small pieces shared by the statement readers. Not part of any reader's interface.
namespace pq::lesehilfen {

// Upper bounds for one read of untrusted statement data. A real statement file is a few
// megabytes; the bounds keep a hostile or corrupted input from taking the memory of the
// machine (a minimal posting line of 20 bytes becomes a record of several hundred bytes).
inline constexpr qsizetype maxBytes = 64 * 1024 * 1024;
inline constexpr qsizetype maxEintraege = 1'000'000; // statements and postings together

// True when the text is not empty and holds only the ASCII digits 0-9.
bool nurZiffern(QStringView text);

// The ASCII digits (checked by the caller with nurZiffern) as a number; -1 for more than
// nine digits, which no date part has.
int zahlAus(QStringView ziffern);

// A calendar day at the given local time. A day beyond the end of its month (30 February)
// becomes the last day of that month, so that a posting with such a date stays in its
// month instead of being lost; month 1-12 and day 1-31 are the caller's checks.
std::optional<QDateTime> tagUm(int jahr, int monat, int tag, int stunde);

// Whether the character ends a line: LF, VT, FF, CR, NEL and the Unicode line and paragraph
// separators. A CR LF pair thus yields an empty line, which the readers skip anyway.
bool istZeilenende(QChar c);

// Calls `weiter` with each line of `text` in order, without its end; the text after the last
// line end counts as a line too, even when empty.
template <class Fn> void jedeZeile(QStringView text, Fn&& weiter)
{
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    while (anfang <= n) {
        qsizetype ende = anfang;
        while (ende < n && !istZeilenende(text[ende]))
            ++ende;
        weiter(text.sliced(anfang, ende - anfang));
        anfang = ende + 1;
    }
}

// QString::trimmed for blanks and tabs only.
QStringView ohneBlanks(QStringView text);

} // namespace pq::lesehilfen
