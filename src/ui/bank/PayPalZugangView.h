/*
 * Declares the dialog side of editing one PayPal account's access data, built around a
 * PayPalZugangModell that it reaches through a pointer and hands out by reference. The constructor
 * receives the account name, an optional existing Zugang, a `sichern` callback taking a Zugang, a
 * `close` callback and an optional Pruefer defaulting to empty. Its line edits and their rows are
 * kept per model Feld in two hashes. The accessors expose the model, the fields and both buttons.
 */
#pragma once

#include "ui/bank/PayPalZugangModell.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pq {

class Fliesstext;

// The sheet in which the user enters the credentials of one PayPal account and has them
// tested; a thin view of PayPalZugangModell. Opened window-modal with open().
class PayPalZugangView : public QDialog
{
    Q_OBJECT

public:
    PayPalZugangView(const QString& kontoname, const std::optional<PayPal::Zugang>& vorhanden,
        std::function<void(const PayPal::Zugang&)> sichern, std::function<void()> close,
        PayPalZugangModell::Pruefer pruefer = {}, QWidget* parent = nullptr);

    PayPalZugangModell& modell() { return *m_modell; }
    // QHash::value returns a null pointer for a Feld that has no line edit in m_felder.
    QLineEdit* feld(PayPalZugangModell::Feld feld) const { return m_felder.value(feld); }
    QPushButton* pruefenKnopf() const { return m_pruefen; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

    static QString titel() { return QStringLiteral("Zugangsdaten"); }

public Q_SLOTS:
    // Overrides QDialog's reject slot, so the dialog's own dismissals pass through this class.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();
    void passeHoeheAn();

    PayPalZugangModell* m_modell = nullptr;
    std::function<void()> m_close;
    // Starts false.
    bool m_geschlossen = false;
    QComboBox* m_art = nullptr;
    QHash<PayPalZugangModell::Feld, QLineEdit*> m_felder;
    // Keyed by the same Feld as m_felder, holding the row widget around each field rather than the
    // bare line edit.
    QHash<PayPalZugangModell::Feld, QWidget*> m_zeilen;
    QCheckBox* m_sandbox = nullptr;
    Fliesstext* m_hinweis = nullptr;
    // Status widgets, all null until the constructor builds them.
    QWidget* m_stand = nullptr;
    QWidget* m_laeuft = nullptr;
    QWidget* m_gut = nullptr;
    QWidget* m_schlecht = nullptr;
    Fliesstext* m_schlechtText = nullptr;
    QLabel* m_anleitung = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_pruefen = nullptr;
};

} // namespace pq
