/*
 * Builds the dialog-layer errors together with the German text the user is shown. Cases without
 * payload take a fixed text from textOhnePayload. The static factories assemble their text from
 * the bank's return codes, the missing service or the diverging payee name, and keep that payload
 * in their own fields. The overload of abgewiesen that takes the reply also records, for each
 * error code, whether it belongs to the whole message or to one of the sent segments.
 */
#include "fints/message/FinTSFehler.h"

namespace pq {

namespace {

QString textOhnePayload(FinTSFehler::Fall fall)
{
    using Fall = FinTSFehler::Fall;
    // nichtAngeboten and empfaengerNichtBestaetigt have no fixed text of their own. They, and any
    // value outside the enum, fall through to the generic refusal text.
    switch (fall) {
    case Fall::keineDialogID:
        return QStringLiteral("Die Bank hat keine Dialogkennung zurückgegeben.");
    case Fall::freigabeAbgebrochen:
        return QStringLiteral("Die Freigabe wurde abgebrochen.");
    case Fall::freigabeBliebAus:
        return QStringLiteral("Die Bank hat die Freigabe nicht bestätigt. Wurde sie in der App der Bank erteilt?");
    case Fall::keinTanVerfahren:
        return QStringLiteral("Für diesen Zugang ist kein TAN-Verfahren hinterlegt.");
    case Fall::keineKundensystemID:
        return QStringLiteral("Die Bank hat keine Kundensystem-ID vergeben.");
    case Fall::nichtAngemeldet:
        return QStringLiteral("Es besteht keine Verbindung zur Bank.");
    case Fall::namensabgleichOhneErgebnis:
        return QStringLiteral("Die Bank verlangt vor der Überweisung einen Namensabgleich, hat aber kein "
                              "Ergebnis geliefert. Der Auftrag wurde nicht ausgeführt.");
    case Fall::nichtLoeschbar:
        return QStringLiteral("Die Bank führt diesen Dauerauftrag als nicht löschbar. Löschen lässt er sich "
                              "dann nur im Onlinebanking oder in der Filiale.");
    case Fall::nichtAenderbar:
        return QStringLiteral("Die Bank führt diesen Dauerauftrag als nicht änderbar. Wer etwas anderes "
                              "braucht, löscht ihn und richtet ihn neu ein.");
    case Fall::ohneSaldo:
        return QStringLiteral("Die Bank hat zu diesem Konto keinen Kontostand geliefert.");
    case Fall::unvollstaendigerBestand:
        return QStringLiteral("Die Bank hat zu diesem Dauerauftrag keinen vollständigen Turnus geliefert. "
                              "Ohne ihn nimmt sie die Löschung nicht an.");
    case Fall::abgewiesen:
        return QStringLiteral("Die Bank hat den Auftrag abgewiesen.");
    case Fall::nichtAngeboten:
    case Fall::empfaengerNichtBestaetigt:
        break;
    }
    return QStringLiteral("Die Bank hat den Auftrag abgewiesen.");
}

} // namespace

FinTSFehler::FinTSFehler(Fall fall, QString text)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
{
}

// For cases whose text depends on no data; it delegates to the private constructor with the fixed
// text.
FinTSFehler::FinTSFehler(Fall fall)
    : FinTSFehler(fall, textOhnePayload(fall))
{
}

FinTSFehler FinTSFehler::abgewiesen(QList<FinTS::Rueckmeldung> fehler)
{
    QStringList zeilen;
    for (const FinTS::Rueckmeldung& r : fehler)
        zeilen.append(r.code + u' ' + r.text);
    QString text = zeilen.join(u'\n');
    // Only an empty list leaves the text empty. The generic refusal text then stands in, so the
    // user never sees a blank message.
    if (text.isEmpty())
        text = textOhnePayload(Fall::abgewiesen);
    FinTSFehler f(Fall::abgewiesen, text);
    // The codes are kept in the order given, next to the joined text.
    f.m_rueckmeldungen = std::move(fehler);
    return f;
}

FinTSFehler FinTSFehler::abgewiesen(const FinTS::Antwort& antwort, const QMap<int, QString>& gesendet)
{
    // In the order of Antwort::fehler(): the message's codes, then those of each segment.
    QList<Fundstelle> fundstellen;
    // Only codes that istFehler accepts are recorded. Message-level codes come first and carry no
    // segment.
    for (const FinTS::Rueckmeldung& r : antwort.zurNachricht) {
        if (r.istFehler())
            fundstellen.append({ r, std::nullopt });
    }
    for (auto it = antwort.zuSegmenten.cbegin(); it != antwort.zuSegmenten.cend(); ++it) {
        for (const FinTS::Rueckmeldung& r : it.value()) {
            if (r.istFehler())
                fundstellen.append({ r, gesendet.value(it.key()) });
        }
    }
    // Text and rueckmeldungen come from the list overload; only the origins are added here.
    FinTSFehler f = abgewiesen(antwort.fehler());
    f.m_fundstellen = std::move(fundstellen);
    return f;
}

FinTSFehler FinTSFehler::nichtAngeboten(QString was)
{
    // `was` is set between fixed German words, so it must read as a phrase with its article. It is
    // also kept unchanged for callers.
    FinTSFehler f(Fall::nichtAngeboten, QStringLiteral("Dieses Haus bietet ") + was + QStringLiteral(" nicht an."));
    f.m_was = std::move(was);
    return f;
}

FinTSFehler FinTSFehler::empfaengerNichtBestaetigt(std::optional<QString> abweichenderName)
{
    QString text = QStringLiteral("Der Auftrag wurde nicht ausgeführt: Der Empfängername stimmt nicht mit dem Konto "
                                  "überein.");
    // The bank's name is quoted only when the check result carried one. Otherwise the text ends
    // after the mismatch sentence.
    if (abweichenderName)
        text += QStringLiteral(" Die Bank führt dort „") + *abweichenderName + QStringLiteral("“.");
    FinTSFehler f(Fall::empfaengerNichtBestaetigt, text);
    f.m_abweichenderName = std::move(abweichenderName);
    return f;
}

} // namespace pq
