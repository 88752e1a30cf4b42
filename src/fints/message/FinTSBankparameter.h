#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSTanVerfahren.h"
#include "model/FinTSLastschriftfristen.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The bank parameter data of one dialog and every choice derived from them.
namespace pq::FinTS {

// One business transaction the bank offers.
struct Geschaeftsvorfall
{
    QString kennung;
    QList<int> versionen; // ascending, each once
    std::optional<int> hoechstensProNachricht;
    std::optional<int> unterschriften;
    std::optional<bool> tanPflichtig;

    std::optional<int> neuesteVersion() const;

    bool operator==(const Geschaeftsvorfall&) const = default;
    // Ordered by kennung alone, the order of Bankparameter::geschaeftsvorfaelle.
    bool operator<(const Geschaeftsvorfall& other) const { return kennung < other.kennung; }
};

struct Bankparameter
{
    std::optional<int> bpdVersion;
    std::optional<QString> laendercode;
    std::optional<QString> bankleitzahl;
    std::optional<QString> institut;
    std::optional<int> gvArtenProNachricht;
    QStringList sprachen;
    QStringList hbciVersionen;
    std::optional<int> maximaleNachrichtenKB;
    std::optional<int> timeoutSekunden;
    QList<Geschaeftsvorfall> geschaeftsvorfaelle; // one per kennung, ascending
    std::optional<int> pinLaengeVon;
    std::optional<int> pinLaengeBis;
    std::optional<int> tanLaenge;
    std::optional<QString> textBenutzerkennung;
    std::optional<QString> textKundenID;
    QList<TanVerfahren> tanVerfahren;
    std::optional<bool> einschrittErlaubt;
    // The HITANS version einschrittErlaubt came from (used while reading).
    int einschrittAusVersion = 0;
    QStringList camtFormate;
    std::optional<int> camtSpeicherzeitraum;
    std::optional<bool> camtAnzahlErlaubt;
    std::optional<int> mt940Speicherzeitraum;
    // The storage period each HICAZS / HIKAZS version names (version → days).
    QMap<int, int> camtSpeicherzeitraeume;
    QMap<int, int> mt940Speicherzeitraeume;
    QStringList sepaFormate;
    std::optional<bool> nationaleKontoverbindung;
    QStringList azvFormate;
    QStringList vopFormate;
    QStringList vopVorfaelle;
    bool kontoauszugsnummerErlaubt = false;
    bool kontoauszugQuittung = false;
    QList<int> kontoauszugsformate;
    std::optional<Lastschriftfristen> lastschriftfristen;
    std::optional<Sammellastschriftparameter> sammellastschrift;
    std::optional<Dauerauftragsloeschung> dauerauftragsloeschung;
    std::optional<Dauerauftragsaenderung> dauerauftragsaenderung;
    std::optional<Dauerauftragsparameter> dauerauftrag;

    // The pain.001 versions our writer produces.
    static QStringList schreibbarePainFassungen();
    // The pain.008 versions our direct-debit writer produces.
    static QStringList schreibbarePain008Fassungen();

    std::optional<Geschaeftsvorfall> vorfall(const QString& kennung) const;
    bool kann(const QString& kennung) const;
    std::optional<QString> besteCamtFassung() const;
    std::optional<QString> bestePainFassung() const;
    std::optional<QString> bestePain008Fassung() const;
    std::optional<QString> besteAzvFassung() const;
    std::optional<QString> besteVopFassung() const;
    // The days the bank keeps statements for the request "HKCAZ" or "HKKAZ" in that version:
    // the figure of the matching parameter segment version, else the overall one.
    std::optional<int> speicherzeitraum(const QString& kennung, int version) const;
    // One method per security function, the one of the highest HITANS version.
    QList<TanVerfahren> verfuegbareTanVerfahren() const;
    bool braucheNamensabgleich(const QString& kennung) const;
};

// Reads the bank parameter data of one reply; never fails.
Bankparameter bankparameter(const Antwort& antwort);

// HIKAZS gives HKKAZ, DIxxxS gives DKxxx; nothing for other ids.
std::optional<QString> kundenkennung(const QString& kennung);

// The texts that are ISO 20022 or German SEPA format names.
QStringList namensraeume(const QStringList& texte);
QStringList sepaFormate(const Segment& segment);

} // namespace pq::FinTS
