#pragma once

#include "fints/message/FinTSNachricht.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The frames of every message sent to a bank and the dialog segments: the unsigned frame of
// anonymous messages (HNHBK, segments, HNHBS) and the PIN/TAN frame of personal ones, whose
// HNVSD carries HNSHK, the business segments and HNSHA with PIN and TAN in plain text.
namespace pq::FinTS {

// The state of one dialog with one bank. The dialog service owns it and updates dialog id and
// message number between messages; the builders only read it.
struct Dialogstand
{
    QString laendercode = QStringLiteral("280");
    QString bankleitzahl;
    QString dialogID = QStringLiteral("0");
    int nachrichtennummer = 1;
    QString bpdVersion = QStringLiteral("0");
    QString updVersion = QStringLiteral("0");
    QString sprache = QStringLiteral("0");
    QString produktbezeichnung;
    QString produktversion;

    static Dialogstand neu(QString bankleitzahl, QString produktbezeichnung, QString produktversion);

    // Country code and bank code: the bank identification of HKIDN and of the key names.
    Element kreditinstitutskennung() const;

    bool operator==(const Dialogstand&) const = default;
};

// The user side of a dialog.
struct Zugang
{
    QString benutzerkennung;
    std::optional<QString> kundenID;
    QString kundensystemID = QStringLiteral("0");
    QString sicherheitsfunktion = QStringLiteral("999");
    std::optional<QString> tanMedium;

    static Zugang neu(QString benutzerkennung, std::optional<QString> kundenID);

    // The customer id sent in HKIDN: `kundenID` when present (even when empty), else the user id.
    QString kunde() const;
    // Version of the security profile "PIN": 1 for the one-step procedure 999, else 2.
    QString sicherheitsprofilVersion() const;

    bool operator==(const Zugang&) const = default;
};

inline const QString anonymeKundenID = QStringLiteral("9999999999");

// Dialog segments.
Segment identifikation(const Dialogstand& stand, int nummer, const QString& kundenID = anonymeKundenID,
    const QString& kundensystemID = QStringLiteral("0"), const QString& kundensystemStatus = QStringLiteral("0"));
Segment verarbeitungsvorbereitung(const Dialogstand& stand, int nummer);
Segment dialogende(const Dialogstand& stand, int nummer);
// HKSYN version 3; mode "0" asks the bank for a new customer system id.
Segment synchronisierung(int nummer, const QString& modus = QStringLiteral("0"));

// Envelope parts.
Segment kopf(const Dialogstand& stand, int groesse);
QString nachrichtengroesse(int groesse);
Segment signaturkopf(
    const Dialogstand& stand, const Zugang& zugang, int nummer, int referenz, const QDateTime& zeitpunkt);
Segment signaturabschluss(int nummer, int referenz, const QString& pin, const std::optional<QString>& tan);
Segment verschluesselungskopf(const Dialogstand& stand, const Zugang& zugang, const QDateTime& zeitpunkt);
// HNVSD carrying the written inner message as one binary part. Throws Zeichensatzfehler when
// the inner message (which holds PIN and TAN) cannot be encoded in ISO 8859-1: as a binary
// block it would otherwise pass every later check of the outer message.
Segment verschluesselteDaten(const QList<Segment>& innere);
Element sicherheitsidentifikation(const Zugang& zugang);
Element zeitstempel(const QDateTime& zeitpunkt);
Element schluesselname(const Dialogstand& stand, const Zugang& zugang, const QString& art);

// Whole messages.
Nachricht baue(const Dialogstand& stand, const QList<Segment>& segmente);
// The PIN/TAN frame. The business segments are renumbered from 3 on in the given order. Without
// a reference a random one from 100000 to 999999 is drawn. Throws Zeichensatzfehler (see
// verschluesselteDaten).
Nachricht baueSigniert(const Dialogstand& stand, const Zugang& zugang, const QString& pin,
    const std::optional<QString>& tan, const QList<Segment>& segmente, std::optional<int> referenz = std::nullopt,
    const QDateTime& zeitpunkt = QDateTime::currentDateTimeUtc());
Nachricht anonymeDialoginitialisierung(const Dialogstand& stand);
Nachricht anonymeDialogbeendigung(const Dialogstand& stand);
Nachricht dialoginitialisierung(const Dialogstand& stand, const Zugang& zugang, const QString& pin,
    const std::optional<QString>& tan, bool mitSynchronisierung = false,
    const QDateTime& zeitpunkt = QDateTime::currentDateTimeUtc());
Nachricht dialogbeendigung(const Dialogstand& stand, const Zugang& zugang, const QString& pin,
    const QDateTime& zeitpunkt = QDateTime::currentDateTimeUtc());

} // namespace pq::FinTS
