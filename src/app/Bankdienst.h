#pragma once

#include "fints/dialog/FinTSDienst.h"
#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace pq {

// The four bank operations of the main window: fetching one bank's accounts and sending,
// deleting and changing one order. The program's one is the FinTS service; tests put a scripted
// bank in its place. Each call runs on a job's worker thread and blocks until the bank's answer;
// a stop of `stopp` ends it at once (with `Abgebrochen` unless the order may already have left).
// The three orders also take `ende`: a request of the order that has gone out is broken off
// only by it; a stop of `stopp` alone lets that request's reply be read (and returned) and ends
// the call before anything further goes out.
class Bankdienst
{
public:
    using Fortschritt = FinTSDienst::Fortschritt;
    using BeimKonto = FinTSDienst::BeimKonto;

    virtual ~Bankdienst() = default;

    virtual FinTSDienst::Abruf abrufen(const QList<BankAccount>& konten, std::shared_ptr<FinTSFreigabe> freigabe,
        const Fortschritt& fortschritt, const BeimKonto& beimKonto, std::stop_token stopp)
        = 0;
    virtual FinTSDienst::Erteilt erteile(const Zahlungsauftrag& auftrag, const BankAccount& von,
        std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende)
        = 0;
    virtual FinTSDienst::Erteilt loesche(const Zahlungsauftrag& auftrag, const BankAccount& von,
        std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende)
        = 0;
    virtual FinTSDienst::Erteilt aendere(const Zahlungsauftrag& neu, const Zahlungsauftrag& bisher,
        const BankAccount& von, std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt,
        std::stop_token stopp, std::stop_token ende)
        = 0;

    // The FinTS service over the stored bank access.
    static std::shared_ptr<Bankdienst> echt(FinTSDienst::Umgebung umgebung = {});
};

} // namespace pq
