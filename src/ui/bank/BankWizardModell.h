#pragma once

#include "app/BankEinrichtung.h"
#include "app/HelpText.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/dialog/FinTSSitzung.h"
#include "model/BankAccount.h"
#include "model/BankInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace pq {

class TanCoordinator;

// The state of the bank setup wizard: the bank from an IBAN or bank code, the login, the TAN
// method and medium, one logon, the stored access and the accounts the bank reported. Each
// bank operation runs as a job on one FinTS session; its questions reach the user through the
// window's TAN coordinator, whose cancel stops the job. A cancel of the wizard stops the job at
// once: nothing more is sent and nothing is stored.
//
// Opened for a stored access (`bisher`), the wizard renews that login: the bank is fixed, the
// login name is filled in, and the access it stores replaces the old one.
class BankWizardModell : public QObject
{
    Q_OBJECT

public:
    enum class Step { identify, credentials, tanMethod, tanMedium, konten };

    // The line under the bank field.
    struct Statuszeile
    {
        enum class Art { keine, bank, ohneZugang, ungueltig };
        Art art = Art::keine;
        QString titel;
        QString unterzeile; // the bank's city

        bool operator==(const Statuszeile&) const = default;
    };

    struct Eingaben
    {
        TanCoordinator& tan;
        // Every account the store holds.
        QList<BankAccount> vorhandene;
        std::function<void(const BankEinrichtung&)> onFinish;
        std::function<void()> onCancel;
        FinTSDienst::Produkt produkt;
        FinTSDienst::Umgebung umgebung;
        // The stored access of the login to renew; none for a new bank.
        std::optional<Bankzugang> bisher;
    };

    explicit BankWizardModell(Eingaben eingaben, QObject* parent = nullptr);
    // Stops a running operation; its outcome is dropped.
    ~BankWizardModell() override;

    Step step() const { return m_step; }
    const QString& bankInput() const { return m_bankInput; }
    const QString& eigeneAdresse() const { return m_eigeneAdresse; }
    bool adresseOffen() const { return m_adresseOffen; }
    const QString& userId() const { return m_userId; }
    const QString& pin() const { return m_pin; }
    bool savePIN() const { return m_savePIN; }
    const QList<FinTS::TanVerfahren>& verfahren() const { return m_verfahren; }
    // The index of the chosen method in `verfahren`.
    std::optional<int> gewaehltesVerfahren() const { return m_gewaehltesVerfahren; }
    const std::optional<QString>& verfahrensmeldung() const { return m_verfahrensmeldung; }
    const QList<FinTS::TanMedium>& medien() const { return m_medien; }
    const std::optional<QString>& gewaehltesMedium() const { return m_gewaehltesMedium; }
    const QList<FinTS::GemeldetesKonto>& gemeldeteKonten() const { return m_gemeldeteKonten; }
    const std::optional<Bankzugang>& abgelegt() const { return m_abgelegt; }
    const std::shared_ptr<FinTSSitzung>& sitzung() const { return m_sitzung; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QList<BankAccount>& vorhandene() const { return m_eingaben.vorhandene; }
    const std::optional<Bankzugang>& bisher() const { return m_eingaben.bisher; }
    // True when the bank may not be changed (a renewal).
    bool bankFest() const { return m_eingaben.bisher.has_value(); }

    // Formats the text in groups of four as it is typed.
    void setzeBankInput(const QString& text);
    void setzeEigeneAdresse(const QString& text);
    void setzeAdresseOffen(bool offen);
    void setzeUserId(const QString& text);
    void setzePin(const QString& text);
    void setzeSavePIN(bool an);
    void waehleVerfahren(int index);
    void waehleMedium(const QString& bezeichnung);

    // The bank of `bankInput` in the bank directory, looked up afresh.
    std::optional<BankInfo> bank() const;
    // The address the session uses: the trimmed own address, else the directory's.
    QString adresse() const;
    bool eigeneAdresseBrauchbar() const;
    Statuszeile status() const;
    // The note under the own address, and whether it is the warning.
    QString adresshinweis() const;
    bool adresswarnung() const { return !eigeneAdresseBrauchbar(); }

    // Whether the page's input allows continuing (the frame also waits while busy).
    bool kannWeiter() const;
    // The continue action of the current page.
    void weiter();

    // The bank operations. Each reports through the state only.
    void ladeVerfahren();
    void nachDemVerfahren();
    void ladeKonten();
    // Completes the accounts page: hands on the result, or cancels without a stored access.
    void abschliessen(const QString& gruppenname, const QList<KontoUebernahme>& konten);
    // The user's cancel: stops the running operation, withdraws its questions and calls
    // `onCancel` once. Nothing is sent or stored afterwards.
    void abbrechen();
    // Stops the running operation and withdraws its questions without calling back (the
    // window goes for another reason).
    void stoppe();

    // The texts of the bank's error messages, one per line; none when there is none.
    static std::optional<QString> meldung(const QList<FinTS::Rueckmeldung>& meldungen);

    // Texts of the pages.
    static QString titel(Step step);
    static HelpText hilfe(Step step);
    QString bankname(const QString& ersatz) const;
    QString credentialsFuss() const;
    QString tanMethodFrage() const;
    bool zeigtEntkoppelt() const;
    QString tanMethodFuss() const;
    QString tanMediumFrage() const;
    static QString medienEintrag(const FinTS::TanMedium& medium);

    static QString identifyFuss();
    static QString entkoppeltText();
    static QString mediumFuss();
    static QString adressnotiz();
    static QString keineHttpsAdresse();
    static QString ohneZugangText() { return QStringLiteral("Zu dieser Bankleitzahl ist kein FinTS-Zugang bekannt."); }
    static QString ungueltigText() { return QStringLiteral("Noch keine gültige IBAN."); }
    static QString keinVerfahrenText() { return QStringLiteral("Die Bank hat kein TAN-Verfahren genannt."); }
    static QString ohne3920Text();

Q_SIGNALS:
    void geaendert();

private:
    struct Lauf;
    template <class T> struct LaufVon;
    template <class T, class Arbeit, class Fertig> void starte(Arbeit arbeit, Fertig fertig);
    void beendeLauf();
    void scheitert(const QString& text);
    static QString fehlertext(std::exception_ptr fehler);
    void nachDemAnmelden(const FinTS::Benutzerparameter& benutzer, const QString& kundensystemID);
    void ersetzeBisherigen(const Bankzugang& neu);
    void vergissPin();

    Eingaben m_eingaben;
    Step m_step = Step::identify;
    QString m_bankInput;
    QString m_eigeneAdresse;
    bool m_adresseOffen = false;
    QString m_userId;
    QString m_pin;
    bool m_savePIN = true;
    QList<FinTS::TanVerfahren> m_verfahren;
    std::optional<int> m_gewaehltesVerfahren;
    std::optional<QString> m_verfahrensmeldung;
    QList<FinTS::TanMedium> m_medien;
    std::optional<QString> m_gewaehltesMedium;
    QList<FinTS::GemeldetesKonto> m_gemeldeteKonten;
    std::optional<Bankzugang> m_abgelegt;
    std::shared_ptr<FinTSSitzung> m_sitzung;
    bool m_busy = false;
    std::optional<QString> m_errorMessage;

    std::unique_ptr<Lauf> m_lauf;
    // Tells the outcome of the current operation from one given up on.
    quint64 m_laufnummer = 0;
    // Set by a cancel or a finish: no operation starts and none reports any more.
    bool m_beendet = false;
};

} // namespace pq
