#pragma once

#include "fints/message/FinTSAntwort.h"
#include "platform/UserError.h"

#include <QMap>
#include <optional>

namespace pq {

// Errors of the dialog layer, with the German text the user sees.
class FinTSFehler : public UserErrorBase<FinTSFehler>
{
public:
    enum class Fall {
        abgewiesen,
        nichtAngeboten,
        empfaengerNichtBestaetigt,
        keineDialogID,
        freigabeAbgebrochen,
        freigabeBliebAus,
        keinTanVerfahren,
        keineKundensystemID,
        nichtAngemeldet,
        namensabgleichOhneErgebnis,
        nichtLoeschbar,
        nichtAenderbar,
        ohneSaldo,
        unvollstaendigerBestand,
    };

    // A class-9 code of a refused reply and where the bank put it.
    struct Fundstelle
    {
        FinTS::Rueckmeldung meldung;
        // None: the reply's list for the whole message (HIRMG). Otherwise the id of the sent
        // segment the HIRMS refers to ("HKKAZ", "HKTAN", "HNSHK", …); empty when it refers to
        // none that was sent.
        std::optional<QString> segment;

        bool operator==(const Fundstelle&) const = default;
    };

    // The class-9 codes of a reply; one line per code: code, blank, the bank's text.
    static FinTSFehler abgewiesen(QList<FinTS::Rueckmeldung> fehler);
    // The same for the reply to a sent message whose segments `gesendet` names by their
    // number; each code keeps where it came from (`fundstellen`).
    static FinTSFehler abgewiesen(const FinTS::Antwort& antwort, const QMap<int, QString>& gesendet);
    // What the bank does not offer, e.g. "die Saldenabfrage".
    static FinTSFehler nichtAngeboten(QString was);
    // The payee name check was not confirmed; `abweichenderName` is the name the bank holds
    // for the account, when the check result carries one.
    static FinTSFehler empfaengerNichtBestaetigt(std::optional<QString> abweichenderName);
    // The cases without payload.
    explicit FinTSFehler(Fall fall);

    Fall fall() const noexcept { return m_fall; }
    const QList<FinTS::Rueckmeldung>& rueckmeldungen() const noexcept { return m_rueckmeldungen; }
    // The codes of `rueckmeldungen` with where each came from; empty when the origin is unknown.
    const QList<Fundstelle>& fundstellen() const noexcept { return m_fundstellen; }
    const QString& was() const noexcept { return m_was; }
    const std::optional<QString>& abweichenderName() const noexcept { return m_abweichenderName; }

    bool operator==(const FinTSFehler& other) const
    {
        return m_fall == other.m_fall && m_rueckmeldungen == other.m_rueckmeldungen
            && m_fundstellen == other.m_fundstellen && m_was == other.m_was
            && m_abweichenderName == other.m_abweichenderName;
    }

private:
    FinTSFehler(Fall fall, QString text);

    Fall m_fall;
    QList<FinTS::Rueckmeldung> m_rueckmeldungen;
    QList<Fundstelle> m_fundstellen;
    QString m_was;
    std::optional<QString> m_abweichenderName;
};

} // namespace pq
