#pragma once

#include "reports/Berichtsausgabe.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace pq {

// What the settings of both report sheets share for one showing of a sheet: the owner's close,
// the clock, the switch for today's date, the title (with the one handed over when only blanks
// and tabs were typed), the output, the count of the chosen rows and the output itself. Every
// change is reported through `geaendert`.
class Berichtsmodell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;

    bool zeigeDatum() const { return m_zeigeDatum; }
    const QString& titel() const { return m_titel; }
    Berichtsausgabe ausgabe() const { return m_ausgabe; }

    void setzeZeigeDatum(bool wert);
    void setzeTitel(const QString& titel);
    void setzeAusgabe(Berichtsausgabe ausgabe);

    QString knopfText() const { return Berichtsausgaben::knopf(m_ausgabe); }
    // "Ein Konto ausgewählt.", "3 Kategorien ausgewählt." and the like.
    virtual QString anzahlText() const = 0;
    virtual bool ausgebenAktiv() const = 0;
    // Builds the report and hands it to the owner with the output; nothing while `ausgebenAktiv` is false.
    virtual void ausloesen() = 0;
    // Asks the owner to close the sheet.
    void abbrechen();

Q_SIGNALS:
    void geaendert();

protected:
    // `titel` is the title the sheet starts with.
    Berichtsmodell(std::function<void()> close, Uhr uhr, const QString& titel, QObject* parent);

    // `titel`, or `ersatz` when only blanks and tabs were typed; a line break is kept as typed.
    static QString berichtstitel(const QString& titel, const QString& ersatz);
    QDateTime jetzt() const { return m_uhr(); }
    template <class T> void setze(T& feld, const T& wert)
    {
        if (feld == wert)
            return;
        feld = wert;
        Q_EMIT geaendert();
    }

private:
    std::function<void()> m_close;
    Uhr m_uhr;
    bool m_zeigeDatum = true;
    QString m_titel;
    Berichtsausgabe m_ausgabe = Berichtsausgabe::drucken;
};

} // namespace pq
