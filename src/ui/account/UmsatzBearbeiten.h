#pragma once

#include "model/Category.h"
#include "model/Posting.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;

namespace pq {

class AccountStore;
class KalenderFeld;

// The sheet in which the user enters a posting by hand into an offline account, or changes
// one of its postings: amount, booking day, payee, purpose and category.
//
// The account page opens it window-modal with `open()` for its own account: Ctrl++ and the
// header's plus button with no posting ("Umsatz erfassen"), the row menu's "Umsatz ändern …"
// and a double click with that posting's id ("Umsatz ändern"). "Sichern" records or replaces
// the posting in exactly the account the sheet was opened for, whatever is selected by then,
// and closes the sheet; "Abbrechen" and Escape close it without a change. `loeschfrage`
// builds the confirmation of the row menu's "Umsatz löschen" in the same way.
class UmsatzBearbeiten : public QDialog
{
    Q_OBJECT

public:
    // What the form holds.
    struct Eingabe
    {
        QString betrag;
        QDateTime datum;
        QString empfaenger;
        QString zweck;
        std::optional<QString> kategorie;
        bool operator==(const Eingabe&) const = default;
    };

    static QString titelNeu() { return QStringLiteral("Umsatz erfassen"); }
    static QString titelAendern() { return QStringLiteral("Umsatz ändern"); }

    // The form filled from a posting to change; the amount as "-12,34".
    static Eingabe ausUmsatz(const Posting& umsatz);
    // Whether "Sichern" may be pressed: an amount other than zero and a payee.
    static bool bereit(const Eingabe& eingabe);
    static QString hilfetext(bool bereit);
    // The new posting (in `waehrung`, added at `jetzt`) or the changed copy of `vorhanden`;
    // absent while the form is not ready.
    static std::optional<Posting> fertigerUmsatz(const Eingabe& eingabe, const std::optional<Posting>& vorhanden,
        const QString& waehrung, const QDateTime& jetzt = QDateTime::currentDateTimeUtc());

    // For a new posting when `umsatzID` is absent; a posting id the account does not hold
    // also opens an empty form.
    UmsatzBearbeiten(
        AccountStore& store, const QString& kontoID, const std::optional<QString>& umsatzID, QWidget* parent = nullptr);

    // The confirmation before a hand-kept posting is deleted from `kontoID`; window-modal, it
    // deletes itself when closed. "Löschen" removes the posting from that account.
    static QMessageBox* loeschfrage(
        AccountStore& store, const QString& kontoID, const Posting& umsatz, QWidget* parent = nullptr);
    static QString loeschtext(const Posting& umsatz, const QString& waehrung);

    const QString& kontoID() const { return m_kontoID; }
    const Eingabe& eingabe() const { return m_eingabe; }

    QLineEdit* betragFeld() const { return m_betrag; }
    KalenderFeld* datumFeld() const { return m_datum; }
    QLineEdit* empfaengerFeld() const { return m_empfaenger; }
    QPlainTextEdit* zweckFeld() const { return m_zweck; }
    QComboBox* kategorieFeld() const { return m_kategorie; }
    QLabel* einheit() const { return m_einheit; }
    QPushButton* sichernKnopf() const { return m_sichern; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

public Q_SLOTS:
    void sichern();

private:
    void baue(const QString& titel, const QString& waehrung, const QList<Category>& kategorien);
    QWidget* baueBetragszeile(const QString& waehrung);
    void fuelle();
    void zeige();

    AccountStore& m_store;
    QString m_kontoID;
    QString m_waehrung;
    std::optional<Posting> m_vorhanden;
    Eingabe m_eingabe;
    QLineEdit* m_betrag = nullptr;
    QLabel* m_einheit = nullptr;
    KalenderFeld* m_datum = nullptr;
    QLineEdit* m_empfaenger = nullptr;
    QPlainTextEdit* m_zweck = nullptr;
    QComboBox* m_kategorie = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_sichern = nullptr;
};

} // namespace pq
