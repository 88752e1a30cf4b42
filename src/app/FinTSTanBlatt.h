#pragma once

#include "app/TanCoordinator.h"
#include "fints/dialog/FinTSFreigabe.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace pq {

// The dialog's questions put to the user through the TAN coordinator: texts and images made
// from the bank's data, each question waited for on the bank job's thread. A stop of the
// job ends a waiting question at once with the negative answer.
class FinTSTanBlatt : public FinTSFreigabe
{
public:
    // `vorgang` says what the questions are for ("Umsätze abrufen", "Überweisung senden",
    // "Anmeldung"); `bank` names the asking bank until the dialog names it (`fuerBank`).
    explicit FinTSTanBlatt(TanCoordinator* vermittler, QString vorgang = {}, QString bank = {});

    TanCoordinator* vermittler() const { return m_vermittler; }

    std::optional<QString> tanEingeben(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp) override;
    void freigabeAbwarten(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp) override;
    bool namensabgleichBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp) override;
    std::optional<QString> pinEingeben(const QString& institut, std::stop_token stopp) override;
    void fuerBank(const QString& institut) override;

    // The first line of every prompt: the bank and the operation, joined by " – ".
    QString anlass() const;
    static QString anlass(const QString& bank, const QString& vorgang);

    // The explanation of a payee name-check result, in sentences joined by one blank.
    static QString erklaerung(const FinTS::Namensabgleich& abgleich);
    // The text shown for a TAN request: the bank's challenge, else which method wants approval.
    static QString text(
        const FinTS::TanAufforderung& aufforderung, const std::optional<FinTS::TanVerfahren>& verfahren);
    // The text and the image (a matrix code inside the challenge or its HHD_UC data) of a request.
    static TanRequest::EnterTAN anzeige(
        const FinTS::TanAufforderung& aufforderung, const std::optional<FinTS::TanVerfahren>& verfahren);
    // A bank's marked-up text as plain text: line breaks for <br> and paragraphs, every other
    // tag dropped, the common character references decoded.
    static QString klartext(const QString& text);

private:
    TanRequest mitAnlass(TanRequest request) const { return request.mitAnlass(anlass()); }

    // Read on the job thread; the coordinator outlives every job.
    QPointer<TanCoordinator> m_vermittler;
    const QString m_vorgang;
    // Written and read on the job thread only.
    QString m_bank;
};

} // namespace pq
