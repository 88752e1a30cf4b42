#pragma once

#include "fints/message/FinTSNamensabgleich.h"
#include "fints/message/FinTSTan.h"
#include "fints/message/FinTSTanVerfahren.h"

#include <QString>
#include <optional>
#include <stop_token>

namespace pq {

// The dialog's bridge to the user: TANs, approvals in the bank's app, payee name-check
// decisions and the PIN. Called on the bank job's thread; each question blocks until it is
// answered. A stop of `stopp` must end a waiting question at once with the negative answer
// (none or false), which the dialog then reads as the job's stop.
class FinTSFreigabe
{
public:
    virtual ~FinTSFreigabe() = default;

    // Asks for the TAN of the bank's request; none when the user cancelled.
    virtual std::optional<QString> tanEingeben(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp)
        = 0;
    // Shows that an approval in the bank's app is awaited and returns at once; the dialog
    // asks the bank itself whether it has been given.
    virtual void freigabeAbwarten(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp)
        = 0;
    // Shows the result of the payee name check; true only when the user chooses to send anyway.
    virtual bool namensabgleichBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp);
    // Asks for the online-banking PIN of the bank named; none when the user cancelled.
    virtual std::optional<QString> pinEingeben(const QString& institut, std::stop_token stopp);
    // Names the bank whose dialog puts the questions that follow (before its logon); a prompt
    // that names it tells the user which of several banks is asking.
    virtual void fuerBank(const QString& institut);
};

} // namespace pq
