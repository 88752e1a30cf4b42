#pragma once

#include "model/BankInfo.h"
#include "model/Bankenliste.h"
#include "platform/Programmordner.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

namespace pq {

struct BankAccount;

// Which bank stands behind a German bank code or IBAN: name, place, BIC and FinTS address.
// A directory is a plain value; `shared()` hands out copies of the process-wide one, built
// from the list that ships beside the program or a newer verified list in the program folder.
struct BankDirectory
{
    QHash<QString, BankInfo> banken; // bank code to bank
    Bankenliste::Kopf kopf; // header of the list in use

    bool operator==(const BankDirectory&) const = default;

    // Parses a bank list with Bankenliste::lies: the wrapper with "fassung", "stand" and
    // "banken", else the bare bank map. A single faulty entry refuses the whole document.
    // Throws JsonFehler.
    static BankDirectory aus(QByteArrayView data);

    // The list shipped with the program alone; empty when it is missing or unreadable.
    static BankDirectory ausDemProgrammpaket();

    // Where the built-in list is looked for: beside the installed program
    // (<bindir>/../share/pennyquill/banken.json), else where the build wrote it.
    static QString programmpaketDatei();

    // The built-in list, replaced by the verified stored list of `ordner` when that one is
    // strictly newer. Never fails: anything unusable is ignored.
    static BankDirectory gelesen(const QString& eingebauteDatei, const QString& ordner,
        const QString& schluessel = Bankenliste::pruefschluessel());

    // The process-wide directory, built on first use under a lock (callers arriving
    // meanwhile wait for that build). Any thread.
    static BankDirectory shared();
    // Drops the held directory; the next `shared()` reads the lists again. Copies already
    // handed out keep answering from the old list.
    static void neuLaden();

    // Where `shared()` reads from. Tests point it at their own files and key; setting it
    // also drops the held directory.
    struct Quellen
    {
        QString eingebauteDatei = programmpaketDatei();
        QString ordner = Programmordner::basis();
        QString schluessel = Bankenliste::pruefschluessel();
    };
    static void setzeQuellen(const Quellen& quellen);

    // Exact lookup of the text as key.
    std::optional<BankInfo> bank(const QString& bankCode) const;
    // The bank of an eight-digit bank code or a valid German IBAN, as typed.
    std::optional<BankInfo> bankAus(const QString& from) const;

    qsizetype count() const { return banken.size(); }
};

// The bank of the account's bank code in the shared directory.
std::optional<BankInfo> bank(const BankAccount& konto);

} // namespace pq
