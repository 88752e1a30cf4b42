#pragma once

#include "formats/bank/Auftragspruefung.h"
#include "model/Decimal.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/Auftragsargumente.h"
#include "ui/orders/Auftragsmodell.h"
#include "ui/orders/invoice/Rechnungsleser.h"
#include "ui/orders/invoice/Zwischenablage.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

// The transfer window's form without widgets: the state the user edits, the entry check, the
// order it builds and the actions that hand the order to the caller. Clock and ids are
// injected, so tests fix both.
class UeberweisungModell : public Auftragsmodell
{
    Q_OBJECT

public:
    // The message of the last invoice reading.
    struct Ablagemeldung
    {
        enum class Art { erfolg, hinweis, fehler };
        Art art = Art::hinweis;
        QString titel;
        std::optional<QString> text;

        bool operator==(const Ablagemeldung&) const = default;
    };

    explicit UeberweisungModell(
        Auftragsargumente argumente, Uhr uhr = {}, Kennungen kennungen = {}, QObject* parent = nullptr);

    // State besides the payment block.
    std::optional<QString> quelle;
    bool sofort = true;
    QDateTime termin;
    QString tanVerfahren = QStringLiteral("pushTAN");
    bool zeigtSkonto = false;
    bool inAusgangskorb = false;
    // The invoice area.
    bool ziehtDarueber = false;
    std::optional<Zwischenablage::Vorschau> ablageVorschau;
    int ablageStand = -1;
    std::optional<Ablagemeldung> meldung;
    bool liestRechnung = false; // a reading runs; further ones wait

    // Fills the state from the preselection or the handed-in order; runs once at showing.
    void beimOeffnen() override;

    // What stops sending from the chosen account: its stored business transactions do not
    // allow the segment; none when nothing does.
    std::optional<QString> sendeFehler() const override;
    bool vollstaendig() const override;
    // Execution on a day after today (local calendar of the model's clock).
    bool istTermin() const;
    // The order, or none while incomplete or without an account to debit.
    std::optional<Zahlungsauftrag> alsAuftrag() const override;
    std::optional<QString> kopfkonto() const override { return quelle; }
    void waehleKopfkonto(const QString& id) override;
    void skontoAbziehen(const Decimal& prozent);

    // Invoice reading: what a reading found, applied to the fields under the source's name.
    // A GiroCode replaces payee and IBAN and whatever else it holds; text replaces IBAN and
    // amount and fills BIC, purpose and payee only where they are empty. Failures change no
    // field.
    // Texts from a reading lose control characters and direction marks and are cut to the
    // field's length; a cut is named in the message.
    void rechnungUebernehmen(const Rechnungsfund& fund, const QString& name);
    void giroCodeUebernehmen(const GiroCodeDaten& code, const QString& name);
    void fliesstextLesen(const QString& text, const QString& quelle);
    void erkannteUebernehmen(const ErkannteRechnung& r, const QString& name);
    void nichtsInDerZwischenablage();
    // The clipboard's change count seen by the watch; a new one takes the new preview.
    void ablageGesehen(int stand, const std::optional<Zwischenablage::Vorschau>& vorschau);

    QString fusszeilenHinweis() const override;
    // Whether the send action is handed to the footer.
    bool bankknopf() const override;
    bool nurSpeichern() const override;
    QString speichernHilfe() const override;
};

} // namespace pq
