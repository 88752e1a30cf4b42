#pragma once

#include "model/PayPalZugang.h"
#include "platform/Hintergrundauftrag.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace pq {

// The state of the PayPal access sheet: the credentials being edited and the state of their
// test. Credentials are handed on only after PayPal accepted them; the sheet stores nothing.
class PayPalZugangModell : public QObject
{
    Q_OBJECT

public:
    enum class Feld { benutzer, passwort, signatur, clientID, geheimnis };

    struct Pruefstand
    {
        enum class Art { ruht, laeuft, gut, schlecht };
        Art art = Art::ruht;
        QString text; // why the test failed
        bool operator==(const Pruefstand&) const = default;
    };

    // Tests the credentials on a job thread; returns when PayPal accepted them, throws otherwise.
    using Pruefer = std::function<void(const PayPal::Zugang& zugang, std::stop_token stopp)>;

    // Without a tester, PayPal itself is asked.
    PayPalZugangModell(QString kontoname, std::optional<PayPal::Zugang> vorhanden,
        std::function<void(const PayPal::Zugang&)> sichern, std::function<void()> close, Pruefer pruefer = {},
        QObject* parent = nullptr);
    // Stops a running test; its outcome is dropped.
    ~PayPalZugangModell() override;

    const QString& kontoname() const { return m_kontoname; }
    const PayPal::Zugang& zugang() const { return m_zugang; }
    const Pruefstand& pruefung() const { return m_pruefung; }
    QString text(Feld feld) const;
    // The field that gets the focus when the sheet opens.
    Feld ersterFokus() const;

    void setzeArt(PayPal::Zugangsart art);
    void setzeText(Feld feld, const QString& text);
    void setzeSandbox(bool sandbox);

    // PayPal's page where the credentials are made.
    QUrl anleitung() const;
    // The note below the fields.
    QString hinweis() const;
    bool pruefenAktiv() const;

    // Tests a copy of the credentials; once PayPal accepts them they are handed to `sichern`
    // and the sheet closes, otherwise the reason shows.
    void pruefenUndSichern();
    // Stops a running test (its outcome is dropped, nothing is handed on) and closes the sheet.
    void abbrechen();

    static QString laeuftText() { return QStringLiteral("PayPal wird gefragt …"); }
    static QString gutText() { return QStringLiteral("PayPal hat die Zugangsdaten angenommen."); }

Q_SIGNALS:
    void geaendert();

private:
    void beendet(const Hintergrundauftrag<void>::Ausgang& ausgang, const PayPal::Zugang& geprueft);

    QString m_kontoname;
    PayPal::Zugang m_zugang;
    Pruefstand m_pruefung;
    std::function<void(const PayPal::Zugang&)> m_sichern;
    std::function<void()> m_close;
    Pruefer m_pruefer;
    std::unique_ptr<Hintergrundauftrag<void>> m_auftrag;
    // Tells a finished test apart from one that was abandoned.
    quint64 m_pruefnummer = 0;
};

} // namespace pq
