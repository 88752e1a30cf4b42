#pragma once

#include "model/BankAccount.h"
#include "model/FinTSKontoauszug.h"
#include "platform/Programmordner.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// PDF account statements filed as plain files, one folder per account under the program
// folder's "Kontoauszüge". The file system is the only store: whatever PDF files lie in an
// account's folder are its filed statements.
namespace Kontoauszugsablage {

// One filed statement as listed.
struct Datei
{
    QString url;
    QDateTime geholtAm; // content modification time; invalid when unknown
    qint64 groesse = 0;

    bool operator==(const Datei&) const = default;
    QString id() const { return url; }
    QString name() const; // file name without extension
};

// What became of one delivered statement.
struct Ablage
{
    enum class Ausgang {
        abgelegt, // written as a new file
        schonDa, // the same document lies in the folder already
        gescheitert, // not in the folder: not a PDF, or the file could not be written
    };
    Ausgang ausgang = Ausgang::gescheitert;
    QString pfad; // the file; empty when it failed
    QString fehler; // why it failed

    bool operator==(const Ablage&) const = default;
    // The statement lies in the folder now.
    bool liegtVor() const { return ausgang != Ausgang::gescheitert; }
};

// Files the PDFs among `auszuege` that are not there yet and tells for each statement, in
// the order given, what became of it; a file that cannot be written does not stop the
// others. Throws DateiFehler only when the folder cannot be made (then nothing is filed).
QList<Ablage> lege(const QList<FinTS::Kontoauszug>& auszuege, const BankAccount& zu, const QDateTime& am,
    const QString& in = Programmordner::basis());
// The files `lege` wrote as new, in filing order.
QStringList neu(const QList<Ablage>& ablagen);
// The account's filed PDFs, name descending; empty (and nothing created) without a folder.
QList<Datei> vorhandene(const BankAccount& fuer, const QString& in = Programmordner::basis());
// The account's folder, or the statements folder itself; created, a failure ignored.
QString bereiteVor(const std::optional<BankAccount>& fuer, const QString& in = Programmordner::basis());
QString ordner(const BankAccount& fuer, const QString& in = Programmordner::basis());
// The account's folder name: its display name made safe, else its id. In Unicode NFC, so
// that a name typed in decomposed form finds the same folder.
QString ordnername(const BankAccount& fuer);
// Each of / : \ ? % * | " < > becomes "-", then white space is trimmed.
QString unbedenklich(const QString& text);
// "Kontoauszug 2026-007.pdf" from year and number, else "Kontoauszug 2026-11-17.pdf" from
// the local day of `am`.
QString dateiname(const QDateTime& am, std::optional<int> nummer, std::optional<int> jahr);
// The first 8 hex digits of the SHA-256 digest.
QString fingerabdruck(const QByteArray& bytes);
QString freierName(const QString& vorschlag, const QString& in);

} // namespace Kontoauszugsablage
} // namespace pq
