#pragma once

#include "model/Empfaenger.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace pq {

// The payee-name field of the order windows: while the user types, up to five matching entries
// of the payee book float in a list below it; a click, or the arrow keys and Return, take one.
// Taking an entry puts its name into the field, closes the list and hands the whole entry on
// (`uebernommen`), so the window can copy IBAN and BIC.
//
// The list is a panel parented to the window (so it lies over the rows below the field), 26
// pixels below the field's top edge. The field consumes only the keys it handles while the
// list is shown; with the list hidden, Return and Escape reach the window.
class EmpfaengerFeld : public QWidget
{
    Q_OBJECT

public:
    // The field's state and rules without widgets.
    struct Zustand
    {
        QList<Empfaenger> buch;
        QString name;
        bool offen = false; // the list is wanted
        bool imFeld = false; // the text field has the focus
        int hervorgehoben = 0;

        QList<Empfaenger> vorschlaege() const;
        bool sichtbar() const;
        // A change of the text: reopens the list with the first row highlighted. (A taken
        // entry's name is written without a change signal, so it does not reopen it.)
        void textGeaendert(const QString& neu);
        // What a key does with the list shown: handled or not, and the entry taken by Return.
        struct Tastenfolge
        {
            bool behandelt = false;
            std::optional<Empfaenger> gewaehlt;
        };
        Tastenfolge taste(int key);
        // Takes the entry: name set, list closed.
        void waehle(const Empfaenger& eintrag);
    };

    explicit EmpfaengerFeld(const QList<Empfaenger>& buch,
        const QString& platzhalter = QStringLiteral("Name des Zahlungsempfängers"), QWidget* parent = nullptr);
    ~EmpfaengerFeld() override;

    QString name() const { return m_zustand.name; }
    // A name set from outside (a handed-in order): no list opens.
    void setzeName(const QString& name);
    bool offen() const { return m_zustand.offen; }
    void setzeOffen(bool offen);
    void setzeBuch(const QList<Empfaenger>& buch);
    const Zustand& zustand() const { return m_zustand; }

    QLineEdit* feld() const { return m_feld; }
    // The floating list, or null before it was first needed.
    QFrame* liste() const { return m_liste; }
    bool listeSichtbar() const;
    // Whether `w` is the list or lies inside it (a click there must not close it).
    bool inListe(const QWidget* w) const;
    // Takes a suggestion as a click on its row does.
    void waehle(const Empfaenger& eintrag);

    // Consumes the keys of the field that act on the shown list.
    bool eventFilter(QObject* objekt, QEvent* event) override;

Q_SIGNALS:
    void nameGeaendert(const QString& name);
    void offenGeaendert(bool offen);
    void uebernommen(const Empfaenger& eintrag);

private:
    void aktualisiere();
    void platziere();

    Zustand m_zustand;
    QLineEdit* m_feld;
    QPointer<QFrame> m_liste;
    QVBoxLayout* m_zeilen = nullptr;
    QPointer<QWidget> m_fenster;
    QStringList m_gezeigt;
};

} // namespace pq
