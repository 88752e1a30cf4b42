#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Access to the third-party FinTS captures in the shared test data.
namespace pq::test {

struct Aufzeichnung
{
    QString datei; // path relative to the test data, for messages
    int schritt = 0; // position within the transcript, from 1
    bool vomKunden = false; // ">>" (client request) or "<<" (bank reply)
    bool vollstaendig = false; // "full" message or only the "inner" segments
    QByteArray bytes;
};

// The records of one transcript (">> full 145" headers, see the README beside the files).
QList<Aufzeichnung> transkript(const QString& pfad, const QString& relativ);

// A readable hbci4java message (UTF-8, a line break after each segment) as wire bytes:
// ISO 8859-1, the line breaks between segments dropped, binary blocks left as they are.
QByteArray drahtAusText(const QByteArray& utf8);

// Every bank reply of the shared test data as wire bytes (the inner-only replies of the
// transcripts included). Empty when the data are missing.
QList<Aufzeichnung> alleBankantworten(const QString& fintsOrdner);

} // namespace pq::test
