#pragma once

#include "fints/message/FinTSAntwort.h"
#include "platform/UserError.h"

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

    // The class-9 codes of a reply; one line per code: code, blank, the bank's text.
    static FinTSFehler abgewiesen(QList<FinTS::Rueckmeldung> fehler);
    // What the bank does not offer, e.g. "die Saldenabfrage".
    static FinTSFehler nichtAngeboten(QString was);
    // The payee name check was not confirmed; `abweichenderName` is the name the bank holds
    // for the account, when the check result carries one.
    static FinTSFehler empfaengerNichtBestaetigt(std::optional<QString> abweichenderName);
    // The cases without payload.
    explicit FinTSFehler(Fall fall);

    Fall fall() const noexcept { return m_fall; }
    const QList<FinTS::Rueckmeldung>& rueckmeldungen() const noexcept { return m_rueckmeldungen; }
    const QString& was() const noexcept { return m_was; }
    const std::optional<QString>& abweichenderName() const noexcept { return m_abweichenderName; }

    bool operator==(const FinTSFehler& other) const
    {
        return m_fall == other.m_fall && m_rueckmeldungen == other.m_rueckmeldungen && m_was == other.m_was
            && m_abweichenderName == other.m_abweichenderName;
    }

private:
    FinTSFehler(Fall fall, QString text);

    Fall m_fall;
    QList<FinTS::Rueckmeldung> m_rueckmeldungen;
    QString m_was;
    std::optional<QString> m_abweichenderName;
};

} // namespace pq
